// The contents selection window in its dialog on the scripted driver over the test drives: the saved
// view it restores and the columns of a bag in another language, single selection without select-all,
// the records of the sources handled one per message in order (a folder removed, a folder above
// renamed away), OK and Cancel of the dialog; a picture of the dialog; opening a shortcut to a folder;
// a camera card put in and taken out while the window is open; the view buttons' pictures.
#include "PkrDrives.h"
#include "PkrSettle.h"

#include "browser/ContentsSelectionWnd.h"
#include "browser/UIContentsSelectionDialog.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRResourceScope.h"
#include "controls/UICategoryList.h"
#include "controls/UIExplorerTreeCtrl.h"
#include "controls/UIPathField.h"
#include "controls/UISourceTreeCtrl.h"
#include "controls/UIListViewCtrl.h"
#include "sources/PKRContentsManager.h"

#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/ShellLinkBytes.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace Velmora {
namespace {

constexpr const char16_t* kBox = u"expl:///sn:Computer/C:/box/";

class SelectionWindowTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        std::filesystem::create_directories(cRoot + "/box");
        TestSupport::WriteFileBytes(cRoot + "/box/a.jpg", "a");
        TestSupport::WriteFileBytes(cRoot + "/box/b.jpg", "bb");
        registry = TestSupport::MakeScratchFolder("registry");
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        oldRegistry = old ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
        manager = PKRContentsManager::GetInstance();
        ASSERT_TRUE(manager->Start());
    }
    void TearDown() override {
        if (dialog && dialog->GetSafeHwnd()) {
            dialog->DestroyWindow();
        }
        dialog.reset();
        PKRContentsManager::ReleaseInstance();
        ::setenv("VELMORA_REGISTRY_DIR", oldRegistry.c_str(), 1);
        PkrDrivesTest::TearDown();
    }
    // The modeless dialog over the box folder, once that folder has been read.
    ContentsSelectionWnd* Open() {
        manager->SetUITreePath(kBox);
        dialog = std::make_unique<UIContentsSelectionDialog>(nullptr);
        dialog->SetTitle(u"Choose the clips");
        EXPECT_TRUE(dialog->CreateModeless(nullptr));
        ContentsSelectionWnd* window = dialog->GetSelectionWnd();
        EXPECT_TRUE(Settle([&] {
            return window->GetLastStatus() == 7 && window->QueuedNotifications() == 0 &&
                   window->GetListView()->GetCount() == 2;
        }));
        return window;
    }
    bool Settle(const std::function<bool()>& done) { return PkrSettle(session, done); }

    UiTestSession session;
    PKRResourceScope scope;
    std::string registry;
    std::string oldRegistry;
    PKRContentsManager* manager = nullptr;
    std::unique_ptr<UIContentsSelectionDialog> dialog;
};

TEST_F(SelectionWindowTest, TheSavedViewIsRestoredAndABagInAnotherLanguageGetsTheDefaultColumns) {
    PKRUIProperty bag;
    bag.SetInt(100, 2);
    bag.SetInt(101, static_cast<int>(PKRPropertyId::SizeBytes));
    bag.SetInt(104, 220);
    const std::list<PKRUIColumnItem> columns{{PKRPropertyId::Title, 300, u"Nom", 1},
                                             {PKRPropertyId::SizeBytes, 50, u"Taille", 2}};
    bag.SetUIColumnList(&columns);
    manager->SetUIProperty(&bag);
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    UIListViewCtrl* list = window->GetListView();
    EXPECT_EQ(list->GetViewMode(), 3) << "100 = 2 is the rows";
    UIColumnModel* model = list->GetViewState();
    struct Column {
        uint32_t id;
        int width;
    };
    const Column expected[] = {{static_cast<uint32_t>(PKRPropertyId::Title), 188},
                               {static_cast<uint32_t>(PKRPropertyId::SizeBytes), 70},
                               {static_cast<uint32_t>(PKRPropertyId::TypeText), 100},
                               {static_cast<uint32_t>(PKRPropertyId::CreationTime), 100}};
    ASSERT_EQ(model->GetColumnCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model->GetColumn(i).id, expected[i].id) << i;
        EXPECT_EQ(model->GetColumn(i).width, expected[i].width) << i;
    }
    EXPECT_EQ(model->GetColumn(0).title, u"Name");
    EXPECT_EQ(list->GetSortProperty(), PKRPropertyId::SizeBytes) << "the sort is still restored";
    ASSERT_NE(window->GetSelectAllButton(), nullptr) << "several items may be chosen";
    EXPECT_EQ(window->GetHistory().Count(), 1u);

    // The window's end hands the view back to the manager.
    dialog->DestroyWindow();
    const PKRUIProperty* saved = manager->GetUIProperty();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetInt(100), 2);
    EXPECT_EQ(saved->GetInt(101), static_cast<int>(PKRPropertyId::SizeBytes));
    EXPECT_EQ(saved->GetUIColumnList()->size(), 4u);
}

TEST_F(SelectionWindowTest, SingleSelectionHasNoSelectAll) {
    manager->SetPluralSelection(1);
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSelectAllButton(), nullptr);
    EXPECT_TRUE(window->GetListView()->GetInnerWindow()->IsSingleSelection());
    EXPECT_EQ(window->GetListView()->GetViewMode(), 4) << "no bag: the report";
}

TEST_F(SelectionWindowTest, TheViewButtonsShowTheirPicturesWithTheCurrentModesChecked) {
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    const auto pixel = [&](int button, int x, int y) {
        const HWND face = window->GetViewButton(button)->GetSafeHwnd();
        UpdateWindow(face);
        HDC dc = GetDC(face);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(face, dc);
        return colour;
    };
    const COLORREF ground = RGB(0xEC, 0xEE, 0xF2), checkedGround = RGB(0xDC, 0xE6, 0xF4),
                   checkedEdge = RGB(0x5F, 0x7F, 0xA8), glyph = RGB(0x3A, 0x4A, 0x62),
                   checkedGlyph = RGB(0x26, 0x34, 0x4A);
    struct Face {
        int x, y;
        COLORREF normal;
    };
    // A point of each picture's own glyph (thumbnails' squares, rows' picture, groups' and the
    // report's header bars) and one of the ground beside it.
    const Face glyphs[4] = {{5, 5, glyph}, {5, 5, glyph}, {5, 4, glyph}, {5, 4, glyph}};
    for (const int mode : {4, 0}) {
        if (mode == 0) {
            window->SendMessage(WM_COMMAND, 0,
                                static_cast<LPARAM>(window->GetViewButton(0)->GetSafeHwnd().Value()));
            EXPECT_EQ(window->GetListView()->GetViewMode(), 0) << "the thumbnails' button";
        }
        const int current = mode == 4 ? 3 : 0;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", button " << i);
            const bool checked = i == current;
            EXPECT_EQ(pixel(i, glyphs[i].x, glyphs[i].y), checked ? checkedGlyph : glyphs[i].normal);
            EXPECT_EQ(pixel(i, 2, 18), checked ? checkedGround : ground);
            EXPECT_EQ(pixel(i, 0, 10), checked ? checkedEdge : ground);
        }
    }
    // Thumbnails and the report differ where the report has a line and the thumbnails none.
    EXPECT_EQ(pixel(3, 10, 8), glyph);
    EXPECT_EQ(pixel(0, 10, 8), checkedGround);
}

TEST_F(SelectionWindowTest, ThePickersCornerGrowsItsDialog) {
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    const HWND shell = dialog->GetSafeHwnd();
    RECT before{};
    GetWindowRect(shell, &before);
    RECT client{};
    GetClientRect(shell, &client);
    UiScript drag(session);
    drag.Press(shell, client.right - 3, client.bottom - 3)
        .MoveTo(shell, client.right + 47, client.bottom + 27)
        .Release(shell, client.right + 47, client.bottom + 27);
    drag.Run();
    RECT after{};
    GetWindowRect(shell, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 50) << "the status line's corner";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 30);
    RECT list{};
    window->GetListView()->GetWindowRect(&list);
    EXPECT_GT(list.right, before.right) << "the window within follows";
}

TEST_F(SelectionWindowTest, RecordsAreHandledOnePerMessageInOrder) {
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetCurrentUrl(), kBox);
    EXPECT_EQ(window->GetHeader()->GetTitle(), u"box");
    const WPARAM self = static_cast<WPARAM>(window->GetSafeHwnd().Value());
    // The open folder removed, then a folder above it renamed away: both wait in the queue.
    window->OnNotify(PKRNotification(PKRNotifyItemsRemoved, u"expl:///sn:Computer/C:/",
                                     std::list<std::u16string>{kBox}, 0));
    window->OnNotify(PKRNotification(PKRNotifyReadAgain, u"expl:///sn:Computer/C:/", 401));
    ASSERT_EQ(window->QueuedNotifications(), 2u);
    window->SendMessage(ContentsSelectionWnd::kNotificationMessage, self, 0);
    EXPECT_EQ(window->QueuedNotifications(), 1u) << "one record a message";
    EXPECT_EQ(window->GetListView()->GetCount(), 0) << "the removed folder's list is emptied";
    EXPECT_EQ(window->GetListView()->GetSource(), nullptr);
    EXPECT_EQ(window->GetHeader()->GetTitle(), u" ");
    EXPECT_EQ(window->GetCurrentUrl(), kBox) << "the second record is still waiting";
    window->SendMessage(ContentsSelectionWnd::kNotificationMessage, self, 0);
    EXPECT_EQ(window->GetCurrentUrl(), u"expl:///sn:Computer/") << "the parent of the renamed folder";
    // The posted messages find the queue empty and change nothing.
    UiTestSession::Pump();
    EXPECT_EQ(window->QueuedNotifications(), 0u);
    EXPECT_EQ(window->GetCurrentUrl(), u"expl:///sn:Computer/");
}

TEST_F(SelectionWindowTest, OkEndsWithTheChoiceAndCancelAndTheCaptionsCloseWithout) {
    // Thumbnails: the picture shows no file times.
    PKRUIProperty bag;
    bag.SetInt(100, 3);
    manager->SetUIProperty(&bag);
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    UIListViewWnd* inner = window->GetListView()->GetInnerWindow();
    EXPECT_FALSE(window->GetOkButton()->IsButtonEnabled());
    inner->SelectAll();
    EXPECT_TRUE(window->GetOkButton()->IsButtonEnabled());
    EXPECT_FALSE(window->GetSelectAllButton()->IsButtonEnabled()) << "2 of 2 chosen";
    std::vector<std::u16string> chosen;
    manager->GetSelectedUrls(&chosen);
    EXPECT_EQ(chosen, (std::vector<std::u16string>{std::u16string(kBox) + u"a.jpg",
                                                   std::u16string(kBox) + u"b.jpg"}));
    // The cells glide in, the tabs and the status line settle on the clock.
    auto placed = [&] { return PkrCellsPlaced(inner); };
    EXPECT_TRUE(Settle(placed));
    // The folder tree's icons come from its worker thread: the picture waits for the last of them.
    UIExplorerTreeCtrl* tree = window->GetExplorerTree();
    auto iconOf = [&](const char16_t* url) {
        TVITEMW read{};
        read.mask = TVIF_IMAGE;
        read.hItem = tree->FindItemByUrl(url);
        tree->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
        return read.iImage;
    };
    EXPECT_TRUE(Settle([&] {
        return iconOf(u"expl:///sn:Home/") == SHELL_ICON_FOLDER &&
               iconOf(u"expl:///sn:Computer/") == SHELL_ICON_COMPUTER &&
               iconOf(u"expl:///sn:Computer/C:/") == SHELL_ICON_DRIVE &&
               iconOf(u"expl:///sn:Computer/D:/") == SHELL_ICON_REMOVABLE_DRIVE &&
               iconOf(u"expl:///sn:Computer/E:/") == SHELL_ICON_OPTICAL_DRIVE;
    }));
    for (int tick = 0; tick < 30; ++tick) {
        session.Advance(33);
        UiTestSession::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The path field shows where the list is; the drive's folder is a new temporary one each run, so
    // the picture shows a fixed text in its place.
    CString shownPath;
    window->GetPathField()->GetWindowText(shownPath);
    EXPECT_EQ(std::u16string(shownPath.GetString()), Os::Utf8ToUtf16(cRoot) + u"/box");
    window->GetPathField()->SetWindowText(u"/drive-c/box");
    UiTestSession::Pump();
    session.CompareSnapshot(dialog->GetSafeHwnd(), VELMORA_PKR_SNAPSHOTS, "pkr_selection_dialog");

    // Enter goes nowhere; the caption's close is Cancel, which ends a modeless dialog.
    MSG enter{dialog->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(dialog->PreTranslateMessage(&enter));
    dialog->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(dialog->GetSafeHwnd());
    EXPECT_GT(dialog->GetWindowRect().right, dialog->GetWindowRect().left) << "its last rectangle kept";
}

TEST_F(SelectionWindowTest, OpeningAShortcutToAFolderGoesThereAndAnyOtherIsChosenLikeAnItem) {
    // A folder on the removable drive, whose shortcuts are listed as files.
    const std::string links = dRoot + "/links";
    std::filesystem::create_directories(links);
    std::filesystem::create_directories(cRoot + "/Trips/2024");
    const auto shortcut = [&](const std::string& name, const std::string& target) {
        const std::vector<uint8_t> bytes = TestSupport::FolderShortcut(target, u"");
        std::ofstream(links + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    shortcut("Trips.lnk", "C:\\Trips\\2024");
    shortcut("Album.LNK", "C:\\Trips\\2024");
    shortcut("clip.lnk", "C:\\box\\a.jpg");
    shortcut("gone.lnk", "C:\\Nowhere");
    // A link out of the folder is listed broken by the source, and so never shown to be followed.
    std::filesystem::create_directory_symlink(cRoot + "/Trips", links + "/out");
    constexpr const char16_t* kLinks = u"expl:///sn:Computer/D:/links/";
    struct Case {
        const char16_t* name;
        const char16_t* opened; // the folder the window goes to; null: chosen, the picker ends
    } const cases[] = {
        {u"Trips.lnk", u"expl:///sn:Computer/C:/Trips/2024/"},
        {u"Album.LNK", nullptr}, // the extension in upper case
        {u"clip.lnk", nullptr},
        {u"gone.lnk", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Os::Utf16ToUtf8(c.name));
        manager->SetUITreePath(kLinks);
        dialog = std::make_unique<UIContentsSelectionDialog>(nullptr);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ContentsSelectionWnd* window = dialog->GetSelectionWnd();
        const std::u16string item = std::u16string(kLinks) + c.name;
        UIListViewWnd* list = window->GetListView()->GetInnerWindow();
        ASSERT_TRUE(Settle([&] { return window->QueuedNotifications() == 0 && list->GetCount() == 4; }));
        EXPECT_FALSE(list->SelectOnlyUrl(std::u16string(kLinks) + u"out"))
            << "the link out is no row to open";
        ASSERT_TRUE(list->SelectOnlyUrl(item));
        UiTestSession::Pump();
        window->SendMessage(ContentsSelectionWnd::kOpenMessage, 0, 0);
        if (c.opened != nullptr) {
            ASSERT_TRUE(
                Settle([&] { return !dialog->GetSafeHwnd() || window->GetCurrentUrl() == c.opened; }));
            ASSERT_TRUE(dialog->GetSafeHwnd()) << "nothing chosen";
            EXPECT_EQ(window->GetCurrentUrl(), c.opened);
            EXPECT_EQ(window->GetExplorerTree()->GetCurrentUrl(), c.opened) << "the tree shows it";
            dialog->DestroyWindow();
        } else {
            EXPECT_TRUE(Settle([&] { return !dialog->GetSafeHwnd(); })) << "chosen: OK ended the picker";
            std::vector<std::u16string> chosen;
            manager->GetSelectedUrls(&chosen);
            EXPECT_EQ(chosen, std::vector<std::u16string>{item});
        }
        dialog.reset();
    }
}

TEST_F(SelectionWindowTest, ACameraCardPutInWhileOpenBringsItsCategoryAndTakingItOutRemovesIt) {
    PKRUIProperty bag;
    bag.SetInt(100, 3); // thumbnails: the picture shows no file times
    manager->SetUIProperty(&bag);
    ContentsSelectionWnd* window = Open();
    ASSERT_NE(window, nullptr);
    UICategoryList* categories = window->GetCategoryList();
    const auto names = [&] {
        std::vector<std::u16string> listed;
        for (const auto& entry : categories->GetEntries()) {
            listed.push_back(entry->m_name);
        }
        return listed;
    };
    const auto current = [&] {
        char16_t name[32] = {};
        return categories->GetCurrentName(name, 32) ? std::u16string(name) : std::u16string();
    };
    EXPECT_EQ(names(), std::vector<std::u16string>{u"EXPLORER"}) << "no card yet";
    EXPECT_EQ(window->GetCameraTree(), nullptr);

    // A card with a picture arrives: its category comes, the folders stay in view.
    std::filesystem::create_directories(dRoot + "/DCIM/100CANON");
    TestSupport::WriteFileBytes(dRoot + "/DCIM/100CANON/IMG_0001.JPG", "picture");
    ASSERT_TRUE(Settle([&] { return window->GetCameraTree() != nullptr; }));
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"EXPLORER", u"PERIPHERAL"}));
    EXPECT_EQ(current(), u"EXPLORER");
    EXPECT_TRUE(window->GetExplorerTree()->IsWindowVisible());
    EXPECT_FALSE(window->GetCameraTree()->IsWindowVisible());
    EXPECT_EQ(window->GetCurrentUrl(), kBox);

    // Its category shows the card's tree, with the card's folder in it.
    ASSERT_TRUE(categories->SelectByName(u"PERIPHERAL"));
    categories->NotifySelection();
    EXPECT_TRUE(window->GetCameraTree()->IsWindowVisible());
    EXPECT_FALSE(window->GetExplorerTree()->IsWindowVisible());
    EXPECT_TRUE(Settle(
        [&] { return window->GetCameraTree()->FindNodeByUrl(u"dcf:///D:/DCIM/", nullptr) != nullptr; }));
    UIListViewWnd* inner = window->GetListView()->GetInnerWindow();
    EXPECT_TRUE(Settle([&] { return PkrCellsPlaced(inner); }));
    for (int tick = 0; tick < 30; ++tick) {
        session.Advance(33);
        UiTestSession::Pump();
    }
    // The drive's folder is a new temporary one each run: the picture shows a fixed text in its place.
    window->GetPathField()->SetWindowText(u"/drive-c/box");
    UiTestSession::Pump();
    session.CompareSnapshot(dialog->GetSafeHwnd(), VELMORA_PKR_SNAPSHOTS, "pkr_selection_camera_card");

    // The card is taken out while its category is the current one: the first category takes over.
    std::filesystem::remove_all(dRoot + "/DCIM");
    ASSERT_TRUE(Settle([&] { return window->GetCameraTree() == nullptr; }));
    EXPECT_EQ(names(), std::vector<std::u16string>{u"EXPLORER"});
    EXPECT_EQ(current(), u"EXPLORER");
    EXPECT_TRUE(window->GetExplorerTree()->IsWindowVisible());
    EXPECT_TRUE(Settle([&] { return window->GetCurrentUrl() == u"expl:///"; }))
        << Os::Utf16ToUtf8(window->GetCurrentUrl());
}

// The owner of a modeless picker: what it heard and whether the picker's window was still there.
class HearingOwner : public CWnd {
public:
    std::vector<std::pair<UINT, bool>> heard;
    UIContentsSelectionDialog* dialog = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000) {
            heard.emplace_back(message, dialog && dialog->GetSafeHwnd());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SelectionWindowTest, AModelessOkTellsTheOwnerOnceAfterTheWindowHasGone) {
    HearingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_OVERLAPPED, RECT{0, 0, 50, 50}, nullptr, 0));
    manager->SetUITreePath(kBox);
    dialog = std::make_unique<UIContentsSelectionDialog>(&owner);
    owner.dialog = dialog.get();
    ASSERT_TRUE(dialog->CreateModeless(&owner));
    ContentsSelectionWnd* window = dialog->GetSelectionWnd();
    ASSERT_TRUE(
        Settle([&] { return window->GetLastStatus() == 7 && window->GetListView()->GetCount() == 2; }));
    window->GetListView()->SelectAll();
    window->SendMessage(WM_COMMAND, 0, static_cast<LPARAM>(window->GetOkButton()->GetSafeHwnd().Value()));
    UiTestSession::Pump();
    UiTestSession::Pump();
    EXPECT_FALSE(dialog->GetSafeHwnd());
    ASSERT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(owner.heard[0].first, RegisterWindowMessageW(u"ContentsSelectedOK"));
    EXPECT_FALSE(owner.heard[0].second) << "sent after the window was destroyed";
    std::vector<std::u16string> chosen;
    manager->GetSelectedUrls(&chosen);
    EXPECT_EQ(chosen.size(), 2u);
    owner.DestroyWindow();
}

} // namespace
} // namespace Velmora
