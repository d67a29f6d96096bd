// The shell-folder tree over a test drive table and real scratch folders: the built tree (desktop,
// its folders, the drives node expanded), a folder chosen before the tree is built, the user's
// selections reported as 3024, the answers for the same, a file's and a missing path, the drive's own
// icon fetched in the background, and no thread left when the tree goes while icons load.
#include "ReelcraftShell/UIShellFolderCtrl.h"

#include "ShellControlsTesting.h"

#include "OsDoubles/TestDriveTable.h"
#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Messages.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// A dialog that counts the tree's 3024s.
class TreePanel : public ShellTesting::ControlsPanel {
public:
    int changes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counted and answered here; the dialog's own handling does not see it.
        if (message == UIShellFolderCtrl::kSelectionChanged) {
            ++changes;
            return 0;
        }
        return ControlsPanel::WindowProc(message, wParam, lParam);
    }
};

// Gives the tree a drive D: that is really a scratch folder, so a folder can be asked for by its
// drive path or by its native path. Each test calls Make itself, because creating the tree starts
// its threads and some tests prepare more folders first.
class ShellTreeTest : public ShellTesting::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_disk = TestSupport::MakeScratchFolder("shell-tree-disk");
        // Parents are created along the way, so the first entry makes Trips and Sea too. "City 10"
        // and "City 2" are there for the sorting: compared character by character, 10 would come
        // first.
        for (const char* folder :
             {"/Trips/Sea/Day 1", "/Trips/Mountains", "/Trips/City 10", "/Trips/City 2", "/Music"}) {
            std::filesystem::create_directories(m_disk + folder);
        }
        // A file among the folders: the tree must not list it and SelectFolder must refuse it.
        TestSupport::WriteFileBytes(m_disk + "/Trips/notes.txt", "x");
        // Letter and label together make the name shown in the tree, "Holiday (D:)".
        m_drives = {{u'D', Os::FromNativePath(m_disk), Os::DriveEntry::Kind::Fixed, u"/dev/test1", 0x1234,
                     u"Holiday"}};
        // Takes the address of the member, so the list has to stay in place until TearDown takes
        // it back.
        Os::SetTestDriveTable(&m_drives);
        ASSERT_TRUE(m_panel.Open(320, 360));
    }
    void TearDown() override {
        // The tree goes first, while the drive table it was built from is still set.
        if (m_panel.m_hWnd) {
            m_panel.DestroyWindow();
        }
        Os::SetTestDriveTable(nullptr);
        ControlsTest::TearDown();
    }
    bool Make() {
        // TVS_EDITLABELS is asked for on purpose: the first test checks that the control drops it.
        if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(10, 10, 310, 350), &m_panel,
                           UIShellFolderCtrl::kControlId)) {
            return false;
        }
        Font(m_tree);
        return true;
    }
    // Looks through one level only, from first along its siblings, and wants the exact text. Gives
    // 0 when nothing matches or when the level is empty.
    HTREEITEM Find(HTREEITEM first, const std::u16string& text) {
        for (HTREEITEM item = first; item != 0; item = m_tree.GetNextSiblingItem(item)) {
            if (std::u16string(m_tree.GetItemText(item)) == text) {
                return item;
            }
        }
        return 0;
    }
    std::vector<std::u16string> Texts(HTREEITEM first) {
        std::vector<std::u16string> texts;
        for (HTREEITEM item = first; item != 0; item = m_tree.GetNextSiblingItem(item)) {
            texts.emplace_back(m_tree.GetItemText(item));
        }
        return texts;
    }
    // The scratch folder's own path in UTF-16. Native("/Music") and D:\Music name the same folder,
    // and the tests use both forms.
    std::u16string Native(const std::string& relative) { return Os::FromNativePath(m_disk + relative); }

    std::string m_disk;
    std::vector<Os::DriveEntry> m_drives;
    TreePanel m_panel;
    UIShellFolderCtrl m_tree;
};

TEST_F(ShellTreeTest, AFolderChosenBeforeTheTreeIsBuiltIsSelectedOnceItIsWithoutAWord) {
    ASSERT_TRUE(Make());
    // The mask names four styles and three are expected: the control adds these itself, as Make
    // did not ask for them.
    EXPECT_EQ(m_tree.GetStyle() & (TVS_EDITLABELS | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS),
              TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS);
    EXPECT_EQ(m_tree.GetBkColor(), RGB(255, 255, 255));
    // The tree is built in the background and no message has been pumped since Make, so it is
    // still empty here.
    EXPECT_FALSE(m_tree.IsBuilt());
    EXPECT_FALSE(m_tree.SelectFolder(u"D:\\Trips\\Sea")) << "the tree cannot show it yet";
    // The refused call is remembered: the path waits here until the tree is built.
    EXPECT_EQ(std::u16string(m_tree.GetPendingPath()), u"D:\\Trips\\Sea");
    // Goes on while either half is unfinished, so afterwards the tree is built and the icons are
    // fetched too.
    ASSERT_TRUE(ShellTesting::PumpWhile([&] { return !m_tree.IsBuilt() || m_tree.IsFetchingIcons(); }));

    // The desktop with its folders, the drives node expanded, down to the chosen folder.
    const HTREEITEM root = m_tree.GetRootItem();
    EXPECT_EQ(std::u16string(m_tree.GetItemText(root)), u"Desktop");
    const std::vector<std::u16string> top = Texts(m_tree.GetChildItem(root));
    // Must stop the test when it fails, since the next lines read entries 1 and 2.
    ASSERT_EQ(top.size(), 3u) << "the documents folder, the computer and the network, whose shares would be file-system folders";
    EXPECT_EQ(top[1], u"Computer");
    EXPECT_EQ(top[2], u"Network");
    const HTREEITEM computer = Find(m_tree.GetChildItem(root), u"Computer");
    // Expanded by the control itself; the test has expanded nothing.
    EXPECT_TRUE(m_tree.GetItemState(computer, TVIS_EXPANDED) & TVIS_EXPANDED);
    const HTREEITEM drive = Find(m_tree.GetChildItem(computer), u"Holiday (D:)");
    ASSERT_NE(drive, 0u);
    const HTREEITEM trips = Find(m_tree.GetChildItem(drive), u"Trips");
    ASSERT_NE(trips, 0u);
    // The number counts as a number, so 2 comes before 10, and notes.txt is missing from the list.
    EXPECT_EQ(Texts(m_tree.GetChildItem(trips)),
              (std::vector<std::u16string>{u"City 2", u"City 10", u"Mountains", u"Sea"}))
        << "folders only, in the order a person reads them";
    // Each item carries its own handle as its data.
    EXPECT_EQ(m_tree.GetItemData(trips), trips);
    const HTREEITEM sea = Find(m_tree.GetChildItem(trips), u"Sea");
    EXPECT_EQ(m_tree.GetSelectedItem(), sea);
    EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), u"D:\\Trips\\Sea") << "the path as it was asked for";
    // Used up once the folder is selected.
    EXPECT_TRUE(std::u16string(m_tree.GetPendingPath()).empty());
    EXPECT_EQ(m_panel.changes, 0);

    // The drive got its own icon in the background; the folders keep the generic ones.
    TVITEMW info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    info.hItem = drive;
    m_tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iImage, SHELL_ICON_DRIVE);
    // The same structure is used again; its mask still asks for both images, and the item alone
    // changes.
    info.hItem = trips;
    m_tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iImage, m_tree.GetClosedFolderIcon());
    EXPECT_EQ(info.iSelectedImage, m_tree.GetOpenFolderIcon());
    Compare(m_panel.m_hWnd, "shell_folder_tree");
}

TEST_F(ShellTreeTest, TheUsersSelectionIsReportedAndPathsAreAnswered) {
    // Makes a second folder beside Trips that differs in case alone, which takes a file system
    // that tells case apart.
    std::filesystem::create_directories(m_disk + "/TRIPS");
    ASSERT_TRUE(Make());
    ASSERT_TRUE(ShellTesting::PumpWhile([&] { return !m_tree.IsBuilt() || m_tree.IsFetchingIcons(); }));
    EXPECT_TRUE(m_tree.SelectFolder(Native("/Music").c_str()));
    EXPECT_EQ(m_panel.changes, 0) << "a selection made by the program while visible";
    EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), Native("/Music")) << "the path as given";
    // Choosing the folder that is already selected succeeds as well.
    EXPECT_TRUE(m_tree.SelectFolder(Native("/Music").c_str()));
    EXPECT_TRUE(m_tree.SelectFolder(u"D:\\Trips"));
    // Kept to show below that D:\TRIPS is an item of its own.
    const HTREEITEM selected = m_tree.GetSelectedItem();
    EXPECT_TRUE(m_tree.SelectFolder(u"d:\\Trips")) << "the same path, the letter's case ignored";
    // The path keeps the form of the earlier call, with the capital D.
    EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), u"D:\\Trips");
    EXPECT_TRUE(m_tree.SelectFolder(u"D:\\TRIPS")) << "another folder whose name differs only in case";
    EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), u"D:\\TRIPS");
    EXPECT_NE(m_tree.GetSelectedItem(), selected);
    // Back to Music, so that the refused paths have a known selection to leave alone and the
    // user's click on Trips is a real change.
    EXPECT_TRUE(m_tree.SelectFolder(Native("/Music").c_str()));
    for (const std::u16string& bad :
         {Native("/Trips/notes.txt"), Native("/Trips/Missing"), std::u16string()}) {
        // The empty entry stands for a null pointer, so that case is refused like the file and the
        // missing folder.
        EXPECT_FALSE(m_tree.SelectFolder(bad.empty() ? nullptr : bad.c_str()));
        EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), Native("/Music")) << "nothing changes";
    }
    EXPECT_EQ(m_panel.changes, 0);

    // The user picks the drive's Trips: one 3024, and the path follows.
    const HTREEITEM computer = Find(m_tree.GetChildItem(m_tree.GetRootItem()), u"Computer");
    const HTREEITEM drive = Find(m_tree.GetChildItem(computer), u"Holiday (D:)");
    const HTREEITEM trips = Find(m_tree.GetChildItem(drive), u"Trips");
    // TVM_GETITEMRECT reads the item's handle from the start of the very rectangle it fills in, so
    // the handle has to be written there before the message is sent.
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = trips;
    ASSERT_TRUE(m_tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
    UiScript script(m_session);
    // TRUE above asked for the rectangle of the text alone, so 4 pixels in from its left edge lies
    // on the label and not on the expand button.
    script.Click(m_tree.m_hWnd, row.left + 4, (row.top + row.bottom) / 2).Run();
    EXPECT_EQ(m_tree.GetSelectedItem(), trips);
    EXPECT_EQ(m_panel.changes, 1);
    // For the user's choice the path comes from the tree's own item, in the native form and not as
    // D:\Trips.
    EXPECT_EQ(std::u16string(m_tree.GetSelectedPath()), Native("/Trips"));

    // A folder is listed when it is first expanded.
    const HTREEITEM music = Find(m_tree.GetChildItem(drive), u"Music");
    EXPECT_EQ(m_tree.GetChildItem(music), 0u);
    // Trips has folders on the disk and has been selected, yet holds no items: selecting does not
    // list a folder, expanding does.
    EXPECT_EQ(m_tree.GetChildItem(trips), 0u);
    m_tree.Expand(trips, TVE_EXPAND);
    const HTREEITEM sea = Find(m_tree.GetChildItem(trips), u"Sea");
    ASSERT_NE(sea, 0u);
    EXPECT_EQ(m_tree.GetChildItem(sea), 0u);
    m_tree.Expand(sea, TVE_EXPAND);
    // Sea was listed with Trips, but its own folder Day 1 appears only after Sea is expanded too.
    EXPECT_EQ(Texts(m_tree.GetChildItem(sea)), (std::vector<std::u16string>{u"Day 1"}));
}

TEST_F(ShellTreeTest, DestroyingTheTreeWhileIconsLoadLeavesNoThread) {
    // 300 folders give the icon thread enough to do to be still at work when the tree is
    // destroyed.
    for (int index = 0; index < 300; ++index) {
        std::filesystem::create_directories(m_disk + "/Many/" + std::to_string(index));
    }
    // Counts both kinds of thread before the tree exists, as the level to return to.
    const size_t threads = ShellTesting::NamedThreadCount(
        {UIShellFolderCtrl::kBuilderThreadName, UIShellFolderCtrl::kIconThreadName});
    ASSERT_TRUE(Make());
    EXPECT_GE(ShellTesting::NamedThreadCount(
                  {UIShellFolderCtrl::kBuilderThreadName, UIShellFolderCtrl::kIconThreadName}),
              threads + 2)
        << "the builder and the icon thread";
    // Waits for the tree alone and not for the icons, unlike the other tests.
    ASSERT_TRUE(ShellTesting::PumpWhile([&] { return !m_tree.IsBuilt(); }));
    const HTREEITEM computer = Find(m_tree.GetChildItem(m_tree.GetRootItem()), u"Computer");
    const HTREEITEM drive = Find(m_tree.GetChildItem(computer), u"Holiday (D:)");
    m_tree.Expand(drive, TVE_EXPAND);
    // Lists the 300 folders and so queues their icons. Nothing is pumped between this and the
    // destruction, which keeps the fetching under way.
    m_tree.Expand(Find(m_tree.GetChildItem(drive), u"Many"), TVE_EXPAND);
    EXPECT_TRUE(m_tree.IsFetchingIcons());
    const auto start = std::chrono::steady_clock::now();
    // Destroys the tree's window alone; the panel is left to TearDown.
    m_tree.DestroyWindow();
    // Destroying has to cut the icon work short, not sit it out, or the window's thread would be
    // held up meanwhile.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(ShellTesting::ThreadsSettleAt(
        {UIShellFolderCtrl::kBuilderThreadName, UIShellFolderCtrl::kIconThreadName}, threads));
}

} // namespace
} // namespace Velmora
