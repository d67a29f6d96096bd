// The eight scene resources, read with the dotXSI reader against the library's table (names, frames,
// rate, camera, models and meshes, curve kinds, key ranges, the video textures, "Default"), their
// temporary files, and the cache that loads each scene once.
#include "Scene3DFixture.h"

#include "SceneManager.h"

#include "ptScene3DXsi/SINodes.h"
#include "ptScene3DXsi/XSINodeListener.h"
#include "ptScene3DXsi/XSIParser.h"

#include "TBaseU/TResource.h"
#include "TBaseU/TSystemInfo.h"
#include "os/Path.h"
#include "os/ResourceNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Collects what the parser reports while it reads one file. The counts, sets and key range add up
// over the calls and are never reset, so each file needs a new object.
class SceneFacts : public XSINodeListener {
public:
    void OnScene(SIScene& node) override {
        name = node.GetName();
        timing = node.timing;
        first = node.startFrame;
        last = node.endFrame;
        rate = node.frameRate;
    }
    // A second camera would overwrite the first; the count lets the test insist on exactly one.
    // The values are listed in the order the struct declares its fields.
    void OnCamera(SICamera& node) override {
        ++cameras;
        camera = {node.position.x, node.position.y, node.position.z, node.interest.x, node.interest.y,
                  node.interest.z, node.roll, node.fieldOfView, node.nearPlane, node.farPlane};
    }
    void OnLight(SILight&) override { ++lights; }
    void OnFog(SIFog&) override { ++fogs; }
    void OnModel(SIModel&) override { ++models; }
    void OnMesh(SIMesh&) override { ++meshes; }
    void OnMaterial(SIMaterial& node) override {
        materials.insert(node.GetName());
        if (node.GetName() == "Default") {
            defaultColour = {node.faceColor.r, node.faceColor.g, node.faceColor.b, node.faceColor.a};
        }
    }
    void OnTexture2D(SITexture2D& node) override {
        // Joined to one string such as "VIDEO_0 640x480". The set folds repeats, so a picture used
        // by many models appears once, and a differing size appears as an entry of its own.
        videos.insert(node.imageName + " " + std::to_string(node.width) + "x" + std::to_string(node.height));
    }
    void OnFCurve(SIFCurve& node) override {
        const bool shape = node.parameterName == "SHPANIM";
        const bool visibility = node.parameterName == "VISIBILITY";
        const bool material = node.objectName.find("_mat") != std::string::npos;
        // The first match wins: shape, then visibility, then material, else no prefix. A SHPANIM
        // curve with LINEAR keys becomes "shape LINEAR", and a curve of none of the three kinds is
        // just "HERMITE".
        kinds.insert(std::string(shape ? "shape " : visibility ? "visibility " : material ? "material " : "") +
                     node.interpolation);
        // The first number of a key is its frame, so a key must not be empty.
        for (const std::vector<float>& key : node.GetKeys()) {
            firstKey = std::min(firstKey, key[0]);
            lastKey = std::max(lastKey, key[0]);
        }
        if (shape) {
            ++shapeAnimations;
        }
    }

    std::string name, timing;
    int first = 0, last = 0, cameras = 0, lights = 0, fogs = 0, models = 0, meshes = 0, shapeAnimations = 0;
    float rate = 0.0f;
    struct {
        float x, y, z, ix, iy, iz, roll, fieldOfView, nearPlane, farPlane;
    } camera{};
    std::set<std::string> materials, videos, kinds;
    std::vector<float> defaultColour;
    // Start values beyond any frame in the table, so the first key replaces both. A scene without
    // keys would keep them and fail the comparison.
    float firstKey = 1e9f, lastKey = -1e9f;
};

// The expected facts of one scene. lastKey is kept apart from `last` because the animation can end
// before the scene does: scene 150 runs to frame 75, its last key is at 70.
struct SceneRow {
    int id;
    const char* name;
    int first, last;
    float distance, fieldOfView;
    int models, meshes;
    std::set<std::string> kinds;
    float lastKey;
    bool withDefault;
};

const SceneRow kScenes[] = {
    {150, "sample3", 29, 75, 40.495296f, 41.53944f, 13, 13, {"HERMITE"}, 70, false},
    {151, "film_seq", 30, 88, 20.0f, 41.53944f, 183, 175, {"HERMITE"}, 85, true},
    {152, "film_roll2", 1, 122, 20.0f, 41.53944f, 78, 72, {"HERMITE"}, 120, true},
    {153, "film_roll", 1, 122, 20.0f, 41.53944f, 196, 182, {"HERMITE"}, 120, true},
    {154, "sample1", 30, 62, 40.495296f, 41.53944f, 24, 24, {"HERMITE"}, 60, false},
    {155, "sample2-m1", 30, 99, 40.52f, 41.538f, 100, 96, {"LINEAR"}, 97, true},
    {156, "combine", 1, 153, 20.0f, 41.53944f, 11, 11, {"HERMITE", "material HERMITE", "material LINEAR"}, 150, false},
    {157, "nobiru-multi", 1, 30, 20.0f, 41.53944f, 25, 16, {"shape LINEAR", "visibility CONSTANT"}, 30, true},
};

// Each resource is written to a temporary file, checked as a file, parsed and deleted, and only
// then compared with its row.
TEST_F(Scene3DTest, EachSceneResourceHoldsWhatTheTableSays) {
    for (const SceneRow& row : kScenes) {
        SCOPED_TRACE(row.id);
        const std::u16string path = SceneManager::ExtractResource(row.id);
        ASSERT_FALSE(path.empty());
        const std::string file = Os::ToNativePath(path);
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask drops the file type bits, leaving read and write for the owner and nothing for
        // anyone else.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the scene's file is the user's alone";
        EXPECT_EQ(TestSupport::ReadFileBytes(file).rfind("xsi 0300txt 0032\n", 0), 0u);
        XSIParser parser;
        SceneFacts facts;
        ASSERT_TRUE(parser.Parse(file, &facts));
        // ExtractResource leaves its file to the caller to delete. This comes before the
        // comparisons, so the count of 0 after the loop holds whatever they find.
        EXPECT_TRUE(TTempFile::DeleteTempFile(path.c_str()));
        EXPECT_EQ(facts.name, row.name);
        EXPECT_EQ(facts.timing, "FRAMES");
        EXPECT_EQ(facts.first, row.first);
        EXPECT_EQ(facts.last, row.last);
        EXPECT_EQ(facts.rate, 30.0f);
        EXPECT_EQ(facts.cameras, 1);
        EXPECT_EQ(facts.lights + facts.fogs, 0);
        EXPECT_EQ(facts.camera.x, 0.0f);
        EXPECT_EQ(facts.camera.y, 0.0f);
        EXPECT_FLOAT_EQ(facts.camera.z, row.distance);
        EXPECT_EQ(facts.camera.ix + facts.camera.iy + facts.camera.iz, 0.0f);
        EXPECT_EQ(facts.camera.roll, 0.0f);
        EXPECT_FLOAT_EQ(facts.camera.fieldOfView, row.fieldOfView);
        EXPECT_FLOAT_EQ(facts.camera.nearPlane, 0.1f);
        EXPECT_EQ(facts.camera.farPlane, 32768.0f);
        EXPECT_EQ(facts.models, row.models);
        EXPECT_EQ(facts.meshes, row.meshes);
        EXPECT_EQ(facts.kinds, row.kinds);
        EXPECT_EQ(facts.firstKey, 1.0f);
        EXPECT_EQ(facts.lastKey, row.lastKey);
        EXPECT_EQ(facts.videos, (std::set<std::string>{"VIDEO_0 640x480", "VIDEO_1 640x480"}));
        // The two stills' materials, and "Default" as a third where the row has it.
        EXPECT_EQ(facts.materials.size(), row.withDefault ? 3u : 2u);
        if (row.withDefault) {
            EXPECT_EQ(facts.defaultColour, (std::vector<float>{0.7f, 0.7f, 0.7f, 1.0f}));
        }
        if (row.id == 157) {
            // As many shape animations as the scene has meshes, 16; nine of its 25 models have no
            // mesh.
            EXPECT_EQ(facts.shapeAnimations, 16);
        }
    }
    EXPECT_EQ(CountSceneFiles(), 0);
    // The ids just below and just above the eight scenes give an empty path.
    EXPECT_TRUE(SceneManager::ExtractResource(149).empty());
    EXPECT_TRUE(SceneManager::ExtractResource(158).empty());
}

TEST_F(Scene3DTest, TheCacheLoadsAScenesOnceSharesItsTexturesAndLeavesNoFile) {
    // A cache of the test's own, apart from the library's, so it starts empty and its count covers
    // only the calls made here.
    SceneManager scenes;
    const SceneEntry* first = scenes.GetScene(157);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->texture0, nullptr);
    EXPECT_NE(first->texture1, first->texture0);
    EXPECT_EQ(CountSceneFiles(), 0);
    EXPECT_EQ(scenes.GetScene(157), first) << "loaded once";
    const SceneEntry* other = scenes.GetScene(156);
    ASSERT_NE(other, nullptr);
    // `first` is read again after another scene has been loaded, so entries must keep their
    // address while the cache grows.
    EXPECT_NE(other->scene, first->scene);
    EXPECT_EQ(other->texture0, first->texture0) << "the two textures are shared";
    EXPECT_EQ(other->texture1, first->texture1);
    // The id that fails adds no entry: the count stays at the two scenes loaded.
    EXPECT_EQ(scenes.GetScene(149), nullptr);
    EXPECT_EQ(scenes.GetCount(), 2u);
    EXPECT_EQ(CountSceneFiles(), 0);
}

// The first text is whole, blank lines at the end included. The second lacks its only closing
// brace, and the third closes the inner block but not the outer one. The fourth has as many
// closing as opening braces but in the wrong order, and no header line. The last has no bytes at
// all.
TEST(SceneResources, OnlyAWholeSceneCountsAsOne) {
    const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    EXPECT_TRUE(SceneManager::IsWholeScene(bytes("xsi 0300txt 0032\nSI_Scene a {\n  1,\n}\n\n")));
    EXPECT_FALSE(SceneManager::IsWholeScene(bytes("xsi 0300txt 0032\nSI_Scene a {\n  1,\n")));
    EXPECT_FALSE(SceneManager::IsWholeScene(bytes("xsi 0300txt 0032\nSI_Model a {\n SI_Mesh b {\n}\n")));
    EXPECT_FALSE(SceneManager::IsWholeScene(bytes("}\n{\n")));
    EXPECT_FALSE(SceneManager::IsWholeScene({}));
}

} // namespace
} // namespace Velmora
