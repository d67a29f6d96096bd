// The graph manager's event queue and its default handling of completion.
#include "GraphEvents.h"

#include "os/Win32Handles.h"
#include "UiRuntime/Messages.h"

#include <chrono>

namespace Velmora::FilterGraphInternal {

// Collects events from Notify in a first-in, first-out queue that GetEvent empties, and tracks
// separately whether the current run has completed. One mutex guards both, with a condition
// variable for each kind of waiter. The Win32 event is manual-reset and starts unset: Queue sets
// it, and it stays set until GetEvent takes the last event or SetNoNotify clears the queue.
// StartRun must come before a run's first completion, because it sets how many renderers to count.
GraphEvents::GraphEvents() : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

GraphEvents::~GraphEvents() {
    if (m_handle != nullptr) {
        CloseHandle(m_handle);
    }
}

// Runs with m_mutex held by Notify. With m_noNotify set the event is dropped, yet Notify still
// calls Complete, so WaitForCompletion keeps working.
void GraphEvents::Queue(LONG code, LONG_PTR param1, LONG_PTR param2) {
    if (m_noNotify) {
        return;
    }
    m_events.push_back(Event{code, param1, param2});
    SetEvent(m_handle);
    m_queued.notify_all();
    PostNotice();
}

void GraphEvents::PostNotice() {
    if (m_notifyWindow != 0) {
        PostMessageW(HWND(static_cast<uint32_t>(m_notifyWindow)), static_cast<UINT>(m_notifyMessage), 0,
                     static_cast<LPARAM>(m_notifyData));
    }
}

void GraphEvents::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_notifyWindow = window;
    m_notifyMessage = message;
    m_notifyData = instanceData;
    if (!m_events.empty()) {
        PostNotice();
    }
}

// The first code of a run wins: after EC_USERABORT, a later EC_COMPLETE leaves m_completionCode
// alone.
void GraphEvents::Complete(LONG code) {
    if (!m_completed) {
        m_completed = true;
        m_completionCode = code;
        m_completedSignal.notify_all();
    }
}

void GraphEvents::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
    std::lock_guard lock(m_mutex);
    const bool defaultHandling = m_cancelled.count(code) == 0;
    if (code == EC_COMPLETE && defaultHandling) {
        // One completion for the application once every renderer has reported its own.
        if (FAILED(static_cast<HRESULT>(param1)) && SUCCEEDED(m_completionResult)) {
            // Only the first failure is kept and becomes param1 of the single queued EC_COMPLETE.
            m_completionResult = static_cast<HRESULT>(param1);
        }
        // The set counts distinct param2 values, so a repeated report adds nothing. With
        // m_renderers 2, reports from A, A and B give sizes 1, 1 and 2, and only B's queues the
        // event.
        m_completedFilters.insert(param2);
        if (!m_completed && static_cast<int>(m_completedFilters.size()) >= m_renderers) {
            Queue(EC_COMPLETE, m_completionResult, 0);
            Complete(EC_COMPLETE);
        }
        return;
    }
    if (code == EC_CLOCK_CHANGED && defaultHandling) {
        return;
    }
    if (code == EC_USERABORT || code == EC_ERRORABORT) {
        Complete(code);
    }
    Queue(code, param1, param2);
}

HRESULT GraphEvents::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
    if (code == nullptr || param1 == nullptr || param2 == nullptr) {
        return E_POINTER;
    }
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_events.empty(); };
    // A negative timeout waits without limit; 0 only polls.
    if (timeoutMs < 0) {
        m_queued.wait(lock, ready);
    } else if (!m_queued.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        *code = 0;
        *param1 = 0;
        *param2 = 0;
        return E_ABORT;
    }
    const Event event = m_events.front();
    m_events.pop_front();
    // The handle must stay set while further events wait, so it is reset only on an empty queue.
    if (m_events.empty()) {
        ResetEvent(m_handle);
    }
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT GraphEvents::WaitForCompletion(LONG timeoutMs, LONG* code, bool running) {
    if (code == nullptr) {
        return E_POINTER;
    }
    *code = 0;
    std::unique_lock lock(m_mutex);
    // A run that has already completed still yields its code after the graph stops; without a
    // completion, waiting on a graph that is not running could last forever.
    if (!m_completed && !running) {
        return VFW_E_WRONG_STATE;
    }
    auto done = [this] { return m_completed; };
    if (timeoutMs < 0) {
        m_completedSignal.wait(lock, done);
    } else if (!m_completedSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
        return E_ABORT;
    }
    *code = m_completionCode;
    return S_OK;
}

HRESULT GraphEvents::CancelDefaultHandling(LONG code) {
    std::lock_guard lock(m_mutex);
    m_cancelled.insert(code);
    return S_OK;
}

HRESULT GraphEvents::RestoreDefaultHandling(LONG code) {
    std::lock_guard lock(m_mutex);
    m_cancelled.erase(code);
    return S_OK;
}

void GraphEvents::SetNoNotify(bool noNotify) {
    std::lock_guard lock(m_mutex);
    m_noNotify = noNotify;
    if (noNotify) {
        m_events.clear();
        ResetEvent(m_handle);
    }
}

bool GraphEvents::NoNotify() {
    std::lock_guard lock(m_mutex);
    return m_noNotify;
}

// Waiting events stay queued; only the completion state starts over.
void GraphEvents::StartRun(int renderers) {
    std::lock_guard lock(m_mutex);
    m_renderers = renderers;
    m_completedFilters.clear();
    m_completed = false;
    m_completionCode = 0;
    m_completionResult = S_OK;
}

} // namespace Velmora::FilterGraphInternal
