// StyleCacheFile: the bytes of a theme's style cache file ("cache" in its style cache folder).
#pragma once

#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora {

// One installed style file: its path, the index range its styles occupy in the style set, and the
// file's last update time (an OLE date) when it was installed.
struct StyleCacheRecord {
    LString path;
    uint32_t first = 0;
    uint32_t last = 0;
    double updated = 0.0;
};

// Little-endian: a u32 count, then per record the path in the ANSI code page ending in NUL, u32
// first, u32 last and the f64 date.
class StyleCacheFile {
public:
    // Reads every record of `bytes` without ever reading past `size`. False, with `records` emptied,
    // when the count field or any record runs past the end or a path cannot be converted: such a
    // cache cannot be trusted as a whole. Bytes after the last counted record are ignored.
    static bool Parse(const uint8_t* bytes, size_t size, std::vector<StyleCacheRecord>& records);
    // The whole file for `records`, in their order.
    static std::vector<uint8_t> Serialize(const std::vector<StyleCacheRecord>& records);
};

} // namespace Velmora
