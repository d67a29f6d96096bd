// The splitter from its server library in graphs: pulled from a transport-stream file through the
// file source, and pushed live by a push source, with a dump sink on each output; what reaches the
// sinks against FFmpeg's elementary streams of the same file, the seeking answers, the clock, the
// settings and the events.
#include "SplitterFilter.h"
#include "TsTestStreams.h"

#include "COM/ClassRegistry.h"
#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "DvFrameMaker.h"
#include "DvTestFrames/DvFrames.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Allocator.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "TsStreamMaker.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Velmora {
namespace {

using TsDemux::Bytes;

// A log that was never written gives an empty list, not an error, so callers check the number of
// lines before indexing. The dump sink's log holds lines such as "newsegment 0" and "eos", and one
// line for each sample, which begins with its byte count and ends with its flags.
std::vector<std::string> LogLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The result of FindPin is dropped; a pin that is not found shows as an empty pointer, which is
// what the callers test.
ComPtr<IPin> FindPinOf(IBaseFilter* filter, const char16_t* name) {
    ComPtr<IPin> pin;
    filter->FindPin(name, pin.Out());
    return pin;
}

// The names come in the enumerator's order, so a comparison with an expected list checks the order
// of the pins as well as their presence. Anything but S_OK from Next ends the walk.
std::vector<std::u16string> PinNames(IBaseFilter* filter) {
    std::vector<std::u16string> names;
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Out()))) {
        return names;
    }
    for (IPin* pin = nullptr; pins->Next(1, &pin, nullptr) == S_OK;) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the owning filter. Without this release
        // each listing would leave the filter with one more reference per pin, and it would never
        // be destroyed.
        if (info.pFilter != nullptr) {
            info.pFilter->Release();
        }
        names.emplace_back(info.achName);
        pin->Release();
    }
    return names;
}

// The whole seconds between a stream's first clock reference and its largest; -1 without one.
int64_t PcrSpanSeconds(const Bytes& stream) {
    int64_t first = -1;
    int64_t largest = -1;
    // Walks whole 188-byte packets and so expects the stream to begin on a packet boundary; a
    // partial packet at the end is ignored. The packet identifier is not looked at, so the clock
    // references of the entire stream are taken as one clock.
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        const uint8_t* k = stream.data() + at;
        // A clock reference is present when the packet has an adaptation field (0x20 in the fourth
        // byte), that field is at least 7 bytes long (one of flags and six of clock) and its flags
        // announce the clock (0x10). The length is tested before the flags because an empty field
        // has no flags byte.
        if ((k[3] & 0x20) == 0 || k[4] < 7 || (k[5] & 0x10) == 0) {
            continue;
        }
        // The 33-bit base in 90 kHz ticks: 32 bits from four bytes and the last from the top bit
        // of the fifth; the 27 MHz extension is left out. For example the bytes 00 00 AF C8 00
        // give 175 * 512 + 200 * 2 = 90000, exactly one second.
        const int64_t base =
            int64_t{k[6]} << 25 | int64_t{k[7]} << 17 | int64_t{k[8]} << 9 | int64_t{k[9]} << 1 | k[10] >> 7;
        first = first < 0 ? base : first;
        largest = std::max(largest, base);
    }
    // The division drops the fraction: a span of 899999 ticks counts as 9 seconds, not 10. A
    // stream with a single clock reference gives 0, which keeps it apart from the -1 of a stream
    // with none.
    return first < 0 ? -1 : (largest - first) / 90000;
}

// Empty both when the pin does not exist and when it does not offer seeking, so one test of the
// result covers both cases.
ComPtr<IMediaSeeking> SeekingOf(IBaseFilter* filter, const char16_t* pin) {
    ComPtr<IPin> found = FindPinOf(filter, pin);
    return found ? found.As<IMediaSeeking>(IID_IMediaSeeking) : ComPtr<IMediaSeeking>();
}

// The events of `kind` among `events`.
int CountKind(const std::vector<GraphEvent>& events, LONG kind) {
    // The code is compared as well as the first parameter, because that parameter is a kind only
    // in the splitter's own events; in others, such as EC_COMPLETE, it means something else and
    // could equal `kind` by chance.
    return static_cast<int>(std::count_if(events.begin(), events.end(), [kind](const GraphEvent& event) {
        return event.code == EC_MPEG2TS_NOTIFY && event.param1 == kind;
    }));
}

// A splitter in a graph with a dump sink for each of its outputs, fed by a file source or a push source.
class SplitterRig {
public:
    // A constructor cannot return a failure, so a splitter that could not be loaded shows as an
    // empty `splitter`, which the tests assert before anything else. Each sink writes two files in
    // the scratch folder: the bytes it received ("video", "audio") and a log of what arrived
    // ("video.txt", "audio.txt").
    explicit SplitterRig(const char* name) {
        splitter = FilterFromModule(TSDEMUX_MODULE, CLSID_MPEG2TSSplitter);
        folder = TestSupport::MakeScratchFolder(name);
        settings = splitter.As<IMPEG2TSSplitter>(IID_IMPEG2TSSplitter);
        if (!splitter || !graph.ok() ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/video"), videoSink.Out())) ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/audio"), audioSink.Out()))) {
            return;
        }
        graph.Add(splitter.get(), u"splitter");
        graph.Add(videoSink.get(), u"video");
        graph.Add(audioSink.get(), u"audio");
    }
    // The file source reading `path`, connected to the splitter's input (with `type` when given).
    HRESULT ConnectFile(const std::string& path, const AM_MEDIA_TYPE* type = nullptr) {
        HRESULT hr = CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                      source.OutVoid());
        if (FAILED(hr)) {
            return hr;
        }
        // The file is loaded before the connection is made, because the splitter examines the
        // stream while connecting: right after this method returns, the tests already read the
        // stream record and the video format from `settings`.
        hr =
            source.As<IFileSourceFilter>(IID_IFileSourceFilter)->Load(Os::Utf8ToUtf16(path).c_str(), nullptr);
        if (FAILED(hr)) {
            return hr;
        }
        graph.Add(source.get(), u"file");
        return graph.Connect(source.get(), splitter.get(), u"Output", u"Input", type);
    }
    // A push source of transport stream connected to the splitter's input.
    HRESULT ConnectPush() {
        const AM_MEDIA_TYPE type = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT);
        HRESULT hr = CreatePushSource(type, source.Out());
        if (FAILED(hr)) {
            return hr;
        }
        // The same source is kept under two interfaces: `source` for the graph and its pins,
        // `push` for PushStream, which may therefore be called only after a successful
        // ConnectPush.
        push = source.As<IPushSource>(IID_IPushSource);
        graph.Add(source.get(), u"push");
        return graph.Connect(source.get(), splitter.get(), u"Output", u"Input", &type);
    }
    // Both outputs must already exist. They do after a connection to a file or to a push source
    // with the presets, but when the splitter parses its pushed input they appear only once the
    // graph has been stopped.
    bool ConnectOutputs() {
        return graph.Connect(splitter.get(), videoSink.get(), u"Video") == S_OK &&
               graph.Connect(splitter.get(), audioSink.get(), u"Audio") == S_OK;
    }
    // Pushes `stream` in 64 KiB buffers, the one at byte `discontinuityAt` (when not negative) marked
    // as a discontinuity, or with `pause` the graph paused and run again before it; then the end of
    // the stream.
    void PushStream(const Bytes& stream, long discontinuityAt = -1, bool pause = false) {
        // The buffer size is deliberately not tied to the packet size: 65536 is 348 packets of 188
        // bytes and 112 bytes more, so packets straddle the buffers and the splitter has to join
        // them for the output to match.
        constexpr size_t kBuffer = 65536;
        for (size_t at = 0; at < stream.size(); at += kBuffer) {
            const size_t length = std::min(kBuffer, stream.size() - at);
            // The position is compared with the start of each buffer, so it has to be a multiple
            // of 65536 to have an effect. Setting it to -1 after the pause keeps the buffer that
            // follows from also being marked as a discontinuity, so the two causes are tested
            // apart.
            if (pause && at == static_cast<size_t>(discontinuityAt)) {
                EXPECT_EQ(graph.Pause(), S_OK);
                EXPECT_EQ(graph.Run(), S_OK);
                discontinuityAt = -1;
            }
            const DWORD flags =
                discontinuityAt >= 0 && at == static_cast<size_t>(discontinuityAt) ? PUSH_DISCONTINUITY : 0;
            // Delivered without time stamps; the two zero times are placeholders that
            // PUSH_NO_TIMES declares invalid. Each buffer has to be accepted, so a splitter that
            // rejects data in the middle of the stream is noticed here and not only in the final
            // comparison.
            EXPECT_EQ(
                push->Deliver(stream.data() + at, static_cast<LONG>(length), 0, 0, flags | PUSH_NO_TIMES),
                S_OK);
        }
        push->DeliverEndOfStream();
    }
    // Waits for the graph's completion (the events before it kept in `events`).
    bool WaitComplete() {
        GraphEvent event{};
        // The graph reports completion only after both connected sinks have received the end of
        // the stream, so by then neither output has more to deliver. A wait that runs out returns
        // false, and the test fails instead of hanging.
        return graph.WaitFor(EC_COMPLETE, event, 20000, &events);
    }
    Bytes VideoBytes() const { return TestSupport::ReadFileData(folder + "/video"); }
    Bytes AudioBytes() const { return TestSupport::ReadFileData(folder + "/audio"); }

    // Members are destroyed in reverse order, so the interface pointers below are released first
    // and the graph goes last.
    TestGraph graph;
    ComPtr<IBaseFilter> splitter, source, videoSink, audioSink;
    ComPtr<IMPEG2TSSplitter> settings;
    ComPtr<IPushSource> push;
    std::string folder;
    std::vector<GraphEvent> events;
};

// The HDV fixture, ten seconds of the simulated camcorder's stream, copied into the suite's own
// folder (FFmpeg's copies of its two streams are written beside it), with those copies.
class SplitterFilterTest : public ::testing::Test {
protected:
    // Runs once for the suite, so FFmpeg extracts the two reference streams a single time and the
    // tests share them. They must treat these objects as read-only, since a change in one test
    // would show in the next. The file has to be on disk before FFmpeg is asked to read it.
    static void SetUpTestSuite() {
        stream_ = new Bytes(TestSupport::ReadFileData(MediaFixtures::FixturePath("hdv_ntsc_10s.m2t")));
        path_ = new std::string(TestSupport::MakeScratchFolder("tsdemux_filter") + "/hdv_ntsc_10s.m2t");
        TestSupport::WriteFileBytes(*path_, std::string(stream_->begin(), stream_->end()));
        video_ = new Bytes(TsDemux::FfmpegElementary(*path_, u"0:v", u"mpeg2video"));
        audio_ = new Bytes(TsDemux::FfmpegElementary(*path_, u"0:a", u"mp2"));
    }
    static void TearDownTestSuite() {
        delete stream_;
        delete path_;
        delete video_;
        delete audio_;
    }
    static Bytes* stream_;
    static std::string* path_;
    static Bytes* video_;
    static Bytes* audio_;
};
Bytes* SplitterFilterTest::stream_ = nullptr;
std::string* SplitterFilterTest::path_ = nullptr;
Bytes* SplitterFilterTest::video_ = nullptr;
Bytes* SplitterFilterTest::audio_ = nullptr;

TEST_F(SplitterFilterTest, PulledFromAFileTheOutputsCarryFfmpegsStreams) {
    // Without these two checks a failed extraction would leave empty references, and a splitter
    // that delivered nothing would then compare equal to them.
    ASSERT_FALSE(video_->empty());
    ASSERT_FALSE(audio_->empty());
    SplitterRig rig("tsdemux_pull");
    ASSERT_TRUE(rig.splitter);
    ASSERT_EQ(rig.ConnectFile(*path_), S_OK);
    // The outputs are there as soon as the input is connected, before the graph has run, because a
    // file can be examined during the connection.
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input", u"Video", u"Audio"}));

    // A file is read at its own pace: no clock.
    ComPtr<IReferenceClock> clock = rig.splitter.As<IReferenceClock>(IID_IReferenceClock);
    EXPECT_FALSE(clock);

    // The stream's identities are those ffprobe finds in the file.
    MPEG2TSStreamInfo info{};
    ASSERT_EQ(rig.settings->GetStreamInfo(&info), S_OK);
    // ffprobe prints the program's identifier in decimal, which the stream extraction reads
    // directly, but the stream identifiers in hexadecimal, hence the base 16 below. If nothing is
    // printed, `pmtPid` stays 0.
    std::istringstream pmt(TsDemux::FfprobeEntries(*path_, u"program=pmt_pid"));
    int pmtPid = 0;
    pmt >> pmtPid;
    EXPECT_EQ(info.pmtPid, pmtPid);
    const std::string videoId = TsDemux::FfprobeEntries(*path_, u"stream=id", u"v:0");
    const std::string audioId = TsDemux::FfprobeEntries(*path_, u"stream=id", u"a:0");
    // std::stoi throws on an empty string, so an identifier that ffprobe did not report has to end
    // the test here.
    ASSERT_FALSE(videoId.empty());
    ASSERT_FALSE(audioId.empty());
    EXPECT_EQ(info.videoPid, std::stoi(videoId, nullptr, 16));
    EXPECT_EQ(info.audioPid, std::stoi(audioId, nullptr, 16));

    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    EXPECT_TRUE(rig.VideoBytes() == *video_);
    EXPECT_TRUE(rig.AudioBytes() == *audio_);

    // What the outputs wrote is MPEG-2 1440x1080 and MPEG audio to ffprobe.
    const std::string m2v = rig.folder + "/out.m2v";
    const std::string mp2 = rig.folder + "/out.mp2";
    const Bytes video = rig.VideoBytes();
    const Bytes audio = rig.AudioBytes();
    TestSupport::WriteFileBytes(m2v, std::string(video.begin(), video.end()));
    TestSupport::WriteFileBytes(mp2, std::string(audio.begin(), audio.end()));
    const DvTestFrames::ProbedMedia probedVideo = DvTestFrames::ProbeMedia(m2v);
    ASSERT_EQ(probedVideo.streams.size(), 1u);
    EXPECT_EQ(probedVideo.streams[0].codec, "mpeg2video");
    EXPECT_EQ(probedVideo.streams[0].width, 1440);
    EXPECT_EQ(probedVideo.streams[0].height, 1080);
    const DvTestFrames::ProbedMedia probedAudio = DvTestFrames::ProbeMedia(mp2);
    ASSERT_EQ(probedAudio.streams.size(), 1u);
    EXPECT_EQ(probedAudio.streams[0].codec, "mp2");

    // Each output began with a new segment at 0 and a discontinuous sample.
    for (const std::string& log : {rig.folder + "/video.txt", rig.folder + "/audio.txt"}) {
        const std::vector<std::string> lines = LogLines(log);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "newsegment 0");
        // The flags are the number after the last space of the sample's line. Only the
        // discontinuity bit is tested, since other flags may be set with it. The size check above
        // guarantees that there is a line after the segment's.
        EXPECT_NE(std::stoi(lines[1].substr(lines[1].rfind(' ') + 1)) & PUSH_DISCONTINUITY, 0) << lines[1];
    }
}

// The media fixtures' HDV file, muxed by FFmpeg (pictures in PES packets of no stated length), its PAT
// given the network entry: the outputs carry what FFmpeg copies out of the same file.
TEST(SplitterFilterFixtureTest, FfmpegsHdvFileSplitsIntoItsTwoStreams) {
    const Bytes fixture = TestSupport::ReadFileData(MediaFixtures::FixturePath("hdv.m2t"));
    ASSERT_FALSE(fixture.empty());
    Bytes stream = fixture;
    // The entry is added before the file is written, so the splitter and FFmpeg read the same
    // changed file. The splitter needs it: a file whose table lists only its program is refused,
    // as AFileWithoutTheNetworkEntryIsRefused shows.
    TsDemux::AddNetworkEntry(stream);
    SplitterRig rig("tsdemux_fixture");
    ASSERT_TRUE(rig.splitter);
    const std::string path = rig.folder + "/hdv.m2t";
    TestSupport::WriteFileBytes(path, std::string(stream.begin(), stream.end()));
    const Bytes video = TsDemux::FfmpegElementary(path, u"0:v", u"mpeg2video");
    const Bytes audio = TsDemux::FfmpegElementary(path, u"0:a", u"mp2");
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(audio.empty());
    ASSERT_EQ(rig.ConnectFile(path), S_OK);
    MPEG2TSVideoInfo info{};
    ASSERT_EQ(rig.settings->GetVideoInfo(&info), S_OK);
    EXPECT_EQ(info.width, 1440);
    EXPECT_EQ(info.height, 1080);
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    EXPECT_TRUE(rig.VideoBytes() == video);
    EXPECT_TRUE(rig.AudioBytes() == audio);
}

// A file source whose reader insists on an allocator of its own (it never reads: the splitter then
// takes what is pushed to it).
class OwnAllocatorReader;

class OwnAllocatorPin final : public CBasePin, public IAsyncReader {
public:
    OwnAllocatorPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBasePin(u"OwnAllocatorPin", filter, lock, hr, u"Output", PINDIR_OUTPUT) {}
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // The reader interface has to be answered here, as the base pin does not know it. Without
        // it the splitter would see a plain output pin, and the choice between pulling and being
        // pushed would never be put to the test.
        if (iid == IID_IAsyncReader) {
            return GetInterface(static_cast<IAsyncReader*>(this), object);
        }
        return CBasePin::NonDelegatingQueryInterface(iid, object);
    }
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    // One type is offered, at position 0. It is initialised first so that nothing the caller's
    // structure held before, such as a format block, remains beside the two identifiers.
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->SetType(&MEDIATYPE_Stream);
        type->SetSubtype(&MEDIASUBTYPE_MPEG2_TRANSPORT);
        return S_OK;
    }
    // End of stream and flushing are calls made on input pins by what lies upstream; this output
    // has nothing to do for them.
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }
    // The allocator the caller proposes is ignored (its parameter has no name) and a new one is
    // returned in its place, with the properties asked for. This substitution is the behaviour the
    // test is about: the splitter gets back a different allocator from the one it offered.
    HRESULT RequestAllocator(IMemAllocator*, ALLOCATOR_PROPERTIES* properties,
                             IMemAllocator** actual) override {
        *actual = CMemAllocator::Create();
        ALLOCATOR_PROPERTIES got{};
        return *actual != nullptr ? (*actual)->SetProperties(properties, &got) : E_OUTOFMEMORY;
    }
    // Every way of reading is refused, so whatever the splitter shows after connecting to this pin
    // cannot have been learned from its data.
    HRESULT Request(IMediaSample*, DWORD_PTR) override { return E_NOTIMPL; }
    HRESULT WaitForNext(DWORD, IMediaSample**, DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT SyncReadAligned(IMediaSample*) override { return E_NOTIMPL; }
    HRESULT SyncRead(LONGLONG, LONG, BYTE*) override { return E_NOTIMPL; }
    // Claims 1000 packets, 188000 bytes, all available, so the length alone gives no reason to
    // turn the source down. No data stands behind it.
    HRESULT Length(LONGLONG* total, LONGLONG* available) override {
        *total = *available = 188 * 1000;
        return S_OK;
    }
};

class OwnAllocatorReader final : public CBaseFilter {
public:
    explicit OwnAllocatorReader(HRESULT* hr)
        : CBaseFilter(u"OwnAllocatorReader", nullptr, &m_lock, GUID_NULL, hr), m_pin(this, &m_lock, hr) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

private:
    // Declared before the pin, which keeps a pointer to it: the pin is destroyed first, while the
    // lock still exists.
    CCritSec m_lock;
    OwnAllocatorPin m_pin;
};

TEST(SplitterFilterReaderTest, AReaderInsistingOnItsOwnAllocatorMakesALiveConnection) {
    SplitterRig rig("tsdemux_own_allocator");
    ASSERT_TRUE(rig.splitter);
    HRESULT hr = S_OK;
    auto* reader = new OwnAllocatorReader(&hr);
    ASSERT_EQ(hr, S_OK);
    ComPtr<IBaseFilter> source;
    // A new filter starts with no references. This query gives it the first, held by `source`,
    // which from then on owns the object; `reader` is only a plain pointer to it.
    reader->NonDelegatingQueryInterface(IID_IBaseFilter, source.OutVoid());
    ASSERT_TRUE(source);
    ASSERT_EQ(rig.graph.Add(source.get(), u"reader"), S_OK);
    ASSERT_EQ(rig.graph.Connect(source.get(), rig.splitter.get()), S_OK);
    // Live: the outputs of the presets at once, a clock and no seeking.
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input", u"Video", u"Audio"}));
    EXPECT_TRUE(rig.splitter.As<IReferenceClock>(IID_IReferenceClock));
    ComPtr<IMediaSeeking> seeking = SeekingOf(rig.splitter.get(), u"Video");
    ASSERT_TRUE(seeking);
    // Asks for the six capabilities from absolute seeking to reading the duration. E_FAIL means
    // that none of them is present; a pin with only some of them would answer S_FALSE.
    DWORD capabilities = 0x3F;
    EXPECT_EQ(seeking->CheckCapabilities(&capabilities), E_FAIL);
}

// The MICROMV fixture, the simulated camcorder's standard-definition stream: each input buffer's
// samples go out at once, and the PMT's "TSMV" registration shows in the stream record.
TEST(SplitterFilterMicroMvTest, AMicroMvFileSplitsAndIsSelfEncoded) {
    SplitterRig rig("tsdemux_micromv");
    ASSERT_TRUE(rig.splitter);
    const Bytes stream = TestSupport::ReadFileData(MediaFixtures::FixturePath("micromv_ntsc_10s.mmv"));
    ASSERT_FALSE(stream.empty());
    const std::string path = rig.folder + "/micromv_ntsc_10s.mmv";
    TestSupport::WriteFileBytes(path, std::string(stream.begin(), stream.end()));
    const Bytes video = TsDemux::FfmpegElementary(path, u"0:v", u"mpeg2video");
    const Bytes audio = TsDemux::FfmpegElementary(path, u"0:a", u"mp2");
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(audio.empty());
    ASSERT_EQ(rig.ConnectFile(path), S_OK);
    MPEG2TSVideoInfo info{};
    ASSERT_EQ(rig.settings->GetVideoInfo(&info), S_OK);
    EXPECT_EQ(info.width, 720);
    MPEG2TSStreamInfo streamInfo{};
    ASSERT_EQ(rig.settings->GetStreamInfo(&streamInfo), S_OK);
    EXPECT_EQ(streamInfo.selfEncoded, 1);
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    EXPECT_TRUE(rig.VideoBytes() == video);
    EXPECT_TRUE(rig.AudioBytes() == audio);
}

// A file whose PAT lists only its program (no network entry) offers nothing to split.
TEST_F(SplitterFilterTest, AFileWithoutTheNetworkEntryIsRefused) {
    Bytes plain;
    SimCam::TsStreamMaker maker(true, false, false); // the PAT without the network entry
    maker.Begin(plain);
    SimCamStretch stretch;
    for (int index = 0; index < 15; ++index) {
        maker.Frame(plain, SimCam::PacksOf(stretch, index, false, index));
    }
    SplitterRig rig("tsdemux_single_pat");
    ASSERT_TRUE(rig.splitter);
    const std::string path = rig.folder + "/plain.m2t";
    TestSupport::WriteFileBytes(path, std::string(plain.begin(), plain.end()));
    const AM_MEDIA_TYPE type = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT);
    // The type passed in names a transport stream, which the input accepts as such, so the refusal
    // comes from what the file contains. The checks below make sure that nothing is left half
    // done: no outputs were created and the input has no peer.
    EXPECT_EQ(rig.ConnectFile(path, &type), static_cast<HRESULT>(0x8004022Au));
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input"}));
    ComPtr<IPin> input = FindPinOf(rig.splitter.get(), u"Input");
    ComPtr<IPin> peer;
    EXPECT_EQ(input->ConnectedTo(peer.Out()), VFW_E_NOT_CONNECTED);
}

TEST_F(SplitterFilterTest, FromAFileDurationRateAndPositions) {
    SplitterRig rig("tsdemux_seeking");
    ASSERT_TRUE(rig.splitter);
    ASSERT_EQ(rig.ConnectFile(*path_), S_OK);
    ComPtr<IMediaSeeking> video = SeekingOf(rig.splitter.get(), u"Video");
    ComPtr<IMediaSeeking> audio = SeekingOf(rig.splitter.get(), u"Audio");
    ASSERT_TRUE(video);
    ASSERT_TRUE(audio);

    // Whole seconds between the first and the largest clock reference (the clock of the file only
    // rises, so the last window holds its largest), within what ffprobe reads.
    const double probed = TsDemux::FfprobeDuration(*path_);
    ASSERT_GT(probed, 9.0);
    const int64_t span = PcrSpanSeconds(*stream_);
    ASSERT_GE(span, 9);
    // Times are in units of 100 ns, so a span of 9 whole seconds has to be reported as 90000000.
    // As the fraction was dropped, the result cannot exceed what ffprobe measures. Until a stop is
    // set, the stop position is the duration.
    LONGLONG duration = 0;
    ASSERT_EQ(video->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, span * UNITS);
    EXPECT_LE(static_cast<double>(duration) / UNITS, probed);
    LONGLONG stop = 0;
    EXPECT_EQ(video->GetStopPosition(&stop), S_OK);
    EXPECT_EQ(stop, duration);

    DWORD capabilities = 0;
    EXPECT_EQ(video->GetCapabilities(&capabilities), S_OK);
    EXPECT_EQ(capabilities, 0x3Fu);
    for (IMediaSeeking* pin : {video.get(), audio.get()}) {
        EXPECT_EQ(pin->SetRate(1.0), S_OK);
        // Normal speed is the only rate taken, on both outputs: faster, slower, backwards and zero
        // are all refused with the same code.
        for (const double rate : {2.0, 0.5, -1.0, 0.0}) {
            EXPECT_EQ(pin->SetRate(rate), static_cast<HRESULT>(0x8004025Cu)) << rate;
        }
        EXPECT_EQ(pin->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME), S_OK);
        EXPECT_EQ(pin->IsFormatSupported(&TIME_FORMAT_BYTE), S_FALSE);
    }
    LONGLONG start = 2 * UNITS;
    LONGLONG end = 3 * UNITS;
    // Positions are set through the video output alone. The audio output is cut from the same
    // input, so a seek on video moves it too, and it refuses to set positions itself although it
    // answers the other questions.
    EXPECT_EQ(
        audio->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &end, AM_SEEKING_AbsolutePositioning),
        E_NOTIMPL);

    // A seek to 2 s with a stop at 3 s: the outputs start a segment at 2 s and get about a second.
    ASSERT_EQ(
        video->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &end, AM_SEEKING_AbsolutePositioning),
        S_OK);
    // Read back before the graph has run: the seek is remembered while the filter is stopped and
    // takes effect when reading begins.
    LONGLONG current = 0;
    ASSERT_EQ(video->GetPositions(&current, &stop), S_OK);
    EXPECT_EQ(current, 2 * UNITS);
    EXPECT_EQ(stop, 3 * UNITS);
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    const std::vector<std::string> lines = LogLines(rig.folder + "/video.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "newsegment 20000000");
    const double got = static_cast<double>(rig.VideoBytes().size());
    // The average size of one second of video, used as a yardstick because pictures differ in size
    // and a cut does not fall exactly on the second. If the stream held 30 MB in 10 s, the second
    // would be 3 MB and anything between 1.5 and 6 MB would pass.
    const double second = static_cast<double>(video_->size()) / probed;
    EXPECT_GT(got, second / 2);
    EXPECT_LT(got, second * 2);
}

// A seek while the reader runs (the graph paused) flushes the outputs and reads on from the new place.
TEST_F(SplitterFilterTest, ASeekWhileReadingFlushesAndStartsANewSegment) {
    SplitterRig rig("tsdemux_active_seek");
    ASSERT_TRUE(rig.splitter);
    ASSERT_EQ(rig.ConnectFile(*path_), S_OK);
    ASSERT_TRUE(rig.ConnectOutputs());
    ComPtr<IMediaSeeking> video = SeekingOf(rig.splitter.get(), u"Video");
    ASSERT_TRUE(video);
    ASSERT_EQ(rig.graph.Pause(), S_OK);
    LONGLONG start = 4 * UNITS;
    // AM_SEEKING_NoPositioning makes the splitter ignore this 0 and keep the stop it has, which is
    // the end of the file.
    LONGLONG stop = 0;
    ASSERT_EQ(video->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_NoPositioning),
              S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    const std::vector<std::string> lines = LogLines(rig.folder + "/video.txt");
    // Searched from the end, because the reading begun by the pause may have logged an earlier
    // segment at 0 before the seek. Only the segment that was started last tells where reading
    // went on.
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& line) { return line.rfind("newsegment", 0) == 0; });
    ASSERT_NE(last, lines.rend());
    EXPECT_EQ(*last, "newsegment 40000000");
    // From 4 s on: the pictures' bytes of the rest of the file, within a second.
    size_t after = 0;
    // Walks back from the last line to the last segment and adds the byte count that begins each
    // sample's line. The "eos" line has no number, and std::stoul would throw on it.
    for (auto line = lines.rbegin(); line != last; ++line) {
        if (*line != "eos") {
            after += std::stoul(*line);
        }
    }
    const double seconds = TsDemux::FfprobeDuration(*path_);
    ASSERT_GT(seconds, 5.0);
    const double second = static_cast<double>(video_->size()) / seconds;
    // For a file of 10 s, a seek to 4 s leaves about 6 s of video, and the limits are 5 and 7
    // times the average second. The check for more than 5 s above keeps the lower limit positive.
    EXPECT_GT(static_cast<double>(after), second * (seconds - 5.0));
    EXPECT_LT(static_cast<double>(after), second * (seconds - 3.0));
}

TEST_F(SplitterFilterTest, PushedWithThePresetsAndAClock) {
    SplitterRig rig("tsdemux_presets");
    ASSERT_TRUE(rig.splitter);
    ASSERT_EQ(rig.ConnectPush(), S_OK);
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input", u"Video", u"Audio"}));
    ComPtr<IReferenceClock> clock = rig.splitter.As<IReferenceClock>(IID_IReferenceClock);
    ASSERT_TRUE(clock);
    REFERENCE_TIME first = 0;
    REFERENCE_TIME second = 0;
    EXPECT_EQ(clock->GetTime(&first), S_OK);
    EXPECT_EQ(clock->GetTime(&second), S_OK);
    EXPECT_GE(second, first);

    MPEG2TSVideoInfo video{};
    // Nothing has been pushed yet, so these values can only be the presets. They differ from the
    // fixture, whose pictures are 1440x1080, which lets the parsing test tell the two apart.
    ASSERT_EQ(rig.settings->GetVideoInfo(&video), S_OK);
    EXPECT_EQ(video.profile, 4);
    EXPECT_EQ(video.level, 8);
    EXPECT_EQ(video.aspectRatio, 2);
    EXPECT_EQ(video.frameRateCode, 4);
    EXPECT_EQ(video.width, 720);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.bitRate, 12000000u);
    EXPECT_EQ(video.vbvBytes, 229376u);
    EXPECT_EQ(video.loadIntraMatrix, 0);
    EXPECT_EQ(video.loadNonIntraMatrix, 1);
    const uint8_t testModel5[64] = {16, 17, 17, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21,
                                    21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23, 23,
                                    23, 23, 23, 23, 24, 24, 24, 25, 24, 24, 24, 25, 26, 26, 26, 26,
                                    25, 27, 27, 27, 27, 27, 28, 28, 28, 28, 30, 30, 30, 31, 31, 33};
    EXPECT_EQ(std::memcmp(video.nonIntraMatrix, testModel5, 64), 0);
    DWORD header = 0;
    ASSERT_EQ(rig.settings->GetAudioHeader(&header), S_OK);
    EXPECT_EQ(header, 0x0CC4FCFFu); // FF FC C4 0C in stream order
    DWORD flags = 0;
    ASSERT_EQ(rig.settings->GetNotifyFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0x2u);

    // A live stream has no duration and no seeking.
    ComPtr<IMediaSeeking> seeking = SeekingOf(rig.splitter.get(), u"Video");
    ASSERT_TRUE(seeking);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL);
    // Starts with bits set, so that a call which returned S_OK without writing the answer would be
    // caught; `pushFlags` below starts at 1 for the same reason.
    DWORD capabilities = 0x3F;
    EXPECT_EQ(seeking->GetCapabilities(&capabilities), S_OK);
    EXPECT_EQ(capabilities, 0u);
    LONGLONG start = 0;
    LONGLONG stop = UNITS;
    EXPECT_EQ(
        seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
        E_NOTIMPL);
    ComPtr<IPin> pin = FindPinOf(rig.splitter.get(), u"Video");
    ComPtr<IAMPushSource> pushSource = pin.As<IAMPushSource>(IID_IAMPushSource);
    ASSERT_TRUE(pushSource);
    ULONG pushFlags = 1;
    EXPECT_EQ(pushSource->GetPushSourceFlags(&pushFlags), S_OK);
    EXPECT_EQ(pushFlags, 0u);
    REFERENCE_TIME latency = 0;
    EXPECT_EQ(pushSource->GetLatency(&latency), E_NOTIMPL);

    // The outputs go with the input's connection.
    pin.Reset();
    pushSource.Reset();
    seeking.Reset();
    ComPtr<IPin> input = FindPinOf(rig.splitter.get(), u"Input");
    ComPtr<IPin> output = FindPinOf(rig.source.get(), u"Output");
    // Disconnect acts on one pin only, so both ends of the connection have to be disconnected for
    // the input to be free.
    ASSERT_EQ(rig.graph.Graph()->Disconnect(output.get()), S_OK);
    ASSERT_EQ(rig.graph.Graph()->Disconnect(input.get()), S_OK);
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input"}));
}

TEST_F(SplitterFilterTest, PushedParsingTheInputThePinsComeAtStop) {
    SplitterRig rig("tsdemux_parse_input");
    ASSERT_TRUE(rig.splitter);
    // Set before the connection, since that is when the splitter decides whether to create the
    // outputs from its presets at once, as the test above has it, or to wait for what the input
    // contains.
    ASSERT_EQ(rig.settings->SetNotifyFlags(TSF_PARSE_INPUT | TSF_NOTIFY_DIT), S_OK);
    ASSERT_EQ(rig.ConnectPush(), S_OK);
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input"}));

    ASSERT_EQ(rig.graph.Run(), S_OK);
    rig.PushStream(*stream_);
    GraphEvent event{};
    std::vector<GraphEvent> seen;
    // Ends at the first announcement, or when no event comes in time; in that case the count below
    // is 0 and the test fails instead of waiting forever.
    while (rig.graph.NextEvent(event, 5000)) {
        seen.push_back(event);
        if (CountKind(seen, TSN_STREAMS_FOUND) > 0) {
            break;
        }
    }
    EXPECT_EQ(CountKind(seen, TSN_STREAMS_FOUND), 1);
    // Finding the streams only announces them. The set of pins stays as it was while the graph
    // runs, and the outputs are created by the stop that follows.
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input"}));
    ASSERT_EQ(rig.graph.Stop(), S_OK);
    ASSERT_TRUE(rig.graph.WaitFor(EC_MPEG2TS_NOTIFY, event, 5000));
    EXPECT_EQ(event.param1, TSN_PINS_CREATED);
    EXPECT_EQ(PinNames(rig.splitter.get()), (std::vector<std::u16string>{u"Input", u"Video", u"Audio"}));
    MPEG2TSVideoInfo video{};
    ASSERT_EQ(rig.settings->GetVideoInfo(&video), S_OK);
    EXPECT_EQ(video.width, 1440);
    EXPECT_EQ(video.height, 1080);

    // The announced outputs carry the stream on the next run.
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_EQ(rig.graph.Run(), S_OK);
    // The stream is pushed again from its beginning. Complete outputs show that neither what was
    // parsed in the first run nor its end of stream carries over into the second.
    rig.PushStream(*stream_);
    ASSERT_TRUE(rig.WaitComplete());
    rig.graph.Stop();
    EXPECT_TRUE(rig.VideoBytes() == *video_);
    EXPECT_TRUE(rig.AudioBytes() == *audio_);
}

// A discontinuous input buffer: event kind 10 only under its flag, a new segment on every output always;
// a live graph paused and run again likewise starts every output anew.
TEST_F(SplitterFilterTest, ADiscontinuityStartsANewSegmentOnEveryOutput) {
    struct Case {
        const char* name;
        bool discontinuity;
        DWORD flags;
        int kind10;
        bool pause = false;
    };
    // Rounded down to the start of a buffer, as PushStream requires. For a stream of 30000000
    // bytes, half is 15000000, which lies in buffer 228, and the result is 228 * 65536 = 14942208.
    const long middle = static_cast<long>(stream_->size() / 2 / 65536 * 65536);
    // The segments each output starts on an undisturbed run, taken from the first case, "plain",
    // which therefore has to stay first. Comparing with it, rather than with a fixed number,
    // leaves room for segments that the stream itself brings about.
    std::vector<size_t> baseline;
    for (const Case& c : {Case{"plain", false, TSF_NOTIFY_DIT, 0},
                          Case{"notified", true, TSF_NOTIFY_DIT | TSF_NOTIFY_DISCONTINUITY, 1},
                          Case{"not notified", true, TSF_NOTIFY_DIT, 0},
                          Case{"paused", true, TSF_NOTIFY_DIT | TSF_NOTIFY_DISCONTINUITY, 0, true}}) {
        SCOPED_TRACE(c.name);
        SplitterRig rig("tsdemux_discontinuity");
        ASSERT_TRUE(rig.splitter);
        ASSERT_EQ(rig.settings->SetNotifyFlags(c.flags), S_OK);
        ASSERT_EQ(rig.ConnectPush(), S_OK);
        ASSERT_TRUE(rig.ConnectOutputs());
        ASSERT_EQ(rig.graph.Run(), S_OK);
        rig.PushStream(*stream_, c.discontinuity ? middle : -1, c.pause);
        ASSERT_TRUE(rig.WaitComplete());
        rig.graph.Stop();
        EXPECT_EQ(CountKind(rig.events, TSN_DISCONTINUITY), c.kind10);
        std::vector<size_t> segments;
        for (const std::string& log : {rig.folder + "/video.txt", rig.folder + "/audio.txt"}) {
            const std::vector<std::string> lines = LogLines(log);
            size_t count = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].rfind("newsegment", 0) != 0) {
                    continue;
                }
                ++count;
                // The sample after a new segment is marked discontinuous.
                ASSERT_LT(i + 1, lines.size());
                EXPECT_NE(std::stoi(lines[i + 1].substr(lines[i + 1].rfind(' ') + 1)) & PUSH_DISCONTINUITY,
                          0);
            }
            segments.push_back(count);
        }
        if (!c.discontinuity) {
            baseline = segments;
        } else {
            ASSERT_EQ(baseline.size(), 2u);
            // Exactly one more segment on each output, whether the cause was announced, not
            // announced or a pause: the notification flag governs the event, not the new segment.
            EXPECT_EQ(segments[0], baseline[0] + 1);
            EXPECT_EQ(segments[1], baseline[1] + 1);
        }
    }
}

TEST(SplitterFilterRegistration, TheClassTableRegistersTheFilterWithItsPinsAndMerit) {
    // Registers the module for real, so that the entries can be read back and the filter created
    // from them. The same call with false at the end takes them out again.
    ASSERT_EQ(RegisterServerFromPath(TSDEMUX_MODULE, true), S_OK);
    RegisteredFilter registration;
    ASSERT_TRUE(ReadRegisteredFilter(CLSID_MPEG2TSSplitter, registration));
    EXPECT_EQ(registration.name, u"KOVO MPEG2 TS Splitter Ex");
    EXPECT_EQ(registration.merit, 0x0060000Fu);
    ASSERT_EQ(registration.pins.size(), 3u);
    // The store lists the pins by name.
    std::sort(registration.pins.begin(), registration.pins.end(),
              [](const RegisteredPin& a, const RegisteredPin& b) { return a.name < b.name; });
    struct PinCase {
        const char16_t* name;
        bool output;
        GUID major;
        GUID subtype;
    };
    // In the order the sort above produces, since the loop compares the two lists index by index.
    const PinCase pins[] = {{u"Audio Output", true, MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload},
                            {u"Input", false, MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT},
                            {u"Video Output", true, MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO}};
    for (size_t i = 0; i < 3; ++i) {
        const RegisteredPin& pin = registration.pins[i];
        EXPECT_EQ(pin.name, pins[i].name);
        EXPECT_EQ(pin.output, pins[i].output);
        // The outputs, unlike the input, are registered as pins the filter may have none of, which
        // agrees with an unconnected filter showing only its input.
        EXPECT_EQ(pin.zero, pins[i].output);
        EXPECT_FALSE(pin.rendered);
        EXPECT_FALSE(pin.many);
        ASSERT_EQ(pin.mediaTypes.size(), 1u);
        EXPECT_EQ(pin.mediaTypes[0].first, pins[i].major);
        EXPECT_EQ(pin.mediaTypes[0].second, pins[i].subtype);
    }
    ComPtr<IBaseFilter> filter;
    // Created by its class identifier through the registration just made, whereas SplitterRig
    // takes the filter straight from the module.
    ASSERT_EQ(CoCreateInstance(CLSID_MPEG2TSSplitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               filter.OutVoid()),
              S_OK);
    ComPtr<IAMFilterMiscFlags> misc = filter.As<IAMFilterMiscFlags>(IID_IAMFilterMiscFlags);
    ASSERT_TRUE(misc);
    EXPECT_EQ(misc->GetMiscFlags(), AM_FILTER_MISC_FLAGS_IS_SOURCE);
    ComPtr<ISpecifyPropertyPages> pages = filter.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    // Has to hold before the elements are read. GetPages allocates the array with the COM task
    // allocator and leaves it to the caller, which is why CoTaskMemFree follows the comparisons.
    ASSERT_EQ(list.cElems, 3u);
    EXPECT_EQ(list.pElems[0], CLSID_TsDemuxPropertyPage);
    EXPECT_EQ(list.pElems[1], CLSID_TsDemuxVideoPropertyPage);
    EXPECT_EQ(list.pElems[2], CLSID_TsDemuxAudioPropertyPage);
    CoTaskMemFree(list.pElems);
    // Only a transport stream is taken; before a connection there are no outputs.
    ComPtr<IPin> input = FindPinOf(filter.get(), u"Input");
    ASSERT_TRUE(input);
    AM_MEDIA_TYPE program = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM);
    EXPECT_EQ(input->QueryAccept(&program), S_FALSE);
    AM_MEDIA_TYPE transport = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT);
    EXPECT_EQ(input->QueryAccept(&transport), S_OK);
    EXPECT_EQ(PinNames(filter.get()), (std::vector<std::u16string>{u"Input"}));
    filter.Reset();
    EXPECT_EQ(RegisterServerFromPath(TSDEMUX_MODULE, false), S_OK);
    // The class must be gone from the registry after unregistration, so the same read that
    // succeeded at the start now has to fail.
    EXPECT_FALSE(ReadRegisteredFilter(CLSID_MPEG2TSSplitter, registration));
}

} // namespace
} // namespace Velmora
