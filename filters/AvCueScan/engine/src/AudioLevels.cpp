// Audio loudness and spectral signatures: the first channel resampled to 8000 Hz, a 1024-point
// spectrum every 512 samples, and every fourth spectrum one signature and one loudness record made
// from a weighted window of sixteen spectra.
#include "AudioLevels.h"

#include "FeatureStore.h"
#include "Signatures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace AvCue {
namespace {

// Turns blocks of PCM into pairs of signature and loudness records in the first two sections of a
// feature store. AudioLevelsFeed sends 8 kHz samples straight to Put8k and the other rates through
// Put48k, with 44.1 kHz interpolated first. Put8k fills a ring, and at 1024 unread samples Drain
// calls MakeSpectrum and, once enough spectra are gathered, MakeRecords. The filter, ring and
// spectrum history stay in the AudioLevels object between calls, so a stream must be fed in order,
// after AudioLevelsInit has laid out the arrays.
constexpr int kRing = 4096;
constexpr int kHistory = 16;
constexpr int kBands = 128;

// Centre tap and one side of a symmetric filter in 1/16384 units. Both sides together add up to
// 16425, a gain slightly above one.
constexpr int16_t kLowPass[16] = {2389, 2286, 1998, 1577, 1095, 628, 240, -31,
                                  -178, -218, -187, -124, -61, -16, 3, 6};
// The weights add up to 60, which is the divisor MakeRecords uses for its weighted means.
constexpr int32_t kFrameWeights[16] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1};

// Band b runs from bin kEdges[b] to bin kEdges[b + 1]. A bin is 8000 / 1024 = 7.8125 Hz wide, so
// the bands cover about 203 to 3984 Hz. The last edge must stay below 512, the length of the power
// array.
constexpr uint16_t kEdges[129] = {
    26,  26,  27,  27,  28,  29,  29,  30,  31,  32,  32,  33,  34,  35,  36,  36,  37,  38,  39,  40,  41,  42,
    43,  44,  45,  46,  47,  48,  49,  51,  52,  53,  54,  56,  57,  58,  60,  61,  62,  64,  65,  67,  69,  70,
    72,  74,  75,  77,  79,  81,  83,  85,  87,  89,  91,  93,  95,  97,  100, 102, 104, 107, 109, 112, 115, 117,
    120, 123, 126, 129, 132, 135, 138, 142, 145, 148, 152, 155, 159, 163, 167, 171, 175, 179, 183, 187, 192, 196,
    201, 206, 210, 215, 220, 226, 231, 236, 242, 248, 254, 260, 266, 272, 278, 285, 292, 298, 306, 313, 320, 328,
    335, 343, 351, 360, 368, 377, 386, 395, 404, 414, 423, 433, 443, 454, 465, 476, 487, 498, 510};
// How much of each edge bin, in 63rds, goes to the band that starts there; the band that ends
// there gets the rest.
constexpr uint8_t kEdgeWeights[129] = {
    63, 24, 48, 7,  29, 49, 6,  25, 42, 59, 12, 26, 39, 51, 62, 9,  17, 24, 30, 34, 37, 39, 39, 38, 35, 31,
    25, 17, 8,  60, 47, 33, 16, 61, 41, 19, 58, 32, 4,  37, 4,  33, 59, 19, 40, 59, 12, 26, 37, 45, 51, 53,
    53, 50, 44, 34, 22, 6,  50, 27, 1,  35, 1,  27, 49, 5,  19, 29, 35, 36, 33, 26, 14, 60, 39, 12, 44, 7,
    28, 43, 53, 57, 56, 48, 34, 14, 51, 18, 41, 58, 4,  7,  2,  52, 32, 3,  30, 49, 59, 60, 52, 36, 10, 38,
    56, 0,  61, 48, 25, 54, 8,  14, 9,  54, 24, 45, 52, 47, 28, 58, 11, 13, 0,  35, 54, 57, 44, 15, 31};

int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

int16_t ClampSample(int32_t v) {
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// One record pair from the 16 spectra of the window.
int32_t MakeRecords(FeatureStore* store, AudioLevels* a) {
    RecordSection& signature = store->records[0];
    RecordSection& loudness = store->records[1];
    uint8_t* sig = NextRecord(signature);
    uint8_t* level = NextRecord(loudness);
    // Both slots are needed before anything is written, so the sections never get half a pair
    // here.
    if (sig == nullptr || level == nullptr) {
        return AVCUE_NO_BUFFER;
    }
    // Maps an offset within the window to a row of the circular history.
    const auto slot = [a](int i) { return (a->windowStart + i) % kHistory; };
    // 1. Band magnitudes over the weighted window; the level sums.
    int32_t magnitude[kBands];
    for (int b = 0; b < kBands; ++b) {
        uint64_t sum = 0;
        for (int i = 0; i < kHistory; ++i) {
            sum += static_cast<uint64_t>(kFrameWeights[i]) * static_cast<uint32_t>(a->history[slot(i)][b]);
        }
        // The weighted sum is not divided by 60, because normalisation removes any common scale.
        // It is at most 60 x 2^31, whose root fits an int32.
        magnitude[b] = static_cast<int32_t>(ISqrt(sum));
    }
    uint64_t all = 0;
    uint64_t upper = 0;
    int32_t loudPairs = 0;
    for (int i = 0; i < kHistory; ++i) {
        const int32_t* bands = a->history[slot(i)];
        uint64_t spectrum = 0;
        uint64_t spectrumUpper = 0;
        int32_t largest = 0;
        for (int b = 0; b < kBands; ++b) {
            spectrum += static_cast<uint32_t>(bands[b]);
            spectrumUpper += b >= 64 ? static_cast<uint32_t>(bands[b]) : 0;
            largest = bands[b] > largest ? bands[b] : largest;
        }
        for (int b = 64; b < kBands; ++b) {
            // Counts upper bands holding more than 1/64 of the strongest band's power in the same
            // spectrum, so the count does not depend on loudness.
            loudPairs += bands[b] > (largest >> 6) ? 1 : 0;
        }
        all += kFrameWeights[i] * spectrum;
        upper += kFrameWeights[i] * spectrumUpper;
    }
    // 2. Smoothing across bands.
    int32_t s[kBands];
    static constexpr int32_t kSmooth[5] = {2, 4, 6, 4, 2};
    for (int b = 0; b < kBands; ++b) {
        int64_t sum = 0;
        for (int d = -2; d <= 2; ++d) {
            // Neighbours outside the range are left out but the divisor stays 18, so in a flat
            // spectrum band 0 comes out at 12/18 of its value.
            if (b + d >= 0 && b + d < kBands) {
                sum += kSmooth[d + 2] * int64_t{magnitude[b + d]};
            }
        }
        s[b] = static_cast<int32_t>(sum / 18);
    }
    // 3. Near silence: noise; else compression above twice the RMS.
    uint64_t squares = 0;
    for (int32_t v : s) {
        squares += static_cast<uint64_t>(int64_t{v} * v);
    }
    const int32_t r = static_cast<int32_t>(ISqrt(squares / kBands));
    // Normalisation stretches every spectrum to the same energy, so without this case the rounding
    // residue of a near-silent window would become a full-size signature.
    if (r < 5) {
        FillNoise(a->noise, a->records, s, kBands, [](int64_t x) { return static_cast<int32_t>(x >> 6); });
    } else {
        const int64_t t = 2 * int64_t{r};
        for (int32_t& v : s) {
            if (v > t) {
                // The curve meets the straight line at the threshold: v = t gives 1196 - 684 =
                // 512, whose logarithm times 256 is 2304, so v stays t. Above it growth slows:
                // with t = 1000, v = 2000 gives 2392 - 684 = 1708, a logarithm of 2748 and a
                // result of 1514. Here t is at least 10, so the division cannot fail.
                const double ratio = static_cast<double>(int64_t{v} * 1196 / t - 684);
                const int64_t logarithm = static_cast<int64_t>(256.0 * std::log2(ratio));
                v = ClampInt32(t + t * (logarithm - 2304) / 863);
            }
        }
    }
    // 4. Normalisation.
    squares = 0;
    for (int32_t v : s) {
        squares += static_cast<uint64_t>(int64_t{v} * v);
    }
    uint32_t e = ISqrt(squares);
    // Keeps the division below defined when every band is zero.
    e = e == 0 ? 1 : e;
    for (int32_t& v : s) {
        // Scales the vector to a length of about 2^21 / 2^6 = 32768. A lone band of 1000 gives
        // 2097 x 1000 >> 6 = 32765.
        v = ClampInt32((int64_t{0x200000 / e} * v) >> 6);
    }
    // 5 and 6. The signature record: coefficients, then the level byte.
    const int32_t length = signature.recordLength;
    // Byte 0 is never set later, and a raw record with room for more than 128 coefficients keeps
    // zeros after them.
    std::memset(sig, 0, static_cast<size_t>(length));
    if ((signature.kind & 0x7F) == 0) {
        for (int j = 0; j < length - 2 && j < kBands; ++j) {
            // A full-scale 32768 would become 128, which does not fit a signed byte, hence the
            // limit.
            const int32_t c = s[j] >> 8;
            sig[1 + j] = static_cast<uint8_t>(static_cast<int8_t>(c < -127 ? -127 : (c > 127 ? 127 : c)));
        }
    } else {
        Project(Tables::Audio, s, length - 2, sig + 1);
    }
    sig[length - 1] = EncodeLevel(static_cast<int32_t>(ISqrt(all / 60)));
    // 7. The loudness record.
    uint32_t quietest = UINT32_MAX;
    // Takes the least total power among the four spectra in the middle of the window, so a short
    // dip there shows even when the weighted mean is high.
    for (int i = 6; i <= 9; ++i) {
        const auto p = static_cast<uint32_t>(a->power[slot(i)]);
        quietest = p < quietest ? p : quietest;
    }
    level[0] = EncodeLevel(static_cast<int32_t>(ISqrt(upper / 60)));
    level[1] = EncodeLevel(static_cast<int32_t>(ISqrt(quietest)));
    // At most 16 x 64 = 1024 bands are counted, so the shift gives the average per spectrum, 0 to
    // 64.
    level[2] = EncodeLevel(loudPairs >> 4);
    level[3] = 0;
    // The counts go up only after both records are complete, and together, which keeps the two
    // sections in step.
    ++signature.produced;
    ++loudness.produced;
    ++a->records;
    return 1;
}

// One spectrum from the 1024 unread samples at the read position.
void MakeSpectrum(AudioLevels* a) {
    for (int k = 0; k < kFftSize; ++k) {
        a->re[k] = static_cast<double>((int32_t{a->ring[(a->readPosition + k) & (kRing - 1)]} * a->window[k]) >> 15);
        a->im[k] = 0.0;
    }
    Fft(a->re, a->im, a->twiddle);
    uint32_t power[kFftSize / 2];
    int64_t total = 0;
    for (int k = 0; k < kFftSize / 2; ++k) {
        // The input is real, so the upper half of the transform mirrors the lower and is skipped.
        // Bin 0 has no mirror image, hence a quarter of the factor used for the others.
        const double p = (a->re[k] * a->re[k] + a->im[k] * a->im[k]) * (k == 0 ? 2e-7 : 8e-7);
        power[k] = p >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(p);
        if (k >= 26 && k <= 509) {
            total += power[k];
        }
    }
    for (uint32_t& p : power) {
        // Subtracts a floor of 128 without wrapping below zero: 100 becomes 0 and 300 becomes 172.
        // The total above is taken before this step.
        p = (p > 128 ? p : 128) - 128;
    }
    const int position = (a->windowStart + a->counter) % kHistory;
    a->power[position] = ClampInt32(total);
    for (int i = 0; i < kBands; ++i) {
        const int first = kEdges[i];
        const int last = kEdges[i + 1];
        uint64_t sum = uint64_t{kEdgeWeights[i]} * power[first];
        for (int k = first + 1; k <= last; ++k) {
            sum += uint64_t{63} * power[k];
        }
        const uint64_t tail = uint64_t{kEdgeWeights[i + 1]} * power[last];
        sum = sum > tail ? sum - tail : 0;
        // The divisor is the sum of the weights, so a band holds mean power per bin, whatever its
        // width. Band 1 runs from bin 26 to 27 with weights 24 and 48: 24 parts of bin 26 and 63 -
        // 48 = 15 of bin 27, divided by 39.
        const int64_t divisor = int64_t{kEdgeWeights[i]} + 63 * (last - first) - kEdgeWeights[i + 1];
        a->history[position][i] = divisor > 0 ? ClampInt32(static_cast<int64_t>(sum / static_cast<uint64_t>(divisor))) : 0;
    }
    // Only half the samples are released, so consecutive spectra overlap by 512 samples.
    a->readPosition = (a->readPosition + kFftSize / 2) & (kRing - 1);
    a->available -= kFftSize / 2;
    ++a->counter;
}

// Spectra and records for every 1024 unread samples; the number of records made or a failure.
int32_t Drain(FeatureStore* store, AudioLevels* a) {
    int32_t made = 0;
    while (a->available >= kFftSize) {
        MakeSpectrum(a);
        if (a->counter >= 15) {
            const int32_t r = MakeRecords(store, a);
            // The window moves on before the failure check; otherwise the counter would keep
            // growing after a failed record and new spectra would land on the wrong rows.
            a->windowStart = (a->windowStart + 4) % kHistory;
            a->counter -= 4;
            if (r < 0) {
                return r;
            }
            made += r;
        }
    }
    return made;
}

// One 8 kHz sample into the analysis ring (drained before it can fill).
int32_t Put8k(FeatureStore* store, AudioLevels* a, int16_t sample) {
    a->ring[(a->readPosition + a->available) & (kRing - 1)] = sample;
    ++a->available;
    return a->available >= kFftSize ? Drain(store, a) : 0;
}

// One 48 kHz sample: every sixth output of the 31-tap low-pass, centred 15 samples back.
int32_t Put48k(FeatureStore* store, AudioLevels* a, int16_t sample) {
    const int64_t n = a->decimationCount++;
    // The filter reaches from n - 30 to n, 31 samples, so a ring of 32 is enough.
    a->decimation[n & 31] = sample;
    const int64_t centre = n - 15;
    // The first output comes with input 15 (centre 0), the next with input 21. Taps before the
    // start of the stream read as zero.
    if (centre < 0 || centre % 6 != 0) {
        return 0;
    }
    const auto at = [a, centre](int64_t offset) -> int32_t {
        const int64_t i = centre + offset;
        return i < 0 ? 0 : a->decimation[i & 31];
    };
    int32_t sum = kLowPass[0] * at(0);
    for (int k = 1; k <= 15; ++k) {
        sum += kLowPass[k] * (at(-k) + at(k));
    }
    // The gain above one lets a steady 32767 reach 32849, so the result must be limited before it
    // is narrowed.
    return Put8k(store, a, ClampSample(sum >> 14));
}

} // namespace

void Fft(double* re, double* im, const double* twiddle) {
    // Bit-reversed order, then radix-2 butterflies; twiddle holds N/2 cosines then N/2 sines of
    // -2 pi k / N.
    for (int i = 1, j = 0; i < kFftSize; ++i) {
        // Adds one to j with its bits reversed, so i = 1 pairs with j = 512. The i < j test swaps
        // each pair once; a second swap would undo it.
        int bit = kFftSize >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int size = 2; size <= kFftSize; size <<= 1) {
        const int half = size / 2;
        const int step = kFftSize / size;
        for (int start = 0; start < kFftSize; start += size) {
            for (int k = 0; k < half; ++k) {
                const double c = twiddle[k * step];
                const double s = twiddle[kFftSize / 2 + k * step];
                const int top = start + k;
                const int bottom = top + half;
                const double tr = re[bottom] * c - im[bottom] * s;
                const double ti = re[bottom] * s + im[bottom] * c;
                re[bottom] = re[top] - tr;
                im[bottom] = im[top] - ti;
                re[top] += tr;
                im[top] += ti;
            }
        }
    }
}

} // namespace AvCue

using AvCue::AudioLevelsRecord;

extern "C" {

int32_t AudioLevelsCreate(AudioLevels** analyser) {
    if (analyser == nullptr) {
        return AVCUE_MISSING;
    }
    // Memory comes from calloc and is released with free, without a destructor call, so the record
    // may only hold members that need none.
    void* memory = std::calloc(1, sizeof(AudioLevels));
    *analyser = memory ? new (memory) AudioLevels() : nullptr;
    return *analyser ? 0 : AVCUE_NO_MEMORY;
}

int32_t AudioLevelsInit(AudioLevels* a) {
    if (a == nullptr) {
        return AVCUE_MISSING;
    }
    // Allows a repeated Init: the old block is freed before the reset clears the pointer to it,
    // and the stream starts afresh.
    std::free(a->buffers);
    static_cast<AudioLevelsRecord&>(*a) = AudioLevelsRecord();
    // One block: the ring, the history and powers, the transform's arrays, tables and window.
    const size_t bytes = sizeof(int16_t) * AvCue::kRing + sizeof(int32_t) * AvCue::kHistory * (AvCue::kBands + 1) +
                         sizeof(double) * AvCue::kFftSize * 3 + sizeof(int32_t) * AvCue::kFftSize;
    // The zero fill matters, since the first windows read history rows that no spectrum has
    // reached yet. The size must match the layout below, which goes from doubles to int32 to int16
    // so that every array stays aligned.
    a->buffers = static_cast<uint8_t*>(std::calloc(1, bytes));
    if (a->buffers == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    uint8_t* at = a->buffers;
    a->re = reinterpret_cast<double*>(at);
    at += sizeof(double) * AvCue::kFftSize;
    a->im = reinterpret_cast<double*>(at);
    at += sizeof(double) * AvCue::kFftSize;
    a->twiddle = reinterpret_cast<double*>(at);
    at += sizeof(double) * AvCue::kFftSize;
    a->history = reinterpret_cast<int32_t(*)[AvCue::kBands]>(at);
    at += sizeof(int32_t) * AvCue::kHistory * AvCue::kBands;
    a->power = reinterpret_cast<int32_t*>(at);
    at += sizeof(int32_t) * AvCue::kHistory;
    a->window = reinterpret_cast<int32_t*>(at);
    at += sizeof(int32_t) * AvCue::kFftSize;
    a->ring = reinterpret_cast<int16_t*>(at);
    const double pi = std::acos(-1.0);
    for (int k = 0; k < AvCue::kFftSize / 2; ++k) {
        a->twiddle[k] = std::cos(-2.0 * pi * k / AvCue::kFftSize);
        a->twiddle[AvCue::kFftSize / 2 + k] = std::sin(-2.0 * pi * k / AvCue::kFftSize);
    }
    for (int k = 0; k < AvCue::kFftSize; ++k) {
        a->window[k] = static_cast<int16_t>(32767.0 * (0.5 - 0.5 * std::cos(2.0 * pi * k / AvCue::kFftSize)));
    }
    // The first spectrum lands at offset 7, after seven silent rows, so the first record needs 8
    // spectra, or 1024 + 7 x 512 = 4608 samples at 8 kHz. Later ones follow every 2048 samples,
    // 256 ms.
    a->counter = 7;
    a->noise = 1;
    return 0;
}

int32_t AudioLevelsFeed(FeatureStore* store, const AudioFormat* format, AudioLevels* a) {
    if (store == nullptr || format == nullptr || a == nullptr || a->buffers == nullptr) {
        return AVCUE_MISSING;
    }
    const int32_t rate = format->sampleRate;
    if (rate != 8000 && rate != 44100 && rate != 48000) {
        return AVCUE_BAD_RATE;
    }
    if (format->channels != 1 && format->channels != 2) {
        return AVCUE_BAD_CHANNELS;
    }
    const int32_t samples = format->samples;
    if (samples < 0 || (samples > 0 && format->data == nullptr)) {
        return AVCUE_MISSING;
    }
    const int16_t* data = format->data;
    const int channels = format->channels;
    int32_t made = 0;
    const auto add = [&made](int32_t r) {
        if (r < 0) {
            return false;
        }
        made += r;
        return true;
    };
    if (rate == 8000) {
        // An oversized block is refused whole, before any sample is taken. At most 1023 samples
        // are left unread between calls, so up to 3073 always fit.
        if (a->available + samples > AvCue::kRing) {
            return AVCUE_NOTHING_MORE;
        }
        for (int32_t i = 0; i < samples; ++i) {
            if (!add(AvCue::Put8k(store, a, data[i * channels]))) {
                return AVCUE_NO_BUFFER;
            }
        }
    } else if (rate == 48000) {
        for (int32_t i = 0; i < samples; ++i) {
            if (!add(AvCue::Put48k(store, a, data[i * channels]))) {
                return AVCUE_NO_BUFFER;
            }
        }
    } else {
        // Linear interpolation to 48 kHz, each output made once both its input samples are here;
        // the last sample of the previous block stands before the block.
        const int64_t firstInput = a->inputCount;
        for (int32_t i = 0; i < samples; ++i) {
            ++a->inputCount;
            for (;;) {
                // 44100 / 48000 = 0.91875 input steps per output. The small offset keeps positions
                // that should be whole, such as output 160 at input 147, from rounding down to the
                // sample before.
                const double x = static_cast<double>(a->interpolated) * 0.91875 + 0.0001;
                const auto left = static_cast<int64_t>(std::floor(x));
                // One input can complete two outputs: input 1 releases positions 0.0001 and
                // 0.91885, while 1.8376 has to wait for input 2.
                if (left + 1 >= a->inputCount) {
                    break;
                }
                const auto sampleAt = [&](int64_t n) -> double {
                    // Every output whose right neighbour had arrived was already made, so left is
                    // at least firstInput - 1 and one saved sample is enough.
                    return n < firstInput ? a->lastInput : data[(n - firstInput) * channels];
                };
                const double f = x - static_cast<double>(left);
                const auto s = static_cast<int32_t>((1.0 - f) * sampleAt(left) + f * sampleAt(left + 1));
                ++a->interpolated;
                if (!add(AvCue::Put48k(store, a, AvCue::ClampSample(s)))) {
                    return AVCUE_NO_BUFFER;
                }
            }
        }
        // An empty block must leave the saved sample alone, and its data pointer may be null.
        if (samples > 0) {
            a->lastInput = data[(samples - 1) * channels];
        }
    }
    return made > 0 ? 1 : 0;
}

int32_t AudioLevelsDestroy(AudioLevels** analyser) {
    if (analyser == nullptr || *analyser == nullptr) {
        return AVCUE_MISSING;
    }
    std::free((*analyser)->buffers);
    std::free(*analyser);
    *analyser = nullptr;
    return 0;
}

int32_t AudioFormatCreate(AudioFormat** format) {
    if (format == nullptr) {
        return AVCUE_MISSING;
    }
    *format = static_cast<AudioFormat*>(std::calloc(1, sizeof(AudioFormat)));
    // The other fields are zero: no samples, no owned data. The caller must set the rate and
    // channels, since AudioLevelsFeed refuses 0 for either.
    if (*format == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    (*format)->bitsPerSample = 16;
    return 0;
}

int32_t AudioFormatDestroy(AudioFormat** format) {
    if (format == nullptr || *format == nullptr) {
        return AVCUE_MISSING;
    }
    // Owned data must come from the malloc family, as it is released with free; otherwise the
    // buffer stays with the caller.
    if ((*format)->owned) {
        std::free((*format)->data);
    }
    std::free(*format);
    *format = nullptr;
    return 0;
}

} // extern "C"
