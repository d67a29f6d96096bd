// The makers of the capture library's own classes.
#pragma once

#include "COM/Unknown.h"

namespace Velmora::CaptureInternal {

CUnknown* CreatePluginLocator(IUnknown* outer, HRESULT* hr);
CUnknown* CreatePluginEventSource(IUnknown* outer, HRESULT* hr);
CUnknown* CreateDeviceMatcher(IUnknown* outer, HRESULT* hr);

} // namespace Velmora::CaptureInternal
