// The runtime: its UI thread, the screen, the back end, window contexts, composing and snapshots.
#include "UiRuntime/Window.h"

#include "Backend.h"
#include "InputQueue.h"
#include "Objects.h"
#include "ProcessLink.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/SystemEvents.h"

#include "os/File.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

// Keeps one process-wide runtime state and turns the tree of windows into a picture on the native
// window. The thread that starts the runtime becomes its owner, and the screen calls check for
// that thread first. Other threads may raise the screen generation or leave clipboard text under
// the state's lock; the owner picks both up in PollBackend, which polls the back end and then
// presents if the generation moved. Window contexts hold their surfaces by shared pointer, so a
// replaced surface lives on while a context still draws on it.
constexpr int kMaxSide = 16384;
// Must equal the kNoCursor of SdlBackend.cpp, which tests for this value before it looks up a
// shape; change the two together.
constexpr uint16_t kNoCursor = 0xFFFE; // a hidden cursor, for the back end

// All but the two atomics is guarded by lock. The screen, back end and started flag are set
// together on start; the queue follows a little later, so it can still be null while started is
// true.
struct RuntimeState {
    std::mutex lock;
    bool started = false;
    std::thread::id owner;
    // The same two for the questions any thread asks while holding other locks of the runtime (the
    // window tree's, say), which must not wait for this state's lock: the screen is composed under it.
    std::atomic<bool> running{false};
    std::atomic<std::thread::id> runningOwner{};
    std::unique_ptr<Ui::Backend> backend;
    std::shared_ptr<cairo_surface_t> screen;
    std::shared_ptr<Ui::ThreadQueue> queue; // the UI thread's
    bool shareText = false;                 // text waits for the system clipboard
    std::u16string sharedText;
    // 0 stands for nothing presented yet. The generation counts from 1, so the first look after a
    // start presents.
    uint64_t presented = 0; // the screen generation last presented
    // 0xFFFF stands for nothing sent yet. It differs from 0xFFFE, so even a cursor that is hidden
    // at the first look is passed to the back end.
    uint16_t cursorShown = 0xFFFF;
};

RuntimeState& State() {
    static RuntimeState* state = new RuntimeState; // outlives every static that may hold a handle
    return *state;
}

// True on the owner thread of a running runtime; screen calls elsewhere are a caller's fault.
bool OnOwnerThread() {
    RuntimeState& state = State();
    const bool running = state.running.load();
    bool owner = running && state.runningOwner.load() == std::this_thread::get_id();
    // With no runtime the answer is a plain false and the assert stays quiet. A wrong thread stops
    // a debug build; with NDEBUG it just gets false.
    assert((owner || !running) && "a screen call off the UI thread");
    return owner;
}

// Null on failure. Cairo reports a failure through the status of a surface object, not a null
// pointer, and that object has to be destroyed too. The deleter lets the state and device contexts
// share one surface.
std::shared_ptr<cairo_surface_t> MakeSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// Reads "1024x768": the first strtol gives 1024 and stops at the x, the second gives 768 and must
// stop at the end of the text. "1024x" yields a height of 0 and is refused, as is anything above
// kMaxSide. On false, width and height are untouched, so the caller's defaults stand.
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

// Paints black, then the top-level windows from the last child to the first, so the first child
// ends on top. The window tree's lock is held through the whole walk, since another thread could
// otherwise change the list under the iterator.
void ComposeScreen(cairo_surface_t* screen) {
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    Ui::WindowSystem& system = Ui::Windows();
    {
        std::lock_guard<std::mutex> guard(system.lock);
        const Ui::Window& desktop = *system.desktop;
        for (auto window = desktop.children.rbegin(); window != desktop.children.rend(); ++window) {
            const Ui::Window& shown = **window;
            if ((shown.style & WS_VISIBLE) && !(shown.style & WS_MINIMIZE)) {
                Ui::ComposeWindow(cr, shown, shown.rect.left, shown.rect.top);
            }
        }
    }
    cairo_destroy(cr);
    // Callers read the surface's bytes directly, so cairo must have finished its drawing.
    cairo_surface_flush(screen);
}

// Cairo hands over the PNG in several pieces; closure is the vector they are joined in.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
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

// Null for a window the lookup refuses, the root or a message-only window. The surface is ensured
// before Buffer is asked, because the buffer points into it.
HDC MakeWindowDc(HWND handle, Ui::WindowArea area) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || window->root || window->messageOnly) {
        return nullptr;
    }
    Ui::EnsureSurface(*window);
    PixelBuffer buffer = window->Buffer(area);
    uint32_t value = 0;
    if (!buffer.bits) {
        // Nothing to draw on (no size, or no client area): a context over one pixel that clips all.
        auto dc = Ui::MakeDc(PixelBuffer{nullptr, 1, 1, 4, 32}, Ui::DcOwner::Window, value);
        dc->ownPixels.assign(4, 0);
        dc->target.bits = dc->ownPixels.data();
        dc->ResetSystemRegion(false);
        // The handle is recorded here too, so that ReleaseDC accepts this context with its window.
        dc->windowHandle = handle.Value();
        return HDC(value);
    }
    auto dc = Ui::MakeDc(buffer, Ui::DcOwner::Window, value);
    // The context holds both window and surface, so the pixels it points at stay allocated even if
    // the window gets another surface.
    dc->window = window;
    dc->area = area;
    dc->surface = window->surface;
    dc->windowHandle = handle.Value();
    return HDC(value);
}

} // namespace

namespace Ui {

// The same test as OnOwnerThread without the assert: here, asking from another thread is
// legitimate.
bool IsUiThread() {
    RuntimeState& state = State();
    return state.running.load() && state.runningOwner.load() == std::this_thread::get_id();
}

bool IsRuntimeStarted() {
    return State().running.load();
}

namespace {
// Atomic and outside the state, so ScreenChanged needs no lock and can be called while the window
// tree's is held.
std::atomic<uint64_t> g_screenGeneration{1};
} // namespace

void ScreenChanged() {
    ++g_screenGeneration;
}

uint64_t ScreenGeneration() {
    return g_screenGeneration.load();
}

std::shared_ptr<ThreadQueue> UiQueue() {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started ? state.queue : nullptr;
}

// One slot, not a list: a second text shared before the UI thread looks replaces the first. With
// no runtime started the text is dropped. Setting wake ends the UI thread's wait, so the text need
// not sit there until some input comes.
void ShareClipboardText(const std::u16string& text) {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.started) {
        state.shareText = true;
        state.sharedText = text;
        if (state.queue) {
            state.queue->wake.Set();
        }
    }
}

// The SDL back end answers 10, which makes the UI thread return for SDL's events about a hundred
// times a second; with nothing to poll the wait has no bound.
DWORD BackendWaitBound() {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && state.backend ? state.backend->PollInterval() : INFINITE;
}

} // namespace Ui

namespace {

// Saves the native window's last frame as a PNG where $VELMORA_UI_LAST_FRAME says.
void SaveLastFrame(Ui::Backend& backend) {
    const char* path = std::getenv("VELMORA_UI_LAST_FRAME");
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // The path is tested first, so without the variable no frame is read back.
    if (!path || !*path || !backend.ReadFrame(pixels, width, height)) {
        return;
    }
    auto image = MakeSurface(width, height);
    if (!image) {
        return;
    }
    cairo_surface_flush(image.get());
    uint8_t* bits = cairo_image_surface_get_data(image.get());
    int stride = cairo_image_surface_get_stride(image.get());
    // Copied row by row because cairo chooses its own stride, which may be more than width * 4
    // bytes.
    for (int y = 0; y < height; ++y) {
        std::memcpy(bits + static_cast<size_t>(y) * stride, pixels.data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    }
    // Cairo must be told that the bytes were changed behind its back before it encodes them.
    cairo_surface_mark_dirty(image.get());
    WritePng(image.get(), Os::Utf8ToUtf16(path).c_str());
}

// Once the native window has shown its first frame, creates the (empty) file $VELMORA_UI_SHOWN
// names, so a script that ends the program after a while counts from there.
void NoteFirstFrameShown() {
    static std::atomic<bool> noted{false};
    const char* path = std::getenv("VELMORA_UI_SHOWN");
    // The exchange comes last, so the flag is set only when there is a path. From then on the file
    // is not made again, even after a restart of the runtime.
    if (!path || !*path || noted.exchange(true)) {
        return;
    }
    if (FILE* file = std::fopen(path, "wb")) {
        std::fclose(file);
    }
}

} // namespace

namespace Ui {

// One look of the UI thread: shared text out, events in, then the cursor and screen. Polling comes
// before presenting, so that changes made by the events are shown in the same look. On any other
// thread it does nothing.
void PollBackend() {
    RuntimeState& state = State();
    Backend* backend = nullptr;
    std::u16string text;
    bool share = false;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.started || state.owner != std::this_thread::get_id() || !state.backend) {
            return;
        }
        backend = state.backend.get(); // the UI thread's alone: it stays while this thread runs
        // Text and flag are taken together under the lock, and the back end is called after it is
        // released, so other threads are not held up by the system clipboard.
        share = std::exchange(state.shareText, false);
        text = std::move(state.sharedText);
    }
    if (share) {
        backend->SetSystemClipboardText(text);
    }
    bool quit = backend->Poll();
    // Handlers run by the events can stop the runtime, which destroys the back end. The pointer
    // must not be used after that, and a quit from this poll is dropped.
    if (!IsRuntimeStarted()) {
        return;
    }
    if (backend->ShowsFrames()) {
        CURSORINFO info{sizeof(CURSORINFO), 0, HCURSOR(), POINT{}};
        GetCursorInfo(&info);
        // A cursor that is hidden shows as none; one of the program's own shows as the arrow.
        uint16_t cursor = (info.flags & CURSOR_SHOWING) ? SystemCursorId(info.hCursor) : kNoCursor;
        // Read before the screen is composed. A change that comes in meanwhile moves the counter
        // past this value, so the next look presents again: with 7 stored and 8 reached during
        // composing, 8 differs from 7.
        uint64_t generation = ScreenGeneration();
        bool present = false;
        {
            // This block ends before PresentScreen, which takes the same non-recursive mutex.
            std::lock_guard<std::mutex> guard(state.lock);
            present = state.presented != generation;
            state.presented = generation;
            if (state.cursorShown != cursor) {
                state.cursorShown = cursor;
                backend->ShowCursorShape(cursor);
            }
        }
        if (present) {
            PresentScreen();
            NoteFirstFrameShown();
        }
    }
    if (quit) {
        // Presented once more whatever the generation, so the saved frame holds the latest state
        // of the windows.
        PresentScreen();
        SaveLastFrame(*backend);
        PostQuitMessage(0);
    }
}

} // namespace Ui

UiRuntimeOptions UiRuntimeOptionsFromEnvironment() {
    UiRuntimeOptions options;
    const char* backend = std::getenv("VELMORA_UI_BACKEND");
    if (backend && std::strcmp(backend, "sdl") == 0) {
        options.backend = UiBackend::Sdl;
    } else if (backend && std::strcmp(backend, "headless") == 0) {
        options.backend = UiBackend::Headless;
    } else {
        // Reached for an unset variable and for a name that is neither of the two; the comparison
        // is case-sensitive.
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        options.backend = display ? UiBackend::Sdl : UiBackend::Headless;
    }
    const char* screen = std::getenv("VELMORA_SCREEN");
    int width = 0;
    int height = 0;
    int scale = 1;
    if (screen) {
        // A malformed size leaves the default size in place, and the display is not asked instead.
        ParseScreen(screen, options.screenWidth, options.screenHeight);
    } else if (options.backend == UiBackend::Sdl && Ui::SdlDisplayWorkArea(width, height, scale)) {
        // The work area comes already divided by the scale, so these are screen pixels and not
        // native ones.
        options.screenWidth = std::clamp(width, 1, kMaxSide);
        options.screenHeight = std::clamp(height, 1, kMaxSide);
    }
    return options;
}

// Makes the calling thread the owner. Everything in the locked block that can fail is built in
// locals first, so a false leaves the state as it was. False also when a runtime is already
// started or a side lies outside 1 to 16384.
bool StartUiRuntime(const UiRuntimeOptions& options) {
    RuntimeState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.started || options.screenWidth < 1 || options.screenHeight < 1 ||
            options.screenWidth > kMaxSide || options.screenHeight > kMaxSide) {
            return false;
        }
        auto screen = MakeSurface(options.screenWidth, options.screenHeight);
        if (!screen) {
            return false;
        }
        std::unique_ptr<Ui::Backend> backend =
            options.backend == UiBackend::Sdl ? Ui::MakeSdlBackend(options.screenWidth, options.screenHeight)
                                              : Ui::MakeHeadlessBackend();
        if (!backend) {
            return false;
        }
        cairo_t* cr = cairo_create(screen.get());
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        state.screen = std::move(screen);
        state.backend = std::move(backend);
        state.owner = std::this_thread::get_id();
        state.started = true;
        // The owner is stored before running: a thread that sees running as true then also sees
        // who the owner is.
        state.runningOwner = state.owner;
        state.running = true;
    }
    Ui::SetScreenSize(options.screenWidth, options.screenHeight);
    Ui::StartSystemSources();
    Ui::StartProcessLink();
    std::shared_ptr<Ui::ThreadQueue> queue =
        Ui::CurrentQueue(); // the UI thread's queue exists from the start
    std::lock_guard<std::mutex> guard(state.lock);
    state.queue = std::move(queue);
    return true;
}

// A second call finds running false and returns. Windows are dropped while the back end and screen
// still exist, and only then is the state cleared.
void StopUiRuntime() {
    if (!OnOwnerThread()) {
        return;
    }
    Ui::StopProcessLink();
    Ui::DropWindowsOf(Ui::CurrentQueue().get(), true);
    Ui::ResetInput();
    Ui::StopSystemSources();
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Back to the initial values, so that the next start presents and sets its cursor afresh.
    state.shareText = false;
    state.sharedText.clear();
    state.presented = 0;
    state.cursorShown = 0xFFFF;
    state.backend.reset();
    state.screen.reset();
    state.queue.reset();
    state.started = false;
    state.running = false;
}

// Replaces the screen surface and tells the top-level windows. FALSE for an unchanged size, with
// no error set.
BOOL ChangeUiScreenSize(int width, int height) {
    if (!OnOwnerThread()) {
        return FALSE;
    }
    RuntimeState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Ends the echo of a resize: a screen of 800 by 600 at scale 2 makes the native window
        // 1600 by 1200, whose size event comes back as 800 by 600 and stops here.
        if (width == cairo_image_surface_get_width(state.screen.get()) &&
            height == cairo_image_surface_get_height(state.screen.get())) {
            return FALSE;
        }
        auto screen = MakeSurface(width, height);
        if (!screen) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        state.screen = std::move(screen);
        state.backend->Resize(width, height);
    }
    Ui::SetScreenSize(width, height);
    Ui::ScreenChanged();
    // The lock is released by now, as window procedures may call GetDC and others that take it.
    // The list is a copy, so they may also create or destroy windows.
    for (HWND window : Ui::UiTopLevelWindows()) {
        SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
    }
    return TRUE;
}

bool IsUiRuntimeStarted() {
    return Ui::IsRuntimeStarted();
}

bool IsUiRuntimeThread() {
    return Ui::IsRuntimeStarted() && Ui::IsUiThread();
}

// With no window given, the owner thread gets the live screen surface, shared with the state, so
// its pixels outlast a size change. A window gets its client area.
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
            PixelBuffer buffer{cairo_image_surface_get_data(screen.get()),
                               cairo_image_surface_get_width(screen.get()),
                               cairo_image_surface_get_height(screen.get()),
                               cairo_image_surface_get_stride(screen.get()), 32};
            auto dc = Ui::MakeDc(buffer, Ui::DcOwner::Screen, handle);
            dc->surface = std::move(screen);
            return HDC(handle);
        }
        // Off the UI thread, or with no runtime: a context for fonts and measures over one pixel.
        auto pixels = std::make_shared<std::vector<uint8_t>>(4, 0);
        auto context = Ui::MakeDc(PixelBuffer{pixels->data(), 1, 1, 4, 32}, Ui::DcOwner::Information, handle);
        context->ownPixels.swap(*pixels);
        context->target.bits = context->ownPixels.data();
        return HDC(handle);
    }
    return MakeWindowDc(window, Ui::WindowArea::Client);
}

HDC GetWindowDC(HWND window) {
    return MakeWindowDc(window, Ui::WindowArea::Whole);
}

// The context must be returned the way it was taken: one got for window A and released with B, or
// with null, gives 0 and stays valid.
int ReleaseDC(HWND window, HDC dc) {
    auto found = Ui::HandleTable::Instance().FindAs<Ui::Dc>(dc.Value(), Ui::ObjectKind::Dc);
    if (!found) {
        return 0;
    }
    bool matches = window ? (found->owner == Ui::DcOwner::Window && found->windowHandle == window.Value())
                          : (found->owner == Ui::DcOwner::Screen || found->owner == Ui::DcOwner::Information);
    return matches && Ui::HandleTable::Instance().Remove(dc.Value()) ? 1 : 0;
}

// Composes and presents regardless of the generation, and does not record it; a pending change is
// therefore presented again at the next look.
bool PresentScreen() {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::shared_ptr<cairo_surface_t> kept;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        kept = state.screen;
    }
    // Composed without the state's lock, which other threads take while they hold the window tree's:
    // the screen surface is the UI thread's own (only it replaces it).
    ComposeScreen(kept.get());
    std::lock_guard<std::mutex> guard(state.lock);
    cairo_surface_t* screen = kept.get();
    return state.backend->Present(cairo_image_surface_get_data(screen), cairo_image_surface_get_width(screen),
                                  cairo_image_surface_get_height(screen),
                                  cairo_image_surface_get_stride(screen));
}

bool ReadPresentedPixel(int x, int y, uint32_t& colour) {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.backend->ReadPresentedPixel(x, y, colour);
}

namespace {
// Read only when the back end shows no frames. It lies outside the state, so a stop does not reset
// it.
std::atomic<bool> g_headlessYuy2{false};
}

void SetHeadlessYuy2Pictures(bool shows) { g_headlessYuy2 = shows; }

bool DisplayShowsYuy2Pictures() {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.started || !state.backend) {
        return false;
    }
    // The headless back end is the one that shows no frames.
    return state.backend->ShowsFrames() ? state.backend->ShowsYuy2Pictures() : g_headlessYuy2.load();
}

// Draws the one window at the origin of an image of its own, so its place on the screen and
// windows in front of it do not matter. The visibility test of ComposeScreen is not made here.
bool SnapshotWindow(HWND window, const char16_t* path) {
    std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::OwnThread);
    if (!found || found->root || found->Width() < 1 || found->Height() < 1) {
        return false;
    }
    Ui::EnsureSurface(*found);
    auto image = MakeSurface(found->Width(), found->Height());
    if (!image) {
        return false;
    }
    cairo_t* cr = cairo_create(image.get());
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        Ui::ComposeWindow(cr, *found, 0, 0);
    }
    cairo_destroy(cr);
    return WritePng(image.get(), path);
}

bool SnapshotScreen(const char16_t* path) {
    if (!OnOwnerThread()) {
        return false;
    }
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ComposeScreen(state.screen.get());
    return WritePng(state.screen.get(), path);
}

} // namespace Velmora
