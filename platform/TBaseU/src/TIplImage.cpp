// TIplImage: the inverse bilinear warp onto a quadrilateral with coverage-smoothed edges.
#include "TBaseU/TIplImage.h"

#include "PixelRows.h"
#include "StraightAlpha.h"
#include "TBaseU/TImage.h"

#include <algorithm>
#include <cmath>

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

private:
    Vec m_p0;
    Vec m_e;
    Vec m_f;
    Vec m_g;
};

// The share of the pixel around a point inside the shape, from the signed distances to its four
// edges; the edges and their lengths are worked out once per shape.
class EdgeCoverage {
public:
    EdgeCoverage(const Vec corner[4], double orientation) {
        for (int i = 0; i < 4; ++i) {
            m_start[i] = corner[i];
            m_edge[i] = corner[(i + 1) % 4] - corner[i];
            m_length[i] = std::hypot(m_edge[i].x, m_edge[i].y);
        }
        m_orientation = orientation;
    }
    double At(Vec p) const {
        double share = 1.0;
        for (int i = 0; i < 4; ++i) {
            if (m_length[i] < kEpsilon) {
                continue;
            }
            const double inside = m_orientation * Cross(m_edge[i], p - m_start[i]) / m_length[i];
            share *= std::clamp(inside + 0.5, 0.0, 1.0);
            if (share <= 0.0) {
                return 0.0;
            }
        }
        return share;
    }

private:
    Vec m_start[4];
    Vec m_edge[4];
    double m_length[4];
    double m_orientation;
};

// Source pixels as 4 bytes each, read from the picture itself when it is 32-bit.
class SourcePixels {
public:
    explicit SourcePixels(const TImage& image) : m_image(image) {
        if (image.GetPixelFormat() != TPixelFormatARGB32) {
            m_unpacked.resize(static_cast<size_t>(image.GetWidth()) * 4 * static_cast<size_t>(image.GetHeight()));
            const size_t row = static_cast<size_t>(image.GetWidth()) * 4;
            for (int y = 0; y < image.GetHeight(); ++y) {
                TBaseUDetail::UnpackRow(image, y, m_unpacked.data() + static_cast<size_t>(y) * row);
            }
        }
    }
    const uint8_t* At(int x, int y) const {
        return (m_unpacked.empty() ? m_image.GetLine(y) : Row(y)) + static_cast<size_t>(x) * 4;
    }

private:
    const uint8_t* Row(int y) const {
        return m_unpacked.data() + static_cast<size_t>(y) * 4 * static_cast<size_t>(m_image.GetWidth());
    }
    const TImage& m_image;
    std::vector<uint8_t> m_unpacked;
};

// Splits a source coordinate into a pixel and a weight of the next one in 1/256.
void Split(double position, int limit, int& pixel, int& weight) {
    position = std::clamp(position, 0.0, static_cast<double>(limit - 1));
    pixel = static_cast<int>(std::floor(position));
    weight = static_cast<int>(std::lround((position - pixel) * 256.0));
    if (weight >= 256) {
        ++pixel;
        weight = 0;
    }
    if (pixel >= limit - 1) {
        pixel = limit - 1;
        weight = 0;
    }
}

} // namespace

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
    const EdgeCoverage coverage(corner, orientation);
    const SourcePixels pixels(*source);
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int x1 = std::min(dw, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int y1 = std::min(dh, static_cast<int>(std::ceil(maxY)) + 1);
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = destination->GetLine(y) + static_cast<size_t>(x0) * bytes;
        for (int x = x0; x < x1; ++x, out += bytes) {
            const Vec centre{x + 0.5, y + 0.5};
            const double cover = coverage.At(centre);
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
            uint64_t sumA = 0;
            uint64_t sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const uint64_t wa = uint64_t{weights[k]} * taps[k][3];
                sumA += wa;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += wa * taps[k][c];
                }
            }
            if (sumA == 0) {
                continue;
            }
            uint8_t colour[3];
            for (int c = 0; c < 3; ++c) {
                colour[c] = static_cast<uint8_t>((sum[c] + sumA / 2) / sumA);
            }
            const auto a = static_cast<unsigned>((sumA + 32768) >> 16);
            const auto share = static_cast<unsigned>(std::lround(cover * 256.0));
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
