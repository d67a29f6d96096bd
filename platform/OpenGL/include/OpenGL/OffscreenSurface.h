// An OpenGL surface that is never shown: a desktop GL compatibility context on EGL's surfaceless
// platform with the software rasteriser (no display, no GPU), RGBA 8 bits a channel and a 24-bit depth
// buffer, drawn into an EGL pbuffer or into a framebuffer object in memory.
#pragma once

#include "OpenGL/OpenGLExport.h"

#include <memory>

namespace Velmora::Gl {

enum class SurfaceKind {
    Pbuffer, // an EGL pbuffer surface
    Memory,  // a framebuffer object of the context, with no EGL surface
};

// Read-back layouts of OffscreenSurface::ReadPixels, one unsigned byte a channel.
enum ReadFormat : int {
    kReadRgba = 1,
    kReadBgr = 2,
    kReadBgra = 3,
    kReadAbgr = 4, // any other value reads RGB
};

// False while VELMORA_GL_NO_PBUFFER is "1": surfaces are then made in memory.
OPENGL_API bool IsPbufferAllowed();

class OPENGL_API OffscreenSurface {
public:
    // A surface of `width` x `height` with its own context, current on the calling thread afterwards.
    // A pbuffer is tried first when `kind` asks for one and pbuffers are allowed, and a memory surface
    // is made when that fails or is not allowed; GetKind says which was made. Sizes beyond the
    // context's limits are clamped to them. Null for a width or height of 0 or less, or when no context
    // can be had.
    static std::unique_ptr<OffscreenSurface> Create(int width, int height, SurfaceKind kind);

    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;
    ~OffscreenSurface();

    // The size really made.
    int GetWidth() const;
    int GetHeight() const;
    SurfaceKind GetKind() const;
    // Makes the surface's context current on the calling thread; false when EGL refuses.
    bool MakeCurrent();
    // Reads `width` x `height` pixels from the lower-left corner, bottom row first, rows packed without
    // padding, into `buffer` (`width` x `height` x 3 or 4 bytes as `format` asks); the context is made
    // current on the calling thread first. False, leaving the buffer untouched, without a buffer, for a
    // width or height of 0 or less or beyond the surface's, or when the context cannot be made current.
    bool ReadPixels(void* buffer, int width, int height, int format);
    // GL_MAX_TEXTURE_SIZE of the surface's context, read when it was made.
    int GetMaxTextureSize() const;

private:
    struct State;
    explicit OffscreenSurface(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace Velmora::Gl
