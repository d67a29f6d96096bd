// NolmDeviceKeyList: a device's numbered key "Device<n>" under the plug-in's registry key (the key's
// "DeviceId" names the device, "DeviceCount" counts the keys) and the recording-parameter sets below
// it. Identifiers match exactly; a device seen for the first time gets the next key.
#pragma once

#include "NolmRecParamList.h"
#include "NolmRegKey.h"

#include <string>

namespace Velmora::NolmDevices {

// The plug-in's registry key, below the hive roots.
inline constexpr char16_t kTvDeviceKey[] =
    u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice";

class NolmDeviceKeyList {
public:
    // Finds the key whose DeviceId is `deviceId`, or makes the next one for it, and loads its
    // recording-parameter sets. E_FAIL when a key or value on the way cannot be read or written.
    HRESULT OpenDeviceKey(const std::u16string& deviceId);
    LONG GetRecParamCount() const { return m_recParams.EntryCount(); }
    // E_FAIL past the end.
    HRESULT GetRecParam(LONG index, INolmMedia* media) { return m_recParams.ReadEntry(index, media); }
    // Rewrites entry `index`, or appends it at the count; E_FAIL without an open key.
    HRESULT SetRecParam(LONG index, INolmMedia* media) { return m_recParams.WriteEntry(index, media); }
    const std::u16string& DeviceId() const { return m_deviceId; }

private:
    NolmRegKey m_key;
    std::u16string m_deviceId;
    NolmRecParamList m_recParams;
};

} // namespace Velmora::NolmDevices
