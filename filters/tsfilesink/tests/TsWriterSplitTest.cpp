// The chain of files the transport-stream writer makes, checked with ffprobe: size splits with their
// overlap, splits at PCR jumps, lost packets and markers, the stop at a marker and on backward dates,
// and the MICROMV header.
#include "TsWriterTestSupport.h"

#include "DvTestFrames/DvFrames.h"
#include "MediaFixtures/FixturePath.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Velmora {
namespace {

using namespace TsWriterTests;
using DvTestFrames::ProbedMedia;
using DvTestFrames::ProbeMedia;

// Every file a whole transport stream that ffprobe reads: MPEG-2 video that decodes, and the sound.
void ExpectPlayable(const std::string& path, bool hdv) {
    const Bytes bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(bytes.size() % kTsPacketSize, 0u) << path;
    const ProbedMedia media = ProbeMedia(path, true);
    ASSERT_TRUE(media.opened) << path;
    EXPECT_EQ(media.format, "mpegts") << path;
    bool video = false;
    bool sound = false;
    for (const auto& stream : media.streams) {
        if (stream.codec == "mpeg2video") {
            video = true;
            EXPECT_EQ(stream.width, hdv ? 1440 : 720) << path;
            EXPECT_GT(stream.decodedFrames, 0) << path;
        }
        sound = sound || stream.codec == "mp2";
    }
    EXPECT_TRUE(video) << path;
    EXPECT_TRUE(sound) << path;
}

std::vector<M2tsSplitRecord> SplitsOf(const std::vector<TsEvent>& events) {
    std::vector<M2tsSplitRecord> splits;
    for (const TsEvent& event : OfCode(events, EC_M2TS_SPLIT)) {
        if (event.param1 == 1 && event.split.reason != M2TS_REASON_BOUNDARY) {
            splits.push_back(event.split);
        }
    }
    return splits;
}

Bytes Concatenated(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(TsWriterSplit, SizeSplitsRepeatThePacketsFromThePatToTheCut) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-size");
    ASSERT_EQ(rig.control->SetSplitSize(10000000, 0), S_OK);
    const Bytes stream = CamcorderStream(true, 100);
    ASSERT_GT(stream.size(), 17000000u);
    ASSERT_TRUE(rig.Record(stream));
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    EXPECT_TRUE(OfCode(events, EC_M2TS_OVERFLOW).empty());
    const std::vector<M2tsSplitRecord> splits = SplitsOf(events);
    ASSERT_EQ(splits.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(splits[i].fileIndex, i + 1);
        EXPECT_EQ(splits[i].value, 1u);
        EXPECT_EQ(splits[i].reason, M2TS_REASON_SIZE);
    }
    ASSERT_FALSE(FileExists(rig.FileOf(3)));
    std::vector<Bytes> files;
    for (uint32_t i = 0; i < 3; ++i) {
        ExpectPlayable(rig.FileOf(i), true);
        files.push_back(ReadFile(rig.FileOf(i)));
    }
    // Each next file begins with the PAT at which the split was prepared, the first past 8,000,000
    // bytes of its file, and repeats the packets up to the second sequence-header PES after it, where
    // the file before ends.
    const std::vector<size_t> pats = PacketsOn(stream, 0);
    std::vector<Bytes> withoutOverlap{files[0]};
    size_t fileStart = 0;
    for (size_t i = 1; i < files.size(); ++i) {
        const Bytes& next = files[i];
        const Bytes& before = files[i - 1];
        ASSERT_GE(next.size(), 4u);
        EXPECT_EQ(next[0], 0x47);
        EXPECT_EQ(next[1] & 0x1F, 0);
        EXPECT_EQ(next[2], 0);
        const size_t overlap = NextSequenceHeader(next, NextSequenceHeader(next, 0) + kTsPacketSize);
        ASSERT_LT(overlap, next.size());
        ASSERT_LE(overlap, before.size());
        EXPECT_TRUE(std::equal(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(overlap),
                               before.end() - static_cast<std::ptrdiff_t>(overlap)));
        const size_t patOffset = fileStart + before.size() - overlap; // in the stream
        const auto firstPast = std::find_if(
            pats.begin(), pats.end(), [&](size_t at) { return at > fileStart && at - fileStart > 8000000; });
        ASSERT_NE(firstPast, pats.end());
        EXPECT_EQ(patOffset, *firstPast);
        withoutOverlap.emplace_back(next.begin() + static_cast<std::ptrdiff_t>(overlap), next.end());
        fileStart = patOffset;
    }
    EXPECT_TRUE(Concatenated(withoutOverlap) == stream);
}

struct CutCase {
    const char* name;
    bool hdv;
    int edit;          // 0 PCR jump, 1 PCR wrap, 2 duplicated video packet, 3 marker, 4 marker with stop
    uint32_t expected; // the split reason, 0 for none
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class TsWriterCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(TsWriterCuts, SplitOrStopWhereTheStreamSays) {
    const CutCase& c = GetParam();
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder(std::string("ts-cut-") + c.name);
    Bytes stream = CamcorderStream(c.hdv, 4);
    // The edit lies just before the second second's first sequence header.
    const size_t cut = NextSequenceHeader(stream, stream.size() / 4) - kTsPacketSize * 1;
    Bytes expected = stream; // what the files hold together
    switch (c.edit) {
    case 0:
    case 1: {
        const std::vector<size_t> pcrs = PacketsOn(stream, 0x810, true);
        const auto at = *std::lower_bound(pcrs.begin(), pcrs.end(), cut);
        if (c.edit == 0) {
            ShiftPcrs(stream, at, 200000);
        } else {
            // The clock wraps from just below 2^33 to a small value within a frame.
            TsPacket packet;
            ParseTsPacket(stream.data() + at, packet);
            ShiftPcrs(stream, 0, (int64_t{1} << 33) - static_cast<int64_t>(packet.pcrBase) - 1000);
        }
        expected = stream;
        break;
    }
    case 2: {
        const std::vector<size_t> video = PacketsOn(stream, 0x810);
        const size_t at = *std::lower_bound(video.begin(), video.end(), cut + kTsPacketSize);
        const Bytes copy(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(at + kTsPacketSize));
        InsertPacket(stream, at + kTsPacketSize, copy.data());
        expected = stream;
        break;
    }
    default:
        InsertPacket(stream, cut, MarkerPacket().data());
        if (c.edit == 4) {
            expected.resize(cut); // the rest is not written
        }
        break;
    }
    ASSERT_TRUE(rig.Record(stream, c.edit == 4 ? static_cast<int>(M2TS_START_STOP_AT_MARKER) : -1));
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    const std::vector<M2tsSplitRecord> splits = SplitsOf(events);
    std::vector<Bytes> files;
    for (uint32_t i = 0; FileExists(rig.FileOf(i)); ++i) {
        ExpectPlayable(rig.FileOf(i), c.hdv);
        files.push_back(ReadFile(rig.FileOf(i)));
    }
    if (!c.hdv) {
        // The MICROMV header stands in place of the first three packets.
        for (Bytes& file : files) {
            ASSERT_GT(file.size(), kMicroMvHeaderBytes);
            file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kMicroMvHeaderBytes));
        }
    }
    EXPECT_TRUE(Concatenated(files) == expected) << c.name;
    if (c.expected == 0) {
        EXPECT_TRUE(splits.empty()) << c.name;
        EXPECT_EQ(files.size(), c.edit == 4 ? 1u : 1u);
    } else {
        ASSERT_EQ(splits.size(), 1u) << c.name;
        EXPECT_EQ(splits[0].fileIndex, 1u);
        EXPECT_EQ(splits[0].value, 1u);
        EXPECT_EQ(splits[0].reason, c.expected);
        EXPECT_EQ(files.size(), 2u);
    }
    const std::vector<TsEvent> losses = OfCode(events, EC_M2TS_CONTINUITY);
    EXPECT_EQ(losses.size(), c.hdv && c.edit == 2 ? 1u : 0u) << c.name;
    if (!losses.empty()) {
        EXPECT_EQ(losses[0].param1, 0);
        EXPECT_EQ(losses[0].param2, 1);
    }
    const std::vector<TsEvent> stops = OfCode(events, EC_M2TS_STOPPED);
    EXPECT_EQ(stops.size(), c.edit == 4 ? 1u : 0u) << c.name;
    if (!stops.empty()) {
        EXPECT_EQ(stops[0].param1, M2TS_STOP_AT_MARKER);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TsWriterCuts,
    ::testing::Values(CutCase{"pcr_jump", true, 0, M2TS_REASON_PCR_JUMP}, CutCase{"pcr_wrap", true, 1, 0},
                      CutCase{"duplicate", true, 2, M2TS_REASON_LOSS},
                      CutCase{"marker", true, 3, M2TS_REASON_MARKER}, CutCase{"marker_stop", true, 4, 0},
                      CutCase{"mmv_pcr_jump", false, 0, 0}, CutCase{"mmv_duplicate", false, 2, 0},
                      CutCase{"mmv_marker", false, 3, M2TS_REASON_MARKER}),
    [](const auto& info) { return std::string(info.param.name); });

// With StartWritingEx(1) the stream before the second marker is dropped; the clock is not compared
// across the markers (the layout is learned anew after each).
TEST(TsWriterSplit, WritingFromTheSecondMarkerOn) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-skip");
    Bytes stream = CamcorderStream(true, 4);
    const size_t second = NextSequenceHeader(stream, stream.size() / 3) - kTsPacketSize;
    const size_t first = NextSequenceHeader(stream, stream.size() / 6) - kTsPacketSize;
    InsertPacket(stream, second, MarkerPacket().data());
    InsertPacket(stream, first, MarkerPacket().data());
    ASSERT_TRUE(rig.Record(stream, static_cast<int>(M2TS_START_SKIP_MARKER)));
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    for (const M2tsSplitRecord& split : SplitsOf(events)) {
        ADD_FAILURE() << "split " << split.fileIndex << " " << split.reason;
    }
    ExpectPlayable(rig.FileOf(0), true);
    EXPECT_TRUE(
        ReadFile(rig.FileOf(0)) ==
        Bytes(stream.begin() + static_cast<std::ptrdiff_t>(second + 2 * kTsPacketSize), stream.end()));
    EXPECT_FALSE(FileExists(rig.FileOf(1)));
}

TEST(TsWriterSplit, AMicroMvFileBeginsWithItsHeader) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-micromv");
    ASSERT_EQ(rig.control->SetHeaderValue(0x1234), S_OK);
    const Bytes stream = CamcorderStream(false, 3);
    ASSERT_TRUE(rig.Record(stream));
    rig.EventsUntil(EC_M2TS_DRAINED);
    ExpectPlayable(rig.FileOf(0), false);
    const Bytes file = ReadFile(rig.FileOf(0));
    ASSERT_EQ(file.size(), stream.size() + kMicroMvHeaderBytes);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x47, 0x3F, 0xFF, 0x10, 0x84, 0x09, 0x82, 0x08}));
    EXPECT_EQ(Bytes(file.begin() + 188, file.begin() + 192), (Bytes{0x47, 0x3F, 0xFF, 0x11}));
    // Header bytes 516-523 sit in the third packet, behind its four header bytes.
    const size_t end = 2 * kTsPacketSize + 4 + (516 - 368);
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(end),
                    file.begin() + static_cast<std::ptrdiff_t>(end + 8)),
              (Bytes{0x80, 0x00, 0x00, 0x01, 0x80, 0x00, 0x24, 0x69}));
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(),
                           file.begin() + static_cast<std::ptrdiff_t>(kMicroMvHeaderBytes)));
}

// The media fixtures' camcorder streams, ten seconds each, are written as they came: one file that
// ffprobe plays, the stream byte for byte (behind the MICROMV header), told with its recording date.
TEST(TsWriterSplit, TheCamcorderFixturesAreWrittenAsTheyCame) {
    for (const bool hdv : {true, false}) {
        SCOPED_TRACE(hdv ? "HDV" : "MICROMV");
        const Bytes stream =
            ReadFile(MediaFixtures::FixturePath(hdv ? "hdv_ntsc_10s.m2t" : "micromv_ntsc_10s.mmv"));
        ASSERT_FALSE(stream.empty());
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        rig.UseFolder(hdv ? "ts-fixture-hdv" : "ts-fixture-mmv");
        ASSERT_TRUE(rig.Record(stream));
        const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
        EXPECT_TRUE(SplitsOf(events).empty());
        ExpectPlayable(rig.FileOf(0), hdv);
        EXPECT_FALSE(FileExists(rig.FileOf(1)));
        Bytes file = ReadFile(rig.FileOf(0));
        if (!hdv) {
            ASSERT_GT(file.size(), kMicroMvHeaderBytes);
            file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kMicroMvHeaderBytes));
        }
        EXPECT_TRUE(file == stream);
        const std::vector<TsEvent> complete = OfCode(events, EC_M2TS_FILE_COMPLETE);
        ASSERT_EQ(complete.size(), 1u);
        ASSERT_TRUE(complete[0].dated);
        const std::tm& date = complete[0].date;
        EXPECT_EQ((std::vector<int>{date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, date.tm_min,
                                    date.tm_sec}),
                  (std::vector<int>{105, 11, 14, 23, 5, 12}));
    }
}

TEST(TsWriterSplit, WritingStopsWhenTheRecordingDateRunsBackwards) {
    for (const bool hdv : {true, false}) {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        rig.UseFolder(hdv ? "ts-date-hdv" : "ts-date-mmv");
        ASSERT_EQ(rig.control->SetCheckFlags(M2TS_DEFAULT_CHECK_FLAGS | M2TS_CHECK_STOP_ON_DATE_BREAK), S_OK);
        Bytes stream = CamcorderStream(hdv, 4);
        // From the middle on the aux records say one day earlier (the day byte, BCD 14 to 13).
        const std::vector<size_t> aux = PacketsOn(stream, 0x811);
        const size_t from = *std::lower_bound(aux.begin(), aux.end(), stream.size() / 2);
        for (size_t at : aux) {
            if (at >= from) {
                // HDV: byte 36 of the record behind the PES header; MICROMV: the day of the second
                // pack (0x12) of the private data.
                TsPacket packet;
                ASSERT_TRUE(ParseTsPacket(stream.data() + at, packet));
                const size_t day = hdv ? static_cast<size_t>(packet.payload - stream.data()) + 6 + 36
                                       : static_cast<size_t>(packet.privateData - stream.data()) + 6 + 5 + 2;
                ASSERT_EQ(stream[day] & 0x3F, 0x14);
                stream[day] = static_cast<uint8_t>((stream[day] & 0xC0) | 0x13);
            }
        }
        ASSERT_TRUE(rig.Record(stream));
        const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
        const std::vector<TsEvent> stops = OfCode(events, EC_M2TS_STOPPED);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].param1, M2TS_STOP_DATE_BREAK);
        ExpectPlayable(rig.FileOf(0), hdv);
        Bytes file = ReadFile(rig.FileOf(0));
        if (!hdv) {
            file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kMicroMvHeaderBytes));
        }
        EXPECT_TRUE(file == Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(from)));
        EXPECT_FALSE(FileExists(rig.FileOf(1)));
    }
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// A boundary split through the clean-cut buffer: each stream ends at its own cut in the old file and
// begins there in the new one, the packets on the wrong side of each cut replaced by null packets.
TEST(TsWriterCleanCut, ABoundarySplitCutsEachStreamWhereItsAuxRecordSays) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-boundary");
    ASSERT_EQ(rig.control->SetSplitOptions(M2TS_SPLIT_BY_SIZE | M2TS_SPLIT_AT_BOUNDARY), S_OK);
    const Bytes stream = CamcorderRecordings(true, {3, 3});
    ASSERT_TRUE(rig.Record(stream));
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    std::vector<TsEvent> splits = OfCode(events, EC_M2TS_SPLIT);
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0].split.fileIndex, 1u);
    EXPECT_EQ(splits[0].split.value, 1u);
    EXPECT_EQ(splits[0].split.reason, M2TS_REASON_BOUNDARY);
    ASSERT_FALSE(FileExists(rig.FileOf(2)));
    const Bytes first = ReadFile(rig.FileOf(0));
    const Bytes second = ReadFile(rig.FileOf(1));
    ExpectPlayable(rig.FileOf(0), true);
    ExpectPlayable(rig.FileOf(1), true);
    // The new file begins with the tables; both sides of the cut hold fill packets.
    ASSERT_GT(second.size(), 2 * kTsPacketSize);
    EXPECT_EQ(PacketsOn(second, 0).front(), 0u);
    EXPECT_EQ(PacketsOn(second, 0x100).front(), kTsPacketSize);
    EXPECT_GT(CountPackets(first, 0x1FFF), 0u);
    EXPECT_GT(CountPackets(second, 0x1FFF), 0u);
    EXPECT_EQ(CountPackets(stream, 0x1FFF), 0u);
    // No picture, sound frame or aux record lost or doubled.
    for (const uint16_t pid : {uint16_t{0x810}, uint16_t{0x814}, uint16_t{0x811}, uint16_t{0x815}}) {
        EXPECT_EQ(CountPackets(first, pid, true) + CountPackets(second, pid, true),
                  CountPackets(stream, pid, true))
            << std::hex << pid;
    }
    // The second file's first picture is the second recording's first.
    EXPECT_EQ(CountPackets(second, 0x810, true), CountPackets(stream, 0x810, true) / 2);
}

// A time-code range: nothing before the first stored AUX-V record at the start, the file beginning
// with the tables, and the end cut at the record of the end, whether the record that tells the end
// comes in the sample of the end's record or in a later one (a live unit's samples hold less than a
// frame); without a start, the file begins with the stream (also one that begins inside a GOP, as
// after a rewind) and is cut at the end the same way.
TEST(TsWriterCleanCut, ATimeCodeRangeWritesFromItsStartToItsEnd) {
    struct Case {
        DWORD start;
        int firstFrame; // of the stream
        size_t frames;  // up to frame 74
    };
    for (const Case c :
         {Case{TimeCodeOf(30), 0, 45}, Case{M2TS_NO_TIME_CODE, 0, 75}, Case{M2TS_NO_TIME_CODE, 20, 55}}) {
        for (const size_t sampleBytes : {size_t{188 * 100}, size_t{188 * 4}}) {
            SCOPED_TRACE(std::to_string(c.frames) + " frames from " + std::to_string(c.firstFrame) +
                         ", samples of " + std::to_string(sampleBytes));
            WriterRig rig;
            ASSERT_TRUE(rig.ok());
            rig.UseFolder("ts-range");
            ASSERT_EQ(rig.control->SetCheckFlags(M2TS_DEFAULT_CHECK_FLAGS | M2TS_CHECK_TIME_CODE_RANGE),
                      S_OK);
            ASSERT_EQ(rig.control->SetTimeCodeRange(c.start, TimeCodeOf(75)), S_OK);
            const Bytes stream = CamcorderFrames(c.firstFrame, 149);
            ASSERT_EQ(rig.control->StartWriting(), S_OK);
            ASSERT_TRUE(rig.Deliver(stream, sampleBytes));
            const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
            EXPECT_FALSE(rig.writer->IsWriting());
            const std::vector<TsEvent> stops = OfCode(events, EC_M2TS_STOPPED);
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_EQ(stops[0].param1, M2TS_STOP_AT_MARKER);
            bool endSeen = false;
            for (const TsEvent& event : OfCode(events, EC_M2TS_SPLIT)) {
                endSeen = endSeen || event.param1 == M2TS_STOP_AT_MARKER;
            }
            EXPECT_TRUE(endSeen);
            ExpectPlayable(rig.FileOf(0), true);
            const Bytes file = ReadFile(rig.FileOf(0));
            EXPECT_EQ(PacketsOn(file, 0).front(), 0u);
            EXPECT_EQ(CountPackets(file, 0x810, true), c.frames);
            EXPECT_FALSE(FileExists(rig.FileOf(1)));
        }
    }
}

} // namespace
} // namespace Velmora
