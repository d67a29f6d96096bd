// The layer's built-in classes, as the factory templates that the class registration and the graph
// manager make them from.
#pragma once

#include "COM/Unknown.h"

namespace Velmora::FilterGraphInternal {

CUnknown* CreateFilterGraph(IUnknown* outer, HRESULT* hr);
CUnknown* CreateAsyncReader(IUnknown* outer, HRESULT* hr);
CUnknown* CreateNullRenderer(IUnknown* outer, HRESULT* hr);
CUnknown* CreateSystemDeviceEnum(IUnknown* outer, HRESULT* hr);
CUnknown* CreateVideoRenderer(IUnknown* outer, HRESULT* hr);
CUnknown* CreateSoundRenderer(IUnknown* outer, HRESULT* hr);
CUnknown* CreateMixingRenderer(IUnknown* outer, HRESULT* hr);
CUnknown* CreateLine21Decoder(IUnknown* outer, HRESULT* hr);

} // namespace Velmora::FilterGraphInternal
