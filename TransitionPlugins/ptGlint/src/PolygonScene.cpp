// The polygon renderer, the over mix and the layer pass.
#include "PolygonScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Velmora::Glint {

namespace {

// Byte i counted from the lowest; 0 to 2 are the colour bytes, while MixOver takes the alpha in
// byte 3 with its own shift by 24.
uint32_t Channel(uint32_t pixel, int i) {
    return (pixel >> (8 * i)) & 0xFF;
}

void Store(uint8_t* out, uint32_t pixel) {
    std::memcpy(out, &pixel, 4);
}

// Pins a 64-bit intermediate to the ends of the 32-bit range, so a far-off position stays at its
// extreme instead of wrapping round to the other side.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The rows (or columns) whose centres lie in [from, to): the pixel centre rule in 16.16.
int64_t FirstCentre(int64_t position) {
    // A centre lies at row * 65536 + 0x8000, and one exactly on the position counts: 0x8000 gives
    // row 0, 0x8001 gives row 1. Starts and ends both use this rule, so spans that meet at the
    // same position neither share a pixel nor leave a gap.
    return (position + 0x7fff) >> 16;
}

// The six planes of the view in their order; a point is inside when the value is 0 or more.
int64_t PlaneValue(int plane, const SeViewVertex& p, int64_t camZ, int64_t bound, int64_t nearD, int64_t farD) {
    const auto mul = [](int64_t a, int64_t b) { return (a * b) >> 16; };
    switch (plane) {
    // Points in front of the camera have negative z. With camZ 4.0, bound 1.0 and z -8.0 the left
    // value is 4x + 8 and the right one 8 - 4x, so x from -2.0 to 2.0 is inside.
    case 0: return mul(camZ, p.x) - mul(bound, p.z);  // left
    case 1: return -mul(bound, p.z) - mul(camZ, p.x); // right
    case 2: return -static_cast<int64_t>(p.z) - mul(camZ, p.y); // bottom
    case 3: return mul(camZ, p.y) - p.z;              // top
    case 4: return -nearD - p.z;                      // near
    default: return farD + p.z;                       // far
    }
}

// da and db must lie on different sides of the plane, which also keeps db - da from being 0. For
// da = 3 and db = -1, t is 49152, three quarters of the way from a to b. The texture position can
// be mixed linearly because this still happens in view space; PreparePolygon calls Project on the
// corners afterwards.
SeViewVertex Intersect(const SeViewVertex& a, const SeViewVertex& b, int64_t da, int64_t db) {
    // 0 .. 65536; the plane values reach far beyond 32 bits for points far outside the view.
    const int64_t t = std::clamp<int64_t>(
        static_cast<int64_t>(static_cast<double>(-da) * 65536.0 / static_cast<double>(db - da)), 0, 65536);
    const auto lerp = [t](int32_t from, int32_t to) {
        return Clamp32(from + ((t * (static_cast<int64_t>(to) - from)) >> 16));
    };
    SeViewVertex out;
    out.x = lerp(a.x, b.x);
    out.y = lerp(a.y, b.y);
    out.z = lerp(a.z, b.z);
    out.u = lerp(a.u, b.u);
    out.v = lerp(a.v, b.v);
    return out;
}

// The perspective-correct parameter of a point `d` along a segment of length `e` (screen units) whose
// ends have the depth factors wFrom and wTo.
double Along(double d, double e, double wFrom, double wTo) {
    // Equal depth factors make this the plain ratio d / e. Otherwise the half nearer the camera
    // takes up more of the screen: with wFrom 1, wTo 3 and d at half of e the result is 0.5 / (1.5
    // + 0.5) = 0.25. A zero divisor gives the start of the segment.
    if (wFrom == wTo) {
        return e != 0.0 ? d / e : 0.0;
    }
    const double divisor = (e - d) * wTo + d * wFrom;
    return divisor != 0.0 ? d * wFrom / divisor : 0.0;
}

// The difference is taken in double because two 32-bit ends can lie further apart than 32 bits
// hold.
int32_t Between(int32_t from, int32_t to, double t) {
    return SeTruncClamped(from + t * (static_cast<double>(to) - from));
}

} // namespace

uint32_t MixOver(uint32_t top, uint32_t bottom) {
    const uint32_t at = top >> 24;
    const uint32_t ab = bottom >> 24;
    if (at == 0) {
        return bottom;
    }
    // Tested after the transparent top, so two transparent pixels give the bottom one. Past this
    // point at is 1 to 254 and ab is not 0, which keeps the divisor o below from being 0.
    if (at == 255 || ab == 0) {
        return top;
    }
    uint32_t result = 0;
    if (ab == 255) {
        // The weight at * 257 stretches 0 .. 255 to 0 .. 65535. For top 200 over bottom 100 with
        // alpha 128: 6553500 + 100 * 32896 + 32896 = 9875996, and shifted by 16 that is 150. The
        // 64-bit operands let t - b be negative.
        for (int i = 0; i < 3; ++i) {
            const int64_t t = Channel(top, i);
            const int64_t b = Channel(bottom, i);
            result |= static_cast<uint32_t>((b * 65535 + (t - b) * at * 257 + 32896) >> 16) << (8 * i);
        }
        return result | 0xFF000000u;
    }
    // Weights on a scale of 255 * 255. Alpha 128 over alpha 128 gives m = 32640, c = 16256 and o =
    // 48896, so channels of 200 and 100 mix to 167.
    const uint32_t m = at * 255;
    const uint32_t c = (255 - at) * ab;
    const uint32_t o = m + c;
    for (int i = 0; i < 3; ++i) {
        result |= ((Channel(top, i) * m + Channel(bottom, i) * c + o / 2) / o) << (8 * i);
    }
    // Brings o back to 0 .. 255 with rounding, a division by 255 done as a multiplication and a
    // shift: 48896 becomes 192.
    return result | (((o + 128) * 257) >> 16) << 24;
}

// The checks come before anything is stored, so a refused list leaves the images, camera and
// transforms as they were.
int CSePolygonScene::ApplySceneParams(SeImageList* list, const SceneParams& params) {
    // Pixel positions of the target are 16.16 values.
    if (list == nullptr || list->target == nullptr || !list->target->HasPixels32() || list->target->width > 32767 ||
        list->target->height > 32767) {
        return -1;
    }
    AttachImages(list);
    const SeImageDesc& target = *list->target;
    // The camera is placed on the z axis at cameraDistance. Note the argument order: the far
    // distance goes before the near one.
    m_camera.Init({0, 0, SeFixedClamped(params.cameraDistance)}, target.width, target.height, params.focal,
                  SeFixedClamped(params.farDistance), SeFixedClamped(params.nearDistance));
    m_object.SetRotation(SeDegrees(params.objectRotX), SeDegrees(params.objectRotY), SeDegrees(params.objectRotZ));
    m_object.translation = {SeFixedClamped(params.objectX), SeFixedClamped(params.objectY),
                            SeFixedClamped(params.objectZ)};
    m_group.SetRotation(SeDegrees(params.groupRotX), SeDegrees(params.groupRotY), SeDegrees(params.groupRotZ));
    m_group.translation += {SeFixedClamped(params.groupX), SeFixedClamped(params.groupY), SeFixedClamped(params.groupZ)};
    m_scale.SetScale(SeFixedClamped(params.scaleX), SeFixedClamped(params.scaleY), SeFixedClamped(params.scaleZ));
    return 0;
}

// Spans hold pointers into m_polygons, so after a change of count, or a failure, Setup must run
// again before RenderBand. Pointers taken from Polygons() end with the old records too.
int CSePolygonScene::ResizePolygons(int count) {
    if (count < 0) {
        m_polygons.clear();
        return -1;
    }
    // An unchanged count keeps the records with their contents; callers that want fresh ones must
    // reset them.
    if (static_cast<size_t>(count) == m_polygons.size()) {
        return 0;
    }
    try {
        // Built aside and swapped in, so the new records start from their defaults and carry
        // nothing over from the old ones.
        std::vector<SePolygon> fresh(static_cast<size_t>(count));
        m_polygons.swap(fresh);
    } catch (const std::bad_alloc&) {
        m_polygons.clear();
        return -1;
    }
    return 0;
}

// PreparePolygon reads the transform stored in the polygon, not this result, so a change of the
// scene reaches a polygon only once its record is given the new transform.
SeTransform CSePolygonScene::SceneTransform() const {
    return SeCompose(m_object, SeCompose(m_group, m_scale));
}

SePolygonVertex CSePolygonScene::MakeGridVertex(int32_t x, int32_t y) const {
    SePolygonVertex vertex;
    vertex.x = m_camera.SceneX(x);
    vertex.y = m_camera.SceneY(y);
    const SeImageDesc* picture = m_images != nullptr ? m_images->source0 : nullptr;
    if (picture != nullptr && m_camera.width > 0 && m_camera.height > 0) {
        // A picture 1920 wide on a target 960 wide has the ratio 2.0, so target position 100.0
        // reads texture position 200.0. Front and back start out with the same position; without a
        // picture both stay 0, as does the vertex's z.
        const int32_t xRatio = SeFixedClamped(static_cast<double>(picture->width) / m_camera.width);
        const int32_t yRatio = SeFixedClamped(static_cast<double>(picture->height) / m_camera.height);
        vertex.uF = vertex.uB = SeMul(x, xRatio);
        vertex.vF = vertex.vB = SeMul(y, yRatio);
    }
    return vertex;
}

// Counts a span for each polygon that covers the row's centre, even when the span turns out to
// hold no pixel column.
int CSePolygonScene::RowSpanCount(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? m_rows[static_cast<size_t>(row)].count : 0;
}

bool CSePolygonScene::PreparePolygon(SePolygon& polygon, const RECT& area) {
    // Emptied before the first return: Setup's second pass looks at the row range and not at the
    // result, so a polygon dropped below must be left with firstRow == endRow.
    polygon.firstRow = polygon.endRow = 0;
    polygon.outlineCount = 0;
    if (polygon.vertexCount < 3 || polygon.vertexCount > 4) {
        return false;
    }
    const SeTransform& t = polygon.transform;
    polygon.turnedNormal = t.Apply(polygon.normal);
    // The polygon is flat, so the direction from the camera to one vertex is enough to tell the
    // sides apart. A normal pointing away from the camera selects material 1 and the back's
    // texture positions; the polygon is drawn either way.
    SeVec3 view = t.ApplyPoint({polygon.vertices[0].x, polygon.vertices[0].y, polygon.vertices[0].z}) - m_camera.position;
    view.Normalise();
    // Edge-on counts as front.
    polygon.current = polygon.turnedNormal.Dot(view) <= 0 ? 0 : 1;
    const bool front = polygon.current == 0;

    // The vertices in view space, then clipped plane by plane.
    constexpr int kMax = SePolygon::kMaxOutline;
    // The two buffers swap roles after each plane: one plane's output is the next one's input, and
    // `from` ends at the buffer with the final outline.
    SeViewVertex buffers[2][kMax];
    int count = polygon.vertexCount;
    for (int i = 0; i < count; ++i) {
        const SePolygonVertex& p = polygon.vertices[i];
        const SeVec3 at = t.ApplyPoint({p.x, p.y, p.z}) - m_camera.position;
        SeViewVertex& out = buffers[0][i];
        out.x = at.x;
        out.y = at.y;
        out.z = at.z;
        out.u = front ? p.uF : p.uB;
        out.v = front ? p.vF : p.vB;
    }
    const int64_t camZ = m_camera.position.z;
    const int64_t bound = m_camera.clipBound;
    int from = 0;
    for (int plane = 0; plane < 6 && count >= 3; ++plane) {
        const SeViewVertex* in = buffers[from];
        SeViewVertex* out = buffers[1 - from];
        int emitted = 0;
        bool overflow = false;
        // A convex outline gains at most one corner per plane, 4 + 6 = 10. Four vertices in
        // another arrangement may need more; the polygon is then dropped instead of writing past
        // the buffer.
        const auto emit = [&](const SeViewVertex& v) {
            if (emitted == kMax) {
                overflow = true;
                return;
            }
            out[emitted++] = v;
        };
        for (int i = 0; i < count; ++i) {
            const SeViewVertex& a = in[i];
            const SeViewVertex& b = in[(i + 1) % count];
            const int64_t da = PlaneValue(plane, a, camZ, bound, m_camera.nearDistance, m_camera.farDistance);
            const int64_t db = PlaneValue(plane, b, camZ, bound, m_camera.nearDistance, m_camera.farDistance);
            // An edge emits its end b but not its start, so an inside vertex appears once. For A
            // and B inside and C outside, A-B emits B, B-C the crossing, C-A the other crossing
            // and A: four corners.
            if (da >= 0 && db >= 0) {
                emit(b);
            } else if (da >= 0) {
                // Leaving: the crossing, unless it is the inside end itself (already emitted).
                if (da != 0) {
                    emit(Intersect(a, b, da, db));
                }
            } else if (db >= 0) {
                // With b exactly on the plane the crossing would be b itself, so it is left out to
                // avoid a double corner.
                if (db != 0) {
                    emit(Intersect(a, b, da, db));
                }
                emit(b);
            }
        }
        if (overflow) {
            return false;
        }
        count = emitted;
        from = 1 - from;
    }
    if (count < 3) {
        return false;
    }
    int64_t minY = std::numeric_limits<int64_t>::max();
    int64_t maxY = std::numeric_limits<int64_t>::min();
    for (int i = 0; i < count; ++i) {
        SeViewVertex& v = buffers[from][i];
        const auto square = [](int32_t c) { return (static_cast<int64_t>(c) * c) >> 16; };
        // In 16.16 a squared distance under 4 is a distance below about 1/128. One corner that
        // close to the camera, or one that Project refuses, drops the whole polygon; outlineCount
        // is still 0 then.
        if (square(v.x) + square(v.y) + square(v.z) < 4 || !m_camera.Project(v)) {
            return false;
        }
        minY = std::min<int64_t>(minY, v.sy);
        maxY = std::max<int64_t>(maxY, v.sy);
        polygon.outline[i] = v;
    }
    polygon.outlineCount = count;
    // The outline from 2.5 to 5.5 covers rows 2, 3 and 4: the centre at 2.5 belongs to it, the one
    // at 5.5 does not. The clamp to the area keeps the rows valid as indices in Setup and
    // AddEdges.
    const int64_t first = std::clamp<int64_t>(FirstCentre(minY), area.top, area.bottom);
    const int64_t end = std::clamp<int64_t>(FirstCentre(maxY), area.top, area.bottom);
    if (first >= end) {
        return false;
    }
    polygon.firstRow = static_cast<int>(first);
    polygon.endRow = static_cast<int>(end);
    return true;
}

// Enters the outline's crossings into the span that Setup has just added for this polygon, so it
// must run before another polygon adds its own. The smallest and largest crossing of a row win,
// which makes the direction of the outline irrelevant.
void CSePolygonScene::AddEdges(const SePolygon& polygon) {
    const int n = polygon.outlineCount;
    for (int i = 0; i < n; ++i) {
        const SeViewVertex* top = &polygon.outline[i];
        const SeViewVertex* bottom = &polygon.outline[(i + 1) % n];
        // Ordered from top to bottom, so that c grows downwards and an edge gives the same
        // crossings whichever way it is walked.
        if (top->sy > bottom->sy) {
            std::swap(top, bottom);
        }
        const int64_t h = static_cast<int64_t>(bottom->sy) - top->sy;
        // A horizontal edge crosses no row centre, and h is a divisor below.
        if (h == 0) {
            continue;
        }
        const int64_t first = std::max<int64_t>(FirstCentre(top->sy), polygon.firstRow);
        const int64_t end = std::min<int64_t>(FirstCentre(bottom->sy), polygon.endRow);
        if (first >= end) {
            continue;
        }
        const int64_t dx = static_cast<int64_t>(bottom->sx) - top->sx;
        const int64_t slope = SeFixedClamped(static_cast<double>(dx) / static_cast<double>(h)); // per row
        // c is the distance from the edge's top to the centre of the current row. A top at 0.25
        // with first row 0 gives c = 0.25; with dx 3.0 over h 2.0, x starts 0.375 to the right and
        // moves 1.5 per row.
        int64_t c = first * 65536 + 0x8000 - top->sy;
        int64_t x = top->sx + static_cast<int64_t>(static_cast<double>(c) * static_cast<double>(dx) / static_cast<double>(h));
        for (int64_t row = first; row < end; ++row, c += 65536, x += slope) {
            // x is linear on the screen, but the texture position and depth are not, so t is
            // worked out anew for each row instead of being stepped.
            const double t = Along(static_cast<double>(c), static_cast<double>(h), top->w, bottom->w);
            SeSpanEnd at;
            at.sx = Clamp32(x);
            at.u = Between(top->u, bottom->u, t);
            at.v = Between(top->v, bottom->v, t);
            at.w = top->w + t * (bottom->w - top->w);
            Row& r = m_rows[static_cast<size_t>(row)];
            // fill was raised when the span was added, so fill - 1 is this polygon's span.
            SeSpan& span = r.spans[static_cast<size_t>(r.fill - 1)];
            if (at.sx < span.left.sx) {
                span.left = at;
            }
            // Not an else: the first crossing of a row has to serve as both ends.
            if (at.sx > span.right.sx) {
                span.right = at;
            }
        }
    }
}

// Goes over the polygons twice: first to clip them and count the spans per row, then, with the
// lists at their final size, to fill them. The area must lie within the target, as its rows index
// m_rows directly.
int CSePolygonScene::Setup(const RECT* area) {
    if (m_images == nullptr || m_images->target == nullptr || !m_images->target->HasPixels32()) {
        return -1;
    }
    const SeImageDesc& target = *m_images->target;
    try {
        // One entry per target row, whatever the area, so that rows are indexed by their target
        // position. The reset below covers rows outside the area as well, which then report no
        // spans.
        m_rows.resize(static_cast<size_t>(target.height));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (Row& row : m_rows) {
        row.count = 0;
        row.fill = 0;
    }
    for (SePolygon& polygon : m_polygons) {
        if (PreparePolygon(polygon, *area)) {
            for (int row = polygon.firstRow; row < polygon.endRow; ++row) {
                ++m_rows[static_cast<size_t>(row)].count;
            }
        }
    }
    try {
        for (int row = area->top; row < area->bottom; ++row) {
            Row& r = m_rows[static_cast<size_t>(row)];
            r.spans.resize(static_cast<size_t>(r.count));
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (const SePolygon& polygon : m_polygons) {
        if (polygon.firstRow >= polygon.endRow) {
            continue;
        }
        for (int row = polygon.firstRow; row < polygon.endRow; ++row) {
            Row& r = m_rows[static_cast<size_t>(row)];
            SeSpan& span = r.spans[static_cast<size_t>(r.fill++)];
            // The lists are reused between calls and still hold old ends. The inverted extremes
            // give way to the first crossings and leave an untouched span without columns.
            span = SeSpan{};
            span.left.sx = std::numeric_limits<int32_t>::max();
            span.right.sx = std::numeric_limits<int32_t>::min();
            span.polygon = &polygon;
        }
        AddEdges(polygon);
    }
    // RenderBand writes only pixels that a span covers, so the background has to be laid down
    // here. Since this comes before the pictures are sampled, a material's picture must not share
    // the target's pixels.
    for (int y = area->top; y < area->bottom; ++y) {
        uint8_t* out = target.PixelAt(area->left, y);
        for (int x = area->left; x < area->right; ++x, out += 4) {
            Store(out, m_background);
        }
    }
    return 0;
}

// Relies on PreparePolygon having set `current`. A position outside the picture samples as 0 and
// so shows the base colour, which also lies under partly transparent texels.
uint32_t CSePolygonScene::MaterialColour(const SePolygon& polygon, int32_t u, int32_t v) const {
    const SeMaterial& material = polygon.material[polygon.current];
    if (material.picture == nullptr) {
        return material.colour;
    }
    const uint32_t texel = SampleNearest(*material.picture, u, v);
    const uint32_t alpha = texel >> 24;
    if (alpha == 0) {
        return material.colour;
    }
    return alpha == 255 ? texel : MixOver(texel, material.colour);
}

namespace {

// A pixel of a span: its texture position and depth factor.
struct SpanPixel {
    int32_t u;
    int32_t v;
    double w;
};

// The pixels first .. end - 1 of a span, walked from the left end to the right one.
class SpanWalker {
public:
    // The span must cover at least one pixel from `first` on, otherwise e can be 0; both callers
    // test this. With equal depth factors the texture position is stepped, else At works it out
    // per pixel.
    SpanWalker(const SeSpan& span, int first) : m_span(span) {
        m_left = span.left.sx;
        m_width = static_cast<double>(span.right.sx) - span.left.sx;
        m_linear = span.left.w == span.right.w;
        if (m_linear) {
            const int64_t e = static_cast<int64_t>(span.right.sx) - span.left.sx;
            // Measured from the span's left end to the centre of column `first`, so a band that
            // begins in the middle of a span picks up the texture where it belongs.
            const int64_t d = static_cast<int64_t>(first) * 65536 + 0x8000 - span.left.sx;
            const int64_t du = static_cast<int64_t>(span.right.u) - span.left.u;
            const int64_t dv = static_cast<int64_t>(span.right.v) - span.left.v;
            m_u = span.left.u + static_cast<int64_t>(static_cast<double>(d) * static_cast<double>(du) / static_cast<double>(e));
            m_v = span.left.v + static_cast<int64_t>(static_cast<double>(d) * static_cast<double>(dv) / static_cast<double>(e));
            m_du = static_cast<int64_t>(static_cast<double>(du) * 65536.0 / static_cast<double>(e));
            m_dv = static_cast<int64_t>(static_cast<double>(dv) * 65536.0 / static_cast<double>(e));
        }
    }

    // In the linear case x is not read and the position moves on with the call, so the columns
    // must be asked for one by one from `first` on.
    SpanPixel At(int x) {
        if (m_linear) {
            const SpanPixel pixel{Clamp32(m_u), Clamp32(m_v), m_span.left.w};
            m_u += m_du;
            m_v += m_dv;
            return pixel;
        }
        const double d = static_cast<double>(x) * 65536.0 + 32768.0 - m_left;
        const double t = Along(d, m_width, m_span.left.w, m_span.right.w);
        return {Between(m_span.left.u, m_span.right.u, t), Between(m_span.left.v, m_span.right.v, t),
                m_span.left.w + t * (m_span.right.w - m_span.left.w)};
    }

private:
    // Held by reference: the row's list must not be resized while the walker is in use.
    const SeSpan& m_span;
    double m_left = 0.0;
    double m_width = 0.0;
    bool m_linear = false;
    int64_t m_u = 0, m_v = 0, m_du = 0, m_dv = 0;
};

// An entry of a column's list. `next` is an index into the pool, -1 at the end; a larger w lies
// further away.
struct DepthNode {
    double w;
    uint32_t colour;
    int next;
};

// The span's pixels within the band's columns.
void SpanColumns(const SeSpan& span, const RECT& band, int& first, int& end) {
    // For a span without crossings the inverted ends give first = band.right and end = band.left,
    // so callers have to expect end < first.
    first = static_cast<int>(std::clamp<int64_t>(FirstCentre(span.left.sx), band.left, band.right));
    end = static_cast<int>(std::clamp<int64_t>(FirstCentre(span.right.sx), band.left, band.right));
}

// A column's list resolved front to back: an opaque colour hides what lies behind it.
uint32_t Resolve(const std::vector<DepthNode>& pool, int node, uint32_t background) {
    if (node < 0) {
        return background;
    }
    const DepthNode& here = pool[static_cast<size_t>(node)];
    if ((here.colour >> 24) == 255) {
        return here.colour;
    }
    // Calls itself once per translucent node, so the depth is bounded by the spans that overlap in
    // the column; the pixels behind are mixed first and this one is laid over the result.
    return MixOver(here.colour, Resolve(pool, here.next, background));
}

} // namespace

// Needs a Setup whose area covers the band. The row lists are only read here, and the pool and
// heads belong to the call.
int CSePolygonScene::RenderBand(const RECT* band) {
    const SeImageDesc& target = *m_images->target;
    // The depth lists of one row: a pool sized by the band's widest row, one head per column.
    size_t poolSize = 0;
    for (int y = band->top; y < band->bottom; ++y) {
        const Row& row = m_rows[static_cast<size_t>(y)];
        // A row with a single span is drawn directly and needs no nodes.
        if (row.count < 2) {
            continue;
        }
        size_t widths = 0;
        for (int s = 0; s < row.count; ++s) {
            int first = 0;
            int end = 0;
            SpanColumns(row.spans[static_cast<size_t>(s)], *band, first, end);
            // Spans of 100 and 60 pixels need 160 nodes at most, which is what keeps pool[used] in
            // range below.
            widths += static_cast<size_t>(std::max(end - first, 0));
        }
        poolSize = std::max(poolSize, widths);
    }
    std::vector<DepthNode> pool;
    std::vector<int> heads;
    try {
        pool.resize(poolSize);
        heads.assign(poolSize > 0 ? static_cast<size_t>(target.width) : 0, -1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int y = band->top; y < band->bottom; ++y) {
        const Row& row = m_rows[static_cast<size_t>(y)];
        if (row.count == 0) {
            continue;
        }
        uint8_t* line = target.PixelAt(0, y);
        if (row.count == 1) {
            const SeSpan& span = row.spans[0];
            int first = 0;
            int end = 0;
            SpanColumns(span, *band, first, end);
            if (first >= end) {
                continue;
            }
            SpanWalker walker(span, first);
            for (int x = first; x < end; ++x) {
                const SpanPixel pixel = walker.At(x);
                // Mixed with the background colour itself, not with what the target holds, so
                // drawing the band again gives the same result.
                Store(line + 4 * static_cast<size_t>(x),
                      MixOver(MaterialColour(*span.polygon, pixel.u, pixel.v), m_background));
            }
            continue;
        }
        size_t used = 0;
        // Start inverted, so a row without visible pixels skips the resolving loop.
        int left = band->right;
        int right = band->left;
        for (int s = 0; s < row.count; ++s) {
            const SeSpan& span = row.spans[static_cast<size_t>(s)];
            int first = 0;
            int end = 0;
            SpanColumns(span, *band, first, end);
            if (first >= end) {
                continue;
            }
            left = std::min(left, first);
            right = std::max(right, end);
            SpanWalker walker(span, first);
            for (int x = first; x < end; ++x) {
                const SpanPixel pixel = walker.At(x);
                DepthNode& node = pool[used];
                node.w = pixel.w;
                node.colour = MaterialColour(*span.polygon, pixel.u, pixel.v);
                // Before the first node deeper by more than 0.0001: near ties keep their order.
                int* link = &heads[static_cast<size_t>(x)];
                // With nodes at 1.0 and 2.0, a new one at 1.00005 goes between them: on a near tie
                // the polygon that comes first in m_polygons stays in front.
                while (*link >= 0 && !(pool[static_cast<size_t>(*link)].w > pixel.w + 0.0001)) {
                    // The link is either the column's head or a node's `next`, so inserting at the
                    // front needs no case of its own. The pool is not resized here, so the pointer
                    // holds.
                    link = &pool[static_cast<size_t>(*link)].next;
                }
                node.next = *link;
                *link = static_cast<int>(used);
                ++used;
            }
        }
        for (int x = left; x < right; ++x) {
            int& head = heads[static_cast<size_t>(x)];
            if (head >= 0) {
                Store(line + 4 * static_cast<size_t>(x), Resolve(pool, head, m_background));
                // The next row relies on empty heads; a head left set would point at nodes that
                // are about to be overwritten.
                head = -1;
            }
        }
    }
    return 0;
}

// Only the pointer is kept. Setup reads the values, so the offsets must live until then, and later
// changes count from the next Setup.
int CSeLayerComposite::AttachLayers(SeImageList* list, const LayerOffsets* offsets) {
    AttachImages(list);
    m_offsets = offsets;
    return 0;
}

int CSeLayerComposite::Setup(const RECT*) {
    if (m_images == nullptr || m_images->source0 == nullptr || m_images->source1 == nullptr ||
        m_images->target == nullptr || !m_images->source0->HasPixels32() || !m_images->source1->HasPixels32() ||
        !m_images->target->HasPixels32() || m_images->source0->kind != 1 || m_images->source1->kind != 1) {
        return -1;
    }
    m_width = m_images->target->width;
    m_height = m_images->target->height;
    // Without a block the offsets keep their last values, 0 at first.
    if (m_offsets != nullptr) {
        m_offset[0] = SeTruncClamped(m_offsets->layer0X);
        m_offset[1] = SeTruncClamped(m_offsets->layer0Y);
        m_offset[2] = SeTruncClamped(m_offsets->layer1X);
        m_offset[3] = SeTruncClamped(m_offsets->layer1Y);
    }
    return 0;
}

namespace {

// The layer's pixel under output pixel (x, y) when the layer lies at (ox, oy); 0 outside it.
uint32_t Fetch(const SeImageDesc& layer, int x, int y, int32_t ox, int32_t oy) {
    // 64 bits, because an offset may sit at either end of the 32-bit range. With ox = 10, column
    // 12 reads layer column 2, and column 9 gives -1, which is outside.
    const int64_t lx = static_cast<int64_t>(x) - ox;
    const int64_t ly = static_cast<int64_t>(y) - oy;
    if (lx < 0 || ly < 0 || lx >= layer.width || ly >= layer.height) {
        return 0;
    }
    uint32_t pixel = 0;
    std::memcpy(&pixel, layer.PixelAt(static_cast<int>(lx), static_cast<int>(ly)), 4);
    return pixel;
}

} // namespace

int CSeLayerComposite::RenderBand(const RECT* band) {
    const SeImageList& list = *m_images;
    for (int y = band->top; y < band->bottom; ++y) {
        uint8_t* out = list.target->PixelAt(band->left, y);
        for (int x = band->left; x < band->right; ++x, out += 4) {
            // Both layers are read before the store, so an unshifted layer 0 can also be the
            // target.
            const uint32_t top = Fetch(*list.source0, x, y, m_offset[0], m_offset[1]);
            const uint32_t bottom = Fetch(*list.source1, x, y, m_offset[2], m_offset[3]);
            Store(out, MixOver(top, bottom));
        }
    }
    return 0;
}

} // namespace Velmora::Glint
