// The controls' own rules: list and combo box searches and selections, the edit's limit and
// notifications, buttons and their groups.
#include "ControlsTest.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Painting.h"

using namespace Velmora;
using ControlsTest::CodesFrom;
using ControlsTest::Template;

namespace {

// Builds small in-memory dialogs, drives their controls with window messages and scripted mouse
// and keyboard input, and checks the resulting state, text, pixels and notifications. Most tests
// read notifications back through CodesFrom, keyed by control identifier, so identifiers within
// one dialog must differ. The painting and sorting tests instead give the dialog a procedure of
// their own, which records what the controls ask in a file-level struct that the test resets
// before creating the dialog. Scripted steps write into locals captured by reference, which are
// checked only after Run. Layout and painting need the dialog shown and messages pumped before
// pixels or draw records are read.
class ControlTest : public ControlsTest::ControlsFixture {};

// Runs the same searches on a drop-down list and on a combo box with an edit field, since both
// must match alike and show the chosen item as window text. Neither has CBS_SORT, so the items
// keep the order they were added: Apple 0, apricot 1, Banana 2.
TEST_F(ControlTest, ComboSelectStringFindsAPrefixAfterTheStartInAnyCase) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"ComboBox", 100, CBS_DROPDOWNLIST | WS_VSCROLL, 5, 5, 100, 60)
        .Control(u"ComboBox", 101, CBS_DROPDOWN, 5, 25, 100, 60);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    for (int id : {100, 101}) {
        HWND combo = GetDlgItem(dialog, id);
        for (const char16_t* item : {u"Apple", u"apricot", u"Banana"}) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // The search begins at the item after the one given, so start 0 skips Apple, although it
        // also begins with "ap", and finds apricot at 1.
        EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"ap")), 1);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
        char16_t text[16] = {};
        GetWindowTextW(combo, text, 16);
        EXPECT_EQ(std::u16string(text), u"apricot");
        EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, 1, reinterpret_cast<LPARAM>(u"AP")), 0); // wraps
        // A start of -1 makes the search begin at item 0, the only way to have the first item
        // looked at first.
        EXPECT_EQ(
            SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"b")), 2);
        EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(u"cherry")), CB_ERR);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2); // a miss keeps the selection
        // Valid indexes are 0 to 2, so 7 is refused with CB_ERR.
        EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    }
    EXPECT_TRUE(CodesFrom(100).empty()); // programmatic choices notify nobody
    DestroyWindow(dialog);
}

// Opens the list and picks a row with real clicks, the counterpart of the silent choices made by
// messages in the test before.
TEST_F(ControlTest, TheUsersComboChoiceDropsTheListAndNotifies) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"ComboBox", 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 5, 100, 60);
    HWND dialog = Modeless(dialogTemplate);
    HWND combo = GetDlgItem(dialog, 100);
    for (const char16_t* item : {u"Apple", u"apricot", u"Banana"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // Template sizes are in dialog units, so the click positions have to come from the client
    // rectangle and row height measured in pixels.
    RECT field{};
    GetClientRect(combo, &field);
    // Index 0 asks for the height of a list row; the field's own height would need -1.
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    UiScript script(m_session);
    LRESULT dropped = 0;
    // The first click lands near the field's right edge and opens the list. The second lies below
    // the combo box's own client area: with rows of 16 pixels it is 1 + 32 + 8 = 41 pixels under
    // the field, the middle of row 2. The dropped state has to be read between the two, because
    // the second click closes the list again.
    script.Click(combo, field.right - 5, field.bottom / 2)
        .Call([&] { dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0); })
        // the list lies just below the field, inside its border: its third row
        .Click(combo, 10, field.bottom + 1 + 2 * row + row / 2)
        .Run();
    EXPECT_EQ(dropped, TRUE);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    const std::vector<WORD> codes = CodesFrom(100);
    // Guards the call to back() below, which is undefined on an empty vector. Only the close-up's
    // place is fixed, as the last code; the other two may come anywhere before it.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
    EXPECT_EQ(codes.back(), CBN_CLOSEUP);
    DestroyWindow(dialog);
}

// Sets selections by message first and by a click afterwards, so that any code logged before the
// click would show up as a wrong notification. The second list covers the messages whose answers
// depend on multiple selection.
TEST_F(ControlTest, ListBoxSelectionNotifiesOnlyTheUsersChoice) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"ListBox", 100, LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 5, 5, 100, 60)
        .Control(u"ListBox", 101, LBS_MULTIPLESEL, 110, 5, 30, 60);
    HWND dialog = Modeless(dialogTemplate);
    HWND list = GetDlgItem(dialog, 100);
    for (const char16_t* item : {u"pear", u"Apple", u"fig"}) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    char16_t text[16] = {};
    // LB_GETTEXT returns the length without the terminator, 5 for "Apple".
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(text), u"Apple"); // sorted
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), LB_ERR); // single selection
    // Leaves the selection on the last row, so the click on row 0 below is a real change and has
    // something to report.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_TRUE(CodesFrom(100).empty());
    const LRESULT row = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    UiScript script(m_session);
    script.Click(list, 10, static_cast<int>(row) / 2).Run();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    // The whole sequence is compared: focus arrives before the selection changes, and the earlier
    // messages have added nothing.
    EXPECT_EQ(CodesFrom(100), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));

    HWND many = GetDlgItem(dialog, 101);
    for (const char16_t* item : {u"a", u"b", u"c"}) {
        SendMessageW(many, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // LB_SETSEL takes the state in wParam and the index in lParam, the reverse of what
    // LB_SETCURSEL might suggest. Items 0 and 2 end up selected, with 1 left out between them.
    EXPECT_EQ(SendMessageW(many, LB_SETSEL, TRUE, 0), 0);
    EXPECT_EQ(SendMessageW(many, LB_SETSEL, TRUE, 2), 0);
    int chosen[4] = {};
    // The 4 is the capacity of the buffer; the result 2 is how many indexes were written, in
    // ascending order, so chosen[1] is 2.
    EXPECT_EQ(SendMessageW(many, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(chosen)), 2);
    EXPECT_EQ(chosen[1], 2);
    // LB_SETCURSEL belongs to single-selection lists and fails on this one, even for a valid
    // index.
    EXPECT_EQ(SendMessageW(many, LB_SETCURSEL, 0, 0), LB_ERR);
    DestroyWindow(dialog);
}

// Types up to the limit and then one past it, taking a copy of the log in between so the codes of
// the fourth character can be told apart from those of the first three.
TEST_F(ControlTest, AnEditLimitedToThreeSendsMaxTextOnTheFourthCharacter) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 40);
    dialogTemplate.Control(u"Edit", 100, WS_BORDER | WS_TABSTOP, 5, 5, 100, 12)
        .Control(u"Edit", 101, WS_BORDER | WS_TABSTOP | ES_NUMBER, 5, 20, 100, 12);
    HWND dialog = Modeless(dialogTemplate);
    HWND edit = GetDlgItem(dialog, 100);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    UiScript script(m_session);
    std::vector<WORD> afterThree;
    // Typed text goes to whichever window has the focus, so the focus must be set as the first
    // step.
    script.Call([&] { SetFocus(edit); })
        .Text(u"abc")
        .Call([&] { afterThree = CodesFrom(100); })
        .Text(u"d")
        .Run();
    char16_t text[8] = {};
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_EQ(std::count(afterThree.begin(), afterThree.end(), EN_CHANGE), 3);
    EXPECT_EQ(std::count(afterThree.begin(), afterThree.end(), EN_MAXTEXT), 0);
    const std::vector<WORD> all = CodesFrom(100);
    // The log keeps growing, so dropping as many codes as were there after "abc" leaves just what
    // "d" caused: one EN_MAXTEXT and no EN_CHANGE, as the text did not change.
    EXPECT_EQ(std::vector<WORD>(all.begin() + static_cast<std::ptrdiff_t>(afterThree.size()), all.end()),
              std::vector<WORD>{EN_MAXTEXT});

    // Selection, undo and the clipboard; digits only in a number edit.
    SendMessageW(edit, EM_SETSEL, 1, 3);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    SendMessageW(edit, WM_CUT, 0, 0);
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"a");
    SendMessageW(edit, EM_UNDO, 0, 0);
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"abc");
    HWND number = GetDlgItem(dialog, 101);
    SendMessageW(number, WM_PASTE, 0, 0); // "bc" is no number
    EXPECT_EQ(GetWindowTextLengthW(number), 0);
    UiScript digits(m_session);
    // ES_NUMBER drops the "x" on its own and keeps the digits on both sides of it.
    digits.Call([&] { SetFocus(number); }).Text(u"4x2").Run();
    GetWindowTextW(number, text, 8);
    EXPECT_EQ(std::u16string(text), u"42");
    DestroyWindow(dialog);
}

// The order matters: "plain" is copied first, so that a copy or cut by the password edit would
// replace it and change what the paste at the end inserts.
TEST_F(ControlTest, PasswordEditsKeepTheirTextFromTheClipboard) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 40);
    dialogTemplate.Control(u"Edit", 100, WS_BORDER | ES_PASSWORD, 5, 5, 100, 12, u"secret")
        .Control(u"Edit", 101, WS_BORDER, 5, 20, 100, 12, u"plain");
    HWND dialog = Modeless(dialogTemplate);
    HWND plain = GetDlgItem(dialog, 101);
    HWND password = GetDlgItem(dialog, 100);
    // 0 to -1 selects the whole text; without a selection, copying would have nothing to take and
    // the check would prove nothing.
    SendMessageW(plain, EM_SETSEL, 0, -1);
    SendMessageW(plain, WM_COPY, 0, 0);
    SendMessageW(password, EM_SETSEL, 0, -1);
    SendMessageW(password, WM_COPY, 0, 0);
    SendMessageW(password, WM_CUT, 0, 0);
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), u'*');
    // All 6 characters of "secret" are still there, so the cut has not deleted the selection
    // either.
    EXPECT_EQ(GetWindowTextLengthW(password), 6);
    // Puts the caret after the fifth character with nothing selected, so the paste appends instead
    // of replacing. "plainplain" shows the clipboard still held "plain".
    SendMessageW(plain, EM_SETSEL, 5, 5);
    SendMessageW(plain, WM_PASTE, 0, 0);
    char16_t text[16] = {};
    GetWindowTextW(plain, text, 16);
    EXPECT_EQ(std::u16string(text), u"plainplain");
    DestroyWindow(dialog);
}

// WS_GROUP marks where a group begins: 101 starts the radio group and 103 starts the next, which
// leaves 101 and 102 as the only pair that exclude each other.
TEST_F(ControlTest, ButtonsClickCheckAndKeepTheirRadioGroup) {
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"Button", 100, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 80, 10, u"Check")
        .Control(u"Button", 101, BS_AUTORADIOBUTTON | WS_GROUP, 5, 20, 80, 10, u"One")
        .Control(u"Button", 102, BS_AUTORADIOBUTTON, 5, 32, 80, 10, u"Two")
        .Control(u"Button", 103, BS_AUTO3STATE | WS_GROUP, 5, 44, 80, 10, u"Three");
    HWND dialog = Modeless(dialogTemplate);
    UiScript script(m_session);
    // Clicking One and then Two must move the check mark, which is why 101 is expected to be
    // unchecked afterwards.
    script.Click(GetDlgItem(dialog, 100), 5, 5)
        .Click(GetDlgItem(dialog, 101), 5, 5)
        .Click(GetDlgItem(dialog, 102), 5, 5)
        .Run();
    EXPECT_EQ(IsDlgButtonChecked(dialog, 100), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    EXPECT_EQ(CodesFrom(100), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(CodesFrom(102), std::vector<WORD>{BN_CLICKED});
    HWND three = GetDlgItem(dialog, 103);
    // Each click advances an automatic three-state button by one step, so three clicks from
    // unchecked lead back to unchecked.
    for (UINT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        SendMessageW(three, BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), expected);
    }
    // Checks 101 and clears the others in the range 101 to 102, undoing the state the clicks left.
    CheckRadioButton(dialog, 101, 102, 101);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_UNCHECKED);
    DestroyWindow(dialog);
}

// A parent that colours its statics and draws its owner-drawn controls, logging what it was asked.
struct Painted {
    std::vector<UINT> asked;                  // the WM_CTLCOLOR* messages
    std::vector<std::pair<UINT, UINT>> drawn; // WM_DRAWITEM's control type and item
    std::vector<UINT> measured;               // WM_MEASUREITEM's items
    // Owned by the test, which creates both before the dialog and deletes them after destroying
    // it, since the controls paint with them while the dialog lives.
    HBRUSH red{};
    HBRUSH blue{};
};
// At file level because the dialog procedure is a plain function and the test passes it no pointer
// of its own.
Painted g_painted;

INT_PTR PaintingProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
        g_painted.asked.push_back(message);
        SetBkColor(HDC(static_cast<uint32_t>(wParam)), RGB(255, 0, 0));
        // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself as its result,
        // not TRUE. The control fills its background with it, so the brush must outlive the
        // painting.
        return static_cast<INT_PTR>(g_painted.red.Value());
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        g_painted.drawn.emplace_back(item->CtlType, item->itemID);
        FillRect(item->hDC, &item->rcItem, g_painted.blue);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_painted.measured.push_back(item->itemID);
        // Gives every row a different height, 20 for item 0 and 21 for item 1, so a list that used
        // one height for all rows would be noticed.
        item->itemHeight = 20 + item->itemID;
        return TRUE;
    }
    default:
        // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the rest
        // asks for default handling.
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
}

// Reads one pixel in client coordinates. It gives a meaningful colour only once the window is
// visible and painted, so callers pump messages first.
COLORREF PixelOf(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Checks both sides of owner drawing: that the parent was asked, from the log, and that its answer
// reached the screen, from the pixels. The static has empty text, so no glyph can cover the pixel
// that is read.
TEST_F(ControlTest, ControlsAskTheirParentForColoursAndOwnerDrawingBeforeTheyPaint) {
    g_painted = {};
    g_painted.red = CreateSolidBrush(RGB(255, 0, 0));
    g_painted.blue = CreateSolidBrush(RGB(0, 0, 255));
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"Static", 100, SS_LEFT, 5, 5, 40, 10, u"")
        .Control(u"Button", 101, BS_OWNERDRAW, 50, 5, 40, 14, u"Drawn")
        .Control(u"ListBox", 102, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 5, 25, 80, 50);
    HWND dialog = CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(), HWND(), PaintingProcedure, 0);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 102);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"first"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"second"));
    ShowWindow(dialog, SW_SHOWNORMAL);
    UiTestSession::Pump();
    EXPECT_FALSE(g_painted.asked.empty());
    EXPECT_EQ(PixelOf(GetDlgItem(dialog, 100), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(GetDlgItem(dialog, 101), 2, 2), RGB(0, 0, 255));
    // A variable-height list asks once per item, in the order they were added, and keeps the
    // answers.
    EXPECT_EQ(g_painted.measured, (std::vector<UINT>{0, 1}));
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 1, 0), 21);
    const auto drew = [](UINT type, UINT item) {
        return std::find(g_painted.drawn.begin(), g_painted.drawn.end(), std::make_pair(type, item)) !=
               g_painted.drawn.end();
    };
    EXPECT_TRUE(drew(ODT_BUTTON, 0));
    EXPECT_TRUE(drew(ODT_LISTBOX, 0));
    EXPECT_TRUE(drew(ODT_LISTBOX, 1));
    // Row 0 takes up y 0 to 19, so y 22 lies in row 1 and proves that the second item was painted
    // at its own offset.
    EXPECT_EQ(PixelOf(list, 2, 22), RGB(0, 0, 255));
    DestroyWindow(dialog);
    DeleteObject(HGDIOBJ(g_painted.red));
    DeleteObject(HGDIOBJ(g_painted.blue));
}

// A parent that orders owner data by its tens, larger first (equal tens compare as 0), logging the
// questions, and draws the combo box's field.
struct Compared {
    // Both vectors hold copies, because the structures that lParam points to are valid only while
    // the message is being handled.
    std::vector<COMPAREITEMSTRUCT> asked;
    std::vector<DRAWITEMSTRUCT> drawn;
};
Compared g_compared;

INT_PTR ComparingProcedure(HWND, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_COMPAREITEM: {
        const auto* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        g_compared.asked.push_back(*compare);
        // Integer division drops the units: 31 and 35 both give 3 and compare as equal, while 52
        // gives 5 and goes before them.
        const auto first = compare->itemData1 / 10;
        const auto second = compare->itemData2 / 10;
        return first == second ? 0 : (first > second ? -1 : 1);
    }
    case WM_DRAWITEM:
        g_compared.drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
}

// Without the HASSTRINGS style the value passed in lParam is stored as the item's data rather than
// read as text, so only the owner can say how items compare. The third list has the style and
// serves as the contrast.
TEST_F(ControlTest, SortedOwnerDrawnItemsWithoutStringsGoWhereTheOwnerAnswersToCompareItem) {
    g_compared = {};
    Template dialogTemplate(WS_POPUP, 0, 0, 150, 80);
    dialogTemplate.Control(u"ListBox", 100, LBS_SORT | LBS_OWNERDRAWFIXED, 5, 5, 60, 50)
        .Control(u"ComboBox", 101, CBS_DROPDOWNLIST | CBS_SORT | CBS_OWNERDRAWFIXED, 70, 5, 70, 60)
        .Control(u"ListBox", 102, LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 5, 60, 60, 15);
    HWND dialog = CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(), HWND(), ComparingProcedure, 0);
    ASSERT_TRUE(dialog);
    // Pairs each control with its own message numbers, as list boxes and combo boxes use different
    // ones for the same operations; this lets one loop test both.
    struct Case {
        int id;
        UINT add, data, count, type;
    };
    for (const Case& each : {Case{100, LB_ADDSTRING, LB_GETITEMDATA, LB_GETCOUNT, ODT_LISTBOX},
                             Case{101, CB_ADDSTRING, CB_GETITEMDATA, CB_GETCOUNT, ODT_COMBOBOX}}) {
        SCOPED_TRACE(each.id);
        HWND control = GetDlgItem(dialog, each.id);
        // Drops the questions of the previous control, which would fail the identifier and window
        // checks below.
        g_compared.asked.clear();
        // The insertions go 31; 31 10; 52 31 10; 52 31 35 10; 52 31 35 10 12. The 35 and the 12
        // each land behind an equal item already present.
        for (LPARAM data : {31, 10, 52, 35, 12}) {
            SendMessageW(control, each.add, 0, data);
        }
        std::vector<LRESULT> order;
        for (LRESULT i = 0; i < SendMessageW(control, each.count, 0, 0); ++i) {
            order.push_back(SendMessageW(control, each.data, static_cast<WPARAM>(i), 0));
        }
        // by the tens, larger first; equal ones in the order they came
        EXPECT_EQ(order, (std::vector<LRESULT>{52, 31, 35, 10, 12}));
        ASSERT_FALSE(g_compared.asked.empty());
        for (const COMPAREITEMSTRUCT& asked : g_compared.asked) {
            EXPECT_EQ(asked.CtlType, each.type);
            EXPECT_EQ(asked.CtlID, static_cast<UINT>(each.id));
            EXPECT_EQ(asked.hwndItem, control);
            EXPECT_EQ(asked.itemID1, static_cast<UINT>(-1)); // the item being added
            EXPECT_LT(asked.itemID2, 5u);
        }
    }
    // the combo box's field shows its item through the parent, as its list's rows
    HWND combo = GetDlgItem(dialog, 101);
    // Item 1 in the sorted order is 31, the value expected in the draw record's itemData.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UiTestSession::Pump();
    // ODS_COMBOBOXEDIT marks a request to draw the field, which sets it apart from requests for
    // rows of the list.
    const auto field =
        std::find_if(g_compared.drawn.begin(), g_compared.drawn.end(),
                     [](const DRAWITEMSTRUCT& item) { return item.itemState & ODS_COMBOBOXEDIT; });
    ASSERT_NE(field, g_compared.drawn.end());
    EXPECT_EQ(field->hwndItem, combo);
    EXPECT_EQ(field->itemID, 1u);
    EXPECT_EQ(field->itemData, 31u);
    // with strings the list sorts by them and asks nobody
    g_compared.asked.clear();
    HWND named = GetDlgItem(dialog, 102);
    // By plain character codes "Wipe" would come first, as capitals precede small letters; "fade"
    // at index 0 shows that case is ignored.
    for (const char16_t* text : {u"Wipe", u"fade"}) {
        SendMessageW(named, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    char16_t first[8] = {};
    SendMessageW(named, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(std::u16string(first), u"fade");
    EXPECT_TRUE(g_compared.asked.empty());
    // scrolled while small, a list grown tall shows its rows from the first
    for (const char16_t* text : {u"Iris", u"Slide"}) {
        SendMessageW(named, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Asks for the last of four rows at the top. The list may stop short of that, so the check
    // only requires that it has scrolled at all.
    SendMessageW(named, LB_SETTOPINDEX, 3, 0);
    ASSERT_GT(SendMessageW(named, LB_GETTOPINDEX, 0, 0), 0);
    // Changes the size alone; the flags make the zero position and the empty window handle
    // irrelevant. With room for all four rows no scroll offset may remain.
    SetWindowPos(named, HWND(), 0, 0, 100, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(SendMessageW(named, LB_GETTOPINDEX, 0, 0), 0);
    DestroyWindow(dialog);
}

// Runs a modal dialog whose default button would be pressed by Enter if the edit did not keep the
// key for itself.
TEST_F(ControlTest, AMultiLineEditTakesEnterWithWantReturnAndAStaticWithNotifyTellsOfClicks) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION, 10, 10, 150, 80);
    dialogTemplate.Control(u"Edit", 100, WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 5, 5, 100, 30)
        .Control(u"Button", 10, WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 40, 50, 14, u"Go")
        .Control(u"Static", 101, SS_NOTIFY, 60, 40, 50, 10, u"Details")
        .Control(u"Static", 102, SS_LEFT, 60, 52, 50, 10, u"Plain");
    UiScript script(m_session);
    LRESULT lines = 0;
    std::u16string text;
    HWND plainHit{};
    script.Text(u"one")
        .Key(VK_RETURN)
        .Text(u"two")
        .Call([&] {
            HWND dialog = GetActiveWindow();
            HWND edit = GetDlgItem(dialog, 100);
            lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
            char16_t buffer[16] = {};
            GetWindowTextW(edit, buffer, 16);
            text = buffer;
            HWND plain = GetDlgItem(dialog, 102);
            RECT rect{};
            GetWindowRect(plain, &rect);
            plainHit = WindowFromPoint(POINT{rect.left + 2, rect.top + 2});
        })
        .Click(std::function<HWND()>([] { return GetDlgItem(GetActiveWindow(), 101); }), 3, 3)
        .Click(std::function<HWND()>([] { return GetDlgItem(GetActiveWindow(), 10); }), 5, 5)
        .Run([&] {
            // The modal call blocks until the dialog ends, so it is handed to Run, and the steps
            // are carried out while it is open.
            DialogBoxIndirectParamW(nullptr, dialogTemplate.Get(), HWND(), ControlsTest::LoggingProcedure, 0);
        });
    EXPECT_EQ(lines, 2);
    // Enter is stored as a carriage return and a line feed, which is why the line count is 2.
    EXPECT_EQ(text, u"one\r\ntwo");
    EXPECT_EQ(CodesFrom(101), std::vector<WORD>{STN_CLICKED});
    // Exactly one click, the mouse's; Enter reaching the default button would have added another.
    EXPECT_EQ(CodesFrom(10), std::vector<WORD>{BN_CLICKED}); // Enter stayed in the edit
    EXPECT_NE(plainHit, HWND());
    EXPECT_NE(GetDlgCtrlID(plainHit), 102); // a static without SS_NOTIFY lets the pointer through
}

} // namespace
