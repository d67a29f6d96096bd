// Cursors and icons: the system's shapes (IDC_, IDI_), icons and cursors made from bitmaps with a mask
// and a hot spot, drawing them, the cursor a window sets (WM_SETCURSOR, SetCursor), its visibility
// count and the record GetCursorInfo fills.
#pragma once

#include "UiRuntime/Gdi.h"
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

// Where LoadIconW and LoadCursorW turn for the icons and cursors of a resource module (a non-null
// instance). This layer reads no module and decodes no picture: the layer that does installs its
// loader (the framework layer, when it loads). Null takes it away.
using ModulePictureLoader = HICON (*)(HINSTANCE module, const char16_t* name, bool cursor);
UIRUNTIME_API void SetModulePictureLoader(ModulePictureLoader loader);

// A system cursor for a null instance and an IDC_ number (one shared handle each, which
// DestroyCursor leaves alone), a module's cursor through the installed loader; null with
// ERROR_RESOURCE_NAME_NOT_FOUND for anything else.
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

// The system icons, by number (32 x 32, drawn by the runtime).
inline const char16_t* const IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const char16_t* const IDI_HAND = MAKEINTRESOURCEW(32513);
inline const char16_t* const IDI_QUESTION = MAKEINTRESOURCEW(32514);
inline const char16_t* const IDI_EXCLAMATION = MAKEINTRESOURCEW(32515);
inline const char16_t* const IDI_ASTERISK = MAKEINTRESOURCEW(32516);
inline const char16_t* const IDI_WINLOGO = MAKEINTRESOURCEW(32517);
inline const char16_t* const IDI_WARNING = IDI_EXCLAMATION;
inline const char16_t* const IDI_ERROR = IDI_HAND;
inline const char16_t* const IDI_INFORMATION = IDI_ASTERISK;

// A system icon for a null instance and an IDI_ number (shared: DestroyIcon leaves it), a module's
// icon through the installed loader; null with ERROR_RESOURCE_NAME_NOT_FOUND otherwise.
UIRUNTIME_API HICON LoadIconW(HINSTANCE instance, const char16_t* name);

struct ICONINFO {
    BOOL fIcon;     // TRUE: an icon (hot spot at its centre); FALSE: a cursor
    DWORD xHotspot; // a cursor's hot spot
    DWORD yHotspot;
    HBITMAP hbmMask;  // monochrome: 1 where the screen shows through; twice as high without a colour bitmap
    HBITMAP hbmColor; // the picture (a 32-bit DIB's alpha, when any is nonzero, blends it); may be null
};
// An icon or cursor of the bitmaps' pixels (copied; the caller keeps and frees the bitmaps). Null
// with ERROR_INVALID_PARAMETER without a mask.
UIRUNTIME_API HICON CreateIconIndirect(const ICONINFO* info);
// Fills `info` with new bitmaps of the icon (a monochrome mask and a 32-bit colour bitmap), which the
// caller frees.
UIRUNTIME_API BOOL GetIconInfo(HICON icon, ICONINFO* info);
UIRUNTIME_API HICON CopyIcon(HICON icon);
UIRUNTIME_API BOOL DestroyIcon(HICON icon);

enum : UINT {
    DI_MASK = 0x0001,
    DI_IMAGE = 0x0002,
    DI_NORMAL = 0x0003,
    DI_COMPAT = 0x0004,
    DI_DEFAULTSIZE = 0x0008
};
// Draws the icon at (x, y) scaled to width x height (0: its own size, or SM_CXICON with
// DI_DEFAULTSIZE): DI_MASK ANDs the mask in, DI_IMAGE XORs the colour in (copies it without DI_MASK);
// an icon with alpha is blended instead for DI_NORMAL. With `background`, the rectangle is filled
// with that brush first. `step` is the frame of an animated cursor (0).
UIRUNTIME_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                              HBRUSH background, UINT flags);
UIRUNTIME_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

} // namespace Velmora
