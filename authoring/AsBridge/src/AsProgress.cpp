// The progress path of a build: queue, callback and watcher thread.
#include "AsProgress.h"

#include "AsBridge/LAsStep.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelTransaction.h"
#include "os/Event.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Carries a build's progress from the engine's thread to the caller's function and brings the
// answer back. Procedure copies a report into the queue, which thins out small steps and signals
// its event; AsQueueWatcher waits on that event, takes one entry and gives it to Dispatch. The
// function's answer returns through an atomic flag that a later Procedure call reads. The queue
// lock covers the items, the event and the last progress together. SetFunction takes that lock
// while it holds the monitor, so code under the queue lock must not enter the monitor.
constexpr unsigned kProgressMessageLength = 514;
constexpr uint32_t kWatchSliceMs = 500;

} // namespace

AsProgressItem::~AsProgressItem() = default;

AsProgressQueue::AsProgressQueue() { event_.SetEventActive(); }

void AsProgressQueue::Push(std::unique_ptr<AsProgressItem> item) {
    QelTransaction transaction(&lock_, QelLockExclusive);
    // Read before the move below, which leaves `item` null. Reports with a text come through here
    // as well, so PushProgress measures its next step from them.
    last_ = item->progress;
    items_.push_back(std::move(item));
    event_.SetEventActive();
}

void AsProgressQueue::PushText(double progress, std::u16string text, int32_t errorNumber) {
    auto item = std::make_unique<AsProgressItem>();
    item->progress = progress;
    item->text = std::move(text);
    item->errorNumber = errorNumber;
    Push(std::move(item));
}

void AsProgressQueue::PushProgress(double progress) {
    QelTransaction transaction(&lock_, QelLockExclusive);
    // With 0.50 queued last, 0.505 is dropped and 0.52 goes in. A dropped report leaves last_
    // alone, so small steps add up until they pass the threshold.
    if (progress >= 1.0 || progress - last_ > 0.01) {
        auto item = std::make_unique<AsProgressItem>();
        item->progress = progress;
        items_.push_back(std::move(item));
        last_ = progress;
    }
    if (!items_.empty()) {
        event_.SetEventActive();
    }
}

bool AsProgressQueue::Take(AsProgressItem& entry) {
    QelTransaction transaction(&lock_, QelLockExclusive);
    if (items_.empty()) {
        // Reset under the same lock that Push signals under, so a report pushed right after this
        // sets the event again and is not lost.
        event_.SetEventInActive();
        return false;
    }
    const AsProgressItem& first = *items_.front();
    entry.progress = first.progress;
    entry.text = first.text;
    entry.family = first.family;
    entry.errorNumber = first.errorNumber;
    // Progress-only reports 0.10, 0.12 and 0.15 followed by a text come back as one entry with
    // 0.15; the text stays queued and the event stays signalled. The fields are copied above
    // because pop_front destroys the item `first` refers to.
    for (;;) {
        items_.pop_front();
        if (items_.empty()) {
            event_.SetEventInActive();
            break;
        }
        const AsProgressItem& next = *items_.front();
        if (entry.text || next.text || next.progress == 0.0) {
            break;
        }
        entry.progress = next.progress;
        std::this_thread::yield();
    }
    return true;
}

void AsProgressQueue::Clear() {
    QelTransaction transaction(&lock_, QelLockExclusive);
    items_.clear();
    event_.SetEventInActive();
    last_ = 0.0; // a new progress function starts a new run of reports
}

size_t AsProgressQueue::Size() {
    QelTransaction transaction(&lock_, QelLockExclusive);
    return items_.size();
}

void ProjectProgressCallback::SetFunction(ProgressFunction function, void* userData) {
    // Dispatch holds this monitor while it calls the function, so a change from another thread
    // waits for a running call to end; after that the old function and its user data are no longer
    // used.
    QelMonitor monitor(this);
    function_ = function;
    userData_ = userData;
    queue_.Clear();
}

void ProjectProgressCallback::Dispatch(const AsProgressItem& entry) {
    std::this_thread::yield();
    QelMonitor monitor(this);
    if (entry.text) {
        const Velmora::LString text(*entry.text);
        Velmora::LFILE_LOG(u"state{%s}, family{%d}, error{%d} : %f\n", text.GetString(), entry.family,
                           entry.errorNumber, entry.progress);
    }
    if (function_ != nullptr) {
        const LAsStepID step = entry.text ? LAsStep::ConvertMessage(Velmora::LString(*entry.text)) : LAS_STEP_NONE;
        cancel_.store(function_(entry.progress, userData_, static_cast<unsigned long>(step)));
    } else {
        cancel_.store(false);
    }
}

// Runs on the engine's building thread: only queues and reads the pending answer, so a slow or
// blocked progress function never holds up the engine.
int32_t ProjectProgressCallback::Procedure(double progress, void* userData, const void* messageRef,
                                           AS_MessageGetter getter) {
    auto* callback = static_cast<ProjectProgressCallback*>(userData);
    if (callback == nullptr) {
        return 0;
    }
    if (getter != nullptr) {
        std::vector<char16_t> buffer(kProgressMessageLength, u'\0');
        AS_String text{AS_STRING_UTF16, kProgressMessageLength, buffer.data()};
        int32_t errorNumber = 0;
        getter(messageRef, &text, &errorNumber);
        size_t length = 0;
        // Bounded by the buffer, so a text that fills all 514 characters without a terminator is
        // still cut at the end.
        while (length < buffer.size() && buffer[length] != u'\0') {
            ++length;
        }
        callback->queue_.PushText(progress, std::u16string(buffer.data(), length), errorNumber);
    } else {
        callback->queue_.PushProgress(progress);
    }
    // This answers for a report dispatched earlier, as the one just queued is handled on another
    // thread. Taking the answer clears it, so one true gives a single 1.
    return callback->TakeCancel() ? 1 : 0;
}

AsQueueWatcher::AsQueueWatcher(Velmora::LSignalEvent& stop, ProjectProgressCallback& callback)
    : stop_(stop), callback_(callback) {}

// Only joins: the owner must signal the stop event first, because run() returns on nothing else.
AsQueueWatcher::~AsQueueWatcher() { join(-1); }

void AsQueueWatcher::run() {
    Velmora::Os::Event* const events[2] = {stop_.GetEventHandle(), callback_.Queue().Event().GetEventHandle()};
    for (;;) {
        size_t index = 0;
        const Velmora::Os::WaitStatus status = Velmora::Os::WaitForAnyEvent(events, 2, kWatchSliceMs, index);
        // The second test catches a stop that arrives while the queue event or a timeout ended the
        // wait, so a busy queue cannot keep the thread running.
        if ((status == Velmora::Os::WaitStatus::Signalled && index == 0) || stop_.IsActive()) {
            return;
        }
        if (status == Velmora::Os::WaitStatus::Failed) {
            // Keeps a wait that fails at once from turning into a busy loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        AsProgressItem entry;
        // A timeout gets here too and finds the queue empty. One entry is taken per pass, so the
        // stop is tested between dispatches.
        if (callback_.Queue().Take(entry)) {
            callback_.Dispatch(entry);
        }
    }
}
