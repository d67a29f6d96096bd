// Sector arithmetic, margins, file limits, disc counts, measured sizes and time estimates.
#include "BurnEstimateLogicalInfo.h"
#include "BurnEstimateRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Velmora {
namespace {

// Rounding works on whole sectors: with 2048-byte sectors, 2049 goes up to 4096 and down to 2048,
// while 0 and exact multiples stay as they are in both directions.
TEST(BurnEstimateLogicalInfoTest, SectorRounding) {
    BurnEstimateLogicalInfo logical(2048);
    const uint64_t values[][3] = {{0, 0, 0}, {1, 2048, 0}, {2048, 2048, 2048}, {2049, 4096, 2048}};
    for (const auto& v : values) {
        EXPECT_EQ(logical.RoundUp(v[0]), v[1]) << v[0];
        EXPECT_EQ(logical.RoundDown(v[0]), v[2]) << v[0];
    }
    // A sector size of zero switches rounding off, so both methods hand 2049 back unchanged
    // instead of dividing by zero.
    const BurnEstimateLogicalInfo off(0);
    EXPECT_EQ(off.RoundUp(2049), 2049u);
    EXPECT_EQ(off.RoundDown(2049), 2049u);
}

// The margin is integer arithmetic on a ratio of 105000 to 100000 for 5 percent, and the true flag
// returns the result without sector rounding. For 1000000 bytes, adding gives 1050000, which
// rounds up to 1050624; removing gives 952380, which rounds down to 952320. Rounding goes the
// cautious way in each direction, so a size is never understated and a capacity never overstated.
TEST(BurnEstimateLogicalInfoTest, MarginIsAddedRoundingUpAndRemovedRoundingDown) {
    BurnEstimateLogicalInfo logical;
    logical.SetDefaults();
    logical.SetMargin(5.0);
    // The largest value, just under 2 to the power 40, still fits in 64 bits after the
    // multiplication by 105000, so the expected values below cannot wrap.
    const uint64_t values[] = {0, 1, 1000000, 104857600, 4700000000ull, 0xFFFFFFFFFFull};
    for (const uint64_t v : values) {
        EXPECT_EQ(logical.AddMargin(v, true), v * 105000 / 100000) << v;
        EXPECT_EQ(logical.AddMargin(v, false), logical.RoundUp(v * 105000 / 100000)) << v;
        EXPECT_EQ(logical.RemoveMargin(v, true), v * 100000 / 105000) << v;
        EXPECT_EQ(logical.RemoveMargin(v, false), logical.RoundDown(v * 100000 / 105000)) << v;
    }
}

// Each limit is rounded to sectors by itself before the sum, so a 67-byte limit costs 2048 bytes.
// Only the first disc, index 0, also carries the TsSplit and ReadMe limits: 301056 and 6144 bytes
// on top of the 1679360 that a later disc needs.
TEST(BurnEstimateLogicalInfoTest, TotalLimitOfTheCallersValues) {
    BurnEstimateLogicalInfo logical;
    logical.SetDefaults();
    logical.SetMargin(5.0);
    logical.SetThumbnailLimitSize(131072);
    logical.SetAutoRunInfLimitSize(67);
    logical.SetReadMeHtmLimitSize(5000);
    logical.SetLauncherLimitSize(70000);
    logical.SetDiscInfoIniLimitSize(16384);
    logical.SetProjectFileLimitSize(65536, 0);
    logical.SetIndexHtmLimitSize(65536, 0);
    logical.SetPlayListNlplLimitSize(131072, 0);
    logical.SetPlayListWplLimitSize(16384, 0);
    logical.SetTsSplitLimitSize(300000);
    logical.SetThumbnailCount(10);
    EXPECT_EQ(logical.GetAutoRunInfLimitSize(false), 2048u);
    EXPECT_EQ(logical.GetAutoRunInfLimitSize(true), 67u);
    EXPECT_EQ(logical.GetThumbnailsLimitSize(false), 10u * 131072);
    const uint64_t later = 2048 + logical.RoundUp(70000) + 16384 + 65536 + 65536 + 10 * 131072 + 131072 + 16384;
    EXPECT_EQ(logical.GetTotalLimitSize(1, false), later);
    EXPECT_EQ(logical.GetTotalLimitSize(0, false), later + logical.RoundUp(300000) + logical.RoundUp(5000));
    // The second argument is a size per playlist entry: 100 + 3 * 10 gives 130 bytes, or one whole
    // sector once rounded. The zeros passed earlier made the entry count irrelevant.
    logical.SetPlayListWplLimitSize(100, 10);
    logical.SetPlayListEntryCount(3);
    EXPECT_EQ(logical.GetPlayListWplLimitSize(true), 130u);
    EXPECT_EQ(logical.GetPlayListWplLimitSize(false), 2048u);
}

// The count is the disc index plus the discs needed for what remains, rounded up. With 4385427200
// usable bytes, index 1 and usable + 1 bytes left need two more discs, so 3 in all. Nothing left
// still counts the current disc. A capacity no larger than the reserve is used whole, which gives
// 2 for 314572801 bytes, and a zero capacity gives one disc.
TEST(BurnEstimateProgressInfoTest, DiscCountUsesTheCapacityLessThreeHundredMiB) {
    struct Case {
        uint32_t index;
        uint64_t capacity;
        uint64_t project;
        uint64_t written;
        uint32_t discs;
    };
    const uint64_t capacity = 4700000000ull;
    const uint64_t usable = capacity - 314572800;
    const Case cases[] = {
        {0, capacity, 2 * usable + 1, 0, 3},
        {0, capacity, 2 * usable, 0, 2},
        {1, capacity, 2 * usable + 1, usable, 3},
        {2, capacity, 5000, 5000, 3},
        {0, 314572800, 314572801, 0, 2},
        {0, 0, 5000, 0, 1},
        {0, capacity, 0, 0, 1},
    };
    EXPECT_EQ(BurnEstimateProgressInfo::CapacityOrDefault(0), 4700000000ull);
    EXPECT_EQ(BurnEstimateProgressInfo::CapacityOrDefault(8000), 8000u);
    for (const Case& c : cases) {
        BurnEstimateProgressInfo progress;
        progress.SetDiscIndex(c.index);
        progress.SetCapacity(c.capacity);
        progress.SetProjectSize(c.project);
        // SetWrittenSize returns the count worked out from the index, capacity and project size,
        // so those three have to be set first.
        EXPECT_EQ(progress.SetWrittenSize(c.written), c.discs) << c.index << " " << c.capacity << " " << c.project;
        EXPECT_EQ(progress.GetRemainingSize(), c.project - c.written);
    }
}

// Four thumbnails take 8000, so 2000 each, and the total is the plain sum of the four parts.
// Writing time comes from the callback, which is asked about both sizes plus the disc's file
// limits, here only the 16384 bytes of DiscInfo.ini.
TEST(BurnEstimateTimeInfoTest, TimesPerGiBThumbnailAndOtherFiles) {
    BurnEstimateLogicalInfo logical;
    logical.SetDefaults();
    logical.SetThumbnailCount(4);
    logical.SetDiscInfoIniLimitSize(16384);
    uint64_t askedBytes = 0;
    // The callback keeps the byte count it was given, so the test can check the question as well
    // as the answer.
    const BurnWritingTimeEstimate drive = [&](uint64_t bytes) {
        askedBytes = bytes;
        return 90000u;
    };
    const uint64_t GiB = 1ull << 30;
    const BurnEstimateTimeInfo time(drive, 1, logical, GiB, GiB);
    EXPECT_EQ(time.GetConversionTime(), 440000u);
    EXPECT_EQ(time.GetThumbnailTime(), 8000u);
    EXPECT_EQ(time.GetOtherFilesTime(), 6000u);
    EXPECT_EQ(time.GetWritingTime(), 90000u);
    EXPECT_EQ(askedBytes, 2 * GiB + 16384);
    EXPECT_EQ(time.GetTotalTime(), 440000u + 8000 + 6000 + 90000);
    // An empty callback counts as zero writing time and is not called.
    EXPECT_EQ(BurnEstimateTimeInfo(BurnWritingTimeEstimate(), 0, logical, 0, 0).GetWritingTime(), 0u);
}

TEST(BurnEstimateRealInfoTest, FoldersAreMeasuredToTheirDepthAndMissingFilesAsZero) {
    BurnEstimateLogicalInfo logical(2048);
    const BurnEstimateRealInfo real(&logical);
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "measure";
    std::filesystem::create_directories(root / "one");
    std::filesystem::create_directories(root / "two");
    // Each temporary stream is closed at the end of its statement, so the bytes are on disk before
    // anything is measured.
    std::ofstream(root / "one" / "a.bin") << std::string(10, 'a');
    std::ofstream(root / "two" / "b.bin") << std::string(3000, 'b');
    std::ofstream(root / "top.bin") << std::string(5, 'c');
    const LString path(root.u16string());
    // Depth 0 takes only the files directly in the folder, and the true flag leaves their sizes
    // unrounded.
    EXPECT_EQ(real.GetMeasuredFolderSize(path, 0, true), 5u);
    // The flag reaches only the top folder: files in subfolders are still rounded, 10 bytes to
    // 2048 and 3000 to 4096.
    EXPECT_EQ(real.GetMeasuredFolderSize(path, 1, true), 5u + 2048 + 4096);
    // Depth -1 sets no limit, and with the flag off the 5-byte top file takes a full sector too.
    EXPECT_EQ(real.GetMeasuredFolderSize(path, -1, false), 2048u + 2048 + 4096);
    EXPECT_EQ(real.GetMeasuredFolderSize(LString(), -1, false), 0u);
    const LString missing((root / "missing.bin").u16string());
    EXPECT_EQ(real.GetMeasuredFileSize(missing, false), 0u);
    // Measuring must not create the file it asks about.
    EXPECT_FALSE(std::filesystem::exists(root / "missing.bin"));
    EXPECT_EQ(real.GetMeasuredFolderSize(missing, -1, false), 0u);
}

} // namespace
} // namespace Velmora
