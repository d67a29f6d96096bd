// The capsule's playback graph over the TV recording: the source and audio side after Open, the
// position and rate kept before the build, the audio mix, the files Open refuses, the decoder
// chain's branches, and the build into a window.
#include "CapsuleGraphFixture.h"
#include "CoreManager.h"
#include "RatingFeed.h"
#include "NolmCapsuleGraph.h"
#include "NolmDecoderChain.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmRenderPath.h"
#include "OverlayRenderers/AggregateDouble.h"

#include "COM/ClassRegistry.h"
#include "COM/ClassFactory.h"
#include "COM/ComBase.h"
#include "COM/TaskMemory.h"
#include "COM/Variant.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "BookmarkFixture/BookmarkFile.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/Messages.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <tuple>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::NolmVideoCapsule {
namespace {

// No preview window is needed here: the graph is opened but not built, so the test reads what Open
// alone sets up. It checks the sound mix both through the graph and on the decoder itself, then
// the seek and rate calls before a build, then what Close leaves behind.
TEST_F(CapsuleGraphTest, OpenKeepsThePositionAndRateAndMixesTheSound) {
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    EXPECT_EQ(graph.Features(), 2u) << "no deinterlace filter for a 352 x 240 picture";
    ASSERT_TRUE(FilterNamed(graph, u"Mpeg Feed Source"));
    NolmRef<IBaseFilter> decoder = FilterNamed(graph, u"Kovo Mpeg Audio Decoder");
    ASSERT_TRUE(decoder);
    NolmRef<IKovoAudioSettings> settings;
    // The decoder's own settings are held beside the graph so that each mix can be read from both
    // ends. GetAudioMix alone could agree with PutAudioMix without the decoder ever being told.
    ASSERT_EQ(decoder->QueryInterface(IID_IKovoAudioSettings, settings.Out()), S_OK);
    // Starts at 1 so that the 0 expected below has to be written by IsGrowing.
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
    // The order of the cases matters. Mixes 1, 2 and 3 are taken and reach the decoder as 1, 2 and
    // 0; the refused 0 and 4 then have to leave the decoder at the 0 that mix 3 put there. Moved
    // up behind mix 2, a refused value would have to expect 2 instead.
    for (const MixCase& c : {MixCase{1, S_OK, 1}, MixCase{2, S_OK, 2}, MixCase{3, S_OK, 0}, MixCase{0, E_INVALIDARG, 0},
                             MixCase{4, E_INVALIDARG, 0}}) {
        EXPECT_EQ(graph.PutAudioMix(c.mix), c.result) << c.mix;
        // 99 is none of the expected decoder values, so a GetMix that writes nothing fails the
        // comparison.
        DWORD value = 99;
        EXPECT_EQ(settings->GetMix(&value), S_OK);
        EXPECT_EQ(value, c.decoderValue) << c.mix;
        EXPECT_EQ(graph.GetAudioMix(&mix), S_OK);
        // The way back from decoder value to mix: 0 reads as 3, while 1 and 2 read as themselves.
        // After the refused mix 4 the decoder still holds 0, so the graph still answers 3.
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
    // Taking 2.0 and then refusing 0.0 is followed by a read of 1.0, not 2.0. GetRate at this
    // point is therefore no way to learn the last rate that was accepted.
    EXPECT_EQ(graph.SetRate(2.0), S_OK);
    EXPECT_EQ(graph.SetRate(0.0), E_INVALIDARG);
    EXPECT_EQ(graph.GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(graph.GetRate(nullptr), E_POINTER);

    EXPECT_EQ(graph.Close(), S_OK);
    // Close drops the graph object itself. The calls after it answer E_FAIL even for arguments
    // that were valid before, such as mix 3, so E_FAIL here means "not open" and E_INVALIDARG
    // stays the answer for a bad value.
    EXPECT_EQ(graph.GraphBuilder(), nullptr);
    EXPECT_EQ(graph.PutAudioMix(3), E_FAIL);
    EXPECT_EQ(graph.GetPosition(&ms), E_FAIL);
}

// A file that is no MPEG, a missing file and no path: Open fails and leaves no graph.
TEST_F(CapsuleGraphTest, OpenRefusesWhatIsNoCapsuleAndClosesTheGraph) {
    // The text file is 4,096 bytes of the letter x: it exists and can be read, so Open has to
    // refuse it for its content, while the second path fails because nothing is there.
    const std::string folder = TestSupport::MakeScratchFolder("capsule-graph");
    const std::string text = folder + "/notes.mpg";
    TestSupport::WriteFileBytes(text, std::string(4096, 'x'));
    const std::u16string textPath = Os::FromNativePath(text);
    const std::u16string missingPath = Os::FromNativePath(folder + "/missing.mpg");
    for (const char16_t* path : {textPath.c_str(), missingPath.c_str()}) {
        // Each path gets a graph of its own, so the second failure cannot be a leftover of the
        // first.
        NolmCapsuleGraph graph(m_anchor);
        EXPECT_TRUE(FAILED(graph.Open(path, nullptr, nullptr, 720, 480)));
        EXPECT_EQ(graph.GraphBuilder(), nullptr);
        // GetAudioMix serves as a probe for the closed state: it answers S_OK on an open graph and
        // E_FAIL once there is none.
        LONG mix = 0;
        EXPECT_EQ(graph.GetAudioMix(&mix), E_FAIL);
    }
    NolmCapsuleGraph graph(m_anchor);
    // For a null path the exact code is part of the contract. The two paths above may fail with
    // any error, as that depends on where opening stops.
    EXPECT_EQ(graph.Open(nullptr, nullptr, nullptr, 720, 480), E_FAIL);
}

// Reads the deinterlace property from the decoder itself. When the filter lacks the settings
// interface the answer stays 99, so a caller comparing with 0 or 1 fails instead of taking an
// unread value for a real one.
DWORD DecoderDeinterlace(IBaseFilter* decoder) {
    NolmRef<IKovoVideoDecoder> settings;
    DWORD value = 99;
    if (SUCCEEDED(decoder->QueryInterface(IID_IKovoVideoDecoder, settings.Out()))) {
        settings->GetProperty(KMVD_PROPERTY_DEINTERLACE, &value);
    }
    return value;
}

// The decoder's own deinterlacing follows the value while the chain has no deinterlace filter;
// SetChain(3) adds the caption branch and the deinterlace filter and wires them in the chain's order;
// SetChain(3) again only deinterlaces again; SetChain(0) takes the four away.
TEST_F(CapsuleGraphTest, DecoderChainAddsAndWiresItsBranches) {
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 720, 480), S_OK);
    // The chain is driven directly here, without an owner window or Build, so each SetChain step
    // can be looked at alone. Declared after the graph, it is destroyed before the graph it points
    // to.
    NolmKmvdChain chain(&graph);
    ASSERT_EQ(chain.Create(), S_OK);
    NolmRef<IBaseFilter> decoder = FilterNamed(graph, u"Kovo Video Decoder Filter");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(DecoderDeinterlace(decoder.Get()), 1u) << "SetChain(0) at creation deinterlaces";
    ASSERT_EQ(chain.ConnectInput(graph.SourceFilter()), S_OK);
    EXPECT_EQ(Upstream(decoder.Get(), u"In").Get(), graph.SourceFilter());
    // Value 2 switches the decoder's own deinterlacing off, from the 1 set at creation to 0. This
    // holds while there is no deinterlace filter; once there is one, the same call acts on the
    // filter, as the end of this test checks.
    EXPECT_EQ(chain.SetDeinterlace(2), S_OK);
    EXPECT_EQ(DecoderDeinterlace(decoder.Get()), 0u);
    // No rating filter is in the chain yet, and that is what gets reported: the answer is this
    // code although the pointer is null as well. After SetChain(3) the same call with a real
    // pointer succeeds.
    EXPECT_EQ(chain.GetRatingCode(nullptr), static_cast<HRESULT>(0x80040400));

    // The mode is set before there is a filter to take it. The chain has to keep it and hand it
    // over when SetChain(3) adds the filter, which the GetMode check below reads back as 3.
    EXPECT_EQ(chain.SetDeinterlaceMode(3), S_OK);
    ASSERT_EQ(chain.SetChain(3), S_OK);
    DWORD flags = 0;
    EXPECT_EQ(chain.GetChain(&flags), S_OK);
    EXPECT_EQ(flags, 3u);
    // The names stand in the order in which the chain adds the filters. The lookups below use them
    // by index and the enumeration compares them as a sequence, so reordering this array breaks
    // both.
    const char16_t* const added[] = {u"Rating Decoder Filter", u"CC Mix Filter", u"Line21 Decoder Filter",
                                     u"ZJE Deinterlace Filter"};
    NolmRef<IBaseFilter> rating = FilterNamed(graph, added[0]);
    NolmRef<IBaseFilter> mixer = FilterNamed(graph, added[1]);
    NolmRef<IBaseFilter> line21 = FilterNamed(graph, added[2]);
    NolmRef<IBaseFilter> deinterlace = FilterNamed(graph, added[3]);
    ASSERT_TRUE(rating && mixer && line21 && deinterlace);
    // Added in this order, after the source, the audio decoder and the video decoder.
    NolmRef<IEnumFilters> filters;
    ASSERT_EQ(graph.GraphBuilder()->EnumFilters(reinterpret_cast<IEnumFilters**>(filters.Out())), S_OK);
    std::vector<std::u16string> names;
    // Next hands out each filter with a reference, and QueryFilterInfo adds one to the graph it
    // names. Both are released in every pass; otherwise the filters and the graph would outlive
    // the test.
    for (IBaseFilter* filter = nullptr; filters->Next(1, &filter, nullptr) == S_OK;) {
        FILTER_INFO info{};
        filter->QueryFilterInfo(&info);
        names.emplace_back(info.achName);
        if (info.pGraph != nullptr) {
            info.pGraph->Release();
        }
        filter->Release();
    }
    // Seven is the source, the audio decoder and the video decoder plus the four added filters. It
    // has to be an ASSERT, because the next check steps back four places from the end of the
    // vector and needs them to exist.
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(std::vector<std::u16string>(names.end() - 4, names.end()),
              std::vector<std::u16string>(std::begin(added), std::end(added)));
    EXPECT_EQ(Upstream(rating.Get(), u"Input").Get(), decoder.Get());
    EXPECT_EQ(Upstream(line21.Get(), u"Line21 In").Get(), rating.Get());
    EXPECT_EQ(Upstream(mixer.Get(), u"Caption").Get(), line21.Get());
    EXPECT_EQ(Upstream(deinterlace.Get(), u"Input").Get(), decoder.Get());
    EXPECT_EQ(Upstream(mixer.Get(), u"Video").Get(), deinterlace.Get());
    NolmRef<IZjeDeinterlace> control;
    ASSERT_EQ(deinterlace->QueryInterface(IID_IZjeDeinterlace, control.Out()), S_OK);
    DWORD mode = 99;
    EXPECT_EQ(control->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 3u) << "the filter deinterlaces in the kept mode";
    // Once the filter deinterlaces, the decoder must not do so too, or the picture would be
    // deinterlaced twice.
    EXPECT_EQ(DecoderDeinterlace(decoder.Get()), 0u) << "the decoder's own deinterlacing is off";
    IPin* output = nullptr;
    ASSERT_EQ(chain.GetOutputPin(&output), S_OK);
    NolmRef<IPin> heldOutput(output);
    PIN_INFO outputInfo{};
    // QueryPinInfo returns the pin's filter with a reference, which is why pFilter goes straight
    // into a holder. The filter behind the chain's output is the mixer, where both branches end.
    ASSERT_EQ(output->QueryPinInfo(&outputInfo), S_OK);
    NolmRef<IBaseFilter> outputFilter(outputInfo.pFilter);
    EXPECT_EQ(outputFilter.Get(), mixer.Get());
    DWORD rated = 99;
    EXPECT_EQ(chain.GetRatingCode(&rated), S_OK);

    // Again: the same filters, deinterlacing again.
    ASSERT_EQ(control->SetMode(0), S_OK);
    ASSERT_EQ(chain.SetChain(3), S_OK);
    // Comparing addresses is enough to show the filters were not made anew: the references held
    // since the first lookup keep the old ones alive, so a new filter could not get the same
    // address.
    EXPECT_EQ(FilterNamed(graph, added[3]).Get(), deinterlace.Get());
    EXPECT_EQ(FilterNamed(graph, added[0]).Get(), rating.Get());
    EXPECT_EQ(control->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 3u);
    // With the filter in place, value 2 reaches the filter and sets its mode from 3 to 0.
    EXPECT_EQ(chain.SetDeinterlace(2), S_OK);
    EXPECT_EQ(control->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 0u);

    ASSERT_EQ(chain.SetChain(0), S_OK);
    for (const char16_t* name : added) {
        EXPECT_FALSE(FilterNamed(graph, name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
    // Taking the filter away gives the work back to the decoder: its own deinterlacing goes from 0
    // to 1, as it was right after Create.
    EXPECT_EQ(DecoderDeinterlace(decoder.Get()), 1u);
}

// The system's video decoder as the tests stand it in: the maker's decoder (libkmvd.so beside the
// feed source) with the system decoder's property set, which keeps what property 3 was set to.
class PlainDecoderDouble final : public CAggregateDouble, public IKsPropertySet {
public:
    PlainDecoderDouble() : CAggregateDouble(u"Plain decoder stand-in") {}
    DECLARE_IUNKNOWN

    static HRESULT Make(REFIID iid, void** object) {
        // The reference taken here keeps the object alive while its inner decoder is made and the
        // interface is asked for. The release at the end leaves the caller's reference when that
        // worked, and lets the object go when either step failed, so both outcomes share one way
        // out.
        auto* decoder = new PlainDecoderDouble;
        decoder->NonDelegatingAddRef();
        HRESULT hr = decoder->MakePart(FilterLibrary("libkmvd.so"), CLSID_KovoMpegVideoDecoder);
        if (SUCCEEDED(hr)) {
            hr = decoder->NonDelegatingQueryInterface(iid, object);
        }
        decoder->NonDelegatingRelease();
        return hr;
    }
    // Names a library in the feed source's folder: for a module "/a/b/feed.so" the result is
    // "/a/b/" plus the name. A module path without a slash gives the bare name, as npos + 1 wraps
    // round to 0.
    static std::string FilterLibrary(const std::string& name) {
        const std::string feed = CAPSULE_FEED_SOURCE_MODULE;
        return feed.substr(0, feed.find_last_of('/') + 1) + name;
    }

    // The property set is answered by the double itself, before the base class is asked, because
    // the decoder it wraps is not the one to provide it. Every other interface goes on to the base
    // class.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IKsPropertySet) {
            return GetInterface(static_cast<IKsPropertySet*>(this), object);
        }
        return CAggregateDouble::NonDelegatingQueryInterface(iid, object);
    }
    // Takes one property and refuses the rest with E_NOTIMPL. The length is checked before the
    // copy, since exactly sizeof(DWORD) bytes are read from the caller's untyped buffer.
    HRESULT Set(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD length) override {
        if (set != PROPSETID_PlainVideoDecoder || id != kPlainDecoderDeinterlace || length != sizeof(DWORD)) {
            return E_NOTIMPL;
        }
        // The value goes into a static member because the chain makes the decoder through the
        // class factory and the test has no pointer to the double. It is shared by all instances
        // and outlasts them, so a test must cause a write before it relies on the value.
        std::memcpy(&s_deinterlace, data, sizeof s_deinterlace);
        return S_OK;
    }
    HRESULT Get(REFGUID, DWORD, void*, DWORD, void*, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }

    // The last value of property 3.
    static inline DWORD s_deinterlace = 0;
};

// The system decoder registered while it lives.
class RegisteredPlainDecoder {
public:
    // Nothing is thrown or asserted here, as a constructor cannot use ASSERT; the test has to
    // check Ok() before it relies on the decoder being found.
    RegisteredPlainDecoder() {
        m_ok = CoRegisterClassObject(CLSID_PlainVideoDecoder, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &m_cookie) == S_OK;
    }
    // Other tests count on the class being absent again: the chain test expects
    // REGDB_E_CLASSNOTREG before it registers, and the build test expects the Kovo decoder to be
    // chosen.
    ~RegisteredPlainDecoder() { CoRevokeClassObject(m_cookie); }
    bool Ok() const { return m_ok; }

private:
    // The registration holds a pointer to this member. The destructor's body revokes it before
    // members are destroyed, so the class table does not keep a pointer to a factory that is gone.
    StaticClassFactory m_factory{&PlainDecoderDouble::Make};
    DWORD m_cookie = 0;
    bool m_ok = false;
};

// The system decoder's chain: property 3 follows the value (0 as 1) without the deinterlace filter.
TEST_F(CapsuleGraphTest, PlainDecoderChainSetsTheDecodersDeinterlacing) {
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    {
        // The first chain lives in a block of its own and is gone before the class is registered,
        // so the second one starts from scratch on the same open graph.
        NolmPlainDecoderChain chain(&graph);
        EXPECT_EQ(chain.Create(), REGDB_E_CLASSNOTREG) << "no system decoder registered";
        // A chain whose Create failed has no decoder to set, and reports that as E_POINTER
        // although the value itself is valid.
        EXPECT_EQ(chain.SetDeinterlace(1), E_POINTER);
    }
    RegisteredPlainDecoder registered;
    ASSERT_TRUE(registered.Ok());
    NolmPlainDecoderChain chain(&graph);
    ASSERT_EQ(chain.Create(), S_OK);
    EXPECT_TRUE(FilterNamed(graph, u"Video Decoder Filter"));
    EXPECT_EQ(PlainDecoderDouble::s_deinterlace, 1u) << "SetChain(0) at creation deinterlaces";
    // The expected properties alternate: creation leaves 1, then 2, 1, 2 and 1 follow. Each call
    // therefore has to change the property, and one that did nothing would be caught by the value
    // before it. Regrouping the cases by result would lose this.
    for (const auto& [value, property] : {std::pair<DWORD, DWORD>{2, 2}, {0, 1}, {4, 2}, {3, 1}}) {
        EXPECT_EQ(chain.SetDeinterlace(value), S_OK);
        EXPECT_EQ(PlainDecoderDouble::s_deinterlace, property) << value;
    }
}

// With the system decoder there, the default mode builds its chain, wired to the caption mixer.
TEST_F(CapsuleGraphTest, DefaultModeBuildsThePlainDecodersChain) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    // Registered before Build, since that is when the decoder is chosen. No preview mode is put,
    // which is what makes this the default mode.
    RegisteredPlainDecoder registered;
    ASSERT_TRUE(registered.Ok());
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    const HWND owner = MakeOwner();
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    ASSERT_EQ(graph.Build(), S_OK);
    NolmRef<IBaseFilter> decoder = FilterNamed(graph, u"Video Decoder Filter");
    ASSERT_TRUE(decoder);
    EXPECT_FALSE(FilterNamed(graph, u"Kovo Video Decoder Filter"));
    // At 352 x 240 there is no deinterlace filter, so the mixer's Video pin is fed by the decoder
    // directly.
    EXPECT_EQ(Upstream(FilterNamed(graph, u"CC Mix Filter").Get(), u"Video").Get(), decoder.Get());
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

// The paused picture as the Video Mixing Renderer path hands it out: a 32-bit DIB of the capsule's
// size whose byte count is the header's and the rows'; a change of display mode repaints it into the
// owner window (snapshot capsule_graph_current_image.png).
void ExpectCurrentImage(UiTestSession& session, NolmCapsuleGraph& graph, HWND owner) {
    LONG size = 0;
    BYTE* image = nullptr;
    // A null size pointer is refused with E_POINTER, not with E_FAIL. The loop below depends on
    // the difference, since it takes E_FAIL to mean that no picture is ready yet.
    EXPECT_EQ(graph.GetCurrentImage(nullptr, &image), E_POINTER);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HRESULT hr = E_FAIL;
    // Polls for up to 20 seconds, because a paused graph may not have its first picture when Build
    // returns. Messages are pumped in every pass so that window work on this thread can go on. Any
    // result other than E_FAIL ends the loop at once and is judged below.
    while ((hr = graph.GetCurrentImage(&size, &image)) == E_FAIL && std::chrono::steady_clock::now() < until) {
        UiTestSession::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An ASSERT in this helper leaves the helper alone, not the test that called it; the caller
    // goes on with its own checks.
    ASSERT_EQ(hr, S_OK);
    VideoBitmapHeader header{};
    std::memcpy(&header, image, sizeof header);
    EXPECT_EQ(header.biWidth, 352);
    EXPECT_EQ(header.biHeight, 240);
    EXPECT_EQ(header.biBitCount, 32);
    // 352 x 240 pixels of 4 bytes make 337,920 bytes after the header. Rows of 32-bit pixels need
    // no padding, so the product is exact.
    EXPECT_EQ(size, static_cast<LONG>(sizeof header + 352 * 240 * 4));
    const BYTE* rows = image + sizeof header;
    const bool allBlack = std::all_of(rows, rows + 352 * 240 * 4, [](BYTE b) { return b == 0; });
    EXPECT_FALSE(allBlack) << "the picture at 5,000 ms";

    ASSERT_EQ(graph.DisplayModeChanged(HWND{}), S_OK);
    HDC dc = GetDC(owner);
    // (80, 60) is the middle of the 160 x 120 rectangle the caller gave the graph as the video
    // position. A caller with another rectangle would have to sample elsewhere.
    const COLORREF centre = GetPixel(dc, 80, 60);
    ReleaseDC(owner, dc);
    // Pixel 176 of row 120 is the source of that point: 80 × 352 / 160 = 176 and 60 × 240 / 120 =
    // 120. Its offset is (120 × 352 + 176) × 4 = 169,664 bytes. A DIB stores blue, green, red,
    // which is why the bytes go into RGB as 2, 1, 0.
    const BYTE* middle = rows + (120 * 352 + 176) * 4;
    EXPECT_EQ(centre, RGB(middle[2], middle[1], middle[0])) << "the picture repainted into the owner";
    // The picture is a task memory block that the caller has to free. It can go no earlier, as the
    // pixel compared above still points into it.
    CoTaskMemFree(image);
    EXPECT_FALSE(session.Snapshot(owner, u"capsule_graph_current_image.png").empty());
}

// Without an owner the default path cannot be made and Build fails, open again; a second preview mode
// is refused. With an owner Build makes the Video Mixing Renderer path, the sound renderer and the
// decoder chain and leaves the graph paused at the position asked for before; a rate next to 1 plays.
TEST_F(CapsuleGraphTest, BuildPausesAtTheKeptPositionInTheOwnersWindow) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_50s.mpg"));
    NolmCapsuleGraph graph(m_anchor);
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    // An open graph that is not built yet answers differently by call: Play is an error, while
    // Halt has nothing to halt and says so with S_FALSE.
    EXPECT_EQ(graph.Play(), E_FAIL);
    EXPECT_EQ(graph.Halt(), S_FALSE);
    EXPECT_EQ(graph.Build(), E_FAIL) << "no owner window";
    // A failed Build has to take back the filters it had added. The same graph object is built
    // again below, and leftover renderers would then be there twice.
    EXPECT_FALSE(graph.IsBuilt());
    EXPECT_FALSE(FilterNamed(graph, u"VMR Filter"));
    EXPECT_FALSE(FilterNamed(graph, u"Audio Renderer"));

    EXPECT_EQ(graph.PutPreviewMode(0, GUID_NULL, nullptr), S_OK);
    // S_FALSE counts as success for SUCCEEDED, so a caller that wants to know whether its mode was
    // taken has to compare with S_OK.
    EXPECT_EQ(graph.PutPreviewMode(0x2000, GUID_NULL, nullptr), S_FALSE);
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    EXPECT_EQ(graph.PutOwner(HWND{}), E_FAIL);
    LONG size = 0;
    BYTE* image = nullptr;
    EXPECT_EQ(graph.GetCurrentImage(&size, &image), E_FAIL) << "the path is not made yet";
    EXPECT_EQ(graph.DisplayModeChanged(HWND{}), E_FAIL);
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    EXPECT_EQ(graph.Seek(5000), S_OK);
    LONGLONG ms = 0;
    EXPECT_EQ(graph.GetPosition(&ms), S_OK);
    EXPECT_EQ(ms, 5000);
    // This rectangle is used twice: it is read back from the renderer after the build, and
    // ExpectCurrentImage samples the owner window at its middle.
    const RECT kept{0, 0, 160, 120};
    EXPECT_EQ(graph.PutVideoPosition(nullptr, &kept), S_OK) << "kept for the build";
    ASSERT_EQ(graph.Build(), S_OK);
    EXPECT_TRUE(graph.IsBuilt());
    LONG state = -1;
    // The states are those of DirectShow's FILTER_STATE: 1 is paused and 2 is running.
    EXPECT_EQ(graph.GetState(&state), S_OK);
    EXPECT_EQ(state, 1) << "paused";
    EXPECT_EQ(graph.GetPosition(&ms), S_OK);
    EXPECT_EQ(ms, 5000);
    NolmRef<IBaseFilter> renderer = FilterNamed(graph, u"VMR Filter");
    ASSERT_TRUE(renderer);
    EXPECT_EQ(Upstream(renderer.Get(), u"VMR Input0").Get(), FilterNamed(graph, u"CC Mix Filter").Get());
    // The position is asked of the renderer and not of the graph, so the check covers the handing
    // over during Build as well as the keeping before it.
    NolmRef<IVMRWindowlessControl> control;
    ASSERT_EQ(renderer->QueryInterface(IID_IVMRWindowlessControl, control.Out()), S_OK);
    RECT source{};
    RECT destination{};
    EXPECT_EQ(control->GetVideoPosition(&source, &destination), S_OK);
    EXPECT_EQ(destination.right, 160) << "the kept position given to the renderer";
    EXPECT_EQ(destination.bottom, 120);
    ASSERT_TRUE(FilterNamed(graph, u"Audio Renderer"));
    EXPECT_TRUE(FilterNamed(graph, u"Kovo Video Decoder Filter")) << "the system decoder is not there";
    ExpectCurrentImage(session, graph, owner);
    DWORD flags = 0;
    ASSERT_NE(graph.DecoderChain(), nullptr);
    EXPECT_EQ(graph.DecoderChain()->GetChain(&flags), S_OK);
    EXPECT_EQ(flags, 2u) << "the caption branch, no deinterlace filter for 352 x 240";

    // 1.00005 is off by 0.00005 and still counts as normal speed: the filters run by themselves. A
    // rate such as 4.0 or -2.0 starts a scan instead, which the scan test covers.
    EXPECT_EQ(graph.SetRate(1.00005), S_OK);
    EXPECT_EQ(graph.Play(), S_OK);
    EXPECT_FALSE(graph.IsScanning()) << "a rate next to 1 plays without the scan thread";
    EXPECT_EQ(graph.GetState(&state), S_OK);
    EXPECT_EQ(state, 2) << "running";
    // A rate of 0 is refused while running too, and the rate read afterwards is 1.0, not the
    // 1.00005 put before.
    EXPECT_EQ(graph.SetRate(0), E_INVALIDARG);
    double rate = 0;
    EXPECT_EQ(graph.GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(graph.Stop(), S_OK);
    EXPECT_EQ(graph.GetState(&state), S_OK);
    // Stop leaves the graph paused (1), not in DirectShow's stopped state (0).
    EXPECT_EQ(state, 1);

    // Teardown undoes Build and no more: the renderers and the video decoder go, while the audio
    // decoder that Open added stays. The graph is still open and could be built again; Close is
    // what ends it.
    EXPECT_EQ(graph.Teardown(), S_OK);
    EXPECT_FALSE(graph.IsBuilt());
    EXPECT_FALSE(FilterNamed(graph, u"VMR Filter"));
    EXPECT_FALSE(FilterNamed(graph, u"Audio Renderer"));
    EXPECT_FALSE(FilterNamed(graph, u"Kovo Video Decoder Filter"));
    EXPECT_TRUE(FilterNamed(graph, u"Kovo Mpeg Audio Decoder"));
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

// The notice the scan posts (lParam 2, 3 or 4) to `window`; the graph's event notices (1) pass by.
LPARAM WaitForScanNotice(HWND window) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        MSG message{};
        // The filter takes the graph's own message and leaves others to the window in the queue.
        // Messages are removed and read here without being dispatched, so the window procedure
        // does not see these notices.
        while (PeekMessageW(&message, window, kCapsuleGraphMessage, kCapsuleGraphMessage, PM_REMOVE)) {
            if (message.lParam != 1) {
                return message.lParam;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // 0 is none of the scan's notices, so running out of time fails the caller's comparison.
    return 0;
}

struct ScanCase {
    const char* fixture;
    bool recorded;  // a bookmark of 20,000 ms says it is still recorded
    LONGLONG from;  // ms; negative: so far before the end
    double rate;
    LPARAM notice;
    LONGLONG at;    // where it ends; negative: so far before the end
};

// A scan seeks the paused graph in steps of rate × 200 ms and ends at the end (2), at the start (3)
// or, for a capsule still recorded, 3 s before its end (4).
TEST_F(CapsuleGraphTest, ScanStepsToTheEndTheStartOrNearTheEndOfARecording) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const std::string folder = TestSupport::MakeScratchFolder("capsule-scan");
    const std::string bookmark = folder + "/growing.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmark, 20000, {}));
    // The status is written after the file exists, with the same 20,000 ms. This makes the third
    // case a capsule still being recorded, whose duration comes from the bookmark and not from the
    // media file.
    ASSERT_TRUE(BookmarkFixture::UpdateBookmarkStatus(bookmark, 7, 20000));
    const std::u16string bookmarkPath = Os::FromNativePath(bookmark);
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    // Traced with the step of rate × 200 ms: the first case starts 1,000 ms before the end and
    // moves 800 at a time, so the second step passes it. The second starts at 300 and moves back
    // 400, past 0 at once. The third starts at 16,700 and moves 400 to 17,100, past 20,000 - 3,000
    // = 17,000. No start lies a whole number of steps from its limit, so each scan has to be held
    // at the limit itself.
    for (const ScanCase& c : {ScanCase{"cue_tv_50s.mpg", false, -1000, 4.0, 2, 0},
                              ScanCase{"cue_tv_50s.mpg", false, 300, -2.0, 3, 0},
                              ScanCase{"cue_tv_32k.mpg", true, 16700, 2.0, 4, 17000}}) {
        SCOPED_TRACE(c.notice);
        NolmCapsuleGraph graph(m_anchor);
        const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath(c.fixture));
        ASSERT_EQ(graph.Open(path.c_str(), c.recorded ? bookmarkPath.c_str() : nullptr, nullptr, 352, 240), S_OK);
        ASSERT_EQ(graph.PutOwner(owner), S_OK);
        ASSERT_EQ(graph.SetNotifyWindow(static_cast<OAHWND>(owner.Value())), S_OK);
        ASSERT_EQ(graph.Build(), S_OK);
        LONGLONG duration = 0;
        ASSERT_EQ(graph.GetDuration(&duration), S_OK);
        if (c.recorded) {
            EXPECT_EQ(duration, 20000);
        }
        // The length is known only once the graph is open, so a start near the end is kept in the
        // table as a negative distance: -1000 becomes duration - 1000.
        const LONGLONG from = c.from < 0 ? duration + c.from : c.from;
        ASSERT_EQ(graph.Seek(from), S_OK);
        // The rate is put before Play, as Play is what decides between running the filters and
        // starting the scan.
        ASSERT_EQ(graph.SetRate(c.rate), S_OK);
        ASSERT_EQ(graph.Play(), S_OK);
        EXPECT_TRUE(graph.IsScanning());
        EXPECT_EQ(WaitForScanNotice(owner), c.notice);
        LONGLONG position = -1;
        EXPECT_EQ(graph.GetPosition(&position), S_OK);
        // For notice 2 the expected place is the duration just read, and the table's value is not
        // used. For the other two it is the table's value in ms: 0 and 17,000.
        EXPECT_EQ(position, c.notice == 2 ? duration : c.at);
        EXPECT_EQ(graph.Pause(), S_OK);
        EXPECT_FALSE(graph.IsScanning());
        EXPECT_EQ(graph.Close(), S_OK);
    }
    DestroyWindow(owner);
}

// The next (wParam, lParam) posted to `window` other than the graph's event notice; (0, 0) when none
// comes within the limit.
using Notice = std::pair<WPARAM, LPARAM>;
Notice WaitForNotice(HWND window) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        MSG message{};
        // Returns at the first match and leaves later notices queued, so calling this twice yields
        // two notices in the order they were posted. The rating test depends on that to tell the
        // new code from the permission.
        while (PeekMessageW(&message, window, kCapsuleGraphMessage, kCapsuleGraphMessage, PM_REMOVE)) {
            if (message.lParam != 1) {
                return {message.wParam, message.lParam};
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // No expected notice is (0, 0), so a timeout cannot be taken for one.
    return {0, 0};
}

// A US TV rating (level 2, V and D) whose V is locked for its level: the graph posts the new code (5)
// and the permission 0 (6) and silences the sound; a volume put meanwhile is kept, and lifting the lock
// posts the permission 1 and puts the kept volume. An unknown level is refused without a check.
TEST_F(CapsuleGraphTest, LockedRatingSilencesTheSoundUntilTheLockIsLifted) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const std::string folder = TestSupport::MakeScratchFolder("capsule-rating");
    const std::string script = folder + "/rating.txt";
    const std::string log = folder + "/render.log";
    // One line of script carries the code that the rating filter is to report. It is read back
    // further down as system 2, level 2 and attributes 0x24.
    TestSupport::WriteFileBytes(script, "0 0x04A00024\n");
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    NolmCapsuleGraph graph(m_anchor);
    LONG system = -1;
    LONG level = -1;
    LONG attribute = -1;
    EXPECT_EQ(graph.GetCurrentRating(&system, &level, &attribute), E_FAIL) << "not open";
    EXPECT_EQ(graph.PutLockSetting(2, 2, 0x04), E_FAIL);
    ASSERT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
    EXPECT_EQ(graph.GetCurrentRating(&system, &level, &attribute), S_OK);
    EXPECT_EQ(std::tuple(system, level, attribute), std::tuple(0L, 0L, 0L));
    EXPECT_EQ(graph.PutLockSetting(1, 7, 0x01), E_INVALIDARG);
    // The lock is put before there is anything to check. The graph has to keep it and apply it
    // when the first code arrives after the build: attributes 0x24 and lock 0x04 share the bit
    // 0x04, so the capsule may not be shown.
    EXPECT_EQ(graph.PutLockSetting(2, 2, 0x04), S_OK) << "no decoder chain yet";
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    ASSERT_EQ(graph.SetNotifyWindow(static_cast<OAHWND>(owner.Value())), S_OK);
    ::setenv("VELMORA_RATING_SCRIPT", script.c_str(), 1);
    ::setenv("VELMORA_RENDER_LOG", log.c_str(), 1);
    // The result is kept and asserted after the script variable is removed, because a failing
    // ASSERT would return first and leave the variable set for later tests. The log variable stays
    // set until the volumes have been compared.
    const HRESULT built = graph.Build();
    ::unsetenv("VELMORA_RATING_SCRIPT");
    ASSERT_EQ(built, S_OK);

    FeedRatingFilter(FilterNamed(graph, u"Rating Decoder Filter").Get());
    EXPECT_EQ(WaitForNotice(owner), Notice(0, 5)) << "a new code";
    EXPECT_EQ(WaitForNotice(owner), Notice(0, 6)) << "not to be shown";
    LONG volume = 1;
    // This call has to come before the mute and log checks. The notices can arrive while the check
    // is still running, and without the wait the log might not hold the silencing yet.
    EXPECT_EQ(graph.GetVolume(&volume), S_OK); // waits for the check to end
    // While silenced, GetVolume reports the volume to come back to, here 0, and not the -10000 the
    // renderer was given.
    EXPECT_EQ(volume, 0) << "the volume to put back";
    EXPECT_TRUE(graph.IsAudioMuted());
    EXPECT_EQ(VolumesPut(log), std::vector<std::string>{"put_Volume -10000"});
    EXPECT_EQ(graph.GetCurrentRating(&system, &level, &attribute), S_OK);
    EXPECT_EQ(std::tuple(system, level, attribute), std::tuple(2L, 2L, 0x24L));
    LONG permission = 1;
    EXPECT_EQ(graph.CanShow(&permission), S_OK);
    EXPECT_EQ(permission, 0);

    // A put while silenced must not reach the renderer, or it would make the locked sound audible.
    // The graph reports the new -2000, but the log still has its one line.
    EXPECT_EQ(graph.PutVolume(-2000), S_OK);
    EXPECT_EQ(graph.GetVolume(&volume), S_OK);
    EXPECT_EQ(volume, -2000);
    EXPECT_EQ(VolumesPut(log).size(), 1u) << "kept while silenced";
    // Attributes 0 for the same system and level lift the lock. The graph checks the current code
    // again without waiting for a new one, so the next notice is the permission, now 1.
    EXPECT_EQ(graph.PutLockSetting(2, 2, 0), S_OK);
    EXPECT_EQ(WaitForNotice(owner), Notice(1, 6));
    EXPECT_FALSE(graph.IsAudioMuted());
    EXPECT_EQ(VolumesPut(log), (std::vector<std::string>{"put_Volume -10000", "put_Volume -2000"}));
    ::unsetenv("VELMORA_RENDER_LOG");
    EXPECT_EQ(graph.Close(), S_OK);
    // With the graph closed, a check has nothing to do and succeeds, while asking for the
    // permission fails.
    EXPECT_EQ(graph.CheckRating(true), S_OK) << "no decoder chain";
    EXPECT_EQ(graph.CanShow(&permission), E_FAIL);
    DestroyWindow(owner);
}

// Beside a feed source without the audio decoder's file: Open takes the decoder's registered class,
// and fails (the graph closed) when the class is not registered either.
TEST_F(CapsuleGraphTest, AudioDecoderFromItsRegisteredClassWhenItsFileIsGone) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-kmad");
    const std::string feed = folder + "/libMpegFeedSrc.so";
    // The copy stands alone in the scratch folder. That is what takes the audio decoder's file
    // away, without touching the folder the other tests use.
    std::filesystem::copy_file(CAPSULE_FEED_SOURCE_MODULE, feed);
    void* module = ::dlopen(feed.c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << ::dlerror();
    // Any address inside the copied library would do: the graph uses it to find the folder in
    // which it looks for the decoder's file. The fixture's own anchor would lead back to the
    // folder where that file exists.
    const void* anchor = ::dlsym(module, "DllGetClassObject");
    const std::u16string path = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    {
        NolmCapsuleGraph graph(anchor);
        EXPECT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(graph.GraphBuilder(), nullptr);
    }
    // The decoder's library is loaded from the original folder, so its class can be registered by
    // hand while the file stays absent beside the copied feed source.
    const std::string kmad = std::string(CAPSULE_FEED_SOURCE_MODULE).substr(
                                 0, std::string(CAPSULE_FEED_SOURCE_MODULE).find_last_of('/')) + "/libKMAD.so";
    void* decoderModule = ::dlopen(kmad.c_str(), RTLD_NOW);
    ASSERT_NE(decoderModule, nullptr);
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    // The factory is taken from the library's exported entry point, which works without the class
    // being registered anywhere.
    const auto getClassObject = reinterpret_cast<GetClassObject>(::dlsym(decoderModule, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    NolmRef<IUnknown> factory;
    ASSERT_EQ(getClassObject(CLSID_KovoCapsuleAudioDecoder, IID_IClassFactory, factory.Out()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_KovoCapsuleAudioDecoder, factory.Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    {
        // The same anchor and path as before, so the registration is the one thing that changed
        // between the refusal and this success. The block ends the graph before the class is
        // revoked.
        NolmCapsuleGraph graph(anchor);
        EXPECT_EQ(graph.Open(path.c_str(), nullptr, nullptr, 352, 240), S_OK);
        LONG mix = 0;
        EXPECT_EQ(graph.GetAudioMix(&mix), S_OK);
        EXPECT_EQ(mix, 3);
    }
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// A preview media bag with the menu-background filter's class (11145) and, when given, its library (11177).
NolmRef<INolmMedia> PageBackMedia(const std::u16string& clsid, const std::u16string& library) {
    NolmRef<INolmMedia> bag;
    EXPECT_EQ(MakeBag(CoreManager(), bag), S_OK);
    for (const auto& [id, text] : {std::pair{11145L, clsid}, {11177L, library}}) {
        // An empty text leaves the property out of the bag instead of storing an empty string, so
        // the path meets a value that is absent. The test on the bag keeps a failed MakeBag from
        // being followed by a call through null.
        if (!text.empty() && bag) {
            VARIANT value{};
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(text.c_str());
            EXPECT_EQ(bag->PutProperty(id, value), S_OK);
            // Frees the string allocated above; the variant owns it in each pass.
            VariantClear(&value);
        }
    }
    return bag;
}

// The menu-background path takes its filter's class and a library file beside the plug-in from the
// preview media, never a library in another folder; built, the filter sits between the decoder chain
// and the renderer.
TEST_F(CapsuleGraphTest, PageBackPathTakesOnlyAFileBesideThePlugin) {
    const std::u16string clsid = GuidText(CLSID_PageBackFilter);
    struct InitCase {
        DWORD mode;
        std::u16string clsid;
        std::u16string library;
        HRESULT result;
    };
    // The cases vary one thing at a time. The class alone is enough and a bare file name may be
    // added; another mode with the same class is refused. So are a relative path, an absolute path
    // and "..", as each leads out of the plug-in's folder. A library without a class is refused
    // too.
    for (const InitCase& c : {InitCase{0x4000, clsid, u"", S_OK}, InitCase{0x4000, clsid, u"PageBack.ax", S_OK},
                              InitCase{0x0100, clsid, u"", E_INVALIDARG},
                              InitCase{0x4000, clsid, u"../lib/PageBack.ax", E_INVALIDARG},
                              InitCase{0x4000, clsid, u"/tmp/PageBack.ax", E_INVALIDARG},
                              InitCase{0x4000, clsid, u"..", E_INVALIDARG},
                              InitCase{0x4000, u"", u"PageBack.ax", E_INVALIDARG}}) {
        // A new path for each case, so a refused Init cannot be helped by values an earlier one
        // accepted.
        NolmPageBackPath path;
        NolmRef<INolmMedia> media = PageBackMedia(c.clsid, c.library);
        EXPECT_EQ(path.Init(c.mode, IID_INolmMedia, media.Get()), c.result)
            << std::string(c.library.begin(), c.library.end());
    }
    NolmPageBackPath path;
    // Null media is told apart from media with bad content: E_POINTER here, E_INVALIDARG for the
    // refused cases above.
    EXPECT_EQ(path.Init(0x4000, IID_INolmMedia, nullptr), E_POINTER);

    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string file = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    NolmRef<INolmMedia> media = PageBackMedia(clsid, u"");
    // The mode and its media are put before Build, which makes the path from them.
    ASSERT_EQ(graph.PutPreviewMode(0x4000, IID_INolmMedia, media.Get()), S_OK);
    ASSERT_EQ(graph.Build(), S_OK);
    NolmRef<IBaseFilter> pageBack = FilterNamed(graph, u"Custom Filter PageBack");
    ASSERT_TRUE(pageBack);
    EXPECT_EQ(Upstream(pageBack.Get(), u"Input").Get(), FilterNamed(graph, u"CC Mix Filter").Get());
    EXPECT_EQ(Upstream(FilterNamed(graph, u"VMR Filter").Get(), u"VMR Input0").Get(), pageBack.Get());
    EXPECT_EQ(graph.Teardown(), S_OK);
    EXPECT_FALSE(FilterNamed(graph, u"Custom Filter PageBack"));
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

// The core's manager as the graph uses it: only CreateAudioRenderer, which makes a null renderer and
// keeps the device it was given.
class FakeManager final : public INolmCsManager {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constant because the object lives on the test's stack and must not delete
    // itself. It therefore has to outlive every graph that was given it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT Initialize(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetConverter(REFIID, INolmMedia*, REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT CreateMedia(LONG, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT FindClasses(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT CreateAudioRenderer(REFIID, INolmMedia* device, REFIID filterIid, void** renderer) override {
        // Kept without a reference: the pointer is compared with the device the test itself holds,
        // and nothing is called through it.
        device_ = device;
        return CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, filterIid, renderer);
    }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT CreateObject(LONG, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT CreatePictureObject(REFIID, void**) override { return E_NOTIMPL; }

    INolmMedia* device_ = nullptr;
};

// A null filter gives the zero class id, so a lookup that found nothing shows up as a failed
// comparison and not as a call through null.
CLSID ClassOf(IBaseFilter* filter) {
    CLSID clsid{};
    if (filter != nullptr) {
        filter->GetClassID(&clsid);
    }
    return clsid;
}

// With a destination device the sound renderer comes from the core's manager (E_FAIL without one);
// without, it is the DirectSound renderer.
TEST_F(CapsuleGraphTest, SoundRendererOfTheDestinationDevice) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    const std::u16string file = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    NolmRef<INolmMedia> device;
    ASSERT_EQ(MakeBag(CoreManager(), device), S_OK);
    // Declared before the graph so that it is destroyed after it; its reference count would not
    // keep it alive.
    FakeManager manager;
    NolmCapsuleGraph graph(m_anchor);
    ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    ASSERT_EQ(graph.PutDestinationAudioDevice(IID_INolmMedia, device.Get()), S_OK);
    // The device makes the manager necessary. The failed build leaves the graph open, so giving it
    // the manager is enough for the next Build to succeed.
    EXPECT_EQ(graph.Build(), E_FAIL) << "no manager to make the device's renderer";
    graph.SetManager(&manager);
    ASSERT_EQ(graph.Build(), S_OK);
    EXPECT_EQ(manager.device_, device.Get());
    EXPECT_EQ(ClassOf(FilterNamed(graph, u"Audio Renderer").Get()), CLSID_NullRenderer);
    // The device is changed between Teardown and Build, as the sound renderer is made during the
    // build. The null device takes the graph back to DirectSound although the manager is still
    // set.
    ASSERT_EQ(graph.Teardown(), S_OK);
    ASSERT_EQ(graph.PutDestinationAudioDevice(IID_INolmMedia, nullptr), S_OK);
    ASSERT_EQ(graph.Build(), S_OK);
    EXPECT_EQ(ClassOf(FilterNamed(graph, u"Audio Renderer").Get()), CLSID_DSoundRender);
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

// A main file cut short plays to where it ends.
TEST_F(CapsuleGraphTest, TruncatedCapsulePlaysToItsEnd) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    const std::string whole = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    const std::string cut = TestSupport::MakeScratchFolder("capsule-cut") + "/cut.mpg";
    // Keeps a quarter of the file plus 777 bytes: of 1,000,000 bytes, 250,777 would remain. The
    // end then falls wherever it happens to be in the stream, not at a chosen boundary.
    TestSupport::WriteFileBytes(cut, whole.substr(0, whole.size() / 4 + 777));
    const std::u16string file = Os::FromNativePath(cut);
    NolmCapsuleGraph graph(m_anchor);
    ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
    ASSERT_EQ(graph.PutOwner(owner), S_OK);
    ASSERT_EQ(graph.Build(), S_OK);
    ASSERT_EQ(graph.Play(), S_OK);
    LONG code = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Two clocks are at work: the limit of 20 seconds is real time, while playback moves with the
    // session's clock, which each pass advances. Events other than the completion are freed and
    // passed over.
    while (code != EC_COMPLETE && std::chrono::steady_clock::now() < until) {
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        session.Advance(100); // the renderers wait on the session's clock
        UiTestSession::Pump();
        if (graph.GetEvent(&code, &first, &second, 20) == S_OK) {
            // Event parameters may hold memory or references, so every event received is handed
            // back, including those the loop does not care about.
            graph.FreeEventParams(code, first, second);
            EXPECT_NE(code, EC_ERRORABORT);
        }
    }
    // Tells the two ways out of the loop apart: after a timeout the code is something other than
    // EC_COMPLETE.
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

} // namespace
} // namespace Velmora::NolmVideoCapsule
