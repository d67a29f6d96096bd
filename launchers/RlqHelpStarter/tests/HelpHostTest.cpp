// The help host's window in a headless session: its resources, its mapping, the help requests it
// carries out, and the three ways it ends.
#include "HelpHost.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Resources/ResourceModule.h"
#include "TestSupport/RecordingProgram.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Menus.h"
#include "UiRuntime/Messages.h"
#include "os/NamedMutex.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Velmora {
namespace {

using TestSupport::ProgramRun;
using TestSupport::RecordingProgram;

constexpr const char16_t* kHelpFile = u"/usr/share/doc/reelcraft/Reelcraft Help.chm";

std::u16string MenuText(HMENU menu, int position) {
    char16_t text[100] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 100;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    return text;
}

class HelpHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = LoadResourceModule(u"RlqHelpStarter");
        ASSERT_TRUE(m_module);
        m_opener = std::make_unique<RecordingProgram>(TestSupport::MakeScratchFolder("opener") + "/opener");
        setenv("VELMORA_HELP_OPENER", m_opener->Path().c_str(), 1);
        SetHelpFile(kHelpFile);
    }
    void TearDown() override {
        QuitPosted(); // the ended host's quit message stays with this test
        unsetenv("VELMORA_HELP_OPENER");
        if (m_module) {
            FreeResourceModule(m_module);
        }
    }

    static void SetHelpFile(const char16_t* path) {
        LRegistry general{LString(Reelcraft::kGeneralKey)};
        if (path) {
            general.Save(LString(u"HelpFilePath"), LString(path));
            return;
        }
        Os::RegistryKey key;
        ASSERT_EQ(Os::RegistryKey::Open(Os::RegistryHive::CurrentUser,
                                        std::u16string(u"Software\\") + Reelcraft::kGeneralKey, key),
                  Os::RegistryStatus::Success);
        key.DeleteValue(u"HelpFilePath");
    }

    // Whether the host's loop would end now: a quit message is waiting (taken away).
    static bool QuitPosted() {
        UiTestSession::Pump();
        MSG message{};
        return PeekMessageW(&message, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }

    std::vector<std::string> OpenerArguments() {
        ProgramRun run;
        EXPECT_TRUE(m_opener->WaitForRun(run));
        m_opener->Forget();
        return run.arguments;
    }

    UiTestSession m_session;
    HMODULE m_module = HMODULE();
    std::unique_ptr<RecordingProgram> m_opener;
};

TEST_F(HelpHostTest, ItsModuleHoldsTheTitleClassMenuAndIcons) {
    char16_t text[100] = {};
    EXPECT_EQ(LoadStringW(m_module, HelpHost::kTitleString, text, 100), 14);
    EXPECT_EQ(std::u16string(text), u"RlqHelpStarter");
    EXPECT_EQ(LoadStringW(m_module, HelpHost::kClassString, text, 100), 14);
    EXPECT_EQ(std::u16string(text), u"RLQHELPSTARTER");
    for (int icon : {107, 108}) {
        EXPECT_TRUE(FindResourceW(m_module, MAKEINTRESOURCEW(icon), RT_GROUP_ICON)) << icon;
    }
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(HelpHost::kMenuId), RT_MENU);
    ASSERT_TRUE(found);
    HMENU menu = LoadMenuIndirectSized(LockResource(LoadResource(m_module, found)), SizeofResource(m_module, found));
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(MenuText(menu, 0), u"ファイル(&F)");
    EXPECT_EQ(MenuText(menu, 1), u"ヘルプ(&H)");
    HMENU file = GetSubMenu(menu, 0);
    HMENU help = GetSubMenu(menu, 1);
    ASSERT_EQ(GetMenuItemCount(file), 1);
    ASSERT_EQ(GetMenuItemCount(help), 1);
    EXPECT_EQ(GetMenuItemID(file, 0), HelpHost::kExitCommand);
    EXPECT_EQ(MenuText(file, 0), u"アプリケーションの終了(&X)");
    EXPECT_EQ(GetMenuItemID(help, 0), HelpHost::kAboutCommand);
    EXPECT_EQ(MenuText(help, 0), u"バージョン情報 ...(&A)");
    DestroyMenu(menu);
}

TEST_F(HelpHostTest, AMessageOnlyWindowIsPublishedAndASecondHostLeaves) {
    const HWND host = HelpHost::CreateHostWindow(m_module);
    ASSERT_TRUE(host);
    char16_t text[100] = {};
    GetClassNameW(host, text, 100);
    EXPECT_EQ(std::u16string(text), u"RLQHELPSTARTER");
    GetWindowTextW(host, text, 100);
    EXPECT_EQ(std::u16string(text), u"RlqHelpStarter");
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, HWND(), u"RLQHELPSTARTER", nullptr), host);
    // The mapping's four bytes are the window's handle, as the program reads them.
    EXPECT_EQ(HtmlHelpLauncher::FindHost(), host);

    // A second host finds the mapping taken and leaves it as it is.
    EXPECT_FALSE(HelpHost::CreateHostWindow(m_module));
    EXPECT_EQ(HtmlHelpLauncher::FindHost(), host);
    EXPECT_FALSE(QuitPosted());

    // The program sends WM_DESTROY: the loop ends and the mapping goes.
    SendMessageW(host, WM_DESTROY, 0, 0);
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(HtmlHelpLauncher::FindHost());
    DestroyWindow(host);
}

TEST_F(HelpHostTest, OnlyTheDefaultTopicAndContextHelpAreOpened) {
    const HWND host = HelpHost::CreateHostWindow(m_module);
    ASSERT_TRUE(host);
    const std::string file = "/usr/share/doc/reelcraft/Reelcraft Help.chm";
    struct Case {
        WPARAM command;
        LPARAM value;
        std::vector<std::string> opened; // empty: nothing is opened
    } cases[] = {
        {14, 77, {}},                 // another command: its data would be a pointer of the sender
        {0, 0x1234, {}},              // a topic named by a pointer of the sender
        {28, 0, {}},                  // initialisation is the host's own business
        {0, 0, {file}},               // the help file's default topic
        {15, 4711, {file, "4711"}},   // context help
    };
    for (const Case& c : cases) {
        SendMessageW(host, WM_HELP_HOST_REQUEST, c.command, c.value);
        if (!c.opened.empty()) {
            // The first run seen is this case's: the cases before it opened nothing.
            EXPECT_EQ(OpenerArguments(), c.opened) << c.command;
        }
    }
    // Without a help file nothing is opened and the host goes on.
    SetHelpFile(nullptr);
    SendMessageW(host, WM_HELP_HOST_REQUEST, 0, 0);
    SetHelpFile(u"");
    SendMessageW(host, WM_HELP_HOST_REQUEST, 15, 1);
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(IsWindow(host));
    SetHelpFile(u"/tmp/after.chm");
    SendMessageW(host, WM_HELP_HOST_REQUEST, 0, 0);
    EXPECT_EQ(OpenerArguments(), std::vector<std::string>{"/tmp/after.chm"});
    DestroyWindow(host);
}

TEST_F(HelpHostTest, ItEndsAtTheFirstTickAfterTheProgramHasGone) {
    auto program = std::make_unique<Os::NamedMutex>();
    bool existed = false;
    ASSERT_TRUE(program->Create(Reelcraft::kInstanceName, false, existed));
    const HWND host = HelpHost::CreateHostWindow(m_module);
    ASSERT_TRUE(host);
    m_session.Advance(HelpHost::kProgramWatchMs);
    EXPECT_FALSE(QuitPosted()) << "the program still runs";
    program.reset();
    m_session.Advance(HelpHost::kProgramWatchMs - 1);
    EXPECT_FALSE(QuitPosted()) << "no tick yet";
    m_session.Advance(1);
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(HtmlHelpLauncher::FindHost());
    DestroyWindow(host);
}

TEST_F(HelpHostTest, ExitCommandDestroysTheWindowAndAboutDoesNothing) {
    const HWND host = HelpHost::CreateHostWindow(m_module);
    ASSERT_TRUE(host);
    SendMessageW(host, WM_COMMAND, HelpHost::kAboutCommand, 0);
    EXPECT_TRUE(IsWindow(host));
    EXPECT_FALSE(QuitPosted());
    SendMessageW(host, WM_COMMAND, HelpHost::kExitCommand, 0);
    EXPECT_FALSE(IsWindow(host));
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(HtmlHelpLauncher::FindHost());
}

} // namespace
} // namespace Velmora
