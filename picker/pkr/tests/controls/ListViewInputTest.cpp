// The list view's selection, rubber band, keys, drags, context menu and edit commands on the scripted
// driver with fake cells, and its frames: the fades on the tick, the report's stripes and borders
// (also beyond 1280 pixels), the grouped view's headers, the empty view's message and a rubber band,
// compared exactly with tests/snapshots.
#include "controls/PKRResourceScope.h"
#include "controls/UIListViewCtrl.h"
#include "controls/UIRubberBandWnd.h"

#include "ListViewTestSupport.h"
#include "MessageLogWindow.h"
#include "PkrDrives.h"
#include "ScrollTestSupport.h"

#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"
#include "os/GlobalMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Velmora;
using namespace Velmora::PkrListTest;

namespace {

using Heard = PkrControlsTest::LoggedMessage;

// A cell with an active part (a check box) in its top-left 10 x 10 pixels.
class ActivePartCell : public CountedCell {
public:
    // Positions are tested against m_rect, so the point and the cell's rectangle share one
    // coordinate system. PtInRect leaves out the right and bottom edges, so the box takes offsets
    // 0 to 9 both ways. Modes other than the active part go to the base cell, which keeps ordinary
    // selection hits working.
    int HitTest(POINT point, int mode, UINT keys) override {
        if (mode == kHitActivePart) {
            const RECT box{m_rect.left, m_rect.top, m_rect.left + 10, m_rect.top + 10};
            return PtInRect(&box, point) ? 1 : 0;
        }
        return UIListCell::HitTest(point, mode, keys);
    }
};

class ActivePartFactory : public UIListCellFactory {
public:
    // The cell gets its item before it is handed back, so a caller never sees an empty one. The
    // factory keeps no pointer to the cell; whoever asked for it has to delete it.
    UIListCell* CreateCell(PKRViewItem* item) override {
        auto* cell = new ActivePartCell;
        cell->SetContent(item);
        return cell;
    }
};

// A context menu that answers the command it is given and keeps what it was shown with.
class ChoosingMenu : public UIPaneContextMenu {
public:
    // The command is fixed at construction, so one menu object gives the same answer however often
    // it is shown.
    explicit ChoosingMenu(UINT command) : m_command(command) {}
    bool ShowContextMenu(HWND owner, POINT, PKRViewSource*, PKRViewItemArray* selection,
                         UINT* command) override {
        // Owner and selection count are recorded before the answer is given, so a test can read
        // them after the click. A null selection counts as 0. The count is taken here because the
        // array belongs to the caller.
        shownOwner = owner;
        shownSelection = selection ? selection->GetCount() : 0;
        *command = m_command;
        // True together with a filled-in command stands for a choice made by the user; no window
        // is opened, so the script cannot get stuck in a menu loop.
        return true;
    }
    HWND shownOwner{};
    size_t shownSelection = 0;

private:
    UINT m_command;
};

// Six cells in rows of five put index 5 alone on the second row, so the tests reach both rows. It
// is also the default total in Counts and the length of the vectors built by Only; Selection() has
// to return the same length for the two to compare equal.
constexpr int kCells = 6;

// Make builds a fresh view, source and parent and may be called several times in one test. Script
// steps run only inside Run, so expectations about a state in the middle of a gesture sit in Call
// lambdas, and the locals these capture by reference must outlive Run.
class PkrListInputTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        // Drags and the clipboard go through the Ole layer.
        ASSERT_TRUE(AfxOleInit());
    }
    void TearDown() override {
        // The windows go first, while the Ole layer is still up, because the view takes part in
        // drags and the clipboard. OleUninitialize then balances the initialisation made in SetUp.
        Destroy();
        OleUninitialize();
        PkrDrivesTest::TearDown();
    }

    // A 600 x 400 view of six cells settled in place (mode 0: five a row from (8, 10), 114 square).
    void Make(int drag = 0, int single = 0, UIListCellFactory* factory = nullptr, int width = 600) {
        // A second Make in the same test starts by closing the previous view, so no selection,
        // anchor or capture carries over from it.
        Destroy();
        // The parent logs just the messages listed here. A message outside the list does not
        // appear in Log(), so a test for a further notification has to add it first.
        m_parent = PkrControlsTest::MakeMessageLogWindow(
            {UIListViewWnd::kSelectionMessage, UIListViewWnd::kParentFolderMessage,
             UIListViewWnd::kRefreshMessage, UIListViewWnd::kOpenMessage, WM_COMMAND},
            RECT{0, 0, width + 40, 440});
        ASSERT_TRUE(m_parent);
        m_parentWnd.Attach(m_parent);
        m_view =
            std::make_unique<UIListViewCtrl>(PkrScrollTest::SchemeColour(u"CR_BASIC_WHITE"), 0, drag, single);
        // SetItemProvider hands back the provider it replaces, and the caller deletes that one. It
        // is called before Create and before the first item is added, so the cells come from the
        // factory of the test.
        delete m_view->SetItemProvider(factory ? factory : new CountedCellFactory);
        ASSERT_TRUE(m_view->Create(RECT{0, 0, width, 400}, &m_parentWnd, 7));
        // The raw pointer is kept so tests can steer and read the source. It is good only until
        // the next Make or Destroy, and the fixture does not delete it.
        m_source = new FakeSource;
        m_view->SetSource(m_source);
        for (int i = 0; i < kCells; ++i) {
            char16_t name[16];
            // The items are named a to f by index. The edit command test relies on this: cell 0
            // stands for C:\a and cell 3 for C:\d.
            name[0] = static_cast<char16_t>(u'a' + i);
            name[1] = 0;
            // The item is announced with SendMessage, so its cell exists when the call returns and
            // the cells come in index order. The message names the source that was just set.
            SendMessageW(Inner().GetSafeHwnd(), kPKRItemAdded, reinterpret_cast<WPARAM>(m_items.Make(name)),
                         reinterpret_cast<LPARAM>(m_source));
        }
        Settle();
        // Throws away what building the view put in the log, so the first Log() of a test holds
        // only the effects of its own input.
        Log();
    }
    // Steps the cell animation directly until it reports nothing left to move. The limit of 64
    // steps turns an animation that never ends into a failed expectation instead of a hang.
    void Settle() {
        for (int tick = 0; tick < 64 && Inner().AnimateCells(); ++tick) {
        }
    }
    void Destroy() {
        if (m_view) {
            // The child window is destroyed before its parent, and the parent's wrapper is
            // detached before the parent's handle is destroyed, so neither object is left holding
            // a dead window. Null checks make a repeated call harmless, as when TearDown follows a
            // test that never called Make.
            m_view->DestroyWindow();
            m_view.reset();
        }
        if (m_parent) {
            m_parentWnd.Detach();
            DestroyWindow(m_parent);
            m_parent = HWND();
        }
    }
    UIListViewWnd& Inner() { return *m_view->GetInnerWindow(); }
    HWND View() { return Inner().GetSafeHwnd(); }
    // The centre of cell `index` in client coordinates.
    static POINT Centre(int index) { return POINT{8 + 114 * (index % 5) + 57, 10 + 114 * (index / 5) + 57}; }
    std::vector<bool> Selection() {
        std::vector<bool> selected;
        for (UIListCell* cell : Inner().GetCells()) {
            selected.push_back(cell->m_selected);
        }
        return selected;
    }
    static std::vector<bool> Only(std::vector<int> indexes) {
        std::vector<bool> selected(kCells, false);
        for (int index : indexes) {
            selected[static_cast<size_t>(index)] = true;
        }
        return selected;
    }
    // Pumps first so that posted messages arrive, then swaps the log with an empty vector. Each
    // call therefore returns only what came since the last one, and a bare call serves to discard.
    std::vector<Heard> Log() {
        UiTestSession::Pump();
        std::vector<Heard> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }
    // The selection message carries the number of selected cells in wParam and the number of all
    // cells in lParam.
    static Heard Counts(int selected, int total = kCells) {
        return Heard{UIListViewWnd::kSelectionMessage, static_cast<WPARAM>(selected),
                     static_cast<LPARAM>(total)};
    }
    // Only adds steps to the script and returns it for chaining; the click happens in Run.
    UiScript& ClickCell(UiScript& script, int index, UiButton button = UiButton::Left) {
        return script.Click(View(), Centre(index).x, Centre(index).y, button);
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    ItemShelf m_items;
    HWND m_parent{};
    CWnd m_parentWnd;
    std::unique_ptr<UIListViewCtrl> m_view;
    FakeSource* m_source = nullptr;
};

TEST_F(PkrListInputTest, ClicksWithShiftAndCtrlSelect) {
    Make();
    std::vector<bool> whilePressed;
    std::vector<Heard> atPress;
    UiScript script(m_session);
    // The log is taken between press and release to show that the press alone announces nothing.
    // The single Counts(1) comes with the release.
    script.Press(View(), Centre(1).x, Centre(1).y)
        .Call([&] { atPress = Log(); })
        .Release(View(), Centre(1).x, Centre(1).y)
        .Call([&] {
            EXPECT_EQ(Selection(), Only({1}));
            EXPECT_EQ(Log(), (std::vector<Heard>{Counts(1)})) << "at the release";
        })
        .KeyDown(VK_SHIFT);
    // Cell 1 is the anchor left by the plain click, so a Shift click on 3 takes 1, 2 and 3.
    ClickCell(script, 3)
        .KeyUp(VK_SHIFT)
        .Call([&] {
            EXPECT_EQ(Selection(), Only({1, 2, 3})) << "from the anchor";
        })
        .KeyDown(VK_CONTROL)
        .Press(View(), Centre(5).x, Centre(5).y)
        .Call([&] {
            EXPECT_EQ(Selection(), Only({1, 2, 3})) << "a Ctrl press changes nothing";
        })
        .Release(View(), Centre(5).x, Centre(5).y)
        .KeyUp(VK_CONTROL)
        .Call([&] {
            EXPECT_EQ(Selection(), Only({1, 2, 3, 5})) << "its release toggles";
        })
        .Press(View(), Centre(2).x, Centre(2).y)
        .Call([&] { whilePressed = Selection(); })
        .Release(View(), Centre(2).x, Centre(2).y)
        .Call([&] { EXPECT_EQ(Selection(), Only({2})) << "a plain release leaves the pressed one alone"; });
    ClickCell(script, 4, UiButton::Right);
    script.Call(
        [&] { EXPECT_EQ(Selection(), Only({4})) << "a right click selects an unselected cell alone"; });
    script.Run();
    // These values were captured while the script ran and are checked after it. Cell 2 was already
    // selected, so pressing it must not reduce the selection until the button comes up.
    EXPECT_TRUE(atPress.empty());
    EXPECT_EQ(whilePressed, Only({1, 2, 3, 5})) << "kept while the button is down";

    // Shift with no anchor selects from the first cell.
    Make();
    // The view is new and has had no click, so there is no anchor. Shift on cell 2 takes 0 to 2
    // and makes cell 0 the anchor.
    UiScript shifted(m_session);
    shifted.KeyDown(VK_SHIFT);
    ClickCell(shifted, 2).KeyUp(VK_SHIFT);
    shifted.Run();
    EXPECT_EQ(Selection(), Only({0, 1, 2}));
    EXPECT_EQ(Inner().GetAnchorCell(), Inner().GetCell(0));
}

TEST_F(PkrListInputTest, ActivePartsAndSingleSelection) {
    Make(0, 0, new ActivePartFactory);
    UiScript script(m_session);
    // The point (125, 13) lies 3 pixels inside cell 1, whose left edge is at 8 + 114 = 122, and so
    // inside its 10 x 10 active part. Such a press neither selects the cell nor leaves the mouse
    // captured.
    script.Click(View(), 8 + 114 + 3, 10 + 3).Call([&] {
        EXPECT_EQ(Selection(), Only({}));
        EXPECT_NE(GetCapture(), View());
    });
    script.Run();
    EXPECT_EQ(Log(), (std::vector<Heard>{Counts(0)}))
        << "a hit in mode 16 changes nothing; the release tells so";

    Make(0, 1);
    UiScript single(m_session);
    ClickCell(single, 0).Call([&] { EXPECT_EQ(Selection(), Only({0})); });
    // The second click on cell 3 would count as a double click if it followed at once. Moving the
    // clock on by 1000 ms makes it a separate click, which is the one that clears the cell.
    ClickCell(single, 3).Call([&] { EXPECT_EQ(Selection(), Only({3})); }).Advance(1000);
    ClickCell(single, 3).Call(
        [&] { EXPECT_EQ(Selection(), Only({})) << "a click on the selected cell clears it"; });
    single.Run();
    EXPECT_EQ(Log(), (std::vector<Heard>{Counts(1), Counts(1), Counts(0)}));
}

TEST_F(PkrListInputTest, TheRubberBandSelectsWhatItCoversAndKeysTellTheSelectionWindow) {
    Make();
    // Two cells are selected beforehand so that the clearing press on empty space has something to
    // clear.
    Inner().GetCell(0)->SetSelected(true);
    Inner().GetCell(4)->SetSelected(true);
    UIRubberBandWnd* band = nullptr;
    std::vector<Heard> heard;
    UiScript script(m_session);
    // The point (4, 5) is left of and above the first cell at (8, 10), so the press hits empty
    // space and starts a band instead of selecting.
    script.Press(View(), 4, 5)
        .Call([&] {
            band = Inner().GetRubberBand();
            ASSERT_NE(band, nullptr);
            EXPECT_TRUE(band->IsLayered());
            EXPECT_EQ(Selection(), Only({})) << "a plain press on empty space clears";
            // Drops the messages of the press, so that the log read after the moves holds only
            // what the band's growth caused.
            Log();
        })
        .MoveTo(View(), 70, 60)
        .MoveTo(View(), 130, 60)
        .MoveTo(View(), 131, 62)
        .Call([&] { heard = Log(); })
        .Release(View(), 131, 62);
    script.Run();
    // Cell 0 spans x 8 to 122, and cell 1 begins at 122. The corner at x 70 covers one cell and at
    // 130 two; the last move to (131, 62) covers the same two and sends nothing more.
    EXPECT_EQ(heard, (std::vector<Heard>{Counts(1), Counts(2)}));
    EXPECT_EQ(Selection(), Only({0, 1}));
    EXPECT_EQ(Inner().GetRubberBand(), nullptr) << "gone at the release";
    // The release repeats the final counts although the selection did not change with it.
    EXPECT_EQ(Log(), (std::vector<Heard>{Counts(2)}));

    const WPARAM view = static_cast<WPARAM>(View().Value());
    UiScript keys(m_session);
    keys.KeyDown(VK_CONTROL)
        .Key('A')
        .Call([&] {
            EXPECT_EQ(Selection(), Only({0, 1, 2, 3, 4, 5}));
        })
        .KeyDown(VK_SHIFT)
        .Key('A')
        .KeyUp(VK_SHIFT)
        .KeyUp(VK_CONTROL)
        .Call([&] { EXPECT_EQ(Selection(), Only({})); })
        .Key(VK_BACK)
        .Key(VK_F5);
    keys.Run();
    // Ctrl+A and Ctrl+Shift+A report new counts, 6 and then 0. Backspace and F5 pass the view's
    // own handle in wParam, so the receiver can tell which view asked.
    EXPECT_EQ(Log(), (std::vector<Heard>{Counts(kCells), Counts(0),
                                         Heard{UIListViewWnd::kParentFolderMessage, view, 0},
                                         Heard{UIListViewWnd::kRefreshMessage, view, 0}}));

    // A double click opens the content under it.
    UiScript twice(m_session);
    // Both clicks fall on the same point with no time between them, which makes the second a
    // double click.
    ClickCell(twice, 2);
    ClickCell(twice, 2);
    twice.Run();
    const std::vector<Heard> heardThen = Log();
    const Heard open{UIListViewWnd::kOpenMessage, reinterpret_cast<WPARAM>(Inner().GetCell(2)->m_content), 0};
    // The clicks log selection messages as well, so the open message is counted and not compared
    // with the whole log. Its wParam is the content pointer of the cell.
    EXPECT_EQ(std::count(heardThen.begin(), heardThen.end(), open), 1);
}

// Enter goes through the framework's pump (PreTranslateMessage): the view inside a modal dialog.
TEST_F(PkrListInputTest, EnterOpensOnlyWithASelectionAndIsAlwaysConsumed) {
    // A dialog template must lie on a 4-byte boundary. The three zero words after the header mean
    // no menu, the standard dialog class and an empty title; the header's item count is 0, so no
    // controls follow.
    struct alignas(4) Template {
        DLGTEMPLATE header{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 10, 10, 300, 200};
        WORD menu = 0;
        WORD windowClass = 0;
        WORD title = 0;
    };
    class ListDialog : public CDialog {
    public:
        ListDialog() {
            // Static because InitModalIndirect keeps only the pointer, and DoModal reads the
            // template after this constructor has returned.
            static Template dialogTemplate;
            InitModalIndirect(&dialogTemplate);
        }
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            delete view.SetItemProvider(new CountedCellFactory);
            view.Create(RECT{0, 0, 400, 300}, this, 7);
            // No source was set on this view, so the item is announced with a null one.
            SendMessageW(view.GetInnerWindow()->GetSafeHwnd(), kPKRItemAdded, reinterpret_cast<WPARAM>(item),
                         0);
            view.GetInnerWindow()->SetFocus();
            // FALSE tells the dialog manager that the focus has been set here. With TRUE it would
            // choose the focus itself, and Enter might not reach the list.
            return FALSE;
        }
        std::vector<WPARAM> opened;
        PKRViewItem* item = nullptr;
        UIListViewCtrl view{0xFFFFFF, 0, 0, 0};

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == UIListViewWnd::kOpenMessage) {
                // Records the open message and stops it here; everything else goes on to the
                // dialog.
                opened.push_back(wParam);
                return 0;
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    };
    ListDialog dialog;
    dialog.item = m_items.Make(u"clip");
    UiScript script(m_session);
    script.Key(VK_RETURN)
        .Call([&] {
            EXPECT_TRUE(dialog.opened.empty()) << "nothing selected";
            // An Enter that the list let through would reach the dialog as its default command and
            // close it, so an open, visible dialog shows that the key was consumed.
            EXPECT_TRUE(dialog.GetSafeHwnd() && dialog.IsWindowVisible()) << "consumed: the dialog stays";
            dialog.view.SelectAll();
        })
        .Key(VK_RETURN)
        .Call([&] {
            // Enter sends 0 in wParam, unlike the double click, which names the content. EndDialog
            // then ends the modal loop, without which Run would not return.
            EXPECT_EQ(dialog.opened, (std::vector<WPARAM>{0}));
            dialog.EndDialog(IDCANCEL);
        });
    script.Run([&] { dialog.DoModal(); });
}

TEST_F(PkrListInputTest, APressMovedSixPixelsStartsADragThroughTheSource) {
    Make(1);
    char name[64];
    // The clipboard format's name holds the process id and the window handle in hexadecimal, so
    // two views get different formats. With process 420 and window 752 it ends in 0x1a40x2f0.
    std::snprintf(name, sizeof name, "KovoATDragCredit%#x%#x", static_cast<unsigned>(GetCurrentProcessId()),
                  static_cast<unsigned>(View().Value()));
    EXPECT_EQ(Inner().GetDragCreditFormat(),
              RegisterClipboardFormatW(Os::Utf8ToUtf16(name).c_str()) & 0xFFFF);
    const POINT at = Centre(1);
    UiScript script(m_session);
    // The move of 5 pixels stays below the threshold and the one of 6 reaches it, which pins the
    // limit from both sides.
    script.Press(View(), at.x, at.y)
        .MoveTo(View(), at.x + 5, at.y)
        .Call([&] {
            EXPECT_EQ(GetCapture(), View()) << "5 px keeps the capture";
            EXPECT_TRUE(m_source->drags.empty());
        })
        .MoveTo(View(), at.x + 6, at.y)
        .Call([&] {
            // The size is asserted before the element is read; a failure leaves just this lambda,
            // and the script goes on.
            ASSERT_EQ(m_source->drags.size(), 1u);
            EXPECT_EQ(m_source->drags[0].selected, 1u);
            EXPECT_EQ(m_source->drags[0].all, static_cast<size_t>(kCells));
            EXPECT_EQ(m_source->drags[0].credit, Inner().GetDragCreditFormat());
            EXPECT_TRUE(m_source->creditOffered) << "the credit marks the view's own drag";
            EXPECT_FALSE(Inner().IsDragging());
        })
        .Release(View(), at.x + 6, at.y);
    script.Run();

    // Through the Ole layer's drag loop: released over nothing, no effect.
    m_source->realDrag = true;
    UiScript real(m_session);
    // Time passes first, because a press on the same point right after the last one would count as
    // a double click.
    real.Advance(1000)
        .Press(View(), at.x, at.y)
        .MoveTo(View(), at.x + 20, at.y)
        .MoveTo(View(), at.x + 40, at.y)
        .Release(View(), at.x + 40, at.y);
    real.Run();
    EXPECT_EQ(m_source->drags.size(), 2u);

    // Nothing without dragging enabled, nor without a selection (a Ctrl press selects nothing).
    for (int drag : {0, 1}) {
        // Each round gets a new source with an empty drag list. With drag 0 dragging is off; with
        // drag 1 it is on, but the Ctrl press toggles only at its release, so nothing is selected
        // while the pointer moves 10 pixels.
        Make(drag);
        UiScript none(m_session);
        if (drag) {
            none.KeyDown(VK_CONTROL);
        }
        none.Press(View(), at.x, at.y).MoveTo(View(), at.x + 10, at.y).Release(View(), at.x + 10, at.y);
        if (drag) {
            none.KeyUp(VK_CONTROL);
        }
        none.Run();
        EXPECT_TRUE(m_source->drags.empty()) << drag;
    }
}

TEST_F(PkrListInputTest, MenuChoicesAndTheEditCommands) {
    // Only a and b exist on the C drive, so the cells c to f stand for items without a file.
    TestSupport::WriteFileBytes(cRoot + "/a", "still");
    TestSupport::WriteFileBytes(cRoot + "/b", "movie");
    Make();
    // Copy: a choice the view carries out itself.
    auto* copy = new ChoosingMenu(UIListViewWnd::kCopyCommand);
    // The test goes on reading the menu through its raw pointer, which is sound only until another
    // handler replaces it further down.
    m_view->SetOwnedHandler(copy);
    Inner().GetCell(0)->SetSelected(true);
    Inner().GetCell(3)->SetSelected(true);
    UiScript script(m_session);
    script.Click(View(), Centre(0).x, Centre(0).y, UiButton::Right);
    script.Run();
    EXPECT_EQ(copy->shownOwner, m_view->GetSafeHwnd()) << "owned by the outer control";
    EXPECT_EQ(copy->shownSelection, 2u) << "a right click on a selected cell keeps the selection";
    std::vector<std::u16string> placed;
    {
        // The block limits the data object's life, so the clipboard is let go before the later
        // steps. GetGlobalData gives the caller a handle of its own, hence the GlobalFree after
        // unlocking.
        COleDataObject clipboard;
        ASSERT_TRUE(clipboard.AttachClipboard());
        HGLOBAL drop = clipboard.GetGlobalData(CF_HDROP);
        ASSERT_TRUE(drop);
        const void* bytes = GlobalLock(drop);
        EXPECT_TRUE(ReadDropFiles(bytes, GlobalSize(drop), placed));
        GlobalUnlock(drop);
        GlobalFree(drop);
    }
    EXPECT_EQ(placed, (std::vector<std::u16string>{u"C:\\a"})) << "d does not exist";

    // Cells without existing files leave the clipboard as it was; so does a refused cut.
    const DWORD sequence = GetClipboardSequenceNumber();
    Inner().DeselectAll();
    Inner().GetCell(4)->SetSelected(true);
    SendMessageW(View(), WM_COMMAND, UIListViewWnd::kCopyCommand, 0);
    // Cell 1 has an existing file, so the cut has something to place and only the source's refusal
    // can stop it.
    Inner().GetCell(1)->SetSelected(true);
    m_source->cutRefused = 1;
    SendMessageW(View(), WM_COMMAND, UIListViewWnd::kCutCommand, 0);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);

    // Paste is enabled exactly when the source can take the clipboard.
    struct Recording : CCmdUI {
        void Enable(BOOL on) override { enabled.push_back(on != FALSE); }
        std::vector<bool> enabled;
    } ui;
    Inner().OnCmdMsg(UIListViewWnd::kPasteCommand, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    m_source->pasteable = true;
    Inner().OnCmdMsg(UIListViewWnd::kPasteCommand, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    EXPECT_EQ(ui.enabled, (std::vector<bool>{false, true}));

    // Any other choice goes to the selection window.
    m_view->SetOwnedHandler(new ChoosingMenu(32831));
    Log();
    UiScript other(m_session);
    // Cells 1 and 4 are still selected and cell 2 is not, so the right click first selects it
    // alone, giving Counts(1), and the command follows.
    other.Click(View(), Centre(2).x, Centre(2).y, UiButton::Right);
    other.Run();
    EXPECT_EQ(Log(), (std::vector<Heard>{Counts(1), Heard{WM_COMMAND, 32831, 0}}));
}

TEST_F(PkrListInputTest, TheReportFadesInItsStripesAndBorders) {
    Make(0, 0, nullptr, 1400);
    // The view is shrunk while the fades run, which keeps each tick's frame small, and gets its
    // full size back before pixels are read.
    m_view->MoveWindow(RECT{0, 0, 60, 40});
    UIColumnModel* columns = m_view->GetViewState();
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 150, u"Name", 0));
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(kSizeProperty), 90, u"Size", 2));
    // Column 1 is the Size column, which spans x 150 to 240 after the 150 pixels of Name; the
    // pixel checks below depend on these widths.
    columns->SetSortColumn(1);
    m_view->SetViewMode(UIListViewWnd::kReport);
    const PKRRGB white(0xFFFFFF);
    const PKRRGB stripe(PkrScrollTest::SchemeColour(u"CR_UIReportViewStripeColor"));
    const PKRRGB border(PkrScrollTest::SchemeColour(u"CR_UIReportViewBorderColor"));
    EXPECT_EQ(Inner().GetStripeFade().current, white) << "from white";
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    // The first tick moves the stripe by 1 in each channel and the border by 3, so the two fades
    // end at different times and the loop waits for both.
    EXPECT_EQ(Inner().GetStripeFade().current, (PKRRGB{white.r - 1, white.g - 1, white.b - 1}));
    EXPECT_EQ(Inner().GetBorderFade().current, (PKRRGB{white.r - 3, white.g - 3, white.b - 3}));
    for (int tick = 0; tick < 100 && !(Inner().GetStripeFade().current == stripe &&
                                       Inner().GetBorderFade().current == border);
         ++tick) {
        SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    }
    EXPECT_EQ(Inner().GetStripeFade().current, stripe);
    EXPECT_EQ(Inner().GetBorderFade().current, border);
    m_view->MoveWindow(RECT{0, 0, 1400, 400});
    Settle();
    // Moving and settling draw nothing at the new size by themselves, so one more tick makes the
    // frame that the pixels are read from.
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    const HWND view = View();
    const auto pixel = [&](int x, int y) { return PkrScrollTest::PixelOf(view, x, y, false); };
    // Rows 18 high: row 3 (odd) white past the cells, row 8 (even) striped; the sort column stronger.
    EXPECT_EQ(pixel(1390, 8 * 18 + 9), stripe.ToColorRef()) << "striped to the right edge beyond 1280";
    EXPECT_EQ(pixel(1390, 7 * 18 + 9), white.ToColorRef());
    // The sort column lies twice as far from white as the plain stripe: where the stripe is 10
    // below white in a channel, this is 20 below.
    EXPECT_EQ(pixel(200, 8 * 18 + 9), (stripe * 2.0 - white).ToColorRef()) << "the sort column";
    EXPECT_EQ(pixel(150, 7 * 18 + 9), border.ToColorRef()) << "a border at each column's right edge";
    EXPECT_EQ(pixel(240, 7 * 18 + 9), border.ToColorRef());
    EXPECT_EQ(pixel(700, 7 * 18 + 9), white.ToColorRef());
    m_view->MoveWindow(RECT{0, 0, 400, 200});
    Settle();
    Inner().Invalidate();
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    PkrScrollTest::CompareSnapshot(m_session, m_view->GetSafeHwnd(), u"pkr_list_report.png");

    // Hidden, the view neither fades nor moves.
    m_view->SetViewMode(UIListViewWnd::kThumbnails);
    m_view->ShowWindow(SW_HIDE);
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    EXPECT_EQ(Inner().GetStripeFade().current, stripe);
}

TEST_F(PkrListInputTest, TicksComeOnTheRuntimesClock) {
    Make();
    m_view->SetViewMode(UIListViewWnd::kReport);
    EXPECT_TRUE(Inner().IsTicking());
    const PKRRGB start = Inner().GetStripeFade().current;
    // Only the runtime's clock is moved here; no tick message is sent by hand, which is the point
    // of the test.
    m_session.Advance(UIListViewWnd::kTickPeriod * 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Inner().GetStripeFade().current == start && std::chrono::steady_clock::now() < deadline) {
        // Waits up to 20 ms for a message, returning at once if one is already queued. The
        // real-time deadline of 5 seconds bounds the loop, so a lost tick ends in a failed
        // expectation.
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        UiTestSession::Pump();
    }
    EXPECT_NE(Inner().GetStripeFade().current, start) << "a tick arrived when the clock moved";
}

TEST_F(PkrListInputTest, GroupsTheEmptyMessageAndTheBandInPictures) {
    Make(0, 0, nullptr, 420);
    m_view->MoveWindow(RECT{0, 0, 420, 360});
    // The fade runs in a small window (each tick copies a whole frame), the picture in the full one.
    m_view->MoveWindow(RECT{0, 0, 60, 40});
    m_view->SetViewMode(UIListViewWnd::kGroups);
    // Runs until the group colour equals its target, so the picture does not depend on how far a
    // fade had got.
    for (int tick = 0; tick < 100 && !(Inner().GetGroupFade().current == Inner().GetGroupFade().target);
         ++tick) {
        SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    }
    m_view->MoveWindow(RECT{0, 0, 420, 360});
    Settle();
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    PkrScrollTest::CompareSnapshot(m_session, m_view->GetSafeHwnd(), u"pkr_list_groups.png");

    // A band pulled from empty space: the translucent window and its outline.
    Make(0, 0, nullptr, 420);
    m_view->MoveWindow(RECT{0, 0, 420, 360});
    UiScript script(m_session);
    script.Press(View(), 4, 5)
        .MoveTo(View(), 150, 90)
        .Call([&] {
            UIRubberBandWnd* band = Inner().GetRubberBand();
            ASSERT_NE(band, nullptr);
            // Where the release would put it.
            RECT shown{};
            Inner().GetWindowRect(&shown);
            // The band is placed in screen coordinates: the view's window origin plus the press
            // point (4, 5) and the end point (150, 90). This makes the picture independent of
            // where the last move had left the band.
            band->MoveWindow(RECT{shown.left + 4, shown.top + 5, shown.left + 150, shown.top + 90});
            RedrawWindow(View(), nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
            // No window is named here, unlike for the other pictures, since the band is a separate
            // window and not part of the view's own drawing.
            PkrScrollTest::CompareSnapshot(m_session, HWND(), u"pkr_list_band.png");
        })
        .Release(View(), 150, 90);
    script.Run();

    // The empty view's message, centred in CR_BASIC_GRAY.
    m_view->Clear();
    m_view->SetMessageText(u"This folder holds no clips.");
    SendMessageW(View(), UIListViewWnd::kTickMessage, 0, 0);
    const COLORREF gray = PkrScrollTest::SchemeColour(u"CR_BASIC_GRAY");
    RECT client{};
    Inner().GetClientRect(&client);
    // The text is smoothed: every pixel of it lies between the gray and white, and it is centred.
    int textLeft = client.right;
    int textRight = 0;
    int textTop = client.bottom;
    int textBottom = 0;
    int darkest = 255;
    bool withinGray = true;
    // Only the 24 rows around the middle are searched, so a message drawn elsewhere counts as
    // missing.
    for (int y = client.bottom / 2 - 12; y < client.bottom / 2 + 12; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF colour = PkrScrollTest::PixelOf(View(), x, y, false);
            if (colour == 0xFFFFFF) {
                continue;
            }
            textLeft = std::min(textLeft, x);
            textRight = std::max(textRight, x);
            textTop = std::min(textTop, y);
            textBottom = std::max(textBottom, y);
            // The low byte of a COLORREF is red. Comparing the pixel with RGB(red, red, red)
            // demands equal channels, which rules out coloured fringes from subpixel smoothing.
            const int red = static_cast<int>(colour & 0xFF);
            darkest = std::min(darkest, red);
            withinGray = withinGray && red >= static_cast<int>(gray & 0xFF) && colour == RGB(red, red, red);
        }
    }
    PkrScrollTest::CompareSnapshot(m_session, m_view->GetSafeHwnd(), u"pkr_list_empty.png");
    ASSERT_LE(textLeft, textRight) << "the message is drawn";
    EXPECT_TRUE(withinGray);
    // Thin smoothed strokes may not reach the full gray, so the darkest pixel may be up to 40
    // lighter.
    EXPECT_LE(darkest, static_cast<int>(gray & 0xFF) + 40);
    // Glyph shapes and rounding shift the middle slightly. In a client 420 wide, text from 130 to
    // 289 has its middle at 209 against 210, within the 2 allowed.
    EXPECT_LE(std::abs((textLeft + textRight) / 2 - client.right / 2), 2);
    EXPECT_LE(std::abs((textTop + textBottom) / 2 - client.bottom / 2), 3);
}

} // namespace
