// The client manager and its factory.
#include "OrbelClientManager.h"

#include "OrbelTuner.h"

#include "QelThread/QelMonitor.h"

#include <memory>
#include <new>

namespace Velmora {

void OrbelClientObservable::Notify(void* record) {
    setChanged();
    notifyObservers(record);
}

OrbelClientManager::OrbelClientManager() : keeper_(this), connection_(observable_, keeper_) {}

OrbelClientManager::~OrbelClientManager() {
    {
        QelMonitor monitor(connection_.GetConnectionLock().get());
        observable_.removeObservers();
        keeper_.DropLiveServer();
    }
    connection_.Stop();
}

bool OrbelClientManager::Open() {
    return connection_.Open();
}

void OrbelClientManager::AddObserver(QelObserver* observer) {
    QelMonitor monitor(connection_.GetConnectionLock().get());
    observable_.addObserver(observer);
}

void OrbelClientManager::RemoveObserver(QelObserver* observer) {
    // Under the lock every notification holds: one running on another thread ends first.
    QelMonitor monitor(connection_.GetConnectionLock().get());
    observable_.removeObserver(observer);
}

int32_t OrbelClientManager::GetLocalExternalInputs(uint32_t timeoutMs) {
    // Under the connection's lock, so that no callback of the old search uses the live server while
    // it goes.
    QelMonitor monitor(connection_.GetConnectionLock().get());
    keeper_.DropLiveServer();
    return connection_.StartSearch(timeoutMs);
}

uint32_t OrbelClientManager::GetExternalInputTunerCount() {
    return keeper_.GetExternalInputTunerCount();
}

ILOrbelTuner* OrbelClientManager::GetExternalInputTuner(uint32_t index) {
    return keeper_.GetExternalInputTuner(index);
}

ILOrbelClientManager* CreateOrbelClientManager() {
    const auto release = [](OrbelClientManager* manager) { manager->Release(); };
    std::unique_ptr<OrbelClientManager, decltype(release)> manager(new (std::nothrow) OrbelClientManager(),
                                                                   release);
    if (!manager || !manager->Open()) {
        return nullptr;
    }
    return manager.release();
}

} // namespace Velmora
