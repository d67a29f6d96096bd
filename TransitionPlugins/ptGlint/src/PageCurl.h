// The model shared by the page roll, page slide and page turn: a straight fold line moving across the
// target, a cylinder of radius R on which the page bends, seen from above; lighting tables per pixel
// of distance from the fold, built once per run; a picture sampled at 8.8 points with anti-aliased
// edges and margins of a border colour; and the front-to-back composite of the layers a pixel sees.
// Everything per pixel is integer arithmetic.
#pragma once

#include "ptCommon/BandEngine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::Glint {

// Rounds half away from zero.
int32_t CurlRound(double value);

// The fold direction at `angle` degrees with the aspect factor U: cx projects a pixel onto it, (ex, s)
// moves a point along it, all 8.8; fp is one pixel's footprint along it.
struct CurlDirection {
    int32_t cx = 0;
    int32_t ex = 0;
    int32_t s = 0;
    int32_t fp = 0;

    CurlDirection(double angle, double aspect);
    int32_t Project(int x, int y) const { return cx * x + s * y; }
    // The 8.8 move of a distance `a` along the direction.
    int32_t MoveX(int32_t a) const { return static_cast<int32_t>((static_cast<int64_t>(ex) * a + 128) >> 8); }
    int32_t MoveY(int32_t a) const { return static_cast<int32_t>((static_cast<int64_t>(s) * a + 128) >> 8); }
};

// R in 8.8 (trunc(256 R + 0.5)) and the size of the tables for it.
int32_t CurlRadius(double radius);
size_t CurlTableSize(int32_t rq);
// Half the circumference, 8.8.
int32_t CurlHalfTurn(int32_t rq);

struct CurlVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The light from `polar` degrees off the viewing axis towards `azimuth` in the picture plane, and the
// diffuse value of the flat page.
struct CurlLight {
    CurlVector direction;
    double flat = 0.0;
    CurlLight(double polar, double azimuth);
};

int CurlDiffuse(const CurlVector& normal, const CurlLight& light, double strength);
double CurlSpecular(const CurlVector& normal, const CurlLight& light, double exponent, double strength);
int HighlightByte(double value, double flat);

// The lighting members that the blocks of all three kernels share.
struct CurlShading {
    double lightPolar = 0.0;
    double lightAzimuth = 0.0;
    double highlight1Strength = 0.0;
    double highlight1Exponent = 0.0;
    double highlight2Strength = 0.0;
    double highlight2Exponent = 0.0;
    double diffuseStrength = 0.0;
};

// The per-distance tables of one run: entry i stands for i pixels from the fold line.
class CurlTables {
public:
    CurlTables(const CurlShading& shading, int32_t rq, double angle);

    std::vector<int32_t> Arc() const;
    // The diffuse multipliers (8.8) of the front normal or the back one.
    std::vector<int32_t> Diffuse(bool front) const;
    // The highlight levels of highlight 1 or 2 on the front or back normal, against the flat page's
    // value of highlight `flatOf`.
    std::vector<int32_t> Highlight(bool front, int which, int flatOf) const;

private:
    CurlVector Normal(size_t i, bool front) const;
    double Fraction(size_t i) const;
    double Exponent(int which) const;
    double Strength(int which) const;

    CurlShading m_shading;
    int32_t m_rq;
    double m_cos;
    double m_sin;
    CurlLight m_light;
    size_t m_size;
};

// A table read at distance d (projection units, d >= 0), between entries; d is kept to the table.
inline int32_t CurlLookup(const std::vector<int32_t>& table, int32_t d) {
    const int32_t last = static_cast<int32_t>(table.size()) - 2;
    d = std::clamp(d, 0, last * 256 + 255);
    const size_t i = static_cast<size_t>(d >> 8);
    const int32_t f = d & 255;
    return static_cast<int32_t>(
        (static_cast<int64_t>(table[i]) * (256 - f) + static_cast<int64_t>(table[i + 1]) * f + 128) >> 8);
}

// The fold line and the far end of the page along the direction, for the roll (`roll`) or the slide.
struct CurlFold {
    int32_t fold = 0;
    int32_t far = 0;
};
CurlFold FoldLine(const CurlDirection& direction, int width, int height, const double margins[4], int32_t rq,
                  double position, bool roll);

// A sample: premultiplied channel sums (0 to 65025), alpha and coverage (0 to 255).
struct CurlSample {
    int64_t c[3] = {0, 0, 0};
    int64_t alpha = 0;
    int64_t coverage = 0;
};

// A picture sampled at 8.8 points, with a border of solid colour `margins` pixels wide (left, top,
// right, bottom) around it; outside that nothing. A footprint that leaves the picture is weighted by
// its area inside.
class CurlSampler {
public:
    CurlSampler(const SeImageDesc& picture, const double margins[4], const uint8_t* border);
    // The picture alone, no margins.
    explicit CurlSampler(const SeImageDesc& picture);

    CurlSample At(int32_t x, int32_t y) const;
    // The same for points the caller knows to be off the picture's inner area.
    CurlSample Edge(int32_t x, int32_t y) const;

private:
    void Bilinear(CurlSample& sample, int col0, int col1, int row0, int row1, int32_t fx, int32_t fy) const;

    const SeImageDesc& m_picture;
    uint8_t m_border[4] = {0, 0, 0, 0};
    int32_t m_xlo, m_ylo, m_xhi, m_yhi;
    int32_t m_xin, m_yin;
};

inline void CurlSampler::Bilinear(CurlSample& sample, int col0, int col1, int row0, int row1, int32_t fx,
                           int32_t fy) const {
    if ((fx | fy) == 0) {
        // On a pixel's centre the first tap has the whole weight: its sums, exactly.
        const uint8_t* only = m_picture.PixelAt(col0, row0);
        const int64_t a = only[3];
        for (int k = 0; k < 3; ++k) {
            sample.c[k] = a * only[k];
        }
        sample.alpha = a;
        return;
    }
    const uint8_t* p[4] = {m_picture.PixelAt(col0, row0), m_picture.PixelAt(col1, row0),
                           m_picture.PixelAt(col0, row1), m_picture.PixelAt(col1, row1)};
    // The weights add up to 65536, so even four opaque white taps' sums stay below 2^32.
    const uint32_t ux = static_cast<uint32_t>(fx);
    const uint32_t uy = static_cast<uint32_t>(fy);
    const uint32_t weights[4] = {(256 - ux) * (256 - uy), ux * (256 - uy), (256 - ux) * uy, ux * uy};
    uint32_t sums[3] = {0, 0, 0};
    uint32_t alpha = 0;
    for (int n = 0; n < 4; ++n) {
        const uint32_t w = weights[n] * p[n][3];
        for (int k = 0; k < 3; ++k) {
            sums[k] += w * p[n][k];
        }
        alpha += w;
    }
    for (int k = 0; k < 3; ++k) {
        sample.c[k] = (int64_t{sums[k]} + 32768) >> 16;
    }
    sample.alpha = (int64_t{alpha} + 32768) >> 16;
}

inline CurlSample CurlSampler::At(int32_t x, int32_t y) const {
    if (x >= 0 && x < m_xin && y >= 0 && y < m_yin) {
        CurlSample sample;
        Bilinear(sample, x >> 8, (x >> 8) + 1, y >> 8, (y >> 8) + 1, x & 255, y & 255);
        sample.coverage = 255;
        return sample;
    }
    return Edge(x, y);
}

// Shading with the diffuse multiplier (8.8) and the highlight level at the sample's distance.
inline void Shade(CurlSample& sample, int32_t diffuse, int32_t highlight) {
    for (int64_t& c : sample.c) {
        const int64_t lit = highlight * sample.alpha + ((c * diffuse + 128) >> 8);
        c = lit < 255 * sample.alpha ? lit : 255 * sample.alpha;
    }
}

// The front-to-back composite of a pixel's layers.
struct CurlSums {
    int64_t c[3] = {0, 0, 0};
    int64_t alpha = 0;
    int64_t coverage = 0;

    CurlSums() = default;
    explicit CurlSums(const CurlSample& first)
        : c{first.c[0], first.c[1], first.c[2]}, alpha(first.alpha), coverage(first.coverage) {}
    bool Full() const { return alpha == 255 && coverage == 255; }
    // The layer behind those added so far.
    void AddBehind(const CurlSample& layer) {
        const int64_t rest = 255 - alpha;
        for (int k = 0; k < 3; ++k) {
            c[k] += ((rest * layer.c[k] + 128) * 257) >> 16;
        }
        coverage += ((255 - coverage) * layer.coverage * 257 + 32896) >> 16;
        alpha += ((rest * layer.alpha + 128) * 257) >> 16;
    }
    // Scales by q / 4096; the coverage too when `coverageToo`.
    void Fade(int64_t q, bool coverageToo) {
        for (int64_t& v : c) {
            v = (v * q + 2048) >> 12;
        }
        alpha = (alpha * q + 2048) >> 12;
        if (coverageToo) {
            coverage = (coverage * q + 2048) >> 12;
        }
    }
    // A plain pixel under the layers with the weight `rest` (0 to 255).
    void Underlay(const uint8_t* pixel, int64_t rest) {
        const int64_t w = pixel[3] * rest;
        for (int k = 0; k < 3; ++k) {
            c[k] += ((pixel[k] * w + 128) * 257) >> 16;
        }
        alpha += ((w + 128) * 257) >> 16;
    }
    // A sample under the layers with the weight `rest`.
    void UnderlaySample(const CurlSample& sample, int64_t rest) {
        for (int k = 0; k < 3; ++k) {
            c[k] += ((rest * sample.c[k] + 128) * 257) >> 16;
        }
        alpha += ((rest * sample.alpha + 128) * 257) >> 16;
    }
    void Write(uint8_t* out) const;
};

// ceil(2^32 / a) for a of 1 to 511: n * of[a] >> 32 is n / a rounded down for every n below
// 2^32 / 511, far more than a composite's sums reach.
struct Reciprocals {
    uint64_t of[512] = {};
    Reciprocals() {
        for (uint64_t a = 1; a < 512; ++a) {
            of[a] = ((uint64_t{1} << 32) + a - 1) / a;
        }
    }
};
inline const Reciprocals kCurlReciprocal;

inline void CurlSums::Write(uint8_t* out) const {
    if (alpha <= 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const int64_t half = alpha / 2;
    const bool tabled = alpha < 512 && (c[0] | c[1] | c[2]) >= 0 && c[0] < (1 << 20) && c[1] < (1 << 20) &&
                        c[2] < (1 << 20);
    for (int k = 0; k < 3; ++k) {
        const int64_t q = tabled ? static_cast<int64_t>((static_cast<uint64_t>(c[k] + half) *
                                                         kCurlReciprocal.of[alpha]) >> 32)
                                 : (c[k] + half) / alpha;
        out[k] = static_cast<uint8_t>(std::min<int64_t>(255, q));
    }
    // Rounding can take the alpha of a pixel under translucent layers one over.
    out[3] = static_cast<uint8_t>(std::min<int64_t>(255, alpha));
}

// A single opaque sample written directly.
void WriteOpaque(uint8_t* out, const CurlSample& sample);

// The silhouette's fade factor (Q12) of `distance` projection units within a footprint fp.
inline int64_t FadeFactor(int64_t distance, int32_t fp) {
    return (distance * 4096 + fp / 2) / fp;
}

} // namespace Velmora::Glint
