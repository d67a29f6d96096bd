// The bone of a skin envelope: the deforming model and the skinned model, the parent bone, one weight
// per vertex reference of the skinned mesh, the base matrix and the matrices the mesh drawing writes.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARMatrix33f.h"
#include "ptScene3DEngine/ARMatrix34f.h"
#include "ptScene3DEngine/ARMatrix44f.h"

#include <cstdint>

namespace Velmora {

class ARModel;

class ARBone : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARBone");

    ARBone() = default;
    ARBone(const ARBone&) = delete;
    ARBone& operator=(const ARBone&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARBone"); }

    // None of the pointers is owned.
    void SetParentBone(ARBone* parent) { parentBone_ = parent; }
    // The model whose transformation moves the bone.
    void SetDeformer(ARModel* deformer) { deformer_ = deformer; }
    // The skinned model.
    void SetDeformedModel(ARModel* model) { deformedModel_ = model; }
    // One weight per vertex reference of the skinned model's mesh: triangle arrays, then polygon
    // arrays, then strip arrays.
    ARArray<float>& GetWeights() { return weights_; }
    const ARArray<float>& GetWeights() const { return weights_; }
    // The builder's skin-in-deformer matrix (the deformer's inverse base pose times the skinned
    // model's base pose), which the mesh drawing multiplies after the deformer chain.
    void SetBaseMatrix(const ARMatrix44f& matrix) { baseMatrix_ = matrix; }
    // Set when the deformer is a skeleton part (its name holds "eff", "chn" or "jnt").
    void SetSkeleton(bool skeleton) { skeleton_ = skeleton ? 1 : 0; }

    ARBone* GetParentBone() const { return parentBone_; }
    ARModel* GetDeformer() const { return deformer_; }
    ARModel* GetDeformedModel() const { return deformedModel_; }
    const ARMatrix44f& GetBaseMatrix() const { return baseMatrix_; }
    bool IsSkeleton() const { return skeleton_ != 0; }
    // Identity until the mesh drawing writes them.
    ARMatrix34f& GetSkinMatrix() { return skinMatrix_; }
    ARMatrix33f& GetNormalMatrix() { return normalMatrix_; }

private:
    ARBone* parentBone_ = nullptr;
    ARModel* deformer_ = nullptr;
    ARModel* deformedModel_ = nullptr;
    ARArray<float> weights_;
    ARMatrix44f baseMatrix_;
    uint8_t skeleton_ = 0;
    ARMatrix34f skinMatrix_;
    ARMatrix33f normalMatrix_;
};

} // namespace Velmora
