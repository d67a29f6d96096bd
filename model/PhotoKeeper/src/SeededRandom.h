// SeededRandom: the still manager's own pseudo-random sequence for the random transition choice.
#pragma once

#include <cstdint>

namespace Velmora {

// The classic linear congruential sequence (multiplier 214013, increment 2531011) giving values of
// 0 to 32767, so a given seed always gives the same choices. One thread at a time.
class SeededRandom {
public:
    static constexpr int kMax = 32767;

    void Seed(uint32_t seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_state = 1;
};

} // namespace Velmora
