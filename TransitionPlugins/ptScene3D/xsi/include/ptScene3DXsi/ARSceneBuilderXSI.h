// The dotXSI scene builder: the reader's listener that turns one dotXSI file into an engine scene
// animated on the scene's normalised time (0 at its start, 1 at its end): the timer, the camera with
// its "Default" headlight, the lights, the fog, the materials with their textures and the models with
// their transforms and visibility between matrix-stack markers, with function curves as interpolators.
#pragma once

#include "ptScene3DXsi/XSINodeListener.h"

#include "ptScene3DEngine/ARColorf.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

class ARScene;
class ARBone;
class ARContainer;
class ARMaterial;
class ARModel;
class ARString;
class ARTexture;
class ARTransformationSRT;
class XSIParser;

class ARSceneBuilderXSI : public XSINodeListener {
public:
    ARSceneBuilderXSI();
    ARSceneBuilderXSI(const ARSceneBuilderXSI&) = delete;
    ARSceneBuilderXSI& operator=(const ARSceneBuilderXSI&) = delete;
    ~ARSceneBuilderXSI() override;

    // A new scene whose objects are registered, or null (nothing left behind) when the file is not
    // a dotXSI file or cannot be read.
    ARScene* BuildScene(const std::string& path);
    // True when the file's first three non-blank characters are "xsi" in any case.
    static bool IsXsiFile(const std::string& path);
    // Makes this the builder ARSceneBuilder uses.
    static void Install();

    void OnAmbience(SIAmbience& node) override;
    void OnAngle(SIAngle& node) override;
    void OnCamera(SICamera& node) override;
    void OnFog(SIFog& node) override;
    void OnLight(SILight& node) override;
    void OnScene(SIScene& node) override;
    void OnMaterial(SIMaterial& node) override;
    void OnModel(SIModel& node) override;
    void OnShapeAnimation(SIShapeAnimation& node) override;
    void OnEnvelope(SIEnvelope& node) override;
    void OnInstance(SIInstance& node) override;
    void OnRoot(SIRoot& node) override { rootNode_ = &node; }
    void OnBeginModel() override;
    void OnEndModel() override;

    // The interpolator time of a key time `k` under the current time base.
    float KeyTime(float k) const;

private:
    static ARScene* BuildFrom(const ARString& source);
    static void SetUpTexture(ARTexture& texture, const SITexture2D& node);
    // A transformation added to the scene, named and set from `node` (angles converted).
    ARTransformationSRT* MakeTransformation(const SITransform& node);
    void SetTransformValues(ARTransformationSRT& srt, const SITransform& node) const;
    // Binds `owner`'s transform curves (those whose name starts with `only`) to `srt`; answers the
    // name of the last curve bound.
    std::string BindTransformCurves(const SIParent& owner, ARTransformationSRT& srt, std::string_view only = {});
    // Appends the transformations the constraint makes `model` follow.
    void ApplyConstraint(ARModel& model, const SIConstraint& node);
    // The scene's material named `name`, else `fallback`.
    ARMaterial* FindMaterial(const std::string& name, ARMaterial* fallback);
    // The model's mesh from the node's first shape and its triangle, polygon and strip lists.
    void BuildMesh(ARModel& model, const SIMesh& node);
    ARModel* FindModel(const std::string& name) const;
    const SIModel* FindModelNode(const std::string& name) const;
    // Each bone's parent: the first bone whose deformer is its deformer's parent.
    void LinkBoneParents();
    // Instance models take their model's mesh and copies of its descendants, bracketed by markers.
    void BuildInstances();
    void CloneModelTree(std::vector<ARContainer*>& clones, ARModel* parentClone, const SIModel& node);

    SIRoot* rootNode_ = nullptr;
    int angleUnit_ = 0;
    ARScene* scene_ = nullptr;
    ARColorf ambient_{0.0f, 0.0f, 0.0f, 1.0f};
    bool timeInSeconds_ = false;
    float startTime_ = 0.0f;
    float endTime_ = 1.0f;
    float frameRate_ = 1.0f;
    bool defaultLightActive_ = false;
    bool hasBones_ = false;
    bool hasInstances_ = false;
    std::vector<ARBone*> bones_; // in creation order; the scene's
    std::unique_ptr<XSIParser> parser_;
};

} // namespace Velmora
