// Task memory over the C heap.
#include "COM/TaskMemory.h"

#include <cstdlib>
#include <cstring>

namespace Velmora {

// These blocks come straight from the C heap, so a block from any function here is freed with
// CoTaskMemFree. Asking for 0 bytes still takes 1, which keeps null as the sign of a failed
// allocation.
void* CoTaskMemAlloc(size_t bytes) {
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* CoTaskMemRealloc(void* block, size_t bytes) {
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, bytes);
}

void CoTaskMemFree(void* block) {
    std::free(block);
}

char16_t* CoTaskMemDuplicateString(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    // The added unit is the NUL: "ab" takes (2 + 1) * 2 = 6 bytes.
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((length + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    }
    return copy;
}

} // namespace Velmora
