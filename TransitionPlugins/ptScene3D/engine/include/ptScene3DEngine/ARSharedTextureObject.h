// What the image and movie texture objects share: the source name and mapping mode they were made
// for, the references of the textures that hold them, and the process-wide list of the objects of
// their class, in creation order, which an object leaves when its last reference goes.
#pragma once

#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARVector2f.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Velmora {

template <typename Derived> class ARSharedTextureObject : public ARObject {
public:
    ARSharedTextureObject(const ARSharedTextureObject&) = delete;
    ARSharedTextureObject& operator=(const ARSharedTextureObject&) = delete;

    // The process's objects of this class, in creation order.
    static std::vector<Derived*>& List() {
        static std::vector<Derived*> list;
        return list;
    }

    void AddRef() { ++references_; }
    // Count - 1; when the count was 1 or less the object leaves the list and is destroyed.
    void ReleaseRef() {
        if (references_-- > 1) {
            return;
        }
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), static_cast<Derived*>(this)), list.end());
        delete this;
    }
    int32_t GetReferenceCount() const { return references_; }

    const ARString& GetSourceName() const { return sourceName_; }
    bool HasAlpha() const { return alpha_ != 0; }
    void SetProjectionFlag(uint8_t flag) { projection_ = flag; }
    uint8_t GetProjectionFlag() const { return projection_; }
    // The mapping mode of the texture that made it.
    void SetKey(int32_t key) { key_ = key; }
    int32_t GetKey() const { return key_; }
    void SetContext(void* context) { context_ = context; }
    void* GetContext() const { return context_; }

protected:
    ARSharedTextureObject() = default;

    ARString sourceName_;
    uint8_t alpha_ = 0;
    ARVector2f scale_{1.0f, 1.0f};
    uint8_t projection_ = 0;

private:
    int32_t references_ = 0;
    int32_t key_ = 0;
    void* context_ = nullptr;
};

} // namespace Velmora
