// An empty texture of its own, 2 x 2 RGBA at construction; the renderer keeps one that nothing binds.
#pragma once

#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARTexture.h"

#include <GL/gl.h>

#include <memory>

namespace Velmora {

class ARRenderTargetTexture : public ARTexture {
public:
    // Makes and specifies its 2 x 2 GL texture from a zero-filled picture.
    ARRenderTargetTexture();
    // Deletes the GL texture when the name is one.
    ~ARRenderTargetTexture() override;

    int GetClassId() const override { return HashTypeName("cARRenderTargetTexture"); }
    // Binds its texture with the texture matrix scaled by used over allocated size.
    void Bind(int t) override;
    void SetSource(const ARString&) override {}
    ARString GetSource() const override { return ARString(); }
    bool HasAlpha() const override { return false; }
    ARDimension GetImageSize() const override { return allocatedSize_; }
    void SetProjectionFlag(uint8_t flag) override { projection_ = flag; }
    uint8_t GetProjectionFlag() const override { return projection_; }

    ARDimension GetUsedSize() const { return usedSize_; }
    GLuint GetGlName() const { return glName_; }

private:
    uint8_t projection_ = 0;
    ARDimension usedSize_;
    ARDimension allocatedSize_;
    GLuint glName_ = 0;
    std::unique_ptr<ARImage> picture_;
};

} // namespace Velmora
