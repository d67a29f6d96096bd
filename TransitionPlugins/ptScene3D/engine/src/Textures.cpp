// The texture base's apply step, the text and render-target textures and the resampler.
#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARRenderTargetTexture.h"
#include "ptScene3DEngine/ARTextTexture.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARVideoTexture.h"

#include "OpenGL/GlApi.h"

#include "TextureNames.h"

#include <cstring>
#include <vector>

namespace Velmora {
namespace {

// Sets the bound texture's parameters, so the texture must be bound first.
void SetWrap(const Gl::Api& gl, GLint wrap) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// S and T generated with `mode` (0: no generation), R and Q never.
void SetGeneration(const Gl::Api& gl, GLint mode) {
    if (mode != 0) {
        gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
        gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
        gl.Enable(GL_TEXTURE_GEN_S);
        gl.Enable(GL_TEXTURE_GEN_T);
    } else {
        gl.Disable(GL_TEXTURE_GEN_S);
        gl.Disable(GL_TEXTURE_GEN_T);
    }
    gl.Disable(GL_TEXTURE_GEN_R);
    gl.Disable(GL_TEXTURE_GEN_Q);
}

// The resampler's copy of the source pixels, grown to the largest copy and never shrunk.
std::vector<uint8_t>& ScratchBuffer() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

} // namespace

void DeleteTextureName(GLuint name) {
    // Zero is skipped before any GL call, so an object that never got a name can be destroyed
    // without touching GL.
    if (name != 0 && Gl::GetApi().IsTexture(name)) {
        Gl::GetApi().DeleteTextures(1, &name);
    }
}

// Runs once per use of the texture: it enables texturing, lets the subclass bind, then sets
// filters, wrapping and coordinate generation from the mapping mode. Bind may disable texturing
// again when it has nothing to show.
void ARTexture::Apply(int t) {
    const Gl::Api& gl = Gl::GetApi();
    if (!IsEnabled()) {
        gl.Disable(GL_TEXTURE_2D);
        return;
    }
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Must come before the filter and wrap calls, which act on whichever texture is bound.
    Bind(t);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // As an unsigned value, a negative mode becomes very large and takes the last branch, like any
    // mode above 7.
    const uint32_t mode = static_cast<uint32_t>(mappingMode_);
    // Mode 0 leaves wrapping and coordinate generation as the previous texture set them.
    if (mode == 0) {
        return;
    }
    if (mode <= 3) {
        SetWrap(gl, GL_CLAMP);
        SetGeneration(gl, 0);
    } else if (mode <= 5) {
        SetWrap(gl, GL_REPEAT);
        SetGeneration(gl, 0);
    } else if (mode <= 7) {
        SetWrap(gl, GL_REPEAT);
        SetGeneration(gl, GL_SPHERE_MAP);
    } else {
        SetWrap(gl, GL_REPEAT);
        SetGeneration(gl, GL_OBJECT_LINEAR);
    }
}

// GL applies the last matrix call first, so a coordinate is scaled, then shifted, then turned.
// With flip, v becomes scaleY * (1 - v): for a scaleY of 0.9375, 0 maps to 0.9375 and 1 maps to 0.
// The modelview mode is current on return.
void LoadTextureMatrix(bool flip, float scaleX, float scaleY) {
    const Gl::Api& gl = Gl::GetApi();
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    if (flip) {
        gl.Rotatef(180.0f, 1.0f, 0.0f, 0.0f);
        gl.Translatef(0.0f, -scaleY, 0.0f);
    }
    gl.Scalef(scaleX, scaleY, 1.0f);
    gl.MatrixMode(GL_MODELVIEW);
}

// Resizes by nearest neighbour in the image itself, keeping its pixel kind. A null image or one
// that already has the size is left alone.
void ResampleImage(ARImage* image, const ARDimension& size) {
    if (!image || image->GetImageSize() == size) {
        return;
    }
    const ARDimension source = image->GetImageSize();
    const int bytesPerPixel = ARImage::BytesPerPixel(image->GetKind());
    const size_t sourceBytes = static_cast<size_t>(image->GetByteCount());
    // All calls share this buffer, so two resamples must not run at the same time.
    std::vector<uint8_t>& scratch = ScratchBuffer();
    if (scratch.size() < sourceBytes) {
        scratch.resize(sourceBytes);
    }
    if (sourceBytes > 0) {
        // The source pixels are saved first because Resize prepares the image's own storage for
        // the new size.
        std::memcpy(scratch.data(), image->GetPixels(), sourceBytes);
    }
    uint8_t* target = image->Resize(size.width, size.height, bytesPerPixel);
    // The size is read back rather than taken from the request, so the loops stay within what
    // Resize really made.
    const ARDimension made = image->GetImageSize();
    if (!target || made.width <= 0 || made.height <= 0 || source.width <= 0 || source.height <= 0) {
        return;
    }
    const float ratioX = static_cast<float>(source.width) / static_cast<float>(made.width);
    const float ratioY = static_cast<float>(source.height) / static_cast<float>(made.height);
    for (int32_t i = 0; i < made.height; ++i) {
        // Truncation picks the source row: going from 4 rows to 2, the ratio is 2 and rows 0 and 2
        // are taken. The limit keeps float rounding from stepping past the last row.
        const int32_t row = std::min(static_cast<int32_t>(ratioY * static_cast<float>(i)), source.height - 1);
        for (int32_t j = 0; j < made.width; ++j) {
            const int32_t column =
                std::min(static_cast<int32_t>(ratioX * static_cast<float>(j)), source.width - 1);
            std::memcpy(target + (static_cast<size_t>(i) * made.width + j) * bytesPerPixel,
                        scratch.data() + (static_cast<size_t>(row) * source.width + column) * bytesPerPixel,
                        static_cast<size_t>(bytesPerPixel));
        }
    }
}

ARTextTexture::ARTextTexture() {
    Gl::GetApi().GenTextures(1, &glName_);
}

ARTextTexture::~ARTextTexture() {
    DeleteTextureName(glName_);
}

void ARTextTexture::Bind(int t) {
    const Gl::Api& gl = Gl::GetApi();
    // The time is recorded even when no texture can be bound.
    lastBind_ = t;
    if (!gl.IsTexture(glName_) && !Load()) {
        gl.Disable(GL_TEXTURE_2D);
        return;
    }
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    LoadTextureMatrix(flip_ != 0, scale_.x, scale_.y);
}

bool ARTextTexture::Load() {
    size_ = ARDimension(0, 0);
    return false;
}

// Starts as a cleared 2 x 2 RGBA texture, so the name has valid storage before anything is
// rendered into it. The texture stays bound on return, while texturing is switched off.
ARRenderTargetTexture::ARRenderTargetTexture() : usedSize_(2, 2), allocatedSize_(2, 2) {
    const Gl::Api& gl = Gl::GetApi();
    gl.Enable(GL_TEXTURE_2D);
    gl.GenTextures(1, &glName_);
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    picture_ = std::make_unique<ARImage>();
    uint8_t* pixels = picture_->Resize(2, 2, 4);
    std::memset(pixels, 0, static_cast<size_t>(picture_->GetCapacity()));
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.Disable(GL_TEXTURE_2D);
}

ARRenderTargetTexture::~ARRenderTargetTexture() {
    DeleteTextureName(glName_);
}

void ARRenderTargetTexture::Bind(int) {
    const Gl::Api& gl = Gl::GetApi();
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    // Maps coordinate 1 to the edge of the used part: 300 used of 512 allocated gives 0.5859375.
    // If either allocated side is 0 the matrix stays the identity, which avoids dividing by zero.
    if (allocatedSize_.width != 0 && allocatedSize_.height != 0) {
        gl.Scalef(static_cast<float>(usedSize_.width) / static_cast<float>(allocatedSize_.width),
                  static_cast<float>(usedSize_.height) / static_cast<float>(allocatedSize_.height), 1.0f);
    }
    gl.MatrixMode(GL_MODELVIEW);
}

void ARVideoTexture::SetSource(const ARString& source) {
    // Passing the texture's own source changes nothing; otherwise a new string is built from the
    // text of the given one.
    if (&source != &source_) {
        source_ = ARString(source.GetText());
    }
}

} // namespace Velmora
