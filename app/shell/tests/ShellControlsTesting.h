// What the tests of the shell's controls share: a modeless dialog of the look sized in pixels, the
// message font, and exact snapshots against tests/snapshots.
#pragma once

#include "Kvq/Kvq.h"
#include "TBaseU/TResource.h"
#include "UiDriver/EmptyDialog.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::ShellTesting {

class ControlsApp : public CWinApp {
public:
    ControlsApp() : CWinApp(u"Reelcraft Shell Test") {}
};

// A modeless dialog of the look whose client area is width x height.
class ControlsPanel : public TolvaneDialog {
public:
    ControlsPanel() : TolvaneDialog(0) {}
    BOOL Open(int width, int height, int x = 40, int y = 40) {
        m_template = UiEmptyDialogTemplate(WS_POPUP | WS_VISIBLE);
        if (!CreateIndirect(m_template.data(), nullptr)) {
            return FALSE;
        }
        SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
        return TRUE;
    }
    void OnOK() override {}
    void OnCancel() override {}

private:
    std::vector<uint8_t> m_template;
};

// The process's threads of the given names, as the system lists them (/proc/self/task/*/comm).
inline size_t NamedThreadCount(std::initializer_list<const char*> names) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += std::any_of(names.begin(), names.end(), [&](const char* wanted) { return name == wanted; })
                     ? 1
                     : 0;
    }
    return count;
}

// Whether the threads of those names come back to `count` or fewer (the toolkits' own short-lived helpers,
// which a worker starts under its name, may need a moment to end).
inline bool ThreadsSettleAt(std::initializer_list<const char*> names, size_t count);

// Handles this thread's messages, waiting for each new one, while `busy` holds (at most 10 s of
// wall time); false when it still held then.
template <class Busy> bool PumpWhile(Busy busy) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (busy()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        UiTestSession::Pump();
    }
    return true;
}

inline bool ThreadsSettleAt(std::initializer_list<const char*> names, size_t count) {
    return PumpWhile([&] { return NamedThreadCount(names) > count; });
}

// A pixel of the window's own picture.
inline COLORREF PixelOf(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// A child window that paints through a function: painters drawn side by side in one picture.
class PainterSheet : public CWnd {
public:
    explicit PainterSheet(std::function<void(CDC*)> paint) : m_paint(std::move(paint)) {}
    BOOL Make(CWnd* parent, const CRect& place) {
        return Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, place, parent, 0xFFFF);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) {
            return 1;
        }
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            m_paint(&dc);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(CDC*)> m_paint;
};

class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(InitCommonControls());
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    void TearDown() override {
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        DeleteObject(HGDIOBJ(m_font));
    }
    void Font(CWnd& control) { control.SendMessage(WM_SETFONT, m_font.Value(), FALSE); }
    // The window's picture, byte for byte the committed one of that name.
    void Compare(HWND window, const std::string& name) {
        RedrawWindow(window, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        m_session.CompareSnapshot(window, VELMORA_SHELL_SNAPSHOTS, name);
    }

    UiTestSession m_session;
    ControlsApp m_app;
    HFONT m_font;
};

// The same with ReelcraftRes the current resource module (its pictures by id).
class ReelcraftResControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        TResource::PushResource(m_module);
    }
    void TearDown() override {
        TResource::PopResource();
        AfxFreeLibrary(m_module);
        ControlsTest::TearDown();
    }
    HINSTANCE m_module = nullptr;
};

} // namespace Velmora::ShellTesting
