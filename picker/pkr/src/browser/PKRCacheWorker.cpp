// The disk cache's worker thread and its jobs.
#include "browser/PKRCacheWorker.h"

#include "browser/PKRNames.h"
#include "browser/PKRViewItem.h"

#include "os/Event.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace Velmora {

namespace {

// A job that, unless cancelled, runs one operation of its item. "MkDIB" and "MkSecondDIB" match
// their own item (so they can be cancelled and moved by item); "WrkDskCas" matches none.
class CacheItemJob final : public PKRCacheJob {
public:
    CacheItemJob(PKRViewItem* item, void (PKRViewItem::*work)(), const char16_t* name, bool matchesItem)
        : PKRCacheJob(item), work_(work), name_(name), matchesItem_(matchesItem) {}
    int Run() override {
        if (!IsCancelled()) {
            (Item()->*work_)();
        }
        return 0;
    }
    const char16_t* GetName() const override { return name_; }
    bool Matches(const PKRViewItem* item) const override { return matchesItem_ && item == Item(); }

private:
    void (PKRViewItem::*work_)();
    const char16_t* name_;
    bool matchesItem_;
};

class CacheExitJob final : public PKRCacheJob {
public:
    CacheExitJob() : PKRCacheJob(nullptr) {}
    int Run() override { return 1; }
    void Cancel() override {}
    const char16_t* GetName() const override { return u"Exit"; }
};

} // namespace

PKRCacheJob::PKRCacheJob(PKRViewItem* item) : item_(item) {
    if (item_ != nullptr) {
        item_->AddRef();
    }
}

PKRCacheJob::~PKRCacheJob() {
    if (item_ != nullptr) {
        item_->Release();
    }
}

PKRCacheWorker::PKRCacheWorker() {
    // The named mutex is made first, so that it outlives a cache made in static storage.
    PKRGetSourceFileMutex();
    thread_ = std::thread([this] { Main(); });
}

PKRCacheWorker::~PKRCacheWorker() {
    Shutdown();
}

void PKRCacheWorker::Signal(bool request) {
    (request ? requestSignals_ : writeSignals_) += 1;
    wake_.notify_all();
}

void PKRCacheWorker::PushRequest(PKRViewItem* item) {
    auto job = std::make_unique<CacheItemJob>(item, &PKRViewItem::MakeThumbnail, u"MkDIB", true);
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(std::move(job));
    Signal(true);
}

void PKRCacheWorker::PushRequestFront(PKRViewItem* item) {
    auto job = std::make_unique<CacheItemJob>(item, &PKRViewItem::MakeLargeImage, u"MkSecondDIB", true);
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_front(std::move(job));
    Signal(true);
}

void PKRCacheWorker::PushCacheWrite(PKRViewItem* item) {
    auto job = std::make_unique<CacheItemJob>(item, &PKRViewItem::WriteDiskCache, u"WrkDskCas", false);
    std::unique_ptr<PKRCacheJob> dropped;
    std::lock_guard<std::mutex> guard(lock_);
    if (cacheWrites_.size() > kMaxCacheWrites) {
        // The oldest write goes (with its reference) once the lock is left.
        dropped = std::move(cacheWrites_.front());
        cacheWrites_.pop_front();
    }
    cacheWrites_.push_back(std::move(job));
    Signal(false);
}

void PKRCacheWorker::CancelAll() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& job : requests_) {
        job->Cancel();
    }
}

void PKRCacheWorker::CancelJobsOf(const PKRViewItem* item) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& job : requests_) {
        if (job->Matches(item)) {
            job->Cancel();
        }
    }
}

void PKRCacheWorker::MoveJobsToFront(const PKRViewItem* item, bool front) {
    std::lock_guard<std::mutex> guard(lock_);
    std::list<std::unique_ptr<PKRCacheJob>> moved;
    for (auto at = requests_.begin(); at != requests_.end();) {
        auto next = std::next(at);
        if ((*at)->Matches(item)) {
            moved.splice(moved.end(), requests_, at);
        }
        at = next;
    }
    // Each goes in at the then-first place, so the moved jobs end up in reverse order.
    while (!moved.empty()) {
        if (front) {
            requests_.splice(requests_.begin(), moved, moved.begin());
        } else {
            requests_.splice(requests_.end(), moved, moved.begin());
        }
    }
}

bool PKRCacheWorker::IsBusy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return !requests_.empty() || !cacheWrites_.empty() || running_.load();
}

size_t PKRCacheWorker::RequestCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_.size();
}

size_t PKRCacheWorker::CacheWriteCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return cacheWrites_.size();
}

std::unique_ptr<PKRCacheJob> PKRCacheWorker::NextJob() {
    std::unique_lock<std::mutex> guard(lock_);
    // After a request, one that arrives within 20 ms runs before any cache write; after that (and
    // between cache writes) the first signal of either kind wins, requests first.
    if (lastWasRequest_) {
        wake_.wait_for(guard, std::chrono::milliseconds(20), [this] { return requestSignals_ != 0; });
    }
    if (requestSignals_ == 0) {
        wake_.wait(guard, [this] { return requestSignals_ != 0 || writeSignals_ != 0; });
    }
    lastWasRequest_ = requestSignals_ != 0;
    std::list<std::unique_ptr<PKRCacheJob>>& list = requestSignals_ != 0 ? requests_ : cacheWrites_;
    (requestSignals_ != 0 ? requestSignals_ : writeSignals_) -= 1;
    // Counts may run ahead of the lists (a dropped cache write, moved jobs): no job then.
    if (list.empty()) {
        return nullptr;
    }
    std::unique_ptr<PKRCacheJob> job = std::move(list.front());
    list.pop_front();
    running_.store(true);
    return job;
}

void PKRCacheWorker::Main() {
    // Below normal, so that browsing stays responsive: one priority step is five nice values, as the
    // suite's other threads take them.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
    (void)::pthread_setname_np(::pthread_self(), "PKRCacheWorker");
    Os::NamedMutex& files = PKRGetSourceFileMutex();
    for (bool done = false; !done;) {
        std::unique_ptr<PKRCacheJob> job = NextJob();
        if (!job) {
            continue;
        }
        const bool exitJob = job->Item() == nullptr;
        if (stopping_.load() && !exitJob) {
            job->Cancel();
        }
        files.Wait(Os::kWaitForever);
        if (PKRCacheWorkerObserver* observer = observer_.load(); observer != nullptr && !exitJob) {
            observer->OnJobRun(job->GetName(), job->Item());
        }
        done = job->Run() != 0;
        job.reset();
        running_.store(false);
        files.Release();
    }
}

void PKRCacheWorker::Shutdown() {
    if (stopping_.exchange(true)) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(std::make_unique<CacheExitJob>());
        Signal(true);
    }
    // Nothing on the worker blocks past a stop: decodes that could hang run on threads of their
    // own and are abandoned once stopping is seen, so the join is short.
    if (thread_.joinable()) {
        thread_.join();
    }
    std::list<std::unique_ptr<PKRCacheJob>> requests;
    std::list<std::unique_ptr<PKRCacheJob>> writes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests.swap(requests_);
        writes.swap(cacheWrites_);
    }
}

} // namespace Velmora
