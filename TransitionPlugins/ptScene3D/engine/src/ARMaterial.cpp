/*
 * Turns a material's colours, power and animated channels into fixed-function GL state. The colour
 * and power setters write a base value and a working copy; Apply starts again from the base
 * values, lays the channels' values at t over them, settles the alpha, and sends the colours
 * through the current scene's colour matrix and offset. Apply also computes effectiveOpacity_ and
 * drawsOnlyOpaque_, so a caller such as ARModel has to run it before reading them for that frame.
 */
#include "ptScene3DEngine/ARMaterial.h"

#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARTexture.h"

#include "OpenGL/GlApi.h"

#include "SceneMath.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace {

// A channel's place in this table is its slot, and WriteChannel depends on the order: 0 to 2
// ambient, 3 to 5 diffuse, 6 to 8 emissive, 9 power, 10 to 12 specular, 13 opacity. Channel 33,
// for example, has slot 7, the emissive green.
constexpr std::array<uint32_t, ARMaterial::kChannelCount> kMaterialChannels = {0,  1,  2,  16,  17,  18,  32,
                                                                               33, 34, 64, 128, 129, 130, 256};
constexpr int kPowerSlot = 9;
constexpr int kTransparencySlot = 13;

using Matrix3 = std::array<std::array<double, 3>, 3>;

constexpr Matrix3 kIdentity3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Colours are row vectors here (see Adjusted), so in Multiply(a, b) the step a acts first and b
// second.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 result{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
    return result;
}

Matrix3 RotationX(double sn, double cs) {
    return {{{1, 0, 0}, {0, cs, sn}, {0, -sn, cs}}};
}
Matrix3 RotationY(double sn, double cs) {
    return {{{cs, 0, -sn}, {0, 1, 0}, {sn, 0, cs}}};
}
Matrix3 RotationZ(double sn, double cs) {
    return {{{cs, sn, 0}, {-sn, cs, 0}, {0, 0, 1}}};
}
Matrix3 ShearZ(double dx, double dy) {
    return {{{1, 0, dx}, {0, 1, dy}, {0, 0, 1}}};
}

// The three weights add up to 1, so greys pass through Saturation unchanged.
constexpr double kWeightRed = 0.3086;
constexpr double kWeightGreen = 0.6094;
constexpr double kWeightBlue = 0.082;

// The luminance-preserving rotation about the grey axis by `degrees`.
Matrix3 HueRotation(double degrees) {
    Matrix3 q = kIdentity3;
    // These two rotations turn the grey axis onto z: (1, 1, 1) becomes (1, 0, 1.414) and then (0,
    // 0, 1.732).
    q = Multiply(q, RotationX(0.70710677f, 0.70710677f));
    q = Multiply(q, RotationY(-0.57735026f, 0.8164966f));
    // The luminance weights in the rotated axes. Shearing by lx / lz and ly / lz makes luminance
    // depend on z alone, so the turn about z that follows cannot change it.
    const double lx = kWeightRed * q[0][0] + kWeightGreen * q[1][0] + kWeightBlue * q[2][0];
    const double ly = kWeightRed * q[0][1] + kWeightGreen * q[1][1] + kWeightBlue * q[2][1];
    const double lz = kWeightRed * q[0][2] + kWeightGreen * q[1][2] + kWeightBlue * q[2][2];
    const double dx = lx / lz;
    const double dy = ly / lz;
    q = Multiply(q, ShearZ(dx, dy));
    const double radians = degrees * 0.0174533f;
    q = Multiply(q, RotationZ(std::sin(radians), std::cos(radians)));
    // The shear and the two rotations are undone in reverse order with opposite signs, so 0
    // degrees gives the identity apart from rounding.
    q = Multiply(q, ShearZ(-dx, -dy));
    q = Multiply(q, RotationY(0.57735026f, 0.8164966f));
    q = Multiply(q, RotationX(-0.70710677f, 0.70710677f));
    return q;
}

// Mixes each component with the luminance: s = 1 changes nothing, s = 0 gives grey. At 0.5, pure
// red (1, 0, 0) becomes about (0.654, 0.154, 0.154).
Matrix3 Saturation(double s) {
    const double u = 1.0 - s;
    return {{{s + u * kWeightRed, u * kWeightRed, u * kWeightRed},
             {u * kWeightGreen, s + u * kWeightGreen, u * kWeightGreen},
             {u * kWeightBlue, u * kWeightBlue, s + u * kWeightBlue}}};
}

// The matrix's elements as single-precision reals.
Matrix3 Rounded(const Matrix3& m) {
    Matrix3 result{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[r][c] = static_cast<float>(m[r][c]);
        }
    }
    return result;
}

// `colour` as a row vector times `m`, plus `offset`; alpha `alpha`.
std::array<GLfloat, 4> Adjusted(const ARColorf& colour, const Matrix3& m, const ARVector4f& offset, float alpha) {
    std::array<GLfloat, 4> out{};
    for (int c = 0; c < 3; ++c) {
        out[static_cast<size_t>(c)] = static_cast<float>(colour.red * m[0][c] + colour.green * m[1][c] +
                                                         colour.blue * m[2][c]) +
                                      offset[c];
    }
    out[3] = alpha;
    return out;
}

float& ColourComponent(ARColorf& colour, int component) {
    return component == 0 ? colour.red : component == 1 ? colour.green : colour.blue;
}

void CopyColour(ARColorf& target, const ARColorf& source) {
    target.red = source.red;
    target.green = source.green;
    target.blue = source.blue;
    target.alpha = source.alpha;
}

} // namespace

ARMaterial::ARMaterial() = default;

void ARMaterial::SetAmbient(const ARColorf& colour) {
    CopyColour(baseAmbient_, colour);
    CopyColour(ambient_, colour);
}

void ARMaterial::SetDiffuse(const ARColorf& colour) {
    CopyColour(baseDiffuse_, colour);
    CopyColour(diffuse_, colour);
}

void ARMaterial::SetSpecular(const ARColorf& colour) {
    CopyColour(baseSpecular_, colour);
    CopyColour(specular_, colour);
}

void ARMaterial::SetEmissive(const ARColorf& colour) {
    CopyColour(baseEmissive_, colour);
    CopyColour(emissive_, colour);
}

void ARMaterial::SetPower(float power) {
    basePower_ = std::clamp(power, 0.0f, 128.0f);
    power_ = basePower_;
}

void ARMaterial::SetTexture(ARTexture* texture, int index) {
    if (index == 0) {
        texture_ = texture;
    }
}

ARTexture* ARMaterial::GetTexture(int index) const {
    return index == 0 ? texture_ : nullptr;
}

// In the first nine slots, slot % 3 picks red, green or blue: 4 is the diffuse green. Specular
// starts at 10, so 11 is its green. The working values change, not the base ones.
void ARMaterial::WriteChannel(int slot, float value) {
    if (slot < 9) {
        ARColorf& colour = slot < 3 ? ambient_ : slot < 6 ? diffuse_ : emissive_;
        ColourComponent(colour, slot % 3) = value;
    } else if (slot == kPowerSlot) {
        power_ = value;
    } else if (slot < kTransparencySlot) {
        ColourComponent(specular_, slot - 10) = value;
    } else {
        effectiveOpacity_ = value;
        ambient_.alpha = diffuse_.alpha = specular_.alpha = emissive_.alpha = value;
    }
}

// When StoreChannel reports a value for currentTime_, the working field takes it at once instead
// of waiting for the next Apply.
void ARMaterial::SetInterpolator(ARInterpolator* interpolator, uint32_t channel) {
    const int slot = ChannelSlot(kMaterialChannels, channel);
    float value = 0.0f;
    if (StoreChannel(channels_, slot, interpolator, currentTime_, value)) {
        WriteChannel(slot, value);
    }
}

ARArray<ARInterpolator*>& ARMaterial::GetInterpolators() {
    CollectChannels(channels_, interpolators_);
    return interpolators_;
}

void ARMaterial::Apply(int t) {
    // Cleared before the early return, so a disabled material does not claim to be opaque.
    drawsOnlyOpaque_ = 0;
    if (enabled_ != 1) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    currentTime_ = t;
    gl.Disable(GL_TEXTURE_1D);
    gl.Disable(GL_TEXTURE_2D);

    ARRenderer* renderer = ARRenderer::GetInstance();
    ARScene* scene = renderer ? renderer->GetCurrentScene() : nullptr;
    ARVector4f scale(1.0f, 1.0f, 1.0f, 1.0f);
    ARVector4f offset(0.0f, 0.0f, 0.0f, 0.0f);
    float saturation = 1.0f;
    bool hueStep = false;
    float hueDegrees = 0.0f;
    if (scene) {
        scale = scene->GetColourScale();
        offset = scene->GetColourOffset();
        saturation = scene->GetColourFactor();
        hueDegrees = scene->GetColourAngle() * kDegreesPerRadian;
        // A negative angle skips the hue step; 0 still runs it.
        hueStep = hueDegrees >= 0.0f;
    }

    // A channel writes only its own component. Starting from the base keeps a component whose
    // channel was removed from holding its last animated value.
    CopyColour(ambient_, baseAmbient_);
    CopyColour(diffuse_, baseDiffuse_);
    CopyColour(specular_, baseSpecular_);
    CopyColour(emissive_, baseEmissive_);
    power_ = basePower_;
    float opacity = baseDiffuse_.alpha;
    for (int slot = 0; slot < kChannelCount; ++slot) {
        ARInterpolator* channel = channels_[static_cast<size_t>(slot)];
        if (!channel) {
            continue;
        }
        const float value = channel->evaluate(t);
        if (slot == kTransparencySlot) {
            // The opacity channel replaces the base diffuse alpha; the two are not multiplied.
            opacity = value;
        } else {
            WriteChannel(slot, value);
        }
    }
    if (texture_ && texture_->HasAlpha()) {
        // Pulls a full opacity of 1 down to 0.999, so a texture with alpha is not counted as
        // opaque below.
        opacity *= 0.999f;
    }
    // Kept without the renderer's opacity, because ARModel multiplies that in itself. With 0.5 for
    // each, effectiveOpacity_ is 0.5 and alpha 0.25.
    effectiveOpacity_ = opacity;
    const float alpha = opacity * (renderer ? renderer->GetCurrentOpacity() : 1.0f);
    ambient_.alpha = diffuse_.alpha = specular_.alpha = emissive_.alpha = alpha;
    // Modes 1 to 16 give every fragment `alpha` (GL clamps it to 1) times the texel's; a buffered
    // picture's texels have alpha 1. Other modes leave the colour to the vertices or to whatever was
    // set before, and other textures may carry alpha.
    const bool flatOrLit = shadingMode_ == 1 || shadingMode_ == 2 || shadingMode_ == 4 || shadingMode_ == 8 ||
                           shadingMode_ == 16;
    const bool opaqueTexels = !texture_ || !texture_->IsEnabled() ||
                              (texture_->GetTypeId() == ARBufferedImageTexture::kTypeId && !texture_->HasAlpha());
    drawsOnlyOpaque_ = flatOrLit && alpha >= 1.0f && opaqueTexels ? 1 : 0;

    // Scale acts first, then hue, then saturation; Adjusted adds the offset last. Each matrix is
    // rounded to single precision between the products.
    Matrix3 m = Rounded({{{scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}}});
    if (hueStep) {
        m = Rounded(Multiply(m, Rounded(HueRotation(hueDegrees))));
    }
    m = Rounded(Multiply(m, Rounded(Saturation(saturation))));

    switch (shadingMode_) {
    case 1: {
        gl.Disable(GL_COLOR_MATERIAL);
        gl.Disable(GL_LIGHTING);
        const auto colour = Adjusted(diffuse_, m, offset, alpha);
        gl.Color4fv(colour.data());
        break;
    }
    case 2:
    case 4:
    case 8:
    case 16: {
        // Among the lit modes, mode 2 alone uses a local viewer and two-sided lighting.
        const float flag = shadingMode_ == 2 ? 1.0f : 0.0f;
        gl.Enable(GL_LIGHTING);
        gl.LightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, flag);
        gl.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, flag);
        const auto ambient = Adjusted(ambient_, m, offset, alpha);
        const auto diffuse = Adjusted(diffuse_, m, offset, alpha);
        const auto specular = Adjusted(specular_, m, offset, alpha);
        const auto emission = Adjusted(emissive_, m, offset, alpha);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.data());
        gl.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission.data());
        // GL refuses a shininess outside 0..128; an animated power can leave it.
        const GLfloat shininess[1] = {std::clamp(power_, 0.0f, 128.0f)};
        gl.Materialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
        break;
    }
    case 17:
        // No colour is sent in mode 17: ARModel sends one with each vertex.
        gl.Disable(GL_LIGHTING);
        break;
    default:
        break;
    }
    if (texture_) {
        texture_->Apply(t);
    }
}

} // namespace Velmora
