// The marker filter from its server library: the registration and the version export, the control
// interface's answers, and the pass-through in a graph between a push source and a dump sink.
#include "AvCueScan/AvCueScanControl.h"
#include "ScanRig.h"

#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"
#include "os/Path.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using namespace CueFilterTest;

// The buffer starts zeroed, so a failed call gives an empty string, not stray characters. EXPECT
// is used because gtest's ASSERT macros cannot return from a function that has a result.
std::u16string PathOf(IAvCueScanControl* control, int kind) {
    char16_t buffer[kAvCueScanPathUnits] = {};
    EXPECT_EQ(control->GetOutputPath(kind, buffer), S_OK);
    return buffer;
}

TEST(AvCueScanRegistration, TheClassTableRegistersTheFilterWithItsPinsAndMerit) {
    // The flag chooses between registering (true) and unregistering (false). The test ends with
    // the second, so the registration does not outlast a passing run.
    ASSERT_EQ(RegisterServerFromPath(AVCUESCAN_MODULE, true), S_OK);
    RegisteredFilter registration;
    ASSERT_TRUE(ReadRegisteredFilter(CLSID_AvCueScan, registration));
    EXPECT_EQ(registration.name, u"AvCue Scan");
    // This value is DirectShow's MERIT_DO_NOT_USE: automatic graph building passes the filter
    // over, and an application has to add it itself.
    EXPECT_EQ(registration.merit, 0x00200000u);
    ASSERT_EQ(registration.pins.size(), 2u);
    // Sorting by name makes the indexes below independent of the order in which the pins are read
    // back.
    std::sort(registration.pins.begin(), registration.pins.end(),
              [](const RegisteredPin& a, const RegisteredPin& b) { return a.name < b.name; });
    // The registered names differ from those of the live pins, which call themselves "PS Input"
    // and "Bypass Pin" when enumerated.
    EXPECT_EQ(registration.pins[0].name, u"Input");
    EXPECT_EQ(registration.pins[0].connectsToPin, u"Output");
    EXPECT_FALSE(registration.pins[0].output);
    EXPECT_EQ(registration.pins[1].name, u"Output");
    EXPECT_EQ(registration.pins[1].connectsToPin, u"Input");
    EXPECT_TRUE(registration.pins[1].output);
    for (const RegisteredPin& pin : registration.pins) {
        EXPECT_FALSE(pin.rendered);
        EXPECT_FALSE(pin.zero);
        EXPECT_FALSE(pin.many);
        EXPECT_TRUE(pin.mediaTypes.empty());
    }
    EXPECT_EQ(RegisterServerFromPath(AVCUESCAN_MODULE, false), S_OK);
    EXPECT_FALSE(ReadRegisteredFilter(CLSID_AvCueScan, registration));
}

TEST(AvCueScanFilter, TheVersionExportWritesItsTextAndAnswersZero) {
    void* library = dlopen(AVCUESCAN_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto check = reinterpret_cast<ZqmpsdCheckVersionFunction>(dlsym(library, "ZQMPSDGlobalCheckVersion"));
    ASSERT_NE(check, nullptr);
    char buffer[64];
    // The fill shows how far the export writes. The text and its terminator take 49 bytes, indexes
    // 0 to 48, so index 49 must still hold an 'x'.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(check(buffer), 0);
    EXPECT_STREQ(buffer, " zqmpsd.dll, version 0.5, 2002.11.1., for Orvex ");
    EXPECT_EQ(std::strlen(buffer) + 1, 49u);
    EXPECT_EQ(buffer[49], 'x');
    // The library is unloaded last because `check` points into it.
    dlclose(library);
}

TEST(AvCueScanFilter, ThePinsAreTheInputAndTheBypassAndAlwaysTwo) {
    ComPtr<IBaseFilter> filter = FilterFromModule(AVCUESCAN_MODULE, CLSID_AvCueScan);
    ASSERT_TRUE(filter);
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(pins.Out()), S_OK);
    std::vector<std::u16string> names;
    std::vector<PIN_DIRECTION> directions;
    for (ComPtr<IPin> pin; pins->Next(1, pin.Out(), nullptr) == S_OK;) {
        PIN_INFO info{};
        ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
        names.emplace_back(info.achName);
        directions.push_back(info.dir);
        // QueryPinInfo hands out a counted reference to the owning filter. Without this release
        // the filter would outlive the test.
        if (info.pFilter != nullptr) {
            info.pFilter->Release();
        }
    }
    // The order matters as well as the names: the input is enumerated first. Nothing is connected
    // at this point, so both pins exist from the start.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"PS Input", u"Bypass Pin"}));
    EXPECT_EQ(directions, (std::vector<PIN_DIRECTION>{PINDIR_INPUT, PINDIR_OUTPUT}));
    // Before the input is connected the bypass has no type to offer or take.
    ComPtr<IPin> bypass;
    ASSERT_EQ(filter->FindPin(u"Bypass Pin", bypass.Out()), S_OK);
    CMediaType type = ProgramStreamType();
    EXPECT_NE(bypass->QueryAccept(&type), S_OK);
}

TEST(AvCueScanFilter, OutputPathsFrameRateCodesAndTheReservedCall) {
    ComPtr<IBaseFilter> filter = FilterFromModule(AVCUESCAN_MODULE, CLSID_AvCueScan);
    ComPtr<IAvCueScanControl> control = ControlOf(filter);
    ASSERT_TRUE(control);
    // These are the defaults of a new filter, one for each of the three path slots. Kind 4 has to
    // bring back the same three further down.
    EXPECT_EQ(PathOf(control.get(), 0), u"AvCue.Nlfr");
    EXPECT_EQ(PathOf(control.get(), 1), u"AvCue.Nlbm");
    EXPECT_EQ(PathOf(control.get(), 2), u"AvCue");

    const std::u16string base = u"/rec/show";
    EXPECT_EQ(control->SetOutputPath(0, (base + u".nlfr").c_str()), S_OK);
    EXPECT_EQ(control->SetOutputPath(1, (base + u".nlbm").c_str()), S_OK);
    EXPECT_EQ(control->SetOutputPath(2, base.c_str()), S_OK);
    // Kind 3 and negative kinds change nothing; above 4 is refused; a null path before anything.
    struct PathCase {
        int kind;
        const char16_t* path;
        HRESULT answer;
    };
    // The last row shows that the null check comes before the reset: kind 4 with a null path is
    // refused, and the slots keep the paths set above.
    const PathCase cases[] = {{3, u"other", S_OK},
                              {-1, u"other", S_OK},
                              {5, u"other", E_INVALIDARG},
                              {0, nullptr, E_POINTER},
                              {4, nullptr, E_POINTER}};
    for (const PathCase& c : cases) {
        EXPECT_EQ(control->SetOutputPath(c.kind, c.path), c.answer) << c.kind;
    }
    // A path that does not fit its 260-character slot with the terminator is refused, never cut.
    const std::u16string longest(259, u'a');
    // 260 characters and a terminator need 261 places, one too many, and the slot keeps its old
    // path. The 259 characters of `longest` fill the 260 places exactly.
    EXPECT_EQ(control->SetOutputPath(2, std::u16string(260, u'b').c_str()), E_INVALIDARG);
    EXPECT_EQ(PathOf(control.get(), 2), base);
    EXPECT_EQ(control->SetOutputPath(2, longest.c_str()), S_OK);
    EXPECT_EQ(PathOf(control.get(), 2), longest);
    // The long path went into slot 2, and its neighbours must be untouched.
    EXPECT_EQ(PathOf(control.get(), 0), base + u".nlfr");
    EXPECT_EQ(PathOf(control.get(), 1), base + u".nlbm");
    char16_t buffer[kAvCueScanPathUnits];
    // Reading is stricter than setting: kinds 3 and -1 were accepted without effect by
    // SetOutputPath but are refused here.
    EXPECT_EQ(control->GetOutputPath(3, buffer), E_INVALIDARG);
    EXPECT_EQ(control->GetOutputPath(-1, buffer), E_INVALIDARG);
    EXPECT_EQ(control->GetOutputPath(0, nullptr), E_POINTER);
    // Kind 4 resets every slot whatever its path says.
    EXPECT_EQ(control->SetOutputPath(4, u"ignored"), S_OK);
    EXPECT_EQ(PathOf(control.get(), 0), u"AvCue.Nlfr");
    EXPECT_EQ(PathOf(control.get(), 1), u"AvCue.Nlbm");
    EXPECT_EQ(PathOf(control.get(), 2), u"AvCue");

    // The accepted range is 1 to 8, so this tries the values just outside both ends, and the next
    // loop covers the whole range.
    for (int code : {0, 9, -1}) {
        EXPECT_EQ(control->SetFrameRateCode(code), E_INVALIDARG) << code;
    }
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(control->SetFrameRateCode(code), S_OK) << code;
    }
    EXPECT_EQ(control->SetProgramStart(nullptr), E_POINTER);
    EXPECT_EQ(control->AddFlagEvent(nullptr, 1), E_POINTER);
    // S_FALSE counts as a success to the SUCCEEDED macro, so the exact code is compared.
    EXPECT_EQ(control->Reserved(1, 2, 3), S_FALSE);
    // Properties of the types the bookmark side file stores; a date is refused.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DATE;
    value.date = 45000.5;
    EXPECT_EQ(control->PutProperty(5, value), E_INVALIDARG);
    // Overwriting the type without a clear is fine here, since a date owns no memory. The string
    // set next does, and is released with VariantClear before the variant is used again.
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"Title text");
    EXPECT_EQ(control->PutProperty(5, value), S_OK);
    VariantClear(&value);
    value.vt = VT_I4;
    value.lVal = 1;
    EXPECT_EQ(control->PutProperty(402, value), S_OK);
    // Times are in units of 100 ns, so this is one second.
    const int64_t when = 10'000'000;
    EXPECT_EQ(control->AddFlagEvent(&when, 1), S_OK);
    // Without a run the events are taken and nothing happens.
    EXPECT_EQ(control->NoteStatusEvent(2), S_OK);
    EXPECT_EQ(control->NoteFlagEvent(1), S_OK);
}

TEST(AvCueScanFilter, SamplesPassUnchangedAndSettingsWaitForTheStop) {
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    ASSERT_EQ(rig.ConnectOutput(), S_OK);
    ComPtr<IAvCueScanControl> control = ControlOf(rig.scan);
    ASSERT_TRUE(control);
    ASSERT_EQ(rig.graph.Run(), S_OK);

    const int64_t start = 0;
    VARIANT value{};
    // While the graph runs, each of these six setters is refused with the same code. Reading a
    // path stays possible, and the answer shows that "x" was not stored.
    EXPECT_EQ(control->SetOutputPath(0, u"x"), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetFrameRateCode(4), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetBoundaryDetection(TRUE), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetProgramStart(&start), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->PutProperty(1, value), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->AddFlagEvent(&start, 1), VFW_E_NOT_STOPPED);
    EXPECT_EQ(PathOf(control.get(), 0), Os::Utf8ToUtf16(rig.folder + "/rec.nlfr"));

    std::string sent;
    for (int i = 0; i < 3; ++i) {
        // Each sample has its own fill byte, so a swapped or repeated one would show in the
        // comparison. No two zero bytes stand together, so the data holds no 00 00 01 start code
        // and yields no picture.
        std::string sample(70000, static_cast<char>(i + 1));
        sample[0] = 0;
        EXPECT_EQ(rig.push->Deliver(reinterpret_cast<const BYTE*>(sample.data()),
                                    static_cast<LONG>(sample.size()), 0, 0, PUSH_NO_TIMES),
                  S_OK);
        sent += sample;
        // An empty sample is neither delivered nor counted.
        EXPECT_EQ(rig.push->Deliver(reinterpret_cast<const BYTE*>(sample.data()), 0, 0, 0, PUSH_NO_TIMES),
                  S_OK);
    }
    rig.push->DeliverEndOfStream();
    GraphEvent event{};
    // Waiting for the completion before Stop makes sure that the end of stream has got through to
    // the sink.
    EXPECT_TRUE(rig.graph.WaitFor(EC_COMPLETE, event));
    EXPECT_EQ(rig.graph.Stop(), S_OK);
    EXPECT_EQ(rig.Delivered(), sent);
    // Six deliveries leave three sample lines, because the empty samples never reach the sink.
    EXPECT_EQ(rig.Log(), "70000 0 0 4\n70000 0 0 4\n70000 0 0 4\neos\n");
    // The setter that was refused during the run is accepted again once the graph has stopped.
    EXPECT_EQ(control->SetFrameRateCode(3), S_OK);

    // The side files: no picture, so no record in the thumbnail file and only their heads.
    const SideFile thumbnails = ReadSideFile(rig.folder + "/rec.nlfr");
    // The files are read after the stop, when the writers have closed them. With no record
    // appended, size and count stay 0 and the file ends with its heads.
    EXPECT_EQ(thumbnails.bytes, 112u);
    ASSERT_TRUE(thumbnails.contents.hasTypeDirectory);
    ASSERT_EQ(thumbnails.contents.typeDirectory.Entries().size(), 1u);
    EXPECT_EQ(thumbnails.contents.typeDirectory.Entries()[0].m_width, 80u);
    EXPECT_EQ(thumbnails.contents.data.Stream(), 1u);
    EXPECT_EQ(thumbnails.contents.data.Size(), 0u);
    EXPECT_EQ(thumbnails.contents.data.Count(), 0u);
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    EXPECT_EQ(bookmarks.bytes, 298u);
    // Property 400 counts the bytes taken: 3 x 70000 = 210000, with nothing added for the empty
    // samples. 401 is the length reached in milliseconds, 0 without a picture. 144 and 134 gather
    // the flag and status events, and none came.
    EXPECT_EQ(bookmarks.properties, (std::vector<std::pair<uint32_t, int64_t>>{
                                        {401, 0}, {11181, 2}, {400, 210000}, {144, 0}, {134, 0}}));
    ASSERT_EQ(bookmarks.contents.typeDirectory.Entries().size(), 6u);
    // This is the order of the AddEntry calls in CBookmarkFileWriter::Open. The first three
    // entries carry a picture size and an extra of 0; the last three have no size and an extra of
    // 0xFFFFFFFF.
    const uint16_t kinds[] = {5, 3, 2, 8, 6, 7};
    for (size_t i = 0; i < 6; ++i) {
        const CTypeDirectoryEntry& entry = bookmarks.contents.typeDirectory.Entries()[i];
        EXPECT_EQ(entry.m_kind, kinds[i]);
        EXPECT_EQ(entry.m_extra, i < 3 ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(entry.m_width, i < 3 ? 80u : 0u);
    }
    EXPECT_EQ(bookmarks.contents.data.Stream(), 0u);
    EXPECT_EQ(bookmarks.contents.data.Count(), 0u);
}

TEST(AvCueScanFilter, TheOwnersPropertiesAndFlagEventsServeOneRun) {
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 720;
    // Properties and flag events are handed over while the graph is stopped, since a running
    // filter refuses them. They wait for the next run.
    ASSERT_EQ(rig.control->PutProperty(20, value), S_OK);
    const int64_t when = 30'000'000;
    ASSERT_EQ(rig.control->AddFlagEvent(&when, 0x11), S_OK);
    for (int round = 0; round < 2; ++round) {
        // Both rounds write to the same path. Opening for the second run makes the file anew, so
        // whatever is found in round 1 was written in round 1.
        ASSERT_EQ(rig.graph.Run(), S_OK);
        ASSERT_EQ(rig.graph.Stop(), S_OK);
        const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
        if (round == 0) {
            // The five properties the filter writes by itself are followed by the owner's, which
            // is why it is looked for at the back.
            EXPECT_EQ(bookmarks.properties.size(), 6u);
            EXPECT_EQ(bookmarks.properties.back(), (std::pair<uint32_t, int64_t>{20, 720}));
            ASSERT_EQ(bookmarks.contents.records.size(), 1u);
            EXPECT_EQ(bookmarks.contents.records[0].m_kind, 3u);
            EXPECT_EQ(bookmarks.contents.records[0].m_time, when);
            // The event's value is stored as four bytes, lowest first.
            EXPECT_EQ(bookmarks.contents.records[0].m_payload, (std::vector<uint8_t>{0x11, 0, 0, 0}));
            // The record takes 24 bytes, 20 of head and 4 of payload. The remaining 28 are counted
            // once, on top of the records.
            EXPECT_EQ(bookmarks.contents.data.Size(), 28u + 24);
            EXPECT_EQ(bookmarks.contents.data.Count(), 1u);
        } else {
            // Given for one run only.
            EXPECT_EQ(bookmarks.properties.size(), 5u);
            EXPECT_TRUE(bookmarks.contents.records.empty());
        }
    }
}

TEST(AvCueScanFilter, WithoutABypassTheSamplesAreStillTaken) {
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    ASSERT_EQ(rig.graph.Run(), S_OK);
    // The fill has no zero byte, so no start code can be found in it and the run stays without
    // pictures.
    const std::vector<uint8_t> sample(1000, 0x47);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.push->Deliver(sample.data(), static_cast<LONG>(sample.size()), 0, 0, PUSH_NO_TIMES),
                  S_OK);
    }
    ASSERT_EQ(rig.graph.Stop(), S_OK);
    // The sink was never connected, so its log stays empty although both deliveries succeeded.
    EXPECT_EQ(rig.Log(), "");
    const SideFile bookmarks = ReadSideFile(rig.folder + "/rec.nlbm");
    ASSERT_EQ(bookmarks.properties.size(), 5u);
    // Bytes are counted with or without a bypass: 2 x 1000 = 2000.
    EXPECT_EQ(bookmarks.properties[2], (std::pair<uint32_t, int64_t>{400, 2000}));
    EXPECT_EQ(bookmarks.properties[1], (std::pair<uint32_t, int64_t>{11181, 2}));
}

TEST(AvCueScanFilter, ABookmarkPathThatCannotBeMadeFailsThePause) {
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    // A folder path below a file cannot be made.
    std::ofstream(rig.folder + "/plain") << "x";
    ASSERT_EQ(rig.control->SetOutputPath(1, Os::Utf8ToUtf16(rig.folder + "/plain/rec.nlbm").c_str()), S_OK);
    // The filter is paused directly, not through the graph, so its own answer can be compared with
    // the event below.
    const HRESULT hr = rig.scan->Pause();
    EXPECT_TRUE(FAILED(hr));
    // The variable starts with a wrong state, so the check cannot pass by a value that GetState
    // never wrote.
    FILTER_STATE state = State_Running;
    EXPECT_EQ(rig.scan->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    std::vector<GraphEvent> events;
    GraphEvent event{};
    // A timeout of 0 empties the queue without waiting. All events are kept because the test needs
    // the number of aborts, not just the first.
    while (rig.graph.NextEvent(event, 0)) {
        events.push_back(event);
    }
    // Exactly one abort is required, and this must be an ASSERT: with none, the search below would
    // give the end iterator, which must not be dereferenced.
    ASSERT_EQ(std::count_if(events.begin(), events.end(),
                            [](const GraphEvent& e) { return e.code == EC_ERRORABORT; }),
              1);
    const auto abort = std::find_if(events.begin(), events.end(),
                                    [](const GraphEvent& e) { return e.code == EC_ERRORABORT; });
    // The failure to open travels in the event's first parameter and equals what Pause answered.
    EXPECT_EQ(static_cast<HRESULT>(abort->param1), hr);
    // The thumbnail file was complete when the bookmark file failed. It stays on disk with its
    // heads, as after a run without pictures.
    const SideFile thumbnails = ReadSideFile(rig.folder + "/rec.nlfr");
    EXPECT_EQ(thumbnails.bytes, 112u);
    EXPECT_EQ(thumbnails.contents.data.Size(), 0u);
    EXPECT_EQ(thumbnails.contents.data.Count(), 0u);
}

TEST(AvCueScanFilter, AnUnconnectedInputEndsTheStreamDownstreamOnceAStop) {
    ScanRig rig;
    ASSERT_TRUE(rig.push);
    // The bypass takes only the input's type: the input first.
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    ASSERT_EQ(rig.ConnectOutput(), S_OK);
    ComPtr<IPin> input;
    ASSERT_EQ(rig.scan->FindPin(u"PS Input", input.Out()), S_OK);
    ComPtr<IPin> upstream;
    // The upstream pin is asked for while the connection still exists. Disconnect works on one pin
    // at a time, so both ends are taken apart.
    ASSERT_EQ(input->ConnectedTo(upstream.Out()), S_OK);
    ASSERT_EQ(rig.graph.Graph()->Disconnect(upstream.get()), S_OK);
    ASSERT_EQ(rig.graph.Graph()->Disconnect(input.get()), S_OK);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(rig.scan->Pause(), S_OK);
        // The second Pause finds the filter already paused and must not send another end of
        // stream. Two rounds with two pauses each therefore log two lines, not four, and the Stop
        // between them lets the next round send its own.
        ASSERT_EQ(rig.scan->Pause(), S_OK);
        ASSERT_EQ(rig.scan->Stop(), S_OK);
    }
    EXPECT_EQ(rig.Log(), "eos\neos\n");
}

} // namespace
} // namespace Velmora
