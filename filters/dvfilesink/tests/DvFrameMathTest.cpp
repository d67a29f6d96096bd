// The screening's arithmetic, the WAV header and the channel masks.
#include "AviSinkCore.h"
#include "DvFrameMath.h"
#include "WavFileWriter.h"

#include "DvTestFrames/DvFrames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora {
namespace {

// Pins the writer's pure calculations to literal numbers: track number and timecode distances,
// recording dates, bytes per frame, sector rounding and WAV headers. Small helpers build the
// packs, the function under test runs on them, and the result is compared, so no writer thread or
// output file takes part. The tests share no state and can run in any order. Where an expected
// value is a rounded quotient, the direction of the rounding is part of what is checked.
uint32_t Timecode(int h, int m, int s, int f) {
    return DvTimecodePack(h, m, s, f);
}

DvSystemData Dated(const std::tm& date) {
    DvSystemData record;
    record.recDate = DvRecDatePack(date);
    record.recTime = DvRecTimePack(date);
    return record;
}

// Copies the bytes because a header field need not be aligned; there is no bounds check, so
// callers assert the header's size first.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(DvFrameMath, TrackNumbersAndFramesByTheAudioModeCode) {
    EXPECT_EQ(FramesToAtn(3, kSystem525, 1), 30u);
    EXPECT_EQ(FramesToAtn(3, kSystem625, 1), 36u);
    // Mode code 2 on 525/60 steps by 20/3 a frame, so four frames give 26.67, cut to 26. On 625/50
    // the step is a whole 8.
    EXPECT_EQ(FramesToAtn(4, kSystem525, 2), 26u); // 80 / 3
    EXPECT_EQ(FramesToAtn(4, kSystem625, 2), 32u);
    EXPECT_EQ(FramesToAtn(2, kSystem525, 3), 30u);
    EXPECT_EQ(FramesToAtn(2, kSystem625, 3), 36u);
    EXPECT_EQ(FramesToAtn(2, kSystem625, 0), 0u);
    EXPECT_EQ(AtnToFrames(30, kSystem525, 1), 3u);
    EXPECT_EQ(AtnToFrames(36, kSystem625, 1), 3u);
    EXPECT_EQ(AtnToFrames(40, kSystem525, 2), 6u); // (40 - 4) / 6
    EXPECT_EQ(AtnToFrames(36, kSystem625, 3), 2u);
    EXPECT_EQ(AtnToFrames(36, kSystem625, 7), 0u);
    // Track numbers 1000 and 1030 in mode code 1 on 525/60 are three frames apart.
    EXPECT_EQ(AtnFrameDistance(1030, 1000, kSystem525, 1), 3u);
    // An unknown number on either side gives distance 0, so a missing pack does not look like a
    // gap.
    EXPECT_EQ(AtnFrameDistance(kUnknownAtn, 1000, kSystem525, 1), 0u);
    EXPECT_EQ(AtnFrameDistance(1030, kUnknownAtn, kSystem525, 1), 0u);
}

TEST(DvFrameMath, TimecodeDistancesCountDroppedFrames) {
    // Frame numbers 00 and 01 are skipped at this minute: 0:01:00:02 counts 1802 - 2 = 1800, and
    // 0:00:59:29 counts 1799. Minutes divisible by ten skip nothing, hence 3 in the next two
    // checks.
    EXPECT_EQ(TimecodeFrameDistance(Timecode(0, 1, 0, 2), Timecode(0, 0, 59, 29), 30), 1);
    EXPECT_EQ(TimecodeFrameDistance(Timecode(0, 10, 0, 2), Timecode(0, 9, 59, 29), 30), 3);
    EXPECT_EQ(TimecodeFrameDistance(Timecode(1, 0, 0, 2), Timecode(0, 59, 59, 29), 30), 3);
    EXPECT_EQ(TimecodeFrameDistance(Timecode(0, 0, 1, 3), Timecode(0, 0, 0, 24), 25), 4);
    EXPECT_EQ(TimecodeFrameDistance(Timecode(0, 0, 0, 5), Timecode(0, 0, 0, 8), 30), -3);
    EXPECT_EQ(TimecodeFrameDistance(kMissingPack, Timecode(0, 0, 0, 8), 30), 0);
    EXPECT_EQ(TimecodeFrameDistance(Timecode(0, 0, 0, 8), kMissingPack, 30), 0);
}

TEST(DvFrameMath, RecordingDatesCompareAndPivotAt95) {
    using DvTestFrames::Date;
    const DvSystemData january = Dated(Date(2009, 1, 31, 23, 59, 59));
    const DvSystemData february = Dated(Date(2009, 2, 1, 0, 0, 0));
    EXPECT_EQ(RecDateTimeDiff(february, january), 1);
    EXPECT_EQ(RecDateTimeDiff(january, january), 0);
    EXPECT_EQ(RecDateTimeDiff(january, february), -1);
    // The later time is three seconds ahead yet the result is 2, while one second gives 1: the
    // value is not a plain count of seconds.
    EXPECT_EQ(RecDateTimeDiff(Dated(Date(2009, 2, 1, 0, 0, 2)), january), 2);
    EXPECT_EQ(CompareRecDateTime(february, january), 1);
    EXPECT_EQ(CompareRecDateTime(january, february), -1);
    EXPECT_EQ(CompareRecDateTime(january, january), 0);
    // Year 94 is 2094, 95 is 1995.
    const std::tm late = FileDate(Dated(Date(2094, 3, 4, 5, 6, 7)));
    EXPECT_EQ(late.tm_year, 194);
    EXPECT_EQ(late.tm_mon, 2);
    EXPECT_EQ(late.tm_mday, 4);
    EXPECT_EQ(late.tm_hour, 5);
    EXPECT_EQ(late.tm_min, 6);
    EXPECT_EQ(late.tm_sec, 7);
    EXPECT_EQ(late.tm_wday, 4); // a Thursday
    const std::tm early = FileDate(Dated(Date(1995, 12, 31, 0, 0, 0)));
    EXPECT_EQ(early.tm_year, 95);
    EXPECT_EQ(early.tm_wday, 0);
    // A week day the pack does not give (7) is worked out.
    DvSystemData noWeekDay = Dated(Date(1995, 12, 31, 0, 0, 0));
    // Setting all three bits gives 7 whatever week day the pack held before.
    noWeekDay.recDate |= 0x7u << 21;
    EXPECT_EQ(FileDate(noWeekDay).tm_wday, 0);
}

TEST(DvFrameMath, BytesAFrameAddsInEachMode) {
    DvSystemData ntsc;
    ntsc.vauxSource = DvVauxSourcePack(false);
    DvSystemData pal;
    pal.vauxSource = DvVauxSourcePack(true);
    DvWaveInfo none;
    DvWaveInfo stereo;
    stereo.count = 1;
    stereo.entries[0].channels = 2;
    stereo.entries[0].samples = 1602;
    EXPECT_EQ(FrameBytes(ntsc, none, 1, 0), 120000u);
    EXPECT_EQ(FrameBytes(pal, none, 1, 0), 144000u);
    EXPECT_EQ(FrameBytes(pal, none, 2, 8000000), 40000u);
    // A million bytes a second over 30000/1001 frames is 33366.67, cut to 33366.
    EXPECT_EQ(FrameBytes(ntsc, none, 3, 8000000), 33366u);
    // With no wave entry the sound is estimated: 6404 is 1601 samples of 4 bytes, and 7680 for
    // 625/50 is 1920 of them. A filled entry replaces the estimate with its own 1602.
    EXPECT_EQ(FrameBytes(ntsc, none, 5, 0), 120000u + 64 + 6404);
    EXPECT_EQ(FrameBytes(pal, none, 5, 0), 144000u + 64 + 7680);
    EXPECT_EQ(FrameBytes(ntsc, stereo, 5, 0), 120000u + 64 + 1602 * 4);
}

TEST(DvFrameMath, RawWritesKeepWholeSectors) {
    constexpr uint64_t kRing = 4464000;
    struct Case {
        uint64_t bytes;
        bool closing;
        uint64_t sector;
        uint64_t written;
    };
    const Case cases[] = {
        {1800000, false, 4096, 1798144},      // 15 frames of 525/60: 439 sectors, 1856 bytes wait
        {121856, true, 4096, 122880},         // the last frame and those bytes: 30 sectors, cut back after
        {12288, true, 4096, 12288},           // whole sectors need no cut
        {4000, false, 4096, 0},               // less than a sector waits
        {1000, false, 0, 1000},               // no sectors
        {kRing - 10, true, 4096, kRing - 10}, // rounding up would pass the ring's end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectorWriteBytes(c.bytes, c.closing, c.sector, kRing), c.written) << c.bytes;
    }
}

TEST(WavFileWriter, HeadersOfTwoAndSixChannels) {
    EXPECT_EQ(ChannelMaskOf(1), 0x1u);
    EXPECT_EQ(ChannelMaskOf(2), 0x3u);
    EXPECT_EQ(ChannelMaskOf(3), 0x7u);
    // Four channels are front and back pairs (0x3 and 0x30), without the centre bit 0x4 that three
    // and five channels have.
    EXPECT_EQ(ChannelMaskOf(4), 0x33u);
    EXPECT_EQ(ChannelMaskOf(5), 0x37u);
    EXPECT_EQ(ChannelMaskOf(6), 0x3Fu);
    WavFileWriter wav;
    wav.SetFormat(2, 0x3, 48000);
    const std::vector<uint8_t> stereo = wav.Header(1000);
    ASSERT_EQ(stereo.size(), 44u);
    EXPECT_EQ(std::string(stereo.begin(), stereo.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 + 1000.
    EXPECT_EQ(Get32(stereo, 4), 1036u);
    EXPECT_EQ(Get32(stereo, 16), 16u);
    EXPECT_EQ(Get32(stereo, 28), 192000u);
    EXPECT_EQ(Get32(stereo, 40), 1000u);
    wav.SetFormat(6, 0x3F, 32000);
    const std::vector<uint8_t> six = wav.Header(0x1'0000'0010ull);
    ASSERT_EQ(six.size(), 68u);
    // The size fields hold 32 bits, so the data length keeps its low part 0x10, and 68 - 8 = 60
    // header bytes are added.
    EXPECT_EQ(Get32(six, 4), 0x10u + 60);
    EXPECT_EQ(Get32(six, 16), 40u);
    EXPECT_EQ(six[20] | six[21] << 8, 0xFFFE);
    EXPECT_EQ(six[22], 6);
    EXPECT_EQ(Get32(six, 40), 0x3Fu);
    EXPECT_EQ(std::string(six.begin() + 60, six.begin() + 64), "data");
    EXPECT_EQ(Get32(six, 64), 0x10u);
}

} // namespace
} // namespace Velmora
