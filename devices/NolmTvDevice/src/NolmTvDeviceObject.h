// The TV device object NolmTvDeviceObject ({FCF55AE4-...}): one tuner as the platform sees it. Open
// on a tuner, it reads the tuner once into its hardware cache, holds the tuner's two channel lists
// (master and per-device) and its device key with the recording-parameter sets, collected through a
// record graph the first time; open on a channel file (500), that file's channel list. Everything
// afterwards is answered from memory, so it works while a recording holds the tuner.
#pragma once

#include "NolmChannelList.h"
#include "NolmDeviceKeyList.h"
#include "NolmHardwareCache.h"

#include "NolmShared/MyCritSec.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// {FCF55AE4-43D9-4501-AE37-C8BE7427179A}
constexpr CLSID CLSID_NolmTvDeviceObject{
    0xFCF55AE4, 0x43D9, 0x4501, {0xAE, 0x37, 0xC8, 0xBE, 0x74, 0x27, 0x17, 0x9A}};
// OpenObject's mode bit of an open that only takes the device name.
constexpr LONG kOpenNameOnly = 8;
// The client name and mission of the plug-in's own query of the recording parameters.
inline constexpr char16_t kRecParamClientName[] = u"NolmTvDevice recording-parameter query";
constexpr LONG kRecParamMission = 0x10000000;

class CNolmTvDeviceObject final : public NolmMulti<INolmObject, INolmItem, INolmContainer, INolmTvDeviceInfo> {
public:
    CNolmTvDeviceObject() : NolmMulti(IID_INolmObject, IID_INolmItem, IID_INolmContainer, IID_INolmTvDeviceInfo) {}

    // Nothing is kept of the manager.
    HRESULT SetObjectCsManager(REFIID, IUnknown*) override { return S_OK; }
    // Keeps the source's clone of itself. E_POINTER for a null source.
    HRESULT SetObjectSource(REFIID iid, INolmMedia* source) override;

    HRESULT OpenObject(LONG mode) override;
    // Back to the state after SetObjectSource. S_OK.
    HRESULT CloseObject() override;

    // The cached tuner properties; 0x80040400 for an id not cached or no other change.
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values) override;
    HRESULT PutProperty(LONG, VARIANT) override { return NOLM_E_NOT_OFFERED; }
    HRESULT GetParentItem(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT CreateItemDescriptor(REFIID iid, void** media) override;

    HRESULT GetItemCount(LONG* count) override;
    HRESULT GetItemMaxCount(LONG* count) override;
    HRESULT GetItem(LONG, REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    // The first channel list whose own FindItem succeeds; 0x80040407 when none does.
    HRESULT FindItem(REFIID filterIid, INolmMedia* filter, LONG recursive, REFIID iid, void** container) override;

    // A media list of the stored recording-parameter sets, queried for `iid`.
    HRESULT GetAvailableRecordingParams(REFIID iid, void** list) override;
    // The rest of the TV information, from the cache (the platform's INolmTvDeviceInfo has no slots
    // for them).
    HRESULT GetAvailableRegionCode(LONG* count, LONG** codes);
    HRESULT GetAvailableColorStandard(LONG region, LONG* count, LONG** standards);
    HRESULT GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands);
    HRESULT GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function);
    HRESULT GetAvailableChannelInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum);
    HRESULT GetAvailableFrequencyInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum, LONG* step);
    // The client that holds the tuner for `resourceType` (256, 512 or 1024): S_OK with its name and
    // mission, S_FALSE when it is free. `context`, when given, is set to null.
    HRESULT GetOwner(LONG resourceType, BSTR* clientName, LONG* mission, BSTR* context);

private:
    ~CNolmTvDeviceObject() override;
    void Close();
    HRESULT OpenChannelFile(const VARIANT& path);
    HRESULT OpenTuner();
    // A channel list with `first` then `second` put, initialised and appended.
    HRESULT AddChannelList(LONG firstId, const VARIANT& first, LONG secondId, const VARIANT& second);
    HRESULT CollectRecParams();
    void KeepDeviceName();

    NolmRef<INolmMedia> m_source;
    std::u16string m_deviceId;
    std::u16string m_deviceName;
    NolmHardwareCache m_cache;
    std::vector<NolmRef<INolmChannelList>> m_items;
    NolmDeviceKeyList m_deviceKey;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
