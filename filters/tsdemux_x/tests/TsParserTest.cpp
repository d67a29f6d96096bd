// The splitter's parser over the simulated HDV camcorder's stream (its PAT given the network entry a
// camcorder's carries): the pull-mode scan learns the formats and makes the two outputs, the bytes the
// outputs get are FFmpeg's elementary streams of the same file, whatever the packet size and however
// the buffers split; push mode from the presets or from the stream, and the service events.
#include "PcrEstimate.h"
#include "TsParser.h"

#include "TsTestStreams.h"

#include "DvFrameMaker.h"
#include "DvTestFrames/DvFrames.h"
#include "TestSupport/ScratchFolder.h"
#include "TsStreamMaker.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Velmora::TsDemux {
namespace {

struct Sink final : ISplitterStreamSink {
    HRESULT Deliver(const uint8_t* data, size_t length, int64_t start, bool hasTime) override {
        bytes.insert(bytes.end(), data, data + length);
        if (hasTime) {
            times.push_back(start);
        }
        if (pending) {
            ++discontinuities;
            pending = false;
        }
        ++samples;
        return S_OK;
    }
    void SetDiscontinuity(bool flag) override { pending = flag; }
    Bytes bytes;
    std::vector<int64_t> times;
    bool pending = false;
    int discontinuities = 0;
    int samples = 0;
};

struct Host final : ISplitterHost {
    ISplitterStreamSink* CreateOutputPin(const std::u16string& name, bool video) override {
        names.push_back(name);
        (video ? video_ : audio_) = std::make_unique<Sink>();
        return (video ? video_ : audio_).get();
    }
    void NotifyEvent(LONG code, LONG_PTR kind, LONG_PTR value) override {
        EXPECT_EQ(code, EC_MPEG2TS_NOTIFY);
        events.emplace_back(static_cast<LONG>(kind), value);
    }
    void UpdateInfo() override { ++updates; }
    HRESULT GetStreamTime(int64_t* time) override {
        *time = streamTime;
        return S_OK;
    }
    int Count(LONG kind) const {
        int n = 0;
        for (const auto& event : events) {
            n += event.first == kind ? 1 : 0;
        }
        return n;
    }
    std::vector<std::u16string> names;
    std::unique_ptr<Sink> video_;
    std::unique_ptr<Sink> audio_;
    std::vector<std::pair<LONG, LONG_PTR>> events;
    int updates = 0;
    int64_t streamTime = 0;
};

struct MemorySource final : ISplitterByteSource {
    explicit MemorySource(const Bytes& bytes) : data(bytes) {}
    HRESULT Length(int64_t* total) override {
        *total = static_cast<int64_t>(data.size());
        return S_OK;
    }
    HRESULT SetPosition(int64_t at) override {
        position = static_cast<size_t>(at);
        return S_OK;
    }
    HRESULT Read(uint8_t* buffer, size_t length) override {
        if (position + length > data.size()) {
            return S_FALSE;
        }
        std::memcpy(buffer, data.data() + position, length);
        position += length;
        return S_OK;
    }
    const Bytes& data;
    size_t position = 0;
};

std::unique_ptr<CMPEG2TSParser> MakeParser(Host& host, bool pull, DWORD flags = TSF_NOTIFY_DIT) {
    auto parser = std::make_unique<CMPEG2TSParser>(&host, pull);
    parser->SetVideoPreset(DefaultVideoPreset());
    parser->SetAudioPreset(kDefaultAudioHeader);
    parser->SetFlags(flags);
    return parser;
}

class TsParserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stream_ = new Bytes(HdvStream(45));
        folder_ = new std::string(TestSupport::MakeScratchFolder("tsdemux_parser"));
        const std::string path = *folder_ + "/hdv.m2t";
        TestSupport::WriteFileBytes(path, std::string(stream_->begin(), stream_->end()));
        video_ = new Bytes(FfmpegElementary(path, u"0:v", u"mpeg2video"));
        audio_ = new Bytes(FfmpegElementary(path, u"0:a", u"mp2"));
    }
    static void TearDownTestSuite() {
        delete stream_;
        delete folder_;
        delete video_;
        delete audio_;
    }
    static Bytes* stream_;
    static std::string* folder_;
    static Bytes* video_;
    static Bytes* audio_;
};
Bytes* TsParserTest::stream_ = nullptr;
std::string* TsParserTest::folder_ = nullptr;
Bytes* TsParserTest::video_ = nullptr;
Bytes* TsParserTest::audio_ = nullptr;

TEST_F(TsParserTest, PullScanMakesBothOutputsAndTheOutputsGetFfmpegsStreams) {
    ASSERT_FALSE(video_->empty());
    ASSERT_FALSE(audio_->empty());
    Host host;
    auto parser = MakeParser(host, true);
    MemorySource source(*stream_);
    ASSERT_EQ(parser->InitialScan(&source), S_OK);
    ASSERT_EQ(host.names, (std::vector<std::u16string>{u"Video", u"Audio"}));
    EXPECT_EQ(parser->Video().width, 1440);
    EXPECT_EQ(parser->Video().height, 1080);
    EXPECT_EQ(parser->Audio().wave.nSamplesPerSec, 48000u);
    EXPECT_EQ(host.Count(TSN_STREAMS_FOUND), 0);

    parser->Reset();
    ASSERT_EQ(parser->Parse(stream_->data(), stream_->size()), S_OK);
    const MPEG2TSStreamInfo info = parser->StreamInfo();
    EXPECT_NE(info.pmtPid, 0);
    EXPECT_NE(info.videoPid, 0);
    EXPECT_NE(info.audioPid, 0);
    EXPECT_EQ(host.video_->bytes, *video_);
    EXPECT_EQ(host.audio_->bytes, *audio_);
    ASSERT_FALSE(host.video_->times.empty());
    EXPECT_EQ(host.video_->times.front(), 5005000); // the first picture 0.5005 s in

    // The written elementary streams are what ffprobe calls them.
    const std::string m2v = *folder_ + "/out.m2v";
    TestSupport::WriteFileBytes(m2v, std::string(host.video_->bytes.begin(), host.video_->bytes.end()));
    const DvTestFrames::ProbedMedia probed = DvTestFrames::ProbeMedia(m2v);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, "mpeg2video");
    EXPECT_EQ(probed.streams[0].width, 1440);
    EXPECT_EQ(probed.streams[0].height, 1080);
}

TEST_F(TsParserTest, PacketSizesAndBufferSplitsParseAlike) {
    Bytes headed;
    for (size_t at = 0; at + 188 <= stream_->size(); at += 188) {
        const uint8_t header[4] = {0x00, 0x12, 0x34, 0x56};
        headed.insert(headed.end(), header, header + 4);
        headed.insert(headed.end(), stream_->begin() + static_cast<long>(at),
                      stream_->begin() + static_cast<long>(at) + 188);
    }
    for (size_t split = 1; split <= 192; split += 1) {
        SCOPED_TRACE(split);
        Host host;
        auto parser = MakeParser(host, true);
        MemorySource source(headed);
        ASSERT_EQ(parser->InitialScan(&source), S_OK);
        parser->Reset();
        // Buffers of a size that moves the split through every offset of the packets.
        const size_t piece = 4096 + split;
        for (size_t at = 0; at < headed.size(); at += piece) {
            parser->Parse(headed.data() + at, std::min(piece, headed.size() - at));
        }
        ASSERT_EQ(host.video_->bytes.size(), video_->size());
        EXPECT_TRUE(host.video_->bytes == *video_);
        EXPECT_TRUE(host.audio_->bytes == *audio_);
    }
}

TEST_F(TsParserTest, PushModeFromThePresets) {
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t height;
        int64_t offset; // HD pictures are stamped half a second after the stream time
    };
    for (const Case& c : {Case{"SD preset", 720, 480, 0}, Case{"HD preset", 1440, 1080, 5000000}}) {
        SCOPED_TRACE(c.name);
        Host host;
        auto parser = MakeParser(host, false);
        MPEG2TSVideoInfo preset = DefaultVideoPreset();
        preset.width = c.width;
        preset.height = c.height;
        parser->SetVideoPreset(preset);
        ASSERT_EQ(parser->InitialScan(nullptr), S_OK);
        ASSERT_EQ(host.names, (std::vector<std::u16string>{u"Video", u"Audio"}));
        uint8_t header[4];
        parser->AudioHeader(header);
        EXPECT_EQ(std::memcmp(header, kDefaultAudioHeader, 4), 0);
        EXPECT_EQ(parser->VideoInfo().width, c.width);
        // Running 20 s into the graph's time: the first picture comes 0.5005 s into the stream's own
        // time line, which the next time stamp ties to the graph clock.
        host.streamTime = 20000000;
        parser->Reset();
        parser->Parse(stream_->data(), stream_->size());
        EXPECT_EQ(host.Count(TSN_STREAMS_FOUND), 1);
        EXPECT_EQ(host.video_->bytes, *video_);
        EXPECT_EQ(host.audio_->bytes, *audio_);
        ASSERT_GE(host.video_->times.size(), 2u);
        EXPECT_EQ(host.video_->times[0], 5005000 + c.offset);
        // (The sound's time stamp after it may take the resync: then the picture is up to a frame later.)
        EXPECT_GE(host.video_->times[1], 20000000 + c.offset);
        EXPECT_LE(host.video_->times[1], 20000000 + c.offset + 333667);
        EXPECT_GE(host.video_->discontinuities, 1);
    }
}

TEST_F(TsParserTest, PushModeParsingInputCreatesThePinsAtStop) {
    Host host;
    auto parser = MakeParser(host, false, TSF_PARSE_INPUT | TSF_NOTIFY_VIDEO_CHANGE);
    ASSERT_EQ(parser->InitialScan(nullptr), S_OK);
    EXPECT_TRUE(host.names.empty());
    parser->Reset();
    parser->Parse(stream_->data(), stream_->size());
    EXPECT_EQ(host.Count(TSN_STREAMS_FOUND), 1);
    EXPECT_EQ(host.Count(TSN_VIDEO_CHANGE), 1);
    EXPECT_TRUE(host.names.empty());
    parser->Reset();
    EXPECT_EQ(parser->OnStop(), S_OK);
    EXPECT_EQ(host.Count(TSN_PINS_CREATED), 1);
    EXPECT_EQ(host.names, (std::vector<std::u16string>{u"Video", u"Audio"}));
    EXPECT_EQ(parser->OnStop(), S_FALSE);
}

TEST_F(TsParserTest, SinglePatEntryStopsElementaryProcessing) {
    SimCam::TsStreamMaker maker(true, false, false); // the PAT without the network entry
    Bytes plain;
    maker.Begin(plain);
    SimCamStretch stretch;
    for (int index = 0; index < 15; ++index) {
        maker.Frame(plain, SimCam::PacksOf(stretch, index, false, index));
    }
    Host host;
    auto parser = MakeParser(host, true);
    MemorySource source(plain);
    EXPECT_EQ(parser->InitialScan(&source), kTypeNotAccepted);
    EXPECT_TRUE(host.names.empty());
}

} // namespace
} // namespace Velmora::TsDemux

namespace Velmora::TsDemux {
namespace {

// Hand-made packets: one section or one descriptor loop per packet, payload only.
Bytes SectionPacket(uint16_t pid, uint8_t continuity, const Bytes& section) {
    Bytes k(188, 0xFF);
    k[0] = 0x47;
    k[1] = static_cast<uint8_t>(0x40 | pid >> 8);
    k[2] = static_cast<uint8_t>(pid);
    k[3] = static_cast<uint8_t>(0x10 | (continuity & 0x0F));
    k[4] = 0;
    std::copy(section.begin(), section.end(), k.begin() + 5);
    return k;
}

Bytes DitPacket() {
    return SectionPacket(0x1E, 0, {0x7E, 0x80, 0x01, 0xFF});
}

// A SIT whose loop holds a descriptor 0x80 and then, with `broadcast`, one 0xC2.
Bytes SitPacket(bool broadcast) {
    Bytes s = {0x7F, 0xF0, 0x20, 0xFF, 0xFF, 0xC1, 0x00, 0x00, 0xF0, static_cast<uint8_t>(broadcast ? 7 : 3),
               0x80, 1,    0x00};
    if (broadcast) {
        s.insert(s.end(), {0xC2, 2, 0x00, 0x00});
    }
    return SectionPacket(0x1F, 0, s);
}

// The simulated camcorder's packets with the PMT's registration made "TSMV" with `mode` after it (the
// descriptor made one byte longer, the section too).
Bytes WithSelfEncoded(const Bytes& stream, uint8_t mode) {
    Bytes out;
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        Bytes k(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at) + 188);
        const uint16_t pid = static_cast<uint16_t>((k[1] & 0x1F) << 8 | k[2]);
        const size_t payload = (k[3] & 0x20) != 0 ? 5 + size_t{k[4]} : 4;
        if ((k[1] & 0x40) != 0 && pid != 0 && k[payload + 1 + k[payload]] == 0x02) {
            const size_t s = payload + 1 + k[payload];
            const size_t length = static_cast<size_t>(k[s + 1] & 0x0F) << 8 | k[s + 2];
            Bytes section(k.begin() + static_cast<long>(s),
                          k.begin() + static_cast<long>(s + 3 + length - 4));
            section[11] = static_cast<uint8_t>(section[11] + 1); // program_info_length
            section[13] = 5;                                     // descriptor length
            std::memcpy(section.data() + 14, "TSMV", 4);
            section.insert(section.begin() + 18, mode);
            const size_t newLength = section.size() - 3 + 4;
            section[1] = static_cast<uint8_t>(0xB0 | newLength >> 8);
            section[2] = static_cast<uint8_t>(newLength);
            const uint32_t crc = Crc32(section.data(), section.size());
            for (int i = 0; i < 4; ++i) {
                section.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
            }
            k = SectionPacket(pid, k[3] & 0x0F, section);
        }
        out.insert(out.end(), k.begin(), k.end());
    }
    return out;
}

TEST_F(TsParserTest, ServiceEventsAfterADit) {
    const DWORD all = 0xFFFF & ~TSF_PARSE_INPUT;
    Host host;
    auto parser = MakeParser(host, false, all);
    ASSERT_EQ(parser->InitialScan(nullptr), S_OK);
    const Bytes head(stream_->begin(), stream_->begin() + 188 * 400);
    parser->Parse(head.data(), head.size());
    const size_t before = host.events.size();
    // A DIT, a broadcast SIT and then the stream with "TSMV" (PAL, LP, pause): reported once each.
    Bytes next = DitPacket();
    const Bytes sit = SitPacket(true);
    next.insert(next.end(), sit.begin(), sit.end());
    const Bytes self = WithSelfEncoded(head, 0x80 | 0x60 | 0x01);
    next.insert(next.end(), self.begin(), self.end());
    parser->Parse(next.data(), next.size());
    std::vector<std::pair<LONG, LONG_PTR>> after(host.events.begin() + static_cast<long>(before),
                                                 host.events.end());
    const auto has = [&](LONG kind, LONG_PTR value) {
        return std::count(after.begin(), after.end(), std::make_pair(kind, value)) == 1;
    };
    EXPECT_TRUE(has(TSN_DIT, 0));
    EXPECT_TRUE(has(TSN_BROADCAST, 0));
    EXPECT_TRUE(has(TSN_SELFENC, 1));
    EXPECT_TRUE(has(TSN_VIDEO_SYSTEM, 0x80));
    EXPECT_TRUE(has(TSN_REC_MODE, 1));
    EXPECT_TRUE(has(TSN_PLAY_MODE, 0x60));
    EXPECT_TRUE(has(TSN_STREAMS_FOUND, 0));
    const MPEG2TSStreamInfo info = parser->StreamInfo();
    EXPECT_EQ(info.broadcast, 1);
    EXPECT_EQ(info.selfEncoded, 1);
    EXPECT_EQ(info.videoSystem, 1);
    EXPECT_EQ(info.recMode, 1);
    EXPECT_EQ(info.playMode, 6);

    // A second DIT with the same "TSMV" stream reports no self-encoding again; without the flags nothing.
    host.events.clear();
    parser->SetFlags(TSF_NOTIFY_DIT);
    Bytes again = DitPacket();
    again.insert(again.end(), self.begin(), self.end());
    parser->Parse(again.data(), again.size());
    for (const auto& event : host.events) {
        EXPECT_TRUE(event.first == TSN_DIT || event.first == TSN_STREAMS_FOUND) << event.first;
    }
}

TEST_F(TsParserTest, PtsWrapContinuesTheTimeLine) {
    // Every time stamp moved so that the stream wraps at 2^33 within its first second.
    Bytes wrapped = *stream_;
    const int64_t shift = (int64_t{1} << 33) - 90000 / 2;
    for (size_t at = 0; at + 188 <= wrapped.size(); at += 188) {
        uint8_t* k = wrapped.data() + at;
        const size_t payload = (k[3] & 0x20) != 0 ? 5 + size_t{k[4]} : 4;
        uint8_t* pes = k + payload;
        if ((k[1] & 0x40) == 0 || payload + 14 > 188 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1 ||
            (pes[3] != 0xE0 && pes[3] != 0xC0) || (pes[7] & 0x80) == 0) {
            continue;
        }
        for (int stamp = 0; stamp < ((pes[7] & 0x40) != 0 ? 2 : 1); ++stamp) {
            uint8_t* q = pes + 9 + 5 * stamp;
            int64_t value = int64_t{q[0] >> 1 & 7} << 30 | int64_t{q[1]} << 22 | int64_t{q[2] >> 1} << 15 |
                            int64_t{q[3]} << 7 | q[4] >> 1;
            value = (value + shift) & ((int64_t{1} << 33) - 1);
            q[0] = static_cast<uint8_t>((q[0] & 0xF1) | (value >> 29 & 0x0E));
            q[1] = static_cast<uint8_t>(value >> 22);
            q[2] = static_cast<uint8_t>((value >> 14 & 0xFE) | 1);
            q[3] = static_cast<uint8_t>(value >> 7);
            q[4] = static_cast<uint8_t>((value << 1 & 0xFE) | 1);
        }
    }
    Host plainHost;
    Host wrapHost;
    for (auto [host, bytes] : {std::pair<Host*, const Bytes*>{&plainHost, stream_}, {&wrapHost, &wrapped}}) {
        auto parser = MakeParser(*host, true);
        MemorySource source(*bytes);
        ASSERT_EQ(parser->InitialScan(&source), S_OK);
        parser->Reset();
        parser->Parse(bytes->data(), bytes->size());
    }
    ASSERT_FALSE(plainHost.video_->times.empty());
    EXPECT_EQ(wrapHost.video_->times, plainHost.video_->times);
    EXPECT_EQ(wrapHost.audio_->times, plainHost.audio_->times);
}

TEST(TsParserBoundsTest, OversizedSectionsAndDescriptorLoopsAreRefused) {
    // A PAT claiming more than 1021 bytes is not collected; a PMT whose descriptor claims more than
    // its loop stops the walk there (the byte after it is never taken as the mode byte).
    Host host;
    CMPEG2TSParser parser(&host, false);
    parser.SetFlags(TSF_PARSE_INPUT | 0xFFFE);
    ASSERT_EQ(parser.InitialScan(nullptr), S_OK);
    Bytes pat = SectionPacket(
        0, 0,
        {0x00, 0xB3, 0xFF, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x10, 0x00, 0x01, 0xE1, 0x00});
    parser.Parse(pat.data(), pat.size());
    EXPECT_EQ(parser.StreamInfo().pmtPid, 0x1FFF);

    Host second;
    CMPEG2TSParser other(&second, false);
    other.SetFlags(TSF_PARSE_INPUT);
    ASSERT_EQ(other.InitialScan(nullptr), S_OK);
    pat = SectionPacket(0, 0, {0x00, 0xB0, 17,   0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x00,
                               0xE0, 0x10, 0x00, 0x01, 0xE1, 0x00, 0,    0,    0,    0});
    // program_info_length 6 holding a registration that claims 9 bytes.
    const Bytes pmt = SectionPacket(
        0x100, 0, {0x02, 0xB0, 29,   0x00, 0x01, 0xC1, 0x00, 0x00, 0xE8, 0x10, 0xF0, 6,    0x05, 9, 'T', 'S',
                   'M',  'V',  0x02, 0xE8, 0x10, 0xF0, 0x00, 0x03, 0xE8, 0x11, 0xF0, 0x00, 0,    0, 0,   0});
    Bytes both = pat;
    both.insert(both.end(), pmt.begin(), pmt.end());
    other.Parse(both.data(), both.size());
    const MPEG2TSStreamInfo info = other.StreamInfo();
    EXPECT_EQ(info.pmtPid, 0x100);
    EXPECT_EQ(info.selfEncoded, 0);
    EXPECT_EQ(info.videoPid, 0x810);
    EXPECT_EQ(info.audioPid, 0x811);
}

} // namespace
} // namespace Velmora::TsDemux

namespace Velmora::TsDemux {
namespace {

// Gives every clock reference the value `change` makes of it (modulo 2^33).
template <typename Change> void RewritePcrs(Bytes& stream, Change change) {
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        uint8_t* k = stream.data() + at;
        if ((k[3] & 0x20) == 0 || k[4] == 0 || (k[5] & 0x10) == 0) {
            continue;
        }
        int64_t pcr =
            int64_t{k[6]} << 25 | int64_t{k[7]} << 17 | int64_t{k[8]} << 9 | int64_t{k[9]} << 1 | k[10] >> 7;
        pcr = change(pcr) & ((int64_t{1} << 33) - 1);
        k[6] = static_cast<uint8_t>(pcr >> 25);
        k[7] = static_cast<uint8_t>(pcr >> 17);
        k[8] = static_cast<uint8_t>(pcr >> 9);
        k[9] = static_cast<uint8_t>(pcr >> 1);
        k[10] = static_cast<uint8_t>((k[10] & 0x7F) | (pcr & 1) << 7);
    }
}

// Adds `delta` (modulo 2^33) to every clock reference.
void ShiftPcrs(Bytes& stream, int64_t delta) {
    RewritePcrs(stream, [delta](int64_t pcr) { return pcr + delta; });
}

TEST(PcrEstimateTest, DurationFromTheClockMatchesFfprobe) {
    const Bytes stream = HdvStream(30 * 5 + 10);
    const std::string path = TestSupport::MakeScratchFolder("tsdemux_pcr") + "/hdv.m2t";
    TestSupport::WriteFileBytes(path, std::string(stream.begin(), stream.end()));
    const double probed = FfprobeDuration(path);
    ASSERT_GT(probed, 4.0);

    MemorySource source(stream);
    const PcrEstimate estimate = EstimateFromPcrs(source);
    ASSERT_TRUE(estimate.found);
    EXPECT_EQ(estimate.duration % 10000000, 0);
    EXPECT_LE(static_cast<double>(estimate.duration) / 1e7, probed);
    EXPECT_GT(static_cast<double>(estimate.duration) / 1e7, probed - 1.0);
    const double meanRate = static_cast<double>(stream.size()) * 8 / probed;
    EXPECT_NEAR(estimate.bitRate, meanRate, meanRate * 0.1);

    // A clock that wraps between the first and the last reference gives the same answer.
    Bytes wrapped = stream;
    ShiftPcrs(wrapped, (int64_t{1} << 33) - 90000 * 2);
    MemorySource wrappedSource(wrapped);
    const PcrEstimate again = EstimateFromPcrs(wrappedSource);
    EXPECT_EQ(again.duration, estimate.duration);
    EXPECT_EQ(again.bitRate, estimate.bitRate);

    // Seeks: whole seconds of bytes at that rate; past the end, a second before it.
    const auto length = static_cast<int64_t>(stream.size());
    EXPECT_EQ(BytePositionOf(25000000, estimate.bitRate, length), 2 * int64_t{estimate.bitRate / 8});
    EXPECT_EQ(BytePositionOf(estimate.duration * 10, estimate.bitRate, length),
              length - estimate.bitRate / 8);

    // A short file is searched in one block; a file without clock references has no estimate.
    const Bytes shortFile(stream.begin(), stream.begin() + 188 * 500);
    MemorySource shortSource(shortFile);
    EXPECT_TRUE(EstimateFromPcrs(shortSource).found);
    const Bytes noClock(188 * 10, 0x47);
    MemorySource noClockSource(noClock);
    const PcrEstimate none = EstimateFromPcrs(noClockSource);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.bitRate, 0u);
}

// A damaged clock that moves one tick over the whole file gives the largest rate the field holds,
// not an overflowed one.
TEST(PcrEstimateTest, AClockThatBarelyMovesGivesTheLargestRate) {
    Bytes stream = HdvStream(30 * 5 + 10);
    bool first = true;
    RewritePcrs(stream, [&first](int64_t) {
        const int64_t value = first ? 1000 : 1001;
        first = false;
        return value;
    });
    MemorySource source(stream);
    const PcrEstimate estimate = EstimateFromPcrs(source);
    ASSERT_TRUE(estimate.found);
    EXPECT_EQ(estimate.duration, 0);
    EXPECT_EQ(estimate.bitRate, UINT32_MAX);
}

} // namespace
} // namespace Velmora::TsDemux
