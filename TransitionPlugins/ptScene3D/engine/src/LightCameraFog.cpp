// The light and its slot table, the camera and the fog.
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARMatrix44f.h"

#include "OpenGL/GlApi.h"

#include "SceneMath.h"

#include <cmath>

namespace Velmora {
namespace {

// The light-slot table; touched only under the engine lock.
std::array<uint8_t, kLightSlotCount>& LightSlots() {
    // Built zeroed on first use. An entry of 0 is free and 1 is taken.
    static std::array<uint8_t, kLightSlotCount> slots{};
    return slots;
}

float& Channel(ARColorf& c, int channel) {
    return channel == 0 ? c.red : channel == 1 ? c.green : c.blue;
}

// Slots 0 to 2 are position, 3 to 5 interest, 6 to 8 diffuse colour and 9 the cut-off.
// SetInterpolator and Apply both index by this order.
constexpr std::array<uint32_t, ARLight::kChannelCount> kLightChannels = {0, 1, 2, 16, 17, 18, 64, 65, 66, 128};
// Slots 0 to 2 are position and 3 to 5 interest; 6 to 9 are roll, near plane, far plane and field
// of view.
constexpr std::array<uint32_t, ARCamera::kChannelCount> kCameraChannels = {0, 1, 2, 16, 17, 18, 32, 48, 49, 50};

void Light4(const Gl::Api& gl, GLenum light, GLenum name, float a, float b, float c, float d) {
    const GLfloat values[4] = {a, b, c, d};
    gl.Lightfv(light, name, values);
}

} // namespace

// Call this only when no light is alive: a living light keeps its slot_ and clears that entry on
// destruction, even if a newer light has taken it meanwhile.
void ResetLightSlots() {
    LightSlots().fill(0);
}

// Takes the lowest free slot, so the slot of a destroyed light is used again first.
ARLight::ARLight() {
    auto& slots = LightSlots();
    for (int i = 0; i < kLightSlotCount; ++i) {
        if (slots[static_cast<size_t>(i)] == 0) {
            slots[static_cast<size_t>(i)] = 1;
            slot_ = i;
            break;
        }
    }
    // Eight lights are all that fixed-function GL guarantees. A light with a higher slot, or with
    // none, falls back to GL_LIGHT0 and shares it with slot 0.
    glLight_ = slot_ >= 0 && slot_ < 8 ? static_cast<GLenum>(GL_LIGHT0 + slot_) : GL_LIGHT0;
}

ARLight::~ARLight() {
    if (slot_ < 0) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    // A light from slot 8 up must not disable GL_LIGHT0, which belongs to slot 0. Without a
    // current context there is no GL state to change, but the table entry is still freed below.
    if (slot_ < 8 && gl.HasCurrentContext()) {
        gl.Disable(glLight_);
    }
    LightSlots()[static_cast<size_t>(slot_)] = 0;
}

void ARLight::UpdateDirection() {
    restDirection_ = restInterest_ - ARVector3f(restPosition_.x, restPosition_.y, restPosition_.z);
    direction_ = interest_ - ARVector3f(position_.x, position_.y, position_.z);
}

void ARLight::SetAmbient(const ARColorf& colour) {
    restAmbient_ = colour;
    ambient_ = colour;
}

void ARLight::SetDiffuse(const ARColorf& colour) {
    restDiffuse_ = colour;
    diffuse_ = colour;
}

void ARLight::SetSpecular(const ARColorf& colour) {
    restSpecular_ = colour;
    specular_ = colour;
}

void ARLight::SetPositionXYZ(const ARVector3f& position) {
    // A w of 1 makes this a positional light in GL; SetPosition keeps the caller's w, where 0
    // means a directional one.
    restPosition_ = ARVector4f(position.x, position.y, position.z, 1.0f);
    position_ = restPosition_;
}

void ARLight::SetPosition(const ARVector4f& position) {
    restPosition_ = ARVector4f(position.x, position.y, position.z, position.w);
    position_ = restPosition_;
    UpdateDirection();
}

void ARLight::SetInterest(const ARVector3f& interest) {
    restInterest_ = ARVector3f(interest.x, interest.y, interest.z);
    interest_ = restInterest_;
    UpdateDirection();
}

void ARLight::SetCutOff(float cutOff) {
    restCutOff_ = cutOff;
    cutOff_ = cutOff;
}

// The current value follows at once, the rest value doesn't change. Channel 65 has slot 7, so it
// sets component 1 of the diffuse colour, green.
void ARLight::SetInterpolator(ARInterpolator* interpolator, uint32_t channel) {
    const int slot = ChannelSlot(kLightChannels, channel);
    float value = 0.0f;
    if (!StoreChannel(channels_, slot, interpolator, currentTime_, value)) {
        return;
    }
    if (slot < 3) {
        position_[slot] = value;
    } else if (slot < 6) {
        VectorAxis(interest_, slot - 3) = value;
    } else if (slot < 9) {
        Channel(diffuse_, slot - 6) = value;
    } else {
        cutOff_ = value;
    }
}

ARArray<ARInterpolator*>& ARLight::GetInterpolators() {
    CollectChannels(channels_, interpolators_);
    return interpolators_;
}

void ARLight::Apply(int t) {
    // Recorded even while the light is disabled, so that SetInterpolator passes on the latest
    // tick.
    currentTime_ = t;
    if (enabled_ != 1) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    gl.Enable(GL_LIGHTING);
    gl.Enable(glLight_);
    gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer_ != 0 ? 1 : 0);
    gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided_ != 0 ? 1 : 0);

    // Work starts from copies of the rest values, and channels overwrite only what they drive. A
    // component without a channel is therefore sent at its rest value.
    ARColorf diffuse = restDiffuse_;
    ARColorf specular = restSpecular_;
    ARVector4f position(restPosition_.x, restPosition_.y, restPosition_.z, restPosition_.w);
    ARVector3f interest(restInterest_.x, restInterest_.y, restInterest_.z);
    float cutOff = restCutOff_ * kDegreesPerRadian;
    // To GL 180 means no cone at all, and an angle just short of it is not accepted. A rest value
    // of 3.14 radians is about 179.9 degrees and becomes 180.
    if (cutOff > 179.0f) {
        cutOff = 180.0f;
    }
    // With a target the light is sent as directional, since w is 0, and the position and interest
    // channels are not evaluated. Colour and cut-off channels still are.
    if (target_) {
        position.w = 0.0f;
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            if (ARInterpolator* channel = channels_[static_cast<size_t>(axis)]) {
                position[axis] = position_[axis] = channel->evaluate(t);
            }
            if (ARInterpolator* channel = channels_[static_cast<size_t>(axis + 3)]) {
                VectorAxis(interest, axis) = VectorAxis(interest_, axis) = channel->evaluate(t);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (ARInterpolator* channel = channels_[static_cast<size_t>(c + 6)]) {
            const float value = channel->evaluate(t);
            // A colour channel drives diffuse and specular together, so the light's highlights
            // follow its colour. The specular_ member is left alone.
            Channel(diffuse_, c) = Channel(diffuse, c) = Channel(specular, c) = value;
        }
    }
    if (ARInterpolator* cone = channels_[9]) {
        cutOff_ = cone->evaluate(t);
        cutOff = cutOff_ * kDegreesPerRadian;
    }
    direction_ = interest - ARVector3f(position.x, position.y, position.z);

    Light4(gl, glLight_, GL_AMBIENT, restAmbient_.red, restAmbient_.green, restAmbient_.blue, restAmbient_.alpha);
    Light4(gl, glLight_, GL_DIFFUSE, diffuse.red, diffuse.green, diffuse.blue, diffuse.alpha);
    Light4(gl, glLight_, GL_SPECULAR, specular.red, specular.green, specular.blue, specular.alpha);
    // GL transforms the position and the spot direction by the modelview matrix current at the
    // call, so the camera's view must already be in place when the light is applied.
    Light4(gl, glLight_, GL_POSITION, position.x, position.y, position.z, position.w);
    const GLfloat direction[3] = {direction_.x, direction_.y, direction_.z};
    gl.Lightfv(glLight_, GL_SPOT_DIRECTION, direction);
    gl.Lightfv(glLight_, GL_SPOT_CUTOFF, &cutOff);
    gl.Lightfv(glLight_, GL_SPOT_EXPONENT, &exponent_);
}

void ARCamera::SetPosition(const ARVector3f& position) {
    restPosition_ = ARVector3f(position.x, position.y, position.z);
    position_ = restPosition_;
}

void ARCamera::SetInterest(const ARVector3f& interest) {
    restInterest_ = ARVector3f(interest.x, interest.y, interest.z);
    interest_ = restInterest_;
}

void ARCamera::SetRoll(float roll) {
    restRoll_ = roll_ = roll;
}

void ARCamera::SetFieldOfView(float fieldOfView) {
    restFieldOfView_ = fieldOfView_ = fieldOfView;
}

void ARCamera::SetNearPlane(float nearPlane) {
    restNear_ = near_ = nearPlane;
}

void ARCamera::SetFarPlane(float farPlane) {
    restFar_ = far_ = farPlane;
}

void ARCamera::SetAspect(float aspect) {
    restAspect_ = aspect_ = aspect;
}

void ARCamera::SetInterpolator(ARInterpolator* interpolator, uint32_t channel) {
    const int slot = ChannelSlot(kCameraChannels, channel);
    float value = 0.0f;
    if (!StoreChannel(channels_, slot, interpolator, currentTime_, value)) {
        return;
    }
    // The order must match slots 6 to 9 of kCameraChannels. Channel 49 has slot 8, so it reaches
    // index 2, far_.
    float* const scalars[] = {&roll_, &near_, &far_, &fieldOfView_};
    if (slot < 3) {
        VectorAxis(position_, slot) = value;
    } else if (slot < 6) {
        VectorAxis(interest_, slot - 3) = value;
    } else {
        *scalars[slot - 6] = value;
    }
}

ARArray<ARInterpolator*>& ARCamera::GetInterpolators() {
    CollectChannels(channels_, interpolators_);
    return interpolators_;
}

// Apply runs this before evaluating, so that parameters without a channel return to rest on each
// new tick. up_ is not touched here.
void ARCamera::Reset() {
    position_ = restPosition_;
    interest_ = restInterest_;
    roll_ = restRoll_;
    fieldOfView_ = restFieldOfView_;
    near_ = restNear_;
    far_ = restFar_;
    aspect_ = restAspect_;
    direction_ = Normalised(interest_ - position_);
}

// Frustum and LookAt multiply onto the current matrices and nothing is loaded first, so the caller
// must have set both to their starting state. The matrix mode is left at modelview.
void ARCamera::SendMatrices() {
    const Gl::Api& gl = Gl::GetApi();
    gl.MatrixMode(GL_PROJECTION);
    // Half the height of the near plane, from a vertical field of view in radians. With near_ 1, a
    // field of 1.5708 and aspect 1.5, top is about 1 and right about 1.5.
    const float top = near_ * std::tan(fieldOfView_ * 0.5f);
    const float right = top * aspect_;
    // GL refuses a frustum with no width or height, a plane at or behind the eye or planes that meet;
    // the projection then stays as it is.
    if (top != 0.0f && right != 0.0f && near_ > 0.0f && far_ > 0.0f && near_ != far_ && std::isfinite(top) &&
        std::isfinite(right)) {
        gl.Frustum(-right, right, -top, top, near_, far_);
    }
    gl.MatrixMode(GL_MODELVIEW);
    const ARVector3f none(0.0f, 0.0f, 0.0f);
    // No view direction exists when eye and interest coincide, nor an orientation without an up
    // vector; the modelview matrix then stays as it is.
    if (!(interest_ - position_ == none) && !(up_ == none)) {
        gl.LookAt(position_.x, position_.y, position_.z, interest_.x, interest_.y, interest_.z, up_.x, up_.y,
                  up_.z);
    }
}

void ARCamera::Apply(int t) {
    // Nothing is evaluated again for the same tick, but the matrices must be sent for each draw.
    if (t == currentTime_) {
        SendMatrices();
        return;
    }
    currentTime_ = t;
    ARCamera::Reset();
    for (int axis = 0; axis < 3; ++axis) {
        EvaluateChannel(channels_[static_cast<size_t>(axis)], t, VectorAxis(position_, axis));
        EvaluateChannel(channels_[static_cast<size_t>(axis + 3)], t, VectorAxis(interest_, axis));
    }
    EvaluateChannel(channels_[6], t, roll_);
    EvaluateChannel(channels_[7], t, near_);
    EvaluateChannel(channels_[8], t, far_);
    EvaluateChannel(channels_[9], t, fieldOfView_);

    direction_ = Normalised(interest_ - position_);
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kPi = 3.1415927f;
    float heading = 0.0f;
    // atan covers only half a turn, so half a turn is added when z is negative: x = 1, z = -1
    // gives -0.785 + 3.142 = 2.356. At z = 0 the quotient doesn't exist, and a heading just short
    // of a quarter turn stands in.
    if (direction_.z != 0.0f) {
        heading = std::atan(direction_.x / direction_.z);
        if (direction_.z < 0.0f) {
            heading += kPi;
        }
    } else {
        heading = direction_.x >= 0.0f ? kHalfPi - 0.01f : 0.01f - kHalfPi;
    }
    // Roll 0 gives (0, 1, 0). Otherwise up_ leans sideways, at right angles to the horizontal
    // heading: with heading 0 and a roll of a quarter turn it is (1, 0, 0).
    up_ = Normalised(ARVector3f(std::sin(roll_) * std::cos(-heading), std::cos(roll_),
                                std::sin(roll_) * std::sin(-heading)));
    SendMatrices();

    // This has to follow SendMatrices, because it reads back the modelview matrix just built. The
    // identity is what remains if GL writes nothing.
    GLfloat modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Gl::GetApi().GetFloatv(GL_MODELVIEW_MATRIX, modelView);
    eyeSpaceProbe_ = ARMatrix44f(modelView, true).TransformPoint(ARVector3f(0.0f, 0.0f, 1.0f));
}

void ARFog::Apply(int) {
    const Gl::Api& gl = Gl::GetApi();
    // GL keeps its fog state between draws, so a disabled fog must switch it off and not merely
    // return.
    if (enabled_ == 0) {
        gl.Disable(GL_FOG);
        return;
    }
    gl.Enable(GL_FOG);
    gl.Hint(GL_FOG_HINT, hint_);
    gl.Fogi(GL_FOG_MODE, static_cast<GLint>(mode_));
    gl.Fogf(GL_FOG_DENSITY, density_);
    gl.Fogf(GL_FOG_START, start_);
    gl.Fogf(GL_FOG_END, end_);
    gl.Fogf(GL_FOG_INDEX, colourIndex_);
    const GLfloat colour[4] = {colour_.red, colour_.green, colour_.blue, colour_.alpha};
    gl.Fogfv(GL_FOG_COLOR, colour);
}

} // namespace Velmora
