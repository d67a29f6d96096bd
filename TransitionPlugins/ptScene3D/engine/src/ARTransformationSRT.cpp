/*
 * Multiplies a scale, a rotation and a translation onto the current GL matrix, with any of the
 * nine components optionally driven by an interpolator. Each part exists twice: a rest value
 * written by the setters and a current value that evaluation overwrites and Reset restores. The
 * channels lie in one array, three per part in the order scaling, rotation, translation, so slot /
 * 3 picks the part and slot % 3 the axis. Apply evaluates them when the tick changes and sends the
 * current values on every enabled call.
 */
#include "ptScene3DEngine/ARTransformationSRT.h"

#include "ptScene3DEngine/ARString.h"

#include "OpenGL/GlApi.h"

#include "SceneMath.h"

#include <string>

namespace Velmora {
namespace {

// The position of a channel number in this table is its slot in channels_, so the order must stay
// as it is. Channel 17 stands at index 4, which is rotation about y.
constexpr std::array<uint32_t, ARTransformationSRT::kChannelCount> kChannels = {0, 1, 2, 16, 17, 18, 32, 33, 34};

} // namespace

ARTransformationSRT::ARTransformationSRT() = default;

// The copy starts in the rest pose: its current values come from the other object's rest values,
// not from wherever its animation stands. The channel entries are copied as they are.
ARTransformationSRT::ARTransformationSRT(const ARTransformationSRT& other)
    : ARContainer(other), restScaling_(other.restScaling_), restRotation_(other.restRotation_),
      restTranslation_(other.restTranslation_), scaling_(other.restScaling_), rotation_(other.restRotation_),
      translation_(other.restTranslation_), channels_(other.channels_) {}

ARString* ARTransformationSRT::ToString() {
    ARScalingf scaling = restScaling_;
    ARRotationf rotation = restRotation_;
    ARTranslationf translation = restTranslation_;
    std::string text = "scaling";
    text += scaling.ToString()->GetText();
    text += "\nrotation";
    text += rotation.ToString()->GetText();
    text += "\ntranslation";
    text += translation.ToString()->GetText();
    return SetText(text.c_str());
}

// Component 0 is scaling, 1 rotation and 2 translation. Component 1 with axis 2 reads slot 5 and
// writes the z angle through the reference to target.
void ARTransformationSRT::EvaluateComponent(int component, int time, ARVector3f& target) {
    for (int axis = 0; axis < 3; ++axis) {
        EvaluateChannel(channels_[static_cast<size_t>(component * 3 + axis)], time, VectorAxis(target, axis));
    }
}

void ARTransformationSRT::Apply(int t) {
    if (enabled_ != 1) {
        return;
    }
    // A repeated tick skips only the evaluation. The matrix calls below must still run, because
    // they multiply onto whatever matrix is current at this draw.
    if (t != currentTime_) {
        currentTime_ = t;
        EvaluateComponent(0, t, scaling_.scale);
        EvaluateComponent(1, t, rotation_.angles);
        EvaluateComponent(2, t, translation_.offset);
    }
    // GL applies the last call to a vertex first: scale, then the turns about x, y and z, then the
    // move. Swapping calls changes the result. Angles are kept in radians, while GL wants degrees.
    const Gl::Api& gl = Gl::GetApi();
    gl.Translatef(translation_.offset.x, translation_.offset.y, translation_.offset.z);
    gl.Rotatef(rotation_.angles.z * kDegreesPerRadian, 0.0f, 0.0f, 1.0f);
    gl.Rotatef(rotation_.angles.y * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    gl.Rotatef(rotation_.angles.x * kDegreesPerRadian, 1.0f, 0.0f, 0.0f);
    gl.Scalef(scaling_.scale.x, scaling_.scale.y, scaling_.scale.z);
}

// currentTime_ stays, so an Apply for the tick already evaluated sends these rest values.
void ARTransformationSRT::Reset() {
    scaling_.scale = restScaling_.scale;
    rotation_.angles = restRotation_.angles;
    translation_.offset = restTranslation_.offset;
}

void ARTransformationSRT::SetTransformation(const ARScalingf& scaling, const ARRotationf& rotation,
                                            const ARTranslationf& translation) {
    SetScaling(scaling);
    SetRotation(rotation);
    SetTranslation(translation);
}

void ARTransformationSRT::SetScaling(const ARScalingf& scaling) {
    restScaling_.scale = scaling.scale;
    scaling_.scale = scaling.scale;
}

void ARTransformationSRT::SetRotation(const ARRotationf& rotation) {
    restRotation_.angles = rotation.angles;
    rotation_.angles = rotation.angles;
}

void ARTransformationSRT::SetTranslation(const ARTranslationf& translation) {
    restTranslation_.offset = translation.offset;
    translation_.offset = translation.offset;
}

// A refused channel changes nothing. Otherwise the value handed back becomes current at once,
// without waiting for the next Apply, and the rest value is kept. Channel 33 has slot 7, so it
// goes to translation_.offset, axis 7 % 3 = 1.
void ARTransformationSRT::SetInterpolator(ARInterpolator* interpolator, uint32_t channel) {
    const int slot = ChannelSlot(kChannels, channel);
    float value = 0.0f;
    if (!StoreChannel(channels_, slot, interpolator, currentTime_, value)) {
        return;
    }
    ARVector3f& target = slot < 3 ? scaling_.scale : slot < 6 ? rotation_.angles : translation_.offset;
    VectorAxis(target, slot % 3) = value;
}

// Evaluates on every call without looking at or updating currentTime_. The reference is to the
// member, so a later evaluation changes what the caller sees.
const ARScalingf& ARTransformationSRT::EvaluateScaling(int time) {
    EvaluateComponent(0, time, scaling_.scale);
    return scaling_;
}

const ARRotationf& ARTransformationSRT::EvaluateRotation(int time) {
    EvaluateComponent(1, time, rotation_.angles);
    return rotation_;
}

const ARTranslationf& ARTransformationSRT::EvaluateTranslation(int time) {
    EvaluateComponent(2, time, translation_.offset);
    return translation_;
}

ARArray<ARInterpolator*>& ARTransformationSRT::GetInterpolators() {
    CollectChannels(channels_, interpolators_);
    return interpolators_;
}

} // namespace Velmora
