// BurnerKeeperObservable: the observable through which the drive commands report, and its senders.
#pragma once

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"

#include "QelThread/QelObservable.h"
#include "QelThread/QelSyncObject.h"

#include <condition_variable>
#include <mutex>

namespace Velmora {

class ILBurnerKeeperObservable : public QelObservable, public QelSyncObject {
public:
    ~ILBurnerKeeperObservable() override = default;
};

// Delivers one result at a time under its own lock. Shared by the manager and every command thread;
// a command thread counts as a sender from its start until its last result has been delivered, and
// the manager waits for the senders before it goes, so no result is sent after the manager's end.
class BurnerKeeperObservable : public ILBurnerKeeperObservable {
public:
    ~BurnerKeeperObservable() override = default;

    void Send(LBurnerKeeperCommandResult& result);
    void BeginSender();
    void EndSender();
    void WaitForSenders();

private:
    std::mutex sendersMutex_;
    std::condition_variable sendersDone_;
    unsigned senders_ = 0;
};

} // namespace Velmora
