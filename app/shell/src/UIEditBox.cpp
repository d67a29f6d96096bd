#include "ReelcraftShell/UIEditBox.h"

#include "UiRuntime/Clipboard.h"

namespace Velmora {

namespace {
constexpr UINT kScrollCaret = 0x00B7; // EM_SCROLLCARET
} // namespace

BEGIN_MESSAGE_MAP(UIEditBox, CEdit)
ON_WM_CHAR()
ON_COMMAND(UIEditBox::kCommandCut, &UIEditBox::OnEditCut)
ON_COMMAND(UIEditBox::kCommandCopy, &UIEditBox::OnEditCopy)
ON_COMMAND(UIEditBox::kCommandPaste, &UIEditBox::OnEditPaste)
ON_COMMAND(UIEditBox::kCommandClear, &UIEditBox::OnEditClear)
ON_COMMAND(UIEditBox::kCommandUndo, &UIEditBox::OnEditUndo)
ON_COMMAND(UIEditBox::kCommandSelectAll, &UIEditBox::OnEditSelectAll)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandCut, &UIEditBox::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandCopy, &UIEditBox::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandClear, &UIEditBox::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandPaste, &UIEditBox::OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandUndo, &UIEditBox::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(UIEditBox::kCommandSelectAll, &UIEditBox::OnUpdateEditSelectAll)
END_MESSAGE_MAP()

BOOL UIEditBox::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN && message->hwnd == m_hWnd &&
        (message->wParam == VK_RETURN || message->wParam == VK_DELETE)) {
        TranslateMessage(message);
        DispatchMessageW(message);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(message);
}

void UIEditBox::OnChar(UINT character, UINT, UINT) {
    if (character == u'\t') {
        return;
    }
    Default();
}

bool UIEditBox::HasSelection() const {
    int start = 0;
    int end = 0;
    GetSel(start, end);
    return start != end;
}

void UIEditBox::OnEditCut() {
    Cut();
}

void UIEditBox::OnEditCopy() {
    Copy();
}

void UIEditBox::OnEditPaste() {
    Paste();
}

void UIEditBox::OnEditClear() {
    Clear();
}

void UIEditBox::OnEditUndo() {
    Undo();
}

void UIEditBox::OnEditSelectAll() {
    SetSel(0, -1);
    SendMessage(kScrollCaret);
}

void UIEditBox::OnUpdateNeedsSelection(CCmdUI* command) {
    command->Enable(IsWindowVisible() && HasSelection());
}

void UIEditBox::OnUpdateEditPaste(CCmdUI* command) {
    command->Enable(IsWindowVisible() && IsClipboardFormatAvailable(CF_TEXT));
}

void UIEditBox::OnUpdateEditUndo(CCmdUI* command) {
    command->Enable(IsWindowVisible() && SendMessage(EM_CANUNDO) != 0);
}

void UIEditBox::OnUpdateEditSelectAll(CCmdUI* command) {
    command->Enable(IsWindowVisible() && GetWindowTextLength() > 0);
}

} // namespace Velmora
