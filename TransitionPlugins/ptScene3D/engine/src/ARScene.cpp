/*
 * Keeps a scene's objects in one full list and also files them by kind, as a camera and a fog slot
 * and lists of models, lights and materials, then draws from the latter. Apply sets up the
 * matrices, root model, camera, fog and lights before the models, and remembers a depth order that
 * a second application at the same time reuses. The lists hold plain pointers: removing an object
 * only unlists it, while DeleteObject hands objects to the ARObjectManager registry for release.
 * The root model and root transformation belong to the scene itself and stand outside the lists,
 * so the lookups treat them separately.
 */
#include "ptScene3DEngine/ARScene.h"

#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARSceneManager.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"

#include "OpenGL/GlApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmora {
namespace {

bool IsModelKind(int typeId) {
    return typeId == ARModel::kTypeId || typeId == ARMatrixStack::kTypeId;
}

template <typename T> bool Contains(const ARArray<T>& list, const void* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives the element count when the item is absent; InsertAfterAnchor relies on this to detect a
// missing anchor.
template <typename T> size_t IndexOf(const ARArray<T>& list, const void* item) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

template <typename T> void EraseFirst(ARArray<T>& list, const void* item) {
    list.Erase(IndexOf(list, item));
}

// After `anchor` when it is listed; else appended when `appendOtherwise`.
template <typename T> void InsertAfterAnchor(ARArray<T>& list, const void* anchor, T item, bool appendOtherwise) {
    const size_t at = IndexOf(list, anchor);
    if (at < list.GetCount()) {
        list.Insert(at + 1, item);
    } else if (appendOtherwise) {
        list.Append(item);
    }
}

template <typename T> T* FirstNamed(ARArray<T*>& list, const ARString& name) {
    for (T* item : list) {
        if (item && item->GetName() == name) {
            return item;
        }
    }
    return nullptr;
}

void AppendAll(std::vector<ARObject*>& out, ARArray<ARInterpolator*>& interpolators) {
    out.insert(out.end(), interpolators.begin(), interpolators.end());
}

template <typename List> void AppendArrays(std::vector<ARObject*>& out, List& arrays) {
    out.insert(out.end(), arrays.begin(), arrays.end());
}

} // namespace

const ARString& GetRootModelName() {
    // Built on the first call, so the name is usable even while other static objects are being
    // initialised.
    static const ARString name("MDL-AR_MODEL_ROOT");
    return name;
}

const ARString& GetRootTransformationName() {
    static const ARString name("SRT-AR_MODEL_ROOT");
    return name;
}

ARScene::ARScene() : rootModel_(std::make_unique<ARModel>()), rootTransformation_(std::make_unique<ARTransformationSRT>()) {
    rootModel_->SetName(GetRootModelName());
    rootModel_->SetParent(nullptr);
    rootModel_->SetVisible(false);
    rootTransformation_->SetName(GetRootTransformationName());
    // The model gets a plain pointer; the scene remains the owner of the transformation.
    rootModel_->SetTransformation(rootTransformation_.get());
}

ARScene::~ARScene() {
    // Unlinked first, so the root model does not refer to the transformation while the members are
    // being destroyed.
    rootModel_->SetTransformation(nullptr);
}

void ARScene::BeginFrame(int t) {
    ForEachObject(&ARContainer::BeginFrame, t);
}

void ARScene::EndPass(int t) {
    ForEachObject(&ARContainer::EndPass, t);
}

// Calls one ARContainer method on the listed objects, skipping null entries. BeginFrame and
// EndPass share it, so both do nothing unless enabled_ is exactly 1, the same test that Apply
// makes.
void ARScene::ForEachObject(void (ARContainer::*operation)(int), int t) {
    if (enabled_ != 1) {
        return;
    }
    for (ARContainer* object : objects_) {
        if (object) {
            (object->*operation)(t);
        }
    }
}

// Draws the scene once for time t. ARRenderer::Render may call it twice per frame with the same t:
// the first call draws in list order and works out the depth order, the second draws by it.
// Without a timer or a camera nothing is drawn.
void ARScene::Apply(int t) {
    if (enabled_ != 1 || !timer_ || !camera_) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    const GLfloat ambient[4] = {ambientColour_.red, ambientColour_.green, ambientColour_.blue, ambientColour_.alpha};
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (cullFaces_) {
        gl.Enable(GL_CULL_FACE);
    } else {
        gl.Disable(GL_CULL_FACE);
    }
    gl.ShadeModel(GL_SMOOTH);
    timer_->Apply(t);
    // Both matrices restart from identity, so a second application does not build on what the
    // first one left.
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    rootModel_->Apply(t);
    camera_->Apply(t);
    if (fog_) {
        fog_->Apply(t);
    }
    // GL transforms a light position by the modelview matrix in force when it is set, so the
    // lights come after the camera and before the models.
    for (ARLight* light : lights_) {
        if (light) {
            light->Apply(t);
        }
    }
    // Same time as the previous application: the order worked out then is reused. For example, at
    // t = 40 the first call falls through to the sort below and sets lastFrame_ to 40, and the
    // second call enters here.
    if (t == lastFrame_) {
        // Empty when no model qualified or a skinning role ruled sorting out; the models are then
        // drawn in list order.
        if (!sortedModels_.empty()) {
            for (ARModel* model : sortedModels_) {
                model->Apply(t);
            }
        } else {
            for (ARContainer* object : models_) {
                if (object) {
                    object->Apply(t);
                }
            }
        }
        lastFrame_ = t;
        return;
    }
    sortedModels_.clear();
    bool noSorting = false;
    for (ARContainer* object : models_) {
        if (!object) {
            continue;
        }
        // Applied before the sort, so the depths compared below are read after this frame's
        // application.
        object->Apply(t);
        if (object->GetTypeId() == ARModel::kTypeId) {
            auto* model = static_cast<ARModel*>(object);
            if (model->HasMesh()) {
                if (model->HasSkinningRole()) {
                    // One mesh model with a skinning role turns sorting off for the whole scene,
                    // because the sorted list would leave that model out.
                    noSorting = true;
                } else {
                    sortedModels_.push_back(model);
                }
            }
        }
    }
    if (noSorting) {
        sortedModels_.clear();
    } else {
        // Greater depths come first, so farther translucent surfaces are blended before nearer
        // ones. The sort is stable: depths 5, 9, 5 become 9, 5, 5 with the two fives in list
        // order, which keeps ties from swapping between frames.
        std::stable_sort(sortedModels_.begin(), sortedModels_.end(),
                         [](const ARModel* a, const ARModel* b) { return a->GetDepth() > b->GetDepth(); });
    }
    lastFrame_ = t;
}

// The part shared by AddObject and InsertObjectAfter. The owner recorded here decides in
// DeleteObject whether the object is released with this scene.
void ARScene::Adopt(ARContainer* object) {
    object->SetOwnerScene(this);
    objects_.Append(object);
    if (ARObjectManager* registry = ARObjectManager::Instance()) {
        registry->Register(object);
    }
}

// Lists an object and files it by kind; null and objects already listed are ignored. A new camera
// or fog takes over the slot, while the earlier one stays in objects_. Kinds without a list of
// their own, such as textures, are held in objects_ alone.
void ARScene::AddObject(ARContainer* object) {
    if (!object || Contains(objects_, object)) {
        return;
    }
    Adopt(object);
    const int kind = object->GetTypeId();
    if (kind == ARCamera::kTypeId) {
        camera_ = static_cast<ARCamera*>(object);
    } else if (IsModelKind(kind)) {
        models_.Append(object);
    } else if (kind == ARLight::kTypeId) {
        lights_.Append(static_cast<ARLight*>(object));
    } else if (kind == ARMaterial::kTypeId) {
        materials_.Append(static_cast<ARMaterial*>(object));
    } else if (kind == ARFog::kTypeId) {
        fog_ = static_cast<ARFog*>(object);
    }
}

// Files the object right behind the anchor in its kind list, while objects_ gets it at the end. If
// the anchor is not in that list, a light is appended, but a model or material stays out of the
// kind list, and Apply draws only models found there.
void ARScene::InsertObjectAfter(ARContainer* anchor, ARContainer* object) {
    if (!object) {
        return;
    }
    Adopt(object);
    const int kind = object->GetTypeId();
    if (IsModelKind(kind)) {
        InsertAfterAnchor(models_, anchor, object, false);
    } else if (kind == ARLight::kTypeId) {
        InsertAfterAnchor(lights_, anchor, static_cast<ARLight*>(object), true);
    } else if (kind == ARMaterial::kTypeId) {
        InsertAfterAnchor(materials_, anchor, static_cast<ARMaterial*>(object), false);
    }
}

void ARScene::RemoveFromKindLists(ARContainer* object) {
    const int kind = object->GetTypeId();
    if (kind == ARCamera::kTypeId) {
        // A camera that was replaced earlier may still be listed; removing it must not clear the
        // slot of the current one. The same holds for fog below.
        if (camera_ == object) {
            camera_ = nullptr;
        }
    } else if (IsModelKind(kind)) {
        EraseFirst(models_, object);
    } else if (kind == ARLight::kTypeId) {
        EraseFirst(lights_, object);
    } else if (kind == ARMaterial::kTypeId) {
        EraseFirst(materials_, object);
    } else if (kind == ARFog::kTypeId) {
        if (fog_ == object) {
            fog_ = nullptr;
        }
    }
    // A removed model must not be drawn from the last frame's order.
    sortedModels_.erase(std::remove(sortedModels_.begin(), sortedModels_.end(), object), sortedModels_.end());
}

// Unlists the object without deleting it. Its type is read on the way, so it must still be alive.
void ARScene::RemoveObject(ARContainer* object) {
    if (!object || !Contains(objects_, object)) {
        return;
    }
    RemoveFromKindLists(object);
    EraseFirst(objects_, object);
}

void ARScene::RemoveObjects(int typeId, const ARString& name) {
    // The index moves on only when nothing was erased, since the next element slides into the
    // freed place. With matches at 0 and 1, both are removed while i stays 0.
    for (size_t i = 0; i < objects_.GetCount();) {
        ARContainer* object = objects_[i];
        if (object && object->GetTypeId() == typeId && object->GetName() == name) {
            RemoveFromKindLists(object);
            objects_.Erase(i);
        } else {
            ++i;
        }
    }
}

// Shared by both typed lookups: kind picks the list to search and matches decides whether an
// object has the right type. Camera and fog have one slot each, so their name is not compared and
// the result may be null.
template <typename Match> ARContainer* ARScene::Find(int kind, const ARString& name, Match matches) {
    if (kind == ARCamera::kTypeId) {
        return camera_;
    }
    if (kind == ARFog::kTypeId) {
        return fog_;
    }
    auto firstMatching = [&](auto& list) -> ARContainer* {
        for (auto* object : list) {
            if (object && matches(*object) && object->GetName() == name) {
                return object;
            }
        }
        return nullptr;
    };
    // Models and matrix stacks share one list, so matches has to tell them apart. A listed object
    // that bears the root name is found before the root model.
    if (IsModelKind(kind)) {
        if (ARContainer* found = firstMatching(models_)) {
            return found;
        }
        return name == GetRootModelName() ? rootModel_.get() : nullptr;
    }
    if (kind == ARLight::kTypeId) {
        return firstMatching(lights_);
    }
    if (kind == ARMaterial::kTypeId) {
        return firstMatching(materials_);
    }
    if (kind == ARTransformationSRT::kTypeId && name == GetRootTransformationName()) {
        return rootTransformation_.get();
    }
    return firstMatching(objects_);
}

ARContainer* ARScene::FindObject(int typeId, const ARString& name) {
    return Find(typeId, name, [typeId](const ARContainer& object) { return object.GetTypeId() == typeId; });
}

// Translates the class into a kind for Find. Comparing typeid matches the exact class, so an
// object of a derived class is not found under its base.
ARContainer* ARScene::FindObjectOfClass(const std::type_info& type, const ARString& name) {
    // The kind lists and the fixed rules follow the class; the match is by dynamic type.
    int kind = 0;
    if (type == typeid(ARCamera)) {
        kind = ARCamera::kTypeId;
    } else if (type == typeid(ARFog)) {
        kind = ARFog::kTypeId;
    } else if (type == typeid(ARModel)) {
        kind = ARModel::kTypeId;
    } else if (type == typeid(ARMatrixStack)) {
        kind = ARMatrixStack::kTypeId;
    } else if (type == typeid(ARLight)) {
        kind = ARLight::kTypeId;
    } else if (type == typeid(ARMaterial)) {
        kind = ARMaterial::kTypeId;
    } else if (type == typeid(ARTransformationSRT)) {
        kind = ARTransformationSRT::kTypeId;
    }
    return Find(kind, name, [&type](const ARContainer& object) { return typeid(object) == type; });
}

// Listed objects take precedence over the two root objects, which are compared only after the list
// yields nothing.
ARContainer* ARScene::FindObjectByName(const ARString& name) {
    for (ARContainer* object : objects_) {
        if (object && object->GetName() == name) {
            return object;
        }
    }
    if (name == GetRootModelName()) {
        return rootModel_.get();
    }
    if (name == GetRootTransformationName()) {
        return rootTransformation_.get();
    }
    return nullptr;
}

// Returns a pointer to a buffer owned by the scene that the next call clears and refills, so
// callers must copy what they want to keep. The root object of a matching class comes last, as it
// is not in objects_.
ARArray<ARContainer*>* ARScene::CollectObjectsOfClass(const std::type_info& type) {
    queryResult_.Clear();
    for (ARContainer* object : objects_) {
        if (object && typeid(*object) == type) {
            queryResult_.Append(object);
        }
    }
    if (type == typeid(ARModel)) {
        queryResult_.Append(rootModel_.get());
    } else if (type == typeid(ARTransformationSRT)) {
        queryResult_.Append(rootTransformation_.get());
    }
    return &queryResult_;
}

void ARScene::SetBaseFolder(const ARString& folder) {
    if (baseFolder_) {
        *baseFolder_ = folder;
    } else {
        baseFolder_ = std::make_unique<ARString>(folder);
    }
}

void ARScene::SetOpacity(float opacity) {
    // Clamps to the range 0 to 1: -0.2 becomes 0 and 1.7 becomes 1.
    opacity_ = opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity;
}

void ARScene::SetAmbientColour(const ARColorf& colour) {
    ambientColour_.red = colour.red;
    ambientColour_.green = colour.green;
    ambientColour_.blue = colour.blue;
    ambientColour_.alpha = colour.alpha;
}

float ARScene::GetEffectiveOpacity() const {
    // Scale, then offset, then clamp: a scale of 0.5, an opacity of 0.8 and an offset of 0.1 give
    // 0.5.
    const float value = colourScale_.w * opacity_ + colourOffset_.w;
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

void ARScene::SetSceneTexture(ARTexture* texture) {
    BindTextureByName(texture, nullptr);
}

// With a null name, slot 0 of each collected material gets the texture; otherwise only materials
// whose slot 0 texture has exactly that source text. The texture joins the scene even if no
// material matches.
void ARScene::BindTextureByName(ARTexture* texture, const char* name) {
    if (!texture) {
        return;
    }
    // The collected list is copied: AddObject may not touch it, but the query result is shared.
    std::vector<ARContainer*> materials;
    for (ARContainer* object : *CollectObjectsOfClass(typeid(ARMaterial))) {
        materials.push_back(object);
    }
    AddObject(texture);
    for (ARContainer* object : materials) {
        auto* material = static_cast<ARMaterial*>(object);
        if (name) {
            ARTexture* shown = material->GetTexture(0);
            if (!shown || std::strcmp(shown->GetSource().GetText(), name) != 0) {
                continue;
            }
        }
        material->SetTexture(texture, 0);
    }
}

// Works in two ways. An object that is not a scene is unlisted and released on its own; a null
// object, or one with the scene's type id, means the whole scene goes, along with the objects it
// owns.
void ARScene::DeleteObject(ARScene* scene, ARContainer* object) {
    if (!scene) {
        return;
    }
    ARObjectManager* registry = ARObjectManager::Instance();
    if (object && object->GetTypeId() != kTypeId) {
        // Unlisted before the release, so the scene's lists do not point at an object that may be
        // gone.
        scene->RemoveObject(object);
        if (registry) {
            registry->Release(object);
        }
        return;
    }
    // Existing is asked for the manager, and the scene leaves its list before anything is
    // released.
    if (ARSceneManager* scenes = ARSceneManager::Existing()) {
        scenes->RemoveScene(scene);
    }
    // Everything to release is gathered while every object is alive: meshes are shared by instances
    // and interpolators by linked transformations, so an object may be named more than once, and
    // the registry ignores what it no longer holds.
    std::vector<ARObject*> releases;
    for (ARContainer* item : scene->objects_) {
        if (!item) {
            continue;
        }
        const int kind = item->GetTypeId();
        if (kind == ARModel::kTypeId) {
            if (ARMesh* mesh = static_cast<ARModel*>(item)->GetMesh()) {
                AppendArrays(releases, mesh->GetPolygonArrays());
                AppendArrays(releases, mesh->GetTriangleArrays());
                AppendArrays(releases, mesh->GetTriangleStripArrays());
            }
        } else if (kind == ARCamera::kTypeId) {
            AppendAll(releases, static_cast<ARCamera*>(item)->GetInterpolators());
        } else if (kind == ARLight::kTypeId) {
            AppendAll(releases, static_cast<ARLight*>(item)->GetInterpolators());
        } else if (kind == ARMaterial::kTypeId) {
            AppendAll(releases, static_cast<ARMaterial*>(item)->GetInterpolators());
        } else if (kind == ARTransformationSRT::kTypeId) {
            AppendAll(releases, static_cast<ARTransformationSRT*>(item)->GetInterpolators());
        }
    }
    for (ARContainer* item : scene->objects_) {
        // An object later added to another scene has that scene as its owner and is left for it to
        // release.
        if (item && item->GetOwnerScene() == scene) {
            releases.push_back(item);
        }
    }
    if (registry) {
        // Mesh arrays and interpolators go before the objects they were gathered from, and the
        // scene goes last. The loop runs over a local list, so it does not depend on the scene's
        // own lists. Without a registry nothing is released here.
        for (ARObject* release : releases) {
            registry->Release(release);
        }
        registry->Release(scene);
    }
}

} // namespace Velmora
