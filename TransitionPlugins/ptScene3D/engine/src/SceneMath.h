// Small helpers the scene objects share: the degree factor of their GL calls, channel evaluation and
// normalisation.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARVector3f.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Velmora {

// Radians to GL's degrees, at the GL call.
constexpr float kDegreesPerRadian = 57.2957763671875f;

// `target` := the channel's value at `time` when there is a channel; else `target` stays.
inline void EvaluateChannel(ARInterpolator* channel, int time, float& target) {
    if (channel) {
        target = channel->evaluate(time);
    }
}

// The index of channel `code` in a class's table of channel codes, -1 outside it.
template <size_t N> int ChannelSlot(const std::array<uint32_t, N>& codes, uint32_t code) {
    const auto found = std::find(codes.begin(), codes.end(), code);
    return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// Stores `interpolator` as channel `slot` and gives its value at `time`; false, storing nothing, for a
// null interpolator or a slot of -1.
template <size_t N>
bool StoreChannel(std::array<ARInterpolator*, N>& channels, int slot, ARInterpolator* interpolator, int time,
                  float& value) {
    if (!interpolator || slot < 0) {
        return false;
    }
    channels[static_cast<size_t>(slot)] = interpolator;
    value = interpolator->evaluate(time);
    return true;
}

// `list` emptied, then the non-null channels in table order.
template <size_t N> void CollectChannels(const std::array<ARInterpolator*, N>& channels, ARArray<ARInterpolator*>& list) {
    list.Clear();
    for (ARInterpolator* channel : channels) {
        if (channel) {
            list.Append(channel);
        }
    }
}

// Component 0, 1 or 2 of `v`.
inline float& VectorAxis(ARVector3f& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// `v` divided by its length; a zero vector stays zero.
inline ARVector3f Normalised(const ARVector3f& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) {
        return v;
    }
    return ARVector3f(v.x / length, v.y / length, v.z / length);
}

} // namespace Velmora
