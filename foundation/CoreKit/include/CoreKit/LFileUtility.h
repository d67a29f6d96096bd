// LFileUtility: the static path functions: long-path forms, full paths, existence, sizes, folders.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"
#include "os/Win32Handles.h" // SECURITY_ATTRIBUTES

#include <cstdint>

namespace Velmora {

// Paths are POSIX paths ('/'); all functions are static, hold no state and may be used from any thread.
class COREKIT_API LFileUtility {
public:
    // The Win32 long-path form, a pure string function kept for the texts that carry it: "\\?\" before
    // a path, or "\\?\UNC\server\share" for a path beginning with two backslashes; the prefix length
    // (4 or 8) goes to `prefixLength` when it is not null. Paths handed to the file system here are
    // never given this form.
    static LString ConvertToWinApiFilename(const char16_t* path, int* prefixLength);
    static LString ConvertToWinApiFilename(const LString& path);

    // Makes `path` absolute against the working folder and folds "//", "." and ".." by text, without
    // following links (as _wfullpath). An empty path stays and gives true; false, leaving the path
    // unchanged, when the working folder is unknown or the result does not fit in PATH_MAX bytes.
    static bool ConvertToFullPath(LString& path);

    // True when the path names something that is not a folder (a link is followed).
    static bool IsFileExist(const LString& path);
    static bool IsFolderExist(const LString& path);
    // -1 when the size cannot be read.
    static int64_t GetFileSizeByName(const LString& path);
    // Deletes a file; a read-only file is refused (also for root). True on success.
    static bool DeleteFileW(const LString& path);
    // Makes the folder and its missing parents; false when that fails (for instance because part of
    // the path is a file).
    static bool CreateDirectories(const LString& path);
    // The same, then gives every folder it made the attributes' permission bits.
    static bool CreateDirectoriesWithSA(const LString& path, SECURITY_ATTRIBUTES* attributes);
};

} // namespace Velmora
