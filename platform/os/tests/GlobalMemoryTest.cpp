// Global memory blocks: fixed and movable handles, locks, sizes, resizing and freeing.
#include "os/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Velmora;

// Follows blocks through allocation, locking, resizing and freeing, checking both results and
// last-error codes. A movable block has a handle apart from its address and counts its locks,
// while a fixed block's handle is the address itself. Error codes are read right after the call
// that sets them.
TEST(GlobalMemoryTest, AMovableBlockIsLockedToItsAddress) {
    HGLOBAL block = GlobalAlloc(GHND, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 10u);
    EXPECT_EQ(GlobalFlags(block), 0u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), block) << "a movable handle is not the address";
    EXPECT_EQ(bytes[9], 0) << "zeroed";
    EXPECT_EQ(GlobalHandle(bytes), block);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalFlags(block), 2u);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    std::memcpy(GlobalLock(block), "abc", 3);
    GlobalUnlock(block);
    HGLOBAL bigger = GlobalReAlloc(block, 100, GMEM_MOVEABLE | GMEM_ZEROINIT);
    EXPECT_EQ(bigger, block) << "a movable handle stays";
    auto* moved = static_cast<char*>(GlobalLock(bigger));
    EXPECT_EQ(std::memcmp(moved, "abc", 3), 0);
    EXPECT_EQ(moved[99], 0);
    GlobalUnlock(bigger);
    EXPECT_EQ(GlobalFree(bigger), nullptr);
    EXPECT_EQ(GlobalSize(bigger), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // GlobalFree returns null on success and hands the handle back on failure, so getting it back
    // here means the second free was refused.
    EXPECT_EQ(GlobalFree(bigger), bigger);
    EXPECT_EQ(GlobalFlags(bigger), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST(GlobalMemoryTest, AFixedBlocksHandleIsItsAddress) {
    HGLOBAL block = GlobalAlloc(GPTR, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalFlags(block), 0u) << "fixed blocks count no locks";
    // Growing from 4 bytes to 1 MiB may move a fixed block, so only the returned handle is used
    // from here on.
    HGLOBAL moved = GlobalReAlloc(block, 1 << 20, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalSize(moved), static_cast<size_t>(1 << 20));
    EXPECT_EQ(GlobalFree(moved), nullptr);

    // A movable block of zero bytes has a valid handle but no memory to lock.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
