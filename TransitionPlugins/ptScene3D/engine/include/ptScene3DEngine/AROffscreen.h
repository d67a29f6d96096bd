// The render thread's invisible drawing surface: an off-screen GL surface with its own context, in an
// EGL pbuffer when one may be used and can be made, else in memory; its pixels read back in five
// layouts.
#pragma once

#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARObject.h"

#include "OpenGL/OffscreenSurface.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Velmora {

class AROffscreen {
public:
    // Reported by no class: AROffscreen has no virtual operations.
    static constexpr int kTypeId = HashTypeName("iAROffscreen");

    // Makes the surface (Create); its context is current on the constructing thread afterwards, which
    // is the thread that draws and reads.
    AROffscreen(const ARDimension& size, bool usePbuffer);
    AROffscreen(const AROffscreen&) = delete;
    AROffscreen& operator=(const AROffscreen&) = delete;
    ~AROffscreen();

    // True at once while there is a surface. Else makes one of the held size: a pbuffer when
    // `usePbuffer` and Gl::IsPbufferAllowed(), in memory when that is refused or fails. On failure the
    // held size becomes 0 x 0.
    bool Create(bool usePbuffer);
    // Reads `size` pixels from the lower-left corner, bottom row first, rows packed: format 1 RGBA,
    // 2 BGR, 3 BGRA, 4 ABGR, any other RGB. False, the buffer untouched, without a buffer or surface,
    // or for a size of 0 or less or beyond the surface's.
    bool ReadPixels(void* buffer, const ARDimension& size, int format);
    // The size of the surface really made (clamped to the context's limits); 0 x 0 after a failure.
    ARDimension GetSize() const;
    // The kind of surface made; none without a surface.
    std::optional<Gl::SurfaceKind> GetKind() const;
    // Deletes the surface and its context.
    void Release();

private:
    mutable std::mutex lock_;
    std::unique_ptr<Gl::OffscreenSurface> surface_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace Velmora
