// The shard and card kernels of the two 3-D effects.
#include "SceneKernels.h"

#include <algorithm>
#include <new>

namespace Velmora::Glint {

namespace {

// The most cells either way a kernel takes: far beyond the effects' 10 and 5.
constexpr int32_t kMaxCells = 1024;
// A shard's motion value is kept within 64 scene units, so that its square stays a 16.16 value.
constexpr int64_t kMaxMotion = int64_t{64} * kOne;

// Zero and negative counts are turned away before they reach a division or an array size. The
// upper limit keeps the products in range: 1024 by 1024 cells make 2,097,152 shards, well inside
// an int.
bool CountsFit(int32_t columns, int32_t rows) {
    return columns > 0 && rows > 0 && columns <= kMaxCells && rows <= kMaxCells;
}

// Each array of count + 1 entries; false when memory cannot be had.
template <class... Arrays> bool ResizeLines(int32_t count, Arrays&... arrays) {
    try {
        (arrays.resize(static_cast<size_t>(count) + 1), ...);
    } catch (const std::bad_alloc&) {
        (arrays.clear(), ...);
        // The failure leaves as a value, so that the builders can answer -1 instead of letting the
        // exception out.
        return false;
    }
    return true;
}

// A corner's jitter: within a quarter of the cell size either way.
int32_t Jitter(int32_t random, int32_t size) {
    // With a 64-pixel cell, a random value of 32768 (one half in 16.16) gives 32 pixels, and 16
    // after the shift. At that limit two neighbouring corners still keep half a cell between them.
    return SeMul(random, size) >> 1;
}

} // namespace

// The time runs from -1 at p = 0 to 3.5 at p = 1. In mode 0 a shard sets off once the time passes
// its scene y plus its delay. As y starts at -1, nothing has moved at p = 0, while y = 1 with a
// delay of 1 still gets 1.5 units of motion by the end.
ShardParams ShardParamsAt(float p) {
    ShardParams params;
    params.time = 4.5 * p - 1.0;
    params.scene.scaleY = -1.0;
    return params;
}

int CSeShardScene::BuildShards(SeImageList* list, const ShardParams& params) {
    if (!CountsFit(params.columns, params.rows) || ApplySceneParams(list, params.scene) != 0 ||
        list->source0 == nullptr || !list->source0->HasPixels32()) {
        return -1;
    }
    const int32_t columns = params.columns;
    const int32_t rows = params.rows;
    if (columns != m_columns || rows != m_rows) {
        if (!ResizeLines(columns, m_gridX) || !ResizeLines(rows, m_gridY)) {
            // Zero counts match no valid request, so the next build resizes the lines again
            // instead of indexing an array that was emptied here.
            m_columns = m_rows = 0;
            return -1;
        }
        m_columns = columns;
        m_rows = rows;
    }
    // Jitter belongs to grid corners, while spin, axis and delay belong to triangles: 10 by 10
    // cells have 121 corners and 200 shards.
    const int vertices = (columns + 1) * (rows + 1);
    const int shards = 2 * columns * rows;
    if (ResizePolygons(shards) != 0 || m_jitterX.Fill(vertices, 31240) != 0 || m_jitterY.Fill(vertices, 31241) != 0 ||
        m_spin.Fill(shards, 31242) != 0 || m_axis.Fill(shards, 31243) != 0 ||
        m_delay.Fill(shards, 0, 65536, 31244) != 0) {
        return -1;
    }
    const SeImageDesc& target = *list->target;
    // The shift is done in 64 bits because a width of 32768 or more would overflow 32. The
    // division truncates, so the last line can fall a few 1/65536 pixels short: 1000 pixels in 3
    // columns end one such unit early.
    const int32_t cw = static_cast<int32_t>((static_cast<int64_t>(target.width) << 16) / columns);
    const int32_t ch = static_cast<int32_t>((static_cast<int64_t>(target.height) << 16) / rows);
    for (int32_t n = 0; n <= columns; ++n) {
        m_gridX[static_cast<size_t>(n)] = n * cw;
    }
    for (int32_t n = 0; n <= rows; ++n) {
        m_gridY[static_cast<size_t>(n)] = n * ch;
    }
    const SeTransform scene = SceneTransform();
    const int32_t* jx = m_jitterX.Values();
    const int32_t* jy = m_jitterY.Values();
    const int32_t time = SeFixedClamped(params.time);
    const int32_t fall = SeFixedClamped(params.fallFactor);
    // The last grid line lies at about scene y = 1, which puts this limit near -1, the y of the
    // first row.
    const int32_t gone = m_camera.SceneY(m_gridY[static_cast<size_t>(rows)]) - 2 * kOne;
    SePolygon* polygons = Polygons();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < columns; ++k) {
            // Corners are numbered with columns + 1 to a row. Neighbouring cells look up the same
            // entry for a corner they share, so shards at rest meet without gaps.
            const int i = r * (columns + 1) + k;
            const int j = i + columns + 1;
            // Corners on the outer border get no jitter across it, which keeps the outline of the
            // resting picture a straight rectangle.
            const bool left = k == 0;
            const bool right = k == columns - 1;
            const bool top = r == 0;
            const bool bottom = r == rows - 1;
            const int32_t x0 = m_gridX[static_cast<size_t>(k)];
            const int32_t x1 = m_gridX[static_cast<size_t>(k) + 1];
            const int32_t y0 = m_gridY[static_cast<size_t>(r)];
            const int32_t y1 = m_gridY[static_cast<size_t>(r) + 1];
            const SePolygonVertex topLeft =
                MakeGridVertex(x0 + (left ? 0 : Jitter(jx[i], cw)), y0 + (top ? 0 : Jitter(jy[i], ch)));
            const SePolygonVertex topRight =
                MakeGridVertex(x1 + (right ? 0 : Jitter(jx[i + 1], cw)), y0 + (top ? 0 : Jitter(jy[i + 1], ch)));
            const SePolygonVertex bottomLeft =
                MakeGridVertex(x0 + (left ? 0 : Jitter(jx[j], cw)), y1 + (bottom ? 0 : Jitter(jy[j], ch)));
            const SePolygonVertex bottomRight = MakeGridVertex(x1 + (right ? 0 : Jitter(jx[j + 1], cw)),
                                                               y1 + (bottom ? 0 : Jitter(jy[j + 1], ch)));
            const int c = r * columns + k;
            // One low bit of a jitter value picks the cut, bottom-left to top-right or top-left to
            // bottom-right. Both cuts list their corners in the same turning direction, so the
            // facing of a shard does not depend on the choice. The index is the cell number, which
            // stays below the corner count.
            const bool otherDiagonal = (jx[c] & 2) != 0;
            const SePolygonVertex triangles[2][3] = {
                {topLeft, bottomLeft, otherDiagonal ? bottomRight : topRight},
                {otherDiagonal ? topLeft : bottomLeft, bottomRight, topRight}};
            // The centre comes from the unjittered lines and serves both halves, so the two
            // triangles of a cell turn about one point.
            const int32_t cx = m_camera.SceneX((x0 + x1) >> 1);
            const int32_t cy = m_camera.SceneY((y0 + y1) >> 1);
            for (int half = 0; half < 2; ++half) {
                const int s = 2 * c + half;
                SePolygon& shard = polygons[s];
                shard.vertexCount = 3;
                std::copy(triangles[half], triangles[half] + 3, shard.vertices);
                shard.material[0] = {0, list->source0};
                shard.material[1] = {0, list->source0};
                shard.transform.Reset();
                shard.transform.translation = {-cx, -cy, 0};
                // The difference is formed in 64 bits and clamped before it is narrowed. In mode
                // 0, time 0, cy -0.5 and delay 0.25 give 0.25 units of motion. The other mode
                // swaps the signs of time and cy, so motion runs down to rest as time grows.
                const int64_t started = params.mode == 0
                                            ? static_cast<int64_t>(time) - m_delay.Values()[s] - cy
                                            : static_cast<int64_t>(cy) - time - m_delay.Values()[s];
                const int32_t moved = static_cast<int32_t>(std::clamp<int64_t>(started, -kMaxMotion, kMaxMotion));
                if (moved > 0) {
                    SeTransform turn;
                    turn.SetRotationZ(m_axis.Values()[s]);
                    const SeVec3 axis = turn.Apply({0, kOne, 0});
                    // The axis is the y axis turned within the picture plane, so it stays of unit
                    // length as RotateAxis needs. The factor 4 makes the spin count whole turns
                    // per unit of motion: moved = 1 and a spin of 16384 give 65536, a quarter
                    // turn.
                    shard.transform.RotateAxis(axis, SeMul(moved, 4 * m_spin.Values()[s]));
                    const int32_t drop = SeMul(fall, SeMul(moved, moved));
                    // The drop grows with the square of the motion. With fall 1 and cy 0.5, moved
                    // = 1 leaves the shard at -0.5, but moved = 1.5 would put it at -1.75, past
                    // the limit, so it is sent 16 units away instead.
                    shard.transform.translation.y -= cy - drop < gone ? 16 * kOne : drop;
                }
                // Undoes the shift to the origin made before the turn. A shard that has not
                // started therefore ends exactly where it was, before the scene transform is
                // applied.
                shard.transform.translation += {cx, cy, 0};
                shard.transform = SeCompose(scene, shard.transform);
            }
        }
    }
    return 0;
}

FlipParams FlipParamsAt(float p) {
    FlipParams params;
    // The angle covers one full turn over the effect, so the spread is 1 at p = 0, 1.5 at p = 0.5
    // and 1 again at p = 1. The cards move apart and close up once more.
    const double spread = 1.0 + (1.0 - SeCos(SeTruncClamped(p * 262144.0f)) / 65536.0) * 0.5 * 0.5;
    params.spreadX = spread;
    params.spreadY = spread;
    params.scene.groupRotX = -180.0 * p;
    params.scene.groupRotZ = -360.0 * p;
    return params;
}

int CSeFlipScene::BuildTiles(SeImageList* list, const FlipParams& params) {
    if (!CountsFit(params.columns, params.rows) || ApplySceneParams(list, params.scene) != 0 ||
        list->source0 == nullptr || list->source1 == nullptr || !list->source0->HasPixels32() ||
        !list->source1->HasPixels32()) {
        return -1;
    }
    const int32_t columns = params.columns;
    const int32_t rows = params.rows;
    if (columns != m_columns || rows != m_rows) {
        if (!ResizeLines(columns, m_sceneX, m_frontX, m_backX) || !ResizeLines(rows, m_sceneY, m_frontY, m_backY)) {
            m_columns = m_rows = 0;
            return -1;
        }
        m_columns = columns;
        m_rows = rows;
    }
    if (ResizePolygons(columns * rows) != 0) {
        return -1;
    }
    const SeImageDesc& target = *list->target;
    const double w = target.width;
    const double h = target.height;
    const double aspect = w * params.scene.focal / h;
    // These are the bounds SeCamera::SceneX gives for the target's edges. At 1920 by 1080 and
    // focal 1 the lines start at -1.78 and five columns are 0.71 apart.
    const int32_t x0 = -SeFixedClamped(aspect);
    const int32_t dx = SeFixedClamped(2.0 * aspect) / columns;
    const int32_t pixelStepX = static_cast<int32_t>((static_cast<int64_t>(target.width) << 16) / columns);
    // The ratios turn target pixels into source pixels, so a source of another size is stretched
    // to fit: with a 960-pixel source on a 1920-pixel target, the line at 384 reads column 192.
    const int32_t frontRatioX = SeFixedClamped(list->source0->width / w);
    const int32_t backRatioX = SeFixedClamped(list->source1->width / w);
    for (int32_t j = 0; j <= columns; ++j) {
        const int32_t p = j * pixelStepX;
        m_sceneX[static_cast<size_t>(j)] = x0 + j * dx;
        m_frontX[static_cast<size_t>(j)] = SeMul(p, frontRatioX);
        m_backX[static_cast<size_t>(j)] = SeMul(p, backRatioX);
    }
    const int32_t pixelStepY = static_cast<int32_t>((static_cast<int64_t>(target.height) << 16) / rows);
    const int32_t frontRatioY = SeFixedClamped(list->source0->height / h);
    const int32_t backRatioY = SeFixedClamped(list->source1->height / h);
    for (int32_t i = 0; i <= rows; ++i) {
        const int32_t q = i * pixelStepY;
        m_sceneY[static_cast<size_t>(i)] = -kOne + i * (0x20000 / rows);
        m_frontY[static_cast<size_t>(i)] = SeMul(q, frontRatioY);
        m_backY[static_cast<size_t>(i)] = SeMul(q, backRatioY);
    }
    const int32_t sx = SeFixedClamped(params.spreadX);
    const int32_t sy = SeFixedClamped(params.spreadY);
    const SeTransform turn = SeCompose(m_group, m_scale);
    SePolygon* polygons = Polygons();
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            SePolygon& card = polygons[i * columns + j];
            const size_t c0 = static_cast<size_t>(j);
            const size_t c1 = c0 + 1;
            const size_t r0 = static_cast<size_t>(i);
            const size_t r1 = r0 + 1;
            // Top-left, bottom-left, bottom-right, top-right; the back reads the other row of the card,
            // so the incoming picture stands upright once the card has turned over.
            const auto corner = [&](size_t column, size_t row, size_t backRow) {
                return SePolygonVertex{m_sceneX[column], m_sceneY[row],    0, m_frontX[column], m_frontY[row],
                                       m_backX[column],  m_backY[backRow]};
            };
            card.vertexCount = 4;
            // Only the rows are exchanged for the back. A half turn about the x axis swaps top and
            // bottom but leaves left and right in place.
            card.vertices[0] = corner(c0, r0, r1);
            card.vertices[1] = corner(c0, r1, r0);
            card.vertices[2] = corner(c1, r1, r0);
            card.vertices[3] = corner(c1, r0, r1);
            card.material[0] = {0, list->source0};
            card.material[1] = {0, list->source1};
            const SeVec3 centre{(m_sceneX[c0] + m_sceneX[c1]) >> 1, (m_sceneY[r0] + m_sceneY[r1]) >> 1, 0};
            card.transform.Reset();
            card.transform.translation = {-centre.x, -centre.y, 0};
            // The spread centre is scaled but not turned by the group, and is added only after the
            // turn. Each card thus spins in place while its centre moves straight out; adding it
            // earlier would swing the whole grid around.
            const SeVec3 spread = m_scale.ApplyPoint({SeMul(centre.x, sx), SeMul(centre.y, sy), 0});
            card.transform = SeCompose(turn, card.transform);
            card.transform.translation += spread;
            card.transform = SeCompose(m_object, card.transform);
        }
    }
    return 0;
}

} // namespace Velmora::Glint
