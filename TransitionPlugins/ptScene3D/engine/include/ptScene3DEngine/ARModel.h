// A node of the scene's model hierarchy: it multiplies its transformation (or what its constraints make
// of it) onto GL's model-view matrix and draws its mesh in immediate mode, skinned on the processor
// when bones deform it. The hierarchy is carried by the matrix-stack markers around the models of the
// scene's model list; the parent link serves the skinning.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARMatrix33f.h"
#include "ptScene3DEngine/ARMatrix34f.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Velmora {

class ARBone;
class ARInterpolator;
class ARMaterial;
class ARMesh;
class ARPrimitiveArray;
class ARTransformationSRT;
class ARVertex;

class ARModel : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARModel");

    // A constraint: the transformation whose values it takes (not owned) and its kind: 1 position,
    // 2 scaling, 4 orientation, 4096 reference frame; others are skipped.
    struct ConstraintTransformation {
        ARTransformationSRT* source;
        int32_t kind;
    };

    ARModel();
    // Shares the other's links and settings; not in a scene, no frame yet, identity matrices.
    ARModel(const ARModel& other);
    ARModel& operator=(const ARModel&) = delete;
    ~ARModel() override;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARModel"); }
    // While enabled: ApplyTransform, then Draw when there is a mesh; the frame is recorded.
    void Apply(int t) override;

    // Multiplies the model's transform for `t` onto the current model-view matrix (not saved) and
    // records the result; a second call for the same frame loads the recorded matrix. Envelope members
    // are left alone.
    void ApplyTransform(int t);
    // Sends the mesh for `t`: visibility, the skinning matrices at a new frame, then the triangle,
    // polygon and strip arrays.
    void Draw(int t);

    // None of the pointers is owned.
    void SetTransformation(ARTransformationSRT* transformation) { transformation_ = transformation; }
    ARTransformationSRT* GetTransformation() const { return transformation_; }
    void SetBasePose(ARTransformationSRT* basePose) { basePose_ = basePose; }
    ARTransformationSRT* GetBasePose() const { return basePose_; }
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_ != 0; }
    // A non-zero value at a frame shows the model.
    void SetVisibilityCurve(ARInterpolator* curve) { visibilityCurve_ = curve; }
    // The deformed model or a deformer of an envelope.
    void SetSkinningRole(bool role) { skinningRole_ = role ? 1 : 0; }
    bool HasSkinningRole() const { return skinningRole_ != 0; }
    // Copies the name into the model's own string.
    void SetInstanceOf(bool isInstance, const ARString& name);
    bool IsInstance() const { return isInstance_ != 0; }
    ARString* GetInstanceOf() const { return instanceOf_.get(); }
    void SetShapeAnimated(bool animated) { shapeAnimated_ = animated ? 1 : 0; }
    bool IsShapeAnimated() const { return shapeAnimated_ != 0; }
    // The material of primitive arrays without one.
    void SetDefaultMaterial(ARMaterial* material) { defaultMaterial_ = material; }
    ARMaterial* GetDefaultMaterial() const { return defaultMaterial_; }
    ARModel* SetParent(ARModel* parent) {
        parent_ = parent;
        return parent;
    }
    ARModel* GetParent() const { return parent_; }
    void SetMesh(ARMesh* mesh) { mesh_ = mesh; }
    ARMesh* GetMesh() const { return mesh_; }
    bool HasMesh() const { return mesh_ != nullptr; }
    // Null is ignored.
    void AddBone(ARBone* bone);
    ARArray<ARBone*>& GetBones() { return bones_; }
    void AddConstraint(const ConstraintTransformation& constraint) { constraints_.Append(constraint); }
    const ARArray<ConstraintTransformation>& GetConstraints() const { return constraints_; }
    // The eye distance of the mesh at the last draw, the scene's sort key.
    float GetDepth() const { return depth_; }
    int GetLastFrame() const { return lastFrame_; }
    // The model-view matrix after the last ApplyTransform, column order; the identity before.
    const std::array<float, 16>& GetCachedModelView() const { return cachedModelView_; }

    // The emitters: the vertex as it is (texture coordinates and/or colour first), and the vertex
    // blended by the bones at reference `index` of its array.
    void EmitColoured(ARVertex* vertex, float alpha);
    void EmitTextured(ARVertex* vertex);
    void EmitTexturedColoured(ARVertex* vertex, float alpha);
    void EmitSkinned(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones);
    void EmitSkinnedColoured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, float alpha);
    void EmitSkinnedTextured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones);
    void EmitSkinnedTexturedColoured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, float alpha);

private:
    struct ArrayState;
    // The bone and remainder matrices of frame `t`.
    void ComputeSkinningMatrices(int t);
    // Material, texture and colour state of one array.
    void SetUpArray(ARPrimitiveArray& array, int t, ArrayState& state);
    // The array's primitives; `weightBase` is the position of its first reference in the mesh's
    // concatenated weight lists.
    void EmitArray(ARPrimitiveArray& array, int kind, int t, size_t weightBase);
    void EmitVertex(ARVertex* vertex, size_t index, const ArrayState& state);
    // The projected or the vertex's own texture coordinates; false when none are sent.
    bool TextureCoordinates(const ARVertex& vertex, bool projectUnlessOwn, float& u, float& v) const;
    void SendColour(const ARVertex& vertex, float alpha, ARColorf* cache);
    // The skinned emitters' common steps: the cache at a repeated frame, else texture coordinates and
    // colour as asked, the blend, normal and position.
    void EmitSkinnedVertex(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, bool textured, bool coloured,
                           float alpha);
    // Blends position and normal by the bones (weight `index` of each bone's list, 0 past its end) and
    // stores them in the skinned cache.
    void Blend(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones);

    ARTransformationSRT* transformation_ = nullptr;
    ARTransformationSRT* basePose_ = nullptr;
    uint8_t visibleSetting_ = 1;
    int32_t lastFrame_ = -1;
    ARArray<ARBone*> bones_;
    uint8_t shapeAnimated_ = 0;
    ARArray<ConstraintTransformation> constraints_;
    uint8_t skinningRole_ = 0;
    uint8_t isInstance_ = 0;
    std::unique_ptr<ARString> instanceOf_;
    ARMaterial* defaultMaterial_ = nullptr;
    ARModel* parent_ = nullptr;
    ARVector3f projectionOrigin_;
    ARVector3f projectionSize_;
    uint8_t projectTexture_ = 0;
    uint8_t generatedTexCoords_ = 0;
    ARInterpolator* visibilityCurve_ = nullptr;
    uint8_t visible_ = 1;
    ARVector4f colourScale_{1.0f, 1.0f, 1.0f, 1.0f};
    ARVector4f colourOffset_{0.0f, 0.0f, 0.0f, 0.0f};
    ARMatrix34f remainderMatrix_;
    ARMatrix33f remainderNormalMatrix_;
    std::array<float, 16> cachedModelView_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float depth_ = 0.0f;
    ARMesh* mesh_ = nullptr;
};

} // namespace Velmora
