// LRandom: the suite's own linear congruential generator, with the constants and the 15-bit output of
// the C run-time's rand() on Windows, so a seed gives the same sequence everywhere.
#pragma once

#include <cstdint>

namespace Velmora {

// A plain value: each holder keeps its own state (a copy continues the sequence independently). Seed 1,
// the run-time's default, until Seed is called. Not shared between threads.
class LRandom {
public:
    static constexpr uint32_t MULTIPLIER = 214013u;
    static constexpr uint32_t INCREMENT = 2531011u;
    static constexpr int MAX_VALUE = 0x7FFF;

    explicit LRandom(uint32_t seed = 1u) : m_state(seed) {}

    void Seed(uint32_t seed) { m_state = seed; }
    // The next value, 0 to MAX_VALUE.
    int Next() {
        m_state = m_state * MULTIPLIER + INCREMENT;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_state;
};

} // namespace Velmora
