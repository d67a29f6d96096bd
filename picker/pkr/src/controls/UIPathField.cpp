#include "controls/UIPathField.h"

namespace Velmora {

BOOL UIPathField::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && message->hwnd == GetSafeHwnd()) {
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(kEnteredMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
        }
        return TRUE;
    }
    return CEdit::PreTranslateMessage(message);
}

} // namespace Velmora
