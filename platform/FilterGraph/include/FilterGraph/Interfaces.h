// The filter graph's interfaces, in their SDK shape (method order and signatures) over the Win32
// scalar types of os and char16_t texts: filters, pins, samples, allocators, clocks, the graph manager's
// control, event and seeking interfaces, file sources and sinks, and device enumeration.
#pragma once

#include "COM/ComBase.h"
#include "COM/Dispatch.h"
#include "COM/Variant.h"
#include "FilterGraph/DShowTypes.h"

namespace Velmora {

// Declares the COM contracts by which a graph, its filters and their pins work together. Samples
// drawn from an IMemAllocator, agreed while two pins connect, are pushed downstream through
// IMemInputPin, or pulled from a file source through IAsyncReader. State changes go from the graph
// to its filters through IMediaFilter, and events come back through IMediaEventSink. The order of
// the virtual methods fixes each vtable, so adding or moving one breaks implementers and callers
// that are not rebuilt with it. Destructors are protected and not virtual: an object is given up
// with Release, never with delete on an interface pointer.
class IPin;
class IEnumPins;
class IEnumMediaTypes;
class IEnumFilters;
class IMemAllocator;
class IMediaSample;
class IReferenceClock;
class IFilterGraph;
class IBindCtx;
class IErrorLog;
class IMoniker;

// QueryInterface tells interfaces apart by these values alone, so no two may be equal. Many differ
// only in the first field: 0x56A86891 is the pin, 0x56A86892 the pin enumerator.
constexpr IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IMediaFilter{0x56A86899, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IBaseFilter{0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IPin{0x56A86891, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IEnumPins{0x56A86892, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IEnumFilters{0x56A86893, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IEnumMediaTypes{
    0x89C31040, 0x846B, 0x11CE, {0x97, 0xD3, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr IID IID_IReferenceClock{
    0x56A86897, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaSample{0x56A8689A, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMemAllocator{0x56A8689C, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMemInputPin{0x56A8689D, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IFilterGraph{0x56A8689F, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaEventSink{
    0x56A868A2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IQualityControl{
    0x56A868A5, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IFileSourceFilter{
    0x56A868A6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IGraphBuilder{0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IAsyncReader{0x56A868AA, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaControl{0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaPosition{
    0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaEvent{0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IBasicAudio{0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaEventEx{0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaSeeking{0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};
constexpr IID IID_IFileSinkFilter{
    0xA2104830, 0x7C70, 0x11CF, {0x8B, 0xCE, 0x00, 0xAA, 0x00, 0xA3, 0xF1, 0xA6}};
constexpr IID IID_ICreateDevEnum{
    0x29840822, 0x5B84, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
constexpr IID IID_IEnumMoniker{0x00000102, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IMoniker{0x0000000F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IPropertyBag{0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// Root of the single-inheritance chain IPersist, IMediaFilter, IBaseFilter, so one filter pointer
// can answer a query for any of the three.
class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

class IMediaFilter : public IPersist {
public:
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // `start` is the clock time at which stream time is zero. With the clock at 5000000 and a
    // start of 3000000, the stream time is 2000000, or 0.2 s.
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    // A state change may finish after the call that began it. This waits up to `timeoutMs` for it,
    // and VFW_S_STATE_INTERMEDIATE means it is still under way.
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
    // A null clock is allowed and means running unsynchronised; stream time then cannot be
    // computed (VFW_E_NO_CLOCK).
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;

protected:
    ~IMediaFilter() = default;
};

class IBaseFilter : public IMediaFilter {
public:
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // The graph calls this on adding the filter, and with a null graph on removing it. The filter
    // must not AddRef the graph: the graph already holds the filter, and the cycle would keep both
    // alive.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* vendorInfo) = 0;

protected:
    ~IBaseFilter() = default;
};

class IPin : public IUnknown {
public:
    // Called on the output pin, which agrees a type and then calls ReceiveConnection on the other.
    // A null or partial `mediaType` leaves the rest to be negotiated.
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mediaType) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mediaType) = 0;
    // Ends this pin's side only. The peer keeps its own pointer until it is disconnected too, so
    // both ends need the call.
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // Fills the caller's record with a copy whose format block the caller must free.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mediaType) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryId(LPWSTR* id) = 0;
    // A refusal may be S_FALSE, which passes SUCCEEDED, so compare with S_OK.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* mediaType) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
    // `*count` is the array's size on entry and the number of pins on return. E_NOTIMPL is an
    // answer too: every input pin feeds every output pin. A pin that renders its stream reports
    // zero pins.
    virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
    // Belongs in sequence with the samples, after the last one. A pin that overtook queued samples
    // with it would cut off the end of the stream.
    virtual HRESULT EndOfStream() = 0;
    // Does not wait its turn behind the samples: it must get through while Receive is blocked,
    // make that call return and have samples refused until EndFlush.
    virtual HRESULT BeginFlush() = 0;
    // The sender must have stopped pushing old data before this call, since samples are accepted
    // again from here on.
    virtual HRESULT EndFlush() = 0;
    // Sent before the samples it applies to; their time stamps count from `start`, not from the
    // beginning of the media.
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;

protected:
    ~IPin() = default;
};

class IEnumPins : public IUnknown {
public:
    // Returns S_FALSE when fewer than `count` pins were left. `fetched` may be null only when
    // `count` is 1, and the caller releases each pin it gets.
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** copy) = 0;

protected:
    ~IEnumPins() = default;
};

class IEnumMediaTypes : public IUnknown {
public:
    // Each type handed out is DeleteMediaType'd by the caller.
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;

protected:
    ~IEnumMediaTypes() = default;
};

class IEnumFilters : public IUnknown {
public:
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** copy) = 0;

protected:
    ~IEnumFilters() = default;
};

// One buffer with its times and flags. The last Release hands it back to its allocator for reuse
// instead of destroying it, so a reference held too long can starve the sender.
class IMediaSample : public IUnknown {
public:
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    // The buffer's capacity, not the bytes in use: a 4096-byte buffer holding 1000 bytes of data
    // gives 4096 here and 1000 from GetActualDataLength.
    virtual LONG GetSize() = 0;
    // VFW_E_SAMPLE_TIME_NOT_SET without a start; VFW_S_NO_STOP_TIME (stop = start + 1) without a stop.
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    // The times come by pointer so that null can mean "not set"; a sample without a start then
    // answers GetTime with VFW_E_SAMPLE_TIME_NOT_SET.
    virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    // Yes is S_OK and no is S_FALSE, both successes, so SUCCEEDED is the wrong test. IsPreroll and
    // IsDiscontinuity answer the same way.
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL syncPoint) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL preroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // S_FALSE and null when the type did not change; else a copy the caller DeleteMediaType's.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** mediaType) = 0;
    // Attaching the new type to the sample makes the change take effect exactly at this buffer, in
    // step with the data.
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* mediaType) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
    virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* stop) = 0;
    virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* stop) = 0;

protected:
    ~IMediaSample() = default;
};

class IMemAllocator : public IUnknown {
public:
    // `actual` may differ from `request`, so check it before relying on a size. Properties can
    // change only while the allocator is decommitted and no buffer is out.
    virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) = 0;
    virtual HRESULT Commit() = 0;
    // Also wakes threads blocked in GetBuffer, which then fail; without that, stopping could hang
    // on a streaming thread. Samples still held stay valid until released.
    virtual HRESULT Decommit() = 0;
    virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                              DWORD flags) = 0;
    // Called by a sample whose count has dropped to zero; users of a sample call Release on it
    // instead.
    virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;

protected:
    ~IMemAllocator() = default;
};

class IMemInputPin : public IUnknown {
public:
    virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
    // Tells the input pin which allocator was chosen. With `readOnly` true it must not change
    // samples in place, since others may read the same buffer.
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) = 0;
    // The sample stays the caller's, so a receiver that keeps it past the return must AddRef it.
    // Anything but S_OK, including S_FALSE, tells the sender to stop pushing.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;

protected:
    ~IMemInputPin() = default;
};

class IReferenceClock : public IUnknown {
public:
    // The time does not run backwards. Its zero point is arbitrary, so only differences between
    // readings mean anything.
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
    // Sets the event `event` (a HANDLE) once the clock reaches base + stream.
    virtual HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event,
                               DWORD_PTR* cookie) = 0;
    // Sets the event `semaphore` (a HANDLE; events stand for semaphores here) at start and every period.
    virtual HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE semaphore,
                                   DWORD_PTR* cookie) = 0;
    // Needed for a periodic advise, which goes on signalling until cancelled; a single AdviseTime
    // is used up once it fires.
    virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;

protected:
    ~IReferenceClock() = default;
};

class IQualityControl : public IUnknown {
public:
    // Travels against the data, from a renderer towards the source, so that whoever can change the
    // data rate acts on it.
    virtual HRESULT Notify(IBaseFilter* self, Quality quality) = 0;
    virtual HRESULT SetSink(IQualityControl* sink) = 0;

protected:
    ~IQualityControl() = default;
};

class IFilterGraph : public IUnknown {
public:
    // A name already taken need not be a failure: VFW_S_DUPLICATE_NAME means the filter was added
    // under a changed name.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    // Joins exactly these two pins, without placing filters between them; IGraphBuilder::Connect
    // may add some.
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* mediaType) = 0;
    virtual HRESULT Reconnect(IPin* pin) = 0;
    // Acts on the given pin only, so call it for both ends of a connection.
    virtual HRESULT Disconnect(IPin* pin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;

protected:
    ~IFilterGraph() = default;
};

class IGraphBuilder : public IFilterGraph {
public:
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    virtual HRESULT Render(IPin* output) = 0;
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) = 0;
    virtual HRESULT SetLogFile(DWORD_PTR file) = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT ShouldOperationContinue() = 0;

protected:
    ~IGraphBuilder() = default;
};

class IMediaControl : public IDispatch {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;
    virtual HRESULT RenderFile(BSTR file) = 0;
    virtual HRESULT AddSourceFilter(BSTR file, IDispatch** filter) = 0;
    virtual HRESULT get_FilterCollection(IDispatch** collection) = 0;
    virtual HRESULT get_RegFilterCollection(IDispatch** collection) = 0;
    // Pauses first, so that data queued after a seek reaches the renderers and a new picture
    // shows, and then stops.
    virtual HRESULT StopWhenReady() = 0;

protected:
    ~IMediaControl() = default;
};

// The sound renderer's volume (hundredths of a decibel, -10000 to 0) and balance, which the graph
// manager passes to its sound renderers.
class IBasicAudio : public IDispatch {
public:
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;
    // From -10000 to 10000, with 0 for the centre.
    virtual HRESULT put_Balance(LONG balance) = 0;
    virtual HRESULT get_Balance(LONG* balance) = 0;

protected:
    ~IBasicAudio() = default;
};

class IMediaEvent : public IDispatch {
public:
    // A manual-reset event HANDLE, set while events wait to be taken.
    virtual HRESULT GetEventHandle(OAEVENT* event) = 0;
    // The oldest event; E_ABORT when none comes within the time-out.
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
    // `*code` tells why playback ended (EC_COMPLETE, EC_ERRORABORT or EC_USERABORT). A time-out
    // gives E_ABORT and a zero code.
    virtual HRESULT WaitForCompletion(LONG timeoutMs, LONG* code) = 0;
    virtual HRESULT CancelDefaultHandling(LONG code) = 0;
    virtual HRESULT RestoreDefaultHandling(LONG code) = 0;
    // Due after each successful GetEvent, since the parameters of some events carry strings or
    // references that leak otherwise.
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;

protected:
    ~IMediaEvent() = default;
};

class IMediaEventEx : public IMediaEvent {
public:
    // One message may stand for several events, so the handler should call GetEvent with a zero
    // time-out until it fails.
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;
    virtual HRESULT SetNotifyFlags(LONG noNotifyFlags) = 0;
    virtual HRESULT GetNotifyFlags(LONG* noNotifyFlags) = 0;

protected:
    ~IMediaEventEx() = default;
};

class IMediaEventSink : public IUnknown {
public:
    // May be called on a streaming thread.
    virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;

protected:
    ~IMediaEventSink() = default;
};

class IMediaSeeking : public IUnknown {
public:
    virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
    // `*capabilities` goes in as the wanted bits and comes back as those present; S_FALSE means
    // only some of them are.
    virtual HRESULT CheckCapabilities(DWORD* capabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID* format) = 0;
    virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
    virtual HRESULT GetTimeFormat(GUID* format) = 0;
    virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
    virtual HRESULT SetTimeFormat(const GUID* format) = 0;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    virtual HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                      const GUID* sourceFormat) = 0;
    // The mode bits in each flag word say how its value is read. In 100-ns units, a relative
    // `*current` of -50000000 goes back 5 s; an incremental `*stop` counts from the new start
    // position.
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
    virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double* rate) = 0;
    virtual HRESULT GetPreroll(LONGLONG* preroll) = 0;

protected:
    ~IMediaSeeking() = default;
};

// Seeking for automation callers, in seconds as doubles: 1.5 here is 15000000 in REFERENCE_TIME.
class IMediaPosition : public IDispatch {
public:
    virtual HRESULT get_Duration(REFTIME* length) = 0;
    virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
    virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
    virtual HRESULT get_StopTime(REFTIME* time) = 0;
    virtual HRESULT put_StopTime(REFTIME time) = 0;
    virtual HRESULT get_PrerollTime(REFTIME* time) = 0;
    virtual HRESULT put_PrerollTime(REFTIME time) = 0;
    virtual HRESULT put_Rate(double rate) = 0;
    virtual HRESULT get_Rate(double* rate) = 0;
    // An automation boolean: -1 for true, 0 for false.
    virtual HRESULT CanSeekForward(LONG* canSeek) = 0;
    virtual HRESULT CanSeekBackward(LONG* canSeek) = 0;

protected:
    ~IMediaPosition() = default;
};

class IFileSinkFilter : public IUnknown {
public:
    virtual HRESULT SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) = 0;
    // `*fileName` is task memory the caller frees (null when no name is set).
    virtual HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) = 0;

protected:
    ~IFileSinkFilter() = default;
};

class IFileSourceFilter : public IUnknown {
public:
    virtual HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) = 0;
    // As with the sink, the name is task memory the caller frees.
    virtual HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) = 0;

protected:
    ~IFileSourceFilter() = default;
};

// The pull interface of a file source's output pin: sample times are byte positions times UNITS.
class IAsyncReader : public IUnknown {
public:
    virtual HRESULT RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                     IMemAllocator** actual) = 0;
    // Queues a read and returns; WaitForNext hands the sample back later with the same `user`
    // value. The byte range is in the sample's times: bytes 4096 up to 8192 are a start of
    // 40960000000 and a stop of 81920000000.
    virtual HRESULT Request(IMediaSample* sample, DWORD_PTR user) = 0;
    virtual HRESULT WaitForNext(DWORD timeoutMs, IMediaSample** sample, DWORD_PTR* user) = 0;
    virtual HRESULT SyncReadAligned(IMediaSample* sample) = 0;
    // Takes plain byte positions with no alignment rule, unlike SyncReadAligned, and returns
    // S_FALSE when the file ends before `length` bytes.
    virtual HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer) = 0;
    virtual HRESULT Length(LONGLONG* total, LONGLONG* available) = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;

protected:
    ~IAsyncReader() = default;
};

class IPropertyBag : public IUnknown {
public:
    // The type in `value` on entry is the one asked for, VT_EMPTY for any, so initialise it before
    // the call and clear it afterwards.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
    virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;

protected:
    ~IPropertyBag() = default;
};

// A device moniker: the device's filter and its property bag. (The persistence and composition
// methods of the full moniker are not part of this layer.)
class IMoniker : public IUnknown {
public:
    virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID iid, void** object) = 0;
    // Opens the property bag without making the device's filter, so a list of device names can be
    // built without starting any of them.
    virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** object) = 0;
    // `*name` is task memory the caller frees.
    virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;

protected:
    ~IMoniker() = default;
};

class IEnumMoniker : public IUnknown {
public:
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMoniker** copy) = 0;

protected:
    ~IEnumMoniker() = default;
};

// An empty category passes SUCCEEDED, so test for S_OK or a non-null enumerator before calling
// Next.
class ICreateDevEnum : public IUnknown {
public:
    // S_FALSE and a null enumerator when the category has no device.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD flags) = 0;

protected:
    ~ICreateDevEnum() = default;
};

} // namespace Velmora
