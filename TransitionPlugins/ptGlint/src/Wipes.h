// The amoeba and ripple wipes: band kernels that read source 0 (outgoing) and source 1 (incoming), both
// of the target's size, and write opaque pixels.
#pragma once

#include "ptCommon/BandEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::Glint {

struct AmoebaParams {
    double progress = 0.0;
    double phaseSpeed = 0.0;
    int32_t amplitude = 0;
    int32_t stepX = 0;
    int32_t stepY = 0;
    int32_t plateau = 0;
    int32_t softWidth = 0;
    double reliefStrength = 0.0;
    double lightAngle = 0.0;
    int32_t highlight[3] = {0, 0, 0}; // red, green, blue
    int32_t shadow[3] = {0, 0, 0};
    int32_t reserved = 0;
};

// The block of the amoeba wipe at progress p for a target `height` rows high, from the effect's
// constants: phase speed, cells over the height, amplitude, plateau and soft width.
struct AmoebaConstants {
    float phaseSpeed = 0.0f;
    float cells = 0.0f;
    int32_t amplitude = 0;
    int32_t plateau = 0;
    int32_t softWidth = 0;
};
constexpr AmoebaConstants kAmoebaConstants{1.3f, 5.0f, 16383, 5000, 160};
AmoebaParams AmoebaParamsAt(double p, const AmoebaConstants& constants, int height);

// The relief grid's own generator: the C run time's numbers (x = x * 214013 + 2531011, bits 16 to 30),
// seeded 1 at every Setup, so a frame depends only on its progress; the process's rand is untouched.
class AmoebaRandom {
public:
    void Seed(uint32_t seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state = 1;
};

// The incoming picture eats into the outgoing one along the contour of a smooth random relief.
class CSeAmoebaWipe : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const AmoebaParams* params);
    int Setup(const RECT* area) override;
    int RenderBand(const RECT* band) override;
    int Cleanup(const RECT* area) override;

    int GridColumns() const { return m_columns; }
    int GridRows() const { return m_rows; }
    // The light's weights per relief difference (gx, gy).
    void LightWeights(int32_t* gx, int32_t* gy) const;
    // The four cubic-convolution weights of fraction i / 4096, 16.16 (between Setup and Cleanup).
    const int32_t* Weights(int i) const { return &m_weights[static_cast<size_t>(i) * 4]; }
    // The relief of `count` pixels of row y from column x0.
    void NoiseRow(int32_t* values, int count, int x0, int y) const;

private:
    const AmoebaParams* m_params = nullptr;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int32_t> m_grid;    // rows x columns
    std::vector<int32_t> m_weights; // 4096 x 4
};

struct RippleParams {
    float progress = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float amplitude = 0.0f;
    float ringWidth = 0.0f;
    float rippleCount = 0.0f;
    float unused = 0.0f;
    float specular = 0.0f;
    float lightElevation = 0.0f;
    float lightAzimuth = 0.0f;
};

// The block that the ripple wipe fills for progress p on a width x height target.
RippleParams RippleParamsAt(float p, int width, int height);

// An elliptical ring of ripples runs out from a point low in the picture: the incoming picture inside,
// the outgoing outside, both mixed and lit within the ring. Every second pixel of every second row is
// computed, the rest averaged from them.
class CSeRippleWipe : public CSeBaseEffect {
public:
    int Attach(SeImageList* list, const RippleParams* params);
    int Setup(const RECT* area) override;
    int RenderBand(const RECT* band) override;
    int Cleanup(const RECT* area) override;

    float RingRadius() const { return m_radius; }
    // The opaque pixel of the exact form at (x, y).
    uint32_t SamplePixel(int x, int y) const;

private:
    const RippleParams* m_params = nullptr;
    std::vector<float> m_profile; // 1025 entries
    float m_radius = 0.0f;
};

} // namespace Velmora::Glint
