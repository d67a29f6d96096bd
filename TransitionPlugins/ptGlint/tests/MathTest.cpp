// The fixed-point functions against slow reference forms in double precision, and the seeded
// generators' values.
#include "SeMath.h"
#include "SeRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace Velmora::Glint {
namespace {

// 65536 angle units make a quarter turn and 262144 a whole one, so 32768 becomes pi / 4.
double Radians(int32_t angle) {
    return angle * (M_PI / 2.0) / 65536.0;
}

TEST(SeMath, SineAndCosineEdgesAndAccuracy) {
    struct Edge {
        int32_t angle;
        int32_t sine;
        int32_t cosine;
    };
    // The last two rows wrap: 262144 is a whole turn and reads as 0, and -65536 reads as three
    // quarters of a turn. At 32768 both values are 46340.95 rounded up to 46341.
    const Edge edges[] = {{0, 0, 65536},         {65536, 65536, 0},  {131072, 0, -65536}, {196608, -65536, 0},
                          {32768, 46341, 46341}, {262144, 0, 65536}, {-65536, -65536, 0}};
    for (const Edge& edge : edges) {
        EXPECT_EQ(SeSin(edge.angle), edge.sine) << edge.angle;
        EXPECT_EQ(SeCos(edge.angle), edge.cosine) << edge.angle;
    }
    double worst = 0;
    // The range runs past one whole turn below zero and past two above it, so the wrapping is
    // compared as well as the values.
    for (int32_t angle = -300000; angle < 600000; angle += 97) {
        worst = std::max(worst, std::abs(SeSin(angle) - std::sin(Radians(angle)) * 65536.0));
        worst = std::max(worst, std::abs(SeCos(angle) - std::cos(Radians(angle)) * 65536.0));
    }
    // Rounding to the nearest unit may cost 0.5 by itself; the remaining 0.1 is all the error the
    // functions may add.
    EXPECT_LE(worst, 0.6);
    EXPECT_EQ(SeRCos(3 * 65536 + 32768, 0), 3 * 65536 + 32768);
    EXPECT_EQ(SeRSin(-(2 << 16), 65536), -(2 << 16));
    // The expected 4634100 is 100 times the rounded cosine. The exact product is about 4634095, so
    // a tolerance of 1 holds the function to using the rounded value.
    EXPECT_NEAR(SeRCos(100 << 16, 32768), 100 * 46341, 1);
}

TEST(SeMath, Atan2EdgesAndAccuracy) {
    EXPECT_EQ(SeAtan2(65536, 65536), 32768);
    EXPECT_EQ(SeAtan2(-65536, 0), 196608);
    EXPECT_EQ(SeAtan2(0, -65536), 131072);
    EXPECT_EQ(SeAtan2(0, 0), 0);
    EXPECT_EQ(SeAtan2(0, 5), 0);
    double worst = 0;
    for (int32_t y = -40 << 16; y <= 40 << 16; y += 123457) {
        for (int32_t x = -40 << 16; x <= 40 << 16; x += 98765) {
            if (x == 0 && y == 0) {
                continue;
            }
            const int32_t angle = SeAtan2(y, x);
            ASSERT_GE(angle, 0);
            ASSERT_LT(angle, 262144);
            // std::atan2 answers from -pi to pi, while SeAtan2 answers from 0 up to a whole turn,
            // so negative references move up by one turn.
            double reference = std::atan2(static_cast<double>(y), static_cast<double>(x));
            if (reference < 0) {
                reference += 2 * M_PI;
            }
            double difference = std::abs(angle - reference * 65536.0 / (M_PI / 2.0));
            // Angles close to 0 and close to 262144 are neighbours: 262143 against 1 is a
            // difference of 2, not 262142.
            difference = std::min(difference, 262144.0 - difference);
            worst = std::max(worst, difference);
        }
    }
    EXPECT_LE(worst, 1.0);
}

TEST(SeMath, SqrtAndHypot) {
    EXPECT_EQ(SeSqrt(-5), 0);
    EXPECT_EQ(SeSqrt(0), 0);
    EXPECT_EQ(SeSqrt(0x90000), 196608);
    // 64 bits let the last step pass the 32-bit limit without overflow; the loop condition keeps
    // each value that is cast within int32_t.
    for (int64_t a = 65536; a < 0x7FFFFFFF; a = a * 3 / 2 + 7) {
        const double reference = std::sqrt(a / 65536.0) * 65536.0;
        EXPECT_LT(std::abs(SeSqrt(static_cast<int32_t>(a)) - reference) / reference, 1e-5) << a;
    }
    EXPECT_EQ(SeHypot(196608, 262144), 327679) << "one unit below 5.0";
    EXPECT_EQ(SeHypot(2048, 0), 0);
    EXPECT_EQ(SeHypot(-(3 << 16), 4 << 16), 327679);
    for (int32_t x = -(1000 << 16); x <= 1000 << 16; x += 7654321) {
        const int32_t y = x / 3 + (17 << 16);
        // The reference drops the low 12 bits as SeHypot does, which is why (2048, 0) gives 0
        // above. Without that the two could differ by far more than one unit.
        const double reference = std::hypot((x >> 12) / 16.0, (y >> 12) / 16.0) * 65536.0;
        EXPECT_NEAR(SeHypot(x, y), reference, 1.0) << x;
    }
    EXPECT_EQ(SeMul(3 << 16, -(1 << 15)), -(3 << 15));
    EXPECT_EQ(SeFixed(-1.5), -98304);
}

TEST(SeRandom, TheReferenceSequenceAndTheArrays) {
    SeRandom generator;
    EXPECT_EQ(generator.Next(), 3510405877u);
    EXPECT_EQ(generator.Next(), 4290933890u);
    SeRandom seeded(4357);
    seeded.Next();
    // The second draws agree, so a generator made without a seed starts as one seeded with 4357.
    EXPECT_EQ(seeded.Next(), 4290933890u);

    SeRandomArray signedValues;
    ASSERT_EQ(signedValues.Fill(4, 31240), 0);
    const int32_t expectedSigned[] = {-12969, -7007, -23542, 27040};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(signedValues.Values()[i], expectedSigned[i]) << i;
    }
    const int32_t* storage = signedValues.Values();
    ASSERT_EQ(signedValues.Fill(4, 31240), 0);
    EXPECT_EQ(signedValues.Values()[0], -12969) << "same count and seed: not redrawn";
    ASSERT_EQ(signedValues.Fill(4, 7), 0);
    EXPECT_EQ(signedValues.Values(), storage) << "a new seed reuses the storage";
    EXPECT_EQ(signedValues.Seed(), 7);

    SeUniformArray uniform;
    ASSERT_EQ(uniform.Fill(4, 0, 65536, 31244), 0);
    const int32_t expectedUniform[] = {2805, 23618, 13947, 35938};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uniform.Values()[i], expectedUniform[i]) << i;
    }
    // The factor is 1 / (2^32 - 1), so the largest 32-bit draw scales to exactly 1.0.
    EXPECT_EQ(0xffffffffu * 2.3283064370807974e-10, 1.0);
}

TEST(SeNoise, TablesSamplersAndGrids) {
    SeNoiseTable first;
    SeNoiseTable second;
    first.Configure(3 << 16);
    second.Configure(3 << 16);
    int32_t low = 0;
    int32_t high = 0;
    for (int i = 0; i < SeNoiseTable::kSize; ++i) {
        ASSERT_EQ(first.Values()[i], second.Values()[i]) << i;
        low = std::min(low, first.Values()[i]);
        high = std::max(high, first.Values()[i]);
    }
    EXPECT_GE(low, -(3 << 16));
    EXPECT_LT(high, 3 << 16);
    // The bounds above would also hold for a table of zeros; these two demand that the values
    // spread over most of the range.
    EXPECT_LT(low, -(2 << 16));
    EXPECT_GT(high, 2 << 16);
    const int32_t kept = first.Values()[100];
    first.Configure(3 << 16);
    EXPECT_EQ(first.Values()[100], kept) << "the same amplitude leaves the table";

    // The cubic lookup against its slow form: the Lagrange cubic through four values.
    SeNoiseTable line;
    for (int k = 0; k < SeNoiseTable::kSize; ++k) {
        line.Values()[k] = k << 16;
    }
    for (int32_t position = 1 << 16; position < 2046 << 16; position += 4099) {
        // The lookup ignores the low 8 bits of the position: 69635 reads as 69632, which is also
        // the value on this straight line.
        EXPECT_EQ(line.Cubic(position), position & ~0xFF) << position;
    }
    SeNoiseTable cubic;
    for (int k = 0; k < SeNoiseTable::kSize; ++k) {
        // A cubic through four values reproduces a cubic polynomial, so only rounding is left for
        // the tolerance of 3 units.
        const double t = (k - 1000) / 64.0;
        cubic.Values()[k] = static_cast<int32_t>(std::lround((t * t * t - 2 * t) * 65536.0));
    }
    for (int32_t position = 990 << 16; position < 1010 << 16; position += 1031) {
        const double t = (position / 65536.0 - 1000) / 64.0;
        const double tq = ((position & ~0xFF) / 65536.0 - 1000) / 64.0;
        EXPECT_NEAR(cubic.Cubic(position), (tq * tq * tq - 2 * tq) * 65536.0, 3.0) << t;
    }

    SeNoiseSampler off;
    off.Configure({2, 1.0, 0.0, 0.0, 0});
    EXPECT_EQ(off.Sample(12345), 0);
    SeNoiseSampler sampler;
    sampler.Configure({2, 1.0, 4.0, 2.0, 0});
    SeNoiseTable reference;
    // Tables of equal amplitude hold equal values, as shown above, so this one stands in for the
    // sampler's own.
    reference.Configure(1 << 16);
    EXPECT_EQ(sampler.Sample(10 << 16), reference.Cubic(2 << 16)) << "(10 - 2) / 4 cells";

    SeNoiseGrid grid;
    ASSERT_EQ(grid.Fill(3, 2), 0);
    SeRandom draws;
    for (int i = 0; i < 6; ++i) {
        // Shifting a signed draw right by 15 leaves -65536 to 65535, which is -1.0 to just under
        // 1.0 in 16.16.
        EXPECT_EQ(grid.Values()[i], static_cast<int32_t>(draws.Next()) >> 15);
    }
    ASSERT_EQ(grid.Fill(3, 2), 0);
    EXPECT_EQ(grid.Values()[0], static_cast<int32_t>(draws.Next()) >> 15) << "not reseeded";
}

} // namespace
} // namespace Velmora::Glint
