#include "Scene3DProbe.h"

#include "ptScene3DXsi/XSINodeListener.h"
#include "ptScene3DXsi/XSIParser.h"

#include <charconv>
#include <string_view>

namespace Velmora::Scene3DProbe {
namespace {

// A number as "%g" writes it in the "C" locale, whatever the process's locale.
std::string Number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string Triple(float x, float y, float z) { return Number(x) + "," + Number(y) + "," + Number(z); }

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string IndexCounts(const SIIndexLists& lists) {
    return " vertex=" + std::to_string(lists.GetVertexIndices().size()) +
           " normal=" + std::to_string(lists.GetNormalIndices().size()) +
           " colour=" + std::to_string(lists.GetColorIndices().size()) +
           " uv=" + std::to_string(lists.GetUvIndices().size());
}

// The fields the probe shows of a node; nothing for most classes.
std::string Fields(const SI&) { return ""; }
std::string Fields(const SIScene& node) {
    return " timing=" + node.timing + " start=" + std::to_string(node.startFrame) +
           " end=" + std::to_string(node.endFrame) + " rate=" + Number(node.frameRate);
}
std::string Fields(const SIFCurve& node) { return " keys=" + std::to_string(node.GetKeys().size()); }
std::string Fields(const SIShape& node) {
    return " positions=" + std::to_string(node.GetPositions().size()) +
           " normals=" + std::to_string(node.GetNormals().size()) +
           " colours=" + std::to_string(node.GetColors().size()) + " uvs=" + std::to_string(node.GetUvs().size());
}
std::string Fields(const SITriangleList& node) { return IndexCounts(node); }
std::string Fields(const SIPolygonList& node) { return IndexCounts(node); }
std::string Fields(const SITriStrip& node) { return IndexCounts(node); }
std::string Fields(const SIGlobalMaterial& node) { return " propagation=" + std::to_string(node.propagation); }
std::string Fields(const SITransform& node) { return std::string(" basepose=") + (node.hasBasePose ? "1" : "0"); }
std::string Fields(const SIMaterial& node) {
    return " shading=" + std::to_string(node.shadingModel) +
           " emissive=" + Triple(node.emissive.r, node.emissive.g, node.emissive.b);
}
std::string Fields(const SILight& node) {
    return " type=" + std::to_string(node.type) +
           " position=" + Triple(node.position.x, node.position.y, node.position.z) +
           " orientation=" + Triple(node.orientation.x, node.orientation.y, node.orientation.z);
}
std::string Fields(const SIEnvelope& node) {
    return " vertices=" + std::to_string(node.vertexCount) + " weights=" + std::to_string(node.GetWeights().size());
}

class PrintingListener : public XSINodeListener {
public:
    explicit PrintingListener(std::string& out) : out_(out) {}

#define VELMORA_PROBE(Operation, Class)                                                                       \
    void Operation(Class& node) override { Line(#Operation, #Class, node, Fields(node)); }
    VELMORA_PROBE(OnIKEffector, SI2D2JointIKEffector)
    VELMORA_PROBE(OnIKJoint, SI2D2JointIKJoint)
    VELMORA_PROBE(OnIKRoot, SI2D2JointIKRoot)
    VELMORA_PROBE(OnAmbience, SIAmbience)
    VELMORA_PROBE(OnAngle, SIAngle)
    VELMORA_PROBE(OnCamera, SICamera)
    VELMORA_PROBE(OnCameraAnimation, SICameraAnimation)
    VELMORA_PROBE(OnConstraint, SIConstraint)
    VELMORA_PROBE(OnCoordinateSystem, SICoordinateSystem)
    VELMORA_PROBE(OnEnvelope, SIEnvelope)
    VELMORA_PROBE(OnEnvelopeList, SIEnvelopeList)
    VELMORA_PROBE(OnFCurve, SIFCurve)
    VELMORA_PROBE(OnFog, SIFog)
    VELMORA_PROBE(OnLight, SILight)
    VELMORA_PROBE(OnMaterial, SIMaterial)
    VELMORA_PROBE(OnMaterialLibrary, SIMaterialLibrary)
    VELMORA_PROBE(OnMesh, SIMesh)
    VELMORA_PROBE(OnModel, SIModel)
    VELMORA_PROBE(OnScene, SIScene)
    VELMORA_PROBE(OnShape, SIShape)
    VELMORA_PROBE(OnShapeAnimation, SIShapeAnimation)
    VELMORA_PROBE(OnTexture2D, SITexture2D)
    VELMORA_PROBE(OnTransform, SITransform)
    VELMORA_PROBE(OnTransformAnimation, SITransformAnimation)
    VELMORA_PROBE(OnTriangleList, SITriangleList)
    VELMORA_PROBE(OnPolygonList, SIPolygonList)
    VELMORA_PROBE(OnTriStrip, SITriStrip)
    VELMORA_PROBE(OnTriStripList, SITriStripList)
    VELMORA_PROBE(OnNull, SINull)
    VELMORA_PROBE(OnGlobalMaterial, SIGlobalMaterial)
    VELMORA_PROBE(OnVisibility, SIVisibility)
    VELMORA_PROBE(OnInstance, SIInstance)
#undef VELMORA_PROBE

    void OnRoot(SIRoot& node) override { out_ += "OnRoot ROOT version=" + std::to_string(node.GetVersion()) + "\n"; }
    void OnBeginModel() override { out_ += "OnBeginModel\n"; }
    void OnEndModel() override { out_ += "OnEndModel\n"; }

private:
    void Line(const char* operation, const char* className, const SI& node, const std::string& fields) {
        out_ += std::string(operation) + " " + className + " " + OrDash(node.GetName()) + " " +
                OrDash(node.GetShortName()) + fields + "\n";
    }

    std::string& out_;
};

} // namespace

bool Walk(const std::string& path, std::string& out) {
    XSIParser parser;
    PrintingListener listener(out);
    const bool parsed = parser.Parse(path, &listener);
    out += parsed ? "parse true\n" : "parse false\n";
    return parsed;
}

int Run(int argc, const char* const* argv, std::string& out, std::string& errors) {
    if (argc != 3 || std::string_view(argv[1]) != "walk") {
        errors += "usage: Scene3DProbe walk FILE\n";
        return 2;
    }
    return Walk(argv[2], out) ? 0 : 1;
}

} // namespace Velmora::Scene3DProbe
