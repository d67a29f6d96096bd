// Bitmap resources of the current resource module (the framework's resource handle: pkrRes, or a
// test's own) and BMP files as 24-bit pictures.
#pragma once

#include "os/Win32Types.h"

#include <memory>

class TImage;

namespace Velmora {

// The bitmap `id`, or null for id 0 or one the module lacks or cannot give.
std::unique_ptr<TImage> PKRLoadBitmap(UINT id);
// The BMP file at `path`, or null for no path or a file that cannot be read.
std::unique_ptr<TImage> PKRLoadBitmapFile(const char16_t* path);

} // namespace Velmora
