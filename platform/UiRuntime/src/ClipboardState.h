// The clipboard as the window system sees it.
#pragma once

#include "UiRuntime/Handles.h"

namespace Velmora::Ui {

// A window is being destroyed: it stops listening, and as the owner it renders what it promised
// (WM_RENDERALLFORMATS); what it leaves unrendered goes.
void ClipboardWindowGoes(HWND window);

} // namespace Velmora::Ui
