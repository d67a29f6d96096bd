// Whole-file reading and writing for the codecs (native paths, no partial files left behind). Paths
// the code built with '\' separators are read as '/' paths where the literal name is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TBaseUDetail {

// The file `path` names for opening (Os::ResolveBuiltPath); empty for a null path.
std::u16string ExistingFilePath(const char16_t* path);
// The same for a file to be made.
std::u16string NewFilePath(const char16_t* path);

// Reads the whole regular file at `path` (at most `maxBytes`); false when it cannot be read or is larger.
bool ReadWholeFile(const char16_t* path, size_t maxBytes, std::vector<uint8_t>& out);
// Reads up to `count` leading bytes of the file at `path`; false when it cannot be opened.
bool ReadFileStart(const char16_t* path, size_t count, std::vector<uint8_t>& out);
// Creates or replaces the file at `path` with `bytes`; on failure no partial file is left.
bool WriteWholeFile(const char16_t* path, const std::vector<uint8_t>& bytes);

} // namespace TBaseUDetail
