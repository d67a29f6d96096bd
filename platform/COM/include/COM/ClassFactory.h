// Class factories and the entry point of a COM server library.
#pragma once

#include "COM/ComBase.h"

namespace Velmora {

// {00000001-0000-0000-C000-000000000046}
constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Makes the objects of one class.
class IClassFactory : public IUnknown {
public:
    // A new object of the class queried for `iid`; `outer` is the controlling object of an aggregate
    // (null for none; a class that cannot be aggregated answers a failure).
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // Keeps the server loaded while `lock` is true (counted).
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The class-object entry point a COM server library exports under the name "DllGetClassObject"
// (extern "C"): the factory of `clsid` queried for `iid`.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

} // namespace Velmora
