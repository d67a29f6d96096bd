// The heap's policy: large blocks stay mapped on their own however many were freed before.
#include "os/HeapPolicy.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

size_t MappedBytes() {
    return mallinfo2().hblkhd;
}

// With the library's defaults the first freed picture raises the mapping threshold and the next
// pictures stay in the arena when freed.
TEST(HeapPolicy, PicturesAreMappedAndGiveTheirMemoryBackEveryTime) {
    const bool kept = Velmora::Os::KeepHeapCompact(); // harmless where the allocator takes no policy
    if (kOwnAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator takes no policy";
    }
    ASSERT_TRUE(kept);
    for (const size_t bytes : {Velmora::Os::kMappedBlockBytes, size_t{720 * 480 * 3}, size_t{4} << 20}) {
        for (int round = 0; round < 3; ++round) {
            const size_t before = MappedBytes();
            auto* block = static_cast<unsigned char*>(std::malloc(bytes));
            ASSERT_NE(block, nullptr);
            std::memset(block, 1, bytes);
            asm volatile("" : : "r"(block) : "memory"); // the block is kept, not optimised away
            EXPECT_GE(MappedBytes(), before + bytes) << bytes << " bytes, round " << round;
            std::free(block);
            EXPECT_EQ(MappedBytes(), before) << bytes << " bytes, round " << round;
        }
    }
}

} // namespace
