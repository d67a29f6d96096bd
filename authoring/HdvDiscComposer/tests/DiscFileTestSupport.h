// Helpers of the disc-file tests: the scratch folder, writing whole files, UTF-16 little-endian text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::Testing {

// The per-test scratch folder (TMPDIR) joined with `name`.
std::string ScratchPath(const std::string& name);
std::u16string ScratchPath16(const std::string& name);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
// ASCII text as UTF-16 little-endian bytes.
std::vector<uint8_t> Utf16Le(const std::string& text);
std::vector<uint8_t> Bytes(const std::string& text);

} // namespace Velmora::Testing
