// The overlay render paths over the stand-ins of libOverlayRenderers.so: which pictures each
// renderer takes straight and which go through the resize filter, the sizes the paths report, what
// they do not offer, and the overlay modes built over the capsule.
#include "CapsuleGraphFixture.h"
#include "NolmRenderPath.h"

#include "CapsuleGraphFilters/OverlayRenderers.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Velmora::NolmVideoCapsule {
namespace {

// A source of 32-bit pictures of `width` x `height`, added to the graph as "Source".
NolmRef<IBaseFilter> PictureSource(NolmCapsuleGraph& graph, LONG width, LONG height) {
    CMediaType type;
    type.InitMediaType();
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    // The header is zeroed, so the frame rate and the source and target rectangles stay empty;
    // only the bitmap header describes the picture.
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so the size is simply width by height by 4: 720 x 480
    // gives 1,382,400 bytes.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 4);
    type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
    IBaseFilter* source = nullptr;
    if (CreatePushSource(type, &source) == S_OK) {
        graph.AddFilter(source, u"Source");
    }
    return NolmRef<IBaseFilter>(source);
}

// One row of the table below: the mode and the picture size go in, and the renderer's name, the
// resizing and the native size are what must come out.
struct OverlayCase {
    DWORD mode;
    const char16_t* renderer;
    LONG width, height;
    bool resized;
    // A picture shown straight reports its own size twice, as in 352, 240, 352, 240; a resized one
    // reports 720, 480 and then 4, 3.
    LONG native[4]; // width, height, aspect; all 0: not offered
};

// Each overlay path connects the pictures its renderer shows straight to it and puts the resize filter
// in front of the others: Palvo and Hydrel outside 320-720 x 240-480 (then 720 x 480 of 4 by 3),
// Citrel all but 720 x 480. An unregistered renderer is 0x80043402.
TEST_F(CapsuleGraphTest, OverlayPathsResizeWhatTheirRenderersDoNotShow) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND owner = MakeOwner();
    NolmCapsuleGraph graph(m_anchor);
    const std::u16string file = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    // The graph is opened but not built here: the test adds each path and its source by hand.
    ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
    // A mode other than the first two falls through to the Citrel path, so a new mode needs its
    // own branch here.
    const auto makePath = [](DWORD mode) -> std::unique_ptr<NolmRenderPath> {
        if (mode == 0x8000) {
            return std::make_unique<NolmHydrelPath>();
        }
        if (mode == 0x2000) {
            return std::make_unique<NolmPalvoPath>();
        }
        return std::make_unique<NolmCitrelPath>();
    };
    // This loop has to run before the renderers are registered below, or Create would find them.
    // Remove answers S_FALSE because the failed Create left nothing to take out.
    for (const DWORD mode : {0x8000u, 0x2000u, 0x1000u}) {
        std::unique_ptr<NolmRenderPath> path = makePath(mode);
        ASSERT_EQ(path->Init(mode, GUID_NULL, nullptr), S_OK);
        EXPECT_EQ(path->Create(&graph, owner), static_cast<HRESULT>(0x80043402)) << mode << " not registered";
        EXPECT_EQ(path->Remove(), S_FALSE);
    }

    RegisteredOverlayRenderers registered;
    ASSERT_TRUE(registered.Ok());
    // The rows probe the limits: 720 x 480 and 352 x 240 still go straight to Palvo, since 720,
    // 480 and 240 are themselves allowed, while 176 x 120 is too small and 800 x 600 too large.
    // 704 x 480 lies inside that range, yet Citrel has it resized because its width is not exactly
    // 720.
    for (const OverlayCase& c : {OverlayCase{0x2000, u"Palvo Video Filter", 720, 480, false, {720, 480, 720, 480}},
                                 OverlayCase{0x2000, u"Palvo Video Filter", 176, 120, true, {720, 480, 4, 3}},
                                 OverlayCase{0x2000, u"Palvo Video Filter", 352, 240, false, {352, 240, 352, 240}},
                                 OverlayCase{0x8000, u"Hydrel Video Filter", 800, 600, true, {720, 480, 4, 3}},
                                 OverlayCase{0x8000, u"Hydrel Video Filter", 352, 240, false, {352, 240, 352, 240}},
                                 OverlayCase{0x1000, u"Citrel Video Filter", 704, 480, true, {0, 0, 0, 0}},
                                 OverlayCase{0x1000, u"Citrel Video Filter", 720, 480, false, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << std::dec << " " << c.width << "x" << c.height);
        std::unique_ptr<NolmRenderPath> path = makePath(c.mode);
        ASSERT_EQ(path->Init(c.mode, GUID_NULL, nullptr), S_OK);
        ASSERT_EQ(path->Create(&graph, owner), S_OK);
        // A second Create on the same path is no error, but S_FALSE tells that it was already
        // made.
        EXPECT_EQ(path->Create(&graph, owner), S_FALSE);
        NolmRef<IBaseFilter> source = PictureSource(graph, c.width, c.height);
        IPin* output = nullptr;
        ASSERT_EQ(graph.FindPin(source.Get(), PINDIR_OUTPUT, nullptr, &output), S_OK);
        NolmRef<IPin> held(output);
        // The choice between a straight and a resized connection shows only after this call, so
        // the filters are looked up afterwards.
        ASSERT_EQ(path->ConnectPin(output), S_OK);
        NolmRef<IBaseFilter> renderer = FilterNamed(graph, c.renderer);
        ASSERT_TRUE(renderer);
        NolmRef<IBaseFilter> resize = FilterNamed(graph, u"Resize Filter");
        EXPECT_EQ(static_cast<bool>(resize), c.resized);
        // Finding the resize filter in the graph is not enough; this checks that it, or the source
        // itself, really feeds the renderer's input.
        EXPECT_EQ(Upstream(renderer.Get(), u"VMR Input0").Get(), c.resized ? resize.Get() : source.Get());
        // Starting from -1 makes a value that the call did not write differ from every expected
        // size.
        LONG native[4] = {-1, -1, -1, -1};
        const bool offered = c.native[0] != 0;
        EXPECT_EQ(path->GetNativeVideoSize(&native[0], &native[1], &native[2], &native[3]),
                  offered ? S_OK : kNotOffered);
        if (offered) {
            EXPECT_EQ(std::vector<LONG>(native, native + 4), std::vector<LONG>(c.native, c.native + 4));
        }
        EXPECT_EQ(path->RePaint(HWND{}, 0), c.mode == 0x1000 ? S_FALSE : E_FAIL) << "a null device context";
        LONG size = 0;
        BYTE* image = nullptr;
        EXPECT_EQ(path->GetCurrentImage(&size, &image), kNotOffered);
        EXPECT_EQ(path->ConnectFilter(source.Get()), kNotOffered);
        // All rows share one graph, so each must leave it without its filters: a resize filter
        // left by the 176 x 120 row would fail the 352 x 240 row after it, which expects none.
        EXPECT_EQ(path->Disconnect(), S_OK);
        EXPECT_EQ(path->Remove(), S_OK);
        EXPECT_FALSE(FilterNamed(graph, c.renderer));
        EXPECT_FALSE(FilterNamed(graph, u"Resize Filter"));
        // The test added the source, not the path, so the test takes it out.
        graph.RemoveFilter(source.Get());
    }
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

// The point is fixed, not worked out from the window's size. Outside the visible area GetPixel
// returns CLR_INVALID each time, and a wait for a change of colour would then run to its time
// limit.
COLORREF OwnerCentre(HWND owner) {
    HDC dc = GetDC(owner);
    const COLORREF colour = GetPixel(dc, 80, 60);
    ReleaseDC(owner, dc);
    return colour;
}

// Through the graph: the Hydrel path built over the capsule takes the renderer parameter and the zoom
// mode; the Citrel path resizes the capsule's 352 x 240 and plays its sound through its own renderer,
// without the caption branch; the default path takes no renderer parameter.
TEST_F(CapsuleGraphTest, OverlayModesBuildTheirPathsOverTheCapsule) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    RegisteredOverlayRenderers registered;
    ASSERT_TRUE(registered.Ok());
    const HWND owner = MakeOwner();
    const std::u16string file = Os::FromNativePath(MediaFixtures::FixturePath("cue_tv_32k.mpg"));
    {
        // The block ends this graph's life before the second one opens the same file.
        NolmCapsuleGraph graph(m_anchor);
        ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
        ASSERT_EQ(graph.PutOwner(owner), S_OK);
        EXPECT_EQ(graph.PutRendererParameter(3, 4), kNotOffered) << "no mode yet";
        ASSERT_EQ(graph.PutPreviewMode(0x8000, GUID_NULL, nullptr), S_OK);
        // Sampled before the build, so that a later difference comes from the drawn picture.
        const COLORREF before = OwnerCentre(owner);
        ASSERT_EQ(graph.Build(), S_OK);
        NolmRef<IBaseFilter> renderer = FilterNamed(graph, u"Hydrel Video Filter");
        ASSERT_TRUE(renderer);
        // The paused picture drawn into the owner (snapshot capsule_graph_hydrel.png).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Messages are pumped on this thread while waiting. The loop also ends quietly after 20 s,
        // so the check after it decides whether a picture arrived.
        while (OwnerCentre(owner) == before && std::chrono::steady_clock::now() < until) {
            UiTestSession::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_NE(OwnerCentre(owner), before);
        EXPECT_FALSE(session.Snapshot(owner, u"capsule_graph_hydrel.png").empty());
        // 352 x 240 is within Hydrel's range, so the caption mixer feeds the renderer with no
        // resize filter between them.
        EXPECT_EQ(Upstream(renderer.Get(), u"VMR Input0").Get(), FilterNamed(graph, u"CC Mix Filter").Get());
        EXPECT_EQ(graph.PutRendererParameter(3, 4), S_OK);
        // The values are read back from the renderer itself; as 3 and 4 differ, a swapped pair
        // would show.
        NolmRef<IHydrelParameter> parameter;
        ASSERT_EQ(renderer->QueryInterface(IID_IHydrelParameter, parameter.Out()), S_OK);
        LONG values[2] = {0, 0};
        EXPECT_EQ(parameter->GetParameter(&values[0], &values[1]), S_OK);
        EXPECT_EQ(values[0], 3);
        EXPECT_EQ(values[1], 4);
        DWORD zoom = 0;
        EXPECT_EQ(graph.PutZoomMode(2), S_OK);
        EXPECT_EQ(graph.GetZoomMode(&zoom), S_OK);
        EXPECT_EQ(zoom, 2u);
        EXPECT_EQ(graph.Teardown(), S_OK);
        // The reference still held in `renderer` does not keep the filter in the graph.
        EXPECT_FALSE(FilterNamed(graph, u"Hydrel Video Filter"));
        EXPECT_EQ(graph.PutRendererParameter(3, 4), E_FAIL) << "no path after the teardown";
    }
    // This graph is given no owner window before its build, unlike the first.
    NolmCapsuleGraph graph(m_anchor);
    ASSERT_EQ(graph.Open(file.c_str(), nullptr, nullptr, 352, 240), S_OK);
    ASSERT_EQ(graph.PutPreviewMode(0x1000, GUID_NULL, nullptr), S_OK);
    ASSERT_EQ(graph.Build(), S_OK) << "the Citrel renderer needs no window";
    NolmRef<IBaseFilter> renderer = FilterNamed(graph, u"Citrel Video Filter");
    ASSERT_TRUE(renderer);
    EXPECT_EQ(Upstream(renderer.Get(), u"VMR Input0").Get(), FilterNamed(graph, u"Resize Filter").Get());
    EXPECT_FALSE(FilterNamed(graph, u"CC Mix Filter"));
    // The same answer the Citrel path gives by itself for a null device context, here passed on by
    // the graph.
    EXPECT_EQ(graph.RePaint(HWND{}, 0), S_FALSE);
    // A path exists here but has no such parameter, hence kNotOffered and not the E_FAIL seen
    // after the teardown.
    EXPECT_EQ(graph.PutRendererParameter(3, 4), kNotOffered);
    EXPECT_EQ(graph.Close(), S_OK);
    DestroyWindow(owner);
}

} // namespace
} // namespace Velmora::NolmVideoCapsule
