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
    int32_t QueueDownload(const LContentsDownloadContext&) override { return -1; }
    int32_t Abort() override { return 0; }
    bool IsBusy() override { return false; }
    void Release() override { delete this; }
};

class NoCapsuleIntake final : public ILCapsuleIntake {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    int32_t QueueImport(int32_t) override { return -1; }
    int32_t Abort() override { return 0; }
    bool IsBusy() override { return false; }
    void Release() override { delete this; }
};

} // namespace

ILItemFetcher* CreateNoItemFetcher() {
    return new (std::nothrow) NoItemFetcher();
}

ILCapsuleIntake* CreateNoCapsuleIntake() {
    return new (std::nothrow) NoCapsuleIntake();
}

} // namespace Velmora
