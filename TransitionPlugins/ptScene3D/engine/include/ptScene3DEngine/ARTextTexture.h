// A caption texture. It renders no glyphs: loading it fails and leaves its size 0 x 0, so applying it
// disables texturing.
#pragma once

#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARVector2f.h"

#include <GL/gl.h>

namespace Velmora {

class ARTextTexture : public ARTexture {
public:
    // Generates its GL texture name.
    ARTextTexture();
    // Deletes the GL texture when the name is one.
    ~ARTextTexture() override;

    int GetClassId() const override { return HashTypeName("cARTextTexture"); }
    // Binds its texture when it is one or loads; else disables GL_TEXTURE_2D.
    void Bind(int t) override;
    // The font face.
    void SetSource(const ARString& source) override { fontFace_ = source; }
    ARString GetSource() const override { return fontFace_; }
    bool HasAlpha() const override { return alpha_ != 0; }
    ARDimension GetImageSize() const override { return size_; }
    void SetProjectionFlag(uint8_t flag) override { projection_ = flag; }
    uint8_t GetProjectionFlag() const override { return projection_; }
    // Sets the size to 0 x 0 and fails.
    bool Load() override;

    virtual void SetFontSize(int32_t size) { fontSize_ = size; }
    virtual void SetTextColour(const ARColorf& colour) { textColour_ = colour; }
    virtual void SetBackgroundColour(const ARColorf& colour) { backgroundColour_ = colour; }

    void SetText(const ARString& text) { text_ = text; }
    const ARString& GetText() const { return text_; }
    int32_t GetFontSize() const { return fontSize_; }
    GLuint GetGlName() const { return glName_; }
    int32_t GetLastBindTime() const { return lastBind_; }

private:
    ARString text_;
    int32_t fontSize_ = 10;
    ARColorf textColour_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf backgroundColour_{1.0f, 1.0f, 1.0f, 1.0f};
    ARString fontFace_;
    GLuint glName_ = 0;
    int32_t lastBind_ = -1;
    uint8_t alpha_ = 0;
    ARVector2f scale_{1.0f, 1.0f};
    uint8_t flip_ = 0;
    ARDimension size_;
    uint8_t projection_ = 0;
};

} // namespace Velmora
