// Fuzzes the UI property bag's blob reader: any bytes load without reading past them, and what loads
// writes out again to a blob that loads to the same bag.
#include "pkr/PKRUIProperty.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    PKRUIProperty bag;
    if (bag.FromBlob(data, size) == 0) {
        return 0;
    }
    const std::vector<uint8_t> blob = bag.ToBlob();
    PKRUIProperty again;
    if (again.FromBlob(blob.data(), blob.size()) != 1 || again.ToBlob() != blob) {
        std::abort();
    }
    return 0;
}
