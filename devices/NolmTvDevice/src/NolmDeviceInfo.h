// The device information between the opened tuner and its users: the bands a tuner offers for a
// region and colour standard, the tuning key a channel stands for, and the hand-over of a channel to
// the tuner input as a tuning request. NolmTrellDeviceInfo serves the PC models whose external video
// inputs the AV-control library switches instead of the tuner.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "NolmShared/TrellWrapper.h"

#include <cstdint>

namespace Velmora::NolmDevices {

// Region code, colour standard and band.
struct NolmTuningKey {
    int32_t region = 0;
    int32_t colorStandard = 0;
    int32_t band = 0;
};

// Channel properties read here.
constexpr LONG kChannelRegion = 11154;
constexpr LONG kChannelColorStandard = 11150;
constexpr LONG kChannelBand = 11149;
constexpr LONG kChannelNumber = 158;
constexpr LONG kChannelFrequency = 11147;
constexpr LONG kChannelSettingFunc = 11152;

// The three external inputs of the Trell form, switched to AV-control line-in 0, 1 and 2.
constexpr int32_t kTrellInputs[] = {0x20000020, 0x10100020, 0x20200020};

class NolmDeviceInfo {
public:
    NolmDeviceInfo() = default;
    NolmDeviceInfo(const NolmDeviceInfo&) = delete;
    NolmDeviceInfo& operator=(const NolmDeviceInfo&) = delete;
    virtual ~NolmDeviceInfo() = default;

    // S_FALSE when attached already (the first control kept); E_FAIL for null; else the query's answer
    // for INolmTunerControl.
    virtual HRESULT Attach(IUnknown* control);
    virtual HRESULT Detach();
    // The table's bands of the region and standard, then 4, 8, 16 when the supported list holds 1, in
    // a CoTaskMemAlloc array of the caller's. E_FAIL when detached.
    virtual HRESULT GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands);
    // The channel's (an INolmMedia) region, colour standard and band, bands 4, 8 and 16 as 1; a missing
    // property stays 0. E_POINTER for a null channel or key. `iid` is not used.
    virtual HRESULT GetTuningKey(REFIID iid, IUnknown* channel, NolmTuningKey* key);
    // A tuning object ({B56ECA05-...}) with items 0 to 5 (the key's three, then channel, frequency and
    // setting function, each VT_I4) handed to the input's SetTuning. E_FAIL for a null input or
    // channel; a property that cannot be read fails it before the hand-over.
    virtual HRESULT ApplyChannel(INolmTunerInput* input, IUnknown* channel);

protected:
    NolmRef<INolmTunerControl> m_control;
};

class NolmTrellDeviceInfo : public NolmDeviceInfo {
public:
    // Also E_FAIL, not attached, when the AV-control library is not working.
    HRESULT Attach(IUnknown* control) override;
    // The tuner bands without external inputs, then the three fixed inputs; a failing base list is
    // S_OK with none. E_UNEXPECTED when the AV-control library is not working.
    HRESULT GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) override;
    // An external input's band replaced by the tuner's own input band (the last of region 0, standard
    // 0 whose low byte has 0x20; 0 when there is none or the library is not working).
    HRESULT GetTuningKey(REFIID iid, IUnknown* channel, NolmTuningKey* key) override;
    // Tunes a copy of the channel with its key's band, then switches the line-in of a fixed input.
    HRESULT ApplyChannel(INolmTunerInput* input, IUnknown* channel) override;

private:
    int32_t InputBand();

    TrellWrapper m_trell;
};

} // namespace Velmora::NolmDevices
