// Bitmap resources of the current resource module (the framework's resource handle: pkrRes, or a
// test's own) as 24-bit pictures.
#pragma once

#include "os/Win32Types.h"

#include <memory>

class TImage;

namespace Velmora {

// The bitmap `id`, or null for id 0 or one the module lacks or cannot give.
std::unique_ptr<TImage> PKRLoadBitmap(UINT id);

} // namespace Velmora
