// The progress path of a build: the engine's reports are queued on its thread and handed to the
// caller's progress function on the project's watcher thread.
#pragma once

#include "AsBridge/LAsProject.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelRWLock.h"
#include "QelThread/QelSyncObject.h"
#include "QelThread/QelThread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>

// One queued report: progress, the state text (none for progress-only reports), family (always 0)
// and the error number the engine's message getter gave.
struct AsProgressItem {
    virtual ~AsProgressItem();
    double progress = 0.0;
    std::optional<std::u16string> text;
    int32_t family = 0;
    int32_t errorNumber = 0;
};

// A first-in first-out queue of reports. Every access takes the lock for writing. The queue event is
// signalled while items may be waiting; the consumer resets it when it finds the queue empty.
class AsProgressQueue {
public:
    AsProgressQueue();
    AsProgressQueue(const AsProgressQueue&) = delete;
    AsProgressQueue& operator=(const AsProgressQueue&) = delete;

    // A report with a state text; it becomes the last queued progress.
    void PushText(double progress, std::u16string text, int32_t errorNumber);
    // A progress-only report, queued only when it is 1.0 or more or exceeds the last queued progress
    // by more than 0.01.
    void PushProgress(double progress);
    // Takes the first report; a run of progress-only reports behind a progress-only report is merged
    // into it with the latest progress (a report with a text, or of exactly 0.0, ends the run).
    // False when the queue was empty.
    bool Take(AsProgressItem& entry);
    // Queues `item` as it is and signals the queue event.
    void Push(std::unique_ptr<AsProgressItem> item);
    // Deletes every report, resets the queue event and starts the thinning again from 0.0.
    void Clear();
    size_t Size();
    Velmora::LSignalEvent& Event() { return event_; }

private:
    QelRWLock lock_;
    std::deque<std::unique_ptr<AsProgressItem>> items_;
    Velmora::LSignalEvent event_;
    double last_ = 0.0;
};

// The caller's progress function with its queue. The object's own lock (its monitor) guards the
// function, its user data and every dispatch; the engine's thread never takes it.
class ProjectProgressCallback : public virtual QelSyncObject {
public:
    ProjectProgressCallback() = default;

    void SetFunction(ProgressFunction function, void* userData);
    // Forgets the function and drops the queue.
    void Reset() { SetFunction(nullptr, nullptr); }
    // Hands one report to the function (on the watcher thread) and keeps its answer.
    void Dispatch(const AsProgressItem& entry);
    // The pending cancel answer, cleared when it was true.
    bool TakeCancel() { return cancel_.exchange(false); }
    AsProgressQueue& Queue() { return queue_; }

    // The procedure registered with the engine; `userData` is the callback object (null: false).
    static int32_t Procedure(double progress, void* userData, const void* messageRef, AS_MessageGetter getter);

private:
    AsProgressQueue queue_;
    ProgressFunction function_ = nullptr;
    void* userData_ = nullptr;
    std::atomic<bool> cancel_{false};
};

// The watcher thread of one project: waits for the stop or the queue event (at most 500 ms at a
// time) and dispatches the queued reports one at a time until the stop event is signalled.
class AsQueueWatcher : public QelThread {
public:
    AsQueueWatcher(Velmora::LSignalEvent& stop, ProjectProgressCallback& callback);
    ~AsQueueWatcher() override;
    void run() override;

private:
    Velmora::LSignalEvent& stop_;
    ProjectProgressCallback& callback_;
};
