// The Video Mixing Renderer, windowless, under the scripted driver's headless runtime: set up as a
// player sets it up (from another thread), it draws the pictures the graph delivers into the
// destination rectangle of the clipping window on that window's thread (kept as a PNG snapshot),
// repaints into a given device context, hands out the current image and logs new sizes as the video
// renderer does; a picture not yet due when the graph stops is never drawn. The graph's notify window
// gets a message per event.
#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "PictureTestSupport.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace Velmora::MixingRendererTests {
namespace {

using namespace PictureTestSupport;

HWND MakeWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"MixingRendererClip";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"MixingRendererClip", u"Clip", WS_POPUP | WS_VISIBLE, 40, 40, 200, 160, HWND{},
                           HMENU{}, HINSTANCE{}, nullptr);
}

// A source of 64 x 48 32-bit pictures connected to the renderer in a new graph.
struct RendererGraph {
    RendererGraph() {
        const CMediaType type = PictureType();
        made = CreatePushSource(type, source.Out()) == S_OK &&
               CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                renderer.OutVoid()) == S_OK &&
               graph.Add(source.get(), u"Source") == S_OK && graph.Add(renderer.get(), u"VMR Filter") == S_OK;
        if (made) {
            config = renderer.As<IVMRFilterConfig>(IID_IVMRFilterConfig);
            control = renderer.As<IVMRWindowlessControl>(IID_IVMRWindowlessControl);
            monitors = renderer.As<IVMRMonitorConfig>(IID_IVMRMonitorConfig);
            push = source.As<IPushSource>(IID_IPushSource);
            made = config && control && monitors && push;
        }
    }
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> renderer;
    ComPtr<IVMRFilterConfig> config;
    ComPtr<IVMRWindowlessControl> control;
    ComPtr<IVMRMonitorConfig> monitors;
    ComPtr<IPushSource> push;
    bool made = false;
};

TEST(MixingRenderer, WindowlessDrawsEachPictureIntoTheClippingWindowOnItsThread) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND clip = MakeWindow();
    ASSERT_TRUE(clip);
    UpdateWindow(clip); // its own paint done: what the renderer draws stays
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("vmr-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(log);
    ::setenv("VELMORA_RENDER_LOG", log.c_str(), 1);
    {
        RendererGraph player;
        ASSERT_TRUE(player.made);
        // The player's request thread sets it up, as a capsule's render path does.
        std::thread([&] {
            EXPECT_EQ(player.config->SetRenderingMode(VMRMode_Windowless), S_OK);
            EXPECT_EQ(player.config->SetRenderingPrefs(RenderPrefs_ForceOffscreen), S_OK);
            EXPECT_EQ(player.control->SetVideoClippingWindow(static_cast<OAHWND>(clip.Value())), S_OK);
            EXPECT_EQ(player.control->SetAspectRatioMode(VMR_ARMODE_NONE), S_OK);
            const RECT destination{20, 16, 180, 136};
            EXPECT_EQ(player.control->SetVideoPosition(nullptr, &destination), S_OK);
        }).join();
        DWORD mode = 0;
        EXPECT_EQ(player.config->GetRenderingMode(&mode), S_OK);
        EXPECT_EQ(mode, static_cast<DWORD>(VMRMode_Windowless));
        EXPECT_EQ(player.config->SetRenderingMode(VMRMode_Renderless), E_NOTIMPL);
        EXPECT_EQ(player.control->SetVideoClippingWindow(0), E_INVALIDARG);

        // The monitor of the window is among the available ones, and can be chosen.
        VMRMONITORINFO found[5]{};
        DWORD count = 0;
        ASSERT_EQ(player.monitors->GetAvailableMonitors(found, 5, &count), S_OK);
        ASSERT_GE(count, 1u);
        const LONG_PTR own = static_cast<LONG_PTR>(MonitorFromWindow(clip, MONITOR_DEFAULTTOPRIMARY).Value());
        const VMRMONITORINFO* mine = nullptr;
        for (DWORD i = 0; i < count; ++i) {
            mine = found[i].hMon == own ? &found[i] : mine;
        }
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(player.monitors->SetMonitor(&mine->guid), S_OK);

        ASSERT_EQ(player.graph.Connect(player.source.get(), player.renderer.get(), u"Output", u"VMR Input0"),
                  S_OK);
        LONG width = 0;
        LONG height = 0;
        EXPECT_EQ(player.control->GetNativeVideoSize(&width, &height, nullptr, nullptr), S_OK);
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);

        const std::vector<BYTE> picture = TwoBandPicture();
        ASSERT_EQ(player.graph.Run(), S_OK);
        std::thread([&] {
            EXPECT_EQ(player.push->Deliver(picture.data(), static_cast<LONG>(picture.size()), 0, 333667, 0), S_OK);
        }).join();
        ASSERT_TRUE(PumpUntil([&] { return ColourAt(clip, 100, 30) == RGB(0xE0, 0x20, 0x20); }))
            << "the picture's top, drawn by the window's thread";
        EXPECT_EQ(ColourAt(clip, 100, 120), RGB(0x20, 0x20, 0xE0)) << "its bottom";
        EXPECT_EQ(ColourAt(clip, 10, 10), RGB(0xFF, 0xFF, 0xFF)) << "outside the destination: the window's own";
        EXPECT_FALSE(session.Snapshot(clip, u"filtergraph_vmr_windowless.png").empty());

        // A picture due in a second of the graph's clock (the session's, which moves when told) waits
        // for it.
        std::vector<BYTE> green(picture.size());
        for (size_t i = 0; i < green.size(); i += 4) {
            green[i + 1] = 0xC0;
        }
        std::thread stream([&] {
            EXPECT_EQ(player.push->Deliver(green.data(), static_cast<LONG>(green.size()), 10'000'000, 10'333'667, 0),
                      S_OK);
        });
        for (int i = 0; i < 10; ++i) {
            UiTestSession::Pump();
        }
        EXPECT_EQ(ColourAt(clip, 100, 30), RGB(0xE0, 0x20, 0x20)) << "not yet due";
        session.Advance(1100);
        EXPECT_TRUE(PumpUntil([&] { return ColourAt(clip, 100, 30) == RGB(0x00, 0xC0, 0x00); })) << "due";
        stream.join();

        // The application's own paint: the newest picture into its context; no context, no paint.
        EXPECT_EQ(player.control->RepaintVideo(static_cast<OAHWND>(clip.Value()), 0), E_POINTER);
        InvalidateRect(clip, nullptr, TRUE);
        UpdateWindow(clip);
        HDC dc = GetDC(clip);
        EXPECT_EQ(player.control->RepaintVideo(static_cast<OAHWND>(clip.Value()), static_cast<LONG_PTR>(dc.Value())),
                  S_OK);
        ReleaseDC(clip, dc);
        EXPECT_EQ(ColourAt(clip, 100, 30), RGB(0x00, 0xC0, 0x00));

        BYTE* image = nullptr;
        ASSERT_EQ(player.control->GetCurrentImage(&image), S_OK);
        VideoBitmapHeader header{};
        std::memcpy(&header, image, sizeof header);
        EXPECT_EQ(header.biWidth, kWidth);
        EXPECT_EQ(header.biHeight, kHeight);
        EXPECT_EQ(header.biSizeImage, picture.size());
        EXPECT_EQ(std::memcmp(image + sizeof header, green.data(), green.size()), 0);
        CoTaskMemFree(image);
        player.graph.Stop();
    }
    ::unsetenv("VELMORA_RENDER_LOG");
    std::ifstream lines(log);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "frame 64x48") << "logged as the video renderer";
    std::filesystem::remove(log);
    DestroyWindow(clip);
}

TEST(MixingRenderer, APictureNotYetDueWhenTheGraphStopsOrFlushesIsNeverDrawn) {
    for (const bool flush : {false, true}) {
        SCOPED_TRACE(flush ? "flush" : "stop");
        RendererGraph player;
        ASSERT_TRUE(player.made);
        ASSERT_EQ(player.config->SetRenderingMode(VMRMode_Windowless), S_OK);
        ASSERT_EQ(player.graph.Connect(player.source.get(), player.renderer.get(), u"Output", u"VMR Input0"), S_OK);
        ASSERT_EQ(player.graph.Run(), S_OK);
        const std::vector<BYTE> picture = TwoBandPicture();
        constexpr REFERENCE_TIME kHour = 36'000'000'000;
        std::thread stream(
            [&] { player.push->Deliver(picture.data(), static_cast<LONG>(picture.size()), kHour, kHour + 1, 0); });
        // Either may come before the picture: then it finds the graph stopped, or the pin flushing.
        if (flush) {
            ASSERT_EQ(player.push->DeliverBeginFlush(), S_OK);
        } else {
            ASSERT_EQ(player.graph.Stop(), S_OK);
        }
        stream.join();
        BYTE* image = nullptr;
        EXPECT_EQ(player.control->GetCurrentImage(&image), E_FAIL);
        EXPECT_EQ(image, nullptr);
        if (flush) {
            EXPECT_EQ(player.push->DeliverEndFlush(), S_OK);
        }
        player.graph.Stop();
    }
}

TEST(GraphNotifyWindow, EachEventPostsTheMessageToTheWindow) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const HWND window = MakeWindow();
    ASSERT_TRUE(window);
    TestGraph graph;
    ASSERT_TRUE(graph.ok());
    ComPtr<IMediaEventSink> sink;
    ASSERT_EQ(graph.Graph()->QueryInterface(IID_IMediaEventSink, sink.OutVoid()), S_OK);
    ASSERT_EQ(sink->Notify(EC_USERABORT, 0, 0), S_OK);
    constexpr UINT kNotice = 32939;
    ASSERT_EQ(graph.Events()->SetNotifyWindow(static_cast<OAHWND>(window.Value()), kNotice, 1), S_OK)
        << "an event already waiting posts it once";
    std::thread([&] { sink->Notify(EC_USERABORT, 0, 0); }).join();
    int notices = 0;
    MSG message{};
    while (PeekMessageW(&message, window, kNotice, kNotice, PM_REMOVE)) {
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 1);
        ++notices;
    }
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(graph.Events()->SetNotifyWindow(0, 0, 0), S_OK);
    sink->Notify(EC_USERABORT, 0, 0);
    EXPECT_FALSE(PeekMessageW(&message, window, kNotice, kNotice, PM_REMOVE)) << "no window: no message";
    DestroyWindow(window);
}

} // namespace
} // namespace Velmora::MixingRendererTests
