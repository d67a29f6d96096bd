// Shared pieces of the window tests.
#include "WindowTestSupport.h"

#include "TestSupport/KeptFiles.h"
#include "UiRuntime/Gdi.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Velmora;

namespace UiTest {

// Builds the path without creating the file. The slash is added only where the folder lacks one.
std::u16string ScratchFile(const char16_t* name) {
    std::u16string folder;
    EXPECT_TRUE(Os::GetTempFolder(folder));
    if (!folder.empty() && folder.back() != u'/') {
        folder += u'/';
    }
    return folder + name;
}

uint32_t PngPixel(const std::u16string& path, int x, int y, int* width, int* height) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(Os::ToNativePath(path).c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // A masked colour has a zero top byte, so this start value cannot equal one: an unreadable
    // file also fails the caller's colour check.
    uint32_t pixel = 0xFFFFFFFF;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        if (width) {
            *width = cairo_image_surface_get_width(image);
        }
        if (height) {
            *height = cairo_image_surface_get_height(image);
        }
        // Rows may be padded, so the step between them is Cairo's stride, not width * 4. x and y
        // must lie inside the image, as nothing checks them here.
        const uint8_t* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        pixel = *reinterpret_cast<const uint32_t*>(row + x * 4) & 0xFFFFFF;
    }
    cairo_surface_destroy(image);
    return pixel;
}

void KeepSnapshot(const std::u16string& path) {
    TestSupport::KeepForViewing(Os::ToNativePath(path));
}

void WindowTest::SetUp() {
    PinnedFontsTest::SetUp();
    Os::SetTestClock(&m_clock);
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    ASSERT_TRUE(StartUiRuntime(options));
    LoggingClass();
    // The log and both answers are globals shared by the tests; a -1 left in g_createAnswer would
    // make the next test's windows fail.
    Log().Clear();
    g_createAnswer = 0;
    g_userAnswer = 0;
}

void WindowTest::TearDown() {
    // The runtime stops while the clock is still installed, and the clock is taken out before
    // m_clock dies with the fixture.
    StopUiRuntime();
    Os::SetTestClock(nullptr);
}

} // namespace UiTest
