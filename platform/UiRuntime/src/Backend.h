// The back ends that show the composed screen: headless (nothing shown) and SDL2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Ui {

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen image (bytes blue, green, red, unused; `stride` bytes a row).
    virtual bool Present(const uint8_t* bits, int width, int height, int stride) = 0;
    // The colour (0x00RRGGBB) last presented at (x, y), where the back end can read it back.
    virtual bool ReadPresentedPixel(int /*x*/, int /*y*/, uint32_t& /*colour*/) { return false; }
    // True when the display takes 720 by 480 YUY2 pictures (known once the back end started).
    virtual bool ShowsYuy2Pictures() const { return false; }
    // True when the back end shows frames: the runtime then presents the screen whenever it changed.
    virtual bool ShowsFrames() const { return false; }
    // How long the UI thread may wait before the back end wants to be polled (INFINITE: never).
    virtual uint32_t PollInterval() const { return 0xFFFFFFFFu; }
    // Takes the native window's events and feeds them to the runtime (input, resizes, drops), on the
    // UI thread; true when the window is to close (the program is asked to end).
    virtual bool Poll() { return false; }
    // The screen was resized: the native window follows.
    virtual void Resize(int /*width*/, int /*height*/) {}
    // Puts text on the system clipboard.
    virtual void SetSystemClipboardText(const std::u16string& /*text*/) {}
    // Shows the system cursor of an IDC_ number (another number: the arrow; 0xFFFE: none).
    virtual void ShowCursorShape(uint16_t /*systemCursor*/) {}
    // The native window's pixels as last presented (0x00RRGGBB, `width` a row), read back from it.
    virtual bool ReadFrame(std::vector<uint32_t>& /*pixels*/, int& /*width*/, int& /*height*/) {
        return false;
    }
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// Null when SDL's video cannot start or no window, renderer or texture can be made.
std::unique_ptr<Backend> MakeSdlBackend(int width, int height);
// The usable area of the display SDL2 would show on, in screen pixels at `scale`; false without one.
bool SdlDisplayWorkArea(int& width, int& height, int& scale);

} // namespace Velmora::Ui
