// The common controls: the list view's check boxes and the parent's veto, the tree view's sorted
// inserts, callback children and deletions, the trackbar's clamping and keys, the progress bar's
// answers, the up-down control's range and veto, and the tooltip's delays on the clock.
#include "ControlsTest.h"

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/ImageList.h"
#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// What a parent window was told.
struct Told {
    UINT message; // WM_NOTIFY or WM_HSCROLL, WM_VSCROLL
    UINT code;    // the notification code or the scroll code
    // The parent procedure reuses this field by notification: the mask asked about in
    // TVN_GETDISPINFOW, the action of a tree's expansion or selection, the x of a tree drag's
    // press, a column's width or order from the header, and a date as year, month and day digits.
    int item = 0; // NMLISTVIEW's item, NMUPDOWN's position, or the scroll position
    // Also reused: the y of a tree drag's press, UDN_DELTAPOS's step, the sub-item of a list's
    // click, and the flags of a date change. Signed values are stored as their unsigned bits, so a
    // test casts them back before comparing.
    UINT newState = 0;
    // For a click in a list this holds uKeyFlags, not a state.
    UINT oldState = 0;
    std::u16string text;
    // TVN_DELETEITEMW names its item in itemOld, the other tree notifications in itemNew. For a
    // click in a tree it is the caret at the moment the parent is told, which shows whether the
    // selection has moved yet.
    HTREEITEM treeItem = 0;
    HTREEITEM oldTreeItem = 0; // TVN_SELCHANGINGW's and TVN_SELCHANGEDW's itemOld
};

// The two-way channel between a test and the window procedure: the test sets the answers before it
// runs its input, and the procedure appends what it was told. The fixture resets it before and
// after each test, so a veto left on at the end of one does not reach the next.
struct ParentLog {
    // In order of arrival, with scroll messages and notifications mixed. NM_CUSTOMDRAW and
    // LVN_GETDISPINFOW are kept out and go to drawStages and dispInfoAsked, so a repaint does not
    // disturb a comparison of this list.
    std::vector<Told> told;
    // The same flag also refuses the start of a label edit, the start of a divider drag in a
    // header and the drop of a dragged column. A test that needs just one of these refused sets it
    // around that step.
    bool vetoChanging = false;                // answers LVN_ITEMCHANGING and TVN_ITEMEXPANDINGW with TRUE
    bool vetoDelta = false;                   // answers UDN_DELTAPOS with TRUE
    int callbackChildren = 1;                 // what TVN_GETDISPINFOW answers for TVIF_CHILDREN
    HWND tooltip{};                           // the tooltip the pointer's moves are relayed to
    LRESULT prePaint = CDRF_DODEFAULT;        // NM_CUSTOMDRAW's answer to CDDS_PREPAINT
    LRESULT itemPrePaint = CDRF_DODEFAULT;    // and to CDDS_ITEMPREPAINT
    LRESULT subItemPrePaint = CDRF_DODEFAULT; // and to CDDS_ITEMPREPAINT | CDDS_SUBITEM
    // The stage with dwItemSpec, which is the item's index for a list view and its handle for a
    // tree view.
    std::vector<std::pair<DWORD, DWORD_PTR>> drawStages;
    std::vector<int> drawnCells;    // iSubItem of each CDDS_SUBITEM stage
    COLORREF cellInk = 0xFF000000u; // the colour given to sub-item 1 (none: the default)
    LRESULT clickAnswer = 0;        // NM_CLICK's and NM_DBLCLK's answer
    bool vetoSelection = false;     // answers TVN_SELCHANGINGW with TRUE
    int dispInfoAsked = 0;          // LVN_GETDISPINFOW requests
    // Filters by message, so notifications and scroll messages can be compared as separate
    // sequences. The order between the two kinds is lost here and can be read from `told` alone.
    std::vector<UINT> Codes(UINT message) const {
        std::vector<UINT> codes;
        for (const Told& each : told) {
            if (each.message == message) {
                codes.push_back(each.code);
            }
        }
        return codes;
    }
};
// A global because the window procedure is a plain function with no way to reach the fixture.
ParentLog g_log;

// Records what the controls tell their parent and gives the answers set in g_log. The return value
// matters: for the asking notifications a non-zero answer refuses the action, so the cases that
// also serve a "done" notification compare the code before they return the veto.
LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The move is relayed and then still falls through to DefWindowProcW below, as it is not a
    // notification.
    if (message == WM_MOUSEMOVE && g_log.tooltip) {
        // A tooltip without TTF_SUBCLASS learns of the pointer from such a MSG. The coordinates in
        // lParam are those of this window, which is what the tools' rectangles are measured in.
        MSG relayed{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(g_log.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        // The high word is read as signed 16 bits, so a position of 0xFFFC is recorded as -4 and
        // not as 65532.
        g_log.told.push_back(
            Told{message, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)), 0, 0, {}, 0});
        return 0;
    }
    if (message != WM_NOTIFY) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Notification structures begin with an NMHDR, so its code is read first and decides which
    // larger structure lParam may be cast to.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    Told told{WM_NOTIFY, header->code, 0, 0, 0, {}, 0};
    switch (header->code) {
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        told.item = change->iItem;
        told.newState = change->uNewState;
        told.oldState = change->uOldState;
        g_log.told.push_back(told);
        // TRUE refuses the change; LVN_ITEMCHANGED reports what has already happened and gets 0
        // even while the veto is set.
        return header->code == LVN_ITEMCHANGING && g_log.vetoChanging;
    }
    case LVN_COLUMNCLICK:
        // The clicked column comes in iSubItem; iItem does not name a column here.
        told.item = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        g_log.told.push_back(told);
        return 0;
    case TVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
        told.treeItem = info->item.hItem;
        // The mask is kept so a test can check that the children were asked for and nothing else.
        told.item = static_cast<int>(info->item.mask);
        if (info->item.mask & TVIF_CHILDREN) {
            // Written into the tree's own structure, which is how the answer gets back. With
            // I_CHILDRENCALLBACK in use this decides whether the item can be expanded at all.
            info->item.cChildren = g_log.callbackChildren;
        }
        g_log.told.push_back(told);
        return 0;
    }
    case TVN_BEGINDRAGW: {
        const auto* drag = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        told.treeItem = drag->itemNew.hItem;
        // ptDrag is where the button went down, not where the pointer was when the drag was
        // recognised.
        told.item = drag->ptDrag.x;
        told.newState = static_cast<UINT>(drag->ptDrag.y);
        g_log.told.push_back(told);
        return 0;
    }
    case TVN_ITEMEXPANDINGW:
    case TVN_ITEMEXPANDEDW:
    case TVN_DELETEITEMW: {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        // Reading itemNew for a deletion would log no usable handle, since the item that goes is
        // described in itemOld.
        told.treeItem = header->code == TVN_DELETEITEMW ? change->itemOld.hItem : change->itemNew.hItem;
        told.item = static_cast<int>(change->action);
        g_log.told.push_back(told);
        return header->code == TVN_ITEMEXPANDINGW && g_log.vetoChanging;
    }
    case UDN_DELTAPOS: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        // iPos is the position before the step, as the control asks before it moves.
        told.item = change->iPos;
        // A step of -1 is stored as 0xFFFFFFFF.
        told.newState = static_cast<UINT>(change->iDelta);
        g_log.told.push_back(told);
        return g_log.vetoDelta;
    }
    case TVN_BEGINLABELEDITW:
    case TVN_ENDLABELEDITW: {
        const auto* info = reinterpret_cast<const NMTVDISPINFOW*>(lParam);
        told.treeItem = info->item.hItem;
        // A cancelled edit ends with a null pszText; the marker keeps that apart from an edit that
        // ended with an empty text.
        told.text = info->item.pszText ? info->item.pszText : u"<none>";
        g_log.told.push_back(told);
        // The two answers have opposite senses: TRUE to the begin notification refuses the edit,
        // while TRUE to the end notification accepts the new text.
        return header->code == TVN_BEGINLABELEDITW ? g_log.vetoChanging : TRUE;
    }
    case LVN_BEGINLABELEDITW:
    case LVN_ENDLABELEDITW: {
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
        told.item = info->item.iItem;
        told.text = info->item.pszText ? info->item.pszText : u"<none>";
        g_log.told.push_back(told);
        return header->code == LVN_BEGINLABELEDITW ? g_log.vetoChanging : TRUE;
    }
    case NM_CUSTOMDRAW: {
        // Trees send a different structure under the same code, but both start with an
        // NMCUSTOMDRAW. The list view's own fields are touched just in the sub-item branch, a
        // stage the tree is not expected to send.
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        g_log.drawStages.emplace_back(draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec);
        // The stage is the two flags together, so this equality does not match the plain
        // CDDS_ITEMPREPAINT, which is answered further down.
        if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            g_log.drawnCells.push_back(draw->iSubItem);
            // 0xFF000000 stands for no colour: RGB() leaves the top byte zero, so no colour made
            // with it can equal the marker.
            if (draw->iSubItem == 1 && g_log.cellInk != 0xFF000000u) {
                draw->clrText = g_log.cellInk;
            }
            return g_log.subItemPrePaint;
        }
        // The post-paint stages land on CDRF_DODEFAULT; they are recorded above and ask for
        // nothing more.
        return draw->nmcd.dwDrawStage == CDDS_PREPAINT       ? g_log.prePaint
               : draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? g_log.itemPrePaint
                                                             : CDRF_DODEFAULT;
    }
    case HDN_BEGINTRACKW:
    case HDN_TRACKW:
    case HDN_ENDTRACKW:
    case HDN_ITEMCHANGINGW:
    case HDN_ITEMCHANGEDW:
    case HDN_DIVIDERDBLCLICKW: {
        const auto* change = reinterpret_cast<const NMHEADERW*>(lParam);
        // pitem may be null, and -1 marks that case since a real width is not negative.
        told.item = change->pitem ? change->pitem->cxy : -1;
        g_log.told.push_back(told);
        // Just the start of a drag can be refused here. HDN_ITEMCHANGINGW is answered with FALSE
        // whatever the veto says, so a drag once allowed sizes the column at each move.
        return header->code == HDN_BEGINTRACKW && g_log.vetoChanging;
    }
    case HDN_BEGINDRAG:
    case HDN_ENDDRAG: {
        const auto* change = reinterpret_cast<const NMHEADERW*>(lParam);
        // The item's order is where the column stands or would be dropped; without an item the
        // column's index is taken instead.
        told.item = change->pitem ? change->pitem->iOrder : change->iItem;
        g_log.told.push_back(told);
        // TRUE at the end keeps the columns in their old order. The start is allowed even under
        // the veto, so a test can see both notifications.
        return header->code == HDN_ENDDRAG && g_log.vetoChanging;
    }
    case LVN_BEGINDRAG:
        told.item = reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem;
        g_log.told.push_back(told);
        return 0;
    case DTN_DATETIMECHANGE: {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        // Packs the date into one comparable number: 28 February 2026 gives 2026 * 10000 + 2 * 100
        // + 28 = 20260228.
        told.item = change->st.wYear * 10000 + change->st.wMonth * 100 + change->st.wDay;
        // GDT_VALID or GDT_NONE, which tells a picked date from one that was taken away.
        told.newState = change->dwFlags;
        g_log.told.push_back(told);
        return 0;
    }
    case LVN_GETDISPINFOW: {
        // Owner data: "Clip <item>.<sub-item>"
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        // Counted for each request whatever it asks for, so a test can bound how much a paint asks
        // without knowing the cells.
        ++g_log.dispInfoAsked;
        // Other fields may be asked for without text, and then pszText is not to be written.
        if (info->item.mask & LVIF_TEXT) {
            const std::string text =
                "Clip " + std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem);
            int at = 0;
            // Stops one short of cchTextMax to leave room for the terminator: with a limit of 8,
            // "Clip 5.1" is cut to "Clip 5." and the eighth place takes the zero.
            for (; at + 1 < info->item.cchTextMax && at < static_cast<int>(text.size()); ++at) {
                info->item.pszText[at] = static_cast<char16_t>(text[static_cast<size_t>(at)]);
            }
            info->item.pszText[at] = u'\0';
        }
        return 0;
    }
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK: {
        char16_t className[32] = {};
        // NM_CLICK and its kin come from several controls, but just the list view sends an
        // NMITEMACTIVATE with them. The sender's class is checked first so that fields past the
        // NMHDR are not read from a smaller structure.
        GetClassNameW(header->hwndFrom, className, 32);
        if (std::u16string(className) == WC_LISTVIEWW) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            // -1 when the click fell on no item.
            told.item = click->iItem;
            told.newState = static_cast<UINT>(click->iSubItem);
            told.oldState = click->uKeyFlags;
        } else {
            // The tree's caret as the parent hears of the click.
            told.treeItem =
                static_cast<HTREEITEM>(SendMessageW(header->hwndFrom, TVM_GETNEXTITEM, TVGN_CARET, 0));
        }
        g_log.told.push_back(told);
        // A non-zero answer tells the control that the parent has dealt with the click, so it
        // leaves out its own handling. Right clicks are answered 0 whatever clickAnswer holds.
        return header->code == NM_RCLICK ? 0 : g_log.clickAnswer;
    }
    case TVN_SELCHANGINGW:
    case TVN_SELCHANGEDW: {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        told.treeItem = change->itemNew.hItem;
        told.item = static_cast<int>(change->action);
        // Logged with the new item, so a test can check that the change is described as going from
        // the former caret to the clicked item.
        told.oldTreeItem = change->itemOld.hItem;
        g_log.told.push_back(told);
        return header->code == TVN_SELCHANGINGW && g_log.vetoSelection;
    }
    case TTN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        // The control reads the text after this returns, so it must outlive the call; a string
        // literal does. The tool must be added with LPSTR_TEXTCALLBACKW for this to be asked.
        info->lpszText = const_cast<char16_t*>(u"Burns the project");
        g_log.told.push_back(told);
        return 0;
    }
    default:
        // Codes without a case of their own are logged too, such as TTN_SHOW, TTN_POP,
        // DTN_DROPDOWN, DTN_CLOSEUP and NM_RELEASEDCAPTURE. A test that compares the whole list of
        // codes must therefore name them.
        g_log.told.push_back(told);
        return 0;
    }
}

// Gives each test a visible parent whose procedure is ParentProcedure, and a short way to put
// controls on it. The controls go with the parent; tooltips are made as popups by the tests
// themselves, which also destroy them.
class CommonControlsExTest : public ControlsTest::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Cleared before the window exists, so that a tooltip handle left in the log cannot be
        // used when the first mouse move arrives.
        g_log = {};
        // A class name can be registered once in a process, and a second call would fail. The
        // static keeps the first result, so later tests assert on that and do not register again.
        static bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = ParentProcedure;
            // A class brush may be a system colour's index plus one instead of a real brush.
            windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
            windowClass.lpszClassName = u"CommonControlsExParent";
            return RegisterClassExW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // Without a border or caption the window's corner is also its client corner, which the
        // drag image test relies on when it adds client offsets to the window rectangle.
        m_parent = CreateWindowExW(0, u"CommonControlsExParent", u"", WS_POPUP | WS_VISIBLE, 50, 50, 320, 240,
                                   HWND(), HMENU(), nullptr, nullptr);
        ASSERT_TRUE(m_parent);
        UiTestSession::Pump();
    }
    void TearDown() override {
        DestroyWindow(m_parent);
        // Done after the window is gone, because controls may still notify their parent while they
        // are destroyed.
        g_log = {};
    }
    // For a child window the menu argument carries the control's id. Tests with two controls alive
    // at once pass a different id for the second. A failed creation is reported but does not stop
    // the test, and the null handle is returned.
    HWND Child(const char16_t* className, DWORD style, int x, int y, int width, int height, int id = 100) {
        HWND child = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                     m_parent, HMENU(static_cast<uint32_t>(id)), nullptr, nullptr);
        EXPECT_TRUE(child);
        return child;
    }

    HWND m_parent{};
};

// Answers the index the item got, which the callers compare with the one they asked for. The cast
// drops const because LVITEMW serves reading and writing alike.
int InsertItem(HWND list, int at, const char16_t* text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = const_cast<char16_t*>(text);
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// The same click is made twice, first refused and then allowed, and the box is compared after
// each. The order of the two cases matters, because both expect to start from an unchecked box.
TEST_F(CommonControlsExTest, ClickingAnItemsCheckBoxAsksThenTellsAndAVetoKeepsItUnchecked) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 250, 150);
    // wParam is the mask of styles to change and lParam their values, so other extended styles are
    // left as they are.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<char16_t*>(u"Clip"), 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    ASSERT_EQ(InsertItem(list, 0, u"Beach"), 0);
    ASSERT_EQ(InsertItem(list, 1, u"Garden"), 1);
    // The state image's number sits in bits 12 to 15: 0x1000 is image 1, the empty box, and 0x2000
    // is image 2, the checked one.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x1000);
    RECT row{};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    // Eight pixels in from the row's left edge falls on the box. The point is kept in `hit` and
    // clicked below, so the hit test proves that the later clicks aim at the box.
    LVHITTESTINFO hit{{row.left + 8, (row.top + row.bottom) / 2}, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));

    struct Case {
        bool veto;
        LRESULT after;
    };
    // The refused click goes first since it leaves the box at 0x1000, which the allowed one then
    // reads as its old state.
    for (const Case& c : {Case{true, 0x1000}, Case{false, 0x2000}}) {
        SCOPED_TRACE(c.veto);
        g_log.told.clear();
        g_log.vetoChanging = c.veto;
        UiScript script(m_session);
        // The second that passes first keeps this click from joining the one before it as a double
        // click.
        script.Advance(1000).Click(list, hit.pt.x, hit.pt.y).Run();
        std::vector<Told> changes;
        // NM_CLICK and other notifications are dropped, leaving the asking and telling of the
        // change itself.
        for (const Told& told : g_log.told) {
            if (told.code == LVN_ITEMCHANGING || told.code == LVN_ITEMCHANGED) {
                changes.push_back(told);
            }
        }
        // A refused change is asked about and then not told of; an allowed one gives both, in that
        // order.
        ASSERT_EQ(changes.size(), c.veto ? 1u : 2u);
        EXPECT_EQ(changes[0].code, static_cast<UINT>(LVN_ITEMCHANGING));
        EXPECT_EQ(changes[0].item, 1);
        EXPECT_EQ(changes[0].newState, 0x2000u);
        EXPECT_EQ(changes[0].oldState, 0x1000u);
        if (!c.veto) {
            EXPECT_EQ(changes[1].code, static_cast<UINT>(LVN_ITEMCHANGED));
            EXPECT_EQ(changes[1].newState, 0x2000u);
            EXPECT_EQ(changes[1].oldState, 0x1000u);
        }
        // The click is reported after the box has been dealt with, and also when the change was
        // refused.
        EXPECT_EQ(g_log.Codes(WM_NOTIFY).back(), static_cast<UINT>(NM_CLICK));
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), c.after);
    }

    // A click on a label selects the item alone; the veto holds there too.
    g_log.vetoChanging = false;
    UiScript select(m_session);
    // Sixty pixels in is past the box, on the label, so the item is selected and the check state
    // from the last case stays at 0x2000.
    select.Advance(1000).Click(list, row.left + 60, (row.top + row.bottom) / 2).Run();
    // A start of -1 means the search begins before the first item.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x2000);
}

// `children` is what the item claims, not what it has: 1 gives it a button before any child
// exists, and I_CHILDRENCALLBACK makes the tree ask the parent each time it needs to know. Handles
// are plain numbers here, so the message's result is converted directly.
HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM after, const char16_t* text,
                         int children = 0) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char16_t*>(text);
    insert.item.cChildren = children;
    return static_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Reads through a buffer of 64 characters, so a longer label would come back cut. The buffer
// starts zeroed, and a read that fails gives an empty string.
std::u16string TreeText(HWND tree, HTREEITEM item) {
    char16_t text[64] = {};
    TVITEMW read{};
    read.mask = TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 64;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    return text;
}

TEST_F(CommonControlsExTest, TheTreeSortsInAnyCaseAsksForCallbackChildrenAndTellsOfEachDeletion) {
    HWND tree =
        Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 10, 10, 200, 200);
    // With TVI_SORT an insert finds its own place among its siblings: "A" goes before the "b"
    // already there, and "c" after both.
    for (const char16_t* text : {u"b", u"A", u"c"}) {
        ASSERT_TRUE(InsertTreeItem(tree, TVI_ROOT, TVI_SORT, text));
    }
    std::vector<std::u16string> order;
    // The siblings are walked from the first root item until the tree answers 0.
    for (HTREEITEM item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); item;
         item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(item))) {
        order.push_back(TreeText(tree, item));
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"A", u"b", u"c"}));

    // A folder whose children are asked for: the parent is asked, then told before and after.
    const HTREEITEM folder = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Videos", I_CHILDRENCALLBACK);
    g_log.told.clear();
    g_log.vetoChanging = true;
    // The children's number is asked for before the expansion is, so a refusal still leaves a
    // TVN_GETDISPINFOW in the log.
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder)));
    g_log.vetoChanging = false;
    EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder)));
    // The first two codes belong to the refused expansion, the other three to the allowed one. The
    // number of children is asked for again the second time: the earlier answer was not kept.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY),
              (std::vector<UINT>{TVN_GETDISPINFOW, TVN_ITEMEXPANDINGW, TVN_GETDISPINFOW, TVN_ITEMEXPANDINGW,
                                 TVN_ITEMEXPANDEDW}));
    EXPECT_EQ(g_log.told[0].treeItem, folder);
    EXPECT_EQ(g_log.told[0].item, static_cast<int>(TVIF_CHILDREN));
    EXPECT_EQ(g_log.told[4].item, static_cast<int>(TVE_EXPAND));
    // No children to show: nothing is asked past TVN_GETDISPINFOW.
    const HTREEITEM empty = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Empty", I_CHILDRENCALLBACK);
    // The answer of 0 ends the expansion before the parent is asked to allow it, so
    // TVN_ITEMEXPANDINGW must not appear.
    g_log.callbackChildren = 0;
    g_log.told.clear();
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(empty)));
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), std::vector<UINT>{TVN_GETDISPINFOW});

    // The branch is built with a nested item between two siblings, so that the order of deletion
    // tells depth-first from level by level.
    const HTREEITEM child = InsertTreeItem(tree, folder, TVI_LAST, u"Holiday", 1);
    const HTREEITEM grandchild = InsertTreeItem(tree, child, TVI_LAST, u"Day one");
    const HTREEITEM second = InsertTreeItem(tree, folder, TVI_LAST, u"Wedding");
    g_log.told.clear();
    // One message removes the item and all below it, and the parent hears of each one, which is
    // its chance to free data it keeps by handle.
    EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(folder)));
    std::vector<HTREEITEM> deleted;
    for (const Told& told : g_log.told) {
        EXPECT_EQ(told.code, static_cast<UINT>(TVN_DELETEITEMW));
        deleted.push_back(told.treeItem);
    }
    // A folder is told before what it holds, and a child's own children before the child's next
    // sibling.
    EXPECT_EQ(deleted, (std::vector<HTREEITEM>{folder, child, grandchild, second}));
    // Eight items were inserted and four went with the folder, which leaves "A", "b", "c" and
    // "Empty".
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 4);
}

// The children of `parent` in order, by their texts.
std::vector<std::u16string> TreeChildren(HWND tree, HTREEITEM parent) {
    std::vector<std::u16string> texts;
    // TVGN_CHILD gives the first child and TVGN_NEXT the following siblings; 0 ends the walk, and
    // at once for an item without children.
    for (HTREEITEM item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(parent)); item;
         item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(item))) {
        texts.push_back(TreeText(tree, item));
    }
    return texts;
}

// The hit points are computed from the label's rectangle and the indent of 16, so both are fixed
// before the table of points is built. The sorts that follow build on one another: each expects
// the order the last one left.
TEST_F(CommonControlsExTest, ATreeTellsWhereAPointIsAndSortsByTextOrItsParentsOrder) {
    HWND tree = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER, 10, 10, 220, 200);
    EXPECT_EQ(SendMessageW(tree, TVM_GETINDENT, 0, 0), 19);
    SendMessageW(tree, TVM_SETINDENT, 16, 0);
    EXPECT_EQ(SendMessageW(tree, TVM_GETINDENT, 0, 0), 16);
    SendMessageW(tree, TVM_SETINDENT, 1, 0);
    EXPECT_EQ(SendMessageW(tree, TVM_GETINDENT, 0, 0), 5) << "never below the least";
    // Back from the least indent, as the points used below are chosen for an indent of 16.
    SendMessageW(tree, TVM_SETINDENT, 16, 0);

    const HTREEITEM videos = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Videos", 1);
    const HTREEITEM beach = InsertTreeItem(tree, videos, TVI_LAST, u"beach");
    InsertTreeItem(tree, videos, TVI_LAST, u"Autumn");
    InsertTreeItem(tree, videos, TVI_LAST, u"canal");
    InsertTreeItem(tree, beach, TVI_LAST, u"z");
    InsertTreeItem(tree, beach, TVI_LAST, u"Y");
    // Opens the second row, on which one of the hit points lies.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(videos));

    RECT label{};
    // TVM_GETITEMRECT takes its item through the first bytes of the rectangle that it then fills.
    // Copying the bytes avoids writing a handle through a pointer to another type. The handle is
    // overwritten by the answer, so it must be put in again before each call.
    std::memcpy(&label, &videos, sizeof videos);
    // TRUE asks for the label alone; FALSE would give the whole row.
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    const int y = (label.top + label.bottom) / 2;
    struct Where {
        POINT at;
        UINT flags;
        HTREEITEM item;
    };
    RECT client{};
    GetClientRect(tree, &client);
    // x = 8 is in the first indent of 16, where the button is drawn, and x = 2 one and a half rows
    // further down is in the indent before "beach". Outside the client area the flags name the
    // side and no item is given; a point past two edges carries both flags.
    for (const Where& where :
         {Where{{label.left + 2, y}, TVHT_ONITEMLABEL, videos},
          Where{{label.right + 5, y}, TVHT_ONITEMRIGHT, videos}, Where{{8, y}, TVHT_ONITEMBUTTON, videos},
          Where{{2, label.bottom + (label.bottom - label.top) / 2}, TVHT_ONITEMINDENT, beach},
          Where{{20, client.bottom - 2}, TVHT_NOWHERE, 0}, Where{{-3, y}, TVHT_TOLEFT, 0},
          Where{{20, -4}, TVHT_ABOVE, 0},
          Where{{client.right + 2, client.bottom + 2}, TVHT_BELOW | TVHT_TORIGHT, 0}}) {
        TVHITTESTINFO info{where.at, 0, 0};
        // The result and hItem must agree, and both are 0 where no item is hit.
        EXPECT_EQ(static_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))),
                  where.item);
        EXPECT_EQ(info.flags, where.flags) << where.at.x << ", " << where.at.y;
        EXPECT_EQ(info.hItem, where.item);
    }

    // By text without case, one level or every level; by the parent's order over the items' data.
    EXPECT_TRUE(SendMessageW(tree, TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(videos)));
    EXPECT_EQ(TreeChildren(tree, videos), (std::vector<std::u16string>{u"Autumn", u"beach", u"canal"}));
    EXPECT_EQ(TreeChildren(tree, beach), (std::vector<std::u16string>{u"z", u"Y"})) << "one level only";
    // TRUE sorts the levels below as well, so starting at the root reaches the children of
    // "beach", which the call before had left as they were.
    EXPECT_TRUE(SendMessageW(tree, TVM_SORTCHILDREN, TRUE, static_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(TreeChildren(tree, beach), (std::vector<std::u16string>{u"Y", u"z"}));
    // Numbers the children in their sorted order: "Autumn" 1, "beach" 2, "canal" 3. The comparison
    // below sees these numbers and not the texts.
    int position = 0;
    for (HTREEITEM item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(videos)); item;
         item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(item))) {
        TVITEMW data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        data.lParam = ++position;
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    }
    // The last member is handed to the comparison as its third argument. For "Autumn" and "canal"
    // it gives 1 * (3 - 1) = 2, and a positive result puts the first one later, so the order turns
    // round.
    TVSORTCB backwards{
        videos,
        [](LPARAM first, LPARAM second, LPARAM sign) { return static_cast<int>(sign * (second - first)); },
        1};
    EXPECT_TRUE(SendMessageW(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&backwards)));
    EXPECT_EQ(TreeChildren(tree, videos), (std::vector<std::u16string>{u"canal", u"beach", u"Autumn"}));
    // Neither a missing comparison nor a parent that is no item can be sorted by, and both are
    // answered with FALSE.
    backwards.lpfnCompare = nullptr;
    EXPECT_FALSE(SendMessageW(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&backwards)));
    EXPECT_FALSE(SendMessageW(tree, TVM_SORTCHILDREN, 0, static_cast<LPARAM>(9999)));
}

// Clicks, drags and hovers run on one tree, so the state that each part leaves matters to the
// next. The positions of labels are measured just before they are needed, because opening or
// closing a branch moves the rows under it.
TEST_F(CommonControlsExTest, ATreeDragStartsPastTheDistanceTracksItsHotLabelAndKeepsOneBranchOpen) {
    HWND tree =
        Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_TRACKSELECT | TVS_SINGLEEXPAND | WS_BORDER,
              10, 10, 220, 200);
    const HTREEITEM music = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Music", 1);
    const HTREEITEM songs = InsertTreeItem(tree, music, TVI_LAST, u"Songs", 1);
    InsertTreeItem(tree, songs, TVI_LAST, u"Live");
    const HTREEITEM pictures = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Pictures", 1);
    InsertTreeItem(tree, pictures, TVI_LAST, u"Holiday");
    // A point near the left end of the label, in the middle of its row. It holds until a row above
    // opens or closes.
    auto labelOf = [&](HTREEITEM item) {
        RECT label{};
        std::memcpy(&label, &item, sizeof item);
        EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
        return POINT{label.left + 4, (label.top + label.bottom) / 2};
    };
    // The state comes back with the mask's bit in place, so it is tested as a bit and not compared
    // with 1.
    auto expanded = [&](HTREEITEM item) {
        return (SendMessageW(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    };

    // A click opens its item; the next one closes the branch of the last, up to where they meet.
    const POINT atMusic = labelOf(music);
    // With TVS_SINGLEEXPAND a single click on a label is enough to open the item.
    UiScript(m_session).Advance(1000).Click(tree, atMusic.x, atMusic.y).Run();
    EXPECT_TRUE(expanded(music));
    const POINT atSongs = labelOf(songs);
    UiScript(m_session).Advance(1000).Click(tree, atSongs.x, atSongs.y).Run();
    EXPECT_TRUE(expanded(songs));
    EXPECT_TRUE(expanded(music)) << "the chosen item's parent stays open";
    const POINT atPictures = labelOf(pictures);
    UiScript(m_session).Advance(1000).Click(tree, atPictures.x, atPictures.y).Run();
    EXPECT_TRUE(expanded(pictures));
    // "Pictures" and "Songs" meet only at the root, so the whole way down to "Songs" is closed,
    // "Music" included.
    EXPECT_FALSE(expanded(songs));
    EXPECT_FALSE(expanded(music));

    // A press moved past the drag distance tells the parent once, with the item and the press.
    g_log.told.clear();
    const POINT atHoliday = labelOf(static_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(pictures))));
    // The system's drag width. A press is still a click as long as the pointer is no further from
    // it than this.
    const int distance = GetSystemMetrics(SM_CXDRAG);
    // The first move lands exactly on the distance and does not count yet, the second is 3 pixels
    // past it and starts the drag, and the third goes on to show that no second drag is reported.
    UiScript(m_session)
        .Advance(1000)
        .Press(tree, atHoliday.x, atHoliday.y)
        .MoveTo(tree, atHoliday.x + distance, atHoliday.y)
        .MoveTo(tree, atHoliday.x + distance + 3, atHoliday.y)
        .MoveTo(tree, atHoliday.x + distance + 9, atHoliday.y)
        .Release(tree, atHoliday.x + distance + 9, atHoliday.y)
        .Run();
    const std::vector<UINT> codes = g_log.Codes(WM_NOTIFY);
    // Counted and not compared as a list, as the press may bring other notifications with it.
    ASSERT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(TVN_BEGINDRAGW)), 1);
    const auto drag = std::find_if(g_log.told.begin(), g_log.told.end(), [](const Told& told) {
        return told.code == static_cast<UINT>(TVN_BEGINDRAGW);
    });
    // The recorded point is the press, although the drag began several pixels further on.
    EXPECT_EQ(drag->item, atHoliday.x);
    EXPECT_EQ(static_cast<int>(drag->newState), atHoliday.y);
    EXPECT_NE(GetCapture(), tree) << "the drag is the parent's now";
    // A press that stays within the distance starts none; with TVS_DISABLEDRAGDROP none starts at all.
    g_log.told.clear();
    // The point measured for "Music" at the start is still good: it is the first row, and nothing
    // above it can move it.
    UiScript(m_session)
        .Advance(1000)
        .Press(tree, atMusic.x, atMusic.y)
        .MoveTo(tree, atMusic.x + distance, atMusic.y)
        .Release(tree, atMusic.x + distance, atMusic.y)
        .Run();
    // The style is added to those the tree has; writing the flag alone would remove the others.
    // The next press goes well past the distance, and the log is kept from the press before, so
    // one count covers both.
    SetWindowLongW(tree, GWL_STYLE, GetWindowLongW(tree, GWL_STYLE) | static_cast<LONG>(TVS_DISABLEDRAGDROP));
    UiScript(m_session)
        .Advance(1000)
        .Press(tree, atMusic.x, atMusic.y)
        .MoveTo(tree, atMusic.x + distance + 8, atMusic.y)
        .Release(tree, atMusic.x + distance + 8, atMusic.y)
        .Run();
    const std::vector<UINT> none = g_log.Codes(WM_NOTIFY);
    EXPECT_EQ(std::count(none.begin(), none.end(), static_cast<UINT>(TVN_BEGINDRAGW)), 0);
    EXPECT_NE(GetCapture(), tree);

    // The label under the pointer is drawn in the hot colour, underlined, unless it is the selected one.
    ASSERT_EQ(static_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), music);
    const COLORREF hot = GetSysColor(COLOR_HOTLIGHT);
    // Counts the pixels of the label that have exactly the hot colour. UpdateWindow comes first so
    // that a repaint still waiting is done before the pixels are read.
    auto hotPixels = [&](HTREEITEM item) {
        UpdateWindow(tree);
        HDC dc = GetDC(tree);
        RECT label{};
        std::memcpy(&label, &item, sizeof item);
        SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        int count = 0;
        for (int x = label.left; x < label.right; ++x) {
            for (int row = label.top; row < label.bottom; ++row) {
                count += GetPixel(dc, x, row) == hot ? 1 : 0;
            }
        }
        ReleaseDC(tree, dc);
        return count;
    };
    // Measured again, since the presses on "Music" may have opened or closed its branch and moved
    // this row.
    const POINT overPictures = labelOf(pictures);
    const POINT overMusic = labelOf(music);
    UiScript(m_session).MoveTo(tree, overMusic.x, overMusic.y).Run();
    // The selected item keeps its selection colours under the pointer, so no hot pixel is
    // expected.
    EXPECT_EQ(hotPixels(music), 0) << "the selected label";
    UiScript(m_session).MoveTo(tree, overPictures.x, overPictures.y).Run();
    EXPECT_GT(hotPixels(pictures), 10) << "text and underline";
    // Still in the same row but to the right of the text: the label is hot, not the row.
    UiScript(m_session).MoveTo(tree, 200, overPictures.y).Run();
    EXPECT_EQ(hotPixels(pictures), 0) << "off the label";
}

// Each scroll is checked as a pair, the movement and then the end of the track, with the position
// that goes with the first.
TEST_F(CommonControlsExTest, TheTrackbarClampsAndItsKeysScrollThenEndTheTrack) {
    HWND trackbar = Child(TRACKBAR_CLASSW, TBS_HORZ | WS_TABSTOP, 10, 10, 200, 30);
    // The lower end is in the low word and the upper end in the high word.
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 150);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 100);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, -4);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 0);
    SetFocus(trackbar);
    UiScript script(m_session);
    script.Key(VK_RIGHT).Run();
    // Setting the position by message told the parent nothing; the two entries are both the key's.
    ASSERT_EQ(g_log.told.size(), 2u);
    EXPECT_EQ(g_log.Codes(WM_HSCROLL), (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK}));
    EXPECT_EQ(g_log.told[0].item, 1);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 1);

    // A click on the channel past the thumb moves a page.
    g_log.told.clear();
    UiScript page(m_session);
    // The thumb is near the left end at 1, so a click at 180 is past it. The page is a fifth of
    // the range here, 20, and 1 + 20 = 21.
    page.Click(trackbar, 180, 15).Run();
    EXPECT_EQ(g_log.Codes(WM_HSCROLL), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 21);
}

TEST_F(CommonControlsExTest, TheTrackbarCountsItsTicksBetweenAndAtItsEnds) {
    // 216 pixels leave a channel of 200 once 8 are taken off at each end, so one position is 2
    // pixels.
    HWND trackbar = Child(TRACKBAR_CLASSW, TBS_HORZ | TBS_AUTOTICKS, 10, 10, 216, 30);
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(trackbar, TBM_SETTICFREQ, 25, 0);
    // Every 25 from 0 to 100: 0, 25, 50, 75 and 100, the two ends being counted.
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 5);
    // A tick outside the range is refused and does not change the count.
    EXPECT_FALSE(SendMessageW(trackbar, TBM_SETTIC, 0, 150));
    EXPECT_TRUE(SendMessageW(trackbar, TBM_SETTIC, 0, 10));
    struct Case {
        WPARAM index;
        LRESULT tick;
    };
    // The index runs over the ticks between the ends, in order of position: 10, 25, 50, 75. Index
    // 4 is past the last of these and gives -1, although the count that includes the ends is
    // higher.
    for (const Case& c : {Case{0, 10}, Case{1, 25}, Case{3, 75}, Case{4, -1}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SendMessageW(trackbar, TBM_GETTIC, c.index, 0), c.tick);
    }
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 6);
    // The channel runs 8 pixels in from each end: 200 pixels for 100 positions.
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETTICPOS, 1, 0), 8 + 50);
    // Takes away the tick set at 10, while the ones placed by the frequency stay or come back,
    // which gives 5 again.
    SendMessageW(trackbar, TBM_CLEARTICS, TRUE, 0);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 5);
    // With this style even the two ends are no longer counted.
    SetWindowLongW(trackbar, GWL_STYLE, GetWindowLongW(trackbar, GWL_STYLE) | static_cast<LONG>(TBS_NOTICKS));
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0), 0);
}

// The setting messages answer the position that was there before, so each expectation on a result
// speaks of the step before it, and a separate question gives the clamped new one.
TEST_F(CommonControlsExTest, TheProgressBarAnswersThePreviousPositionAndTheUpDownControlClamps) {
    HWND progress = Child(PROGRESS_CLASSW, 0, 10, 10, 200, 18);
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    EXPECT_EQ(SendMessageW(progress, PBM_SETPOS, 10, 0), 0);
    EXPECT_EQ(SendMessageW(progress, PBM_SETPOS, 30, 0), 10);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 30);
    // 500 is brought down to 100, and the answer is still the old 30.
    EXPECT_EQ(SendMessageW(progress, PBM_SETPOS, 500, 0), 30);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 100);
    // TRUE asks for the lower end of the range and FALSE for the upper.
    EXPECT_EQ(SendMessageW(progress, PBM_GETRANGE, TRUE, 0), 0);
    // a range wider than an int holds paints its share, half here
    SendMessageW(progress, PBM_SETRANGE32, static_cast<WPARAM>(-2000000000), 2000000000);
    // The span from -2000000000 to 2000000000 is 4000000000, more than the 2147483647 an int
    // holds. Zero is in the middle, so 100 of the 200 pixels are filled: x = 40 lies in the bar
    // and x = 160 outside it.
    SendMessageW(progress, PBM_SETPOS, 0, 0);
    InvalidateRect(progress, nullptr, TRUE);
    UpdateWindow(progress);
    HDC dc = GetDC(progress);
    EXPECT_EQ(GetPixel(dc, 40, 9), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 160, 9), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(progress, dc);

    HWND upDown = Child(UPDOWN_CLASSW, UDS_SETBUDDYINT, 10, 40, 16, 24, 101);
    HWND buddy = Child(u"Edit", WS_BORDER, 30, 40, 60, 24, 102);
    // The window handle is a wrapper here, and Value() gives the number that travels in wParam.
    SendMessageW(upDown, UDM_SETBUDDY, static_cast<WPARAM>(buddy.Value()), 0);
    SendMessageW(upDown, UDM_SETRANGE32, 1, 99);
    // The answer is the old position, which is 1 and not 0: it already lies in the range set just
    // above.
    EXPECT_EQ(SendMessageW(upDown, UDM_SETPOS32, 0, 250), 1);
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 99);
    EXPECT_EQ(SendMessageW(upDown, UDM_SETPOS32, 0, -3), 99);
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 1);

    // The upper arrow asks, steps, fills the buddy, and ends; a veto keeps the position.
    UiScript click(m_session);
    // The control is 24 pixels high, so y = 4 is on the upper arrow and y = 20, used below, on the
    // lower one.
    click.Advance(1000).Click(upDown, 8, 4).Run();
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 2);
    char16_t text[8] = {};
    GetWindowTextW(buddy, text, 8);
    EXPECT_EQ(std::u16string(text), u"2");
    // The position is reported through WM_VSCROLL, and an end message follows when the button is
    // let go.
    EXPECT_EQ(g_log.Codes(WM_VSCROLL), (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    ASSERT_FALSE(g_log.told.empty());
    // The question comes before the scroll messages and carries the old position 1 and the step 1,
    // while there is still time to refuse.
    EXPECT_EQ(g_log.told[0].code, static_cast<UINT>(UDN_DELTAPOS));
    EXPECT_EQ(g_log.told[0].item, 1);
    EXPECT_EQ(g_log.told[0].newState, 1u);
    g_log.vetoDelta = true;
    UiScript vetoed(m_session);
    // The lower arrow would take 2 to 1. The answer of TRUE leaves it at 2.
    vetoed.Advance(1000).Click(upDown, 8, 20).Run();
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 2);

    // Held, the arrow repeats on the clock.
    g_log.vetoDelta = false;
    UiScript held(m_session);
    // Starting from 2, the press gives 3 and the three repeats give 4, 5 and 6. The first repeat
    // waits 400 ms and the next ones follow at 100 ms.
    held.Advance(1000).Press(upDown, 8, 4).Advance(400).Advance(100).Advance(100).Release(upDown, 8, 4).Run();
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 6); // the press, then at 400, 500 and 600 ms
}

TEST_F(CommonControlsExTest, ATooltipShowsAfterThePointerRestsAndPopsOnTheClock) {
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, m_parent,
                                   HMENU(), nullptr, nullptr);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
    // The tool is a rectangle of the parent named by the id 7. The callback marker in place of a
    // text makes the tooltip ask the parent for it when the tip is about to show.
    TOOLINFOW tool{sizeof tool, 0, m_parent, 7, RECT{0, 0, 100, 100}, nullptr, LPSTR_TEXTCALLBACKW, 0};
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    // From here the parent's procedure passes on the mouse moves. The tool has no TTF_SUBCLASS, so
    // without this the tooltip would not know of the pointer.
    g_log.tooltip = tooltip;
    // Filled from within the script, because the log at a given millisecond cannot be seen once
    // the script has run to its end.
    std::vector<UINT> at499;
    std::vector<UINT> at500;
    std::vector<UINT> at5499;
    bool shown = false;
    UiScript script(m_session);
    // Looks one millisecond before and right at each limit. The tip comes at 500; 499 + 1 + 4999 =
    // 5499 is still before the 5000 ms of showing are over, and one more pops it.
    script.MoveTo(m_parent, 40, 40)
        .Advance(499)
        .Call([&] { at499 = g_log.Codes(WM_NOTIFY); })
        .Advance(1)
        .Call([&] {
            at500 = g_log.Codes(WM_NOTIFY);
            shown = IsWindowVisible(tooltip) != FALSE;
        })
        .Advance(4999)
        .Call([&] { at5499 = g_log.Codes(WM_NOTIFY); })
        .Advance(1)
        .Run();
    EXPECT_TRUE(at499.empty());
    EXPECT_EQ(at500, (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(at5499, at500);
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}));
    EXPECT_FALSE(IsWindowVisible(tooltip));
    // Cleared before the window goes, so a later move is not relayed to a handle that no longer
    // exists.
    g_log.tooltip = HWND();
    DestroyWindow(tooltip);
}

TEST_F(CommonControlsExTest, TheDatePickerKeepsRealDatesAndTellsOfTheUsersChanges) {
    HWND picker = Child(DATETIMEPICK_CLASSW, WS_BORDER | WS_TABSTOP, 10, 10, 120, 22);
    // The third value is the day of the week, given as 0, a Sunday. It is not taken as true: the
    // picker works it out from the date and reads back 6.
    SYSTEMTIME set{2026, 1, 0, 31, 10, 30, 0, 0};
    ASSERT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
    SYSTEMTIME read{};
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_VALID);
    EXPECT_EQ(read.wDay, 31);
    EXPECT_EQ(read.wDayOfWeek, 6); // a Saturday
    SYSTEMTIME unreal{2026, 2, 0, 30, 0, 0, 0, 0};
    // 30 February is refused as a whole, and the date set before stays.
    EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&unreal)));
    EXPECT_TRUE(g_log.told.empty()); // a program's own change is no news to it

    // Up on the month field: February keeps the day within the month.
    SetFocus(picker);
    UiScript keys(m_session);
    // January becomes February while the day is 31, so the day is brought down to 28, and the
    // parent hears of one change and not two.
    keys.Key(VK_UP).Run();
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), std::vector<UINT>{DTN_DATETIMECHANGE});
    ASSERT_FALSE(g_log.told.empty());
    EXPECT_EQ(g_log.told.back().item, 20260228);

    // The calendar drops from the button; a click on a day picks it and closes it.
    g_log.told.clear();
    RECT client{};
    GetClientRect(picker, &client);
    UiScript drop(m_session);
    // The button sits at the right edge, so 4 pixels in from it is on the button whatever the
    // picker's width.
    drop.Advance(1000).Click(picker, client.right - 4, client.bottom / 2).Run();
    HWND calendar = HWND(static_cast<uint32_t>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0)));
    ASSERT_TRUE(calendar);
    // February 2026 begins on a Sunday: the 11th is in the second week's Wednesday column.
    UiScript pick(m_session);
    // Three columns of 22 pass Sunday to Tuesday and 11 more is the middle of Wednesday. Down the
    // page, the last 15 passes the week of the 1st to the 7th and 7 is the middle of the next row,
    // so the 11th is hit.
    pick.Advance(1000).Click(calendar, 2 + 3 * 22 + 11, 20 + 15 + 2 + 15 + 7).Run();
    // The calendar is already reported closed when the change is told.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
    EXPECT_EQ(g_log.told.back().item, 20260211);
    EXPECT_EQ(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_VALID);
    EXPECT_EQ(read.wHour, 10); // the time of day stays
}

// A 32 x 16 bitmap of two images: a red square on magenta, and solid blue.
HBITMAP TwoImages() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    // A negative height makes the rows run from the top down, so the pixel at x, y is at y * 32 +
    // x.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool square = x >= 4 && x < 12 && y >= 4 && y < 12;
            // The 32-bit pixels are 0x00RRGGBB, the reverse of the order RGB() uses for a
            // COLORREF: 0x00FF0000 is red here. The magenta around the square is the key colour
            // the callers pass as the mask.
            pixels[y * 32 + x] = x >= 16 ? 0x000000FFu : square ? 0x00FF0000u : 0x00FF00FFu;
        }
    }
    // The caller owns the bitmap and deletes it.
    return bitmap;
}

// Draws several variants side by side into cells of 16 pixels on one canvas and then reads single
// pixels, so x / 16 tells which variant a check belongs to. The second half moves a drag image
// over the parent window.
TEST_F(CommonControlsExTest, AnImageListDrawsThroughItsMaskAndDragsALayeredImage) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    ASSERT_TRUE(list);
    // An image without width is no image list, so no handle is given.
    EXPECT_FALSE(ImageList_Create(0, 16, ILC_MASK, 1, 1));
    HBITMAP bitmap = TwoImages();
    // The bitmap is 32 wide and the list's images 16, so one call adds two images and answers the
    // index of the first.
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);

    // Drawn onto white: the keyed pixels stay white; the blend tints; the mask is black and white.
    HDC screen = GetDC(HWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 80, 16);
    ReleaseDC(HWND(), screen);
    // The old bitmap is kept to be selected again at the end; a bitmap still selected in a context
    // cannot be deleted.
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(canvas.Value()));
    RECT all{0, 0, 80, 16};
    FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
    EXPECT_TRUE(ImageList_Draw(list, 0, memory, 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Draw(list, 0, memory, 16, 0, ILD_MASK));
    EXPECT_TRUE(ImageList_Draw(list, 1, memory, 32, 0, ILD_SELECTED));
    // Set after the first three draws on purpose. From here ILD_NORMAL fills the clear pixels with
    // this colour instead of leaving the canvas as it was.
    ImageList_SetBkColor(list, RGB(0, 128, 0));
    EXPECT_TRUE(ImageList_Draw(list, 0, memory, 48, 0, ILD_NORMAL));
    // The list holds images 0 and 1, so 2 is refused.
    EXPECT_FALSE(ImageList_Draw(list, 2, memory, 64, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(memory, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 6, 6), RGB(255, 0, 0));
    // In the mask the clear pixels are white and the drawn ones black: x = 17 is in the corner of
    // the second cell and x = 22 in its square.
    EXPECT_EQ(GetPixel(memory, 17, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 22, 6), RGB(0, 0, 0));
    // Blue mixed with the selection colour. The exact shade depends on the system's colours, so
    // the test asks just that it is neither plain blue nor the white canvas.
    const COLORREF tinted = GetPixel(memory, 40, 8);
    EXPECT_NE(tinted, RGB(0, 0, 255));
    EXPECT_NE(tinted, RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 49, 1), RGB(0, 128, 0));
    // Taken out of the context first, then the context is deleted, then the bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(HGDIOBJ(canvas.Value()));

    // The drag image follows from the lock window's corner, less the hot spot.
    EXPECT_TRUE(ImageList_BeginDrag(list, 0, 4, 4));
    EXPECT_FALSE(ImageList_BeginDrag(list, 1, 0, 0)); // one drag at a time
    // The point is measured from the parent's corner. With the hot spot at 4, 4 the image's window
    // stands at 20 - 4 = 16 and 30 - 4 = 26.
    ASSERT_TRUE(ImageList_DragEnter(m_parent, 20, 30));
    HWND drag = ImageList_GetDragWindow();
    ASSERT_TRUE(drag);
    EXPECT_TRUE(GetWindowLongW(drag, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(IsWindowVisible(drag));
    RECT parent{};
    GetWindowRect(m_parent, &parent);
    RECT shown{};
    GetWindowRect(drag, &shown);
    EXPECT_EQ(shown.left, parent.left + 16);
    EXPECT_EQ(shown.top, parent.top + 26);
    EXPECT_TRUE(ImageList_DragMove(40, 30));
    GetWindowRect(drag, &shown);
    EXPECT_EQ(shown.left, parent.left + 36);
    // Leaving hides the window but keeps the drag alive; ImageList_EndDrag is what destroys it.
    EXPECT_TRUE(ImageList_DragLeave(m_parent));
    EXPECT_FALSE(IsWindowVisible(drag));
    ImageList_EndDrag();
    EXPECT_FALSE(IsWindow(drag));
    EXPECT_FALSE(ImageList_GetDragWindow());
    EXPECT_TRUE(ImageList_Destroy(list));
    // The handle is known to be dead after the first call, and the second one says so.
    EXPECT_FALSE(ImageList_Destroy(list));
    // The list copied the pixels, so the bitmap is still the test's own to delete.
    DeleteObject(HGDIOBJ(bitmap.Value()));
}

// Each answer opens the next level of questions: item stages come if the answer to CDDS_PREPAINT
// asked for them, and a post-paint stage if the matching pre-paint answer did. The table goes
// through the combinations and compares the whole sequence.
TEST_F(CommonControlsExTest, AListViewAsksItsParentAtEachCustomDrawStage) {
    HWND list = Child(WC_LISTVIEWW, LVS_LIST, 10, 10, 200, 100);
    InsertItem(list, 0, u"Beach");
    InsertItem(list, 1, u"Garden");
    using Stages = std::vector<std::pair<DWORD, DWORD_PTR>>;
    struct Case {
        LRESULT prePaint;
        LRESULT itemPrePaint;
        Stages expected;
    };
    // The third case shows the nesting: an item's post-paint comes before the next item's
    // pre-paint, and the control's own post-paint closes the whole. In the last, the parent claims
    // the drawing and no item is asked about.
    const Case cases[] = {
        {CDRF_DODEFAULT, CDRF_DODEFAULT, Stages{{CDDS_PREPAINT, 0}}},
        {CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT,
         Stages{{CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}, {CDDS_ITEMPREPAINT, 1}}},
        {CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT, CDRF_NOTIFYPOSTPAINT,
         Stages{{CDDS_PREPAINT, 0},
                {CDDS_ITEMPREPAINT, 0},
                {CDDS_ITEMPOSTPAINT, 0},
                {CDDS_ITEMPREPAINT, 1},
                {CDDS_ITEMPOSTPAINT, 1},
                {CDDS_POSTPAINT, 0}}},
        {CDRF_SKIPDEFAULT, CDRF_DODEFAULT, Stages{{CDDS_PREPAINT, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prePaint);
        g_log.prePaint = c.prePaint;
        g_log.itemPrePaint = c.itemPrePaint;
        g_log.drawStages.clear();
        // A paint must be forced for each case, since an unchanged list would not draw again by
        // itself.
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        EXPECT_EQ(g_log.drawStages, c.expected);
    }
}

// First the refusal, then two edits of the same item that type the same text and differ in the key
// that ends them.
TEST_F(CommonControlsExTest, ATreeLabelEditAsksFirstAndEndsWithTheTextOrNothing) {
    HWND tree = Child(WC_TREEVIEWW, TVS_EDITLABELS | TVS_HASLINES, 10, 10, 200, 150);
    const HTREEITEM item = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Holiday");
    g_log.vetoChanging = true;
    // A refused edit answers no window, so there is nothing to type into and nothing to close.
    EXPECT_FALSE(SendMessageW(tree, TVM_EDITLABELW, 0, static_cast<LPARAM>(item)));
    g_log.vetoChanging = false;

    struct Case {
        UINT key;
        std::u16string told;
        std::u16string after;
    };
    // Escape goes first, because it leaves "Holiday" in place for the second edit to start from.
    for (const Case& c : {Case{VK_ESCAPE, u"<none>", u"Holiday"}, Case{VK_RETURN, u"Summer", u"Summer"}}) {
        SCOPED_TRACE(c.key);
        g_log.told.clear();
        HWND edit =
            HWND(static_cast<uint32_t>(SendMessageW(tree, TVM_EDITLABELW, 0, static_cast<LPARAM>(item))));
        ASSERT_TRUE(edit);
        EXPECT_EQ(HWND(static_cast<uint32_t>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0))), edit);
        UiScript script(m_session);
        // The typed text takes the place of the whole label, as the result is "Summer" and not the
        // two joined.
        script.Text(u"Summer").Key(c.key).Run();
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{TVN_BEGINLABELEDITW, TVN_ENDLABELEDITW}));
        ASSERT_EQ(g_log.told.size(), 2u);
        // The begin notification carries the label as it stands. The end one carries the typed
        // text, or none after Escape.
        EXPECT_EQ(g_log.told[0].text, u"Holiday");
        EXPECT_EQ(g_log.told[1].text, c.told);
        EXPECT_EQ(g_log.told[1].treeItem, item);
        EXPECT_EQ(TreeText(tree, item), c.after);
    }
}

TEST_F(CommonControlsExTest, AReportListsHeaderIsAHeaderControlWhoseClicksNameTheColumn) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT, 10, 10, 250, 100);
    // The answer is a number, narrowed to 32 bits to make a window handle of it.
    HWND header = HWND(static_cast<uint32_t>(SendMessageW(list, LVM_GETHEADER, 0, 0)));
    ASSERT_TRUE(header);
    char16_t name[16] = {};
    GetClassNameW(header, name, 16);
    EXPECT_EQ(std::u16string(name), WC_HEADERW);
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW info{
            LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<char16_t*>(column ? u"Length" : u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    }
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    RECT second{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    // The first column is 100 wide, so the second starts there. The click at x = 150 below is
    // therefore in the second column.
    EXPECT_EQ(second.left, 100);
    UiScript script(m_session);
    script.Click(header, 150, 5).Run();
    // The header tells the list, and the list tells its parent. The parent sees the list view's
    // own code and none of the header's.
    ASSERT_EQ(g_log.Codes(WM_NOTIFY), std::vector<UINT>{LVN_COLUMNCLICK});
    EXPECT_EQ(g_log.told[0].item, 1);
}

// The same point is clicked twice with a second between, so the clicks are two single ones: the
// first chooses the item, and the second, on an item already chosen, begins the edit.
TEST_F(CommonControlsExTest, AListLabelEditBeginsOnTheChosenItemsLabelAndEndsWithItsText) {
    HWND list = Child(WC_LISTVIEWW, LVS_LIST | LVS_EDITLABELS, 10, 10, 200, 100);
    InsertItem(list, 0, u"Beach");
    InsertItem(list, 1, u"Garden");
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const int x = row.left + 20;
    const int y = (row.top + row.bottom) / 2;
    UiScript choose(m_session);
    choose.Advance(1000).Click(list, x, y).Run();
    EXPECT_FALSE(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)); // the first click only chooses
    g_log.told.clear();
    UiScript edit(m_session);
    // The keys go to the edit control that the click opened, so the click, the text and Enter have
    // to stay in this order.
    edit.Advance(1000).Click(list, x, y).Text(u"Harbour").Key(VK_RETURN).Run();
    // The whole run gives these two notifications and no NM_CLICK.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{LVN_BEGINLABELEDITW, LVN_ENDLABELEDITW}));
    ASSERT_EQ(g_log.told.size(), 2u);
    EXPECT_EQ(g_log.told[0].text, u"Garden");
    EXPECT_EQ(g_log.told[1].text, u"Harbour");
    EXPECT_EQ(g_log.told[1].item, 1);
    char16_t text[16] = {};
    // The item's index goes in wParam of the message, and iSubItem stays 0 for the label.
    LVITEMW read{};
    read.pszText = text;
    read.cchTextMax = 16;
    SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(std::u16string(text), u"Harbour");
    EXPECT_FALSE(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));

    // The last part starts an edit by message, which asks the parent just as the click did, and
    // gets no window when refused.
    g_log.vetoChanging = true;
    EXPECT_FALSE(SendMessageW(list, LVM_EDITLABELW, 0, 0));
}

TEST_F(CommonControlsExTest, ASubclassingToolShowsItsTipWithoutRelaying) {
    HWND button = Child(u"Button", 0, 20, 20, 80, 24, 103);
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, m_parent,
                                   HMENU(), nullptr, nullptr);
    ASSERT_TRUE(tooltip);
    // With TTF_IDISHWND the id is the button's handle and the whole button is the tool, so the
    // rectangle stays empty. TTF_SUBCLASS lets the tooltip watch the button's messages itself,
    // which is why g_log.tooltip is not set in this test.
    TOOLINFOW tool{
        sizeof tool, TTF_IDISHWND | TTF_SUBCLASS,    m_parent, static_cast<UINT_PTR>(button.Value()), {},
        nullptr,     const_cast<char16_t*>(u"Burn"), 0};
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    bool shown = false;
    UiScript script(m_session);
    // The click comes while the tip is showing and pops it. Visibility has to be read in between,
    // as the tip is gone again at the end.
    script.MoveTo(button, 10, 10)
        .Advance(500)
        .Call([&] { shown = IsWindowVisible(tooltip) != FALSE; })
        .Click(button, 10, 10)
        .Run();
    EXPECT_TRUE(shown);
    // The text was given with the tool, so no TTN_GETDISPINFOW comes before the show.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
    EXPECT_FALSE(IsWindowVisible(tooltip));
    DestroyWindow(button); // gives its procedure back
    DestroyWindow(tooltip);
}

} // namespace

// Walks from one selected item to the next: -1 starts before the first, each answer is the start
// for the next search, and a negative answer ends it. The indices come in rising order.
std::vector<int> SelectedItems(HWND list) {
    std::vector<int> selected;
    for (LRESULT at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); at >= 0;
         at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED)) {
        selected.push_back(static_cast<int>(at));
    }
    return selected;
}

// Expectations are written in terms of the page, as the number of rows that fit depends on the
// font. The list starts at the top for the scrolling part and is brought back there before the
// clicks.
TEST_F(CommonControlsExTest, AListScrollsToShowItsItemsAndShiftSelectsFromTheAnchor) {
    // LVS_SHOWSELALWAYS keeps the selection drawn while the list does not have the focus.
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 10, 10, 250, 150);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<char16_t*>(u"Clip"), 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    ASSERT_EQ(InsertItem(list, 0, u"Clip"), 0);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    for (int at = 1; at < 30; ++at) {
        InsertItem(list, at, u"Clip");
    }
    // The bar comes with the rows that do not fit; the page is the whole rows below the header.
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
    const int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // The two limits make the table below meaningful: with a page of 30 or more nothing would
    // scroll, and with a very small one the item next to the top would already be out of view.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // The scroll bar counts in rows, from 0 to the last index.
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(info.nPage, static_cast<UINT>(page));

    RECT client{};
    GetClientRect(list, &client);
    struct Case {
        int item;
        int top; // LVM_GETTOPINDEX afterwards
    };
    // The list scrolls as little as it can. Going down, the item becomes the last whole row: with
    // a page of 8, item 20 gives a top of 13 and item 22 a top of 15. Going up it becomes the
    // first row, item 6 is then already in view below 5, and nothing moves.
    for (const Case& c :
         {Case{20, 20 - page + 1}, Case{22, 22 - page + 1}, Case{5, 5}, Case{6, 5}, Case{0, 0}}) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(c.item), FALSE));
        EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), c.top);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), c.top);
        RECT row{};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(c.item), reinterpret_cast<LPARAM>(&row));
        // Being the last row is not enough; it must be whole, above the lower edge.
        EXPECT_LE(row.bottom, client.bottom);
        LVHITTESTINFO hit{{40, (row.top + row.bottom) / 2}, 0, 0, 0};
        EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    }
    // The bar's page and the wheel's three rows a notch; the end keeps the last page full.
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    // The list stood at 0 after the last case, so one page down puts the row after the page at the
    // top.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), page);
    SetFocus(list);
    UiScript wheel(m_session);
    // One notch towards the user is three rows down.
    wheel.Wheel(list, 40, 60, -1).Run();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), page + 3);
    SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
    // The last page stays full, so the top stops at 30 - page and not at 29.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page);

    // A click, then Shift+click, selects the run from the anchor; Shift+Down stretches it, a key alone
    // ends it and scrolls the caret into view.
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    // Called while a script is being built, before it runs. That is fine here because the clicks
    // it serves do not scroll the list.
    auto middleOf = [&](int item) {
        RECT row{};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
        return (row.top + row.bottom) / 2;
    };
    UiScript select(m_session);
    // Shift is pressed and not let go at the end of this script. It is still down in the next one,
    // which releases it after the arrow keys.
    select.Advance(1000)
        .Click(list, 40, middleOf(3))
        .Advance(1000)
        .KeyDown(VK_SHIFT)
        .Click(list, 40, middleOf(1))
        .Run();
    EXPECT_EQ(SelectedItems(list), (std::vector<int>{1, 2, 3}));
    // The focus goes to the clicked item 1, while the anchor stays at 3, where the plain click
    // was.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    UiScript stretch(m_session);
    // Four steps down take the focus from 1 to 5. The selection runs from the anchor 3 to the
    // focus, so 1 and 2 drop out on the way.
    stretch.Key(VK_DOWN).Key(VK_DOWN).Key(VK_DOWN).Key(VK_DOWN).KeyUp(VK_SHIFT).Run();
    EXPECT_EQ(SelectedItems(list), (std::vector<int>{3, 4, 5}));
    UiScript end(m_session);
    end.Key(VK_END).Run();
    // A key without Shift selects its item alone.
    EXPECT_EQ(SelectedItems(list), std::vector<int>{29});
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page);

    // With no rows left the scroll bar goes again.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
}

// The item to be shown lies two closed folders deep, near the end of the list, with a label wider
// than the tree. Making it visible thus opens folders, scrolls down and brings the horizontal bar,
// and each is checked.
TEST_F(CommonControlsExTest, ATreeScrollsToItsCaretAndOpensTheFoldersAboveAnItemMadeVisible) {
    HWND tree =
        Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 10, 10, 150, 100);
    std::vector<HTREEITEM> roots;
    for (int at = 0; at < 12; ++at) {
        // Marked as having children, so that a folder can be opened and has a button even if
        // nothing is in it.
        roots.push_back(InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Folder", 1));
    }
    const HTREEITEM deep = InsertTreeItem(tree, InsertTreeItem(tree, roots[10], TVI_LAST, u"Year", 1),
                                          TVI_LAST, u"A clip with a long name past the edge");
    EXPECT_TRUE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL);
    const int page = static_cast<int>(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 12);
    EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), static_cast<LRESULT>(roots[0]));

    // Making the deep item visible opens both folders above it (each asked), and scrolls it into view.
    g_log.told.clear();
    EXPECT_TRUE(SendMessageW(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(deep)));
    // The outer folder first, then the inner. No TVN_GETDISPINFOW comes before them, since the
    // number of children was given with the items and not left to a callback.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW,
                                                         TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
    // Rows: 11 folders, the year, the clip (row 12), then the last folder; the horizontal bar the long
    // label brought takes a row from the page.
    EXPECT_EQ(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0), page - 1);
    // The item is the last row in view: with 5 rows left the top is 12 - 5 + 1 = 8, and rows 8 to
    // 12 are shown.
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 12 - (page - 1) + 1);
    RECT rect{};
    // The handle goes in through the rectangle, which the answer then overwrites.
    std::memcpy(&rect, &deep, sizeof deep);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
    RECT client{};
    GetClientRect(tree, &client);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, client.bottom);
    // The long label needs the horizontal bar.
    EXPECT_TRUE(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL);
    // The view is not moved sideways for the label, so its right end stays outside.
    EXPECT_GT(rect.right, client.right);

    // A press on the label under the pointer selects that item, scrolled as it is.
    UiScript click(m_session);
    // The click uses the scrolled rectangle, so it shows that points are turned into rows with the
    // scroll position counted in.
    click.Advance(1000).Click(tree, (rect.left + 10), (rect.top + rect.bottom) / 2).Run();
    EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), static_cast<LRESULT>(deep));
    // Home takes the caret to the first row and the view with it; a refused expansion stops the way.
    UiScript home(m_session);
    home.Key(VK_HOME).Run();
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 0);
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(roots[10]));
    // Set after the collapse, which also asks the parent and would have been refused too.
    g_log.vetoChanging = true;
    // The outer folder's expansion is refused, so the deep item cannot be reached: the answer is
    // FALSE and the view does not move.
    EXPECT_FALSE(SendMessageW(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(deep)));
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 0);
}

TEST_F(CommonControlsExTest, AReportAsksAboutEachCellAndATreeAboutEachRowItDraws) {
    using Stages = std::vector<std::pair<DWORD, DWORD_PTR>>;
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT, 10, 10, 250, 100);
    for (int at = 0; at < 2; ++at) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<char16_t*>(u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    }
    InsertItem(list, 0, u"Beach");
    // The stage for one cell of a row, both flags at once.
    constexpr DWORD kCell = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    struct Case {
        LRESULT itemPrePaint;
        Stages expected;
        std::vector<int> cells;
    };
    // Both cells are asked about with the row's index, 0, in dwItemSpec. Which column is meant is
    // found in iSubItem, so the cells are recorded and compared separately.
    const Case cases[] = {
        {CDRF_DODEFAULT, Stages{{CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}}, {}},
        {CDRF_NOTIFYSUBITEMDRAW,
         Stages{{CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}, {kCell, 0}, {kCell, 0}},
         {0, 1}},
    };
    // The row stages are needed in both cases; without this answer neither rows nor cells would be
    // asked about.
    g_log.prePaint = CDRF_NOTIFYITEMDRAW;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemPrePaint);
        g_log.itemPrePaint = c.itemPrePaint;
        g_log.drawStages.clear();
        g_log.drawnCells.clear();
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        EXPECT_EQ(g_log.drawStages, c.expected);
        EXPECT_EQ(g_log.drawnCells, c.cells);
    }
    // The list goes before the tree is made, so that a repaint of it cannot mix its stages with
    // the tree's.
    DestroyWindow(list);

    // The tree: its rows shown, by handle; a row the parent skips is left to it, the rest still asked.
    HWND tree = Child(WC_TREEVIEWW, TVS_HASLINES, 10, 10, 150, 100);
    const HTREEITEM first = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Videos", 1);
    // Its folder stays closed, so it has no row and must not appear among the stages.
    InsertTreeItem(tree, first, TVI_LAST, u"Hidden under a closed folder");
    const HTREEITEM second = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Music");
    // The parent claims the row's drawing and asks for a post-paint at once. The expected stages
    // show that a skipped row gets no post-paint, and that the control's own still comes.
    g_log.itemPrePaint = CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT;
    g_log.prePaint = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    g_log.drawStages.clear();
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    EXPECT_EQ(g_log.drawStages, (Stages{{CDDS_PREPAINT, 0},
                                        {CDDS_ITEMPREPAINT, first},
                                        {CDDS_ITEMPREPAINT, second},
                                        {CDDS_POSTPAINT, 0}}));
}

// The same drag is made under a veto and without one. The allowed drag leaves the first column 140
// wide, which the parts after the loop start from.
TEST_F(CommonControlsExTest, DraggingAHeaderDividerSizesItsColumnAndADoubleClickFitsTheText) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 280, 150);
    for (int at = 0; at < 2; ++at) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, at == 0 ? 100 : 80, const_cast<char16_t*>(u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    }
    InsertItem(list, 0, u"Beach");
    HWND header = HWND(static_cast<uint32_t>(SendMessageW(list, LVM_GETHEADER, 0, 0)));
    ASSERT_TRUE(header);
    RECT first{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    const int y = (first.top + first.bottom) / 2;

    struct Case {
        bool veto;
        int width; // column 0's afterwards
    };
    // The refused drag goes first and leaves the width at 100, so both cases start alike and can
    // press at the same place.
    for (const Case& c : {Case{true, 100}, Case{false, 140}}) {
        SCOPED_TRACE(c.veto);
        g_log.told.clear();
        g_log.vetoChanging = c.veto;
        UiScript drag(m_session);
        // The press is one pixel left of the divider, and widths follow the distance from it: 19 -
        // (-1) = 20 gives 120, and 39 - (-1) = 40 gives 140.
        drag.Advance(1000)
            .Press(header, first.right - 1, y)
            .MoveTo(header, first.right + 19, y)
            .MoveTo(header, first.right + 39, y)
            .Release(header, first.right + 39, y)
            .Run();
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), c.width);
        std::vector<std::pair<UINT, int>> told;
        for (const Told& each : g_log.told) {
            told.emplace_back(each.code, each.item);
        }
        using Told = std::vector<std::pair<UINT, int>>;
        // From here to the end of the loop's body Told names the list of pairs and hides the
        // struct, so the loop over g_log.told has to stand above it. Each move is a track, then
        // the asking and telling of the new width; the release adds just the end. A refused start
        // is followed by nothing.
        const Told expected =
            c.veto ? Told{{HDN_BEGINTRACKW, 100}}
                   : Told{{HDN_BEGINTRACKW, 100},  {HDN_TRACKW, 120},   {HDN_ITEMCHANGINGW, 120},
                          {HDN_ITEMCHANGEDW, 120}, {HDN_TRACKW, 140},   {HDN_ITEMCHANGINGW, 140},
                          {HDN_ITEMCHANGEDW, 140}, {HDN_ENDTRACKW, 140}};
        EXPECT_EQ(told, expected);
    }
    // The rows follow the header: the second column's text starts where the header's does.
    RECT second{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, 140);
    LVHITTESTINFO hit{{second.left + 2, 30}, 0, 0, 0};
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // Just x matters in the point as first written; y is replaced by the middle of the row once
    // that is known.
    hit.pt.y = (row.top + row.bottom) / 2;
    SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The row's cells are laid out by the header's new widths: x = 142 would be in the first
    // column if the rows had stayed at another layout than the header's.
    EXPECT_EQ(hit.iSubItem, 1);

    // A double click on the divider fits the column to "Beach".
    g_log.vetoChanging = false;
    // Read again, because the divider now stands 40 pixels further right than when `first` was
    // filled.
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    UiScript fit(m_session);
    // No time passes between the two clicks, which makes them a double click.
    fit.Advance(1000).Click(header, first.right - 1, y).Click(header, first.right - 1, y).Run();
    EXPECT_EQ(g_log.Codes(WM_NOTIFY).back(), static_cast<UINT>(HDN_ITEMCHANGEDW));
    const LRESULT fitted = SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
    // The width depends on the font, so it is bounded here and then compared exactly with what
    // LVSCW_AUTOSIZE gives, as both fit the same text.
    EXPECT_GT(fitted, 20);
    EXPECT_LT(fitted, 100);
    EXPECT_TRUE(
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, static_cast<LPARAM>(static_cast<int>(LVSCW_AUTOSIZE))));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), fitted);
}

TEST_F(CommonControlsExTest, APressThatMovesOnBeginsADragOfTheItemAndAStillOneClicks) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 250, 150);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<char16_t*>(u"Clip"), 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    InsertItem(list, 0, u"Beach");
    InsertItem(list, 1, u"Garden");
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const int y = (row.top + row.bottom) / 2;
    struct Case {
        int moveBy;
        std::vector<UINT> last; // the notifications after the selection's
    };
    // Twelve pixels in both directions is past the drag distance, and 0 leaves the pointer where
    // it was pressed. A drag takes the place of the click: neither case expects both.
    for (const Case& c : {Case{12, {LVN_BEGINDRAG}}, Case{0, {NM_CLICK}}}) {
        SCOPED_TRACE(c.moveBy);
        g_log.told.clear();
        UiScript press(m_session);
        press.Advance(1000).Press(list, 40, y);
        // The script is built in steps so that the still case has no move in it at all.
        if (c.moveBy) {
            press.MoveTo(list, 40 + c.moveBy, y + c.moveBy);
        }
        press.Release(list, 40 + c.moveBy, y + c.moveBy).Run();
        std::vector<UINT> after;
        for (const Told& told : g_log.told) {
            // The selection's own notifications are left out, as the second case finds the item
            // already selected and need not change anything.
            if (told.code != LVN_ITEMCHANGING && told.code != LVN_ITEMCHANGED) {
                after.push_back(told.code);
                if (told.code == LVN_BEGINDRAG) {
                    EXPECT_EQ(told.item, 1);
                }
            }
        }
        EXPECT_EQ(after, c.last);
        // The item is selected also when the press turns into a drag, so what is dragged is what
        // is selected.
        EXPECT_EQ(SelectedItems(list), std::vector<int>{1});
    }
}

// Goes through a buffer of 80, so at most 79 characters come back.
std::u16string TextOf(HWND window) {
    char16_t text[80] = {};
    GetWindowTextW(window, text, 80);
    return text;
}

// The first half sets one moment and reads the window's text under several formats; the second
// types into the fields and follows the date the parent hears after each digit.
TEST_F(CommonControlsExTest, ThePickerShowsItsFormatsAndTakesTypedDigits) {
    // The day of the week is left 0, yet the formats that name it give Saturday, as it is worked
    // out from the date.
    const SYSTEMTIME when{2026, 1, 0, 31, 10, 5, 9, 0};
    struct Case {
        DWORD style;
        const char16_t* format; // DTM_SETFORMATW's, or none
        std::u16string shown;
    };
    // In a format, quoted parts are taken as they stand, and two quotes within them give one:
    // 'o''clock' shows as o'clock. A single t gives one letter of AM or PM.
    const Case cases[] = {
        {0, nullptr, u"1/31/2026"},
        {DTS_LONGDATEFORMAT, nullptr, u"Saturday, January 31, 2026"},
        {DTS_TIMEFORMAT, nullptr, u"10:05:09 AM"},
        {0, u"yyyy'-'MM'-'dd HH':'mm", u"2026-01-31 10:05"},
        {0, u"ddd d MMM yy", u"Sat 31 Jan 26"},
        {0, u"h 'o''clock' t", u"10 o'clock A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Os::Utf16ToUtf8(c.shown));
        HWND picker = Child(DATETIMEPICK_CLASSW, WS_BORDER | c.style, 10, 10, 200, 22);
        ASSERT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when)));
        if (c.format) {
            SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(c.format));
        }
        EXPECT_EQ(TextOf(picker), c.shown);
        // The time format steps with an up-down control in place of the calendar's button.
        HWND upDown = FindWindowExW(picker, HWND(), UPDOWN_CLASSW, nullptr);
        // Looked for as a child window of the picker, so the answer is a handle just when the time
        // style made one.
        EXPECT_EQ(upDown != HWND(), c.style == DTS_TIMEFORMAT);
        DestroyWindow(picker);
    }

    // Typed digits fill the chosen field as soon as they make a value; a digit that would pass the
    // largest starts the field over; a short year is read in its century window when the field is left.
    HWND picker = Child(DATETIMEPICK_CLASSW, WS_BORDER, 10, 10, 200, 22);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));
    SetFocus(picker);
    g_log.told.clear();
    UiScript typing(m_session);
    // The 1 of "12" is the month already set and tells nothing; 12 gives December. For the day, 3
    // is taken, 34 would pass 31 and starts over as 4, and 45 as 5. In the year nothing is told
    // before 2030 is complete. The 9 starts the year over and becomes 2009 when Left leaves the
    // field.
    typing.Text(u"12").Key(VK_RIGHT).Text(u"345").Key(VK_RIGHT).Text(u"2030").Text(u"9").Key(VK_LEFT).Run();
    std::vector<int> dates;
    for (const Told& told : g_log.told) {
        EXPECT_EQ(told.code, static_cast<UINT>(DTN_DATETIMECHANGE));
        dates.push_back(told.item);
    }
    // Six changes for nine digits: the first digit and the first three of 2030 made no new date.
    EXPECT_EQ(dates, (std::vector<int>{20261231, 20261203, 20261204, 20261205, 20301205, 20091205}));
    EXPECT_EQ(TextOf(picker), u"12/5/2009");

    // The time's up-down steps the chosen field, the hour.
    HWND clock = Child(DATETIMEPICK_CLASSW, WS_BORDER | DTS_TIMEFORMAT, 10, 40, 200, 22, 101);
    SendMessageW(clock, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));
    HWND upDown = FindWindowExW(clock, HWND(), UPDOWN_CLASSW, nullptr);
    ASSERT_TRUE(upDown);
    RECT arrows{};
    GetClientRect(upDown, &arrows);
    UiScript spin(m_session);
    // No field was chosen by hand, so this also shows that the hour is the one chosen at the
    // start. The point is near the top, on the upper arrow.
    spin.Advance(1000).Click(upDown, arrows.right / 2, 2).Run();
    EXPECT_EQ(TextOf(clock), u"11:05:09 AM");
    UiScript afternoon(m_session);
    // End chooses the last field, the AM or PM one, which takes a letter; the hour's digits stay
    // and 11 in the morning becomes 11 in the evening.
    afternoon.Key(VK_END).Text(u"p").Run();
    EXPECT_EQ(TextOf(clock), u"11:05:09 PM");
}

TEST_F(CommonControlsExTest, APickerWithoutADateAndItsCalendarsKeys) {
    HWND picker = Child(DATETIMEPICK_CLASSW, WS_BORDER | DTS_SHOWNONE, 10, 10, 160, 22);
    HWND plain = Child(DATETIMEPICK_CLASSW, WS_BORDER, 10, 40, 160, 22, 101);
    // Having no date is a state that just DTS_SHOWNONE allows; the plain picker refuses it.
    EXPECT_FALSE(SendMessageW(plain, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    SYSTEMTIME read{};
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_NONE);
    // Without a date the fields take no keys; the box (a click, or Space) gives the date back and
    // takes it away, and the parent hears each.
    SetFocus(picker);
    UiScript keys(m_session);
    // Neither the arrow nor the digit may change or tell anything, so the log has to stay empty.
    keys.Key(VK_UP).Text(u"3").Run();
    EXPECT_TRUE(g_log.told.empty());
    RECT client{};
    GetClientRect(picker, &client);
    UiScript box(m_session);
    // The box is at the left, so x = 9 is on it. The click gives the date back and Space, with the
    // box still chosen, takes it away again.
    box.Advance(1000).Click(picker, 9, client.bottom / 2).Key(VK_SPACE).Run();
    ASSERT_EQ(g_log.told.size(), 2u);
    EXPECT_EQ(g_log.told[0].newState, static_cast<UINT>(GDT_VALID));
    EXPECT_EQ(g_log.told[1].newState, static_cast<UINT>(GDT_NONE));
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), GDT_NONE);

    // The dropped calendar's keys: a day, a week, a month, and Enter picks; Escape leaves the date.
    const SYSTEMTIME when{2026, 1, 0, 31, 0, 0, 0, 0};
    SendMessageW(plain, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));
    SetFocus(plain);
    g_log.told.clear();
    UiScript escape(m_session);
    // The arrow moves the mark in the calendar and not the picker's date, so Escape has nothing to
    // undo and no DTN_DATETIMECHANGE is told.
    escape.Key(VK_F4).Key(VK_LEFT).Key(VK_ESCAPE).Run();
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    EXPECT_EQ(TextOf(plain), u"1/31/2026");
    g_log.told.clear();
    UiScript calendar(m_session);
    // From 31 January: Right gives 1 February, Down a week later the 8th, Page Down 8 March, End
    // the last of the month, 31 March, and Enter picks it. The parent hears of the last date
    // alone.
    calendar.Key(VK_F4).Key(VK_RIGHT).Key(VK_DOWN).Key(VK_NEXT).Key(VK_END).Key(VK_RETURN).Run();
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
    EXPECT_EQ(g_log.told.back().item, 20260331);
    EXPECT_EQ(SendMessageW(plain, DTM_GETMONTHCAL, 0, 0), 0);
}

// Heights are compared with that of one measured line and not with fixed numbers, as the font
// decides them. The tip is made to show again for each width by taking the pointer off the tool
// and back.
TEST_F(CommonControlsExTest, AWideTipBreaksItsLinesAndTakesNewTextWhileShown) {
    const std::string folder = TestSupport::MakeScratchFolder("TooltipStrings");
    // Each line of the file is a number, a tab and the text. The doubled backslash puts the two
    // characters \n in the file, and the module gives them back as a line break.
    TestSupport::WriteFileBytes(folder + "/strings.txt", "50513\tPlays the film\\nfrom its first chapter\n");
    HMODULE module = LoadResourceModule(Os::Utf8ToUtf16(folder).c_str());
    ASSERT_NE(module, nullptr);
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                   m_parent, HMENU(), nullptr, nullptr);
    ASSERT_TRUE(tooltip);
    // A tool whose text is a string of the module, by number.
    TOOLINFOW tool{sizeof tool,
                   0,
                   m_parent,
                   7,
                   RECT{0, 0, 100, 100},
                   module,
                   const_cast<char16_t*>(MAKEINTRESOURCEW(50513)),
                   0};
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    char16_t read[80] = {};
    // The window and the id are what identify the tool. The text is written to `read`, and the
    // same structure is used again further down, so that buffer must stay alive until then.
    TOOLINFOW asked{sizeof asked, 0, m_parent, 7, {}, nullptr, read, 0};
    SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(std::u16string(read), u"Plays the film\nfrom its first chapter");
    g_log.tooltip = tooltip;

    // One line without a maximum width; two with one.
    struct Case {
        int maxWidth;
        int lines;
    };
    int lineHeight = 0;
    // The one-line case has to come first, as it sets the height that the second is measured
    // against.
    for (const Case& c : {Case{-1, 1}, Case{400, 2}}) {
        SCOPED_TRACE(c.maxWidth);
        // Answers the width set before. It is -1 in both cases because the end of the loop's body
        // puts it back.
        EXPECT_EQ(SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, c.maxWidth), -1); // the previous one
        RECT shown{};
        UiScript script(m_session);
        // The pointer first rests outside the tool, so that a tip still showing goes away and the
        // next one appears under the new width.
        script.MoveTo(m_parent, 200, 200)
            .Advance(1000)
            .MoveTo(m_parent, 40, 40)
            .Advance(500)
            .Call([&] { GetWindowRect(tooltip, &shown); })
            .Run();
        ASSERT_TRUE(IsWindowVisible(tooltip));
        // The 4 pixels are the part of the height that does not belong to the lines; the same 4
        // are added again in the last height check.
        const int height = shown.bottom - shown.top - 4;
        if (c.lines == 1) {
            lineHeight = height;
        } else {
            // Without a maximum width the line break in the text is not followed, and the tip is
            // one line.
            EXPECT_EQ(height, 2 * lineHeight);
        }
        SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, -1);
    }

    // New text while the tip shows: it stays where it is, sized for the text.
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    RECT before{};
    RECT after{};
    UiScript update(m_session);
    update.MoveTo(m_parent, 200, 200)
        .Advance(1000)
        .MoveTo(m_parent, 40, 40)
        .Advance(500)
        .Call([&] {
            // Both rectangles are taken in one step of the script, so no time passes between them
            // and a difference can come from the new text alone.
            GetWindowRect(tooltip, &before);
            TOOLINFOW changed{
                sizeof changed, 0, m_parent, 7, {}, nullptr, const_cast<char16_t*>(u"Plays"), 0};
            SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&changed));
            GetWindowRect(tooltip, &after);
        })
        .Run();
    // The corner stays while the width and the height shrink to the short, single line.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_LT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, lineHeight + 4);
    // `asked` still points to `read`, so the new text replaces the one read at the start.
    SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(std::u16string(read), u"Plays");
    POINT inside{60, 60};
    // TTM_WINDOWFROMPOINT takes a screen position.
    ClientToScreen(m_parent, &inside);
    EXPECT_EQ(SendMessageW(tooltip, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&inside)),
              static_cast<LRESULT>(m_parent.Value()));
    g_log.tooltip = HWND();
    DestroyWindow(tooltip);
    // Freed after the tooltip, whose tool was added with a string of this module.
    FreeResourceModule(module);
}

// One image goes from the list to an icon and back, then serves as an overlay, and is removed at
// the end to see what becomes of the overlay.
TEST_F(CommonControlsExTest, AnImageListTakesIconsGivesThemBackAndDrawsOverlays) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    HBITMAP bitmap = TwoImages(); // 0: a red square on nothing; 1: all blue
    ASSERT_EQ(ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)), 0);
    DeleteObject(HGDIOBJ(bitmap.Value()));
    // The red square as an icon and back: its clear part stays clear.
    HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    // The icon is the test's own and is destroyed at the end; the list takes a copy when it is
    // added.
    ASSERT_TRUE(icon);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
    // There is no image 5 to replace, so -1 is answered and nothing is added.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    // Overlays are numbered from 1 apart from the images: image 0 becomes overlay 2. The number 16
    // below is outside the allowed ones.
    EXPECT_TRUE(ImageList_SetOverlayImage(list, 0, 2));
    EXPECT_FALSE(ImageList_SetOverlayImage(list, 0, 16));

    HDC screen = GetDC(HWND());
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 64, 16);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(canvas.Value()));
    RECT all{0, 0, 64, 16};
    FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
    EXPECT_TRUE(ImageList_Draw(list, 2, memory, 0, 0, ILD_TRANSPARENT));
    // INDEXTOOVERLAYMASK puts the overlay's number into the drawing flags, so one call draws image
    // 1 and overlay 2 on it. The overlay's clear pixels must let the blue through.
    EXPECT_TRUE(ImageList_Draw(list, 1, memory, 16, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2)));
    EXPECT_TRUE(DrawIconEx(memory, 32, 0, icon, 16, 16, 0, HBRUSH(), DI_NORMAL));
    struct Case {
        int x;
        int y;
        COLORREF colour;
    };
    // Two pixels for each cell of 16: one in the corner, where the image is clear, and one inside
    // the red square, which runs from 4 to 11.
    const Case cases[] = {
        {1, 1, RGB(255, 255, 255)},  {6, 6, RGB(255, 0, 0)},  // the icon made image
        {17, 1, RGB(0, 0, 255)},     {22, 6, RGB(255, 0, 0)}, // blue under the red overlay
        {33, 1, RGB(255, 255, 255)}, {38, 6, RGB(255, 0, 0)}, // the icon itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(GetPixel(memory, c.x, c.y), c.colour);
    }
    // Removing the overlay's image leaves the overlay unset; the later images move down.
    EXPECT_TRUE(ImageList_Remove(list, 0));
    // Image 0 is now the blue one, which was 1. The drawing with an unset overlay still succeeds
    // and shows the image alone.
    EXPECT_TRUE(ImageList_Draw(list, 0, memory, 48, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2)));
    // x = 54 is 6 pixels into the cell at 48, a place the red square would cover if the overlay
    // were still there.
    EXPECT_EQ(GetPixel(memory, 54, 6), RGB(0, 0, 255));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(HGDIOBJ(canvas.Value()));
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

// The same drag is made under a veto and without, and the order is then read from the list, from a
// hit test in the row and from the header, since all three have to agree.
TEST_F(CommonControlsExTest, AColumnDraggedByItsTitleTakesItsNewPlaceInTheRows) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 280, 150);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
    // The columns start at 0, 100 and 180 and end at 240, so the press at x = 210 is on the third.
    const int widths[] = {100, 80, 60};
    for (int at = 0; at < 3; ++at) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, widths[at], const_cast<char16_t*>(u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    }
    InsertItem(list, 0, u"Beach");
    HWND header = HWND(static_cast<uint32_t>(SendMessageW(list, LVM_GETHEADER, 0, 0)));
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int rowY = (row.top + row.bottom) / 2;

    // The third column dragged to the left edge: asked at the start and at the end (a veto keeps the
    // order), then first in the header and in the rows.
    struct Case {
        bool veto;
        std::vector<int> order;
        int subItemAtLeft; // the column a point near the row's left edge falls in
    };
    // The refused drag goes first and leaves the order alone, so the second one finds the third
    // column at the same place.
    for (const Case& c : {Case{true, {0, 1, 2}, 0}, Case{false, {2, 0, 1}, 2}}) {
        SCOPED_TRACE(c.veto);
        g_log.told.clear();
        g_log.vetoChanging = c.veto;
        UiScript drag(m_session);
        drag.Advance(1000)
            .Press(header, 210, 5)
            .MoveTo(header, 150, 5)
            .MoveTo(header, 5, 5)
            .Release(header, 5, 5)
            .Run();
        std::vector<std::pair<UINT, int>> told;
        for (const Told& each : g_log.told) {
            told.emplace_back(each.code, each.item);
        }
        // Both cases tell the same pair: the order the column had, 2, and the order it is dropped
        // at, 0. The veto shows in the outcome and not in what is told.
        EXPECT_EQ(told, (std::vector<std::pair<UINT, int>>{{HDN_BEGINDRAG, 2}, {HDN_ENDDRAG, 0}}));
        std::vector<int> order(3);
        // The array lists the columns' indices from left to right, so {2, 0, 1} means that column
        // 2 stands first. It must have room for the number given in wParam.
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data())));
        EXPECT_EQ(order, c.order);
        LVHITTESTINFO hit{{10, rowY}, 0, 0, 0};
        SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.iSubItem, c.subItemAtLeft);
    }
    RECT first{};
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // Column 0 now stands behind column 2, which is 60 wide. The index names the same column as
    // before; only its place has changed.
    EXPECT_EQ(first.left, 60);
    EXPECT_EQ(SendMessageW(header, HDM_ORDERTOINDEX, 0, 0), 2);
    // An order that is not one of all the columns is refused.
    const int twice[] = {0, 0, 1};
    // Column 0 appears twice and column 2 not at all, so this is refused.
    EXPECT_FALSE(SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(twice)));

    // Without the style a press that moves drags nothing.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, 0);
    g_log.told.clear();
    UiScript still(m_session);
    // The press is on a title and the release elsewhere, so it is neither a drag nor a click on a
    // column, and the log stays empty.
    still.Advance(1000).Press(header, 30, 5).MoveTo(header, 200, 5).Release(header, 200, 5).Run();
    EXPECT_TRUE(g_log.told.empty());
}

// No item is inserted: the list is given a number and asks the parent for each text. The parent's
// answer names the item and the sub-item, so a text read back shows what was asked for.
TEST_F(CommonControlsExTest, AnOwnerDataListAsksForWhatItShowsAndKeepsItsStates) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | WS_BORDER, 10, 10, 250, 150);
    for (int at = 0; at < 2; ++at) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<char16_t*>(u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    }
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMCOUNT, 100000, 0));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 100000);
    // A paint asks only for the cells in view.
    g_log.dispInfoAsked = 0;
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const auto perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(g_log.dispInfoAsked, 0);
    // Two columns for each row in view, with one more row allowed for the one cut off at the lower
    // edge. The bound does not depend on the 100000 items.
    EXPECT_LE(g_log.dispInfoAsked, (perPage + 1) * 2);

    char16_t text[32] = {};
    LVITEMW read{};
    read.iSubItem = 1;
    read.pszText = text;
    read.cchTextMax = 32;
    // The answer is the length of the text, 12 characters for "Clip 76543.1".
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 76543, reinterpret_cast<LPARAM>(&read)), 12);
    EXPECT_EQ(std::u16string(text), u"Clip 76543.1");
    // The program's texts are the parent's: the list keeps none of its own.
    LVITEMW own{};
    own.pszText = const_cast<char16_t*>(u"Beach");
    // There is nowhere to keep such a text, so setting it fails.
    EXPECT_FALSE(SendMessageW(list, LVM_SETITEMTEXTW, 5, reinterpret_cast<LPARAM>(&own)));

    // The states are the list's, asked and told as for any list.
    LVITEMW select{};
    // The mask names which bits are to change and state gives their values; bits outside the mask
    // are left alone.
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    g_log.told.clear();
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 76543, reinterpret_cast<LPARAM>(&select)));
    // Selection and focus are set in one message and reported as one change.
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    EXPECT_EQ(g_log.told[1].item, 76543);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 76543);
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 76543, FALSE));
    const LRESULT top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    EXPECT_LE(top, 76543);
    // With the line above this says that the item lies within the page that starts at the top
    // index.
    EXPECT_GT(top + perPage, 76543);
    // Fewer items: the states past the end go with them.
    SendMessageW(list, LVM_SETITEMCOUNT, 10, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
    // The index is past the end now, and asking for its state gives 0.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 76543, LVIS_SELECTED), 0);
}

// The sign of the result decides the order and `direction` turns it round: for the data 3 and 1 it
// gives 2 with direction 1 and -2 with direction -1.
int CompareByData(LPARAM first, LPARAM second, LPARAM direction) {
    return static_cast<int>((first - second) * direction);
}

// The data numbers are out of step with both the insertion and the alphabet, so the order after
// sorting can come from the comparison alone.
TEST_F(CommonControlsExTest, SortingOrdersTheItemsByTheProgramsComparisonOfTheirData) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 250, 150);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<char16_t*>(u"Clip"), 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    const std::pair<const char16_t*, LPARAM> items[] = {{u"Beach", 3}, {u"Garden", 1}, {u"Harbour", 2}};
    for (const auto& [text, data] : items) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // An index past the end appends the item, so the items stand in the order of the array and
        // "Beach" is at 0.
        item.iItem = 99;
        item.pszText = const_cast<char16_t*>(text);
        item.lParam = data;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMW focus{};
    // Selected and focused before sorting, to see that both states travel with the item and do not
    // stay at the index.
    focus.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    focus.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus)); // "Beach"
    auto texts = [&] {
        std::vector<std::u16string> order;
        for (int at = 0; at < 3; ++at) {
            char16_t text[16] = {};
            LVITEMW read{};
            read.pszText = text;
            read.cchTextMax = 16;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&read));
            order.emplace_back(text);
        }
        return order;
    };
    struct Case {
        LPARAM direction;
        std::vector<std::u16string> order;
        LRESULT beach; // where the focused "Beach" went
    };
    // "Beach" has the largest number, 3, so it goes last at index 2 in rising order and first at 0
    // in falling order.
    for (const Case& c :
         {Case{1, {u"Garden", u"Harbour", u"Beach"}, 2}, Case{-1, {u"Beach", u"Harbour", u"Garden"}, 0}}) {
        SCOPED_TRACE(c.direction);
        // wParam is passed on to the comparison as its third argument, so one function serves both
        // directions.
        ASSERT_TRUE(SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(c.direction),
                                 reinterpret_cast<LPARAM>(&CompareByData)));
        EXPECT_EQ(texts(), c.order);
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.beach);
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.beach);
    }
    // Without a comparison there is nothing to sort by, and the answer is FALSE.
    EXPECT_FALSE(SendMessageW(list, LVM_SORTITEMS, 0, 0));
}

TEST_F(CommonControlsExTest, TheParentHearsOfClicksWithTheItemAndTheTreeChoosesOnlyAfterItsAnswer) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 10, 10, 250, 90);
    for (int at = 0; at < 2; ++at) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<char16_t*>(u"Clip"), 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    }
    InsertItem(list, 0, u"Beach");
    InsertItem(list, 1, u"Garden");
    RECT row{};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const int y = (row.top + row.bottom) / 2;
    UiScript clicks(m_session);
    // The first two clicks follow without a pause and so make a click and a double click. x = 130
    // is in the second column, which starts at 100, and x = 30 in the first. The last click, at y
    // = 80, is below both rows.
    clicks.Advance(1000)
        .Click(list, 130, y)
        .Click(list, 130, y)
        .Advance(1000)
        .Click(list, 30, y, UiButton::Right)
        .Advance(1000)
        .Click(list, 30, 80)
        .Run();
    std::vector<std::tuple<UINT, int, int>> told; // the code, the item, the sub-item
    for (const Told& each : g_log.told) {
        // The changes of selection that the clicks bring are left out.
        if (each.code == NM_CLICK || each.code == NM_DBLCLK || each.code == NM_RCLICK) {
            told.emplace_back(each.code, each.item, static_cast<int>(each.newState));
        }
    }
    // The click below the rows is still told, with -1 for the item.
    EXPECT_EQ(told, (std::vector<std::tuple<UINT, int, int>>{
                        {NM_CLICK, 1, 1}, {NM_DBLCLK, 1, 1}, {NM_RCLICK, 1, 0}, {NM_CLICK, -1, 0}}));

    HWND tree = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 10, 110, 200,
                      120, 101);
    const HTREEITEM music = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Music", 1);
    InsertTreeItem(tree, music, TVI_LAST, u"Songs");
    const HTREEITEM pictures = InsertTreeItem(tree, TVI_ROOT, TVI_LAST, u"Pictures");
    // The middle of the label, measured anew for each click because the rows may have moved.
    auto labelOf = [&](HTREEITEM item) {
        RECT label{};
        std::memcpy(&label, &item, sizeof item);
        EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
        return POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    };
    auto caret = [&] { return static_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)); };
    struct Case {
        const char* name;
        HTREEITEM item;
        LRESULT clickAnswer;
        bool vetoSelection;
        std::vector<UINT> told;
        HTREEITEM caretAfter;
    };
    // The cases run on the same tree one after the other, and each starts with the caret the last
    // one left: after the first, the two refusals keep it on "Pictures", and the last moves it to
    // "Music".
    const Case cases[] = {
        {"chosen", pictures, 0, false, {NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}, pictures},
        {"the click answered", music, 1, false, {NM_CLICK}, pictures},
        {"the change vetoed", music, 0, true, {NM_CLICK, TVN_SELCHANGINGW}, pictures},
        {"chosen again", music, 0, false, {NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}, music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the click, to compare with the old item that the tree reports.
        const HTREEITEM before = caret();
        g_log.told.clear();
        g_log.clickAnswer = c.clickAnswer;
        g_log.vetoSelection = c.vetoSelection;
        const POINT at = labelOf(c.item);
        UiScript click(m_session);
        click.Advance(1000).Click(tree, at.x, at.y).Run();
        EXPECT_EQ(g_log.Codes(WM_NOTIFY), c.told);
        ASSERT_FALSE(g_log.told.empty());
        EXPECT_EQ(g_log.told[0].treeItem, before); // the caret as NM_CLICK is told
        // If the parent answered the click itself, there is no second notification to look at.
        if (c.told.size() > 1) {
            EXPECT_EQ(g_log.told[1].treeItem, c.item);
            EXPECT_EQ(g_log.told[1].oldTreeItem, before);
            EXPECT_EQ(g_log.told[1].item, static_cast<int>(TVC_BYMOUSE));
        }
        EXPECT_EQ(caret(), c.caretAfter);
    }
    // The program's colours: the previous one answered, -1 for the system's.
    EXPECT_EQ(SendMessageW(tree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(RGB(20, 20, 60))), -1);
    // -1 means that no colour of the program was set and the system's was in use. Setting a colour
    // therefore answers -1 the first time, and the set colour after that.
    EXPECT_EQ(SendMessageW(tree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(RGB(250, 250, 250))), -1);
    EXPECT_EQ(SendMessageW(tree, TVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(20, 20, 60)));
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    HDC dc = GetDC(tree);
    // A point to the right of the short labels and below the two rows, so just the background is
    // there.
    EXPECT_EQ(GetPixel(dc, 150, 100), RGB(20, 20, 60));
    ReleaseDC(tree, dc);
    // Setting -1 goes back to the system's colour. The text colour, set apart from it, stays.
    EXPECT_EQ(SendMessageW(tree, TVM_SETBKCOLOR, 0, -1), static_cast<LRESULT>(RGB(20, 20, 60)));
    EXPECT_EQ(SendMessageW(tree, TVM_GETBKCOLOR, 0, 0), -1);
    EXPECT_EQ(SendMessageW(tree, TVM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(250, 250, 250)));

    // A double click opens the folder unless the parent answers NM_DBLCLK.
    g_log.vetoSelection = false;
    // The answered double click comes first, since it leaves the folder closed for the second one
    // to open.
    for (const LRESULT answer : {LRESULT{1}, LRESULT{0}}) {
        SCOPED_TRACE(answer);
        g_log.told.clear();
        g_log.clickAnswer = answer;
        const POINT at = labelOf(music);
        UiScript twice(m_session);
        // No pause between the clicks, so the second is a double click; the pause before them
        // keeps the first from being one.
        twice.Advance(1000).Click(tree, at.x, at.y).Click(tree, at.x, at.y).Run();
        const std::vector<UINT> codes = g_log.Codes(WM_NOTIFY);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_DBLCLK), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_ITEMEXPANDEDW), answer ? 0 : 1);
        EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(music), TVIS_EXPANDED) != 0,
                  !answer);
    }
    g_log.clickAnswer = 0;
}

// 216 pixels give a channel of 200 for 100 positions, which makes the distances of the drag easy
// to turn into positions.
TEST_F(CommonControlsExTest, TheTrackbarsKeysAndThumbScrollByTheirCodes) {
    HWND trackbar = Child(TRACKBAR_CLASSW, TBS_HORZ | WS_TABSTOP, 10, 10, 216, 30);
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 50);
    SetFocus(trackbar);
    struct Case {
        UINT key;
        UINT code;
        int position;
    };
    // Each key starts where the last one ended: 50 and a page of 20 gives 70, back to 50, one line
    // to 49, then the two ends.
    for (const Case& c :
         {Case{VK_NEXT, TB_PAGEDOWN, 70}, Case{VK_PRIOR, TB_PAGEUP, 50}, Case{VK_LEFT, TB_LINEUP, 49},
          Case{VK_END, TB_BOTTOM, 100}, Case{VK_HOME, TB_TOP, 0}}) {
        SCOPED_TRACE(c.key);
        g_log.told.clear();
        UiScript key(m_session);
        key.Key(c.key).Run();
        EXPECT_EQ(g_log.Codes(WM_HSCROLL), (std::vector<UINT>{c.code, TB_ENDTRACK}));
        EXPECT_EQ(g_log.told[0].item, c.position);
        EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), c.position);
    }
    // Answers the page size before the change, 20, the one the keys above moved by.
    EXPECT_EQ(SendMessageW(trackbar, TBM_SETPAGESIZE, 0, 10), 20);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 10);

    // The thumb dragged along the channel (8 pixels in from each end, 2 pixels a position).
    RECT thumb{};
    SendMessageW(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    g_log.told.clear();
    UiScript drag(m_session);
    // Home left the thumb at 0. Twenty pixels at 2 a position give 10 and sixty give 30. Each move
    // is reported as tracking, and the release adds the final position and the end.
    drag.Press(trackbar, x, y)
        .MoveTo(trackbar, x + 20, y)
        .MoveTo(trackbar, x + 60, y)
        .Release(trackbar, x + 60, y)
        .Run();
    EXPECT_EQ(g_log.Codes(WM_HSCROLL),
              (std::vector<UINT>{TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    EXPECT_EQ(g_log.told[0].item, 10);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 30);
    EXPECT_EQ(g_log.told[2].item, 30);
    // the pointer let go last of all
    ASSERT_EQ(g_log.told.size(), 5u);
    EXPECT_EQ(g_log.told[4].message, static_cast<UINT>(WM_NOTIFY));
    EXPECT_EQ(g_log.told[4].code, static_cast<UINT>(NM_RELEASEDCAPTURE));

    // The range's ends move the position into the range.
    SendMessageW(trackbar, TBM_SETRANGEMAX, TRUE, 20);
    // The position was 30 and is brought down to the new upper end.
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 20);
    // The new lower end is above the upper end of 20 set before; the test reads back the lower
    // one.
    SendMessageW(trackbar, TBM_SETRANGEMIN, TRUE, 25);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 25);
}

// The two ways to move a progress bar differ at the ends of the range, as the table shows: a step
// starts over, and a delta stops at the end.
TEST_F(CommonControlsExTest, TheProgressBarStepsAndStartsOverAndTheUpDownWrapsAndReadsItsBuddy) {
    HWND progress = Child(PROGRESS_CLASSW, 0, 10, 10, 200, 18);
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    // The answer is the step before, 10.
    EXPECT_EQ(SendMessageW(progress, PBM_SETSTEP, 40, 0), 10);
    struct Case {
        UINT message;
        WPARAM by;
        LRESULT previous;
        LRESULT after;
    };
    // From 80 a step of 40 reaches 120, which is 20 past the end, and starts over at 20. The delta
    // of -90 from 70 would give -20 and stops at 0.
    for (const Case& c :
         {Case{PBM_STEPIT, 0, 0, 40}, Case{PBM_STEPIT, 0, 40, 80}, Case{PBM_STEPIT, 0, 80, 20},
          Case{PBM_DELTAPOS, 50, 20, 70}, Case{PBM_DELTAPOS, static_cast<WPARAM>(-90), 70, 0}}) {
        SCOPED_TRACE(c.previous);
        EXPECT_EQ(SendMessageW(progress, c.message, c.by, 0), c.previous);
        EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), c.after);
    }
    // At the ends of the widest range a step neither overflows nor leaves it.
    SendMessageW(progress, PBM_SETRANGE32, static_cast<WPARAM>(INT32_MIN), INT32_MAX);
    SendMessageW(progress, PBM_SETSTEP, static_cast<WPARAM>(INT32_MAX), 0);
    // One below the upper end. The step would go INT32_MAX - 1 past it, so the bar starts over
    // that far above INT32_MIN, at -2. The sum does not fit in 32 bits on the way.
    SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(INT32_MAX - 1), 0);
    SendMessageW(progress, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), INT32_MIN + INT32_MAX - 1);
    // From -2 the first delta gives INT32_MAX - 2, and the second would pass the end and stops on
    // it.
    SendMessageW(progress, PBM_DELTAPOS, static_cast<WPARAM>(INT32_MAX), 0);
    SendMessageW(progress, PBM_DELTAPOS, static_cast<WPARAM>(INT32_MAX), 0);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), INT32_MAX);

    HWND upDown = Child(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_WRAP, 10, 40, 16, 24, 101);
    HWND buddy = Child(u"Edit", WS_BORDER, 30, 40, 60, 24, 102);
    SendMessageW(upDown, UDM_SETBUDDY, static_cast<WPARAM>(buddy.Value()), 0);
    // The 16-bit range comes upper first.
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    // Read back in the same order as set: the upper end in the low word and the lower end in the
    // high word.
    EXPECT_EQ(SendMessageW(upDown, UDM_GETRANGE, 0, 0), MAKELONG(10, 1));
    EXPECT_EQ(SendMessageW(upDown, UDM_SETPOS, 0, MAKELPARAM(10, 0)), 1);
    EXPECT_EQ(TextOf(buddy), u"10"); // a position set shows in the buddy
    UiScript wrap(m_session);
    // With UDS_WRAP the step up from 10 goes round to the lower end instead of stopping.
    wrap.Advance(1000).Click(upDown, 8, 4).Run();
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 1); // past the top: the bottom
    EXPECT_EQ(TextOf(buddy), u"1");
    // What the user types into the buddy is where the next step starts; what is no number is an error.
    SetWindowTextW(buddy, u"7");
    // The low word is the position, read from the buddy's text, and a high word of 0 says that the
    // text was a number in the range.
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS, 0, 0), MAKELONG(7, 0));
    SetWindowTextW(buddy, u"5");
    UiScript step(m_session);
    // The lower arrow goes down from the 5 in the buddy, not from the position the control held
    // before.
    step.Advance(1000).Click(upDown, 8, 20).Run();
    EXPECT_EQ(TextOf(buddy), u"4");
    SetWindowTextW(buddy, u"four");
    BOOL error = FALSE;
    // The text is no number, so the last good position, 4, is answered and the error is set.
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 4);
    EXPECT_TRUE(error);
    // The 16-bit message has no place for a separate flag and reports the same error in its high
    // word.
    EXPECT_NE(HIWORD(static_cast<DWORD>(SendMessageW(upDown, UDM_GETPOS, 0, 0))), 0);
    SetWindowTextW(buddy, u"70");
    // A number out of the range is clamped to 10 and, by this message, is not counted as an error.
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 10);
    EXPECT_FALSE(error);
}

TEST_F(CommonControlsExTest, ATooltipsDelaysAreSetTogetherOrApartAndTheNextToolShowsAfterTheReshowDelay) {
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, m_parent,
                                   HMENU(), nullptr, nullptr);
    ASSERT_TRUE(tooltip);
    // Reads all three at once, so each case also shows that setting one delay leaves the others
    // alone.
    auto delays = [&] {
        return std::vector<LRESULT>{SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0),
                                    SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0),
                                    SendMessageW(tooltip, TTM_GETDELAYTIME, TTDT_RESHOW, 0)};
    };
    struct Case {
        WPARAM which;
        int ms;
        std::vector<LRESULT> delays; // initial, automatic pop, reshow
    };
    // An automatic time sets all three from one: 200 gives 200, ten times that to pop and a fifth
    // to show again, while -1 brings the defaults back. The cases build on each other, as the
    // delays carry over.
    for (const Case& c :
         {Case{TTDT_AUTOMATIC, 200, {200, 2000, 40}}, Case{TTDT_AUTOPOP, 3000, {200, 3000, 40}},
          Case{TTDT_RESHOW, 150, {200, 3000, 150}}, Case{TTDT_AUTOMATIC, -1, {500, 5000, 100}},
          Case{TTDT_INITIAL, 300, {300, 5000, 100}}}) {
        SCOPED_TRACE(c.ms);
        // The time travels in the low word, so -1 is sent as 0xFFFF and has to be read as signed
        // at the other end.
        SendMessageW(tooltip, TTM_SETDELAYTIME, c.which, MAKELPARAM(static_cast<WORD>(c.ms), 0));
        EXPECT_EQ(delays(), c.delays);
    }
    // Back to 500, 5000 and 100, as the last case had set the initial delay to 300, and the script
    // below counts on the defaults.
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(static_cast<WORD>(-1), 0));
    // The two tools lie side by side in the same window and meet at x = 100, so the pointer goes
    // from one to the other with no gap in between.
    TOOLINFOW left{
        sizeof left, 0, m_parent, 1, RECT{0, 0, 100, 100}, nullptr, const_cast<char16_t*>(u"Burn"), 0};
    TOOLINFOW right{
        sizeof right, 0, m_parent, 2, RECT{100, 0, 200, 100}, nullptr, const_cast<char16_t*>(u"Erase"), 0};
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&left)));
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&right)));
    g_log.tooltip = tooltip;
    // Both start as the opposite of what is expected, so a step of the script that did not run
    // would fail the test.
    bool shownAt99 = true;
    bool shownAt100 = false;
    UiScript script(m_session);
    // The left tip shows after the initial 500 ms. Moving on to the right tool pops it, and the
    // next one waits for the 100 ms of the reshow delay and not for 500 again.
    script.MoveTo(m_parent, 40, 40)
        .Advance(500)
        .MoveTo(m_parent, 140, 40)
        .Advance(99)
        .Call([&] { shownAt99 = IsWindowVisible(tooltip) != FALSE; })
        .Advance(1)
        .Call([&] { shownAt100 = IsWindowVisible(tooltip) != FALSE; })
        .Run();
    EXPECT_FALSE(shownAt99);
    EXPECT_TRUE(shownAt100);
    EXPECT_EQ(g_log.Codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW, TTN_POP, TTN_SHOW}));
    g_log.tooltip = HWND();
    DestroyWindow(tooltip);
}

TEST_F(CommonControlsExTest, ATipShowsALabelsAmpersandsAsTheLabelReadsUnlessToldNotTo) {
    // The width of the tip shown for `text`, with or without TTS_NOPREFIX.
    auto shownWidth = [&](const char16_t* text, DWORD style) {
        // A new tooltip for each measurement, since the style is given at creation.
        HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP | style,
                                       0, 0, 0, 0, m_parent, HMENU(), nullptr, nullptr);
        EXPECT_TRUE(tooltip);
        TOOLINFOW tool{
            sizeof tool, 0, m_parent, 1, RECT{0, 0, 100, 100}, nullptr, const_cast<char16_t*>(text), 0};
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        g_log.tooltip = tooltip;
        RECT shown{};
        UiScript script(m_session);
        // Starts outside the tool and waits, so that the measurement does not depend on where the
        // pointer was left by the call before.
        script.MoveTo(m_parent, 200, 200)
            .Advance(1000)
            .MoveTo(m_parent, 40, 40)
            .Advance(500)
            .Call([&] { GetWindowRect(tooltip, &shown); })
            .Run();
        EXPECT_TRUE(IsWindowVisible(tooltip));
        // Cleared before the window is destroyed, and the next call sets its own tooltip.
        g_log.tooltip = HWND();
        DestroyWindow(tooltip);
        return shown.right - shown.left;
    };
    // The reference: the text as it should read, with its ampersand taken as it stands.
    const int plain = shownWidth(u"Burn & Erase", TTS_NOPREFIX);
    // Without the style two ampersands show as one and a single one is dropped, so the label reads
    // "Burn & Erase" and has the same width.
    EXPECT_EQ(shownWidth(u"Burn && &Erase", 0), plain);
    // With the style the extra ampersands are shown too, which makes the tip wider.
    EXPECT_GT(shownWidth(u"Burn && &Erase", TTS_NOPREFIX), plain);
}
