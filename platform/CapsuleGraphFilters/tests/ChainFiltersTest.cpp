// The decoder chain's filters from their modules: the rating filter's code by stream time from its
// script and its change event; the deinterlace filter by its mode; the audio decoder's mix over the
// TV recording's sound.
#include "CapsuleFilterTests.h"
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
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

fs::path TestFolder() {
    const fs::path folder = fs::temp_directory_path() /
                            ("capsulechain-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A push source into `filter` ("Input" to "Output") into a dump sink at `dump`, running.
struct PushChain {
    PushChain(const ComPtr<IBaseFilter>& filter, const AM_MEDIA_TYPE& type, const fs::path& dump) {
        EXPECT_EQ(CreatePushSource(type, source.Out()), S_OK);
        EXPECT_EQ(CreateDumpSink(Wide(dump.string()), sink.Out()), S_OK);
        EXPECT_EQ(graph.Add(source.get(), u"Source"), S_OK);
        EXPECT_EQ(graph.Add(filter.get(), u"Filter"), S_OK);
        EXPECT_EQ(graph.Add(sink.get(), u"Sink"), S_OK);
        EXPECT_EQ(graph.Connect(source.get(), filter.get()), S_OK);
        EXPECT_EQ(graph.Connect(filter.get(), sink.get()), S_OK);
        EXPECT_EQ(graph.Run(), S_OK);
        push = source.As<IPushSource>(IID_IPushSource);
    }
    ~PushChain() { graph.Stop(); }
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
    std::ofstream(script) << "0 0x10\n500 0x20\nnot a line\n1000 32\n2000 0x44\n";
    ::setenv("VELMORA_RATING_SCRIPT", script.c_str(), 1);
    ComPtr<IBaseFilter> gate = FromModule("libRatingGate.so", CLSID_RatingGate);
    ::unsetenv("VELMORA_RATING_SCRIPT");
    ASSERT_TRUE(gate);
    auto control = gate.As<IRatingGate>(IID_IRatingGate);
    HANDLE changed = nullptr;
    EXPECT_EQ(control->GetEvent(5, &changed), E_INVALIDARG);
    ASSERT_EQ(control->GetEvent(RATING_EVENT_CHANGE, &changed), S_OK);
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
    const Step steps[] = {{0, 0, 0x10, true},      {0, 250, 0x10, false},      {0, 600, 0x20, true},
                          {0, 1200, 0x20, false},  {15'000'000, 600, 0x44, true}, {0, 100, 0x10, true}};
    const BYTE pair[2] = {0x80, 0x80};
    for (const Step& step : steps) {
        ASSERT_EQ(chain.push->DeliverNewSegment(step.segment, step.segment + 100'000'000, 1.0), S_OK);
        ASSERT_EQ(chain.push->Deliver(pair, 2, step.ms * 10'000, step.ms * 10'000 + 1, 0), S_OK);
        ASSERT_EQ(control->GetRatingCode(&code), S_OK);
        EXPECT_EQ(code, step.code) << step.ms;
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
    const std::string picture("\x10\x10\x10\x10\x20\x20\x20\x20\x30\x30\x30\x30\x40\x40\x40\x40", 16);
    const auto push = [&] {
        EXPECT_EQ(chain.push->Deliver(reinterpret_cast<const BYTE*>(picture.data()), 16, 0, 1, 0), S_OK);
    };
    DWORD mode = 9;
    ASSERT_EQ(control->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 0u);
    push();
    ASSERT_EQ(control->SetMode(2), S_OK);
    push();
    const std::string blended("\x20\x20\x20\x20\x30\x30\x30\x30\x20\x20\x20\x20\x30\x30\x30\x30", 16);
    EXPECT_EQ(ReadAll(folder / "out"), picture + blended);
    fs::remove_all(folder);
}

// The recording's sound through the audio decoder: stereo as it is, or one channel of it on both.
TEST(KovoAudioDecoder, MixesTheChannels) {
    const fs::path folder = TestFolder();
    std::vector<std::vector<int16_t>> decoded;
    for (DWORD mix : {KMAD_MIX_STEREO, KMAD_MIX_LEFT, KMAD_MIX_RIGHT}) {
        ComPtr<IBaseFilter> source = FromModule("libMpegFeedSrc.so", CLSID_MpegFeedSource);
        ComPtr<IBaseFilter> decoder = FromModule("libKMAD.so", CLSID_KovoCapsuleAudioDecoder);
        ASSERT_TRUE(source && decoder);
        auto settings = decoder.As<IKovoAudioSettings>(IID_IKovoAudioSettings);
        DWORD kept = 9;
        ASSERT_EQ(settings->GetMix(&kept), S_OK);
        EXPECT_EQ(kept, KMAD_MIX_STEREO);
        EXPECT_EQ(settings->SetMix(3), E_INVALIDARG);
        ASSERT_EQ(settings->SetMix(mix), S_OK);
        ASSERT_EQ(settings->GetMix(&kept), S_OK);
        EXPECT_EQ(kept, mix);
        const std::string file = MediaFixtures::FixturePath("cue_tv_32k.mpg");
        ASSERT_EQ(source.As<IFileSourceFilter>(IID_IFileSourceFilter)->Load(Wide(file).c_str(), nullptr), S_OK);
        ComPtr<IBaseFilter> sink;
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
        decoded.emplace_back(bytes.size() / 2);
        std::memcpy(decoded.back().data(), bytes.data(), decoded.back().size() * 2);
    }
    const std::vector<int16_t>& stereo = decoded[0];
    ASSERT_GT(stereo.size(), 32000u);
    size_t differing = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        differing += stereo[i] != stereo[i + 1] ? 1 : 0;
    }
    EXPECT_GT(differing, 0u);
    for (int channel : {0, 1}) {
        const std::vector<int16_t>& one = decoded[static_cast<size_t>(channel) + 1];
        ASSERT_EQ(one.size(), stereo.size());
        size_t wrong = 0;
        for (size_t i = 0; i + 1 < one.size(); i += 2) {
            wrong += one[i] != stereo[i + static_cast<size_t>(channel)] || one[i + 1] != one[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << channel;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace Velmora
