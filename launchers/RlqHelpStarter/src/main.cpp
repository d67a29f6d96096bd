// RlqHelpStarter: the resident help host of Reelcraft. It publishes its window in the mapping
// "Reelcraft Help Kicker Window"; on 1545 (command, value) it opens the help file named by
// HelpFilePath through the help opener (xdg-open, or $VELMORA_HELP_OPENER), with the context id for a
// context-help request; WM_DESTROY ends it, and so does the program's end (its instance mutex gone,
// looked at every 10 s).
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/ChildProgram.h"
#include "os/NamedMapping.h"
#include "os/NamedMutex.h"
#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

constexpr UINT_PTR kProgramWatch = 1;
constexpr UINT kProgramWatchMs = 10000;
constexpr WPARAM kContextHelpCommand = 15;
constexpr const char16_t* kHostClass = u"Reelcraft Help Kicker";

// The openers started so far; the finished ones are reaped as new requests come.
std::vector<std::unique_ptr<Os::ChildProgram>>& Openers() {
    static std::vector<std::unique_ptr<Os::ChildProgram>> openers;
    return openers;
}

void ReapOpeners() {
    auto& openers = Openers();
    for (auto it = openers.begin(); it != openers.end();) {
        it = (*it)->Wait(0) ? openers.erase(it) : it + 1;
    }
}

std::u16string HelpOpener() {
    const char* configured = std::getenv("VELMORA_HELP_OPENER");
    return Os::Utf8ToUtf16(configured && *configured ? configured : "xdg-open");
}

// Opens the help file for a request; nothing without a help file.
void OpenHelp(WPARAM command, LPARAM value) {
    LString helpFile;
    if (!LRegistry{LString(Reelcraft::kGeneralKey)}.Load(LString(u"HelpFilePath"), helpFile) ||
        helpFile.GetUnicodeString()[0] == u'\0') {
        return;
    }
    ReapOpeners();
    Os::ChildProgramSetup setup;
    setup.program = HelpOpener();
    setup.arguments.push_back(helpFile.GetUnicodeString());
    if (command == kContextHelpCommand) {
        setup.arguments.push_back(Os::Utf8ToUtf16(std::to_string(static_cast<unsigned long>(value))));
    }
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    auto opener = std::make_unique<Os::ChildProgram>();
    if (opener->Start(setup) != 0) {
        std::fprintf(stderr, "RlqHelpStarter: the help opener could not be started\n");
        return;
    }
    Openers().push_back(std::move(opener));
}

bool ProgramRuns() {
    Os::NamedMutex instance;
    return instance.Open(Reelcraft::kInstanceName);
}

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HELP_HOST_REQUEST:
        OpenHelp(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kProgramWatch && !ProgramRuns()) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int RunHost() {
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless; // the host shows nothing of its own
    if (!StartUiRuntime(options)) {
        std::fprintf(stderr, "RlqHelpStarter: the UI runtime did not start\n");
        return 1;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostProc;
    windowClass.lpszClassName = kHostClass;
    HWND host = HWND();
    if (RegisterClassW(&windowClass)) {
        host =
            CreateWindowExW(0, kHostClass, u"", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    }
    Os::NamedMapping mapping;
    bool existed = false;
    if (!host || !mapping.Create(kHelpHostMapping, sizeof(uint32_t), existed) || existed) {
        // Another host published its window first: that one serves.
        StopUiRuntime();
        return existed ? 0 : 1;
    }
    const uint32_t handle = host.Value();
    std::memcpy(mapping.Data(), &handle, sizeof handle);
    SetTimer(host, kProgramWatch, kProgramWatchMs, nullptr);
    MSG message{};
    while (GetMessageW(&message, HWND(), 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    mapping.Close();
    KillTimer(host, kProgramWatch);
    DestroyWindow(host);
    StopUiRuntime();
    for (auto& opener : Openers()) {
        opener->Wait(Os::ChildProgram::kCancelGraceMs);
    }
    return 0;
}

} // namespace
} // namespace Velmora

int main() {
    return Velmora::RunHost();
}
