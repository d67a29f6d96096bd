// What the drawn controls share about their tips and their drags: a mouse message handed to the tip
// (restarted when the pointer leaves the text it shows), the tip's one tool over the whole client area,
// and the drag-credit clipboard format of a window.
#pragma once

#include "Mfc/AfxCtrls.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

// A mouse message (of `owner` only, when given) goes to `tip`; a point (moved by `offset`) outside
// `shown` first restarts the tip so that it can show another text.
void PKRRelayMouseToTip(CToolTipCtrl& tip, const MSG* message, HWND owner, const RECT& shown, POINT offset);
// The tip's tool `id` covers `owner`'s client area again.
void PKRCoverClientWithTip(CToolTipCtrl& tip, CWnd* owner, UINT_PTR id);
// The format "KovoATDragCredit<process id><window>" (hexadecimal), in its low 16 bits.
UINT PKRRegisterDragCredit(HWND window);

} // namespace Velmora
