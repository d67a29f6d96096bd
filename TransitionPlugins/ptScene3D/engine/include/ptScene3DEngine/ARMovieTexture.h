// A texture of a movie named by a source string, through its shared ARMovieTextureObject.
#pragma once

#include "ptScene3DEngine/ARMovieTextureObject.h"
#include "ptScene3DEngine/ARSharedTexture.h"

namespace Velmora {

class ARMovieTexture : public ARSharedTexture<ARMovieTextureObject> {
public:
    ARMovieTexture() = default;

    int GetClassId() const override { return HashTypeName("cARMovieTexture"); }
    // Through the object; without one, disables GL_TEXTURE_2D.
    void Bind(int t) override;
    // The object's texture-image size, else 0 x 0.
    ARDimension GetImageSize() const override;
    // The object's source frame size, else as GetImageSize.
    ARDimension GetTextureSize() const override;
};

} // namespace Velmora
