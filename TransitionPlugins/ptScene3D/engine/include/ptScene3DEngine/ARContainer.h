// The base of every scene object: its per-frame operations, its enabled flag and its owner scene.
#pragma once

#include "ptScene3DEngine/ARSerializable.h"

#include <cstdint>

namespace Velmora {

class ARScene;

class ARContainer : public ARSerializable {
public:
    // The class identifier: the hash of "c" followed by the class name, computed on every call.
    virtual int GetClassId() const { return HashTypeName("cARContainer"); }
    // Once for each rendered frame, before its passes.
    virtual void BeginFrame(int) {}
    // Brings the object's state for frame `t` into the GL context.
    virtual void Apply(int) {}
    // After every render pass.
    virtual void EndPass(int) {}
    // Back to the initial settings.
    virtual void Reset() {}

    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    bool IsEnabled() const { return enabled_ == 1; }
    void SetOwnerScene(ARScene* scene) { ownerScene_ = scene; }
    ARScene* GetOwnerScene() const { return ownerScene_; }

protected:
    ARContainer() = default;
    uint8_t enabled_ = 1;

private:
    ARScene* ownerScene_ = nullptr;
};

} // namespace Velmora
