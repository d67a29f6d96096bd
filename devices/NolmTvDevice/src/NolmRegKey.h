// NolmRegKey: one key of the plug-in's registry settings. The platform's settings come from the
// machine hive; what the plug-in writes goes to the user hive under the same path, which is read
// first: a value is the user hive's, else the machine hive's.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Registry.h"

#include <string>

namespace Velmora::NolmDevices {

class NolmRegKey {
public:
    NolmRegKey() = default;
    NolmRegKey(const NolmRegKey&) = delete;
    NolmRegKey& operator=(const NolmRegKey&) = delete;
    ~NolmRegKey();

    // Opens the key `path` (below the hive roots) where it exists, in either hive; E_FAIL in neither.
    HRESULT Open(const std::u16string& path);
    // Opens it as Open does, making it (non-volatile, in the user hive) when it exists in neither.
    HRESULT Create(const std::u16string& path);
    void Close();
    bool IsOpen() const { return m_user != nullptr || m_machine != nullptr; }
    const std::u16string& Path() const { return m_path; }

    // RegQueryValueExW on the user hive's key, else on the machine hive's.
    LONG QueryValue(const char16_t* name, DWORD* kind, BYTE* data, DWORD* size);
    // RegSetValueExW into the user hive's key (made there at the first write).
    LONG SetValue(const char16_t* name, DWORD kind, const BYTE* data, DWORD size);

private:
    HRESULT OpenHives(const std::u16string& path, bool create);

    std::u16string m_path;
    HKEY m_user = nullptr;
    HKEY m_machine = nullptr;
};

} // namespace Velmora::NolmDevices
