// Message hooks: their order, leaving the chain, the window's destruction and Default during a nested
// send.
#include "controls/CSubclassWnd.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kNested = WM_USER + 2;

std::vector<std::string>* g_log = nullptr;
bool g_unhookedAtNcDestroy = false;
std::function<bool()> g_allUnhooked;

LRESULT TargetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing || message == kNested) {
        g_log->push_back("window " + std::to_string(message - WM_USER) + "/" + std::to_string(wParam));
        return 100 + static_cast<LRESULT>(wParam);
    }
    if (message == WM_NCDESTROY && g_allUnhooked) {
        g_unhookedAtNcDestroy = g_allUnhooked();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class LoggingHook : public CSubclassWnd {
public:
    explicit LoggingHook(std::string name) : m_name(std::move(name)) {}
    // With `nested`, the hook sends another message to the window before passing its own on.
    bool nested = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPing) {
            g_log->push_back(m_name + " " + std::to_string(wParam));
            if (nested) {
                SendMessageW(GetHookedWindow()->GetSafeHwnd(), kNested, 7, 0);
                return Default();
            }
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
};

class PkrSubclassWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &m_log;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TargetProcedure;
        windowClass.lpszClassName = u"PkrHookTarget";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"PkrHookTarget", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_object.Attach(m_window);
    }
    void TearDown() override {
        if (m_window && IsWindow(m_window)) {
            DestroyWindow(m_window);
        }
        m_object.Detach();
        g_allUnhooked = nullptr;
        g_log = nullptr;
    }
    WNDPROC Procedure() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_window, GWLP_WNDPROC)); }

    UiTestSession m_session;
    std::vector<std::string> m_log;
    HWND m_window = nullptr;
    CWnd m_object;
};

TEST_F(PkrSubclassWndTest, TheNewerHookSeesAMessageFirst) {
    const WNDPROC original = Procedure();
    LoggingHook older("older");
    LoggingHook newer("newer");
    older.HookWindow(&m_object);
    newer.HookWindow(&m_object);
    const WNDPROC hooked = Procedure();
    EXPECT_NE(hooked, original);
    EXPECT_EQ(SendMessageW(m_window, kPing, 1, 0), 101);
    EXPECT_EQ(m_log, (std::vector<std::string>{"newer 1", "older 1", "window 1/1"}));

    m_log.clear();
    older.HookWindow(nullptr);
    EXPECT_FALSE(older.IsHooked());
    EXPECT_EQ(Procedure(), hooked);
    SendMessageW(m_window, kPing, 2, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"newer 2", "window 1/2"}));

    newer.HookWindow(nullptr);
    EXPECT_EQ(Procedure(), original);
    m_log.clear();
    SendMessageW(m_window, kPing, 3, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"window 1/3"}));
}

TEST_F(PkrSubclassWndTest, DestructionUnhooksEveryHookFirst) {
    LoggingHook older("older");
    LoggingHook newer("newer");
    older.HookWindow(&m_object);
    newer.HookWindow(&m_object);
    g_allUnhooked = [&] { return !older.IsHooked() && !newer.IsHooked(); };
    DestroyWindow(m_window);
    EXPECT_TRUE(g_unhookedAtNcDestroy);
    EXPECT_FALSE(older.IsHooked());
    EXPECT_FALSE(newer.IsHooked());
}

TEST_F(PkrSubclassWndTest, DefaultPassesOnTheMessageInHandAfterANestedSend) {
    LoggingHook hook("hook");
    hook.nested = true;
    hook.HookWindow(&m_object);
    EXPECT_EQ(SendMessageW(m_window, kPing, 4, 0), 104);
    EXPECT_EQ(m_log, (std::vector<std::string>{"hook 4", "window 2/7", "window 1/4"}));
    hook.HookWindow(nullptr);
}

TEST_F(PkrSubclassWndTest, CoordinatesAreTheWindowRectanglesUntilItGoes) {
    MoveWindow(m_window, 30, 40, 50, 50, FALSE);
    LoggingHook hook("hook");
    hook.HookWindow(&m_object);
    RECT rect{35, 45, 60, 70};
    ASSERT_TRUE(hook.ScreenToWindowRect(&rect));
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.bottom, 30);
    POINT point{31, 41};
    ASSERT_TRUE(hook.ScreenToWindowPoint(&point));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 1);
    hook.HookWindow(nullptr);
    EXPECT_FALSE(hook.ScreenToWindowPoint(&point));
}

} // namespace
