// EndNotify: a render notifier for the renderer's tests that keeps the end value and the errors.
#pragma once

#include "MediaEngine/IQivRenderNotify.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace RenderTesting {

class EndNotify : public Velmora::IQivRenderNotify {
public:
    int Notify(int type, int value) override {
        std::lock_guard lock(m_mutex);
        if (type == Velmora::QIV_NOTIFY_RENDER_ENDED) {
            m_end = value;
            m_cv.notify_all();
        }
        return 0;
    }
    int Error(int64_t code, const Velmora::QivRenderErrorInfo&) override {
        std::lock_guard lock(m_mutex);
        errors.push_back(code);
        return 0;
    }
    // The end value (QivRenderEnd), waiting up to two minutes for it; -1 when none came.
    int WaitEnd() {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(120), [this] { return m_end >= 0; });
        return m_end;
    }
    std::vector<int64_t> errors;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_end = -1;
};

} // namespace RenderTesting
