// Path parts and path tests that take either separator.
#pragma once

#include "RGround/RGroundExport.h"

#include <string>

namespace Velmora {

class RGROUND_API CRFile {
public:
    // Splits `path` as _wsplitpath does, '/' and '\' alike: the drive ("C:" when the path starts with
    // a letter and a colon, else empty), the folder up to and with the last separator, the file name
    // without its extension, and the extension with its dot (from the file name's last dot). Any out
    // may be null; a null path gives empty parts.
    static void SplitPath(const char16_t* path, std::u16string* drive, std::u16string* folder,
                          std::u16string* name, std::u16string* extension);
    // Whether the file or folder exists: the path as given, else with a drive letter through the
    // drive map and '\' read as '/' (Os::ResolveBuiltPath). False for a null or empty path.
    static bool IsPathExist(const char16_t* path);
};

} // namespace Velmora
