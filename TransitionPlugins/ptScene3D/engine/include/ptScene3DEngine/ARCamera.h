// The scene's camera: the projection (a frustum from the field of view, the near and far planes and
// the aspect ratio) and the view (from a position towards a point of interest, turned by a roll
// angle), each value animatable by a channel.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARVector3f.h"

#include <array>
#include <cstdint>

namespace Velmora {

class ARInterpolator;

class ARCamera : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARCamera");
    // Channel codes: 0, 1, 2 position; 16, 17, 18 interest; 32 roll; 48 near plane; 49 far plane;
    // 50 field of view.
    static constexpr int kChannelCount = 10;

    ARCamera() = default;
    ARCamera(const ARCamera&) = delete;
    ARCamera& operator=(const ARCamera&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARCamera"); }
    // Multiplies the projection matrix by the frustum and the model-view matrix by the view; at a new
    // time the channels are evaluated first and the eye-space probe read back afterwards. Ignores the
    // enabled flag. A frustum GL would refuse (a field of view of 0, say) and a view with no direction
    // or no up vector are not sent: those matrices stay as they are.
    void Apply(int t) override;
    // Current values := rest values; direction := unit vector from the position to the interest.
    void Reset() override;

    // Rest and current value.
    void SetPosition(const ARVector3f& position);
    void SetInterest(const ARVector3f& interest);
    void SetRoll(float roll);
    // Vertical, radians.
    void SetFieldOfView(float fieldOfView);
    void SetNearPlane(float nearPlane);
    void SetFarPlane(float farPlane);
    void SetAspect(float aspect);
    // As ARLight's.
    void SetInterpolator(ARInterpolator* interpolator, uint32_t channel);
    // The non-null channels: position x, y, z, interest x, y, z, roll, near, far, field of view.
    ARArray<ARInterpolator*>& GetInterpolators();

    const ARVector3f& GetRestPosition() const { return restPosition_; }
    const ARVector3f& GetCurrentPosition() const { return position_; }
    // The world point (0, 0, 1) under the model-view matrix after the last full apply.
    const ARVector3f& GetEyeSpaceProbe() const { return eyeSpaceProbe_; }
    const ARVector3f& GetCurrentInterest() const { return interest_; }
    const ARVector3f& GetDirection() const { return direction_; }
    const ARVector3f& GetUpVector() const { return up_; }
    float GetFieldOfView() const { return fieldOfView_; }
    float GetNearPlane() const { return near_; }
    float GetFarPlane() const { return far_; }
    float GetAspect() const { return aspect_; }
    float GetRoll() const { return roll_; }

private:
    // The projection and the view of the current values.
    void SendMatrices();

    ARVector3f restPosition_{0.0f, 0.0f, 0.0f};
    ARVector3f restInterest_{0.0f, 0.0f, -1.0f};
    ARVector3f initialDirection_{0.0f, 0.0f, -1.0f};
    float restRoll_ = 0.0f;
    float restFieldOfView_ = 0.0f;
    float restNear_ = 1.0f;
    float restFar_ = 1000.0f;
    float restAspect_ = 1.0f;
    ARVector3f position_{0.0f, 0.0f, 0.0f};
    ARVector3f interest_{0.0f, 0.0f, -1.0f};
    ARVector3f direction_{0.0f, 0.0f, -1.0f};
    ARVector3f up_{0.0f, 1.0f, 0.0f};
    float roll_ = 0.0f;
    float fieldOfView_ = 0.0f;
    float near_ = 1.0f;
    float far_ = 1000.0f;
    float aspect_ = 1.0f;
    std::array<ARInterpolator*, kChannelCount> channels_{};
    ARVector3f eyeSpaceProbe_{0.0f, 0.0f, 1.0f};
    int32_t currentTime_ = -1;
    ARArray<ARInterpolator*> interpolators_;
};

} // namespace Velmora
