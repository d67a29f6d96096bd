/*
 * Holds one process-wide object, built on first use, that creates a named mutex and records the
 * working directory of that moment. If the mutex can't be created the pointer is dropped, and
 * HasMutex then reports false.
 */
#include "ptScene3DEngine/ARUtilityGlobalObject.h"

#include "os/NamedMutex.h"

#include <unistd.h>

namespace Velmora {

ARUtilityGlobalObject& ARUtilityGlobalObject::Instance() {
    static ARUtilityGlobalObject instance;
    return instance;
}

ARUtilityGlobalObject::ARUtilityGlobalObject() : mutex_(std::make_unique<Os::NamedMutex>()) {
    bool existed = false;
    if (!mutex_->Create(u"ARUtilityGlobalObject_Mutex", false, existed)) {
        mutex_.reset();
    }
    char folder[260] = {};
    // A path that doesn't fit the buffer makes getcwd fail, and loadFolder_ then keeps its initial
    // value.
    if (getcwd(folder, sizeof folder)) {
        loadFolder_ = folder;
    }
}

ARUtilityGlobalObject::~ARUtilityGlobalObject() {
    if (mutex_) {
        mutex_->Close();
    }
}

bool ARUtilityGlobalObject::HasMutex() const {
    return mutex_ && mutex_->IsOpen();
}

std::string GetLoadFolder() {
    return ARUtilityGlobalObject::Instance().GetLoadFolder();
}

} // namespace Velmora
