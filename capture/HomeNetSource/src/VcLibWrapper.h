// VcLibWrapper: the client's connection to the home-network device library: its device manager and
// server manager, the search, the registry of running transactions, and the path of every record to
// the observers.
#pragma once

#include "IVcLibWrapper.h"
#include "OrbelEventConnector.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IVcDeviceManager;
class QelObservable;

namespace Velmora {

class OrbelClientObservable;
class OrbelTuner;

// The connection's lock (a recursive QelSyncObject) orders everything that reaches the observers or
// deletes a transaction: notifications, the start of a search, stop, and every callback of the
// device library that enters a transaction (TransactionLink). The registry's lock is taken inside it.
class VcLibWrapper final : public IVcLibWrapper {
public:
    VcLibWrapper(OrbelClientObservable& observable, OrbelObjectsKeeper& keeper);
    VcLibWrapper(const VcLibWrapper&) = delete;
    VcLibWrapper& operator=(const VcLibWrapper&) = delete;
    // Stops, then deletes the device manager (which waits for the library's threads) outside the lock.
    ~VcLibWrapper() override;

    // Creates, initialises and starts the device manager and takes its server manager: true on
    // success. Throws OrbelNetworkException when the library refuses the server manager (the device
    // manager is then deleted with the connection).
    bool Open();

    void Notify(const LOrbelClientResult& result) override;
    void NotifyAndFinish(const LOrbelClientResult& result, OrbelTransactionBase* transaction) override;
    // Under the connection's lock: deletes every transaction, stops the library's search and drops
    // the server manager.
    void Stop() override;
    int32_t Restart() override;
    VcLibServerManager* GetServerManager() override;
    OrbelObjectsKeeper* GetKeeper() override;
    const std::shared_ptr<QelSyncObject>& GetConnectionLock() override;

    // Under the connection's lock, the registry's new search.
    int32_t StartSearch(uint32_t timeoutMs);
    // Under the connection's lock, the registry's start and cancel of a download; -1 once the device
    // library is closed.
    int32_t StartDownload(OrbelTuner* tuner, uint32_t durationMs);
    int32_t CancelDownload();
    // Under the connection's lock, ends a registered download and waits for its thread.
    void EndDownload();
    // True until the device library is closed; objects that outlive the client read it before they
    // touch the library's objects.
    const std::shared_ptr<std::atomic<bool>>& LibraryOpenFlag() const { return libraryOpen_; }

private:
    OrbelClientObservable* observable_;
    OrbelObjectsKeeper* keeper_;
    OrbelEventConnector registry_;
    IVcDeviceManager* deviceManager_ = nullptr;
    std::unique_ptr<VcLibServerManager> serverManager_;
    std::shared_ptr<QelSyncObject> lock_;
    std::shared_ptr<std::atomic<bool>> libraryOpen_;
};

} // namespace Velmora
