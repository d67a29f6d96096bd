// The GL texture that the movie textures naming one source with one mapping mode share. This engine
// attaches no movie source, so loading always fails and binding disables texturing.
#pragma once

#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARSharedTextureObject.h"

#include <GL/gl.h>

namespace Velmora {

class ARMovieTextureObject : public ARSharedTextureObject<ARMovieTextureObject> {
public:
    // Generates its GL texture name.
    ARMovieTextureObject();
    // Deletes the GL texture when the name is one.
    ~ARMovieTextureObject() override;

    // Sets the name and loads the movie at once.
    void SetSourceName(const ARString& name);
    // Without a movie source: the texture-image size becomes 0 x 0 and loading fails.
    bool Load();
    // Disables GL_TEXTURE_2D when the name is not a texture and loading fails; else binds it with the
    // texture matrix (flipped).
    void Bind(int t);

    GLuint GetGlName() const { return glName_; }
    ARDimension GetTextureImageSize() const { return textureImageSize_; }
    ARDimension GetSourceFrameSize() const { return sourceFrameSize_; }

private:
    GLuint glName_ = 0;
    int32_t frameIndex_ = -1;
    uint8_t flip_ = 1;
    ARDimension textureImageSize_;
    ARDimension textureSize_;
    ARDimension sourceFrameSize_;
};

} // namespace Velmora
