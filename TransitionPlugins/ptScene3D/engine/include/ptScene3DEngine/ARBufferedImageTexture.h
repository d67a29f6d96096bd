// The texture of pictures handed over in memory (the outgoing and incoming video frames of a scene
// change): it keeps its own copy of the picture and turns it into a GL texture of power-of-two storage
// on the first bind after the picture changed, with the texture matrix scaled to the picture's part.
// The GL texture is kept from frame to frame until the picture changes or it is released.
#pragma once

#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARVector2f.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>

namespace Velmora {

class ARBufferedImageTexture : public ARTexture {
public:
    // An empty picture: no pixels, 0 x 0, kind 0.
    ARBufferedImageTexture();
    // Deletes the GL texture when the name is one.
    ~ARBufferedImageTexture() override;
    ARBufferedImageTexture(const ARBufferedImageTexture&) = delete;
    ARBufferedImageTexture& operator=(const ARBufferedImageTexture&) = delete;

    int GetClassId() const override { return HashTypeName("cARBufferedImageTexture"); }
    // Keeps the GL texture: a picture handed over again unchanged is not uploaded again.
    void EndPass(int t) override;
    // Releases the GL texture (before the context it was made in goes); the next bind uploads again.
    void ReleaseGlTexture();
    // Uploads the picture when there is no GL texture or the picture changed since the last upload
    // (fitting it to the GL limit first when that was left for later), binds it and loads the texture matrix: identity, turned 180 degrees about X and
    // moved down by the scale's y when flipped, scaled to the picture's part of the storage. Without
    // pixels texturing is disabled.
    void Bind(int t) override;
    void SetSource(const ARString& source) override;
    ARString GetSource() const override { return source_; }
    bool HasAlpha() const override { return alpha_ != 0; }
    // The size of the picture last uploaded.
    ARDimension GetImageSize() const override { return pictureSize_; }
    void SetProjectionFlag(uint8_t flag) override { projection_ = flag; }
    uint8_t GetProjectionFlag() const override { return static_cast<uint8_t>(projection_ & 0xFF); }

    // Copies `size` pixels of `kind` (0 RGBA, 1 RGB, 2 BGR, 3 BGRA; other kinds are ignored), packed
    // row after row, into the own picture and shrinks it per axis to GL_MAX_TEXTURE_SIZE. Without a
    // current context the fit waits for the next bind. The GL texture is not touched; the same pixels
    // as the picture holds (kind, size and flip alike) change nothing.
    void SetPixels(const void* pixels, int kind, const ARDimension& size, bool flip);
    // The same with `other`'s pixels, kind, size and flip flag; nothing for null.
    void SetPicture(const ARImage* other);
    // Makes or fills the GL texture: storage of the smallest powers of two that hold `size` (1 or less
    // stays), internal format GL_RGB, the pixels read with rows packed. False, with the picture size
    // 0 x 0, without pixels.
    bool Upload(const void* pixels, const ARDimension& size, int kind, bool flip);

    const ARImage& GetPicture() const { return *picture_; }
    ARDimension GetStorageSize() const { return storageSize_; }
    const ARVector2f& GetCoordinateScale() const { return coordinateScale_; }
    bool IsFlipped() const { return flipVertical_ != 0; }
    GLuint GetGlName() const { return glName_; }
    int32_t GetLastBindTime() const { return lastBind_; }

private:
    // Shrinks the picture per axis to the current context's GL_MAX_TEXTURE_SIZE; without a current
    // context it marks the fit as pending.
    void FitToLimit();

    ARString source_;
    GLuint glName_ = 0;
    int32_t lastBind_ = -1;
    uint8_t alpha_ = 0;
    ARVector2f coordinateScale_{1.0f, 1.0f};
    uint8_t flipVertical_ = 0;
    ARDimension storageSize_;
    ARDimension pictureSize_;
    int32_t projection_ = 0;
    std::unique_ptr<ARImage> picture_;
    bool fitPending_ = false;
    // The GL texture holds the picture as it is.
    bool uploaded_ = false;
};

} // namespace Velmora
