// TRowDivider: the rounded division of weighted sums of bytes by one denominator, for whole rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TBaseU/TRowLoop.h"

// (sum + d / 2) / d, rounded down, for sums of at most 255 x d: what an average of bytes with integer
// weights that add up to d comes to. Below 8192 the division is a float multiplication, which the
// compiler can run over a row in vector lanes: x = sum + d / 2 + 1/2 is exact in a float (below 2^23)
// and lies at least 1 / (2d) from every multiple of d, while the product with the rounded 1 / d is off
// by at most x / d x 2^-23 <= 2^-15, less than 1 / (2d) for every such d; so it truncates to the same
// byte. Larger denominators divide. A value; any thread.
class TRowDivider {
public:
    static constexpr uint32_t kLargestMultiplied = 8191;

    explicit TRowDivider(uint32_t denominator)
        : m_denominator(denominator == 0 ? 1 : denominator), m_half(m_denominator / 2),
          m_bias(static_cast<float>(m_half) + 0.5f), m_inverse(1.0f / static_cast<float>(m_denominator)),
          m_multiply(m_denominator <= kLargestMultiplied) {}

    uint8_t operator()(uint32_t sum) const {
        return m_multiply ? Multiplied(sum) : static_cast<uint8_t>((sum + m_half) / m_denominator);
    }

    // out[i] = (*this)(sums[i]) for `count` sums.
    TBASEU_ROW_LOOP void Row(const uint32_t* sums, uint8_t* out, size_t count) const {
        if (!m_multiply) {
            for (size_t i = 0; i < count; ++i) {
                out[i] = static_cast<uint8_t>((sums[i] + m_half) / m_denominator);
            }
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            out[i] = Multiplied(sums[i]);
        }
    }

    uint32_t GetDenominator() const { return m_denominator; }

private:
    uint8_t Multiplied(uint32_t sum) const {
        // Sums stay below 2^21 here, so the signed conversion (one vector instruction) is exact.
        const float x = static_cast<float>(static_cast<int32_t>(sum)) + m_bias;
        return static_cast<uint8_t>(static_cast<int32_t>(x * m_inverse));
    }

    uint32_t m_denominator;
    uint32_t m_half;
    float m_bias;
    float m_inverse;
    bool m_multiply;
};
