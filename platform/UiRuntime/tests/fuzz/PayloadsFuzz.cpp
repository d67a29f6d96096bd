// What reaches the UI runtime from outside the process, made of the fuzz input (its parts separated
// by 0x00 0xFF): a request of another of the user's processes over the link (sent to this process's
// own slot; a window number below 4 after the request's first byte stands for one of its windows, so
// that the request reaches a window that is there), clipboard data of the format the part's first byte
// chooses (read back in every text format), and the files of a drop on the native window (one path a
// line). The runtime runs on SDL's offscreen driver, in a runtime folder of the target's own, so that
// its link slot is the only one there.
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/GlobalMemory.h"
#include "os/UserLink.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

int gSlot = 0;
HWND gWindows[4];
UINT gRegistered = 0;

size_t Threads() {
    std::error_code ignored;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
        ++count;
    }
    return count;
}

void Pump() {
    MSG message{};
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void MakeWindows() {
    if (!IsWindow(gWindows[0])) {
        gWindows[0] = CreateWindowExW(0, u"FuzzPayloads", u"Fuzz", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150,
                                      HWND(), HMENU(), nullptr, nullptr);
        SetPropW(gWindows[0], u"Global\\FuzzInstance", reinterpret_cast<HANDLE>(uintptr_t{7}));
        gWindows[1] = CreateWindowExW(0, u"FuzzPayloads", u"Child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50,
                                      gWindows[0], HMENU(), nullptr, nullptr);
        gWindows[2] = CreateWindowExW(0, u"FuzzPayloads", u"Popup", WS_POPUP, 30, 30, 80, 60, gWindows[0],
                                      HMENU(), nullptr, nullptr);
    }
    if (!IsWindow(gWindows[3])) {
        gWindows[3] =
            CreateWindowExW(0, u"FuzzPayloads", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU(), nullptr, nullptr);
    }
}

void Request(std::string request) {
    if (gSlot == 0 || request.empty()) {
        return;
    }
    if (request.size() >= 5) {
        uint32_t window = 0;
        std::memcpy(&window, request.data() + 1, 4);
        if (window < 4) {
            window = gWindows[window].Value();
            std::memcpy(request.data() + 1, &window, 4);
        }
    }
    const size_t before = Threads();
    std::string answer;
    Os::CallLinkSlot(gSlot, request, answer, 2000, Pump);
    // The link's thread of the connection ends once it sees the connection closed: waited for, so that
    // what it still holds is not taken for a leak when the run's memory is checked.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Threads() > before && std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Clipboard(const uint8_t* data, size_t size) {
    if (size == 0 || !OpenClipboard(gWindows[0])) {
        return;
    }
    const UINT formats[] = {CF_TEXT, CF_UNICODETEXT, gRegistered, CF_HDROP};
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 1);
    if (void* at = block ? GlobalLock(block) : nullptr) {
        std::memcpy(at, data + 1, size - 1);
        GlobalUnlock(block);
        if (!SetClipboardData(formats[data[0] % 4], block)) {
            GlobalFree(block);
        }
    }
    CloseClipboard(); // the text goes to the system's clipboard too
    if (OpenClipboard(gWindows[0])) {
        for (UINT format : formats) {
            HANDLE read = GetClipboardData(format);
            if (const void* at = read ? GlobalLock(read) : nullptr) {
                const size_t length = GlobalSize(read);
                volatile uint8_t sum = 0;
                for (size_t i = 0; i < length; ++i) {
                    sum = static_cast<uint8_t>(sum + static_cast<const uint8_t*>(at)[i]);
                }
                GlobalUnlock(read);
            }
        }
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        }
        CloseClipboard();
    }
}

void Drop(const uint8_t* data, size_t size) {
    if (size == 0) {
        return;
    }
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    SDL_PushEvent(&event);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        event.type = SDL_DROPFILE;
        event.drop.file = SDL_strdup(text.substr(at, end - at).c_str());
        SDL_PushEvent(&event);
        at = end + 1;
    }
    event.type = SDL_DROPCOMPLETE;
    event.drop.file = nullptr;
    SDL_PushEvent(&event);
    Pump();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string runtime = Fuzz::InputPath("fuzz_uiruntime_payloads", "runtime", true);
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    UiRuntimeOptions options;
    options.backend = UiBackend::Sdl;
    options.screenWidth = 320;
    options.screenHeight = 240;
    if (!StartUiRuntime(options)) {
        std::abort();
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"FuzzPayloads";
    RegisterClassW(&windowClass);
    gRegistered = RegisterClipboardFormatW(u"Velmora Fuzz Format");
    MakeWindows();
    const std::vector<int> slots = Os::HeldLinkSlots();
    if (slots.size() != 1) {
        std::abort(); // the runtime holds no slot of its own: its link would go unfuzzed
    }
    gSlot = slots[0];
    // The drop goes to whoever listens: files the window's process would be handed.
    SetUiFileDropHandler([](HWND, POINT, const std::vector<std::u16string>& paths) {
        for (const std::u16string& path : paths) {
            if (path.find(u'\0') != std::u16string::npos) {
                std::abort();
            }
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeWindows();
    std::vector<std::pair<const uint8_t*, size_t>> parts;
    size_t start = 0;
    for (size_t at = 0; at + 1 < size && parts.size() < 2; ++at) {
        if (data[at] == 0x00 && data[at + 1] == 0xFF) {
            parts.emplace_back(data + start, at - start);
            start = at + 2;
            ++at;
        }
    }
    parts.emplace_back(data + start, size - start);
    parts.resize(3, {data, 0});
    Request(std::string(reinterpret_cast<const char*>(parts[0].first), parts[0].second));
    Clipboard(parts[1].first, parts[1].second);
    Drop(parts[2].first, parts[2].second);
    return 0;
}
