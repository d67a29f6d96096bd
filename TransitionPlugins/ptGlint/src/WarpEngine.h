// The warp engine under the distorting kernels: for every target pixel a displacement names the point
// of source 0 to show there and a weight for its alpha. Coordinates are 16.16 in a frame centred on
// the target, y pointing down (yDir +1); points outside the source give transparent black.
#pragma once

#include "SeMath.h"

#include "ptCommon/BandEngine.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmora::Glint {

struct WarpPoint {
    int32_t u = 0;
    int32_t v = 0;
    int32_t weight = 65536; // 65536 or more keeps the sample's alpha, less scales it, 0 clears it
};

class CSeWarpEffect : public CSeBaseEffect {
public:
    explicit CSeWarpEffect(bool flag);

    int RenderBand(const RECT* band) override;
    // The coordinate tables (reallocated when the size or mode changed); -1 when memory cannot be had.
    int Setup(const RECT* area) override;
    // The pixel (x, y) of the target: the displaced source point's pixel, its alpha weighted.
    virtual uint32_t SamplePlain(int x, int y);
    // The source pixel at the centred point (u, v): transparent black outside the source.
    uint32_t SourceAt(int32_t u, int32_t v) const {
        const int32_t sx = m_sourceCentreX + SeMul(u, m_xBackScale);
        const int32_t sy = m_sourceCentreY + SeMul(v, m_yDir);
        uint32_t c = 0;
        if (static_cast<uint32_t>(sx) < static_cast<uint32_t>(m_sourceLimitX) &&
            static_cast<uint32_t>(sy) < static_cast<uint32_t>(m_sourceLimitY)) {
            std::memcpy(&c, m_images->source0->PixelAt(sx >> 16, sy >> 16), 4);
        }
        return c;
    }
    // The centred coordinates of the area's columns (colU) and rows (rowV); 0 when done.
    virtual int FillGridPlain(const RECT* area);

    // Stores the list; -1 without source 0 or target (or without 4-byte pixels).
    int BindImages(SeImageList* list);
    void SetOffset(int32_t offsetX, int32_t offsetY);
    void SetScale(double backDivisor, double xFactor);

protected:
    // The kernel's displacement of grid position (x, y), in the centred frame.
    virtual WarpPoint Displace(int x, int y) = 0;
    void UpdateCentres();

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    RECT m_lastRect{0, 0, 0, 0};
    int32_t m_singleSample = 0;
    int32_t m_targetCentreX = 0;
    int32_t m_targetCentreY = 0;
    int32_t m_sourceCentreX = 0;
    int32_t m_sourceCentreY = 0;
    int32_t m_sourceLimitX = 0;
    int32_t m_sourceLimitY = 0;
    bool m_buffersStale = true;
    bool m_geometryDirty = true;
    std::vector<int32_t> m_columnBuffer; // colU, then colV
    std::vector<int32_t> m_rowBuffer;    // rowU, then rowV
    int32_t* m_colU = nullptr;
    int32_t* m_colV = nullptr;
    int32_t* m_rowU = nullptr;
    int32_t* m_rowV = nullptr;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_xScale = 65536;
    int32_t m_xBackScale = 65536;
    int32_t m_yDir = 65536;
};

// The warp engine with a per-pixel table of radius and direction (x + gridWidth * y), computed for
// each band's rows before its pixels.
class CSePolarWarpEffect : public CSeWarpEffect {
public:
    explicit CSePolarWarpEffect(bool flag) : CSeWarpEffect(flag) {}
    int RenderBand(const RECT* band) override;
    int Setup(const RECT* area) override;

protected:
    // The radius and direction of the band's pixels (when the geometry changed).
    void FillPolarBand(const RECT* band);

    std::vector<int32_t> m_polarBuffer; // radius, then direction
    bool m_needsRadius = true;          // a kernel that reads only the direction leaves the radius 0
    int32_t* m_radius = nullptr;
    int32_t* m_direction = nullptr;
};

} // namespace Velmora::Glint
