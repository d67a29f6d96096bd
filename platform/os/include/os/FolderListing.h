// Folder listings in a fixed order and case-insensitive name patterns (Win32's FindFirstFile family).
#pragma once

#include "os/OsExport.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// One entry of a folder. A symbolic link is described by its target, but a link to a folder is told
// apart so that walks that delete or change whole trees never leave the tree through it.
struct FolderEntry {
    enum class Kind { File, Folder, LinkToFolder };
    std::u16string name;
    Kind kind = Kind::File;
};

// Whether `name` matches `pattern`: '*' stands for any run of units, '?' for exactly one, every other
// unit matches itself regardless of case (per code unit, as CompareNoCase).
OS_API bool MatchNamePattern(std::u16string_view name, std::u16string_view pattern);

// The order of every listing: case-insensitive first (CompareNoCase), then ordinal, so results never
// depend on the order the directory returns.
OS_API bool ListingOrderLess(std::u16string_view left, std::u16string_view right);

// The entries of `folder` whose names match `pattern` ("*" for all), "." and ".." left out, in listing
// order. Answers 0 or an errno value (the list is then empty). Thread-safe.
OS_API int ListFolder(std::u16string_view folder, std::u16string_view pattern,
                      std::vector<FolderEntry>& entries);

} // namespace Velmora::Os
