// The class object of a library beside the capsule plug-in that serves one class.
#pragma once

#include "COM/ClassFactory.h"
#include "Nolm/NolmObjects.h"

#include <new>

namespace Velmora::NolmVideoCapsule {

// A new `Object` queried for `iid`.
template <class Object> HRESULT MakeOne(REFIID iid, void** object) {
    NolmRef<Object> made(new (std::nothrow) Object());
    return NolmHand(made.Get(), iid, object);
}

// DllGetClassObject over `factory`, the class object of `served`.
inline HRESULT ServeOneClass(StaticClassFactory& factory, REFCLSID served, REFCLSID clsid, REFIID iid,
                             void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return clsid == served ? factory.QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace Velmora::NolmVideoCapsule
