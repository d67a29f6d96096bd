// AsProjectImpl: construction, close, destruction, and the project's type and TV system.
#include "AsProjectImpl.h"

#include "AsBridgeState.h"
#include "CoreKit/Exceptions.h"
#include "QelThread/QelThread.h"
#include "QelThread/QelTransaction.h"

// The project's watcher thread: it waits on the stop event in slices of 500 ms. It is where the
// engine's queued build reports are handed to the caller's progress function.
class AsQueueWatcher : public QelThread {
public:
    explicit AsQueueWatcher(AsProjectImpl& project) : project_(project) {}
    ~AsQueueWatcher() override { join(-1); }

    void run() override {
        while (!project_.StopEvent().WaitByTimeout(500)) {
        }
    }

private:
    AsProjectImpl& project_;
};

LAsProject::~LAsProject() = default;

AsProjectImpl::AsProjectImpl() {
    try {
        stop_ = std::make_unique<Velmora::LSignalEvent>();
        stop_->SetEventInActive();
        const AS_Project empty{};
        SetImpl(&empty, sizeof empty);
        watcher_ = std::make_unique<AsQueueWatcher>(*this);
    } catch (const std::bad_alloc&) {
        throw Velmora::OutOfMemoryException("AsProjectImpl::AsProjectImpl");
    }
    if (!watcher_->start()) {
        throw Velmora::OutOfMemoryException("AsProjectImpl::AsProjectImpl");
    }
}

AsProjectImpl::~AsProjectImpl() {
    SetImpl(nullptr, 0);
    stop_->SetEventActive();
    watcher_.reset(); // joins
    QelTransaction transaction(&AsBridgeDetail::CurrentProjectLock(), QelLockExclusive);
    AsBridgeDetail::CurrentProject() = nullptr;
}

LAsError AsProjectImpl::Close(bool cleanUp) {
    LAsError cleaned;
    if (cleanUp) {
        cleaned = AS_Project_Cleanup(Handle());
    }
    LAsError closed;
    closed = AS_Project_Close(Handle(), cleanUp ? 1 : 0);
    const LAsError result(cleaned.IsError() ? cleaned : closed); // copied: logged once already
    delete this;
    return result;
}

LAsError AsProjectImpl::GetTV(TV& tv) {
    LAsError result;
    int32_t value = 0;
    result = AS_Project_GetTV(Handle(), &value);
    if (!result.IsError()) {
        tv = value == 2 ? TV_PAL : TV_NTSC;
    }
    return result;
}

LAsError AsProjectImpl::GetType(Type& type) {
    LAsError result;
    int32_t value = 0;
    result = AS_Project_GetType(Handle(), &value);
    if (!result.IsError()) {
        type = value == 2 ? TYPE_2 : value == 3 ? TYPE_3 : TYPE_DEFAULT;
    }
    return result;
}
