// The graph manager with real filters: connections, state changes, samples through a transform into a
// sink, completion events, the file source, the null renderer and the device enumerator.
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileBytes;

std::u16string Wide(const std::string& path) {
    return Os::FromNativePath(path);
}

// A push source of the stream major type; tests that don't care about the subtype take the
// default. The makers check with EXPECT because gtest's ASSERT macros leave by a plain return,
// which a function with a result can't do.
ComPtr<IBaseFilter> MakeSource(const GUID& sub = MEDIASUBTYPE_NULL) {
    ComPtr<IBaseFilter> source;
    EXPECT_EQ(CreatePushSource(SimpleMediaType(MEDIATYPE_Stream, sub), source.Out()), S_OK);
    return source;
}

ComPtr<IBaseFilter> MakeSink(const std::string& path) {
    ComPtr<IBaseFilter> sink;
    EXPECT_EQ(CreateDumpSink(Wide(path), sink.Out()), S_OK);
    return sink;
}

// Queries IPushSource for each sample and lets go of it on return, so the source must have that
// interface, as those from MakeSource do. The result goes back to the test unchecked, because some
// pushes are meant to be refused: one into a stopped graph gives VFW_E_NOT_COMMITTED.
HRESULT Push(IBaseFilter* source, const std::string& bytes, REFERENCE_TIME start, REFERENCE_TIME stop,
             DWORD flags) {
    ComPtr<IPushSource> push;
    source->QueryInterface(IID_IPushSource, push.OutVoid());
    return push->Deliver(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()), start,
                         stop, flags);
}

// For what Push doesn't cover, such as a new segment or the end of the stream.
ComPtr<IPushSource> PushOf(IBaseFilter* source) {
    ComPtr<IPushSource> push;
    source->QueryInterface(IID_IPushSource, push.OutVoid());
    return push;
}

ComPtr<IBaseFilter> MakeNullRenderer() {
    ComPtr<IBaseFilter> renderer;
    EXPECT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               renderer.OutVoid()),
              S_OK);
    return renderer;
}

// A new filter of the test's own, by its IBaseFilter.
template <class Filter> ComPtr<IBaseFilter> MakeFilter() {
    HRESULT hr = S_OK;
    auto* filter = new Filter(&hr);
    ComPtr<IBaseFilter> result;
    // The reference taken by this query is the one the result holds. No Release follows, which
    // fits base classes whose objects start with a count of zero.
    filter->NonDelegatingQueryInterface(IID_IBaseFilter, result.OutVoid());
    return result;
}

// Adds one to every byte: shows that samples went through the transform, once each.
class CIncrement final : public CTransInPlaceFilter {
public:
    explicit CIncrement(HRESULT* hr) : CTransInPlaceFilter(u"Increment", nullptr, GUID_NULL, hr) {}
    // Decides by the major type alone, so a stream of any subtype is accepted.
    HRESULT CheckInputType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Works in the sample's own buffer, so a byte that passed twice would be two higher: "abc"
    // must arrive as "bcd", not "cde". A byte of 0xFF wraps to 0. Returning S_FALSE keeps the
    // sample from going downstream, yet the source still sees S_OK from its delivery.
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        for (LONG i = 0; i < sample->GetActualDataLength(); ++i) {
            ++data[i];
        }
        // An empty sample is dropped.
        return sample->GetActualDataLength() == 0 ? S_FALSE : S_OK;
    }
    static ComPtr<IBaseFilter> Make() { return MakeFilter<CIncrement>(); }
};

// A deck: records what comes in on "In" and plays a stream out on "Out", the two unrelated.
class CDeck final : public CBaseFilter {
public:
    explicit CDeck(HRESULT* hr)
        : CBaseFilter(u"Deck", nullptr, &m_lock, GUID_NULL, hr), m_in(this, &m_lock, hr),
          m_out(this, &m_lock, hr) {}
    int GetPinCount() override { return 2; }
    // Must agree with GetPinCount: 0 is the input, 1 the output, anything else has no pin. The
    // casts give both branches of the conditional one pointer type.
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_in) : n == 1 ? static_cast<CBasePin*>(&m_out) : nullptr;
    }
    static ComPtr<IBaseFilter> Make() { return MakeFilter<CDeck>(); }

private:
    // Shared by both pins, so the input takes exactly what the output offers. That makes the
    // deck's own input a possible partner for a stream that started at its output, which the loop
    // test relies on.
    static HRESULT TakesStreams(const CMediaType* type) {
        return type->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    class CIn final : public CBaseInputPin {
    public:
        CIn(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
            : CBaseInputPin(u"Deck input", filter, lock, hr, u"In") {}
        HRESULT CheckMediaType(const CMediaType* type) override { return TakesStreams(type); }
    };
    class COut final : public CBaseOutputPin {
    public:
        COut(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
            : CBaseOutputPin(u"Deck output", filter, lock, hr, u"Out") {}
        HRESULT CheckMediaType(const CMediaType* type) override { return TakesStreams(type); }
        // One type is on offer, at position 0. A negative position is an error, while 1 and above
        // answer VFW_S_NO_MORE_ITEMS, a success code that ends the enumeration, so a caller can't
        // tell the end by a failure test.
        HRESULT GetMediaType(int position, CMediaType* type) override {
            if (position != 0) {
                return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
            }
            *type = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_NULL);
            return S_OK;
        }
        // Starts from a copy of the request, so the one field not set here, the prefix, stays as
        // asked for. The allocator's answer in actual isn't compared with the wish; only its
        // result code counts.
        HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
            ALLOCATOR_PROPERTIES wanted = *request;
            wanted.cBuffers = 1;
            wanted.cbBuffer = 4096;
            wanted.cbAlign = 1;
            ALLOCATOR_PROPERTIES actual{};
            return allocator->SetProperties(&wanted, &actual);
        }
    };

    // Declared ahead of the pins, which take its address: members are constructed in this order
    // and destroyed in reverse, so the lock outlives both pins. The filter and its pins all share
    // it.
    CCritSec m_lock;
    CIn m_in;
    COut m_out;
};

TEST(FilterGraph, TheBuiltInClassesAreMadeByClassIdentifier) {
    for (const CLSID* clsid : {&CLSID_FilterGraph, &CLSID_AsyncReader, &CLSID_NullRenderer,
                               &CLSID_SystemClock, &CLSID_SystemDeviceEnum}) {
        // IUnknown is supported by every COM object, so this checks creation by identifier and
        // nothing about what the class can do.
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()),
                  S_OK);
        EXPECT_TRUE(object);
    }
}

TEST(FilterGraph, SamplesGoThroughATransformIntoTheSinkAndTheRunCompletes) {
    const std::string dump = MakeScratchFolder("graph") + "/dump.bin";
    TestGraph graph;
    ASSERT_TRUE(graph.ok());
    ComPtr<IBaseFilter> source = MakeSource();
    ComPtr<IBaseFilter> transform = CIncrement::Make();
    ComPtr<IBaseFilter> sink = MakeSink(dump);
    ASSERT_EQ(graph.Add(source.get(), u"Source"), S_OK);
    // The clash of names is reported by a success code: the filter does join the graph, under a
    // changed name. The lookup below finds it as "Source 0001".
    ASSERT_EQ(graph.Add(transform.get(), u"Source"), VFW_S_DUPLICATE_NAME);
    ASSERT_EQ(graph.Add(sink.get(), u"Sink"), S_OK);
    ASSERT_EQ(graph.Connect(source.get(), transform.get()), S_OK);
    ASSERT_EQ(graph.Connect(transform.get(), sink.get()), S_OK);
    // The source's output is taken by now, so a second connection is refused and the first one
    // stays as it was.
    EXPECT_EQ(graph.Connect(source.get(), transform.get()), VFW_E_ALREADY_CONNECTED);
    ComPtr<IBaseFilter> found;
    EXPECT_EQ(graph.Graph()->FindFilterByName(u"Source 0001", found.Out()), S_OK);
    EXPECT_EQ(found.get(), transform.get());

    // Buffers can't be had before the graph leaves the stopped state, so this "abc" must not
    // appear in the dump; only the one pushed after Run does.
    EXPECT_EQ(Push(source.get(), "abc", 0, 10, 0), VFW_E_NOT_COMMITTED) << "nothing flows while stopped";
    ASSERT_EQ(graph.Run(), S_OK);
    // Connections can change only while the graph is stopped.
    EXPECT_EQ(graph.Connect(source.get(), sink.get()), VFW_E_NOT_STOPPED);
    ComPtr<IPushSource> push = PushOf(source.get());
    // Comes before the first sample, so it is the first line of the sink's log. Of its three
    // values the log shows only the start, 500.
    ASSERT_EQ(push->DeliverNewSegment(500, 900, 1.0), S_OK);
    ASSERT_EQ(Push(source.get(), "abc", 100, 200, PUSH_SYNC_POINT | PUSH_DISCONTINUITY), S_OK);
    // S_OK although nothing reaches the sink: the log read at the end has no line for the times
    // 200 to 300.
    ASSERT_EQ(Push(source.get(), "", 200, 300, 0), S_OK) << "dropped by the transform";
    ASSERT_EQ(Push(source.get(), "xy", 0, 0, PUSH_NO_TIMES | PUSH_TYPE_ATTACHED), S_OK);
    // The sample is far longer than the ones before it, and must arrive whole, as one log line of
    // 300000 bytes.
    ASSERT_EQ(Push(source.get(), std::string(300000, 'a'), 300, 400, 0), S_OK)
        << "past the first buffer size";
    ASSERT_EQ(push->DeliverEndOfStream(), S_OK);

    LONG code = 0;
    // Waiting for completion doesn't use up the event: WaitFor must still find EC_COMPLETE in the
    // queue afterwards, with S_OK as its first parameter.
    ASSERT_EQ(graph.Events()->WaitForCompletion(5000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    GraphEvent event{};
    ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, event));
    EXPECT_EQ(event.param1, S_OK);
    ASSERT_EQ(graph.Stop(), S_OK);

    // Read after Stop, when no more samples can come. The payloads are joined without gaps, each
    // byte one higher: "abc" gives "bcd", "xy" gives "yz", and the long run of 'a' becomes 'b'.
    EXPECT_EQ(ReadFileBytes(dump), "bcdyz" + std::string(300000, 'b'));
    // A sample's line holds its length, start, stop and flags. The pair pushed with PUSH_NO_TIMES
    // is logged with 0 for both times, and the end of the stream closes the log.
    EXPECT_EQ(ReadFileBytes(dump + ".txt"), "newsegment 500\n3 100 200 3\n2 0 0 12\n300000 300 400 0\neos\n");
}

// Two separate streams in one graph, ended one after the other. By default the graph holds back
// each renderer's EC_COMPLETE and sends a single one of its own after the last; with the handling
// cancelled, each renderer's event reaches the application as it is. The dumps' contents don't
// matter here, so both rounds write to the same paths.
TEST(FilterGraph, CompletionWaitsForEveryRendererUnlessItsDefaultHandlingIsCancelled) {
    const std::string folder = MakeScratchFolder("completion");
    for (bool cancelled : {false, true}) {
        TestGraph graph;
        ComPtr<IBaseFilter> first = MakeSource();
        ComPtr<IBaseFilter> second = MakeSource();
        ComPtr<IBaseFilter> firstSink = MakeSink(folder + "/a");
        ComPtr<IBaseFilter> secondSink = MakeSink(folder + "/b");
        graph.Add(first.get(), u"A");
        graph.Add(second.get(), u"B");
        graph.Add(firstSink.get(), u"A sink");
        graph.Add(secondSink.get(), u"B sink");
        ASSERT_EQ(graph.Connect(first.get(), firstSink.get()), S_OK);
        ASSERT_EQ(graph.Connect(second.get(), secondSink.get()), S_OK);
        if (cancelled) {
            // Done before Run, so that even the first renderer's completion is passed on
            // unhandled.
            graph.Events()->CancelDefaultHandling(EC_COMPLETE);
        }
        ASSERT_EQ(graph.Run(), S_OK);
        ASSERT_EQ(PushOf(first.get())->DeliverEndOfStream(), S_OK);
        GraphEvent event{};
        LONG code = 0;
        if (cancelled) {
            ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, event));
            // A renderer's own event names the filter it came from in its second parameter, which
            // shows whose stream has ended.
            EXPECT_EQ(event.param2, reinterpret_cast<LONG_PTR>(firstSink.get()));
        } else {
            // With one of two streams ended the wait must run out, and the queue must be empty as
            // well: the first completion is counted, not shown.
            EXPECT_EQ(graph.Events()->WaitForCompletion(50, &code), E_ABORT);
            EXPECT_FALSE(graph.NextEvent(event, 0));
        }
        ASSERT_EQ(PushOf(second.get())->DeliverEndOfStream(), S_OK);
        ASSERT_TRUE(graph.WaitFor(EC_COMPLETE, event));
        // The graph's combined event carries 0 in place of a filter, as it stands for all
        // renderers. Cancelled, the second event names the second sink.
        EXPECT_EQ(event.param2, cancelled ? reinterpret_cast<LONG_PTR>(secondSink.get()) : 0);
        // Exactly one event for this step: the combined event doesn't come on top of the
        // renderers' own, nor the other way round.
        EXPECT_FALSE(graph.NextEvent(event, 0));
        graph.Stop();
    }
}

TEST(FilterGraph, AnEndOfStreamWhilePausedCompletesAtTheNextRun) {
    const std::string dump = MakeScratchFolder("paused") + "/dump";
    TestGraph graph;
    ComPtr<IBaseFilter> source = MakeSource();
    ComPtr<IBaseFilter> sink = MakeSink(dump);
    graph.Add(source.get(), u"Source");
    graph.Add(sink.get(), u"Sink");
    ASSERT_EQ(graph.Connect(source.get(), sink.get()), S_OK);
    ASSERT_EQ(graph.Pause(), S_OK);
    // The sink accepts the end of the stream while paused but must keep it to itself; the 50 ms
    // wait below gives a premature event time to show up.
    ASSERT_EQ(PushOf(source.get())->DeliverEndOfStream(), S_OK);
    GraphEvent event{};
    EXPECT_FALSE(graph.NextEvent(event, 50));
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_TRUE(graph.WaitFor(EC_COMPLETE, event));
    OAFilterState state = 0;
    // Completion doesn't stop the graph: it stays running until someone calls Stop.
    EXPECT_EQ(graph.Control()->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
}

TEST(FilterGraph, RemovingAFilterDisconnectsBothEnds) {
    const std::string dump = MakeScratchFolder("remove") + "/dump";
    TestGraph graph;
    ComPtr<IBaseFilter> source = MakeSource();
    ComPtr<IBaseFilter> sink = MakeSink(dump);
    graph.Add(source.get(), u"Source");
    graph.Add(sink.get(), u"Sink");
    ASSERT_EQ(graph.Connect(source.get(), sink.get()), S_OK);
    ASSERT_EQ(graph.Graph()->RemoveFilter(sink.get()), S_OK);
    // The sink was the one removed, so the source's pin is asked: the far end of the connection
    // must have been let go too, not just the removed filter's.
    ComPtr<IPin> output;
    ASSERT_EQ(source->FindPin(u"Output", output.Out()), S_OK);
    ComPtr<IPin> peer;
    EXPECT_EQ(output->ConnectedTo(peer.Out()), VFW_E_NOT_CONNECTED);
    // The test still holds the sink, so the pointer is valid; the graph just doesn't know it any
    // more.
    EXPECT_EQ(graph.Graph()->RemoveFilter(sink.get()), VFW_E_NOT_FOUND);
    FILTER_INFO info{};
    ASSERT_EQ(sink->QueryFilterInfo(&info), S_OK);
    // Leaving the graph clears the filter's pointer to it. As it is null, there is no graph
    // reference to release after QueryFilterInfo.
    EXPECT_EQ(info.pGraph, nullptr);
    ComPtr<IPin> input;
    ASSERT_EQ(sink->FindPin(u"Input", input.Out()), S_OK);
    // Both pins are free and their types fitted before, so the only obstacle is that the sink is
    // no longer in the graph.
    EXPECT_EQ(graph.Graph()->ConnectDirect(output.get(), input.get(), nullptr), VFW_E_NOT_IN_GRAPH);
}

TEST(FilterGraph, TheNullRendererTakesAnyStreamAndCompletes) {
    TestGraph graph;
    ComPtr<IBaseFilter> source = MakeSource(MEDIASUBTYPE_MPEG2_PROGRAM);
    ComPtr<IBaseFilter> renderer = MakeNullRenderer();
    ASSERT_TRUE(renderer);
    graph.Add(source.get(), u"Source");
    graph.Add(renderer.get(), u"Null");
    ComPtr<IPin> output;
    ASSERT_EQ(source->FindPin(u"Output", output.Out()), S_OK);
    // No input is named: Render has to find the renderer among the filters already added.
    ASSERT_EQ(graph.Graph()->Render(output.get()), S_OK);
    ComPtr<IMediaSeeking> seeking = renderer.As<IMediaSeeking>(IID_IMediaSeeking);
    ASSERT_TRUE(seeking);
    LONGLONG duration = 0;
    // The renderer has IMediaSeeking even though the question can't be answered, so finding the
    // interface doesn't mean the stream can seek.
    EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL) << "the push source cannot seek";
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_EQ(Push(source.get(), "pack", 0, 1, 0), S_OK);
    EXPECT_EQ(PushOf(source.get())->DeliverEndOfStream(), S_OK);
    LONG code = 0;
    EXPECT_EQ(graph.Events()->WaitForCompletion(5000, &code), S_OK);
}

// The rendered pin goes past a free input upstream of it, which would close a loop, to the renderer.
TEST(FilterGraph, RenderPassesOverTheFiltersThatFeedThePin) {
    TestGraph graph;
    ComPtr<IBaseFilter> deck = CDeck::Make();
    ComPtr<IBaseFilter> transform = CIncrement::Make();
    ComPtr<IBaseFilter> renderer = MakeNullRenderer();
    ASSERT_TRUE(renderer);
    graph.Add(deck.get(), u"Deck");
    graph.Add(transform.get(), u"Increment");
    graph.Add(renderer.get(), u"Null");
    // The deck's output is picked by name. Its input "In" is left free on purpose, as the tempting
    // wrong choice for Render: it takes the same streams and its filter was added first.
    ASSERT_EQ(graph.Connect(deck.get(), transform.get(), u"Out"), S_OK);
    ComPtr<IPin> output;
    ASSERT_EQ(transform->FindPin(u"Output", output.Out()), S_OK);
    ASSERT_EQ(graph.Graph()->Render(output.get()), S_OK);
    ComPtr<IPin> peer;
    ASSERT_EQ(output->ConnectedTo(peer.Out()), S_OK);
    PIN_INFO info{};
    ASSERT_EQ(peer->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.pFilter, renderer.get());
    // QueryPinInfo hands out the filter with a reference, which the caller must release; the
    // comparison comes before that.
    info.pFilter->Release();
    ComPtr<IPin> deckInput;
    ASSERT_EQ(deck->FindPin(u"In", deckInput.Out()), S_OK);
    ComPtr<IPin> none;
    EXPECT_EQ(deckInput->ConnectedTo(none.Out()), VFW_E_NOT_CONNECTED);
}

TEST(AsyncReader, ReadsTheLoadedFileByByteRanges) {
    const std::string folder = MakeScratchFolder("async");
    std::string content(4000, '\0');
    const unsigned char pack[] = {0, 0, 1, 0xBA, 0x44};
    // The length is passed along because the bytes start with zeros, which would end a C string at
    // once. Five bytes replace five, so the content stays 4000 long.
    content.replace(0, 5, reinterpret_cast<const char*>(pack), 5);
    for (size_t i = 5; i < content.size(); ++i) {
        // The pattern repeats every 251 bytes, so a read from a slightly wrong offset shows up. At
        // 1000 it runs 247, 248, 249, 250, then 0 from 1004 on.
        content[i] = static_cast<char>(i % 251);
    }
    TestSupport::WriteFileBytes(folder + "/movie.mpg", content);

    ComPtr<IBaseFilter> reader;
    ASSERT_EQ(
        CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reader.OutVoid()),
        S_OK);
    ComPtr<IFileSourceFilter> load = reader.As<IFileSourceFilter>(IID_IFileSourceFilter);
    // A failed load must leave the reader fit for another: the next line loads a file into the
    // same object.
    EXPECT_EQ(load->Load(Wide(folder + "/missing.mpg").c_str(), nullptr), static_cast<HRESULT>(0x80070002u));
    ASSERT_EQ(load->Load(Wide(folder + "/movie.mpg").c_str(), nullptr), S_OK);
    ComPtr<IPin> output;
    ASSERT_EQ(reader->FindPin(u"Output", output.Out()), S_OK);
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(output->EnumMediaTypes(types.Out()), S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(types->Next(1, &type, &fetched), S_OK);
    EXPECT_EQ(type->majortype, MEDIATYPE_Stream);
    EXPECT_EQ(type->subtype, MEDIASUBTYPE_MPEG2_PROGRAM);
    // The enumerator gave the type to the caller, so both its format block and the structure
    // itself are freed here.
    DeleteMediaType(type);

    ComPtr<IAsyncReader> async = output.As<IAsyncReader>(IID_IAsyncReader);
    ASSERT_TRUE(async);
    LONGLONG total = 0;
    LONGLONG available = 0;
    ASSERT_EQ(async->Length(&total, &available), S_OK);
    EXPECT_EQ(total, 4000);
    BYTE bytes[10];
    ASSERT_EQ(async->SyncRead(1000, 10, bytes), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 10), content.substr(1000, 10));
    // Only 5 of the 10 bytes lie before the end at 4000. A short read is S_FALSE, a success code,
    // so a test for failure alone would miss it.
    EXPECT_EQ(async->SyncRead(3995, 10, bytes), S_FALSE);

    ALLOCATOR_PROPERTIES wanted{2, 1024, 1, 0};
    ComPtr<IMemAllocator> allocator;
    ASSERT_EQ(async->RequestAllocator(nullptr, &wanted, allocator.Out()), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    IMediaSample* sample = nullptr;
    // The reader takes byte positions as sample times, each byte being UNITS: this asks for bytes
    // 3500 to 4500. The 1000 bytes fit the 1024 byte buffer, but the file has just 500 of them.
    REFERENCE_TIME start = 3500 * UNITS;
    REFERENCE_TIME stop = 4500 * UNITS;
    ASSERT_EQ(allocator->GetBuffer(&sample, &start, &stop, 0), S_OK);
    // The 7 means nothing to the reader; it comes back with the finished request so that the
    // caller can match the two.
    ASSERT_EQ(async->Request(sample, 7), S_OK);
    IMediaSample* done = nullptr;
    DWORD_PTR user = 0;
    EXPECT_EQ(async->WaitForNext(1000, &done, &user), S_FALSE) << "clipped at the end of the file";
    EXPECT_EQ(done, sample);
    EXPECT_EQ(user, 7u);
    EXPECT_EQ(done->GetActualDataLength(), 500);
    // The one request has been collected, so nothing is left and a wait of 0 runs out at once.
    EXPECT_EQ(async->WaitForNext(0, &done, &user), VFW_E_TIMEOUT);

    // The same sample can go in again once it has been handed back, with its times still set.
    ASSERT_EQ(async->Request(sample, 8), S_OK);
    ASSERT_EQ(async->BeginFlush(), S_OK);
    EXPECT_EQ(async->WaitForNext(1000, &done, &user), VFW_E_WRONG_STATE);
    EXPECT_EQ(user, 8u) << "a flush hands the request back unread";
    // Requests are refused from BeginFlush until EndFlush. The refused sample isn't queued, so it
    // remains the test's to release.
    EXPECT_EQ(async->Request(sample, 9), VFW_E_WRONG_STATE);
    ASSERT_EQ(async->EndFlush(), S_OK);
    // One reference came from GetBuffer, and done is merely another pointer to the same sample, so
    // one Release returns the buffer. That comes before the allocator is decommitted.
    sample->Release();
    allocator->Decommit();
}

TEST(DeviceEnumerator, ListsTheStandInsOfACategory) {
    ComPtr<ICreateDevEnum> devices;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                               devices.OutVoid()),
              S_OK);
    ComPtr<IEnumMoniker> monikers;
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Out(), 0), S_FALSE);
    EXPECT_FALSE(monikers);

    DeviceStandIn camcorder;
    camcorder.friendlyName = u"DV Camcorder";
    camcorder.devicePath = u"\\\\?\\avc#dv";
    camcorder.clsid = CLSID_NullRenderer;
    // Runs when the moniker is bound to an object. It passes the requested interface on, and
    // borrows the null renderer as a filter that can be recognised by its class identifier.
    camcorder.create = [](REFIID iid, void** object) {
        return CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, iid, object);
    };
    const DWORD cookie = RegisterDeviceStandIn(CLSID_VideoInputDeviceCategory, camcorder);
    ASSERT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Out(), 0), S_OK);
    IMoniker* moniker = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(monikers->Next(1, &moniker, &fetched), S_OK);
    ComPtr<IMoniker> held(moniker);
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.OutVoid()), S_OK);
    VARIANT name;
    VariantInit(&name);
    ASSERT_EQ(bag->Read(u"FriendlyName", &name, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name.bstrVal), u"DV Camcorder");
    // Frees the string and empties the variant, so that it can be used for the next read.
    VariantClear(&name);
    EXPECT_EQ(bag->Read(u"Missing", &name, nullptr), E_INVALIDARG);
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.OutVoid()), S_OK);
    CLSID clsid{};
    filter->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_NullRenderer);
    EXPECT_EQ(monikers->Next(1, &moniker, &fetched), S_FALSE);

    // The registration was made outside the enumerator object and wouldn't end with it. Once
    // revoked by its cookie, the category is empty again for enumerators made from then on.
    RevokeDeviceStandIn(cookie);
    EXPECT_EQ(devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Out(), 0), S_FALSE);
}

} // namespace
} // namespace Velmora
