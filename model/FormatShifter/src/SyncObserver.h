// SyncObserver: lets a synchronous request wait for the end of its task.
#pragma once

#include "QelThread/QelObserver.h"
#include "os/Event.h"

#include <atomic>

namespace Velmora {

// Added to the task's converter; `update` may run on any thread. Any end report (completed,
// aborted, failed, or any report with a non-zero error) sets the event; aborted and failed ends, and
// errors, are remembered.
class SyncObserver : public QelObserver {
public:
    SyncObserver();
    ~SyncObserver() override;

    void update(QelObservable& observable, void* record) override;
    // Blocks until the task has ended.
    void Wait();
    bool HasFailed() const { return m_failed.load(); }
    bool HasAborted() const { return m_aborted.load(); }

private:
    Os::Event m_ended;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_aborted{false};
};

} // namespace Velmora
