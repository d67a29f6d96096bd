// A tour of the picker's drawn controls: page one shows the widget painter's arrows, faces and
// backgrounds in every state, and its borders, in the colours of the picker's resource module; page
// two, below it, a scrolling view with its drawn bars, a list box with the skinned bar and the combo
// box, for a person to scroll, drag and open; page three, below that, the header strip, the column
// header and the picture preview, where a right click opens the contents pane's drawn menu; page
// four, beside them, the contents pane's list view in four modes; page five, below it, the drawn tree
// with lines and marks and in the source trees' style; page six, a window of its own, the picker's
// dialog frame with its status line; page seven, below page three, the image check boxes; page eight,
// below page five, the source trees; page nine, below page seven, the image buttons, the category tabs
// and the split pane; page ten, below page eight, the shell-folder tree of this machine's folders.
//
//   pkr_controls_tour                    shows both pages on SDL2 (with a display) until the window
//                                        closes
//   pkr_controls_tour --snapshot FILE    draws page one headless, alone on a 400 x 160 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-scroll FILE
//                                        draws page two headless, alone on a 440 x 250 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-menus FILE
//                                        draws page three headless, alone on a 440 x 250 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-list FILE
//                                        draws page four headless, alone on a 560 x 420 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-tree FILE
//                                        draws page five headless, alone on a 560 x 220 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-checks FILE
//                                        draws page seven headless, alone on a 440 x 120 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-sources FILE
//                                        draws page eight headless, alone on a 600 x 200 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-buttons FILE
//                                        draws page nine headless, alone on a 440 x 160 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-folders FILE
//                                        draws page ten headless, alone on a 260 x 220 window, and
//                                        writes FILE (PNG)
//   pkr_controls_tour --snapshot-dialog FILE
//                                        draws page six headless (the dialog) and writes FILE (PNG)
//
// scripts/ui-screenshot.sh runs it under Xvfb and keeps the last frame.
#include "PkrButtonsPage.h"
#include "PkrCheckPage.h"
#include "PkrControlsParts.h"
#include "PkrDialogPage.h"
#include "PkrFolderPage.h"
#include "PkrListPage.h"
#include "PkrMenusPage.h"
#include "PkrScrollPage.h"
#include "PkrSourcePage.h"
#include "PkrTreePage.h"
#include "UiTourStart.h"
#include "controls/PKRResourceScope.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include "os/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Velmora;

namespace {

constexpr const char16_t* kTourClass = u"PkrControlsTour";
// Page two starts below page one; a window of page two alone has it at its top.
int g_scrollPageTop = kPkrControlsPartsHeight;
bool g_partsShown = true;
// Page four stands beside the others.
constexpr int kListPageLeft = 450;
// Page three, below page two, opens the pane's menu at a right click.
PkrMenusPage* g_menusPage = nullptr;

LRESULT TourProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        if (g_partsShown) {
            // Page one goes through a memory context over the whole paint: the rest is filled after.
            PaintPkrControlsParts(dc);
            ExcludeClipRect(dc, 0, 0, kPkrControlsPartsWidth, kPkrControlsPartsHeight);
        }
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_RBUTTONUP:
        if (g_menusPage) {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &screen);
            g_menusPage->ShowContextMenu(window, screen);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool scrollSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-scroll") == 0;
    const bool menusSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-menus") == 0;
    const bool listSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-list") == 0;
    const bool treeSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-tree") == 0;
    const bool dialogSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-dialog") == 0;
    const bool checksSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-checks") == 0;
    const bool sourcesSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-sources") == 0;
    const bool buttonsSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-buttons") == 0;
    const bool foldersSnapshot = argc == 3 && std::strcmp(argv[1], "--snapshot-folders") == 0;
    const bool snapshot = (argc == 3 && std::strcmp(argv[1], "--snapshot") == 0) || scrollSnapshot ||
                          menusSnapshot || listSnapshot || treeSnapshot || dialogSnapshot || checksSnapshot ||
                          sourcesSnapshot || buttonsSnapshot || foldersSnapshot;
    if (argc != 1 && !snapshot) {
        std::fprintf(stderr, "usage: pkr_controls_tour [--snapshot FILE | --snapshot-scroll FILE | "
                             "--snapshot-menus FILE | --snapshot-list FILE | --snapshot-tree FILE | "
                             "--snapshot-dialog FILE | --snapshot-checks FILE | "
                             "--snapshot-sources FILE | --snapshot-buttons FILE | "
                             "--snapshot-folders FILE]\n");
        return 2;
    }
    if (const int failed = StartUiTour("pkr_controls_tour", snapshot); failed != 0) {
        return failed;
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
        const DWORD style = snapshot ? WS_POPUP | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        RECT frame{0, 0, kPkrControlsPartsWidth, kPkrControlsPartsHeight};
        if (scrollSnapshot) {
            g_partsShown = false;
            g_scrollPageTop = 0;
            frame = RECT{0, 0, PkrScrollPage::kWidth, PkrScrollPage::kHeight};
        } else if (menusSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrMenusPage::kWidth, PkrMenusPage::kHeight};
        } else if (listSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrListPage::kWidth, PkrListPage::kHeight};
        } else if (treeSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrTreePage::kWidth, PkrTreePage::kHeight};
        } else if (checksSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrCheckPage::kWidth, PkrCheckPage::kHeight};
        } else if (sourcesSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrSourcePage::kWidth, PkrSourcePage::kHeight};
        } else if (buttonsSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrButtonsPage::kWidth, PkrButtonsPage::kHeight};
        } else if (foldersSnapshot) {
            g_partsShown = false;
            frame = RECT{0, 0, PkrFolderPage::kWidth, PkrFolderPage::kHeight};
        } else if (!snapshot) {
            frame = RECT{0, 0, kListPageLeft + std::max(PkrListPage::kWidth, PkrSourcePage::kWidth),
                         std::max(kPkrControlsPartsHeight + PkrScrollPage::kHeight + PkrMenusPage::kHeight +
                                      PkrCheckPage::kHeight + PkrButtonsPage::kHeight,
                                  PkrListPage::kHeight + PkrTreePage::kHeight + PkrSourcePage::kHeight +
                                      PkrFolderPage::kHeight)};
        }
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        HWND window =
            RegisterClassW(&windowClass) != 0
                ? CreateWindowExW(
                      0, kTourClass,
                      u"Picker controls: the widget painter, scroll bars, combo box, menus and headers",
                      style, 60, 40, frame.right - frame.left, frame.bottom - frame.top, HWND(), HMENU(),
                      nullptr, nullptr)
                : HWND();
        CWnd host;
        PkrScrollPage page;
        PkrMenusPage menus;
        PkrListPage list;
        PkrTreePage trees;
        PkrCheckPage checks;
        PkrSourcePage sources;
        PkrButtonsPage buttons;
        PkrFolderPage folders;
        if (window && (scrollSnapshot || !snapshot) &&
            !(host.Attach(window) && page.Create(&host, POINT{0, g_scrollPageTop}))) {
            std::fprintf(stderr, "pkr_controls_tour: page two could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const int menusTop = menusSnapshot ? 0 : kPkrControlsPartsHeight + PkrScrollPage::kHeight;
        if (window && (menusSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && menus.Create(&host, POINT{0, menusTop}))) {
            std::fprintf(stderr, "pkr_controls_tour: page three could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT listOrigin{listSnapshot ? 0 : kListPageLeft, 0};
        if (window && (listSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && list.Create(&host, listOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page four could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT treeOrigin{treeSnapshot ? 0 : kListPageLeft, treeSnapshot ? 0 : PkrListPage::kHeight};
        if (window && (treeSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && trees.Create(&host, treeOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page five could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT checksOrigin{
            0, checksSnapshot ? 0 : kPkrControlsPartsHeight + PkrScrollPage::kHeight + PkrMenusPage::kHeight};
        if (window && (checksSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && checks.Create(&host, checksOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page seven could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT sourcesOrigin{sourcesSnapshot ? 0 : kListPageLeft,
                                  sourcesSnapshot ? 0 : PkrListPage::kHeight + PkrTreePage::kHeight};
        if (window && (sourcesSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && sources.Create(&host, sourcesOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page eight could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT buttonsOrigin{0, buttonsSnapshot ? 0
                                                     : kPkrControlsPartsHeight + PkrScrollPage::kHeight +
                                                           PkrMenusPage::kHeight + PkrCheckPage::kHeight};
        if (window && (buttonsSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && buttons.Create(&host, buttonsOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page nine could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        const POINT foldersOrigin{
            foldersSnapshot ? 0 : kListPageLeft,
            foldersSnapshot ? 0 : PkrListPage::kHeight + PkrTreePage::kHeight + PkrSourcePage::kHeight};
        if (window && (foldersSnapshot || !snapshot) &&
            !((host.GetSafeHwnd() || host.Attach(window)) && folders.Create(&host, foldersOrigin))) {
            std::fprintf(stderr, "pkr_controls_tour: page ten could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        if (window && !snapshot) {
            g_menusPage = &menus;
        }
        PkrDialogPage dialog;
        if (window && (dialogSnapshot || !snapshot) &&
            !dialog.Make(dialogSnapshot ? POINT{0, 0} : POINT{600, 480})) {
            std::fprintf(stderr, "pkr_controls_tour: page six could not be made\n");
            DestroyWindow(window);
            window = HWND();
        }
        if (!window) {
            std::fprintf(stderr, "pkr_controls_tour: the window could not be made\n");
        } else if (snapshot) {
            UpdateWindow(window);
            const HWND shown = dialogSnapshot ? dialog.GetSafeHwnd() : window;
            UpdateWindow(shown);
            const std::u16string path = Os::Utf8ToUtf16(argv[2]);
            result = SnapshotWindow(shown, path.c_str()) ? 0 : 1;
            if (dialog.GetSafeHwnd()) {
                dialog.DestroyWindow();
            }
            std::printf("%s %s\n", result == 0 ? "wrote" : "could not write", argv[2]);
            DestroyWindow(window);
        } else {
            UpdateWindow(window);
            MSG message;
            while (GetMessageW(&message, HWND(), 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            result = static_cast<int>(message.wParam);
            g_menusPage = nullptr;
            if (dialog.GetSafeHwnd()) {
                dialog.DestroyWindow();
            }
        }
    }
    StopUiRuntime();
    return result;
}
