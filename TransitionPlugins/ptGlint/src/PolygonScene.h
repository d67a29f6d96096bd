// The software renderer of the 3-D kernels: textured flat polygons in 16.16 fixed point, culled,
// clipped against the view, projected with perspective and drawn row by row from span lists, with
// per-column depth lists where polygons overlap. Also the texel lookup, the over mix and the layer
// pass that lays one picture over another.
#pragma once

#include "Se3D.h"

#include "ptCommon/BandEngine.h"

#include <cstdint>
#include <vector>

namespace Velmora::Glint {

// The pixel at the integer parts of the 16.16 position; 0 (transparent black) outside the picture.
inline uint32_t SampleNearest(const SeImageDesc& picture, int32_t u, int32_t v) {
    const uint32_t x = static_cast<uint32_t>(u >> 16);
    const uint32_t y = static_cast<uint32_t>(v >> 16);
    if (x >= static_cast<uint32_t>(picture.width) || y >= static_cast<uint32_t>(picture.height)) {
        return 0;
    }
    const uint8_t* p = picture.PixelAt(static_cast<int>(x), static_cast<int>(y));
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// `top` laid over `bottom`, straight alpha: a transparent top gives the bottom, an opaque top or a
// transparent bottom the top; over an opaque bottom the exact mix, rounded, opaque; otherwise both
// weighted by their share of the result's coverage.
uint32_t MixOver(uint32_t top, uint32_t bottom);

// The scene block the 3-D effects fill (degrees and scene units).
struct SceneParams {
    double objectX = 0.0, objectY = 0.0, objectZ = 0.0;
    double objectRotX = 0.0, objectRotY = 0.0, objectRotZ = 0.0;
    double groupX = 0.0, groupY = 0.0, groupZ = 0.0;
    double groupRotX = 0.0, groupRotY = 0.0, groupRotZ = 0.0;
    double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
    double cameraDistance = 4.0;
    double nearDistance = 0.01;
    double farDistance = 500.0;
    double diffuse = 0.0;
    double ambient = 1.0;
    double lightRotX = 0.0;
    double lightRotY = 0.0;
    double focal = 1.0;
};

// A side of a polygon: its base colour and, when there is one, its picture.
struct SeMaterial {
    uint32_t colour = 0;
    const SeImageDesc* picture = nullptr;
};

struct SePolygonVertex {
    int32_t x = 0, y = 0, z = 0;
    int32_t uF = 0, vF = 0; // the front's texture position, 16.16 pixels
    int32_t uB = 0, vB = 0; // the back's
};

struct SePolygon {
    // A quadrilateral clipped by all six planes of the view can have ten corners.
    static constexpr int kMaxOutline = 10;

    int firstRow = 0;
    int endRow = 0;
    SeTransform transform;
    int current = 0; // which material faces the camera
    SeMaterial material[2];
    int vertexCount = 0;
    SePolygonVertex vertices[4];
    int outlineCount = 0;
    SeViewVertex outline[kMaxOutline];
    SeVec3 normal{0, 0, kOne};
    SeVec3 turnedNormal{0, 0, kOne};
};

// One end of a span: where an outline edge crosses the row's centre, with the texture position and
// depth factor there (the polygons are drawn unlit, so nothing else is read).
struct SeSpanEnd {
    int32_t u = 0, v = 0;
    double w = 1.0;
    int32_t sx = 0;
};

struct SeSpan {
    SeSpanEnd left;
    SeSpanEnd right;
    const SePolygon* polygon = nullptr;
};

class CSePolygonScene : public CSeBaseEffect {
public:
    CSePolygonScene() = default;

    int RenderBand(const RECT* band) override;
    // Culls, clips and projects every polygon, builds the rows' span lists and fills the area with the
    // background; -1 without pictures or when the lists cannot be had.
    int Setup(const RECT* area) override;

    void SetBackground(uint32_t colour) { m_background = colour; }
    // Stores the list and sets the camera and the object, group and scale transforms; -1 without a
    // target of 4-byte pixels, or for one wider or higher than 32767.
    int ApplySceneParams(SeImageList* list, const SceneParams& params);
    // count records, each as created, when the count changed; -1 (no records) when memory cannot be had
    // or the count is negative.
    int ResizePolygons(int count);
    // object o group o scale.
    SeTransform SceneTransform() const;
    // A vertex at the 16.16 pixel position of the target, with the texture position of source 0 there.
    SePolygonVertex MakeGridVertex(int32_t x, int32_t y) const;

    int PolygonCount() const { return static_cast<int>(m_polygons.size()); }
    SePolygon* Polygons() { return m_polygons.data(); }
    const SeCamera& Camera() const { return m_camera; }
    // The spans of a target row after Setup.
    int RowSpanCount(int row) const;

protected:
    struct Row {
        std::vector<SeSpan> spans;
        int count = 0;
        int fill = 0;
    };

    // The colour of the polygon's current side at a texture position.
    uint32_t MaterialColour(const SePolygon& polygon, int32_t u, int32_t v) const;

    std::vector<SePolygon> m_polygons;
    SeCamera m_camera;
    std::vector<Row> m_rows;
    uint32_t m_background = 0;
    SeTransform m_object;
    SeTransform m_group;
    SeTransform m_scale;

private:
    bool PreparePolygon(SePolygon& polygon, const RECT& area);
    void AddEdges(const SePolygon& polygon);
};

// The offsets of the layer pass: the first value is not read, then layer 0 x, y and layer 1 x, y.
struct LayerOffsets {
    double unused = 0.0;
    double layer0X = 0.0, layer0Y = 0.0;
    double layer1X = 0.0, layer1Y = 0.0;
};

// Layer 0 (source 0) over layer 1 (source 1) into the target, pixel by pixel with MixOver; a layer
// pixel outside its picture is transparent. The target may be layer 0.
class CSeLayerComposite : public CSeBaseEffect {
public:
    int AttachLayers(SeImageList* list, const LayerOffsets* offsets);
    int Attach(SeImageList* list, const LayerOffsets* offsets) { return AttachLayers(list, offsets); }
    int RenderBand(const RECT* band) override;
    // -1 without both layers and the target of 4-byte pixels or with a layer of another kind.
    int Setup(const RECT* area) override;

private:
    const LayerOffsets* m_offsets = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_offset[4] = {0, 0, 0, 0};
};

} // namespace Velmora::Glint
