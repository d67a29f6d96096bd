// Global memory blocks in the Win32 model (GlobalAlloc and the rest), which clipboard data and drag
// and drop payloads travel in. A fixed block's handle is its address; a movable one's handle is a
// token that GlobalLock turns into the address (counting locks).
//
// Threads: any; a block may be locked on one thread and freed on another once unlocked.
#pragma once

#include "os/OsExport.h"
#include "os/Win32Types.h"

#include <cstddef>

namespace Velmora {

using HGLOBAL = void*;

enum : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_ZEROINIT = 0x0040,
    GMEM_DDESHARE = 0x2000,
    GMEM_SHARE = GMEM_DDESHARE,
    GMEM_MODIFY = 0x0080, // GlobalReAlloc: change the flags only
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
};
enum : UINT { GMEM_LOCKCOUNT = 0x00FF, GMEM_INVALID_HANDLE = 0x8000 };

// A block of `bytes` (0 allowed for a movable block), zeroed with GMEM_ZEROINIT; null with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
OS_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's address; a movable block counts one more lock. Null with ERROR_INVALID_HANDLE for a
// handle that names no block (or ERROR_DISCARDED for a movable block of 0 bytes).
OS_API void* GlobalLock(HGLOBAL memory);
// One lock less; TRUE while locks remain. FALSE with NO_ERROR at the last one, FALSE with
// ERROR_NOT_LOCKED when none was held.
OS_API BOOL GlobalUnlock(HGLOBAL memory);
// The block's size in bytes; 0 with ERROR_INVALID_HANDLE.
OS_API size_t GlobalSize(HGLOBAL memory);
// The lock count (GMEM_LOCKCOUNT bits), or GMEM_INVALID_HANDLE.
OS_API UINT GlobalFlags(HGLOBAL memory);
// Frees the block: null on success, the handle back (ERROR_INVALID_HANDLE) on failure.
OS_API HGLOBAL GlobalFree(HGLOBAL memory);
// Resizes (keeping the contents, zeroing the new bytes with GMEM_ZEROINIT); a locked movable block
// moves only with GMEM_MOVEABLE. Answers the handle, which a fixed block changes when it moves.
OS_API HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags);
// The handle of a block from its address.
OS_API HGLOBAL GlobalHandle(const void* address);

} // namespace Velmora
