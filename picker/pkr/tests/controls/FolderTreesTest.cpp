// The folder trees on the system tree view over a test drive table: the shell-folder tree's styles by
// the simple-folder setting, the computer's drives (never touched), folders without sub-folders,
// opening a path, the delayed choice of the current path, its worker joined at destruction, drags and
// drops (a described file's name cut to a plain one); the explorer tree over the contents manager's
// explorer source: navigation, the chain of listings, the top that never closes, the delayed report
// (4031) and the skipped URL; pictures of both trees.
#include "controls/PKRResourceScope.h"
#include "controls/PKRShellFolderTree.h"
#include "controls/UIExplorerTreeCtrl.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRShellFolderNode.h"

#include "ManagerFixture.h"
#include "PkrFolderPage.h"
#include "ScrollTestSupport.h"

#include "Ole/Ole.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Window.h"
#include "os/Win32Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>

namespace Velmora {
namespace {

// A window of the framework's, so the trees hear their own notifications; it keeps the 4031s.
class TreeParent : public CWnd {
public:
    bool Make(int width, int height) {
        return CreateEx(0, AfxRegisterWndClass(0), u"Folder trees", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                        20, 20, width, height, HWND(), HMENU(), nullptr) != FALSE;
    }
    // One entry arrives for each report, holding the wParam, which the navigation test compares
    // with the tree window's handle. A test that counts reports clears the list first, after a
    // pump, so that earlier ones are not counted again.
    std::vector<WPARAM> reports;

protected:
    // The report is answered here and goes no further. Other messages must reach CWnd, which sends
    // a child control's notifications back to the control's own class; without that the trees
    // would not hear them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UIExplorerTreeCtrl::kUrlChangedMessage) {
            reports.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Creates the key if it is missing and stores the value as a DWORD. Both callers write before they
// make their tree. The assertion leaves only this function when it fails, so the calling test
// would go on with the old setting.
void WriteSimpleFolderView(DWORD value) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"FriendlyTree", 0, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegCloseKey(key);
}

// Holds one tree at a time in m_tree. The helpers below read that member and not the reference a
// test keeps, so Make has to run before any of them is called. Explorer trees are kept through the
// same pointer, so both fixtures share the helpers.
class PkrFolderTreesTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        // The base goes first, because T is appended to the drives after it and so comes last: the
        // computer test expects four drives and takes T at index 3.
        PkrDrivesTest::SetUp();
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        tRoot = TestSupport::MakeScratchFolder("drive-t");
        // Missing parents are created too, so the drive's top level holds a, b and Clips. b has no
        // sub-folder, which the test of the lost button needs, and a has two, so that opening one
        // of them brings a sibling.
        for (const char* folder : {"a/x", "a/y", "b", "Clips/2024"}) {
            std::filesystem::create_directories(tRoot + "/" + folder);
        }
        // The stream is a temporary that closes at the end of the statement, so the four bytes are
        // on disk before a tree or a drop reads the file.
        std::ofstream(tRoot + "/a/x/clip.mpg") << "clip";
        drives.emplace_back(u'T', Os::Utf8ToUtf16(tRoot), Os::DriveEntry::Kind::Fixed, u"/dev/sdc1",
                            0x00CD0001, u"VIDEOS");
        // The table is handed over after T has been added to it.
        Os::SetTestDriveTable(&drives);
        registry = TestSupport::MakeScratchFolder("registry");
        // getenv gives null for a variable that is not set, and a std::string cannot be built from
        // null. The text is copied before setenv runs, since that call may invalidate the pointer.
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        oldRegistry = old ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
        ASSERT_TRUE(m_parent.Make(260, 300));
    }
    void TearDown() override {
        // The styles test has already reset m_tree, another test has destroyed the window but kept
        // the object, and the tour page test makes no tree here, so both the pointer and the
        // handle are checked.
        if (m_tree && m_tree->GetSafeHwnd()) {
            m_tree->DestroyWindow();
        }
        // The tree object goes while its parent window still exists, and the contents manager is
        // released after both. The registry folder is switched back once they are gone.
        m_tree.reset();
        if (m_parent.GetSafeHwnd()) {
            m_parent.DestroyWindow();
        }
        PKRContentsManager::ReleaseInstance();
        ::setenv("VELMORA_REGISTRY_DIR", oldRegistry.c_str(), 1);
        PkrDrivesTest::TearDown();
    }
    // Returns the concrete type while m_tree keeps ownership, so the reference is good until
    // m_tree is reset or Make runs again. TVS_EDITLABELS is passed on purpose: the styles test
    // checks that a tree made with false does not keep it.
    template <class Tree, class... Arguments> Tree& Make(Arguments... arguments) {
        auto tree = std::make_unique<Tree>(arguments...);
        Tree& made = *tree;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(
            tree->CreateTree(0, WS_VISIBLE | WS_BORDER | TVS_EDITLABELS, RECT{0, 0, 240, 280}, &m_parent, 1));
        m_tree = std::move(tree);
        return made;
    }
    // Looks at direct children already in the tree and compares with case, so the parent must have
    // been opened before. Gives 0 when no child matches, and the first one when several do.
    HTREEITEM ChildNamed(HTREEITEM parent, const char16_t* name) {
        for (HTREEITEM child = m_tree->GetChildItem(parent); child;
             child = m_tree->GetNextSiblingItem(child)) {
            if (m_tree->GetItemText(child) == name) {
                return child;
            }
        }
        return 0;
    }
    // Keeps the order in which the control shows the siblings, so comparing the result with a list
    // checks the sorting as well as the names.
    std::vector<std::u16string> Names(HTREEITEM parent) {
        std::vector<std::u16string> names;
        for (HTREEITEM child = m_tree->GetChildItem(parent); child;
             child = m_tree->GetNextSiblingItem(child)) {
            names.emplace_back(static_cast<const char16_t*>(m_tree->GetItemText(child)));
        }
        return names;
    }
    // Reads the flag that makes the control draw a button, not the number of child rows: a drive
    // that was never opened answers 1 with nothing below it.
    int ChildrenMark(HTREEITEM item) {
        TVITEMW read{};
        read.mask = TVIF_CHILDREN;
        read.hItem = item;
        m_tree->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
        return read.cChildren;
    }
    bool Expanded(HTREEITEM item) { return (m_tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    // Gives a point for the mouse inside an item's text, in the tree's client coordinates. A label
    // from 40 to 90 across and 32 to 48 down gives (44, 40). The point holds until rows above are
    // added, opened or closed, so take it after the tree has its final shape.
    POINT LabelOf(HTREEITEM item, int dx = 4) {
        RECT label{};
        // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle that it
        // then fills; TRUE asks for the text alone and not the whole row. The result is not
        // checked, so the item must be visible, with its parents open.
        std::memcpy(&label, &item, sizeof item);
        m_tree->SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        return POINT{label.left + dx, (label.top + label.bottom) / 2};
    }
    // Lets the icon worker's answers in.
    void Settle() {
        // Gives up after 50 rounds of at least 2 ms without failing the test, so a caller that
        // depends on a certain icon has to check it afterwards, or use SettleUntil. A tree without
        // a worker skips the wait.
        for (int i = 0; i < 50 && m_tree->GetIconWorker() && m_tree->GetIconWorker()->Pending() > 0; ++i) {
            UiTestSession::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // An empty queue does not show that the window has handled the last answers, so messages
        // are pumped twice more after the loop.
        UiTestSession::Pump();
        UiTestSession::Pump();
    }

    int IconOf(HTREEITEM item) {
        TVITEMW read{};
        read.mask = TVIF_IMAGE;
        read.hItem = item;
        m_tree->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
        return read.iImage;
    }
    // Lets the icon worker's answers in until `done` (at most 3 s).
    bool SettleUntil(const std::function<bool()>& done) {
        // The condition is tested before the deadline: one that already holds returns without
        // pumping, and one that comes true in the last round still counts. The steady clock keeps
        // a change of the system time from shortening or stretching the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            UiTestSession::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Members are destroyed in reverse order, so the session, declared first, outlives the
    // resource scope, the parent window and the tree.
    UiTestSession m_session;
    PKRResourceScope m_scope;
    std::string tRoot;
    std::string registry;
    std::string oldRegistry;
    TreeParent m_parent;
    std::unique_ptr<PKRShellFolderTree> m_tree;
};

TEST_F(PkrFolderTreesTest, TheSimpleFolderViewSettingChoosesTheTreesStyles) {
    const DWORD lined = TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS;
    const DWORD simple = TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_SINGLEEXPAND;
    // Limits the comparison to these tree styles and leaves out window bits such as WS_VISIBLE.
    // TVS_EDITLABELS is in the mask but in neither expected value, so the comparison fails if the
    // tree keeps it.
    const DWORD mask = lined | simple | TVS_EDITLABELS;
    // The row without a value has to come first: a value once written stays in the scratch
    // registry for the later rounds, so its absence could not be tested after 0 or 1.
    const struct {
        int setting; // -1: no value
        DWORD styles;
    } cases[] = {{-1, lined}, {0, lined}, {1, simple}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.setting);
        if (each.setting >= 0) {
            WriteSimpleFolderView(static_cast<DWORD>(each.setting));
        }
        PKRShellFolderTree& tree = Make<PKRShellFolderTree>(false);
        char16_t className[64] = {};
        GetClassNameW(tree.GetSafeHwnd(), className, 64);
        EXPECT_EQ(std::u16string(className), u"SysTreeView32");
        EXPECT_EQ(tree.SendMessage(TVM_GETINDENT), 16);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(tree.GetSafeHwnd(), GWL_STYLE)) & mask, each.styles)
            << "label editing is off";
        EXPECT_EQ(tree.IsSimpleFolderView(), each.setting == 1);
        // Each round needs a new tree, made after its setting was written. The reference is dead
        // after the reset.
        tree.DestroyWindow();
        m_tree.reset();
    }
}

TEST_F(PkrFolderTreesTest, TheComputerListsItsDrivesUntouchedAndPathsOpenDownToTheirFolder) {
    PKRShellFolderTree& tree = Make<PKRShellFolderTree>(false);
    tree.ResetToDesktop();
    const HTREEITEM desktop = tree.GetRootItem();
    ASSERT_NE(desktop, 0u);
    EXPECT_TRUE(Expanded(desktop));
    const HTREEITEM computer = tree.FindSpecialFolder(CSIDL_DRIVES);
    ASSERT_NE(computer, 0u);
    EXPECT_NE(tree.FindSpecialFolder(CSIDL_NETWORK), 0u);
    // The computer is a place without a file path, so the answer is empty; the same item later
    // yields no drag data and accepts no drop.
    EXPECT_EQ(tree.PathOf(computer), u"");
    tree.Expand(computer, TVE_EXPAND);
    // The optical drive without a medium is listed: a drive's attributes are never read.
    const std::vector<std::u16string> drivesShown = Names(computer);
    // Fatal, because the fourth name is read by index below.
    ASSERT_EQ(drivesShown.size(), 4u);
    for (HTREEITEM drive = tree.GetChildItem(computer); drive; drive = tree.GetNextSiblingItem(drive)) {
        EXPECT_EQ(ChildrenMark(drive), 1) << "a button on every drive";
    }
    // T's label is taken from the list and not spelled out; the path on the next line proves that
    // the right drive was found.
    const HTREEITEM t = ChildNamed(computer, drivesShown[3].c_str());
    EXPECT_EQ(tree.PathOf(t), u"T:\\");

    // A folder without sub-folders loses its button once opened.
    const HTREEITEM b = tree.OpenPath(u"T:\\b");
    ASSERT_NE(b, 0u);
    EXPECT_EQ(tree.PathOf(b), u"T:\\b");
    tree.Expand(b, TVE_EXPAND);
    EXPECT_EQ(ChildrenMark(b), 0);
    // Case is ignored in the order: by character code the capital C (0x43) would put Clips before
    // a (0x61). Opening b has also brought in its siblings.
    EXPECT_EQ(Names(t), (std::vector<std::u16string>{u"a", u"b", u"Clips"})) << "sorted by name";

    const HTREEITEM x = tree.OpenPath(u"T:\\a\\x");
    ASSERT_NE(x, 0u);
    EXPECT_EQ(tree.PathOf(x), u"T:\\a\\x");
    // Opening a path expands the levels above the target, so a is open although the test never
    // expanded it.
    EXPECT_TRUE(Expanded(ChildNamed(t, u"a")));
    EXPECT_EQ(tree.FindItemByPath(u"t:\\A\\x", 0), x) << "without case";
    // A last part that does not exist gives 0, not the nearest folder that does.
    EXPECT_EQ(tree.OpenPath(u"T:\\a\\nothing"), 0u);

    // A network path walks from the network places, which hold nothing here.
    EXPECT_EQ(tree.OpenPath(u"\\\\server\\share"), 0u);

    // The folders' own icons came from the worker.
    Settle();
    TVITEMW read{};
    read.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    read.hItem = computer;
    tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.iImage, SHELL_ICON_COMPUTER);
    read.hItem = t;
    tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.iImage, SHELL_ICON_DRIVE);
    tree.SelectItem(x);
    PkrScrollTest::CompareSnapshot(m_session, tree.GetSafeHwnd(), u"pkr_shell_tree.png");

    // Destroyed with icons still asked for, the worker is joined.
    tree.Expand(ChildNamed(t, u"Clips"), TVE_EXPAND);
    // Taken before the window is destroyed and read after it: the test relies on the worker object
    // living on with the tree in m_tree while its thread has ended.
    PKRFolderIconWorker* worker = tree.GetIconWorker();
    tree.DestroyWindow();
    EXPECT_FALSE(worker->IsRunning());
}

TEST_F(PkrFolderTreesTest, TheSimpleFolderViewShowsNoLinesAndOneOpenBranch) {
    WriteSimpleFolderView(1);
    PKRShellFolderTree& tree = Make<PKRShellFolderTree>(false);
    tree.ResetToDesktop();
    tree.OpenPath(u"T:\\a\\x");
    // With TVS_SINGLEEXPAND the control opens the branch that is chosen and closes the others, so
    // the selection shapes the rows in the picture.
    tree.SelectItem(tree.FindItemByPath(u"T:\\a", 0));
    Settle();
    // Measured after the selection, which can move the rows. The mouse then rests on the label
    // because TVS_TRACKSELECT draws the item under the pointer differently, and the picture is to
    // show that.
    const POINT clips = LabelOf(tree.FindItemByPath(u"T:\\Clips", 0));
    UiScript(m_session).Advance(1000).MoveTo(tree.GetSafeHwnd(), clips.x, clips.y).Run();
    PkrScrollTest::CompareSnapshot(m_session, tree.GetSafeHwnd(), u"pkr_shell_tree_simple.png");
}

TEST_F(PkrFolderTreesTest, TheToursFolderPageShowsTheDrives) {
    // Drawn once the worker has answered the icons of the computer, its drives and the network.
    PkrScrollTest::CompareTourPage<PkrFolderPage>(
        m_session, u"Folder page", u"pkr_folder_page.png", [&](HWND page) {
            // The page creates its own tree, two levels down as the first child of its first
            // child. m_tree is null in this test, so the helpers that read it, Settle among them,
            // cannot be used, and the messages go to the window directly.
            const HWND window = ::Velmora::GetWindow(::Velmora::GetWindow(page, GW_CHILD), GW_CHILD);
            ASSERT_TRUE(window);
            const auto next = [&](WPARAM how, HTREEITEM item) {
                return static_cast<HTREEITEM>(
                    ::Velmora::SendMessageW(window, TVM_GETNEXTITEM, how, static_cast<LPARAM>(item)));
            };
            const auto iconOf = [&](HTREEITEM item) {
                TVITEMW read{};
                read.mask = TVIF_IMAGE;
                read.hItem = item;
                ::Velmora::SendMessageW(window, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
                return read.iImage;
            };
            HTREEITEM computer = 0;
            HTREEITEM network = 0;
            // Tells the places apart by position and not by name: the first child of the top that
            // has rows below it is taken as the computer, the last child as the network. The
            // assertion after the loop catches the case where both are the same item.
            for (HTREEITEM item = next(TVGN_CHILD, next(TVGN_ROOT, 0)); item; item = next(TVGN_NEXT, item)) {
                computer = computer ? computer : (next(TVGN_CHILD, item) ? item : 0);
                network = item;
            }
            ASSERT_TRUE(computer && network && computer != network);
            std::vector<HTREEITEM> drives;
            for (HTREEITEM drive = next(TVGN_CHILD, computer); drive; drive = next(TVGN_NEXT, drive)) {
                drives.push_back(drive);
            }
            EXPECT_EQ(drives.size(), 4u);
            EXPECT_TRUE(SettleUntil([&] {
                // A drive that still shows a plain or open folder has not had its answer yet. The
                // wait asks for any other icon, since the test drives are of several kinds.
                for (HTREEITEM drive : drives) {
                    if (iconOf(drive) == SHELL_ICON_FOLDER || iconOf(drive) == SHELL_ICON_OPEN_FOLDER) {
                        return false;
                    }
                }
                return iconOf(computer) == SHELL_ICON_COMPUTER && iconOf(network) == SHELL_ICON_NETWORK;
            }));
        });
}

TEST_F(PkrFolderTreesTest, TheCurrentPathFollowsAChoice200MsAfterTheLast) {
    PKRShellFolderTree& tree = Make<PKRShellFolderTree>(false);
    tree.ResetToDesktop();
    const HTREEITEM a = tree.OpenPath(u"T:\\a");
    const HTREEITEM b = tree.OpenPath(u"T:\\b");
    ASSERT_TRUE(a && b);
    const HWND window = tree.GetSafeHwnd();

    // A first click beside every label chooses nothing.
    RECT client{};
    ::Velmora::GetClientRect(window, &client);
    // Six pixels from the right edge and level with a's label, so the click hits the row but not
    // its text.
    const POINT beside{client.right - 6, LabelOf(a).y};
    // The second before a click keeps it from pairing with an earlier one into a double-click. The
    // 300 ms after it exceed the delay of 200, so a choice made by mistake would show in the path.
    UiScript(m_session).Advance(1000).Click(window, beside.x, beside.y).Advance(300).Run();
    EXPECT_EQ(tree.GetSelectedItem(), 0u);
    EXPECT_EQ(tree.GetCurrentPath(), u"");

    // A click on a label: the path 200 ms later.
    const POINT onA = LabelOf(a);
    // The selection changes at once and the path only later: at 199 ms it is still empty, and one
    // more millisecond brings the change.
    UiScript(m_session).Advance(1000).Click(window, onA.x, onA.y).Advance(199).Run();
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(tree.GetCurrentPath(), u"");
    UiScript(m_session).Advance(1).Run();
    EXPECT_EQ(tree.GetCurrentPath(), u"T:\\a");

    // Choices 100 ms apart: once, the last, 200 ms after it.
    const POINT onB = LabelOf(b);
    const POINT onX = LabelOf(tree.OpenPath(u"T:\\a\\y"));
    // The second choice restarts the delay. After the last step 250 ms have passed since the first
    // click but 150 since the second, so the path has not moved; 50 more make the 200.
    UiScript(m_session)
        .Advance(1000)
        .Click(window, onB.x, onB.y)
        .Advance(100)
        .Click(window, onX.x, onX.y)
        .Advance(150)
        .Run();
    EXPECT_EQ(tree.GetCurrentPath(), u"T:\\a") << "not yet, and never b";
    UiScript(m_session).Advance(50).Run();
    EXPECT_EQ(tree.GetCurrentPath(), u"T:\\a\\y");
}

TEST_F(PkrFolderTreesTest, FoldersDragOutAsFilesAndADescribedFileTakesAPlainNameOnly) {
    PKRShellFolderTree& tree = Make<PKRShellFolderTree>(true);
    tree.ResetToDesktop();
    const HTREEITEM b = tree.OpenPath(u"T:\\b");
    ASSERT_NE(b, 0u);
    const HTREEITEM x = tree.OpenPath(u"T:\\a\\x");

    // What a folder's drag offers: its path as CF_HDROP and its ID list in an array of one.
    std::unique_ptr<COleDataSource, void (*)(COleDataSource*)> offered(
        tree.MakeDragData(x), [](COleDataSource* s) { s->InternalRelease(); });
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(tree.MakeDragData(tree.FindSpecialFolder(CSIDL_DRIVES)), nullptr) << "no path";
    COleDataObject reading;
    // FALSE leaves the reference with the data source, which must therefore outlive the reader;
    // being declared later, the reader is destroyed first.
    reading.Attach(static_cast<IDataObject*>(offered->GetInterface(&IID_IDataObject)), FALSE);
    HGLOBAL files = reading.GetGlobalData(CF_HDROP);
    ASSERT_NE(files, nullptr);
    {
        const auto* header = static_cast<const DROPFILES*>(GlobalLock(files));
        // The text starts right after the 20-byte DROPFILES: 4 for the offset, 8 for the point and
        // 4 for each flag. As fWide is FALSE, the path is read as single-byte characters.
        EXPECT_EQ(header->pFiles, 20u);
        EXPECT_EQ(header->pt.x, 400);
        EXPECT_EQ(header->pt.y, 400);
        EXPECT_EQ(header->fNC, TRUE);
        EXPECT_EQ(header->fWide, FALSE);
        EXPECT_STREQ(reinterpret_cast<const char*>(header) + 20, "T:\\a\\x");
        GlobalUnlock(files);
    }
    GlobalFree(files);
    HGLOBAL array =
        reading.GetGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)));
    ASSERT_NE(array, nullptr);
    {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(array));
        UINT head[3];
        std::memcpy(head, bytes, sizeof head);
        EXPECT_EQ(head[0], 1u);
        // The header is three UINTs, the count and two offsets, so the parent's list starts at
        // byte 12. Two zero bytes for the empty list and one of padding put the folder's own list
        // at 15.
        EXPECT_EQ(head[1], 12u);
        EXPECT_EQ(head[2], 15u);
        EXPECT_EQ(bytes[12] | bytes[13] | bytes[14], 0) << "the desktop's empty list and a padding byte";
        // The parent is the desktop, so a list relative to it is the same as the node's absolute
        // list.
        EXPECT_TRUE(
            ILIsEqual(reinterpret_cast<LPCITEMIDLIST>(bytes + 15), tree.NodeOf(x)->GetAbsoluteList()));
        GlobalUnlock(array);
    }
    GlobalFree(array);

    // Described files: only plain names reach the target, never a path above it.
    const auto descriptor = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW));
    const auto contents = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_FILECONTENTS));
    IDataObject* data = nullptr;
    ASSERT_EQ(CreateOleDataObject(&data), S_OK);
    const char16_t* names[] = {u"..\\evil", u"..", u"notes.txt"};
    // A file group is a 4-byte count followed by the descriptors without a gap, so descriptor i
    // starts at 4 + i * sizeof(FILEDESCRIPTORW).
    HGLOBAL group = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + 3 * sizeof(FILEDESCRIPTORW));
    {
        auto* bytes = static_cast<uint8_t*>(GlobalLock(group));
        const UINT count = 3;
        std::memcpy(bytes, &count, sizeof count);
        for (UINT i = 0; i < count; ++i) {
            FILEDESCRIPTORW file{};
            file.dwFlags = FD_UNICODE;
            // Copies the terminator too, at two bytes a character: notes.txt has 9 characters and
            // takes 20 bytes.
            std::memcpy(file.cFileName, names[i], (std::char_traits<char16_t>::length(names[i]) + 1) * 2);
            std::memcpy(bytes + 4 + i * sizeof file, &file, sizeof file);
        }
        GlobalUnlock(group);
    }
    FORMATETC whole{descriptor, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM groupMedium{TYMED_HGLOBAL, group, nullptr};
    // TRUE passes ownership of the memory to the data object, so neither the group nor the
    // contents blocks are freed here.
    ASSERT_EQ(data->SetData(&whole, &groupMedium, TRUE), S_OK);
    for (LONG i = 0; i < 3; ++i) {
        const std::string text = "contents " + std::to_string(i);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size());
        std::memcpy(GlobalLock(block), text.data(), text.size());
        GlobalUnlock(block);
        // The index in the format says which descriptor the contents belong to. It counts the
        // refused names as well: notes.txt is the third descriptor and must read "contents 2",
        // where counting only the written files would give it "contents 1".
        FORMATETC part{contents, nullptr, DVASPECT_CONTENT, i, TYMED_HGLOBAL};
        STGMEDIUM medium{TYMED_HGLOBAL, block, nullptr};
        ASSERT_EQ(data->SetData(&part, &medium, TRUE), S_OK);
    }
    COleDataObject dropped;
    // TRUE hands over the reference from CreateOleDataObject, so the wrapper releases it and the
    // test does not.
    dropped.Attach(data, TRUE);
    ASSERT_TRUE(tree.DropOn(b, &dropped, false));
    std::string read;
    std::getline(std::ifstream(tRoot + "/b/evil"), read);
    EXPECT_EQ(read, "contents 0");
    // If the file is missing, getline leaves the string as it was, here "contents 0", so the
    // comparison still fails.
    std::getline(std::ifstream(tRoot + "/b/notes.txt"), read);
    EXPECT_EQ(read, "contents 2");
    EXPECT_FALSE(std::filesystem::exists(tRoot + "/evil")) << "nothing above the target";
    size_t inB = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tRoot + "/b")) {
        ++inB;
    }
    EXPECT_EQ(inB, 2u) << "\"..\" is not written at all";

    // Dropped files are copied in; into their own folder they take new names.
    HGLOBAL list = CreateDropFiles({u"T:\\a\\x\\clip.mpg"});
    // The source takes over the memory of the list, and one source serves three drops. It is
    // released at the end, after the wrapper that borrows its interface has let go.
    COleDataSource* source = new COleDataSource;
    source->CacheGlobalData(CF_HDROP, list);
    COleDataObject fileDrop;
    fileDrop.Attach(static_cast<IDataObject*>(source->GetInterface(&IID_IDataObject)), FALSE);
    EXPECT_TRUE(tree.DropOn(b, &fileDrop, false));
    // The file already lies in this folder, so the copy is written beside it as "clip - Copy.mpg"
    // and the original keeps its name.
    EXPECT_TRUE(tree.DropOn(x, &fileDrop, false));
    EXPECT_TRUE(std::filesystem::exists(tRoot + "/b/clip.mpg"));
    EXPECT_TRUE(std::filesystem::exists(tRoot + "/a/x/clip - Copy.mpg"));
    EXPECT_FALSE(tree.DropOn(tree.FindSpecialFolder(CSIDL_DRIVES), &fileDrop, false))
        << "no folder to drop in";
    fileDrop.Release();
    source->InternalRelease();
}

// The explorer tree over the process's manager and its explorer source, the manager's records handed
// to the tree as the selection window hands them.
class PkrExplorerTreeTest : public PkrFolderTreesTest {
protected:
    void SetUp() override {
        PkrFolderTreesTest::SetUp();
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        // The observer is added before the manager starts, so that it hears the first records too.
        manager->AddObserver(&m_observer);
        ASSERT_TRUE(manager->Start());
        ASSERT_TRUE(manager->BuildTree());
    }
    void TearDown() override {
        // Has to come before the base's TearDown, which releases the manager that still holds a
        // pointer to this fixture's observer.
        PKRContentsManager::GetInstance()->RemoveObserver(&m_observer);
        PkrFolderTreesTest::TearDown();
    }
    // Hands every record that came to the tree; true when one ended the listing of `url`.
    bool Relay(UIExplorerTreeCtrl& tree, const std::u16string& url = {}) {
        bool ended = false;
        for (const PKRNotification& record : m_observer.Take()) {
            std::list<std::u16string> children;
            // Records with these two values are handed on with an empty list. For the others the
            // children are read at the moment of relaying, so the list is the manager's present
            // state and may be newer than the record.
            if (record.param != 401 && record.param != 402) {
                PKRContentsManager::GetInstance()->GetChildren(&children, record.url.c_str(), false);
            }
            tree.OnContentsChanged(children, record.url.c_str(), record);
            if (record.code == PKRNotifyListingEnded) {
                // Endings of other URLs are kept as well, because a single batch can finish
                // several levels and a later RelayUntil would wait in vain for one already taken.
                m_ended.insert(record.url);
                ended = ended || record.url == url;
            }
        }
        return ended;
    }
    // Relays until the listing of `url` ended (it may have ended among the records relayed before:
    // opening a level lists it at once).
    void RelayUntil(UIExplorerTreeCtrl& tree, const std::u16string& url) {
        while (m_ended.count(url) == 0) {
            const bool ended = m_observer.WaitForEnd(url);
            std::string heard;
            for (const std::string& line : m_observer.Lines()) {
                heard += line + "; ";
            }
            ASSERT_TRUE(ended) << Os::Utf16ToUtf8(url) << " heard: " << heard;
            Relay(tree, url);
        }
        // Forgets the ending, so a second wait for the same URL needs a new listing.
        m_ended.erase(url);
    }

    ManagerObserver m_observer;
    std::set<std::u16string> m_ended;
};

TEST_F(PkrExplorerTreeTest, NavigationAddsTheMissingLevelsAndListsThemOneAfterAnother) {
    UIExplorerTreeCtrl& tree = Make<UIExplorerTreeCtrl>();
    tree.ResetToDesktop();
    const HTREEITEM top = tree.GetRootItem();
    ASSERT_NE(top, 0u);
    // Shown, the tree opens its top, whose rows come with the listing.
    tree.ShowWindow(SW_HIDE);
    tree.ShowWindow(SW_SHOW);
    RelayUntil(tree, u"expl:///");
    EXPECT_TRUE(tree.ContainsUrl(u"expl:///sn:Computer/"));
    EXPECT_EQ(tree.UrlOf(top), u"expl:///");
    EXPECT_EQ(tree.NavigateTo(u"", false), 1) << "an empty URL clears the choice";
    EXPECT_EQ(tree.NavigateTo(u"expl:///sn:Computer/Q:/nothing/", false), 0) << "unknown";

    // A file's URL shows its folder, three levels below the computer: every level at once.
    const std::u16string folder = u"expl:///sn:Computer/T:/a/x/";
    ASSERT_EQ(tree.NavigateTo((folder + u"clip.mpg").c_str(), false), 1);
    const HTREEITEM x = tree.GetSelectedItem();
    EXPECT_EQ(tree.UrlOf(x), folder);
    EXPECT_EQ(tree.GetCurrentUrl(), folder);
    EXPECT_TRUE(tree.ContainsUrl(u"expl:///sn:Computer/T:/a/"));
    // The levels still to be listed, from the top down. The computer is not among them, as its own
    // listing is already under way.
    EXPECT_EQ(tree.GetNavigationChain(), (std::vector<std::u16string>{u"expl:///sn:Computer/T:/",
                                                                      u"expl:///sn:Computer/T:/a/", folder}));
    // The listings come one level after another; the target stays chosen. Once the computer's has
    // ended the drive's is asked; what is left is the levels below it (a level the tree listed for
    // its own row may have ended among the same records, and then the next is asked as well).
    RelayUntil(tree, u"expl:///sn:Computer/");
    const std::vector<std::u16string> below = {u"expl:///sn:Computer/T:/a/", folder};
    const std::vector<std::u16string> left = tree.GetNavigationChain();
    ASSERT_LE(left.size(), below.size());
    // What is left must be the tail of the expected levels: one entry is compared with the last,
    // two with both, and none passes. The size check before it keeps the iterator from stepping in
    // front of the vector.
    EXPECT_TRUE(std::equal(left.begin(), left.end(), below.end() - static_cast<std::ptrdiff_t>(left.size())))
        << left.size();
    RelayUntil(tree, u"expl:///sn:Computer/T:/");
    RelayUntil(tree, u"expl:///sn:Computer/T:/a/");
    EXPECT_TRUE(tree.GetNavigationChain().empty());
    // The same item handle as before the listings, so they added rows around the target and did
    // not replace it.
    EXPECT_EQ(tree.GetSelectedItem(), x);
    EXPECT_TRUE(tree.ContainsUrl(u"expl:///sn:Computer/T:/a/y/")) << "the siblings listed";
    EXPECT_TRUE(tree.ContainsUrl(u"expl:///sn:Computer/D:/"));
    // Delivers a posted report before the count. The whole navigation, with its several listings,
    // makes one.
    UiTestSession::Pump();
    ASSERT_EQ(m_parent.reports.size(), 1u) << "the navigation reports its folder";
    EXPECT_EQ(m_parent.reports[0], static_cast<WPARAM>(tree.GetSafeHwnd().Value()));

    // The top never closes.
    EXPECT_FALSE(tree.Expand(top, TVE_COLLAPSE));
    EXPECT_TRUE(Expanded(top));

    // The drives' and the namespace's own folders' icons came from the worker (a drive without a
    // medium is asked again and again, so the queue is not waited out).
    const HTREEITEM computer = tree.FindItemByUrl(u"expl:///sn:Computer/");
    const HTREEITEM t = tree.FindItemByUrl(u"expl:///sn:Computer/T:/");
    const HTREEITEM home = tree.FindItemByUrl(u"expl:///sn:Home/");
    const HTREEITEM c = tree.FindItemByUrl(u"expl:///sn:Computer/C:/");
    const HTREEITEM d = tree.FindItemByUrl(u"expl:///sn:Computer/D:/");
    const HTREEITEM e = tree.FindItemByUrl(u"expl:///sn:Computer/E:/");
    ASSERT_TRUE(computer && t && home && c && d && e);
    EXPECT_FALSE(tree.ContainsUrl(u"expl:///sn:Network/")) << "no network places at the top";
    // Every row the picture shows has its own icon first.
    EXPECT_TRUE(SettleUntil([&] {
        return IconOf(computer) == SHELL_ICON_COMPUTER && IconOf(t) == SHELL_ICON_DRIVE &&
               IconOf(home) == SHELL_ICON_FOLDER && IconOf(x) == SHELL_ICON_FOLDER &&
               IconOf(c) == SHELL_ICON_DRIVE && IconOf(d) == SHELL_ICON_REMOVABLE_DRIVE &&
               IconOf(e) == SHELL_ICON_OPTICAL_DRIVE;
    })) << IconOf(computer)
        << " " << IconOf(t) << " " << IconOf(home) << " " << IconOf(x) << " " << IconOf(c) << " " << IconOf(d)
        << " " << IconOf(e);
    PkrScrollTest::CompareSnapshot(m_session, tree.GetSafeHwnd(), u"pkr_explorer_tree.png");
}

TEST_F(PkrExplorerTreeTest, QuickChoicesReportOnceAndASkippedUrlIsNotReportedOnce) {
    UIExplorerTreeCtrl& tree = Make<UIExplorerTreeCtrl>();
    tree.ResetToDesktop();
    tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    RelayUntil(tree, u"expl:///");
    ASSERT_EQ(tree.NavigateTo(u"expl:///sn:Computer/T:/a/", false), 1);
    RelayUntil(tree, u"expl:///sn:Computer/");
    RelayUntil(tree, u"expl:///sn:Computer/T:/");
    // The navigation's own report has to arrive before the list is cleared, or it would be counted
    // among those of the clicks.
    UiTestSession::Pump();
    m_parent.reports.clear();
    const HTREEITEM a = tree.FindItemByUrl(u"expl:///sn:Computer/T:/a/");
    const HTREEITEM b = tree.FindItemByUrl(u"expl:///sn:Computer/T:/b/");
    const HTREEITEM clips = tree.FindItemByUrl(u"expl:///sn:Computer/T:/Clips/");
    ASSERT_TRUE(a && b && clips);
    const HWND window = tree.GetSafeHwnd();
    const POINT onB = LabelOf(b);
    const POINT onClips = LabelOf(clips);
    // The clicks are 100 ms apart. When the script ends, the first choice is 299 ms old and the
    // second 199, so an empty list shows that the second replaced the first; one more millisecond
    // brings the report.
    UiScript(m_session)
        .Advance(1000)
        .Click(window, onB.x, onB.y)
        .Advance(100)
        .Click(window, onClips.x, onClips.y)
        .Advance(199)
        .Run();
    UiTestSession::Pump();
    EXPECT_TRUE(m_parent.reports.empty());
    UiScript(m_session).Advance(1).Run();
    UiTestSession::Pump();
    EXPECT_EQ(m_parent.reports.size(), 1u) << "one report, for the last";
    EXPECT_EQ(tree.GetCurrentUrl(), u"expl:///sn:Computer/T:/Clips/");

    // A skipped URL is not reported once; its next choice is.
    tree.AddSkipUrl(u"expl:///sn:Computer/T:/b/");
    m_parent.reports.clear();
    UiScript(m_session).Advance(1000).Click(window, onB.x, onB.y).Advance(250).Run();
    UiTestSession::Pump();
    EXPECT_TRUE(m_parent.reports.empty());
    EXPECT_EQ(tree.GetCurrentUrl(), u"expl:///sn:Computer/T:/b/");
    // Both choices get their full delay, so two reports are due, one for Clips and one for b. A
    // skip that lasted beyond its first use would leave one.
    UiScript(m_session)
        .Advance(1000)
        .Click(window, onClips.x, onClips.y)
        .Advance(250)
        .Advance(1000)
        .Click(window, onB.x, onB.y)
        .Advance(250)
        .Run();
    UiTestSession::Pump();
    EXPECT_EQ(m_parent.reports.size(), 2u);
}

} // namespace
} // namespace Velmora
