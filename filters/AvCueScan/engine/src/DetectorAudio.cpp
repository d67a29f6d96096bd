// The detector's audio: the front end that picks 8000 samples a second and sums band energies per
// 10 ms and stereo products per second, the loudness ring, the silence list with its signatures and
// the stereo correlation. Sums are exact in 64 bits.
#include "Detector.h"
#include "Signatures.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace AvCue {

// ---- Front end.

int32_t FrontEndConfigure(DetectorFrontEnd& fe, int32_t rate, int32_t channels) {
    // The step computed below divides the phase in FrontEndRun, so a rate that would give step 0
    // is refused. Both checks come before the first store, which leaves the front end unchanged on
    // an error.
    if (rate <= 0 || rate / 8000 == 0) {
        return AVCUE_BAD_RATE;
    }
    if (channels < 1 || channels > 2) {
        return AVCUE_BAD_CHANNELS;
    }
    if (rate != fe.rate) {
        fe.phase = 0;
    }
    fe.rate = rate;
    fe.channels = channels;
    fe.step = rate / 8000;
    fe.bytesPerStep = fe.step * channels * 2;
    // At 44100 Hz the step is 5, so 80 picks span 400 of the 441 input samples in 10 ms and 41 are
    // skipped; at 48000 Hz nothing is left over.
    fe.skipPerBlock = static_cast<int32_t>(int64_t{rate} * 10 / 1000 - 80 * int64_t{fe.step});
    if (fe.nextSecond == 0) {
        fe.nextSecond = 100;
    }
    return 0;
}

namespace {

// The sums of one block of 80 picked samples, in 20 groups of 4.
int32_t ProcessBlock(DetectorFrontEnd& fe) {
    // Starting from the last sample pair of the previous block lets a sign change across the block
    // border count as a crossing.
    int32_t previous = (fe.previousLeft + fe.previousRight) >> 1;
    for (int g = 0; g < 20; ++g) {
        const int k0 = 4 * g;
        int64_t m[4];
        for (int j = 0; j < 4; ++j) {
            m[j] = (int32_t{fe.left[k0 + j]} + int32_t{fe.right[k0 + j]}) >> 1;
        }
        // Each group of four is split by how fast it changes. For 100, -100, 100, -100 only the
        // alternating term is non-zero (100), so all the energy goes to mid; for 100, 0, -100, 0
        // only the even term is, and high gains 5000.
        const int64_t sum = (m[0] + m[1] + m[2] + m[3]) >> 2;
        const int64_t alternating = (m[0] + m[2] - m[1] - m[3]) >> 2;
        const int64_t odd = (m[1] - m[3]) >> 1;
        const int64_t even = (m[0] - m[2]) >> 1;
        fe.low += sum * sum;
        fe.mid += alternating * alternating;
        fe.high += ((odd * odd) >> 1) + ((even * even) >> 1);
        // A product must be strictly negative to count, so a run such as 5, 0, -5 adds no
        // crossing.
        fe.crossings += (previous * m[0] < 0) + (m[0] * m[1] < 0) + (m[2] * m[1] < 0) + (m[2] * m[3] < 0);
        previous = static_cast<int32_t>(m[3]);
        // The stereo products use just the first sample of each group: 20 per block, 2000 per
        // second, which is the divisor at the second boundary.
        const int64_t l = fe.left[k0];
        const int64_t r = fe.right[k0];
        fe.leftSq += l * l;
        fe.leftRight += l * r;
        fe.rightSq += r * r;
    }
    fe.previousLeft = fe.left[79];
    fe.previousRight = fe.right[79];
    fe.block.low = static_cast<int32_t>(fe.low / 20);
    fe.block.high = static_cast<int32_t>(fe.high / 20);
    fe.block.mid = static_cast<int32_t>(fe.mid / 20);
    fe.block.zeroCrossings = static_cast<int32_t>(fe.crossings);
    fe.block.level = static_cast<int32_t>(ISqrt(static_cast<uint64_t>(fe.block.low) +
                                                static_cast<uint64_t>(fe.block.high) +
                                                static_cast<uint64_t>(fe.block.mid)));
    fe.low = fe.high = fe.mid = fe.crossings = 0;
    fe.picked = 0;
    ++fe.blocks;
    if (fe.blocks < fe.nextSecond) {
        return kFrontEndBlock;
    }
    fe.second.leftRight = static_cast<int32_t>(fe.leftRight / 2000);
    fe.second.leftSquared = static_cast<int32_t>(fe.leftSq / 2000);
    fe.second.rightSquared = static_cast<int32_t>(fe.rightSq / 2000);
    fe.leftRight = fe.leftSq = fe.rightSq = 0;
    fe.nextSecond += 100;
    return kFrontEndBlock | kFrontEndSecond;
}

} // namespace

// The 80 picks fall in the first 80 x step input samples of each 10 ms and the rest are passed
// over. The function returns as soon as a block completes, so the caller must call again with the
// same `at` until it gets 0, or input is left unread.
int32_t FrontEndRun(DetectorFrontEnd& fe, const int16_t* data, int32_t frames, int32_t& at) {
    const int32_t perBlock = 80 * fe.step + fe.skipPerBlock;
    const int32_t pickedSpan = 80 * fe.step;
    while (at < frames) {
        const int32_t p = fe.phase;
        if (p < pickedSpan && p % fe.step == 0) {
            const int16_t* frame = data + static_cast<int64_t>(at) * fe.channels;
            fe.left[fe.picked] = frame[0];
            fe.right[fe.picked] = frame[fe.channels - 1];
            ++fe.picked;
        }
        // The phase moves on before the return below, so the skipped tail of a finished block is
        // consumed by the next call.
        fe.phase = p + 1 >= perBlock ? 0 : p + 1;
        ++at;
        if (fe.picked == 80) {
            return ProcessBlock(fe);
        }
    }
    return 0;
}

int32_t FrontEndTime(const DetectorFrontEnd& fe) {
    return fe.blocks * 10 + fe.picked / 8;
}

// ---- Loudness ring.

void LoudnessAppend(LoudnessRing& ring, const Loudness& values) {
    ring.records[ring.produced & 511] = values;
    ++ring.produced;
}

bool LoudnessHeld(const LoudnessRing& ring, int32_t k) {
    // A record is held until 512 newer ones would be needed to overwrite its slot: with 600
    // produced, records 88 to 599 are readable.
    return k >= 0 && k < ring.produced && ring.produced - k <= 512;
}

Loudness LoudnessAt(const LoudnessRing& ring, int32_t k) {
    return LoudnessHeld(ring, k) ? ring.records[k & 511] : Loudness{};
}

// Records the ring does not hold read as zeros and so count as silence. Only 18 of the 20 bytes
// are filled from the six windows; the last two stay 0.
void AudioSignature(const LoudnessRing& ring, uint8_t out[kSignatureBytes], int32_t t) {
    int64_t v[kSignatureBytes] = {};
    const int32_t k0 = t / 10 + 10;
    for (int w = 0; w < 6; ++w) {
        int64_t low = 0, high = 0, mid = 0;
        for (int i = 0; i < 30; ++i) {
            const Loudness r = LoudnessAt(ring, k0 + 30 * w + i);
            low += r.low;
            high += r.high;
            mid += r.mid;
        }
        v[3 * w] = low / 30 / 6;
        v[3 * w + 1] = high / 30 / 6;
        v[3 * w + 2] = mid / 30 / 6;
    }
    int64_t total = 0;
    for (int64_t x : v) {
        total += x;
    }
    // The added 1 avoids a division by zero in full silence and keeps every quotient below 256: a
    // single band with root 99 gives 99 x 256 / 100 = 253, which fits a byte.
    const int64_t divisor = int64_t{ISqrt(static_cast<uint64_t>(total))} + 1;
    for (int i = 0; i < kSignatureBytes; ++i) {
        out[i] = static_cast<uint8_t>(int64_t{ISqrt(static_cast<uint64_t>(v[i]))} * 256 / divisor);
    }
}

// ---- Silences.

namespace {

void ResetSilence(Silence& s) {
    s.start = s.end = s.innerStart = s.innerEnd = -1;
    s.minLevel = s.minMeanLevel = 2400;
    std::memset(s.signature, 0, sizeof s.signature);
}

bool Quiet(const SilenceList& list, const Silence& s) {
    return s.minLevel <= list.quietMax;
}

} // namespace

void SilenceListInit(SilenceList& list, int32_t unit) {
    std::memset(&list, 0, sizeof list);
    for (Silence& s : list.entries) {
        ResetSilence(s);
    }
    list.minLength = 50;
    SilenceListSetUnit(list, unit);
}

void SilenceListSetUnit(SilenceList& list, int32_t unit) {
    list.high = unit * 1400 / 1000;
    list.low = unit * 700 / 1000;
    list.quietMax = unit * 700 / 1000;
}

const Silence& SilenceAt(const SilenceList& list, int32_t index) {
    return list.entries[index & 127];
}

int32_t SilencesFirst(const SilenceList& list) {
    return std::max(0, list.write - 127); // the entry being built takes the 128th slot
}

// Edges are found by comparing the two newest records, so this must run once after each append; a
// skipped record could hide the fall that opens a silence.
void SilenceListStep(SilenceList& list, const LoudnessRing& ring) {
    const int32_t n = ring.produced;
    const int32_t now = 10 * n;
    Silence& s = list.entries[list.write & 127];
    if (n >= 2) {
        const int32_t prev = now - 10;
        const int32_t g = LoudnessAt(ring, n - 2).level;
        const int32_t h = LoudnessAt(ring, n - 1).level;
        if (s.innerStart < 0) {
            // The outer start may move with each new fall until the low threshold is crossed, then
            // it is frozen. With unit 50 the thresholds are 70 and 35: levels 90, 60, 30 set the
            // start at the 60 block and the inner start at the 30 block.
            if (g > list.high && list.high >= h) {
                s.start = prev;
            }
            if (g > list.low && list.low >= h) {
                s.innerStart = prev;
            }
        }
        if (s.innerStart >= 0) {
            s.minLevel = std::min(s.minLevel, h);
            if (n >= 4) {
                int32_t sum = 0;
                for (int32_t k = n - 4; k < n; ++k) {
                    sum += LoudnessAt(ring, k).level;
                }
                s.minMeanLevel = std::min(s.minMeanLevel, sum >> 2);
            }
            if (h <= list.low) {
                s.innerEnd = now;
            }
            if (h <= list.high) {
                s.end = now;
            }
            // A silence closes after four blocks in a row above the high threshold: with its end
            // at 1000, that is when now reaches 1040. Shorter bursts are bridged.
            if (prev >= s.end + 30) {
                // Advancing the write index is what keeps a silence. One that is too short, or
                // that never had a fall from above the high threshold, leaves the index alone and
                // its slot is reset for reuse.
                if (s.start >= 0 && s.end - s.start >= list.minLength) {
                    ++list.write;
                    if (list.write - list.signIndex > 127) {
                        list.signIndex = list.write - 127; // the oldest unsigned silence was overwritten
                    }
                }
                ResetSilence(list.entries[list.write & 127]);
            }
        }
    }
    while (list.signIndex < list.write) {
        Silence& kept = list.entries[list.signIndex & 127];
        // The signature reads records up to 1900 ms after the end, so it waits until they exist.
        // Silences end in index order, so the first one too recent stops the loop.
        if (kept.end > now - 2010) {
            break;
        }
        AudioSignature(ring, kept.signature, kept.end);
        ++list.signIndex;
    }
}

int32_t SilencesInside(const SilenceList& list, int32_t a, int32_t b) {
    int32_t count = 0;
    for (int32_t i = SilencesFirst(list); i < list.write; ++i) {
        const Silence& s = SilenceAt(list, i);
        if (s.start >= a && s.end <= b && Quiet(list, s) && s.end - s.start >= list.minLength) {
            ++count;
        }
    }
    return count;
}

// A quiet silence that starts before a and ends after b adds nothing: the candidate scores were
// tuned with this sum.
int32_t SilentTime(const SilenceList& list, int32_t a, int32_t b) {
    int32_t total = 0;
    for (int32_t i = list.write - 1; i >= SilencesFirst(list); --i) {
        const Silence& s = SilenceAt(list, i);
        if (s.end < a) {
            break;
        }
        if (!Quiet(list, s)) {
            continue;
        }
        // Silences crossing one border are clipped to it: for 1000 to 2000, a silence 1900 to 2100
        // adds 100 and one 900 to 1050 adds 50.
        if (s.start >= a && s.start <= b) {
            total += std::min(b, s.end) - s.start;
        } else if (s.start < a && s.end <= b) {
            total += s.end - a;
        }
    }
    return total;
}

int32_t SilenceOverlapsRange(SilenceList& list, int32_t a, int32_t b, int which) {
    return CollectRange(
        list.ranges[which & 1], list.write, SilencesFirst(list), a, b,
        [&](int32_t i) { return SilenceAt(list, i).start < b; },
        [&](int32_t i) { return SilenceAt(list, i).end < a; });
}

int32_t SilenceRangeNext(SilenceList& list, int which) {
    Range& r = list.ranges[which & 1];
    return NextInRange(
        r, [&](int32_t i) { return SilenceAt(list, i).start < r.b && SilenceAt(list, i).end >= r.a; });
}

// ---- Stereo.

void StereoAppend(StereoRing& ring, const StereoRecord& values) {
    ring.records[ring.produced & 127] = values;
    ++ring.produced;
}

int32_t StereoCorrelation(const StereoRing& ring, int32_t a, int32_t b) {
    // The start rounds up and the end down, so 1500 to 4200 uses seconds 2 and 3 only.
    int32_t s0 = (a + 999) / 1000;
    int32_t s1 = b / 1000;
    s0 = std::max({s0, 0, ring.produced - 128});
    s1 = std::min(s1, ring.produced);
    if (s0 >= s1) {
        return 0;
    }
    int64_t lr = 0, ll = 0, rr = 0;
    for (int32_t s = s0; s < s1; ++s) {
        const StereoRecord& r = ring.records[s & 127];
        lr += r.leftRight;
        ll += r.leftSquared;
        rr += r.rightSquared;
    }
    const int64_t seconds = s1 - s0;
    const int64_t m = lr / seconds;
    const int64_t f =
        int64_t{ISqrt(static_cast<uint64_t>(rr / seconds))} * ISqrt(static_cast<uint64_t>(ll / seconds));
    if (f <= 0) {
        return 0;
    }
    // Small products are scaled up before the division for precision. Larger or negative ones
    // divide f by 1000 instead, and an f below 1000 would make that divisor 0, hence the 0 result.
    if (m >= 0 && m < (int64_t{1} << 21)) {
        return static_cast<int32_t>(m * 1000 / f);
    }
    return f < 1000 ? 0 : static_cast<int32_t>(m / (f / 1000));
}

} // namespace AvCue
