// The panning kernel and its parameters.
#include "Panning.h"

#include "KernelPictures.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Glint {

namespace {

// Rises along a half cosine to 1.096 at u = 1, past its goal, then settles to 1 at u = 1.48. Both
// branches give 1.096 at u = 1, so the motion has no jump there.
double Ease(double u) {
    if (u < 1.0) {
        return (1.0 - std::cos(M_PI * u)) * 0.548;
    }
    if (u < 1.48) {
        return 1.0 + 0.048 * (1.0 + std::cos(M_PI * (u - 1.0) * 2.0833333333333335));
    }
    return 1.0;
}

// Reflects with the edge column repeated: for width 4, column 4 reads 3, column 5 reads 2 and
// column -1 reads 0.
int Mirror(int64_t c, int width) {
    int64_t m = c >= 0 ? c : -c - 1;
    m %= 2 * static_cast<int64_t>(width);
    if (m >= width) {
        m = 2 * static_cast<int64_t>(width) - 1 - m;
    }
    return static_cast<int>(m);
}

// The four weighted sums of the window.
struct Sums {
    // Colour times alpha, so a transparent pixel adds no colour to the average.
    int64_t channel[3] = {0, 0, 0};
    int64_t alpha = 0;
};

// One long row: the outgoing picture, m_fade columns of cross-fade, then the incoming picture.
// Columns past either end read mirrored pixels.
class Strip {
public:
    Strip(const SeImageDesc& outgoing, const SeImageDesc& incoming, int width, int fade)
        : m_outgoing(outgoing), m_incoming(incoming), m_width(width), m_fade(fade) {}

    // Adds (sign 1) or takes away (sign -1) strip column s of row y.
    void Add(Sums& sums, int64_t s, int y, int sign) const {
        if (s < m_width) {
            AddPlain(sums, m_outgoing.PixelAt(Mirror(s, m_width), y), sign);
        } else if (s >= m_width + m_fade) {
            AddPlain(sums, m_incoming.PixelAt(Mirror(s - m_width - m_fade, m_width), y), sign);
        } else {
            const uint8_t* b = m_outgoing.PixelAt(Mirror(s, m_width), y);
            const uint8_t* a = m_incoming.PixelAt(Mirror(s - m_width - m_fade, m_width), y);
            // Weight of the incoming pixel in 1/32768 steps, rounded. With a fade of 3 it runs
            // 8192, 16384, 24576, so neither picture has full weight inside the fade.
            const int64_t wa = ((s - m_width + 1) * 32768 + (m_fade + 1) / 2) / (m_fade + 1);
            const int64_t wb = 32768 - wa;
            for (int c = 0; c < 3; ++c) {
                // The sign is applied after rounding, so taking a column away removes exactly what
                // adding it put in and the running sums don't drift.
                sums.channel[c] += sign * ((wa * a[3] * a[c] + wb * b[3] * b[c] + 16384) >> 15);
            }
            sums.alpha += sign * ((wa * a[3] + wb * b[3] + 16384) >> 15);
        }
    }

private:
    static void AddPlain(Sums& sums, const uint8_t* pixel, int sign) {
        for (int c = 0; c < 3; ++c) {
            sums.channel[c] += sign * pixel[3] * pixel[c];
        }
        sums.alpha += sign * pixel[3];
    }

    const SeImageDesc& m_outgoing;
    const SeImageDesc& m_incoming;
    int m_width;
    int m_fade;
};

} // namespace

PanningParams PanningParamsAt(double t, int width) {
    const double d = 1.98 * t;
    double e = Ease(d);
    double f = d < 0.5 ? 0.0 : Ease(d - 0.5);
    // While e falls back from its peak, the leading edge is held at 1.096. At d = 1.2, f is about
    // 0.870 and e would be about 1.060.
    if (d > 1.0 && d < 1.5) {
        f = std::min(f, e);
        e = 1.096;
    }
    // From d = 1.5 the trailing value overshoots while e is already 1; swapping keeps start <=
    // end.
    if (e < f) {
        std::swap(e, f);
    }
    PanningParams params;
    params.horizontal = 1;
    params.start = f;
    params.end = e;
    params.fadeWidth = static_cast<int32_t>(width * 0.25 + 0.5);
    return params;
}

int CSePanning::Attach(SeImageList* list, const PanningParams* params) {
    if (params == nullptr || !HasTwoSourcesOfTargetSize(list)) {
        return -1;
    }
    AttachImages(list);
    // Only the pointer is kept, so the block must outlive the RenderBand calls.
    m_params = params;
    return 0;
}

int CSePanning::RenderBand(const RECT* band) {
    if (m_images == nullptr || m_params == nullptr) {
        return -1;
    }
    const SeImageDesc& target = *m_images->target;
    const int width = target.width;
    const int fade = std::max(m_params->fadeWidth, 0);
    const Strip strip(*m_images->source0, *m_images->source1, width, fade);
    // Distance from an outgoing column to the same incoming one: a start and end of 0 show the
    // outgoing picture, of 1 the incoming.
    const double period = static_cast<double>(width) + fade;
    const int64_t i = std::max<int64_t>(std::llround(m_params->start * period), 0);
    const int64_t j = std::max<int64_t>(std::llround(m_params->end * period), i);
    const int64_t n = j - i + 1;
    for (int y = band->top; y < band->bottom; ++y) {
        Sums sums;
        // Primes all but the last column of the first window. The pixel loop adds x + j before
        // writing and drops x + i after, so each pixel averages n columns whatever the blur
        // length.
        for (int64_t s = band->left + i; s < band->left + j; ++s) {
            strip.Add(sums, s, y, 1);
        }
        uint8_t* out = target.PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            strip.Add(sums, x + j, y, 1);
            if (sums.alpha <= 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
            } else {
                for (int c = 0; c < 3; ++c) {
                    out[c] = static_cast<uint8_t>(
                        std::min<int64_t>(255, (sums.channel[c] + sums.alpha / 2) / sums.alpha));
                }
                // Alpha is averaged over all n columns, while colour is divided by the alpha sum.
                out[3] = static_cast<uint8_t>(std::min<int64_t>(255, (sums.alpha + n / 2) / n));
            }
            strip.Add(sums, x + i, y, -1);
        }
    }
    return 0;
}

} // namespace Velmora::Glint
