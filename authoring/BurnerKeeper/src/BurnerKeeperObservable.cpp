// BurnerKeeperObservable: delivery of results one at a time, and the count of command threads.
#include "BurnerKeeperObservable.h"

#include "QelThread/QelMonitor.h"

namespace Velmora {

void BurnerKeeperObservable::Send(LBurnerKeeperCommandResult& result) {
    QelMonitor monitor(this);
    setChanged();
    notifyObservers(&result);
}

void BurnerKeeperObservable::BeginSender() {
    std::lock_guard<std::mutex> lock(sendersMutex_);
    ++senders_;
}

void BurnerKeeperObservable::EndSender() {
    std::lock_guard<std::mutex> lock(sendersMutex_);
    --senders_;
    sendersDone_.notify_all(); // under the lock: the waiter cannot go before this returns
}

void BurnerKeeperObservable::WaitForSenders() {
    std::unique_lock<std::mutex> lock(sendersMutex_);
    sendersDone_.wait(lock, [this] { return senders_ == 0; });
}

} // namespace Velmora
