// A stand-in object made of another class's object with interfaces of its own: the other object is a
// part of the stand-in (aggregated), and what the stand-in does not answer itself the part answers, so
// the stand-in works as that class does (a renderer draws, a decoder decodes) and adds what a test
// needs to see or to set.
#pragma once

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/Unknown.h"

#include <string>

namespace Velmora {

class CAggregateDouble : public CUnknown {
public:
    explicit CAggregateDouble(const char16_t* name) : CUnknown(name, nullptr) {}
    ~CAggregateDouble() override {
        if (m_part != nullptr) {
            m_part->Release();
        }
    }

    // Makes the part: the class `clsid` from the server library `path`, or the registered class for
    // an empty path.
    HRESULT MakePart(const std::string& path, REFCLSID clsid) {
        // The part may count on the stand-in while it is made: keep it alive meanwhile.
        ++m_cRef;
        const HRESULT hr =
            path.empty()
                ? CoCreateInstance(clsid, GetOwner(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&m_part))
                : CreateInstanceFromPath(path, clsid, GetOwner(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                                         reinterpret_cast<void**>(&m_part));
        --m_cRef;
        return hr;
    }

    // The stand-in's own interfaces first (derived classes), then the part's.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        HRESULT hr = CUnknown::NonDelegatingQueryInterface(iid, object);
        if (hr == E_NOINTERFACE && m_part != nullptr) {
            hr = m_part->QueryInterface(iid, object);
        }
        return hr;
    }

private:
    IUnknown* m_part = nullptr;
};

} // namespace Velmora
