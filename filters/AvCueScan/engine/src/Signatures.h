// What the audio and picture signatures share: the integer square root, the noise generator of flat
// inputs and the projection onto the signature space.
#pragma once

#include <cstdint>

namespace AvCue {

// The truncated square root.
uint32_t ISqrt(uint64_t v);

// Fills v[0..count-1] from the generator `state` for a flat input: the state first grows by the number
// of signatures made so far, then each value takes the next state, turned into a value by `shape`.
template <class Shape> void FillNoise(int64_t& state, int64_t made, int32_t* v, int count, Shape shape) {
    state += made;
    for (int j = 0; j < count; ++j) {
        if (state == 6968) {
            state = made + 6968;
        }
        state = (state * 86436 + 1093) % 18257;
        v[j] = shape(state);
    }
}

enum class Tables { Audio, Picture };

// Coefficient j = (sum over k < 128 of (v[k] - 256 m[k]) E[k][j]) / s[j] >> 8, clamped to -127..127,
// for j < count (at most 128), into out[j].
void Project(Tables tables, const int32_t v[128], int count, uint8_t* out);

} // namespace AvCue
