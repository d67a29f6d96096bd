// The device-library connection.
#include "VcLibWrapper.h"

#include "OrbelClientManager.h"
#include "VcLibServerManager.h"

#include "HomeNetSource/LOrbelClientResult.h"

#include "NetDevHub/IVcDeviceManager.h"

#include "QelThread/QelMonitor.h"
#include "os/ComputerName.h"

namespace Velmora {
namespace {

// Holds the connection to the device library: opens it, runs searches and downloads through a
// registry of transactions, and hands their records to the observable. One lock covers notifying,
// starting and finishing transactions, which callbacks entering through TransactionLink rely on.
// Open must succeed before a download can start. Stop ends the transactions but leaves the library
// open; the destructor closes it.
constexpr int32_t kDeviceManagerVersion = 1;
constexpr int32_t kStartValue = 1000;

} // namespace

VcLibWrapper::VcLibWrapper(OrbelClientObservable& observable, OrbelObjectsKeeper& keeper)
    : observable_(&observable), keeper_(&keeper), lock_(std::make_shared<QelSyncObject>()),
      libraryOpen_(std::make_shared<std::atomic<bool>>(false)) {}

VcLibWrapper::~VcLibWrapper() {
    Stop();
    // Lowered before the deletion, so tuners sharing this flag stop using library objects that are
    // about to go.
    libraryOpen_->store(false);
    // Outside the lock: the library's threads that wait for it to enter a transaction find it cut,
    // and the deletion waits for them.
    IVcDeviceManager::DeleteDeviceManager(deviceManager_);
    deviceManager_ = nullptr;
}

bool VcLibWrapper::Open() {
    IVcDeviceManager* manager = nullptr;
    if (IVcDeviceManager::CreateDeviceManager(&manager, kDeviceManagerVersion) != VC_OK ||
        manager == nullptr) {
        return false;
    }
    char16_t computerName[Os::kMaxComputerNameLength + 1] = {};
    uint32_t size = Os::kMaxComputerNameLength + 1;
    if (!Os::GetComputerNameW(computerName, &size)) {
        computerName[0] = u'\0';
    }
    if (manager->Initialize(u"2.0", computerName, u"Kovo Corporation", u"Reelcraft", u"2.0.00") != VC_OK ||
        manager->Start(kStartValue) != VC_OK) {
        // deviceManager_ is not set yet, so the destructor would not delete this manager.
        IVcDeviceManager::DeleteDeviceManager(manager);
        return false;
    }
    deviceManager_ = manager;
    libraryOpen_->store(true);
    // May throw OrbelNetworkException; deviceManager_ is set by then, so the destructor still
    // deletes the manager.
    serverManager_ = std::make_unique<VcLibServerManager>(*deviceManager_, kStartValue);
    return true;
}

void VcLibWrapper::Notify(const LOrbelClientResult& result) {
    QelMonitor monitor(lock_.get());
    observable_->Notify(const_cast<LOrbelClientResult*>(&result));
}

void VcLibWrapper::NotifyAndFinish(const LOrbelClientResult& result, OrbelTransactionBase* transaction) {
    QelMonitor monitor(lock_.get());
    observable_->Notify(const_cast<LOrbelClientResult*>(&result));
    // Comes after the notification because finishing deletes the transaction; one hold of the lock
    // keeps other threads' callbacks out in between.
    registry_.Finish(transaction);
}

void VcLibWrapper::Stop() {
    QelMonitor monitor(lock_.get());
    // Transactions go first, while the device manager and the server manager still exist for them.
    registry_.ClearAll();
    if (deviceManager_ != nullptr) {
        deviceManager_->Stop();
    }
    serverManager_.reset();
}

int32_t VcLibWrapper::Restart() {
    QelMonitor monitor(lock_.get());
    // Stop takes the lock again on this thread, so the lock must be re-entrant.
    Stop();
    if (deviceManager_ == nullptr) {
        return -1;
    }
    serverManager_ = std::make_unique<VcLibServerManager>(*deviceManager_, kStartValue);
    return deviceManager_->StartSearching();
}

VcLibServerManager* VcLibWrapper::GetServerManager() {
    // Null before Open and after Stop; a pointer taken earlier ends with the next Stop or Restart.
    return serverManager_.get();
}

OrbelObjectsKeeper* VcLibWrapper::GetKeeper() {
    return keeper_;
}

const std::shared_ptr<QelSyncObject>& VcLibWrapper::GetConnectionLock() {
    return lock_;
}

int32_t VcLibWrapper::StartSearch(uint32_t timeoutMs) {
    QelMonitor monitor(lock_.get());
    return registry_.StartSearch(*this, timeoutMs);
}

int32_t VcLibWrapper::StartDownload(OrbelTuner* tuner, uint32_t durationMs) {
    QelMonitor monitor(lock_.get());
    if (!libraryOpen_->load()) {
        return -1;
    }
    return registry_.StartDownload(*this, tuner, durationMs);
}

void VcLibWrapper::EndDownload() {
    QelMonitor monitor(lock_.get());
    registry_.EndDownload();
}

int32_t VcLibWrapper::CancelDownload() {
    QelMonitor monitor(lock_.get());
    return registry_.CancelDownload();
}

} // namespace Velmora
