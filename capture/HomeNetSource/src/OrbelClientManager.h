// OrbelClientManager: the home-network client manager, its observable and its factory.
#pragma once

#include "OrbelObjectsKeeper.h"
#include "VcLibWrapper.h"

#include "HomeNetSource/ILOrbelClientManager.h"

#include "QelThread/QelObservable.h"

#include <atomic>
#include <memory>

namespace Velmora {

// Marks itself changed and hands the record's address to every observer, on the notifying thread.
class OrbelClientObservable final : public QelObservable {
public:
    void Notify(void* record);
};

// The keeper, the observable and the connection, built in that order and torn down in reverse.
class OrbelClientManager final : public ILOrbelClientManager {
public:
    OrbelClientManager();

    // Opens the device library (VcLibWrapper::Open).
    bool Open();

    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int32_t GetLocalExternalInputs(uint32_t timeoutMs) override;
    uint32_t GetExternalInputTunerCount() override;
    ILOrbelTuner* GetExternalInputTuner(uint32_t index) override;

    std::shared_ptr<const std::atomic<bool>> LibraryOpenFlag() const { return connection_.LibraryOpenFlag(); }
    VcLibWrapper& Connection() { return connection_; }

protected:
    // Removes every observer and drops the live server under the connection's lock, then stops and
    // closes the connection.
    ~OrbelClientManager() override;

private:
    OrbelObjectsKeeper keeper_;
    OrbelClientObservable observable_;
    VcLibWrapper connection_;
};

} // namespace Velmora
