// One corner of a triangle, polygon or strip: its index, rest and current position, normal, texture
// coordinates and colour, the skinned cache the mesh drawing fills and the animation channels of its
// shape animation, whose interpolators the vertex owns.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARVector2f.h"
#include "ptScene3DEngine/ARVector3f.h"

#include <cstdint>

namespace Velmora {

class ARInterpolator;

class ARVertex : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARVertex");

    // A channel: the interpolator and its code, 0, 1, 2 position; 16, 17, 18 normal; 32, 33 texture
    // coordinates; 64, 65, 66 colour red, green, blue.
    struct Interpolator {
        ARInterpolator* interpolator;
        int32_t channel;
    };

    ARVertex() = default;
    // Deletes the interpolators of its channel list, each once.
    ~ARVertex() override;
    ARVertex(const ARVertex&) = delete;
    ARVertex& operator=(const ARVertex&) = delete;

    int GetTypeId() const override { return kTypeId; }

    // Each sets the rest and the current value.
    void SetPosition(const ARVector3f& position);
    void SetNormal(const ARVector3f& normal);
    void SetColour(const ARColorf& colour);
    // Also marks the vertex as having texture coordinates.
    void SetTextureCoordinates(const ARVector2f& coordinates);
    void SetIndex(int32_t index) { index_ = index; }
    // Appends the channel, whose interpolator the vertex then owns, and marks the vertex animated. A
    // null interpolator or a code outside the table is refused; a refused interpolator stays the
    // caller's.
    bool AddChannel(ARInterpolator* interpolator, int32_t channel);

    int32_t GetIndex() const { return index_; }
    const ARVector3f& GetPosition() const { return position_; }
    const ARVector3f& GetNormal() const { return normal_; }
    const ARVector2f& GetTextureCoordinates() const { return textureCoordinates_; }
    const ARColorf& GetColour() const { return colour_; }
    const ARVector3f& GetRestPosition() const { return restPosition_; }
    const ARVector3f& GetRestNormal() const { return restNormal_; }
    const ARVector2f& GetRestTextureCoordinates() const { return restTextureCoordinates_; }
    const ARColorf& GetRestColour() const { return restColour_; }
    bool HasTextureCoordinates() const { return hasTextureCoordinates_ != 0; }
    // True until a channel is added.
    bool IsStatic() const { return static_ != 0; }
    int32_t GetStamp() const { return stamp_; }
    // Brings the current attributes to frame `t` from the channels, once a frame (the stamp).
    void UpdateChannels(int t);
    void SetStamp(int32_t stamp) { stamp_ = stamp; }
    const ARArray<Interpolator>& GetChannels() const { return channels_; }
    // The non-null interpolators of the channel list in record order; still the vertex's own.
    ARArray<ARInterpolator*>& GetInterpolators();

    // The skinned cache, written by the mesh drawing.
    ARVector3f skinnedPosition;
    ARVector3f skinnedNormal;
    ARVector2f skinnedTextureCoordinates;
    ARColorf skinnedColour{0.0f, 0.0f, 0.0f, 1.0f};

private:
    int32_t index_ = 0;
    ARVector3f position_;
    ARVector3f normal_;
    ARVector2f textureCoordinates_;
    ARColorf colour_;
    ARVector3f restPosition_;
    ARVector3f restNormal_;
    ARVector2f restTextureCoordinates_;
    ARColorf restColour_;
    uint8_t hasTextureCoordinates_ = 0;
    uint8_t static_ = 1;
    int32_t stamp_ = 0;
    ARArray<Interpolator> channels_;
    ARArray<ARInterpolator*> interpolators_;
};

} // namespace Velmora
