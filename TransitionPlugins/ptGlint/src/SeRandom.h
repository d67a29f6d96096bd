// The seeded random numbers of the 2.5-D kernels: a Mersenne Twister MT19937 with the seeding of its
// 1998 reference version (multiplier 69069), arrays filled from it, and the noise sources of the warp
// kernels. A kernel that refills them from their seeds draws the same pattern in every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::Glint {

class SeRandom {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    SeRandom() { Seed(kDefaultSeed); }
    explicit SeRandom(uint32_t seed) { Seed(seed); }

    // word[0] = seed, word[i] = word[i - 1] x 69069 (mod 2^32); the words are regenerated at the next draw.
    void Seed(uint32_t seed);
    // The next tempered 32-bit draw.
    uint32_t Next();
    // The next `count` draws, as Next would give them one by one, in tight loops.
    void Next(uint32_t* out, size_t count);
    // Next() / (2^32 - 1): [0, 1], both ends included.
    double NextReal() { return Next() * 2.3283064370807974e-10; }

private:
    static constexpr int kWords = 624;
    void Regenerate();
    std::array<uint32_t, kWords> m_words{};
    int m_index = kWords;
};

// Signed values (the draw shifted right arithmetically by 16: -32768 .. 32767) from a seed.
class SeRandomArray {
public:
    // Nothing when count and seed are those of the last fill; otherwise refills (reallocating only for
    // another count). 0, or -1 with an empty array when memory cannot be had.
    int Fill(int count, int seed);
    int Count() const { return static_cast<int>(m_values.size()); }
    const int32_t* Values() const { return m_values.data(); }
    int Seed() const { return m_seed; }

private:
    std::vector<int32_t> m_values;
    int m_seed = 1;
};

// Values low + trunc(NextReal() x (high - low)) from a seed; refilled at every Fill.
class SeUniformArray {
public:
    int Fill(int count, int low, int high, int seed);
    int Count() const { return static_cast<int>(m_values.size()); }
    const int32_t* Values() const { return m_values.data(); }
    int Seed() const { return m_seed; }

private:
    std::vector<int32_t> m_values;
    int m_seed = 1;
};

// 2048 16.16 noise values in [-amplitude, amplitude), drawn from the table's own generator.
class SeNoiseTable {
public:
    static constexpr int kSize = 2048;
    // Resets the generator to its seed; refills when the amplitude changed.
    void Configure(int32_t amplitude);
    void Fill();
    // The cubic through the values around the 16.16 position (indices wrap modulo 2048; an 8-bit
    // fraction), exact for every polynomial of degree three in real terms and for straight lines in
    // integers.
    int32_t Cubic(int32_t position) const;
    const int32_t* Values() const { return m_values.data(); }
    int32_t* Values() { return m_values.data(); }

private:
    std::array<int32_t, kSize> m_values{};
    SeRandom m_generator;
    uint32_t m_seed = SeRandom::kDefaultSeed;
    int32_t m_amplitude = 0;
};

// A noise table and how it is read.
class SeNoiseSampler {
public:
    struct Record {
        int32_t lookup = 2;
        double amplitude = 0.0;
        double period = 0.0;
        double offset = 0.0;
        int32_t keepSequence = 0;
    };
    void Configure(const Record& record);
    // 0 when off (period 0); otherwise the cubic lookup at invPeriod x (x - offset).
    int32_t Sample(int32_t x) const;

private:
    SeNoiseTable m_table;
    int32_t m_invPeriod = 0;
    int32_t m_offset = 0;
};

// A width x height grid of 16.16 values in [-1, 1), drawn in row order from the grid's own generator
// (seeded 4357 at construction, never reseeded).
class SeNoiseGrid {
public:
    // 0; -1 with an empty grid when memory cannot be had.
    int Fill(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const int32_t* Values() const { return m_values.data(); }

private:
    std::vector<int32_t> m_values;
    int m_width = 0;
    int m_height = 0;
    SeRandom m_generator;
};

} // namespace Velmora::Glint
