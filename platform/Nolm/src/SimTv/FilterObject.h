// The making of the simulated filters: a filter of `Filter` (constructed with an HRESULT* the way the
// filter base classes report), asked for `iid`.
#pragma once

#include "COM/ComBase.h"

#include <new>

namespace Velmora::SimTv {

template <class Filter> HRESULT MakeFilterObject(REFIID iid, void** object) {
    HRESULT hr = S_OK;
    auto* filter = new (std::nothrow) Filter(&hr);
    if (filter == nullptr) {
        return E_OUTOFMEMORY;
    }
    filter->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        hr = filter->NonDelegatingQueryInterface(iid, object);
    }
    filter->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::SimTv
