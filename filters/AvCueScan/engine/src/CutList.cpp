// The detector's cut list: the cuts the caller notes and, once 2.3 s of audio after a cut have been
// analysed, its audio features around the quietest nearby block.
#include "Detector.h"
#include "Signatures.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace AvCue {
namespace {

int32_t Level(const LoudnessRing& ring, int32_t k) {
    return LoudnessAt(ring, k).level;
}

// The permille change of the spread of the high-band amplitude from before the anchor to after it.
int32_t VariabilityChange(const LoudnessRing& ring, int32_t position) {
    // Each side takes 191 blocks of 10 ms, from 100 ms to 2 s away. The spread is the root of the
    // mean energy less the squared mean amplitude.
    int64_t spread[2];
    for (int side = 0; side < 2; ++side) {
        int64_t energy = 0;
        int64_t amplitude = 0;
        for (int32_t i = 10; i <= 200; ++i) {
            const int32_t e = LoudnessAt(ring, side == 0 ? position - i : position + i).high;
            energy += e;
            amplitude += ISqrt(static_cast<uint64_t>(std::max(e, 0)));
        }
        const int64_t meanAmplitude = amplitude / 191;
        const int64_t variance = energy / 191 - meanAmplitude * meanAmplitude;
        spread[side] = ISqrt(static_cast<uint64_t>(std::max<int64_t>(variance, 0)));
    }
    const int64_t e = spread[0];
    const int64_t f = spread[1];
    // A side without any spread gives 0, the same as no change.
    if (e == 0 || f == 0) {
        return 0;
    }
    // Dividing by the larger spread keeps the result within 0..1000 and drops the direction: 200
    // before and 50 after give 750, as do 50 and 200.
    return static_cast<int32_t>(f < e ? (e - f) * 1000 / e : (f - e) * 1000 / f);
}

// The distance of the band-share profiles 50..350 ms before and after the anchor.
int32_t ShapeDistance(const LoudnessRing& ring, int32_t position) {
    int64_t share[2][3];
    for (int side = 0; side < 2; ++side) {
        int64_t bands[3] = {0, 0, 0};
        for (int32_t i = 5; i <= 35; ++i) {
            const Loudness r = LoudnessAt(ring, side == 0 ? position - i : position + i);
            bands[0] += r.low;
            bands[1] += r.mid;
            bands[2] += r.high;
        }
        for (int64_t& b : bands) {
            b /= 31;
        }
        // The added 1 keeps the divisor above zero in digital silence. Dividing by the root of the
        // total makes the shares largely independent of loudness.
        const int64_t c = ISqrt(static_cast<uint64_t>(bands[0] + bands[1] + bands[2] + 1));
        for (int j = 0; j < 3; ++j) {
            share[side][j] = int64_t{ISqrt(static_cast<uint64_t>(bands[j]))} * 1024 / c;
        }
    }
    int64_t distance = 0;
    for (int j = 0; j < 3; ++j) {
        const int64_t d = share[0][j] - share[1][j];
        distance += d * d;
    }
    // With all energy in the low band before and in the high band after, two shares differ by 1024
    // and the result is 2048.
    return static_cast<int32_t>(distance >> 10);
}

// The loudness slope over the six blocks from the anchor (direction +1 after it, -1 before it),
// relative to the level at the anchor.
int32_t Slope(const LoudnessRing& ring, int32_t position, int32_t direction) {
    int64_t sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int32_t x = 0; x < 6; ++x) {
        // A least-squares line through six points, with x counted away from the anchor. A positive
        // slope therefore means that the level rises with distance, on either side.
        const int64_t y = Level(ring, position + direction * x);
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    const int64_t reference =
        (int64_t{Level(ring, position)} + std::min(Level(ring, position + 1), Level(ring, position - 1))) >>
        1;
    // The bracket is 6 * 55 - 15 * 15 = 105. Levels 100, 200 .. 600 with both neighbours at 200
    // give a reference of 150 and 10500 * 8 / 15750, so 5. A zero reference returns 0 instead of
    // dividing.
    const int64_t divisor = (6 * sxx - sx * sx) * reference;
    if (divisor <= 0) {
        return 0;
    }
    return static_cast<int32_t>((6 * sxy - sx * sy) * 8 / divisor);
}

// The longest run of blocks whose zero-crossing count stays within 1 of a tone-like count (15..22).
int32_t ToneRun(const LoudnessRing& ring, int32_t position) {
    int32_t longest = 0;
    for (int32_t r = position - 20; r <= position + 60; ++r) {
        const int32_t z = LoudnessAt(ring, r).zeroCrossings;
        if (z < 15 || z > 22) {
            continue;
        }
        int32_t run = 0;
        for (int32_t k = r + 1; k < position + 60; ++k) {
            // Blocks are compared with the first one of the run, not the previous one, so a slow
            // drift ends it: 18, 19, 17, 20 counted from 18 gives 2. The first block itself is not
            // counted.
            const int32_t d = LoudnessAt(ring, k).zeroCrossings - z;
            if (d < -1 || d > 1) {
                break;
            }
            ++run;
        }
        longest = std::max(longest, run);
    }
    return longest;
}

void ComputeFeatures(Cut& cut, const LoudnessRing& ring) {
    const int32_t b = cut.time / 10;
    int64_t minimum = INT64_MAX;
    int32_t position = b;
    for (int32_t i = 0; i < 30; ++i) {
        for (const int32_t k : {b - i, b + i}) {
            // The search moves outward and a block must be more than 10 below the minimum so far,
            // which favours blocks near the cut. Levels of 100 at b, 95 at b - 1 and 85 at b + 2
            // choose b + 2.
            if (LoudnessHeld(ring, k) && Level(ring, k) < minimum - 10) {
                minimum = Level(ring, k);
                position = k;
            }
        }
    }
    cut.anchor = 10 * position;
    // If none of the blocks was held, the anchor stays at the cut itself.
    cut.anchorLevel = minimum == INT64_MAX ? Level(ring, b) : static_cast<int32_t>(minimum);
    cut.toneRun = ToneRun(ring, position);
    cut.variabilityChange = VariabilityChange(ring, position);
    cut.shapeDistance = ShapeDistance(ring, position);
    cut.slopeBefore = Slope(ring, position, -1);
    cut.slopeAfter = Slope(ring, position, 1);
}

} // namespace

void CutListAppend(CutList& list, int32_t time) {
    Cut& cut = list.cuts[list.written & 127];
    std::memset(&cut, 0, sizeof cut);
    cut.time = time;
    // The anchor stays -1 and the signature zero until CutListStep has filled them in.
    cut.anchor = -1;
    ++list.written;
    // A ring full of cuts still waiting for audio loses the oldest.
    list.featureIndex = std::max(list.featureIndex, list.written - 128);
    list.signatureIndex = std::max(list.signatureIndex, list.written - 128);
}

const Cut& CutAt(const CutList& list, int32_t index) {
    return list.cuts[index & 127];
}

void CutListStep(CutList& list, const LoudnessRing& ring) {
    const int64_t now = int64_t{ring.produced} * 10;
    // The anchor can lie 29 blocks after the cut and VariabilityChange reads 200 more, up to 2290
    // ms, hence the wait. The loop stops at the first cut that is too recent, so later entries
    // wait behind it.
    while (list.featureIndex < list.written && CutAt(list, list.featureIndex).time < now - 2300) {
        ComputeFeatures(list.cuts[list.featureIndex & 127], ring);
        ++list.featureIndex;
    }
    // The signature needs the anchor found above, so it never overtakes the features. A cut at
    // 1005 gets features when now is 3310 but its signature only at 3320.
    while (list.signatureIndex < list.featureIndex && CutAt(list, list.signatureIndex).time <= now - 2310) {
        Cut& cut = list.cuts[list.signatureIndex & 127];
        AudioSignature(ring, cut.signature, cut.anchor);
        ++list.signatureIndex;
    }
}

int32_t CutsInRange(CutList& list, int32_t a, int32_t b, int which) {
    // The range is kept in one of two slots, so a front and a rear enumeration can be open
    // together. The span includes a and excludes b, and only the last 128 cuts are considered.
    return CollectRange(
        list.ranges[which & 1], list.written, std::max(0, list.written - 128), a, b,
        [&](int32_t i) { return CutAt(list, i).time >= a && CutAt(list, i).time < b; },
        [](int32_t) { return false; });
}

int32_t CutRangeNext(CutList& list, int which) {
    Range& r = list.ranges[which & 1];
    // The bounds come from the slot, so CutsInRange must have been called with the same number
    // before.
    return NextInRange(r, [&](int32_t i) { return CutAt(list, i).time >= r.a && CutAt(list, i).time < r.b; });
}

int32_t CutsInside(const CutList& list, int32_t a, int32_t b) {
    int32_t count = 0;
    // This count leaves both range slots alone and can be taken during an enumeration. An empty
    // list starts at -1 and returns 0.
    for (int32_t i = list.written - 1; i >= std::max(0, list.written - 128); --i) {
        const int32_t t = CutAt(list, i).time;
        count += t >= a && t < b;
    }
    return count;
}

} // namespace AvCue
