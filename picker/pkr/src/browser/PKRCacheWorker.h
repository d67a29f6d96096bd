// The disk cache's one background thread and its two job lists: requests ("MkDIB" at the back,
// "MkSecondDIB" at the front) run before cache writes ("WrkDskCas", at most 1025 kept), each job while
// the process holds the named mutex "Kovo Fotrel sched src FIO mutex".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Velmora {

class PKRViewItem;

// One job; it holds a reference on its item while it lives.
class PKRCacheJob {
public:
    explicit PKRCacheJob(PKRViewItem* item);
    PKRCacheJob(const PKRCacheJob&) = delete;
    PKRCacheJob& operator=(const PKRCacheJob&) = delete;
    virtual ~PKRCacheJob();
    // Nonzero ends the worker.
    virtual int Run() = 0;
    virtual void Cancel() { cancelled_.store(true); }
    virtual const char16_t* GetName() const = 0;
    virtual bool Matches(const PKRViewItem*) const { return false; }

    PKRViewItem* Item() const { return item_; }
    bool IsCancelled() const { return cancelled_.load(); }

private:
    PKRViewItem* item_;
    std::atomic<bool> cancelled_{false};
};

// What the worker reports of the jobs it runs (the tests' and the benchmark's view); called on the
// worker thread, while the named mutex is held.
class PKRCacheWorkerObserver {
public:
    virtual ~PKRCacheWorkerObserver() = default;
    virtual void OnJobRun(const char16_t* name, PKRViewItem* item) = 0;
};

// Started by its constructor; the destructor shuts it down. Push, cancel and reorder from any thread.
class PKRCacheWorker {
public:
    static constexpr size_t kMaxCacheWrites = 1024; // a push beyond this drops the oldest first

    PKRCacheWorker();
    PKRCacheWorker(const PKRCacheWorker&) = delete;
    PKRCacheWorker& operator=(const PKRCacheWorker&) = delete;
    virtual ~PKRCacheWorker();

    void PushRequest(PKRViewItem* item);
    void PushRequestFront(PKRViewItem* item);
    void PushCacheWrite(PKRViewItem* item);
    void CancelAll();
    void CancelJobsOf(const PKRViewItem* item);
    void MoveJobsToFront(const PKRViewItem* item, bool front);
    bool IsBusy() const;
    // Ends the thread: queued requests run as no-ops, a decode under way is abandoned (its thread is
    // left to end on its own), the thread is joined and every job left is freed. Idempotent.
    void Shutdown();
    // True once Shutdown has begun: long work on the worker gives up when it sees it.
    bool IsStopping() const { return stopping_.load(); }

    size_t RequestCount() const;
    size_t CacheWriteCount() const;
    void SetObserver(PKRCacheWorkerObserver* observer) { observer_.store(observer); }

private:
    void Main();
    std::unique_ptr<PKRCacheJob> NextJob();
    void Signal(bool request);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    size_t requestSignals_ = 0; // the request semaphore's count
    size_t writeSignals_ = 0;   // the cache-write semaphore's count
    bool lastWasRequest_ = true;
    std::list<std::unique_ptr<PKRCacheJob>> requests_;
    std::list<std::unique_ptr<PKRCacheJob>> cacheWrites_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<PKRCacheWorkerObserver*> observer_{nullptr};
    std::thread thread_;
};

} // namespace Velmora
