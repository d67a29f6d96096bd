// What the package observers read of a result record and the events they make of it. An event that
// cannot be had is null, and posting null posts nothing.
#pragma once

#include "Events.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

#include <cstdint>
#include <new>

namespace Velmora::ObserverEvents {

inline int32_t Kind(const LCommandResult& result) { return static_cast<int32_t>(result.GetResult()); }
inline int32_t Command(const LCommandResult& result) { return static_cast<int32_t>(result.GetCommandId()); }
inline int32_t Error(const LCommandResult& result) { return static_cast<int32_t>(result.GetError()); }
inline int32_t Progress(const LCommandResult& result) { return static_cast<int32_t>(result.GetProgress()); }

inline EventCorvanne* Plain(int32_t id, int32_t commandId, int32_t error = 0) {
    return new (std::nothrow) EventCorvanne(id, commandId, error);
}

inline EventCorvanne* WithProgress(int32_t id, int32_t progress, int32_t commandId, int32_t error = 0) {
    return new (std::nothrow) EventCorvanne(id, progress, commandId, error);
}

// A fatal error (107) with a copy of the failed files.
inline EventCorvanne* Failed(int32_t error, const LErrorFileList& files, int32_t commandId, int32_t progress = 0) {
    auto* event = new (std::nothrow) EventCorvanne(107, progress, commandId, error);
    if (event != nullptr) {
        event->FailedFiles() = files;
    }
    return event;
}

} // namespace Velmora::ObserverEvents
