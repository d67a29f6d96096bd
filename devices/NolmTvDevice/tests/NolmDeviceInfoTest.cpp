// The device information over SimTv's opened tuner (its band table, supported list and input) and,
// for the Trell form, the stand-in AV-control library beside the test program.
#include "AvControlStandIn.h"
#include "NolmChannelInfo.h"
#include "NolmDeviceInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Velmora::NolmDevices::DeviceInfoTesting {
namespace {

void CoreAnchor() {}

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = TestSupport::MakeScratchFolder("device-info");
        setenv("VELMORA_REGISTRY_DIR", folder.c_str(), 1);
        m_log = folder + "/calls.log";
        const std::string scenario = folder + "/tuners";
        // In a bands entry the first number is the region and the last the band: region 0 yields
        // 1, 2 and 0x120, region 1 yields 9. The 1 in the supported list is what adds 4, 8 and 16
        // to the answers.
        TestSupport::WriteFileBytes(scenario, "log = " + m_log +
                                                  "\n[tuner]\nname = T\nbands = 0 0 1, 0 0 2, 0 0 0x120, 1 0 9\n"
                                                  "supported = 3, 1\n");
        setenv("VELMORA_SIMTV", scenario.c_str(), 1);
        // The assertions here are fatal, and a fatal failure in SetUp keeps the test body from
        // running, so the bodies use the members without checking them.
        ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll", CLSID_NolmManager,
                                          nullptr, 0, IID_INolmCsManager, m_core.Out()),
                  S_OK);
        ASSERT_EQ(m_core->Initialize(0, 4, 0, 0), S_OK);
        NolmRef<INolmHardwareEnumerator> hardware;
        ASSERT_EQ(CoCreateInstance(CLSID_NolmHardwareEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_INolmHardwareEnumerator, hardware.Out()),
                  S_OK);
        LONG count = 0;
        ASSERT_EQ(hardware->GetCount(&count), S_OK);
        ASSERT_EQ(count, 1);
        NolmRef<INolmHardwareItem> item;
        ASSERT_EQ(hardware->GetItem(0, reinterpret_cast<INolmHardwareItem**>(item.Out())), S_OK);
        ASSERT_EQ(hardware->OpenDevice(item.Get(), reinterpret_cast<IUnknown**>(m_tuner.Out())), S_OK);
        ASSERT_EQ(m_tuner->QueryInterface(IID_INolmTunerInput, m_input.Out()), S_OK);
    }
    // The registry folder stays set; the next SetUp overwrites it with a fresh one.
    void TearDown() override { unsetenv("VELMORA_SIMTV"); }

    // On a failed call the pointer stays null and the count may still be -1, so the range is built
    // with length 0 and the result is an empty list. CoTaskMemFree accepts the null pointer.
    static std::vector<LONG> Bands(NolmDeviceInfo& info, LONG region, HRESULT expected = S_OK) {
        LONG count = -1;
        LONG* bands = nullptr;
        EXPECT_EQ(info.GetAvailableBand(region, 0, &count, &bands), expected);
        std::vector<LONG> list(bands, bands + (bands != nullptr ? count : 0));
        CoTaskMemFree(bands);
        return list;
    }
    // A channel bag of the core with `numbers` as VT_I4.
    NolmRef<INolmMedia> Channel(std::initializer_list<std::pair<LONG, int32_t>> numbers) {
        NolmRef<INolmMedia> bag;
        m_core->CreateObject(1, IID_INolmMedia, bag.Out());
        for (const auto& [id, number] : numbers) {
            // A number that is not listed is absent from the bag rather than 0, which the
            // incomplete channels below depend on.
            bag->PutProperty(id, IntegerValue(number));
        }
        return bag;
    }
    // The SetTuning lines of the log.
    std::vector<std::string> Tunings() const {
        std::vector<std::string> lines;
        const std::vector<uint8_t> bytes = TestSupport::ReadFileData(m_log);
        const std::string text(bytes.begin(), bytes.end());
        // Each find resumes at the newline that ended the last match. If the final line has no
        // newline, substr takes the rest of the text and the next find from npos ends the loop.
        for (size_t at = 0; (at = text.find("SetTuning", at)) != std::string::npos;) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end;
        }
        return lines;
    }

    std::string m_log;
    // Members are destroyed in reverse order, so the input interface and the tuner are released
    // before the core manager.
    NolmRef<INolmCsManager> m_core;
    NolmRef<IUnknown> m_tuner;
    NolmRef<INolmTunerInput> m_input;
};

TEST_F(DeviceInfoTest, ThePlainFormOffersTheTablesBandsAndTunesWithTheChannelsKey) {
    NolmDeviceInfo info;
    EXPECT_EQ(Bands(info, 0, E_FAIL), std::vector<LONG>()) << "detached";
    EXPECT_EQ(info.Attach(nullptr), E_FAIL);
    ASSERT_EQ(info.Attach(m_tuner.Get()), S_OK);
    // The second Attach gets another interface and still answers S_FALSE, a success code, so
    // callers that check with FAILED do not notice that nothing changed.
    EXPECT_EQ(info.Attach(m_input.Get()), S_FALSE) << "the first kept";
    EXPECT_EQ(Bands(info, 0), (std::vector<LONG>{1, 2, 0x120, 4, 8, 16})) << "1 supported: 4, 8 and 16 after";
    EXPECT_EQ(Bands(info, 1), (std::vector<LONG>{9, 4, 8, 16}));

    struct KeyCase {
        std::initializer_list<std::pair<LONG, int32_t>> channel;
        NolmTuningKey key;
    };
    // Bands 8 and 16 both become key band 1, while 2 stays 2. A number the channel lacks becomes
    // 0, so the channel with just region 5 gives {5, 0, 0}.
    const KeyCase cases[] = {
        {{{kChannelBand, 8}, {kChannelRegion, 3}, {kChannelColorStandard, 2}}, {3, 2, 1}},
        {{{kChannelBand, 16}}, {0, 0, 1}},
        {{{kChannelBand, 2}}, {0, 0, 2}},
        {{{kChannelRegion, 5}}, {5, 0, 0}},
    };
    for (const KeyCase& each : cases) {
        // Starting from 9 makes a field that the call leaves unwritten show up as a mismatch.
        NolmTuningKey key{9, 9, 9};
        ASSERT_EQ(info.GetTuningKey(IID_INolmMedia, Channel(each.channel).Get(), &key), S_OK);
        EXPECT_EQ(key.region, each.key.region);
        EXPECT_EQ(key.colorStandard, each.key.colorStandard);
        EXPECT_EQ(key.band, each.key.band);
    }
    EXPECT_EQ(info.GetTuningKey(IID_INolmMedia, nullptr, nullptr), E_POINTER);

    const NolmRef<INolmMedia> channel = Channel({{kChannelRegion, 1}, {kChannelColorStandard, 2}, {kChannelBand, 16},
                                                 {kChannelNumber, 5}, {kChannelFrequency, 99}, {kChannelSettingFunc, 3}});
    ASSERT_EQ(info.ApplyChannel(m_input.Get(), channel.Get()), S_OK);
    const NolmRef<INolmMedia> noFrequency = Channel({{kChannelNumber, 5}, {kChannelSettingFunc, 3}});
    EXPECT_TRUE(FAILED(info.ApplyChannel(m_input.Get(), noFrequency.Get())));
    EXPECT_EQ(info.ApplyChannel(nullptr, channel.Get()), E_FAIL);
    // Positions 0 to 5 are region, colour standard, band, number, frequency and setting function,
    // with band 16 written as 1. One line for three calls shows that the two failing ones never
    // reached the tuner.
    EXPECT_EQ(Tunings(), (std::vector<std::string>{"SetTuning 0=1 1=2 2=1 3=5 4=99 5=3"}))
        << "a channel missing a value is not handed over";
    EXPECT_EQ(info.Detach(), S_OK);
    EXPECT_EQ(Bands(info, 0, E_FAIL), std::vector<LONG>());
}

TEST_F(DeviceInfoTest, TheTrellFormSwitchesTheExternalInputsThroughTheAvControlLibrary) {
    // Loading with false hands back the control functions while the library is still not to be
    // found, which the first Attach needs in order to fail.
    const Testing::AvControlStandIn standIn = Testing::LoadAvControlStandIn(false);
    ASSERT_TRUE(standIn.answer != nullptr && standIn.lastLine != nullptr);
    const auto answer = standIn.answer;
    const auto lastLine = standIn.lastLine;
    {
        NolmTrellDeviceInfo none;
        EXPECT_EQ(none.Attach(m_tuner.Get()), E_FAIL) << "no AV-control library installed";
    }
    Testing::LoadAvControlStandIn(true);
    answer(0, 0);
    NolmTrellDeviceInfo info;
    ASSERT_EQ(info.Attach(m_tuner.Get()), S_OK);
    EXPECT_EQ(Bands(info, 0), (std::vector<LONG>{1, 2, 4, 8, 16, 0x20000020, 0x10100020, 0x20200020}))
        << "the table's external input left out, the three fixed ones after";
    // Region 7 has no entry in the table, so what remains is the supported bands followed by the
    // three fixed inputs.
    EXPECT_EQ(Bands(info, 7), (std::vector<LONG>{4, 8, 16, 0x20000020, 0x10100020, 0x20200020}));

    const NolmRef<INolmMedia> external = Channel({{kChannelBand, 0x10100020}, {kChannelNumber, 0},
                                                  {kChannelFrequency, 0}, {kChannelSettingFunc, 0}});
    // The bag has no region or colour standard, yet the call succeeds and both go out as 0. Band
    // 0x10100020 is replaced by 288, which is 0x120, the table entry that the band list left out.
    ASSERT_EQ(info.ApplyChannel(m_input.Get(), external.Get()), S_OK);
    EXPECT_EQ(Tunings(), (std::vector<std::string>{"SetTuning 0=0 1=0 2=288 3=0 4=0 5=0"}))
        << "tuned to the tuner's own input band";
    int32_t selector = -1;
    int32_t line = -1;
    lastLine(&selector, &line);
    EXPECT_EQ(selector, 0);
    EXPECT_EQ(line, 1);
    VARIANT band;
    // The band is swapped for the tuner's own on the way down, so the caller's bag must still hold
    // the value it was given.
    ASSERT_EQ(external->GetProperty(kChannelBand, &band), S_OK);
    EXPECT_EQ(band.lVal, 0x10100020) << "the caller's channel untouched";

    // The object was attached while the library answered well. The band query fails now, so the
    // library's state is asked again at that call and not remembered from Attach.
    answer(1, 0);
    EXPECT_EQ(Bands(info, 0, E_UNEXPECTED), std::vector<LONG>()) << "not working";
    NolmTrellDeviceInfo notWorking;
    EXPECT_EQ(notWorking.Attach(m_tuner.Get()), E_FAIL);
    answer(0, 0);
}

} // namespace
} // namespace Velmora::NolmDevices::DeviceInfoTesting
