// What the file-writing sink filters share: the file name of IFileSinkFilter with its length rule, and
// the position pass-through of a sink's input pin, made on the first request.
#pragma once

#include "COM/FilterRegistration.h"
#include "COM/Unknown.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/Interfaces.h"

#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace Velmora {

class CPosPassThru;

// The longest name a sink takes (Win32's MAX_PATH).
constexpr size_t kMaxSinkFileName = 260;

// The registration of a sink's one pin: "Input", an input, not rendered, exactly one, connecting to
// "Output", with one media type of GUID_NULL major type and subtype.
constexpr AMOVIESETUP_MEDIATYPE kSinkInputPinType{&GUID_NULL, &GUID_NULL};
constexpr AMOVIESETUP_PIN kSinkInputPinSetup{
    u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, u"Output", 1, &kSinkInputPinType};

// Whether `pattern` holds exactly one integer conversion for a file number (flags, width and precision
// allowed, an "h" or "l" size) and no other conversion but "%%": the file-name patterns of the writers
// that number their files.
FILTERGRAPH_API bool IsFileNumberPattern(const std::u16string& pattern);

// A sink's file name. Not locked: the sink serialises calls as it needs to.
class FILTERGRAPH_API CFileSinkName {
public:
    // E_POINTER for a null name. A name longer than 260 characters is refused with
    // HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), 0x800700CE, and the name set before stays.
    HRESULT Set(LPCOLESTR name);
    // GetCurFile: E_POINTER for a null `name`; `*name` a task-memory copy (null when none is set); a
    // given media type zeroed.
    HRESULT Get(LPOLESTR* name, AM_MEDIA_TYPE* mediaType) const;
    bool IsSet() const { return m_set; }
    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    bool m_set = false;
};

// The pass-through of IMediaPosition and IMediaSeeking to the filter upstream of a sink's pin (or of a
// transform's input, for its output pin): a part of the holder's aggregate, made on the first request
// for either and kept until the holder goes.
class FILTERGRAPH_API CSinkPosition {
public:
    CSinkPosition() = default;
    CSinkPosition(const CSinkPosition&) = delete;
    CSinkPosition& operator=(const CSinkPosition&) = delete;
    ~CSinkPosition();

    static bool IsPositionInterface(REFIID iid) {
        return iid == IID_IMediaPosition || iid == IID_IMediaSeeking;
    }
    // The interface from the pass-through over `pin` owned by `owner` (the sink's controlling unknown).
    HRESULT QueryInterface(IUnknown* owner, IPin* pin, REFIID iid, void** object);

private:
    std::mutex m_mutex;
    CPosPassThru* m_pPosition = nullptr;
};

// The filter of a sink: one pin (index 0), given once the pin is made.
class FILTERGRAPH_API CSinkFilter : public CBaseFilter {
public:
    CSinkFilter(const char16_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr)
        : CBaseFilter(name, outer, lock, clsid, hr) {}

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pSinkPin : nullptr; }
    void SetPin(CBasePin* pin) { m_pSinkPin = pin; }

private:
    CBasePin* m_pSinkPin = nullptr;
};

// The input pin "Input" of a sink, on CBaseInputPin or CRenderedInputPin: Receive takes the receive
// lock, gets the sample's bytes (the pointer's failure is the answer; the streaming state is not
// tested) and hands them to ReceiveBytes. New segments change nothing.
template <class PinBase> class CSinkInputPin : public PinBase {
public:
    CSinkInputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock,
                  HRESULT* hr)
        : PinBase(objectName, filter, lock, hr, u"Input"), m_pReceiveLock(receiveLock) {}

    HRESULT Receive(IMediaSample* sample) override {
        if (sample == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(m_pReceiveLock);
        BYTE* data = nullptr;
        const HRESULT hr = sample->GetPointer(&data);
        if (FAILED(hr)) {
            return hr;
        }
        return ReceiveBytes(data, sample->GetActualDataLength());
    }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

protected:
    // Under the receive lock.
    virtual HRESULT ReceiveBytes(const BYTE* data, LONG length) = 0;

    CCritSec* m_pReceiveLock;
};

// The outer object of a sink built as the SDK's file-dump sample is: a CUnknown that owns the filter
// (made with GetOwner() as its outer), its input pin and their locks, answers IFileSinkFilter itself,
// IBaseFilter, IMediaFilter and IPersist through the filter, and IMediaPosition and IMediaSeeking
// through a pass-through over the pin. A derived class makes the parts with MakeParts, answers its own
// interfaces first and passes the rest here; the pin and the filter go after its own destructor.
class FILTERGRAPH_API CFileSinkObject : public CUnknown, public IFileSinkFilter {
public:
    CFileSinkObject(const char16_t* name, IUnknown* outer, HRESULT* hr);
    ~CFileSinkObject() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // The name rule of CFileSinkName; the name is only stored.
    HRESULT SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) override;

protected:
    // Makes the filter, `Filter(owner, GetOwner(), filter lock, hr)`, and its pin, `Pin(owner, filter,
    // filter lock, receive lock, hr)`; `*hr` gets their failure, or E_OUTOFMEMORY.
    template <class Filter, class Pin, class Owner> void MakeParts(Owner* owner, HRESULT* hr) {
        HRESULT result = S_OK;
        auto* filter = new (std::nothrow) Filter(owner, GetOwner(), &m_filterLock, &result);
        m_filter.reset(filter);
        if (filter != nullptr) {
            auto* pin = new (std::nothrow) Pin(owner, filter, &m_filterLock, &m_receiveLock, &result);
            m_pin.reset(pin);
            filter->SetPin(pin);
        }
        if (m_filter == nullptr || m_pin == nullptr) {
            result = E_OUTOFMEMORY;
        }
        if (FAILED(result) && hr != nullptr) {
            *hr = result;
        }
    }

    CCritSec m_filterLock;
    CCritSec m_receiveLock;
    CFileSinkName m_fileName;
    CSinkPosition m_position;
    std::unique_ptr<CSinkFilter> m_filter;
    std::unique_ptr<CBaseInputPin> m_pin;
};

// The creation function of a sink's factory template.
template <class Sink> CUnknown* CreateSinkInstance(IUnknown* outer, HRESULT* hr) {
    auto* sink = new (std::nothrow) Sink(outer, hr);
    if (sink == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return sink;
}

// The registration of a sink filter with its one pin (kSinkInputPinSetup), merit MERIT_DO_NOT_USE.
constexpr AMOVIESETUP_FILTER SinkFilterSetup(const CLSID* clsid, const char16_t* name) {
    return AMOVIESETUP_FILTER{clsid, name, MERIT_DO_NOT_USE, 1, &kSinkInputPinSetup};
}

} // namespace Velmora
