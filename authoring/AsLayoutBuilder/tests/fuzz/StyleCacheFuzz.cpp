// Fuzzes the style cache reader: the input is a cache file as a later run finds it.
#include "StyleCacheFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Velmora::StyleCacheRecord> records;
    if (Velmora::StyleCacheFile::Parse(data, size, records)) {
        // What was read is written back as the map writes it when it goes.
        (void)Velmora::StyleCacheFile::Serialize(records);
    }
    return 0;
}
