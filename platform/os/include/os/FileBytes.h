// Whole-file and leading-bytes reads of regular files.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// Reads the whole regular file at `path` into `out`; false (with `out` empty) when it is missing,
// not a regular file, larger than `maxBytes` or cannot be read. Thread-safe.
OS_API bool ReadWholeFile(std::u16string_view path, size_t maxBytes, std::vector<uint8_t>& out);
// Reads up to `count` leading bytes of the regular file at `path`; false when it cannot be opened.
OS_API bool ReadFileStart(std::u16string_view path, size_t count, std::vector<uint8_t>& out);

} // namespace Velmora::Os
