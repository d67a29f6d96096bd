// The GL texture that the image textures naming one source with one mapping mode share. It uploads no
// pixels.
#pragma once

#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARSharedTextureObject.h"

#include <GL/gl.h>

namespace Velmora {

class ARImageTextureObject : public ARSharedTextureObject<ARImageTextureObject> {
public:
    ARImageTextureObject() = default;
    // Deletes the GL texture when the name is one.
    ~ARImageTextureObject() override;

    // Marks a reload and prepares a GL name.
    void SetSourceName(const ARString& name);
    // Makes a GL name when the stored one is not a texture; with a reload pending, clears it and both
    // sizes and returns false; else true.
    bool Prepare();
    void MarkForReload();
    bool IsReloadPending() const { return reloadPending_ != 0; }

    GLuint GetGlName() const { return glName_; }
    ARDimension GetImageSize() const { return imageSize_; }
    ARDimension GetTextureSize() const { return textureSize_; }
    void SetLastBindTime(int32_t t) { lastBind_ = t; }
    int32_t GetLastBindTime() const { return lastBind_; }

private:
    GLuint glName_ = 0;
    ARDimension imageSize_;
    ARDimension textureSize_;
    uint8_t reloadPending_ = 1;
    int32_t lastBind_ = -1;
};

} // namespace Velmora
