// MessageBoxW as a real dialog: its text, an icon, the buttons of its MB_ style with the default one
// focused; announced to a UI driver as kind "MessageBox" (UiRuntime/Driver.h), which may end it with
// an answer. Escape answers IDCANCEL when the box has a Cancel button, IDOK for a lone OK button, and
// does nothing otherwise (MB_YESNO, MB_ABORTRETRYIGNORE). Only the UI thread shows boxes: from any
// other thread MessageBoxW answers 0 and logs the box's text to the debugger output.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

enum : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_CANCELTRYCONTINUE = 0x6,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFBUTTON4 = 0x300,
    MB_DEFMASK = 0xF00,
    MB_APPLMODAL = 0x0,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_HELP = 0x4000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000,
    MB_RIGHT = 0x80000,
};

// Shows the box owned by `owner` (disabled meanwhile) and answers the button chosen (IDOK .. IDNO,
// IDTRYAGAIN, IDCONTINUE); 0 when it cannot be shown.
COMMONCONTROLS_API int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

} // namespace Velmora
