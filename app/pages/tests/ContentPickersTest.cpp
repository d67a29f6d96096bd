// The pages' pickers over the content picker's dialog on the scripted driver, with C: a scratch
// folder: the music picker opens in the request's folder and hands back the file chosen there with
// the folder and the window's rectangle, and the chosen item still copies through the picker once
// its window has closed; the still picker, closed from its caption, picks nothing.
#include "ReelcraftPages/ContentPickers.h"

#include "PagesTesting.h"

#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "Utility/LUnique.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace Velmora {
namespace {

class ContentPickersTest : public testing::Test {
protected:
    void SetUp() override {
        root = TestSupport::MakeScratchFolder("picker-drive-c");
        std::filesystem::create_directories(root + "/music");
        TestSupport::WriteFileBytes(root + "/music/song.mp3", "ID3");
        TestSupport::WriteFileBytes(root + "/music/notes.txt", "x");
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Fixed, u"/dev/sda1",
                                 0x1234, u"SYSTEM")};
        Os::SetTestDriveTable(&drives);
        registry = TestSupport::MakeScratchFolder("picker-registry");
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        oldRegistry = old ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("VELMORA_REGISTRY_DIR", oldRegistry.c_str(), 1);
        Os::SetTestDriveTable(nullptr);
    }
    // Handles the waiting messages as the dialog's own loop does (each offered to the windows' own
    // translation first).
    static void PumpAsTheDialog() {
        MSG message{};
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    // The list of the picker's contents (the drawn item view inside it).
    static HWND ListOf(HWND dialog) {
        struct Search {
            HWND found{};
        } search;
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM data) -> BOOL {
                char16_t text[64] = {};
                GetWindowTextW(child, text, 63);
                if (std::u16string(text) == u"Image Render Window") {
                    reinterpret_cast<Search*>(data)->found = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    UiTestSession session;
    std::string root;
    std::string registry;
    std::string oldRegistry;
    std::vector<Os::DriveEntry> drives;
};

TEST_F(ContentPickersTest, TheMusicPickerHandsBackTheFileChosenInTheRequestsFolder) {
    MenuMusicRequest request;
    request.startUrl = u"file:///C:/music/";
    request.title = u"Menu music";
    request.filterName = u"Music";
    request.extensions = {u"mp3", u"wav"};
    request.windowRect = CRect(100, 50, 900, 650);
    MenuMusicPick pick;
    UiScript script(session);
    // Until the folder has been read, Ctrl+A chooses nothing and Enter opens nothing: a round of both
    // each time the dialog's loop is idle, until the choice has ended the picker.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> round = [&] {
        const HWND dialog = FindWindowW(nullptr, u"Menu music");
        const HWND list = dialog ? ListOf(dialog) : HWND();
        if (!list || std::chrono::steady_clock::now() > end) {
            return;
        }
        SetFocus(list);
        INPUT keys[6] = {};
        const WORD codes[6] = {VK_CONTROL, 'A', 'A', VK_CONTROL, VK_RETURN, VK_RETURN};
        for (int i = 0; i < 6; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = codes[i];
            keys[i].ki.dwFlags = (i == 2 || i == 3 || i == 5) ? DWORD{KEYEVENTF_KEYUP} : DWORD{0};
        }
        SendInput(6, keys, sizeof(INPUT));
        script.Advance(100).Call(round);
    };
    script.Call(round);
    script.Run([&] { pick = RunMusicPicker(request, nullptr); });
    EXPECT_EQ(pick.result, 1);
    ASSERT_EQ(pick.items.size(), 1u) << "the text file is not offered";
    EXPECT_EQ(pick.items[0].path, CString(u"C:\\music\\song.mp3"));
    EXPECT_FALSE(pick.items[0].needsDownload);
    EXPECT_EQ(pick.lastTreePath, CString(u"expl:///sn:Computer/C:/music/"));
    EXPECT_EQ(pick.lastWindowRect, CRect(100, 50, 900, 650));

    // The picker's item, copied as a media server's would be, after the picker's window has gone: the
    // download runs through the picker's own copy under the copy dialog.
    const PagesTesting::ProgramResources resources;
    ASSERT_TRUE(resources.Loaded());
    std::vector<PickedMusic> items = pick.items;
    items[0].needsDownload = true;
    std::vector<CString> fetched;
    UiScript copying(session);
    copying.Run([&] { fetched = DownloadPickedMusic(items, nullptr); });
    ASSERT_EQ(fetched.size(), 1u);
    const std::filesystem::path copy(Os::Utf16ToUtf8(fetched[0].GetString()));
    EXPECT_EQ(copy.filename().string(), "song.mp3");
    EXPECT_EQ(copy.parent_path().parent_path().string(),
              Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()));
    EXPECT_EQ(TestSupport::ReadFileBytes(copy.string()), "ID3");
}

TEST_F(ContentPickersTest, TheStillPickerClosedFromItsCaptionPicksNothing) {
    StillPickRequest request;
    request.title = u"Pictures";
    request.treePath = u"file:///C:/music/";
    request.disabledSources = 0xA0000008;
    StillPick pick;
    pick.result = 7;
    UiScript script(session);
    script.Call([&] {
        HWND dialog = FindWindowW(nullptr, u"Pictures");
        ASSERT_TRUE(dialog);
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    script.Run([&] { pick = RunStillPicker(request, nullptr); });
    EXPECT_EQ(pick.result, 0);
    EXPECT_TRUE(pick.items.empty());
}

} // namespace
} // namespace Velmora
