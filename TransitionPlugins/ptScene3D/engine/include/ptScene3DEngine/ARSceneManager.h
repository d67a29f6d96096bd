// The process's list of loaded scenes. Scenes are built through ARSceneBuilder and owned by the object
// registry; the list only names them.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <list>

namespace Velmora {

class ARScene;
class ARString;

class ARSceneManager : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARSceneManager");

    // The list, made on the first call.
    static ARSceneManager* Instance();
    // The list is destroyed; the scenes stay alive.
    static void DestroyInstance();
    // The list when it exists; nothing is made.
    static ARSceneManager* Existing();

    ARSceneManager(const ARSceneManager&) = delete;
    ARSceneManager& operator=(const ARSceneManager&) = delete;

    int GetTypeId() const override { return kTypeId; }

    // Builds a scene from `source`, lists it and registers it with the object registry; null when the
    // build fails (nothing listed, nothing left registered).
    ARScene* LoadScene(const ARString& source);
    // Takes the first entry of `scene` off the list; the scene is not destroyed.
    void RemoveScene(ARScene* scene);
    const std::list<ARScene*>& GetScenes() const { return scenes_; }

private:
    ARSceneManager() = default;

    std::list<ARScene*> scenes_;
};

} // namespace Velmora
