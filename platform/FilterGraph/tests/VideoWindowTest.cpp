// The video renderer's window under the scripted driver's headless runtime: told its owner, place
// and visibility from another thread (as a device's request thread does), the renderer makes a child
// window of the owner on the owner's thread, shows the pictures the graph delivers in it (kept as a
// PNG snapshot) and lets it go when the owner is taken away.
#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "PictureTestSupport.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "COM/ClassRegistry.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

using namespace PictureTestSupport;

TEST(VideoRendererWindow, AChildOfTheOwnerMadeOnItsThreadShowsThePictures) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"VideoWindowOwner";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&windowClass);
    const HWND owner = CreateWindowExW(0, u"VideoWindowOwner", u"Owner", WS_POPUP | WS_VISIBLE, 40, 40, 200,
                                       160, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(owner);

    const CMediaType type = PictureType();
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(CreatePushSource(type, source.Out()), S_OK);
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               renderer.OutVoid()),
              S_OK);
    TestGraph graph;
    ASSERT_EQ(graph.Add(source.get(), u"Source"), S_OK);
    ASSERT_EQ(graph.Add(renderer.get(), u"Video Renderer"), S_OK);
    ASSERT_EQ(graph.Connect(source.get(), renderer.get()), S_OK);
    ComPtr<IVideoWindow> window = renderer.As<IVideoWindow>(IID_IVideoWindow);
    ASSERT_TRUE(window);

    // The device's request thread places the window; this thread only takes its messages.
    std::thread([&] {
        window->put_AutoShow(FALSE);
        window->put_Owner(static_cast<OAHWND>(owner.Value()));
        window->put_WindowStyle(static_cast<LONG>(WS_CHILD));
        window->SetWindowPosition(20, 16, 160, 120);
        window->put_Visible(TRUE);
    }).join();
    const auto child = [&] { return FindWindowExW(owner, HWND{}, u"VelmoraVideoRenderer", nullptr); };
    ASSERT_TRUE(PumpUntil([&] { return child() && IsWindowVisible(child()); }))
        << "made by the owner's thread";
    EXPECT_EQ(GetParent(child()), owner);
    RECT place{};
    GetWindowRect(child(), &place);
    EXPECT_EQ(place.left, 60);
    EXPECT_EQ(place.top, 56);
    EXPECT_EQ(place.right - place.left, 160);
    EXPECT_EQ(place.bottom - place.top, 120);

    const std::vector<BYTE> picture = TwoBandPicture();
    ASSERT_EQ(graph.Run(), S_OK);
    ComPtr<IPushSource> push = source.As<IPushSource>(IID_IPushSource);
    std::thread([&] {
        EXPECT_EQ(push->Deliver(picture.data(), static_cast<LONG>(picture.size()), 0, 333667, 0), S_OK);
    }).join();
    const auto colourAt = [&](int x, int y) { return ColourAt(child(), x, y); };
    ASSERT_TRUE(PumpUntil([&] { return colourAt(80, 20) == RGB(0xE0, 0x20, 0x20); })) << "the picture's top";
    EXPECT_EQ(colourAt(80, 100), RGB(0x20, 0x20, 0xE0)) << "its bottom";
    EXPECT_FALSE(session.Snapshot(owner, u"filtergraph_video_window.png").empty());

    graph.Stop();
    std::thread([&] { window->put_Owner(0); }).join();
    EXPECT_TRUE(PumpUntil([&] { return !child(); })) << "the window goes with its owner";
    window.Reset();
    DestroyWindow(owner);
}

} // namespace
} // namespace Velmora
