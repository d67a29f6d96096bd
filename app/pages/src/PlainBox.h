// A message box of the program's own strings without an icon, for the questions and notes that have
// none (the framework's box would add one to a box of OK or of Yes and No).
#pragma once

#include "ReelcraftShell/ShellNames.h"

#include "CommonControls/MessageBox.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

inline int ShowPlainBox(CWnd* owner, UINT textId, UINT type) {
    CString text;
    text.LoadString(textId);
    CString caption;
    caption.LoadString(Reelcraft::IDS_APP_TITLE);
    return MessageBoxW(owner && owner->m_hWnd ? owner->m_hWnd : HWND(), text, caption, type);
}

} // namespace Velmora
