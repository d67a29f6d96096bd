// The fixture of the driver's tests: a session per test, the logging windows and the log's views.
#pragma once

#include "MessageLog.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace UiTest {

class DriverTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        Log().Clear();
    }

    // A shown top-level window of the logging class.
    Velmora::HWND Top(int x, int y, int width, int height, Velmora::DWORD style = Velmora::WS_POPUP,
                      bool doubleClicks = false, Velmora::DWORD exStyle = 0) {
        return Velmora::CreateWindowExW(exStyle, LoggingClass(doubleClicks), u"", style | Velmora::WS_VISIBLE,
                                        x, y, width, height, Velmora::HWND(), Velmora::HMENU(), nullptr,
                                        nullptr);
    }
    Velmora::HWND Child(Velmora::HWND parent, int x, int y, int width, int height, int id = 1) {
        return Velmora::CreateWindowExW(0, LoggingClass(), u"", Velmora::WS_CHILD | Velmora::WS_VISIBLE, x, y,
                                        width, height, parent, Velmora::HMENU(id), nullptr, nullptr);
    }
    // The logged messages of a window among `kept`, with their parameters.
    static std::vector<Logged> Of(Velmora::HWND window, std::initializer_list<Velmora::UINT> kept) {
        std::vector<Logged> found;
        for (const Logged& entry : Log().Entries()) {
            if (entry.window == window && std::find(kept.begin(), kept.end(), entry.message) != kept.end()) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // Pumps what is waiting and starts the log afresh.
    void Settle() {
        Velmora::UiTestSession::Pump();
        Log().Clear();
    }

    Velmora::UiTestSession m_session;
};

} // namespace UiTest
