// The device keys of the plug-in's registry key.
#include "NolmDeviceKeyList.h"

#include "os/Registry.h"

namespace Velmora::NolmDevices {
namespace {

constexpr char16_t kDeviceCountValue[] = u"DeviceCount";
constexpr char16_t kDeviceIdValue[] = u"DeviceId";
// "DeviceId" holds at most 1023 characters with its terminator in 1024.
constexpr size_t kDeviceIdChars = 1024;

std::u16string DeviceKeyPath(uint32_t number) {
    std::u16string path = std::u16string(kTvDeviceKey) + u"\\Device";
    for (const char c : std::to_string(number)) {
        path.push_back(static_cast<char16_t>(c));
    }
    return path;
}

// A string value with its terminator that fits `kDeviceIdChars`; false otherwise.
bool ReadId(NolmRegKey& key, std::u16string& id) {
    char16_t buffer[kDeviceIdChars] = {};
    DWORD kind = 0;
    DWORD size = sizeof(buffer);
    if (key.QueryValue(kDeviceIdValue, &kind, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (kind != Os::REG_SZ && kind != Os::REG_EXPAND_SZ) || size < sizeof(char16_t) || size % sizeof(char16_t) != 0 ||
        buffer[size / sizeof(char16_t) - 1] != u'\0') {
        return false;
    }
    id.assign(buffer, size / sizeof(char16_t) - 1);
    return true;
}

} // namespace

HRESULT NolmDeviceKeyList::OpenDeviceKey(const std::u16string& deviceId) {
    NolmRegKey devices;
    if (FAILED(devices.Create(kTvDeviceKey))) {
        return E_FAIL;
    }
    uint32_t count = 0;
    DWORD kind = 0;
    DWORD size = sizeof(count);
    if (devices.QueryValue(kDeviceCountValue, &kind, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
        kind != Os::REG_DWORD || size != sizeof(count)) {
        count = 0;
    }
    for (uint32_t n = 0; n < count; ++n) {
        std::u16string id;
        if (FAILED(m_key.Create(DeviceKeyPath(n))) || !ReadId(m_key, id)) {
            m_key.Close();
            return E_FAIL;
        }
        if (id == deviceId) {
            m_deviceId = deviceId;
            return m_recParams.Load(DeviceKeyPath(n));
        }
    }
    const uint32_t grown = count + 1;
    const DWORD idBytes = static_cast<DWORD>((deviceId.size() + 1) * sizeof(char16_t));
    if (deviceId.size() >= kDeviceIdChars ||
        devices.SetValue(kDeviceCountValue, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&grown), sizeof(grown)) !=
            ERROR_SUCCESS ||
        FAILED(m_key.Create(DeviceKeyPath(count))) ||
        m_key.SetValue(kDeviceIdValue, Os::REG_SZ, reinterpret_cast<const BYTE*>(deviceId.c_str()), idBytes) != ERROR_SUCCESS) {
        m_key.Close();
        return E_FAIL;
    }
    m_deviceId = deviceId;
    return m_recParams.Load(DeviceKeyPath(count));
}

} // namespace Velmora::NolmDevices
