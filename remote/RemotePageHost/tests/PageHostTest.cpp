// The stand-in page: the control over the whole 1280 x 720 window, the keys it forwards, Unload on
// close, and the server program named beside it when the machine names none.
#include "PageHost.h"

#include "CoreKit/LString.h"
#include "Utility/LCurrentVersionRegistryWriter.h"
#include "os/Registry.h"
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

TEST(RemotePageHostTest, NamesTheServerProgramOnlyWhenMissing) {
    const std::u16string root = u"Software\\Kovo Corporation\\Reelcraft 2";
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    const std::u16string version = u"2.4";
    ASSERT_EQ(machine.CreateKey(root), Os::RegistryStatus::Success);
    ASSERT_EQ(machine.SetValue(root, u"CURRENTVERSION", Os::REG_SZ, version.c_str(), (version.size() + 1) * 2),
              Os::RegistryStatus::Success);

    EXPECT_TRUE(SetMissingAuthoringAppPath(u"/opt/velmora/bin"));
    EXPECT_FALSE(SetMissingAuthoringAppPath(u"/elsewhere"));
    LCurrentVersionRegistryWriter general{LString(u"\\General")};
    LString path;
    ASSERT_TRUE(general.Load(LString(u"AuthoringAppPath"), path));
    EXPECT_EQ(std::u16string(path.GetUnicodeString()), u"/opt/velmora/bin/BuildHostExe");
}

} // namespace
} // namespace Velmora::RemotePage
