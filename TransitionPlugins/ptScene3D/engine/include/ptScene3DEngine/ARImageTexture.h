// A texture of a picture named by a source string, through its shared ARImageTextureObject.
#pragma once

#include "ptScene3DEngine/ARImageTextureObject.h"
#include "ptScene3DEngine/ARSharedTexture.h"

namespace Velmora {

class ARImageTexture : public ARSharedTexture<ARImageTextureObject> {
public:
    ARImageTexture() = default;

    int GetClassId() const override { return HashTypeName("cARImageTexture"); }
    // Without an object, or when the object has no texture and cannot prepare one, disables
    // GL_TEXTURE_2D; else binds the object's texture with the identity texture matrix.
    void Bind(int t) override;
    ARDimension GetImageSize() const override;
    ARDimension GetTextureSize() const override;
    // With an object, also marks it for reload.
    void SetContext(void* context) override;
};

} // namespace Velmora
