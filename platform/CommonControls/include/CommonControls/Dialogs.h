// The dialog manager: dialogs from DLGTEMPLATE and DLGTEMPLATEEX templates, modal or not, the dialog
// class "#32770" with its default procedure, dialog units, tab order and the dialog keys.
//
// Base units are fixed at 6 (horizontal) and 13 (vertical) whatever the template's font, so a
// template's layout is the same everywhere: x pixels = MulDiv(x, 6, 4), y pixels = MulDiv(y, 13, 8).
// The template's size is the dialog's client size. A modal dialog disables its owner while its loop
// runs and enables it again before DialogBox* returns.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The standard answers and ids of dialogs and boxes.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;
inline constexpr DWORD DS_SETFOREGROUND = 0x200;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Dialog messages.
inline constexpr UINT DM_GETDEFID = 0x0400;
inline constexpr UINT // WM_USER
    DM_SETDEFID = 0x0401;
inline constexpr UINT DM_REPOSITION = 0x0402;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Offsets of a dialog's window extra bytes (its procedure's answer, its procedure, its own data).
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 30;

// The dialog class.
inline constexpr char16_t WC_DIALOG[] = u"#32770";

// The templates, as Win32 lays them out (WORD aligned; items DWORD aligned).
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    WORD id;
};
#pragma pack(pop)

// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0.
COMMONCONTROLS_API int MulDiv(int a, int b, int c);

// Runs a modal dialog of a template in memory (DLGTEMPLATE or DLGTEMPLATEEX) and answers what
// EndDialog was given; -1 when the dialog cannot be made (a malformed template, a control class
// unknown without DS_NOFAILCREATE).
COMMONCONTROLS_API INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate,
                                                   HWND owner, DLGPROC procedure, LPARAM initParam);
// The same with the template RT_DIALOG `name` of resource module `instance`.
COMMONCONTROLS_API INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* name, HWND owner,
                                           DLGPROC procedure, LPARAM initParam);
// A modeless dialog (or, with DS_CONTROL and WS_CHILD, a page inside `owner`); null on failure.
COMMONCONTROLS_API HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate,
                                                   HWND owner, DLGPROC procedure, LPARAM initParam);
COMMONCONTROLS_API HWND CreateDialogParamW(HINSTANCE instance, const char16_t* name, HWND owner,
                                           DLGPROC procedure, LPARAM initParam);
// Ends a modal dialog with `result` once its procedure returns; hides it. FALSE for a window that is
// not a dialog.
COMMONCONTROLS_API BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog class's default procedure.
COMMONCONTROLS_API LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handles `message` when it is a dialog key for `dialog` (Tab, arrows, Enter, Escape, mnemonics);
// TRUE when it did.
COMMONCONTROLS_API BOOL IsDialogMessageW(HWND dialog, MSG* message);
// Dialog units to pixels.
COMMONCONTROLS_API BOOL MapDialogRect(HWND dialog, RECT* rect);
COMMONCONTROLS_API LONG GetDialogBaseUnits();
COMMONCONTROLS_API BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text);
COMMONCONTROLS_API UINT GetDlgItemTextW(HWND dialog, int id, char16_t* text, int count);
COMMONCONTROLS_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a number: leading and trailing blanks allowed, "-" only when `isSigned`;
// *translated FALSE (and 0) when it is not a number or does not fit.
COMMONCONTROLS_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
COMMONCONTROLS_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
COMMONCONTROLS_API UINT IsDlgButtonChecked(HWND dialog, int id);
COMMONCONTROLS_API BOOL CheckRadioButton(HWND dialog, int first, int last, int checked);
COMMONCONTROLS_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                               LPARAM lParam);
// The next (or previous) WS_TABSTOP control after `control`, wrapping, entering DS_CONTROL and
// WS_EX_CONTROLPARENT children; the next in the group (the WS_GROUP run) for the group form.
COMMONCONTROLS_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
COMMONCONTROLS_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

} // namespace Velmora
