// The scene check against manifests of what is there, what is not, and lines that cannot be read.
#include "SceneCheck.h"

#include "TestSupport/ScratchFolder.h"
#include "os/ChildProgram.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Velmora;

namespace {

// Go lies inside Panel, so finding it, its mode and its command takes a search below the first
// level of items. The command's sender is TopPage although its element is in Go, and Burn is an
// empty scene that still has to be found.
const char kScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Stage width="400" height="300" scene="TopPage">
  <Window kind="0">
    <Scene name="TopPage">
      <Item name="Panel" class="RlqUxTopPanel" rect="0,0,400,300">
        <Item name="Go" class="CUxItemButton" rect="10,10,90,40">
          <Mode name="On" fill="#40a040"/>
          <Command event="LButtonUp" sender="TopPage" name="StartCapture"/>
        </Item>
        <Item name="Clips" class="CUxItemListView" rect="10,50,390,290"/>
      </Item>
    </Scene>
    <Scene name="Burn"/>
  </Window>
</Stage>
)";

struct Case {
    const char* what;
    const char* manifest;
    int code;
    const char* output; // what the check writes (manifest lines with a file name are compared by their end)
};

// The complete manifest changes the case of a scene, a class, a mode and a command name, and all
// must still match. "command Burn StartCapture" is missing because that command exists with the
// sender TopPage: the name alone does not do. In the last case "item Panel" has one word after its
// kind instead of two and "widget" is no kind, so the check answers 2 although its first line is
// good.
const Case kCases[] = {
    {"a complete manifest",
     "# the top page\nscene TopPage\nscene burn\n\nitem Panel RlqUxTopPanel\n"
     "item Go cuxitembutton\nmode Go on\ncommand TopPage startcapture\n",
     0, ""},
    {"a missing item", "item Panel RlqUxTopPanel\nitem Trash RlqUxDndTargetButton\n", 1,
     "missing: item Trash RlqUxDndTargetButton\n"},
    {"an item of another class", "item Clips RlqUxDnDListView\n", 1,
     "missing: item Clips RlqUxDnDListView (Clips is of class CUxItemListView)\n"},
    {"a missing scene, mode and command",
     "scene MenuEdit\nmode Go Off\nmode Nothing On\ncommand Burn StartCapture\n", 1,
     "missing: scene MenuEdit\nmissing: mode Go Off\nmissing: mode Nothing On (there is no item Nothing)\n"
     "missing: command Burn StartCapture\n"},
    {"a line that cannot be read", "scene TopPage\nitem Panel\nwidget Go\n", 2, ""},
};

TEST(SceneCheckTest, EachMissingThingIsNamedAndFailsTheCheck) {
    const std::string folder = TestSupport::MakeScratchFolder("scenecheck");
    const std::string scene = folder + "/App.xml";
    TestSupport::WriteFileBytes(scene, kScene);
    for (const Case& each : kCases) {
        SCOPED_TRACE(each.what);
        // The same file is rewritten for each case, so after the loop it holds the manifest of the
        // last one.
        const std::string manifest = folder + "/App.manifest";
        TestSupport::WriteFileBytes(manifest, each.manifest);
        std::ostringstream out;
        EXPECT_EQ(SceneCheck::Run(scene, manifest, out), each.code);
        if (each.code == 2) {
            EXPECT_NE(out.str().find("App.manifest:2: not a line of the manifest: item Panel"),
                      std::string::npos)
                << out.str();
            EXPECT_NE(out.str().find("App.manifest:3: not a line of the manifest: widget Go"),
                      std::string::npos);
            EXPECT_EQ(out.str().find("missing"), std::string::npos); // nothing is checked
        } else {
            EXPECT_EQ(out.str(), each.output);
        }
    }
    std::ostringstream out;
    EXPECT_EQ(SceneCheck::Run(folder + "/None.xml", folder + "/App.manifest", out), 2);
    EXPECT_EQ(SceneCheck::Run(scene, folder + "/None.manifest", out), 2);
    // Window is not closed before Stage ends, so the file exists but is not well-formed XML.
    TestSupport::WriteFileBytes(folder + "/Broken.xml", "<Stage><Window></Stage>");
    EXPECT_EQ(SceneCheck::Run(folder + "/Broken.xml", folder + "/App.manifest", out), 2);
}

// The program itself, as the build's checks run it: its exit code and what it prints.
TEST(SceneCheckTest, TheProgramExitsOneNamingWhatIsMissingAndZeroForACompleteManifest) {
    const std::string folder = TestSupport::MakeScratchFolder("scenecheck-program");
    TestSupport::WriteFileBytes(folder + "/App.xml", kScene);
    struct Run {
        const char* manifest;
        int code;
        const char* output;
    };
    // The first manifest mixes an item that is there with one that is not, and the output must
    // name just the second. The other one is complete and must print nothing.
    for (const Run& run : {Run{"item Go CUxItemButton\nitem Trash RlqUxDndTargetButton\n", 1,
                               "missing: item Trash RlqUxDndTargetButton\n"},
                           Run{"item Go CUxItemButton\nscene Burn\n", 0, ""}}) {
        // These runs have no label, so the manifest's own text identifies the one that failed.
        SCOPED_TRACE(run.manifest);
        TestSupport::WriteFileBytes(folder + "/App.manifest", run.manifest);
        Os::ChildProgram program;
        Os::ChildProgramSetup setup;
        setup.program = Os::Utf8ToUtf16(SCENECHECK_PROGRAM);
        setup.arguments = {Os::Utf8ToUtf16(folder + "/App.xml"), Os::Utf8ToUtf16(folder + "/App.manifest")};
        setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
        // Error output joins the captured text, so an unexpected message there, such as the usage
        // line, fails the comparison too.
        setup.standardError.kind = Os::ChildStream::Kind::SameAsOutput;
        // ASSERT ends the test here, as a program that did not start has no exit code or output to
        // compare. The wait comes before both are read and has a limit, so a program that hangs
        // fails the test.
        ASSERT_EQ(program.Start(setup), 0);
        ASSERT_TRUE(program.Wait(10000));
        EXPECT_EQ(program.ExitCode(), run.code);
        EXPECT_EQ(program.CapturedOutput(), run.output);
    }
}

} // namespace
