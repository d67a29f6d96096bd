// The null renderer (CLSID_NullRenderer): takes every type, drops every sample, and completes at the
// end of the stream.
#include "BuiltinClasses.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Uuids.h"

#include <new>

namespace Velmora::FilterGraphInternal {

namespace {

// Ends a stream by agreeing to whatever media type is offered. CreateNullRenderer builds the
// filter, which exposes a single input pin and routes requests for position interfaces to
// CSinkPosition together with that pin. The filter owns the one lock that it and the pin share.
class CNullInputPin final : public CRenderedInputPin {
public:
    CNullInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CRenderedInputPin(u"Null renderer input", filter, lock, hr, u"In") {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
};

class CNullRenderer final : public CBaseFilter {
public:
    CNullRenderer(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Null renderer", outer, &m_lock, CLSID_NullRenderer, hr), m_pin(this, &m_lock, hr) {}

    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // Tested ahead of the base class, because CSinkPosition needs the owner and the pin to
        // answer; other interface ids fall through.
        if (CSinkPosition::IsPositionInterface(iid)) {
            return m_position.QueryInterface(GetOwner(), &m_pin, iid, object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

private:
    // Declared before m_pin, so it is constructed before the pin that uses it and destroyed after
    // it.
    CCritSec m_lock;
    CNullInputPin m_pin;
    CSinkPosition m_position;
};

} // namespace

CUnknown* CreateNullRenderer(IUnknown* outer, HRESULT* hr) {
    auto* renderer = new (std::nothrow) CNullRenderer(outer, hr);
    // With a null hr, running out of memory shows only as a null return.
    if (renderer == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return renderer;
}

} // namespace Velmora::FilterGraphInternal
