// The back ends that show the composed screen: headless (nothing shown) and SDL2.
#pragma once

#include <cstdint>
#include <memory>

namespace Velmora::Ui {

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen image (bytes blue, green, red, unused; `stride` bytes a row).
    virtual bool Present(const uint8_t* bits, int width, int height, int stride) = 0;
    // The colour (0x00RRGGBB) last presented at (x, y), where the back end can read it back.
    virtual bool ReadPresentedPixel(int /*x*/, int /*y*/, uint32_t& /*colour*/) { return false; }
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// Null when SDL's video cannot start or no window, renderer or texture can be made.
std::unique_ptr<Backend> MakeSdlBackend(int width, int height);

} // namespace Velmora::Ui
