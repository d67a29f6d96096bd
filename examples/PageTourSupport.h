// What the page tours share: a stage of one page's scene fragment at the main window's size, the UI
// thread pumped until a condition holds, a user's click on a scene item, a window's picture, and the
// user at a writing dialog (DlgBurnProgress and the dialogs made on it), who closes it once the disc is
// written.
#pragma once

#include "FlowTourSupport.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "TourWorkSpace.h"
#include "UiTourStart.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace PageTour {

using namespace Velmora;
using FlowTour::Say;
namespace fs = std::filesystem;

// A stage of the program's own fragment of a page (app/pages/scenes), at the main window's size.
inline constexpr int kStageWidth = 1024;
inline constexpr int kStageHeight = 708;

inline bool WriteStage(const fs::path& scenes, const char* fragment, const fs::path& path) {
    std::ifstream in(scenes / fragment);
    if (!in) {
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(path, std::ios::trunc);
    out << "<Stage width=\"" << kStageWidth << "\" height=\"" << kStageHeight
        << "\">\n<Window kind=\"0\" rect=\"0,0," << kStageWidth << "," << kStageHeight
        << "\" fill=\"#16212B\">\n"
        << text << "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
    return !text.empty() && out.good();
}

// Runs the UI thread's messages until `done` or the time limit; false at the limit.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MSG message{};
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

inline std::u16string WindowText(HWND window) {
    char16_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The user at the burn dialog, as the driver of the UI thread's loops: each idle moment looks at the
// active window. The dialog (its bar 1077 and its button 1052) is written as burn_finished.png and
// closed once its Cancel button reads 42122 (the disc is written); past the limit it is cancelled.
// A message box is printed and answered No.
class BurnUser final : public UiDriver {
public:
    BurnUser(std::string folder, std::u16string closeText, std::chrono::steady_clock::duration limit)
        : m_folder(std::move(folder)), m_closeText(std::move(closeText)),
          m_deadline(std::chrono::steady_clock::now() + limit) {}
    bool OnLoopIdle(bool) override {
        const HWND active = GetActiveWindow();
        const HWND cancel = active ? GetDlgItem(active, IDCANCEL) : HWND();
        if (!cancel || !GetDlgItem(active, 1077) || !GetDlgItem(active, 1052) || m_clicked) {
            return false;
        }
        opened = true;
        if (WindowText(cancel) == m_closeText) {
            finished = true;
            wroteSnapshot = SnapshotWindow(active, Os::Utf8ToUtf16(m_folder + "/burn_finished.png").c_str());
            Say("dialog finished: " + Os::Utf16ToUtf8(WindowText(active)));
        } else if (std::chrono::steady_clock::now() > m_deadline) {
            timedOut = true;
            Say("the burn took too long: cancelled");
        } else {
            return false;
        }
        m_clicked = true;
        PostMessageW(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     static_cast<LPARAM>(cancel.Value()));
        return true;
    }
    void OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int)> end) override {
        lastBox = box.text;
        Say("box " + Os::Utf16ToUtf8(box.text));
        end(timedOut ? IDYES : IDNO);
    }

    bool opened = false;
    bool finished = false;
    bool wroteSnapshot = false;
    bool timedOut = false;
    std::u16string lastBox;

private:
    std::string m_folder;
    std::u16string m_closeText;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_clicked = false;
};

// A click of the user on a scene item: the pointer's press and release at its centre in the stage's
// items window, which sends the item's scene command.
inline void ClickItem(CUxStageCustom& stage, CItem& item) {
    CWnd* items = stage.GetItemsWnd(0);
    const CPoint centre = item.GetRectResult().CenterPoint();
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    items->SendMessage(WM_MOUSEMOVE, 0, at);
    items->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    items->SendMessage(WM_LBUTTONUP, 0, at);
}

// Writes the window as `name` in `folder` and says so.
inline void Picture(CWnd& window, const fs::path& folder, const char* name) {
    const std::string picture = (folder / name).string();
    Say(std::string(SnapshotWindow(window.m_hWnd, Os::Utf8ToUtf16(picture).c_str()) ? "wrote "
                                                                                    : "could not write ") +
        picture);
}

// Runs a writing dialog that `start` opens (within it, or posted) until the page says it is closed,
// the user closing it once the disc is written or cancelling it after `limit`: empty, or what went
// wrong.
inline std::string WriteDisc(const fs::path& folder, const std::function<void()>& start,
                             const std::function<bool()>& writing,
                             std::chrono::steady_clock::duration limit) {
    CString close;
    close.LoadString(42122);
    BurnUser burn(folder.string(), close.GetString(), limit);
    UiDriver* before = SetUiDriver(&burn);
    start();
    PumpUntil([&] { return (burn.opened || !burn.lastBox.empty()) && !writing(); },
              limit + std::chrono::seconds(30));
    SetUiDriver(before);
    if (!burn.finished) {
        return "the dialog did not finish the disc" +
               (burn.lastBox.empty() ? std::string() : " (" + Os::Utf16ToUtf8(burn.lastBox) + ")");
    }
    if (!burn.wroteSnapshot) {
        return "the finished dialog's picture was not written";
    }
    return {};
}
// Runs `tour` on the headless UI runtime, as the application `title`, with the program's resource
// module current as the program's start makes it: the tour's exit code, or 1 (with the reason on
// standard error under `name`) when the runtime or the module is missing or the tour throws.
inline int RunPageTour(const char* name, const char16_t* title, const std::function<int()>& tour) {
    TourSupport::UseAmpleWorkSpace();
    if (const int failed = StartUiTour(name, true); failed != 0) {
        return failed;
    }
    int result = 1;
    {
        CWinApp app(title);
        const HINSTANCE module = AfxLoadLibrary(u"ReelcraftRes");
        if (!module) {
            std::fprintf(stderr, "%s: the resource module ReelcraftRes was not found\n", name);
        } else {
            AfxSetResourceHandle(module);
            TResource::PushResource(module);
            try {
                result = tour();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: stopped by %s\n", name, error.what());
            }
            TResource::PopResource();
            AfxFreeLibrary(module);
        }
    }
    StopUiRuntime();
    return result;
}

} // namespace PageTour
