// The base of the engine's textures: the common apply step that enables texturing, binds the texture
// and sets its filtering, wrapping and coordinate generation by the mapping mode; and the
// nearest-neighbour resampling of a picture.
#pragma once

#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARString.h"

#include <cstdint>

namespace Velmora {

class ARImage;

class ARTexture : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARTexture");

    // Every texture class answers ARTexture's identifier.
    int GetTypeId() const override { return kTypeId; }
    // Disables GL_TEXTURE_2D when not enabled; otherwise enables it (GL_MODULATE), binds the texture,
    // sets GL_LINEAR filtering and, by the mapping mode taken unsigned: 0 nothing more; 1 to 3
    // GL_CLAMP with generation off; 4, 5 GL_REPEAT with generation off; 6, 7 GL_REPEAT with sphere
    // mapping of S and T; 8 and above (negative modes too) GL_REPEAT with object-linear S and T.
    void Apply(int t) override;

    // Binds the GL texture and sets the texture matrix, or disables GL_TEXTURE_2D with nothing to show.
    virtual void Bind(int t) = 0;
    virtual void SetSource(const ARString& source) = 0;
    virtual ARString GetSource() const = 0;
    virtual bool HasAlpha() const = 0;
    virtual ARDimension GetImageSize() const = 0;
    virtual void SetProjectionFlag(uint8_t flag) = 0;
    virtual uint8_t GetProjectionFlag() const = 0;
    virtual ARDimension GetTextureSize() const { return GetImageSize(); }
    virtual void MovieCommand1() {}
    virtual void MovieCommand2() {}
    virtual void MovieCommand3() {}
    virtual void MovieCommand4() {}
    virtual void MovieSeek(int32_t) {}
    virtual float MovieGetReal() { return 0.0f; }
    virtual bool Load() { return false; }

    // The dotXSI mapping type, 0 to 7; default 3.
    void SetMappingMode(int32_t mode) { mappingMode_ = mode; }
    int32_t GetMappingMode() const { return mappingMode_; }

protected:
    ARTexture() = default;
    // The base's own context pointer, for textures that keep none elsewhere.
    void* baseContext_ = nullptr;

private:
    int32_t mappingMode_ = 3;
};

// Resamples `image` in place to `size`, nearest neighbour: target pixel (j, i) takes source column
// trunc(j x source width / target width) of source row trunc(i x source height / target height).
// Nothing for no picture or one of that size already.
void ResampleImage(ARImage* image, const ARDimension& size);

// Loads the texture matrix: identity; when `flip`, turned 180 degrees about X and moved down by
// scale.y; scaled by (scale.x, scale.y, 1). The model-view matrix is selected again afterwards.
void LoadTextureMatrix(bool flip, float scaleX, float scaleY);

} // namespace Velmora
