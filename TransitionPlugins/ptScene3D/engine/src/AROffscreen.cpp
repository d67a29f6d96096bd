/*
 * Owns an off-screen GL surface and guards it, together with its recorded size, by one mutex. The
 * constructor tries to create the surface at once; a failure shows as a size of 0 by 0 and an
 * empty kind.
 */
#include "ptScene3DEngine/AROffscreen.h"

namespace Velmora {

AROffscreen::AROffscreen(const ARDimension& size, bool usePbuffer) : width_(size.width), height_(size.height) {
    Create(usePbuffer);
}

AROffscreen::~AROffscreen() {
    Release();
}

bool AROffscreen::Create(bool usePbuffer) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (surface_) {
        return true;
    }
    surface_ = Gl::OffscreenSurface::Create(width_, height_,
                                            usePbuffer ? Gl::SurfaceKind::Pbuffer : Gl::SurfaceKind::Memory);
    if (!surface_) {
        width_ = height_ = 0;
        return false;
    }
    // The size kept is the one the surface reports, not the one requested.
    width_ = surface_->GetWidth();
    height_ = surface_->GetHeight();
    return true;
}

bool AROffscreen::ReadPixels(void* buffer, const ARDimension& size, int format) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!buffer || !surface_) {
        return false;
    }
    return surface_->ReadPixels(buffer, size.width, size.height, format);
}

ARDimension AROffscreen::GetSize() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return ARDimension(width_, height_);
}

std::optional<Gl::SurfaceKind> AROffscreen::GetKind() const {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!surface_) {
        return std::nullopt;
    }
    return surface_->GetKind();
}

void AROffscreen::Release() {
    const std::lock_guard<std::mutex> hold(lock_);
    // Only the surface goes: GetKind then returns nullopt and ReadPixels false, while GetSize
    // still reports the last recorded size.
    surface_.reset();
}

} // namespace Velmora
