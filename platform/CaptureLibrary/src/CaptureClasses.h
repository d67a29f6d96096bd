// The makers of the capture library's own classes.
#pragma once

#include "COM/Unknown.h"

#include <cstdint>
#include <string>

namespace Velmora::CaptureInternal {

CUnknown* CreatePluginLocator(IUnknown* outer, HRESULT* hr);
CUnknown* CreatePluginEventSource(IUnknown* outer, HRESULT* hr);
CUnknown* CreateDeviceMatcher(IUnknown* outer, HRESULT* hr);
CUnknown* CreateCassetteMemoryReader(IUnknown* outer, HRESULT* hr);

// Tells the started event managers' callbacks that watch `displayName` of the driver's event `code`.
void RaiseDriverDeviceEvent(const std::u16string& displayName, uint32_t code);

} // namespace Velmora::CaptureInternal
