// GetOpenFileNameW and GetSaveFileNameW as a real dialog: the folder shown (its path above), its
// sub-folders (".." first, double click or Enter opens one), its files that match the chosen filter,
// the file name edit, the filter combo box and OK and Cancel. A typed name may be a file, a folder to
// go to (relative to the folder shown, or absolute) or a pattern ("*.mp3") that filters the files
// until another filter is chosen. Names that begin with "." are not listed.
//
// What the flags do: OFN_FILEMUSTEXIST refuses a missing file (a message, and the dialog stays),
// OFN_PATHMUSTEXIST a file in a missing folder, OFN_OVERWRITEPROMPT (the save dialog only) asks before
// an existing file is chosen; OFN_HIDEREADONLY hides nothing here, since there is no read-only box. The
// dialog never changes the process's current folder, so OFN_NOCHANGEDIR holds always. Other flags are
// ignored; several files cannot be chosen at once.
//
// The first folder shown: the folder part of lpstrFile when it exists (its name part goes into the
// edit), else lpstrInitialDir when it exists, else the current folder. lpstrFilter holds pairs of
// NUL-terminated texts (a description, then patterns separated by ";") ending with an empty text;
// nFilterIndex (from 1; 0 or too large: the first pair) chooses the one shown first and answers the
// one chosen. lpstrDefExt (the save dialog) is added, after a ".", to a name without an extension.
//
// On OK the full path goes into lpstrFile, its name into lpstrFileTitle (when given), with
// nFileOffset and nFileExtension (the terminating NUL for a name without an extension). The answer
// is nonzero then; zero for Cancel (CommDlgExtendedError 0), for a chosen path longer than nMaxFile
// allows (FNERR_BUFFERTOOSMALL, the units it needs in lpstrFile's first unit), for a structure it
// cannot use (CDERR_STRUCTSIZE, CDERR_INITIALIZATION) and off the UI thread (CDERR_DIALOGFAILURE, the
// dialog not shown).
//
// Once it shows, the dialog announces itself to the UI driver (UiRuntime/Driver.h) as kind
// "GetOpenFileName" or "GetSaveFileName", its text the folder shown, its caption the title and its
// style the OFN_ flags. The driver's answer IDOK presses OK (the name in the edit is checked as a
// click on OK checks it; a refused name leaves the dialog up), IDCANCEL presses Cancel.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

namespace Velmora {

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEW {
    DWORD lStructSize = sizeof(OPENFILENAMEW);
    HWND hwndOwner{};
    HINSTANCE hInstance = nullptr;
    const char16_t* lpstrFilter = nullptr;
    char16_t* lpstrCustomFilter = nullptr; // not used
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    char16_t* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char16_t* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char16_t* lpstrInitialDir = nullptr;
    const char16_t* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char16_t* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;                 // not used
    const char16_t* lpTemplateName = nullptr; // not used
};

// The dialog's controls, by the ids the system's file dialog gives them.
namespace FileDialogIds {
inline constexpr int FolderPath = 0x440; // the folder shown (stc1)
inline constexpr int Files = 0x460;      // the files (lst1)
inline constexpr int Folders = 0x461;    // the sub-folders (lst2)
inline constexpr int Types = 0x470;      // the filters (cmb1)
inline constexpr int Name = 0x480;       // the file name (edt1)
} // namespace FileDialogIds

COMMONCONTROLS_API BOOL GetOpenFileNameW(OPENFILENAMEW* request);
COMMONCONTROLS_API BOOL GetSaveFileNameW(OPENFILENAMEW* request);
// Why the last dialog of the calling thread answered zero (0 for Cancel).
COMMONCONTROLS_API DWORD CommDlgExtendedError();

} // namespace Velmora
