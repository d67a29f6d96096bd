// The scene, materials, models, mesh drawing, renderer and registries on recorded GL calls.
#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DEngine/ARSceneManager.h"
#include "ptScene3DEngine/ARTextTexture.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"

#include "CountingInterpolator.h"
#include "GLDoubles/RecordingGl.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

namespace Velmora {
namespace scene_engine_test {

using Calls = std::vector<std::string>;
using Gl::RecordingGl;

// A scene object that counts its destructions.
class Counted : public ARContainer {
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    // Counts the frame starts that reach the object, which shows whether a scene passed them on.
    void BeginFrame(int) override { ++frames; }

    int frames = 0;

private:
    int* destroyed_;
};

// The three numbers of a recorded "Vertex3f x y z".
ARVector3f VertexOf(const std::string& call) {
    ARVector3f v;
    // An expectation is used because the fatal kind cannot stand in a function that returns a
    // value. A call that does not match is reported with its text, and the caller still gets a
    // vector.
    EXPECT_EQ(std::sscanf(call.c_str(), "Vertex3f %f %f %f", &v.x, &v.y, &v.z), 3) << call;
    return v;
}

// The vertex gets neither a colour nor texture coordinates, so a test that wants those sent has to
// set them itself.
ARVertex* MakeVertex(float x, float y, float z) {
    auto* vertex = new ARVertex();
    vertex->SetPosition(ARVector3f(x, y, z));
    vertex->SetNormal(ARVector3f(0.0f, 0.0f, 1.0f));
    return vertex;
}

// Recorded GL, and a registry, renderer and scene list emptied after every test.
class SceneEngineTest : public ::testing::Test {
protected:
    void TearDown() override {
        // These are process-wide singletons, so anything left in them would reach the next test.
        // The scene list goes before the registry because destroying the list leaves the scenes
        // alive, while the registry destroys them; in the other order the list would for a time
        // hold pointers to destroyed scenes.
        ARSceneBuilder::InstallBuilder(nullptr);
        ARSceneManager::DestroyInstance();
        ARObjectManager::DestroyInstance();
        ARRenderer::DestroyInstance();
    }
    // The recorded calls whose name is one of `names`, in order.
    Calls Only(std::initializer_list<const char*> names) const {
        Calls kept;
        for (const std::string& call : gl_.Calls()) {
            for (const char* name : names) {
                // A name matches either the whole call, as "End" does, or the text up to the first
                // space. Without the space, "Enable" would also pick up longer names that begin
                // with it.
                if (call == name || call.rfind(std::string(name) + " ", 0) == 0) {
                    kept.push_back(call);
                    // Leaving the loop at the first match keeps a call from being listed twice
                    // when the same name is passed twice.
                    break;
                }
            }
        }
        return kept;
    }
    // A registered triangle array of `count` vertices along x at depth z, from x0 on.
    static ARTriangleArray* Triangles(int count, float z, float x0 = 0.0f) {
        auto* array = new ARTriangleArray();
        // The count need not be a multiple of three, which the mesh test uses to leave an
        // incomplete triangle. The vertices lie on one line; that does no harm, since the tests
        // look at recorded calls and not at pixels.
        for (int i = 0; i < count; ++i) {
            array->AddVertex(MakeVertex(x0 + static_cast<float>(i), 0.0f, z));
        }
        // The registry destroys the array in TearDown, so tests may attach it to meshes that live
        // on the stack.
        ARObjectManager::Instance()->Register(array);
        return array;
    }
    // A model with a mesh of one triangle at depth z, added to `scene`.
    static ARModel* AddTriangleModel(ARScene& scene, float z) {
        auto* mesh = new ARMesh();
        mesh->AddTriangleArray(Triangles(3, z));
        // AddObject also enters an object in the registry, so the mesh and the model need no
        // Register call of their own. The vertex array is not added to the scene and was therefore
        // registered separately.
        scene.AddObject(mesh);
        auto* model = new ARModel();
        model->SetMesh(mesh);
        scene.AddObject(model);
        return model;
    }
    // A registered scene with a camera and a timer.
    static ARScene* MakeScene() {
        auto* scene = new ARScene();
        ARObjectManager::Instance()->Register(scene);
        auto* camera = new ARCamera();
        camera->SetFieldOfView(0.5f);
        scene->AddObject(camera);
        auto* timer = new ARTimer();
        scene->AddObject(timer);
        // Adding the timer puts it among the objects, and this call makes it the scene's timer.
        // With the camera, a scene made here starts with two objects, a number that later counts
        // build on.
        scene->SetTimer(timer);
        return scene;
    }

    RecordingGl gl_;
};

// ---- Scene lists and lookups

TEST_F(SceneEngineTest, NewSceneFindsItsRootModelAndTransformationByName) {
    // The root model and its transformation come with the scene and are reachable through the
    // lookups, but they are not counted among its objects or its models; the next test counts
    // those lists without them.
    ARScene* scene = MakeScene();
    EXPECT_EQ(scene->GetLastFrame(), -1);
    EXPECT_EQ(scene->GetOpacity(), 1.0f);
    EXPECT_TRUE(scene->GetCullFaces());
    EXPECT_EQ(scene->GetAmbientColour().red, 0.2f);
    EXPECT_EQ(scene->GetAmbientColour().alpha, 1.0f);
    EXPECT_EQ(scene->GetBaseFolder(), nullptr);
    ARModel* root = scene->GetRootModel();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().GetText(), "MDL-AR_MODEL_ROOT");
    EXPECT_FALSE(root->IsVisible());
    // The three lookups take different keys: the hashed type identifier with a name, the C++ type
    // with a name, or the name alone. All must reach the same object.
    EXPECT_EQ(scene->FindObject(ARModel::kTypeId, "MDL-AR_MODEL_ROOT"), root);
    EXPECT_EQ(scene->FindObjectOfClass(typeid(ARModel), "MDL-AR_MODEL_ROOT"), root);
    EXPECT_EQ(scene->FindObjectByName("MDL-AR_MODEL_ROOT"), root);
    ARContainer* srt = scene->FindObject(ARTransformationSRT::kTypeId, "SRT-AR_MODEL_ROOT");
    ASSERT_NE(srt, nullptr);
    EXPECT_EQ(srt, root->GetTransformation());
    EXPECT_STREQ(srt->GetName().GetText(), "SRT-AR_MODEL_ROOT");
    EXPECT_EQ(scene->FindObjectByName("SRT-AR_MODEL_ROOT"), srt);
    ARArray<ARContainer*>* models = scene->CollectObjectsOfClass(typeid(ARModel));
    ASSERT_EQ(models->GetCount(), 1u);
    EXPECT_EQ((*models)[0], root);
    EXPECT_EQ(scene->CollectObjectsOfClass(typeid(ARTransformationSRT))->GetCount(), 1u);
    // Unknown identifiers and names find nothing.
    EXPECT_EQ(scene->FindObject(12345, "MDL-AR_MODEL_ROOT"), nullptr);
    EXPECT_EQ(scene->FindObject(ARLight::kTypeId, "none"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("none"), nullptr);
    scene->SetBaseFolder("/scenes/");
    // A second folder replaces the first and is not appended to it.
    scene->SetBaseFolder("/other/");
    EXPECT_STREQ(scene->GetBaseFolder()->GetText(), "/other/");
}

TEST_F(SceneEngineTest, ObjectsAreListedOnceByKindAndRemovedFromEveryList) {
    ARScene* scene = MakeScene();
    ARCamera* first = scene->GetCamera();
    auto* second = new ARCamera();
    scene->AddObject(second);
    // The camera added last becomes the current one, and both remain among the objects.
    EXPECT_EQ(scene->GetCamera(), second);
    // A camera is found by its type alone: the name passed here belongs to neither of them.
    EXPECT_EQ(scene->FindObject(ARCamera::kTypeId, "any name"), second);

    auto* light = new ARLight();
    light->SetName("key");
    auto* material = new ARMaterial();
    auto* model = new ARModel();
    model->SetName("MDL-a");
    // The second round adds the same pointers again, and neither the object list nor the lists by
    // kind may grow.
    for (int i = 0; i < 2; ++i) {
        scene->AddObject(light);
        scene->AddObject(material);
        scene->AddObject(model);
    }
    scene->AddObject(nullptr);
    EXPECT_EQ(scene->GetObjects().GetCount(), 6u); // two cameras, timer, light, material, model
    EXPECT_EQ(scene->GetLights().GetCount(), 1u);
    EXPECT_EQ(scene->GetMaterials().GetCount(), 1u);
    EXPECT_EQ(scene->GetModels()->GetCount(), 1u);
    EXPECT_EQ(scene->FindObject(ARModel::kTypeId, "MDL-a"), model);
    EXPECT_EQ(scene->FindObject(ARLight::kTypeId, "key"), light);
    EXPECT_EQ(light->GetOwnerScene(), scene);

    // After an anchor outside its list a model stays out of the models, a light is appended.
    auto* outsider = new ARModel();
    // The camera is not in the list of models, so there is no place after it for a model. The
    // outsider still joins the scene's objects, which matters for the count further down.
    scene->InsertObjectAfter(first, outsider);
    EXPECT_EQ(scene->GetModels()->GetCount(), 1u);
    auto* marker = new ARMatrixStack();
    // A matrix marker is kept in the list of models, right after its anchor, because its place
    // among the models decides which of them it encloses when the scene is applied.
    scene->InsertObjectAfter(model, marker);
    auto* fill = new ARLight();
    scene->InsertObjectAfter(model, fill);
    ASSERT_EQ(scene->GetModels()->GetCount(), 2u);
    EXPECT_EQ((*scene->GetModels())[1], marker);
    EXPECT_EQ(scene->GetLights()[1], fill);
    EXPECT_EQ(scene->GetCamera(), second);

    // Removing takes the object off the lists without destroying it. The pointer is used again
    // below, and destruction is left to the Release call.
    scene->RemoveObject(light);
    EXPECT_EQ(scene->GetLights().GetCount(), 1u);
    EXPECT_EQ(scene->FindObject(ARLight::kTypeId, "key"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("key"), nullptr);
    // Six objects from before plus the outsider, the marker and the fill light make nine; without
    // the removed light, eight remain.
    EXPECT_EQ(scene->GetObjects().GetCount(), 8u);
    EXPECT_EQ(scene->GetCamera(), second);
    EXPECT_EQ(scene->GetMaterials().GetCount(), 1u);
    scene->RemoveObject(light); // no longer in the scene: nothing changes
    EXPECT_EQ(scene->GetObjects().GetCount(), 8u);
    ARObjectManager::Instance()->Release(light);

    scene->RemoveObjects(ARModel::kTypeId, "MDL-a");
    // The marker is what remains: it has another type and no such name.
    EXPECT_EQ(scene->GetModels()->GetCount(), 1u);
    EXPECT_EQ(scene->FindObject(ARModel::kTypeId, "MDL-a"), nullptr);
    ARObjectManager::Instance()->Release(model);

    // Values are limited to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. The last value,
    // 0.25, stays set for the check of the effective opacity after the loop.
    for (float value : {1.5f, -0.2f, 0.25f}) {
        scene->SetOpacity(value);
        EXPECT_EQ(scene->GetOpacity(), value > 1.0f ? 1.0f : value < 0.0f ? 0.0f : value) << value;
    }
    EXPECT_EQ(scene->GetEffectiveOpacity(), 0.25f);
}

TEST_F(SceneEngineTest, SceneTexturesGoToEveryMaterialOrToThoseShowingTheNamedTexture) {
    ARScene* scene = MakeScene();
    auto* video = new ARImageTexture();
    video->SetSource("VIDEO_0");
    auto* other = new ARImageTexture();
    other->SetSource("wood.bmp");
    auto* showsVideo = new ARMaterial();
    showsVideo->SetTexture(video, 0);
    auto* showsOther = new ARMaterial();
    showsOther->SetTexture(other, 0);
    // The casts give the list one element type; from differing pointer types the loop could not
    // deduce one.
    for (ARContainer* object : {static_cast<ARContainer*>(video), static_cast<ARContainer*>(other),
                                static_cast<ARContainer*>(showsVideo), static_cast<ARContainer*>(showsOther)}) {
        scene->AddObject(object);
    }
    auto* frame = new ARTextTexture();
    // The match is made on the source of the texture that a material shows now, so the material
    // with "wood.bmp" keeps its own.
    scene->BindTextureByName(frame, "VIDEO_0");
    EXPECT_EQ(showsVideo->GetTexture(0), frame);
    EXPECT_EQ(showsOther->GetTexture(0), other);
    auto* all = new ARTextTexture();
    // This call has no name to match and replaces the texture of both materials, including the one
    // that was bound by name just before.
    scene->SetSceneTexture(all);
    EXPECT_EQ(showsVideo->GetTexture(0), all);
    EXPECT_EQ(showsOther->GetTexture(0), all);
    // A null texture is ignored and does not empty the slots.
    scene->SetSceneTexture(nullptr);
    scene->BindTextureByName(nullptr, "VIDEO_0");
    EXPECT_EQ(showsOther->GetTexture(0), all);
}

// ---- Scene application

TEST_F(SceneEngineTest, SecondApplicationOfAFrameDrawsTheMeshModelsBackToFront) {
    ARScene* scene = MakeScene();
    auto* push = new ARMatrixStack();
    scene->AddObject(push);
    AddTriangleModel(*scene, -2.0f);
    AddTriangleModel(*scene, -10.0f);
    auto* pop = new ARMatrixStack();
    pop->SetPop();
    // Push and pop are set after the markers were created, and the push marker is already in the
    // scene by then. This works because a marker is read when the scene is applied. In list order
    // the pair encloses both models.
    push->SetPush();
    scene->AddObject(pop);

    // The first application of a frame draws in list order and also fills the sorted list. A
    // second application with the same frame number then draws from that list, so the two calls
    // belong together and their order matters.
    scene->Apply(1);
    Calls vertices = gl_.CallsNamed("Vertex3f");
    // Two models with three vertices each give six calls, so indices 0 and 3 are the first
    // vertices of the two models drawn.
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(VertexOf(vertices[0]).z, -2.0f) << "list order first";
    EXPECT_EQ(gl_.CallsNamed("PushMatrix").size(), 1u);
    ASSERT_EQ(scene->GetSortedModels().size(), 2u);

    gl_.ClearCalls();
    scene->Apply(1);
    vertices = gl_.CallsNamed("Vertex3f");
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(VertexOf(vertices[0]).z, -10.0f) << "the farther model first";
    EXPECT_EQ(VertexOf(vertices[3]).z, -2.0f);
    EXPECT_TRUE(gl_.CallsNamed("PushMatrix").empty()) << "markers are applied in the first application only";
    EXPECT_EQ(gl_.CallsNamed("LoadMatrixf").size(), 3u) << "the root and both models reload their matrices";

    // With a skinned mesh model nothing is sorted and the second application keeps list order.
    ARModel* skinned = AddTriangleModel(*scene, -5.0f);
    // One model with a mesh and the skinning role is enough to switch sorting off for the whole
    // scene.
    skinned->SetSkinningRole(true);
    // The new frame number makes this a first application again; the next call with 2 is the
    // second one, which now has no sorted list to use and applies the markers too.
    scene->Apply(2);
    EXPECT_TRUE(scene->GetSortedModels().empty());
    gl_.ClearCalls();
    scene->Apply(2);
    EXPECT_EQ(gl_.CallsNamed("PushMatrix").size(), 1u);
    vertices = gl_.CallsNamed("Vertex3f");
    // Three models with three vertices each give nine calls, and the model at -2 leads although it
    // is the nearest.
    ASSERT_EQ(vertices.size(), 9u);
    EXPECT_EQ(VertexOf(vertices[0]).z, -2.0f);
}

TEST_F(SceneEngineTest, SceneAppliesItsStateCameraAndLightsInOrder) {
    ARScene* scene = MakeScene();
    scene->SetCullFaces(false);
    scene->AddObject(new ARLight());
    scene->Apply(0);
    // The comparison covers the first five calls exactly, so a state call added or moved at the
    // start of the application fails here. The ambient colour is the scene's default, and culling
    // is off because the test switched it off.
    const Calls head(gl_.Calls().begin(), gl_.Calls().begin() + 5);
    EXPECT_EQ(head, (Calls{"LightModelfv 0xB53 0.2 0.2 0.2 1", RecordingGl::Call("PolygonMode", GL_FRONT_AND_BACK, GL_FILL),
                           RecordingGl::Call("Disable", GL_CULL_FACE), RecordingGl::Call("ShadeModel", GL_SMOOTH),
                           RecordingGl::Call("MatrixMode", GL_PROJECTION)}));
    // The filter keeps the order of the recording. The projection call standing first shows that
    // the camera was applied before anything was enabled for the lights.
    const Calls order = Only({"Frustum", "Enable"});
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0].rfind("Frustum", 0), 0u) << "the camera before the lights";

    // A disabled scene draws nothing and its frame operations reach no object.
    int destroyed = 0;
    auto* counted = new Counted(&destroyed);
    scene->AddObject(counted);
    // The object was added while the scene was enabled, so its count of 0 comes from the disabled
    // scene holding the frame start back. Enabling the scene again lets the next one through.
    scene->SetEnabled(false);
    gl_.ClearCalls();
    scene->BeginFrame(3);
    scene->Apply(3);
    scene->EndPass(3);
    EXPECT_TRUE(gl_.Calls().empty());
    EXPECT_EQ(counted->frames, 0);
    scene->SetEnabled(true);
    scene->BeginFrame(3);
    EXPECT_EQ(counted->frames, 1);
}

// ---- Materials

TEST_F(SceneEngineTest, MaterialShadingModesSetTheirGlState) {
    // The materials here have no texture, which is why each expected list starts by switching both
    // texture targets off.
    const std::string off1D = RecordingGl::Call("Disable", GL_TEXTURE_1D);
    const std::string off2D = RecordingGl::Call("Disable", GL_TEXTURE_2D);
    const std::string lit = RecordingGl::Call("Enable", GL_LIGHTING);
    const std::string unlit = RecordingGl::Call("Disable", GL_LIGHTING);
    // These are the values of an untouched material: ambient 0.2, diffuse 0.8, specular and
    // emissive black, and power 0. They are sent in this order after the lighting state.
    const Calls parameters = {"Materialfv 0x408 0x1200 0.2 0.2 0.2 1", "Materialfv 0x408 0x1201 0.8 0.8 0.8 1",
                              "Materialfv 0x408 0x1202 0 0 0 1", "Materialfv 0x408 0x1600 0 0 0 1",
                              "Materialfv 0x408 0x1601 0"};
    // One flag drives both light model settings: mode 2 turns them on, modes 4 and 16 turn them
    // off.
    auto litCalls = [&](float flag) {
        Calls calls = {off1D, off2D, lit, RecordingGl::Call("LightModelf", GL_LIGHT_MODEL_LOCAL_VIEWER, flag),
                       RecordingGl::Call("LightModelf", GL_LIGHT_MODEL_TWO_SIDE, flag)};
        calls.insert(calls.end(), parameters.begin(), parameters.end());
        return calls;
    };
    struct Case {
        int mode;
        Calls calls;
    };
    // Mode 1 is unlit and sends the diffuse colour as the current colour. Mode 17 is unlit as well
    // but sends no colour, which leaves it to the vertices. Mode 3 has no branch of its own, so
    // nothing follows the texture calls.
    const Case cases[] = {
        {1, {off1D, off2D, RecordingGl::Call("Disable", GL_COLOR_MATERIAL), unlit, "Color4f 0.8 0.8 0.8 1"}},
        {2, litCalls(1.0f)},
        {4, litCalls(0.0f)},
        {16, litCalls(0.0f)},
        {17, {off1D, off2D, unlit}},
        {3, {off1D, off2D}},
    };
    for (const Case& c : cases) {
        // A new material for each row keeps state from carrying over, and clearing the calls after
        // the mode is set leaves just those of Apply to compare.
        ARMaterial material;
        material.SetShadingMode(c.mode);
        gl_.ClearCalls();
        material.Apply(0);
        EXPECT_EQ(gl_.Calls(), c.calls) << "mode " << c.mode;
    }
    ARMaterial disabled;
    disabled.SetEnabled(false);
    gl_.ClearCalls();
    disabled.Apply(0);
    EXPECT_TRUE(gl_.Calls().empty());
}

TEST_F(SceneEngineTest, MaterialClampsPowerKeepsOneTextureSlotAndTakesTransparencyAtOnce) {
    ARMaterial material;
    // A power set directly is limited to the range 0 to 128, which is the range OpenGL accepts for
    // shininess.
    material.SetPower(200.0f);
    EXPECT_EQ(material.GetPower(), 128.0f);
    material.SetPower(-1.0f);
    EXPECT_EQ(material.GetPower(), 0.0f);
    ARTextTexture texture;
    // Slot 1 is refused: the texture turns up neither there nor in slot 0.
    material.SetTexture(&texture, 1);
    EXPECT_EQ(material.GetTexture(0), nullptr);
    EXPECT_EQ(material.GetTexture(1), nullptr);
    material.SetTexture(&texture, 0);
    EXPECT_EQ(material.GetTexture(0), &texture);
    EXPECT_EQ(material.GetTexture(1), nullptr);
    material.SetTexture(nullptr, 0);

    CountingInterpolator transparency(0.25f);
    CountingInterpolator power(300.0f);
    // Channel 256 drives the transparency and channel 64 the power. Both take effect when the
    // curve is set, so the values below can be read before any Apply.
    material.SetInterpolator(&transparency, 256);
    material.SetInterpolator(&power, 64);
    // Channel 65 and the null curve add nothing, so the list holds two entries. The power curve
    // stands first in it although it was set second.
    material.SetInterpolator(&power, 65);
    material.SetInterpolator(nullptr, 0);
    for (const ARColorf* colour : {&material.GetAmbient(), &material.GetDiffuse(), &material.GetSpecular(),
                                   &material.GetEmissive()}) {
        EXPECT_EQ(colour->alpha, 0.25f);
    }
    EXPECT_EQ(material.GetPower(), 300.0f) << "an animated power is not clamped";
    ASSERT_EQ(material.GetInterpolators().GetCount(), 2u);
    EXPECT_EQ(material.GetInterpolators()[0], &power);
    material.SetShadingMode(2);
    // Applying sends the animated alpha with the diffuse colour. The power is limited at this
    // point: GetPower answers 300, while GL receives 128.
    material.Apply(5);
    EXPECT_EQ(material.GetEffectiveOpacity(), 0.25f);
    EXPECT_EQ(gl_.CallsNamed("Materialfv 0x408 0x1201"), Calls{"Materialfv 0x408 0x1201 0.8 0.8 0.8 0.25"});
    EXPECT_EQ(gl_.CallsNamed("Materialfv 0x408 0x1601"), Calls{"Materialfv 0x408 0x1601 128"});
}

// ---- Models

TEST_F(SceneEngineTest, ModelTransformsOntoTheModelViewMatrixAndReusesItWithinAFrame) {
    ARModel enveloped;
    enveloped.SetSkinningRole(true);
    ARTransformationSRT moved;
    moved.SetTranslation(ARTranslationf(1.0f, 2.0f, 3.0f));
    enveloped.SetTransformation(&moved);
    // In the skinning role the model leaves the matrix stack alone even though it has a
    // transformation; its cached matrix stays what it was at construction.
    enveloped.ApplyTransform(0);
    EXPECT_TRUE(gl_.Calls().empty());
    EXPECT_EQ(enveloped.GetCachedModelView()[12], 0.0f) << "the identity from the start";

    ARModel bare;
    // The current matrix is moved first so that there is something to read back. A model without a
    // transformation issues no matrix call of its own and caches what is current; element 12 is
    // the x translation in OpenGL's column order, here 4.
    Gl::GetApi().Translatef(4.0f, 0.0f, 0.0f);
    gl_.ClearCalls();
    bare.ApplyTransform(0);
    EXPECT_EQ(gl_.Calls(), Calls{RecordingGl::Call("GetFloatv", GL_MODELVIEW_MATRIX)});
    EXPECT_EQ(bare.GetCachedModelView()[12], 4.0f);

    // Two position constraints add up; a kind outside the table is skipped.
    ARModel constrained;
    constrained.SetTransformation(&moved);
    ARTransformationSRT first;
    first.SetTranslation(ARTranslationf(1.0f, 0.0f, 0.0f));
    ARTransformationSRT second;
    second.SetTranslation(ARTranslationf(0.0f, 2.0f, 0.0f));
    // The sources (1, 0, 0) and (0, 2, 0) are summed and sent as one translation, (1, 2, 0), which
    // comes last. The entry of kind 8 uses the second source too, so applying it would show up in
    // the numbers. The entry without a source must also be passed over.
    constrained.AddConstraint({&first, 1});
    constrained.AddConstraint({&second, 1});
    constrained.AddConstraint({&second, 8});
    constrained.AddConstraint({nullptr, 2});
    gl_.ClearCalls();
    constrained.Apply(0);
    const Calls translations = gl_.CallsNamed("Translatef");
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_EQ(translations.back(), "Translatef 1 2 0");
    gl_.ClearCalls();
    // With the same frame number the constraints are not worked out again: one load of the cached
    // matrix replaces the whole sequence.
    constrained.Apply(0);
    EXPECT_EQ(gl_.Calls(), Calls{"LoadMatrixf ptr"});
}

TEST_F(SceneEngineTest, MeshDrawingSendsWholePrimitivesOnly) {
    // Seven vertices make two triangles, and the seventh is left out. The polygon list below has
    // six vertices at four per polygon, so one polygon is sent and two vertices are left over.
    auto* triangles = Triangles(7, 0.0f);
    auto* polygons = new ARPolygonArray();
    polygons->SetVerticesPerPolygon(4);
    for (int i = 0; i < 6; ++i) {
        polygons->AddVertex(MakeVertex(static_cast<float>(i), 1.0f, 0.0f));
    }
    ARObjectManager::Instance()->Register(polygons);
    auto* strips = new ARTriangleStripArray();
    for (int i = 0; i < 6; ++i) {
        strips->AddVertex(MakeVertex(static_cast<float>(i), 2.0f, 0.0f));
    }
    // The lengths ask for 3 + 5 = 8 vertices, but there are six. The first strip is sent whole;
    // the second would need five where three are left, so it is dropped and not shortened.
    strips->GetStripLengths().Append(3);
    strips->GetStripLengths().Append(5);
    ARObjectManager::Instance()->Register(strips);
    ARMesh mesh;
    mesh.AddTriangleArray(triangles);
    mesh.AddPolygonArray(polygons);
    mesh.AddTriangleStripArray(strips);
    ARModel model;
    model.SetMesh(&mesh);
    // The depth checked below covers all six strip vertices, not just the three drawn: x averages
    // (0 + 1 + 2 + 3 + 4 + 5) / 6 = 2.5, y is 2 and w is 1, so the distance is sqrt(6.25 + 4 + 1),
    // about 3.354.
    model.Apply(0);
    const Calls drawn = Only({"Begin", "End", "Vertex3f"});
    Calls expected = {RecordingGl::Call("Begin", GL_TRIANGLES)};
    for (int i = 0; i < 6; ++i) {
        expected.push_back(RecordingGl::Call("Vertex3f", static_cast<float>(i), 0.0f, 0.0f));
    }
    expected.push_back("End");
    expected.push_back(RecordingGl::Call("Begin", GL_POLYGON));
    for (int i = 0; i < 4; ++i) {
        expected.push_back(RecordingGl::Call("Vertex3f", static_cast<float>(i), 1.0f, 0.0f));
    }
    expected.push_back("End");
    expected.push_back(RecordingGl::Call("Begin", GL_TRIANGLE_STRIP));
    for (int i = 0; i < 3; ++i) {
        expected.push_back(RecordingGl::Call("Vertex3f", static_cast<float>(i), 2.0f, 0.0f));
    }
    expected.push_back("End");
    EXPECT_EQ(drawn, expected);
    // The strips are the last list: the depth is their centroid's distance (w included).
    EXPECT_NEAR(model.GetDepth(), std::sqrt(2.5f * 2.5f + 4.0f + 1.0f), 1e-5f);
    // The last calls switch off texture generation and lighting, so that state does not carry over
    // into whatever is drawn next.
    const Calls tail(gl_.Calls().end() - 3, gl_.Calls().end());
    EXPECT_EQ(tail, (Calls{RecordingGl::Call("Disable", GL_TEXTURE_GEN_S), RecordingGl::Call("Disable", GL_TEXTURE_GEN_T),
                           RecordingGl::Call("Disable", GL_LIGHTING)}));

    // Hidden by its curve: nothing drawn, the depth kept.
    CountingInterpolator hidden(0.0f);
    model.SetVisibilityCurve(&hidden);
    gl_.ClearCalls();
    // A new frame number is needed here, so that the curve is evaluated and the frame drawn before
    // is not simply repeated.
    model.Apply(1);
    EXPECT_TRUE(gl_.CallsNamed("Begin").empty());
    EXPECT_FALSE(model.IsVisible());
}

TEST_F(SceneEngineTest, EmittersSendTextureCoordinatesColourNormalAndPositionInOrder) {
    auto* array = new ARTriangleArray();
    for (int i = 0; i < 3; ++i) {
        ARVertex* vertex = MakeVertex(static_cast<float>(i), 0.0f, 0.0f);
        vertex->SetColour(ARColorf(1.0f, 0.5f, 0.25f, 0.5f));
        // The middle vertex goes without coordinates, which shows that the choice is made for each
        // vertex and not once for the array.
        if (i != 1) {
            vertex->SetTextureCoordinates(ARVector2f(0.5f, static_cast<float>(i)));
        }
        array->AddVertex(vertex);
    }
    ARObjectManager::Instance()->Register(array);
    ARTextTexture texture;
    texture.SetMappingMode(3);
    ARMaterial material;
    // Mode 17 sends no colour of the material, as the table of modes above shows, so the colour
    // calls recorded here come from the vertices.
    material.SetShadingMode(17);
    material.SetTexture(&texture, 0);
    array->SetMaterial(&material);
    ARMesh mesh;
    mesh.AddTriangleArray(array);
    ARModel model;
    model.SetMesh(&mesh);
    model.Apply(0);
    // The order within a vertex matters because OpenGL attaches the current colour, normal and
    // coordinates when the position is sent; anything sent later would belong to the next vertex.
    const Calls sent = Only({"TexCoord2f", "Color4f", "Normal3f", "Vertex3f"});
    const Calls expected = {"TexCoord2f 0.5 0", "Color4f 1 0.5 0.25 0.5", "Normal3f 0 0 1", "Vertex3f 0 0 0",
                            // no texture coordinates of its own: none sent
                            "Color4f 1 0.5 0.25 0.5", "Normal3f 0 0 1", "Vertex3f 1 0 0",
                            "TexCoord2f 0.5 2", "Color4f 1 0.5 0.25 0.5", "Normal3f 0 0 1", "Vertex3f 2 0 0"};
    EXPECT_EQ(sent, expected);
}

// A skinned model: its transformation at rest, a parent moved up by 100 (the remainder's share), one
// bone whose base matrix moves by 10 along x.
class SkinningTest : public SceneEngineTest {
protected:
    void SetUp() override {
        // The two movements use different axes, so a drawn vertex shows its shares separately: x
        // tells how much the bone moved it, y how much was left to the parent.
        parentPose_.SetTranslation(ARTranslationf(0.0f, 100.0f, 0.0f));
        parent_.SetTransformation(&parentPose_);
        model_.SetParent(&parent_);
        model_.SetTransformation(&pose_);
        // The arguments run row by row, so the 10 is the x translation. A vertex at x = 1 that
        // follows the bone fully is drawn at 11.
        bone_.SetBaseMatrix(ARMatrix44f(1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        model_.AddBone(&bone_);
        // Both arrays hold the same positions, so any difference between their drawn vertices
        // comes from the weights.
        mesh_.AddTriangleArray(Triangles(3, 0.0f, 1.0f));
        mesh_.AddTriangleArray(Triangles(3, 0.0f, 1.0f));
        model_.SetMesh(&mesh_);
    }
    std::vector<ARVector3f> Drawn(int t) {
        // The recording is emptied before drawing, so after the call it also shows which matrix
        // calls this one frame needed. A new frame number forces a computation; a repeated one
        // replays the stored vertices.
        gl_.ClearCalls();
        model_.Apply(t);
        std::vector<ARVector3f> out;
        for (const std::string& call : gl_.CallsNamed("Vertex3f")) {
            out.push_back(VertexOf(call));
        }
        return out;
    }

    ARTransformationSRT parentPose_;
    ARModel parent_;
    ARTransformationSRT pose_;
    ARModel model_;
    ARBone bone_;
    ARMesh mesh_;
};

TEST_F(SkinningTest, WeightsAreReadFromEachArraysStartInTheMeshsList) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        float firstArrayX, secondArrayX;
    };
    // The bone has one list of weights for the whole mesh: entries 0 to 2 belong to the first
    // array, 3 to 5 to the second. Where the list is too short, the missing entries count as 0. A
    // vertex with weight 0 stays at x = 1 and moves to y = 100 with the parent.
    const Case cases[] = {
        {"whole list", {1, 1, 1, 0, 0, 0}, 11.0f, 1.0f},
        {"short list", {1, 1, 1}, 11.0f, 1.0f},
        {"second array only", {0, 0, 0, 1, 1, 1}, 1.0f, 11.0f},
    };
    int t = 0;
    for (const Case& c : cases) {
        bone_.GetWeights().Clear();
        for (float w : c.weights) {
            bone_.GetWeights().Append(w);
        }
        // The frame number goes up with each case; with the same number the vertices of the case
        // before would be sent again.
        const std::vector<ARVector3f> drawn = Drawn(t++);
        ASSERT_EQ(drawn.size(), 6u) << c.name;
        EXPECT_FLOAT_EQ(drawn[0].x, c.firstArrayX) << c.name;
        EXPECT_FLOAT_EQ(drawn[3].x, c.secondArrayX) << c.name;
        EXPECT_FLOAT_EQ(drawn[0].y, c.firstArrayX == 11.0f ? 0.0f : 100.0f) << c.name << ": the remainder's share";
    }
}

TEST_F(SkinningTest, TheRemainderTakesWhatTheWeightsLeaveBelowOne) {
    struct Case {
        float weight;
        float y;
    };
    // From 0.99999 on, the weights count as complete and the parent gets nothing. Just below, at
    // 0.99998, it gets 0.00002, which gives y = 100 * 0.00002 = 0.002. A weight above 1 is used as
    // it is: 1.5 gives x = 11 * 1.5 = 16.5.
    for (const Case& c : {Case{0.99999f, 0.0f}, Case{0.99998f, 100.0f * (1.0f - 0.99998f)}, Case{1.5f, 0.0f}}) {
        bone_.GetWeights().Clear();
        for (int i = 0; i < 6; ++i) {
            bone_.GetWeights().Append(c.weight);
        }
        // The weight doubles as the frame number: 99999, 99998 and 150000 are distinct, so no case
        // reuses the vertices of another.
        const std::vector<ARVector3f> drawn = Drawn(static_cast<int>(c.weight * 100000.0f));
        ASSERT_EQ(drawn.size(), 6u);
        // This check tells the two sides of the threshold apart: 0.002 is well above the tolerance
        // of 0.0001, whereas the same share changes x by just 0.00002.
        EXPECT_NEAR(drawn[0].y, c.y, 1e-4f) << c.weight;
        EXPECT_NEAR(drawn[0].x, 11.0f * c.weight + (c.weight < 0.99999f ? 1.0f - c.weight : 0.0f), 1e-4f) << c.weight;
    }
}

TEST_F(SkinningTest, ARepeatedFrameResendsTheCacheAndANoTransformationModelDrawsNothing) {
    bone_.GetWeights().Append(1.0f);
    const std::vector<ARVector3f> first = Drawn(7);
    // There is one bone, so computing the frame takes one matrix multiplication. The repeated
    // frame takes none and still draws the same vertices.
    EXPECT_EQ(gl_.CallsNamed("MultMatrixf").size(), 1u);
    const std::vector<ARVector3f> again = Drawn(7);
    EXPECT_TRUE(gl_.CallsNamed("MultMatrixf").empty()) << "matrices of the last computation";
    ASSERT_EQ(again.size(), first.size());
    EXPECT_FLOAT_EQ(again[0].x, first[0].x);

    model_.SetTransformation(nullptr);
    EXPECT_TRUE(Drawn(8).empty());
}

// ---- Renderer

TEST_F(SceneEngineTest, RendererPlacesTheViewportFromTheTopAndRunsTheOpaqueApplication) {
    ARRenderer* renderer = ARRenderer::GetInstance();
    renderer->SetSurfaceSize(ARDimension(640, 480));
    // The rectangle counts y from the top, GL from the bottom: 480 - 20 - 50 = 410, recorded as
    // 0x19A. The other numbers are 10, 100 and 50 in hexadecimal.
    renderer->ClearRect(ARRectangle(10, 20, 100, 50));
    EXPECT_EQ(gl_.CallsNamed("Scissor"), Calls{"Scissor 0xA 0x19A 0x64 0x32"});
    gl_.ClearCalls();
    renderer->Render(nullptr, ARRectangle(0, 0, 640, 480), 1);
    EXPECT_TRUE(gl_.Calls().empty());

    ARScene* scene = MakeScene();
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    // The frame clock keeps its value until it is invalidated. Dropping it here makes the next
    // reading come from the test clock, and advancing that clock by 40 changes nothing until
    // Render samples again.
    InvalidateFrameClock();
    const uint32_t before = GetFrameClock();
    clock.Advance(40);
    // Three levels pushed on the model-view stack are popped; the colour matrix, which the double
    // does not have, is skipped.
    for (int i = 0; i < 3; ++i) {
        Gl::GetApi().PushMatrix();
    }
    gl_.ClearCalls();
    renderer->Render(scene, ARRectangle(10, 20, 100, 50), 1);
    EXPECT_EQ(GetFrameClock(), before + 40) << "the frame clock samples anew";
    // The test clock is a local variable, so it is taken out before it goes away, and the value
    // sampled from it is dropped as well.
    Os::SetTestClock(nullptr);
    InvalidateFrameClock();
    EXPECT_EQ(renderer->GetCurrentScene(), nullptr);
    EXPECT_EQ(gl_.CallsNamed("PopMatrix").size(), 3u);
    // Depth 1 is the bottom of the stack, so Render removed the three extra levels and no more.
    EXPECT_EQ(gl_.Depth(GL_MODELVIEW), 1);
    EXPECT_TRUE(gl_.CallsNamed(RecordingGl::Call("MatrixMode", 0x1800)).empty());
    // Nothing drawn could have alpha below 1: the translucent application is left out.
    EXPECT_EQ(Only({"Viewport", "DepthMask", "AlphaFunc", "LightModelfv", "Finish"}),
              (Calls{"DepthMask true", "Viewport 0xA 0x19A 0x64 0x32",
                     "DepthMask true", RecordingGl::Call("AlphaFunc", GL_EQUAL, 1.0f),
                     "LightModelfv 0xB53 0.2 0.2 0.2 1", "Finish"}));
    // The aspect comes from the rectangle rendered to, 100 / 50 = 2, and not from the surface of
    // 640 x 480.
    EXPECT_FLOAT_EQ(scene->GetCamera()->GetAspect(), 2.0f);
}

// Each triangle's material decides whether it is sent again in the translucent application: one of
// alpha 1 is sent once, one of alpha 0.5 twice, one without a material (whatever colour was set before)
// twice; a frame of opaque triangles only has no translucent application.
TEST_F(SceneEngineTest, OnlyArraysThatMayHaveAlphaBelowOneAreSentInTheTranslucentApplication) {
    ARRenderer* renderer = ARRenderer::GetInstance();
    renderer->SetSurfaceSize(ARDimension(640, 480));
    ARScene* scene = MakeScene();
    auto withMaterial = [&](float z, float alpha) {
        auto* material = new ARMaterial();
        material->SetDiffuse(ARColorf(1.0f, 1.0f, 1.0f, alpha));
        scene->AddObject(material);
        ARModel* model = AddTriangleModel(*scene, z);
        // The material belongs to the triangle array and not to the model, so the decision to send
        // again is made for each array.
        model->GetMesh()->GetTriangleArrays()[0]->SetMaterial(material);
    };
    withMaterial(0.0f, 1.0f);
    gl_.ClearCalls();
    renderer->Render(scene, ARRectangle(0, 0, 640, 480), 1);
    EXPECT_EQ(gl_.CallsNamed("Begin").size(), 1u);
    EXPECT_TRUE(gl_.CallsNamed(RecordingGl::Call("AlphaFunc", GL_LESS, 1.0f)).empty());

    withMaterial(1.0f, 0.5f);
    // This model has no material, so its alpha cannot be known in advance and it has to be sent in
    // both applications.
    AddTriangleModel(*scene, 2.0f);
    gl_.ClearCalls();
    renderer->Render(scene, ARRectangle(0, 0, 640, 480), 2);
    EXPECT_EQ(gl_.CallsNamed("Begin").size(), 5u) << "1 + 2 + 2";
    EXPECT_EQ(gl_.CallsNamed(RecordingGl::Call("AlphaFunc", GL_LESS, 1.0f)).size(), 1u);
}

// ---- Registries

TEST_F(SceneEngineTest, RegistryDestroysWhatItHoldsOnceAndNothingElse) {
    int destroyed = 0;
    ARObjectManager* registry = ARObjectManager::Instance();
    auto* twice = new Counted(&destroyed);
    registry->Register(twice);
    registry->Register(twice);
    registry->Register(nullptr);
    EXPECT_EQ(registry->GetCount(), 1u);
    registry->Release(twice);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry->GetCount(), 0u);
    // The pointer refers to a destroyed object by now, so the registry may compare its address but
    // must not look into it.
    registry->Release(twice); // gone: not touched again
    registry->Release(nullptr);
    EXPECT_EQ(destroyed, 1);

    Counted stranger(&destroyed);
    // The object lives on the stack and was never registered; deleting it here would be an error,
    // so Release must leave unknown pointers alone.
    registry->Release(&stranger);
    Counted marked(&destroyed);
    // The mark has to be set before Register, which then passes the object over, leaving its
    // lifetime to the test.
    marked.SetUnregistered(true);
    registry->Register(&marked);
    EXPECT_FALSE(registry->IsRegistered(&marked));
    EXPECT_EQ(destroyed, 1);

    registry->Register(new Counted(&destroyed));
    registry->Register(new Counted(&destroyed));
    // The result tells whether an instance existed: 1 here, and 0 on the second call. The two
    // objects still registered go with it, which brings the count from 1 to 3.
    EXPECT_EQ(ARObjectManager::DestroyInstance(), 1);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(ARObjectManager::DestroyInstance(), 0);
}

// A builder is a plain function that receives just the scene's name, so the tests hand it the
// scene and the counter through these variables.
ARScene* g_built = nullptr;
int* g_leftDestroyed = nullptr;

ARScene* BuildFixed(const ARString&) {
    return g_built;
}
// Registers an object and a scene half built, then fails.
ARScene* BuildFailing(const ARString&) {
    auto* scene = new ARScene();
    ARObjectManager::Instance()->Register(scene);
    scene->AddObject(new Counted(g_leftDestroyed));
    return nullptr;
}

TEST_F(SceneEngineTest, ScenesAreLoadedThroughTheInstalledBuilderAndAFailedBuildLeavesNothing) {
    ARSceneManager* scenes = ARSceneManager::Instance();
    EXPECT_EQ(scenes->LoadScene("a.xsi"), nullptr) << "no builder installed";
    // The builder is installed for the whole program, so a newly made ARSceneBuilder sees the same
    // state as the scene list.
    EXPECT_EQ(ARSceneBuilder().Build("a.xsi"), nullptr);

    int destroyed = 0;
    g_leftDestroyed = &destroyed;
    ARSceneBuilder::InstallBuilder(BuildFailing);
    // The count from before the load is the measure: a failed build must bring the registry back
    // to it, although the builder had registered a scene and an object by then.
    const size_t before = ARObjectManager::Instance()->GetCount();
    EXPECT_EQ(scenes->LoadScene("broken.xsi"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), before);
    EXPECT_TRUE(scenes->GetScenes().empty());

    g_built = new ARScene();
    ARSceneBuilder::InstallBuilder(BuildFixed);
    EXPECT_EQ(scenes->LoadScene("one.xsi"), g_built);
    // Loading twice gives two entries in the scene list but one registration, because the builder
    // returns the same scene both times. Removing the scene once therefore leaves one entry.
    EXPECT_EQ(scenes->LoadScene("one.xsi"), g_built);
    EXPECT_TRUE(ARObjectManager::Instance()->IsRegistered(g_built));
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 1u);
    scenes->RemoveScene(g_built);
    EXPECT_EQ(scenes->GetScenes().size(), 1u) << "only the first entry";
    scenes->RemoveScene(nullptr);

    // The scene list goes and leaves the scene alive; the close sequence takes it off the list.
    ARSceneManager::DestroyInstance();
    EXPECT_TRUE(ARObjectManager::Instance()->IsRegistered(g_built));
    // Asking for the instance after it was destroyed makes a new, empty list, and loading enters
    // the scene there again.
    EXPECT_EQ(ARSceneManager::Instance()->LoadScene("two.xsi"), g_built);
    // A null object stands for the whole scene: it leaves the scene list and is destroyed through
    // the registry, which ends up empty.
    ARScene::DeleteObject(g_built, nullptr);
    EXPECT_TRUE(ARSceneManager::Instance()->GetScenes().empty());
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 0u);
    ARSceneBuilder::InstallBuilder(nullptr);
    EXPECT_EQ(ARSceneBuilder().Build("one.xsi"), nullptr);
    // The scene is destroyed by now, so the pointer is cleared to keep a later use from reaching
    // it.
    g_built = nullptr;
}

TEST_F(SceneEngineTest, ClosingASceneReleasesWhatItAddedAndNotWhatAnotherSceneTookOver) {
    int destroyed = 0;
    ARScene* first = MakeScene();
    ARScene* second = MakeScene();
    auto* mine = new Counted(&destroyed);
    auto* takenOver = new Counted(&destroyed);
    first->AddObject(mine);
    first->AddObject(takenOver);
    // Adding the object to another scene makes that scene its owner. The first scene still lists
    // it but must not destroy it on closing.
    second->AddObject(takenOver);
    // Interpolators of a transformation, shared by its copy, and the arrays of a mesh that two
    // models share are released once.
    auto* shared = new CountingInterpolator(1.0f);
    ARObjectManager::Instance()->Register(shared);
    auto* srt = new ARTransformationSRT();
    srt->SetInterpolator(shared, 0);
    // The copy holds the same interpolator pointer, so closing the scene meets it twice. After the
    // first release it is no longer registered, and the second one passes it over.
    auto* copy = new ARTransformationSRT(*srt);
    first->AddObject(srt);
    first->AddObject(copy);
    ARModel* model = AddTriangleModel(*first, 0.0f);
    // A vertex's shape-animation channel is the vertex's own and goes with it, once.
    model->GetMesh()->GetTriangleArrays()[0]->GetVertices()[0]->AddChannel(new CountingInterpolator(2.0f), 0);
    auto* instance = new ARModel(*model);
    first->AddObject(instance);
    ARScene::DeleteObject(first, nullptr);
    // Only the object called mine was destroyed; the one taken over is still registered together
    // with its new scene.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ARObjectManager::Instance()->IsRegistered(shared));
    EXPECT_TRUE(ARObjectManager::Instance()->IsRegistered(takenOver));
    EXPECT_TRUE(ARObjectManager::Instance()->IsRegistered(second));

    ARScene::DeleteObject(nullptr, takenOver);
    ARScene::DeleteObject(second, takenOver);
    EXPECT_EQ(destroyed, 2);
    // The camera and the timer from MakeScene remain, so the deleted object was also taken off the
    // scene's list.
    EXPECT_EQ(second->GetObjects().GetCount(), 2u);
    // Naming the scene itself as the object closes it just as a null object does. The empty
    // registry then shows that neither scene left anything behind, shared meshes and arrays
    // included.
    ARScene::DeleteObject(second, second);
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 0u);
}

} // namespace scene_engine_test
} // namespace Velmora
