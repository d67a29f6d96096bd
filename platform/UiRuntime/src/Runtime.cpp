// The runtime: its owner thread, the top-level windows and their surfaces, the screen, the back end.
#include "UiRuntime/Window.h"

#include "Backend.h"
#include "Objects.h"

#include "os/File.h"
#include "os/Text.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

namespace {

constexpr int kMaxSide = 16384;

struct RuntimeState {
    std::mutex lock;
    bool started = false;
    std::thread::id owner;
    std::unique_ptr<Ui::Backend> backend;
    std::shared_ptr<cairo_surface_t> screen;
    std::vector<std::pair<uint32_t, std::shared_ptr<Ui::Window>>> windows; // creation order
};

RuntimeState& State() {
    static RuntimeState* state = new RuntimeState; // outlives every static that may hold a handle
    return *state;
}

// True on the owner thread of a running runtime; window calls elsewhere are a caller's fault.
bool OnOwnerThread() {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    bool owner = state.started && state.owner == std::this_thread::get_id();
    assert((owner || !state.started) && "a window call off the UI thread");
    return owner;
}

std::shared_ptr<Ui::Window> FindWindow(HWND window) {
    if (!OnOwnerThread()) {
        return nullptr;
    }
    auto found = Ui::HandleTable::Instance().FindAs<Ui::Window>(window.Value(), Ui::ObjectKind::Window);
    return found && !found->destroyed ? found : nullptr;
}

std::shared_ptr<cairo_surface_t> MakeSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

void Fill(cairo_surface_t* surface, double grey) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

bool ParseScreen(const char* text, int& width, int& height) {
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (!end || (*end != 'x' && *end != 'X')) {
        return false;
    }
    long h = std::strtol(end + 1, &end, 10);
    if (*end != '\0' || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void ComposeScreen(RuntimeState& state) {
    cairo_t* cr = cairo_create(state.screen.get());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const auto& entry : state.windows) {
        const Ui::Window& window = *entry.second;
        cairo_surface_flush(window.surface);
        cairo_set_source_surface(cr, window.surface, window.x, window.y);
        cairo_rectangle(cr, window.x, window.y, window.width, window.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(state.screen.get());
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<uint8_t>*>(closure)->insert(static_cast<std::vector<uint8_t>*>(closure)->end(), data,
                                                        data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The PNG is made in memory and saved through a new file renamed over the old one.
bool WritePng(cairo_surface_t* surface, const char16_t* path) {
    if (!path || !*path) {
        return false;
    }
    cairo_surface_flush(surface);
    std::vector<uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    return Os::SaveFileAtomically(path, bytes.data(), bytes.size()) == 0;
}

} // namespace

UiRuntimeOptions UiRuntimeOptionsFromEnvironment() {
    UiRuntimeOptions options;
    const char* backend = std::getenv("VELMORA_UI_BACKEND");
    if (backend && std::strcmp(backend, "sdl") == 0) {
        options.backend = UiBackend::Sdl;
    } else if (backend && std::strcmp(backend, "headless") == 0) {
        options.backend = UiBackend::Headless;
    } else {
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        options.backend = display ? UiBackend::Sdl : UiBackend::Headless;
    }
    const char* screen = std::getenv("VELMORA_SCREEN");
    if (screen) {
        ParseScreen(screen, options.screenWidth, options.screenHeight);
    }
    return options;
}

bool StartUiRuntime(const UiRuntimeOptions& options) {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.started || options.screenWidth < 1 || options.screenHeight < 1 || options.screenWidth > kMaxSide ||
        options.screenHeight > kMaxSide) {
        return false;
    }
    auto screen = MakeSurface(options.screenWidth, options.screenHeight);
    if (!screen) {
        return false;
    }
    std::unique_ptr<Ui::Backend> backend = options.backend == UiBackend::Sdl
                                               ? Ui::MakeSdlBackend(options.screenWidth, options.screenHeight)
                                               : Ui::MakeHeadlessBackend();
    if (!backend) {
        return false;
    }
    Fill(screen.get(), 0.0);
    state.screen = std::move(screen);
    state.backend = std::move(backend);
    state.owner = std::this_thread::get_id();
    state.started = true;
    return true;
}

void StopUiRuntime() {
    if (!OnOwnerThread()) {
        return;
    }
    RuntimeState& state = State();
    std::vector<std::pair<uint32_t, std::shared_ptr<Ui::Window>>> windows;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        windows.swap(state.windows);
    }
    for (auto& entry : windows) {
        entry.second->destroyed = true;
        Ui::HandleTable::Instance().Remove(entry.first);
    }
    std::lock_guard<std::mutex> guard(state.lock);
    state.backend.reset();
    state.screen.reset();
    state.started = false;
}

bool IsUiRuntimeStarted() {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started;
}

HWND CreateTopLevelWindow(const char16_t* title, int x, int y, int width, int height) {
    if (!OnOwnerThread() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    auto window = std::make_shared<Ui::Window>();
    auto surface = MakeSurface(width, height);
    if (!surface) {
        return nullptr;
    }
    Fill(surface.get(), 1.0);
    window->surface = cairo_surface_reference(surface.get());
    window->title = title ? title : u"";
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->owner = std::this_thread::get_id();
    uint32_t handle = Ui::HandleTable::Instance().Add(window);
    if (handle == 0) {
        return nullptr;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.windows.emplace_back(handle, window);
    return HWND(handle);
}

bool DestroyWindow(HWND window) {
    auto found = FindWindow(window);
    if (!found) {
        return false;
    }
    found->destroyed = true;
    Ui::HandleTable::Instance().Remove(window.Value());
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    std::erase_if(state.windows, [&](const auto& entry) { return entry.first == window.Value(); });
    return true;
}

bool IsWindow(HWND window) {
    return FindWindow(window) != nullptr;
}

bool IsWindowEnabled(HWND window) {
    auto found = FindWindow(window);
    return found && found->enabled;
}

bool EnableWindow(HWND window, bool enable) {
    auto found = FindWindow(window);
    if (!found) {
        return false;
    }
    bool wasDisabled = !found->enabled;
    found->enabled = enable;
    return wasDisabled;
}

bool GetClientRect(HWND window, RECT* rect) {
    auto found = FindWindow(window);
    if (!found || !rect) {
        return false;
    }
    *rect = RECT{0, 0, found->width, found->height};
    return true;
}

HDC GetDC(HWND window) {
    uint32_t handle = 0;
    if (!window) {
        RuntimeState& state = State();
        std::shared_ptr<cairo_surface_t> screen;
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (state.started && state.owner == std::this_thread::get_id()) {
                screen = state.screen;
            }
        }
        if (screen) {
            PixelBuffer buffer{cairo_image_surface_get_data(screen.get()), cairo_image_surface_get_width(screen.get()),
                               cairo_image_surface_get_height(screen.get()),
                               cairo_image_surface_get_stride(screen.get()), 32};
            auto dc = Ui::MakeDc(buffer, Ui::DcOwner::Screen, handle);
            dc->screen = std::move(screen);
            return HDC(handle);
        }
        // Off the UI thread, or with no runtime: a context for fonts and measures over one pixel.
        auto dc = std::make_shared<std::vector<uint8_t>>(4, 0);
        auto context = Ui::MakeDc(PixelBuffer{dc->data(), 1, 1, 4, 32}, Ui::DcOwner::Information, handle);
        context->ownPixels.swap(*dc);
        context->target.bits = context->ownPixels.data();
        return HDC(handle);
    }
    auto found = FindWindow(window);
    if (!found) {
        return nullptr;
    }
    auto dc = Ui::MakeDc(found->Buffer(), Ui::DcOwner::Window, handle);
    dc->window = found;
    dc->windowHandle = window.Value();
    return HDC(handle);
}

int ReleaseDC(HWND window, HDC dc) {
    auto found = Ui::HandleTable::Instance().FindAs<Ui::Dc>(dc.Value(), Ui::ObjectKind::Dc);
    if (!found) {
        return 0;
    }
    bool matches = window ? (found->owner == Ui::DcOwner::Window && found->windowHandle == window.Value())
                          : (found->owner == Ui::DcOwner::Screen || found->owner == Ui::DcOwner::Information);
    return matches && Ui::HandleTable::Instance().Remove(dc.Value()) ? 1 : 0;
}

bool PresentScreen() {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ComposeScreen(state);
    cairo_surface_t* screen = state.screen.get();
    return state.backend->Present(cairo_image_surface_get_data(screen), cairo_image_surface_get_width(screen),
                                  cairo_image_surface_get_height(screen), cairo_image_surface_get_stride(screen));
}

bool ReadPresentedPixel(int x, int y, uint32_t& colour) {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.backend->ReadPresentedPixel(x, y, colour);
}

bool SnapshotWindow(HWND window, const char16_t* path) {
    auto found = FindWindow(window);
    return found && WritePng(found->surface, path);
}

bool SnapshotScreen(const char16_t* path) {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ComposeScreen(state);
    return WritePng(state.screen.get(), path);
}

} // namespace Velmora
