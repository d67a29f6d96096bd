// The scene's fog: GL's fog mode, hint, density, start, end, colour index and colour.
#pragma once

#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARContainer.h"

#include <GL/gl.h>

namespace Velmora {

class ARFog : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARFog");

    ARFog() = default;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARFog"); }
    // Disabled: only disables GL_FOG. Else enables it and sends the hint, mode, density, start, end,
    // index and colour.
    void Apply(int t) override;

    // GL_LINEAR (dotXSI type 0) or GL_EXP (1).
    void SetMode(GLenum mode) { mode_ = mode; }
    // GL_FASTEST (dotXSI hint 0) or GL_NICEST (1).
    void SetHint(GLenum hint) { hint_ = hint; }
    void SetStart(float start) { start_ = start; }
    void SetEnd(float end) { end_ = end; }
    void SetColour(const ARColorf& colour) { colour_ = colour; }

    GLenum GetMode() const { return mode_; }
    GLenum GetHint() const { return hint_; }

private:
    GLenum mode_ = GL_LINEAR;
    GLenum hint_ = GL_FASTEST;
    float density_ = 1.0f;
    float start_ = 0.0f;
    float end_ = 0.0f;
    float colourIndex_ = 0.0f;
    ARColorf colour_{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Velmora
