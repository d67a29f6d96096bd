// The chronicle's picture filters.
#include "ChronicleFilters.h"

#include "TransitionFramework/PictureConversion.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TRowLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Velmora::Chronicle {

namespace {

uint8_t ClampByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// One channel of the brown for the lightness terms m1, m2 at hue h (degrees), times 255, rounded.
int HueChannel(float m1, float m2, float h) {
    if (h > 360.0f) {
        h -= 360.0f;
    } else if (h < 0.0f) {
        h += 360.0f;
    }
    float value = m1;
    if (h < 60.0f) {
        value = m1 + (m2 - m1) * h / 60.0f;
    } else if (h < 180.0f) {
        value = m2;
    } else if (h < 240.0f) {
        value = m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    }
    return static_cast<int>(std::lround(value * 255.0f));
}

// The blue, green and red of the brown for every sum of a pixel's largest and smallest byte.
struct BrownTable {
    std::array<std::array<int, 3>, 511> channels{};
    BrownTable() {
        for (int sum = 0; sum <= 510; ++sum) {
            float lightness = static_cast<float>(sum) * 0.5f + 15.0f;
            lightness = std::clamp(lightness, 0.0f, 255.0f);
            const float l = lightness * (1.0f / 255.0f);
            const float m2 = l < 0.5f ? l * 1.2352941f : l + 0.2352941f - l * 0.2352941f;
            const float m1 = 2.0f * l - m2;
            channels[static_cast<size_t>(sum)] = {HueChannel(m1, m2, -80.0f), HueChannel(m1, m2, 40.0f),
                                                  HueChannel(m1, m2, 160.0f)};
        }
    }
};

const BrownTable& Browns() {
    static const BrownTable table;
    return table;
}

// The tinted blue, green and red for every sum of a pixel's largest and smallest byte and each of
// the three grain values, for one contrast and brightness: the tone of the brown plus the grain.
struct TintTable {
    double contrast = 0.0;
    double brightness = 0.0;
    std::array<std::array<uint8_t, 4>, 511 * 3> bytes{};

    TintTable(double c, double b) : contrast(c), brightness(b) {
        const std::array<uint8_t, 256> tone = MakeToneTable(c, b);
        const BrownTable& browns = Browns();
        for (int sum = 0; sum <= 510; ++sum) {
            const std::array<int, 3>& brown = browns.channels[static_cast<size_t>(sum)];
            for (int g = 0; g < 3; ++g) {
                const int noise = (g - 1) * 10;
                std::array<uint8_t, 4>& entry = bytes[static_cast<size_t>(sum * 3 + g)];
                for (int k = 0; k < 3; ++k) {
                    entry[static_cast<size_t>(k)] = tone[ClampByte(brown[static_cast<size_t>(k)] + noise)];
                }
            }
        }
    }
    // `noise` is one of the grain's values -10, 0, 10.
    const uint8_t* At(int sum, int noise) const {
        return bytes[static_cast<size_t>(sum * 3 + noise / 10 + 1)].data();
    }
};

// The table of the last contrast and brightness asked for on this thread (a page keeps its own).
const TintTable& Tints(double contrast, double brightness) {
    thread_local std::unique_ptr<TintTable> table;
    if (!table || table->contrast != contrast || table->brightness != brightness) {
        table = std::make_unique<TintTable>(contrast, brightness);
    }
    return *table;
}

} // namespace



std::array<uint8_t, 256> MakeToneTable(double contrast, double brightness) {
    std::array<uint8_t, 256> tone{};
    for (int i = 0; i < 256; ++i) {
        const double value = contrast * i + 127.5 - 127.5 * contrast + brightness;
        tone[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return tone;
}

namespace {

// The xorshift steps of the grain as a map of 64-bit states, linear over the two-element field: column
// j is the image of bit j.
using StepMatrix = std::array<uint64_t, 64>;

uint64_t Apply(const StepMatrix& m, uint64_t state) {
    uint64_t image = 0;
    for (int j = 0; state != 0; ++j, state >>= 1) {
        image ^= m[static_cast<size_t>(j)] & (0 - (state & 1));
    }
    return image;
}

uint64_t Step(uint64_t state) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state;
}

// a after b.
StepMatrix Compose(const StepMatrix& a, const StepMatrix& b) {
    StepMatrix c{};
    for (size_t j = 0; j < 64; ++j) {
        c[j] = Apply(a, b[j]);
    }
    return c;
}

// The map of `steps` steps.
StepMatrix Steps(uint64_t steps) {
    StepMatrix power{};
    StepMatrix result{};
    for (size_t j = 0; j < 64; ++j) {
        power[j] = Step(uint64_t{1} << j);
        result[j] = uint64_t{1} << j;
    }
    for (; steps != 0; steps >>= 1) {
        if ((steps & 1) != 0) {
            result = Compose(power, result);
        }
        power = Compose(power, power);
    }
    return result;
}

// xorshift64*: the top 32 bits of the product scaled to 0..2 without a modulo bias worth noticing:
// (value x 3) >> 32, which is 1 from 0x55555556 on and 2 from 0xAAAAAAAB on.
int8_t GrainOf(uint64_t state) {
    const uint64_t value = (state * 0x2545F4914F6CDD1Dull) >> 32;
    const int third = static_cast<int>(value >= 0x55555556ull) + static_cast<int>(value >= 0xAAAAAAABull);
    return static_cast<int8_t>((third - 1) * 10);
}

} // namespace

void GrainGenerator::Seed(uint64_t frame) {
    // splitmix64 of the frame number: neighbouring frames get unrelated grain.
    uint64_t z = frame + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    m_state = z ^ (z >> 31);
}

int GrainGenerator::Next() {
    m_state = Step(m_state);
    return GrainOf(m_state);
}

void GrainGenerator::Fill(int8_t* out, size_t count) {
    constexpr size_t kLanes = 4;
    const size_t stretch = count / kLanes;
    if (stretch < 64) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = static_cast<int8_t>(Next());
        }
        return;
    }
    // The jump of one stretch, kept for the last stretch length asked for on this thread (a page asks
    // for one picture size).
    thread_local uint64_t jumpLength = 0;
    thread_local StepMatrix jump{};
    if (jumpLength != stretch) {
        jump = Steps(stretch);
        jumpLength = stretch;
    }
    uint64_t lanes[kLanes];
    lanes[0] = m_state;
    for (size_t k = 1; k < kLanes; ++k) {
        lanes[k] = Apply(jump, lanes[k - 1]);
    }
    for (size_t i = 0; i < stretch; ++i) {
        for (size_t k = 0; k < kLanes; ++k) {
            lanes[k] = Step(lanes[k]);
            out[k * stretch + i] = GrainOf(lanes[k]);
        }
    }
    m_state = lanes[kLanes - 1];
    for (size_t i = kLanes * stretch; i < count; ++i) {
        out[i] = static_cast<int8_t>(Next());
    }
}

TBASEU_ROW_LOOP void TintOldPhoto(TImage* picture, double contrast, double brightness,
                                  GrainGenerator& grain) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int bytes = PixelBytes(*picture);
    if (bytes == 0) {
        return;
    }
    const TintTable& table = Tints(contrast, brightness);
    const int width = picture->GetWidth();
    const int height = picture->GetHeight();
    // The grain of every pixel in the order the rows take it.
    thread_local std::vector<int8_t> noise;
    noise.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    grain.Fill(noise.data(), noise.size());
    const int8_t* next = noise.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = picture->GetLine(y);
        for (int x = 0; x < width; ++x, pixel += bytes) {
            const uint8_t blue = pixel[0];
            const uint8_t green = pixel[1];
            const uint8_t red = pixel[2];
            const int mx = blue > green ? (blue > red ? blue : red) : (green > red ? green : red);
            const int mn = blue < green ? (blue < red ? blue : red) : (green < red ? green : red);
            // The entry in a register: the stores into the picture cannot change it.
            uint32_t tinted = 0;
            std::memcpy(&tinted, table.At(mx + mn, *next++), sizeof tinted);
            pixel[0] = static_cast<uint8_t>(tinted);
            pixel[1] = static_cast<uint8_t>(tinted >> 8);
            pixel[2] = static_cast<uint8_t>(tinted >> 16);
        }
    }
}




} // namespace Velmora::Chronicle
