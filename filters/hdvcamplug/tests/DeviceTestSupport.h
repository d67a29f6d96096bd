// What the plug-in's tests share: a held COM reference, a message pump that waits for a condition,
// and ASCII text as wide text.
#pragma once

#include "UiRuntime/Messages.h"

#include <chrono>
#include <string>
#include <utility>

namespace Velmora::HdvCamPlug {

inline constexpr auto kLongWait = std::chrono::seconds(10);

template <class T> struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(); }
    void Reset() {
        if (p != nullptr) {
            std::exchange(p, nullptr)->Release();
        }
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// Serves this thread's messages until `done` answers true; false after the long wait.
template <class Done> bool PumpUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + kLongWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg{};
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    return true;
}

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace Velmora::HdvCamPlug
