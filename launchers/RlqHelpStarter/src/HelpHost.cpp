#include "HelpHost.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Resources/ResourceModule.h"
#include "Shell/Shell.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "os/NamedMapping.h"
#include "os/NamedMutex.h"

#include <cstdio>
#include <cstring>

namespace Velmora::HelpHost {
namespace {

// What one host window holds from WM_CREATE to WM_NCDESTROY.
struct HostState {
    DWORD_PTR helpCookie = 0; // kept, not used again
    bool serving = false;     // created as the host: its end ends the message loop
    Os::NamedMapping mapping;
};

HostState* StateOf(HWND window) { return reinterpret_cast<HostState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Creates (or opens) the mapping and writes the window's handle into it. False when another host's
// mapping is there: that host serves.
bool Publish(HWND window, HostState& state) {
    bool existed = false;
    if (!state.mapping.Create(kHelpHostMapping, sizeof(uint32_t), existed)) {
        return true; // nothing published; the program check still ends the host
    }
    if (existed) {
        state.mapping.Close();
        return false;
    }
    const uint32_t handle = window.Value();
    std::memcpy(state.mapping.Data(), &handle, sizeof handle);
    return true;
}

// Message 1545: the help file's default topic (0, 0) or a context id (15, id); other commands carry
// a pointer of the sender's process as their data and are left alone. Nothing without a help file.
void OpenHelp(WPARAM command, LPARAM value) {
    const bool topic = command == HH_DISPLAY_TOPIC && value == 0;
    if (!topic && command != HH_HELP_CONTEXT) {
        return;
    }
    LString helpFile;
    if (!LRegistry{LString(Reelcraft::kGeneralKey)}.Load(LString(u"HelpFilePath"), helpFile) ||
        helpFile.GetUnicodeString()[0] == u'\0') {
        return;
    }
    HtmlHelpW(HWND(), helpFile.GetUnicodeString(), static_cast<UINT>(command), static_cast<DWORD_PTR>(value));
}

bool ProgramRuns() {
    Os::NamedMutex instance;
    return instance.Open(Reelcraft::kInstanceName);
}

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* state = new HostState;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        HtmlHelpW(HWND(), nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&state->helpCookie));
        if (!Publish(window, *state)) {
            return -1;
        }
        SetTimer(window, kProgramWatchTimer, kProgramWatchMs, nullptr);
        state->serving = true;
        return 0;
    }
    case WM_HELP_HOST_REQUEST:
        OpenHelp(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kProgramWatchTimer && !ProgramRuns()) {
            PostMessageW(window, WM_DESTROY, 0, 0);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitCommand) {
            DestroyWindow(window);
        }
        return 0; // kAboutCommand: nothing
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        // Sent by the program, posted by the program check, or from DestroyWindow: the loop ends (a
        // window that did not become the host has no loop to end).
        if (HostState* state = StateOf(window); state && state->serving) {
            PostQuitMessage(0);
            state->mapping.Close();
        }
        return 0;
    case WM_NCDESTROY:
        delete StateOf(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

HWND CreateHostWindow(HINSTANCE module) {
    char16_t title[100] = {};
    char16_t className[100] = {};
    if (LoadStringW(module, kTitleString, title, 100) == 0 || LoadStringW(module, kClassString, className, 100) == 0) {
        return HWND();
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = module;
    windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(kMenuId);
    windowClass.lpszClassName = className;
    WNDCLASSEXW known{};
    if (!GetClassInfoExW(module, className, &known) && !RegisterClassExW(&windowClass)) {
        return HWND();
    }
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                           HWND_MESSAGE, HMENU(), module, nullptr);
}

int Run() {
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless; // the host shows nothing of its own
    if (!StartUiRuntime(options)) {
        std::fprintf(stderr, "RlqHelpStarter: the UI runtime did not start\n");
        return 0;
    }
    HMODULE module = LoadResourceModule(u"RlqHelpStarter");
    HWND host = module ? CreateHostWindow(module) : HWND();
    int result = 0;
    if (host) {
        MSG message{};
        while (GetMessageW(&message, HWND(), 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        result = static_cast<int>(message.wParam);
        if (IsWindow(host)) {
            DestroyWindow(host);
        }
    }
    if (module) {
        FreeResourceModule(module);
    }
    StopUiRuntime();
    return result;
}

} // namespace Velmora::HelpHost
