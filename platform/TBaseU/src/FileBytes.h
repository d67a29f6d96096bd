// Whole-file reading and writing for the codecs (native paths, no partial files left behind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TBaseUDetail {

// Reads the whole regular file at `path` (at most `maxBytes`); false when it cannot be read or is larger.
bool ReadWholeFile(const char16_t* path, size_t maxBytes, std::vector<uint8_t>& out);
// Reads up to `count` leading bytes of the file at `path`; false when it cannot be opened.
bool ReadFileStart(const char16_t* path, size_t count, std::vector<uint8_t>& out);
// Creates or replaces the file at `path` with `bytes`; on failure no partial file is left.
bool WriteWholeFile(const char16_t* path, const std::vector<uint8_t>& bytes);

} // namespace TBaseUDetail
