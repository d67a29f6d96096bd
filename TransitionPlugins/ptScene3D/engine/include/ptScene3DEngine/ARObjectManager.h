// The process's object registry: it owns every engine object registered with it and is the one place
// where engine objects are destroyed.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <cstddef>
#include <set>

namespace Velmora {

class ARObjectManager {
public:
    static constexpr int kTypeId = HashTypeName("iARObjectManager");

    // The registry, made empty on the first call.
    static ARObjectManager* Instance();
    // Destroys the registry and with it every registered object; 0 when there was none, else 1.
    static int DestroyInstance();

    ARObjectManager(const ARObjectManager&) = delete;
    ARObjectManager& operator=(const ARObjectManager&) = delete;
    // Every registered object is destroyed.
    virtual ~ARObjectManager();
    virtual int GetTypeId() const { return kTypeId; }

    // Owns `object` from now on; null, an object marked unregistered and one already registered are
    // ignored.
    void Register(ARObject* object);
    // Destroys a registered object and forgets it; null and unregistered objects are left alone.
    void Release(ARObject* object);
    bool IsRegistered(const ARObject* object) const;
    size_t GetCount() const { return objects_.size(); }
    // The registered objects, ascending by address.
    const std::set<ARObject*>& GetObjects() const { return objects_; }

private:
    ARObjectManager() = default;

    std::set<ARObject*> objects_;
};

} // namespace Velmora
