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

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr UINT MB_RIGHT = 0x80000;

// Shows the box owned by `owner` (disabled meanwhile) and answers the button chosen (IDOK .. IDNO,
// IDTRYAGAIN, IDCONTINUE); 0 when it cannot be shown.
COMMONCONTROLS_API int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);
// The same box announced to the UI driver as `kind`: a layer whose own box it is ("AfxMessageBox").
COMMONCONTROLS_API int MessageBoxAsW(HWND owner, const char16_t* text, const char16_t* caption, UINT type,
                                     const char16_t* kind);

} // namespace Velmora
