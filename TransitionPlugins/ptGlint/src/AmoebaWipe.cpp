// The amoeba wipe's kernel.
#include "Wipes.h"

#include "KernelPictures.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Velmora::Glint {

// Both axes take their step from the height, so a noise cell is as wide as it is tall. A step is
// grid cells per pixel with 12 fraction bits: 8 cells over 1024 rows give 8 * 4096 / 1024 = 32, or
// 128 pixels to a cell. A height of 0 gives step 0 instead of a division by zero.
AmoebaParams AmoebaParamsAt(double p, const AmoebaConstants& constants, int height) {
    AmoebaParams params;
    params.progress = p;
    params.phaseSpeed = constants.phaseSpeed;
    params.amplitude = constants.amplitude;
    params.stepX = params.stepY =
        height > 0 ? static_cast<int32_t>(constants.cells * 4096.0 / height + 0.5) : 0;
    params.plateau = constants.plateau;
    params.softWidth = constants.softWidth;
    params.reliefStrength = 1000.0;
    params.lightAngle = 45.0;
    params.highlight[0] = params.highlight[1] = params.highlight[2] = 255;
    return params;
}

// Keeps the pointer, not a copy, so the block must stay alive until the last band is drawn.
int CSeAmoebaWipe::Attach(SeImageList* list, const AmoebaParams* params) {
    if (params == nullptr || !HasTwoSourcesOfTargetSize(list)) {
        return -1;
    }
    AttachImages(list);
    m_params = params;
    return 0;
}

int CSeAmoebaWipe::Setup(const RECT*) {
    if (m_params == nullptr) {
        return -1;
    }
    const SeImageDesc& target = *m_images->target;
    const int64_t stepX = std::max(m_params->stepX, 0);
    const int64_t stepY = std::max(m_params->stepY, 0);
    // RenderBand samples up to pixel width + 1, and the cubic there reads four grid columns, hence
    // the + 4. Width 1280 at step 32 gives (1281 * 32 >> 12) + 4 = 14 columns.
    const int64_t columns = (((static_cast<int64_t>(target.width) + 1) * stepX) >> 12) + 4;
    const int64_t rows = (((static_cast<int64_t>(target.height) + 1) * stepY) >> 12) + 4;
    try {
        m_grid.assign(static_cast<size_t>(columns * rows), 0);
        m_weights.assign(4096 * 4, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);
    AmoebaRandom random;
    // The fixed seed gives the same random grid in each frame of one size, so between frames the
    // values change through the phase alone and the blobs flow instead of flickering.
    random.Seed(1);
    const double phase = m_params->phaseSpeed * m_params->progress;
    for (int32_t& value : m_grid) {
        const double x = random.Next() * std::sqrt(2.0) + phase;
        // The swing of 2/9 around 0.5 leaves room for the cubic's overshoot: its absolute weights
        // sum to at most 1.5 per axis, 2.25 over both, and 2/9 * 2.25 = 0.5, so interpolated noise
        // just spans 0 to 1.
        value = static_cast<int32_t>((std::sin(2.0 * M_PI * x) * 2.0 / 9.0 + 0.5) * 32767.0 + 0.5);
    }
    // Cubic weights for 4096 positions between two grid points, scaled to 65536; the 64 in w[0] is
    // its rounding term, as 8192 * 64 = 2^19. Position 0 gives 0, 65536, 0, 0 and position 2048
    // gives -8192, 40960, 40960, -8192.
    for (int64_t i = 0; i < 4096; ++i) {
        const int64_t round = int64_t{1} << 19;
        int32_t* w = &m_weights[static_cast<size_t>(i) * 4];
        w[0] = static_cast<int32_t>((8192 * (i * i - 2048 * i + 64) - i * i * i) >> 20);
        w[1] = static_cast<int32_t>(((i - 8192) * i * i + (int64_t{1} << 36) + round) >> 20);
        w[2] = static_cast<int32_t>(((4096 - i) * i * i + (int64_t{1} << 24) * i + round) >> 20);
        w[3] = static_cast<int32_t>(((i - 4096) * i * i + round) >> 20);
    }
    return 0;
}

int CSeAmoebaWipe::Cleanup(const RECT*) {
    m_grid.clear();
    m_grid.shrink_to_fit();
    m_weights.clear();
    m_weights.shrink_to_fit();
    return 0;
}

// Dividing by the steps offsets the smaller pixel-to-pixel differences of a coarser pattern, so
// the relief keeps its strength at other sizes. Strength 1000 at 45 degrees gives 2262741, and at
// step 32 that becomes 70710.
void CSeAmoebaWipe::LightWeights(int32_t* gx, int32_t* gy) const {
    const double angle = m_params->lightAngle * (M_PI / 180.0);
    int64_t x = static_cast<int64_t>(std::cos(angle) * m_params->reliefStrength * 3200.0);
    int64_t y = static_cast<int64_t>(std::sin(angle) * m_params->reliefStrength * 3200.0);
    if (m_params->stepX > 0) {
        x /= m_params->stepX;
    }
    if (m_params->stepY > 0) {
        y /= m_params->stepY;
    }
    *gx = static_cast<int32_t>(x);
    *gy = static_cast<int32_t>(y);
}

void CSeAmoebaWipe::NoiseRow(int32_t* values, int count, int x0, int y) const {
    const AmoebaParams& p = *m_params;
    const int64_t cap = static_cast<int64_t>(p.plateau) + 1;
    // At progress 0 the level is the cap, so the whole picture sits on the plateau. At progress 1
    // it is -(amplitude + softWidth), so even the highest noise ends at or below -softWidth, where
    // RenderBand shows the incoming picture.
    const int64_t level =
        cap - static_cast<int64_t>((static_cast<double>(p.amplitude) + p.softWidth + cap) * p.progress + 0.5);
    const int64_t v = static_cast<int64_t>(y) * p.stepY;
    const int64_t gridRow = std::min<int64_t>(v >> 12, m_rows - 4);
    const int32_t* wy = &m_weights[static_cast<size_t>(v & 4095) * 4];
    const int64_t firstColumn = (static_cast<int64_t>(x0) * p.stepX) >> 12;
    const int64_t lastColumn =
        std::min<int64_t>(((static_cast<int64_t>(x0) + count - 1) * p.stepX >> 12) + 3, m_columns - 1);
    // The grid interpolated down to row y, one value per grid column.
    std::vector<int64_t> columnValues(static_cast<size_t>(lastColumn - firstColumn + 1));
    // Interpolating down the grid once per column leaves four products per pixel for the loop
    // along the row.
    for (int64_t k = firstColumn; k <= lastColumn; ++k) {
        int64_t sum = 32768;
        for (int r = 0; r < 4; ++r) {
            sum += static_cast<int64_t>(m_grid[static_cast<size_t>((gridRow + r) * m_columns + k)]) * wy[r];
        }
        columnValues[static_cast<size_t>(k - firstColumn)] = sum >> 16;
    }
    for (int j = 0; j < count; ++j) {
        const int64_t u = (static_cast<int64_t>(x0) + j) * p.stepX;
        const int64_t m = std::min((u >> 12) - firstColumn, lastColumn - firstColumn - 3);
        const int32_t* wx = &m_weights[static_cast<size_t>(u & 4095) * 4];
        int64_t f = 16384;
        for (int c = 0; c < 4; ++c) {
            f += columnValues[static_cast<size_t>(m + c)] * wx[c];
        }
        f >>= 15;
        // An S-curve of two parabolas takes f from 0..65536 to 0..32768 and flattens both ends:
        // 16384 gives 4096, 32768 gives 16384 and 65536 gives 32768.
        const int64_t g =
            f < 32768 ? (f * f + 32768) >> 16 : 32768 - (((65536 - f) * (65536 - f) + 32768) >> 16);
        values[j] = static_cast<int32_t>(std::min(level + ((g * p.amplitude) >> 15), cap));
    }
}

// Keeps three noise rows, shifted by one pixel both ways so that the neighbours of pixel 0 need no
// negative coordinate. A band computes its own first two rows and so depends on no other band.
int CSeAmoebaWipe::RenderBand(const RECT* band) {
    const AmoebaParams& p = *m_params;
    const int n = band->right - band->left;
    int32_t gx = 0;
    int32_t gy = 0;
    LightWeights(&gx, &gy);
    std::vector<int32_t> buffers(static_cast<size_t>(n + 2) * 3);
    int32_t* rows[3] = {&buffers[0], &buffers[static_cast<size_t>(n + 2)],
                        &buffers[static_cast<size_t>(n + 2) * 2]};
    NoiseRow(rows[0], n + 2, band->left, band->top);
    NoiseRow(rows[1], n + 2, band->left, band->top + 1);
    const SeImageDesc& outgoing = *m_images->source0;
    const SeImageDesc& incoming = *m_images->source1;
    const SeImageDesc& target = *m_images->target;
    const int soft = p.softWidth;
    // Byte 0 is blue, 1 green, 2 red.
    const int highlight[3] = {p.highlight[2], p.highlight[1], p.highlight[0]};
    const int shadow[3] = {p.shadow[2], p.shadow[1], p.shadow[0]};
    for (int y = band->top; y < band->bottom; ++y) {
        NoiseRow(rows[2], n + 2, band->left, y + 2);
        const int32_t* above = rows[0];
        const int32_t* centre = rows[1];
        const int32_t* below = rows[2];
        const uint8_t* b = outgoing.PixelAt(band->left, y);
        const uint8_t* a = incoming.PixelAt(band->left, y);
        uint8_t* t = target.PixelAt(band->left, y);
        for (int j = 0; j < n; ++j, a += 4, b += 4, t += 4) {
            const int64_t value = centre[j + 1];
            if (value <= -soft) {
                t[0] = a[0];
                t[1] = a[1];
                t[2] = a[2];
                t[3] = a[3];
                continue;
            }
            const int64_t e = ((static_cast<int64_t>(above[j + 1]) - below[j + 1]) * gy +
                               (static_cast<int64_t>(centre[j]) - centre[j + 2]) * gx + 32768) >>
                              16;
            // On the capped plateau the neighbours are equal, so the slope is 0 and the outgoing
            // pixel passes unlit.
            if (e == 0 && value > 0) {
                t[0] = b[0];
                t[1] = b[1];
                t[2] = b[2];
                t[3] = b[3];
                continue;
            }
            int64_t c[3] = {b[0], b[1], b[2]};
            // The slope counts in 256ths of the way to the highlight or, when negative, to the
            // shadow. With e = 64, a channel at 100 moves towards 255 by 39, to 139. Slopes beyond
            // 256 overshoot, hence the clamp.
            for (int k = 0; k < 3; ++k) {
                if (e > 0) {
                    c[k] += ((highlight[k] - c[k]) * e + 128) >> 8;
                } else if (e < 0) {
                    c[k] -= ((shadow[k] - c[k]) * e + 128) >> 8;
                }
                c[k] = std::clamp<int64_t>(c[k], 0, 255);
            }
            if (value <= 0) {
                // Here -soft < value <= 0, so q is at least 1 and k + q is soft + 1, which cannot
                // be zero. With soft 50 and value -20 the incoming picture weighs 21 and the lit
                // outgoing one 30.
                const int64_t k = 1 - value;
                const int64_t q = value + soft;
                for (int ch = 0; ch < 3; ++ch) {
                    c[ch] = (a[ch] * k + (k + q) / 2 + c[ch] * q) / (k + q);
                }
            }
            t[0] = static_cast<uint8_t>(c[0]);
            t[1] = static_cast<uint8_t>(c[1]);
            t[2] = static_cast<uint8_t>(c[2]);
            t[3] = 255;
        }
        // Rotating the pointers leaves one new noise row to compute per line; the oldest buffer is
        // overwritten next.
        int32_t* oldest = rows[0];
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = oldest;
    }
    return 0;
}

} // namespace Velmora::Glint
