// The stand-in page: the control over the whole 1280 x 720 window, the keys it forwards, Unload on
// close, the script's lines and its run on the page, and the server program named beside it when the
// machine names none.
#include "PageHost.h"

#include "CoreKit/LString.h"
#include "Utility/LCurrentVersionRegistryReader.h"
#include "Utility/LCurrentVersionRegistryWriter.h"
#include "os/Registry.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora::RemotePage {
namespace {

class HostApp : public CWinApp {
public:
    HostApp() : CWinApp(u"RemotePageHost Test") {}
};

TEST(RemotePageHostTest, KeysOfTheKeyboard) {
    const struct {
        UINT key;
        std::optional<short> remote;
    } cases[] = {{13, 13}, {32, 32}, {37, 37}, {38, 38}, {39, 39}, {40, 40}, {8, 166}, {27, std::nullopt},
                 {166, std::nullopt}, {65, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteKey(c.key), c.remote) << c.key;
    }
}

TEST(RemotePageHostTest, ControlFullSizeKeysAndUnloadOnClose) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HostApp app;
    CRemotePageWnd page([]() -> IBuildHost* { return nullptr; }); // no client: the test calls the set-up
    ASSERT_TRUE(page.CreatePage());
    CRect client, control;
    page.GetClientRect(&client);
    page.Control().GetWindowRect(&control);
    page.ScreenToClient(&control);
    EXPECT_EQ(client, CRect(0, 0, kPageWidth, kPageHeight));
    EXPECT_EQ(control, client);

    page.Control().OnBuildHostReady();
    auto key = [&](UINT vk) {
        SendMessageW(page.m_hWnd, WM_KEYDOWN, vk, 1);
        SendMessageW(page.m_hWnd, WM_KEYUP, vk, 0xC0000001);
    };
    key(40); // Sort by name
    key(40); // Option
    key(8);  // Browser Back: nothing
    EXPECT_EQ(page.Control().Screen(), 0);
    key(13);
    EXPECT_EQ(page.Control().Screen(), 1);

    SendMessageW(page.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(page.Control().IsUnloaded());
    EXPECT_FALSE(IsWindow(page.m_hWnd));
}

TEST(RemotePageHostTest, ScriptLines) {
    std::vector<ScriptCommand> commands;
    int bad = -1;
    ASSERT_TRUE(ParseScript("# the main screen\nkey Down\r\n\nwait-text Sort by name 5\nsnapshot shot\nsleep 20\nkey Back\n",
                            commands, bad));
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(commands[0].number, 40);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::WaitText);
    EXPECT_EQ(commands[1].text, u"Sort by name");
    EXPECT_EQ(commands[1].number, 5);
    EXPECT_EQ(commands[2].text, u"shot");
    EXPECT_EQ(commands[3].number, 20);
    EXPECT_EQ(commands[4].number, 166);
    const struct {
        const char* script;
        int line;
    } refused[] = {{"key Escape\n", 1}, {"sleep\n", 1}, {"sleep -1\n", 1}, {"key Up\nwait-text 5\n", 2},
                   {"wait-text Ready soon\n", 1}, {"snapshot\n", 1}, {"press Up\n", 1}};
    for (const auto& c : refused) {
        commands.clear();
        EXPECT_FALSE(ParseScript(c.script, commands, bad)) << c.script;
        EXPECT_EQ(bad, c.line) << c.script;
    }
}

// A script on the page: keys, a wait that is met, a snapshot, and a wait that is not, which ends
// the page with 3 once its seconds passed.
TEST(RemotePageHostTest, ScriptRunsOnThePageAndEndsWithItsCode) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HostApp app;
    const std::string shot = TestSupport::MakeScratchFolder("page-script") + "/page";
    MSG earlier{};
    while (PeekMessageW(&earlier, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
        // the end of a page an earlier test of this process closed
    }
    // The whole script, then a page whose text never comes.
    const std::string whole = "key Down\nkey Down\nkey Enter\nwait-text DVD Menu Settings 1\nsnapshot " + shot + "\nsleep 100\n";
    for (const auto& [script, code] : {std::pair<std::string, int>{whole, 0}, {"wait-text Nowhere 2\n", 3}}) {
        CRemotePageWnd page([]() -> IBuildHost* { return nullptr; });
        ASSERT_TRUE(page.CreatePage());
        page.Control().OnBuildHostReady();
        std::vector<ScriptCommand> commands;
        int bad = 0;
        ASSERT_TRUE(ParseScript(script, commands, bad));
        page.RunScript(commands);
        // A step a tick at the most: each advance lets the script's timer come once.
        int ticks = 0;
        for (; ticks < 200 && IsWindow(page.m_hWnd); ++ticks) {
            session.Advance(100);
            UiTestSession::Pump();
        }
        EXPECT_FALSE(IsWindow(page.m_hWnd));
        EXPECT_EQ(page.ExitCode(), code);
        MSG quit{};
        ASSERT_TRUE(PeekMessageW(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop's end";
        EXPECT_EQ(quit.wParam, static_cast<WPARAM>(code));
        EXPECT_TRUE(page.Control().IsUnloaded());
        if (code == 0) {
            EXPECT_EQ(page.Control().Screen(), 1);
            EXPECT_GT(TestSupport::ReadFileBytes(shot + ".png").size(), 1000u);
        } else {
            EXPECT_GE(ticks, 20) << "not before its two seconds";
        }
    }
}

// A machine without the product's installation: the page names version 2.4 and the server program
// beside it, and leaves what is named alone.
TEST(RemotePageHostTest, NamesTheVersionAndTheServerProgramOnlyWhenMissing) {
    const std::u16string root = u"Software\\Kovo Corporation\\Reelcraft 2";
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    machine.DeleteValue(root, u"CURRENTVERSION");
    EXPECT_TRUE(SetMissingCurrentVersion());
    EXPECT_FALSE(SetMissingCurrentVersion());
    EXPECT_EQ(std::u16string(LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(LString()).GetUnicodeString()),
              u"Kovo Corporation\\Reelcraft 2\\2.4");

    EXPECT_TRUE(SetMissingAuthoringAppPath(u"/opt/velmora/bin"));
    EXPECT_FALSE(SetMissingAuthoringAppPath(u"/elsewhere"));
    LCurrentVersionRegistryWriter general{LString(u"\\General")};
    LString path;
    ASSERT_TRUE(general.Load(LString(u"AuthoringAppPath"), path));
    EXPECT_EQ(std::u16string(path.GetUnicodeString()), u"/opt/velmora/bin/BuildHostExe");
}

} // namespace
} // namespace Velmora::RemotePage
