// The clipboard of the process: formats with data in global memory blocks (os/GlobalMemory.h) or a
// bitmap, opened by one thread at a time. Text set as CF_UNICODETEXT reads as CF_TEXT through the ANSI
// code page, and the other way round. A format set with no data is rendered on demand: its owner gets
// WM_RENDERFORMAT when someone asks for it, and WM_RENDERALLFORMATS when the owner goes. On the SDL2
// back end the text is also put on the system clipboard when the clipboard closes (only text leaves
// the process). Listeners get WM_CLIPBOARDUPDATE (posted) after a change.
//
// Threads: any; a window handle given must belong to the calling thread.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/GlobalMemory.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

enum : UINT {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_OEMTEXT = 7,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_HDROP = 15,
    CF_LOCALE = 16,
    CF_DIBV5 = 17,
    CF_PRIVATEFIRST = 0x0200,
    CF_PRIVATELAST = 0x02FF,
    CF_GDIOBJFIRST = 0x0300,
    CF_GDIOBJLAST = 0x03FF,
};

// Opens the clipboard for the calling thread (`window` becomes the owner at EmptyClipboard). FALSE
// with ERROR_ACCESS_DENIED while another thread has it open.
UIRUNTIME_API BOOL OpenClipboard(HWND window);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN unless the calling thread has it open.
UIRUNTIME_API BOOL CloseClipboard();
// Frees every format; the former owner gets WM_DESTROYCLIPBOARD and the opener becomes the owner.
UIRUNTIME_API BOOL EmptyClipboard();
// Puts `data` (a global memory block, an HBITMAP for CF_BITMAP; null: rendered on demand by the owner)
// under `format`, replacing what it had; the clipboard then owns the data. Answers `data`; null with
// ERROR_CLIPBOARD_NOT_OPEN when the calling thread has not opened it (the owner rendering a format
// need not have).
UIRUNTIME_API HANDLE SetClipboardData(UINT format, HANDLE data);
// The data of `format`, rendered or converted when needed; it stays the clipboard's. Null when the
// format is not there, or with ERROR_CLIPBOARD_NOT_OPEN.
UIRUNTIME_API HANDLE GetClipboardData(UINT format);
UIRUNTIME_API BOOL IsClipboardFormatAvailable(UINT format);
// The formats in the order they were set, the converted text formats after them (0 after the last,
// with NO_ERROR); the clipboard must be open.
UIRUNTIME_API UINT EnumClipboardFormats(UINT format);
UIRUNTIME_API int CountClipboardFormats();
// The first of `formats` available, 0 when the clipboard is empty, -1 when none of them is there.
UIRUNTIME_API int GetPriorityClipboardFormat(const UINT* formats, int count);
UIRUNTIME_API HWND GetClipboardOwner();
UIRUNTIME_API HWND GetOpenClipboardWindow();
// Moves on with every change of the contents.
UIRUNTIME_API DWORD GetClipboardSequenceNumber();
UIRUNTIME_API BOOL AddClipboardFormatListener(HWND window);
UIRUNTIME_API BOOL RemoveClipboardFormatListener(HWND window);

} // namespace Velmora
