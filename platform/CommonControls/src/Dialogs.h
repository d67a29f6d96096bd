// The dialog manager's inside: dialogs made from a read template, the modal loop.
#pragma once

#include "DialogTemplate.h"

#include "CommonControls/Dialogs.h"

#include <functional>

namespace Velmora::Controls {

// Makes the dialog of `layout` (hidden until its template asks to be shown or a modal loop shows
// it), sends WM_INITDIALOG; null on failure.
HWND CreateDialogFrom(HINSTANCE instance, const DialogLayout& layout, HWND owner, DLGPROC procedure,
                      LPARAM initParam, bool modal);
// Runs a modal dialog of `layout`; `shown` is called once it shows, before the loop waits.
INT_PTR RunModalDialog(HINSTANCE instance, const DialogLayout& layout, HWND owner, DLGPROC procedure,
                       LPARAM initParam, const std::function<void(HWND)>& shown = {});

} // namespace Velmora::Controls
