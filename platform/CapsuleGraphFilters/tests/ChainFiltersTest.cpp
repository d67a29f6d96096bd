// The decoder chain's filters from their modules: the rating filter's code by stream time from its
// script and its change event; the deinterlace filter by its mode; the audio decoder's mix over the
// TV recording's sound.
#include "CapsuleFilterTests.h"
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "COM/ClassRegistry.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
#include "HdvGraphFilters/HdvGraphFilters.h"
#include "MediaFixtures/FixturePath.h"
#include "os/Win32Handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

using namespace CapsuleFilterTests;

// Runs the decoder chain's filters, loaded from their modules, in small graphs and compares what
// reaches a dump sink with the expected bytes. Tests of a filter with one input use PushChain,
// which connects and runs the graph in its constructor, so settings that count at connection must
// be made before it. The longer chains are wired with ConnectFree, where the order of the calls
// decides which pins meet. Dumps go to the folder that TestFolder makes for the running test, and
// the test removes it at its end.
fs::path TestFolder() {
    const fs::path folder = fs::temp_directory_path() /
                            ("capsulechain-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared before use;
    // otherwise old dumps could be mistaken for new ones.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A push source into `filter` ("Input" to "Output") into a dump sink at `dump`, running.
struct PushChain {
    // The steps have a fixed order: filters join the graph before they are connected, and the
    // graph runs only when both connections stand. The checks are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow. A failed step is
    // therefore reported and the next ones still run.
    PushChain(const ComPtr<IBaseFilter>& filter, const AM_MEDIA_TYPE& type, const fs::path& dump,
              const char16_t* input = u"Input", const char16_t* output = u"Output") {
        EXPECT_EQ(CreatePushSource(type, source.Out()), S_OK);
        EXPECT_EQ(CreateDumpSink(Wide(dump.string()), sink.Out()), S_OK);
        EXPECT_EQ(graph.Add(source.get(), u"Source"), S_OK);
        EXPECT_EQ(graph.Add(filter.get(), u"Filter"), S_OK);
        EXPECT_EQ(graph.Add(sink.get(), u"Sink"), S_OK);
        EXPECT_EQ(graph.Connect(source.get(), filter.get(), u"Output", input), S_OK);
        EXPECT_EQ(graph.Connect(filter.get(), sink.get(), output), S_OK);
        EXPECT_EQ(graph.Run(), S_OK);
        push = source.As<IPushSource>(IID_IPushSource);
    }
    // Stopping comes first, while the filters are still held; the members are released only after
    // this body has run.
    ~PushChain() { graph.Stop(); }
    // Declared first and so destroyed last, after the pointers to the source, the sink and the
    // push interface are gone.
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> sink;
    ComPtr<IPushSource> push;
};

// The code at each sample's stream time (the segment's start added), an event at each change only;
// lines that are no "MS CODE" are passed over.
TEST(RatingGate, CodeByStreamTimeAndAnEventOnAChange) {
    const fs::path folder = TestFolder();
    const fs::path script = folder / "rating.txt";
    // The codes are written both in hex and in decimal. 32 at 1000 ms equals the 0x20 of 500 ms,
    // so passing 1000 ms is a new entry but no change of code.
    std::ofstream(script) << "0 0x10\n500 0x20\nnot a line\n1000 32\n2000 0x44\n";
    ::setenv("VELMORA_RATING_SCRIPT", script.c_str(), 1);
    // The variable is set only around this call, so the filter has to pick up the script's path
    // while it is being made.
    ComPtr<IBaseFilter> gate = FromModule("libRatingGate.so", CLSID_RatingGate);
    ::unsetenv("VELMORA_RATING_SCRIPT");
    ASSERT_TRUE(gate);
    auto control = gate.As<IRatingGate>(IID_IRatingGate);
    HANDLE changed = nullptr;
    EXPECT_EQ(control->GetEvent(5, &changed), E_INVALIDARG);
    ASSERT_EQ(control->GetEvent(RATING_EVENT_CHANGE, &changed), S_OK);
    // Starts at a value the filter should not report, so the 0 read below must have been written
    // by GetRatingCode.
    DWORD code = 99;
    ASSERT_EQ(control->GetRatingCode(&code), S_OK);
    EXPECT_EQ(code, 0u);

    const AM_MEDIA_TYPE type = SimpleMediaType(MEDIATYPE_AUXLine21Data, GUID_NULL);
    PushChain chain(gate, type, folder / "out");
    struct Step {
        REFERENCE_TIME segment;
        LONGLONG ms;
        DWORD code;
        bool signalled;
    };
    // Stream time is segment plus sample time. The fifth step gives 1500 ms + 600 ms = 2100 ms,
    // past the entry at 2000, hence 0x44; the sample time alone would give 0x20. The step at 1200
    // ms meets the repeated code and expects no event. The last step goes back to 100 ms and
    // expects 0x10 again, with an event, so the code must also follow time backwards.
    const Step steps[] = {{0, 0, 0x10, true},      {0, 250, 0x10, false},      {0, 600, 0x20, true},
                          {0, 1200, 0x20, false},  {15'000'000, 600, 0x44, true}, {0, 100, 0x10, true}};
    const BYTE pair[2] = {0x80, 0x80};
    for (const Step& step : steps) {
        // The segment is sent before its sample, as the sample's time is counted from it. Times
        // are in units of 100 ns, so 1 ms is 10'000 of them.
        ASSERT_EQ(chain.push->DeliverNewSegment(step.segment, step.segment + 100'000'000, 1.0), S_OK);
        ASSERT_EQ(chain.push->Deliver(pair, 2, step.ms * 10'000, step.ms * 10'000 + 1, 0), S_OK);
        ASSERT_EQ(control->GetRatingCode(&code), S_OK);
        EXPECT_EQ(code, step.code) << step.ms;
        // A timeout of 0 only polls. A wait that succeeds must also clear the event, or the step
        // at 250 ms would still see the change made at 0 ms.
        EXPECT_EQ(WaitForSingleObject(changed, 0) == WAIT_OBJECT_0, step.signalled) << step.ms;
    }
    EXPECT_EQ(ReadAll(folder / "out").size(), 2 * std::size(steps)); // every pair passed on
    fs::remove_all(folder);
}

// Mode 0 passes pictures unchanged; another mode blends each pair of rows.
TEST(ZjeDeinterlace, BlendsTheFieldsUnlessItsModeIs0) {
    const fs::path folder = TestFolder();
    ComPtr<IBaseFilter> filter = FromModule("libzjeDeinterlace.so", CLSID_ZjeDeinterlace);
    ASSERT_TRUE(filter);
    auto control = filter.As<IZjeDeinterlace>(IID_IZjeDeinterlace);
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 32;
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
    PushChain chain(ComPtr<IBaseFilter>(filter), type, folder / "out");
    // Two rows of two pixels, four equal bytes to a pixel: 0x10 and 0x20 in the first row, 0x30
    // and 0x40 in the second. Equal bytes make the blended values easy to work out by hand.
    const std::string picture("\x10\x10\x10\x10\x20\x20\x20\x20\x30\x30\x30\x30\x40\x40\x40\x40", 16);
    const auto push = [&] {
        EXPECT_EQ(chain.push->Deliver(reinterpret_cast<const BYTE*>(picture.data()), 16, 0, 1, 0), S_OK);
    };
    DWORD mode = 9;
    ASSERT_EQ(control->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 0u);
    push();
    // The mode changes while the graph runs, between two pictures, so it must take effect without
    // a new connection.
    ASSERT_EQ(control->SetMode(2), S_OK);
    push();
    // Each column's mean stands in both rows: (0x10 + 0x30) / 2 = 0x20 and (0x20 + 0x40) / 2 =
    // 0x30.
    const std::string blended("\x20\x20\x20\x20\x30\x30\x30\x30\x20\x20\x20\x20\x30\x30\x30\x30", 16);
    // The dump holds both pictures in the order they were pushed, 16 bytes each, so one comparison
    // covers the unchanged and the blended one.
    EXPECT_EQ(ReadAll(folder / "out"), picture + blended);
    fs::remove_all(folder);
}

// The recording's sound through the audio decoder: stereo as it is, or one channel of it on both.
TEST(KovoAudioDecoder, MixesTheChannels) {
    const fs::path folder = TestFolder();
    // Filled in the order of the loop: stereo at 0, left at 1, right at 2. The comparison at the
    // end finds a channel's run at channel + 1 and so depends on this order.
    std::vector<std::vector<int16_t>> decoded;
    for (DWORD mix : {KMAD_MIX_STEREO, KMAD_MIX_LEFT, KMAD_MIX_RIGHT}) {
        ComPtr<IBaseFilter> source = FromModule("libMpegFeedSrc.so", CLSID_MpegFeedSource);
        ComPtr<IBaseFilter> decoder = FromModule("libKMAD.so", CLSID_KovoCapsuleAudioDecoder);
        ASSERT_TRUE(source && decoder);
        auto settings = decoder.As<IKovoAudioSettings>(IID_IKovoAudioSettings);
        DWORD kept = 9;
        ASSERT_EQ(settings->GetMix(&kept), S_OK);
        EXPECT_EQ(kept, KMAD_MIX_STEREO);
        // The refused value comes before the valid one, so the mix read back afterwards shows that
        // the refusal did not stop later settings.
        EXPECT_EQ(settings->SetMix(3), E_INVALIDARG);
        ASSERT_EQ(settings->SetMix(mix), S_OK);
        ASSERT_EQ(settings->GetMix(&kept), S_OK);
        EXPECT_EQ(kept, mix);
        const std::string file = MediaFixtures::FixturePath("cue_tv_32k.mpg");
        ASSERT_EQ(source.As<IFileSourceFilter>(IID_IFileSourceFilter)->Load(Wide(file).c_str(), nullptr), S_OK);
        ComPtr<IBaseFilter> sink;
        // The three runs share one path. The equal sizes checked below hold only if a new sink
        // starts the file afresh instead of adding to the last run's sound.
        ASSERT_EQ(CreateDumpSink(Wide((folder / "pcm").string()), sink.Out()), S_OK);
        TestGraph graph;
        ASSERT_EQ(graph.Add(source.get(), u"Mpeg Feed Source"), S_OK);
        ASSERT_EQ(graph.Add(decoder.get(), u"Kovo Mpeg Audio Decoder"), S_OK);
        ASSERT_EQ(graph.Add(sink.get(), u"Sink"), S_OK);
        ASSERT_EQ(graph.Connect(source.get(), decoder.get(), u"Audio", u"In"), S_OK);
        ASSERT_EQ(graph.Connect(decoder.get(), sink.get(), u"Out"), S_OK);
        ASSERT_EQ(graph.Run(), S_OK);
        GraphEvent event{};
        ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, event, 10000));
        graph.Stop();
        const std::string bytes = ReadAll(folder / "pcm");
        // The dump is raw 16-bit samples, so the count is half the bytes. The copy's length comes
        // from this count, which keeps an odd last byte from being written past the vector.
        decoded.emplace_back(bytes.size() / 2);
        std::memcpy(decoded.back().data(), bytes.data(), decoded.back().size() * 2);
    }
    const std::vector<int16_t>& stereo = decoded[0];
    // More than 32000 values means more than 16000 left and right pairs, half a second at 32 kHz,
    // so an almost empty decode cannot pass.
    ASSERT_GT(stereo.size(), 32000u);
    size_t differing = 0;
    // Samples alternate left and right, so the loop steps by pairs and leaves out an unpaired last
    // value.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        differing += stereo[i] != stereo[i + 1] ? 1 : 0;
    }
    // The two channels must differ somewhere; with equal ones, the left and right mixes would look
    // the same as stereo and the comparison below would prove nothing.
    EXPECT_GT(differing, 0u);
    for (int channel : {0, 1}) {
        const std::vector<int16_t>& one = decoded[static_cast<size_t>(channel) + 1];
        ASSERT_EQ(one.size(), stereo.size());
        size_t wrong = 0;
        for (size_t i = 0; i + 1 < one.size(); i += 2) {
            // The whole || expression is the condition of the ?:, so a pair counts once even if
            // both halves are wrong. For channel 1, a stereo pair (5, 9) must come out as (9, 9):
            // the first value is checked against the stereo sample and the second against the
            // first.
            wrong += one[i] != stereo[i + static_cast<size_t>(channel)] || one[i + 1] != one[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << channel;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// Builds the RGB32 type that the caption and resize tests give to their push sources. The 40 is
// the size in bytes of a BITMAPINFOHEADER, and a positive height means the rows are stored
// bottom-up.
CMediaType PictureType(LONG width, LONG height) {
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 32;
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
    return type;
}

// Reads a dump as 32-bit pixels by copying, since a string's bytes need not be aligned for
// uint32_t. One to three bytes left at the end are dropped, so callers check the pixel count
// themselves.
std::vector<uint32_t> Pixels(const std::string& bytes) {
    std::vector<uint32_t> pixels(bytes.size() / 4);
    std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
    return pixels;
}

// Hidden captions leave the video as it is; visible ones draw the caption picture's non-black pixels
// over it, scaled to the video; a reset forgets the caption picture.
TEST(CaptionMixer, DrawsTheLatestCaptionPictureWhileVisible) {
    const fs::path folder = TestFolder();
    ComPtr<IBaseFilter> mixer = FromModule("libCapMixer.so", CLSID_CaptionMixer);
    ASSERT_TRUE(mixer);
    auto control = mixer.As<ICaptionMixer>(IID_ICaptionMixer);
    ComPtr<IBaseFilter> captions;
    ComPtr<IBaseFilter> video;
    ComPtr<IBaseFilter> sink;
    // The caption is 2 x 1 and the video 4 x 2, so each caption pixel covers a block of 2 x 2
    // video pixels.
    ASSERT_EQ(CreatePushSource(PictureType(2, 1), captions.Out()), S_OK);
    ASSERT_EQ(CreatePushSource(PictureType(4, 2), video.Out()), S_OK);
    ASSERT_EQ(CreateDumpSink(Wide((folder / "out").string()), sink.Out()), S_OK);
    TestGraph graph;
    graph.Add(captions.get(), u"Captions");
    graph.Add(video.get(), u"Video");
    graph.Add(mixer.get(), u"CC Mix Filter");
    graph.Add(sink.get(), u"Sink");
    ASSERT_EQ(graph.Connect(captions.get(), mixer.get(), u"Output", u"Caption"), S_OK);
    ASSERT_EQ(graph.Connect(video.get(), mixer.get(), u"Output", u"Video"), S_OK);
    ASSERT_EQ(graph.Connect(mixer.get(), sink.get()), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    // The left pixel is black and must let the video show through; the right one must be drawn.
    const uint32_t caption[2] = {0, 0x00FFFF00};
    const std::vector<uint32_t> picture(8, 0x00102030);
    const auto pushVideo = [&] {
        EXPECT_EQ(video.As<IPushSource>(IID_IPushSource)->Deliver(reinterpret_cast<const BYTE*>(picture.data()), 32, 0, 1, 0),
                  S_OK);
    };
    // The caption goes in before any video and is sent only once, so the mixer has to keep it for
    // the pictures that follow.
    ASSERT_EQ(captions.As<IPushSource>(IID_IPushSource)->Deliver(reinterpret_cast<const BYTE*>(caption), 8, 0, 1, 0), S_OK);
    DWORD visible = 9;
    ASSERT_EQ(control->GetVisible(&visible), S_OK);
    // Captions start hidden, so the first video picture must come out unchanged although a caption
    // has already arrived.
    EXPECT_EQ(visible, 0u);
    pushVideo();
    ASSERT_EQ(control->SetVisible(1), S_OK);
    pushVideo();
    ASSERT_EQ(control->Reset(), S_OK);
    pushVideo();
    graph.Stop();
    const std::vector<uint32_t> out = Pixels(ReadAll(folder / "out"));
    // Three pictures of 4 x 2 = 8 pixels each make 24; the slices below take them in the order
    // they were pushed.
    ASSERT_EQ(out.size(), 24u);
    const uint32_t b = 0x00102030;
    const uint32_t y = 0x00FFFF00;
    EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + 8), picture);
    // In both rows the left two pixels stay video under the black half and the right two take the
    // caption's colour.
    EXPECT_EQ(std::vector<uint32_t>(out.begin() + 8, out.begin() + 16), (std::vector<uint32_t>{b, b, y, y, b, b, y, y}));
    EXPECT_EQ(std::vector<uint32_t>(out.begin() + 16, out.end()), picture);
    fs::remove_all(folder);
}

// The output size and mode count when the output connects: filled, or the input's shape centred on
// the border colour; settings out of range are refused.
TEST(ResizeFilter, ScalesToItsOutputSizeFilledOrKeepingTheShape) {
    const fs::path folder = TestFolder();
    // The input is square and the output twice as wide as high. Filling stretches the picture over
    // the first pixel; keeping the shape leaves borders at the sides, so the first pixel has the
    // border colour.
    struct Case {
        DWORD mode;
        uint32_t edge; // the output's first pixel
    } const cases[] = {{RESIZE_FILL, 0x00406080}, {RESIZE_KEEP_ASPECT, 0x00123456}};
    for (const Case& c : cases) {
        ComPtr<IBaseFilter> resize = FromModule("libYUY2_Scale.so", CLSID_ResizeFilter);
        ASSERT_TRUE(resize);
        auto settings = resize.As<IResizeSettings>(IID_IResizeSettings);
        LONG width = 0;
        LONG height = 0;
        ASSERT_EQ(settings->GetOutputSize(&width, &height), S_OK);
        // Checks both numbers in one comparison: 720 * 1000 + 480 = 720480.
        EXPECT_EQ(width * 1000 + height, 720480);
        // 480 is the height the filter starts with, so it is the width of 8 that gets refused; the
        // 32 set below is accepted.
        EXPECT_EQ(settings->SetOutputSize(8, 480), E_INVALIDARG);
        EXPECT_EQ(settings->SetMode(3), E_INVALIDARG);
        // All settings are made before PushChain is built, because its constructor connects the
        // output.
        ASSERT_EQ(settings->SetOutputSize(32, 16), S_OK);
        ASSERT_EQ(settings->SetMode(c.mode), S_OK);
        ASSERT_EQ(settings->SetAspect(4, 3), S_OK);
        ASSERT_EQ(settings->SetBorderColour(0x00123456), S_OK);
        const fs::path dump = folder / ("out" + std::to_string(c.mode));
        PushChain chain(resize, PictureType(16, 16), dump, u"In", u"Out");
        const std::vector<uint32_t> picture(256, 0x00406080);
        // 16 * 16 = 256 pixels of 4 bytes are 1024 bytes, one full input picture.
        ASSERT_EQ(chain.push->Deliver(reinterpret_cast<const BYTE*>(picture.data()), 1024, 0, 1, 0), S_OK);
        chain.graph.Stop();
        const std::vector<uint32_t> out = Pixels(ReadAll(dump));
        ASSERT_EQ(out.size(), 32u * 16u) << c.mode;
        EXPECT_EQ(out[0], c.edge) << c.mode;
        // Row 8, column 16 of the 32 x 16 output is index 8 * 32 + 16 = 272, which lies inside the
        // picture in both modes.
        EXPECT_EQ(out[8 * 32 + 16], 0x00406080u) << c.mode; // the middle is the picture
    }
    fs::remove_all(folder);
}

// Connects the first free output pin of `from` to the first free input pin of `to` that takes it, as
// the capsule graph wires its chain.
HRESULT ConnectFree(TestGraph& graph, IBaseFilter* from, IBaseFilter* to) {
    // Lists a filter's unconnected pins of one direction in the order the filter gives them. The
    // state is asked anew on each call, so pins taken by an earlier connection drop out by
    // themselves.
    const auto pinsOf = [](IBaseFilter* filter, PIN_DIRECTION direction) {
        std::vector<ComPtr<IPin>> pins;
        ComPtr<IEnumPins> all;
        filter->EnumPins(all.Out());
        for (IPin* pin = nullptr; all->Next(1, &pin, nullptr) == S_OK;) {
            ComPtr<IPin> held(pin);
            PIN_DIRECTION own{};
            ComPtr<IPin> peer;
            // ConnectedTo fails on a pin without a peer, so the failure is what marks a pin as
            // free.
            if (SUCCEEDED(pin->QueryDirection(&own)) && own == direction && FAILED(pin->ConnectedTo(peer.Out()))) {
                pins.push_back(held);
            }
        }
        return pins;
    };
    // Every free output is tried with every free input until a pair agrees, so an output that the
    // next filter cannot take, such as sound offered to a video decoder, is simply passed over.
    for (const ComPtr<IPin>& output : pinsOf(from, PINDIR_OUTPUT)) {
        for (const ComPtr<IPin>& input : pinsOf(to, PINDIR_INPUT)) {
            // No media type is given, so the two pins settle one between themselves or refuse.
            if (SUCCEEDED(graph.Graph()->ConnectDirect(output.get(), input.get(), nullptr))) {
                return S_OK;
            }
        }
    }
    // Reached when no pair agrees and also when either filter has no free pin left.
    return E_FAIL;
}

// The recording through the decoder chain with its deinterlace filter and caption branch wired by
// free pins in the chain's order (decoder → rating filter → Line 21 decoder → caption mixer, decoder →
// deinterlace filter → caption mixer), then the menu-background filter: every picture comes out.
TEST(CapsuleChain, TheFiltersConnectByFreePinsInTheChainsOrder) {
    const fs::path folder = TestFolder();
    ComPtr<IBaseFilter> source = FromModule("libMpegFeedSrc.so", CLSID_MpegFeedSource);
    ComPtr<IBaseFilter> decoder = FromModule("libkmvd.so", CLSID_KovoMpegVideoDecoder);
    ComPtr<IBaseFilter> rating = FromModule("libRatingGate.so", CLSID_RatingGate);
    ComPtr<IBaseFilter> mixer = FromModule("libCapMixer.so", CLSID_CaptionMixer);
    ComPtr<IBaseFilter> deinterlace = FromModule("libzjeDeinterlace.so", CLSID_ZjeDeinterlace);
    ComPtr<IBaseFilter> pageBack = FromModule("libPageBack.so", CLSID_PageBackFilter);
    ComPtr<IBaseFilter> line21;
    ASSERT_EQ(CoCreateInstance(CLSID_Line21Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, line21.OutVoid()),
              S_OK);
    ComPtr<IBaseFilter> sink;
    ASSERT_EQ(CreateDumpSink(Wide((folder / "out").string()), sink.Out()), S_OK);
    ASSERT_TRUE(source && decoder && rating && mixer && deinterlace && pageBack);
    // The first third of the recording is enough pictures.
    const std::string all = ReadAll(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    const fs::path file = folder / "third.mpg";
    std::ofstream(file, std::ios::binary).write(all.data(), static_cast<std::streamsize>(all.size() / 3));
    ASSERT_EQ(source.As<IFileSourceFilter>(IID_IFileSourceFilter)->Load(Wide(file.string()).c_str(), nullptr), S_OK);
    TestGraph graph;
    // Only the first entry spells out std::pair; it fixes the list's element type, and the braced
    // entries after it convert to that type.
    for (const auto& [filter, name] : {std::pair{&source, u"Mpeg Feed Source"}, {&decoder, u"Kovo Video Decoder Filter"},
                                       {&rating, u"Rating Decoder Filter"}, {&mixer, u"CC Mix Filter"},
                                       {&line21, u"Line21 Decoder Filter"}, {&deinterlace, u"ZJE Deinterlace Filter"},
                                       {&pageBack, u"Custom Filter PageBack"},
                                       {&sink, u"Sink"}}) {
        ASSERT_EQ(graph.Add(filter->get(), name), S_OK);
    }
    const std::pair<IBaseFilter*, IBaseFilter*> order[] = {
        {source.get(), decoder.get()},  {decoder.get(), rating.get()},     {rating.get(), line21.get()},
        {line21.get(), mixer.get()},    {decoder.get(), deinterlace.get()}, {deinterlace.get(), mixer.get()},
        {mixer.get(), pageBack.get()},  {pageBack.get(), sink.get()}};
    for (const auto& [from, to] : order) {
        ASSERT_EQ(ConnectFree(graph, from, to), S_OK);
    }
    // ConnectFree reports only that some pair connected, so this looks up which filter ended up on
    // the caption input.
    ComPtr<IPin> mixerCaption;
    ASSERT_EQ(mixer->FindPin(u"Caption", mixerCaption.Out()), S_OK);
    ComPtr<IPin> captionPeer;
    ASSERT_EQ(mixerCaption->ConnectedTo(captionPeer.Out()), S_OK);
    PIN_INFO info{};
    captionPeer->QueryPinInfo(&info);
    EXPECT_EQ(info.pFilter, line21.get());
    // QueryPinInfo hands out a counted reference to the pin's filter, which the caller must
    // release.
    if (info.pFilter != nullptr) {
        info.pFilter->Release();
    }
    ASSERT_EQ(deinterlace.As<IZjeDeinterlace>(IID_IZjeDeinterlace)->SetMode(2), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    GraphEvent event{};
    ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, event, 20000));
    graph.Stop();
    const uintmax_t bytes = fs::file_size(folder / "out");
    EXPECT_GT(bytes, 0u);
    // A picture is 352 * 240 * 4 = 337920 bytes; a remainder would mean that some picture came out
    // cut or in another size.
    EXPECT_EQ(bytes % (352 * 240 * 4), 0u);
    // Ten pictures, 3379200 bytes, is a lower limit that shows a steady flow without tying the
    // test to the exact number in the shortened file.
    EXPECT_GE(bytes / (352 * 240 * 4), 10u);
    fs::remove_all(folder);
}

// The graph's seeking reaches the source through both branches: the decoders, an in-place filter, the
// caption mixer's video input and the renderers. The position after a seek is its target, also once
// the graph is paused there and after a second seek while paused.
TEST(CapsuleChain, GraphSeekingPassesUpstreamToTheSource) {
    ComPtr<IBaseFilter> source = FromModule("libMpegFeedSrc.so", CLSID_MpegFeedSource);
    ComPtr<IBaseFilter> decoder = FromModule("libkmvd.so", CLSID_KovoMpegVideoDecoder);
    ComPtr<IBaseFilter> deinterlace = FromModule("libzjeDeinterlace.so", CLSID_ZjeDeinterlace);
    ComPtr<IBaseFilter> mixer = FromModule("libCapMixer.so", CLSID_CaptionMixer);
    ComPtr<IBaseFilter> audio = FromModule("libKMAD.so", CLSID_KovoCapsuleAudioDecoder);
    ComPtr<IBaseFilter> videoRenderer;
    ComPtr<IBaseFilter> audioRenderer;
    for (ComPtr<IBaseFilter>* renderer : {&videoRenderer, &audioRenderer}) {
        ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   renderer->OutVoid()),
                  S_OK);
    }
    ASSERT_TRUE(source && decoder && deinterlace && mixer && audio);
    ASSERT_EQ(source.As<IFileSourceFilter>(IID_IFileSourceFilter)
                  ->Load(Wide(MediaFixtures::FixturePath("cue_tv_32k.mpg")).c_str(), nullptr),
              S_OK);
    TestGraph graph;
    for (const auto& [filter, name] : {std::pair{&source, u"Source"}, {&decoder, u"Video decoder"},
                                       {&deinterlace, u"Deinterlace"}, {&mixer, u"Mixer"}, {&audio, u"Audio decoder"},
                                       {&videoRenderer, u"Video renderer"}, {&audioRenderer, u"Audio renderer"}}) {
        ASSERT_EQ(graph.Add(filter->get(), name), S_OK);
    }
    ASSERT_EQ(ConnectFree(graph, source.get(), decoder.get()), S_OK);
    ASSERT_EQ(ConnectFree(graph, decoder.get(), deinterlace.get()), S_OK);
    // The pin is named here because no caption branch is wired: by free pins, the pictures could
    // land on the mixer's caption input.
    ASSERT_EQ(graph.Connect(deinterlace.get(), mixer.get(), u"Output", u"Video"), S_OK);
    ASSERT_EQ(ConnectFree(graph, mixer.get(), videoRenderer.get()), S_OK);
    ASSERT_EQ(ConnectFree(graph, source.get(), audio.get()), S_OK);
    ASSERT_EQ(ConnectFree(graph, audio.get(), audioRenderer.get()), S_OK);
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(graph.Graph()->QueryInterface(IID_IMediaSeeking, seeking.OutVoid()), S_OK);
    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    // More than 1.5 s, so the targets of 1 s and 0.5 s used below both lie inside the recording.
    EXPECT_GT(duration, 15'000'000);
    // SetPositions takes a pointer and may write to it, so it gets a copy and the comparison keeps
    // the untouched target. Position starts at -1, which no target equals, so a call that writes
    // nothing is noticed.
    const auto seekTo = [&](LONGLONG target) {
        LONGLONG at = target;
        EXPECT_EQ(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        LONGLONG position = -1;
        EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
        EXPECT_EQ(position, target);
    };
    // The first seek is made before the graph has ever run, so the position cannot come from
    // pictures already played.
    seekTo(10'000'000);
    ASSERT_EQ(graph.Pause(), S_OK);
    LONGLONG position = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 10'000'000) << "paused at the seek's target";
    // This seek goes backwards from 1 s to 0.5 s, so a position that merely stayed at the pause
    // point would fail.
    seekTo(5'000'000);
    EXPECT_EQ(graph.Stop(), S_OK);
}

} // namespace
} // namespace Velmora
