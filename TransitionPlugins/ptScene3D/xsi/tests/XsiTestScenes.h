// What the reader's tests share: a listener that keeps every call, and scenes written to files.
#pragma once

#include "ptScene3DXsi/XSINodeListener.h"
#include "ptScene3DXsi/XSIParser.h"

#include "TestSupport/ScratchFolder.h"

#include <string>
#include <vector>

namespace Velmora {

class RecordingListener : public XSINodeListener {
public:
    // Each call's operation name, in order.
    std::vector<std::string> calls;
    // The node of each call with a node, in order.
    std::vector<SI*> nodes;
    SIRoot* root = nullptr;

    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (SI* node : nodes) {
            const SI& each = *node;
            if (typeid(each) == typeid(T)) {
                found.push_back(static_cast<T*>(node));
            }
        }
        return found;
    }
    // The only node of class T; fails the test when there is not exactly one.
    template <class T>
    T& One() const {
        const std::vector<T*> found = All<T>();
        if (found.size() != 1) {
            ADD_FAILURE() << "expected one " << typeid(T).name() << ", got " << found.size();
            static T none;
            return none;
        }
        return *found.front();
    }

#define VELMORA_RECORD(Operation, Class)                                                                      \
    void Operation(Class& node) override {                                                                   \
        calls.push_back(#Operation);                                                                        \
        nodes.push_back(&node);                                                                             \
    }
    VELMORA_RECORD(OnIKEffector, SI2D2JointIKEffector)
    VELMORA_RECORD(OnIKJoint, SI2D2JointIKJoint)
    VELMORA_RECORD(OnIKRoot, SI2D2JointIKRoot)
    VELMORA_RECORD(OnAmbience, SIAmbience)
    VELMORA_RECORD(OnAngle, SIAngle)
    VELMORA_RECORD(OnCamera, SICamera)
    VELMORA_RECORD(OnCameraAnimation, SICameraAnimation)
    VELMORA_RECORD(OnConstraint, SIConstraint)
    VELMORA_RECORD(OnCoordinateSystem, SICoordinateSystem)
    VELMORA_RECORD(OnEnvelope, SIEnvelope)
    VELMORA_RECORD(OnEnvelopeList, SIEnvelopeList)
    VELMORA_RECORD(OnFCurve, SIFCurve)
    VELMORA_RECORD(OnFog, SIFog)
    VELMORA_RECORD(OnLight, SILight)
    VELMORA_RECORD(OnMaterial, SIMaterial)
    VELMORA_RECORD(OnMaterialLibrary, SIMaterialLibrary)
    VELMORA_RECORD(OnMesh, SIMesh)
    VELMORA_RECORD(OnModel, SIModel)
    VELMORA_RECORD(OnScene, SIScene)
    VELMORA_RECORD(OnShape, SIShape)
    VELMORA_RECORD(OnShapeAnimation, SIShapeAnimation)
    VELMORA_RECORD(OnTexture2D, SITexture2D)
    VELMORA_RECORD(OnTransform, SITransform)
    VELMORA_RECORD(OnTransformAnimation, SITransformAnimation)
    VELMORA_RECORD(OnTriangleList, SITriangleList)
    VELMORA_RECORD(OnPolygonList, SIPolygonList)
    VELMORA_RECORD(OnTriStrip, SITriStrip)
    VELMORA_RECORD(OnTriStripList, SITriStripList)
    VELMORA_RECORD(OnNull, SINull)
    VELMORA_RECORD(OnGlobalMaterial, SIGlobalMaterial)
    VELMORA_RECORD(OnVisibility, SIVisibility)
    VELMORA_RECORD(OnInstance, SIInstance)
#undef VELMORA_RECORD
    void OnRoot(SIRoot& node) override {
        calls.push_back("OnRoot");
        root = &node;
    }
    void OnBeginModel() override { calls.push_back("OnBeginModel"); }
    void OnEndModel() override { calls.push_back("OnEndModel"); }
};

// Writes `text` as a file of its own below the scratch folder and answers its path.
inline std::string WriteScene(const std::string& text) {
    static int count = 0;
    const std::string path = TestSupport::MakeScratchFolder("xsi") + "/scene" + std::to_string(++count) + ".xsi";
    TestSupport::WriteFileBytes(path, text);
    return path;
}

// Parses `text` (written to a file) with `parser`, recording into `listener`; answers Parse's answer.
inline bool ParseText(XSIParser& parser, const std::string& text, RecordingListener& listener) {
    return parser.Parse(WriteScene(text), &listener);
}

} // namespace Velmora
