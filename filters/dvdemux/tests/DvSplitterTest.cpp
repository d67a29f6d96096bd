// The DV splitter from its server library in a graph: a push source of interleaved DV made from the
// media fixtures' frames, a dump sink on each output, and what reaches them.
#include "dvdemux/DvSplitter.h"

#include "DvInfoFromPacks.h"
#include "DvTestFrames/DvFrames.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <type_traits>

// The splitter's header and the graph layer's format blocks go into one unit: the blocks its outputs
// offer are the graph layer's own.
static_assert(std::is_same_v<decltype(Velmora::WAVEFORMATEXTENSIBLE::Format), Velmora::WAVEFORMATEX>);
static_assert(std::is_same_v<decltype(Velmora::VIDEOINFOHEADER::bmiHeader), Velmora::VideoBitmapHeader>);

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using DvTestFrames::Frame;
using DvTestFrames::FrameSpec;
using DvTestFrames::Sound;

// Both fixtures are read at the first call, whichever system is asked for, and kept for the rest
// of the process, so the references handed out stay valid between tests.
const std::vector<Frame>& BaseFrames(bool is625) {
    static const std::vector<Frame> pal =
        DvTestFrames::ReadDvFrames(MediaFixtures::FixturePath("dv_pal.dv"), 4);
    static const std::vector<Frame> ntsc =
        DvTestFrames::ReadDvFrames(MediaFixtures::FixturePath("dv_ntsc.dv"), 4);
    return is625 ? pal : ntsc;
}

// Builds on the first fixture frame only. Without fixture data the expectation fails and an empty
// frame comes back, so base[0] is not touched on an empty list.
Frame MakeFrame(FrameSpec spec) {
    const auto& base = BaseFrames(spec.is625);
    EXPECT_FALSE(base.empty());
    return base.empty() ? Frame{} : DvTestFrames::MakeFrame(base[0], spec);
}

// The connection type a camcorder source offers for frames like `frame`: its packs in DVINFO.
CMediaType InterleavedType(const Frame& frame, const GUID& subtype = MEDIASUBTYPE_dvsd) {
    // The system follows from the size alone: a frame of any size but kDvFrameSize525 is described
    // as 625/50. The packs must lie where that system puts them, so frame and flag have to agree.
    DVINFO info = DvInfoFromPacks(frame.data(), frame.size() != kDvFrameSize525);
    CMediaType type(&MEDIATYPE_Interleaved);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_DvInfo);
    type.SetSampleSize(static_cast<ULONG>(frame.size()));
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof(info));
    return type;
}

// A failed FindPin shows only as an empty pointer, which the tests use to check that a pin is
// absent as well as present.
ComPtr<IPin> PinOf(IBaseFilter* filter, const char16_t* name) {
    ComPtr<IPin> pin;
    filter->FindPin(name, pin.Out());
    return pin;
}

// A log that cannot be opened gives no lines, so it shows up as a failed comparison with the
// expected list.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A splitter behind a push source of `type`, with a dump sink on each output.
class SplitterRig {
public:
    // A constructor cannot return a failure, so an early return leaves `connected` at E_FAIL and
    // `push` empty. Tests must therefore assert `connected` before they call ConnectOutputs or
    // Play.
    explicit SplitterRig(const CMediaType& type) {
        splitter = FilterFromModule(DVDEMUX_MODULE, CLSID_DVSplitter);
        folder = TestSupport::MakeScratchFolder("dvdemux");
        if (!splitter || !graph.ok() || FAILED(CreatePushSource(type, source.Out())) ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/video"), videoSink.Out())) ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/audio"), audioSink.Out()))) {
            return;
        }
        push = ComPtr<IBaseFilter>(source).As<IPushSource>(IID_IPushSource);
        graph.Add(source.get(), u"source");
        graph.Add(splitter.get(), u"splitter");
        graph.Add(videoSink.get(), u"video");
        graph.Add(audioSink.get(), u"audio");
        // Connecting the input comes first because the splitter has no output pins before it. The
        // outputs are left unconnected here so that a test can look at their offered types
        // beforehand.
        connected = graph.Connect(source.get(), splitter.get(), u"Output", u"Input", &type);
    }
    bool ConnectOutputs() {
        return graph.Connect(splitter.get(), videoSink.get(), u"DVVidOut") == S_OK &&
               graph.Connect(splitter.get(), audioSink.get(), u"AudOut") == S_OK;
    }
    // Runs the frames through (times of `frameTime` each) and stops once the graph completed.
    bool Play(const std::vector<Frame>& frames, REFERENCE_TIME frameTime) {
        // S_FALSE from Run means the change of state is still under way and counts as started. Run
        // is asked a second time only when the first answer was not S_OK.
        if (graph.Run() != S_OK && graph.Run() != S_FALSE) {
            return false;
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            // Times follow the position in the list, not what the frame holds: with 400000 per
            // frame, entry 2 runs from 800000 to 1200000.
            const REFERENCE_TIME start = static_cast<REFERENCE_TIME>(i) * frameTime;
            EXPECT_EQ(push->Deliver(frames[i].data(), static_cast<LONG>(frames[i].size()), start,
                                    start + frameTime, 0),
                      S_OK);
        }
        // Without the end of stream the sinks would not complete, and the wait below would run out
        // its 5000 ms and make Play return false.
        push->DeliverEndOfStream();
        GraphEvent event{};
        // The graph reports its completion once both sinks have completed.
        const bool complete = graph.WaitFor(EC_COMPLETE, event, 5000, &events);
        // The graph is stopped after a timeout too, and before the tests open the sinks' files.
        graph.Stop();
        return complete;
    }
    std::string VideoLog() const { return folder + "/video.txt"; }
    std::string AudioLog() const { return folder + "/audio.txt"; }

    // Declared first and so destroyed last: the rig's own filter and pin source references are
    // released before the graph goes.
    TestGraph graph;
    ComPtr<IBaseFilter> splitter, source, videoSink, audioSink;
    ComPtr<IPushSource> push;
    HRESULT connected = E_FAIL;
    std::string folder;
    std::vector<GraphEvent> events;
};

// Frame i is made with frameIndex i, the same number the tests pass to PcmSample to work out the
// sound expected from it. The default speed 0x20 is normal playback.
std::vector<Frame> Frames(bool is625, int count, Sound sound = Sound::Stereo48k, int speed = 0x20) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        FrameSpec spec;
        spec.is625 = is625;
        spec.sound = sound;
        spec.speed = speed;
        spec.frameIndex = i;
        spec.frames = i;
        frames.push_back(MakeFrame(spec));
    }
    return frames;
}

// Keeps the order of the announcements, since the tests compare whole sequences. An entry is 0 for
// 525/60 and 1 for 625/50.
std::vector<LONG_PTR> SystemEvents(const std::vector<GraphEvent>& events) {
    std::vector<LONG_PTR> systems;
    for (const GraphEvent& event : events) {
        if (event.code == EC_DVS_SYSTEM_CHANGED) {
            EXPECT_EQ(event.param2, 0);
            systems.push_back(event.param1);
        }
    }
    return systems;
}

TEST(DvSplitter, InputTakesInterleavedDvOnly) {
    const Frame frame = Frames(true, 1)[0];
    {
        SplitterRig rig(InterleavedType(frame, GUID_NULL));
        EXPECT_EQ(rig.connected, S_OK) << "GUID_NULL subtype";
    }
    // A second splitter stands outside any graph with its input unconnected, so QueryAccept and
    // the missing outputs are checked on a fresh filter.
    ComPtr<IBaseFilter> splitter = FilterFromModule(DVDEMUX_MODULE, CLSID_DVSplitter);
    ASSERT_TRUE(splitter);
    ComPtr<IPin> input = PinOf(splitter.get(), u"Input");
    ASSERT_TRUE(input);
    // Only the major type differs from the accepted type below, so the refusal can come from
    // nothing else. The answer expected is S_FALSE, not an error code.
    CMediaType video = InterleavedType(frame);
    video.SetType(&MEDIATYPE_Video);
    EXPECT_EQ(input->QueryAccept(&video), S_FALSE);
    CMediaType interleaved = InterleavedType(frame);
    EXPECT_EQ(input->QueryAccept(&interleaved), S_OK);
    // Outputs exist only while the input is connected.
    EXPECT_FALSE(PinOf(splitter.get(), u"DVVidOut"));
    EXPECT_FALSE(PinOf(splitter.get(), u"AudOut"));
}

TEST(DvSplitter, Pal48kStereoGivesFramesAndPcmWithTheirTimes) {
    const std::vector<Frame> frames = Frames(true, 4);
    SplitterRig rig(InterleavedType(frames[0]));
    ASSERT_EQ(rig.connected, S_OK);
    ASSERT_TRUE(PinOf(rig.splitter.get(), u"DVVidOut"));
    ASSERT_TRUE(PinOf(rig.splitter.get(), u"AudOut"));

    // The offered types.
    AM_MEDIA_TYPE* type = nullptr;
    ComPtr<IEnumMediaTypes> types;
    // The types are enumerated before the outputs are connected, so they are what the splitter
    // offers from the connection's packs alone.
    ASSERT_EQ(PinOf(rig.splitter.get(), u"DVVidOut")->EnumMediaTypes(types.Out()), S_OK);
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    // 88 bytes is a VIDEOINFOHEADER with nothing after it: two 16-byte rectangles, 16 bytes of
    // rates and frame time, and the 40-byte bitmap header.
    ASSERT_EQ(type->cbFormat, 88u);
    VIDEOINFOHEADER video{};
    std::memcpy(&video, type->pbFormat, sizeof(video));
    // 144000 bytes a frame x 8 bits x 25 frames a second = 28800000. The frame time below is 1/25
    // s in units of 100 ns.
    EXPECT_EQ(video.dwBitRate, 28800000u);
    EXPECT_EQ(video.AvgTimePerFrame, 400000);
    EXPECT_EQ(video.bmiHeader.biWidth, 720);
    EXPECT_EQ(video.bmiHeader.biHeight, 576);
    EXPECT_EQ(video.bmiHeader.biCompression, kDvsdFourCC);
    EXPECT_EQ(type->subtype, MEDIASUBTYPE_dvsd);
    // Next hands over an allocated type, which has to be freed before `type` is used for the next
    // one.
    DeleteMediaType(type);
    ASSERT_EQ(PinOf(rig.splitter.get(), u"AudOut")->EnumMediaTypes(types.Out()), S_OK);
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    ASSERT_EQ(type->cbFormat, 18u);
    WAVEFORMATEX wave{};
    std::memcpy(&wave, type->pbFormat, sizeof(wave));
    EXPECT_EQ(wave.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wave.nChannels, 2);
    EXPECT_EQ(wave.nSamplesPerSec, 48000u);
    EXPECT_EQ(wave.nAvgBytesPerSec, 192000u);
    EXPECT_EQ(wave.nBlockAlign, 4);
    EXPECT_EQ(wave.wBitsPerSample, 16);
    DeleteMediaType(type);

    ASSERT_TRUE(rig.ConnectOutputs());
    // The allocator is read from the sink's pin after connecting, so it holds the sizes the
    // splitter settled on. One buffer of 15552 bytes has room for the 7680 bytes of sound a frame
    // gives here.
    ComPtr<IMemAllocator> allocator;
    ASSERT_EQ(PinOf(rig.audioSink.get(), u"Input")
                  .As<IMemInputPin>(IID_IMemInputPin)
                  ->GetAllocator(allocator.Out()),
              S_OK);
    ALLOCATOR_PROPERTIES properties{};
    ASSERT_EQ(allocator->GetProperties(&properties), S_OK);
    EXPECT_EQ(properties.cBuffers, 30);
    EXPECT_EQ(properties.cbBuffer, 15552);

    ASSERT_TRUE(rig.Play(frames, 400000));
    std::vector<std::string> expectedVideo{"newsegment 0"}, expectedAudio{"newsegment 0"};
    for (int i = 0; i < 4; ++i) {
        // A log line is length, start, stop and a last field that is 1 on the first sample after
        // the new segment and 0 on the others. For i = 1 this gives " 400000 800000 0".
        const std::string times = " " + std::to_string(i * 400000) + " " + std::to_string((i + 1) * 400000) +
                                  (i == 0 ? " 1" : " 0");
        expectedVideo.push_back("144000" + times);
        // 1920 samples x 2 channels x 2 bytes = 7680 bytes for each 625/50 frame.
        expectedAudio.push_back("7680" + times);
    }
    expectedVideo.push_back("eos");
    expectedAudio.push_back("eos");
    EXPECT_EQ(Lines(rig.VideoLog()), expectedVideo);
    EXPECT_EQ(Lines(rig.AudioLog()), expectedAudio);

    // The frames unchanged, the sound as our encoder put it in.
    std::string allFrames;
    std::vector<int16_t> pcm;
    for (int i = 0; i < 4; ++i) {
        allFrames.append(frames[static_cast<size_t>(i)].begin(), frames[static_cast<size_t>(i)].end());
        // The channels are interleaved sample by sample, the order of PCM in a stereo stream, so
        // the whole dump can be compared in one go.
        for (int k = 0; k < 1920; ++k) {
            for (int channel = 0; channel < 2; ++channel) {
                pcm.push_back(DvTestFrames::PcmSample(i, channel, k));
            }
        }
    }
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two strings of 576000 bytes.
    EXPECT_TRUE(Bytes(rig.folder + "/video") == allFrames);
    const std::string audio = Bytes(rig.folder + "/audio");
    // The sizes must match before memcmp, which reads audio.size() bytes from both buffers.
    ASSERT_EQ(audio.size(), pcm.size() * 2);
    EXPECT_EQ(std::memcmp(audio.data(), pcm.data(), audio.size()), 0);
}

TEST(DvSplitter, FramesOfTheOtherSystemGoNowhereAndSystemChangesAreAnnounced) {
    // 525/60 frames give 1600 or 1602 samples, 625/50 frames 1920; frames of the other system than
    // the connection's go to neither output, and each change of system is announced (the last
    // announced system is the process's, so what an earlier test sent decides whether the first
    // frame is announced).
    for (const bool is625 : {false, true}) {
        SCOPED_TRACE(is625 ? "625/50 connection" : "525/60 connection");
        const std::vector<Frame> own = Frames(is625, 3);
        // The foreign frame takes the second place, between frames of the connection's system, so
        // the run has a change of system in both directions.
        const std::vector<Frame> frames{own[0], Frames(!is625, 1)[0], own[1], own[2]};
        SplitterRig rig(InterleavedType(own[0]));
        ASSERT_EQ(rig.connected, S_OK);
        ASSERT_TRUE(rig.ConnectOutputs());
        // 525/60 runs at 30000/1001 frames a second, which is 333666.67 units of 100 ns, rounded
        // up to 333667.
        const REFERENCE_TIME frameTime = is625 ? 400000 : 333667;
        ASSERT_TRUE(rig.Play(frames, frameTime));
        const std::vector<std::string> video = Lines(rig.VideoLog());
        const std::vector<std::string> audio = Lines(rig.AudioLog());
        // Five lines are the new segment, three samples and the end of stream. The fourth
        // delivered frame must leave no line at all.
        ASSERT_EQ(video.size(), 5u);
        ASSERT_EQ(audio.size(), 5u);
        // Drops the length, leaving start, stop and the last field to compare with span().
        const auto times = [](const std::string& line) { return line.substr(line.find(' ') + 1); };
        const auto span = [&](int i) {
            return std::to_string(i * frameTime) + " " + std::to_string((i + 1) * frameTime) +
                   (i == 0 ? " 1" : " 0");
        };
        // Place 1 is the dropped frame's. Its time stays a gap: the next sample keeps its own
        // start of 2 x frameTime and its last field is still 0.
        const std::vector<std::string> expectedTimes{span(0), span(2), span(3)};
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(video[i].substr(0, 7), is625 ? "144000 " : "120000 ") << video[i];
            const std::string length = audio[i].substr(0, audio[i].find(' '));
            // Stereo 16-bit sound takes 4 bytes a sample: 1600 x 4 = 6400 and 1602 x 4 = 6408.
            EXPECT_TRUE(is625 ? length == "7680" : length == "6400" || length == "6408") << audio[i];
            EXPECT_EQ(times(video[i]), expectedTimes[i - 1]) << "the frame of the other system is dropped";
            EXPECT_EQ(times(audio[i]), expectedTimes[i - 1]);
        }
        const LONG_PTR ownSystem = is625 ? 1 : 0;
        const LONG_PTR other = 1 - ownSystem;
        const std::vector<LONG_PTR> systems = SystemEvents(rig.events);
        // The short sequence is expected when the last announced system already was the
        // connection's own. For the 625/50 connection the two are 0, 1 and 1, 0, 1; the 525/60
        // pass before it ends on 0, which leads to the longer one.
        EXPECT_TRUE(systems == (std::vector<LONG_PTR>{other, ownSystem}) ||
                    systems == (std::vector<LONG_PTR>{ownSystem, other, ownSystem}));
    }
}

TEST(DvSplitter, FourChannelSoundIsOfferedAsExtensiblePcm) {
    FrameSpec spec;
    spec.is625 = true;
    spec.sound = Sound::FourChannel32k;
    const std::vector<Frame> frames{MakeFrame(spec)};
    SplitterRig rig(InterleavedType(frames[0]));
    ASSERT_EQ(rig.connected, S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(PinOf(rig.splitter.get(), u"AudOut")->EnumMediaTypes(types.Out()), S_OK);
    ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
    // 18 bytes of WAVEFORMATEX plus the 22 extra bytes that cbSize counts, against a bare 18 for
    // the stereo type.
    ASSERT_EQ(type->cbFormat, 40u);
    WAVEFORMATEXTENSIBLE format{};
    std::memcpy(&format, type->pbFormat, sizeof(format));
    DeleteMediaType(type);
    EXPECT_EQ(format.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(format.Format.nChannels, 4);
    EXPECT_EQ(format.Format.nSamplesPerSec, 32000u);
    EXPECT_EQ(format.Format.nBlockAlign, 8);
    EXPECT_EQ(format.Format.cbSize, 22);
    EXPECT_EQ(format.wValidBitsPerSample, 16);
    // 0x33 is front left and right (0x3) with back left and right (0x30): four bits for four
    // channels.
    EXPECT_EQ(format.dwChannelMask, 0x33u);
    EXPECT_EQ(format.SubFormat, MEDIASUBTYPE_PCM);
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_TRUE(rig.Play(frames, 400000));
    // A sample of four 16-bit channels takes 8 bytes, so the expected length is the frame's sample
    // count x 8.
    EXPECT_EQ(Lines(rig.AudioLog()),
              (std::vector<std::string>{
                  "newsegment 0", std::to_string(DvTestFrames::SamplesOf(spec) * 8) + " 0 400000 1", "eos"}));
}

TEST(DvSplitter, FastForwardGivesSilenceAndAFormatChangeIsAttachedOnce) {
    // The connection says 32 kHz; the frames carry 48 kHz sound, the second at fast-forward speed.
    std::vector<Frame> frames = Frames(true, 3);
    // The replacement keeps frameIndex 1 and differs from its neighbours in speed, 0x40 against
    // 0x20.
    FrameSpec fast;
    fast.is625 = true;
    fast.speed = 0x40;
    fast.frameIndex = 1;
    frames[1] = MakeFrame(fast);
    FrameSpec announced;
    announced.is625 = true;
    announced.sound = Sound::Stereo32k;
    // The frame behind the connection type is never delivered; it only makes the audio pin start
    // out with a 32 kHz type.
    SplitterRig rig(InterleavedType(MakeFrame(announced)));
    ASSERT_EQ(rig.connected, S_OK);
    ASSERT_TRUE(rig.ConnectOutputs());
    ASSERT_TRUE(rig.Play(frames, 400000));
    // The lengths follow the frames, not the connection: 7680 bytes is 48 kHz sound, where 32 kHz
    // would give about 5120. The 9 is the 1 of a first sample plus 8 for the attached type; the
    // later samples carry no 8, since the format stays the same. The fast frame still fills its
    // time with 7680 bytes.
    EXPECT_EQ(Lines(rig.AudioLog()),
              (std::vector<std::string>{"newsegment 0", "7680 0 400000 9", "7680 400000 800000 0",
                                        "7680 800000 1200000 0", "eos"}));
    const std::string audio = Bytes(rig.folder + "/audio");
    ASSERT_EQ(audio.size(), 3u * 7680u);
    // The second block of 7680 bytes is the fast frame's and must be all zero. The check on the
    // first block shows that normal frames are not silenced as well.
    EXPECT_EQ(audio.substr(7680, 7680), std::string(7680, '\0'));
    EXPECT_NE(audio.substr(0, 7680), std::string(7680, '\0'));
}

} // namespace
} // namespace Velmora
