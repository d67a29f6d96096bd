// The warp engine.
#include "WarpEngine.h"

#include "SeMath.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora::Glint {

// Fills a target by asking the kernel's Displace for a source point per pixel and copying the
// pixel found there. BindImages, SetOffset and SetScale record what changed in two flags, one for
// buffer sizes and one for geometry. Setup then rebuilds the row and column tables as those flags
// demand, and the bands read them. The polar variant derives a radius and a direction per pixel
// from these tables before its band is sampled.
CSeWarpEffect::CSeWarpEffect(bool flag) : m_yDir(flag ? 65536 : -65536) {}

void CSeWarpEffect::UpdateCentres() {
    // The target centre lies half a pixel before the source centre: for width 4 they are 1.5 and
    // 2.0. Pixel 0 thus gets u = -1.5 and samples at 0.5, the middle of source pixel 0.
    m_targetCentreX = m_offsetX + static_cast<int32_t>(((static_cast<int64_t>(m_width) << 16) - 65535) >> 1);
    m_targetCentreY = m_offsetY + static_cast<int32_t>(((static_cast<int64_t>(m_height) << 16) - 65535) >> 1);
    m_sourceCentreX = m_offsetX + m_width * 32768;
    m_sourceCentreY = m_offsetY + m_height * 32768;
}

int CSeWarpEffect::BindImages(SeImageList* list) {
    // A side of at most 32767 keeps its 16.16 form within a signed 32-bit value.
    if (list == nullptr || list->source0 == nullptr || list->target == nullptr ||
        !list->source0->HasPixels32() || !list->target->HasPixels32() || list->target->width > 32767 ||
        list->target->height > 32767 || list->source0->width > 32767 || list->source0->height > 32767) {
        return -1;
    }
    AttachImages(list);
    // Cleared here and left set by Setup and the bands, so every band sees the same answer.
    // Binding must precede SetOffset and SetScale, or their changes would be forgotten.
    m_geometryDirty = false;
    const SeImageDesc& target = *list->target;
    if (target.width != m_width || target.height != m_height) {
        m_width = target.width;
        m_height = target.height;
        UpdateCentres();
        m_buffersStale = true;
        m_geometryDirty = true;
    }
    if (list->flags != m_singleSample) {
        m_singleSample = list->flags;
        m_buffersStale = true;
        m_geometryDirty = true;
    }
    m_gridWidth = m_width;
    m_gridHeight = m_height;
    m_sourceLimitX = list->source0->width << 16;
    m_sourceLimitY = list->source0->height << 16;
    return 0;
}

void CSeWarpEffect::SetOffset(int32_t offsetX, int32_t offsetY) {
    if (offsetX == m_offsetX && offsetY == m_offsetY) {
        return;
    }
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    UpdateCentres();
    m_geometryDirty = true;
}

void CSeWarpEffect::SetScale(double backDivisor, double xFactor) {
    const int32_t scale = SeFixed(xFactor);
    if (scale != m_xScale) {
        m_xScale = scale;
        m_geometryDirty = true;
    }
    // Used only when a source pixel is looked up, not in the tables, so a change here needs no
    // refill. A divisor of 2.0 gives 32768.
    m_xBackScale = backDivisor != 0.0 ? static_cast<int32_t>(65536.0 / backDivisor) : 0;
}

int CSeWarpEffect::Setup(const RECT* area) {
    if (m_images == nullptr) {
        return -1;
    }
    if (m_buffersStale) {
        try {
            m_columnBuffer.assign(static_cast<size_t>(m_gridWidth) * 2, 0);
            m_rowBuffer.assign(static_cast<size_t>(m_gridHeight) * 2, 0);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        m_colU = m_columnBuffer.data();
        m_colV = m_colU + m_gridWidth;
        m_rowU = m_rowBuffer.data();
        m_rowV = m_rowU + m_gridHeight;
        // Reached only when both allocations succeeded; after a failure the flag stays set and the
        // next Setup tries again.
        m_buffersStale = false;
    }
    if (std::memcmp(area, &m_lastRect, sizeof(RECT)) != 0) {
        m_lastRect = *area;
        m_geometryDirty = true;
    }
    return FillGridPlain(area) == 0 ? 0 : -1;
}

int CSeWarpEffect::FillGridPlain(const RECT* area) {
    if (!m_geometryDirty) {
        return 0;
    }
    // Only the area's entries are written, each at its absolute column. Columns carry u and rows
    // carry v; the other halves are 0, so adding a row's pair to a column's gives the point.
    int32_t u = SeMul((area->left << 16) - m_targetCentreX, m_xScale);
    for (int i = area->left; i < area->right; ++i, u += m_xScale) {
        m_colU[i] = u;
        m_colV[i] = 0;
    }
    // With a direction of -65536 v falls from row to row, and SourceAt multiplies by the same sign
    // again to return to picture rows.
    int32_t v = SeMul((area->top << 16) - m_targetCentreY, m_yDir);
    for (int j = area->top; j < area->bottom; ++j, v += m_yDir) {
        m_rowU[j] = 0;
        m_rowV[j] = v;
    }
    return 0;
}

uint32_t CSeWarpEffect::SamplePlain(int x, int y) {
    const WarpPoint point = Displace(x, y);
    const uint32_t c = SourceAt(point.u, point.v);
    if (point.weight >= 65536) {
        return c;
    }
    const int64_t weight = std::max(point.weight, 0);
    // Adding 0x8000 rounds to nearest: alpha 255 at weight 32768 gives 128. The colour bytes stay
    // as they are.
    const uint32_t alpha = static_cast<uint32_t>(std::min<int64_t>(((c >> 24) * weight + 0x8000) >> 16, 255));
    return (c & 0x00FFFFFFu) | alpha << 24;
}

int CSeWarpEffect::RenderBand(const RECT* band) {
    const SeImageDesc& target = *m_images->target;
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = target.PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            const uint32_t value = SamplePlain(x, y);
            std::memcpy(out, &value, 4);
        }
    }
    return 0;
}

int CSePolarWarpEffect::Setup(const RECT* area) {
    // Must come before the base Setup, which clears this flag once its own tables are allocated.
    if (m_buffersStale) {
        try {
            m_polarBuffer.assign(static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight) * 2, 0);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        m_radius = m_polarBuffer.data();
        m_direction = m_radius + static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight);
    }
    return CSeWarpEffect::Setup(area);
}

int CSePolarWarpEffect::RenderBand(const RECT* band) {
    FillPolarBand(band);
    return CSeWarpEffect::RenderBand(band);
}

void CSePolarWarpEffect::FillPolarBand(const RECT* band) {
    // Each band writes only its own pixels of the shared tables. With unchanged geometry the
    // values of an earlier frame are reused.
    if (m_geometryDirty) {
        for (int j = band->top; j < band->bottom; ++j) {
            for (int i = band->left; i < band->right; ++i) {
                const int32_t u = m_rowU[j] + m_colU[i];
                const int32_t v = m_rowV[j] + m_colV[i];
                const size_t index =
                    static_cast<size_t>(i) + static_cast<size_t>(m_gridWidth) * static_cast<size_t>(j);
                if (m_needsRadius) {
                    m_radius[index] = SeHypot(u, v);
                }
                m_direction[index] = SeAtan2(v, u);
            }
        }
    }
}

} // namespace Velmora::Glint
