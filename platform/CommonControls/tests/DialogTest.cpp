// The dialog manager: dialog units, the client size, the default button and the dialog keys, the
// modal loop with its owner, templates from a resource module, tab order.
#include "ControlsTest.h"

#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Input.h"
#include "os/Text.h"

using namespace Velmora;
using ControlsTest::CodesFrom;
using ControlsTest::Notes;
using ControlsTest::Template;

namespace {

class DialogTest : public ControlsTest::ControlsFixture {};

// The control's window rectangle in its parent's client coordinates. Only the top left corner is
// converted; the size is carried over from the screen rectangle.
RECT RectInParent(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT origin{rect.left, rect.top};
    ScreenToClient(GetParent(control), &origin);
    return RECT{origin.x, origin.y, origin.x + rect.right - rect.left, origin.y + rect.bottom - rect.top};
}

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfTheFixedBaseUnits) {
    // Both template formats have to give the same pixels, so one set of numbers serves the two
    // passes.
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "DLGTEMPLATEEX" : "DLGTEMPLATE");
        Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 200, 100, u"Test", extended);
        dialogTemplate.Control(u"Button", 1, BS_PUSHBUTTON, 7, 7, 50, 14, u"OK")
            .Control(u"Edit", 2, WS_BORDER, 7, 30, 50, 12, u"text");
        HWND dialog = Modeless(dialogTemplate);
        ASSERT_TRUE(dialog);
        RECT client{};
        GetClientRect(dialog, &client);
        // The base units are 6 by 13, and a unit is a quarter of the first across and an eighth of
        // the second down: 200 * 6 / 4 = 300, and 100 * 13 / 8 = 162.5, rounded to 163. The
        // template's size is that of the client area, so caption and frame come on top of it.
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 163);
        const RECT button = RectInParent(GetDlgItem(dialog, 1));
        // 7 * 6 / 4 = 10.5 rounds up to 11, while 7 * 13 / 8 = 11.375 rounds down to 11. The size
        // follows the same rule: 50 gives 75, and 14 gives 22.75, so 23.
        EXPECT_EQ(button.left, 11);
        EXPECT_EQ(button.top, 11);
        EXPECT_EQ(button.right - button.left, 75);
        EXPECT_EQ(button.bottom - button.top, 23);
        // The button's place again, now as edges: 57 = 7 + 50 and 21 = 7 + 14. They map to 85.5,
        // so 86, and to 34.125, so 34.
        RECT units{7, 7, 57, 21};
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        EXPECT_EQ(units.left, 11);
        EXPECT_EQ(units.right, 86);
        EXPECT_EQ(units.bottom, 34);
        char16_t text[8] = {};
        GetDlgItemTextW(dialog, 2, text, 8);
        EXPECT_EQ(std::u16string(text), u"text");
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, EnterInAnEditClicksTheDefaultButton) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 160, 60);
    // The default button has the id 10 and a plain button has IDOK, so the test can tell a default
    // found by its style from one assumed by its id.
    dialogTemplate.Control(u"Edit", 100, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 100, 12)
        .Control(u"Button", 10, WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 30, 50, 14, u"Go")
        .Control(u"Button", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 60, 30, 50, 14, u"OK");
    // The steps are queued first and play while the callable given to Run sits in the modal loop.
    // What they need of the dialog must be read inside a step, since the window is gone when Run
    // returns.
    UiScript script(m_session);
    LRESULT defId = 0;
    HWND focus{};
    INT_PTR result = 0;
    script
        .Call([&] {
            HWND dialog = GetActiveWindow();
            defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            focus = GetFocus();
            // The edit is the first tab stop, and the logging procedure's TRUE for WM_INITDIALOG
            // lets the manager focus it.
            EXPECT_EQ(focus, GetDlgItem(dialog, 100));
        })
        .Text(u"x")
        .Key(VK_RETURN)
        .Run([&] {
            result = DialogBoxIndirectParamW(nullptr, dialogTemplate.Get(), HWND(),
                                             ControlsTest::LoggingProcedure, 0);
        });
    // DM_GETDEFID answers with the id in the low word and, in the high word, the mark that a
    // default button exists.
    EXPECT_EQ(defId, MAKELRESULT(10, 0x534B));
    EXPECT_EQ(result, 10);
    // Exactly one click is logged, and the comparison would also fail on a second. The edit's own
    // notifications carry the id 100 and are filtered out.
    EXPECT_EQ(CodesFrom(10), std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(CodesFrom(IDOK).empty());
}

TEST_F(DialogTest, EnterWithoutADefaultButtonSendsIdOk) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION, 10, 10, 160, 60);
    // There is no button at all, so the IDOK that ends the dialog can come only from the dialog
    // manager's handling of Enter.
    dialogTemplate.Control(u"Edit", 100, WS_TABSTOP | WS_BORDER, 7, 7, 100, 12);
    UiScript script(m_session);
    INT_PTR result = 0;
    script.Key(VK_RETURN).Run([&] {
        result =
            DialogBoxIndirectParamW(nullptr, dialogTemplate.Get(), HWND(), ControlsTest::LoggingProcedure, 0);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, EscapeEndsAModuleDialogWithCancelAndTheOwnerIsEnabledAgain) {
    const std::string folder = TestSupport::MakeScratchFolder("DialogModule");
    // The module is a folder holding dialogs.xml. Unlike Template::Control, which adds the child
    // and visible bits itself, the file gives each style as the full number.
    TestSupport::WriteFileBytes(
        folder + "/dialogs.xml",
        "<dialogs>\n"
        "  <dialog id=\"200\" x=\"0\" y=\"0\" cx=\"180\" cy=\"80\" caption=\"Settings\" "
        "font=\"Tahoma\" size=\"8\">\n"
        "    <control id=\"100\" class=\"Edit\" x=\"7\" y=\"7\" cx=\"120\" cy=\"12\" "
        "style=\"0x50810080\"/>\n"
        "    <control id=\"1\" class=\"Button\" x=\"123\" y=\"59\" cx=\"50\" cy=\"14\" "
        "style=\"0x50010001\" text=\"OK\"/>\n"
        "  </dialog>\n"
        "</dialogs>\n");
    HMODULE module = LoadResourceModule(Os::Utf8ToUtf16(folder).c_str());
    ASSERT_NE(module, nullptr);
    HWND owner = CreateWindowExW(0, WC_STATICW, u"Owner", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, HWND(),
                                 HMENU(), nullptr, nullptr);
    ASSERT_TRUE(owner);
    UiScript script(m_session);
    // Starts as TRUE so that the later check for FALSE also fails if the step never ran.
    BOOL ownerEnabledMeanwhile = TRUE;
    std::u16string caption;
    INT_PTR result = 0;
    script
        .Call([&] {
            ownerEnabledMeanwhile = IsWindowEnabled(owner);
            char16_t text[32] = {};
            GetWindowTextW(GetActiveWindow(), text, 32);
            caption = text;
        })
        .Key(VK_ESCAPE)
        .Run([&] {
            result = DialogBoxParamW(module, MAKEINTRESOURCEW(200), owner, ControlsTest::LoggingProcedure, 0);
        });
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_EQ(caption, u"Settings");
    // Escape reaches the procedure as WM_COMMAND with IDCANCEL, though the dialog has no control
    // of that id.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The module has no dialog 201. The call fails without entering a loop, so no script is
    // needed, and -1 cannot be mistaken for an id the procedure ends with.
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(201), owner, ControlsTest::LoggingProcedure, 0), -1);
    // The owner and the module are released only after the last call that uses them.
    DestroyWindow(owner);
    FreeResourceModule(module);
}

TEST_F(DialogTest, TabWalksTheStopsIntoAControlPageAndArrowsStayInTheGroup) {
    // DS_CONTROL makes the page's controls take part in the tab order of the dialog around it. The
    // page is created after the dialog's own controls and so comes last in that order.
    Template page(DS_CONTROL | WS_CHILD | WS_VISIBLE, 0, 40, 150, 30);
    page.Control(u"Edit", 300, WS_TABSTOP | WS_BORDER, 5, 5, 60, 12);
    Template dialogTemplate(WS_POPUP | WS_CAPTION, 10, 10, 160, 80);
    // The groups run from one WS_GROUP to the next: the edit alone, then the two radio buttons,
    // then the push button. Only the first radio button is a tab stop.
    dialogTemplate.Control(u"Edit", 100, WS_TABSTOP | WS_BORDER | WS_GROUP, 7, 7, 60, 12)
        .Control(u"Button", 201, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 80, 7, 60, 10, u"One")
        .Control(u"Button", 202, BS_AUTORADIOBUTTON, 80, 18, 60, 10, u"Two")
        .Control(u"Button", 203, WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, 80, 30, 50, 14, u"&Apply");
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    HWND inner = CreateDialogIndirectParamW(nullptr, page.Get(), dialog, ControlsTest::LoggingProcedure, 0);
    ASSERT_TRUE(inner);
    const HWND edit = GetDlgItem(dialog, 100);
    const HWND one = GetDlgItem(dialog, 201);
    const HWND two = GetDlgItem(dialog, 202);
    const HWND apply = GetDlgItem(dialog, 203);
    const HWND pageEdit = GetDlgItem(inner, 300);
    // Forward, the walk is edit, One, Apply, page edit and round to the edit. Two is passed over
    // because it lacks WS_TABSTOP. TRUE as the last argument walks backwards, so the edit leads to
    // the page's edit.
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, FALSE), one);
    EXPECT_EQ(GetNextDlgTabItem(dialog, one, FALSE), apply);
    EXPECT_EQ(GetNextDlgTabItem(dialog, apply, FALSE), pageEdit);
    EXPECT_EQ(GetNextDlgTabItem(dialog, pageEdit, FALSE), edit);
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, TRUE), pageEdit);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, one, FALSE), two);
    // The group wraps at its end instead of running on into Apply.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, two, FALSE), one);

    // The keys through IsDialogMessageW, as a modeless dialog's loop calls it.
    UiScript script(m_session);
    HWND afterTab{};
    HWND afterArrow{};
    script.Call([&] { SetFocus(one); })
        .Key(VK_DOWN)
        .Call([&] { afterArrow = GetFocus(); })
        .Key(VK_TAB)
        .Call([&] { afterTab = GetFocus(); })
        .Text(u"a")
        .Run([&] {
            MSG message;
            // The log is tested before GetMessageW, so the loop ends once Apply has been clicked
            // instead of blocking on an empty queue.
            while (CodesFrom(203).empty() && GetMessageW(&message, HWND(), 0, 0)) {
                // A message that IsDialogMessageW has handled must not be dispatched again, or the
                // key would act twice.
                if (!IsDialogMessageW(dialog, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        });
    EXPECT_EQ(afterArrow, two);
    // Moving to an automatic radio button with an arrow key also checks it.
    EXPECT_EQ(SendMessageW(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(afterTab, apply);
    EXPECT_EQ(CodesFrom(203), std::vector<WORD>{BN_CLICKED}); // the mnemonic "a"
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DlgItemNumbersReadAsWin32ReadsThem) {
    Template dialogTemplate(WS_POPUP, 0, 0, 100, 40);
    dialogTemplate.Control(u"Edit", 100, WS_BORDER, 2, 2, 60, 12);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // The limits are tested from both sides: 4294967295 is the largest UINT and one more fails,
    // and 2147483648 is one above the largest signed value. Blanks around a number are accepted,
    // but a letter after it is not. The unsigned reading refuses a minus sign, and the signed one
    // returns -7 as its UINT bit pattern.
    const Case cases[] = {{u" 42 ", FALSE, TRUE, 42},       {u"-7", TRUE, TRUE, static_cast<UINT>(-7)},
                          {u"-7", FALSE, FALSE, 0},         {u"4294967295", FALSE, TRUE, 4294967295u},
                          {u"4294967296", FALSE, FALSE, 0}, {u"2147483648", TRUE, FALSE, 0},
                          {u"12a", FALSE, FALSE, 0},        {u"", FALSE, FALSE, 0}};
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, 100, c.text);
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag untouched is noticed. The
        // flag matters because a failed reading returns 0, just as the text "0" would.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 100, &translated, c.isSigned), c.value) << Os::Utf16ToUtf8(c.text);
        EXPECT_EQ(translated, c.translated) << Os::Utf16ToUtf8(c.text);
    }
    DestroyWindow(dialog);
}

} // namespace
