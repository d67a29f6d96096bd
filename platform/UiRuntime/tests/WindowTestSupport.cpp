// Shared pieces of the window tests.
#include "WindowTestSupport.h"

#include "UiRuntime/Gdi.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Velmora;

namespace UiTest {

std::atomic<LRESULT> g_createAnswer{0};
std::atomic<LRESULT> g_userAnswer{0};

void MessageLog::Add(const Logged& entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(entry);
}

std::vector<Logged> MessageLog::Entries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

std::vector<UINT> MessageLog::Messages(HWND window, const std::vector<UINT>& kept) const {
    std::vector<UINT> messages;
    for (const Logged& entry : Entries()) {
        bool keep = kept.empty() || std::find(kept.begin(), kept.end(), entry.message) != kept.end();
        if (keep && (!window || entry.window == window)) {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

void MessageLog::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}

MessageLog& Log() {
    static MessageLog log;
    return log;
}

namespace {

LRESULT LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().Add(Logged{window, message, wParam, lParam, InSendMessage() != FALSE, GetCurrentThreadId()});
    if (message == WM_CREATE) {
        return g_createAnswer.load();
    }
    if (message == WM_USER + 1) {
        return g_userAnswer.load();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

const char16_t* LoggingClass() {
    static const char16_t kName[] = u"LoggingWindow";
    static bool registered = RegisterTestClass(kName, LoggingProcedure,
                                               HBRUSH(Velmora::GetStockObject(Velmora::LTGRAY_BRUSH)), 16);
    EXPECT_TRUE(registered);
    return kName;
}

bool RegisterTestClass(const char16_t* name, WNDPROC procedure, HBRUSH background, int extraBytes) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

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
    uint32_t pixel = 0xFFFFFFFF;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        if (width) {
            *width = cairo_image_surface_get_width(image);
        }
        if (height) {
            *height = cairo_image_surface_get_height(image);
        }
        const uint8_t* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        pixel = *reinterpret_cast<const uint32_t*>(row + x * 4) & 0xFFFFFF;
    }
    cairo_surface_destroy(image);
    return pixel;
}

void KeepSnapshot(const std::u16string& path) {
    const char* folder = std::getenv("VELMORA_KEEP_SNAPSHOTS");
    if (!folder || !*folder) {
        return;
    }
    std::string from = Os::ToNativePath(path);
    std::error_code ignored;
    std::filesystem::copy_file(from,
                               std::string(folder) + "/" + std::filesystem::path(from).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

int PumpAll() {
    MSG message;
    int taken = 0;
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
        ++taken;
    }
    return taken;
}

void WindowTest::SetUp() {
    PinnedFontsTest::SetUp();
    Os::SetTestClock(&m_clock);
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    ASSERT_TRUE(StartUiRuntime(options));
    LoggingClass();
    Log().Clear();
    g_createAnswer = 0;
    g_userAnswer = 0;
}

void WindowTest::TearDown() {
    StopUiRuntime();
    Os::SetTestClock(nullptr);
}

} // namespace UiTest
