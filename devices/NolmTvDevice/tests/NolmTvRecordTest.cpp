// The TV device object and the record graph over SimTv's tuner and a channel information folder and
// registry of the test's own: the object's items, its cached information, the recording-parameter
// sets collected once through a record graph and read from the device's key afterwards, the tuner's
// owner, a tuner that cannot be read; the recorder converter's player, output and tuner faces over
// one short recording; a short recording with its index and side files as their
// readers take them, the capsule format, a destination without a path, the refusals, and the
// errors of the writers and the source as converter events and memory-stream end reasons.
#include "ChannelFolder.h"
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"
#include "NolmHalHardware.h"
#include "NolmRecParamTranslation.h"
#include "NolmRecordGraph.h"
#include "NolmTvDeviceObject.h"
#include "NolmTvDeviceRecorder.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"
#include "nlmemsrc/NolmMemoryWriter.h"
#include "objectfile/PropertyList.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDvd.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Sets up a simulated tuner, a registry and a core manager for each test, then drives the device
// object, the record graph and the recorder converter over them. The fixture writes the tuner's
// description as a text scenario, and a test can replace that text before it opens the next
// object. Property bags carry everything in and out: one describes the tuner and its client,
// another the destination's numbers and path. Recordings run in real time, so the tests poll a
// position or wait for an event with a 30 second limit, and look at the written files once the
// graph is closed.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora::NolmDevices::RecordTesting {
namespace {

// Never called: CreateObjectFromLibrary takes its address in SetUp.
void CoreAnchor() {}

// The text after the braces, T, is the same as the name line in kTuner; a change to one has to be
// made in the other.
constexpr char16_t kDeviceName[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T";
// The common head of the scenarios. It ends with a newline because the stream line is appended
// directly after it, and it has no bitrates line, so the callers add their own.
constexpr char kTuner[] = "[tuner]\nname = T\nbands = 0 0 1, 0 0 0x120\nsupported = 1\nstandards = 0x10\n"
                          "channels = 0 200\nfrequencies = 44000000 870000000 62500\ncapabilities = 0x48\n"
                          "audioin = 8 4 0x10; 1 1 0\naudioout = 8 4; 2 0x10\nstreamtypes = 1, 2\n";

// The converter events it hears, with their values.
class Events final : public NolmUnknown<INolmConverterCallback> {
public:
    Events() : NolmMulti(IID_INolmConverterCallback) {}
    // Takes the lock because events may arrive on another thread than the one that waits. A value
    // that is not VT_I4 is kept as 0, so a test can still wait for the event itself.
    HRESULT OnConverterEvent(void*, LONG event, LONG, VARIANT value) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_heard.emplace_back(event, value.vt == VT_I4 ? value.lVal : 0);
        m_changed.notify_all();
        return S_OK;
    }
    // The value of the first `event` (30 s at most); nothing when it never came.
    std::optional<LONG> WaitFor(LONG event) {
        std::unique_lock<std::mutex> guard(m_lock);
        std::optional<LONG> value;
        // The predicate searches the whole history from its start, so an event that came before
        // the wait is found at once, and a wake-up for some other event just leads to another
        // wait. The lambda runs with the lock held, which makes its reading of m_heard sound.
        m_changed.wait_for(guard, std::chrono::seconds(30), [&] {
            for (const auto& [heard, number] : m_heard) {
                if (heard == event) {
                    value = number;
                    return true;
                }
            }
            return false;
        });
        return value;
    }

private:
    // Guards m_heard; m_changed is signalled after each addition.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<LONG, LONG>> m_heard;
};

// Goes from the last byte down to the first, shifting what it has by 8 bits each time. For the two
// bytes 10 01 (hex) it takes 01, then 10, and gives 0x0110. The caller must make sure that at +
// size lies within the text, and size may be 8 at most for the result to fit.
uint64_t LittleEndian(const std::string& bytes, size_t at, size_t size) {
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// What ffprobe says of the file: its streams' codecs and its format, one a line ("" when it cannot
// read it).
std::string Probe(const std::string& path) {
    const std::string out = path + ".probe";
    // An answer left from an earlier call must not be taken for this one's. The options nw=1 and
    // nk=1 leave bare values without section lines or key names, which is why the tests can
    // compare the whole text.
    std::remove(out.c_str());
    if (TestSupport::RunProgramForStatus({"ffprobe", "-v", "error", "-show_entries",
                                          "stream=codec_name:format=format_name", "-of", "default=nw=1:nk=1", path},
                                         out) != 0) {
        return "";
    }
    return TestSupport::ReadFileBytes(out);
}

// GoogleTest builds a new fixture object for each test, so the folder, the scenario and the core
// belong to one test alone. The device, the graph and the recorder are made by the tests
// themselves, which lets a test change the scenario before it opens one.
class TvRecordTest : public ::testing::Test {
protected:
    // The OpenMP run time that the marker filter's decoders bring in keeps a block for each thread
    // that used it; held in the process, it never counts as lost when the filter's module is unloaded.
    static void SetUpTestSuite() { dlopen("libgomp.so.1", RTLD_NOW | RTLD_NODELETE); }
    // The order matters: the registry variable is set before the key is created in that registry,
    // and the scenario file exists before VELMORA_SIMTV names it. A failed ASSERT here makes
    // GoogleTest skip the test body, so the tests can rely on m_core.
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("tvrecord");
        setenv("VELMORA_REGISTRY_DIR", m_folder.c_str(), 1);
        m_scenario = m_folder + "/tuners";
        Scenario("bitrates = 4000000, 6000000\n");
        setenv("VELMORA_SIMTV", m_scenario.c_str(), 1);
        const std::string channel = "<chdb><ch><guid>dddddddd-1111-2222-3333-444444444444</guid></ch></chdb>";
        MakeChannelFolder(m_folder, channel, channel);
        ASSERT_EQ(Os::RegistryStore(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                    Os::RegistryStore::Access::ReadWrite)
                      .CreateKey(kTvDeviceKey),
                  Os::RegistryStatus::Success)
            << "the platform's key";
        ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll", CLSID_NolmManager,
                                          nullptr, 0, IID_INolmCsManager, m_core.Out()),
                  S_OK);
        ASSERT_EQ(m_core->Initialize(0, 4, 0, 0), S_OK);
    }
    void TearDown() override { unsetenv("VELMORA_SIMTV"); }

    // The scenario replaced in one step: the tuner with `more` lines.
    void Scenario(const std::string& more) {
        TestSupport::WriteFileBytes(m_scenario + ".new", std::string(kTuner) + "stream = " + m_streamPath + "\n" + more);
        // A rename within one folder replaces the old file in one step, so a reader gets either
        // the old text or the new one and never a half-written scenario.
        std::filesystem::rename(m_scenario + ".new", m_scenario);
    }
    // Makes a property bag in the core and puts the numbers in as VT_I4. An empty list gives an
    // empty bag, which is how a destination without settings is made.
    NolmRef<INolmMedia> Bag(std::initializer_list<std::pair<LONG, int32_t>> numbers) {
        NolmRef<INolmMedia> bag;
        m_core->CreateObject(1, IID_INolmMedia, bag.Out());
        for (const auto& [id, number] : numbers) {
            bag->PutProperty(id, IntegerValue(number));
        }
        return bag;
    }
    // A TV device description of the tuner, with a client when `client` is given.
    NolmRef<INolmMedia> Source(const char16_t* client = nullptr, int32_t mission = 0) {
        NolmRef<INolmMedia> source = Bag({{NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_TV_TUNER}});
        VARIANT name = TextValue(kDeviceName);
        source->PutProperty(NOLM_PROPERTY_DEVICE_ID, name);
        // Cleared before the variable is used again for the client's name; otherwise the first
        // text would be lost without being freed. The mission goes into the bag only together with
        // a client, so Source() describes a tuner with neither.
        VariantClear(&name);
        if (client != nullptr) {
            source->PutProperty(NOLM_PROPERTY_CLIENT_PRIORITY, IntegerValue(mission));
            name = TextValue(client);
            source->PutProperty(NOLM_PROPERTY_CLIENT_NAME, name);
            VariantClear(&name);
        }
        return source;
    }
    // A device object from the module's class table over `source`.
    static NolmRef<CNolmTvDeviceObject> Device(INolmMedia* source) {
        NolmRef<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(CLSID_NolmTvDeviceObject, IID_IClassFactory, factory.Out()), S_OK);
        NolmRef<INolmObject> object;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmObject, object.Out()), S_OK);
        NolmRef<CNolmTvDeviceObject> device(static_cast<CNolmTvDeviceObject*>(object.Get()));
        // The extra reference belongs to `device`: `object` gives up the factory's reference when
        // this method returns, and without this line the caller would hold a destroyed object.
        device->AddRef();
        EXPECT_EQ(device->SetObjectSource(IID_INolmMedia, source), S_OK);
        return device;
    }
    static std::vector<LONG> Ids(INolmMedia* bag) {
        ULONG count = 0;
        LONG* ids = nullptr;
        VARIANT* values = nullptr;
        // The call hands over two arrays, and the caller owns both. The VARIANTs are cleared one
        // by one before their array is freed, since CoTaskMemFree knows nothing of texts held
        // inside them.
        EXPECT_EQ(bag->GetAllProperties(&count, &ids, &values), S_OK);
        std::vector<LONG> list(ids, ids + count);
        for (ULONG i = 0; i < count; ++i) {
            VariantClear(&values[i]);
        }
        CoTaskMemFree(ids);
        CoTaskMemFree(values);
        return list;
    }
    // The caller owns the result. Numbers can be used directly, but a text has to be cleared, as
    // TextOf does.
    static VARIANT Read(INolmMedia* bag, LONG id) {
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(bag->GetProperty(id, &value), S_OK) << id;
        return value;
    }
    // The stored parameter sets as the device object offers them: entries' video bit rates (116).
    static std::vector<LONG> OfferedRates(CNolmTvDeviceObject* device, std::vector<LONG>* firstIds = nullptr) {
        NolmRef<INolmMediaList> sets;
        EXPECT_EQ(device->GetAvailableRecordingParams(IID_INolmMediaList, sets.Out()), S_OK);
        LONG count = 0;
        std::vector<LONG> rates;
        // When there is no list or no count, the rates come back empty, so the caller's comparison
        // fails as well and nothing is read through a null reference.
        if (!sets || FAILED(sets->GetCount(&count))) {
            return rates;
        }
        for (LONG i = 0; i < count; ++i) {
            NolmRef<INolmMedia> set;
            EXPECT_EQ(sets->GetItem(i, IID_INolmMedia, set.Out()), S_OK);
            rates.push_back(Read(set.Get(), 116).lVal);
            // Only the first set is checked in detail, and only when the caller asks for its ids.
            // The frame rate under 402 is a VT_R8, so it is compared apart from the VT_I4 numbers.
            if (i == 0 && firstIds != nullptr) {
                *firstIds = Ids(set.Get());
                for (const auto& [id, number] :
                     {std::pair<LONG, int32_t>{108, 262}, {112, 1}, {113, 16}, {125, 3}, {130, 2}}) {
                    EXPECT_EQ(Read(set.Get(), id).lVal, number) << id;
                }
                VARIANT rate = Read(set.Get(), 402);
                EXPECT_EQ(rate.vt, VT_R8);
                EXPECT_DOUBLE_EQ(rate.dblVal, 29.97);
            }
        }
        return rates;
    }

    // A destination of the core with the VT_I4 `numbers` and, when given, the output path.
    NolmRef<INolmMedia> Destination(std::initializer_list<std::pair<LONG, int32_t>> numbers, const std::string& path) {
        NolmRef<INolmMedia> bag = Bag(numbers);
        // An empty path leaves 500 out of the bag altogether instead of storing an empty text; the
        // test of a destination without a path depends on that difference.
        if (!path.empty()) {
            VARIANT text = TextValue(Os::Utf8ToUtf16(path));
            bag->PutProperty(500, text);
            VariantClear(&text);
        }
        return bag;
    }
    // Runs the open graph until its main file holds `bytes` (30 s at most), then stops it.
    static void Record(NolmRecordGraph& graph, uint64_t bytes) {
        // The loop compares positions with a number of bytes, so the byte format must be set
        // first. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(graph.SetTimeFormat(kTimeFormatBytes), S_OK);
        ASSERT_EQ(graph.Run(), S_OK);
        uint64_t written = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Ends when enough is written, when the position can no longer be read, or at the time
        // limit. The check after the loop tells the first case from the other two.
        while (SUCCEEDED(graph.GetPosition(&written)) && written < bytes && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GE(written, bytes);
        ASSERT_EQ(graph.Stop(), S_OK);
    }
    static std::u16string TextOf(INolmMedia* bag, LONG id) {
        VARIANT value = Read(bag, id);
        // A value that is not text gives "?", which matches no expected path.
        std::u16string text = value.vt == VT_BSTR ? value.bstrVal : u"?";
        VariantClear(&value);
        return text;
    }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    const std::string m_streamPath = MediaFixtures::FixturePath("cue_tv_32k.mpg");
    std::string m_folder;
    std::string m_scenario;
    NolmRef<INolmCsManager> m_core;
};

TEST_F(TvRecordTest, TheDeviceObjectHoldsTheTunersListsAndAnswersFromWhatItReadOnce) {
    const NolmRef<INolmMedia> source = Source();
    NolmRef<CNolmTvDeviceObject> device = Device(source.Get());
    LONG count = 0;
    BSTR client = nullptr;
    LONG mission = 0;
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), NOLM_E_NOT_OPEN);
    NolmRef<INolmContainer> container;
    // The same filter is used before and after the open, so the two different answers come from
    // the device's state and not from the question.
    const NolmRef<INolmMedia> perDevice = Bag({{NOLM_PROPERTY_ITEM_FILTER, 1312}, {kListModeProperty, kListPerDevice}});
    EXPECT_EQ(device->FindItem(IID_INolmMedia, perDevice.Get(), 0, IID_INolmContainer, container.Out()),
              static_cast<HRESULT>(0x80040407u)) << "no items yet";

    ASSERT_EQ(device->OpenObject(0), S_OK);
    ASSERT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(device->FindItem(IID_INolmMedia, perDevice.Get(), 0, IID_INolmContainer, container.Out()), S_OK);
    NolmRef<INolmItem> list;
    // The container found is asked for its item face so that its own list mode can be read. That
    // shows which of the two lists the search returned, which success alone would not.
    ASSERT_EQ(container->QueryInterface(IID_INolmItem, list.Out()), S_OK);
    VARIANT mode;
    VariantInit(&mode);
    ASSERT_EQ(list->GetProperty(kListModeProperty, &mode), S_OK);
    EXPECT_EQ(mode.lVal, kListPerDevice) << "the per-device list, the second item";
    EXPECT_EQ(device->GetItemMaxCount(&count), S_OK);
    EXPECT_EQ(count, -1);
    void* none = nullptr;
    EXPECT_EQ(device->GetItem(0, IID_INolmItem, &none), NOLM_E_NOT_OFFERED);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(device->PutProperty(233, value), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(device->GetParentItem(IID_INolmItem, &none), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(device->GetItemCount(nullptr), E_INVALIDARG);
    EXPECT_EQ(device->GetProperty(233, nullptr), E_POINTER);
    ASSERT_EQ(device->GetProperty(233, &value), S_OK);
    // Property 233 gives back the text that Source stored under NOLM_PROPERTY_DEVICE_ID.
    EXPECT_EQ(std::u16string(value.bstrVal), kDeviceName);
    VariantClear(&value);

    // The cache's answers, while another client holds the tuner for a recording.
    NolmHalHardware holder;
    // A second hardware object takes the tuner as client Recorder with mission 7. The two queries
    // that follow must still succeed, and GetOwner must report exactly these two values.
    ASSERT_EQ(holder.Open(Source(u"Recorder", 7).Get(), nullptr, 0, NL_RESOURCE_RECORDING), S_OK);
    LONG* codes = nullptr;
    ASSERT_EQ(device->GetAvailableRegionCode(&count, &codes), S_OK);
    EXPECT_EQ((std::vector<LONG>(codes, codes + count)), (std::vector<LONG>{31, 34, 41, 43, 49, 390}));
    // The array of codes belongs to the caller and is freed with the task allocator.
    CoTaskMemFree(codes);
    LONG minimum = 0;
    LONG maximum = 0;
    LONG step = 0;
    const NolmRef<INolmMedia> pal390 = Bag({{kChannelRegion, 390}, {kChannelColorStandard, 0x10}, {kChannelBand, 8}});
    ASSERT_EQ(device->GetAvailableFrequencyInfo(IID_INolmMedia, pal390.Get(), &minimum, &maximum, &step), S_OK);
    EXPECT_EQ((std::vector<LONG>{minimum, maximum}), (std::vector<LONG>{47000000, 862000000}));

    // The owner of each resource type, a type the arbiter has none of, and no pointers.
    char16_t stale[] = u"stale";
    // Filled with a pointer to a stack array so that the null seen afterwards proves the call
    // wrote to it. It is not a real BSTR and must never go to SysFreeString.
    BSTR context = stale;
    ASSERT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, &context), S_OK);
    EXPECT_EQ(std::u16string(client), u"Recorder");
    EXPECT_EQ(mission, 7);
    EXPECT_EQ(context, nullptr) << "the context is not handed on";
    SysFreeString(client);
    EXPECT_EQ(device->GetOwner(128, &client, &mission, nullptr), E_INVALIDARG);
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, nullptr, &mission, nullptr), E_POINTER);
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, nullptr, nullptr), E_POINTER);
    holder.Close();
    // S_FALSE is a success code, so SUCCEEDED cannot tell a free tuner from an owned one; code
    // that wants the owner has to compare with S_OK.
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), S_FALSE) << "free";

    EXPECT_EQ(device->CloseObject(), S_OK);
    // Closing empties the object without making it unusable: the count is still answered, as 0,
    // and the object can be opened again.
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // A name-only open keeps only the name; a channel file gives the one list of its mode.
    ASSERT_EQ(device->OpenObject(kOpenNameOnly), S_OK);
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // This source names no tuner, only a list mode and the path of a channel file. The object then
    // holds one list, where the tuner's source above gave two.
    const NolmRef<INolmMedia> file = Bag({{kListModeProperty, kListMaster}});
    VARIANT path = TextValue(Os::Utf8ToUtf16(m_folder + "/master.xml"));
    file->PutProperty(kListPathProperty, path);
    VariantClear(&path);
    NolmRef<CNolmTvDeviceObject> overFile = Device(file.Get());
    ASSERT_EQ(overFile->OpenObject(0), S_OK);
    EXPECT_EQ(overFile->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(TvRecordTest, RecordingParametersAreCollectedOnceAndReadFromTheDeviceKeyLater) {
    std::vector<LONG> ids;
    {
        // The first object lives only in this block, so what the later one offers cannot come from
        // an object that is still open.
        NolmRef<CNolmTvDeviceObject> first = Device(Source().Get());
        ASSERT_EQ(first->OpenObject(0), S_OK);
        // The scenario has the rates 4000000 and 6000000 with the stream types 1 and 2, and only
        // 6000000 is offered.
        EXPECT_EQ(OfferedRates(first.Get(), &ids), (std::vector<LONG>{6000000})) << "only the set of stream type 2";
        // Sorted by id before the comparison, because the bag does not keep the order of
        // kRecParamOrder. GetAllProperties thus shows that no parameter is missing and none is
        // extra.
        std::vector<LONG> all(std::begin(kRecParamOrder), std::end(kRecParamOrder));
        std::sort(all.begin(), all.end());
        EXPECT_EQ(ids, all) << "all 21 (the core's bag lists them by id)";
    }
    // Later opens take the stored sets: the tuner's new rates are not asked for.
    Scenario("bitrates = 3000000, 5000000, 8000000\nstreamtypes = 2\n");
    NolmRef<CNolmTvDeviceObject> later = Device(Source().Get());
    ASSERT_EQ(later->OpenObject(0), S_OK);
    EXPECT_EQ(OfferedRates(later.Get()), (std::vector<LONG>{6000000}));
    EXPECT_EQ(later->GetAvailableRecordingParams(IID_INolmMediaList, nullptr), E_POINTER);
}

TEST_F(TvRecordTest, ATunerWhoseCacheCannotBeFilledIsNotOpened) {
    std::string regionless = kTuner;
    // The 16 is the length of "standards = 0x10" and must follow that text. The file is written
    // directly because Scenario would put the unchanged kTuner at its head; no object is open yet
    // that could read it half-written.
    regionless.replace(regionless.find("standards = 0x10"), 16, "standards = 0x4000000");
    TestSupport::WriteFileBytes(m_scenario, regionless + "stream = " + m_streamPath + "\nbitrates = 4000000\n");
    NolmRef<CNolmTvDeviceObject> device = Device(Source().Get());
    EXPECT_EQ(device->OpenObject(0), E_FAIL);
    // Starts at -1, so the 0 expected below must have been written by the call.
    LONG count = -1;
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    BSTR client = nullptr;
    LONG mission = 0;
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), NOLM_E_NOT_OPEN) << "closed";
    // Built by hand from the factory because Device always sets a source, and the point here is an
    // open without one.
    NolmRef<CNolmTvDeviceObject> sourceless;
    {
        NolmRef<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceObject, IID_IClassFactory, factory.Out()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmObject, sourceless.Out()), S_OK);
    }
    EXPECT_EQ(sourceless->OpenObject(0), E_POINTER);
    EXPECT_EQ(sourceless->SetObjectSource(IID_INolmMedia, nullptr), E_POINTER);
}

TEST_F(TvRecordTest, ARecordingWritesTheStreamItsIndexAndSideFilesNamedByTheBaseOfThePath) {
    NolmRecordGraph graph;
    // Only the last extension is dropped from the path: a.b.ts gives the base a.b, and each output
    // file adds its own extension to that. The rate under 116 picks the matching parameter set,
    // which the descriptor confirms below.
    ASSERT_EQ(graph.Open(Source().Get(), Destination({{116, 6000000}}, File("a.b.ts")).Get(), 0), S_OK);
    // The refused second open leaves the first one in force; the rest of the test goes on with it.
    EXPECT_EQ(graph.Open(Source().Get(), nullptr, 0), E_FAIL) << "open already";
    EXPECT_EQ(graph.GetParam(IID_INolmMedia, nullptr), E_POINTER);
    NolmRef<INolmMedia> descriptor;
    ASSERT_EQ(graph.GetParam(IID_INolmMedia, descriptor.Out()), S_OK);
    const std::u16string base = Os::Utf8ToUtf16(File("a.b"));
    struct Named {
        LONG id;
        const char16_t* extension;
    };
    for (const Named& file : {Named{500, u".mpg"}, Named{515, u".nlfr"}, Named{516, u".nlbm"}, Named{517, u".zqf"},
                              Named{518, u".nlix"}}) {
        EXPECT_EQ(TextOf(descriptor.Get(), file.id), base + file.extension) << file.id;
    }
    EXPECT_EQ(Read(descriptor.Get(), 116).lVal, 6000000) << "the set of the destination's rate selected";

    Record(graph, 4 * 65536);
    uint64_t first = 0;
    uint64_t again = 0;
    ASSERT_EQ(graph.SetTimeFormat(kTimeFormatMilliseconds), S_OK);
    // Two readings in a row must agree, since a position that still moved would mean that the stop
    // had not ended the recording.
    ASSERT_EQ(graph.GetPosition(&first), S_OK);
    ASSERT_EQ(graph.GetPosition(&again), S_OK);
    EXPECT_EQ(first, again) << "steady after the stop";
    EXPECT_EQ(graph.Stop(), S_OK) << "stopped already";
    // The graph is destroyed before the files are read, because the totals in the index are
    // written only at the close.
    ASSERT_EQ(graph.DestroyGraph(), S_OK);

    EXPECT_EQ(Probe(File("a.b.mpg")), "mpeg2video\nmp2\nmpeg\n");
    for (const char* name : {"a.b.nlfr", "a.b.nlbm", "a.b.zqf"}) {
        EXPECT_TRUE(std::filesystem::exists(File(name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(File("a.b.ts")));
    // The index: 32-byte kind-4 records from byte 112 at 29.97 pictures a second, counted at the close.
    const std::string index = TestSupport::ReadFileBytes(File("a.b.nlix"));
    // Together the two checks guarantee at least two records: a size above 144 that is 112 plus a
    // multiple of 32 is 176 or more. The reads below, including the one of the second record,
    // therefore stay within the text.
    ASSERT_GT(index.size(), 112u + 32);
    ASSERT_EQ((index.size() - 112) % 32, 0u);
    const uint64_t records = (index.size() - 112) / 32;
    // With 10 records, for example, the file has 112 + 320 = 432 bytes, the eight bytes at 92 hold
    // 28 + 320 = 348 and the four bytes at 100 hold 10.
    EXPECT_EQ(LittleEndian(index, 92, 8), 28 + 32 * records);
    EXPECT_EQ(LittleEndian(index, 100, 4), records);
    for (uint64_t k = 0; k < records; ++k) {
        const size_t at = 112 + 32 * k;
        ASSERT_EQ(LittleEndian(index, at, 4), 0xFFFFFFFFu) << k;
        ASSERT_EQ(LittleEndian(index, at + 8, 2), 4u) << k;
        // One picture at 29.97 a second lasts 10,000,000 / 29.97 = 333667 units of 100 ns, so a
        // time that falls on a picture leaves no remainder.
        EXPECT_EQ(LittleEndian(index, at + 12, 8) % 333667, 0u) << k;
    }
    // Zero also leaves no remainder, so the loop alone would accept an index whose times were all
    // 0. This check rules that out.
    EXPECT_GT(LittleEndian(index, 112 + 32 + 12, 8), 0u) << "the second GOP later";
    // The boundary side file holds the descriptor's properties.
    CPropertyList properties;
    ASSERT_TRUE(ReadFileProperties(Os::Utf8ToUtf16(File("a.b.nlbm")).c_str(), properties));
    std::vector<std::pair<uint32_t, LONG>> held;
    // Two properties are picked out of the file's list as a sample; 113 is 16 here just as in the
    // stored parameter sets.
    for (const CPropertyList::Entry& entry : properties.Entries()) {
        if (entry.id == 107 || entry.id == 113) {
            held.emplace_back(entry.id, entry.value.lVal);
        }
    }
    EXPECT_EQ(held, (std::vector<std::pair<uint32_t, LONG>>{{107, 769}, {113, 16}}));
}

TEST_F(TvRecordTest, TheCapsuleFormatAPathlessDestinationAndBadParametersEachHaveTheirGraph) {
    // Format 779 at 25 pictures a second: the capsule's main file, through the stream transfer filter
    // after the marker, and its index timed at 25.
    Scenario("bitrates = 4000000, 6000000\nframerate = 3\n");
    {
        // The graph lives only in this block. It is closed at the brace, before the files it wrote
        // are opened below.
        NolmRecordGraph graph;
        ASSERT_EQ(graph.Open(Source().Get(), Destination({{107, kFormatCapsule}}, File("c.ts")).Get(), 0), S_OK);
        NolmRef<INolmMedia> descriptor;
        ASSERT_EQ(graph.GetParam(IID_INolmMedia, descriptor.Out()), S_OK);
        EXPECT_EQ(Read(descriptor.Get(), 107).lVal, kFormatCapsule);
        EXPECT_EQ(TextOf(descriptor.Get(), 500), Os::Utf8ToUtf16(File("c.nlev")));
        Record(graph, 65536);
    }
    EXPECT_EQ(Probe(File("c.nlev")), "mpeg2video\nmp2\nmpeg\n");
    const std::string index = TestSupport::ReadFileBytes(File("c.nlix"));
    ASSERT_GT(index.size(), 112u + 32);
    for (size_t at = 112; at + 32 <= index.size(); at += 32) {
        // At 25 pictures a second one picture lasts 10,000,000 / 25 = 400000 units of 100 ns. Zero
        // passes here too, hence the separate check of the second record after the loop.
        EXPECT_EQ(LittleEndian(index, at + 12, 8) % 400000, 0u) << at;
    }
    EXPECT_GT(LittleEndian(index, 112 + 32 + 12, 8), 0u);
    EXPECT_FALSE(std::filesystem::exists(File("c.mpg")));

    // Without 500 only the dump filter records, into no file: the stream goes to the memory reader.
    Scenario("bitrates = 4000000, 6000000\n");
    NolmRecordGraph graph;
    ASSERT_EQ(graph.Open(Source().Get(), Destination({}, "").Get(), 0), S_OK);
    NolmRef<INolmMedia> descriptor;
    ASSERT_EQ(graph.GetParam(IID_INolmMedia, descriptor.Out()), S_OK);
    VARIANT none;
    VariantInit(&none);
    EXPECT_EQ(descriptor->GetProperty(500, &none), E_INVALIDARG);
    NolmRef<INolmMemoryWriter> writer;
    ASSERT_EQ(graph.GetMemoryWriter(0, IID_INolmMemoryWriter, writer.Out()), S_OK);
    // The limit, 1 MiB, is set before the start, so it already holds when the first data arrives.
    ASSERT_EQ(writer->SetMemoryLimit(1 << 20), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    EXPECT_EQ(graph.Run(), S_OK) << "running already";
    ULONG flags = 0;
    LONG length = 0;
    void* data = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (length == 0 && std::chrono::steady_clock::now() < until) {
        // Each turn frees the block of the turn before; the first turn frees null, which
        // CoTaskMemFree accepts. The loop ends at the first block with content, and that last one
        // is freed after the check.
        CoTaskMemFree(data);
        data = nullptr;
        ASSERT_EQ(writer->GetData(&flags, &length, &data), S_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(length, 0) << "the stream reached the memory reader";
    CoTaskMemFree(data);
    // A new destination is refused only while the graph runs. After the stop SetParam gets as far
    // as judging the path, as the different error for the long path shows.
    EXPECT_EQ(graph.SetParam(IID_INolmMedia, Destination({}, File("late.ts")).Get()), E_FAIL) << "while recording";
    ASSERT_EQ(graph.Stop(), S_OK);
    LONG count = 0;
    EXPECT_EQ(graph.GetWriterCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    // There is one writer, so 0 is the only valid index and an index equal to the count is already
    // out of range.
    EXPECT_EQ(graph.GetMemoryWriter(1, IID_INolmMemoryWriter, reinterpret_cast<void**>(writer.Out())), E_INVALIDARG);
    void* descriptorOut = nullptr;
    EXPECT_EQ(graph.GetWriterDescriptor(0, IID_INolmMedia, &descriptorOut), NOLM_E_NOT_OFFERED);

    // A path whose files would not fit the filters' names is refused and nothing is written.
    const std::string longPath = m_folder + "/" + std::string(260 - m_folder.size() - 4, 'n') + ".ts";
    ASSERT_EQ(longPath.size(), 260u);
    // 0x800700CE is the Win32 error for a file name that is too long (206) in HRESULT form.
    EXPECT_EQ(graph.SetParam(IID_INolmMedia, Destination({}, longPath).Get()), static_cast<HRESULT>(0x800700CEu));
    ASSERT_EQ(graph.GetParam(IID_INolmMedia, descriptor.Out()), S_OK);
    EXPECT_EQ(descriptor->GetProperty(500, &none), E_INVALIDARG) << "the old destination kept";
    VariantClear(&none);
    // A frame rate other than about 25 or 29.97 with an output path does not start.
    ASSERT_EQ(graph.DestroyGraph(), S_OK);
    Scenario("bitrates = 4000000\nframerate = 5\n");
    // The open does not judge the frame rate; the refusal comes from Run. No main file may be left
    // behind by the failed start, which the last check of the test looks for.
    ASSERT_EQ(graph.Open(Source().Get(), Destination({}, File("f.ts")).Get(), 0), S_OK);
    EXPECT_EQ(graph.Run(), E_FAIL);
    ASSERT_EQ(graph.DestroyGraph(), S_OK);
    EXPECT_EQ(graph.Run(), E_FAIL) << "closed";
    // A time format can be chosen without an open graph, but a position cannot be read without
    // one.
    EXPECT_EQ(graph.SetTimeFormat(0x30), S_OK);
    uint64_t position = 0;
    EXPECT_EQ(graph.GetPosition(&position), E_FAIL);
    EXPECT_EQ(graph.SetTimeFormat(0x40), E_FAIL);
    EXPECT_EQ(std::filesystem::exists(File("f.mpg")), false);
}

TEST_F(TvRecordTest, WriterAndSourceErrorsBecomeConverterEventsAndEndReasons) {
    // `value` is compared only for event 5. `endReason` is a mask of bits that must be set in the
    // writer's flags; 0 asks for nothing, because any flags masked with 0 give 0.
    struct Case {
        const char* name;
        std::string scenario;
        std::string path;
        LONG event;
        LONG value;
        ULONG endReason;
    };
    // The marker filter makes its side files when the graph starts: a folder that is missing stops
    // the start itself, with nothing written.
    {
        NolmRecordGraph graph;
        ASSERT_EQ(graph.Open(Source().Get(), Destination({}, File("none/x.ts")).Get(), 0), S_OK);
        // 0x80070003 is the Win32 error for a path that was not found, in HRESULT form. The open
        // before it succeeds, so a bad folder shows only at the start.
        EXPECT_EQ(graph.Run(), static_cast<HRESULT>(0x80070003u));
        EXPECT_FALSE(std::filesystem::exists(File("none")));
    }
    // Every write to /dev/full fails for lack of space. The destination full.ts becomes full.mpg
    // for the main file, so the recording writes through this link and fails like a full disk.
    std::filesystem::create_symlink("/dev/full", File("full.mpg"));
    // The two tuner errors use no path, so no file writer takes part and the event can only stem
    // from the source. The full disk needs a path, since its error comes from writing.
    const Case cases[] = {
        {"full disk", "", File("full.ts"), 5, static_cast<LONG>(NOLM_E_DISK_FULL), 0},
        {"no signal", "error = 0x80072502 at 0.05\n", "", 5, static_cast<LONG>(NOLM_E_SOURCE_SIGNAL), 16384},
        {"tuner gone", "error = 0x8007F001 at 0.05\n", "", 2, 0, 8192},
    };
    for (const Case& each : cases) {
        // Written before the graph is opened, so each case meets its own tuner and no error line
        // is left from the case before.
        Scenario("bitrates = 4000000\n" + each.scenario);
        NolmRef<Events> events(new Events());
        NolmRecordGraph graph;
        ASSERT_EQ(graph.Open(Source().Get(), Destination({}, each.path).Get(), 0), S_OK) << each.name;
        // The callback is set before Run because the errors come almost at once; one reported
        // before the callback was in place would be lost and the wait would run to its limit.
        ASSERT_EQ(graph.SetCallback(IID_INolmConverterCallback, events.Get()), S_OK);
        NolmRef<INolmMemoryWriter> writer;
        ASSERT_EQ(graph.GetMemoryWriter(0, IID_INolmMemoryWriter, writer.Out()), S_OK);
        ASSERT_EQ(writer->SetMemoryLimit(1 << 20), S_OK);
        ASSERT_EQ(graph.Run(), S_OK) << each.name;
        const std::optional<LONG> value = events->WaitFor(each.event);
        ASSERT_TRUE(value.has_value()) << each.name;
        if (each.event == 5) {
            EXPECT_EQ(*value, each.value) << each.name;
        }
        ULONG flags = 0;
        LONG length = 0;
        void* data = nullptr;
        // The flags are read only after the event has arrived, when the source's end is known. The
        // data itself does not matter here and is just freed.
        EXPECT_EQ(writer->GetData(&flags, &length, &data), S_OK);
        CoTaskMemFree(data);
        EXPECT_EQ(flags & each.endReason, each.endReason) << each.name;
        // Taken off while the graph and the events object are both alive. The events object is
        // declared first, so it also outlives the graph at the end of the turn.
        graph.SetCallback(IID_INolmConverterCallback, nullptr);
    }
}

TEST_F(TvRecordTest, TheRecorderRecordsThroughItsGraphAndAnswersAsAPlayer) {
    NolmRef<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceRecorder, IID_IClassFactory, factory.Out()), S_OK);
    NolmRef<CNolmTvDeviceRecorder> recorder;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmConverter, recorder.Out()), S_OK);
    // Client Capture and mission 3 are the values that GetOwner must report further down, while
    // this recorder is playing.
    ASSERT_EQ(recorder->SetConverterSource(IID_INolmMedia, Source(u"Capture", 3).Get()), S_OK);
    ASSERT_EQ(recorder->SetConverterDestination(IID_INolmMedia, Destination({{NOLM_PROPERTY_MEDIA_KIND, 4}}, "").Get()),
              S_OK);
    EXPECT_EQ(recorder->Initialize(0), NOLM_E_RECORDER_NOT_OPEN) << "before the open";
    EXPECT_EQ(recorder->OpenConverter(0), E_FAIL) << "a preview destination";
    LONG state = 0;
    // The same call with the same argument gives E_INVALIDARG once the converter is open, so
    // E_FAIL here shows that the refused open left nothing behind.
    EXPECT_EQ(recorder->GetOutputState(1, &state), E_FAIL) << "left closed";
    ULONG caps = 0;
    ASSERT_EQ(recorder->GetPlayCaps(&caps), S_OK);
    EXPECT_EQ(caps, 2051u);
    ASSERT_EQ(recorder->GetTimeFormatCaps(&caps), S_OK);
    // 48 is 0x30, the value that is later set as a time format itself.
    EXPECT_EQ(caps, 48u);
    EXPECT_EQ(recorder->GetPlayCaps(nullptr), E_POINTER);

    ASSERT_EQ(recorder->SetConverterDestination(IID_INolmMedia, Destination({{NOLM_PROPERTY_MEDIA_KIND, 2}}, "").Get()),
              S_OK);
    // The same recorder opens after its refused attempt, once the destination's media kind has
    // changed from 4 to 2.
    ASSERT_EQ(recorder->OpenConverter(0), S_OK);
    NolmRef<Events> events(new Events());
    ASSERT_EQ(recorder->SetConverterCallback(events.Get()), S_OK);
    ASSERT_EQ(recorder->GetState(&state), S_OK);
    // State 2 is reported before playing and again after the stop; 7 is reported while it plays.
    EXPECT_EQ(state, 2);
    EXPECT_EQ(recorder->GetOutputState(1, &state), E_INVALIDARG);
    EXPECT_EQ(recorder->Initialize(0), S_OK) << "the tuner input beside the recording";
    // The converter was opened without a path. The output file is named here, after the open and
    // before Play, because the graph beneath refuses a new destination while it records.
    ASSERT_EQ(recorder->SetParam(IID_INolmMedia, Destination({{NOLM_PROPERTY_MEDIA_KIND, 2}, {11194, 0}},
                                                             File("r.ts")).Get()),
              S_OK);
    ASSERT_EQ(recorder->SetTimeFormat(kTimeFormatBytes), S_OK);
    ASSERT_EQ(recorder->Play(), S_OK);
    ASSERT_EQ(recorder->GetState(&state), S_OK);
    EXPECT_EQ(state, 7);
    // Events keeps what it hears, so it makes no difference whether this one came during Play or
    // comes only now.
    EXPECT_TRUE(events->WaitFor(kEventAudioMode).has_value()) << "the output audio mode at the start";

    // The device object names the recording client as the tuner's owner.
    NolmRef<CNolmTvDeviceObject> device = Device(Source().Get());
    // Opening for the name alone is enough for GetOwner, and it works while the recorder holds the
    // tuner.
    ASSERT_EQ(device->OpenObject(kOpenNameOnly), S_OK);
    BSTR client = nullptr;
    LONG mission = 0;
    ASSERT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), S_OK);
    EXPECT_EQ(std::u16string(client), u"Capture");
    EXPECT_EQ(mission, 3);
    SysFreeString(client);

    int64_t bytes = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for 131072 bytes. The byte format was set before Play, so the position can be compared
    // with that number directly.
    while (SUCCEEDED(recorder->GetPosition(&bytes)) && bytes < 2 * 65536 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(recorder->Stop(), S_OK);
    ASSERT_EQ(recorder->GetPosition(&bytes), S_OK);
    // Read after the stop but before the close: the position and the size on disk must already
    // agree, so no bytes may still be waiting to be written.
    EXPECT_EQ(static_cast<uintmax_t>(bytes), std::filesystem::file_size(File("r.mpg"))) << "the main file's bytes";
    ASSERT_EQ(recorder->SetTimeFormat(kTimeFormatMilliseconds), S_OK);
    int64_t position = 0;
    int64_t duration = 0;
    ASSERT_EQ(recorder->GetPosition(&position), S_OK);
    ASSERT_EQ(recorder->GetDuration(&duration), S_OK);
    // After the stop the end of the recording is also the current position, so both must give the
    // same number of milliseconds.
    EXPECT_EQ(position, duration);
    EXPECT_GT(position, 0);
    // The full capability value is accepted as a format and is read back unchanged, yet it names
    // no single unit, so the position cannot be given in it.
    ASSERT_EQ(recorder->SetTimeFormat(0x30), S_OK);
    EXPECT_EQ(recorder->GetPosition(&position), E_FAIL);
    LONG format = 0;
    ASSERT_EQ(recorder->GetTimeFormat(&format), S_OK);
    EXPECT_EQ(format, 0x30);
    ASSERT_EQ(recorder->GetState(&state), S_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(recorder->CloseConverter(), S_OK);
    // The same device object named Capture during the recording, so it asks for the owner afresh
    // at each call instead of keeping the first answer. The tuner is free once the converter is
    // closed.
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), S_FALSE) << "given back";

    // The files are examined after the close, when the recorder has finished with them.
    EXPECT_EQ(Probe(File("r.mpg")), "mpeg2video\nmp2\nmpeg\n");
    for (const char* name : {"r.nlix", "r.nlfr", "r.nlbm"}) {
        EXPECT_GT(std::filesystem::file_size(File(name)), 0u) << name;
    }
}

} // namespace
} // namespace Velmora::NolmDevices::RecordTesting
