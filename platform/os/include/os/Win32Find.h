// Folder searches in the Win32 manner: FindFirstFileW, FindNextFileW and FindClose over a
// WIN32_FIND_DATAW record, with the file attributes and the longest path those use.
//
// Threads: any thread may search; a search handle serves one caller at a time, and a closed handle
// is refused (ERROR_INVALID_HANDLE) rather than reused.
#pragma once

#include "os/OsExport.h"
#include "os/SystemTime.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

#include <string_view>

namespace Velmora {

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

using FILETIME = Os::FileTime;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char16_t cFileName[MAX_PATH];
    char16_t cAlternateFileName[14];
};

// Starts a search of `fileName`, a folder and a name pattern ("C:\Data\*.mpg", "/media/card/*"; '\'
// and '/' both separate), and gives the first entry in `data`. The pattern is matched as Win32
// matches it, without regard to case: '*' any run, '?' one unit other than '.' or nothing where the
// name reaches a '.' or its end (so "name?" finds "name" and "name1"), "*.ext" the names whose last
// extension is .ext, "*.*" every name, "*." those without an extension. A folder other than a drive root or
// "/" reports "." and ".." first; the other entries follow in listing order (os/FolderListing.h). A symbolic
// link is described by its target. The entries are those of the folder when the search starts. Fails with
// INVALID_HANDLE_VALUE and the last error: ERROR_PATH_NOT_FOUND when the folder is missing (or is a file),
// ERROR_FILE_NOT_FOUND when nothing in it matches, ERROR_ACCESS_DENIED when it cannot be read,
// ERROR_INVALID_PARAMETER for a null argument.
OS_API HANDLE FindFirstFileW(const char16_t* fileName, WIN32_FIND_DATAW* data);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last, ERROR_INVALID_HANDLE for a handle
// that is not an open search.
OS_API BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
// Ends the search; FALSE with ERROR_INVALID_HANDLE for a handle that is not an open search.
OS_API BOOL FindClose(HANDLE search);

namespace Os {

// Whether `name` matches `pattern` as FindFirstFileW matches it (see above).
OS_API bool MatchFindPattern(std::u16string_view name, std::u16string_view pattern);

} // namespace Os

} // namespace Velmora
