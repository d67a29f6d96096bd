// The image and movie textures and the shared texture objects behind them.
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARImageTextureObject.h"
#include "ptScene3DEngine/ARMovieTexture.h"
#include "ptScene3DEngine/ARMovieTextureObject.h"

#include "OpenGL/GlApi.h"

#include "TextureNames.h"

namespace Velmora {

ARImageTextureObject::~ARImageTextureObject() {
    DeleteTextureName(glName_);
}

// Setting a name asks for a reload even when the name is unchanged.
void ARImageTextureObject::SetSourceName(const ARString& name) {
    sourceName_ = name;
    MarkForReload();
}

// Makes a new GL name when the current one is not a texture. The call that takes up a pending
// reload zeroes both sizes and returns false; with none pending it returns true.
bool ARImageTextureObject::Prepare() {
    const Gl::Api& gl = Gl::GetApi();
    if (!gl.IsTexture(glName_)) {
        GLuint name = 0;
        gl.GenTextures(1, &name);
        glName_ = name;
    }
    if (reloadPending_) {
        reloadPending_ = 0;
        imageSize_ = ARDimension(0, 0);
        textureSize_ = ARDimension(0, 0);
        return false;
    }
    return true;
}

// Prepare takes up the flag at once, so both sizes read 0 x 0 when this returns.
void ARImageTextureObject::MarkForReload() {
    reloadPending_ = 1;
    Prepare();
}

ARMovieTextureObject::ARMovieTextureObject() {
    Gl::GetApi().GenTextures(1, &glName_);
}

ARMovieTextureObject::~ARMovieTextureObject() {
    DeleteTextureName(glName_);
}

void ARMovieTextureObject::SetSourceName(const ARString& name) {
    sourceName_ = name;
    Load();
}

bool ARMovieTextureObject::Load() {
    textureImageSize_ = ARDimension(0, 0);
    return false;
}

// t is kept as the frame index only when the texture is bound; the early return leaves the
// previous index.
void ARMovieTextureObject::Bind(int t) {
    const Gl::Api& gl = Gl::GetApi();
    if (!gl.IsTexture(glName_) && !Load()) {
        gl.Disable(GL_TEXTURE_2D);
        return;
    }
    frameIndex_ = t;
    gl.BindTexture(GL_TEXTURE_2D, glName_);
    LoadTextureMatrix(flip_ != 0, scale_.x, scale_.y);
}

void ARImageTexture::Bind(int t) {
    const Gl::Api& gl = Gl::GetApi();
    if (!object_) {
        gl.Disable(GL_TEXTURE_2D);
        return;
    }
    // Recorded before the texture is checked, so the time also moves on when texturing ends up
    // disabled.
    object_->SetLastBindTime(t);
    if (gl.IsTexture(object_->GetGlName()) || object_->Prepare()) {
        gl.BindTexture(GL_TEXTURE_2D, object_->GetGlName());
        gl.MatrixMode(GL_TEXTURE);
        // Image coordinates are used unscaled, so a matrix left by a scaled or flipped texture
        // must be cleared. The modelview mode is then restored for later matrix calls.
        gl.LoadIdentity();
        gl.MatrixMode(GL_MODELVIEW);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
}

ARDimension ARImageTexture::GetImageSize() const {
    return object_ ? object_->GetImageSize() : ARDimension(0, 0);
}

ARDimension ARImageTexture::GetTextureSize() const {
    return object_ ? object_->GetTextureSize() : GetImageSize();
}

// A shared object is marked for reload even when the context passed is the one already set.
void ARImageTexture::SetContext(void* context) {
    ARSharedTexture::SetContext(context);
    if (object_) {
        object_->MarkForReload();
    }
}

void ARMovieTexture::Bind(int t) {
    if (!object_) {
        Gl::GetApi().Disable(GL_TEXTURE_2D);
        return;
    }
    object_->Bind(t);
}

ARDimension ARMovieTexture::GetImageSize() const {
    return object_ ? object_->GetTextureImageSize() : ARDimension(0, 0);
}

// Gives the source frame's size, which is a separate value from the object's texture image size;
// without an object both getters give 0 x 0.
ARDimension ARMovieTexture::GetTextureSize() const {
    return object_ ? object_->GetSourceFrameSize() : GetImageSize();
}

} // namespace Velmora
