/*
 * Checks how transformation, light, camera and fog objects turn their settings into GL state.
 * Tests that hold a RecordingGl compare the text and order of the calls sent by Apply, while tests
 * on an OnSurface fixture run the same objects against a 4 x 4 surface and read matrices and
 * parameters back from GL. Interpolators can take over single values of an object;
 * CountingInterpolator counts its evaluations, which shows when Apply works for a new time and
 * when it reuses the last result. Light slots live in a table that outlasts the lights, so the
 * light tests reset it before and after use.
 */
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTransformationSRT.h"

#include "CountingInterpolator.h"
#include "GLDoubles/RecordingGl.h"
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using Calls = std::vector<std::string>;
using Gl::RecordingGl;

constexpr float kPi = 3.14159265f;

// The name picks the matrix stack, so the result does not depend on the current matrix mode. GL
// returns the elements column by column, which puts a translation in elements 12 to 14.
std::array<GLfloat, 16> Matrix(GLenum name) {
    std::array<GLfloat, 16> m{};
    Gl::GetApi().GetFloatv(name, m.data());
    return m;
}

void ExpectNearMatrix(const std::array<GLfloat, 16>& actual, const std::array<GLfloat, 16>& expected,
                      float tolerance) {
    // The tolerance is absolute up to magnitude 1 and relative above it: with 1e-6, an expected 0
    // allows 1e-6 and an expected 40.495296 about 4e-5. A tolerance of 0 demands equal values.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0f, std::fabs(expected[i]))) << "element " << i;
    }
}

void ExpectNearVector(const ARVector3f& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// One small surface with identity matrices, as the renderer leaves them before the scene applies.
class OnSurface : public ::testing::Test {
protected:
    // A failed assertion here ends the set-up before GL is touched, and the test body is then not
    // run.
    void SetUp() override {
        surface_ = Gl::OffscreenSurface::Create(4, 4, Gl::SurfaceKind::Memory);
        ASSERT_NE(surface_, nullptr);
        const Gl::Api& gl = Gl::GetApi();
        // The order matters: GL_MODELVIEW comes last and stays the current mode, and tests such as
        // the transformation one multiply onto it without choosing a mode themselves.
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            gl.MatrixMode(mode);
            gl.LoadIdentity();
        }
    }
    // Runs while surface_ still exists, so an error left behind by any call in the test body fails
    // that test here.
    void TearDown() override { EXPECT_EQ(Gl::GetApi().GetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    std::unique_ptr<Gl::OffscreenSurface> surface_;
};

// ---- Scaling, rotation and translation

TEST(TransformationSRTTest, AppliesTranslationRotationsZYXAndScalingInThatOrder) {
    struct Case {
        const char* name;
        ARScalingf scaling;
        ARRotationf rotation;
        ARTranslationf translation;
        Calls calls;
    };
    // Rotations go in as radians and reach GL as degrees: kPi / 2 gives 90 and kPi gives 180.
    // Rotations by 0 and a scaling by 1 are sent as well, so the list has five calls in every
    // case.
    const Case cases[] = {
        {"new",
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {"Translatef 0 0 0", "Rotatef 0 0 0 1", "Rotatef 0 0 1 0", "Rotatef 0 1 0 0", "Scalef 1 1 1"}},
        {"x by pi/2",
         {1, 1, 1},
         {kPi / 2, 0, 0},
         {0, 0, 0},
         {"Translatef 0 0 0", "Rotatef 0 0 0 1", "Rotatef 0 0 1 0", "Rotatef 90 1 0 0", "Scalef 1 1 1"}},
        {"all three",
         {2, 3, 4},
         {0, 0, kPi},
         {1, 2, 3},
         {"Translatef 1 2 3", "Rotatef 180 0 0 1", "Rotatef 0 0 1 0", "Rotatef 0 1 0 0", "Scalef 2 3 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGl gl;
        ARTransformationSRT srt;
        srt.SetTransformation(c.scaling, c.rotation, c.translation);
        srt.Apply(5);
        EXPECT_EQ(gl.Calls(), c.calls);
    }
}

TEST(TransformationSRTTest, DisabledLeavesTheMatrixAlone) {
    RecordingGl gl;
    ARTransformationSRT srt;
    srt.SetTranslation(ARTranslationf(1, 2, 3));
    srt.SetEnabled(false);
    srt.Apply(0);
    EXPECT_TRUE(gl.Calls().empty());
}

// Separates the rest value (x = 1, set directly) from the current value (x = 5, from the channel),
// and follows which of them is sent as time passes, repeats and is reset.
TEST(TransformationSRTTest, ChannelsEvaluateOncePerTimeAndResetGoesBackToRest) {
    RecordingGl gl;
    CountingInterpolator x(5.0f);
    CountingInterpolator none;
    ARTransformationSRT srt;
    srt.SetTranslation(ARTranslationf(1, 2, 3));
    // Index 32 drives the x of the translation. Attaching the channel evaluates it at once, which
    // is why the count is 1 and x is already 5 before any Apply.
    srt.SetInterpolator(&x, 32);
    srt.SetInterpolator(&none, 3);   // outside the table
    srt.SetInterpolator(&none, 19);  // outside the table
    srt.SetInterpolator(nullptr, 0); // no channel
    EXPECT_EQ(x.evaluations, 1);
    EXPECT_EQ(none.evaluations, 0);
    EXPECT_EQ(srt.GetTranslation().offset.x, 5.0f);
    ASSERT_EQ(srt.GetInterpolators().GetCount(), 1u);

    // The first Apply(7) raises the count from 1 to 2; the second has the same time and sends the
    // stored 5 again.
    srt.Apply(7);
    srt.Apply(7);
    EXPECT_EQ(x.evaluations, 2);
    // Reset restores the rest values but does not make time 7 count as new: the next Apply(7)
    // evaluates nothing and therefore sends the rest value 1.
    srt.Reset();
    srt.Apply(7);
    EXPECT_EQ(x.evaluations, 2);
    EXPECT_EQ(gl.CallsNamed("Translatef"), (Calls{"Translatef 5 2 3", "Translatef 5 2 3", "Translatef 1 2 3"}));

    // EvaluateTranslation works for a time of its own: it sees the new 6 at time 9, yet the
    // object's current time stays 7.
    x.value = 6.0f;
    EXPECT_EQ(srt.EvaluateTranslation(9).offset.x, 6.0f);
    EXPECT_EQ(srt.GetCurrentTime(), 7);
}

TEST(TransformationSRTTest, CopySharesChannelsAndStartsFromTheRestValues) {
    RecordingGl gl;
    // Declared before both transformations, so it outlives them; original and copy hold the same
    // pointer to it.
    CountingInterpolator angle(1.0f);
    ARTransformationSRT original;
    original.SetRotation(ARRotationf(0.5f, 0, 0));
    original.SetInterpolator(&angle, 16);
    ARTransformationSRT copy(original);
    EXPECT_EQ(copy.GetRotation().angles.x, 0.5f);
    // A copy starts at time -1, so Apply(3) counts as a new time and evaluates the shared channel,
    // which moves the angle from the rest value 0.5 to 1.
    EXPECT_EQ(copy.GetCurrentTime(), -1);
    ASSERT_EQ(copy.GetInterpolators().GetCount(), 1u);
    EXPECT_EQ(copy.GetInterpolators()[0], &angle);
    copy.Apply(3);
    EXPECT_EQ(copy.GetRotation().angles.x, 1.0f);
}

TEST(TransformationSRTTest, TextNamesTheRestValues) {
    ARTransformationSRT srt;
    srt.SetScaling(ARScalingf(2, 2, 2));
    EXPECT_STREQ(srt.ToString()->GetText(), "scaling2.000000, 2.000000, 2.000000\n"
                                            "rotation0.000000, 0.000000, 0.000000\n"
                                            "translation0.000000, 0.000000, 0.000000");
}

class TransformationSRTOnSurface : public OnSurface {};

TEST_F(TransformationSRTOnSurface, MatrixIsGlsTranslationRotationsAndScaling) {
    const Gl::Api& gl = Gl::GetApi();
    // GL builds the expected matrix itself. The factor turns radians into degrees, and the angles
    // come in the order z, y, x, so 0.3 is first although it is the last component of the
    // ARRotationf below.
    gl.Translatef(1, 2, 3);
    gl.Rotatef(0.3f * 57.2957763671875f, 0, 0, 1);
    gl.Rotatef(0.2f * 57.2957763671875f, 0, 1, 0);
    gl.Rotatef(0.1f * 57.2957763671875f, 1, 0, 0);
    gl.Scalef(2, 3, 4);
    const auto expected = Matrix(GL_MODELVIEW_MATRIX);

    ARTransformationSRT srt;
    srt.SetTransformation(ARScalingf(2, 3, 4), ARRotationf(0.1f, 0.2f, 0.3f), ARTranslationf(1, 2, 3));
    ARTransformationSRT copy(srt);
    for (ARTransformationSRT* applied : {&srt, &copy}) {
        // Apply multiplies onto the current matrix, so without this the copy's result would be
        // stacked on the first one.
        gl.LoadIdentity();
        applied->Apply(0);
        ExpectNearMatrix(Matrix(GL_MODELVIEW_MATRIX), expected, 1e-6f);
    }
    gl.LoadIdentity();
    // A new transformation must give the exact identity, hence the tolerance of 0.
    ARTransformationSRT().Apply(0);
    ExpectNearMatrix(Matrix(GL_MODELVIEW_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0.0f);
}

// ---- Lights

TEST(LightTest, SlotsGiveTheFirstEightGlLightsThenLightZero) {
    // Declared before the lights so that it is still recording when they are destroyed, since a
    // light's destructor can send a Disable.
    RecordingGl gl;
    ResetLightSlots();
    std::vector<std::unique_ptr<ARLight>> lights;
    for (int i = 0; i < 9; ++i) {
        lights.push_back(std::make_unique<ARLight>());
        EXPECT_EQ(lights.back()->GetSlot(), i);
    }
    // Slots 0 to 7 map to GL_LIGHT0 to GL_LIGHT7. Slot 8 has a table entry but no GL light of its
    // own and falls back to GL_LIGHT0.
    EXPECT_EQ(lights[0]->GetGlLight(), static_cast<GLenum>(GL_LIGHT0));
    EXPECT_EQ(lights[1]->GetGlLight(), static_cast<GLenum>(GL_LIGHT1));
    EXPECT_EQ(lights[7]->GetGlLight(), static_cast<GLenum>(GL_LIGHT7));
    EXPECT_EQ(lights[8]->GetGlLight(), static_cast<GLenum>(GL_LIGHT0));

    // The ninth shares GL_LIGHT0 with the first: going, it leaves GL_LIGHT0 on and frees only its own flag.
    lights[8].reset();
    EXPECT_TRUE(gl.Calls().empty());
    // Getting slot 8 again proves that the ninth light gave its entry back.
    lights[8] = std::make_unique<ARLight>();
    EXPECT_EQ(lights[8]->GetSlot(), 8);
    // The owner of slot 0 does switch its GL light off; 0x4000 is GL_LIGHT0. The temporary light
    // below then takes the freed slot 0 and releases it at the end of its statement.
    lights[0].reset();
    EXPECT_EQ(gl.Calls(), Calls{"Disable 0x4000"});
    EXPECT_EQ(ARLight().GetSlot(), 0);

    ResetLightSlots();
    ARLight afterReset;
    EXPECT_EQ(afterReset.GetSlot(), 0);
    EXPECT_EQ(afterReset.GetGlLight(), static_cast<GLenum>(GL_LIGHT0));
    lights.clear();
    ResetLightSlots();
}

TEST(LightTest, AFullTableGivesLightZeroAndTheLightFreesNothing) {
    RecordingGl gl;
    ResetLightSlots();
    std::vector<std::unique_ptr<ARLight>> lights(kLightSlotCount);
    for (auto& light : lights) {
        light = std::make_unique<ARLight>();
    }
    {
        // With every slot taken a light gets slot -1 and still answers GL_LIGHT0. The empty call
        // list after the block shows that its destruction leaves the first light's GL_LIGHT0 on.
        ARLight extra;
        EXPECT_EQ(extra.GetSlot(), -1);
        EXPECT_EQ(extra.GetGlLight(), static_cast<GLenum>(GL_LIGHT0));
    }
    EXPECT_TRUE(gl.Calls().empty());
    // Freeing a slot in the middle shows that the table hands out the gap; had the extra light
    // released slot 0, the next light would get 0 instead of 5.
    lights[5].reset();
    EXPECT_EQ(ARLight().GetSlot(), 5);
    lights.clear();
    ResetLightSlots();
}

TEST(LightTest, SendsColoursPositionDirectionCutOffAndExponentInOrder) {
    struct Case {
        const char* name;
        float cutOff;     // radians; negative: the default
        bool target;
        Calls calls;
    };
    // The names are GL's own constants: 0xB50 is GL_LIGHTING, 0xB51 and 0xB52 the local viewer and
    // two-sided models, 0x1200 to 0x1202 ambient, diffuse and specular, 0x1203 position, 0x1204
    // spot direction, 0x1205 exponent and 0x1206 cut-off. An empty call list skips the full
    // comparison, and the case is judged by its single parameters further down.
    const Case cases[] = {
        {"default",
         -1.0f,
         false,
         {"Enable 0xB50", "Enable 0x4000", "LightModeli 0xB51 0x1", "LightModeli 0xB52 0x0",
          "Lightfv 0x4000 0x1200 0 0 0 1", "Lightfv 0x4000 0x1201 0 0 0 1", "Lightfv 0x4000 0x1202 0 0 0 1",
          "Lightfv 0x4000 0x1203 0 0 1 0", "Lightfv 0x4000 0x1204 0 0 -1", "Lightfv 0x4000 0x1206 180",
          "Lightfv 0x4000 0x1205 0"}},
        {"spot of pi/4", kPi / 4, false, {}},
        {"head light", -1.0f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGl gl;
        ResetLightSlots();
        ARLight light;
        ARCamera camera;
        if (c.cutOff >= 0.0f) {
            light.SetCutOff(c.cutOff);
        }
        if (c.target) {
            light.SetPositionXYZ(ARVector3f(1, 2, 3));
            light.SetTarget(&camera);
        }
        light.Apply(0);
        if (!c.calls.empty()) {
            EXPECT_EQ(gl.Calls(), c.calls);
        }
        if (c.cutOff >= 0.0f) {
            EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1206"), Calls{"Lightfv 0x4000 0x1206 45"});
        }
        // The camera stands at the origin, so the direction is (0, 0, 0) - (1, 2, 3). The position
        // keeps the default w of 0, which GL reads as a directional light.
        if (c.target) {
            EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1203"), Calls{"Lightfv 0x4000 0x1203 1 2 3 0"});
            EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1204"), Calls{"Lightfv 0x4000 0x1204 -1 -2 -3"});
        }
    }
    ResetLightSlots();
}

TEST(LightTest, ChannelsDrivePositionColourAndCone) {
    RecordingGl gl;
    ResetLightSlots();
    CountingInterpolator x(4.0f);
    CountingInterpolator red(0.5f);
    CountingInterpolator cone(1.0f);
    CountingInterpolator ignored;
    ARLight light;
    light.SetPositionXYZ(ARVector3f(1, 2, 3));
    light.SetInterpolator(&x, 0);
    light.SetInterpolator(&red, 64);
    light.SetInterpolator(&cone, 128);
    // Indices 3 and 129 and the null pointer add no channel, which leaves the three valid ones in
    // the count.
    light.SetInterpolator(&ignored, 3);
    light.SetInterpolator(&ignored, 129);
    light.SetInterpolator(nullptr, 1);
    EXPECT_EQ(ignored.evaluations, 0);
    EXPECT_EQ(light.GetInterpolators().GetCount(), 3u);
    EXPECT_EQ(light.GetPosition().x, 4.0f);
    light.Apply(1);
    // The one channel at index 64 sets red in both the diffuse and the specular colour; green,
    // blue and alpha keep 0, 0 and 1.
    EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1201"), Calls{"Lightfv 0x4000 0x1201 0.5 0 0 1"});
    EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1202"), Calls{"Lightfv 0x4000 0x1202 0.5 0 0 1"});
    // Here w is 1, a light at a point, and the direction runs from the driven position (4, 2, 3)
    // to the origin. The cone of 1 radian arrives as 57.2958 degrees.
    EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1203"), Calls{"Lightfv 0x4000 0x1203 4 2 3 1"});
    EXPECT_EQ(gl.CallsNamed("Lightfv 0x4000 0x1206"), Calls{"Lightfv 0x4000 0x1206 57.2958"});
    ExpectNearVector(light.GetDirection(), -4, -2, -3);
    gl.ClearCalls();
    // A disabled light sends nothing at all, not even a Disable, unlike the fog below.
    light.SetEnabled(false);
    light.Apply(2);
    EXPECT_TRUE(gl.Calls().empty());
    ResetLightSlots();
}

class LightOnSurface : public OnSurface {};

TEST_F(LightOnSurface, DefaultLightAndSpotReachGl) {
    ResetLightSlots();
    // Declaration order decides the slots: light gets GL_LIGHT0 and spot GL_LIGHT1.
    ARLight light;
    ARLight spot;
    spot.SetCutOff(kPi / 4);
    spot.SetPosition(ARVector4f(0, 0, 2, 1));
    light.Apply(0);
    spot.Apply(0);
    const Gl::Api& gl = Gl::GetApi();
    EXPECT_EQ(gl.IsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_EQ(gl.IsEnabled(GL_LIGHT0), GL_TRUE);
    EXPECT_EQ(gl.IsEnabled(GL_LIGHT1), GL_TRUE);
    GLfloat v[4] = {-1, -1, -1, -1};
    gl.GetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, v);
    EXPECT_EQ(v[0], 180.0f);
    gl.GetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, v);
    EXPECT_EQ(v[0], 0.0f);
    // GL transforms a light's position and direction by the modelview matrix current when they are
    // set. They read back as sent because the fixture left the identity there.
    gl.GetLightfv(GL_LIGHT0, GL_POSITION, v);
    EXPECT_EQ((std::array<GLfloat, 4>{v[0], v[1], v[2], v[3]}), (std::array<GLfloat, 4>{0, 0, 1, 0}));
    gl.GetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, v);
    EXPECT_EQ((std::array<GLfloat, 3>{v[0], v[1], v[2]}), (std::array<GLfloat, 3>{0, 0, -1}));
    gl.GetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
    EXPECT_NEAR(v[0], 45.0f, 1e-4f);
    GLint localViewer = -1;
    gl.GetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(localViewer, 1);
    ResetLightSlots();
}

// ---- Camera

TEST(CameraTest, UpVectorFollowsHeadingAndRoll) {
    // For a view along the x axis the heading stops 0.01 short of a quarter turn. The rolled up
    // vector is therefore about (0.01, 0, -0.99995) towards +x and (0.01, 0, 0.99995) towards -x,
    // a difference from (0, 0, -1) and (0, 0, 1) that the 1e-5 tolerance can see.
    const float h = 1.5707964f - 0.01f;
    struct Case {
        const char* name;
        ARVector3f interest; // from the origin
        float roll;
        ARVector3f up;
    };
    const Case cases[] = {
        {"towards -z", {0, 0, -1}, 0.0f, {0, 1, 0}},
        {"towards -z rolled", {0, 0, -1}, kPi / 2, {-1, 0, 0}},
        {"along +x", {3, 0, 0}, 0.0f, {0, 1, 0}},
        {"along +x rolled", {3, 0, 0}, kPi / 2, {std::cos(-h), 0, std::sin(-h)}},
        {"along -x rolled", {-3, 0, 0}, kPi / 2, {std::cos(h), 0, std::sin(h)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGl gl;
        ARCamera camera;
        camera.SetInterest(c.interest);
        camera.SetRoll(c.roll);
        camera.SetFieldOfView(1.0f);
        camera.Apply(0);
        ExpectNearVector(camera.GetUpVector(), c.up.x, c.up.y, c.up.z);
        EXPECT_EQ(gl.CallsNamed("LookAt").size(), 1u);
    }
}

TEST(CameraTest, OneTimeEvaluatesOnceAndSendsBothMatricesEachApply) {
    RecordingGl gl;
    CountingInterpolator z(10.0f);
    CountingInterpolator ignored;
    ARCamera camera;
    camera.SetFieldOfView(1.0f);
    camera.SetInterpolator(&z, 2);
    camera.SetInterpolator(&ignored, 51);
    camera.SetInterpolator(&ignored, 33);
    camera.SetInterpolator(nullptr, 50);
    EXPECT_EQ(camera.GetInterpolators().GetCount(), 1u);
    // Drops whatever attaching the channel added, so the count below belongs to the two Apply
    // calls alone.
    z.evaluations = 0;
    camera.Apply(4);
    const ARVector3f probe = camera.GetEyeSpaceProbe();
    camera.Apply(4);
    EXPECT_EQ(z.evaluations, 1);
    EXPECT_EQ(ignored.evaluations, 0);
    // Both matrices are sent on each Apply, but the channel evaluation and the GetFloatv read-back
    // happen once for time 4. The -0 in the LookAt text is part of the up vector and has to match,
    // as the comparison is by text.
    EXPECT_EQ(gl.CallsNamed("Frustum").size(), 2u);
    EXPECT_EQ(gl.CallsNamed("LookAt"), Calls(2, "LookAt 0 0 10 0 0 -1 -0 1 0"));
    EXPECT_EQ(gl.CallsNamed("GetFloatv").size(), 1u);
    EXPECT_EQ(camera.GetEyeSpaceProbe(), probe);
    camera.Reset();
    EXPECT_EQ(camera.GetCurrentPosition(), ARVector3f(0, 0, 0));
    ExpectNearVector(camera.GetDirection(), 0, 0, -1);
}

class CameraOnSurface : public OnSurface {};

TEST_F(CameraOnSurface, ProjectionAndViewAreGlsFrustumAndLookAt) {
    const Gl::Api& gl = Gl::GetApi();
    // The field of view is the full vertical angle, so half of it gives the top edge at the near
    // plane: 0.1 * tan(0.3625) is about 0.0379, and the aspect 4 / 3 makes the right edge about
    // 0.0506.
    const float top = 0.1f * std::tan(0.72499f * 0.5f);
    const float right = top * (4.0f / 3.0f);
    gl.MatrixMode(GL_PROJECTION);
    gl.Frustum(-right, right, -top, top, 0.1f, 32768.0f);
    const auto projection = Matrix(GL_PROJECTION_MATRIX);
    // Clears the projection while its mode is still current; the modelview is cleared after its
    // own read. The camera then starts from identities, and a match cannot come from what was left
    // behind.
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LookAt(0, 0, 40.495296f, 0, 0, 0, 0, 1, 0);
    const auto view = Matrix(GL_MODELVIEW_MATRIX);
    gl.LoadIdentity();

    ARCamera camera;
    camera.SetPosition(ARVector3f(0, 0, 40.495296f));
    camera.SetInterest(ARVector3f(0, 0, 0));
    camera.SetFieldOfView(0.72499f);
    camera.SetNearPlane(0.1f);
    camera.SetFarPlane(32768.0f);
    camera.SetAspect(4.0f / 3.0f);
    camera.Apply(0);
    ExpectNearMatrix(Matrix(GL_PROJECTION_MATRIX), projection, 1e-6f);
    ExpectNearMatrix(Matrix(GL_MODELVIEW_MATRIX), view, 1e-6f);
    // (0, 0, 1) seen from 40.495296 along +z lies 39.495296 in front of the eye.
    ExpectNearVector(camera.GetEyeSpaceProbe(), 0, 0, -39.495296f);
}

TEST_F(CameraOnSurface, DegenerateCamerasLeaveTheMatricesWithoutGlErrors) {
    const std::array<GLfloat, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        float fieldOfView;
        ARVector3f position;
        bool projectionIdentity;
        bool viewIdentity;
    };
    // A field of view of 0 would give a frustum without height, which GL rejects with an error.
    // The second camera sits at (0, 0, -1), the default point of interest, so it has no direction
    // to look in. Only the affected matrix stays the identity; the other must still be set.
    const Case cases[] = {
        {"field of view 0", 0.0f, {0, 0, 5}, true, false},
        {"no direction", 1.0f, {0, 0, -1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gl::Api& gl = Gl::GetApi();
        // Both cases share one surface, so the matrices of the first would otherwise reach the
        // second.
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            gl.MatrixMode(mode);
            gl.LoadIdentity();
        }
        ARCamera camera;
        camera.SetPosition(c.position);
        camera.SetFieldOfView(c.fieldOfView);
        camera.Apply(0);
        // The repeat at the same time takes the path that reuses stored results, which must cope
        // with a degenerate camera too.
        camera.Apply(0);
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX) == identity, c.projectionIdentity);
        EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX) == identity, c.viewIdentity);
        const ARVector3f probe = camera.GetEyeSpaceProbe();
        EXPECT_TRUE(std::isfinite(probe.x) && std::isfinite(probe.y) && std::isfinite(probe.z));
    }
}

// ---- Fog

TEST(FogTest, SendsItsStateOrOnlyDisables) {
    RecordingGl gl;
    ARFog fog;
    fog.SetColour(ARColorf(0.5f, 0.5f, 0.5f, 1.0f));
    fog.SetStart(2.0f);
    fog.SetEnd(8.0f);
    fog.Apply(0);
    fog.Apply(1);
    // In GL's constants this is GL_FOG enabled, the hint GL_FASTEST, the mode GL_LINEAR, then
    // density, start, end, index and colour. The complete list is expected for both times, so
    // nothing is left out because it has not changed.
    const Calls frame = {"Enable 0xB60",          "Hint 0xC54 0x1101",   "Fogi 0xB65 0x2601",
                         "Fogf 0xB62 1",          "Fogf 0xB63 2",        "Fogf 0xB64 8",
                         "Fogf 0xB61 0",          "Fogfv 0xB66 0.5 0.5 0.5 1"};
    Calls twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(gl.Calls(), twice);
    gl.ClearCalls();
    // Disabled fog has to switch GL_FOG off explicitly, since GL would otherwise keep the state of
    // the earlier frames.
    fog.SetEnabled(false);
    fog.Apply(2);
    EXPECT_EQ(gl.Calls(), Calls{"Disable 0xB60"});
}

class FogOnSurface : public OnSurface {};

TEST_F(FogOnSurface, ColourAndModeReachGl) {
    // Uses a mode and a hint that differ from the GL_LINEAR and GL_FASTEST sent by default, so
    // reading back GL_EXP proves that the setter's value arrived.
    ARFog fog;
    fog.SetColour(ARColorf(0.5f, 0.5f, 0.5f, 1.0f));
    fog.SetMode(GL_EXP);
    fog.SetHint(GL_NICEST);
    fog.Apply(0);
    const Gl::Api& gl = Gl::GetApi();
    GLfloat colour[4] = {};
    gl.GetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ((std::array<GLfloat, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<GLfloat, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    GLint mode = 0;
    gl.GetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    EXPECT_EQ(gl.IsEnabled(GL_FOG), GL_TRUE);
    fog.SetEnabled(false);
    fog.Apply(1);
    EXPECT_EQ(gl.IsEnabled(GL_FOG), GL_FALSE);
}

} // namespace
} // namespace Velmora
