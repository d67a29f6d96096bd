// The tuner hardware object, the tuner input object and the tuner converter over SimTv's opened
// tuner: the region table (built in, the machine hive's, a bad entry), the capability flags, the
// ranges clipped to a region, the audio modes, tuning and the channel-change event, the picture
// values, the resource arbiter's second client, the break when the tuner leaves the list, and the
// clock-adjust converter over a stand-in tuner source filter and the simulated clock-adjust renderer.
#include "AvControlStandIn.h"
#include "HalFixture.h"
#include "NolmChannelInfo.h"
#include "NolmHalInput.h"
#include "NolmHardwareCache.h"
#include "NolmTvDeviceChronix.h"
#include "NolmTvDeviceTuner.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "Nolm/NolmFilterControls.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Drives the tuner hardware object, its cache, the input object and the converters over a
// simulated tuner, and compares the tuner's log lines and the events a client heard with exact
// lists. A scenario text describes the tuner, and rewriting it changes the device, even under an
// object that is already open. Converters are given a source and a destination, then opened, then
// initialised or played, and calls out of that order are checked for their error codes. The
// clock-adjust tests register their own source filter class, which reports through one global
// record guarded by a mutex; the last fixture revokes it so that the simulator's own source is
// created instead. Whatever other threads cause is awaited with a time limit.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora::NolmDevices::HalTesting {
namespace {

// With no table in the machine hive the built-in one is used. Once the hive has one it replaces
// the built-in table altogether: after the bad entry a single region is left, not ten more.
TEST_F(HalTest, TheRegionTableIsTheMachinesOrTheTenBuiltInOnesAndStopsAtABadEntry) {
    {
        NolmHalHardware builtIn;
        EXPECT_EQ(builtIn.RegionTableResult(), S_OK);
        std::vector<int32_t> ids;
        for (const NolmRegionEntry& entry : builtIn.RegionTable()) {
            ids.push_back(entry.ID);
        }
        // The order counts as well as the contents, because the hardware object lists its regions
        // in table order.
        EXPECT_EQ(ids, (std::vector<int32_t>{31, 33, 41, 43, 44, 49, 34, 390, 1, 81}));
        EXPECT_EQ(builtIn.RegionTable()[7].VAL1, 47000000);
        EXPECT_EQ(builtIn.RegionTable()[8].MinCh, -1);
    }
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    const std::u16string table = std::u16string(kTvDeviceKey) + u"\\RegionTable";
    // Writes one region key with four numbers and two binaries. val1Bytes may be at most 8, the
    // size of the source array. The ASSERT inside leaves the lambda, not the test.
    const auto entry = [&](const std::u16string& name, uint32_t id, size_t val1Bytes) {
        const std::u16string key = table + u"\\" + name;
        ASSERT_EQ(machine.CreateKey(key), Os::RegistryStatus::Success);
        const uint32_t numbers[] = {id, 0x10, 2, 60};
        const char16_t* names[] = {u"ID", u"ColorStandard", u"MinCh", u"MaxCh"};
        for (size_t i = 0; i < 4; ++i) {
            machine.SetValue(key, names[i], Os::REG_DWORD, &numbers[i], 4);
        }
        // Read as a little-endian number, the first four bytes are 0x000F4240, which is 1000000.
        // The first two alone are 0x4240, the VAL2 expected below.
        const uint8_t bytes[8] = {0x40, 0x42, 0x0F, 0x00, 0, 0, 0, 0};
        machine.SetValue(key, u"VAL1", Os::REG_BINARY, bytes, val1Bytes);
        machine.SetValue(key, u"VAL2", Os::REG_BINARY, bytes, 2);
    };
    entry(u"a", 7, 4);
    entry(u"b", 8, 8);
    // This entry is well formed and follows the bad one, so its absence shows that reading stops
    // at the bad entry and does not just skip it.
    entry(u"c", 9, 4);
    NolmHalHardware read;
    EXPECT_EQ(read.RegionTableResult(), E_FAIL) << "an 8-byte VAL1 ends the table";
    // The size is asserted fatally because the lines after it index the first element.
    ASSERT_EQ(read.RegionTable().size(), 1u) << "the entries before it kept";
    EXPECT_EQ(read.RegionTable()[0].ID, 7);
    EXPECT_EQ(read.RegionTable()[0].VAL1, 1000000);
    EXPECT_EQ(read.RegionTable()[0].VAL2, 0x4240) << "a shorter binary fills its first bytes";
    EXPECT_EQ(read.RegionTable()[0].MaxCh, 60);
}

TEST_F(HalTest, TheHardwareAnswersItsPropertiesRangesAndAudioModes) {
    NolmHalHardware hardware;
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(hardware.GetProperty(11171, &value), E_POINTER) << "not open";
    // The refused description leaves the object closed, so the Open after it can succeed.
    EXPECT_EQ(hardware.Open(Bag({{NOLM_PROPERTY_MEDIA_KIND, 4}}, kDeviceName).Get(), nullptr, 0, 0), E_FAIL)
        << "not a TV device description";
    ASSERT_EQ(hardware.Open(Source().Get(), nullptr, 0, 0), S_OK);
    EXPECT_EQ(hardware.Open(Source().Get(), nullptr, 0, 0), E_FAIL) << "open already";

    ASSERT_EQ(hardware.GetProperty(11171, &value), S_OK);
    EXPECT_EQ(value.lVal, 0x8 | 0x2000 | 0x100 | 0x200 | 0x40000)
        << "mask 0x48, the tuner input, the video interface, extra bit 0x2";
    // The same flags as property 11171 less 0x8, so the two properties differ for a device without
    // the output.
    ASSERT_EQ(hardware.GetProperty(11212, &value), S_OK);
    EXPECT_EQ(value.lVal, 0x2000 | 0x100 | 0x200 | 0x40000) << "no q.WIRE output: bit 0x8 cleared";
    ASSERT_EQ(hardware.GetProperty(233, &value), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), kDeviceName);
    // A string property is handed to the caller as its own BSTR, which VariantClear frees.
    VariantClear(&value);
    EXPECT_EQ(hardware.GetProperty(NOLM_PROPERTY_DEVICE_ID, &value), E_FAIL);
    LONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    // The ids and the values come back as two parallel arrays that the caller owns.
    ASSERT_EQ(hardware.GetAllProperties(&count, &ids, &values), S_OK);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(ids[3], 233);
    for (LONG i = 0; i < count; ++i) {
        // Clearing the variants has to come before freeing the array, since freeing the block
        // alone would leak the strings inside them.
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);

    LONG* list = nullptr;
    ASSERT_EQ(hardware.GetAvailableRegionCode(&count, &list), S_OK);
    // Of the ten built-in regions 33, 44, 1 and 81 drop out, and the other six keep the table's
    // order.
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{31, 41, 43, 49, 34, 390})) << "PAL_B regions in table order";

    struct RangeCase {
        int32_t region;
        int32_t band;
        std::vector<LONG> channels;
        std::vector<LONG> frequencies;
    };
    // For region 390 the tuner's lower limit of 44 MHz rises to the region's 47 MHz. Region 1,
    // whose MinCh is -1, leaves the tuner's whole range: channels 0 to 200 and 44 to 870 MHz. Band
    // 0x20 has neither channels nor frequencies and answers zeros with S_OK.
    const RangeCase cases[] = {
        {390, 8, {1, 99}, {47000000, 862000000, 62500}},
        {1, 8, {0, 200}, {44000000, 870000000, 62500}},
        {1, 0x20, {0, 0}, {0, 0, 0}},
    };
    for (const RangeCase& each : cases) {
        const NolmRef<INolmMedia> channel =
            Bag({{kChannelRegion, each.region}, {kChannelColorStandard, 0x10}, {kChannelBand, each.band}});
        // The bounds start from -5, a value no case expects, so an output the call did not write
        // is caught.
        LONG minimum = -5;
        LONG maximum = -5;
        LONG step = -5;
        ASSERT_EQ(hardware.GetAvailableChannelInfo(IID_INolmMedia, channel.Get(), &minimum, &maximum), S_OK);
        EXPECT_EQ((std::vector<LONG>{minimum, maximum}), each.channels) << each.region << " " << each.band;
        ASSERT_EQ(hardware.GetAvailableFrequencyInfo(IID_INolmMedia, channel.Get(), &minimum, &maximum, &step), S_OK);
        EXPECT_EQ((std::vector<LONG>{minimum, maximum, step}), each.frequencies) << each.region << " " << each.band;
    }

    ASSERT_EQ(hardware.GetAvailableInputAudioMode(&count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{0x1C, 1}));
    ASSERT_EQ(hardware.GetAvailableOutputAudioMode(&count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{0, 0x410}));
    // A null list pointer gives E_FAIL here, whereas a null pointer passed to the tuner
    // converter's getters gives E_POINTER.
    EXPECT_EQ(hardware.GetAvailableOutputAudioMode(&count, nullptr), E_FAIL);

    std::u16string name;
    ASSERT_EQ(hardware.BuildDeviceObjectName(u"Global\\x", &name), S_OK);
    // The given prefix is followed at once by the device's class id text and the tuner's name,
    // without a separator of its own. The name comes from the open device, so the call fails after
    // Close.
    EXPECT_EQ(name, u"Global\\x{DB898EE6-595C-452F-993B-2E21C3AE49CA} T");
    EXPECT_EQ(hardware.Close(), S_OK);
    EXPECT_EQ(hardware.BuildDeviceObjectName(u"x", &name), E_FAIL);
    EXPECT_EQ(hardware.GetAvailableRegionCode(&count, &list), E_FAIL);
    // Closing an object that is already closed counts as success.
    EXPECT_EQ(hardware.Close(), S_OK);
}

// The cache opens the device, reads what it needs and closes it within Refresh. Afterwards it
// answers without an open tuner, so the answers are those of the last refresh and not of the
// device's present state.
TEST_F(HalTest, TheCacheAnswersFromWhatOneRefreshReadAndClosesTheTunerWhateverTheOutcome) {
    NolmHardwareCache cache;
    VARIANT value;
    VariantInit(&value);
    LONG minimum = -5;
    LONG maximum = -5;
    LONG step = -5;
    const NolmRef<INolmMedia> pal390 = Bag({{kChannelRegion, 390}, {kChannelColorStandard, 0x10}, {kChannelBand, 8}});
    EXPECT_EQ(cache.GetProperty(11171, &value), NOLM_E_NOT_OFFERED) << "nothing read yet";
    EXPECT_EQ(cache.GetAvailableChannelInfo(IID_INolmMedia, pal390.Get(), &minimum, &maximum), E_FAIL);

    // A tuner whose colour standard no region has: the fill fails and the tuner is closed at once, so
    // the next refresh opens it again.
    std::string regionless = kTuner;
    // The length 16 is that of the text being replaced. If the scenario text no longer held it,
    // find would return npos and replace would throw, so the test cannot go on with an unchanged
    // tuner.
    regionless.replace(regionless.find("standards = 0x10"), 16, "standards = 0x4000000");
    Scenario(regionless);
    EXPECT_EQ(cache.Refresh(Source().Get(), nullptr, 0, 0), E_FAIL);
    Scenario(kTuner);
    ASSERT_EQ(cache.Refresh(Source().Get(), nullptr, 0, 0), S_OK);
    ASSERT_EQ(cache.Refresh(Source().Get(), nullptr, 0, 0), S_OK) << "closed after the refresh too";

    LONG count = 0;
    LONG* list = nullptr;
    // These are the six regions the hardware object lists as 31, 41, 43, 49, 34, 390, here sorted
    // by number.
    ASSERT_EQ(cache.GetAvailableRegionCode(&count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{31, 34, 41, 43, 49, 390})) << "ascending and distinct";
    // Region 0 asks across all the regions read. The six share the standard 0x10, which is listed
    // once.
    ASSERT_EQ(cache.GetAvailableColorStandard(0, &count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{0x10})) << "one standard for six regions";
    // A region that was not read gives S_OK with an empty list, so callers must look at the count
    // and not just at the result.
    ASSERT_EQ(cache.GetAvailableColorStandard(81, &count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), (std::vector<LONG>{})) << "a region the tuner lacks";
    ASSERT_EQ(cache.GetAvailableBand(0, 0, &count, &list), S_OK);
    const std::vector<LONG> bands = Taken(count, list);
    EXPECT_TRUE(std::is_sorted(bands.begin(), bands.end()));
    EXPECT_NE(std::find(bands.begin(), bands.end(), 8), bands.end());
    ASSERT_EQ(cache.GetAvailableBand(390, 0x10, &count, &list), S_OK);
    EXPECT_EQ(Taken(count, list), bands) << "the same whatever is asked";

    ASSERT_EQ(cache.GetAvailableChannelInfo(IID_INolmMedia, pal390.Get(), &minimum, &maximum), S_OK);
    EXPECT_EQ((std::vector<LONG>{minimum, maximum}), (std::vector<LONG>{1, 99}));
    ASSERT_EQ(cache.GetAvailableFrequencyInfo(IID_INolmMedia, pal390.Get(), &minimum, &maximum, &step), S_OK);
    EXPECT_EQ((std::vector<LONG>{minimum, maximum, step}), (std::vector<LONG>{47000000, 862000000, 62500}))
        << "the 44-870 MHz tuner clipped to the region";
    LONG function = -5;
    EXPECT_EQ(cache.GetAvailableTunerFunction(IID_INolmMedia, pal390.Get(), &function), S_OK);
    // This bag names a band that was not read and has no colour standard. The cache has no entry
    // to match it and answers E_INVALIDARG instead of working out a range.
    const NolmRef<INolmMedia> unknown = Bag({{kChannelRegion, 390}, {kChannelBand, 0x4000}});
    EXPECT_EQ(cache.GetAvailableTunerFunction(IID_INolmMedia, unknown.Get(), &function), E_INVALIDARG);
    EXPECT_EQ(cache.GetAvailableChannelInfo(IID_INolmMedia, unknown.Get(), &minimum, &maximum), E_INVALIDARG);
    // The bag itself is a good one. It is the interface id beside it that is refused.
    EXPECT_EQ(cache.GetAvailableChannelInfo(IID_INolmChannelList, pal390.Get(), &minimum, &maximum), E_NOINTERFACE);

    ASSERT_EQ(cache.GetProperty(233, &value), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), kDeviceName);
    VariantClear(&value);
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(cache.GetAllProperties(&count, &ids, &values), S_OK);
    // Unlike the regions, the property ids are not sorted. 233 stands fourth, as it does in the
    // hardware object's own list of 11.
    EXPECT_EQ((std::vector<LONG>(ids, ids + count)),
              (std::vector<LONG>{11112, 11110, 11168, 233, 11170, 11169, 11172, 11171, 11212, 11228, 11229}));
    for (LONG i = 0; i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
}

TEST_F(HalTest, TheTunerConverterTunesAndSignalsTheChannelChange) {
    // A tuner of this process's own name: the channel-change event is shared by the user's processes.
    const std::string own = "T" + std::to_string(getpid());
    std::string scenario = kTuner;
    // The name is replaced in the scenario and in the device description alike, because the
    // converter finds the tuner by the description's name.
    scenario.replace(scenario.find("name = T"), 8, "name = " + own);
    Scenario(scenario);
    const std::u16string device = kDeviceHead + Os::Utf8ToUtf16(own);
    NolmRef<CNolmTvDeviceTuner> tuner(new CNolmTvDeviceTuner());
    ASSERT_EQ(tuner->SetConverterSource(IID_INolmMedia, Source(7, device).Get()), S_OK);
    ASSERT_EQ(tuner->SetConverterDestination(IID_INolmMedia, Bag({{NOLM_PROPERTY_MEDIA_KIND, 4}}).Get()), S_OK);
    // The failed open does not spoil the converter: with an empty destination bag the next call
    // succeeds.
    EXPECT_EQ(tuner->OpenConverter(0), E_INVALIDARG) << "a destination with a media kind";
    ASSERT_EQ(tuner->SetConverterDestination(IID_INolmMedia, Bag({}).Get()), S_OK);
    EXPECT_EQ(tuner->OpenConverter(0), S_OK);
    void* other = nullptr;
    EXPECT_EQ(tuner->QueryInterface(IID_INolmTvDeviceTuner, &other), E_NOINTERFACE);
    NolmRef<INolmTvTuner> tv;
    ASSERT_EQ(tuner->QueryInterface(IID_INolmTvTuner, tv.Out()), S_OK);

    const NolmRef<INolmMedia> channel = Bag({{kChannelRegion, 81}, {kChannelColorStandard, 2}, {kChannelBand, 8},
                                             {kChannelNumber, 12}, {kChannelFrequency, 187000}, {kChannelSettingFunc, 3}});
    EXPECT_EQ(tv->SetChannel(IID_INolmMedia, channel.Get()), NOLM_E_NOT_OPEN) << "before Initialize";
    // The null channel is reported as E_POINTER although the tuner is not initialised either, so
    // the pointer is checked before the open state.
    EXPECT_EQ(tv->SetChannel(IID_INolmMedia, nullptr), E_POINTER);
    ASSERT_EQ(tv->Initialize(0), S_OK);

    // The second client of the tuner is refused by the arbiter.
    {
        NolmRef<CNolmTvDeviceTuner> second(new CNolmTvDeviceTuner());
        ASSERT_EQ(second->SetConverterSource(IID_INolmMedia, Source(7, device).Get()), S_OK);
        // The first converter still holds the tuner here. The block ends the second one's life
        // before the test goes on with the first.
        EXPECT_EQ(second->InitializeTuner(0), NOLM_E_TUNER_IN_USE);
    }

    const std::u16string eventName = std::u16string(kChannelChangedEvent) + device;
    // The handle has to exist before the channel is set, so that the test and the converter share
    // one event object under this name.
    const HANDLE changed = CreateGlobalEvent(eventName.c_str(), TRUE);
    ASSERT_NE(changed, nullptr);
    // The bag lacks region, colour standard, band and setting function, so tuning fails before
    // anything is logged or signalled.
    const NolmRef<INolmMedia> incomplete = Bag({{kChannelNumber, 3}, {kChannelFrequency, 1}});
    EXPECT_TRUE(FAILED(tv->SetChannel(IID_INolmMedia, incomplete.Get())));
    // Tested before the good channel is set; afterwards a signal could no longer be put down to
    // one call or the other.
    EXPECT_EQ(WaitForSingleObject(changed, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a failed channel signals nothing";
    ASSERT_EQ(tv->SetChannel(IID_INolmMedia, channel.Get()), S_OK);
    EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_OBJECT_0);
    CloseHandle(changed);
    EXPECT_EQ(Lines("SetTuning"), (std::vector<std::string>{"SetTuning 0=81 1=2 2=1 3=12 4=187000 5=3"}))
        << "band 8 tuned as 1; the channel without region, standard or band tunes nothing";

    NolmRef<INolmMedia> now;
    // The channel comes back with the caller's own numbers, such as region 81 and frequency
    // 187000.
    ASSERT_EQ(tv->GetChannel(IID_INolmMedia, now.Out()), S_OK);
    EXPECT_EQ(Number(now.Get(), kChannelNumber), 12);
    EXPECT_EQ(Number(now.Get(), kChannelFrequency), 187000);
    EXPECT_EQ(Number(now.Get(), kChannelRegion), 81);
    EXPECT_EQ(tv->GetChannel(IID_INolmMedia, nullptr), E_POINTER);
    ASSERT_EQ(tv->SetAudioFunction(2), S_OK);
    LONG function = 0;
    ASSERT_EQ(tv->GetAudioFunction(&function), S_OK);
    EXPECT_EQ(function, 2);
    EXPECT_EQ(tv->GetAudioFunction(nullptr), E_POINTER);

    // Uninitialize gives up the tuner but not the converter, which is why CloseConverter still
    // follows and succeeds.
    ASSERT_EQ(tv->Uninitialize(0), S_OK);
    EXPECT_EQ(tv->SetAudioFunction(1), NOLM_E_NOT_OPEN);
    EXPECT_EQ(tuner->CloseConverter(), S_OK);
}

// Clients see 0 as the hardware's default, whatever that is. An offset of 5 on 11155 is logged as
// 133, so the default is 128, and -7 on 11164 is logged as 43, so that default is 50.
TEST_F(HalTest, PictureValuesAreOffsetsFromTheHardwaresDefaults) {
    NolmRef<CNolmTvDeviceTuner> tuner(new CNolmTvDeviceTuner());
    ASSERT_EQ(tuner->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
    NolmRef<INolmVideoQuality> quality;
    ASSERT_EQ(tuner->QueryInterface(IID_INolmVideoQuality, quality.Out()), S_OK);
    EXPECT_EQ(quality->SetVidProcAmpParam(11155, 5), NOLM_E_NOT_OPEN);
    ASSERT_EQ(tuner->InitializeTuner(0), S_OK);

    LONG value = -1;
    ASSERT_EQ(quality->GetVidProcAmpParam(11155, &value), S_OK);
    EXPECT_EQ(value, 0) << "at the default";
    ASSERT_EQ(quality->SetVidProcAmpParam(11155, 5), S_OK);
    ASSERT_EQ(quality->GetVidProcAmpParam(11155, &value), S_OK);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(Lines("SetValue"), (std::vector<std::string>{"SetValue 1 133"}));
    LONG minimum = 0;
    LONG maximum = 0;
    LONG step = 0;
    LONG defaultValue = -1;
    LONG flags = 0;
    ASSERT_EQ(quality->GetVidProcAmpRange(11155, &minimum, &maximum, &step, &defaultValue, &flags), S_OK);
    // The range is shifted by the same default of 128: a hardware range of 0 to 255 appears as
    // -128 to 127, with 0 as its default.
    EXPECT_EQ((std::vector<LONG>{minimum, maximum, step, defaultValue}), (std::vector<LONG>{-128, 127, 1, 0}));
    EXPECT_EQ(quality->GetVidProcAmpRange(1, &minimum, &maximum, &step, &defaultValue, &flags), E_FAIL);
    LONG count = 0;
    LONG* types = nullptr;
    ASSERT_EQ(quality->GetAvailableVidProcAmp(&count, &types), S_OK);
    // Bit n of the mask stands for id 11155 + n. 0x205 has bits 0, 2 and 9 set, which gives 11155,
    // 11157 and 11164.
    EXPECT_EQ(Taken(count, types), (std::vector<LONG>{11155, 11157, 11164})) << "mask 0x205";
    EXPECT_EQ(quality->SetVidProcAmpParam(11999, 1), NOLM_E_UNKNOWN_PICTURE_VALUE);
    // 11156 is bit 1, which the mask lacks. The call answers S_OK but writes nothing, as the log
    // compared at the end of the test shows. An id outside the known ones, such as 11999, is an
    // error instead.
    EXPECT_EQ(quality->SetVidProcAmpParam(11156, 1), S_OK) << "a value the hardware does not offer is passed by";
    EXPECT_EQ(quality->GetVidProcAmpParam(11155, nullptr), E_POINTER);

    // A channel's picture values are set with it.
    const NolmRef<INolmMedia> channel = Bag({{kChannelRegion, 1}, {kChannelColorStandard, 1}, {kChannelBand, 2},
                                             {kChannelNumber, 4}, {kChannelFrequency, 0}, {kChannelSettingFunc, 0},
                                             {11164, -7}});
    NolmRef<INolmTvTuner> tv;
    ASSERT_EQ(tuner->QueryInterface(IID_INolmTvTuner, tv.Out()), S_OK);
    ASSERT_EQ(tv->SetChannel(IID_INolmMedia, channel.Get()), S_OK);
    // The log runs on from the start of the test, so the earlier line is still first. 512 is the
    // mask bit of 11164.
    EXPECT_EQ(Lines("SetValue"), (std::vector<std::string>{"SetValue 1 133", "SetValue 512 43"}));
}

TEST_F(HalTest, TheTrellFormSwitchesTheLineInOfAnExternalInput) {
    // The library is put in place and set to answer well before the input is opened.
    const Testing::AvControlStandIn standIn = Testing::LoadAvControlStandIn(true);
    ASSERT_TRUE(standIn.answer != nullptr && standIn.lastLine != nullptr);
    standIn.answer(0, 0);

    NolmHalInput input;
    ASSERT_EQ(input.Open(Source().Get(), nullptr, 0), S_OK);
    const NolmRef<INolmMedia> external = Bag({{kChannelBand, 0x10100020}, {kChannelNumber, 0},
                                              {kChannelFrequency, 0}, {kChannelSettingFunc, 0}});
    // An external input needs no region or colour standard in its channel, unlike a broadcast
    // channel, which fails without them.
    ASSERT_EQ(input.SetChannel(IID_INolmMedia, external.Get()), S_OK);
    int32_t selector = -1;
    int32_t line = -1;
    standIn.lastLine(&selector, &line);
    EXPECT_EQ(selector, 0);
    EXPECT_EQ(line, 1);
}

TEST_F(HalTest, TheTunerLeavingTheListBreaksTheOpenInput) {
    // The scenario begins with two tuners, so that one can leave the list while the open one
    // stays.
    Scenario(std::string(kTuner) + "[tuner]\nname = U\n");
    const NolmRef<Events> events(new Events());
    NolmHalInput input;
    // The client is set before the input opens, so a break that comes right after the opening has
    // someone to report to.
    ASSERT_EQ(input.SetCallback(IID_INolmConverterCallback, events.Get()), S_OK);
    ASSERT_EQ(input.Open(Source().Get(), nullptr, 0), S_OK);
    Scenario(kTuner); // another tuner went: no break
    Scenario("");     // the open one went
    ASSERT_TRUE(events->WaitFor(kEventDeviceLost));
    // The client heard a single event for the two changes of the list, so the removal of the other
    // tuner went unreported.
    EXPECT_EQ(events->Heard(), (std::vector<LONG>{kEventDeviceLost}));
    // The event is followed by the input's state: by the time the client has heard it, calls
    // answer as they do on an input that was not opened.
    EXPECT_EQ(input.SetAudioFunction(1), NOLM_E_NOT_OPEN) << "closed by the break window";
    EXPECT_EQ(input.SetCallback(IID_INolmConverterCallback, nullptr), S_OK);
}

// The named event exists (some handle keeps it): what this handle sets, the next one sees.
bool MarkerExists(const std::u16string& name) {
    // If nobody else holds the event, this creates it and the close below destroys it together
    // with its signal. The second handle then belongs to a fresh, unsignalled event and the wait
    // times out.
    const HANDLE probe = CreateGlobalEvent(name.c_str(), TRUE);
    SetEvent(probe);
    CloseHandle(probe);
    const HANDLE again = CreateGlobalEvent(name.c_str(), TRUE);
    const bool kept = WaitForSingleObject(again, 0) == WAIT_OBJECT_0;
    // When the event does exist, the signal set by the probe would stay on it, so it is taken back
    // before the last handle here is closed.
    ResetEvent(again);
    CloseHandle(again);
    return kept;
}

TEST_F(HalTest, TheAutoScanAsksTheScannerWithTheChannelsOwnKeyWhileTheMarkerExists) {
    const std::u16string marker = std::u16string(kScanMarkerEvent) + kDeviceName;
    struct ScanCase {
        const char* scanner;
        HRESULT initialized;
        HRESULT parameters;
    };
    // A tuner without a scanner cannot start a scan. Scanner 1 scans but offers no parameters, and
    // scanner 2 has both.
    const ScanCase cases[] = {{"", E_NOINTERFACE, NOLM_E_NOT_OPEN},
                              {"scanner = 1\n", S_OK, NOLM_E_NOT_OFFERED},
                              {"scanner = 2\n", S_OK, S_OK}};
    for (const ScanCase& each : cases) {
        SCOPED_TRACE(each.scanner);
        // The signal line gives a frequency, the level and the format found there, so a query at
        // 187000 must answer 80 and 1.
        Scenario(std::string(kTuner) + each.scanner + "signal = 187000 80 1\n");
        NolmRef<CNolmTvDeviceTuner> tuner(new CNolmTvDeviceTuner());
        ASSERT_EQ(tuner->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
        NolmRef<INolmAutoScan> scan;
        ASSERT_EQ(tuner->QueryInterface(IID_INolmAutoScan, scan.Out()), S_OK);
        NolmRef<INolmAutoScan2> scan2;
        ASSERT_EQ(tuner->QueryInterface(IID_INolmAutoScan2, scan2.Out()), S_OK);
        // The scan works through the initialised tuner, so the tuner has to be initialised first.
        EXPECT_EQ(scan->Initialize(0), NOLM_E_NOT_OPEN) << "the tuner not initialised";
        ASSERT_EQ(tuner->InitializeTuner(0), S_OK);
        ASSERT_EQ(scan->Initialize(0), each.initialized);
        NolmRef<INolmMedia> parameters;
        EXPECT_EQ(scan2->GetScanParams(IID_INolmMedia, parameters.Out()), each.parameters);
        if (FAILED(each.initialized)) {
            // A failed start must leave no marker behind, or other holders of the name would take
            // a scan to be running.
            EXPECT_FALSE(MarkerExists(marker));
            continue;
        }
        // Repeated starts are not counted: after this second Initialize a single Uninitialize ends
        // the scan, and the next one finds nothing open.
        EXPECT_EQ(scan->Initialize(0), S_FALSE);
        EXPECT_TRUE(MarkerExists(marker));
        const NolmRef<INolmMedia> channel = Bag({{kChannelRegion, 81}, {kChannelColorStandard, 2}, {kChannelBand, 8}});
        LONG level = -1;
        LONG format = -1;
        EXPECT_EQ(scan->GetChannelFreqLevel(IID_INolmMedia, channel.Get(), 187000, &level, nullptr), E_POINTER);
        ASSERT_EQ(scan->GetChannelFreqLevel(IID_INolmMedia, channel.Get(), 187000, &level, &format), S_OK);
        EXPECT_EQ((std::vector<LONG>{level, format}), (std::vector<LONG>{80, 1}));
        // The bag has a band but no region or colour standard, so no key can be formed for the
        // scanner.
        EXPECT_TRUE(FAILED(scan->GetChannelFreqLevel(IID_INolmMedia, Bag({{kChannelBand, 8}}).Get(), 1, &level, &format)))
            << "a channel without region";
        // Tuning logs band 8 as 1, but the scan key keeps the channel's own 8. The last line being
        // the one for 187000 also shows that the refused query at frequency 1 did not reach the
        // scanner.
        EXPECT_EQ(Lines("Scan").back(), "Scan 81 2 8 187000") << "band 8 passed on as 8";
        // The parameters object is set just in the case with scanner 2.
        if (parameters) {
            EXPECT_EQ(Number(parameters.Get(), NOLM_PROPERTY_BIT_RATE), 1);
        }
        EXPECT_EQ(scan->Uninitialize(0), S_OK);
        EXPECT_EQ(scan->Uninitialize(0), NOLM_E_NOT_OPEN);
        EXPECT_FALSE(MarkerExists(marker));
    }
}

TEST_F(HalTest, TheQWireConverterOpensTheOutputOfADeviceThatHasIt) {
    const NolmRef<INolmMedia> output = Bag({{NOLM_PROPERTY_MEDIA_KIND, kMediaQWireOutput}});
    {
        // Two different refusals on one converter: a destination of the wrong kind, and then a
        // right one on a device without the output. The first failure does not keep the second
        // open from being tried.
        NolmRef<CNolmTvDeviceQWireOut> refused(new CNolmTvDeviceQWireOut());
        ASSERT_EQ(refused->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
        ASSERT_EQ(refused->SetConverterDestination(IID_INolmMedia, Bag({{NOLM_PROPERTY_MEDIA_KIND, 4}}).Get()), S_OK);
        EXPECT_EQ(refused->OpenConverter(0), E_FAIL) << "not a q.WIRE destination";
        ASSERT_EQ(refused->SetConverterDestination(IID_INolmMedia, output.Get()), S_OK);
        EXPECT_EQ(refused->OpenConverter(0), NOLM_E_NO_QWIRE) << "the device's output flag is 0";
    }
    std::string withOutput = kTuner;
    withOutput.replace(withOutput.find("qwire = no"), 10, "qwire = yes");
    Scenario(withOutput);
    NolmRef<CNolmTvDeviceQWireOut> qwire(new CNolmTvDeviceQWireOut());
    ASSERT_EQ(qwire->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
    ASSERT_EQ(qwire->SetConverterDestination(IID_INolmMedia, output.Get()), S_OK);
    NolmRef<INolmTvTuner> tv;
    ASSERT_EQ(qwire->QueryInterface(IID_INolmTvTuner, tv.Out()), S_OK);
    // Initialize needs the open converter, while Uninitialize succeeds on a closed one, so a
    // client may call it while clearing up after a failure.
    EXPECT_EQ(tv->Initialize(0), NOLM_E_NOT_OPEN) << "before OpenConverter";
    EXPECT_EQ(tv->Uninitialize(0), S_OK);
    LONG state = 0;
    EXPECT_EQ(qwire->GetState(&state), NOLM_E_NOT_OPEN);
    ASSERT_EQ(qwire->OpenConverter(0), S_OK);
    EXPECT_EQ(tv->Initialize(0), S_OK);
    ULONG caps = 0;
    ASSERT_EQ(qwire->GetPlayCaps(&caps), S_OK);
    EXPECT_EQ(caps, 3u);
    NolmRef<INolmPlayer> player;
    ASSERT_EQ(qwire->QueryInterface(IID_INolmPlayer, player.Out()), S_OK);
    ASSERT_EQ(qwire->GetState(&state), S_OK);
    // State 2 is what a converter that is not playing reports, and 1 is reported after Play.
    EXPECT_EQ(state, 2);
    ASSERT_EQ(player->Play(), S_OK);
    ASSERT_EQ(player->GetState(&state), S_OK) << "through the player's slot";
    EXPECT_EQ(state, 1);
    // Pause is refused before it reaches the device: the log compared below holds one Start and
    // one Stop and nothing between them.
    EXPECT_EQ(player->Pause(1), NOLM_E_NOT_OFFERED);
    ASSERT_EQ(player->Stop(), S_OK);
    ASSERT_EQ(qwire->GetState(&state), S_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(qwire->GetState(nullptr), E_POINTER);
    EXPECT_EQ(Lines("QWire"), (std::vector<std::string>{"QWire Start", "QWire Stop"}));
    EXPECT_EQ(qwire->CloseConverter(), S_OK);
    // The player interface outlives the open device. Its reference stays good after the close, but
    // its calls now answer that nothing is open.
    EXPECT_EQ(player->Play(), NOLM_E_NOT_OPEN);

    // Both converters come from the module's class table.
    for (const CLSID& clsid : {CLSID_NolmTvDeviceTuner, CLSID_NolmTvDeviceQWireOut}) {
        NolmRef<IClassFactory> factory;
        // The module's entry point is called directly, without going through the registry.
        ASSERT_EQ(DllGetClassObject(clsid, IID_IClassFactory, factory.Out()), S_OK);
        NolmRef<INolmAutoScan2> made;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmAutoScan2, made.Out()), S_OK);
    }
}

TEST_F(HalTest, TheTunerTakenAwayByTheArbiterClosesTheInputAndANoticeReportsNothing) {
    const std::string script = m_folder + "/arbiter";
    TestSupport::WriteFileBytes(script, "grant = 0\nnotify = 10 Moved\ntakeaway = 150\n");
    // The arbiter's script is named before the input opens, because opening is what asks the
    // arbiter for the tuner.
    setenv("VELMORA_NOLM_ARBITER", script.c_str(), 1);
    const NolmRef<Events> events(new Events());
    NolmHalInput input;
    ASSERT_EQ(input.SetCallback(IID_INolmConverterCallback, events.Get()), S_OK);
    ASSERT_EQ(input.Open(Source(7).Get(), nullptr, 0), S_OK);
    ASSERT_TRUE(events->WaitFor(kEventResourceTaken));
    // The script sends the notice as well as the takeaway, and the client must hear just the
    // takeaway.
    EXPECT_EQ(events->Heard(), (std::vector<LONG>{kEventResourceTaken})) << "the notice (kind 2) reports nothing";
    EXPECT_FALSE(events->WithMission()) << "the resource is free: no new owner's mission";
    EXPECT_EQ(input.SetAudioFunction(1), NOLM_E_NOT_OPEN) << "closed by the break window";
}

// The tuner source filter of the clock-adjust tests: one output pin, the output formats of the
// sampling rates the test names, and what the graph asked of it.
struct SourceRecord {
    // Guards the fields below. The filter's methods and the test take it alike, since the
    // converter may call the filter from threads of its own.
    std::mutex lock;
    // The position in this list is the index of the parameter set: with 44100 and 48000, index 1
    // stands for 48000 Hz.
    std::vector<LONG> rates;
    std::vector<LONG> selected; // stream kind, index
    // Counts the SetDevice calls that brought a device, over all the sources made since the
    // fixture's SetUp.
    int devices = 0;
    int shutdowns = 0;
    HRESULT status = S_OK;   // what GetStatus answers
    // Not owned. The source's destructor clears it under the lock, so it does not point at a
    // destroyed filter.
    CBaseFilter* latest = nullptr; // the source made last, while it lives
};
// The converter creates the source by class id and hands no pointer to the test, so this global is
// how the two meet.
SourceRecord g_source;

// An output pin that can be connected but sends nothing. The graph of the converter needs a source
// that connects, and the clock value comes from the renderer's scenario.
class StandInSourcePin final : public CBaseOutputPin {
public:
    StandInSourcePin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBaseOutputPin(u"Stand-in source output", filter, lock, hr, u"Output") {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    // Position 0 is the one type offered. Any later position ends the enumeration, and a negative
    // one is an error of the caller.
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        *type = CMediaType(SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM));
        return S_OK;
    }
    // No samples are sent, so a single 4096-byte buffer is enough for the allocator to be set up.
    // What the other pin asks for is not looked at.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES*) override {
        ALLOCATOR_PROPERTIES wanted{1, 4096, 1, 0};
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }
};

class StandInSource final : public CBaseFilter, public INolmHalSourceControl {
public:
    // The base class stores the address of m_lock before m_lock itself is constructed, so the base
    // constructor may keep that address but must not take the lock.
    explicit StandInSource(HRESULT* hr)
        : CBaseFilter(u"Stand-in source", nullptr, &m_lock, CLSID_NolmHalSourceFilter, hr), m_pin(this, &m_lock, hr) {
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.latest = this;
    }
    ~StandInSource() override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        // A newer source may have registered itself while this one was still alive, so the pointer
        // is cleared only if it still names this one.
        g_source.latest = g_source.latest == this ? nullptr : g_source.latest;
    }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // The base class does not know the control interface, so that one is answered here and the
        // other ids are passed on to it.
        return iid == IID_INolmHalSourceControl ? GetInterface(static_cast<INolmHalSourceControl*>(this), object)
                                                : CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    // Counts the device without keeping a reference, so this source does not hold the tuner open.
    HRESULT SetDevice(IUnknown* device, LONG) override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.devices += device != nullptr ? 1 : 0;
        return S_OK;
    }
    HRESULT GetStatus(HRESULT* status, LONG*) override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        *status = g_source.status;
        return S_OK;
    }
    HRESULT GetInputAudio(LONG*) override { return E_NOTIMPL; }
    HRESULT GetOutputAudio(LONG*) override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // Kind 1 reports one parameter set for each sampling rate the test named, and other kinds
    // report none.
    HRESULT GetParamSetList(LONG kind, LONG* count, void** list) override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        *count = kind == 1 ? static_cast<LONG>(g_source.rates.size()) : 0;
        *list = CoTaskMemAlloc(sizeof(LONG) * static_cast<size_t>(*count + 1));
        return S_OK;
    }
    HRESULT SelectParamSet(const LONG* selection) override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        // Exactly two numbers are read from the selection, the stream kind and the index of the
        // set.
        g_source.selected.assign(selection, selection + 2);
        return S_OK;
    }
    HRESULT GetSelection(LONG*, void**) override { return E_NOTIMPL; }
    // Answers with a new property bag whose property 16 is the sampling rate, which is what the
    // converter looks at to find 48000 Hz. The kind is not checked, and an index past the list
    // throws from at().
    HRESULT GetParamSet(LONG, LONG index, INolmMedia** set) override {
        LONG rate = 0;
        {
            // The rate is copied within this block so that the mutex is not held while the bag is
            // created.
            std::lock_guard<std::mutex> guard(g_source.lock);
            rate = g_source.rates.at(static_cast<size_t>(index));
        }
        HRESULT hr = CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll", CLSID_NolmMedia,
                                             nullptr, 0, IID_INolmMedia, reinterpret_cast<void**>(set));
        return SUCCEEDED(hr) ? (*set)->PutProperty(16, IntegerValue(rate)) : hr;
    }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    // Tests count these calls to see that each graph that was built is also torn down, including
    // one whose opening failed.
    HRESULT Shutdown(LONG) override {
        std::lock_guard<std::mutex> guard(g_source.lock);
        ++g_source.shutdowns;
        return S_OK;
    }

private:
    CCritSec m_lock;
    StandInSourcePin m_pin;
};

// A new filter has a count of zero, so a reference is taken around the query. On success the
// caller's reference remains after the release; on failure the release destroys the filter.
HRESULT MakeStandInSource(REFIID iid, void** object) {
    HRESULT hr = S_OK;
    auto* source = new StandInSource(&hr);
    source->NonDelegatingAddRef();
    hr = SUCCEEDED(hr) ? source->NonDelegatingQueryInterface(iid, object) : hr;
    source->NonDelegatingRelease();
    return hr;
}
// A global, because COM hands it out for as long as the class is registered.
StaticClassFactory g_sourceFactory(MakeStandInSource);

class ChronixTest : public HalTest {
protected:
    void SetUp() override {
        HalTest::SetUp();
        ASSERT_EQ(CoRegisterClassObject(CLSID_NolmHalSourceFilter, &g_sourceFactory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.rates = {44100, 48000};
        g_source.selected.clear();
        // The counters are global and would otherwise carry over from the test before.
        g_source.devices = g_source.shutdowns = 0;
    }
    void TearDown() override {
        // The result is ignored, because a derived fixture may have revoked the class already and
        // left the cookie at 0.
        CoRevokeClassObject(m_cookie);
        HalTest::TearDown();
    }
    // A clock-adjust converter over the test's tuner with a destination of `kind`, its callback set.
    NolmRef<CNolmTvDeviceChronix> Converter(LONG kind, Events& events) {
        NolmRef<CNolmTvDeviceChronix> made(new CNolmTvDeviceChronix());
        EXPECT_EQ(made->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
        EXPECT_EQ(made->SetConverterDestination(IID_INolmMedia, Bag({{NOLM_PROPERTY_MEDIA_KIND, kind}}).Get()), S_OK);
        EXPECT_EQ(made->SetConverterCallback(&events), S_OK);
        return made;
    }
    // The clock value (ms) of the converter's GetParam, or its failure.
    static HRESULT ClockValue(CNolmTvDeviceChronix* converter, LONG* milliseconds) {
        NolmRef<INolmMedia> value;
        const HRESULT hr = converter->GetParam(IID_INolmMedia, value.Out());
        VARIANT read;
        VariantInit(&read);
        // The caller's number is written just when both calls succeed, so the -1 it starts with
        // survives a failure. A value of another type also gives -1.
        if (SUCCEEDED(hr) && SUCCEEDED(value->GetProperty(NOLM_PROPERTY_CLOCK_VALUE, &read))) {
            *milliseconds = read.vt == VT_I4 ? read.lVal : -1;
        }
        return hr;
    }
    int Shutdowns() {
        std::lock_guard<std::mutex> guard(g_source.lock);
        return g_source.shutdowns;
    }
    // The last source tells its graph that its status changed, the status being `status`.
    static HRESULT SourceStatusEvent(HRESULT status, LONG_PTR what = 0) {
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.status = status;
        // The mutex stays held during the notification so that the source cannot be destroyed
        // meanwhile, as its destructor needs the same mutex. GetStatus needs it too, so a handler
        // on another thread gets the new status once this returns.
        return g_source.latest != nullptr ? g_source.latest->NotifyEvent(NOLM_EC_HAL_SOURCE, what, 0) : E_FAIL;
    }

    DWORD m_cookie = 0;
};

// A client that reads the clock value from its callback, once the test lets it.
class ReadingClient final : public NolmUnknown<INolmConverterCallback> {
public:
    ReadingClient() : NolmMulti(IID_INolmConverterCallback) {}
    HRESULT OnConverterEvent(void*, LONG event, LONG, VARIANT) override {
        // Other events return at once, so just the clock value's callback is held up.
        if (event != kEventClockValue) {
            return S_OK;
        }
        std::unique_lock<std::mutex> guard(m_lock);
        m_entered = true;
        m_changed.notify_all();
        // The wait releases the mutex, which lets Go set the flag. After 10 s it gives up and goes
        // on, so a test that fails early does not leave the converter's thread here for good.
        m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_go; });
        // The converter is called without the client's mutex, so that Read and Go do not block on
        // a call that may itself have to wait for the converter.
        guard.unlock();
        NolmRef<INolmMedia> value;
        const HRESULT hr = converter->GetParam(IID_INolmMedia, value.Out());
        guard.lock();
        m_read = hr;
        m_changed.notify_all();
        return S_OK;
    }
    bool WaitEntered() {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_entered; });
    }
    void Go() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_go = true;
        m_changed.notify_all();
    }
    // Has to be set before the client is made the callback, since the callback uses it unchecked.
    CNolmTvDeviceChronix* converter = nullptr;
    std::optional<HRESULT> Read() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_read;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_go = false;
    // Empty until the callback's read has returned, which keeps a read that failed apart from one
    // that did not happen.
    std::optional<HRESULT> m_read;
};

// Takes one converter through refusal, opening, measuring and closing, and then closes it again
// while its callback is busy.
TEST_F(ChronixTest, TheClockAdjustConverterMeasuresOnTheFortyEightKilohertzFormatAndReportsTheValueOnce) {
    Scenario(std::string(kTuner) + "clock = 12.3456 after 0\n");
    Events events;
    LONG state = -1;
    {
        NolmRef<CNolmTvDeviceChronix> recorder = Converter(2, events);
        EXPECT_EQ(recorder->GetOutputState(1, &state), E_FAIL) << "before OpenConverter";
        EXPECT_EQ(recorder->Stop(), E_FAIL);
        // The destination is refused after the source was already made, so the opening has to undo
        // its own work. The one Shutdown counted below is from that.
        EXPECT_EQ(recorder->OpenConverter(0), E_FAIL) << "a recording destination";
        EXPECT_EQ(recorder->GetOutputState(1, &state), E_FAIL) << "nothing is left open";
        EXPECT_EQ(recorder->Play(), E_FAIL);
        EXPECT_EQ(Shutdowns(), 1);
    }
    NolmRef<CNolmTvDeviceChronix> clock = Converter(kMediaClockAdjust, events);
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    {
        std::lock_guard<std::mutex> guard(g_source.lock);
        // The first number is the stream kind and the second the position of 48000 in the list of
        // rates.
        EXPECT_EQ(g_source.selected, (std::vector<LONG>{1, 1})) << "the second format has 48000 Hz";
        // One device was handed over by the refused recorder and one by this converter.
        EXPECT_EQ(g_source.devices, 2) << "each source was handed the opened device";
    }
    EXPECT_EQ(clock->GetOutputState(2, &state), E_INVALIDARG);
    ASSERT_EQ(clock->GetOutputState(1, &state), S_OK);
    EXPECT_EQ(state, 0) << "not measuring yet";
    LONG milliseconds = -1;
    EXPECT_EQ(ClockValue(clock.Get(), &milliseconds), E_FAIL) << "no value yet";
    EXPECT_EQ(clock->SetParam(IID_INolmMedia, nullptr), static_cast<HRESULT>(0x80040400u));
    EXPECT_EQ(clock->GetAvailableParams(IID_INolmMediaList, nullptr), static_cast<HRESULT>(0x80040400u));
    ULONG caps = 0;
    ASSERT_EQ(clock->GetPlayCaps(&caps), S_OK);
    EXPECT_EQ(caps, 3u);
    ASSERT_EQ(clock->GetState(&state), S_OK);
    EXPECT_EQ(state, 2);
    // The same object answers for converter, player, tuner and output. Picture quality belongs to
    // the tuner converter and is not offered here.
    for (const char* ask : {"INolmConverter", "INolmPlayer", "INolmTvTuner", "INolmOutput", "INolmVideoQuality"}) {
        const IID& iid = std::string(ask) == "INolmConverter" ? IID_INolmConverter
                         : std::string(ask) == "INolmPlayer"  ? IID_INolmPlayer
                         : std::string(ask) == "INolmTvTuner" ? IID_INolmTvTuner
                         : std::string(ask) == "INolmOutput"  ? IID_INolmOutput
                                                              : IID_INolmVideoQuality;
        NolmRef<IUnknown> face;
        EXPECT_EQ(clock->QueryInterface(iid, face.Out()), std::string(ask) == "INolmVideoQuality" ? E_NOINTERFACE : S_OK)
            << ask;
    }

    ASSERT_EQ(clock->Play(), S_OK);
    EXPECT_EQ(clock->Play(), S_OK) << "already running";
    ASSERT_EQ(clock->GetState(&state), S_OK);
    // A running clock-adjust converter reports 7, whereas the q.WIRE converter reports 1 while it
    // plays.
    EXPECT_EQ(state, 7);
    ASSERT_TRUE(events.WaitFor(kEventClockValue));
    ASSERT_EQ(clock->GetOutputState(1, &state), S_OK);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(ClockValue(clock.Get(), &milliseconds), S_OK);
    // 12.3456 s is 12345.6 ms, and the fraction is cut off, not rounded up to 12346.
    EXPECT_EQ(milliseconds, 12345) << "12.3456 s, truncated";
    EXPECT_EQ(clock->GetParam(IID_INolmMedia, nullptr), E_POINTER);
    EXPECT_EQ(clock->Stop(), S_OK);
    ASSERT_EQ(clock->GetState(&state), S_OK);
    EXPECT_EQ(state, 2);
    const std::vector<LONG> heard = events.Heard();
    // Counted after Stop, so a poll that had gone on reporting would show more than one event.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), kEventClockValue), 1) << "the poll ends with its report";
    EXPECT_EQ(clock->CloseConverter(), S_OK);
    EXPECT_EQ(clock->GetOutputState(1, &state), E_FAIL);
    // One for the refused recorder and one for the close just before.
    EXPECT_EQ(Shutdowns(), 2);

    // A client reading the value from its callback while the converter is being closed: the close
    // waits for the callback, never the other way round.
    ReadingClient client;
    client.converter = clock.Get();
    ASSERT_EQ(clock->SetConverterCallback(&client), S_OK);
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    ASSERT_EQ(clock->Play(), S_OK);
    // The callback is now inside the client and waits there, so the close that follows meets a
    // callback in progress.
    ASSERT_TRUE(client.WaitEntered());
    // The close runs on another thread because it may block until the callback returns, and the
    // callback returns only after this thread calls Go.
    auto closing = std::async(std::launch::async, [&] { return clock->CloseConverter(); });
    client.Go();
    // 20 s is longer than the 10 s the client waits at most, so running past it means that the
    // close and the callback hold each other up.
    ASSERT_EQ(closing.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(closing.get(), S_OK);
    // Whether the read succeeded is left open, because the close may have taken the value away
    // first. What counts is that the callback ran to its end.
    ASSERT_TRUE(client.Read().has_value());

    NolmRef<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceChronix, IID_IClassFactory, factory.Out()), S_OK);
    NolmRef<INolmOutput> made;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmOutput, made.Out()), S_OK);
}

TEST_F(ChronixTest, ASourceWithout48kHzIsRefusedANegativeFractionOfAMillisecondIsZeroAndTheTeardownNeverWaitsOnThePoll) {
    Scenario(std::string(kTuner) + "clock = -0.0009 after 0\n");
    Events events;
    {
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.rates = {44100, 32000};
    }
    NolmRef<CNolmTvDeviceChronix> clock = Converter(kMediaClockAdjust, events);
    // The source offers formats, but none at 48000 Hz. The open fails after the graph was begun,
    // so the source must still be shut down once.
    EXPECT_EQ(clock->OpenConverter(0), E_FAIL) << "no 48 kHz format";
    EXPECT_EQ(Shutdowns(), 1) << "torn down";
    {
        std::lock_guard<std::mutex> guard(g_source.lock);
        g_source.rates = {48000};
    }
    // The same converter opens after the refusal, now that the source has a 48000 Hz format.
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    ASSERT_EQ(clock->Play(), S_OK);
    ASSERT_TRUE(events.WaitFor(kEventClockValue));
    LONG milliseconds = -1;
    ASSERT_EQ(ClockValue(clock.Get(), &milliseconds), S_OK);
    // -0.0009 s is -0.9 ms. Cutting toward zero gives 0, where rounding down would give -1. The
    // starting -1 shows that the 0 was really written.
    EXPECT_EQ(milliseconds, 0) << "-0.9 ms toward zero";
    ASSERT_EQ(clock->CloseConverter(), S_OK);

    // A renderer that never has a value: the poll goes on (a source status that is no failure
    // reported as event 5 on its way) until the teardown, which ends it long before the thread's 30 s
    // stop limit.
    Scenario(kTuner);
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    ASSERT_EQ(clock->Play(), S_OK);
    // S_FALSE is a success code, so the change is reported to the client while the graph and the
    // poll go on.
    ASSERT_EQ(SourceStatusEvent(S_FALSE), S_OK);
    ASSERT_TRUE(events.WaitFor(kEventSourceStatus));
    auto closing = std::async(std::launch::async, [&] { return clock->CloseConverter(); });
    ASSERT_EQ(closing.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(closing.get(), S_OK);
    LONG state = -1;
    EXPECT_EQ(clock->GetOutputState(1, &state), E_FAIL);

    // The source's break event closes the graph through the break window, which reports event 2.
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    ASSERT_EQ(clock->Play(), S_OK);
    // The first parameter, 4, marks the break. The status itself is S_OK, so it is the parameter
    // and not the status that closes the graph.
    ASSERT_EQ(SourceStatusEvent(S_OK, 4), S_OK);
    ASSERT_TRUE(events.WaitFor(kEventDeviceLost));
    EXPECT_EQ(clock->GetOutputState(1, &state), E_FAIL) << "torn down";
    // The refused opening, the measured one, the one without a value and the one just broken.
    EXPECT_EQ(Shutdowns(), 4) << "one for each graph built";
}


// SimTv's own tuner source over the opened tuner, its stream a small program stream fixture.
class HalSourceTest : public ChronixTest {
protected:
    void SetUp() override {
        ChronixTest::SetUp();
        CoRevokeClassObject(m_cookie); // the plug-in's source, not the stand-in
        m_cookie = 0;
        m_stream = TestSupport::ReadFileBytes(m_streamPath);
        // Guards against a missing or cut-off fixture, which would let the later comparisons pass
        // on next to nothing.
        ASSERT_GT(m_stream.size(), 4096u);
    }
    // Bit rates and sampling rates pair up by position, 2000000 with 44100 and 4000000 with 48000.
    // The extra lines go last, so they add to this same tuner.
    std::string Tuner(const std::string& more) const {
        return std::string(kTuner) + "bitrates = 2000000, 4000000\nsampling = 44100, 48000\nstreamtypes = 1\n" +
               "framerate = 3\nstream = " + m_streamPath + "\n" + more;
    }
    // A source made over the scenario's opened tuner.
    NolmRef<IBaseFilter> OpenSource(NolmRef<INolmHalSourceControl>& control) {
        NolmRef<INolmHardwareEnumerator> tuners;
        NolmRef<INolmHardwareItem> item;
        LONG count = 0;
        EXPECT_EQ(CoCreateInstance(CLSID_NolmHardwareEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_INolmHardwareEnumerator, reinterpret_cast<void**>(tuners.Out())),
                  S_OK);
        EXPECT_EQ(tuners->GetCount(&count), S_OK);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(tuners->GetItem(0, reinterpret_cast<INolmHardwareItem**>(item.Out())), S_OK);
        // The tuner is kept in the fixture's member, so it lives on after this function has
        // returned the source.
        EXPECT_EQ(tuners->OpenDevice(item.Get(), reinterpret_cast<IUnknown**>(m_device.Out())), S_OK);
        NolmRef<IBaseFilter> source;
        EXPECT_EQ(CoCreateInstance(CLSID_NolmHalSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(source.Out())),
                  S_OK);
        EXPECT_EQ(source->QueryInterface(IID_INolmHalSourceControl, reinterpret_cast<void**>(control.Out())), S_OK);
        // The source gets its device before anything else, because the parameter sets and the
        // stream are those of the opened tuner.
        EXPECT_EQ(control->SetDevice(m_device.Get(), 0), S_OK);
        return source;
    }

    const std::string m_streamPath = MediaFixtures::FixturePath("cue_tv_32k.mpg");
    std::string m_stream;
    NolmRef<IUnknown> m_device;
};

// A renderer that keeps the bytes it receives, one record per sample, and wakes the test.
class KeepingSink final : public CBaseFilter {
public:
    // The pin is given the addresses of the lock and the result, both of which are declared before
    // it and so constructed first.
    KeepingSink() : CBaseFilter(u"Keeping sink", nullptr, &m_lock, GUID_NULL), m_pin(this, &m_lock, &m_hr) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    // Waits (30 s at most) until at least `bytes` arrived; what arrived by then, one string a sample.
    std::vector<std::string> WaitFor(size_t bytes) {
        std::unique_lock<std::mutex> guard(m_samplesLock);
        // Running out of time is not reported here. The caller gets whatever arrived and must
        // check the size itself.
        m_arrived.wait_for(guard, std::chrono::seconds(30), [&] { return m_bytes >= bytes; });
        // A copy made under the lock, because the graph may still be delivering samples.
        return m_samples;
    }

private:
    class Pin final : public CRenderedInputPin {
    public:
        Pin(KeepingSink* sink, CCritSec* lock, HRESULT* hr)
            : CRenderedInputPin(u"Keeping input", sink, lock, hr, u"Input"), m_sink(sink) {}
        // Takes any media type, so the same sink serves the stream output and the index output.
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        HRESULT Receive(IMediaSample* sample) override {
            // The base class goes first, as it decides whether the pin may take samples at the
            // moment. One it turns down is not recorded.
            HRESULT hr = CBaseInputPin::Receive(sample);
            BYTE* data = nullptr;
            if (hr == S_OK && SUCCEEDED(sample->GetPointer(&data))) {
                std::lock_guard<std::mutex> guard(m_sink->m_samplesLock);
                m_sink->m_samples.emplace_back(reinterpret_cast<const char*>(data),
                                               static_cast<size_t>(sample->GetActualDataLength()));
                m_sink->m_bytes += m_sink->m_samples.back().size();
                m_sink->m_arrived.notify_all();
            }
            return hr;
        }

    private:
        KeepingSink* m_sink;
    };
    CCritSec m_lock;
    HRESULT m_hr = S_OK;
    Pin m_pin;
    // Separate from the filter's own lock, so that a test waiting for data does not hold up the
    // filter's state changes.
    std::mutex m_samplesLock;
    std::condition_variable m_arrived;
    std::vector<std::string> m_samples;
    size_t m_bytes = 0;
};

// A sink owned by the test (the filter's count starts at nothing).
NolmRef<KeepingSink> MakeSink() {
    auto* sink = new KeepingSink();
    sink->AddRef();
    return NolmRef<KeepingSink>(sink);
}

// Works from the last byte down, so bytes 40 42 0F 00 give 0x000F4240. The cast to an unsigned
// byte keeps values from 0x80 up from being sign-extended. The caller must make sure that at +
// size lies within the string; up to 8 bytes fit the result.
uint64_t LittleEndian(const std::string& bytes, size_t at, size_t size) {
    uint64_t value = 0;
    for (size_t i = size; i-- > 0;) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST_F(HalSourceTest, EachBitRateIsAParameterSetOfTheScenarioTheSelectionIsLoggedAndBadCallsAreRefused) {
    Scenario(Tuner(""));
    NolmRef<INolmHalSourceControl> control;
    const NolmRef<IBaseFilter> source = OpenSource(control);
    ASSERT_TRUE(control);
    LONG count = -1;
    void* list = nullptr;
    ASSERT_EQ(control->GetParamSetList(1, &count, &list), S_OK);
    // The list holds two numbers for each set, the kind and the index, hence twice the count. The
    // two sets are (1, 0) and (1, 1).
    EXPECT_EQ(Taken(2 * count, static_cast<LONG*>(list)), (std::vector<LONG>{1, 0, 1, 1}));
    EXPECT_EQ(control->GetParamSetList(2, &count, &list), E_INVALIDARG);
    EXPECT_EQ(control->GetParamSetList(1, nullptr, &list), E_POINTER);
    struct Case {
        LONG index;
        LONG property;
        LONG value;
    };
    // The values repeat the scenario: property 0 is its stream type, 7 the bit rate, 12 the frame
    // rate and 16 the sampling rate. Just the bit rate and the sampling rate differ between the
    // sets.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 7, 2000000}, Case{0, 12, 3}, Case{0, 16, 44100}, Case{1, 0, 1},
                          Case{1, 7, 4000000}, Case{1, 12, 3}, Case{1, 16, 48000}}) {
        NolmRef<INolmMedia> set;
        ASSERT_EQ(control->GetParamSet(1, c.index, reinterpret_cast<INolmMedia**>(set.Out())), S_OK);
        VARIANT value;
        VariantInit(&value);
        ASSERT_EQ(set->GetProperty(c.property, &value), S_OK) << c.index << " " << c.property;
        EXPECT_EQ(value.vt, VT_I4);
        EXPECT_EQ(value.lVal, c.value) << c.index << " " << c.property;
    }
    NolmRef<INolmMedia> set;
    // With two sets, index 2 is the first one past the end.
    EXPECT_EQ(control->GetParamSet(1, 2, reinterpret_cast<INolmMedia**>(set.Out())), E_INVALIDARG);
    EXPECT_EQ(control->GetParamSet(2, 0, reinterpret_cast<INolmMedia**>(set.Out())), E_INVALIDARG);
    EXPECT_EQ(control->GetParamSet(1, 0, nullptr), E_POINTER);

    const LONG second[2] = {1, 1};
    const LONG third[2] = {1, 2};
    EXPECT_EQ(control->SelectParamSet(second), S_OK);
    EXPECT_EQ(control->SelectParamSet(third), E_INVALIDARG);
    EXPECT_EQ(control->SelectParamSet(nullptr), E_POINTER);
    // The index past the end and the null selection left no line, so a refused selection does not
    // reach the log.
    EXPECT_EQ(Lines("SelectParamSet"), (std::vector<std::string>{"SelectParamSet 1 1"}));

    HRESULT status = E_FAIL;
    // The second output may be null. The status starts as a failure so that the S_OK is known to
    // have been written.
    EXPECT_EQ(control->GetStatus(&status, nullptr), S_OK);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(control->SetDevice(nullptr, 0), E_POINTER);
    EXPECT_EQ(control->SetDevice(Bag({}).Get(), 0), E_NOINTERFACE) << "not an opened tuner";
    EXPECT_EQ(control->Shutdown(0), S_OK);
}

// Three runs, each on a source of its own: one paced against the clock, one unpaced to look at the
// looping and the index, and one that fails on schedule.
TEST_F(HalSourceTest, TheStreamLoopsAtTheSelectedRateWithAnIndexEntryPerGopAndTheErrorComesWhenDue) {
    // Paced: the stream's bytes come no earlier than due at the selected set's rate.
    Scenario(Tuner(""));
    NolmRef<INolmHalSourceControl> control;
    const NolmRef<IBaseFilter> source = OpenSource(control);
    ASSERT_TRUE(control);
    const LONG fast[2] = {1, 1}; // 4 Mbit/s: the fixture's bytes take about 130 ms
    ASSERT_EQ(control->SelectParamSet(fast), S_OK);
    TestGraph graph;
    const NolmRef<KeepingSink> stream = MakeSink();
    ASSERT_EQ(graph.Add(source.Get(), u"Hal Source Filter"), S_OK);
    ASSERT_EQ(graph.Add(stream.Get(), u"Stream"), S_OK);
    ASSERT_EQ(graph.Connect(source.Get(), stream.Get()), S_OK);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(graph.Run(), S_OK);
    // One byte more than the stream makes sure that the whole first pass is in and the source has
    // gone on after it.
    const std::vector<std::string> samples = stream->WaitFor(m_stream.size() + 1);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(graph.Stop(), S_OK);
    std::string received;
    for (const std::string& sample : samples) {
        received += sample;
    }
    ASSERT_GT(received.size(), m_stream.size());
    EXPECT_EQ(received.substr(0, m_stream.size()), m_stream);
    // The last sample is left out, because only the bytes before it are sure to have fallen due
    // when it came. With 65536 bytes before it, the time due is 65536 * 8 / 4000000 s, or 131072
    // microseconds.
    const uint64_t dueUs = (received.size() - samples.back().size()) * 8u * 1000000u / 4000000u;
    // Only a lower limit is checked. A busy machine may deliver later, but bytes that come early
    // mean the pacing is broken.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(took).count(), static_cast<int64_t>(dueUs));

    // Looped (unpaced here): padding packs fill the pass to the stream's length at 4 Mbit/s, and the
    // passes play as one stream of twice that length.
    Scenario(Tuner("pace = off\n"));
    NolmRef<INolmHalSourceControl> unpaced;
    const NolmRef<IBaseFilter> loopingSource = OpenSource(unpaced);
    ASSERT_TRUE(unpaced);
    ASSERT_EQ(unpaced->SelectParamSet(fast), S_OK);
    TestGraph loopGraph;
    const NolmRef<KeepingSink> looped = MakeSink();
    const NolmRef<KeepingSink> index = MakeSink();
    ASSERT_EQ(loopGraph.Add(loopingSource.Get(), u"Hal Source Filter"), S_OK);
    ASSERT_EQ(loopGraph.Add(looped.Get(), u"Stream"), S_OK);
    ASSERT_EQ(loopGraph.Add(index.Get(), u"Index"), S_OK);
    ASSERT_EQ(loopGraph.Connect(loopingSource.Get(), looped.Get()), S_OK);
    // The second connection names its pin, since the source has an index output beside the stream.
    ASSERT_EQ(loopGraph.Connect(loopingSource.Get(), index.Get(), u"Index"), S_OK);
    ASSERT_EQ(loopGraph.Run(), S_OK);
    constexpr size_t kWanted = 3 << 20; // more than two passes of the 2-s fixture at 4 Mbit/s
    received.clear();
    for (const std::string& sample : looped->WaitFor(kWanted)) {
        received += sample;
    }
    // Read after the stream's wait, because asking for one byte returns at once with the entries
    // that have arrived by then.
    const std::vector<std::string> entries = index->WaitFor(1);
    ASSERT_EQ(loopGraph.Stop(), S_OK);
    ASSERT_GE(received.size(), kWanted);
    // The second pass starts at the first pack after the stream that is not padding.
    size_t pass = m_stream.size();
    // A padding pack is a 14-byte pack header, the start code 00 00 01 BE and a 16-bit length,
    // high byte first. The limit of 20 bytes keeps the two length bytes within the data. The
    // explicit length 4 is needed because the literal begins with zero bytes.
    while (pass + 20 < received.size() && received.compare(pass + 14, 4, std::string("\0\0\1\xBE", 4)) == 0) {
        // With length bytes 07 EC, which is 2028, the step is 14 + 6 + 2028 = 2048 bytes.
        pass += 14 + 6 + (static_cast<size_t>(static_cast<uint8_t>(received[pass + 18])) << 8 |
                          static_cast<uint8_t>(received[pass + 19]));
    }
    // Two whole passes must have been received, since exactly that much is cut out for the file
    // below.
    ASSERT_LT(2 * pass, received.size());
    // The second pass has to begin with a pack header, the start code 00 00 01 BA, as a program
    // stream does.
    EXPECT_EQ(received.compare(pass, 4, std::string("\0\0\1\xBA", 4)), 0);
    EXPECT_GT(pass, m_stream.size()) << "padded";
    const std::string file = TestSupport::MakeScratchFolder("halloop") + "/looped.mpg";
    TestSupport::WriteFileBytes(file, received.substr(0, 2 * pass));
    // At 4 Mbit/s a pass of 1000000 bytes would last 2 s.
    const double passSeconds = static_cast<double>(pass) * 8 / 4000000;
    const std::string fixtureDuration = MediaProbe::StreamEntries(m_streamPath, u"v:0", u"format=duration")["duration"];
    const std::string loopedDuration = MediaProbe::StreamEntries(file, u"v:0", u"format=duration")["duration"];
    // An empty text would make stod throw, so the probe's answers are checked first.
    ASSERT_FALSE(fixtureDuration.empty());
    ASSERT_FALSE(loopedDuration.empty());
    EXPECT_NEAR(passSeconds, std::stod(fixtureDuration), 0.1) << "a pass lasts the stream at the rate";
    // If the second pass repeated the first one's time stamps, the file would seem to last one
    // pass instead of two.
    EXPECT_NEAR(std::stod(loopedDuration), 2 * passSeconds, 0.1) << "time runs on in the second pass";

    ASSERT_FALSE(entries.empty());
    uint64_t pictures = 0;
    uint64_t last = 0;
    bool secondLoop = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry is 20 bytes: the position of the group in the stream in 8, the number of
        // pictures before it in 8, and its own number of pictures in 4.
        ASSERT_EQ(entries[i].size(), 20u);
        const uint64_t position = LittleEndian(entries[i], 0, 8);
        // Entries run ahead of the stream, so the last ones may point past what was received, and
        // there is nothing to compare them with. The others must point at a group start code, 00
        // 00 01 B8.
        if (position < received.size()) {
            EXPECT_EQ(received.compare(position, 4, std::string("\0\0\1\xB8", 4)), 0) << i;
        }
        EXPECT_TRUE(i == 0 || position > last) << i;
        // The picture number must equal the sum of the counts so far: after two groups of 15
        // pictures the third entry has to say 30. It runs on over the loop and does not start
        // again.
        EXPECT_EQ(LittleEndian(entries[i], 8, 8), pictures) << i;
        const uint64_t count = LittleEndian(entries[i], 16, 4);
        EXPECT_GT(count, 0u);
        pictures += count;
        last = position;
        secondLoop = secondLoop || position >= pass;
    }
    EXPECT_TRUE(secondLoop) << "each entry goes before the stream's bytes, so the second loop's are in";

    // The scenario's error, once the source has run that long.
    Scenario(Tuner("error = 0x8007F001 at 0.1\n"));
    NolmRef<INolmHalSourceControl> failing;
    const NolmRef<IBaseFilter> failingSource = OpenSource(failing);
    ASSERT_TRUE(failing);
    TestGraph failingGraph;
    const NolmRef<KeepingSink> sink = MakeSink();
    ASSERT_EQ(failingGraph.Add(failingSource.Get(), u"Hal Source Filter"), S_OK);
    ASSERT_EQ(failingGraph.Add(sink.Get(), u"Stream"), S_OK);
    ASSERT_EQ(failingGraph.Connect(failingSource.Get(), sink.Get()), S_OK);
    // Asked before the run, the status is still good, so the scheduled error is counted from the
    // start of streaming.
    HRESULT status = E_FAIL;
    ASSERT_EQ(failing->GetStatus(&status, nullptr), S_OK);
    EXPECT_EQ(status, S_OK);
    ASSERT_EQ(failingGraph.Run(), S_OK);
    GraphEvent event{};
    ASSERT_TRUE(failingGraph.WaitFor(NOLM_EC_HAL_SOURCE, event, 30000));
    // Parameter 0 is a plain change of status; the reason for it has to be fetched with GetStatus.
    EXPECT_EQ(event.param1, 0);
    ASSERT_EQ(failing->GetStatus(&status, nullptr), S_OK);
    EXPECT_EQ(status, NOLM_E_HAL_SOURCE_LOST);
    EXPECT_EQ(failingGraph.Stop(), S_OK);
}

TEST_F(HalSourceTest, TheClockAdjustConverterOpensAndMeasuresThroughThePluginsSource) {
    Scenario(Tuner("clock = 12.3456 after 0\n"));
    Events events;
    NolmRef<CNolmTvDeviceChronix> clock = Converter(kMediaClockAdjust, events);
    ASSERT_EQ(clock->OpenConverter(0), S_OK);
    // The converter chose the second set by its sampling rate, and the bit rate of 4000000 came
    // with it.
    EXPECT_EQ(Lines("SelectParamSet"), (std::vector<std::string>{"SelectParamSet 1 1"})) << "48000 Hz";
    ASSERT_EQ(clock->Play(), S_OK);
    ASSERT_TRUE(events.WaitFor(kEventClockValue));
    LONG milliseconds = -1;
    ASSERT_EQ(ClockValue(clock.Get(), &milliseconds), S_OK);
    EXPECT_EQ(milliseconds, 12345);
    EXPECT_EQ(clock->Stop(), S_OK);
    EXPECT_EQ(clock->CloseConverter(), S_OK);
}

} // namespace
} // namespace Velmora::NolmDevices::HalTesting
