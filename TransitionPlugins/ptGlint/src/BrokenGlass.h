// The 2-D broken glass and the melt: two warp kernels. The broken glass cuts the target into narrow
// sectors around the centre, with ragged edges, and moves each along its own heading; the melt runs a
// noisy front down the picture above which every column is stretched from the rows just above it.
#pragma once

#include "SeRandom.h"
#include "WarpEngine.h"

namespace Velmora::Glint {

struct BrokenGlassParams {
    int32_t kind = 1;
    double cellSize = 0.0;      // degrees
    double boundaryJitter = 0.0;
    double headingStep = 0.0;   // degrees
    double travel = 0.0;        // pixels
    double travelJitter = 0.0;
    double roughness = 0.0;     // degrees
    int32_t outline = 4;
    double rotation = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double zoomX = 1.0;
    double zoomY = 1.0;
    double backDivisor = 1.0;
    double xFactor = 1.0;
};

// The block of the broken glass at progress p on a width x height target.
BrokenGlassParams BrokenGlassParamsAt(float p, int width, int height);

// The sector of every pixel of a whole target, for one pattern (cell size, roughness, offset): the
// same in every frame of an effect, where only the travel changes, so an effect keeps it between its
// frames. Written by a kernel's bands, each its own rows, and valid once the run has ended.
struct SeSectorMap {
    bool valid = false;
    int32_t width = 0, height = 0;
    int32_t cellSize = 0, roughness = 0, offsetX = 0, offsetY = 0;
    std::vector<int32_t> sectors;
};

class CSeBrokenGlass : public CSePolarWarpEffect {
public:
    explicit CSeBrokenGlass(bool flag) : CSePolarWarpEffect(flag) { m_needsRadius = false; }
    // -1 for an incomplete list or a block whose values are not finite.
    int Attach(SeImageList* list, const BrokenGlassParams* params);
    int Setup(const RECT* area) override;
    // The polar tables of the band, then its pixels in one loop: each the source at its displaced
    // point, at full weight, as the engine's sampler gives it.
    int RenderBand(const RECT* band) override;
    int Cleanup(const RECT* area) override;
    // A map of the pixels' sectors kept between frames: read when it was made for this pattern and
    // size (no grid and no polar tables are made then), otherwise made by this run over the whole
    // target.
    void UseSectorMap(SeSectorMap* map) { m_map = map; }

protected:
    WarpPoint Displace(int x, int y) override;

private:
    const BrokenGlassParams* m_params = nullptr;
    int32_t m_cellSize = 0;
    int32_t m_headingStep = 0;
    int32_t m_travel = 0;
    int32_t m_roughness = 0;
    // The sector of pixel i (x + gridWidth y) from its direction and roughness.
    int32_t SectorOf(size_t i) const;
    // The move of a sector's content.
    WarpPoint MoveOf(int32_t sector) const;

    SeNoiseGrid m_roughnessGrid;
    SeSectorMap* m_map = nullptr;
    bool m_mapped = false;    // the map is read
    bool m_recording = false; // the map is made
    int32_t m_invCellSize = 0;
    // The move of every sector a pixel can fall in (from m_firstSector on), made once per frame;
    // empty when the sectors are too many or too fine to list.
    std::vector<WarpPoint> m_sectorMoves;
    int32_t m_firstSector = 0;
};

struct MeltParams {
    int32_t waveShape = 0;
    double waveAmplitude = 0.0, waveFrequency = 0.0, wavePhase = 0.0;
    SeNoiseSampler::Record noise;
    double front = 0.0;   // pixels from the centre, positive downwards
    double stretch = 0.0;
    double tilt = 0.0;
    double fadeStart = 0.0;
    double fadeRate = 0.0;
    double jitter = 0.0;
    double rotation = 0.0;
    double backDivisor = 1.0;
    double xFactor = 1.0;
};

// The block of the melt at progress p on a width x height target.
MeltParams MeltParamsAt(float p, int width, int height);

// The noise of the front, once per column.
class SeFrontProfile {
public:
    void Configure(const SeNoiseSampler::Record& record) { m_noise.Configure(record); }
    // noiseColumn[c] = the noise at u[c]; -1 when the columns cannot be had.
    int FillColumns(int count, const int32_t* u);
    const int32_t* Columns() const { return m_columns.data(); }

private:
    SeNoiseSampler m_noise;
    std::vector<int32_t> m_columns;
};

class CSeMelt : public CSeWarpEffect {
public:
    explicit CSeMelt(bool flag) : CSeWarpEffect(flag) {}
    // -1 for an incomplete list or a block whose values are not finite.
    int Attach(SeImageList* list, const MeltParams* params);
    int Setup(const RECT* area) override;
    int FillGridPlain(const RECT* area) override;

protected:
    WarpPoint Displace(int x, int y) override;

private:
    const MeltParams* m_params = nullptr;
    int32_t m_front = 0;
    double m_stretch = 0.0;
    SeFrontProfile m_profile;
};

} // namespace Velmora::Glint
