// NolmHardwareCache: what the TV device object tells about a tuner, read once. `Refresh` opens the
// tuner, reads its properties, regions, bands with their channel and frequency ranges and tuner
// functions, checks its audio modes, and closes it again; every question afterwards is answered from
// memory. A refresh that fails after the tuner was opened closes the tuner before it returns.
#pragma once

#include "NolmHalHardware.h"

#include <vector>

namespace Velmora::NolmDevices {

class NolmHardwareCache : public NolmHalHardware {
public:
    NolmHardwareCache() = default;
    ~NolmHardwareCache() override;

    // The tuner stays as it is: the refresh closes it itself.
    HRESULT Close() override { return S_OK; }

    HRESULT Refresh(INolmMedia* source, INolmMedia* destination, LONG option, LONG mission);
    HRESULT GetProperty(LONG id, VARIANT* value) const;
    HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values) const;
    HRESULT GetAvailableRegionCode(LONG* count, LONG** codes) const;
    // Region 0: every region's standards.
    HRESULT GetAvailableColorStandard(LONG region, LONG* count, LONG** standards) const;
    // Every band of the tuner, whatever region and standard are asked.
    HRESULT GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) const;
    HRESULT GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function) const;
    HRESULT GetAvailableChannelInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum) const;
    HRESULT GetAvailableFrequencyInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum, LONG* step) const;

private:
    struct Property {
        LONG id = 0;
        VARIANT value{};
    };
    struct Region {
        LONG region = 0;
        LONG standard = 0;
    };
    struct Band {
        LONG region = 0;
        LONG standard = 0;
        LONG band = 0;
        LONG minChannel = 0;
        LONG maxChannel = 0;
        LONG function = 0;
        LONG minFrequency = 0;
        LONG maxFrequency = 0;
        LONG step = 0;
    };

    void Empty();
    HRESULT Fill();
    HRESULT ProbeBand(const Region& region, LONG band);
    // The first band entry of the channel's band (and region, when `sameRegion`).
    HRESULT FindBand(REFIID iid, IUnknown* channel, bool sameRegion, const Band** found) const;

    std::vector<Property> m_properties;
    std::vector<Region> m_regions;
    std::vector<Band> m_bands;
};

} // namespace Velmora::NolmDevices
