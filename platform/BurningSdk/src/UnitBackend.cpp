// The unit backend in use: the installed one, or the machine's drives.
#include "BurningSdk/UnitBackend.h"
#include "DriveTable.h"

#include <atomic>

namespace Velmora::BurningSdk {
namespace {

std::atomic<UnitBackend*> g_backend{nullptr};

// The system's backend: the machine's drives, which open as a working SDK does.
class MachineDrives : public UnitBackend {
public:
    std::vector<std::unique_ptr<Unit>> MakeUnits() override { return Detail::MakeMachineUnits(); }
};

} // namespace

UnitBackend::~UnitBackend() = default;

void SetUnitBackend(UnitBackend* backend) {
    g_backend.store(backend);
}

namespace Detail {

UnitBackend& CurrentBackend() {
    static MachineDrives machine;
    UnitBackend* installed = g_backend.load();
    return installed != nullptr ? *installed : machine;
}

} // namespace Detail
} // namespace Velmora::BurningSdk
