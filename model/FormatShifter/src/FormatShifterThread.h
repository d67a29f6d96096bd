// FormatShifterThread: the worker pool that runs the conversion manager's queued tasks in order.
#pragma once

#include "IFormatShifterTask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

// The queue is served strictly in order: urgent tasks first, then by priority, each group in its
// order of arrival; an exclusive task at the front waits (and keeps every task behind it waiting)
// while another exclusive task runs. Idle workers wait for new work or a freed exclusive slot, and
// look at the queue at least every 10 ms. A worker runs its task holding one slot of the process's
// processor budget (MediaEngine/ProcessorSlots.h), waiting for one while none is free; asked to stop
// meanwhile, it runs the task cancelled.
//
// Made with its workers not yet started; Start once, Stop once (also at destruction). Any thread may
// add, remove and cancel. RemoveTask and CancelAll run the removed tasks cancelled on the calling
// thread while the queue lock is held, so their observers hear "aborted" there. A task added after
// Stop is run cancelled at once on the calling thread, so nobody waits for it.
//
// Stop never kills a worker: one whose task outlives the stop time-out has its task cancelled and is
// given the time-out again; if it still runs it is logged and detached, and ends on its own when its
// task returns (the workers share the pool's state, so that stays alive for them).
class FormatShifterThread {
public:
    static constexpr uint32_t kDefaultStopTimeoutMs = 10000;

    // `workerCount` 0 means one worker per processor.
    explicit FormatShifterThread(unsigned workerCount = 0, uint32_t stopTimeoutMs = kDefaultStopTimeoutMs);
    virtual ~FormatShifterThread();
    FormatShifterThread(const FormatShifterThread&) = delete;
    FormatShifterThread& operator=(const FormatShifterThread&) = delete;

    // Starts the workers (at below-normal priority); only the first call does anything, and none
    // after Stop.
    void Start();
    // Stops the workers as described above, then runs every task still queued cancelled on the
    // calling thread, which wakes whoever waits for one of them.
    void Stop();
    // Queues `task`: urgent tasks before all others. Null is ignored.
    void AddTask(std::shared_ptr<IFormatShifterTask> task);
    // Cancels `task`, runs it on the calling thread (so a queued task reports that it was aborted)
    // and takes it out of the queue.
    void RemoveTask(const std::shared_ptr<IFormatShifterTask>& task);
    // Removes every queued task as RemoveTask does, from the back of the queue, then cancels every
    // running task.
    void CancelAll();
    // Whether the calling thread is one of this pool's workers.
    bool IsWorkerThread() const;
    unsigned GetWorkerCount() const;

private:
    struct Shared;
    class Worker;

    void stopWorker(Worker* worker);
    void drainQueue();

    std::shared_ptr<Shared> m_shared;
    std::vector<Worker*> m_workers;
    const uint32_t m_stopTimeoutMs;
    bool m_started = false; // under the queue lock
};

} // namespace Velmora
