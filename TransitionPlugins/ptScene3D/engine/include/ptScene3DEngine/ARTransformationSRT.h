// The local transformation of a model: a scaling, rotations about X, Y and Z and a translation, each
// component animatable by a channel. Applying it multiplies GL's current matrix by T x Rz x Ry x Rx x S.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARTranslationf.h"

#include <array>
#include <cstdint>

namespace Velmora {

class ARInterpolator;

class ARTransformationSRT : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARTransformationSRT");

    // Channel codes: 0, 1, 2 scaling x, y, z; 16, 17, 18 rotation x, y, z (radians); 32, 33, 34
    // translation x, y, z.
    static constexpr int kChannelCount = 9;

    // Scaling 1, 1, 1, no rotation, no translation.
    ARTransformationSRT();
    // Rest and current values take `other`'s rest values; the channels are shared; the current time
    // is -1 and the interpolator list empty.
    ARTransformationSRT(const ARTransformationSRT& other);
    ARTransformationSRT& operator=(const ARTransformationSRT&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARTransformationSRT"); }
    // "scaling" and the rest scaling, "\nrotation" and the rest rotation, "\ntranslation" and the rest
    // translation, stored as the object's text.
    ARString* ToString() override;
    // While enabled: at a new time `t` the channels are evaluated into the current values; then
    // glTranslatef, glRotatef about z, y and x (degrees) and glScalef of the current values.
    void Apply(int t) override;
    // Current values := rest values.
    void Reset() override;

    // Each sets the rest and the current value.
    void SetTransformation(const ARScalingf& scaling, const ARRotationf& rotation,
                           const ARTranslationf& translation);
    void SetScaling(const ARScalingf& scaling);
    void SetRotation(const ARRotationf& rotation);
    void SetTranslation(const ARTranslationf& translation);
    // Stores the channel and writes its value at the current time into the current value; a null
    // interpolator or a code outside the table changes nothing. Not owned.
    void SetInterpolator(ARInterpolator* interpolator, uint32_t channel);

    // The values of the component's channels at `time`, written into the current value; the stored
    // current time stays.
    const ARScalingf& EvaluateScaling(int time);
    const ARRotationf& EvaluateRotation(int time);
    const ARTranslationf& EvaluateTranslation(int time);

    // The non-null channels, scaling x, y, z, rotation x, y, z, translation x, y, z.
    ARArray<ARInterpolator*>& GetInterpolators();

    const ARScalingf& GetRestScaling() const { return restScaling_; }
    const ARRotationf& GetRestRotation() const { return restRotation_; }
    const ARTranslationf& GetRestTranslation() const { return restTranslation_; }
    const ARScalingf& GetScaling() const { return scaling_; }
    const ARRotationf& GetRotation() const { return rotation_; }
    const ARTranslationf& GetTranslation() const { return translation_; }
    int GetCurrentTime() const { return currentTime_; }

private:
    // Channels 3k to 3k + 2 (k: 0 scaling, 1 rotation, 2 translation) at `time` into `target`.
    void EvaluateComponent(int component, int time, ARVector3f& target);

    ARScalingf restScaling_{1.0f, 1.0f, 1.0f};
    ARRotationf restRotation_{0.0f, 0.0f, 0.0f};
    ARTranslationf restTranslation_{0.0f, 0.0f, 0.0f};
    ARScalingf scaling_{1.0f, 1.0f, 1.0f};
    ARRotationf rotation_{0.0f, 0.0f, 0.0f};
    ARTranslationf translation_{0.0f, 0.0f, 0.0f};
    int32_t currentTime_ = -1;
    std::array<ARInterpolator*, kChannelCount> channels_{};
    ARArray<ARInterpolator*> interpolators_;
};

} // namespace Velmora
