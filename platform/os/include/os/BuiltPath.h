// Paths that the code builds in the Win32 manner ("X:\folder\file", ".\Data\Image\x.bmp") resolved to
// the POSIX file they name.
#pragma once

#include "os/OsExport.h"

#include <string>
#include <string_view>

namespace Velmora::Os {

enum class PathUse {
    Existing, // the file or folder must exist (opening, testing)
    Create,   // the file is to be made: its folder must exist
};

// The path to touch for `path`: `path` itself when it exists, or when it holds neither a drive ("X:")
// nor a '\'. Otherwise its other reading, a drive path below the drive's folder (ResolveDrivePath)
// and every '\' read as '/', when that serves (it exists; for Create, its folder does); else `path`
// itself, so that the caller's own failure names what it was given. Thread-safe.
OS_API std::u16string ResolveBuiltPath(std::u16string_view path, PathUse use = PathUse::Existing);

} // namespace Velmora::Os
