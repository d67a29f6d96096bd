// The marker filter from its server library: the registration and the version export, the control
// interface's answers, and the pass-through in a graph between a push source and a dump sink.
#include "AvCueScan/AvCueScanControl.h"

#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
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

ComPtr<IAvCueScanControl> ControlOf(const ComPtr<IBaseFilter>& filter) {
    return filter.As<IAvCueScanControl>(IID_IAvCueScanControl);
}

std::u16string PathOf(IAvCueScanControl* control, int kind) {
    char16_t buffer[kAvCueScanPathUnits] = {};
    EXPECT_EQ(control->GetOutputPath(kind, buffer), S_OK);
    return buffer;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

CMediaType ProgramStreamType() {
    CMediaType type(&MEDIATYPE_Stream);
    type.SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    return type;
}

TEST(AvCueScanRegistration, TheClassTableRegistersTheFilterWithItsPinsAndMerit) {
    ASSERT_EQ(RegisterServerFromPath(AVCUESCAN_MODULE, true), S_OK);
    RegisteredFilter registration;
    ASSERT_TRUE(ReadRegisteredFilter(CLSID_AvCueScan, registration));
    EXPECT_EQ(registration.name, u"AvCue Scan");
    EXPECT_EQ(registration.merit, 0x00200000u);
    ASSERT_EQ(registration.pins.size(), 2u);
    std::sort(registration.pins.begin(), registration.pins.end(),
              [](const RegisteredPin& a, const RegisteredPin& b) { return a.name < b.name; });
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
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(check(buffer), 0);
    EXPECT_STREQ(buffer, " zqmpsd.dll, version 0.5, 2002.11.1., for Orvex ");
    EXPECT_EQ(std::strlen(buffer) + 1, 49u);
    EXPECT_EQ(buffer[49], 'x');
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
        if (info.pFilter != nullptr) {
            info.pFilter->Release();
        }
    }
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
    EXPECT_EQ(control->SetOutputPath(2, std::u16string(260, u'b').c_str()), E_INVALIDARG);
    EXPECT_EQ(PathOf(control.get(), 2), base);
    EXPECT_EQ(control->SetOutputPath(2, longest.c_str()), S_OK);
    EXPECT_EQ(PathOf(control.get(), 2), longest);
    EXPECT_EQ(PathOf(control.get(), 0), base + u".nlfr");
    EXPECT_EQ(PathOf(control.get(), 1), base + u".nlbm");
    char16_t buffer[kAvCueScanPathUnits];
    EXPECT_EQ(control->GetOutputPath(3, buffer), E_INVALIDARG);
    EXPECT_EQ(control->GetOutputPath(-1, buffer), E_INVALIDARG);
    EXPECT_EQ(control->GetOutputPath(0, nullptr), E_POINTER);
    // Kind 4 resets every slot whatever its path says.
    EXPECT_EQ(control->SetOutputPath(4, u"ignored"), S_OK);
    EXPECT_EQ(PathOf(control.get(), 0), u"AvCue.Nlfr");
    EXPECT_EQ(PathOf(control.get(), 1), u"AvCue.Nlbm");
    EXPECT_EQ(PathOf(control.get(), 2), u"AvCue");

    for (int code : {0, 9, -1}) {
        EXPECT_EQ(control->SetFrameRateCode(code), E_INVALIDARG) << code;
    }
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(control->SetFrameRateCode(code), S_OK) << code;
    }
    EXPECT_EQ(control->SetProgramStart(nullptr), E_POINTER);
    EXPECT_EQ(control->AddFlagEvent(nullptr, 1), E_POINTER);
    EXPECT_EQ(control->Reserved(1, 2, 3), S_FALSE);
    // Properties of the types the bookmark side file stores; a date is refused.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DATE;
    value.date = 45000.5;
    EXPECT_EQ(control->PutProperty(5, value), E_INVALIDARG);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"Title text");
    EXPECT_EQ(control->PutProperty(5, value), S_OK);
    VariantClear(&value);
    value.vt = VT_I4;
    value.lVal = 1;
    EXPECT_EQ(control->PutProperty(402, value), S_OK);
    const int64_t when = 10'000'000;
    EXPECT_EQ(control->AddFlagEvent(&when, 1), S_OK);
    // Without a run the events are taken and nothing happens.
    EXPECT_EQ(control->NoteStatusEvent(2), S_OK);
    EXPECT_EQ(control->NoteFlagEvent(1), S_OK);
}

// A push source, the filter and a dump sink on its bypass.
class ScanRig {
public:
    ScanRig() {
        scan = FilterFromModule(AVCUESCAN_MODULE, CLSID_AvCueScan);
        folder = TestSupport::MakeScratchFolder("avcuescan");
        const CMediaType type = ProgramStreamType();
        if (!scan || !graph.ok() || FAILED(CreatePushSource(type, source.Out())) ||
            FAILED(CreateDumpSink(Os::Utf8ToUtf16(folder + "/out"), sink.Out()))) {
            return;
        }
        push = ComPtr<IBaseFilter>(source).As<IPushSource>(IID_IPushSource);
        graph.Add(source.get(), u"source");
        graph.Add(scan.get(), u"scan");
        graph.Add(sink.get(), u"sink");
    }
    HRESULT ConnectInput() {
        const CMediaType type = ProgramStreamType();
        return graph.Connect(source.get(), scan.get(), u"Output", u"PS Input", &type);
    }
    HRESULT ConnectOutput() { return graph.Connect(scan.get(), sink.get(), u"Bypass Pin", u"Input"); }
    std::string Delivered() const { return Bytes(folder + "/out"); }
    std::string Log() const { return Bytes(folder + "/out.txt"); }

    TestGraph graph;
    ComPtr<IBaseFilter> scan, source, sink;
    ComPtr<IPushSource> push;
    std::string folder;
};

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
    EXPECT_EQ(control->SetOutputPath(0, u"x"), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetFrameRateCode(4), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetBoundaryDetection(TRUE), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->SetProgramStart(&start), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->PutProperty(1, value), VFW_E_NOT_STOPPED);
    EXPECT_EQ(control->AddFlagEvent(&start, 1), VFW_E_NOT_STOPPED);
    EXPECT_EQ(PathOf(control.get(), 0), u"AvCue.Nlfr");

    std::string sent;
    for (int i = 0; i < 3; ++i) {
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
    EXPECT_TRUE(rig.graph.WaitFor(EC_COMPLETE, event));
    EXPECT_EQ(rig.graph.Stop(), S_OK);
    EXPECT_EQ(rig.Delivered(), sent);
    EXPECT_EQ(rig.Log(), "70000 0 0 4\n70000 0 0 4\n70000 0 0 4\neos\n");
    EXPECT_EQ(control->SetFrameRateCode(3), S_OK);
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
    ASSERT_EQ(input->ConnectedTo(upstream.Out()), S_OK);
    ASSERT_EQ(rig.graph.Graph()->Disconnect(upstream.get()), S_OK);
    ASSERT_EQ(rig.graph.Graph()->Disconnect(input.get()), S_OK);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(rig.scan->Pause(), S_OK);
        ASSERT_EQ(rig.scan->Pause(), S_OK);
        ASSERT_EQ(rig.scan->Stop(), S_OK);
    }
    EXPECT_EQ(rig.Log(), "eos\neos\n");
}

} // namespace
} // namespace Velmora
