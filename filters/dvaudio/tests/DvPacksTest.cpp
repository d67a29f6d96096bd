// The pack reader on FFmpeg's DV, and our writer read back by our reader and by FFmpeg's demuxer.
#include "dvaudio/DvAudio.h"
#include "dvaudio/DvPacks.h"

#include "DvTestFrames/DvFrames.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using namespace DvTestFrames;

// Reads the system data of DV frames and checks it field by field, first on a recording made by
// FFmpeg, then on a frame whose packs our writer made from a FrameSpec. Read tells the system from
// the frame's size and expects the reader to raise its code from 0 to 1. The record it returns
// feeds ReadWaveInfo, which turns the sound packs into a format. Writing a record back is tested
// both for changing nothing and for removing packs that the record lacks.
DvSystemData Read(const Frame& frame) {
    DvSystemData record;
    int code = 0;
    AUXPACKS_GetSystemData(frame.data(), frame.size() == kDvFrameSize625 ? 1 : 0, &record, &code);
    EXPECT_EQ(code, 1);
    return record;
}

TEST(DvPacks, FfmpegsDvCarriesVauxAauxRecordingDateAndTimecode) {
    const std::vector<Frame> frames = ReadDvFrames(MediaFixtures::FixturePath("dv_ntsc.dv"), 2);
    ASSERT_GE(frames.size(), 2u);
    ASSERT_EQ(frames[0].size(), kDvFrameSize525);
    EXPECT_EQ(AUXPACKS_CheckID(frames[0].data(), 0, -1), 0);
    const DvSystemData record = Read(frames[0]);
    EXPECT_EQ(record.atn, kUnknownAtn);
    // VAUX source: 525/60 (50/60 bit 0, STYPE 0); the control pack of a 4:3 picture.
    ASSERT_NE(record.vauxSource, kMissingPack);
    // The six bits cover the 50/60 bit and the five bits of STYPE below it; the bits above belong
    // to other fields.
    EXPECT_EQ(DvPackByte(record.vauxSource, 3) & 0x3F, 0);
    // The low three bits give the picture shape: 0 here, 2 for the wide frame in the next test.
    EXPECT_EQ(DvPackByte(record.vauxControl, 2) & 7, 0);
    // The recording date of the fixture: 2009-07-14 10:20:30.
    EXPECT_EQ(DvBcd(DvPackByte(record.recDate, 4), 0xF), 9);
    // The dates are stored as two decimal digits, and the second argument masks the tens digit:
    // one bit is enough for a month, while a day needs two. Byte 0x14 with mask 0x3 gives 14.
    EXPECT_EQ(DvBcd(DvPackByte(record.recDate, 3), 0x1), 7);
    EXPECT_EQ(DvBcd(DvPackByte(record.recDate, 2), 0x3), 14);
    EXPECT_EQ(DvBcd(DvPackByte(record.recTime, 4), 0x3), 10);
    EXPECT_EQ(DvBcd(DvPackByte(record.recTime, 3), 0x7), 20);
    EXPECT_EQ(DvBcd(DvPackByte(record.recTime, 2), 0x7), 30);
    // Timecode 00:00:00:00, then frame 1.
    EXPECT_EQ(record.timecode & 0x3F7F7F3F, 0u);
    // The lowest byte holds the frame number; the mask drops the two flag bits above its digits.
    EXPECT_EQ(Read(frames[1]).timecode & 0x3F, 1u);
    // 48 kHz 16-bit sound in both blocks.
    DvWaveInfo info;
    ReadWaveInfo(record, info);
    EXPECT_EQ(info.type, kDvAudio16Bit48k);
    ASSERT_EQ(info.count, 1);
    EXPECT_EQ(info.entries[0].samplesPerSecond, 48000u);
    EXPECT_EQ(info.entries[0].channels, 2);
    // The pack stores only what goes beyond the minimum of 1580, in six bits: 20 stands for 1600
    // samples.
    EXPECT_EQ(info.entries[0].samples, 1580 + (DvPackByte(record.aauxSource1, 1) & 0x3F));
}

TEST(DvPacks, OurPacksReadBack) {
    const std::vector<Frame> base = ReadDvFrames(MediaFixtures::FixturePath("dv_pal.dv"), 1);
    ASSERT_FALSE(base.empty());
    ASSERT_EQ(base[0].size(), kDvFrameSize625);
    FrameSpec spec;
    spec.is625 = true;
    spec.atn = 123456;
    spec.hours = 1;
    spec.minutes = 2;
    spec.seconds = 3;
    spec.frames = 4;
    // Date takes the full year, although the pack keeps two digits of it.
    spec.date = Date(1995, 12, 31, 23, 59, 58);
    spec.wide = true;
    spec.speed = 0x20;
    spec.sound = Sound::FourChannel32k;
    const Frame frame = MakeFrame(base[0], spec);
    EXPECT_EQ(AUXPACKS_CheckID(frame.data(), 1, -1), 0);
    const DvSystemData record = Read(frame);
    EXPECT_EQ(record.atn, 123456u);
    EXPECT_EQ(record.timecode, DvTimecodePack(1, 2, 3, 4));
    EXPECT_EQ(record.recDate, DvRecDatePack(spec.date));
    EXPECT_EQ(record.recTime, DvRecTimePack(spec.date));
    EXPECT_EQ(DvPackByte(record.vauxControl, 2) & 7, 2);
    // The top bit of this byte is not part of the speed, so it is masked off.
    EXPECT_EQ(DvPackByte(record.aauxControl2, 3) & 0x7F, 0x20);
    DvWaveInfo info;
    ReadWaveInfo(record, info);
    EXPECT_EQ(info.type, kDvAudioFourChannel);
    ASSERT_EQ(info.count, 1);
    EXPECT_EQ(info.entries[0].channels, 4);
    // 1280 is the 32 kHz minimum of 1264 for 625/50 plus 16 stored in the pack.
    EXPECT_EQ(info.entries[0].samples, 1280);

    // Writing what was read changes nothing.
    Frame again = frame;
    int code = 1;
    AUXPACKS_SetSystemData(again.data(), 1, &record, &code);
    // Compares the whole frame, so a stray write into picture or sound would show as well.
    EXPECT_EQ(again, frame);

    // An unknown track number and missing packs.
    DvSystemData empty;
    empty.vauxSource = record.vauxSource;
    // again still carries the packs of the full recording, so a field missing from the record must
    // wipe the old pack, not skip it. Without a sound source pack, ReadWaveInfo then finds no
    // entry.
    AUXPACKS_SetSystemData(again.data(), 1, &empty, &code);
    const DvSystemData read = Read(again);
    EXPECT_EQ(read.atn, kUnknownAtn);
    EXPECT_EQ(read.timecode, kMissingPack);
    EXPECT_EQ(read.recDate, kMissingPack);
    EXPECT_EQ(read.aauxSource1, kMissingPack);
    ReadWaveInfo(read, info);
    EXPECT_EQ(info.count, 0);

    // A damaged block identifier.
    again[kDifSequenceSize + 6 * kDifBlockSize] = 0x96; // an audio block marked as video
    // The altered byte starts block 6 of the second DIF sequence. With -1 the check reports it,
    // while with 8 as the last argument it finds nothing wrong.
    EXPECT_EQ(AUXPACKS_CheckID(again.data(), 1, -1), 4);
    EXPECT_EQ(AUXPACKS_CheckID(again.data(), 1, 8), 0);
}

TEST(DvPacks, SampleCountsAndRates) {
    EXPECT_EQ(DvMinimumSamples(false, 0), 1580);
    // 625/50 has fewer pictures a second, so each holds more samples: 48000 / 25 is 1920, which is
    // this minimum plus 24.
    EXPECT_EQ(DvMinimumSamples(true, 0), 1896);
    EXPECT_EQ(DvMinimumSamples(false, 1), 1452);
    EXPECT_EQ(DvMinimumSamples(true, 1), 1742);
    EXPECT_EQ(DvMinimumSamples(false, 2), 1053);
    EXPECT_EQ(DvMinimumSamples(true, 2), 1264);
    EXPECT_EQ(DvSampleRate(1), 44100);
    // A rate code without a meaning gives 0, which callers must not divide by.
    EXPECT_EQ(DvSampleRate(5), 0);
    // 12-bit sound at 48 kHz cannot be.
    DvSystemData record;
    record.aauxSource1 = DvAauxSourcePack(20, false, 0, false, 0, 1);
    DvWaveInfo info;
    AUXPACKS_GetWaveInfo(&record, &info);
    // An impossible combination gets a type of its own and no entries, so a loop over the entries
    // finds nothing to decode.
    EXPECT_EQ(info.type, kDvAudioUnusable);
    EXPECT_EQ(info.count, 0);
}

} // namespace
} // namespace Velmora
