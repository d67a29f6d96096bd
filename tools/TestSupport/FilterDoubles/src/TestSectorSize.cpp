// The test's sector size, as a sector-size probe of the filter-graph layer.
#include "FilterDoubles/TestSectorSize.h"

#include "FilterGraph/VolumeSpace.h"

#include <atomic>

namespace Velmora {

namespace {

class FixedSectorSize : public SectorSizeProbe {
public:
    bool Query(const std::u16string&, DWORD& bytesPerSector) override {
        bytesPerSector = size.load();
        return true;
    }
    std::atomic<DWORD> size{0};
};

// Lives until the process ends: a volume may be asked on another thread while a test returns.
FixedSectorSize& Probe() {
    static auto* probe = new FixedSectorSize;
    return *probe;
}

} // namespace

void SetTestSectorSize(DWORD bytesPerSector) {
    Probe().size.store(bytesPerSector);
    SetSectorSizeProbe(bytesPerSector != 0 ? &Probe() : nullptr);
}

} // namespace Velmora
