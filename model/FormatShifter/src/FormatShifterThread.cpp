// FormatShifterThread: the pool's workers, their loop, and stopping and cancelling.
#include "FormatShifterThread.h"

#include "PriorityQueue.h"

#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/Log.h"
#include "MediaEngine/ProcessorSlots.h"
#include "QelThread/QelThread.h"
#include "os/Clock.h"
#include "os/Text.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>

namespace Velmora {

namespace {

// Idle workers look at the queue at least this often, even when nobody signals.
constexpr std::chrono::milliseconds kPollPeriod{10};
thread_local const void* t_currentPool = nullptr;

using TaskPointer = std::shared_ptr<IFormatShifterTask>;

// Runs `task` so that nothing it throws ends the thread that runs it.
void RunGuarded(IFormatShifterTask& task) {
    try {
        task.Run();
    } catch (const std::exception& error) {
        LFILE_LOG(u"FormatShifterThread - task ended by an exception(%s)\n", Os::Utf8ToUtf16(error.what()));
    } catch (...) {
        LFILE_LOG(u"FormatShifterThread - task ended by an exception\n");
    }
}

void RunCancelled(IFormatShifterTask& task) {
    task.Cancel();
    RunGuarded(task);
}

} // namespace

// The state the pool shares with its workers; a detached worker keeps it alive until it ends.
// Lock order: queueLock, then the queue's own lock, then mapLock, then exclusiveLock; wakeMutex is
// taken alone.
struct FormatShifterThread::Shared {
    PriorityQueue<IFormatShifterTask> queue;
    std::recursive_mutex queueLock;
    bool stopped = false; // under queueLock
    std::mutex mapLock;
    std::map<uint32_t, TaskPointer> running;
    std::mutex exclusiveLock;
    uint32_t exclusiveCount = 0;
    std::mutex wakeMutex;
    std::condition_variable wake;
    uint64_t wakeSequence = 0;  // under wakeMutex; grows with every new task and every task end
    bool stopRequested = false; // under wakeMutex

    void Signal() {
        {
            std::lock_guard lock(wakeMutex);
            ++wakeSequence;
        }
        wake.notify_all();
    }
    void RequestStop() {
        {
            std::lock_guard lock(wakeMutex);
            stopRequested = true;
        }
        wake.notify_all();
    }
    uint64_t Sequence() {
        std::lock_guard lock(wakeMutex);
        return wakeSequence;
    }
    bool StopRequested() {
        std::lock_guard lock(wakeMutex);
        return stopRequested;
    }
    // Waits for a signal after `seen`, a stop or one poll period; false on stop.
    bool WaitForWork(uint64_t seen) {
        std::unique_lock lock(wakeMutex);
        wake.wait_for(lock, kPollPeriod, [&] { return stopRequested || wakeSequence != seen; });
        return !stopRequested;
    }
    void SetRunning(uint32_t workerId, TaskPointer task) {
        std::lock_guard lock(mapLock);
        running[workerId] = std::move(task);
    }
    TaskPointer RunningTask(uint32_t workerId) {
        std::lock_guard lock(mapLock);
        auto entry = running.find(workerId);
        return entry == running.end() ? nullptr : entry->second;
    }
    // The front task, taken out of the queue and recorded as the worker's, unless the queue is empty
    // or the front task is exclusive while the exclusive slot is taken.
    TaskPointer TakeNext(uint32_t workerId, bool& holdsExclusive) {
        std::lock_guard queueGuard(queueLock);
        if (queue.IsEmpty()) {
            return nullptr;
        }
        std::lock_guard mapGuard(mapLock);
        TaskPointer task = queue.Front();
        if (task->IsExclusive()) {
            std::lock_guard exclusiveGuard(exclusiveLock);
            if (exclusiveCount > 0) {
                return nullptr;
            }
            exclusiveCount = 1;
            holdsExclusive = true;
        }
        running[workerId] = task;
        queue.PopFront();
        return task;
    }
    void ReleaseExclusive() {
        std::lock_guard lock(exclusiveLock);
        --exclusiveCount;
    }
    // Every queued task, from the back, cancelled, run on the calling thread and removed.
    void RemoveQueued() {
        std::lock_guard lock(queueLock);
        while (TaskPointer task = queue.Back()) {
            queue.Remove(task);
            RunCancelled(*task);
        }
    }
};

class FormatShifterThread::Worker : public QelThread {
public:
    explicit Worker(std::shared_ptr<Shared> shared)
        : QelThread("FormatShifter worker"), m_shared(std::move(shared)) {}
    ~Worker() override { join(-1); }

    uint32_t ThreadId() const { return m_threadId.load(); }

    void run() override {
        t_currentPool = m_shared.get();
        const uint32_t workerId = Os::CurrentThreadId();
        m_threadId.store(workerId);
        m_shared->SetRunning(workerId, nullptr);
        for (;;) {
            const uint64_t seen = m_shared->Sequence();
            if (m_shared->StopRequested()) {
                break;
            }
            bool holdsExclusive = false;
            TaskPointer task = m_shared->TakeNext(workerId, holdsExclusive);
            if (!task) {
                if (!m_shared->WaitForWork(seen)) {
                    break;
                }
                continue;
            }
            {
                // The conversion keeps a processor busy: it holds a slot of the process's budget,
                // which its render's encoders run on, for as long as it runs.
                const ProcessorSlot slot([this] { return m_shared->StopRequested(); });
                if (slot.IsHeld()) {
                    RunGuarded(*task);
                } else {
                    RunCancelled(*task);
                }
            }
            m_shared->SetRunning(workerId, nullptr);
            if (holdsExclusive) {
                m_shared->ReleaseExclusive();
            }
            task.reset();
            // A freed exclusive slot lets a waiting worker go on at once.
            m_shared->Signal();
        }
        t_currentPool = nullptr;
    }

private:
    std::shared_ptr<Shared> m_shared;
    std::atomic<uint32_t> m_threadId{0};
};

FormatShifterThread::FormatShifterThread(unsigned workerCount, uint32_t stopTimeoutMs)
    : m_shared(std::make_shared<Shared>()), m_stopTimeoutMs(stopTimeoutMs) {
    const unsigned count =
        workerCount != 0 ? workerCount : static_cast<unsigned>(LProcessorInformation::GetCpuCount());
    for (unsigned index = 0; index < (count != 0 ? count : 1); ++index) {
        // Normal priority: the conversions are work the user waits for (a disc, a preview), not to be
        // put behind the user's other programs.
        m_workers.push_back(new Worker(m_shared));
    }
}

FormatShifterThread::~FormatShifterThread() {
    Stop();
}

void FormatShifterThread::Start() {
    {
        std::lock_guard lock(m_shared->queueLock);
        if (m_shared->stopped || m_started) {
            return;
        }
        m_started = true;
    }
    std::vector<Worker*> started;
    for (Worker* worker : m_workers) {
        // A worker that cannot be started is left out.
        if (worker->start()) {
            started.push_back(worker);
        } else {
            delete worker;
        }
    }
    m_workers = std::move(started);
    m_shared->Signal();
}

void FormatShifterThread::Stop() {
    {
        std::lock_guard lock(m_shared->queueLock);
        if (m_shared->stopped) {
            return;
        }
        m_shared->stopped = true;
    }
    m_shared->RequestStop();
    for (Worker* worker : m_workers) {
        stopWorker(worker);
    }
    m_workers.clear();
    m_shared->RemoveQueued();
}

void FormatShifterThread::stopWorker(Worker* worker) {
    if (worker->join(m_stopTimeoutMs)) {
        delete worker;
        return;
    }
    if (TaskPointer task = m_shared->RunningTask(worker->ThreadId())) {
        task->Cancel();
    }
    if (worker->join(m_stopTimeoutMs)) {
        delete worker;
        return;
    }
    LFILE_LOG(u"FormatShifterThread - worker %u did not stop; detached\n", worker->ThreadId());
    worker->detach();
}

void FormatShifterThread::AddTask(std::shared_ptr<IFormatShifterTask> task) {
    if (!task) {
        return;
    }
    {
        std::lock_guard lock(m_shared->queueLock);
        if (!m_shared->stopped) {
            if (task->IsUrgent()) {
                m_shared->queue.PushUrgent(std::move(task));
            } else {
                m_shared->queue.Push(std::move(task));
            }
        }
    }
    if (task) {
        // The pool is stopped: nothing would ever run the task.
        RunCancelled(*task);
        return;
    }
    m_shared->Signal();
}

void FormatShifterThread::RemoveTask(const std::shared_ptr<IFormatShifterTask>& task) {
    if (!task) {
        return;
    }
    std::lock_guard lock(m_shared->queueLock);
    if (m_shared->queue.Remove(task)) {
        RunCancelled(*task);
    } else {
        // Running or gone: a second run would report a second end.
        task->Cancel();
    }
}

void FormatShifterThread::CancelAll() {
    m_shared->RemoveQueued();
    std::vector<TaskPointer> running;
    {
        // The entries stay: each worker clears its own when its task ends, and Stop still finds
        // the task of a worker that does not stop.
        std::lock_guard lock(m_shared->mapLock);
        for (const auto& entry : m_shared->running) {
            if (entry.second) {
                running.push_back(entry.second);
            }
        }
    }
    // Outside the map lock: the converters' abort reports may call back into the pool.
    for (const TaskPointer& task : running) {
        task->Cancel();
    }
}

bool FormatShifterThread::IsWorkerThread() const {
    return t_currentPool == m_shared.get();
}

unsigned FormatShifterThread::GetWorkerCount() const {
    return static_cast<unsigned>(m_workers.size());
}

} // namespace Velmora
