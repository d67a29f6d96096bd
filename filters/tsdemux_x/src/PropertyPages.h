// The splitter's three property pages ("Property", "Video Info", "Audio Info"): what the splitter
// found in the stream and its presets and notification flags, read through IMPEG2TSSplitter when the
// page is given the filter and written back only by Apply.
#pragma once

#include "COM/Unknown.h"

namespace Velmora::TsDemux {

// The class table's creators of `CTsDemuxPropertyPage`, `CVideoPropertyPage` and `CAudioPropertyPage`.
CUnknown* CreateFlagsPage(IUnknown* outer, HRESULT* hr);
CUnknown* CreateVideoPage(IUnknown* outer, HRESULT* hr);
CUnknown* CreateAudioPage(IUnknown* outer, HRESULT* hr);

} // namespace Velmora::TsDemux
