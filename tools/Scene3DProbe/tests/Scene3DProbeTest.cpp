/*
 * Feeds a small scene text to Scene3DProbe and compares what comes back with a listing written out
 * by hand. The scene and its listing are one pair: a change to an element of the first needs the
 * matching line of the second. The tests go from the inside out, calling Walk directly, then Run
 * with a bad command line, then the built program in a process of its own. Both walking tests
 * write the scene into a scratch folder and use a path with ".absent" added as the unreadable
 * input.
 */
#include "Scene3DProbe.h"

#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Velmora {
namespace {

// Counts in the text must agree with the values after them. SI_Shape announces 2 arrays, 3
// positions and 1 texture coordinate; the curve announces 2 keys, at 1 and 153; the envelope
// announces 2 pairs, vertex 0 at 100 and vertex 1 at 50.
const char kScene[] = R"(xsi 0300txt 0032
SI_Scene Scene {
  "FRAMES", 1, 153, 29.97,
}
SI_Light Spot {
  1, 1.0, 1.0, 1.0, 0.5, -2.0, 1e-7,
}
SI_MaterialLibrary MATLIB-Scene {
  1,
  SI_Material Flat {
    0.25, 0.5, 1.0, 1.0, 20.0, 1, 1, 1, 0, 0, 0, 0, 0.2, 0.2, 0.2,
  }
}
SI_Model MDL-UV_Zoom.grid1 {
  SI_Transform SRT-UV_Zoom.grid1 {
    1, 1, 1, 0, 0, 0, 0, 0, 0,
  }
  SI_Transform BASEPOSE-UV_Zoom.grid1 {
  }
  SI_GlobalMaterial {
    "Flat", "LOCAL",
  }
  SI_Mesh MSH-UV_Zoom.grid1 {
    SI_Shape SHP-UV_Zoom.grid1-ORG {
      2, "ORDERED", 3, "POSITION", 0,0,0, 1,0,0, 0,1,0, 1, "TEX_COORD_UV", 0.5, 0.5,
    }
    SI_TriangleList {
      1, "NORMAL|TEX_COORD_UV", "Flat", 0, 1, 2, 0, 0, 0, 0, 0, 0,
    }
  }
  SI_FCurve title_shake3.grid1_1-TRANSLATION-X {
    "title_shake3.grid1_1", "TRANSLATION-X", "LINEAR", 1, 1, 2, 1, 0.0, 153, 1.0,
  }
}
SI_Envelope {
  "MDL-UV_Zoom.grid1", "MDL-bone", 2, 0, 100.0, 1, 50.0,
}
)";

// The expected lines follow the order of the scene text, with OnBeginModel and OnEndModel
// enclosing what is nested in the model, so the envelope comes after the end. A template without a
// name shows "- -". The one triangle gives vertex=3, normal=3 and uv=3, but colour=0 because its
// list names no colours. Numbers are in short form: -2.0 becomes -2 and 1e-7 becomes 1e-07.
const char kWalk[] = "OnRoot ROOT version=3\n"
                     "OnScene SIScene Scene Scene timing=FRAMES start=1 end=153 rate=29.97\n"
                     "OnLight SILight Spot Spot type=1 position=0,0,0 orientation=0.5,-2,1e-07\n"
                     "OnMaterialLibrary SIMaterialLibrary MATLIB-Scene Scene\n"
                     "OnMaterial SIMaterial Flat Flat shading=0 emissive=0.25,0.5,1\n"
                     "OnBeginModel\n"
                     "OnModel SIModel MDL-UV_Zoom.grid1 UV_Zoom.grid1\n"
                     "OnTransform SITransform SRT-UV_Zoom.grid1 UV_Zoom.grid1 basepose=1\n"
                     "OnTransform SITransform BASEPOSE-UV_Zoom.grid1 UV_Zoom.grid1 basepose=0\n"
                     "OnGlobalMaterial SIGlobalMaterial - - propagation=2\n"
                     "OnMesh SIMesh MSH-UV_Zoom.grid1 UV_Zoom.grid1\n"
                     "OnShape SIShape SHP-UV_Zoom.grid1-ORG UV_Zoom.grid1 positions=3 normals=0 colours=0 uvs=1\n"
                     "OnTriangleList SITriangleList - - vertex=3 normal=3 colour=0 uv=3\n"
                     "OnFCurve SIFCurve title_shake3.grid1_1-TRANSLATION-X title_shake3.grid1_1 keys=2\n"
                     "OnEndModel\n"
                     "OnEnvelope SIEnvelope - - vertices=2 weights=2\n"
                     "parse true\n";

TEST(Scene3DProbeTest, WalkPrintsEveryNotification) {
    const std::string path = TestSupport::MakeScratchFolder("probe") + "/scene.xsi";
    TestSupport::WriteFileBytes(path, kScene);
    std::string out;
    EXPECT_TRUE(Scene3DProbe::Walk(path, out));
    EXPECT_EQ(out, kWalk);

    // Emptied first so that the text of the successful walk cannot take part in the next
    // comparison.
    out.clear();
    EXPECT_FALSE(Scene3DProbe::Walk(path + ".absent", out));
    EXPECT_EQ(out, "parse false\n");
}

TEST(Scene3DProbeTest, CommandLine) {
    std::string out;
    std::string errors;
    // The argument count is that of a valid call, so it is the word "show" that has to be refused.
    const char* wrong[] = {"Scene3DProbe", "show", "x"};
    EXPECT_EQ(Scene3DProbe::Run(3, wrong, out, errors), 2);
    EXPECT_EQ(errors, "usage: Scene3DProbe walk FILE\n");
    EXPECT_TRUE(out.empty());
}

// The program as a user runs it: its output, and its exit status when the file cannot be read.
TEST(Scene3DProbeTest, ProgramExitsByTheAnswer) {
    const std::string path = TestSupport::MakeScratchFolder("probe-program") + "/scene.xsi";
    TestSupport::WriteFileBytes(path, kScene);
    struct Case {
        std::string file;
        int status;
        std::string output;
    };
    const Case cases[] = {{path, 0, kWalk}, {path + ".absent", 1, "parse false\n"}};
    for (const Case& c : cases) {
        // Both cases share this log, as its name comes from the scene's path and not from the
        // case's file. Removing it first keeps the first run's output from being read as the
        // second's.
        const std::string log = path + ".out";
        std::filesystem::remove(log);
        EXPECT_EQ(TestSupport::RunProgramForStatus({SCENE3DPROBE_PROGRAM, "walk", c.file}, log, {"LC_ALL=C.UTF-8"}),
                  c.status)
            << c.file;
        std::ifstream in(log, std::ios::binary);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(output, c.output) << c.file;
    }
}

} // namespace
} // namespace Velmora
