// The engine's class identifiers in the order the engine computes them when the library is loaded,
// and the identifiers of the classes that are not built here yet or that no class reports.
#pragma once

#include "ptScene3DEngine/AROffscreen.h"
#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARFloat.h"
#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARInteger.h"
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARMatrix33f.h"
#include "ptScene3DEngine/ARMatrix34f.h"
#include "ptScene3DEngine/ARMatrix44f.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DEngine/ARSceneManager.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARObject.h"
#include "ptScene3DEngine/ARPoint.h"
#include "ptScene3DEngine/ARPrimitiveArray.h"
#include "ptScene3DEngine/ARRectangle.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARTranslationf.h"
#include "ptScene3DEngine/ARVector2f.h"
#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"
#include "ptScene3DEngine/ARVertex.h"

#include <array>
#include <string_view>

namespace Velmora {

// The identifier of the dotXSI builder, which lives beside the engine.
inline constexpr int kARSceneBuilderXSITypeId = HashTypeName("iARSceneBuilderXSI");
// Identifiers that no class reports.
inline constexpr int kARContainerTypeId = HashTypeName("iARContainer");
// ARImageConverter has no kTypeId to borrow, so its identifier is hashed here from the spelling
// the classes use for their own: an "i" in front of the class name. The table below takes this
// constant, so a change to the string changes that entry's id.
inline constexpr int kARImageConverterTypeId = HashTypeName("iARImageConverter");

// One row of the table below. It stays a plain aggregate, name first and id second, because the
// rows are brace-initialised in that order inside a constexpr array. That array's length is
// written out as 41, so a new row needs the length raised with it: one row too many does not
// compile, while one too few leaves a last row with an empty name and id 0.
struct ARClassId {
    // The class name without the "i" that goes into the hash: the row "ARFloat" carries the hash
    // of "iARFloat", so hashing this text as it stands hashes a different string. The view owns no
    // characters; the table's rows point at string literals, which last as long as the program.
    std::string_view name;
    // The value GetTypeId answers, not the one from GetClassId, which hashes a "c" spelling: for
    // ARFog this is the hash of "iARFog", not of "cARFog". One id can stand for several classes,
    // as the linear, constant and Hermite interpolators all answer ARInterpolator's.
    int id;
};

// Every class with an identifier, in load order; a class built here is listed with its own constant.
inline constexpr std::array<ARClassId, 41> kARClassIds{{
    {"ARScene", ARScene::kTypeId},
    {"ARTimer", ARTimer::kTypeId},
    {"ARRenderer", ARRenderer::kTypeId},
    {"ARModel", ARModel::kTypeId},
    {"ARObject", ARObject::kTypeId},
    {"ARFloat", ARFloat::kTypeId},
    {"ARVector3f", ARVector3f::kTypeId},
    {"ARVector4f", ARVector4f::kTypeId},
    {"ARString", ARString::kTypeId},
    {"ARDimension", ARDimension::kTypeId},
    {"ARInteger", ARInteger::kTypeId},
    {"ARColorf", ARColorf::kTypeId},
    {"ARPoint", ARPoint::kTypeId},
    {"ARRectangle", ARRectangle::kTypeId},
    {"ARScalingf", ARScalingf::kTypeId},
    {"ARRotationf", ARRotationf::kTypeId},
    {"ARTranslationf", ARTranslationf::kTypeId},
    {"ARObjectManager", ARObjectManager::kTypeId},
    {"ARSceneManager", ARSceneManager::kTypeId},
    {"ARMaterial", ARMaterial::kTypeId},
    {"ARTransformationSRT", ARTransformationSRT::kTypeId},
    {"ARImage", ARImage::kTypeId},
    {"ARLight", ARLight::kTypeId},
    {"ARCamera", ARCamera::kTypeId},
    {"ARMesh", ARMesh::kTypeId},
    {"ARContainer", kARContainerTypeId},
    {"ARFog", ARFog::kTypeId},
    {"ARMatrixStack", ARMatrixStack::kTypeId},
    {"ARVector2f", ARVector2f::kTypeId},
    {"ARTexture", ARTexture::kTypeId},
    {"ARImageConverter", kARImageConverterTypeId},
    {"AROffscreen", AROffscreen::kTypeId},
    {"ARMatrix44f", ARMatrix44f::kTypeId},
    {"ARMatrix34f", ARMatrix34f::kTypeId},
    {"ARMatrix33f", ARMatrix33f::kTypeId},
    {"ARPrimitiveArray", ARPrimitiveArray::kTypeId},
    {"ARSceneBuilder", ARSceneBuilder::kTypeId},
    {"ARSceneBuilderXSI", kARSceneBuilderXSITypeId},
    {"ARInterpolator", ARInterpolator::kTypeId},
    {"ARBone", ARBone::kTypeId},
    {"ARVertex", ARVertex::kTypeId},
}};

} // namespace Velmora
