// What the image and movie textures share: a texture named by a source string that holds one
// reference to the shared object of its source and mapping mode.
#pragma once

#include "ptScene3DEngine/ARTexture.h"

namespace Velmora {

template <typename Object> class ARSharedTexture : public ARTexture {
public:
    ARSharedTexture(const ARSharedTexture&) = delete;
    ARSharedTexture& operator=(const ARSharedTexture&) = delete;
    // Gives back its reference to the shared object.
    ~ARSharedTexture() override {
        if (object_) {
            object_->ReleaseRef();
        }
    }

    // Keeps its object when it has this source and mapping mode; else gives it back and makes a new
    // one. Without an object it takes the first listed one of this source and mapping mode, else
    // makes one. So textures share an object only when the later one is given its source while it
    // has none.
    void SetSource(const ARString& source) override {
        const int32_t mode = GetMappingMode();
        if (object_) {
            if (object_->GetSourceName() == source && object_->GetKey() == mode) {
                return;
            }
            object_->ReleaseRef();
            object_ = nullptr;
        } else {
            for (Object* listed : Object::List()) {
                if (listed->GetSourceName() == source && listed->GetKey() == mode) {
                    listed->AddRef();
                    object_ = listed;
                    return;
                }
            }
        }
        object_ = new Object();
        object_->AddRef();
        object_->SetSourceName(source);
        object_->SetProjectionFlag(projection_);
        object_->SetKey(mode);
        Object::List().push_back(object_);
    }
    ARString GetSource() const override { return object_ ? object_->GetSourceName() : ARString(); }
    bool HasAlpha() const override { return object_ && object_->HasAlpha(); }
    void SetProjectionFlag(uint8_t flag) override {
        projection_ = flag;
        if (object_) {
            object_->SetProjectionFlag(flag);
        }
    }
    uint8_t GetProjectionFlag() const override { return projection_; }
    bool Load() override { return true; }

    // The object's context when there is one, else the base's.
    virtual void SetContext(void* context) {
        if (object_) {
            object_->SetContext(context);
        } else {
            baseContext_ = context;
        }
    }
    virtual void* GetContext() const { return object_ ? object_->GetContext() : baseContext_; }

    Object* GetObject() const { return object_; }

protected:
    ARSharedTexture() = default;

    Object* object_ = nullptr;

private:
    uint8_t projection_ = 0;
};

} // namespace Velmora
