// How the process's heap gives memory back. With the C library's defaults a process of many threads
// keeps far more than it holds: each thread that allocates gets an arena of its own, which keeps the
// blocks freed in it, and after the first large block is freed large blocks come from the arenas too
// (the library raises its mapping threshold), where a picture freed between others is never returned.
#pragma once

#include "os/OsExport.h"

#include <cstddef>

namespace Velmora::Os {

// Blocks of at least this many bytes (a 720 x 480 picture's planes and more) are mapped on their own.
inline constexpr size_t kMappedBlockBytes = size_t{256} << 10;
// The arenas every thread of the process shares.
inline constexpr int kHeapArenas = 2;

// Keeps the heap close to what the process holds: at most kHeapArenas arenas, and blocks of
// kMappedBlockBytes or more mapped on their own and returned when freed, whatever was freed before.
// A program calls it first in main, before it starts threads. False where the C library refuses.
OS_API bool KeepHeapCompact();

} // namespace Velmora::Os
