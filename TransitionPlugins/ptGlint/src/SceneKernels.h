// The two 3-D kernels on the polygon renderer: the shards of the 3-D broken glass and the cards of
// the 3-D flip, built afresh for every frame.
#pragma once

#include "PolygonScene.h"
#include "SeRandom.h"

#include <cstdint>
#include <vector>

namespace Velmora::Glint {

struct ShardParams {
    int32_t columns = 10;
    int32_t rows = 10;
    double time = 0.0;
    int32_t mode = 0; // 0 shatters; any other value runs the reverse motion
    double fallFactor = 1.0;
    SceneParams scene;
};

// The block of the 3-D broken glass at progress p.
ShardParams ShardParamsAt(float p);

// The picture cut into columns x rows cells of two triangles each, the corners jittered from fixed
// seeds; each shard starts after its delay, turns about a tilted axis in the picture plane and falls.
class CSeShardScene : public CSePolygonScene {
public:
    // The shards of the frame; -1 when a count is not positive or too large, or when memory cannot be
    // had for the polygons or the random arrays.
    int BuildShards(SeImageList* list, const ShardParams& params);
    int Attach(SeImageList* list, const ShardParams* params) {
        return params != nullptr ? BuildShards(list, *params) : -1;
    }

private:
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<int32_t> m_gridX, m_gridY; // 16.16 target pixels of the grid lines
    SeRandomArray m_jitterX, m_jitterY, m_spin, m_axis;
    SeUniformArray m_delay;
};

struct FlipParams {
    int32_t columns = 5;
    int32_t rows = 5;
    double spreadX = 1.0;
    double spreadY = 1.0;
    SceneParams scene;
};

// The block of the 3-D flip at progress p.
FlipParams FlipParamsAt(float p);

// The picture cut into columns x rows cards with the outgoing picture (source 0) on the front and the
// incoming one (source 1) on the back, each turned by the group rotation about its own centre and
// placed at its centre moved out by the spread.
class CSeFlipScene : public CSePolygonScene {
public:
    // The cards of the frame; -1 when a count is not positive or too large, without both sources, or
    // when memory cannot be had.
    int BuildTiles(SeImageList* list, const FlipParams& params);
    int Attach(SeImageList* list, const FlipParams* params) {
        return params != nullptr ? BuildTiles(list, *params) : -1;
    }

private:
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<int32_t> m_sceneX, m_sceneY, m_frontX, m_frontY, m_backX, m_backY;
};

} // namespace Velmora::Glint
