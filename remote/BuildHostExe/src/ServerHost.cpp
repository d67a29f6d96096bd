// The host window of the authoring-server program and its message loop.
#include "ServerHost.h"

#include "BuildRunner/ILBuildRunner.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <cstring>
#include <thread>

namespace Velmora::BuildHostExe {
namespace {

// Runs a build runner behind a message-only window on the headless UI runtime. Run starts the
// runtime, makes the window, hands it the runner and loops; the runner's messages arrive in
// ServerProc, which prints some, answers others and restarts or ends the countdown. An end message
// or an expired timer leads to End, which releases the runner on a second thread. That thread
// posts kRunnerReleased, and only then does the loop quit with the stored exit code.
constexpr const char16_t* kClassName = u"BuildHostExeWindow";
constexpr UINT_PTR kAliveTimer = 1;
// The executor's messages (its HostWindow): the alive check, the progress dialog's, the cancel
// question and the end.
constexpr UINT kAliveCheck = 1025;
constexpr UINT kConfirmCancel = 1031;
constexpr UINT kEnd = 1034;
constexpr LRESULT kCancelConfirmed = 6;

// Allocated by CreateServerWindow, reached through the window's user data and deleted on
// WM_NCDESTROY. Only the window's thread uses it; the release thread works on copies.
struct ServerState {
    std::FILE* output = nullptr;
    ILBuildRunner* runner = nullptr;
    std::thread release;
    int exitCode = 0;
    bool ending = false;
};

// Null for messages sent while the window is still being created and after its state was deleted;
// ServerProc then falls back to the default handling.
ServerState* StateOf(HWND window) {
    return reinterpret_cast<ServerState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void PrintLine(ServerState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (state.output != nullptr) {
        std::fprintf(state.output, "%u %lu %ld\n", message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
        // Flushed per line because output to a pipe is normally held back until a buffer fills,
        // and the reader would see the lines late.
        std::fflush(state.output);
    }
}

// The executor is released off the window's thread: its channel's receive thread may be waiting in a
// message sent to this window, which must still be handled for the release to end.
void End(HWND window, ServerState& state, int exitCode) {
    // The timer and the end message can both ask for the end. The first one sets the exit code; a
    // second pass would assign over a running std::thread, which terminates the process.
    if (state.ending) {
        return;
    }
    state.ending = true;
    state.exitCode = exitCode;
    KillTimer(window, kAliveTimer);
    ILBuildRunner* runner = state.runner;
    state.runner = nullptr;
    state.release = std::thread([window, runner] {
        if (runner != nullptr) {
            runner->Release();
        }
        // Posted, not sent: the handler joins this thread, so a sent message would leave each
        // waiting for the other.
        PostMessageW(window, kRunnerReleased, 0, 0);
    });
}

LRESULT ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ServerState* state = StateOf(window);
    if (state == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case kAliveCheck:
        if (!state->ending) {
            // Setting a timer with the same id replaces the running one, so each alive message
            // restarts the countdown. With a wParam of 5000 the program ends about five seconds
            // after the last one.
            SetTimer(window, kAliveTimer, static_cast<UINT>(wParam), nullptr);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kAliveTimer) {
            // No request in time: the client is gone.
            End(window, *state, static_cast<int>(kOrphanedExitCode));
        }
        return 0;
    case 1026:
    case 1028:
    case 1029:
    case 1032:
    case 1033:
        PrintLine(*state, message, wParam, lParam);
        return 0;
    case kConfirmCancel:
        // Answers at once without asking anybody, as the window is never shown.
        return kCancelConfirmed;
    case kEnd:
        End(window, *state, 0);
        return 0;
    case kRunnerReleased:
        if (state->release.joinable()) {
            state->release.join();
        }
        PostQuitMessage(state->exitCode);
        return 0;
    case WM_NCDESTROY:
        // Covers a window destroyed before kRunnerReleased was handled; deleting the state with a
        // joinable thread in it would terminate the process.
        if (state->release.joinable()) {
            state->release.join();
        }
        delete state;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

HWND CreateServerWindow(std::FILE* output) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ServerProc;
    windowClass.lpszClassName = kClassName;
    WNDCLASSEXW known{};
    // The class is registered only once per process, so a second window finds it already known.
    if (!GetClassInfoExW(HINSTANCE(), kClassName, &known) && !RegisterClassExW(&windowClass)) {
        return HWND();
    }
    HWND window = CreateWindowExW(0, kClassName, kClassName, 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(), HINSTANCE(), nullptr);
    if (window) {
        auto* state = new ServerState;
        state->output = output;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    }
    return window;
}

void SetRunner(HWND window, ILBuildRunner* runner) {
    // Does nothing when the window has no state; the runner is then not taken over.
    if (ServerState* state = StateOf(window)) {
        state->runner = runner;
    }
}

int RunMessageLoop() {
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so both end the loop. For WM_QUIT,
    // wParam holds the code given to PostQuitMessage.
    while (GetMessageW(&message, HWND(), 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int Run(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "/RLQ") != 0) {
        return 2;
    }
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    if (!StartUiRuntime(options)) {
        std::fprintf(stderr, "BuildHostExe: the UI runtime did not start\n");
        return 1;
    }
    HWND window = CreateServerWindow(stdout);
    // Stays 1 when the window or the runner cannot be made.
    int result = 1;
    if (window) {
        ILBuildRunner* runner = CreateBuildRunner(window);
        if (runner != nullptr) {
            SetRunner(window, runner);
            result = RunMessageLoop();
        }
        // Frees the state through WM_NCDESTROY, so it has to come before the runtime stops.
        DestroyWindow(window);
    }
    StopUiRuntime();
    return result;
}

} // namespace Velmora::BuildHostExe
