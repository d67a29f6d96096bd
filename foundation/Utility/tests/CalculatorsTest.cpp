// The capacity and time calculators against their worked figures.
#include "CalculatorRules.h"

#include "Utility/LAdequateMovieFormatCalculator.h"
#include "Utility/LAnalogHardDiskCapacityChecker.h"
#include "Utility/LBurnTimeEstimator.h"
#include "Utility/LCaptureTypeCalculator.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LDvdMaterialsStorageCalcurator.h"
#include "Utility/LMaxCapacityDriveFinder.h"
#include "Utility/LMmvAdequateMovieFormatCalculator.h"
#include "Utility/LMmvCaptureTypeCalculator.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LProcessorInformation.h"
#include "SettingsTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DiskSpace.h"
#include "os/DriveMap.h"
#include "OsDoubles/TestDriveTable.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

// A free-space query that answers a fixed figure and counts how often it was asked.
struct FixedSpace {
    // Free space in whole megabytes, handed back unchanged, so a test can sit exactly on a limit
    // or one megabyte to either side of it.
    uint64_t megabytes;
    // Points at a counter owned by the enclosing Folders, so calls made through a copy of this
    // query are still counted there. The counter must outlive the query.
    int* asked;
    uint64_t operator()() const {
        ++*asked;
        return megabytes;
    }
};

// A temp and a capture folder with fixed free space for one test. The two queries hold addresses
// of this object's own counters, so a copied Folders would go on counting in the original.
struct Folders {
    // captureMb may be left out by tests of the same-drive rules, which look at the temp folder
    // alone.
    explicit Folders(uint64_t tempMb, uint64_t captureMb = 0)
        : temp{LString(u"/temp"), FixedSpace{tempMb, &tempAsked}}, capture{LString(u"/capture"),
                                                                           FixedSpace{captureMb,
                                                                                      &captureAsked}} {}
    int tempAsked = 0;
    int captureAsked = 0;
    Detail::RuleFolder<FixedSpace> temp;
    Detail::RuleFolder<FixedSpace> capture;
};

// One shortage record as (folder, megabytes, type).
struct Shortage {
    const char16_t* folder;
    uint64_t megabytes;
    LHardDiskCapacity::ShortageType type;
};

// Compares the whole list, order included, so a rule that reports the right folders in another
// sequence fails.
void ExpectShortages(const LHardDiskCapacityList& list, const std::vector<Shortage>& expected) {
    // A wrong count must stop here, because the loop would otherwise index past the end of the
    // list. ASSERT_EQ returns from this helper and not from the calling test, which carries on.
    ASSERT_EQ(list.GetListCount(), expected.size());
    for (unsigned index = 0; index < expected.size(); ++index) {
        const LHardDiskCapacity& record = list.GetHardDiskCapacity(index);
        EXPECT_EQ(record.folder, LString(expected[index].folder)) << index;
        EXPECT_EQ(record.requiredSize, expected[index].megabytes) << index;
        EXPECT_EQ(record.shortageType, expected[index].type) << index;
    }
}

constexpr auto TEMP = LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER;
constexpr auto CAPTURE = LHardDiskCapacity::SHORTAGE_WORK_FOLDERS;
constexpr auto BOTH = LHardDiskCapacity::SHORTAGE_BOTH;

// Twice the length does not simply halve the rate: 3600000 ms gives 8074000 and 7200000 ms gives
// 4074000. A length under one second gives a video rate of 0, and 7000 ms gives 4114358800, which
// no longer fits a signed 32-bit number but does fit uint32_t. The audio rate is 256000 in each
// case, even when the video rate is 0.
TEST(MovieFormatCalculatorTest, AdequateRatesByLength) {
    const struct {
        unsigned long ms;
        uint32_t video;
    } cases[] = {{3600000, 8074000}, {999, 0}, {7200000, 4074000}, {7000, 4114358800}};
    for (const auto& c : cases) {
        LMovieBitRates rates;
        LAdequateMovieFormatCalculator::GetAdequateMovieFormat(c.ms, rates);
        EXPECT_EQ(rates.GetVideoBitRate(), c.video) << c.ms;
        EXPECT_EQ(rates.GetAudioBitRate(), 256000u);
    }
    // The rate drops in steps here, and the upper end of each step is inclusive: 3900000 ms still
    // gets 8000000 while one millisecond more gets 6000000, and the same holds at 5400000 ms.
    const struct {
        unsigned long ms;
        uint32_t video;
    } mmv[] = {{3900000, 8000000}, {3900001, 6000000}, {5400000, 6000000}, {5400001, 4000000}};
    for (const auto& c : mmv) {
        // Starts from rates that differ from the expected ones, so the test sees that the video
        // rate is overwritten and the audio rate is left alone.
        LMovieBitRates rates(1, 777600);
        LMmvAdequateMovieFormatCalculator::GetAdequateMovieFormat(c.ms, rates);
        EXPECT_EQ(rates.GetVideoBitRate(), c.video) << c.ms;
        EXPECT_EQ(rates.GetAudioBitRate(), 777600u) << "only the video rate is set";
    }
}

TEST(MaterialsStorageTest, WorkedFigureAndWrapping) {
    // 4000 * 23 >> 11 is 92000 / 2048 = 44, the 3600 second length adds 14 and a constant 1
    // follows: 4000 + 44 + 14 + 1 = 4059.
    EXPECT_EQ(LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(4000, 3600), 4059u);
    // With nothing to store the constant 1 remains, so the result is not 0 even for empty input.
    EXPECT_EQ(LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(0, 0), 1u);
    // size * 23 wraps in 32 bits: 0x10000000 * 23 = 0x70000000 (no wrap), 0x20000000 * 23 wraps.
    EXPECT_EQ(LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(0x20000000, 0),
              static_cast<uint32_t>(0x20000000u + ((0x20000000u * 23u) >> 11) + 1u));
}

// One row for both DV suites: a length, the free space on each side, and the answer with the
// records it must leave. The same-drive suite does not read captureMb and its rows put 0 there.
struct CaptureCase {
    const char* name;
    uint64_t ms;
    uint64_t tempMb;
    uint64_t captureMb;
    CAPTURE_TYPE answer;
    // Expected records in list order. Empty for both the enough and the reduced-reserve answers,
    // since a reduced reserve is not reported as a shortage.
    std::vector<Shortage> shortages;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CaptureCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* out) {
    *out << c.name;
}

class DvDifferentDrives : public testing::TestWithParam<CaptureCase> {};

// Free space must exceed the capture need: at ten minutes 2788 MB fits and 2787 MB does not. With
// the capture side fitting, the temp side gives enough from 2161 MB, a reduced reserve at 2160 MB
// and a shortage at 1100 MB.
TEST_P(DvDifferentDrives, Rules) {
    const CaptureCase& c = GetParam();
    Folders folders(c.tempMb, c.captureMb);
    LHardDiskCapacityList list;
    // When the capture folder is short, the temp folder is judged by a slightly different limit:
    // 1100 MB free is then not reported and 1099 MB is, although 1100 MB is reported when the
    // capture folder fits.
    EXPECT_EQ(Detail::DvCaptureTypeDifferentDrive(c.ms, folders.temp, folders.capture, list), c.answer);
    // When both folders lack space the capture record comes first. The 2880000 ms row expects 9626
    // MB, whereas the ten-minute formula would give (6865920 + 1424000) / 1024 = 8095 MB, so long
    // captures follow a rule of their own.
    ExpectShortages(list, c.shortages);
}

// Ten minutes: capture need (11443200000 / 8 / 1000 + 1424000) / 1024 = 2787 MB, DV 2160 MB.
INSTANTIATE_TEST_SUITE_P(
    Capture, DvDifferentDrives,
    testing::Values(
        CaptureCase{"TenMinutesFits", 600000, 2161, 2788, CAPTURE_TYPE_ENOUGH, {}},
        CaptureCase{"TenMinutesReducedReserve", 600000, 2160, 2788, CAPTURE_TYPE_REDUCED_RESERVE, {}},
        CaptureCase{
            "TenMinutesTempShort", 600000, 1100, 2788, CAPTURE_TYPE_SHORTAGE, {{u"/temp", 1100, TEMP}}},
        CaptureCase{"TenMinutesCaptureShort",
                    600000,
                    1100,
                    2787,
                    CAPTURE_TYPE_SHORTAGE,
                    {{u"/capture", 2787, CAPTURE}}},
        CaptureCase{"BothShort",
                    600000,
                    1099,
                    2787,
                    CAPTURE_TYPE_SHORTAGE,
                    {{u"/capture", 2787, CAPTURE}, {u"/temp", 1100, TEMP}}},
        CaptureCase{"LongCaptureNeeds9626",
                    2880000,
                    999999,
                    9626,
                    CAPTURE_TYPE_SHORTAGE,
                    {{u"/capture", 9626, CAPTURE}}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return info.param.name; });

class DvSameDrive : public testing::TestWithParam<CaptureCase> {};

// Three length ranges are covered, with 450000 ms already in the middle one and 2880000 ms in the
// last. The short range goes straight from enough at 2414 MB to shortage at 2413 MB, while the two
// longer ranges have a reduced-reserve band between those answers, for example 4942 MB at 2880000
// ms.
TEST_P(DvSameDrive, Rules) {
    const CaptureCase& c = GetParam();
    Folders folders(c.tempMb);
    LHardDiskCapacityList list;
    EXPECT_EQ(Detail::DvCaptureTypeSameDrive(c.ms, folders.temp, list), c.answer);
    // One drive holds both folders, so a shortage leaves a single record of type BOTH under the
    // temp path, and not one record for each folder.
    ExpectShortages(list, c.shortages);
    EXPECT_EQ(folders.captureAsked, 0);
}

// 449999 ms: ((449999 * 9536 / 8192) * 2 + 1424000) / 1024 = 2413. 450000 ms (middle rule): enough
// above 1582 + 511 = 2093... checked exactly below; 2880000 ms (last rule): 10368 + 3841.
INSTANTIATE_TEST_SUITE_P(
    Capture, DvSameDrive,
    testing::Values(
        CaptureCase{"ShortFits", 449999, 2414, 0, CAPTURE_TYPE_ENOUGH, {}},
        CaptureCase{"ShortLacks", 449999, 2413, 0, CAPTURE_TYPE_SHORTAGE, {{u"/temp", 2413, BOTH}}},
        CaptureCase{"MiddleFits", 450000, 1582 + 523 + 1, 0, CAPTURE_TYPE_ENOUGH, {}},
        CaptureCase{"MiddleReduced", 450000, 1582 + 523, 0, CAPTURE_TYPE_REDUCED_RESERVE, {}},
        CaptureCase{"MiddleLacks", 450000, 1636, 0, CAPTURE_TYPE_SHORTAGE, {{u"/temp", 1636, BOTH}}},
        CaptureCase{"LongFits", 2880000, 10368 + 3842, 0, CAPTURE_TYPE_ENOUGH, {}},
        CaptureCase{"LongReduced", 2880000, 4942, 0, CAPTURE_TYPE_REDUCED_RESERVE, {}},
        CaptureCase{"LongLacks", 2880000, 4941, 0, CAPTURE_TYPE_SHORTAGE, {{u"/temp", 4941, BOTH}}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return info.param.name; });

// With a video rate of 0 the fixed parts still count: 1792000 * 1 / 8 / 1024 = 218, and (218 +
// 1424000) / 1024 = 1390.
TEST(MpegCaptureRulesTest, UnderOneSecondNeeds1390Megabytes) {
    LMovieBitRates rates;
    LAdequateMovieFormatCalculator::GetAdequateMovieFormat(999, rates);
    // Ties the rate of 0 passed to the rules below to what the format calculator really gives for
    // 999 ms.
    ASSERT_EQ(rates.GetVideoBitRate(), 0u);
    EXPECT_EQ(Detail::MpegCaptureNeedMb(0, 1), 1390u);
    // Exactly the needed amount is enough here, unlike the DV rules, where free space has to be
    // greater than the need.
    Folders fits(1390);
    LHardDiskCapacityList list;
    EXPECT_EQ(Detail::MpegCaptureTypeSameDrive(0, 1, fits.temp, list), CAPTURE_TYPE_DIRECT_MPEG);
    Folders lacks(1389);
    EXPECT_EQ(Detail::MpegCaptureTypeSameDrive(0, 1, lacks.temp, list), CAPTURE_TYPE_SHORTAGE);
    // The list was also passed to the call that fitted, so a single record shows that a fit adds
    // nothing.
    ExpectShortages(list, {{u"/temp", 1390, BOTH}});
}

TEST(MpegCaptureRulesTest, DifferentDrives) {
    // One hour at 8074000 bit/s: capture ((2 * 8074000 + 1792000) * 3600 / 8 / 1024 + 1424000) / 1024,
    // temp 8074000 * 3600 / 8 / 1024 / 1024.
    const uint64_t rate = 8074000;
    // The 64-bit type of rate matters: 17940000 * 3600 is 64584000000, far beyond 32 bits. The
    // divisions truncate one after another, 7883789 + 1424000 = 9307789 and then 9089, so their
    // order is part of the expected figure.
    const uint64_t captureNeed = ((2 * rate + 1792000) * 3600 / 8 / 1024 + 1424000) / 1024;
    // 29066400000 bits are 3633300000 bytes, or 3464.98 MB, cut down to 3464.
    const uint64_t tempNeed = rate * 3600 / 8 / 1024 / 1024;
    ASSERT_EQ(captureNeed, 9089u);
    ASSERT_EQ(tempNeed, 3464u);
    {
        // Both folders have exactly what they need, which counts as a fit.
        Folders folders(tempNeed, captureNeed);
        LHardDiskCapacityList list;
        EXPECT_EQ(Detail::MpegCaptureTypeDifferentDrive(rate, 3600, folders.temp, folders.capture, list),
                  CAPTURE_TYPE_DIRECT_MPEG);
        EXPECT_EQ(list.GetListCount(), 0u);
    }
    {
        // One megabyte less on each side is a shortage in both folders, and the capture record is
        // listed before the temp record.
        Folders folders(tempNeed - 1, captureNeed - 1);
        LHardDiskCapacityList list;
        EXPECT_EQ(Detail::MpegCaptureTypeDifferentDrive(rate, 3600, folders.temp, folders.capture, list),
                  CAPTURE_TYPE_SHORTAGE);
        ExpectShortages(list, {{u"/capture", captureNeed, CAPTURE}, {u"/temp", tempNeed, TEMP}});
    }
    {
        // With the temp side at its exact need, just the capture folder is reported.
        Folders folders(tempNeed, captureNeed - 1);
        LHardDiskCapacityList list;
        EXPECT_EQ(Detail::MpegCaptureTypeDifferentDrive(rate, 3600, folders.temp, folders.capture, list),
                  CAPTURE_TYPE_SHORTAGE);
        ExpectShortages(list, {{u"/capture", captureNeed, CAPTURE}});
    }
}

TEST(MmvCaptureRulesTest, BothShortGiveTwoRecordsTempFirst) {
    const uint32_t seconds = 60;
    // The product is widened to 64 bits before the constant is added, so longer lengths do not
    // overflow. BitsToMb rounds up at both divisions, unlike the truncating MPEG figures above.
    const uint32_t tempNeed = Detail::BitsToMb(uint64_t{seconds} * 12900000 + 838860800);
    const uint32_t base = Detail::BitsToMb(uint64_t{seconds} * 9156000 + 3048000000u);
    // The capture side is the sum of two parts: the capture data itself and the DVD materials
    // worked out from base, which has to be computed first.
    const uint32_t captureNeed =
        Detail::BitsToMb(uint64_t{seconds} * 9412000 + 838860800) +
        static_cast<uint32_t>(LDvdMaterialsStorageCalcurator::CalcurateMaterialsStorageOnDvd(base, seconds));
    EXPECT_EQ(tempNeed, 193u); // ceil(ceil(1612860800 / 8) / 1048576)
    EXPECT_EQ(base, 429u);     // ceil(ceil(3597360000 / 8) / 1048576)
    // 168 is 1403580800 bits rounded up to megabytes. The rest is the materials figure for 429 MB
    // and 60 seconds: 429 + (429 * 23 >> 11 = 4) + 0 for the length + 1. Together they make 602.
    EXPECT_EQ(captureNeed, 168u + 429u + 4u + 0u + 1u);
    Folders folders(tempNeed - 1, captureNeed - 1);
    LHardDiskCapacityList list;
    EXPECT_EQ(Detail::MmvCaptureTypeDifferentDrive(seconds, folders.temp, folders.capture, list),
              CAPTURE_TYPE_SHORTAGE);
    // The order is temp and then capture, the reverse of the DV and MPEG rules, so anything that
    // reads the records by position must not assume one order for all of them.
    ExpectShortages(list, {{u"/temp", tempNeed, TEMP}, {u"/capture", captureNeed, CAPTURE}});

    // Free space equal to the need fits on both sides. The list is reused on purpose with its two
    // records still in it.
    Folders enough(tempNeed, captureNeed);
    EXPECT_EQ(Detail::MmvCaptureTypeDifferentDrive(seconds, enough.temp, enough.capture, list),
              CAPTURE_TYPE_ENOUGH)
        << "records already in the list do not make a fit fail";
}

TEST(MmvCaptureRulesTest, SameDrive) {
    // 10 * 22436000 + 838860800 is 1063220800 bits, or 126.7 MB, rounded up to 127.
    const uint32_t need = Detail::BitsToMb(uint64_t{10} * 22436000 + 838860800);
    EXPECT_EQ(need, 127u);
    // On one shared drive the free space must be greater than the need, so 127 MB is a shortage
    // and 128 MB fits. The different-drive rule above accepts the exact need.
    Folders fits(need + 1);
    LHardDiskCapacityList list;
    EXPECT_EQ(Detail::MmvCaptureTypeSameDrive(10, fits.temp, list), CAPTURE_TYPE_ENOUGH);
    Folders lacks(need);
    EXPECT_EQ(Detail::MmvCaptureTypeSameDrive(10, lacks.temp, list), CAPTURE_TYPE_SHORTAGE);
    ExpectShortages(list, {{u"/temp", need, BOTH}});
}

// Sizes are in bytes and expected times in seconds. A speed counts units of 1024 bytes per second,
// so 1385 stands for 1418240 bytes per second.
struct BurnCase {
    const char* name;
    LMediaInfo::MEDIA_TYPE type;
    // Matters for rewritable discs: the DVD-RW rows expect 120 seconds of formatting when the disc
    // is not blank and 0 when it is.
    bool blank;
    // A speed of 0 is accepted and treated as 1385, which gives the same 3157 second burn and
    // avoids dividing by zero.
    unsigned int speed;
    unsigned long long size;
    unsigned int format;
    unsigned int burn;
    unsigned int finalize;
};

// Makes a failing row show its name, as for CaptureCase.
void PrintTo(const BurnCase& c, std::ostream* out) {
    *out << c.name;
}

class BurnTime : public testing::TestWithParam<BurnCase> {};

TEST_P(BurnTime, WorkedFigures) {
    const BurnCase& c = GetParam();
    LMediaInfo media;
    media.type = c.type;
    media.isBlank = c.blank;
    LBurnTimeEstimator estimator(media, c.speed, c.size);
    // Doubling the speed from 1385 to 2770 halves the DVD-RW format time from 120 to 60 seconds.
    // DVD-R and DVD+R need no formatting, even when the disc is not marked blank.
    EXPECT_EQ(estimator.GetFormatTime(), c.format);
    // Burn time does not halve with the speed: 4700000000 bytes take 3157 seconds at 1385 and 2631
    // at 2770. The small row is a plain division, 100000000 / 1418240 = 70.
    EXPECT_EQ(estimator.GetBurnTime(), c.burn);
    // Finalizing takes 36 seconds on the plus formats and 180 on the others for a large recording.
    // Below 1000000000 bytes the time to write the missing part is added: 900000000 / 1418240 =
    // 634, so the small row expects 814.
    EXPECT_EQ(estimator.GetFinalizeTime(), c.finalize);
    EXPECT_EQ(estimator.GetTotalTime(), c.format + c.burn + c.finalize);
}

INSTANTIATE_TEST_SUITE_P(
    Calculators, BurnTime,
    testing::Values(
        BurnCase{"SingleSpeedRw", LMediaInfo::MEDIA_TYPE_DVDMINUSRW, false, 1385, 4700000000ull, 120, 3157,
                 180},
        BurnCase{"BlankRwNeedsNoFormat", LMediaInfo::MEDIA_TYPE_DVDMINUSRW, true, 1385, 4700000000ull, 0,
                 3157, 180},
        BurnCase{"DoubleSpeedRw", LMediaInfo::MEDIA_TYPE_DVDMINUSRW, false, 2770, 4700000000ull, 60, 2631,
                 180},
        BurnCase{"SpeedZeroIsSingle", LMediaInfo::MEDIA_TYPE_DVDMINUSR, false, 0, 4700000000ull, 0, 3157,
                 180},
        BurnCase{"PlusRFinalizes36", LMediaInfo::MEDIA_TYPE_DVDPLUSR, false, 1385, 4700000000ull, 0, 3157,
                 36},
        BurnCase{"PlusRwFormats", LMediaInfo::MEDIA_TYPE_DVDPLUSRW, false, 1385, 4700000000ull, 16, 3157, 36},
        BurnCase{"RamFormats", LMediaInfo::MEDIA_TYPE_DVDRAM, false, 2770, 4700000000ull, 8, 2631, 180},
        // Small: (100000000) bytes, no lead-in cut; finalize pads up to 1000000000 bytes.
        BurnCase{"SmallIsPadded", LMediaInfo::MEDIA_TYPE_DVDMINUSR, false, 1385, 100000000ull, 0, 70,
                 180 + 900000000u / 1418240u}),
    [](const testing::TestParamInfo<BurnCase>& info) { return info.param.name; });

// The estimate is scaled by clock / speed and, for more than one processor, by 1000 / ratio: 100 *
// 2400 / 3000 = 80 with one, and 80 * 1000 / 1500 = 53 with two.
struct CompensateCase {
    const char* name;
    unsigned int seconds;
    uint32_t speed;
    unsigned long count;
    // The family changes the result too. At speed 2000 clock scaling alone would give 120, but the
    // rows expect 68 for a Celeron and 64 for a Pentium M.
    LPROCESSOR_FAMILY family;
    unsigned long clock;
    // A ratio of 0 leaves the estimate wholly unchanged, so not even the clock scaling to 80 is
    // applied. A speed of 0 has the same effect.
    unsigned long ratio;
    unsigned int answer;
};

void PrintTo(const CompensateCase& c, std::ostream* out) {
    *out << c.name;
}

class CompensateTime : public testing::TestWithParam<CompensateCase> {};

TEST_P(CompensateTime, WorkedFigures) {
    const CompensateCase& c = GetParam();
    // The scaling must be done in more than 32 bits: 4000000000 * 2400 / 1 is 9600000000000, and
    // the answer is held at 4294967295 and does not wrap to a small time.
    EXPECT_EQ(Detail::CompensateSeconds(c.seconds, c.speed, c.count, c.family, c.clock, c.ratio), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Calculators, CompensateTime,
    testing::Values(
        CompensateCase{"OneProcessor", 100, 3000, 1, LPROCESSOR_FAMILY_PENTIUM_4, 2400, 1500, 80},
        CompensateCase{"TwoProcessors", 100, 3000, 2, LPROCESSOR_FAMILY_PENTIUM_4, 2400, 1500, 53},
        CompensateCase{"Celeron", 100, 2000, 1, LPROCESSOR_FAMILY_CELERON, 2400, 1500, 68},
        CompensateCase{"PentiumM", 100, 2000, 1, LPROCESSOR_FAMILY_PENTIUM_M, 2400, 1500, 64},
        CompensateCase{"SpeedZeroUnchanged", 100, 0, 1, LPROCESSOR_FAMILY_UNKNOWN, 2400, 1500, 100},
        CompensateCase{"RatioZeroUnchanged", 100, 3000, 2, LPROCESSOR_FAMILY_PENTIUM_4, 2400, 0, 100},
        CompensateCase{"HugeIsCapped", 4000000000u, 1, 1, LPROCESSOR_FAMILY_UNKNOWN, 2400, 1500,
                       4294967295u}),
    [](const testing::TestParamInfo<CompensateCase>& info) { return info.param.name; });

// The estimate is scaled by this machine's processor against the clock and ratio the machine's
// settings give (2400 MHz and 1500 without them).
TEST(CompensateTimeTest, ScalesByThisProcessorAndTheMachineSettings) {
    LProcessorInformation processor;
    // Computes the expectation from the processor the test runs on, so the test holds on any
    // machine. It checks which inputs reach CompensateSeconds, while the arithmetic is covered by
    // the table above.
    const auto expected = [&](unsigned long clock, unsigned long ratio) {
        return Detail::CompensateSeconds(100, static_cast<uint32_t>(processor.GetProcessorSpeed()),
                                         LProcessorInformation::GetCpuCount(), processor.GetProcessorFamily(),
                                         clock, ratio);
    };
    unsigned int seconds = 100;
    // This call comes before the settings are written because it depends on the defaults of 2400
    // and 1500.
    LConvertTimeEstimateUtility::CompensateTime(seconds);
    EXPECT_EQ(seconds, expected(2400, 1500));

    SettingsTesting::PutDword(SettingsTesting::Hive::Machine, u"General", u"EstimateTimeCPUClock", 4800);
    SettingsTesting::PutDword(SettingsTesting::Hive::Machine, u"General", u"EstimateTimeHTRatio", 750);
    // CompensateTime works in place, so the estimate has to be put back to 100 before the second
    // call. That call must see the values just stored, without any reload step.
    seconds = 100;
    LConvertTimeEstimateUtility::CompensateTime(seconds);
    EXPECT_EQ(seconds, expected(4800, 750));
}

TEST(MaxCapacityDriveFinderTest, OnlyDriveCGivesTheHomeFolder) {
    // Neither entry may be chosen, the first being drive C and the second an optical drive, so the
    // finder has to fall back to the home folder.
    std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry{u'C', Os::FromNativePath(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed},
        Os::DriveEntry{u'E', Os::FromNativePath(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Optical}};
    Os::SetTestDriveTable(&drives);
    // The expected value needs HOME to be set, since a std::string cannot be built from a null
    // pointer. The result ends with a slash.
    EXPECT_EQ(LMaxCapacityDriveFinder::GetDriveLetter(),
              LString(Os::FromNativePath(std::string(std::getenv("HOME")) + "/")));
    // The table is registered by address and this vector is local, so it has to be withdrawn
    // before the test returns.
    Os::SetTestDriveTable(nullptr);
}

// The work folder's drive is one whose root the user can make it in: a larger drive only root may
// write (as "/" is beside a home folder with a volume of its own) is passed over.
TEST(MaxCapacityDriveFinderTest, ADriveTheUserCannotWriteIsPassedOver) {
    // Mode bits do not hold root back, so under root the closed folder would count as writable and
    // the test could not show anything.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write every folder";
    }
    const std::string closed = TestSupport::MakeScratchFolder("closed");
    const std::string open = TestSupport::MakeScratchFolder("open");
    ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
    // Reports 4000000000000 bytes for the one folder named in large and 1000000000000 for any
    // other, with half of each free.
    struct Sizes : Os::DiskSpaceProbe {
        std::u16string large;
        int Query(const std::u16string& folder, Os::DiskSpace& space) override {
            space.totalBytes = folder == large ? 4000000000000ULL : 1000000000000ULL;
            space.freeBytes = space.totalBytes / 2;
            return 0;
        }
    } sizes;
    // Must be written in the same form as the drive's root in the table below, because Query
    // compares the two as strings.
    sizes.large = Os::FromNativePath(closed);
    std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry{u'C', Os::FromNativePath(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed},
        Os::DriveEntry{u'D', Os::FromNativePath(closed), Os::DriveEntry::Kind::Fixed},
        Os::DriveEntry{u'F', Os::FromNativePath(open), Os::DriveEntry::Kind::Fixed}};
    Os::SetTestDriveTable(&drives);
    Os::SetTestDiskSpaceProbe(&sizes);
    // D is four times larger but its root is mode 0555, so F wins. Drive C, also writable, is not
    // chosen either.
    EXPECT_EQ(LMaxCapacityDriveFinder::GetDriveLetter(), LString(Os::FromNativePath(open + "/")));
    // Making the folder writable changes the answer to D with nothing else altered, so the
    // permission was what ruled it out.
    ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
    EXPECT_EQ(LMaxCapacityDriveFinder::GetDriveLetter(), LString(Os::FromNativePath(closed + "/")));
    // Both the probe and the table are locals of this test, so neither address may stay
    // registered.
    Os::SetTestDiskSpaceProbe(nullptr);
    Os::SetTestDriveTable(nullptr);
}

// The calculators over the process singleton's folders, with the disk space given by a test probe.
class SingletonCalculatorTest : public testing::Test {
protected:
    // Gives the same answer for whatever folder is asked, which a test adjusts through probe_
    // between calls.
    struct Probe : Os::DiskSpaceProbe {
        int Query(const std::u16string&, Os::DiskSpace& space) override {
            if (fail) {
                // A non-zero return means the query failed, and the space structure is then left
                // unfilled.
                return 5;
            }
            // freeMb is 64 bits wide, so the product does not overflow at the sizes used here.
            space.freeBytes = freeMb * 1048576;
            space.totalBytes = space.freeBytes * 2;
            return 0;
        }
        uint64_t freeMb = 0;
        bool fail = false;
    };

    // The drive table and the work folder setting are put in place before LUnique::GetInstance(),
    // so that an instance created by this call finds them. The probe is installed last.
    void SetUp() override {
        base_ = TestSupport::MakeScratchFolder("base");
        drives_ = {Os::DriveEntry{u'C', Os::FromNativePath(TestSupport::ScratchRoot()),
                                  Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives_);
        SettingsTesting::PutText(SettingsTesting::Hive::User, nullptr, u"WorkAndCaptureFolder",
                                 Os::FromNativePath(base_));
        LUnique::GetInstance();
        Os::SetTestDiskSpaceProbe(&probe_);
    }
    // The probe and the table are members of the fixture, which GoogleTest destroys after each
    // test, so their addresses are withdrawn here.
    void TearDown() override {
        Os::SetTestDiskSpaceProbe(nullptr);
        Os::SetTestDriveTable(nullptr);
    }

    Probe probe_;
    std::string base_;
    // Kept as a member because the registered table is this vector itself, which has to live as
    // long as the test body runs.
    std::vector<Os::DriveEntry> drives_;
};

TEST_F(SingletonCalculatorTest, CaptureTypeUsesTheSameDriveRules) {
    LHardDiskCapacityList list;
    // The same limit as in the DvSameDrive rows: 2414 MB is enough for 449999 ms and 2413 MB is
    // not, so the public entry point applies that rule to the singleton's folders.
    probe_.freeMb = 2414;
    EXPECT_EQ(LCaptureTypeCalculator::GetCaptureType(449999, list), CAPTURE_TYPE_ENOUGH);
    probe_.freeMb = 2413;
    EXPECT_EQ(LCaptureTypeCalculator::GetCaptureType(449999, list), CAPTURE_TYPE_SHORTAGE);
    // Stops the test before the record is read by index. The count of one also shows that the
    // earlier fitting call added no record.
    ASSERT_EQ(list.GetListCount(), 1u);
    EXPECT_EQ(list.GetHardDiskCapacity(0).folder, LUnique::GetInstance()->GetTempFolder().GetPath());
    EXPECT_EQ(list.GetShortageType(0), BOTH);

    // With this user setting at 1 the same entry point answers by the MPEG rules, where 1390 MB is
    // exactly enough for 999 ms.
    SettingsTesting::PutDword(SettingsTesting::Hive::User, u"CamcorderIntake", u"UseMpegCaptureAuto", 1);
    probe_.freeMb = 1390;
    EXPECT_EQ(LCaptureTypeCalculator::GetCaptureType(999, list), CAPTURE_TYPE_DIRECT_MPEG);
    // 10000 ms are the 10 seconds of the MMV same-drive test, whose need of 127 MB has to be
    // exceeded.
    probe_.freeMb = 128;
    EXPECT_EQ(LMmvCaptureTypeCalculator::GetCaptureType(10000, list), CAPTURE_TYPE_ENOUGH);
}

TEST_F(SingletonCalculatorTest, AnalogChecksAndAFailedQuery) {
    // The two rates add up to the 8256000 bits per second used in the worked figure below.
    LMovieBitRates rates(8000000, 256000);
    unsigned long long size = 0;
    // One hour: ceil(3600000 * 8256000 / 8e9) = 3716 MB; working 2 * 3716 + 3716 + 41 + 14 + 1 + 400.
    probe_.freeMb = 3717;
    EXPECT_TRUE(LAnalogHardDiskCapacityChecker::CanCreateCaptureFileWhenAnalogMode(3600000, rates, size));
    EXPECT_EQ(size, 3716u);
    // size is filled in even when the answer is false, so a caller can say how much is missing.
    // The sum is 11604, in which 3716 + 41 + 14 + 1 matches the DVD materials formula for 3716 MB
    // and 3600 seconds.
    EXPECT_FALSE(LAnalogHardDiskCapacityChecker::CanCreateWorkFileWhenAnalogMode(3600000, rates, size));
    EXPECT_EQ(size, 2u * 3716 + 3716 + 41 + 14 + 1 + 400);
    // Builds on the size left by the call before, so the order of these calls matters: 11605 MB is
    // one more than the working need.
    probe_.freeMb = size + 1;
    EXPECT_TRUE(
        LAnalogHardDiskCapacityChecker::CanCreateDvdWhenAnalogMode(3600000, rates, LFolder(u"/x"), size));
    // A failed query has to surface as an exception, not as a shortage or as zero free space.
    probe_.fail = true;
    LHardDiskCapacityList list;
    EXPECT_THROW(LCaptureTypeCalculator::GetCaptureType(600000, list), SystemApiErrorException);
}

} // namespace
