// The tips of a dialog's buttons.
#pragma once

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include <initializer_list>
#include <utility>

namespace Velmora {

// Makes `tips` over `dialog` with each button's string (up to 400 pixels wide) and activates it;
// false when the tip control cannot be made.
inline bool CreateButtonTips(CToolTipCtrl& tips, CWnd& dialog,
                             std::initializer_list<std::pair<CWnd*, UINT>> tools) {
    if (!tips.Create(&dialog, TTS_ALWAYSTIP)) {
        return false;
    }
    for (const auto& [button, textId] : tools) {
        CString text;
        text.LoadString(textId);
        tips.AddTool(button, text);
    }
    tips.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
    tips.Activate(TRUE);
    return true;
}

} // namespace Velmora
