// TIplImage: the inverse bilinear warp onto a quadrilateral and the affine warp onto a parallelogram,
// both with coverage-smoothed edges.
#include "TBaseU/TIplImage.h"

#include "PixelRows.h"
#include "StraightAlpha.h"
#include "TBaseU/TImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

struct Vec {
    double x;
    double y;
};

Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}

double Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}

constexpr double kEpsilon = 1e-9;

// The bilinear map P(s, t) = p0 + s e + t f + s t g of the corners, and its inverse.
class QuadMap {
public:
    explicit QuadMap(const Vec corner[4])
        : m_p0(corner[0]), m_e(corner[1] - corner[0]), m_f(corner[3] - corner[0]),
          m_g({corner[0].x - corner[1].x + corner[2].x - corner[3].x,
               corner[0].y - corner[1].y + corner[2].y - corner[3].y}) {}

    // (s, t) of point p; false when p has none (outside a folded shape).
    bool Invert(Vec p, double& s, double& t) const {
        const Vec h = p - m_p0;
        const double k2 = Cross(m_g, m_f);
        const double k1 = Cross(m_e, m_f) + Cross(h, m_g);
        const double k0 = Cross(h, m_e);
        if (std::fabs(k2) < kEpsilon) {
            if (std::fabs(k1) < kEpsilon) {
                return false;
            }
            t = -k0 / k1;
        } else {
            const double w = k1 * k1 - 4.0 * k0 * k2;
            if (w < 0.0) {
                return false;
            }
            const double root = std::sqrt(w);
            t = (-k1 - root) / (2.0 * k2);
            if (t < -0.5 || t > 1.5) {
                t = (-k1 + root) / (2.0 * k2);
            }
        }
        const Vec along{m_e.x + m_g.x * t, m_e.y + m_g.y * t};
        if (std::fabs(along.x) >= std::fabs(along.y)) {
            if (std::fabs(along.x) < kEpsilon) {
                return false;
            }
            s = (h.x - m_f.x * t) / along.x;
        } else {
            s = (h.y - m_f.y * t) / along.y;
        }
        return true;
    }

    // For a shape close to a parallelogram (its corners' mismatch |g| at most 4 pixels, both sides 32
    // pixels or more, not sheared by more than 60 degrees), a bound on how far along a row the (s, t)
    // of Invert strays from the straight line between two of its values: twice how far the inverse of
    // the bilinear map can be from that of its affine part, |J^-1| |g|, J = (e f). A negative value for
    // other shapes.
    double StrayBound() const {
        const double g = std::hypot(m_g.x, m_g.y);
        const double e = std::hypot(m_e.x, m_e.y);
        const double f = std::hypot(m_f.x, m_f.y);
        const double det = std::fabs(Cross(m_e, m_f));
        if (g > 4.0 || e < 32.0 || f < 32.0 || det < 0.5 * e * f) {
            return -1.0;
        }
        return 2.0 * std::sqrt(e * e + f * f) / det * g;
    }

private:
    Vec m_p0;
    Vec m_e;
    Vec m_f;
    Vec m_g;
};

// Counts of the source pixels with an alpha other than 0 over any rectangle (a summed-area table).
class OpaqueCount {
public:
    OpaqueCount(const TImage& image, const std::vector<const uint8_t*>& rows)
        : m_width(image.GetWidth()), m_sums(static_cast<size_t>(m_width + 1) * (rows.size() + 1), 0) {
        for (size_t y = 0; y < rows.size(); ++y) {
            uint32_t line = 0;
            for (int x = 0; x < m_width; ++x) {
                line += rows[y][4 * static_cast<size_t>(x) + 3] != 0 ? 1 : 0;
                At(x + 1, static_cast<int>(y) + 1) = At(x + 1, static_cast<int>(y)) + line;
            }
        }
    }
    // Pixels with alpha in columns [x0, x1] and rows [y0, y1] (inclusive, inside the picture).
    uint32_t In(int x0, int y0, int x1, int y1) const {
        return Get(x1 + 1, y1 + 1) - Get(x0, y1 + 1) - Get(x1 + 1, y0) + Get(x0, y0);
    }

private:
    uint32_t& At(int x, int y) { return m_sums[static_cast<size_t>(y) * (m_width + 1) + static_cast<size_t>(x)]; }
    uint32_t Get(int x, int y) const { return m_sums[static_cast<size_t>(y) * (m_width + 1) + static_cast<size_t>(x)]; }
    int m_width;
    std::vector<uint32_t> m_sums;
};

// The shape's four edges, each from its corner, with its length (measured once per shape).
struct Edges {
    Vec from[4];
    Vec along[4];
    double length[4];

    explicit Edges(const Vec corner[4]) {
        for (int i = 0; i < 4; ++i) {
            from[i] = corner[i];
            along[i] = corner[(i + 1) % 4] - corner[i];
            length[i] = std::hypot(along[i].x, along[i].y);
        }
    }
};

// The share of the pixel around `p` inside the shape, from the signed distances to its four edges.
double Coverage(const Edges& edges, double orientation, Vec p) {
    double share = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (edges.length[i] < kEpsilon) {
            continue;
        }
        const double inside = orientation * Cross(edges.along[i], p - edges.from[i]) / edges.length[i];
        share *= std::clamp(inside + 0.5, 0.0, 1.0);
        if (share <= 0.0) {
            return 0.0;
        }
    }
    return share;
}

// Along row `y`, from the pixels in [x0, x1): the span [x0, x1) that can have a share inside the shape
// (the others have, for one edge, a signed distance of -0.5 or less) and within it [inner0, inner1),
// the pixels wholly inside (every distance 0.5 or more: a share of exactly 1). Each edge's distance is
// linear along the row; the spans are taken two pixels wider and the inner one two pixels narrower at
// each end, so that rounding never moves a pixel to the wrong side of the exact test.
void RowSpans(const Edges& edges, double orientation, int y, int& x0, int& x1, int& inner0, int& inner1) {
    constexpr double kFlat = 1e-6;
    inner0 = x0;
    inner1 = x1;
    for (int i = 0; i < 4 && x0 < x1; ++i) {
        if (edges.length[i] < kEpsilon) {
            continue;
        }
        // inside(x) = c + slope * x for the centre (x + 0.5, y + 0.5).
        const double slope = -orientation * edges.along[i].y / edges.length[i];
        const double c = orientation * Cross(edges.along[i], Vec{0.5, y + 0.5} - edges.from[i]) / edges.length[i];
        if (std::fabs(slope) < kFlat) {
            if (c < -0.5 - kFlat) {
                x1 = x0;
            }
            if (c < 0.5 + kFlat) {
                inner1 = inner0;
            }
            continue;
        }
        const double outer = (-0.5 - c) / slope;
        const double inner = (0.5 - c) / slope;
        if (!std::isfinite(outer) || !std::isfinite(inner)) {
            inner1 = inner0;
            continue;
        }
        const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -2.0, 1e9)); };
        if (slope > 0) {
            x0 = std::max(x0, whole(std::floor(outer) - 2.0));
            inner0 = std::max(inner0, whole(std::ceil(inner) + 2.0));
        } else {
            x1 = std::min(x1, whole(std::ceil(outer) + 3.0));
            inner1 = std::min(inner1, whole(std::floor(inner) - 2.0));
        }
    }
    x1 = std::max(x1, x0);
    inner0 = std::clamp(inner0, x0, x1);
    inner1 = std::clamp(inner1, inner0, x1);
}

// Source pixels as 4 bytes each, read from the picture itself when it is 32-bit; rows found by a table.
class SourcePixels {
public:
    explicit SourcePixels(const TImage& image) {
        const int width = image.GetWidth();
        const int height = image.GetHeight();
        m_rows.resize(static_cast<size_t>(height));
        if (image.GetPixelFormat() != TPixelFormatARGB32) {
            const size_t row = static_cast<size_t>(width) * 4;
            m_unpacked.resize(row * static_cast<size_t>(height));
            for (int y = 0; y < height; ++y) {
                uint8_t* out = m_unpacked.data() + static_cast<size_t>(y) * row;
                TBaseUDetail::UnpackRow(image, y, out);
                m_rows[static_cast<size_t>(y)] = out;
            }
        } else {
            for (int y = 0; y < height; ++y) {
                m_rows[static_cast<size_t>(y)] = image.GetLine(y);
            }
        }
    }
    const uint8_t* At(int x, int y) const { return m_rows[static_cast<size_t>(y)] + static_cast<size_t>(x) * 4; }
    const std::vector<const uint8_t*>& Rows() const { return m_rows; }

private:
    std::vector<const uint8_t*> m_rows;
    std::vector<uint8_t> m_unpacked;
};

// std::lround of a value not negative, without the library call: the fraction is exact.
int RoundHalfUp(double value) {
    const int whole = static_cast<int>(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

// Splits a source coordinate into a pixel and a weight of the next one in 1/256.
void Split(double position, int limit, int& pixel, int& weight) {
    position = std::clamp(position, 0.0, static_cast<double>(limit - 1));
    pixel = static_cast<int>(position); // not negative: the whole part
    weight = RoundHalfUp((position - pixel) * 256.0);
    if (weight >= 256) {
        ++pixel;
        weight = 0;
    }
    if (pixel >= limit - 1) {
        pixel = limit - 1;
        weight = 0;
    }
}

// What one Place call reads: the source's rows, its bands and the inverse of the placement.
struct AffineSource {
    std::vector<const uint8_t*> rows;
    const uint8_t* first = nullptr; // the top row, the others `stride` bytes apart
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    bool bandLeft = false;
    bool bandTop = false;
    bool bandRight = false;
    bool bandBottom = false;
    uint8_t band[4] = {0, 0, 0, 255}; // blue, green, red
    // (u, v) of a destination point p, in source pixels: u = uX dx + uY dy, v = vX dx + vY dy with
    // (dx, dy) = p - origin.
    Vec origin{0.0, 0.0};
    double uX = 0.0;
    double uY = 0.0;
    double vX = 0.0;
    double vY = 0.0;

    // The pixel at column `x`, row `y` of the banded picture: the band's colour beyond a side with a
    // band, else the nearest pixel of the picture.
    template <int Bytes>
    const uint8_t* Tap(int x, int y) const {
        if ((x < 0 && bandLeft) || (x >= width && bandRight) || (y < 0 && bandTop) || (y >= height && bandBottom)) {
            return band;
        }
        return rows[static_cast<size_t>(std::clamp(y, 0, height - 1))] +
               static_cast<size_t>(std::clamp(x, 0, width - 1)) * Bytes;
    }
};

// The bilinear mix of the banded picture at the 16.16 point (u, v), as blue, green, red; inlined into
// the loops over a row, which spend most of their time in it.
template <int Bytes>
[[gnu::always_inline]] inline void Sample(const AffineSource& source, int64_t u, int64_t v, uint32_t colour[3]) {
    const auto px = static_cast<int>(u >> 16);
    const auto py = static_cast<int>(v >> 16);
    const auto wx = static_cast<uint32_t>((u >> 8) & 255);
    const auto wy = static_cast<uint32_t>((v >> 8) & 255);
    const uint8_t* t00;
    const uint8_t* t10;
    const uint8_t* t01;
    const uint8_t* t11;
    if (px >= 0 && py >= 0 && px < source.width - 1 && py < source.height - 1) {
        t00 = source.first + static_cast<ptrdiff_t>(py) * source.stride + static_cast<ptrdiff_t>(px) * Bytes;
        t10 = t00 + Bytes;
        t01 = t00 + source.stride;
        t11 = t01 + Bytes;
    } else {
        t00 = source.Tap<Bytes>(px, py);
        t10 = source.Tap<Bytes>(px + 1, py);
        t01 = source.Tap<Bytes>(px, py + 1);
        t11 = source.Tap<Bytes>(px + 1, py + 1);
    }
    // a (256 - w) + b w written a 256 + (b - a) w: the same sums with fewer products.
    const auto x = static_cast<int32_t>(wx);
    const auto y = static_cast<int32_t>(wy);
    for (int c = 0; c < 3; ++c) {
        const int32_t top = t00[c] * 256 + (t10[c] - t00[c]) * x;
        const int32_t bottom = t01[c] * 256 + (t11[c] - t01[c]) * x;
        colour[c] = static_cast<uint32_t>(top * 256 + (bottom - top) * y + 32768) >> 16;
    }
}

// Pixels [from, to) of a row wholly inside the shape, from the 16.16 point (u, v) on by (du, dv).
template <int Bytes, bool Opaque>
void SampleRun(const AffineSource& source, uint8_t* out, int count, int64_t u, int64_t v, int64_t du, int64_t dv,
               unsigned alpha) {
    for (int i = 0; i < count; ++i, out += 3, u += du, v += dv) {
        uint32_t colour[3];
        Sample<Bytes>(source, u, v, colour);
        if (Opaque) {
            out[0] = static_cast<uint8_t>(colour[0]);
            out[1] = static_cast<uint8_t>(colour[1]);
            out[2] = static_cast<uint8_t>(colour[2]);
        } else {
            TBaseUDetail::MixPixel(out, 3, colour[0], colour[1], colour[2], alpha);
        }
    }
}

// Place over the destination rows [y0, y1), each from its span [x0, x1).
template <int Bytes>
void PlaceRows(const AffineSource& source, TImage& destination, const Edges& edges, double orientation, int x0,
               int x1, int y0, int y1, unsigned alpha) {
    // Sample points in 16.16 fixed point, biased by half of 1/256: cutting the fraction to 1/256 then
    // rounds it, as Split does.
    constexpr double kOne = 65536.0;
    constexpr double kBias = 0.5 / 256.0;
    const auto du = static_cast<int64_t>(std::llround(source.uX * kOne));
    const auto dv = static_cast<int64_t>(std::llround(source.vX * kOne));
    for (int y = y0; y < y1; ++y) {
        int from = x0;
        int to = x1;
        int innerFrom = 0;
        int innerTo = 0;
        RowSpans(edges, orientation, y, from, to, innerFrom, innerTo);
        if (from >= to) {
            continue;
        }
        const double dx = from + 0.5 - source.origin.x;
        const double dy = y + 0.5 - source.origin.y;
        auto u = static_cast<int64_t>(std::llround((source.uX * dx + source.uY * dy - 0.5 + kBias) * kOne));
        auto v = static_cast<int64_t>(std::llround((source.vX * dx + source.vY * dy - 0.5 + kBias) * kOne));
        uint8_t* out = destination.GetLine(y) + static_cast<size_t>(from) * 3;
        // The edge pixels, each by the share of it inside.
        const auto edge = [&](int x) {
            const double cover = Coverage(edges, orientation, Vec{x + 0.5, y + 0.5});
            const unsigned a = (alpha * static_cast<unsigned>(RoundHalfUp(cover * 256.0)) + 128) >> 8;
            if (a > 0) {
                uint32_t colour[3];
                Sample<Bytes>(source, u, v, colour);
                TBaseUDetail::MixPixel(out, 3, colour[0], colour[1], colour[2], a);
            }
            out += 3;
            u += du;
            v += dv;
        };
        int x = from;
        for (; x < innerFrom; ++x) {
            edge(x);
        }
        const int inner = innerTo - x;
        if (inner > 0) {
            if (alpha >= 255) {
                SampleRun<Bytes, true>(source, out, inner, u, v, du, dv, alpha);
            } else {
                SampleRun<Bytes, false>(source, out, inner, u, v, du, dv, alpha);
            }
            out += static_cast<size_t>(inner) * 3;
            u += du * inner;
            v += dv * inner;
            x = innerTo;
        }
        for (; x < to; ++x) {
            edge(x);
        }
    }
}

} // namespace

bool TIplImage::Place(const TImage* source, TImage* destination, const TAffinePlacement& placement,
                      const TAffineBands& bands, int alpha, const TAffineClip* clip) {
    if (source == nullptr || destination == nullptr || !source->IsValid() || !destination->IsValid() ||
        destination->GetPixelFormat() != TPixelFormatRGB24 ||
        (source->GetPixelFormat() != TPixelFormatRGB24 && source->GetPixelFormat() != TPixelFormatARGB32)) {
        return false;
    }
    const double det = placement.columnX * placement.rowY - placement.columnY * placement.rowX;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || std::fabs(det) < kEpsilon) {
        return true;
    }
    AffineSource banded;
    banded.width = source->GetWidth();
    banded.height = source->GetHeight();
    banded.rows.resize(static_cast<size_t>(banded.height));
    for (int y = 0; y < banded.height; ++y) {
        banded.rows[static_cast<size_t>(y)] = source->GetLine(y);
    }
    banded.first = banded.rows[0];
    banded.stride = banded.height > 1 ? banded.rows[1] - banded.rows[0] : 0;
    banded.bandLeft = bands.left > 0.0;
    banded.bandTop = bands.top > 0.0;
    banded.bandRight = bands.right > 0.0;
    banded.bandBottom = bands.bottom > 0.0;
    banded.band[0] = static_cast<uint8_t>(bands.colour);
    banded.band[1] = static_cast<uint8_t>(bands.colour >> 8);
    banded.band[2] = static_cast<uint8_t>(bands.colour >> 16);
    banded.origin = {placement.x, placement.y};
    banded.uX = placement.rowY / det;
    banded.uY = -placement.rowX / det;
    banded.vX = -placement.columnY / det;
    banded.vY = placement.columnX / det;
    // The banded picture's corners: top-left, top-right, bottom-right, bottom-left.
    const double u[2] = {-std::max(bands.left, 0.0), banded.width + std::max(bands.right, 0.0)};
    const double v[2] = {-std::max(bands.top, 0.0), banded.height + std::max(bands.bottom, 0.0)};
    const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vec corner[4];
    double minX = 1e300;
    double maxX = -1e300;
    double minY = 1e300;
    double maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        const double cu = u[order[i][0]];
        const double cv = v[order[i][1]];
        corner[i] = {placement.x + cu * placement.columnX + cv * placement.rowX,
                     placement.y + cu * placement.columnY + cv * placement.rowY};
        minX = std::min(minX, corner[i].x);
        maxX = std::max(maxX, corner[i].x);
        minY = std::min(minY, corner[i].y);
        maxY = std::max(maxY, corner[i].y);
    }
    const int dw = destination->GetWidth();
    const int dh = destination->GetHeight();
    const auto clampTo = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    int x0 = clampTo(std::floor(minX) - 1.0, dw);
    int x1 = clampTo(std::ceil(maxX) + 1.0, dw);
    int y0 = clampTo(std::floor(minY) - 1.0, dh);
    int y1 = clampTo(std::ceil(maxY) + 1.0, dh);
    if (clip != nullptr) {
        x0 = std::max(x0, clip->left);
        x1 = std::min(x1, clip->right);
        y0 = std::max(y0, clip->top);
        y1 = std::min(y1, clip->bottom);
        if (x0 >= x1 || y0 >= y1) {
            return true;
        }
    }
    const Edges edges(corner);
    const double orientation = det > 0 ? 1.0 : -1.0;
    if (source->GetPixelFormat() == TPixelFormatARGB32) {
        PlaceRows<4>(banded, *destination, edges, orientation, x0, x1, y0, y1, static_cast<unsigned>(alpha));
    } else {
        PlaceRows<3>(banded, *destination, edges, orientation, x0, x1, y0, y1, static_cast<unsigned>(alpha));
    }
    return true;
}

bool TIplImage::Bilinear(const TImage* source, TImage* destination, const TPoint quad[4], int mode) {
    if (source == nullptr || destination == nullptr || quad == nullptr || !source->IsValid() ||
        !destination->IsValid() || mode != kBilinearSmooth || source->GetPixelFormat() == TPixelFormatIndex8) {
        return false;
    }
    const int bits = destination->GetBitCount();
    if (bits != 24 && bits != 32) {
        return false;
    }
    const int bytes = bits / 8;
    const int dw = destination->GetWidth();
    const int dh = destination->GetHeight();
    const int sw = source->GetWidth();
    const int sh = source->GetHeight();
    Vec corner[4];
    double minX = 1e300;
    double maxX = -1e300;
    double minY = 1e300;
    double maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        corner[i] = {static_cast<double>(quad[i].x), static_cast<double>(dh - 1 - quad[i].y)};
        minX = std::min(minX, corner[i].x);
        maxX = std::max(maxX, corner[i].x);
        minY = std::min(minY, corner[i].y);
        maxY = std::max(maxY, corner[i].y);
    }
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        area += Cross(corner[i], corner[(i + 1) % 4]);
    }
    if (std::fabs(area) < kEpsilon) {
        return true;
    }
    const double orientation = area > 0 ? 1.0 : -1.0;
    const QuadMap map(corner);
    const Edges edges(corner);
    const SourcePixels pixels(*source);
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int x1 = std::min(dw, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int y1 = std::min(dh, static_cast<int>(std::ceil(maxY)) + 1);
    // A shape close to a parallelogram drawn larger than its source skips runs of pixels whose source
    // pixels are all clear (a title's background): the (s, t) of a run's two ends, widened by what the
    // pixels between can stray from the line between them, name every source pixel its taps can read.
    // A skipped pixel is one the exact test leaves as it is.
    constexpr int kRun = 8;
    const double stray = map.StrayBound();
    const bool skipping = stray >= 0.0 && (maxX - minX) * (maxY - minY) >= static_cast<double>(sw) * sh;
    std::unique_ptr<OpaqueCount> opaque;
    if (skipping) {
        opaque = std::make_unique<OpaqueCount>(*source, pixels.Rows());
    }
    const double strayX = stray * sw + 2.0;
    const double strayY = stray * sh + 2.0;
    // True when every pixel of the row's run [a, b) has only clear taps or none.
    const auto clearRun = [&](int a, int b, int y) {
        double sa = 0.0;
        double ta = 0.0;
        double sb = 0.0;
        double tb = 0.0;
        if (!map.Invert(Vec{a + 0.5, y + 0.5}, sa, ta) || !map.Invert(Vec{b - 0.5, y + 0.5}, sb, tb) ||
            !(sa >= -0.5 && sa <= 1.5 && ta >= -0.5 && ta <= 1.5 && sb >= -0.5 && sb <= 1.5 && tb >= -0.5 &&
              tb <= 1.5)) {
            return false;
        }
        const double u0 = std::clamp(std::min(sa, sb), 0.0, 1.0) * sw - 0.5 - strayX;
        const double u1 = std::clamp(std::max(sa, sb), 0.0, 1.0) * sw - 0.5 + strayX;
        const double v0 = (1.0 - std::clamp(std::max(ta, tb), 0.0, 1.0)) * sh - 0.5 - strayY;
        const double v1 = (1.0 - std::clamp(std::min(ta, tb), 0.0, 1.0)) * sh - 0.5 + strayY;
        const auto column = [sw](double u) { return static_cast<int>(std::clamp(u, 0.0, sw - 1.0)); };
        const auto row = [sh](double v) { return static_cast<int>(std::clamp(v, 0.0, sh - 1.0)); };
        return opaque->In(column(u0), row(v0), std::min(column(u1) + 1, sw - 1), std::min(row(v1) + 1, sh - 1)) == 0;
    };
    for (int y = y0; y < y1; ++y) {
        int from = x0;
        int to = x1;
        int innerFrom = 0;
        int innerTo = 0;
        RowSpans(edges, orientation, y, from, to, innerFrom, innerTo);
        uint8_t* out = destination->GetLine(y) + static_cast<size_t>(from) * bytes;
        int runEnd = from;
        for (int x = from; x < to; ++x, out += bytes) {
            if (skipping && x == runEnd) {
                runEnd = std::min(x + kRun, to);
                if (clearRun(x, runEnd, y)) {
                    out += static_cast<size_t>(runEnd - 1 - x) * bytes;
                    x = runEnd - 1;
                    continue;
                }
            }
            const Vec centre{x + 0.5, y + 0.5};
            const double cover = x >= innerFrom && x < innerTo ? 1.0 : Coverage(edges, orientation, centre);
            double s = 0.0;
            double t = 0.0;
            if (cover <= 0.0 || !map.Invert(centre, s, t)) {
                continue;
            }
            s = std::clamp(s, 0.0, 1.0);
            t = std::clamp(t, 0.0, 1.0);
            int px = 0;
            int wx = 0;
            int py = 0;
            int wy = 0;
            Split(s * sw - 0.5, sw, px, wx);
            Split((1.0 - t) * sh - 0.5, sh, py, wy);
            const int nx = wx > 0 ? px + 1 : px;
            const int ny = wy > 0 ? py + 1 : py;
            const uint8_t* taps[4] = {pixels.At(px, py), pixels.At(nx, py), pixels.At(px, ny), pixels.At(nx, ny)};
            const uint32_t weights[4] = {static_cast<uint32_t>((256 - wx) * (256 - wy)),
                                         static_cast<uint32_t>(wx * (256 - wy)),
                                         static_cast<uint32_t>((256 - wx) * wy), static_cast<uint32_t>(wx * wy)};
            const unsigned alphas[4] = {taps[0][3], taps[1][3], taps[2][3], taps[3][3]};
            if ((alphas[0] | alphas[1] | alphas[2] | alphas[3]) == 0) {
                continue;
            }
            uint8_t colour[3];
            uint32_t sumA = 0;
            if ((alphas[0] & alphas[1] & alphas[2] & alphas[3]) == 255) {
                // Every tap opaque: the alpha-weighted mean is the plain one, (255 S + 255 x 32768) over
                // 255 x 65536 being (S + 32768) / 65536.
                sumA = 255u << 16;
                for (int c = 0; c < 3; ++c) {
                    uint32_t plain = 32768;
                    for (int k = 0; k < 4; ++k) {
                        plain += weights[k] * taps[k][c];
                    }
                    colour[c] = static_cast<uint8_t>(plain >> 16);
                }
            } else {
                // At most 65536 x 255 x 255 (and half of 65536 x 255 more) in each sum: 32 bits hold them.
                uint32_t sum[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const uint32_t wa = weights[k] * alphas[k];
                    sumA += wa;
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += wa * taps[k][c];
                    }
                }
                if (sumA == 0) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    colour[c] = static_cast<uint8_t>((sum[c] + sumA / 2) / sumA);
                }
            }
            const auto a = static_cast<unsigned>((sumA + 32768) >> 16);
            const auto share = static_cast<unsigned>(RoundHalfUp(cover * 256.0));
            const unsigned alpha = (a * share + 128) >> 8;
            if (bytes == 4) {
                out[0] = colour[0];
                out[1] = colour[1];
                out[2] = colour[2];
                out[3] = static_cast<uint8_t>(alpha);
            } else {
                TBaseUDetail::MixPixel(out, bytes, colour[0], colour[1], colour[2], alpha);
            }
        }
    }
    return true;
}
