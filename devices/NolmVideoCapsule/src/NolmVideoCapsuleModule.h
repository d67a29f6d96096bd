// The module's count of its live objects and locks, and the core's bags and lists the plug-in fills.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

namespace Velmora::NolmVideoCapsule {

// Counts one lock up (true) or down (false).
void LockModule(bool lock);

// A new, empty property bag or media list of the core library beside the plug-in.
HRESULT MakeBag(NolmRef<INolmMedia>& bag);
HRESULT MakeList(NolmRef<INolmMediaList>& list);

// The 40-byte BITMAPINFOHEADER of a `width` x `height` picture of 24-bit pixels, rows top-down, at
// `block`; `imageBytes` its pixel bytes.
void WritePictureHeader(BYTE* block, int32_t width, int32_t height, uint32_t imageBytes);

} // namespace Velmora::NolmVideoCapsule
