// The block copy: bytes and progress, an existing target, cancel and a full disk leave no target.
#include "os/ChunkedCopy.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "OsDoubles/TestCopySpace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora::Os;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Copies files of chosen sizes with CopyFileInBlocks and checks the result code, the progress
// reports and what is left on disk. Sources are filled by Pattern, and sizes are given in
// kChunkedCopyBlockBytes, so the tests follow a change of the block size. After a copy that must
// leave nothing, Exists looks for the target with lstat, which sees a dangling link as well. The
// simulated disk space is shared by the whole process and has to be lifted again after use.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The part i * 7 repeats every 256 bytes, and i / 4096 shifts it by one for each 4096, so
// neighbouring pages differ: byte 0 is 0 and byte 4096 is 1. Pages copied twice or in the wrong
// order are noticed.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    }
    return bytes;
}

TEST(ChunkedCopy, CopiesInBlocksAndReportsEachBlock) {
    const std::string folder = TestSupport::MakeScratchFolder("chunked");
    // The edges of the block arithmetic: nothing, less than a block, exactly one block, and two
    // blocks with a short third.
    const size_t sizes[] = {0, 1, kChunkedCopyBlockBytes, 2 * kChunkedCopyBlockBytes + 17};
    int index = 0;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string source = folder + "/source" + std::to_string(index);
        const std::string target = folder + "/target" + std::to_string(index++);
        WriteFileBytes(source, Pattern(size));
        std::vector<uint64_t> reports;
        const int result = CopyFileInBlocks(FromNativePath(source), FromNativePath(target),
                                            [&](uint64_t copied, uint64_t total) {
                                                EXPECT_EQ(total, size);
                                                reports.push_back(copied);
                                                return true;
                                            },
                                            nullptr);
        ASSERT_EQ(result, 0);
        // Compared inside EXPECT_TRUE so that a failure does not print whole blocks of bytes.
        EXPECT_TRUE(ReadFileBytes(target) == Pattern(size));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), size);
        // The division rounds up: two blocks and 17 bytes give 3 reports, exactly one block gives
        // 1. An empty file still gives one report, of 0 bytes.
        EXPECT_EQ(reports.size(), size == 0 ? 1u : (size + kChunkedCopyBlockBytes - 1) / kChunkedCopyBlockBytes);
    }
}

TEST(ChunkedCopy, AnExistingTargetOrLinkIsNeverTouched) {
    const std::string folder = TestSupport::MakeScratchFolder("chunked-existing");
    WriteFileBytes(folder + "/source", "new bytes");
    WriteFileBytes(folder + "/target", "old");
    // The link points to nothing. A copy that followed it would create the file "elsewhere", which
    // is checked below.
    ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), (folder + "/link").c_str()), 0);
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(folder + "/source"), FromNativePath(folder + "/target"), {}, nullptr),
              EEXIST);
    EXPECT_EQ(ReadFileBytes(folder + "/target"), "old");
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(folder + "/source"), FromNativePath(folder + "/link"), {}, nullptr),
              EEXIST);
    EXPECT_FALSE(Exists(folder + "/elsewhere"));
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(folder + "/missing"), FromNativePath(folder + "/new"), {}, nullptr),
              ENOENT);
    EXPECT_FALSE(Exists(folder + "/new"));
}

TEST(ChunkedCopy, CancelAndAFullDiskRemoveThePartialTarget) {
    const std::string folder = TestSupport::MakeScratchFolder("chunked-cancel");
    const std::string source = folder + "/source";
    WriteFileBytes(source, Pattern(3 * kChunkedCopyBlockBytes));
    const std::string target = folder + "/target";

    // The flag set from the progress report stops the copy before the next block.
    std::atomic<bool> cancel{false};
    int blocks = 0;
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(source), FromNativePath(target),
                               [&](uint64_t, uint64_t) {
                                   // The report itself answers true, so only the flag can stop
                                   // this copy.
                                   ++blocks;
                                   cancel = true;
                                   return true;
                               },
                               &cancel),
              ECANCELED);
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(Exists(target));

    // A false answer of the progress report.
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(source), FromNativePath(target),
                               [](uint64_t copied, uint64_t) { return copied < 2 * kChunkedCopyBlockBytes; },
                               nullptr),
              ECANCELED);
    // The first report, at one block, answered true and the second, at two blocks, false, so a
    // partly written target had to be removed.
    EXPECT_FALSE(Exists(target));

    // Room for one and a half blocks.
    SetTestChunkedCopySpace(kChunkedCopyBlockBytes + kChunkedCopyBlockBytes / 2);
    const int full = CopyFileInBlocks(FromNativePath(source), FromNativePath(target), {}, nullptr);
    // The limit is lifted before the result is checked, so it cannot reach a later copy.
    SetTestChunkedCopySpace(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(full, ENOSPC);
    EXPECT_FALSE(Exists(target));
    // The same copy now succeeds, which also shows that the failed ones left no file in the way:
    // an existing target would give EEXIST.
    EXPECT_EQ(CopyFileInBlocks(FromNativePath(source), FromNativePath(target), {}, nullptr), 0);
}

} // namespace
