// The broken-glass and melt kernels and their blocks.
#include "BrokenGlass.h"

#include "Se3D.h"
#include "SeMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Velmora::Glint {

namespace {

// Keeps the low 32 bits. Going through unsigned types avoids signed overflow in the sums and
// products passed in: 2147483648 becomes -2147483648.
int32_t Wrapped(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

bool Finite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The cell size makes 128 sectors in a turn, and the travel grows linearly to the picture's
// diagonal at p = 1: 800 x 600 at p = 0.5 gives 500 pixels.
BrokenGlassParams BrokenGlassParamsAt(float p, int width, int height) {
    BrokenGlassParams params;
    params.kind = 1;
    params.cellSize = 360.0 / 128.0;
    params.headingStep = -85.0;
    params.travel = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height) * p;
    params.roughness = 1.5 * params.cellSize;
    params.outline = 4;
    return params;
}

// The values are checked before the images are bound, and the members change only after both
// succeed. The block is kept by pointer, and Setup reads its offsets again.
int CSeBrokenGlass::Attach(SeImageList* list, const BrokenGlassParams* params) {
    if (params == nullptr ||
        !Finite({params->cellSize, params->headingStep, params->travel, params->roughness, params->offsetX,
                 params->offsetY, params->backDivisor, params->xFactor}) ||
        BindImages(list) != 0) {
        return -1;
    }
    m_params = params;
    SetScale(params->backDivisor, params->xFactor);
    m_cellSize = SeDegrees(params->cellSize);
    m_roughness = SeDegrees(params->roughness);
    m_travel = SeFixedClamped(params->travel);
    m_headingStep = SeDegrees(params->headingStep);
    return 0;
}

int CSeBrokenGlass::Setup(const RECT* area) {
    if (m_params == nullptr) {
        return -1;
    }
    SetOffset(SeFixedClamped(m_params->offsetX), SeFixedClamped(m_params->offsetY));
    // The reciprocal spares a division per pixel: a cell of 2048 units gives 2097152. A cell size
    // of 0 gives 0, which puts all pixels in sector 0.
    m_invCellSize = m_cellSize != 0 ? SeTruncClamped(4294967296.0 / m_cellSize) : 0;
    // A pixel's position lies within the roughness of a direction in [0, 262144); while its sector
    // product cannot wrap, the sectors between those of the two ends are all a pixel can fall in.
    m_sectorMoves.clear();
    const int64_t reach = std::llabs(static_cast<int64_t>(m_roughness)) + 1;
    const int64_t low = -reach;
    const int64_t high = kFullTurn + reach;
    if (std::max(-low, high) * std::llabs(static_cast<int64_t>(m_invCellSize)) < (int64_t{1} << 46)) {
        // The two ends swap order when the cell size is negative, hence the min and max. Cells of
        // 2048 with a roughness of 3072 put the ends in sectors -2 and 129, which makes 132 moves.
        const int32_t a = SeMul(static_cast<int32_t>(low), m_invCellSize) >> 16;
        const int32_t b = SeMul(static_cast<int32_t>(high), m_invCellSize) >> 16;
        const int32_t first = std::min(a, b);
        const int32_t count = std::max(a, b) - first + 1;
        if (count <= 4096) {
            try {
                m_sectorMoves.resize(static_cast<size_t>(count));
            } catch (const std::bad_alloc&) {
                return -1;
            }
            m_firstSector = first;
            for (int32_t k = 0; k < count; ++k) {
                // Wrapping does not change the direction, because 2^32 is a whole number of
                // 262144-unit turns.
                const int32_t heading = Wrapped(static_cast<int64_t>(m_headingStep) * (first + k));
                m_sectorMoves[static_cast<size_t>(k)] = {SeRCos(m_travel, heading), SeRSin(m_travel, heading), 65536};
            }
        }
    }
    m_mapped = false;
    m_recording = false;
    // A map is used only for a run over the whole grid; a run over part of it would leave sectors
    // unwritten.
    const bool whole = area->left == 0 && area->top == 0 && area->right == m_gridWidth && area->bottom == m_gridHeight;
    if (m_map != nullptr && !m_sectorMoves.empty() && whole) {
        SeSectorMap& map = *m_map;
        // Travel and heading step are not compared, because the map holds sector numbers and the
        // moves are made anew above.
        m_mapped = map.valid && map.width == m_gridWidth && map.height == m_gridHeight && map.cellSize == m_cellSize &&
                   map.roughness == m_roughness && map.offsetX == m_offsetX && map.offsetY == m_offsetY;
        if (m_mapped) {
            return CSeWarpEffect::Setup(area);
        }
        // Invalid from here until Cleanup, so a map that is half written or could not be resized
        // is not read by a later frame.
        map.valid = false;
        try {
            map.sectors.resize(static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight));
        } catch (const std::bad_alloc&) {
            map.sectors.clear();
            return -1;
        }
        map.width = m_gridWidth;
        map.height = m_gridHeight;
        map.cellSize = m_cellSize;
        map.roughness = m_roughness;
        map.offsetX = m_offsetX;
        map.offsetY = m_offsetY;
        m_recording = true;
    }
    if (m_roughnessGrid.Fill(m_gridWidth, m_gridHeight) != 0) {
        m_recording = false;
        return -1;
    }
    return CSePolarWarpEffect::Setup(area);
}

int CSeBrokenGlass::Cleanup(const RECT*) {
    if (m_recording) {
        m_map->valid = true;
        m_recording = false;
    }
    return 0;
}

// Needs the roughness grid from Setup and the pixel's direction from FillPolarBand; neither is
// made when the map is read. The roughness shifts the direction before the division into cells,
// which makes the sector edges ragged.
int32_t CSeBrokenGlass::SectorOf(size_t i) const {
    const int32_t position = Wrapped(static_cast<int64_t>(m_direction[i]) +
                                     SeMul(m_roughnessGrid.Values()[i], m_roughness));
    return SeMul(position, m_invCellSize) >> 16;
}

WarpPoint CSeBrokenGlass::MoveOf(int32_t sector) const {
    if (!m_sectorMoves.empty()) {
        // The index needs no check, because Setup lists the sectors for the full range of
        // directions widened by the roughness.
        return m_sectorMoves[static_cast<size_t>(sector - m_firstSector)];
    }
    const int32_t heading = Wrapped(static_cast<int64_t>(m_headingStep) * sector);
    return {SeRCos(m_travel, heading), SeRSin(m_travel, heading), 65536};
}

// Must give the same point as the loop in RenderBand, which repeats this sum to avoid a virtual
// call per pixel.
WarpPoint CSeBrokenGlass::Displace(int x, int y) {
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(m_gridWidth) * static_cast<size_t>(y);
    const int32_t sector = m_mapped ? m_map->sectors[i] : SectorOf(i);
    const WarpPoint move = MoveOf(sector);
    return {Wrapped(static_cast<int64_t>(m_colU[x]) + m_rowU[y] + move.u),
            Wrapped(static_cast<int64_t>(m_colV[x]) + m_rowV[y] + move.v), 65536};
}

int CSeBrokenGlass::RenderBand(const RECT* band) {
    // SectorOf reads the directions filled here, so this has to come before the loop.
    if (!m_mapped) {
        FillPolarBand(band);
    }
    const SeImageDesc& target = *m_images->target;
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = target.PixelAt(band->left, y);
        const size_t row = static_cast<size_t>(m_gridWidth) * static_cast<size_t>(y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            const size_t i = row + static_cast<size_t>(x);
            int32_t sector = 0;
            if (m_mapped) {
                sector = m_map->sectors[i];
            } else {
                sector = SectorOf(i);
                if (m_recording) {
                    m_map->sectors[i] = sector;
                }
            }
            const WarpPoint move = MoveOf(sector);
            const uint32_t value = SourceAt(Wrapped(static_cast<int64_t>(m_colU[x]) + m_rowU[y] + move.u),
                                            Wrapped(static_cast<int64_t>(m_colV[x]) + m_rowV[y] + move.v));
            std::memcpy(out, &value, 4);
        }
    }
    return 0;
}

MeltParams MeltParamsAt(float p, int width, int height) {
    MeltParams params;
    params.noise.lookup = 2;
    params.noise.amplitude = height / 8.0;
    params.noise.period = width / 32.0;
    params.noise.offset = 0.0;
    // The front starts an eighth of the height, the noise amplitude, above the top edge, with 0 at
    // the centre. For height 800 it runs from -500 to 901 and stands at 200.5 when p is 0.5.
    const double start = -height / 2.0 - height / 8.0;
    params.front = start + (height + height / 8.0 + 1.0 - start) * p;
    params.stretch = 100.0;
    return params;
}

int SeFrontProfile::FillColumns(int count, const int32_t* u) {
    if (count < 0) {
        return -1;
    }
    // The buffer is replaced only when the count changes, but the samples are taken anew in each
    // call. A failed allocation leaves no columns.
    if (static_cast<size_t>(count) != m_columns.size()) {
        try {
            m_columns.assign(static_cast<size_t>(count), 0);
        } catch (const std::bad_alloc&) {
            m_columns.clear();
            return -1;
        }
    }
    for (int c = 0; c < count; ++c) {
        m_columns[static_cast<size_t>(c)] = m_noise.Sample(u[c]);
    }
    return 0;
}

int CSeMelt::Attach(SeImageList* list, const MeltParams* params) {
    if (params == nullptr ||
        !Finite({params->noise.amplitude, params->noise.period, params->noise.offset, params->front, params->stretch,
                 params->backDivisor, params->xFactor}) ||
        BindImages(list) != 0) {
        return -1;
    }
    m_params = params;
    m_front = SeFixedClamped(params->front);
    m_stretch = SeFixedClamped(params->stretch) / 65536.0;
    SetScale(params->backDivisor, params->xFactor);
    m_profile.Configure(params->noise);
    return 0;
}

int CSeMelt::Setup(const RECT* area) {
    return m_params == nullptr ? -1 : CSeWarpEffect::Setup(area);
}

int CSeMelt::FillGridPlain(const RECT* area) {
    // The base grid comes first, since the noise is sampled at the column positions in m_colU.
    if (CSeWarpEffect::FillGridPlain(area) != 0) {
        return -1;
    }
    return m_profile.FillColumns(m_width, m_colU);
}

WarpPoint CSeMelt::Displace(int x, int y) {
    const int32_t u = m_colU[x];
    const int32_t v = m_rowV[y];
    const int64_t front = static_cast<int64_t>(m_profile.Columns()[x]) + m_front;
    const int64_t d = front - v;
    // On or below the front the point maps to itself.
    if (d <= 0) {
        return {u, v, 65536};
    }
    // Above the front: the rows just above it, stretched towards the top.
    const double above = static_cast<double>(d);
    // The distance shown equals the true one near the front and levels off at 0.75 * height /
    // stretch. With height 800 and stretch 100 that limit is 6 pixels: a point 6 pixels above the
    // front reads 3 above it, and one 600 above reads about 5.94. This draws a few rows out into
    // long streaks.
    const double shown = above / (1.0 + m_stretch * (above / 65536.0) / (0.75 * m_height));
    return {u, Wrapped(front - static_cast<int64_t>(shown)), 65536};
}

} // namespace Velmora::Glint
