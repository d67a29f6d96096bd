// The ripple wipe's kernel and its parameters.
#include "Wipes.h"

#include "KernelPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Velmora::Glint {

namespace {

// The number of intervals; the table has one entry more, so that t = 1 has a place of its own.
constexpr int kProfileSteps = 1024;
constexpr float kPi = static_cast<float>(M_PI);

uint32_t Load(const uint8_t* pixel) {
    uint32_t value = 0;
    std::memcpy(&value, pixel, 4);
    return value;
}

void Store(uint8_t* pixel, uint32_t value) {
    std::memcpy(pixel, &value, 4);
}

// Rounds down and returns an opaque pixel whatever the inputs' alpha: 100 and 103 give 101.
uint32_t Average(uint32_t a, uint32_t b) {
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
    }
    return result;
}

} // namespace

RippleParams RippleParamsAt(float p, int width, int height) {
    // About 0.661. One unit spans more pixels across than down, so the rings are ellipses about
    // 2.3 times as wide as high. At 1920 x 1080 the picture measures about 1.175 by 1.514 units,
    // with the centre at 0.587, 1.135.
    const double b = std::pow(10.0, -0.18);
    RippleParams params;
    params.progress = p;
    params.scaleX = static_cast<float>(b / height);
    params.scaleY = static_cast<float>((1.0 / b) / height);
    params.centreX = params.scaleX * static_cast<float>(width) * 0.5f;
    params.centreY = params.scaleY * static_cast<float>(height) * 0.75f;
    params.amplitude = (1.0f - p * 0.5f) * 0.025f;
    params.ringWidth = 1.0f;
    params.rippleCount = 5.0f;
    params.unused = 0.15f;
    params.specular = 0.75f;
    params.lightElevation = 60.0f;
    params.lightAzimuth = 45.0f;
    return params;
}

// Keeps the pointer, not a copy, so the parameters must outlive the rendering. A refused call
// leaves the former attachment in place.
int CSeRippleWipe::Attach(SeImageList* list, const RippleParams* params) {
    if (params == nullptr || !HasTwoSourcesOfTargetSize(list)) {
        return -1;
    }
    AttachImages(list);
    m_params = params;
    return 0;
}

int CSeRippleWipe::Setup(const RECT*) {
    if (m_params == nullptr) {
        return -1;
    }
    const RippleParams& p = *m_params;
    const SeImageDesc& target = *m_images->target;
    const float w = static_cast<float>(target.width) * p.scaleX;
    const float h = static_cast<float>(target.height) * p.scaleY;
    // The distance to the farther edge on either axis, together the farthest corner. Adding the
    // ring width lets the ring's inner edge reach that corner at progress 1, when the incoming
    // picture covers everything.
    const float dx = p.centreX < w / 2 ? w - p.centreX : p.centreX;
    const float dy = p.centreY < h / 2 ? h - p.centreY : p.centreY;
    const float far = std::sqrt(dx * dx + dy * dy) + p.ringWidth;
    const auto outside = [](float centre, float size) {
        return centre < 0 ? centre * centre : centre > size ? (centre - size) * (centre - size) : 0.0f;
    };
    // 0 for a centre inside the picture; otherwise the ring starts where it first touches the
    // picture.
    const float near = std::sqrt(outside(p.centreX, w) + outside(p.centreY, h));
    m_radius = near + (far - near) * p.progress;
    try {
        m_profile.assign(kProfileSteps + 1, 0.0f);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const float count = p.rippleCount;
    for (int i = 0; i <= kProfileSteps; ++i) {
        const float u = static_cast<float>(i) / kProfileSteps;
        const float r = m_radius - u * p.ringWidth;
        // The profile is divided by r, so places at or beyond the centre keep the 0 from assign, a
        // flat surface.
        if (r <= 1e-7f) {
            continue;
        }
        const float theta = kPi * u;
        const float phi = 2.0f * count * theta;
        const float e = 2.0f * count * (1.0f + std::cos(theta)) * std::sin(phi);
        float v = 0.0f;
        // True for the outermost half ripple, the first tenth of the ring with 5 ripples. This
        // form is 0 at the rim and meets the other where phi is pi; the other falls to 0 at the
        // inner edge, so the surface joins both flat pictures without a step.
        if (m_radius - p.ringWidth / (2.0f * count) < r) {
            v = kPi * (p.amplitude / p.ringWidth) * (e + (std::cos(phi) - 1.0f) * std::sin(theta)) * 0.25f;
        } else {
            v = kPi * (p.amplitude / p.ringWidth) * (e + std::cos(phi) * std::sin(theta)) * 0.5f;
        }
        // Divided by r here so that SamplePixel gets the slope along X and Y by multiplying with
        // them, without normalising the direction.
        m_profile[static_cast<size_t>(i)] = v / r;
    }
    return 0;
}

// Drops the table that SamplePixel indexes, so Setup must run before the next band.
int CSeRippleWipe::Cleanup(const RECT*) {
    m_profile.clear();
    m_profile.shrink_to_fit();
    return 0;
}

uint32_t CSeRippleWipe::SamplePixel(int x, int y) const {
    const RippleParams& p = *m_params;
    const SeImageDesc& outgoing = *m_images->source0;
    const SeImageDesc& incoming = *m_images->source1;
    // Positions outside the pictures are read mirrored at their edges.
    const int sx = std::clamp(x, 0, outgoing.width - 1);
    const int sy = std::clamp(y, 0, outgoing.height - 1);
    const float elevation = p.lightElevation * (kPi / 180.0f);
    const float azimuth = p.lightAzimuth * (kPi / 180.0f);
    const float lx = std::sin(elevation) * std::cos(azimuth);
    const float ly = std::sin(elevation) * std::sin(azimuth);
    const float lz = std::cos(elevation);
    // While the radius is not larger than the ring width there is no inner area yet; -1 cannot be
    // reached by a squared distance.
    const float inner = m_radius > p.ringWidth ? (m_radius - p.ringWidth) * (m_radius - p.ringWidth) : -1.0f;
    const float X = (static_cast<float>(x) + 0.5f) * p.scaleX - p.centreX;
    const float Y = (static_cast<float>(y) + 0.5f) * p.scaleY - p.centreY;
    const float d2 = X * X + Y * Y;
    if (d2 <= inner) {
        return Load(incoming.PixelAt(sx, sy));
    }
    if (d2 >= m_radius * m_radius) {
        return Load(outgoing.PixelAt(sx, sy));
    }
    // 0 at the ring's outer edge, 1 at the inner one: both the index into the profile and the
    // share of the incoming picture.
    const float t = std::clamp((m_radius - std::sqrt(d2)) * (1.0f / p.ringWidth), 0.0f, 1.0f);
    const float s = m_profile[static_cast<size_t>(std::lround(t * kProfileSteps))];
    const float sX = s * X;
    const float sY = s * Y;
    const float nz = 1.0f / std::sqrt(1.0f + sX * sX + sY * sY);
    // The z part of the light mirrored at the surface. On a flat spot it equals lz, 0.5 at 60
    // degrees; to the eighth power and times 191.25 that is 0.75, a highlight of 1.
    const float spec = 2.0f * nz * nz * (sX * lx + sY * ly + lz) - lz;
    int highlight = 0;
    if (spec > 0) {
        const float s2 = spec * spec;
        const float s4 = s2 * s2;
        highlight = static_cast<int>(std::lround(p.specular * 255.0f * (s4 * s4)));
    }
    const int m = static_cast<int>(std::lround(t * 256.0f));
    const uint8_t* b = outgoing.PixelAt(sx, sy);
    const uint8_t* a = incoming.PixelAt(sx, sy);
    uint32_t result = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        // m runs from 0 to 256, so 256 gives the incoming value exactly; 100 and 200 with m = 64
        // give 125 before the highlight.
        const int value = std::clamp(b[c] + (((a[c] - b[c]) * m) >> 8) + highlight, 0, 255);
        result |= static_cast<uint32_t>(value) << (8 * c);
    }
    return result;
}

// Computes every second pixel of every second row and fills the rest with averages. The samples
// must all be stored first, since the filling reads to the right and below.
int CSeRippleWipe::RenderBand(const RECT* band) {
    const SeImageDesc& target = *m_images->target;
    const auto at = [&](int x, int y) { return target.PixelAt(x, y); };
    for (int y = band->top; y < band->bottom; y += 2) {
        for (int x = band->left; x < band->right; x += 2) {
            Store(at(x, y), SamplePixel(x, y));
        }
    }
    const auto fillSampleRow = [&](int y) {
        int x = band->left;
        for (; x + 2 < band->right; x += 2) {
            Store(at(x + 1, y), Average(Load(at(x, y)), Load(at(x + 2, y))));
        }
        if (x + 1 < band->right) {
            // With an even width the last column has no sample to its right and repeats its
            // neighbour, made opaque as Average does.
            Store(at(x + 1, y), Load(at(x, y)) | 0xFF000000u);
        }
    };
    int y = band->top;
    // Stops before the last sample row, which has none below it: with 6 rows the samples are 0, 2
    // and 4, the loop handles 0 and 2, and row 4 is filled after it.
    for (; y < band->bottom - 2; y += 2) {
        fillSampleRow(y);
        for (int x = band->left; x < band->right; x += 2) {
            const uint32_t left = Average(Load(at(x, y)), Load(at(x, y + 2)));
            Store(at(x, y + 1), left);
            if (x + 1 < band->right) {
                // Reads the pixel above, which fillSampleRow has just written, so that call has to
                // come first.
                Store(at(x + 1, y + 1), Average(Load(at(x + 1, y)), left));
            }
        }
    }
    fillSampleRow(y);
    // An even height leaves one row below the last sample row; it is built from the row above
    // alone.
    if ((band->bottom - band->top) % 2 == 0) {
        const int last = band->bottom - 1;
        for (int x = band->left; x < band->right; x += 2) {
            const uint32_t left = Load(at(x, last - 1));
            Store(at(x, last), left);
            if (x + 1 < band->right) {
                Store(at(x + 1, last), Average(Load(at(x + 1, last - 1)), left));
            }
        }
    }
    return 0;
}

} // namespace Velmora::Glint
