// Cursors: the system's shapes (IDC_), the cursor a window sets (WM_SETCURSOR, SetCursor), its
// visibility count and the record GetCursorInfo fills.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "UiRuntime/Window.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

// The system cursors, by number.
inline const char16_t* const IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const char16_t* const IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const char16_t* const IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const char16_t* const IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const char16_t* const IDC_UPARROW = MAKEINTRESOURCEW(32516);
inline const char16_t* const IDC_SIZE = MAKEINTRESOURCEW(32640);
inline const char16_t* const IDC_ICON = MAKEINTRESOURCEW(32641);
inline const char16_t* const IDC_SIZENWSE = MAKEINTRESOURCEW(32642);
inline const char16_t* const IDC_SIZENESW = MAKEINTRESOURCEW(32643);
inline const char16_t* const IDC_SIZEWE = MAKEINTRESOURCEW(32644);
inline const char16_t* const IDC_SIZENS = MAKEINTRESOURCEW(32645);
inline const char16_t* const IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline const char16_t* const IDC_NO = MAKEINTRESOURCEW(32648);
inline const char16_t* const IDC_HAND = MAKEINTRESOURCEW(32649);
inline const char16_t* const IDC_APPSTARTING = MAKEINTRESOURCEW(32650);
inline const char16_t* const IDC_HELP = MAKEINTRESOURCEW(32651);

// A system cursor for a null instance and an IDC_ number (one shared handle each, which
// DestroyCursor leaves alone); null with ERROR_RESOURCE_NAME_NOT_FOUND for anything else.
UIRUNTIME_API HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name);
// Sets the cursor shape (null: none shown); answers the previous one.
UIRUNTIME_API HCURSOR SetCursor(HCURSOR cursor);
UIRUNTIME_API HCURSOR GetCursor();
// Adds 1 (TRUE) or -1 to the display count; the cursor shows while the count is 0 or more.
UIRUNTIME_API int ShowCursor(BOOL show);
UIRUNTIME_API BOOL DestroyCursor(HCURSOR cursor);

enum : DWORD { CURSOR_SHOWING = 0x00000001 };
struct CURSORINFO {
    DWORD cbSize;
    DWORD flags;
    HCURSOR hCursor;
    POINT ptScreenPos;
};
UIRUNTIME_API BOOL GetCursorInfo(CURSORINFO* info);
// The IDC_ number of a system cursor (0 for another handle), for a back end that shows it.
UIRUNTIME_API WORD SystemCursorId(HCURSOR cursor);

} // namespace Velmora
