// What the scroll-bar, skinned-bar and combo box tests share: a parent window that logs the scroll
// messages it receives (decoded, with the clock), an album that gathers pictures of windows taken
// at different moments, and the exact comparison of a snapshot with the committed one.
#pragma once

#include "controls/DrawnScrollBar.h"
#include "controls/PKRColorScheme.h"

#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora::PkrScrollTest {

inline COLORREF SchemeColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

// A pixel of the window: of its client area, or with `frame` of the whole window (window coordinates).
inline COLORREF PixelOf(HWND window, int x, int y, bool frame) {
    HDC dc = frame ? GetWindowDC(window) : GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

struct ScrollNote {
    UINT message;
    UINT code;
    int position;
    WPARAM wParam;
    HWND from;
    uint64_t time;
};

inline std::vector<ScrollNote>& ScrollLog() {
    static std::vector<ScrollNote> log;
    return log;
}

inline LRESULT LoggingParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        ScrollNote note{
            message, 0, 0, wParam, HWND(static_cast<uint32_t>(lParam)), Os::MonotonicMilliseconds()};
        DecodeScrollWParam(wParam, &note.code, &note.position);
        ScrollLog().push_back(note);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible top-level window (white) that logs WM_VSCROLL and WM_HSCROLL.
inline HWND MakeLoggingParent(const char16_t* title, int width, int height) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &LoggingParentProcedure;
        windowClass.lpszClassName = u"PkrScrollParent";
        windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH).Value());
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) {
        return HWND();
    }
    ScrollLog().clear();
    return CreateWindowExW(0, u"PkrScrollParent", title, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                           width, height, nullptr, nullptr, nullptr, nullptr);
}

// Pictures of windows copied into one white bitmap, shown by a window of its own for the snapshot.
class Album {
public:
    Album(int width, int height) : m_width(width), m_height(height), m_dc(CreateCompatibleDC(nullptr)) {
        HDC screen = GetDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, HGDIOBJ(m_bitmap));
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
    }
    ~Album() {
        if (m_window) {
            DestroyWindow(m_window);
        }
        SelectObject(m_dc, m_old);
        DeleteObject(HGDIOBJ(m_bitmap));
        DeleteDC(m_dc);
    }
    Album(const Album&) = delete;
    Album& operator=(const Album&) = delete;

    // Copies the window (its frame too) as it stands now to (x, y).
    void Take(HWND window, int x, int y) {
        RECT rect{};
        GetWindowRect(window, &rect);
        HDC source = GetWindowDC(window);
        BitBlt(m_dc, x, y, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, SRCCOPY);
        ReleaseDC(window, source);
    }
    // A window showing the album.
    HWND Show() {
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &AlbumProcedure;
            windowClass.lpszClassName = u"PkrScrollAlbum";
            return RegisterClassW(&windowClass) != 0;
        }();
        if (!registered) {
            return HWND();
        }
        Current() = this;
        m_window = CreateWindowExW(0, u"PkrScrollAlbum", u"Album", WS_POPUP | WS_VISIBLE, 0, 0, m_width,
                                   m_height, nullptr, nullptr, nullptr, nullptr);
        UiTestSession::Pump();
        return m_window;
    }

private:
    static Album*& Current() {
        static Album* current = nullptr;
        return current;
    }
    static LRESULT AlbumProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT && Current()) {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            BitBlt(dc, 0, 0, Current()->m_width, Current()->m_height, Current()->m_dc, 0, 0, SRCCOPY);
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap{};
    HGDIOBJ m_old{};
    HWND m_window{};
};

// Snapshots `window` and compares it byte for byte with tests/snapshots/`name`
// (VELMORA_UPDATE_SNAPSHOTS=1 writes it afresh).
inline void CompareSnapshot(UiTestSession& session, HWND window, const std::u16string& name) {
    UiTestSession::Pump();
    std::string file = Os::Utf16ToUtf8(name);
    file.resize(file.size() - 4); // without ".png"
    session.CompareSnapshot(window, VELMORA_PKR_SNAPSHOTS, file);
}

inline void CompareAlbum(UiTestSession& session, Album& album, const std::u16string& name) {
    HWND window = album.Show();
    ASSERT_TRUE(window);
    CompareSnapshot(session, window, name);
}

// Makes a tour page of `Page` alone on a parent of its size, runs `check` on the parent (if given),
// compares the parent with tests/snapshots/`name` and lets the page go.
template <class Page>
void CompareTourPage(UiTestSession& session, const char16_t* title, const std::u16string& name,
                     const std::function<void(HWND)>& check = {}) {
    const HWND window = MakeLoggingParent(title, Page::kWidth, Page::kHeight);
    ASSERT_TRUE(window);
    CWnd parent;
    parent.Attach(window);
    {
        Page page;
        const bool made = page.Create(&parent, POINT{0, 0});
        EXPECT_TRUE(made);
        if (made) {
            if (check) {
                check(window);
            }
            CompareSnapshot(session, window, name);
        }
    }
    parent.Detach();
    DestroyWindow(window);
}

} // namespace Velmora::PkrScrollTest
