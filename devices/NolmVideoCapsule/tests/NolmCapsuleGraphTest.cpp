// The capsule's playback graph over the TV recording: the source and audio side after Open, the
// position and rate kept before the build, the audio mix, and the files Open refuses.
#include "NolmCapsuleGraph.h"

#include "COM/ComBase.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace Velmora::NolmVideoCapsule {
namespace {

// An address inside the feed source's module: the graph's filter libraries lie beside it. The module
// stays loaded (the graph's own library set holds it too).
class CapsuleGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* module = ::dlopen(CAPSULE_FEED_SOURCE_MODULE, RTLD_NOW);
        ASSERT_NE(module, nullptr);
        m_anchor = ::dlsym(module, "DllGetClassObject");
        ASSERT_NE(m_anchor, nullptr);
    }

    const void* m_anchor = nullptr;
};

NolmRef<IBaseFilter> FilterNamed(NolmCapsuleGraph& graph, const char16_t* name) {
    NolmRef<IBaseFilter> filter;
    graph.GraphBuilder()->FindFilterByName(name, reinterpret_cast<IBaseFilter**>(filter.Out()));
    return filter;
}

TEST_F(CapsuleGraphTest, OpenKeepsThePositionAndRateAndMixesTheSound) {
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    EXPECT_EQ(graph.Features(), 2u) << "no deinterlace filter for a 352 x 240 picture";
    ASSERT_TRUE(FilterNamed(graph, u"Mpeg Feed Source"));
    NolmRef<IBaseFilter> decoder = FilterNamed(graph, u"Kovo Mpeg Audio Decoder");
    ASSERT_TRUE(decoder);
    NolmRef<IKovoAudioSettings> settings;
    ASSERT_EQ(decoder->QueryInterface(IID_IKovoAudioSettings, settings.Out()), S_OK);
    DWORD growing = 1;
    EXPECT_EQ(graph.IsGrowing(&growing), S_OK);
    EXPECT_EQ(growing, 0u) << "no bookmark file: finished";

    // Open leaves the decoder in stereo, which the graph calls mix 3.
    LONG mix = 0;
    EXPECT_EQ(graph.GetAudioMix(&mix), S_OK);
    EXPECT_EQ(mix, 3);
    struct MixCase {
        LONG mix;
        HRESULT result;
        DWORD decoderValue;
    };
    for (const MixCase& c : {MixCase{1, S_OK, 1}, MixCase{2, S_OK, 2}, MixCase{3, S_OK, 0}, MixCase{0, E_INVALIDARG, 0},
                             MixCase{4, E_INVALIDARG, 0}}) {
        EXPECT_EQ(graph.PutAudioMix(c.mix), c.result) << c.mix;
        DWORD value = 99;
        EXPECT_EQ(settings->GetMix(&value), S_OK);
        EXPECT_EQ(value, c.decoderValue) << c.mix;
        EXPECT_EQ(graph.GetAudioMix(&mix), S_OK);
        EXPECT_EQ(mix, c.decoderValue == 0 ? 3 : static_cast<LONG>(c.decoderValue)) << c.mix;
    }
    EXPECT_EQ(graph.GetAudioMix(nullptr), E_POINTER);

    // Before the build a seek is kept and read back.
    LONGLONG ms = 0;
    EXPECT_EQ(graph.GetDuration(nullptr), E_POINTER);
    EXPECT_EQ(graph.Seek(5000), S_OK);
    EXPECT_EQ(graph.GetPosition(&ms), S_OK);
    EXPECT_EQ(ms, 5000);

    double rate = 0;
    EXPECT_EQ(graph.SetRate(2.0), S_OK);
    EXPECT_EQ(graph.SetRate(0.0), E_INVALIDARG);
    EXPECT_EQ(graph.GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(graph.GetRate(nullptr), E_POINTER);

    EXPECT_EQ(graph.Close(), S_OK);
    EXPECT_EQ(graph.GraphBuilder(), nullptr);
    EXPECT_EQ(graph.PutAudioMix(3), E_FAIL);
    EXPECT_EQ(graph.GetPosition(&ms), E_FAIL);
}

// A file that is no MPEG, a missing file and no path: Open fails and leaves no graph.
TEST_F(CapsuleGraphTest, OpenRefusesWhatIsNoCapsuleAndClosesTheGraph) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-graph");
    const std::string text = folder + "/notes.mpg";
    TestSupport::WriteFileBytes(text, std::string(4096, 'x'));
    const std::u16string textPath = Os::FromNativePath(text);
    const std::u16string missingPath = Os::FromNativePath(folder + "/missing.mpg");
    for (const char16_t* path : {textPath.c_str(), missingPath.c_str()}) {
        NolmCapsuleGraph graph(m_anchor);
        EXPECT_TRUE(FAILED(graph.Open(path, nullptr, nullptr, 720, 480)));
        EXPECT_EQ(graph.GraphBuilder(), nullptr);
        LONG mix = 0;
        EXPECT_EQ(graph.GetAudioMix(&mix), E_FAIL);
    }
    NolmCapsuleGraph graph(m_anchor);
    EXPECT_EQ(graph.Open(nullptr, nullptr, nullptr, 720, 480), E_FAIL);
}

} // namespace
} // namespace Velmora::NolmVideoCapsule
