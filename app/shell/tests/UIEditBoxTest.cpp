// The edit box's commands as the framework routes them (enabled by the selection, the clipboard, the
// undo buffer and the text), Enter and Delete taken before a dialog sees them, and no Tab character.
#include "ReelcraftShell/UIEditBox.h"

#include "ShellControlsTesting.h"

#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using EditBoxTest = ShellTesting::ControlsTest;

// What an update handler says of a command.
class Probe : public CCmdUI {
public:
    // Starts as neither TRUE nor FALSE, so a command whose update handler never answers matches
    // neither expectation and cannot pass for a disabled one.
    BOOL enabled = -1;
    // Replaces the base's Enable, which would go looking for a menu item or a control to grey; the
    // probe has neither and just keeps the answer.
    void Enable(BOOL on) override {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
};

// Asks the box by the framework's own update route. The FALSE tells DoUpdate not to disable a
// command that has no handler, so a missing handler comes back as -1 instead of FALSE.
BOOL Enabled(UIEditBox& box, UINT id) {
    Probe probe;
    probe.m_nID = id;
    probe.DoUpdate(&box, FALSE);
    return probe.enabled;
}

std::u16string TextOf(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return std::u16string(text);
}

TEST_F(EditBoxTest, CommandsAreEnabledByWhatTheBoxHoldsAndDoTheirWork) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(300, 100));
    UIEditBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(10, 10, 290, 34), &panel, 1040));
    box.SetWindowText(u"Summer trip");
    // An empty selection, so that Cut is still refused once the box is visible and the refusal can
    // be put down to the selection.
    box.SetSel(0, 0);
    // Hidden: nothing is enabled.
    for (const UINT id : {UIEditBox::kCommandCut, UIEditBox::kCommandCopy, UIEditBox::kCommandPaste,
                          UIEditBox::kCommandClear, UIEditBox::kCommandUndo, UIEditBox::kCommandSelectAll}) {
        EXPECT_EQ(Enabled(box, id), FALSE) << id;
    }
    box.ShowWindow(SW_SHOW);
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandCut), FALSE) << "no selection";
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandSelectAll), TRUE);
    // CN_COMMAND runs the command's handler, where Enabled sends the update question; a TRUE
    // result means that the box handled the command.
    ASSERT_TRUE(box.OnCmdMsg(UIEditBox::kCommandSelectAll, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    int start = -1;
    int end = -1;
    box.GetSel(start, end);
    // "Summer trip" has 6 + 1 + 4 = 11 characters, so 0 to 11 is the whole text.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 11));
    for (const UINT id : {UIEditBox::kCommandCut, UIEditBox::kCommandCopy, UIEditBox::kCommandClear}) {
        EXPECT_EQ(Enabled(box, id), TRUE) << id;
    }
    // Copy, then cut: the text goes to the clipboard, which enables Paste; Undo brings it back.
    box.SetSel(0, 6);
    // The selection from 0 to 6 is "Summer" without the space after it, which is why " trip" stays
    // with its leading space.
    ASSERT_TRUE(box.OnCmdMsg(UIEditBox::kCommandCut, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_EQ(TextOf(box), u" trip");
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandPaste), IsClipboardFormatAvailable(CF_TEXT));
    // Pins the answer to TRUE, since the comparison before it would also hold with both sides
    // FALSE.
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandPaste), TRUE);
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandUndo), TRUE);
    // " trip" has five characters, so 5 is its end and the paste appends.
    box.SetSel(5, 5);
    ASSERT_TRUE(box.OnCmdMsg(UIEditBox::kCommandPaste, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_EQ(TextOf(box), u" tripSummer");
    box.SetSel(0, 1);
    ASSERT_TRUE(box.OnCmdMsg(UIEditBox::kCommandClear, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    EXPECT_EQ(TextOf(box), u"tripSummer");
    ASSERT_TRUE(box.OnCmdMsg(UIEditBox::kCommandUndo, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    // Undo takes back the last change alone: the cleared space returns and the pasted "Summer"
    // stays.
    EXPECT_EQ(TextOf(box), u" tripSummer");
    box.SetWindowText(u"");
    EXPECT_EQ(Enabled(box, UIEditBox::kCommandSelectAll), FALSE) << "an empty text";
    // Takes the child box's window along while both C++ objects are still alive.
    panel.DestroyWindow();
}

TEST_F(EditBoxTest, EnterAndDeleteGoToTheBoxFirstAndTabIsDropped) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(300, 100));
    UIEditBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 290, 34), &panel, 1041));
    box.SetWindowText(u"Summer");
    box.SetFocus();
    box.SetSel(0, 1);
    // The message is built by hand and given straight to PreTranslateMessage. Nothing dispatches
    // it afterwards, so a changed text must come from that call itself.
    MSG key{};
    key.hwnd = box.m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_DELETE;
    EXPECT_TRUE(box.PreTranslateMessage(&key)) << "taken by the box itself";
    EXPECT_EQ(TextOf(box), u"ummer");
    key.wParam = VK_RETURN;
    EXPECT_TRUE(box.PreTranslateMessage(&key));
    key.wParam = u'A';
    EXPECT_FALSE(box.PreTranslateMessage(&key)) << "other keys go the usual way";
    key.hwnd = panel.m_hWnd;
    key.wParam = VK_DELETE;
    EXPECT_FALSE(box.PreTranslateMessage(&key)) << "only the box's own keys";
    UiScript script(m_session);
    // End puts the caret after "ummer". The tab and the x are then typed as input to the focused
    // box, and the x arriving shows that the tab alone was dropped.
    script.Key(VK_END).Text(u"\tx").Run();
    EXPECT_EQ(TextOf(box), u"ummerx");
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
