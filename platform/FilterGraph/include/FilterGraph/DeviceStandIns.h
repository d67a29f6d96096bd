// The devices the system device enumerator (CLSID_SystemDeviceEnum) lists: stand-ins that a fake of
// the hardware (or a test) registers per category, each with its names and the filter it makes.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/FilterGraphExport.h"
#include "os/Win32Types.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Velmora {

struct DeviceStandIn {
    std::u16string friendlyName; // the property bag's "FriendlyName"
    std::u16string devicePath;   // "DevicePath", and the moniker's display name; may be empty
    CLSID clsid = GUID_NULL;     // "CLSID", as braced text
    // The device's filter queried for `iid` (BindToObject).
    std::function<HRESULT(REFIID iid, void** object)> create;
    // More of the property bag: texts (VT_BSTR) and 32-bit numbers (VT_UI4) by name.
    std::map<std::u16string, std::u16string> texts;
    std::map<std::u16string, uint32_t> numbers;
};

// A driver whose devices come and go: `list` is asked for the devices of its category at each
// enumeration (and each parse of a device's display name), after the registered stand-ins.
using DeviceStandInSource = std::function<std::vector<DeviceStandIn>()>;
FILTERGRAPH_API DWORD RegisterDeviceStandInSource(REFCLSID category, DeviceStandInSource list);

// Lists `standIn` in `category` from now on, after those registered before it; the answer is the
// registration's cookie. Thread-safe.
FILTERGRAPH_API DWORD RegisterDeviceStandIn(REFCLSID category, DeviceStandIn standIn);
// Ends a registration (of a stand-in or a source); enumerators made before keep what they listed.
FILTERGRAPH_API void RevokeDeviceStandIn(DWORD cookie);

// A device's display name, as its moniker gives it ("@device:sw:" + braced category + "\\" + the
// device path, else the friendly name); the system's display-name parser (MkParseDisplayName) makes
// the moniker of a device listed now from it.
FILTERGRAPH_API std::u16string DeviceStandInDisplayName(REFCLSID category, const DeviceStandIn& device);

} // namespace Velmora
