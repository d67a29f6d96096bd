// A message-only window that keeps the thumbnail messages posted to it (3026 ready, 3027 failed,
// 2180 items changed), for the thumbnail tests, picker_list and the thumbnail benchmark. One thread:
// the one that made it pumps it.
#pragma once

#include "browser/PKRViewItem.h"
#include "browser/PKRViewItemList.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Velmora {

class PKRThumbnailSink {
public:
    struct Message {
        uint32_t id;
        int index;
        intptr_t owner;
    };

    PKRThumbnailSink() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"PkrThumbnailSink";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"PkrThumbnailSink", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU(),
                                  HINSTANCE(), nullptr);
    }
    ~PKRThumbnailSink() {
        if (window_) {
            DestroyWindow(window_);
        }
    }
    PKRThumbnailSink(const PKRThumbnailSink&) = delete;
    PKRThumbnailSink& operator=(const PKRThumbnailSink&) = delete;

    HWND Window() const { return window_; }
    const std::vector<Message>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

    // Pumps until `done` holds or `timeoutMs` passed; whether it holds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            MSG message{};
            while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
                if (message.hwnd == window_ &&
                    (message.message == kPKRThumbnailReady || message.message == kPKRThumbnailFailed ||
                     message.message == kPKRItemsChanged)) {
                    messages_.push_back({message.message, static_cast<int>(message.wParam),
                                         static_cast<intptr_t>(message.lParam)});
                }
                DispatchMessageW(&message);
            }
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }

    // The last ready or failed message of each cache index.
    std::map<int, uint32_t> Outcomes() const {
        std::map<int, uint32_t> out;
        for (const Message& message : messages_) {
            if (message.id == kPKRThumbnailReady || message.id == kPKRThumbnailFailed) {
                out[message.index] = message.id;
            }
        }
        return out;
    }

    // Pumps until every index of `indexes` has its outcome.
    bool WaitForOutcomes(const std::vector<int>& indexes, int timeoutMs = 30000) {
        return PumpUntil(
            [&] {
                const std::map<int, uint32_t> outcomes = Outcomes();
                for (int index : indexes) {
                    if (outcomes.count(index) == 0) {
                        return false;
                    }
                }
                return true;
            },
            timeoutMs);
    }

private:
    HWND window_{};
    std::vector<Message> messages_;
};

} // namespace Velmora
