// The picker's combo box in a modal dialog on the scripted driver: Tab tells the parent (4024) and
// moves on, Enter stays in the combo (a plain combo box lets the dialog end), the highlight follows
// the pointer and the focus on the clock, the list's scroll bar is skinned only while it is open, and
// the frame in its states compared exactly with tests/snapshots.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIComboBox.h"

#include "ScrollTestSupport.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Velmora;

namespace {

constexpr UINT kComboTestComboId = 2001;
constexpr UINT kComboTestEditId = 2002;

using PkrScrollTest::SchemeColour;

COLORREF ComboClientPixel(HWND window, int x, int y) {
    return PkrScrollTest::PixelOf(window, x, y, false);
}

// A dialog template with no controls: the dialog makes its own in OnInitDialog.
struct alignas(4) EmptyDialogTemplate {
    // A template must start on a 4-byte boundary, and the three zero words must follow the header
    // directly: no menu, the default dialog class and an empty title. DS_SETFONT is not set, so no
    // font data is expected after them.
    DLGTEMPLATE header{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 20, 20, 180, 120};
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// One dialog serves both kinds of combo box, so the two can be compared under the same conditions.
// It also records the Tab message its combo sends.
class ComboDialog : public CDialog {
public:
    explicit ComboDialog(bool picker) : m_picker(picker) {
        // InitModalIndirect keeps a pointer to the template until DoModal uses it, so the template
        // has to outlive the constructor.
        static EmptyDialogTemplate dialogTemplate;
        InitModalIndirect(&dialogTemplate);
        m_combo = picker ? std::make_unique<UIComboBox>() : std::make_unique<CComboBox>();
    }
    // The controls are made in the order combo, edit, button, which is also their Tab order.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The height of 140 covers the opened list as well as the closed box.
        m_combo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, RECT{10, 10, 160, 150}, this,
                        kComboTestComboId);
        // Twenty entries, from "Drive C:" to "Drive V:".
        for (int i = 0; i < 20; ++i) {
            const std::u16string text = u"Drive " + std::u16string(1, static_cast<char16_t>(u'C' + i)) + u":";
            m_combo->AddString(text.c_str());
        }
        m_combo->SetCurSel(0);
        m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{10, 60, 160, 80}, this,
                      kComboTestEditId);
        m_ok.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{10, 120, 90, 143},
                    this, IDOK);
        m_combo->SetFocus();
        // FALSE tells the dialog manager to leave the focus where SetFocus put it.
        return FALSE;
    }
    // The downcast is valid only when the constructor made a UIComboBox, so a dialog with a plain
    // combo box gives null.
    UIComboBox* Picker() { return m_picker ? static_cast<UIComboBox*>(m_combo.get()) : nullptr; }
    CComboBox& Combo() { return *m_combo; }
    HWND tabFrom{};
    int tabCount = 0;

protected:
    // The Tab message is answered here and goes no further. Its wParam carries the sender's handle
    // as a 32-bit value.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UIComboBox::kTabPressedMessage) {
            tabFrom = HWND(static_cast<uint32_t>(wParam));
            ++tabCount;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    bool m_picker;
    std::unique_ptr<CComboBox> m_combo;
    CEdit m_edit;
    CButton m_ok;
};

class PkrComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        InitCommonControls();
    }
    UiTestSession m_session;
    PKRResourceScope m_scope;
};

// The plain combo box is the control case: it shows that Enter would end this dialog if the
// picker's combo did not keep it. The steps are queued first and run while DoModal is inside its
// loop.
TEST_F(PkrComboBoxTest, TabTellsTheParentAndEnterStaysInTheCombo) {
    struct Case {
        bool picker;
        bool enterEndsTheDialog;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.picker ? "UIComboBox" : "a plain combo box");
        ComboDialog dialog(c.picker);
        bool openAfterEnter = false;
        HWND focusAfterTab{};
        HWND comboHandle{};
        UiScript script(m_session);
        script.Key(VK_RETURN).Call(
            [&] { openAfterEnter = dialog.GetSafeHwnd() && dialog.IsWindowVisible(); });
        // These steps need a dialog that is still open, so they are queued only for the picker's
        // combo. The last one has to end the dialog, or DoModal would not return.
        if (!c.enterEndsTheDialog) {
            // The handle is noted while the dialog runs, as the window no longer exists when the
            // results are compared.
            script.Call([&] { comboHandle = dialog.Combo().GetSafeHwnd(); })
                .Key(VK_TAB)
                .Call([&] { focusAfterTab = GetFocus(); })
                .Call([&] { dialog.EndDialog(IDCANCEL); });
        }
        INT_PTR result = 0;
        script.Run([&] { result = dialog.DoModal(); });
        if (c.enterEndsTheDialog) {
            // IDOK shows that the default button ended the dialog, since no step here calls
            // EndDialog.
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.tabCount, 0);
            continue;
        }
        EXPECT_TRUE(openAfterEnter) << "Enter in the combo does not press the default button";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.tabCount, 1);
        EXPECT_TRUE(comboHandle);
        EXPECT_EQ(dialog.tabFrom, comboHandle) << "4024 carries the combo's handle";
        EXPECT_NE(focusAfterTab, dialog.tabFrom) << "Tab goes on to the next control as well";
    }
}

// One dialog passes through all the states, and each step relies on the focus and pointer position
// the last one left. The album's four columns are: at rest, button hot, list open, disabled.
TEST_F(PkrComboBoxTest, HighlightFocusAndTheSkinnedListFollowTheirEvents) {
    ComboDialog dialog(true);
    UIComboBox* combo = nullptr;
    HWND window{};
    HWND firstList{};
    PkrScrollTest::Album album(4 * 170, 220);
    // Each state has a slot 170 wide with a margin of 5, which holds the combo's 150. The queue is
    // pumped first so that the picture shows the finished paint.
    const auto take = [&](int column) {
        UiTestSession::Pump();
        album.Take(window, column * 170 + 5, 5);
    };
    // The first step fills in the button and the middle row, and the later steps use them by
    // reference.
    RECT button{};
    int middle = 0;
    // The combo's window is known once the dialog runs.
    const UiTarget comboWindow(std::function<HWND()>([&] { return window; }));
    const UiTarget dialogWindow(std::function<HWND()>([&] { return dialog.GetSafeHwnd(); }));
    UiScript script(m_session);
    script
        .Call([&] {
            combo = dialog.Picker();
            window = combo->GetSafeHwnd();
            button = combo->ButtonRect();
            RECT client{};
            combo->GetClientRect(&client);
            middle = client.bottom / 2;
            // The edit area SM_CXEDGE in and SM_CXHTHUMB (17) more at the right; the button beyond.
            EXPECT_EQ(GetSystemMetrics(SM_CXHTHUMB), 17);
            const RECT edit = combo->EditRect();
            EXPECT_EQ(edit.left, 2);
            // In a client 150 wide the edit area ends at 150 - 2 - 17 = 131 and the button runs
            // from 134 to 150. The x of 142 used for the button further down is its centre.
            EXPECT_EQ(edit.right, client.right - 2 - 17);
            EXPECT_EQ(button.left, edit.right + 3);
            EXPECT_EQ(button.right, client.right);
            // focused at the start: highlighted even with the pointer away
            EXPECT_TRUE(combo->IsHighlighted());
            ::Velmora::SetFocus(GetDlgItem(dialog.GetSafeHwnd(), kComboTestEditId));
            // Losing the focus takes the highlight away at once, without moving the clock on.
            EXPECT_FALSE(combo->IsHighlighted());
            UiTestSession::Pump();
            EXPECT_EQ(ComboClientPixel(window, 0, middle), SchemeColour(u"CR_UIWidgetColors_Bkgnd"));
            EXPECT_EQ(ComboClientPixel(window, 1, middle), SchemeColour(u"CR_UIWidgetColors_Edge3"));
            const int arrowX = (button.left + button.right) / 2;
            bool arrowDrawn = false;
            // One hit anywhere in the centre column is enough, so the test does not fix the rows
            // the arrow takes up.
            for (int y = 0; y < middle * 2; ++y) {
                arrowDrawn = arrowDrawn ||
                             ComboClientPixel(window, arrowX, y) == SchemeColour(u"CR_UIWidgetColors_Allow");
            }
            EXPECT_TRUE(arrowDrawn) << "the drop arrow in the widget colour";
            take(0);
        })
        .MoveTo(comboWindow, 5, 5)
        .Call([&] {
            EXPECT_TRUE(combo->IsHighlighted());
            // x 5 is in the edit area, which highlights the frame but not the button.
            EXPECT_FALSE(combo->IsButtonHot());
            UiTestSession::Pump();
            // Column 0 is the frame's outer line: it changes from the background colour to the
            // mouse-over colour with the highlight.
            EXPECT_EQ(ComboClientPixel(window, 0, middle), SchemeColour(u"CR_UIWidgetColors_MouseOver"));
        })
        .MoveTo(dialogWindow, 300, 200)
        .Advance(100)
        .Call([&] { EXPECT_FALSE(combo->IsHighlighted()) << "unfocused: the highlight goes within 100 ms"; })
        .MoveTo(comboWindow, 142, 5)
        .Call([&] {
            // While the list is closed the button turns hot with the move itself, with no time
            // passing.
            EXPECT_TRUE(combo->IsButtonHot());
            take(1);
        })
        .MoveTo(comboWindow, 5, 5)
        .Advance(100)
        .Call([&] {
            EXPECT_FALSE(combo->IsButtonHot());
            EXPECT_TRUE(combo->IsHighlighted());
            // The focus is set while the pointer is still over the combo, so when the pointer
            // leaves only the focus can keep the highlight.
            combo->SetFocus();
        })
        .MoveTo(dialogWindow, 300, 200)
        .Advance(100)
        .Advance(100)
        .Call([&] { EXPECT_TRUE(combo->IsHighlighted()) << "focused: it stays highlighted"; })
        // The list opens: its bar is skinned once it asks for its colours.
        .Click(comboWindow, 142, 5)
        .Call([&] {
            UiTestSession::Pump();
            EXPECT_TRUE(combo->GetDroppedState());
            EXPECT_TRUE(combo->IsDropTracking());
            firstList = combo->SkinnedList();
            EXPECT_TRUE(firstList);
            UiTestSession::Pump();
            take(2);
            RECT comboRect{};
            RECT listRect{};
            GetWindowRect(window, &comboRect);
            GetWindowRect(firstList, &listRect);
            // The list is a window of its own. It is placed in the album at the same offset from
            // the combo as on the screen.
            album.Take(firstList, 2 * 170 + 5 + listRect.left - comboRect.left,
                       5 + listRect.top - comboRect.top);
        })
        // The list holds the pointer: the combo follows it on timer 1124.
        .MoveTo(comboWindow, 5, 5)
        .Advance(100)
        .Call([&] {
            // The capture sends the mouse moves to the list, so the combo learns of them only when
            // the clock advances. That is why each move here is followed by 100 ms.
            EXPECT_EQ(GetCapture(), firstList);
            EXPECT_FALSE(combo->IsButtonHot());
        })
        .MoveTo(comboWindow, 142, 5)
        .Advance(100)
        .Call([&] { EXPECT_TRUE(combo->IsButtonHot()) << "timer 1124 fed the pointer to the hover"; })
        .Key(VK_F4)
        .Call([&] {
            // F4 closes the list here and opens it again in the next step, and tracking, skin and
            // pressed state must all end with it.
            EXPECT_FALSE(combo->GetDroppedState());
            EXPECT_FALSE(combo->IsDropTracking());
            EXPECT_FALSE(combo->SkinnedList()) << "closed: the painter lets the list go";
            EXPECT_FALSE(combo->IsPressed());
        })
        .Key(VK_F4)
        .Call([&] {
            UiTestSession::Pump();
            // The same list window comes back, so the painter must be able to take up a list it
            // has let go before.
            EXPECT_EQ(combo->SkinnedList(), firstList) << "open again: skinned again";
        })
        .Key(VK_F4)
        .Call([&] {
            EXPECT_FALSE(combo->SkinnedList());
            // The pointer still rests on the button from the earlier move, so without the disabled
            // state the edge would be highlighted.
            combo->EnableWindow(FALSE);
            combo->Invalidate(FALSE);
            UiTestSession::Pump();
            EXPECT_EQ(ComboClientPixel(window, button.left, middle),
                      SchemeColour(u"CR_UIWidgetColors_DIS_Bkgnd"));
            EXPECT_EQ(ComboClientPixel(window, 0, middle), SchemeColour(u"CR_UIWidgetColors_Bkgnd"))
                << "a disabled combo never shows the highlighted edge";
            take(3);
            // Ending the dialog lets DoModal return, and with it the script's run.
            dialog.EndDialog(IDCANCEL);
        })
        .Run([&] { dialog.DoModal(); });
    // The dialog is closed by now, so the comparison works on the pictures taken during the run.
    PkrScrollTest::CompareAlbum(m_session, album, u"pkr_combo_box.png");
}

} // namespace
