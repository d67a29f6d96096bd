// The graph manager's event queue: the events filters send, the default handling of completion, the
// event handle that is set while events wait, and the completion that WaitForCompletion waits for.
#pragma once

#include "FilterGraph/Interfaces.h"
#include "os/Win32Handles.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

namespace Velmora::FilterGraphInternal {

class GraphEvents {
public:
    GraphEvents();
    GraphEvents(const GraphEvents&) = delete;
    GraphEvents& operator=(const GraphEvents&) = delete;
    ~GraphEvents();

    // Called from any thread (streaming threads included); never takes the graph's lock.
    void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs);
    HANDLE EventHandle() const { return m_handle; }
    // `running`: the graph runs now, so a completion may still come.
    HRESULT WaitForCompletion(LONG timeoutMs, LONG* code, bool running);
    HRESULT CancelDefaultHandling(LONG code);
    HRESULT RestoreDefaultHandling(LONG code);
    void SetNoNotify(bool noNotify);
    // Each queued event also posts `message` (wParam 0, lParam `instanceData`) to `window`; 0: none.
    // Events already waiting post it once at once.
    void SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData);
    bool NoNotify();

    // A new run out of Stopped: `renderers` filters are to report their completion.
    void StartRun(int renderers);

private:
    void Queue(LONG code, LONG_PTR param1, LONG_PTR param2);
    void Complete(LONG code);
    void PostNotice(); // under m_mutex

    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_completedSignal;
    std::deque<Event> m_events;
    HANDLE m_handle;
    std::set<LONG> m_cancelled;
    std::set<LONG_PTR> m_completedFilters;
    int m_renderers = 0;
    bool m_completed = false;
    LONG m_completionCode = 0;
    HRESULT m_completionResult = S_OK;
    bool m_noNotify = false;
    OAHWND m_notifyWindow = 0;
    LONG m_notifyMessage = 0;
    LONG_PTR m_notifyData = 0;
};

} // namespace Velmora::FilterGraphInternal
