// Windows of the runtime: client rectangles, surfaces, snapshots, the screen, headless and SDL2 back ends.
#include "PinnedFonts.h"
#include "WindowTestSupport.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace Velmora;

namespace {

using UiTest::PngPixel;
using UiTest::ScratchFile;

// The fixture does not start the runtime in a SetUp of its own, so a test can choose its back end
// or check what is refused before the start. TearDown then stops whatever the test left running.
class WindowTest : public UiTest::PinnedFontsTest {
protected:
    void TearDown() override { StopUiRuntime(); }
    // ASSERT_TRUE returns from this helper alone, so a failed start is reported here but does not
    // end the test that called it.
    void StartHeadless() {
        UiRuntimeOptions options;
        options.backend = UiBackend::Headless;
        ASSERT_TRUE(StartUiRuntime(options));
    }
};

} // namespace

TEST_F(WindowTest, HeadlessWindowHasItsClientRectAndSnapshot) {
    StartHeadless();
    HWND window = CreateTopLevelWindow(u"Menu", 0, 0, 640, 480);
    ASSERT_TRUE(window);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);

    HDC dc = GetDC(window);
    ASSERT_TRUE(dc);
    // RGB(188, 190, 200) is 0xBC, 0xBE, 0xC8, and the PNG must read back as 0xBCBEC8. Swapped red
    // and blue would give 0xC8BEBC, so the three values differ on purpose.
    HBRUSH brush = CreateSolidBrush(RGB(188, 190, 200));
    // Right and bottom lie outside the fill: pixel (299, 149) is the last one painted, while (300,
    // 150) and (99, 50) keep the window's white.
    RECT fill{100, 50, 300, 150};
    FillRect(dc, &fill, brush);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DeleteObject(HGDIOBJ(brush));

    std::u16string path = ScratchFile(u"window.png");
    ASSERT_TRUE(SnapshotWindow(window, path.c_str()));
    int width = 0;
    int height = 0;
    EXPECT_EQ(PngPixel(path, 100, 50, &width, &height), 0xBCBEC8u);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(PngPixel(path, 299, 149), 0xBCBEC8u);
    EXPECT_EQ(PngPixel(path, 300, 150), 0xFFFFFFu);
    EXPECT_EQ(PngPixel(path, 99, 50), 0xFFFFFFu);
}

TEST_F(WindowTest, ScreenComposesWindowsAtTheirPlaces) {
    UiRuntimeOptions options;
    options.screenWidth = 320;
    options.screenHeight = 200;
    ASSERT_TRUE(StartUiRuntime(options));
    HWND window = CreateTopLevelWindow(u"", 40, 30, 20, 10);
    ASSERT_TRUE(window);
    EXPECT_TRUE(PresentScreen());
    std::u16string path = ScratchFile(u"screen.png");
    ASSERT_TRUE(SnapshotScreen(path.c_str()));
    // The window covers x 40 to 59 and y 30 to 39. Its two extreme corners are white, and the
    // pixels just right and left of it show the black screen behind.
    EXPECT_EQ(PngPixel(path, 40, 30), 0xFFFFFFu);
    EXPECT_EQ(PngPixel(path, 59, 39), 0xFFFFFFu);
    EXPECT_EQ(PngPixel(path, 60, 39), 0x000000u);
    EXPECT_EQ(PngPixel(path, 39, 30), 0x000000u);
}

TEST_F(WindowTest, ReleasedAndDestroyedHandlesAreRefused) {
    EXPECT_FALSE(CreateTopLevelWindow(u"", 0, 0, 10, 10)); // no runtime yet
    StartHeadless();
    // A second start is refused while the runtime runs, and the next line shows that a window of
    // zero width is refused too.
    EXPECT_FALSE(StartUiRuntime(UiRuntimeOptions{}));
    EXPECT_FALSE(CreateTopLevelWindow(u"", 0, 0, 0, 10));
    HWND window = CreateTopLevelWindow(u"", 0, 0, 10, 10);
    ASSERT_TRUE(window);
    HDC dc = GetDC(window);
    ASSERT_TRUE(dc);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0); // not the screen's
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // A context can be given back once; after that its handle counts for nothing, so the release
    // and the fill below both answer 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    RECT rect{0, 0, 5, 5};
    EXPECT_EQ(FillRect(dc, &rect, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);

    HDC kept = GetDC(window);
    EXPECT_TRUE(IsWindowEnabled(window));
    // EnableWindow tells whether the window was disabled before the call, not whether the call
    // worked: false here, then true when it is enabled again.
    EXPECT_FALSE(EnableWindow(window, false));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, true));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_FALSE(GetDC(window));
    EXPECT_EQ(FillRect(kept, &rect, HBRUSH(GetStockObject(BLACK_BRUSH))), 0); // its window is gone
    // A context outlives its window far enough to be released once, although drawing into it
    // already fails.
    EXPECT_EQ(ReleaseDC(window, kept), 1);
    EXPECT_FALSE(SnapshotWindow(window, ScratchFile(u"gone.png").c_str()));
    EXPECT_FALSE(IsWindow(HWND(0xDEADBEEFu)));
}

TEST_F(WindowTest, InformationContextOffTheUiThread) {
    StartHeadless();
    SIZE size{};
    int released = 0;
    // The worker stores its results in locals, which are read only after join(), so no lock is
    // needed. A null window gives the screen's context, enough for measuring text without a
    // window.
    std::thread worker([&] {
        HDC dc = GetDC(nullptr);
        GetTextExtentPoint32W(dc, u"abc", 3, &size);
        released = ReleaseDC(nullptr, dc);
    });
    worker.join();
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(released, 1);
}

TEST_F(WindowTest, SdlWindowOpensPresentsAndCloses) {
    // The driver must be chosen before the runtime starts SDL. The offscreen one lets the test run
    // on a machine without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UiRuntimeOptions options;
    options.backend = UiBackend::Sdl;
    options.screenWidth = 320;
    options.screenHeight = 240;
    ASSERT_TRUE(StartUiRuntime(options));
    HWND window = CreateTopLevelWindow(u"Preview", 10, 10, 100, 80);
    ASSERT_TRUE(window);
    HDC dc = GetDC(window);
    RECT rect{0, 0, 100, 80};
    FillRect(dc, &rect, HBRUSH(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(window, dc);
    EXPECT_TRUE(PresentScreen());
    uint32_t colour = 0;
    // The window stands at (10, 10), so its client pixel (0, 0) is screen pixel (10, 10); (5, 5)
    // lies outside it and stays black.
    ASSERT_TRUE(ReadPresentedPixel(10, 10, colour));
    EXPECT_EQ(colour, 0x808080u); // the window's fill reached the native window
    ASSERT_TRUE(ReadPresentedPixel(5, 5, colour));
    EXPECT_EQ(colour, 0x000000u);
    EXPECT_TRUE(PresentScreen());
    StopUiRuntime();
    EXPECT_FALSE(IsUiRuntimeStarted());
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(StartUiRuntime(options)); // and opens again after closing
}

TEST(WindowOptionsTest, EnvironmentChoosesBackendAndScreen) {
    setenv("VELMORA_UI_BACKEND", "sdl", 1);
    setenv("VELMORA_SCREEN", "1024x600", 1);
    UiRuntimeOptions options = UiRuntimeOptionsFromEnvironment();
    EXPECT_EQ(options.backend, UiBackend::Sdl);
    EXPECT_EQ(options.screenWidth, 1024);
    EXPECT_EQ(options.screenHeight, 600);
    setenv("VELMORA_UI_BACKEND", "headless", 1);
    // "12x" has no height, so the whole value is dropped and the width falls back to 1280 instead
    // of becoming 12.
    setenv("VELMORA_SCREEN", "12x", 1);
    options = UiRuntimeOptionsFromEnvironment();
    EXPECT_EQ(options.backend, UiBackend::Headless);
    EXPECT_EQ(options.screenWidth, 1280);
}
