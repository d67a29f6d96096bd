// The node classes of the dotXSI reader, one per template it reads, with the fields the template's
// tokens fill. Every numeric field not given another value starts at 0.
#pragma once

#include "ptScene3DXsi/SI.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Velmora {

struct SIVector2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct SIVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SIColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The four index lists of triangle lists, polygon lists and triangle strips.
class SIIndexLists {
public:
    void AddVertexIndex(int index) { vertex_.push_back(index); }
    void AddNormalIndex(int index) { normal_.push_back(index); }
    void AddColorIndex(int index) { color_.push_back(index); }
    void AddUvIndex(int index) { uv_.push_back(index); }
    const std::vector<int>& GetVertexIndices() const { return vertex_; }
    const std::vector<int>& GetNormalIndices() const { return normal_; }
    const std::vector<int>& GetColorIndices() const { return color_; }
    const std::vector<int>& GetUvIndices() const { return uv_; }

private:
    std::vector<int> vertex_;
    std::vector<int> normal_;
    std::vector<int> color_;
    std::vector<int> uv_;
};

class SIScene : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string timing = "FRAMES"; // "FRAMES" or "SECONDS"
    int startFrame = 1;
    int endFrame = 100;
    float frameRate = 30.0f;
    float startTime = 0.0f; // seconds; the reader never fills them
    float endTime = 0.0f;
};

class SICoordinateSystem : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    // Handedness, texture U and V orientation, X, Y and Z axis directions, in file order.
    std::array<int, 6> axes{};
};

class SIAngle : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    int unit = 0; // 0 degrees, else radians
};

class SIAmbience : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    SIColor color; // R, G, B
};

class SIFog : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    int firstCode = 0;
    int secondCode = 0;
    SIColor color; // R, G, B
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
};

class SICamera : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    SIVector3 position;
    SIVector3 interest;
    float roll = 0.0f;
    float fieldOfView = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

class SILight : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    int type = 0;
    SIColor color; // R, G, B
    SIVector3 position;    // light types 0 and 2
    SIVector3 orientation; // other light types
    SIVector3 interest;
    float coneAngle = 0.0f;
    bool hasConeAngle = false;
    float spreadAngle = 0.0f;
};

class SIMaterialLibrary : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    int materialCount = 0; // as the file says
};

class SIMaterial : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    SIColor faceColor; // R, G, B, A
    float power = 0.0f;
    SIColor specular; // R, G, B
    SIColor emissive; // R, G, B; the face colour's for shading models 0 and 3
    int shadingModel = 0;
    SIColor ambient; // R, G, B
};

class SITexture2D : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string imageName;
    int mappingType = 0;
    int width = 0;
    int height = 0;
    int cropUMin = 0;
    int cropUMax = 0;
    int cropVMin = 0;
    int cropVMax = 0;
    bool uvSwap = false;
    int uRepeat = 0;
    int vRepeat = 0;
    bool uAlternate = false;
    bool vAlternate = false;
    float uScale = 0.0f;
    float vScale = 0.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    std::array<float, 16> projectionMatrix{}; // row after row
    int blendingType = 0;
    float blending = 0.0f;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;
    float transparency = 0.0f;
    float reflectivity = 0.0f;
    float roughness = 0.0f;
    bool projection = false;
};

class SIEnvelope;

class SIModel : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    // Appends `envelope` (not owned) and answers its position in the model's envelope list.
    int AddEnvelope(SIEnvelope& envelope);
    const std::vector<SIEnvelope*>& GetEnvelopes() const { return envelopes_; }
    bool enveloped = false;

private:
    std::vector<SIEnvelope*> envelopes_;
};

class SITransform : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    SIVector3 scaling;
    SIVector3 rotation;
    SIVector3 translation;
    bool hasBasePose = false; // a "BASEPOSE" transform follows in the same model
};

class SIGlobalMaterial : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string materialName;
    int propagation = 1; // 1 "BRANCH", 2 "LOCAL", 3 "INHERITED"
};

class SIVisibility : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    bool visible = true;
};

class SIMesh : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
};

class SIShape : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    void AddPosition(const SIVector3& position) { positions_.push_back(position); }
    void AddNormal(const SIVector3& normal) { normals_.push_back(normal); }
    void AddColor(const SIColor& color) { colors_.push_back(color); }
    void AddUv(const SIVector2& uv) { uvs_.push_back(uv); }
    const std::vector<SIVector3>& GetPositions() const { return positions_; }
    const std::vector<SIVector3>& GetNormals() const { return normals_; }
    const std::vector<SIColor>& GetColors() const { return colors_; }
    const std::vector<SIVector2>& GetUvs() const { return uvs_; }

    int arrayCount = 0; // as the file says
    std::string layout; // "ORDERED" or "INDEXED"
    bool indexed = false;
    // The element counts the file gives its arrays.
    int positionCount = 0;
    int normalCount = 0;
    int colorCount = 0;
    int uvCount = 0;

private:
    std::vector<SIVector3> positions_;
    std::vector<SIVector3> normals_;
    std::vector<SIColor> colors_;
    std::vector<SIVector2> uvs_;
};

class SITriangleList : public SIChild, public SIIndexLists {
public:
    void Deliver(XSINodeListener& listener) override;
    int triangleCount = 0;
    std::string attributes; // for example "NORMAL|TEX_COORD_UV"
    std::string materialName;
};

class SIPolygonList : public SIChild, public SIIndexLists {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string attributes;
    std::string materialName;
    int totalVertexCount = 0;
    int polygonVertexCount = 0; // the first polygon's, kept for the whole list
};

class SITriStripList : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    int stripCount = 0; // as the file says
    std::string attributes;
    std::string materialName;
};

class SITriStrip : public SIChild, public SIIndexLists {
public:
    void Deliver(XSINodeListener& listener) override;
    int vertexCount = 0;
};

class SIShapeAnimation : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string interpolation;
    int keyShapeCount = 0;
};

class SITransformAnimation : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    int value = 0;
};

class SIFCurve : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    // The text before the first "-" (the animated object's name), or the whole name.
    void DeriveShortName(const std::string& name, std::string& shortName) const override;
    // Appends one key: its frame, then its values.
    void AddKey(std::vector<float> key) { keys_.push_back(std::move(key)); }
    const std::vector<std::vector<float>>& GetKeys() const { return keys_; }

    std::string objectName;
    std::string parameterName; // for example "TRANSLATION-X"
    std::string interpolation; // "LINEAR", "CONSTANT" or "HERMITE"
    int dimensions = 0;
    int valuesPerDimension = 0;
    int keyCount = 0; // as the file says

private:
    std::vector<std::vector<float>> keys_;
};

class SIEnvelopeList : public SIParent {
public:
    void Deliver(XSINodeListener& listener) override;
    int envelopeCount = 0; // as the file says
};

// One vertex index and its weight, a scratch record of the reader.
class SIVertexWeight : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    // Stores percent / 100, limited to 0 ... 1.
    void SetWeight(float percent);
    int vertexIndex = 0;
    float weight = 0.0f;
};

class SIEnvelope : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    // Below the vertex count, adds the weight's vertex index and weight; an index already present
    // keeps its first weight.
    void AddWeight(int position, const SIVertexWeight& weight);
    const std::map<int, float>& GetWeights() const { return weights_; }

    int modelPosition = 0; // in the enveloped model's envelope list
    std::string modelName;
    std::string deformerName;
    int vertexCount = 0;

private:
    std::map<int, float> weights_;
};

class SIConstraint : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string objectName;
    std::string type;
    int objectCount = 0; // as the file says
    std::vector<std::string> constrainingObjects;
};

class SINull : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
};

class SIInstance : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::string modelName; // the model instanced
};

class SI2D2JointIKRoot : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::array<std::string, 3> values;
};

class SI2D2JointIKJoint : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    std::array<float, 3> values{};
};

class SI2D2JointIKEffector : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
    int value = 0;
};

// The listener has an operation for camera animations; the reader makes none.
class SICameraAnimation : public SIChild {
public:
    void Deliver(XSINodeListener& listener) override;
};

} // namespace Velmora
