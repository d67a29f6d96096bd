// LSignalEvent over the platform's eventfd events.
#include "CoreKit/LSignalEvent.h"

#include "CoreKit/Exceptions.h"
#include "os/Event.h"

namespace Velmora {
namespace {

// Wraps a manual-reset event that one thread sets and others wait on. The signal stays up until
// SetEventInActive, so a wait or a poll does not use it up. Wait sleeps in slices of this length
// and repeats while they time out.
constexpr uint32_t kWaitSliceMs = 10000;

} // namespace

LSignalEvent::LSignalEvent() : event_(std::make_unique<Os::Event>(Os::EventReset::Manual, true)) {
    if (!event_->IsValid()) {
        throw SystemApiErrorException("LSignalEvent::LSignalEvent");
    }
}

LSignalEvent::~LSignalEvent() = default;

void LSignalEvent::SetEventActive() {
    event_->Set();
}

void LSignalEvent::SetEventInActive() {
    event_->Reset();
}

bool LSignalEvent::IsActive() const {
    // A zero time-out polls without blocking.
    return event_->Wait(0) == Os::WaitStatus::Signalled;
}

void LSignalEvent::Wait() {
    while (event_->Wait(kWaitSliceMs) == Os::WaitStatus::TimedOut) {
    }
}

bool LSignalEvent::WaitByTimeout(unsigned long milliseconds) {
    // Win32's time-outs are 32 bits; anything longer waits for ever, as INFINITE would.
    uint32_t timeout =
        milliseconds >= Os::kWaitForever ? Os::kWaitForever : static_cast<uint32_t>(milliseconds);
    // Any status other than TimedOut counts as true.
    return event_->Wait(timeout) != Os::WaitStatus::TimedOut;
}

Os::Event* LSignalEvent::GetEventHandle() const {
    return event_.get();
}

} // namespace Velmora
