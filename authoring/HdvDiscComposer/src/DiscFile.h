// Files of an HD data disc: whole-file writing with a signature, the hidden mark, bounded reading.
#pragma once


#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Velmora {

// The extended attribute the disc-image maker reads to set the hidden flag of a file on the disc.
inline constexpr const char* kHiddenAttribute = "user.velmora.hidden";

// Writes `signature` followed by `body` as the whole new content of `path` (replacing a file there)
// and marks it hidden when asked. On any failure nothing is left at the path and the answer is false.
bool WriteDiscFile(std::u16string_view path, const std::vector<uint8_t>& signature,
                                       const std::vector<uint8_t>& body, bool hidden);
// Whether the file at `path` carries the hidden mark.
bool IsHiddenFile(std::u16string_view path);
// At most `limit` leading bytes of the regular file at `path`; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadDiscFile(std::u16string_view path, size_t limit);

} // namespace Velmora
