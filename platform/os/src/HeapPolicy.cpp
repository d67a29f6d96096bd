// The heap's policy through the C library's mallopt.
#include "os/HeapPolicy.h"

#include <malloc.h>

namespace Velmora::Os {

bool KeepHeapCompact() {
    // A threshold set here stays: the library no longer raises it when a mapped block is freed.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes)) == 1;
    const bool arenas = mallopt(M_ARENA_MAX, kHeapArenas) == 1;
    return mapped && arenas;
}

} // namespace Velmora::Os
