// The DV audio codec.
#include "dvaudio/DvAudioCodec.h"

#include "dvaudio/DvPacks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace Velmora {

namespace {

// Where the first sample of each audio DIF block goes among the interleaved values of a pair: a row
// per sequence, a column per audio block; the first half of the rows holds the first channel, the
// second half the second. Sample k of a block follows at k × the stride.
constexpr uint8_t kShuffle525[10][9] = {
    {0, 30, 60, 20, 50, 80, 10, 40, 70}, {6, 36, 66, 26, 56, 86, 16, 46, 76},
    {12, 42, 72, 2, 32, 62, 22, 52, 82}, {18, 48, 78, 8, 38, 68, 28, 58, 88},
    {24, 54, 84, 14, 44, 74, 4, 34, 64}, {1, 31, 61, 21, 51, 81, 11, 41, 71},
    {7, 37, 67, 27, 57, 87, 17, 47, 77}, {13, 43, 73, 3, 33, 63, 23, 53, 83},
    {19, 49, 79, 9, 39, 69, 29, 59, 89}, {25, 55, 85, 15, 45, 75, 5, 35, 65},
};
// The entries are 0 to 107, each once. With a stride of 108 no two samples of a frame share a
// position; a duplicated entry would overwrite one sample and leave another place without its own.
constexpr uint8_t kShuffle625[12][9] = {
    {0, 36, 72, 26, 62, 98, 16, 52, 88},  {6, 42, 78, 32, 68, 104, 22, 58, 94},
    {12, 48, 84, 2, 38, 74, 28, 64, 100}, {18, 54, 90, 8, 44, 80, 34, 70, 106},
    {24, 60, 96, 14, 50, 86, 4, 40, 76},  {30, 66, 102, 20, 56, 92, 10, 46, 82},
    {1, 37, 73, 27, 63, 99, 17, 53, 89},  {7, 43, 79, 33, 69, 105, 23, 59, 95},
    {13, 49, 85, 3, 39, 75, 29, 65, 101}, {19, 55, 91, 9, 45, 81, 35, 71, 107},
    {25, 61, 97, 15, 51, 87, 5, 41, 77},  {31, 67, 103, 21, 57, 93, 11, 47, 83},
};

// The stride is the number of audio blocks in a frame, sequences × 9. In a 625-line frame, sample
// 3 of block 2 in sequence 1 goes to 78 + 3 × 108 = 402, the left value of pair 201.
struct Layout {
    int sequences;
    int stride;
    bool is625;

    explicit Layout(bool pal) : sequences(pal ? 12 : 10), stride(pal ? 108 : 90), is625(pal) {}
    int Shuffle(int sequence, int block) const {
        return is625 ? kShuffle625[sequence][block] : kShuffle525[sequence][block];
    }
};

// The 72 sample bytes of audio block `block` of sequence `sequence`.
const uint8_t* Samples(const uint8_t* frame, int sequence, int block) {
    // Six blocks precede the first audio block and each audio block is followed by fifteen others,
    // so block 1 is DIF block 22. The 8 skips three ID bytes and the five-byte pack.
    return frame + static_cast<size_t>(sequence) * kDifSequenceSize +
           static_cast<size_t>(6 + 16 * block) * kDifBlockSize + 8;
}
uint8_t* Samples(uint8_t* frame, int sequence, int block) {
    return frame + static_cast<size_t>(sequence) * kDifSequenceSize +
           static_cast<size_t>(6 + 16 * block) * kDifBlockSize + 8;
}

// Built once, on first use. Codes of small magnitude map to themselves, and larger ones widen in
// steps that double from segment to segment.
const std::array<int16_t, 4096>& TwelveToSixteen() {
    static const std::array<int16_t, 4096> table = [] {
        std::array<int16_t, 4096> values{};
        for (int code = 0; code < 4096; ++code) {
            // The code as a signed 12-bit number, widened.
            uint16_t sample = static_cast<uint16_t>(code < 0x800 ? code : code | 0xF000);
            // The top four bits of the code choose the segment. Segments 0, 1, 0xE and 0xF, the
            // values -512 to 511, stay unchanged.
            uint16_t shift = (sample & 0xF00) >> 8;
            uint16_t result = 0;
            if (shift < 0x2 || shift > 0xD) {
                result = sample;
            } else if (shift < 0x8) {
                --shift;
                // Code 0x300 is in segment 3, so shift becomes 2 and the result is (768 - 512) <<
                // 2 = 1024. The largest code, 0x7FF, gives 511 << 6 = 32704.
                result = static_cast<uint16_t>((sample - (256 * shift)) << shift);
            } else {
                shift = static_cast<uint16_t>(0xE - shift);
                // The mirror for negative codes. 0xDFF is -513 and has shift 1: (-513 + 257) × 2 -
                // 1 = -513, which joins the unchanged range at -512. The cast keeps the low 16
                // bits, so the sum may exceed them.
                result = static_cast<uint16_t>(((sample + ((256 * shift) + 1)) << shift) - 1);
            }
            values[static_cast<size_t>(code)] = static_cast<int16_t>(result);
        }
        return values;
    }();
    return table;
}

} // namespace

// The error code 0x800 gets no special treatment here and yields a large negative value;
// DVDecodeAudio replaces it with 0 before it would call this.
int16_t DvAudio12To16(uint16_t code) {
    return TwelveToSixteen()[code & 0xFFF];
}

// A binary search finds the first code whose value is not below the sample, and the code beneath
// it is then compared. For 1026 the neighbours are 1028 (0x301) and 1024 (0x300), both 2 away, so
// the smaller magnitude 0x300 wins. Samples beyond the range take the end code: 32767 gives 0x7FF
// and -32768 gives 0x801.
uint16_t DvAudio16To12(int16_t sample) {
    // The codes in the order of their values: the nearest one, ties towards zero.
    static const std::array<uint16_t, 4096> sorted = [] {
        std::array<uint16_t, 4096> codes{};
        for (size_t i = 0; i < codes.size(); ++i) {
            codes[i] = static_cast<uint16_t>(i);
        }
        // 0x800 is the error code, never written.
        std::stable_sort(codes.begin(), codes.end(), [](uint16_t a, uint16_t b) {
            // Comparing 0x800 with itself must give false, or the ordering would not be a valid
            // one for the sort.
            if (a == 0x800 || b == 0x800) {
                return b == 0x800 && a != 0x800;
            }
            return TwelveToSixteen()[a] < TwelveToSixteen()[b];
        });
        return codes;
    }();
    const auto& values = TwelveToSixteen();
    size_t low = 0;
    size_t high = sorted.size() - 2; // the error code sorts last
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (values[sorted[middle]] < sample) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    uint16_t best = sorted[low];
    if (low > 0) {
        const uint16_t below = sorted[low - 1];
        const int distance = std::abs(values[best] - sample);
        const int belowDistance = std::abs(values[below] - sample);
        if (belowDistance < distance ||
            (belowDistance == distance && std::abs(values[below]) < std::abs(values[best]))) {
            best = below;
        }
    }
    return best;
}

// Needs no set-up, as the conversion tables build themselves on first use; the argument is
// ignored.
int DV_AudioInit(int) {
    return 0;
}

// Samples per channel. Sixteen-bit blocks hold 36 values, giving 1620 or 1944. A twelve-bit pair
// has 24 left and 24 right values per block but only half the sequences, giving 1080 or 1296.
int DvAudioCapacity(bool is625, bool twelveBit) {
    const Layout layout(is625);
    return twelveBit ? layout.stride * 24 / 2 : layout.stride * 36 / 2;
}

namespace {

// What a parameter block asks of the codec; nullopt for null pointers or a sample count the frame
// cannot hold.
struct CodecCall {
    Layout layout;
    bool twelveBit;
    int values; // interleaved values of the pair
};

// Reads entry 0 (nonzero for 625 lines), entry 2 (nonzero for twelve-bit) and entry 6 (samples per
// channel). Entries 4 and 5 are left to the callers, while 1 and 3 have no effect in this codec.
std::optional<CodecCall> ReadCall(const void* frame, const void* pcm, const int* parameters) {
    if (frame == nullptr || pcm == nullptr || parameters == nullptr) {
        return std::nullopt;
    }
    const Layout layout(parameters[0] != 0);
    const bool twelveBit = parameters[2] != 0;
    const int samples = parameters[6];
    if (samples <= 0 || samples > DvAudioCapacity(layout.is625, twelveBit)) {
        return std::nullopt;
    }
    return CodecCall{layout, twelveBit, samples * 2};
}

} // namespace

// `pcm` needs room for twice the sample count. Returns -1 with `pcm` untouched when ReadCall
// refuses, otherwise 0. The sixteen-bit path reads all sequences and ignores entries 4 and 5.
int DVDecodeAudio(const uint8_t* frame, int16_t* pcm, const int* parameters) {
    const std::optional<CodecCall> call = ReadCall(frame, pcm, parameters);
    if (!call) {
        return -1;
    }
    const auto [layout, twelveBit, values] = *call;
    std::fill(pcm, pcm + values, int16_t{0});
    if (!twelveBit) {
        for (int s = 0; s < layout.sequences; ++s) {
            for (int b = 0; b < 9; ++b) {
                const uint8_t* bytes = Samples(frame, s, b);
                for (int k = 0; k < 36; ++k) {
                    const int at = layout.Shuffle(s, b) + k * layout.stride;
                    // A frame usually holds fewer samples than its capacity; positions past the
                    // requested count are skipped, which keeps the writes inside the caller's
                    // buffer.
                    if (at >= values) {
                        continue;
                    }
                    const auto value = static_cast<uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
                    // 0x8000 is the error code of sixteen-bit sound and becomes silence instead of
                    // a full-scale click.
                    pcm[at] = value == 0x8000 ? int16_t{0} : static_cast<int16_t>(value);
                }
            }
        }
        return 0;
    }
    const int half = layout.sequences / 2;
    // A twelve-bit pair fills one half of the sequences; entry 5 picks which.
    const int first = parameters[5] != 0 ? half : 0;
    for (int s = first; s < first + half; ++s) {
        for (int b = 0; b < 9; ++b) {
            const uint8_t* bytes = Samples(frame, s, b);
            for (int k = 0; k < 24; ++k) {
                const uint8_t* triple = bytes + 3 * k;
                // Three bytes carry two codes: the high eight bits of left, those of right, then
                // both low nibbles. Bytes 12 34 56 (hex) give left 0x125 and right 0x346.
                const auto left = static_cast<uint16_t>(triple[0] << 4 | triple[2] >> 4);
                const auto right = static_cast<uint16_t>(triple[1] << 4 | (triple[2] & 0x0F));
                // Rows count from the start of the half, and the right channel takes the row half
                // a table further down. In the second half of a 525-line frame, sequence 6 uses
                // row 1 for left and row 6 for right.
                const int leftAt = layout.Shuffle(s - first, b) + k * layout.stride;
                const int rightAt = layout.Shuffle(s - first + half, b) + k * layout.stride;
                if (leftAt < values) {
                    pcm[leftAt] = left == 0x800 ? int16_t{0} : DvAudio12To16(left);
                }
                if (rightAt < values) {
                    pcm[rightAt] = right == 0x800 ? int16_t{0} : DvAudio12To16(right);
                }
            }
        }
    }
    return 0;
}

// Writes sample bytes only; block IDs and packs keep their contents, and so do sequences outside
// the chosen half. It returns -1 before writing anything if ReadCall refuses.
int DVEncodeAudio(uint8_t* frame, const int16_t* pcm, const int* parameters) {
    const std::optional<CodecCall> call = ReadCall(frame, pcm, parameters);
    if (!call) {
        return -1;
    }
    const auto [layout, twelveBit, values] = *call;
    // Places past the given samples are encoded as 0, so no old sound remains in a block. `count`
    // is an init-capture because a lambda cannot capture a structured binding directly before
    // C++20.
    auto valueAt = [pcm, count = values](int at) { return at < count ? pcm[at] : int16_t{0}; };
    if (!twelveBit) {
        // One channel (not a pair) goes into the half of the sequences of its audio block only.
        const int half = layout.sequences / 2;
        const bool oneChannel = parameters[4] != 0;
        // `pcm` stays interleaved even for one channel: block 0 takes its even values and block 1
        // its odd ones, as the shuffle rows dictate.
        const int from = oneChannel && parameters[5] != 0 ? half : 0;
        const int to = oneChannel ? from + half : layout.sequences;
        for (int s = from; s < to; ++s) {
            for (int b = 0; b < 9; ++b) {
                uint8_t* bytes = Samples(frame, s, b);
                for (int k = 0; k < 36; ++k) {
                    const auto value =
                        static_cast<uint16_t>(valueAt(layout.Shuffle(s, b) + k * layout.stride));
                    bytes[2 * k] = static_cast<uint8_t>(value >> 8);
                    bytes[2 * k + 1] = static_cast<uint8_t>(value & 0xFF);
                }
            }
        }
        return 0;
    }
    const int half = layout.sequences / 2;
    const int first = parameters[5] != 0 ? half : 0;
    for (int s = first; s < first + half; ++s) {
        for (int b = 0; b < 9; ++b) {
            uint8_t* bytes = Samples(frame, s, b);
            for (int k = 0; k < 24; ++k) {
                // Both channels pass through the nearest-code search, so the error code 0x800 is
                // not written.
                const uint16_t left =
                    DvAudio16To12(valueAt(layout.Shuffle(s - first, b) + k * layout.stride));
                const uint16_t right =
                    DvAudio16To12(valueAt(layout.Shuffle(s - first + half, b) + k * layout.stride));
                uint8_t* triple = bytes + 3 * k;
                triple[0] = static_cast<uint8_t>(left >> 4);
                triple[1] = static_cast<uint8_t>(right >> 4);
                triple[2] = static_cast<uint8_t>((left & 0x0F) << 4 | (right & 0x0F));
            }
        }
    }
    return 0;
}

} // namespace Velmora
