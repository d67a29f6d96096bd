// The page curls' geometry, lighting tables, sampler and composite.
#include "PageCurl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velmora::Glint {

namespace {

const double kPi = 2.0 * std::atan2(1.0, 0.0);

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// trunc(value), kept to the 32-bit range.
int32_t Truncate(double value) {
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    // The negated test also sends NaN to the minimum, since converting NaN or an out-of-range
    // double to an integer is undefined.
    if (!(value > kLow)) {
        return std::numeric_limits<int32_t>::min();
    }
    return value < kHigh ? static_cast<int32_t>(value) : std::numeric_limits<int32_t>::max();
}

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

} // namespace

int32_t CurlRound(double value) {
    return Truncate(std::round(value));
}

// cx is multiplied by the aspect and ex divided by it, so a move of a raises the projection by
// about a. At angle 0 and aspect 2, cx is 512 and ex 128: moving 512 units gives (128 * 512 + 128)
// >> 8 = 256, one pixel, which projects back to 512.
CurlDirection::CurlDirection(double angle, double aspect)
    : cx(CurlRound(256.0 * std::cos(Radians(angle)) * aspect)),
      ex(CurlRound(256.0 * std::cos(Radians(angle)) / aspect)),
      s(CurlRound(256.0 * std::sin(Radians(angle)))), fp(std::abs(cx) + std::abs(s)) {}

int32_t CurlRadius(double radius) {
    return Truncate(256.0 * radius + 0.5);
}

// Two entries more than the whole pixels up to the radius, because CurlLookup also reads the entry
// after the one it lands on and distances can pass the radius slightly. An rq of 2560 gives 13.
size_t CurlTableSize(int32_t rq) {
    return static_cast<size_t>(std::max(rq, 0) >> 8) + 3;
}

int32_t CurlHalfTurn(int32_t rq) {
    return Truncate(rq * kPi + 0.5);
}

CurlLight::CurlLight(double polar, double azimuth) {
    const double p = Radians(polar);
    const double a = Radians(azimuth);
    direction = {std::sin(p) * std::cos(a), std::sin(p) * std::sin(a), std::cos(p)};
    flat = std::max(direction.z, 0.001);
}

int CurlDiffuse(const CurlVector& normal, const CurlLight& light, double strength) {
    const CurlVector& l = light.direction;
    const double q = std::max(normal.x * l.x + normal.y * l.y + normal.z * l.z, 0.001);
    // The flat normal gives q equal to light.flat, so the multiplier is 256 at any strength and
    // the bend joins the flat page without a step. Twice the flat value at strength 45 gives 1.45,
    // stored as 371.
    double g = 1.0 + (q / light.flat - 1.0) * strength / 100.0;
    if (g > 256.0) {
        g = 256.0;
    }
    return Truncate(256.0 * g + 0.5);
}

double CurlSpecular(const CurlVector& normal, const CurlLight& light, double exponent, double strength) {
    const CurlVector& l = light.direction;
    // The viewing axis mirrored about the normal, dotted with the light; the test below keeps pow
    // from a negative base.
    const double r = (2.0 * normal.z * normal.z - 1.0) * l.z + 2.0 * normal.z * normal.y * l.y +
                     2.0 * normal.z * normal.x * l.x;
    return r > 0.0 ? std::pow(r, exponent) * strength / 100.0 : 0.0;
}

int HighlightByte(double value, double flat) {
    double c = 255.0 * value;
    if (255.0 * flat > 0.499) {
        // Scales so that a value equal to flat becomes 0.499 and rounds to 0. With flat 0.01 and
        // value 0.5, 127.5 * 0.499 / 2.55 is 24.95, stored as 25.
        c = c * 0.499 / (255.0 * flat);
    }
    return c >= 255.0 ? 255 : Truncate(c + 0.5);
}

CurlTables::CurlTables(const CurlShading& shading, int32_t rq, double angle)
    : m_shading(shading), m_rq(rq), m_cos(std::cos(Radians(angle))), m_sin(std::sin(Radians(angle))),
      m_light(shading.lightPolar, shading.lightAzimuth), m_size(CurlTableSize(rq)) {}

double CurlTables::Fraction(size_t i) const {
    // The sine of the bend angle at entry i. Entries past the radius repeat the rim, and a zero
    // radius makes every entry the rim instead of dividing by zero.
    return m_rq <= 0 ? 1.0 : std::min(1.0, 256.0 * static_cast<double>(i) / m_rq);
}

CurlVector CurlTables::Normal(size_t i, bool front) const {
    const double x = Fraction(i);
    const double side = front ? x : -x;
    return {side * m_cos, side * m_sin, std::sqrt(1.0 - x * x)};
}

double CurlTables::Exponent(int which) const {
    return which == 1 ? m_shading.highlight1Exponent : m_shading.highlight2Exponent;
}

double CurlTables::Strength(int which) const {
    return which == 1 ? m_shading.highlight1Strength : m_shading.highlight2Strength;
}

std::vector<int32_t> CurlTables::Arc() const {
    std::vector<int32_t> table(m_size);
    for (size_t i = 0; i < m_size; ++i) {
        table[i] = Truncate(std::asin(Fraction(i)) * m_rq + 0.5);
    }
    return table;
}

std::vector<int32_t> CurlTables::Diffuse(bool front) const {
    std::vector<int32_t> table(m_size);
    for (size_t i = 0; i < m_size; ++i) {
        table[i] = CurlDiffuse(Normal(i, front), m_light, m_shading.diffuseStrength);
    }
    return table;
}

std::vector<int32_t> CurlTables::Highlight(bool front, int which, int flatOf) const {
    const double flat = CurlSpecular({0.0, 0.0, 1.0}, m_light, Exponent(flatOf), Strength(flatOf));
    std::vector<int32_t> table(m_size);
    for (size_t i = 0; i < m_size; ++i) {
        table[i] =
            HighlightByte(CurlSpecular(Normal(i, front), m_light, Exponent(which), Strength(which)), flat);
    }
    return table;
}

CurlFold FoldLine(const CurlDirection& direction, int width, int height, const double margins[4], int32_t rq,
                  double position, bool roll) {
    int64_t pmin = 0;
    int64_t pmax = 0;
    bool first = true;
    for (const int x : {0, width - 1}) {
        for (const int y : {0, height - 1}) {
            const int64_t v = direction.Project(x, y);
            pmin = first ? v : std::min(pmin, v);
            pmax = first ? v : std::max(pmax, v);
            first = false;
        }
    }
    const int64_t left = -static_cast<int64_t>(CurlRound(256.0 * margins[0])) - 256;
    const int64_t top = -static_cast<int64_t>(CurlRound(256.0 * margins[1])) - 256;
    const int64_t right = 256 * static_cast<int64_t>(width) + CurlRound(256.0 * margins[2]);
    const int64_t bottom = 256 * static_cast<int64_t>(height) + CurlRound(256.0 * margins[3]);
    int64_t farthest = std::numeric_limits<int64_t>::min();
    for (const int64_t x : {left, right}) {
        for (const int64_t y : {top, bottom}) {
            farthest = std::max(farthest, direction.cx * x + direction.s * y);
        }
    }
    const int64_t far = (farthest + 128) >> 8;
    const int64_t j = far - (CurlHalfTurn(rq) + pmax);
    if (j > 0) {
        // Moving the fold by one moves the folded-back end by two, so half the overhang carries
        // that end to the last corner. A roll winds its surplus up near the fold, so a radius and
        // half a footprint are enough.
        const int64_t grow = (j + 1) / 2;
        pmax += roll ? std::min<int64_t>(grow, rq + (direction.fp + 1) / 2) : grow;
    }
    const double span = static_cast<double>((direction.fp + 1) / 2 + static_cast<int64_t>(rq) + pmax - pmin);
    CurlFold result;
    // At position 1 the fold lies a radius and half a footprint before pmin, so the curl is still
    // off the target; at position 0 it lies on pmax. The clamp leaves room for 2 * fold - far in
    // 32 bits.
    result.fold = Clamp(pmax - static_cast<int64_t>(std::round(position * span)), -(1 << 28), 1 << 28);
    result.far = Clamp(far, -(1 << 28), 1 << 28);
    return result;
}

CurlSampler::CurlSampler(const SeImageDesc& picture, const double margins[4], const uint8_t* border)
    : m_picture(picture) {
    std::copy(border, border + 4, m_border);
    const int32_t w = picture.width;
    const int32_t h = picture.height;
    m_xlo = -CurlRound(256.0 * margins[0]) - 255;
    m_ylo = -CurlRound(256.0 * margins[1]) - 255;
    m_xhi = 256 * w + CurlRound(256.0 * margins[2]);
    m_yhi = 256 * h + CurlRound(256.0 * margins[3]);
    // The last column's position. At requires x below it, so that the column to the right exists
    // for the bilinear taps.
    m_xin = 256 * (w - 1);
    m_yin = 256 * (h - 1);
}

CurlSampler::CurlSampler(const SeImageDesc& picture)
    : m_picture(picture), m_xlo(-255), m_ylo(-255), m_xhi(256 * picture.width), m_yhi(256 * picture.height),
      m_xin(256 * (picture.width - 1)), m_yin(256 * (picture.height - 1)) {}

CurlSample CurlSampler::Edge(int32_t x, int32_t y) const {
    CurlSample sample;
    if (x < m_xlo || x >= m_xhi || y < m_ylo || y >= m_yhi) {
        return sample;
    }
    // The footprint's extent inside the page's rectangle and over the picture, per axis.
    const auto inside = [](int64_t p, int32_t low, int32_t high) {
        int64_t l = p - low + 1;
        if (l > 256) {
            l = high - p;
        }
        return std::min<int64_t>(l, 256);
    };
    const auto over = [](int64_t p, int32_t in) {
        return std::clamp<int64_t>(std::min<int64_t>(p + 256, in + 256 - p), 0, 256);
    };
    // Areas out of 65536: l within the page with its margins, u over the picture. At x = -64, no
    // margins and y well inside, both are 192 * 256 = 49152, so an opaque pixel gets alpha and
    // coverage 191.
    const int64_t l = inside(x, m_xlo, m_xhi) * inside(y, m_ylo, m_yhi);
    const int64_t u = over(x, m_xin) * over(y, m_yin);
    if (u > 0) {
        const int col = x >> 8;
        const int row = y >> 8;
        // Taps off the picture repeat its edge pixel; the partial overlap is carried by u alone.
        Bilinear(sample, std::max(0, col), std::min(m_xin >> 8, col + 1), std::max(0, row),
                 std::min(m_yin >> 8, row + 1), x & 255, y & 255);
    }
    if (u == l) {
        for (int64_t& c : sample.c) {
            c = (u * c + 32768) >> 16;
        }
        sample.alpha = (u * sample.alpha + 32768) >> 16;
    } else {
        // The border's alpha times the area it fills, so the colours multiplied by it are
        // premultiplied like the picture's.
        const int64_t b = m_border[3] * (l - u);
        for (int k = 0; k < 3; ++k) {
            sample.c[k] = (m_border[k] * b + u * sample.c[k] + 32768) >> 16;
        }
        sample.alpha = (b + u * sample.alpha + 32768) >> 16;
    }
    sample.coverage = (255 * l + 32768) >> 16;
    return sample;
}

void WriteOpaque(uint8_t* out, const CurlSample& sample) {
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<uint8_t>(std::min<int64_t>(255, (sample.c[k] + 127) / 255));
    }
    out[3] = 255;
}

} // namespace Velmora::Glint
