// The contents selection window in its dialog on the scripted driver over the test drives: the saved
// view it restores and the columns of a bag in another language, single selection without select-all,
// the records of the sources handled one per message in order (a folder removed, a folder above
// renamed away), OK and Cancel of the dialog; a picture of the dialog.
#include "PkrDrives.h"
#include "PkrSettle.h"

#include "browser/ContentsSelectionWnd.h"
#include "browser/UIContentsSelectionDialog.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRResourceScope.h"
#include "controls/UICategoryList.h"
#include "controls/UIExplorerTreeCtrl.h"
#include "controls/UIPathField.h"
#include "controls/UIListViewCtrl.h"
#include "sources/PKRContentsManager.h"

#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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
               iconOf(u"expl:///sn:Computer/C:/") == SHELL_ICON_DRIVE;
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
