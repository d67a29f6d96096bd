/*
 * Managers that do nothing satisfy the download and import interfaces: what is added is dropped or
 * refused with false, and waiting for idle succeeds at once.
 */
#include "StandIns.h"

#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ItemFetcher/ILItemFetcher.h"

#include <new>

namespace Velmora {

namespace {

class NoItemFetcher final : public ILItemFetcher {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    bool AddDownload(const LContentsDownloadContext&) override { return false; }
    void CancelAll() override {}
    bool WaitForIdle(unsigned long) override { return true; }
    // The object frees itself, so it has to come from new and its pointer is dead after this call.
    void Release() override { delete this; }
};

class NoCapsuleIntake final : public ILCapsuleIntake {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void AddImport(uint32_t) override {}
    void CancelAll() override {}
    bool WaitForIdle(uint32_t) override { return true; }
    void Release() override { delete this; }
};

} // namespace

ILItemFetcher* CreateNoItemFetcher() {
    // A failed allocation gives null instead of an exception, so the caller has to check.
    return new (std::nothrow) NoItemFetcher();
}

ILCapsuleIntake* CreateNoCapsuleIntake() {
    return new (std::nothrow) NoCapsuleIntake();
}

} // namespace Velmora
