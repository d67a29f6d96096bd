/*
 * Shared helpers that pass mouse messages to a tooltip, stretch its single tool over a window, and
 * register a clipboard format that is particular to one window.
 */
#include "controls/PKRControlSupport.h"

#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/WindowMessages.h"

#include <cstdio>
#include <string>

namespace Velmora {

void PKRRelayMouseToTip(CToolTipCtrl& tip, const MSG* message, HWND owner, const RECT& shown, POINT offset) {
    if (!tip.GetSafeHwnd() || (owner && message->hwnd != owner) || message->message < WM_MOUSEFIRST ||
        message->message > WM_MOUSEWHEEL) {
        return;
    }
    const POINT point{GET_X_LPARAM(message->lParam) + offset.x, GET_Y_LPARAM(message->lParam) + offset.y};
    if (!PtInRect(&shown, point)) {
        tip.Activate(FALSE);
        tip.Activate(TRUE);
    }
    tip.RelayEvent(const_cast<MSG*>(message));
}

void PKRCoverClientWithTip(CToolTipCtrl& tip, CWnd* owner, UINT_PTR id) {
    if (!tip.GetSafeHwnd()) {
        return;
    }
    RECT client{};
    owner->GetClientRect(&client);
    // Deleting the tool first lets this be called again after each resize without adding a second
    // one. The text is asked of the owner when the tip shows.
    tip.DelTool(owner, id);
    tip.AddTool(owner, LPSTR_TEXTCALLBACKW, &client, id);
}

UINT PKRRegisterDragCredit(HWND window) {
    char name[64] = {};
    std::snprintf(name, sizeof name, "KovoATDragCredit%#x%#x", static_cast<unsigned>(GetCurrentProcessId()),
                  static_cast<unsigned>(window.Value()));
    std::u16string wide;
    for (const char* c = name; *c; ++c) {
        wide.push_back(static_cast<char16_t>(*c));
    }
    // Process 0x1a4 and window 0x2f give a name ending in "0x1a40x2f"; registering the same name
    // again yields the same format.
    return RegisterClipboardFormatW(wide.c_str()) & 0xFFFF;
}

} // namespace Velmora
