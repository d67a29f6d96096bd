// The stand-in for a transition picture ("VIDEO_0", "VIDEO_1"): a texture that carries only the
// picture's name, with no image and no GL texture, until the scene cache links the real texture of
// that name.
#pragma once

#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARVector2f.h"

namespace Velmora {

class ARVideoTexture : public ARTexture {
public:
    ARVideoTexture() = default;

    int GetClassId() const override { return HashTypeName("cARVideoTexture"); }
    // Binds nothing.
    void Bind(int) override {}
    void SetSource(const ARString& source) override;
    ARString GetSource() const override { return source_; }
    bool HasAlpha() const override { return false; }
    // 0 x 0, and so is the texture size.
    ARDimension GetImageSize() const override { return ARDimension(0, 0); }
    // The texture's option flag of the dotXSI file.
    void SetProjectionFlag(uint8_t flag) override { option_ = flag != 0; }
    uint8_t GetProjectionFlag() const override { return option_ ? 1 : 0; }

    // (1, 1) unless set.
    const ARVector2f& GetCoordinateScale() const { return coordinateScale_; }
    void SetCoordinateScale(const ARVector2f& scale) { coordinateScale_ = scale; }

private:
    ARVector2f coordinateScale_{1.0f, 1.0f};
    bool option_ = false;
    ARString source_;
};

} // namespace Velmora
