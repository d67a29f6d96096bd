// The devices the system device enumerator (CLSID_SystemDeviceEnum) lists: stand-ins that a fake of
// the hardware (or a test) registers per category, each with its names and the filter it makes.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/FilterGraphExport.h"
#include "os/Win32Types.h"

#include <functional>
#include <string>

namespace Velmora {

struct DeviceStandIn {
    std::u16string friendlyName; // the property bag's "FriendlyName"
    std::u16string devicePath;   // "DevicePath", and the moniker's display name; may be empty
    CLSID clsid = GUID_NULL;     // "CLSID", as braced text
    // The device's filter queried for `iid` (BindToObject).
    std::function<HRESULT(REFIID iid, void** object)> create;
};

// Lists `standIn` in `category` from now on, after those registered before it; the answer is the
// registration's cookie. Thread-safe.
FILTERGRAPH_API DWORD RegisterDeviceStandIn(REFCLSID category, DeviceStandIn standIn);
// Ends a registration; enumerators made before keep what they listed.
FILTERGRAPH_API void RevokeDeviceStandIn(DWORD cookie);

} // namespace Velmora
