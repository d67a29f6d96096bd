// Position pass-through: IMediaSeeking and IMediaPosition of a filter answered by the filter upstream of
// one of its input pins.
#pragma once

#include "COM/Dispatch.h"
#include "COM/Unknown.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"

namespace Velmora {

// The automation position interface as a CUnknown, without type information.
class FILTERGRAPH_API CMediaPosition : public CUnknown, public IMediaPosition {
public:
    CMediaPosition(const char16_t* name, IUnknown* outer, HRESULT* hr = nullptr);

    DECLARE_IUNKNOWN
    DECLARE_NO_DISPATCH
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
};

// Every call goes to the pin connected to `pin` (the upstream output pin), queried for the interface;
// E_NOTIMPL while `pin` is unconnected or the peer has no such interface. `pin` is held without a
// reference: the pass-through belongs to the pin's filter (usually a part of its aggregate).
class FILTERGRAPH_API CPosPassThru : public IMediaSeeking, public CMediaPosition {
public:
    CPosPassThru(const char16_t* name, IUnknown* outer, HRESULT* hr, IPin* pin);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    // The filter's own media time when it knows one (GetMediaTime), else the peer's.
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    HRESULT get_Duration(REFTIME* length) override;
    HRESULT put_CurrentPosition(REFTIME time) override;
    HRESULT get_CurrentPosition(REFTIME* time) override;
    HRESULT get_StopTime(REFTIME* time) override;
    HRESULT put_StopTime(REFTIME time) override;
    HRESULT get_PrerollTime(REFTIME* time) override;
    HRESULT put_PrerollTime(REFTIME time) override;
    HRESULT put_Rate(double rate) override;
    HRESULT get_Rate(double* rate) override;
    HRESULT CanSeekForward(LONG* canSeek) override;
    HRESULT CanSeekBackward(LONG* canSeek) override;

protected:
    HRESULT GetPeer(IMediaPosition** position);
    HRESULT GetPeerSeeking(IMediaSeeking** seeking);
    // The media time the filter is at, when it knows one (E_FAIL: ask the peer).
    virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end);

private:
    IPin* m_pPin;
};

} // namespace Velmora
