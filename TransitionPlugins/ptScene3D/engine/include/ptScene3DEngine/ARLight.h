// A light of the scene: one of GL's eight lights, set from colours, a position, a point of interest and
// a spot cut-off, each animatable by a channel; and the process-wide table of light slots.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>

namespace Velmora {

class ARInterpolator;

// The flags of the light-slot table, all clear at load.
constexpr int kLightSlotCount = 3377;

// Clears the whole light-slot table; the scene builder calls it at the start of every build.
void ResetLightSlots();

class ARLight : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARLight");
    // Channel codes: 0, 1, 2 position; 16, 17, 18 interest; 64, 65, 66 colour red, green, blue (diffuse
    // and specular); 128 cone (cut-off, radians).
    static constexpr int kChannelCount = 10;

    // Takes the first clear flag of the table: flags 0 to 7 give GL_LIGHT0 to GL_LIGHT7, later ones
    // GL_LIGHT0; with every flag set it takes none and uses GL_LIGHT0.
    ARLight();
    // With a current context disables its GL light when it took one of the first eight flags; clears
    // the flag it took and no other.
    ~ARLight() override;
    ARLight(const ARLight&) = delete;
    ARLight& operator=(const ARLight&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARLight"); }
    // Stores the time; while enabled enables lighting and the light, sets the light model's local
    // viewer and two sides, and sends the colours, position, spot direction, cut-off (degrees, 180 for
    // a rest cut-off above 179) and exponent, animated by the channels.
    void Apply(int t) override;

    // Rest and current values.
    void SetAmbient(const ARColorf& colour);
    void SetDiffuse(const ARColorf& colour);
    void SetSpecular(const ARColorf& colour);
    // The position with w = 1.
    void SetPositionXYZ(const ARVector3f& position);
    // The position with its w; direction := interest - position.
    void SetPosition(const ARVector4f& position);
    // Direction := interest - position.
    void SetInterest(const ARVector3f& interest);
    // Radians.
    void SetCutOff(float cutOff);
    void SetLocalViewer(uint8_t localViewer) { localViewer_ = localViewer; }
    void SetTwoSided(uint8_t twoSided) { twoSided_ = twoSided; }
    // The dotXSI light kind: 0 point, 1 spot, 2 infinite; nothing reads it.
    void SetKind(int32_t kind) { kind_ = kind; }
    // The object the light follows (the camera for a head light): its position then counts as a
    // direction and its position and interest channels are not read. Not owned.
    void SetTarget(ARContainer* target) { target_ = target; }
    // Stores the channel and writes its value at the current time into the current value; a null
    // interpolator or a code outside the table changes nothing. Not owned.
    void SetInterpolator(ARInterpolator* interpolator, uint32_t channel);
    // The non-null channels: position x, y, z, interest x, y, z, colour red, green, blue, cone.
    ARArray<ARInterpolator*>& GetInterpolators();

    GLenum GetGlLight() const { return glLight_; }
    // The table flag the light took, -1 when every flag was set.
    int GetSlot() const { return slot_; }
    int32_t GetKind() const { return kind_; }
    ARContainer* GetTarget() const { return target_; }
    const ARVector4f& GetPosition() const { return position_; }
    const ARVector3f& GetInterest() const { return interest_; }
    const ARVector3f& GetDirection() const { return direction_; }
    const ARColorf& GetAmbient() const { return ambient_; }
    const ARColorf& GetDiffuse() const { return diffuse_; }
    const ARColorf& GetSpecular() const { return specular_; }
    float GetCutOff() const { return cutOff_; }

private:
    void UpdateDirection();

    ARColorf restAmbient_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf restDiffuse_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf restSpecular_{0.0f, 0.0f, 0.0f, 1.0f};
    ARVector4f restPosition_{0.0f, 0.0f, 1.0f, 0.0f};
    ARVector3f restInterest_{0.0f, 0.0f, 0.0f};
    ARVector3f restDirection_{0.0f, 0.0f, 0.0f};
    float restCutOff_ = 0.0174533f * 180.0f;
    float exponent_ = 0.0f;
    ARColorf ambient_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf diffuse_{0.0f, 0.0f, 0.0f, 1.0f};
    ARColorf specular_{0.0f, 0.0f, 0.0f, 1.0f};
    ARVector4f position_{0.0f, 0.0f, 1.0f, 0.0f};
    ARVector3f interest_{0.0f, 0.0f, 0.0f};
    ARVector3f direction_{0.0f, 0.0f, 0.0f};
    float cutOff_ = 0.0174533f * 180.0f;
    uint8_t localViewer_ = 1;
    uint8_t twoSided_ = 0;
    int32_t kind_ = 0;
    GLenum glLight_ = GL_LIGHT0;
    int slot_ = -1;
    int32_t currentTime_ = -1;
    std::array<ARInterpolator*, kChannelCount> channels_{};
    ARContainer* target_ = nullptr;
    ARArray<ARInterpolator*> interpolators_;
};

} // namespace Velmora
