// Class factories and the entry point of a COM server library.
#pragma once

#include "COM/ComBase.h"

namespace Velmora {

// {00000001-0000-0000-C000-000000000046}
constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A class factory cannot make a part of an aggregate.
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
// The library has no class object of the class asked for.
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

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

// The class object of a server library, a static object of it (so not counted): `make` answers a new
// object queried for an interface (the object's own reference released); aggregation is refused.
class StaticClassFactory final : public IClassFactory {
public:
    using MakeFunction = HRESULT (*)(REFIID iid, void** object);
    explicit constexpr StaticClassFactory(MakeFunction make) : m_make(make) {}
    StaticClassFactory(const StaticClassFactory&) = delete;
    StaticClassFactory& operator=(const StaticClassFactory&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return m_make(iid, object);
    }
    HRESULT LockServer(bool) override { return S_OK; }

private:
    MakeFunction m_make;
};

// The class-object entry point a COM server library exports under the name "DllGetClassObject"
// (extern "C"): the factory of `clsid` queried for `iid`.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

} // namespace Velmora
