// IVcLibWrapper: what a transaction reports to: the device-library connection, or for a transaction
// inside another one, the relay to its parent.
#pragma once

#include <cstdint>
#include <memory>

class QelSyncObject;

namespace Velmora {

class LOrbelClientResult;
class OrbelObjectsKeeper;
class OrbelTransactionBase;
class VcLibServerManager;

class IVcLibWrapper {
public:
    virtual ~IVcLibWrapper();

    // Sends the record to the observers.
    virtual void Notify(const LOrbelClientResult& result) = 0;
    // Sends the record, then removes the transaction from the registry and deletes it.
    virtual void NotifyAndFinish(const LOrbelClientResult& result, OrbelTransactionBase* transaction) = 0;
    // Deletes every transaction, stops the search and drops the server manager.
    virtual void Stop() = 0;
    // Stops, takes a new server manager and starts the search: the library's status. Throws
    // OrbelNetworkException when the library refuses the server manager.
    virtual int32_t Restart() = 0;
    // The current server manager, null when none.
    virtual VcLibServerManager* GetServerManager() = 0;
    virtual OrbelObjectsKeeper* GetKeeper() = 0;
    // The connection's lock: every notification and every deletion of a transaction holds it.
    virtual const std::shared_ptr<QelSyncObject>& GetConnectionLock() = 0;
};

} // namespace Velmora
