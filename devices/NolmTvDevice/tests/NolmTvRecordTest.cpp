// The TV device object over SimTv's tuner and a channel information folder and registry of the
// test's own: its items, its cached information, the recording-parameter sets collected once through
// a record graph and read from the device's key afterwards, the tuner's owner, and a tuner that
// cannot be read.
#include "ChannelFolder.h"
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"
#include "NolmHalHardware.h"
#include "NolmRecParamTranslation.h"
#include "NolmTvDeviceObject.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora::NolmDevices::RecordTesting {
namespace {

void CoreAnchor() {}

constexpr char16_t kDeviceName[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T";
constexpr char kTuner[] = "[tuner]\nname = T\nbands = 0 0 1, 0 0 0x120\nsupported = 1\nstandards = 0x10\n"
                          "channels = 0 200\nfrequencies = 44000000 870000000 62500\ncapabilities = 0x48\n"
                          "audioin = 8 4 0x10; 1 1 0\naudioout = 8 4; 2 0x10\nstreamtypes = 1, 2\n";

class TvRecordTest : public ::testing::Test {
protected:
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
        std::filesystem::rename(m_scenario + ".new", m_scenario);
    }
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
        device->AddRef();
        EXPECT_EQ(device->SetObjectSource(IID_INolmMedia, source), S_OK);
        return device;
    }
    static std::vector<LONG> Ids(INolmMedia* bag) {
        ULONG count = 0;
        LONG* ids = nullptr;
        VARIANT* values = nullptr;
        EXPECT_EQ(bag->GetAllProperties(&count, &ids, &values), S_OK);
        std::vector<LONG> list(ids, ids + count);
        for (ULONG i = 0; i < count; ++i) {
            VariantClear(&values[i]);
        }
        CoTaskMemFree(ids);
        CoTaskMemFree(values);
        return list;
    }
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
        if (!sets || FAILED(sets->GetCount(&count))) {
            return rates;
        }
        for (LONG i = 0; i < count; ++i) {
            NolmRef<INolmMedia> set;
            EXPECT_EQ(sets->GetItem(i, IID_INolmMedia, set.Out()), S_OK);
            rates.push_back(Read(set.Get(), 116).lVal);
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
    const NolmRef<INolmMedia> perDevice = Bag({{NOLM_PROPERTY_ITEM_FILTER, 1312}, {kListModeProperty, kListPerDevice}});
    EXPECT_EQ(device->FindItem(IID_INolmMedia, perDevice.Get(), 0, IID_INolmContainer, container.Out()),
              static_cast<HRESULT>(0x80040407u)) << "no items yet";

    ASSERT_EQ(device->OpenObject(0), S_OK);
    ASSERT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(device->FindItem(IID_INolmMedia, perDevice.Get(), 0, IID_INolmContainer, container.Out()), S_OK);
    NolmRef<INolmItem> list;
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
    EXPECT_EQ(std::u16string(value.bstrVal), kDeviceName);
    VariantClear(&value);

    // The cache's answers, while another client holds the tuner for a recording.
    NolmHalHardware holder;
    ASSERT_EQ(holder.Open(Source(u"Recorder", 7).Get(), nullptr, 0, NL_RESOURCE_RECORDING), S_OK);
    LONG* codes = nullptr;
    ASSERT_EQ(device->GetAvailableRegionCode(&count, &codes), S_OK);
    EXPECT_EQ((std::vector<LONG>(codes, codes + count)), (std::vector<LONG>{31, 34, 41, 43, 49, 390}));
    CoTaskMemFree(codes);
    LONG minimum = 0;
    LONG maximum = 0;
    LONG step = 0;
    const NolmRef<INolmMedia> pal390 = Bag({{kChannelRegion, 390}, {kChannelColorStandard, 0x10}, {kChannelBand, 8}});
    ASSERT_EQ(device->GetAvailableFrequencyInfo(IID_INolmMedia, pal390.Get(), &minimum, &maximum, &step), S_OK);
    EXPECT_EQ((std::vector<LONG>{minimum, maximum}), (std::vector<LONG>{47000000, 862000000}));

    // The owner of each resource type, a type the arbiter has none of, and no pointers.
    char16_t stale[] = u"stale";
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
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), S_FALSE) << "free";

    EXPECT_EQ(device->CloseObject(), S_OK);
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    // A name-only open keeps only the name; a channel file gives the one list of its mode.
    ASSERT_EQ(device->OpenObject(kOpenNameOnly), S_OK);
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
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
        NolmRef<CNolmTvDeviceObject> first = Device(Source().Get());
        ASSERT_EQ(first->OpenObject(0), S_OK);
        EXPECT_EQ(OfferedRates(first.Get(), &ids), (std::vector<LONG>{6000000})) << "only the set of stream type 2";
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
    regionless.replace(regionless.find("standards = 0x10"), 16, "standards = 0x4000000");
    TestSupport::WriteFileBytes(m_scenario, regionless + "stream = " + m_streamPath + "\nbitrates = 4000000\n");
    NolmRef<CNolmTvDeviceObject> device = Device(Source().Get());
    EXPECT_EQ(device->OpenObject(0), E_FAIL);
    LONG count = -1;
    EXPECT_EQ(device->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    BSTR client = nullptr;
    LONG mission = 0;
    EXPECT_EQ(device->GetOwner(NL_RESOURCE_RECORDING, &client, &mission, nullptr), NOLM_E_NOT_OPEN) << "closed";
    NolmRef<CNolmTvDeviceObject> sourceless;
    {
        NolmRef<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceObject, IID_IClassFactory, factory.Out()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmObject, sourceless.Out()), S_OK);
    }
    EXPECT_EQ(sourceless->OpenObject(0), E_POINTER);
    EXPECT_EQ(sourceless->SetObjectSource(IID_INolmMedia, nullptr), E_POINTER);
}

} // namespace
} // namespace Velmora::NolmDevices::RecordTesting
