// The object registry, the scene list and the scene builder's format seam.
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DEngine/ARSceneManager.h"

#include <algorithm>
#include <vector>

namespace Velmora {
namespace {

// The process-wide pointers and the installed format builder; touched only under the engine lock.
ARObjectManager* g_objectManager = nullptr;
ARSceneManager* g_sceneManager = nullptr;
ARSceneBuilder::FormatBuilder g_formatBuilder = nullptr;

} // namespace

ARObjectManager* ARObjectManager::Instance() {
    if (!g_objectManager) {
        g_objectManager = new ARObjectManager();
    }
    return g_objectManager;
}

// Returns 1 when a registry was destroyed and 0 when there was none.
int ARObjectManager::DestroyInstance() {
    if (!g_objectManager) {
        return 0;
    }
    ARObjectManager* registry = g_objectManager;
    // Cleared before the delete, so that code reached from the destructor cannot pick up the
    // registry being torn down.
    g_objectManager = nullptr;
    delete registry;
    return 1;
}

ARObjectManager::~ARObjectManager() {
    // An object's destructor never reaches the registry, so the set is taken whole.
    std::set<ARObject*> objects;
    objects.swap(objects_);
    for (ARObject* object : objects) {
        delete object;
    }
}

// Registering hands over ownership: the registry deletes the object in Release or in its own
// destructor. Null is ignored, and a second registration of the same pointer has no effect because
// the set holds it once.
void ARObjectManager::Register(ARObject* object) {
    if (object && !object->IsUnregistered()) {
        objects_.insert(object);
    }
}

void ARObjectManager::Release(ARObject* object) {
    // Only a registered object is deleted, so releasing the same pointer again without a new
    // registration does nothing.
    if (object && objects_.erase(object) != 0) {
        delete object;
    }
}

bool ARObjectManager::IsRegistered(const ARObject* object) const {
    return objects_.count(const_cast<ARObject*>(object)) != 0;
}

ARSceneManager* ARSceneManager::Instance() {
    if (!g_sceneManager) {
        g_sceneManager = new ARSceneManager();
    }
    return g_sceneManager;
}

ARSceneManager* ARSceneManager::Existing() {
    return g_sceneManager;
}

void ARSceneManager::DestroyInstance() {
    ARSceneManager* scenes = g_sceneManager;
    g_sceneManager = nullptr;
    delete scenes;
}

ARScene* ARSceneManager::LoadScene(const ARString& source) {
    ARSceneBuilder builder;
    ARScene* scene = builder.Build(source);
    if (scene) {
        scenes_.push_back(scene);
        // The scene list holds a plain pointer; the registry is the owner.
        ARObjectManager::Instance()->Register(scene);
    }
    return scene;
}

// Takes the scene off the list without deleting it; the registry still holds it.
void ARSceneManager::RemoveScene(ARScene* scene) {
    const auto found = std::find(scenes_.begin(), scenes_.end(), scene);
    if (scene && found != scenes_.end()) {
        scenes_.erase(found);
    }
}

void ARSceneBuilder::InstallBuilder(FormatBuilder builder) {
    g_formatBuilder = builder;
}

// Returns null when no format builder is installed or when the installed one fails.
ARScene* ARSceneBuilder::Build(const ARString& source) {
    if (!g_formatBuilder) {
        return nullptr;
    }
    ARObjectManager* registry = ARObjectManager::Instance();
    // A copy, not a reference: it must still show the state before the build once the builder has
    // registered objects.
    const std::set<ARObject*> before = registry->GetObjects();
    ARScene* scene = g_formatBuilder(source);
    if (!scene) {
        // A failed build keeps nothing: what it registered and did not release goes now.
        std::vector<ARObject*> left;
        std::set_difference(registry->GetObjects().begin(), registry->GetObjects().end(), before.begin(),
                            before.end(), std::back_inserter(left));
        // Works from a separate list because Release erases from the set that the difference was
        // read from.
        for (ARObject* object : left) {
            registry->Release(object);
        }
    }
    return scene;
}

} // namespace Velmora
