// The graph manager (CLSID_FilterGraph): the filters and their connections, state changes from the
// renderers upstream, the clock, the events of the filters and seeking through the renderers.
#include "BuiltinClasses.h"
#include "GraphEvents.h"

#include "COM/ClassRegistry.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/ReferenceClock.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/Uuids.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace Velmora::FilterGraphInternal {

namespace {

// Releases what it holds.
template <class T> class Held {
public:
    Held() = default;
    // Takes over a reference the caller already has and adds none, which suits the results of
    // OwnerOf and ChooseClock.
    explicit Held(T* pointer) : m_pointer(pointer) {}
    // A copy would release the same reference twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
    }
    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    // For calls that write a new reference through a pointer. A pointer held before would be
    // overwritten without a Release, so the object has to be empty; the callers here pass a fresh
    // one.
    T** out() { return &m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// Owns one reference per listed pin, so the pins stay valid while a caller disconnects them or
// follows them to their peers.
struct PinList {
    std::vector<IPin*> pins;
    PinList() = default;
    PinList(const PinList&) = delete;
    PinList& operator=(const PinList&) = delete;
    ~PinList() {
        for (IPin* pin : pins) {
            pin->Release();
        }
    }
};

// Appends the filter's pins, asking for one at a time. If there is no enumerator the list stays as
// it was, and callers then treat the filter as one without pins.
void ListPins(IBaseFilter* filter, PinList& list) {
    Held<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.out())) || !pins) {
        return;
    }
    IPin* pin = nullptr;
    ULONG fetched = 0;
    while (pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
        // The reference that came with the pin passes to the list, whose destructor releases it.
        list.pins.push_back(pin);
    }
}

PIN_DIRECTION DirectionOf(IPin* pin) {
    // The starting value also serves as the answer when the query fails without writing one: such
    // a pin counts as an input.
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

// The filter that owns `pin` (a reference), or null.
IBaseFilter* OwnerOf(IPin* pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) {
        return nullptr;
    }
    return info.pFilter;
}

// Whether `candidate` feeds `filter`, directly or through others: a connection from `filter` to it
// would close a loop, and would take the filters' locks against the order of the stream.
bool Feeds(IBaseFilter* candidate, IBaseFilter* filter) {
    if (filter == nullptr) {
        return false;
    }
    // Walks upstream from `filter`. With source -> decoder -> renderer, Feeds(source, renderer)
    // follows the renderer's input to the decoder, queues it, then meets the source at the
    // decoder's input and returns true. Feeds(renderer, source) finds no connected input and
    // returns false.
    std::vector<IBaseFilter*> pending{filter};
    std::set<IBaseFilter*> seen{filter};
    while (!pending.empty()) {
        IBaseFilter* next = pending.back();
        pending.pop_back();
        PinList list;
        ListPins(next, list);
        for (IPin* pin : list.pins) {
            Held<IPin> peer;
            if (DirectionOf(pin) != PINDIR_INPUT || FAILED(pin->ConnectedTo(peer.out()))) {
                continue;
            }
            Held<IBaseFilter> owner(OwnerOf(peer.get()));
            if (owner.get() == candidate) {
                return true;
            }
            // insert reports false for a filter met before, so branches that join again are walked
            // once and a loop of connections cannot keep the search going.
            if (owner && seen.insert(owner.get()).second) {
                pending.push_back(owner.get());
            }
        }
    }
    return false;
}

// A filter that ends a stream: a connected input pin and no output pin.
bool IsRenderer(IBaseFilter* filter) {
    PinList list;
    ListPins(filter, list);
    // One output pin settles the answer, connected or not, so a decoder whose output is still free
    // is no renderer. A filter without pins, or with free inputs alone, is none either.
    bool connectedInput = false;
    for (IPin* pin : list.pins) {
        if (DirectionOf(pin) == PINDIR_OUTPUT) {
            return false;
        }
        Held<IPin> peer;
        connectedInput = connectedInput || SUCCEEDED(pin->ConnectedTo(peer.out()));
    }
    return connectedInput;
}

// Enumerates a copy of the filter list, so filters added to or removed from the graph later do not
// disturb an enumeration under way. Its own references keep the listed filters alive after the
// graph has let them go.
class CEnumFilters final : public IEnumFilters {
public:
    explicit CEnumFilters(const std::vector<IBaseFilter*>& filters, size_t position = 0)
        : m_filters(filters), m_position(position) {
        for (IBaseFilter* filter : m_filters) {
            filter->AddRef();
        }
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IEnumFilters) {
            return GetInterface(static_cast<IEnumFilters*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        // The value of the decrement itself is used, since the object may be gone or changed by
        // another thread right after it.
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override {
        // With three filters, Next(2) returns two and S_OK, and the next Next(2) returns one and
        // S_FALSE. For a count above 1 the caller needs `fetched` to know how many entries to
        // release, so null is refused there.
        if (filters == nullptr || (count > 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG got = 0;
        while (got < count && m_position < m_filters.size()) {
            filters[got] = m_filters[m_position++];
            // The caller gets a reference of its own, separate from the one the enumerator holds
            // until it is destroyed.
            filters[got]->AddRef();
            ++got;
        }
        if (fetched != nullptr) {
            *fetched = got;
        }
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_position = std::min(m_filters.size(), m_position + count);
        return m_position < m_filters.size() || count == 0 ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFilters** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) CEnumFilters(m_filters, m_position);
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so that deletion goes through Release; gives back the references the constructor
    // took.
    ~CEnumFilters() {
        for (IBaseFilter* filter : m_filters) {
            filter->Release();
        }
    }

    std::vector<IBaseFilter*> m_filters;
    size_t m_position;
    // The first reference belongs to the caller of EnumFilters or Clone.
    std::atomic<uint32_t> m_count{1};
};

// The graph manager.
class CFilterGraph final : public CUnknown,
                           public IGraphBuilder,
                           public IMediaControl,
                           public IMediaEventEx,
                           public IMediaEventSink,
                           public IMediaSeeking,
                           public IMediaFilter {
public:
    CFilterGraph(IUnknown* outer, HRESULT* hr) : CUnknown(u"Filter graph", outer, hr) {}

    ~CFilterGraph() override {
        // The filters are stopped before the graph is taken apart. The clock is released last,
        // after RemoveFilter has told the filters to let go of it.
        Stop();
        while (!m_filters.empty()) {
            // The last entry is in the list by definition, so RemoveFilter finds and erases it and
            // the loop comes to an end.
            RemoveFilter(m_filters.back().filter);
        }
        if (m_clock != nullptr) {
            m_clock->Release();
        }
    }

    // Routes the IUnknown calls of the interfaces to the owner, which is the outer object when the
    // graph is aggregated. The graph's own interfaces are answered by the non-delegating query
    // below.
    DECLARE_IUNKNOWN
    DECLARE_NO_DISPATCH

    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // The object has several interface bases, each with its own vtable pointer, so the cast
        // has to name the base that matches the requested identifier.
        if (iid == IID_IFilterGraph) {
            return GetInterface(static_cast<IFilterGraph*>(this), object);
        }
        if (iid == IID_IGraphBuilder) {
            return GetInterface(static_cast<IGraphBuilder*>(this), object);
        }
        // IMediaControl and IMediaEventEx both derive from IDispatch. One of them has to be picked
        // for a plain IDispatch request, and it is IMediaControl.
        if (iid == IID_IMediaControl || iid == IID_IDispatch) {
            return GetInterface(static_cast<IMediaControl*>(this), object);
        }
        if (iid == IID_IMediaEvent || iid == IID_IMediaEventEx) {
            return GetInterface(static_cast<IMediaEventEx*>(this), object);
        }
        if (iid == IID_IMediaEventSink) {
            return GetInterface(static_cast<IMediaEventSink*>(this), object);
        }
        if (iid == IID_IMediaSeeking) {
            return GetInterface(static_cast<IMediaSeeking*>(this), object);
        }
        if (iid == IID_IMediaFilter || iid == IID_IPersist) {
            return GetInterface(static_cast<IMediaFilter*>(this), object);
        }
        if (iid == IID_IBasicAudio || iid == IID_IVideoWindow) {
            // The renderers' own: the first filter of the graph that has one answers.
            if (object == nullptr) {
                return E_POINTER;
            }
            *object = nullptr;
            // Keeps the filter list still while its filters are asked in the order they were
            // added.
            CAutoLock lock(&m_lock);
            for (const Entry& entry : m_filters) {
                if (SUCCEEDED(entry.filter->QueryInterface(iid, object))) {
                    return S_OK;
                }
            }
            return E_NOINTERFACE;
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // IFilterGraph.
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override {
        if (filter == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        // The test is on the object, so adding a filter again is refused even under a new name. A
        // different filter under a used name is accepted with a changed name.
        if (Find(filter) != m_filters.end()) {
            return VFW_E_DUPLICATE_NAME;
        }
        std::u16string unique = name != nullptr && *name != 0 ? name : u"Filter";
        HRESULT result = S_OK;
        if (FindByName(unique) != nullptr) {
            result = VFW_S_DUPLICATE_NAME;
            const std::u16string base = unique;
            // Tries numbers until the name is free: if "Filter" is taken it becomes "Filter 0001",
            // then "Filter 0002". The digits are filled from the right, so n = 12 writes 2, 1, 0,
            // 0 and gives "0012".
            for (int n = 1; FindByName(unique) != nullptr; ++n) {
                char16_t suffix[8];
                for (int digit = 3, value = n; digit >= 0; --digit, value /= 10) {
                    suffix[digit] = static_cast<char16_t>(u'0' + value % 10);
                }
                suffix[4] = 0;
                unique = base + u" " + suffix;
            }
        }
        // The filter joins before it is listed, so one that refuses leaves the graph unchanged and
        // no reference behind. It is told the name after the change, the same one FindFilterByName
        // searches for.
        const HRESULT joined = filter->JoinFilterGraph(static_cast<IFilterGraph*>(this), unique.c_str());
        if (FAILED(joined)) {
            return joined;
        }
        // The graph's own reference, given back in RemoveFilter.
        filter->AddRef();
        m_filters.push_back(Entry{filter, unique});
        // SetClock reaches the filters present at the time; one that comes later gets the current
        // clock here.
        if (m_clock != nullptr) {
            filter->SetSyncSource(m_clock);
        }
        return result;
    }

    HRESULT RemoveFilter(IBaseFilter* filter) override {
        CAutoLock lock(&m_lock);
        // The iterator is used again for the erase below, so nothing in between may add to or
        // remove from the list.
        auto found = Find(filter);
        if (found == m_filters.end()) {
            return VFW_E_NOT_FOUND;
        }
        // Stopped first, because its pins are about to be disconnected.
        filter->Stop();
        PinList list;
        ListPins(filter, list);
        for (IPin* pin : list.pins) {
            Held<IPin> peer;
            if (SUCCEEDED(pin->ConnectedTo(peer.out()))) {
                // Each end of a connection keeps its own record of it, so both pins have to be
                // told.
                peer->Disconnect();
            }
            pin->Disconnect();
        }
        // The filter drops the clock and the graph while the graph still holds its reference. The
        // Release comes last because it may be the one that destroys the filter.
        filter->SetSyncSource(nullptr);
        filter->JoinFilterGraph(nullptr, nullptr);
        m_filters.erase(found);
        filter->Release();
        return S_OK;
    }

    HRESULT EnumFilters(IEnumFilters** filters) override {
        if (filters == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        // The plain pointers are covered by the lock until the enumerator has taken references of
        // its own.
        std::vector<IBaseFilter*> list;
        for (const Entry& entry : m_filters) {
            list.push_back(entry.filter);
        }
        *filters = new (std::nothrow) CEnumFilters(list);
        return *filters != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
        if (name == nullptr || filter == nullptr) {
            return E_POINTER;
        }
        // Held until the reference for the caller has been added, so the filter cannot be removed
        // between the search and the AddRef.
        CAutoLock lock(&m_lock);
        *filter = FindByName(name);
        if (*filter == nullptr) {
            return VFW_E_NOT_FOUND;
        }
        (*filter)->AddRef();
        return S_OK;
    }

    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* mediaType) override {
        if (output == nullptr || input == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        // Checks ownership, direction and state before a pin is touched. The other ways of
        // connecting in this class come through here, so these rules hold for them too.
        const HRESULT hr = CheckPins(output, input);
        return FAILED(hr) ? hr : output->Connect(input, mediaType);
    }

    HRESULT Reconnect(IPin* pin) override {
        if (pin == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        // The peer is fetched while the connection exists; after the Disconnect calls the pins
        // could no longer name each other.
        Held<IPin> peer;
        if (FAILED(pin->ConnectedTo(peer.out()))) {
            return VFW_E_NOT_CONNECTED;
        }
        AM_MEDIA_TYPE type{};
        // A copy of the current type, with its own format block. It is read before disconnecting
        // and freed once the new connection has been tried.
        HRESULT hr = pin->ConnectionMediaType(&type);
        if (FAILED(hr)) {
            return hr;
        }
        // The caller may pass either end; the connection is made again from the output.
        IPin* output = DirectionOf(pin) == PINDIR_OUTPUT ? pin : peer.get();
        IPin* input = output == pin ? peer.get() : pin;
        output->Disconnect();
        input->Disconnect();
        hr = ConnectDirect(output, input, &type);
        FreeMediaType(type);
        return hr;
    }

    HRESULT Disconnect(IPin* pin) override {
        if (pin == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        return pin->Disconnect();
    }

    HRESULT SetDefaultSyncSource() override {
        CAutoLock lock(&m_lock);
        // ChooseClock hands over a reference, which Held drops at the end. SetClock takes its own
        // for the graph.
        Held<IReferenceClock> chosen(ChooseClock());
        return chosen ? SetClock(chosen.get()) : E_OUTOFMEMORY;
    }

    // IGraphBuilder. Connections are direct: filters are created by their callers, by class
    // identifier, never found by the builder.
    HRESULT Connect(IPin* output, IPin* input) override {
        const HRESULT hr = ConnectDirect(output, input, nullptr);
        // Refused media types become the general answer that these pins cannot be connected; other
        // results, such as a wrong direction, pass through.
        return hr == VFW_E_NO_ACCEPTABLE_TYPES || hr == VFW_E_TYPE_NOT_ACCEPTED ? VFW_E_CANNOT_CONNECT : hr;
    }

    // Connects `output` to the first free input pin of the graph's other filters that takes it, leaving
    // out those that feed `output`, else to the first of the system's renderers, by merit, that takes
    // it (added to the graph).
    HRESULT Render(IPin* output) override {
        if (output == nullptr) {
            return E_POINTER;
        }
        // The lock is taken again further down, by ConnectDirect, AddFilter and nested calls of
        // Render, and relies on one thread being able to enter it more than once.
        CAutoLock lock(&m_lock);
        if (DirectionOf(output) != PINDIR_OUTPUT) {
            return VFW_E_INVALID_DIRECTION;
        }
        Held<IBaseFilter> owner(OwnerOf(output));
        for (const Entry& entry : m_filters) {
            // Joining the output to its own filter, or to one upstream of it, would close a loop.
            if (entry.filter == owner.get() || Feeds(entry.filter, owner.get())) {
                continue;
            }
            PinList list;
            ListPins(entry.filter, list);
            for (IPin* pin : list.pins) {
                Held<IPin> peer;
                // A failing ConnectedTo is the sign of a free pin. A refused connection just moves
                // on to the next candidate.
                if (DirectionOf(pin) == PINDIR_INPUT && FAILED(pin->ConnectedTo(peer.out())) &&
                    SUCCEEDED(ConnectDirect(output, pin, nullptr))) {
                    // The loop must be left here: rendering the outputs further down may add a
                    // system renderer to m_filters, which can move the entries this loop refers
                    // to.
                    return RenderOutputsOf(entry.filter);
                }
            }
        }
        return RenderWithSystemRenderer(output);
    }

    // After a connection to a filter in the middle of a stream: its free output pins are rendered
    // too (S_OK when all were, VFW_S_PARTIAL_RENDER when some were not).
    HRESULT RenderOutputsOf(IBaseFilter* filter) {
        // Render and this method call each other down the stream. For source -> decoder, Render
        // connects the source's output to the decoder and comes here, and the decoder's output
        // goes through Render again until a filter has no free output left.
        PinList list;
        ListPins(filter, list);
        HRESULT result = S_OK;
        for (IPin* pin : list.pins) {
            Held<IPin> peer;
            // Outputs that are already connected are passed over and do not count as failures.
            if (DirectionOf(pin) == PINDIR_OUTPUT && FAILED(pin->ConnectedTo(peer.out())) &&
                FAILED(Render(pin))) {
                result = VFW_S_PARTIAL_RENDER;
            }
        }
        return result;
    }

    // The system's renderers in merit order (the video renderer first, then the sound renderer).
    HRESULT RenderWithSystemRenderer(IPin* output) {
        struct Renderer {
            const CLSID* clsid;
            const char16_t* name;
        };
        static constexpr Renderer kRenderers[] = {{&CLSID_VideoRenderer, u"Video Renderer"},
                                                  {&CLSID_DSoundRender, u"DirectSound Renderer"}};
        for (const Renderer& renderer : kRenderers) {
            Held<IBaseFilter> filter;
            // A renderer that cannot be created is no error in itself; the next one is tried.
            if (FAILED(CoCreateInstance(*renderer.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                        reinterpret_cast<void**>(filter.out())))) {
                continue;
            }
            PinList list;
            ListPins(filter.get(), list);
            // The filter has to be in the graph before the connection, since CheckPins refuses
            // pins of filters that are not.
            if (list.pins.empty() || FAILED(AddFilter(filter.get(), renderer.name))) {
                continue;
            }
            // The first pin is taken as the renderer's input; CheckPins turns it down if it is not
            // one.
            if (SUCCEEDED(ConnectDirect(output, list.pins.front(), nullptr))) {
                return S_OK;
            }
            // Takes back the addition, so a renderer that refused the stream does not stay in the
            // graph unconnected.
            RemoveFilter(filter.get());
        }
        return VFW_E_CANNOT_RENDER;
    }

    HRESULT RenderFile(LPCWSTR file, LPCWSTR) override {
        Held<IBaseFilter> source;
        // The file name also serves as the filter's name in the graph.
        HRESULT hr = AddSourceFilter(file, file, source.out());
        if (FAILED(hr)) {
            return hr;
        }
        PinList list;
        ListPins(source.get(), list);
        // Stands until an output has been rendered. One is enough for S_OK, even if other outputs
        // of the source fail.
        hr = VFW_E_CANNOT_RENDER;
        for (IPin* pin : list.pins) {
            if (DirectionOf(pin) == PINDIR_OUTPUT && SUCCEEDED(Render(pin))) {
                hr = S_OK;
            }
        }
        if (FAILED(hr)) {
            // Without a rendered output the source is of no use, so the graph gives up the filter
            // added above.
            RemoveFilter(source.get());
        }
        return hr;
    }

    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) override {
        if (file == nullptr || filter == nullptr) {
            return E_POINTER;
        }
        *filter = nullptr;
        // Holds the reference from the creation and drops it on every way out. On success the
        // graph has one of its own, and the caller gets another.
        Held<IBaseFilter> source;
        HRESULT hr = CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                      reinterpret_cast<void**>(source.out()));
        if (FAILED(hr)) {
            return hr;
        }
        Held<IFileSourceFilter> load;
        hr = source->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(load.out()));
        if (SUCCEEDED(hr)) {
            // Loaded before it is added, so a file that cannot be opened leaves the graph as it
            // was.
            hr = load->Load(file, nullptr);
        }
        if (SUCCEEDED(hr)) {
            hr = AddFilter(source.get(), filterName != nullptr ? filterName : file);
        }
        if (FAILED(hr)) {
            return hr;
        }
        *filter = source.get();
        (*filter)->AddRef();
        return S_OK;
    }

    HRESULT SetLogFile(DWORD_PTR) override { return S_OK; }
    HRESULT Abort() override {
        m_aborted = true;
        return S_OK;
    }
    HRESULT ShouldOperationContinue() override { return m_aborted ? S_FALSE : S_OK; }

    // IMediaControl and IMediaFilter.
    HRESULT Run() override { return Run(0); }

    HRESULT Run(REFERENCE_TIME start) override {
        CAutoLock lock(&m_lock);
        if (m_state == State_Running) {
            return S_OK;
        }
        if (m_state == State_Stopped) {
            // A stopped graph goes through Pause, which chooses the clock, counts the renderers
            // and sets the stream time to 0. The lock is already held and is entered a second
            // time.
            const HRESULT hr = Pause();
            if (FAILED(hr)) {
                return hr;
            }
        }
        // The start is set back by the stream time already played. If the pause held the stream at
        // 4000 and the clock now reads 9000, the start becomes 5000, and the stream time goes on
        // from 9000 - 5000 = 4000. Without a clock the reading stays 0.
        REFERENCE_TIME now = 0;
        if (m_clock != nullptr) {
            m_clock->GetTime(&now);
        }
        // The stream resumes where the pause held it.
        m_streamStart = start != 0 ? start : now - m_pausedStreamTime;
        HRESULT result = S_OK;
        // A failing filter does not keep the others from being told to run; the first failure is
        // what the caller gets.
        for (IBaseFilter* filter : Ordered()) {
            const HRESULT hr = filter->Run(m_streamStart);
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
        m_state = State_Running;
        return result;
    }

    HRESULT Pause() override {
        CAutoLock lock(&m_lock);
        if (m_state == State_Paused) {
            return S_OK;
        }
        if (m_state == State_Stopped) {
            // A default clock is chosen only if none is set and the caller has not asked to run
            // without one through SetSyncSource(nullptr).
            if (m_clock == nullptr && !m_noClock) {
                SetDefaultSyncSource();
            }
            int renderers = 0;
            for (const Entry& entry : m_filters) {
                // Counted anew for each start from Stopped, since connections can change while the
                // graph is stopped.
                renderers += IsRenderer(entry.filter) ? 1 : 0;
            }
            // The events get the number of renderers before a filter is paused, so the count is in
            // place when the filters begin to report.
            m_events.StartRun(renderers);
            m_pausedStreamTime = 0;
        } else if (m_clock != nullptr) {
            REFERENCE_TIME now = 0;
            // Coming from Running, the stream time is frozen: with a start of 1000 and a clock at
            // 5000, 4000 is kept for the next Run and for GetCurrentPosition.
            m_clock->GetTime(&now);
            m_pausedStreamTime = now - m_streamStart;
        }
        // Worked out once, so that the way back on failure covers the same filters in the same
        // order.
        const std::vector<IBaseFilter*> ordered = Ordered();
        for (IBaseFilter* filter : ordered) {
            const HRESULT hr = filter->Pause();
            if (FAILED(hr)) {
                // A graph that cannot pause goes back to Stopped whole.
                for (IBaseFilter* other : ordered) {
                    other->Stop();
                }
                m_state = State_Stopped;
                return hr;
            }
        }
        m_state = State_Paused;
        return S_OK;
    }

    HRESULT Stop() override {
        CAutoLock lock(&m_lock);
        HRESULT result = S_OK;
        // The remaining filters are stopped even after one fails; the first failure is returned.
        for (IBaseFilter* filter : Ordered()) {
            const HRESULT hr = filter->Stop();
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
        m_state = State_Stopped;
        // The next start begins at stream time 0. The position base stays, so a stopped graph
        // reports the target of its last seek.
        m_pausedStreamTime = 0;
        return result;
    }

    HRESULT GetState(LONG timeoutMs, OAFilterState* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        // The two interfaces use different types for the state, so the value goes through a local
        // of the filter's type.
        FILTER_STATE filterState = State_Stopped;
        // A negative timeout means waiting without limit and is mapped to INFINITE.
        const HRESULT hr = GetState(static_cast<DWORD>(timeoutMs < 0 ? INFINITE : timeoutMs), &filterState);
        *state = filterState;
        return hr;
    }

    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        *state = m_state;
        HRESULT result = S_OK;
        for (const Entry& entry : m_filters) {
            FILTER_STATE filterState = State_Stopped;
            // The state returned is the graph's own; the filters are asked for the sake of their
            // result codes. The timeout is given to each filter in turn, not shared among them.
            const HRESULT hr = entry.filter->GetState(timeoutMs, &filterState);
            // An unfinished state change outranks a filter that cannot cue, in whichever order the
            // two are met. The second is kept only while nothing else has been noted.
            if (hr == VFW_S_STATE_INTERMEDIATE || (hr == VFW_S_CANT_CUE && result == S_OK)) {
                result = hr;
            }
        }
        return result;
    }

    HRESULT RenderFile(BSTR file) override { return RenderFile(file, nullptr); }
    HRESULT AddSourceFilter(BSTR, IDispatch** filter) override {
        if (filter != nullptr) {
            *filter = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT StopWhenReady() override {
        // Pausing lets the filters get a first picture or sound ready. The graph is stopped even
        // if that fails, and the failure of the pause is then the one reported.
        const HRESULT hr = Pause();
        const HRESULT stopped = Stop();
        return FAILED(hr) ? hr : stopped;
    }

    HRESULT GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) {
            return E_POINTER;
        }
        *clsid = CLSID_FilterGraph;
        return S_OK;
    }

    // A null clock runs the graph without one.
    HRESULT SetSyncSource(IReferenceClock* clock) override {
        CAutoLock lock(&m_lock);
        // Remembers a deliberate null, which Pause would otherwise take for a clock not chosen yet
        // and replace with the default.
        m_noClock = clock == nullptr;
        return SetClock(clock);
    }

    HRESULT GetSyncSource(IReferenceClock** clock) override {
        if (clock == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        *clock = m_clock;
        // Having no clock is still a success; the caller gets null and has to check for it.
        if (m_clock != nullptr) {
            m_clock->AddRef();
        }
        return S_OK;
    }

    // IMediaEventEx and IMediaEventSink.
    HRESULT GetEventHandle(OAEVENT* event) override {
        if (event == nullptr) {
            return E_POINTER;
        }
        *event = reinterpret_cast<OAEVENT>(m_events.EventHandle());
        return S_OK;
    }
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override {
        return m_events.GetEvent(code, param1, param2, timeoutMs);
    }
    HRESULT WaitForCompletion(LONG timeoutMs, LONG* code) override {
        // Waits without m_lock, so that another thread can still pause or stop the graph. The
        // state is atomic for such reads.
        return m_events.WaitForCompletion(timeoutMs, code, m_state == State_Running);
    }
    HRESULT CancelDefaultHandling(LONG code) override { return m_events.CancelDefaultHandling(code); }
    HRESULT RestoreDefaultHandling(LONG code) override { return m_events.RestoreDefaultHandling(code); }
    // Parameters of the filters' own events are the receiver's to free (task memory).
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override {
        m_events.SetNotifyWindow(window, message, instanceData);
        return S_OK;
    }
    HRESULT SetNotifyFlags(LONG flags) override {
        // One flag is known; a value with other bits is refused before anything changes.
        if (flags != 0 && flags != kNoNotify) {
            return E_INVALIDARG;
        }
        m_events.SetNoNotify(flags == kNoNotify);
        return S_OK;
    }
    HRESULT GetNotifyFlags(LONG* flags) override {
        if (flags == nullptr) {
            return E_POINTER;
        }
        *flags = m_events.NoNotify() ? kNoNotify : 0;
        return S_OK;
    }
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override {
        m_events.Notify(code, param1, param2);
        return S_OK;
    }

    // IMediaSeeking: the renderers' seeking, in media time only.
    HRESULT GetCapabilities(DWORD* capabilities) override {
        if (capabilities == nullptr) {
            return E_POINTER;
        }
        // Starts with all bits set, so that the renderers' answers narrow it down: 0x7 and 0x5
        // leave 0x5. A renderer that fails to answer contributes 0.
        DWORD all = ~DWORD{0};
        const HRESULT hr = ForEachSeeking([&](IMediaSeeking* seeking) {
            DWORD own = 0;
            const HRESULT result = seeking->GetCapabilities(&own);
            all &= SUCCEEDED(result) ? own : 0;
            return result;
        });
        *capabilities = SUCCEEDED(hr) ? all : 0;
        return hr;
    }
    HRESULT CheckCapabilities(DWORD* capabilities) override {
        if (capabilities == nullptr) {
            return E_POINTER;
        }
        DWORD own = 0;
        const HRESULT hr = GetCapabilities(&own);
        if (FAILED(hr)) {
            return hr;
        }
        // Kept for the comparison, since the caller's value is overwritten with what is available.
        // Asking for 0x5 where 0x4 is offered leaves 0x4 and S_FALSE; an overlap of nothing is
        // E_FAIL.
        const DWORD wanted = *capabilities;
        *capabilities &= own;
        return *capabilities == wanted ? S_OK : (*capabilities != 0 ? S_FALSE : E_FAIL);
    }
    HRESULT IsFormatSupported(const GUID* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT QueryPreferredFormat(GUID* format) override { return GetTimeFormat(format); }
    HRESULT GetTimeFormat(GUID* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT IsUsingTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    HRESULT SetTimeFormat(const GUID* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        // The state is tested before the format, so a graph that is not stopped answers
        // VFW_E_NOT_STOPPED even for media time.
        if (m_state != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDuration(LONGLONG* duration) override {
        return Longest(&IMediaSeeking::GetDuration, duration);
    }
    HRESULT GetStopPosition(LONGLONG* stop) override {
        return Longest(&IMediaSeeking::GetStopPosition, stop);
    }
    HRESULT GetCurrentPosition(LONGLONG* current) override {
        if (current == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        REFERENCE_TIME now = 0;
        // While running, the position follows the clock: a base of 500, a start of 1000 and a
        // clock at 1300 give 800. Otherwise, or when the clock cannot be read, the frozen stream
        // time is added to the base.
        if (m_state == State_Running && m_clock != nullptr && SUCCEEDED(m_clock->GetTime(&now))) {
            *current = m_positionBase + now - m_streamStart;
        } else {
            *current = m_positionBase + m_pausedStreamTime;
        }
        return S_OK;
    }
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override {
        if (target == nullptr) {
            return E_POINTER;
        }
        // A null format stands for the current one, which is media time here. Both sides are
        // therefore in the same unit and the value is passed on unchanged.
        const bool targetMedia = targetFormat == nullptr || *targetFormat == TIME_FORMAT_MEDIA_TIME;
        const bool sourceMedia = sourceFormat == nullptr || *sourceFormat == TIME_FORMAT_MEDIA_TIME;
        if (!targetMedia || !sourceMedia) {
            return E_INVALIDARG;
        }
        *target = source;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override {
        CAutoLock lock(&m_lock);
        // A null position, or flags that say no positioning, leave the current position alone. A
        // call that sets just the stop position thus does not interrupt a running graph.
        const bool moves = current != nullptr &&
                           (currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning;
        // A running graph pauses for the seek and runs again from the new place.
        const bool running = moves && m_state == State_Running;
        if (running) {
            Pause();
        }
        LONGLONG target = 0;
        if (moves) {
            // Read after the pause, so the position no longer moves. A relative seek by 200 from
            // 800 gives the target 1000.
            GetCurrentPosition(&target);
            target = (currentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_RelativePositioning
                         ? target + *current
                         : *current;
        }
        const HRESULT hr = ForEachSeeking([&](IMediaSeeking* seeking) {
            // Each renderer gets fresh copies. A renderer may write through these pointers, and
            // that must not change what the next one is asked for or the caller's values.
            LONGLONG ownCurrent = current != nullptr ? *current : 0;
            LONGLONG ownStop = stop != nullptr ? *stop : 0;
            return seeking->SetPositions(current != nullptr ? &ownCurrent : nullptr, currentFlags,
                                         stop != nullptr ? &ownStop : nullptr, stopFlags);
        });
        if (SUCCEEDED(hr) && moves) {
            // The stream time starts again at 0 at the seek's target.
            m_positionBase = target;
            m_pausedStreamTime = 0;
        }
        if (running) {
            // The graph runs again even if the seek failed, then from the position it was paused
            // at. An error from the seek is preferred over one from Run.
            const HRESULT ran = Run(0);
            if (SUCCEEDED(hr) && FAILED(ran)) {
                return ran;
            }
        }
        return hr;
    }
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override {
        if (current != nullptr) {
            GetCurrentPosition(current);
        }
        return stop != nullptr ? GetStopPosition(stop) : S_OK;
    }
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override {
        if (earliest != nullptr) {
            *earliest = 0;
        }
        // The range reaches from 0 to the duration; either end may be left out by passing null.
        return latest != nullptr ? GetDuration(latest) : S_OK;
    }
    HRESULT SetRate(double rate) override {
        // A rate of 0 would hold the stream still, which is what Pause is for.
        if (rate == 0.0) {
            return E_INVALIDARG;
        }
        const HRESULT hr = ForEachSeeking([&](IMediaSeeking* seeking) { return seeking->SetRate(rate); });
        // Stored after the renderers have taken it, so GetRate goes on reporting the old rate when
        // one refuses or none can seek.
        if (SUCCEEDED(hr)) {
            m_rate = rate;
        }
        return hr;
    }
    HRESULT GetRate(double* rate) override {
        if (rate == nullptr) {
            return E_POINTER;
        }
        *rate = m_rate;
        return S_OK;
    }
    HRESULT GetPreroll(LONGLONG* preroll) override { return Longest(&IMediaSeeking::GetPreroll, preroll); }

private:
    static constexpr LONG kNoNotify = 1; // AM_MEDIAEVENT_NONOTIFY

    struct Entry {
        // Carries one reference, managed by AddFilter and RemoveFilter. Copying or moving an entry
        // leaves the count alone.
        IBaseFilter* filter;
        std::u16string name;
    };

    std::vector<Entry>::iterator Find(IBaseFilter* filter) {
        return std::find_if(m_filters.begin(), m_filters.end(),
                            [filter](const Entry& entry) { return entry.filter == filter; });
    }

    // Returns the pointer without a reference, so it is good while the caller holds m_lock.
    IBaseFilter* FindByName(const std::u16string& name) {
        for (const Entry& entry : m_filters) {
            if (entry.name == name) {
                return entry.filter;
            }
        }
        return nullptr;
    }

    HRESULT CheckPins(IPin* output, IPin* input) {
        Held<IBaseFilter> outputOwner(OwnerOf(output));
        Held<IBaseFilter> inputOwner(OwnerOf(input));
        // Both pins must belong to filters of this graph. An owner that cannot be found out counts
        // as outside it.
        if (!outputOwner || !inputOwner || Find(outputOwner.get()) == m_filters.end() ||
            Find(inputOwner.get()) == m_filters.end()) {
            return VFW_E_NOT_IN_GRAPH;
        }
        if (DirectionOf(output) != PINDIR_OUTPUT || DirectionOf(input) != PINDIR_INPUT) {
            return VFW_E_INVALID_DIRECTION;
        }
        // Connections are made in a stopped graph only; this comes last, so a foreign pin or wrong
        // direction is reported first.
        return m_state == State_Stopped ? S_OK : VFW_E_NOT_STOPPED;
    }

    // The filters downstream ones first, so that a renderer is ready before its source starts.
    std::vector<IBaseFilter*> Ordered() {
        std::vector<IBaseFilter*> ordered;
        std::set<IBaseFilter*> placed;
        // For each filter, the filters its outputs lead to. A filter is placed once those are
        // placed: source, decoder and renderer added in this order come out as renderer, decoder,
        // source, after three passes over the list.
        std::vector<std::vector<IBaseFilter*>> downstream(m_filters.size());
        for (size_t i = 0; i < m_filters.size(); ++i) {
            PinList list;
            ListPins(m_filters[i].filter, list);
            for (IPin* pin : list.pins) {
                Held<IPin> peer;
                if (DirectionOf(pin) == PINDIR_OUTPUT && SUCCEEDED(pin->ConnectedTo(peer.out()))) {
                    Held<IBaseFilter> owner(OwnerOf(peer.get()));
                    if (owner) {
                        // The reference goes at the end of this block. The pointer stays in the
                        // list just to be compared, not called through.
                        downstream[i].push_back(owner.get());
                    }
                }
            }
        }
        while (ordered.size() < m_filters.size()) {
            bool progress = false;
            for (size_t i = 0; i < m_filters.size(); ++i) {
                IBaseFilter* filter = m_filters[i].filter;
                if (placed.count(filter) != 0) {
                    continue;
                }
                // A filter with no connected output is ready at once. A neighbour outside the
                // graph is ignored, since it will not be placed and would hold its source back for
                // good.
                const bool ready =
                    std::all_of(downstream[i].begin(), downstream[i].end(), [&](IBaseFilter* next) {
                        return placed.count(next) != 0 || Find(next) == m_filters.end();
                    });
                if (ready) {
                    ordered.push_back(filter);
                    placed.insert(filter);
                    progress = true;
                }
            }
            // A pass that placed nothing would repeat without end.
            if (!progress) {
                // A loop of connections: the rest in the order they were added.
                for (const Entry& entry : m_filters) {
                    if (placed.insert(entry.filter).second) {
                        ordered.push_back(entry.filter);
                    }
                }
            }
        }
        return ordered;
    }

    // A filter's clock, a renderer's first, else a new system clock (a reference).
    IReferenceClock* ChooseClock() {
        // The order is downstream first, so a renderer's clock is found before that of a source.
        // The query's reference passes to the caller.
        for (IBaseFilter* filter : Ordered()) {
            IReferenceClock* clock = nullptr;
            if (SUCCEEDED(filter->QueryInterface(IID_IReferenceClock, reinterpret_cast<void**>(&clock)))) {
                return clock;
            }
        }
        HRESULT hr = S_OK;
        CUnknown* made = CSystemClock::CreateInstance(nullptr, &hr);
        if (made == nullptr) {
            return nullptr;
        }
        IReferenceClock* clock = nullptr;
        // A new object starts without references. This temporary one keeps it alive through the
        // query; after the Release the clock lives on the query's reference, or is destroyed if
        // the query failed.
        made->NonDelegatingAddRef();
        made->NonDelegatingQueryInterface(IID_IReferenceClock, reinterpret_cast<void**>(&clock));
        made->NonDelegatingRelease();
        return clock;
    }

    HRESULT SetClock(IReferenceClock* clock) {
        if (clock != nullptr) {
            // Added before the old clock is released: if both are the same object, releasing first
            // could destroy it.
            clock->AddRef();
        }
        if (m_clock != nullptr) {
            m_clock->Release();
        }
        m_clock = clock;
        HRESULT result = S_OK;
        for (const Entry& entry : m_filters) {
            // The filters follow the graph's clock, null included. A refusal does not stop the
            // others from being told, and the first one is returned.
            const HRESULT hr = entry.filter->SetSyncSource(clock);
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
        return result;
    }

    // Calls `call` on the seeking interface of every renderer that has one; E_NOTIMPL when none has.
    template <class Call> HRESULT ForEachSeeking(Call call) {
        CAutoLock lock(&m_lock);
        // The starting value doubles as the sign that no renderer has answered yet, so the first
        // answer replaces it. After that a failure replaces a success, and the first failure
        // stays.
        HRESULT result = E_NOTIMPL;
        for (const Entry& entry : m_filters) {
            Held<IMediaSeeking> seeking;
            // The renderers are asked because a seek travels from them up the stream; asking the
            // filters in between as well would repeat it.
            if (!IsRenderer(entry.filter) ||
                FAILED(entry.filter->QueryInterface(IID_IMediaSeeking,
                                                    reinterpret_cast<void**>(seeking.out())))) {
                continue;
            }
            const HRESULT hr = call(seeking.get());
            if (result == E_NOTIMPL || (FAILED(hr) && SUCCEEDED(result))) {
                result = hr;
            }
        }
        return result;
    }

    // Backs the queries that yield one time per renderer, with the query passed as a member
    // pointer. Streams of 900 and 1200 give 1200.
    HRESULT Longest(HRESULT (IMediaSeeking::*query)(LONGLONG*), LONGLONG* value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        LONGLONG longest = 0;
        const HRESULT hr = ForEachSeeking([&](IMediaSeeking* seeking) {
            LONGLONG own = 0;
            const HRESULT result = (seeking->*query)(&own);
            longest = std::max(longest, own);
            return result;
        });
        *value = longest;
        // The result of the renderers is passed on next to the value, which is 0 when none could
        // answer.
        return hr;
    }

    // Guards the filter list, the clock and the times. The methods call one another with it held,
    // so it must allow the same thread in again.
    CCritSec m_lock;
    std::vector<Entry> m_filters;
    // Changed under the lock but atomic, because WaitForCompletion and SetTimeFormat read it
    // without.
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    // The graph's own reference, or null when no clock is set.
    IReferenceClock* m_clock = nullptr;
    bool m_noClock = false;
    // The clock's reading at stream time 0, passed to the filters by Run. It has meaning while the
    // graph runs.
    REFERENCE_TIME m_streamStart = 0;
    // The stream time at which a pause holds the graph; 0 after a stop or a seek.
    REFERENCE_TIME m_pausedStreamTime = 0;
    // The media position at stream time 0: the target of the last seek.
    REFERENCE_TIME m_positionBase = 0;
    double m_rate = 1.0;
    std::atomic<bool> m_aborted{false};
    GraphEvents m_events;
};

} // namespace

CUnknown* CreateFilterGraph(IUnknown* outer, HRESULT* hr) {
    auto* graph = new (std::nothrow) CFilterGraph(outer, hr);
    // Without an object no constructor has set the result, so the failed allocation is reported
    // here if the caller wants one.
    if (graph == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return graph;
}

} // namespace Velmora::FilterGraphInternal
