// The launcher as the disc runs it: the built program copied into a disc root (with blanks in its
// path), started from another folder, against machine settings written for each case.
#include "TestSupport/RecordingProgram.h"
#include "TestSupport/ScratchFolder.h"
#include "os/ChildProgram.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using TestSupport::ProgramRun;
using TestSupport::RecordingProgram;

constexpr const char* kSplitter = "[SOFTWARE\\Kovo Corporation\\Kovo MPEG2-TS Splitter]\n\"Version\"=\"1.0.0.3\"\n";
constexpr const char* kOldLibrary = "[SOFTWARE\\Kovo Corporation\\Kovo Video Shared Library\\1.9]\n";
// The key is spelled "Software" here but "SOFTWARE" in the launcher, so the cases using it also
// need key lookup to ignore case.
constexpr const char* kNewLibrary = "[Software\\Kovo Corporation\\Kovo Video Shared Library\\2.0]\n";
constexpr const char* kPlaysHdDiscs =
    "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System\\StandardConfiguration]\n"
    "\"DVD_HD_DATA_DISC\"=dword:00000001\n";

// Builds a disc folder and two recording programs, one standing in for the system's opener and one
// for the media application. A test passes registry text to RunFromDisc, then asks WhatRan which
// of the two was started and with what arguments.
class DiscStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("disc");
        m_root = m_folder + "/Summer disc 1";
        fs::create_directories(m_root + "/VideoFiles");
        fs::create_directories(m_folder + "/Wyra Player");
        fs::copy_file(HDV_DISC_STARTER, m_root + "/HdvDiscStarter.exe");
        TestSupport::WriteFileBytes(m_root + "/ReadMe.htm", "<html><body>read me</body></html>");
        TestSupport::WriteFileBytes(m_root + "/VideoFiles/PlayList.wpl", "<?wpl version=\"1.0\"?><smil/>");
        TestSupport::WriteFileBytes(m_root + "/VideoFiles/PlayList.nlpl", "playlist");
        m_opener = std::make_unique<RecordingProgram>(m_folder + "/opener");
        m_player = std::make_unique<RecordingProgram>(m_folder + "/Wyra Player/player");
        // The launcher inherits this variable, so a file it opens reaches the recorder instead of
        // a real viewer. TearDown removes it so that later tests in the process do not see it.
        setenv("VELMORA_HELP_OPENER", m_opener->Path().c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMORA_HELP_OPENER"); }

    // The path goes in as given, which lets a case pass a folder or an empty string as the
    // application.
    std::string Application(const std::string& path) const {
        return "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0]\n\"ApplicationPath\"=\"" + path + "\"\n";
    }
    std::string Player() const { return Application(m_player->Path()); }

    // Runs the launcher from the disc with `hive` as the machine's settings; its exit code.
    int RunFromDisc(const std::string& hive) {
        // VELMORA_REGISTRY_DIR must be set before the tests run, since a std::string cannot be
        // built from a null pointer.
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + hive);
        // Both recorders are cleared before the start; otherwise a run left from the previous case
        // could be taken for this one.
        m_opener->Forget();
        m_player->Forget();
        Os::ChildProgramSetup setup;
        setup.program = Os::Utf8ToUtf16(m_root + "/HdvDiscStarter.exe");
        // Starting from another folder shows that the disc's files are found from the launcher's
        // own location, not from the current folder.
        setup.workingFolder = Os::Utf8ToUtf16(m_folder); // not the disc root
        setup.standardError.kind = Os::ChildStream::Kind::Inherit;
        Os::ChildProgram launcher;
        EXPECT_EQ(launcher.Start(setup), 0);
        EXPECT_TRUE(launcher.Wait(60000));
        return launcher.ExitCode();
    }

    // Which of the two programs ran, with its arguments ("open ..." or "play ...").
    std::vector<std::string> WhatRan() const {
        ProgramRun run;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The launcher exits without waiting for what it started, so the recorders are polled for
        // up to 30 seconds until one has run.
        while (!m_opener->Ran() && !m_player->Ran() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::string> what;
        // If neither ran in time this picks the player, whose WaitForRun then fails and gives
        // "nothing".
        const RecordingProgram& ran = m_opener->Ran() ? *m_opener : *m_player;
        if (!ran.WaitForRun(run)) {
            return {"nothing"};
        }
        // Compares addresses to tell which recorder was picked; its recorded arguments follow the
        // word, as in "play", "/hdv" and the playlist path.
        what.push_back(&ran == m_opener.get() ? "open" : "play");
        what.insert(what.end(), run.arguments.begin(), run.arguments.end());
        return what;
    }

    std::string m_folder;
    std::string m_root;
    // Held by pointer because the recorders need paths inside the scratch folder, which exists
    // only once SetUp has run.
    std::unique_ptr<RecordingProgram> m_opener;
    std::unique_ptr<RecordingProgram> m_player;
};

TEST_F(DiscStarterTest, TheMachinesComponentsDecideHowTheDiscPlays) {
    const std::string readMe = m_root + "/ReadMe.htm";
    const std::string wpl = m_root + "/VideoFiles/PlayList.wpl";
    const std::string nlpl = m_root + "/VideoFiles/PlayList.nlpl";
    struct Case {
        const char* what;
        std::string hive;
        // The rows follow the order of the launcher's checks: first those that fail for want of
        // components and open the read-me page, then those that have components but no usable
        // application and open the WPL playlist, and last the one where everything is present. The
        // row with libraries 1.9 and 2.0 shows that one new enough version suffices beside an old
        // one.
        std::vector<std::string> expected;
    } cases[] = {
        {"only a 1.9 video library", kOldLibrary, {"open", readMe}},
        {"nothing installed", "", {"open", readMe}},
        {"a hive that does not parse", "\x01\x02[[[\n\"Version\"=\n", {"open", readMe}},
        {"an empty splitter version", "[SOFTWARE\\Kovo Corporation\\Kovo MPEG2-TS Splitter]\n\"Version\"=\"\"\n",
         {"open", readMe}},
        {"a 2.0 library, no media application", std::string(kOldLibrary) + kNewLibrary, {"open", wpl}},
        {"the splitter, no media application", kSplitter, {"open", wpl}},
        {"HD data discs off", std::string(kSplitter) + Player() +
             "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System\\StandardConfiguration]\n"
             "\"DVD_HD_DATA_DISC\"=dword:00000000\n",
         {"open", wpl}},
        {"HD data discs as text", std::string(kSplitter) + Player() +
             "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System\\StandardConfiguration]\n"
             "\"DVD_HD_DATA_DISC\"=\"1\"\n",
         {"open", wpl}},
        {"the application path a folder", std::string(kSplitter) + Application(m_folder) + kPlaysHdDiscs,
         {"open", wpl}},
        {"an empty application path", std::string(kSplitter) + Application("") + kPlaysHdDiscs, {"open", wpl}},
        {"everything", std::string(kNewLibrary) + Player() + kPlaysHdDiscs, {"play", "/hdv", nlpl}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunFromDisc(c.hive), 1) << c.what;
        // The row's description is printed on failure, since all rows share this one line.
        EXPECT_EQ(WhatRan(), c.expected) << c.what;
    }
}

TEST_F(DiscStarterTest, WithoutTheDiscsOwnPlaylistTheWplPlaylistOpens) {
    // The settings below would start the application, so the missing playlist alone causes the
    // fallback.
    fs::remove(m_root + "/VideoFiles/PlayList.nlpl");
    EXPECT_EQ(RunFromDisc(std::string(kSplitter) + Player() + kPlaysHdDiscs), 1);
    EXPECT_EQ(WhatRan(), (std::vector<std::string>{"open", m_root + "/VideoFiles/PlayList.wpl"}));
}

TEST_F(DiscStarterTest, TheApplicationOutlivesTheLauncherInItsWorkingFolder) {
    EXPECT_EQ(RunFromDisc(std::string(kSplitter) + Player() + kPlaysHdDiscs), 1);
    ProgramRun run;
    ASSERT_TRUE(m_player->WaitForRun(run));
    // The launcher sets no working folder for the application, so it keeps the one RunFromDisc
    // gave the launcher.
    EXPECT_EQ(run.folder, m_folder);
    // getsid(0) is the test's own session; a different one shows that the application was detached
    // and not started as an ordinary child.
    EXPECT_NE(run.session, std::to_string(getsid(0)));
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"/hdv", m_root + "/VideoFiles/PlayList.nlpl"}));
}

} // namespace
} // namespace Velmora
