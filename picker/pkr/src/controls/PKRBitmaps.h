// Bitmap resources (of the current resource module, the framework's resource handle: pkrRes or a
// test's own; or of a module given) and BMP files as 24-bit pictures.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <memory>

class TImage;

namespace Velmora {

// The bitmap `id` of the current resource module, or null for id 0 or one the module lacks or cannot
// give.
std::unique_ptr<TImage> PKRLoadBitmap(UINT id);
// The same of `module` (the picker's own pictures read from pkrRes off the UI thread, whatever module
// a dialog made current); null for no module.
std::unique_ptr<TImage> PKRLoadBitmap(UINT id, HMODULE module);
// The BMP file at `path`, or null for no path or a file that cannot be read.
std::unique_ptr<TImage> PKRLoadBitmapFile(const char16_t* path);

} // namespace Velmora
