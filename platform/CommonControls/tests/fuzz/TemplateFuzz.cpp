// Fuzzes the dialog template reader: whatever the bytes, it reads within them and answers a layout
// or nothing; what it answers holds no more controls than the bytes could carry.
#include "DialogTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so reading one byte past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const std::optional<Velmora::Controls::DialogLayout> layout =
        Velmora::Controls::ReadDialogTemplate(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    if (layout && layout->items.size() * 18 > size) {
        __builtin_trap(); // every item takes at least 18 bytes
    }
    return 0;
}
