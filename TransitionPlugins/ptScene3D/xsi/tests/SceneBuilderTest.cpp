// The dotXSI scene builder on small scenes written by the tests: the time base and the timer, the
// camera with its headlight, the lights, function curves as interpolators, and input it refuses.
#include <gtest/gtest.h>

#include "XsiTestScenes.h"

#include "ptScene3DXsi/ARSceneBuilderXSI.h"

#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARVideoTexture.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTimer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// A built scene, closed through the registry when the test ends.
struct SceneCloser {
    // The registry is handed the scene before DeleteObject is asked to delete it, and the order
    // matters: deletion goes through the object's registration. A unique_ptr never calls its
    // deleter for a null pointer, so a refused build needs no check here. Code that calls the
    // closer by hand must test for null itself.
    void operator()(ARScene* scene) const {
        ARObjectManager::Instance()->Register(scene);
        ARScene::DeleteObject(scene, nullptr);
    }
};
using BuiltScene = std::unique_ptr<ARScene, SceneCloser>;

// The builder is a local and is gone when this returns, so the tests read a scene that has to
// stand without it. The result may be null for refused text, which is why callers assert on it
// before going through the pointer.
BuiltScene Build(const std::string& text) {
    ARSceneBuilderXSI builder;
    return BuiltScene(builder.BuildScene(WriteScene(text)));
}

// Key times come back as the interpolator stores them, as multiples of the scene's length and not
// as frames: 0 is the start and 1 the end. Copying them into a vector lets a test compare a whole
// curve with one expectation.
std::vector<float> Times(ARInterpolator* interpolator) {
    std::vector<float> times;
    for (size_t i = 0; i < interpolator->times().GetCount(); ++i) {
        times.push_back(interpolator->times()[i]);
    }
    return times;
}

// The pointers are borrowed from the scene and keep its order, so tests can index lights in the
// order the text declares them. They must not be used after the BuiltScene has gone out of scope.
std::vector<ARLight*> Lights(ARScene& scene) {
    std::vector<ARLight*> lights;
    for (size_t i = 0; i < scene.GetLights().GetCount(); ++i) {
        lights.push_back(scene.GetLights()[i]);
    }
    return lights;
}

// Has to come first in the text: the last test shows that a file with other content ahead of this
// line is refused.
constexpr const char* kSceneHeader = "xsi 0300txt 0032\n\n";

// A camera whose "POSITION-X" curve has keys at the given times.
std::string CameraWithKeys(const std::string& times) {
    // The last three numbers of the curve's head are channels, values per key and key count. They
    // are fixed at 1, 1 and 3, so the argument must hold exactly three pairs of time and value,
    // such as "1, 0.0, 54, 1.0, 153, 2.0,".
    std::string curve = "SI_Camera Camera {\n  0, 0, 20, 0, 0, 0, 0, 41.53944, 0.1, 32768,\n"
                        "  SI_FCurve Camera-POSITION-X {\n    \"Camera\", \"POSITION-X\", \"LINEAR\", 1, 1, 3,\n";
    curve += times;
    curve += "\n  }\n}\n";
    return curve;
}

TEST(SceneBuilderTest, KeyTimesFollowTheSceneTimeBase) {
    // One row gives the SI_Scene values, the camera curve's keys, the expected period in
    // milliseconds and the expected stored key times.
    struct Case {
        const char* scene;
        const char* keys;
        unsigned period;
        std::vector<float> times;
    };
    // Frames: (153 - 1) / 30 s is 5066.67 ms, cut to 5066, and key 54 lands at (54 - 1) / (153 -
    // 1). Seconds: the length is 4 - 2 = 2 s and the start is not subtracted from a key, so key 3
    // gives 3 / 2 = 1.5 and times may pass 1. The unknown keyword: the length is 2/30 s, or 66 ms,
    // and key 3 gives 3 / (2/30) = 45. A rate that is not a number ends like a zero length, with
    // period 0 and the keys at 0.
    const Case cases[] = {
        {"\"FRAMES\", 1, 153, 30.0", "1, 0.0, 54, 1.0, 153, 2.0,", 5066u, {0.0f, 53.0f / 152.0f, 1.0f}},
        // The reader keeps a seconds scene's start and end where the frames go: they are seconds here.
        {"\"SECONDS\", 2, 4, 30.0", "3, 0.0, 2, 1.0, 4, 2.0,", 2000u, {1.5f, 1.0f, 2.0f}},
        // Any other keyword reads the keys as seconds over the frames' times (1/30 to 3/30 s).
        {"\"SECOND\", 2, 4, 30.0", "3, 0.0, 2, 1.0, 4, 2.0,", 66u, {45.0f, 30.0f, 60.0f}},
        // A zero-length scene puts every key at 0 instead of dividing by nothing.
        {"\"FRAMES\", 5, 5, 30.0", "5, 0.0, 6, 1.0, 9, 2.0,", 0u, {0.0f, 0.0f, 0.0f}},
        {"\"FRAMES\", 1, 30, nan", "1, 0.0, 15, 1.0, 30, 2.0,", 0u, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& each : cases) {
        // Names the scene line in a failure message, since the rows share the same checks. A
        // failed ASSERT still leaves the whole test, so the rows after it are not run.
        SCOPED_TRACE(each.scene);
        const BuiltScene scene = Build(std::string(kSceneHeader) + "SI_Scene Take {\n  " + each.scene + ",\n}\n" +
                                       CameraWithKeys(each.keys));
        ASSERT_NE(scene, nullptr);
        ARTimer* timer = scene->GetTimer();
        ASSERT_NE(timer, nullptr);
        // The period is a float that holds whole milliseconds, so it can be compared exactly.
        EXPECT_EQ(timer->GetPeriod(), static_cast<float>(each.period));
        EXPECT_TRUE(timer->IsLooping());
        ARCamera* camera = scene->GetCamera();
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(camera->GetInterpolators().GetCount(), 1u);
        ARInterpolator* curve = camera->GetInterpolators()[0];
        // The curve runs on the scene's own timer and not on one of its own; stored key times have
        // meaning only against that timer's period.
        EXPECT_EQ(curve->GetTimer(), timer);
        EXPECT_EQ(curve->GetName().GetText(), std::string("Camera-POSITION-X"));
        const std::vector<float> times = Times(curve);
        ASSERT_EQ(times.size(), each.times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            // The tolerance grows with the expected value, because float error does: about 1e-5 at
            // time 0 but 6.1e-4 at time 60.
            EXPECT_NEAR(times[i], each.times[i], 1e-5f * (1.0f + each.times[i])) << i;
        }
    }
}

TEST(SceneBuilderTest, CameraTakesAHeadlightThatTheFirstSceneLightRemoves) {
    // This text has no light of its own. The curve has a single key, at frame 1, with the value
    // 30. The third block below appends a light to the same text, so that the light is the only
    // difference between the two builds.
    const std::string camera = std::string(kSceneHeader) + "SI_Scene Take {\n  \"FRAMES\", 1, 153, 30.0,\n}\n" +
                               "SI_Camera Camera {\n  0, 0, 20, 0, 0, 0, 0, 41.53944, 0.1, 32768,\n"
                               "  SI_FCurve Camera-FIELD_OF_VIEW {\n"
                               "    \"Camera\", \"FIELD_OF_VIEW\", \"LINEAR\", 1, 1, 1, 1, 30.0,\n  }\n}\n";
    {
        const BuiltScene scene = Build(camera);
        ASSERT_NE(scene, nullptr);
        ARCamera* view = scene->GetCamera();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRestPosition(), ARVector3f(0.0f, 0.0f, 20.0f));
        EXPECT_NEAR(view->GetNearPlane(), 0.1f, 1e-7f);
        EXPECT_EQ(view->GetFarPlane(), 32768.0f);
        // A field-of-view curve's keys are taken as they are, in a degrees scene too.
        ASSERT_EQ(view->GetInterpolators().GetCount(), 1u);
        // The value stays 30 and is not turned into radians, unlike the camera's own field of view
        // and the rotation and cone curves of other tests. Converting it along with those would
        // break this case.
        EXPECT_EQ(view->GetInterpolators()[0]->values()[0], 30.0f);

        const std::vector<ARLight*> lights = Lights(*scene);
        ASSERT_EQ(lights.size(), 1u);
        const ARLight& headlight = *lights[0];
        EXPECT_EQ(std::string(const_cast<ARLight&>(headlight).GetName().GetText()), "Default");
        // The headlight is tied to the camera object itself, so it has a target and not just a
        // copy of the camera's position.
        EXPECT_EQ(headlight.GetTarget(), view);
        EXPECT_EQ(headlight.GetAmbient().red, 0.2f);
        EXPECT_EQ(headlight.GetDiffuse().green, 0.9f);
        EXPECT_EQ(headlight.GetSpecular().blue, 0.0f);
        EXPECT_EQ(headlight.GetSpecular().alpha, 1.0f);
        // The first three numbers are the camera's rest position. The fourth is 0, as for the
        // directional light in LightsByKind, where a point light has 1.
        EXPECT_FALSE(headlight.GetPosition() != ARVector4f(0.0f, 0.0f, 20.0f, 0.0f));
        // Pi radians, the same cut-off that a plain point light gets when the text gives it no
        // cone.
        EXPECT_EQ(headlight.GetCutOff(), 3.14159274f);
    }
    {
        // Its field of view is read before the curve's value reaches it: a build without the curve.
        const BuiltScene scene = Build(std::string(kSceneHeader) +
                                       "SI_Camera Camera {\n  0, 0, 20, 0, 0, 0, 90, 41.53944, 0.1, 32768,\n}\n");
        ASSERT_NE(scene, nullptr);
        // The text gives degrees and the camera holds radians: 41.53944 * pi / 180 is about
        // 0.7250. The roll goes the same way, from 90 to pi / 2.
        EXPECT_NEAR(scene->GetCamera()->GetFieldOfView(), 0.72499f, 2e-5f);
        EXPECT_NEAR(scene->GetCamera()->GetRoll(), 1.5707964f, 1e-6f);
    }
    {
        const BuiltScene scene = Build(camera + "SI_Light Lamp {\n  0, 1.0, 0.5, 0.25, 1, 2, 3,\n}\n");
        ASSERT_NE(scene, nullptr);
        const std::vector<ARLight*> lights = Lights(*scene);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(std::string(lights[0]->GetName().GetText()), "Lamp");
        // The headlight must be gone from the lookup by name as well as from the light list; a
        // light that was only unlisted would still be found here.
        EXPECT_EQ(scene->FindObject(ARLight::kTypeId, ARString("Default")), nullptr);
    }
}

TEST(SceneBuilderTest, LightsByKind) {
    // The values of a light are its kind, colour and position, then optionally an interest point,
    // a cone in degrees and a further number. Kind 1 has a direction where the others have a
    // position. The second "Point" differs from the first in kind, colour and place, so the checks
    // on lights[0] also show that the first declaration wins.
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Ambience {
  0.1, 0.2, 0.3,
}
SI_Light Point {
  0, 1.0, 0.5, 0.25, 1, 2, 3,
}
SI_Light Point {
  2, 0.0, 0.0, 0.0, 9, 9, 9, 0, 0, 0, 10, 5,
}
SI_Light Spot {
  2, 1.0, 0.5, 0.25, 1, 2, 3, 4, 5, 6, 90.0, 5.0,
}
SI_Light Aimed {
  0, 1.0, 1.0, 1.0, 1, 2, 3, 7, 8, 9, 180.0,
}
SI_Light Sun {
  1, 1.0, 1.0, 1.0, 0, -1, 0,
}
)");
    ASSERT_NE(scene, nullptr);
    const std::vector<ARLight*> lights = Lights(*scene);
    ASSERT_EQ(lights.size(), 4u); // the second "Point" is not made
    const ARLight& point = *lights[0];
    EXPECT_EQ(point.GetKind(), 0);
    EXPECT_FALSE(point.GetPosition() != ARVector4f(1.0f, 2.0f, 3.0f, 1.0f));
    // Without an interest point in the text, the light's own position takes that place.
    EXPECT_EQ(point.GetInterest(), ARVector3f(1.0f, 2.0f, 3.0f));
    // The ambient colour comes from the SI_Ambience block, not from the light's own values.
    EXPECT_EQ(point.GetAmbient().blue, 0.3f);
    EXPECT_EQ(point.GetDiffuse().green, 0.5f);
    EXPECT_EQ(point.GetCutOff(), 3.14159274f);

    const ARLight& spot = *lights[1];
    EXPECT_EQ(spot.GetKind(), 1);
    // The cone of 90 degrees is converted to radians and not halved.
    EXPECT_NEAR(spot.GetCutOff(), 1.5707964f, 1e-6f);
    EXPECT_EQ(spot.GetInterest(), ARVector3f(4.0f, 5.0f, 6.0f));
    // A spot puts its colour in the specular part and leaves the diffuse part black with full
    // alpha. The point light above has its colour in the diffuse part, so the kind decides which
    // part is filled.
    EXPECT_EQ(spot.GetDiffuse().red, 0.0f);
    EXPECT_EQ(spot.GetDiffuse().alpha, 1.0f);
    EXPECT_EQ(spot.GetSpecular().red, 1.0f);

    const ARLight& aimed = *lights[2]; // a point light with a cone is a spot
    EXPECT_EQ(aimed.GetKind(), 1);
    EXPECT_EQ(aimed.GetInterest(), ARVector3f(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(aimed.GetDiffuse().green, 0.0f);

    const ARLight& sun = *lights[3];
    // The kinds in the text and in the engine are numbered differently: 1 in the text becomes 2
    // here, and 2 in the text becomes 1.
    EXPECT_EQ(sun.GetKind(), 2);
    // The direction (0, -1, 0) is negated for the interest but kept as it is in the position,
    // whose fourth number 0 marks it as a direction.
    EXPECT_EQ(sun.GetInterest(), ARVector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(sun.GetPosition() != ARVector4f(0.0f, -1.0f, 0.0f, 0.0f));
}

TEST(SceneBuilderTest, LightCurvesStopAtTheFirstNameOutsideTheTable) {
    // The scene runs from frame 1 to 11, so a key at frame f is stored at (f - 1) / 10. "Lamp" has
    // a valid "CONE" curve placed after "SPREAD" on purpose: it would show up as a second
    // interpolator if reading went on past the unknown name.
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Scene Take {
  "FRAMES", 1, 11, 10.0,
}
SI_Light Lamp {
  0, 1.0, 1.0, 1.0, 1, 2, 3,
  SI_FCurve Lamp-COLOR-R {
    "Lamp", "COLOR-R", "HERMITE", 1, 3, 2,
    1, 1.5, -2.0, 0.5,
    11, 0.25, 0.0, 0.0,
  }
  SI_FCurve Lamp-DIRECTION-X {
    "Lamp", "DIRECTION-X", "SMOOTH", 1, 1, 1, 1, 4.0,
  }
  SI_FCurve Lamp-SPREAD {
    "Lamp", "SPREAD", "LINEAR", 1, 1, 1, 1, 30.0,
  }
  SI_FCurve Lamp-CONE {
    "Lamp", "CONE", "LINEAR", 1, 1, 1, 1, 30.0,
  }
}
SI_Light Beam {
  0, 1.0, 1.0, 1.0, 1, 2, 3,
  SI_FCurve Beam-DIRECTION-XYZ {
    "Beam", "DIRECTION-XYZ", "LINEAR", 3, 1, 1, 6, 10.0, 20.0, 30.0,
  }
  SI_FCurve Beam-CONE {
    "Beam", "CONE", "CONSTANT", 1, 1, 1, 6, 90.0,
  }
}
)");
    ASSERT_NE(scene, nullptr);
    const std::vector<ARLight*> lights = Lights(*scene);
    ASSERT_EQ(lights.size(), 2u);
    // Only the colour: a keyword without a known kind makes nothing and "SPREAD" ends the list.
    ARArray<ARInterpolator*>& lamp = lights[0]->GetInterpolators();
    ASSERT_EQ(lamp.GetCount(), 1u);
    EXPECT_EQ(Times(lamp[0]), (std::vector<float>{0.0f, 1.0f}));
    // The key's value in the text is 1.5. The second key, 0.25, lies within the range and passes
    // unchanged.
    EXPECT_EQ(lamp[0]->values()[0], 1.0f); // colours are held within 0 ... 1
    EXPECT_EQ(lamp[0]->values()[1], 0.25f);

    // Directions become interest points beside a point light; cones are degrees.
    ARArray<ARInterpolator*>& beam = lights[1]->GetInterpolators();
    // "DIRECTION-XYZ" is one curve with three channels and yields three interpolators, one for
    // each axis; the cone makes the fourth.
    ASSERT_EQ(beam.GetCount(), 4u);
    // The light's position is added to the direction on each axis: 1 + 10, 2 + 20 and 3 + 30.
    // Directions alone would give 10, 20 and 30.
    EXPECT_EQ(beam[0]->values()[0], 11.0f);
    EXPECT_EQ(beam[1]->values()[0], 22.0f);
    EXPECT_EQ(beam[2]->values()[0], 33.0f);
    EXPECT_NEAR(beam[3]->values()[0], 1.5707964f, 1e-6f);
    // The key at frame 6 of a scene from 1 to 11 is halfway: (6 - 1) / 10.
    EXPECT_NEAR(Times(beam[3])[0], 0.5f, 1e-6f);
}

// The draw list as "push", "pop" and model names.
std::vector<std::string> DrawList(ARScene& scene) {
    // The scene's list holds models and matrix stack markers side by side in drawing order, and a
    // marker is told apart by its type id. The static_cast is valid only after that check. Markers
    // become "push" or "pop", so one vector shows both the nesting and the order.
    std::vector<std::string> names;
    ARArray<ARContainer*>& models = *scene.GetModels();
    for (size_t i = 0; i < models.GetCount(); ++i) {
        if (models[i]->GetTypeId() == ARMatrixStack::kTypeId) {
            names.push_back(static_cast<ARMatrixStack*>(models[i])->IsPush() ? "push" : "pop");
        } else {
            names.push_back(models[i]->GetName().GetText());
        }
    }
    return names;
}

TEST(SceneBuilderTest, NestedModelsAreBracketedByMarkers) {
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Model MDL-outer {
  SI_Model MDL-inner {
  }
}
)");
    ASSERT_NE(scene, nullptr);
    // A model's "pop" comes after its children's entries, so the inner model is drawn while the
    // outer one's matrix is still on the stack. Pushes and pops must balance.
    EXPECT_EQ(DrawList(*scene), (std::vector<std::string>{"push", "MDL-outer", "push", "MDL-inner", "pop", "pop"}));
}

// A grid of four corners and one normal, drawn as two triangles, with a shape animation of five keys.
constexpr const char* kGridScene = R"(SI_Scene Take {
  "FRAMES", 1, 30, 30.0,
}
SI_Material grid_mat {
  1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
}
SI_Model MDL-grid {
  SI_Transform SRT-grid {
    1, 1, 1, 0, 0, 0, 0, 0, 0,
  }
  SI_Mesh MSH-grid {
    SI_Shape SHP-grid-ORG {
      3, "ORDERED",
      4, "POSITION", -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0,
      1, "NORMAL", 0.0, 0.0, 2.0,
      2, "TEX_COORD_UV", 0, 0, 1, 1,
    }
    SI_TriangleList {
      2, "NORMAL|TEX_COORD_UV", "grid_mat",
      0, 1, 3, 0, 3, 2,
      0, 0, 0, 0, 0, 0,
      0, 1, 1, 0, 7,
    }
    SI_PolygonList {
      3, "NORMAL", "none", 11,
      4,
      4,
      3,
      0, 1, 3, 2, 0, 1, 3, 2, 0, 1, 99,
    }
    SI_TriStripList {
      2, "NORMAL", "grid_mat",
      SI_TriStrip {
        4, 0, 1, 2, 3, 0, 0, 0, 0,
      }
      SI_TriStrip {
        3, 3, 2, 1, 0, 0, 0,
      }
    }
  }
}
SI_Model MDL-bare {
}
SI_ShapeAnimation SHPANIM-bare {
  "LINEAR", 1,
  SI_FCurve bare-SHPANIM {
    "bare", "SHPANIM", "LINEAR", 1, 1, 1, 1, 0,
  }
}
SI_ShapeAnimation SHPANIM-grid {
  "LINEAR", 5,
  SI_Shape SHP-grid-0 {
    2, "ORDERED",
    4, "POSITION", 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0,
    1, "NORMAL", 0, 1, 0,
  }
  SI_Shape SHP-grid-1 {
    1, "ORDERED",
    4, "POSITION", 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1,
  }
  SI_Shape SHP-grid-2 {
    1, "ORDERED",
    4, "POSITION", 0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2,
  }
  SI_Shape SHP-grid-3 {
    1, "ORDERED",
    4, "POSITION", 0, 0, 3, 1, 0, 3, 0, 1, 3, 1, 1, 3,
  }
  SI_Shape SHP-grid-4 {
    1, "ORDERED",
    1, "POSITION", 5, 5, 5,
  }
  SI_FCurve grid-SHPANIM {
    "grid", "SHPANIM", "LINEAR", 1, 1, 5, 1, 0, 9, 1, 15, 2, 19, 3, 30, 4,
  }
}
)";

TEST(SceneBuilderTest, MeshesTakeTheirListsAndShapeAnimation) {
    const BuiltScene scene = Build(std::string(kSceneHeader) + kGridScene);
    ASSERT_NE(scene, nullptr);
    // Objects are found by type and by their full name in the text, prefix included.
    auto* grid = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-grid")));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetMesh(), nullptr);
    ARMesh& mesh = *grid->GetMesh();
    EXPECT_EQ(std::string(mesh.GetName().GetText()), "MSH-grid");
    ASSERT_EQ(mesh.GetTriangleArrays().GetCount(), 1u);
    ARTriangleArray& triangles = *mesh.GetTriangleArrays()[0];
    EXPECT_EQ(triangles.GetMaterial(), scene->FindObject(ARMaterial::kTypeId, ARString("grid_mat")));
    ARArray<ARVertex*>& vertices = triangles.GetVertices();
    ASSERT_EQ(vertices.GetCount(), 6u);
    // The first six indices of the triangle list. A vertex is made for each corner, so ids 0 and 3
    // appear twice as separate vertices, and the checks below use the place in this list, not the
    // id.
    const int ids[] = {0, 1, 3, 0, 3, 2};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ARVertex& vertex = *vertices[i];
        EXPECT_EQ(vertex.GetIndex(), ids[i]);
        EXPECT_EQ(vertex.GetColour().green, 1.0f); // white without colours
        // The text's only normal is (0, 0, 2), so a length of 1 shows that the reader scales it.
        EXPECT_EQ(vertex.GetRestNormal(), ARVector3f(0.0f, 0.0f, 1.0f)); // normalised
        EXPECT_EQ(vertex.HasTextureCoordinates(), i < 4); // uv index 7 lies outside, then the list ends
    }
    EXPECT_EQ(vertices[1]->GetRestPosition(), ARVector3f(1.0f, -1.0f, 0.0f));
    EXPECT_EQ(vertices[1]->GetRestTextureCoordinates().x, 1.0f);
    EXPECT_EQ(vertices[4]->GetRestTextureCoordinates().x, 0.0f); // index 7 lies outside: unset

    ASSERT_EQ(mesh.GetPolygonArrays().GetCount(), 1u);
    ARPolygonArray& polygons = *mesh.GetPolygonArrays()[0];
    EXPECT_EQ(polygons.GetVerticesPerPolygon(), 4);
    // No material is called "none". The polygons are still made, only without a material.
    EXPECT_EQ(polygons.GetMaterial(), nullptr);
    // The sizes 4, 4 and 3 add up to 11 vertices, although the array as a whole reports four per
    // polygon.
    ASSERT_EQ(polygons.GetVertices().GetCount(), 11u);
    // The bad index keeps its place with a zero position. Dropping the vertex would shift the ones
    // after it and upset the count that the bone weights rely on.
    EXPECT_EQ(polygons.GetVertices()[10]->GetRestPosition(), ARVector3f()); // index 99 lies outside

    ASSERT_EQ(mesh.GetTriangleStripArrays().GetCount(), 1u);
    ARTriangleStripArray& strips = *mesh.GetTriangleStripArrays()[0];
    EXPECT_EQ(strips.GetMaterial(), triangles.GetMaterial());
    // Both strips share one array with one run of vertices, 4 + 3 = 7, and the lengths tell where
    // one strip ends. Vertex 4 is therefore the first of the second strip, with id 3.
    ASSERT_EQ(strips.GetStripLengths().GetCount(), 2u);
    EXPECT_EQ(strips.GetStripLengths()[0], 4);
    EXPECT_EQ(strips.GetStripLengths()[1], 3);
    ASSERT_EQ(strips.GetVertices().GetCount(), 7u);
    EXPECT_EQ(strips.GetVertices()[4]->GetIndex(), 3);

    // The triangles' vertices, not the polygons', follow the five key shapes.
    EXPECT_TRUE(grid->IsShapeAnimated());
    EXPECT_TRUE(polygons.GetVertices()[0]->IsStatic());
    // The animation's curve pairs frames 1, 9, 15, 19 and 30 with shapes 0 to 4. In a scene of 29
    // frames' length, frame 9 becomes (9 - 1) / 29 = 8/29.
    const std::vector<float> times = {0.0f, 8.0f / 29.0f, 14.0f / 29.0f, 18.0f / 29.0f, 1.0f};
    const ARVertex& corner = *vertices[2]; // id 3
    EXPECT_FALSE(corner.IsStatic());
    const ARArray<ARVertex::Interpolator>& channels = corner.GetChannels();
    ASSERT_EQ(channels.GetCount(), 6u);
    // Codes 0 to 2 are the position's x, y and z, and 16 to 18 the normal's. Both sets are made
    // for a vertex even though only the first key shape has normals.
    const int codes[] = {0, 1, 2, 16, 17, 18};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(channels[i].channel, codes[i]);
        EXPECT_EQ(channels[i].interpolator->GetTimer(), scene->GetTimer());
        // These interpolators are kept out of the registry, so they can't be reached by a lookup
        // there; the vertex's channels are the way to them.
        EXPECT_FALSE(ARObjectManager::Instance()->IsRegistered(channels[i].interpolator));
        const std::vector<float> keyTimes = Times(channels[i].interpolator);
        ASSERT_EQ(keyTimes.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(keyTimes[k], times[k], 1e-6f) << i << " " << k;
        }
    }
    EXPECT_EQ(channels[2].interpolator->values()[1], 1.0f);   // z of key shape 1
    // A missing position becomes 0 and does not fall back to the vertex's rest position, whose x
    // is 1. Normals behave otherwise: where a key shape has none for the id, the vertex's own
    // normal is used.
    EXPECT_EQ(channels[0].interpolator->values()[4], 0.0f);   // id 3 lies outside the last shape
    EXPECT_EQ(channels[5].interpolator->values()[0], 1.0f);   // id 3 lies outside the normals: its own
    EXPECT_EQ(channels[5].interpolator->values()[1], 1.0f);   // no normals: its own
    const ARArray<ARVertex::Interpolator>& first = vertices[0]->GetChannels(); // id 0
    ASSERT_EQ(first.GetCount(), 6u);
    EXPECT_EQ(first[4].interpolator->values()[0], 1.0f);      // the key shape's normal
    EXPECT_EQ(first[0].interpolator->values()[4], 5.0f);

    auto* bare = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-bare")));
    ASSERT_NE(bare, nullptr);
    // Its animation has a curve but no key shapes, and the model has no mesh, so there is nothing
    // to animate.
    EXPECT_FALSE(bare->IsShapeAnimated());
}

TEST(SceneBuilderTest, EnvelopesMakeBonesWithWeightsBaseMatricesAndParents) {
    // The joint's weights are pairs of vertex id and percent: 50 for id 3 and 25 for id 1. The
    // base pose of the joint differs from its plain transform, so the matrix check below can tell
    // which of the two was used.
    const BuiltScene scene = Build(std::string(kSceneHeader) + kGridScene + R"(SI_Model MDL-jnt1 {
  SI_Transform SRT-jnt1 {
    1, 1, 1, 0, 0, 0, 0, 0, 0,
  }
  SI_Transform BASEPOSE-jnt1 {
    1, 1, 1, 0, 0, 0, 1, 2, 3,
  }
  SI_Model MDL-bone1 {
    SI_Transform SRT-bone1 {
      1, 1, 1, 0, 0, 0, 0, 0, 0,
    }
    SI_Transform BASEPOSE-bone1 {
      1, 1, 1, 0, 0, 0, 0, 0, 0,
    }
  }
}
SI_EnvelopeList {
  3,
  SI_Envelope {
    "MDL-grid", "MDL-jnt1", 2,
    3, 50.0, 1, 25.0,
  }
  SI_Envelope {
    "MDL-grid", "MDL-bone1", 0,
  }
  SI_Envelope {
    "MDL-grid", "MDL-missing", 0,
  }
}
)");
    ASSERT_NE(scene, nullptr);
    auto* grid = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-grid")));
    ASSERT_NE(grid, nullptr);
    ARArray<ARBone*>& bones = grid->GetBones();
    // The third envelope names a model that does not exist and makes no bone; the two before it
    // are kept.
    ASSERT_EQ(bones.GetCount(), 2u);
    ARBone& joint = *bones[0];
    ARBone& plain = *bones[1];
    EXPECT_TRUE(joint.IsSkeleton());
    EXPECT_FALSE(plain.IsSkeleton());
    EXPECT_TRUE(grid->HasSkinningRole());
    EXPECT_EQ(joint.GetDeformedModel(), grid);
    // The parent follows the nesting of the models: "MDL-bone1" sits inside "MDL-jnt1", and both
    // deform the same grid.
    EXPECT_EQ(plain.GetParentBone(), &joint);
    EXPECT_EQ(joint.GetParentBone(), nullptr);

    // One weight per vertex of the triangles (ids 0, 1, 3, 0, 3, 2), then of the polygons and strips.
    const ARArray<float>& weights = joint.GetWeights();
    ASSERT_EQ(weights.GetCount(), 24u); // 6 triangle, 11 polygon and 7 strip vertices
    // Weights are looked up by vertex id, so the two corners with id 3 both get 0.5. Ids that the
    // envelope does not list, here 0 and 2, get 0.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.0f, 0.5f, 0.0f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(weights[i], expected[i]) << i;
    }
    // An envelope without pairs leaves the array empty instead of filling it with 24 zeros, so
    // code that reads weights has to check the count.
    EXPECT_EQ(plain.GetWeights().GetCount(), 0u);

    // Skin in deformer: the deformer's inverse pose times the skinned model's (none: identity).
    const ARMatrix44f& matrix = joint.GetBaseMatrix();
    const float translation[] = {-1.0f, -2.0f, -3.0f};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float identity = r == c ? 1.0f : 0.0f;
            // The joint's base pose moves by (1, 2, 3) and its inverse by (-1, -2, -3), found in
            // column 3. The inner bone expects plain identity, which shows that the pose of its
            // parent is not multiplied into its own.
            EXPECT_FLOAT_EQ(matrix.Get(r, c), c == 3 && r < 3 ? translation[r] : identity) << r << c;
            EXPECT_FLOAT_EQ(plain.GetBaseMatrix().Get(r, c), identity) << r << c;
        }
    }
}

TEST(SceneBuilderTest, InstancesTakeTheMeshAndCopiesOfTheDescendants) {
    // An instance names its source without the "MDL-" prefix. The three cases are a source with a
    // mesh, a source with only descendants, and a name that nothing has.
    const BuiltScene scene = Build(std::string(kSceneHeader) + kGridScene + R"(SI_Model MDL-tree {
  SI_Model MDL-left {
    SI_Model MDL-leftleaf {
    }
  }
  SI_Model MDL-right {
    SI_Model MDL-rightleaf {
    }
  }
}
SI_Model MDL-copy {
  SI_Instance INST-copy {
    "grid",
  }
}
SI_Model MDL-twin {
  SI_Instance INST-twin {
    "tree",
  }
}
SI_Model MDL-lost {
  SI_Instance INST-lost {
    "nothing",
  }
}
)");
    ASSERT_NE(scene, nullptr);
    auto* copy = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-copy")));
    auto* grid = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-grid")));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(grid, nullptr);
    // The pointers are equal, so the mesh is shared and not copied: a change made through one
    // model shows in the other.
    EXPECT_EQ(copy->GetMesh(), grid->GetMesh());

    const std::vector<std::string> list = DrawList(*scene);
    const auto twin = std::find(list.begin(), list.end(), "MDL-twin");
    ASSERT_NE(twin, list.end());
    // Fourteen entries reach from the twin's name to the pop that closes it. The source's root
    // "MDL-tree" is not among them; the twin stands in its place, with the four descendants nested
    // as they are in the source.
    const std::vector<std::string> after(twin, std::min(list.end(), twin + 14));
    EXPECT_EQ(after, (std::vector<std::string>{"MDL-twin", "push", "MDL-left", "push", "MDL-leftleaf", "pop", "pop",
                                               "push", "MDL-right", "push", "MDL-rightleaf", "pop", "pop", "pop"}));
    auto* lost = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-lost")));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->GetMesh(), nullptr);
}

TEST(SceneBuilderTest, ConstraintsFollowTheirObjects) {
    // The constraints of "c" name "d" and "e", which are declared further down, so sources have to
    // be resolved after the whole text has been read. "e" has no transform, while its parent
    // "holder" does.
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Model MDL-b {
  SI_Transform SRT-b {
    1, 1, 1, 0, 0, 0, 4, 5, 6,
  }
}
SI_Model MDL-c {
  SI_Constraint CNS-c {
    "c", "POSITION", 3, "b", "nothing", "b",
  }
  SI_Constraint CNS-c2 {
    "c", "ORIENTATION", 1, "d",
  }
  SI_Constraint CNS-c3 {
    "c", "INTEREST", 1, "e",
  }
}
SI_Model MDL-holder {
  SI_Transform SRT-holder {
    2, 2, 2, 0, 0, 0, 0, 0, 0,
  }
  SI_Model MDL-e {
  }
}
SI_Model MDL-d {
  SI_Transform SRT-d {
    1, 1, 1, 90, 0, 0, 7, 8, 9,
  }
  SI_FCurve d-ROTATION-X {
    "d", "ROTATION-X", "LINEAR", 1, 1, 1, 1, 180.0,
  }
  SI_FCurve d-TRANSLATION-X {
    "d", "TRANSLATION-X", "LINEAR", 1, 1, 1, 1, 3.0,
  }
}
)");
    ASSERT_NE(scene, nullptr);
    auto* b = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-b")));
    auto* c = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-c")));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    const ARArray<ARModel::ConstraintTransformation>& constraints = c->GetConstraints();
    // "b" once (the missing name stops the list), the later "d" by its rotation, "e"'s ancestor only.
    ASSERT_EQ(constraints.GetCount(), 3u);
    EXPECT_EQ(constraints[0].kind, 1);
    // The source is a separate transformation that carries the same offset, not the one "b" itself
    // uses.
    EXPECT_NE(constraints[0].source, b->GetTransformation());
    EXPECT_EQ(constraints[0].source->GetRestTranslation().offset, ARVector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(constraints[1].kind, 4);
    EXPECT_NEAR(constraints[1].source->GetRestRotation().angles.x, 1.5707964f, 1e-6f);
    // An orientation constraint takes only the rotation, so the offset (7, 8, 9) of "d" must not
    // appear.
    EXPECT_EQ(constraints[1].source->GetRestTranslation().offset, ARVector3f());
    ARArray<ARInterpolator*>& rotation = constraints[1].source->GetInterpolators();
    ASSERT_EQ(rotation.GetCount(), 1u); // the translation curve is not followed
    EXPECT_NEAR(rotation[0]->values()[0], 3.1415927f, 1e-6f);
    EXPECT_EQ(constraints[2].kind, 4096);
    // "e" has no transform to follow, so the nearest one above it in the nesting is found instead.
    EXPECT_EQ(std::string(constraints[2].source->GetName().GetText()), "SRT-holder");
}

TEST(SceneBuilderTest, MaterialsTakeTheirValuesCurvesAndFirstTexture) {
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Scene Take {
  "FRAMES", 1, 11, 10.0,
}
SI_MaterialLibrary {
  4,
  SI_Material mat2 {
    0.1, 0.2, 0.3, 0.5, 20.0, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 2, 0.01, 0.02, 0.03,
    SI_FCurve mat2-TRANSPARENCY-A {
      "mat2", "TRANSPARENCY-A", "LINEAR", 1, 1, 2, 1, 0.25, 11, 1.5,
    }
    SI_FCurve mat2-POWER {
      "mat2", "POWER", "CONSTANT", 1, 1, 1, 1, 20.0,
    }
    SI_FCurve mat2-GLOW {
      "mat2", "GLOW", "LINEAR", 1, 1, 1, 1, 20.0,
    }
    SI_Texture2D t2d2 {
      "VIDEO_0", 3,
    }
    SI_Texture2D t2d9 {
      "VIDEO_1", 3,
    }
  }
  SI_Material again {
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0,
    SI_Texture2D t2d2 {
      "VIDEO_1", 9,
    }
  }
  SI_Material outgoing {
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0,
    SI_Texture2D t2d3 {
      "C:\maps\VIDEO_1.bmp", 2,
    }
  }
  SI_Material picture {
    1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    SI_Texture2D t2d4 {
      "video_0", 1,
    }
  }
}
)");
    ASSERT_NE(scene, nullptr);
    ARArray<ARMaterial*>& materials = scene->GetMaterials();
    ASSERT_EQ(materials.GetCount(), 4u);
    ARMaterial& mat2 = *materials[0];
    EXPECT_EQ(std::string(mat2.GetName().GetText()), "mat2");
    // The text's mode number is mapped, not copied: 2 becomes 4 here and 5 becomes 17 below. For
    // 6, which has no mapping, the material keeps the mode of a newly made one.
    EXPECT_EQ(mat2.GetShadingMode(), 4);
    EXPECT_EQ(mat2.GetSpecular().green, 0.5f);
    EXPECT_EQ(mat2.GetEmissive().blue, 0.9f);
    EXPECT_EQ(mat2.GetAmbient().red, 0.01f);
    // The base power keeps the text's 20, while the "POWER" curve with the same value is held to 1
    // below. The limit applies to the curve's keys alone.
    EXPECT_EQ(mat2.GetBasePower(), 20.0f);
    ARArray<ARInterpolator*>& curves = mat2.GetInterpolators();
    ASSERT_EQ(curves.GetCount(), 2u); // "GLOW" is not a material channel; listed by channel
    EXPECT_EQ(std::string(curves[0]->GetName().GetText()), "mat2-POWER");
    EXPECT_EQ(curves[0]->values()[0], 1.0f); // held within 0 ... 1
    EXPECT_EQ(std::string(curves[1]->GetName().GetText()), "mat2-TRANSPARENCY-A");
    // The opacity is 1 minus the key: 1 - 0.25 = 0.75. The second key gives 1 - 1.5 = -0.5, which
    // is raised to 0.
    EXPECT_EQ(curves[1]->values()[0], 0.75f); // a transparency drives the opacity
    EXPECT_EQ(curves[1]->values()[1], 0.0f);

    // Of the two textures in "mat2" the first fills slot 0; "VIDEO_1" would show that the second
    // had replaced it.
    auto* video = dynamic_cast<ARVideoTexture*>(mat2.GetTexture(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(std::string(video->GetSource().GetText()), "VIDEO_0");
    EXPECT_EQ(video->GetMappingMode(), 3);
    // The second "t2d2" asks for another source and mode, but the name is already taken, so the
    // material gets the existing texture and its own values are ignored.
    EXPECT_EQ(materials[1]->GetTexture(0), video); // one texture named "t2d2" for both
    EXPECT_EQ(materials[1]->GetShadingMode(), ARMaterial().GetShadingMode());

    auto* fromPath = dynamic_cast<ARVideoTexture*>(materials[2]->GetTexture(0));
    ASSERT_NE(fromPath, nullptr);
    // The folders are cut off but the extension stays, and a name that starts with the video
    // keyword still makes a video texture.
    EXPECT_EQ(std::string(fromPath->GetSource().GetText()), "VIDEO_1.bmp");
    EXPECT_EQ(materials[2]->GetShadingMode(), 17);

    // The lower-case "video_0" counts as an image file, so the keyword is matched with its case.
    auto* image = dynamic_cast<ARImageTexture*>(materials[3]->GetTexture(0));
    ASSERT_NE(image, nullptr);
    const std::string source = image->GetSource().GetText();
    // Asserted first because size() - 8 would wrap round to a huge number for a shorter string.
    ASSERT_GE(source.size(), 8u);
    EXPECT_EQ(source.substr(source.size() - 8), "/video_0");
    // Together with the check above, this shows that the base folder already ends in its slash;
    // code that joins a name to it must not add another.
    EXPECT_EQ(std::string(scene->GetBaseFolder()->GetText()) + "video_0", source);
}

TEST(SceneBuilderTest, ModelsTakeTransformsBasePoseVisibilityAndCurves) {
    const BuiltScene scene = Build(std::string(kSceneHeader) + R"(SI_Scene Take {
  "FRAMES", 1, 11, 10.0,
}
SI_Model MDL-a {
  SI_Transform SRT-a {
    1, 2, 3, 90, 0, 180, 7, 8, 9,
  }
  SI_Transform BASEPOSE-a {
    1, 1, 1, 0, 0, 0, 0, 0, 0,
  }
  SI_FCurve a-ROTATION-XYZ {
    "a", "ROTATION-XYZ", "HERMITE", 3, 3, 1,
    1, 90, 180, 360, 0, 0, 0, 45, 90, 180,
  }
  SI_FCurve a-TRANSLATION-Z {
    "a", "TRANSLATION-Z", "LINEAR", 1, 1, 1, 11, 5.0,
  }
  SI_Null {
  }
  SI_Visibility {
    1,
    SI_FCurve a-VISIBILITY {
      "a", "VISIBILITY", "LINEAR", 1, 1, 2, 1, 1, 6, 0,
    }
  }
  SI_Model MDL-b {
    SI_Visibility {
      1,
    }
    SI_Null {
    }
  }
}
SI_Model MDL-b {
}
)");
    ASSERT_NE(scene, nullptr);
    auto* a = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-a")));
    auto* b = static_cast<ARModel*>(scene->FindObject(ARModel::kTypeId, ARString("MDL-b")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetParent(), a);
    // "a" has its null before the visibility block and "b" has them the other way round. Both
    // blocks set the same flag and the later one wins: the null hides "b" although its visibility
    // is 1.
    EXPECT_TRUE(a->IsVisible()); // the visibility comes after the null
    EXPECT_FALSE(b->IsVisible());

    ARTransformationSRT* srt = a->GetTransformation();
    ASSERT_NE(srt, nullptr);
    EXPECT_EQ(std::string(srt->GetName().GetText()), "SRT-a");
    // Only the angles are converted from degrees; the translation below keeps the text's numbers.
    EXPECT_NEAR(srt->GetRestRotation().angles.x, 1.5707964f, 1e-6f);
    EXPECT_NEAR(srt->GetRestRotation().angles.z, 3.1415927f, 1e-6f);
    EXPECT_EQ(srt->GetRestTranslation().offset.y, 8.0f);
    // The base pose is held beside the model's transformation, so the second transform block does
    // not overwrite the first.
    ASSERT_NE(a->GetBasePose(), nullptr);
    EXPECT_EQ(std::string(a->GetBasePose()->GetName().GetText()), "BASEPOSE-a");
    EXPECT_EQ(b->GetTransformation(), nullptr);

    // Three Hermite channels 16, 17, 18 whose values and tangents are now radians, then translation z.
    ARArray<ARInterpolator*>& curves = srt->GetInterpolators();
    ASSERT_EQ(curves.GetCount(), 4u);
    // A row holds one channel's value, incoming tangent and outgoing tangent, in the text's order.
    // The numbers are grouped by channel, so 90, 180, 360 belong to x alone and are not the three
    // axes' values.
    const float expected[3][3] = {{90, 180, 360}, {0, 0, 0}, {45, 90, 180}};
    for (int c = 0; c < 3; ++c) {
        auto* hermite = dynamic_cast<ARHermiteInterpolator*>(curves[static_cast<size_t>(c)]);
        ASSERT_NE(hermite, nullptr) << c;
        EXPECT_NEAR(hermite->values()[0], expected[c][0] * 0.0174532924f, 1e-6f) << c;
        EXPECT_NEAR(hermite->inTangents()[0], expected[c][1] * 0.0174532924f, 1e-6f) << c;
        EXPECT_NEAR(hermite->outTangents()[0], expected[c][2] * 0.0174532924f, 1e-6f) << c;
    }
    // A translation curve is not an angle, so its 5 stays as written. Its key at frame 11 is the
    // scene's end, time 1.
    EXPECT_EQ(curves[3]->values()[0], 5.0f);
    EXPECT_EQ(Times(curves[3]), (std::vector<float>{1.0f}));

    // Listed once more for the second "MDL-b", made once.
    int listedB = 0;
    ARArray<ARContainer*>& models = *scene->GetModels();
    for (size_t i = 0; i < models.GetCount(); ++i) {
        // Compares pointers, not names, so only entries for the very object nested in "a" are
        // counted; a second model with the same name would not be.
        listedB += models[i] == b ? 1 : 0;
    }
    EXPECT_GE(listedB, 1);
}

TEST(SceneBuilderTest, RefusedInputLeavesNothingRegistered) {
    ARObjectManager* registry = ARObjectManager::Instance();
    // The registry is one shared instance and may already hold objects, so the test compares with
    // this count and not with zero.
    const size_t before = registry->GetObjects().size();
    ARSceneBuilderXSI builder;
    const std::string folder = TestSupport::MakeScratchFolder("xsi-refused");
    // The refused inputs are a missing file, a folder in place of a file, a text shorter than the
    // keyword, and a text whose header does not come first. None may leave a half-built object
    // behind.
    EXPECT_EQ(builder.BuildScene(folder + "/missing.xsi"), nullptr);
    EXPECT_EQ(builder.BuildScene(folder), nullptr);
    EXPECT_EQ(builder.BuildScene(WriteScene("xs")), nullptr);
    EXPECT_EQ(builder.BuildScene(WriteScene("<scene/>\nxsi 0300txt 0032\n")), nullptr);
    EXPECT_EQ(registry->GetObjects().size(), before);

    // The keyword is recognised after leading white space, in capitals, and with spaces between
    // its letters.
    EXPECT_TRUE(ARSceneBuilderXSI::IsXsiFile(WriteScene("\n \t\nXSI 0300txt 0032\n")));
    EXPECT_TRUE(ARSceneBuilderXSI::IsXsiFile(WriteScene("x s i")));

    // Through the engine's entry: a failed build answers null and keeps nothing.
    ARSceneBuilderXSI::Install();
    ARSceneBuilder entry;
    EXPECT_EQ(entry.Build(ARString((folder + "/missing.xsi").c_str())), nullptr);
    ARScene* built = entry.Build(ARString(WriteScene(std::string(kSceneHeader) + CameraWithKeys("1, 0, 2, 1, 3, 2,")).c_str()));
    ASSERT_NE(built, nullptr);
    // The entry returns a plain pointer that the caller has to close, so the closer is called by
    // hand. It must run before the count is compared, or the scene's own objects would still be in
    // the registry.
    SceneCloser()(built);
    EXPECT_EQ(registry->GetObjects().size(), before);
    // Null removes the installed builder, so the other tests do not inherit it.
    ARSceneBuilder::InstallBuilder(nullptr);
}

} // namespace
} // namespace Velmora
