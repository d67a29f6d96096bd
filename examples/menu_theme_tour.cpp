// A tour of the menu theme page in the main window's scene (Data/App.xml of the data folder) over the
// workflow core: the installed themes' categories and sample pictures with their captions, the
// preview, the mute button and the disc title.
//
//   menu_theme_tour                  shows the page on SDL2 (with a display) until its window closes
//   menu_theme_tour --snapshot FILE  draws it headless and writes FILE (PNG)
//
// The themes are the installed ones: examples/menu_theme_tour_check.cmake installs the fixture
// themes in a work folder of its own. scripts/ui-screenshot.sh runs it under Xvfb.
#include "UiTourStart.h"

#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxMenuThemePanel.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CommonControls/CommonControlsEx.h"
#include "Mfc/AfxWin.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Velmora;

namespace {

class TourApp : public CWinApp {
public:
    TourApp() : CWinApp(u"Menu theme tour") {}
};

// Handles what is waiting, for at most `milliseconds`, so the page's start (posted) runs.
void Settle(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG message;
    while (std::chrono::steady_clock::now() < until) {
        if (!PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0;
    if (argc != 1 && !snapshot) {
        std::fprintf(stderr, "usage: menu_theme_tour [--snapshot FILE]\n");
        return 2;
    }
    if (const int failed = StartUiTour("menu_theme_tour", snapshot); failed != 0) {
        return failed;
    }
    int result = 1;
    {
        TourApp app;
        InitCommonControls();
        const HINSTANCE module = AfxLoadLibrary(u"ReelcraftRes");
        if (!module) {
            std::fprintf(stderr, "menu_theme_tour: the resource module ReelcraftRes was not found\n");
        } else {
            AfxSetResourceHandle(module);
            TResource::PushResource(module);
            RegisterPageClasses();
            RegisterMenuPageClasses();
            std::u16string drive;
            std::u16string folder;
            CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
            const std::u16string scene = drive + folder + u"Data/App.xml";
            CWnd host;
            const DWORD style = snapshot ? WS_POPUP | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
            RECT frame{0, 0, 1024, 708};
            AdjustWindowRectEx(&frame, style, FALSE, 0);
            if (!host.CreateEx(0, nullptr, u"Reelcraft - menu theme", style, 40, 40, frame.right - frame.left,
                               frame.bottom - frame.top, HWND(), HMENU())) {
                std::fprintf(stderr, "menu_theme_tour: the window could not be made\n");
            } else {
                auto stage = std::make_unique<CUxStageCustom>();
                if (!stage->Create(&host, scene.c_str(), u"", FALSE)) {
                    std::fprintf(stderr, "menu_theme_tour: %s could not be read\n",
                                 Os::Utf16ToUtf8(scene).c_str());
                } else {
                    stage->GetSceneChanger()->ChangeScene(u"MenuThemePage");
                    Settle(snapshot ? 1500 : 300);
                    if (snapshot) {
                        RedrawWindow(host.m_hWnd, nullptr, HRGN{},
                                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                        const std::u16string path = Os::Utf8ToUtf16(argv[2]);
                        result = SnapshotWindow(host.m_hWnd, path.c_str()) ? 0 : 1;
                        std::printf("%s %s\n", result == 0 ? "wrote" : "could not write", argv[2]);
                    } else {
                        MSG message;
                        while (IsWindow(host.m_hWnd) && GetMessageW(&message, HWND(), 0, 0) > 0) {
                            TranslateMessage(&message);
                            DispatchMessageW(&message);
                        }
                        result = 0;
                    }
                    stage->GetSceneChanger()->ChangeScene(u"TopPage");
                }
                stage.reset();
                if (IsWindow(host.m_hWnd)) {
                    host.DestroyWindow();
                }
            }
            TResource::PopResource();
            AfxSetResourceHandle(nullptr);
            AfxFreeLibrary(module);
        }
    }
    StopUiRuntime();
    return result;
}
