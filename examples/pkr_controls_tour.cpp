// A tour of the picker's drawn controls: page one shows the widget painter's arrows, faces and
// backgrounds in every state, and its borders, in the colours of the picker's resource module.
//
//   pkr_controls_tour    shows the page on SDL2 (with a display) until the window closes
//
// scripts/ui-screenshot.sh runs it under Xvfb and keeps the last frame.
#include "PkrControlsParts.h"
#include "controls/PKRResourceScope.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <cstdio>

using namespace Velmora;

namespace {

constexpr const char16_t* kTourClass = u"PkrControlsTour";

LRESULT TourProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        PaintPkrControlsParts(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: pkr_controls_tour\n");
        return 2;
    }
    UiRuntimeOptions options = UiRuntimeOptionsFromEnvironment();
    if (options.backend != UiBackend::Sdl) {
        std::fprintf(stderr, "pkr_controls_tour: no display; use scripts/ui-screenshot.sh\n");
        return 2;
    }
    if (!StartUiRuntime(options)) {
        std::fprintf(stderr, "pkr_controls_tour: the UI runtime did not start\n");
        return 1;
    }
    if (PKRGetResourceModule() == nullptr) {
        std::fprintf(stderr, "pkr_controls_tour: the picker's resource module pkrRes was not found\n");
        StopUiRuntime();
        return 1;
    }
    int result = 1;
    {
        PKRResourceScope scope;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TourProcedure;
        windowClass.lpszClassName = kTourClass;
        const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        RECT frame{0, 0, kPkrControlsPartsWidth, kPkrControlsPartsHeight};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        HWND window = RegisterClassW(&windowClass) != 0
                          ? CreateWindowExW(0, kTourClass, u"Picker controls: the widget painter", style, 60,
                                            40, frame.right - frame.left, frame.bottom - frame.top, HWND(),
                                            HMENU(), nullptr, nullptr)
                          : HWND();
        if (window) {
            UpdateWindow(window);
            MSG message;
            while (GetMessageW(&message, HWND(), 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            result = static_cast<int>(message.wParam);
        } else {
            std::fprintf(stderr, "pkr_controls_tour: the window could not be made\n");
        }
    }
    StopUiRuntime();
    return result;
}
