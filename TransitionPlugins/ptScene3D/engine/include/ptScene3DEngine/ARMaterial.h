// The surface of a primitive array: ambient, diffuse, specular and emissive colours, a specular power,
// a shading mode, an opacity and one texture, each colour component, the power and the transparency
// animatable by a channel. Applying it runs the colours through the rendered scene's colour matrix and
// hands them to GL as material parameters or as a flat colour, then applies the texture.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARContainer.h"

#include <array>
#include <cstdint>

namespace Velmora {

class ARInterpolator;
class ARTexture;

class ARMaterial : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARMaterial");
    // Channel codes: 0-2 ambient, 16-18 diffuse, 32-34 emissive red, green, blue; 64 power; 128-130
    // specular red, green, blue; 256 transparency.
    static constexpr int kChannelCount = 14;

    ARMaterial();
    ARMaterial(const ARMaterial&) = delete;
    ARMaterial& operator=(const ARMaterial&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARMaterial"); }
    // While enabled: the channels at `t` over the base values, the opacity (0.999 of it with a texture
    // that has alpha) times the renderer's, the colour matrix, the GL state of the shading mode, then
    // the texture.
    void Apply(int t) override;

    // Base and current colour.
    void SetAmbient(const ARColorf& colour);
    void SetDiffuse(const ARColorf& colour);
    void SetSpecular(const ARColorf& colour);
    void SetEmissive(const ARColorf& colour);
    // Clamped to 0..128.
    void SetPower(float power);
    // 1 unlit flat colour; 2 lit, local viewer and two sides; 4, 8, 16 lit, one-sided; 17 vertex colours;
    // other modes touch no lighting state.
    void SetShadingMode(int32_t mode) { shadingMode_ = mode; }
    int32_t GetShadingMode() const { return shadingMode_; }
    // The opacity the last apply worked out, before the renderer's; 1 before the first.
    float GetEffectiveOpacity() const { return effectiveOpacity_; }
    // Whether every fragment drawn with what the last apply set has alpha 1: enabled, a flat or lit
    // mode, an alpha of at least 1 after the renderer's opacity, and no texture, a disabled one or a
    // buffered picture (stored without alpha). False before the first apply.
    bool DrawsOnlyOpaque() const { return drawsOnlyOpaque_ != 0; }
    // Only slot 0 exists; other slots are ignored and answer null. Not owned.
    void SetTexture(ARTexture* texture, int index);
    ARTexture* GetTexture(int index) const;
    // Stores the channel and writes its value at the current time; null and codes outside the table
    // change nothing. Not owned.
    void SetInterpolator(ARInterpolator* interpolator, uint32_t channel);
    // The non-null channels: ambient, diffuse, emissive, power, specular, transparency.
    ARArray<ARInterpolator*>& GetInterpolators();

    const ARColorf& GetAmbient() const { return ambient_; }
    const ARColorf& GetDiffuse() const { return diffuse_; }
    const ARColorf& GetSpecular() const { return specular_; }
    const ARColorf& GetEmissive() const { return emissive_; }
    float GetPower() const { return power_; }
    float GetBasePower() const { return basePower_; }

private:
    // The current value a channel slot writes.
    void WriteChannel(int slot, float value);

    ARColorf baseAmbient_{0.2f, 0.2f, 0.2f, 1.0f};
    ARColorf baseDiffuse_{0.8f, 0.8f, 0.8f, 1.0f};
    ARColorf baseSpecular_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf baseEmissive_{0.0f, 0.0f, 0.0f, 1.0f};
    float basePower_ = 0.0f;
    ARColorf ambient_{0.2f, 0.2f, 0.2f, 1.0f};
    ARColorf diffuse_{0.8f, 0.8f, 0.8f, 1.0f};
    ARColorf specular_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf emissive_{0.0f, 0.0f, 0.0f, 1.0f};
    float power_ = 0.0f;
    int32_t shadingMode_ = 1;
    float effectiveOpacity_ = 1.0f;
    uint8_t drawsOnlyOpaque_ = 0;
    std::array<ARInterpolator*, kChannelCount> channels_{};
    ARArray<ARInterpolator*> interpolators_;
    ARTexture* texture_ = nullptr;
    int32_t currentTime_ = -1;
};

} // namespace Velmora
