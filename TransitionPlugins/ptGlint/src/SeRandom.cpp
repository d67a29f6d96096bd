// The Mersenne Twister, the seeded arrays and the noise sources.
#include "SeRandom.h"

#include "SeMath.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace Velmora::Glint {

// Draws 32-bit words from a 624-word state, a block at a time, and shapes them into signed
// integers, ranged integers and 16.16 noise. Seeding only fills the state and marks it used up, so
// the first draw regenerates it before tempering a word. The seeded arrays build a fresh generator
// when they refill. The noise table reseeds its own at each Configure, while the grid's runs on
// from one Fill to the next.
void SeRandom::Seed(uint32_t seed) {
    m_words[0] = seed;
    for (int i = 1; i < kWords; ++i) {
        m_words[static_cast<size_t>(i)] = m_words[static_cast<size_t>(i - 1)] * 69069u;
    }
    m_index = kWords;
}

namespace {

uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

} // namespace

void SeRandom::Regenerate() {
    constexpr int kShift = 397;
    constexpr uint32_t kUpper = 0x80000000u;
    constexpr uint32_t kLower = 0x7fffffffu;
    constexpr uint32_t kMatrix = 0x9908b0dfu;
    // Word i from words i, i + 1 and i + 397 (modulo 624), in place and in order: the three runs of i
    // where those indices wrap differently.
    uint32_t* w = m_words.data();
    // The top bit of one word joins the low 31 of the next; 0 - 1 is all ones, so an odd y takes
    // in the matrix without a branch.
    const auto twist = [](uint32_t from, uint32_t next, uint32_t far) {
        const uint32_t y = (from & kUpper) | (next & kLower);
        return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
    };
    int i = 0;
    for (; i < kWords - kShift; ++i) {
        w[i] = twist(w[i], w[i + 1], w[i + kShift]);
    }
    // From i = 227 the far word is i - 227, already renewed in this pass, so the loops must run
    // upwards and in this order.
    for (; i < kWords - 1; ++i) {
        w[i] = twist(w[i], w[i + 1], w[i + kShift - kWords]);
    }
    w[kWords - 1] = twist(w[kWords - 1], w[0], w[kShift - 1]);
    m_index = 0;
}

uint32_t SeRandom::Next() {
    if (m_index >= kWords) {
        Regenerate();
    }
    return Temper(m_words[static_cast<size_t>(m_index++)]);
}

void SeRandom::Next(uint32_t* out, size_t count) {
    while (count > 0) {
        if (m_index >= kWords) {
            Regenerate();
        }
        const size_t run = std::min(count, static_cast<size_t>(kWords - m_index));
        const uint32_t* words = m_words.data() + m_index;
        for (size_t k = 0; k < run; ++k) {
            out[k] = Temper(words[k]);
        }
        out += run;
        count -= run;
        m_index += static_cast<int>(run);
    }
}

int SeRandomArray::Fill(int count, int seed) {
    count = count > 0 ? count : 0;
    if (count == Count() && seed == m_seed) {
        return 0;
    }
    try {
        m_values.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        // The emptied array no longer matches the failed request, so the next call with the same
        // count and seed tries again instead of returning early.
        m_values.clear();
        return -1;
    }
    m_seed = seed;
    SeRandom generator(static_cast<uint32_t>(seed));
    for (int32_t& value : m_values) {
        value = static_cast<int32_t>(generator.Next()) >> 16;
    }
    return 0;
}

int SeUniformArray::Fill(int count, int low, int high, int seed) {
    try {
        m_values.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
    } catch (const std::bad_alloc&) {
        m_values.clear();
        return -1;
    }
    m_seed = seed;
    SeRandom generator(static_cast<uint32_t>(seed));
    const double span = static_cast<double>(high) - low;
    for (int32_t& value : m_values) {
        // The value high needs the largest draw. From 10 to 20 the draw 0x80000000 gives 10 + 5 =
        // 15; the sum is 64-bit because the span can exceed a signed 32-bit value.
        value = static_cast<int32_t>(low + static_cast<int64_t>(generator.NextReal() * span));
    }
    return 0;
}

void SeNoiseTable::Configure(int32_t amplitude) {
    m_generator.Seed(m_seed);
    // A new table holds zeros for amplitude 0, so the two agree before any fill. Another amplitude
    // scales the same draws, since the generator was just reseeded.
    if (amplitude != m_amplitude) {
        m_amplitude = amplitude;
        Fill();
    }
}

void SeNoiseTable::Fill() {
    for (int32_t& value : m_values) {
        value = SeMul(static_cast<int32_t>(m_generator.Next()) >> 15, m_amplitude);
    }
}

int32_t SeNoiseTable::Cubic(int32_t position) const {
    // The shift rounds down: position -1 gives i = -1 and f = 255, and the mask in the lookup
    // turns -1 into 2047.
    const int32_t i = position >> 16;
    const int32_t f = (position >> 8) & 255;
    const auto at = [&](int32_t k) {
        return static_cast<int64_t>(m_values[static_cast<size_t>(k & (kSize - 1))]);
    };
    const int64_t before = at(i - 1);
    const int64_t v0 = at(i);
    const int64_t v1 = at(i + 1);
    const int64_t v2 = at(i + 2);
    const int64_t s = f * (256 - f); // t (1 - t) as 16.16
    const int64_t line = v0 + (((v1 - v0) * f) >> 8);
    // On a straight line this equals 3 L and the correction below vanishes. For the values 0, 1,
    // 1, 0 at f = 128, L is 65536, far is 0 and the result is 73728, or 1.125.
    const int64_t far = v2 + (((v2 - before) * f) >> 8) + 2 * before;
    // L (1 + t (1 - t) / 2) - far t (1 - t) / 6, as L + (3 L - far) t (1 - t) / 6.
    return static_cast<int32_t>(line + (((3 * line - far) * s * 10923) >> 32));
}

// A period of 4.0 gives 16384, so x advances one table entry for each 4.0. A period beyond 65536
// truncates to 0 and switches the sampler off.
void SeNoiseSampler::Configure(const Record& record) {
    // The effects read every sampler through the cubic lookup (record.lookup 2).
    m_invPeriod = record.period != 0.0 ? static_cast<int32_t>(65536.0 / record.period) : 0;
    m_offset = SeFixed(record.offset);
    m_table.Configure(SeFixed(record.amplitude));
}

int32_t SeNoiseSampler::Sample(int32_t x) const {
    if (m_invPeriod == 0) {
        return 0;
    }
    return m_table.Cubic(SeMul(m_invPeriod, x - m_offset));
}

int SeNoiseGrid::Fill(int width, int height) {
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    if (width != m_width || height != m_height) {
        try {
            m_values.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            m_values.clear();
            m_width = 0;
            m_height = 0;
            return -1;
        }
        m_width = width;
        m_height = height;
    }
    // The draws in blocks, each made a value in [-1, 1) where it lies.
    uint32_t* draws = reinterpret_cast<uint32_t*>(m_values.data());
    m_generator.Next(draws, m_values.size());
    for (int32_t& value : m_values) {
        value >>= 15;
    }
    return 0;
}

} // namespace Velmora::Glint
