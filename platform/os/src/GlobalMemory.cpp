// Global memory blocks: a table of the blocks by handle, under one lock.
#include "os/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace Velmora {

namespace {

// Emulates the Win32 global memory calls on top of the C++ heap. Blocks live in one process-wide
// Table, which finds them by handle and leads from a data address back to the handle; its mutex
// guards both maps, the tokens and the lock counts. A fixed block's handle is its data address,
// while a movable block keeps its handle when its data is reallocated. Calls that change a block's
// data have to keep both maps in step.
struct Block {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    bool movable = false;
    unsigned locks = 0;
};

// Movable handles are the addresses of tokens the table owns, so no handle is ever an address of data.
struct Table {
    std::mutex lock;
    std::unordered_map<const void*, Block> blocks;          // by handle
    std::unordered_map<const void*, const void*> byAddress; // data address to handle
    // Each token is a single char allocated only for its unique address; its value is not used.
    std::vector<std::unique_ptr<char>> tokens;
};

Table& Blocks() {
    static Table* table = new Table; // blocks may outlive statics
    return *table;
}

std::unique_ptr<uint8_t[]> Allocate(size_t bytes, bool zero) {
    // The nothrow form turns exhaustion into a null pointer, which callers report as
    // ERROR_NOT_ENOUGH_MEMORY instead of letting an exception out.
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
    if (data && zero) {
        std::memset(data.get(), 0, bytes ? bytes : 1);
    }
    return data;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    bool movable = (flags & GMEM_MOVEABLE) != 0;
    if (!movable && bytes == 0) {
        bytes = 1; // a fixed block always has an address
    }
    Block block;
    block.data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!block.data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block.size = bytes;
    block.movable = movable;
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    const void* handle = block.data.get();
    if (movable) {
        table.tokens.push_back(std::make_unique<char>(0));
        handle = table.tokens.back().get();
    }
    // This entry comes first because moving `block` on the next line empties block.data. The heap
    // address itself survives the move.
    table.byAddress[block.data.get()] = handle;
    table.blocks.emplace(handle, std::move(block));
    return const_cast<void*>(handle);
}

void* GlobalLock(HGLOBAL memory) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block& block = found->second;
    // A movable block of size 0 stands for a discarded one: its handle is valid, but there is no
    // data to lock.
    if (block.movable && block.size == 0) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    // Fixed blocks are not counted, and the count stops at GMEM_LOCKCOUNT, the largest value
    // GlobalFlags can report.
    if (block.movable && block.locks < GMEM_LOCKCOUNT) {
        ++block.locks;
    }
    return block.data.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Block& block = found->second;
    if (block.locks == 0) {
        // A fixed block has a count of 0 and ends here with NO_ERROR, so unlocking it is not an
        // error.
        SetLastError(block.movable ? ERROR_NOT_LOCKED : NO_ERROR);
        return FALSE;
    }
    --block.locks;
    if (block.locks == 0) {
        // FALSE also means that the last lock is gone; NO_ERROR is how the caller tells this from
        // a failure. After two locks, the first unlock returns TRUE and the second FALSE.
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

size_t GlobalSize(HGLOBAL memory) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // 0 can be the real size of an empty movable block as well as the failure result.
    return found->second.size;
}

UINT GlobalFlags(HGLOBAL memory) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    return found == table.blocks.end() ? GMEM_INVALID_HANDLE : found->second.locks & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    Table& table = Blocks();
    std::unique_ptr<uint8_t[]> freed; // let go outside the lock
    // Locals are destroyed in reverse order, so the guard declared after `freed` unlocks before
    // the memory is released.
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Failure hands the handle back, and success returns null.
        return memory;
    }
    freed = std::move(found->second.data);
    table.byAddress.erase(freed.get());
    bool movable = found->second.movable;
    table.blocks.erase(found);
    if (movable) {
        std::erase_if(table.tokens,
                      [&](const std::unique_ptr<char>& token) { return token.get() == memory; });
    }
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.blocks.find(memory);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block& block = found->second;
    if (flags & GMEM_MODIFY) {
        return memory;
    }
    if (block.movable && block.locks > 0 && !(flags & GMEM_MOVEABLE) && bytes > block.size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY); // a locked block may not move
        return nullptr;
    }
    if (!block.movable && bytes == 0) {
        bytes = 1;
    }
    std::unique_ptr<uint8_t[]> data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Copies what fits in both: growing from 16 to 64 bytes copies 16, and shrinking from 64 to 16
    // copies 16 too. The added bytes are zero only under GMEM_ZEROINIT.
    std::memcpy(data.get(), block.data.get(), std::min(bytes, block.size));
    table.byAddress.erase(block.data.get());
    block.data = std::move(data);
    block.size = bytes;
    if (block.movable) {
        table.byAddress[block.data.get()] = memory;
        return memory;
    }
    // A fixed block's handle is its address, which has changed.
    Block moved = std::move(block);
    // The erase destroys the entry that `block` refers to, so its content was moved out first and
    // is filed again under the new address.
    table.blocks.erase(found);
    const void* handle = moved.data.get();
    table.byAddress[handle] = handle;
    table.blocks.emplace(handle, std::move(moved));
    return const_cast<void*>(handle);
}

HGLOBAL GlobalHandle(const void* address) {
    Table& table = Blocks();
    std::lock_guard<std::mutex> guard(table.lock);
    // Only the exact start of a block's data is known here; a pointer into its middle is not
    // found.
    auto found = table.byAddress.find(address);
    if (found == table.byAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(found->second);
}

} // namespace Velmora
