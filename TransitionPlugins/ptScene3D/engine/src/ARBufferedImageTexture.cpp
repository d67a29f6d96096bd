/*
 * Keeps a picture in memory and turns it into a GL texture when it is bound. SetPixels and
 * SetPicture change the stored picture and clear uploaded_; Bind notices that, finishes a size fit
 * still pending, and has Upload send the pixels. Upload also works out coordinateScale_, the part
 * of the power-of-two storage that the picture covers, which Bind hands on with the flip for the
 * texture matrix. Because the picture stays in memory, ReleaseGlTexture can drop the GL name and a
 * later Bind builds the texture again.
 */
#include "ptScene3DEngine/ARBufferedImageTexture.h"

#include "OpenGL/GlApi.h"

#include "TextureNames.h"

#include <algorithm>
#include <cstring>

namespace Velmora {
namespace {

GLenum UploadFormat(int kind) {
    switch (kind) {
    case ARImage::kRgba:
        return GL_RGBA;
    case ARImage::kBgr:
        return Gl::kBgr;
    case ARImage::kBgra:
        return Gl::kBgra;
    default:
        return GL_RGB;
    }
}

bool IsPictureKind(int kind) {
    return kind >= ARImage::kRgba && kind <= ARImage::kBgra;
}

} // namespace

ARBufferedImageTexture::ARBufferedImageTexture() : picture_(std::make_unique<ARImage>()) {}

ARBufferedImageTexture::~ARBufferedImageTexture() {
    DeleteTextureName(glName_);
}

void ARBufferedImageTexture::SetSource(const ARString& source) {
    if (source != source_) {
        source_ = ARString(source.GetText());
    }
}

void ARBufferedImageTexture::SetPixels(const void* pixels, int kind, const ARDimension& size, bool flip) {
    if (!IsPictureKind(kind)) {
        return;
    }
    // Computed in 64 bits: 40000 x 40000 x 4 is 6.4 billion and would overflow an int.
    const int64_t bytes = int64_t{size.width} * size.height * ARImage::BytesPerPixel(kind);
    // Setting the picture that is already held keeps uploaded_ and so costs no new upload. Kind,
    // size, flip and byte count are compared first, so memcmp does not read past the stored bytes.
    if (pixels && bytes > 0 && picture_->GetKind() == kind && picture_->GetImageSize() == size &&
        picture_->GetFlip() == flip && picture_->GetByteCount() == bytes &&
        std::memcmp(picture_->GetPixels(), pixels, static_cast<size_t>(bytes)) == 0) {
        return;
    }
    uploaded_ = false;
    picture_->SetPixels(static_cast<const uint8_t*>(pixels), kind, size, flip);
    FitToLimit();
}

void ARBufferedImageTexture::SetPicture(const ARImage* other) {
    if (!other || other == picture_.get()) {
        return;
    }
    SetPixels(other->GetPixels(), other->GetKind(), other->GetImageSize(), other->GetFlip());
}

void ARBufferedImageTexture::FitToLimit() {
    const Gl::Api& gl = Gl::GetApi();
    // The limit can only be asked of a current context; without one the fit waits for Bind.
    fitPending_ = !gl.HasCurrentContext();
    if (fitPending_) {
        return;
    }
    GLint limit = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (limit <= 0) {
        return;
    }
    const ARDimension size = picture_->GetImageSize();
    // Each side is cut on its own: 5000 x 1000 under a limit of 4096 becomes 4096 x 1000.
    const ARDimension fitted(std::min(size.width, limit), std::min(size.height, limit));
    if (fitted != size) {
        ResampleImage(picture_.get(), fitted);
    }
}

bool ARBufferedImageTexture::Upload(const void* pixels, const ARDimension& size, int kind, bool flip) {
    if (!pixels || size.width <= 0 || size.height <= 0) {
        pictureSize_ = ARDimension(0, 0);
        return false;
    }
    const Gl::Api& gl = Gl::GetApi();
    // IsTexture is false for name 0 and for a name this context does not know; both cases get a
    // new name.
    if (!gl.IsTexture(glName_)) {
        gl.GenTextures(1, &glName_);
    }
    flipVertical_ = flip ? 1 : 0;
    pictureSize_ = ARDimension(size.width, size.height);
    if (storageSize_ != pictureSize_) {
        storageSize_ = ARDimension(ARImage::StorageExtent(size.width), ARImage::StorageExtent(size.height));
    }
    // A picture of power-of-two extents is its own storage and goes up whole, the first time too.
    const bool reallocate = storageSize_ != pictureSize_;
    if (storageSize_.width != 0 && storageSize_.height != 0) {
        // A 640 x 480 picture lies in 1024 x 512 storage, so the scale is 0.625 by 0.9375 and
        // coordinates up to 1 stop at the picture's edge.
        coordinateScale_ = ARVector2f(static_cast<float>(size.width) / static_cast<float>(storageSize_.width),
                                      static_cast<float>(size.height) / static_cast<float>(storageSize_.height));
    }
    alpha_ = 0;
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLenum format = UploadFormat(kind);
    // The picture's rows are packed: read them so, whatever their byte length, and put GL's default back.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (reallocate) {
        // Null pixels only reserve the storage; the picture then fills its corner at 0, 0. The
        // internal format is GL_RGB, so any alpha in the pixels is not kept.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, storageSize_.width, storageSize_.height, 0, format,
                      GL_UNSIGNED_BYTE, nullptr);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, format, GL_UNSIGNED_BYTE, pixels);
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size.width, size.height, 0, format, GL_UNSIGNED_BYTE, pixels);
    }
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

void ARBufferedImageTexture::Bind(int t) {
    const Gl::Api& gl = Gl::GetApi();
    lastBind_ = t;
    if (!uploaded_ || !gl.IsTexture(glName_)) {
        if (fitPending_) {
            FitToLimit();
        }
        const ARDimension size = picture_->GetImageSize();
        const int64_t needed = int64_t{size.width} * size.height * ARImage::BytesPerPixel(picture_->GetKind());
        const bool whole = size.width > 0 && size.height > 0 && picture_->GetByteCount() >= needed;
        // Fewer bytes than the size calls for count as no picture. Upload then fails, texturing
        // goes off and uploaded_ is not set, so the next Bind tries again.
        if (!Upload(whole ? picture_->GetPixels() : nullptr, size, picture_->GetKind(), picture_->GetFlip())) {
            gl.Disable(GL_TEXTURE_2D);
            return;
        }
        uploaded_ = true;
    }
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    LoadTextureMatrix(flipVertical_ != 0, coordinateScale_.x, coordinateScale_.y);
}

void ARBufferedImageTexture::EndPass(int) {}

void ARBufferedImageTexture::ReleaseGlTexture() {
    DeleteTextureName(glName_);
    glName_ = 0;
    uploaded_ = false;
}

} // namespace Velmora
