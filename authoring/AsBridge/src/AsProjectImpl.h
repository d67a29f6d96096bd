// AsProjectImpl: the one implementation of LAsProject.
#pragma once

#include "AsBridge/LAsProject.h"
#include "CoreKit/LSignalEvent.h"

#include <memory>

class AsQueueWatcher;

// Holds the engine's 4-byte project record and the project's watcher thread, which runs from
// construction to destruction (it ends within 500 ms of the stop event).
class AsProjectImpl final : public LAsProject {
public:
    // Throws OutOfMemoryException "AsProjectImpl::AsProjectImpl" when the record or the thread
    // cannot be made.
    AsProjectImpl();
    ~AsProjectImpl() override;

    LAsError Close(bool cleanUp) override;
    LAsError GetTV(TV& tv) override;
    LAsError GetType(Type& type) override;

    const AS_Project* Handle() const { return static_cast<const AS_Project*>(GetCImpl()); }
    Velmora::LSignalEvent& StopEvent() { return *stop_; }

private:
    std::unique_ptr<Velmora::LSignalEvent> stop_;
    std::unique_ptr<AsQueueWatcher> watcher_;
};
