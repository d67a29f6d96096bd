// The recording-parameter store over a registry of the test's own: entries written into the user
// hive, read there first and then in the machine hive, values of the wrong type passed by.
#include "NolmChannelInfo.h"
#include "NolmDeviceKeyList.h"
#include "NolmRecParamList.h"

#include "NolmShared/ModuleServices.h"

#include "TestSupport/ScratchFolder.h"
#include "COM/TaskMemory.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Velmora::NolmDevices {
namespace {

const std::u16string kDevices = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice";

void BagAnchor() {}

class RecParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string registry = TestSupport::MakeScratchFolder("recparam-registry");
        setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    }
    // A new bag of the core with `numbers` as VT_I4 properties.
    static INolmMedia* Bag(std::initializer_list<std::pair<LONG, int32_t>> numbers) {
        INolmMedia* bag = nullptr;
        CreateObjectFromLibrary(reinterpret_cast<const void*>(&BagAnchor), u"Nolm.dll", CLSID_NolmMedia, nullptr, 0,
                                IID_INolmMedia, reinterpret_cast<void**>(&bag));
        for (const auto& [id, number] : numbers) {
            bag->PutProperty(id, IntegerValue(number));
        }
        return bag;
    }
    static VARIANT Read(INolmMedia* bag, LONG id) {
        VARIANT value;
        VariantInit(&value);
        bag->GetProperty(id, &value);
        return value;
    }
    static Os::RegistryStore Hive(Os::RegistryHive hive) {
        return Os::RegistryStore(Os::RegistryHivePath(hive), Os::RegistryStore::Access::ReadWrite);
    }
    static uint32_t Number(Os::RegistryHive hive, const std::u16string& key, const char16_t* name) {
        Os::RegistryValue value;
        uint32_t number = 0xFFFFFFFF;
        if (Hive(hive).QueryValue(key, name, value) == Os::RegistryStatus::Success && value.data.size() == 4) {
            std::memcpy(&number, value.data.data(), 4);
        }
        return number;
    }
};

TEST_F(RecParamTest, TheFirstEntryIsMadeAndCountedAndRewrittenInPlace) {
    const std::u16string device = kDevices + u"\\Device1";
    NolmRecParamList list;
    EXPECT_EQ(list.Load(device), E_FAIL) << "no device key";
    NolmRegKey key;
    ASSERT_EQ(key.Create(device), S_OK);
    ASSERT_EQ(list.Load(device), S_OK);
    EXPECT_EQ(list.EntryCount(), 0);

    INolmMedia* first = Bag({{142, 6000000}, {123, 720}});
    VARIANT rate;
    VariantInit(&rate);
    rate.vt = VT_R8;
    rate.dblVal = 29.97;
    first->PutProperty(402, rate);
    ASSERT_EQ(list.WriteEntry(0, first), S_OK);
    EXPECT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device, u"RecParamCount"), 1u);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device + u"\\RecParam0", u"Bitrate"), 6000000u);

    INolmMedia* second = Bag({{142, 8000000}});
    ASSERT_EQ(list.WriteEntry(0, second), S_OK);
    EXPECT_EQ(list.EntryCount(), 1) << "rewritten in place";
    EXPECT_EQ(list.WriteEntry(2, second), E_INVALIDARG) << "no gaps";
    ASSERT_EQ(list.WriteEntry(1, second), S_OK);

    NolmRecParamList again;
    ASSERT_EQ(again.Load(device), S_OK);
    ASSERT_EQ(again.EntryCount(), 2);
    INolmMedia* read = Bag({});
    ASSERT_EQ(again.ReadEntry(0, read), S_OK);
    EXPECT_EQ(Read(read, 142).lVal, 8000000);
    EXPECT_EQ(Read(read, 123).lVal, 720) << "what the second bag lacked stayed";
    const VARIANT frameRate = Read(read, 402);
    EXPECT_EQ(frameRate.vt, VT_R8) << "a bag without FrameRate left it as it was";
    EXPECT_DOUBLE_EQ(frameRate.dblVal, 29.97);
    EXPECT_EQ(Read(read, 107).vt, VT_EMPTY) << "no defaults";
    EXPECT_EQ(again.ReadEntry(2, read), E_FAIL);
    for (INolmMedia* bag : {first, second, read}) {
        bag->Release();
    }
}

TEST_F(RecParamTest, MachineSetsAreReadAndShadowedAndBadValuesPassedBy) {
    const std::u16string device = kDevices + u"\\Device2";
    {
        Os::RegistryStore machine = Hive(Os::RegistryHive::LocalMachine);
        const uint32_t two = 2;
        const uint32_t bitrate = 4000000;
        const uint32_t dwordRate = 30;
        const std::u16string text = u"720";
        machine.CreateKey(device + u"\\RecParam0");
        machine.SetValue(device, u"RecParamCount", Os::REG_DWORD, &two, sizeof(two));
        machine.SetValue(device + u"\\RecParam0", u"Bitrate", Os::REG_DWORD, &bitrate, sizeof(bitrate));
        machine.SetValue(device + u"\\RecParam0", u"FrameRate", Os::REG_DWORD, &dwordRate, sizeof(dwordRate));
        machine.SetValue(device + u"\\RecParam0", u"Width", Os::REG_SZ, text.c_str(), (text.size() + 1) * 2);
    }
    NolmRecParamList list;
    ASSERT_EQ(list.Load(device), S_OK);
    ASSERT_EQ(list.EntryCount(), 2) << "RecParam1, counted but missing, is made empty";
    INolmMedia* read = Bag({});
    ASSERT_EQ(list.ReadEntry(0, read), S_OK);
    EXPECT_EQ(Read(read, 142).lVal, 4000000);
    EXPECT_EQ(Read(read, 402).vt, VT_EMPTY) << "a FrameRate that is no REG_QWORD is not read";
    EXPECT_EQ(Read(read, 123).vt, VT_EMPTY) << "a Width of another type is passed by";
    INolmMedia* empty = Bag({});
    ASSERT_EQ(list.ReadEntry(1, empty), S_OK);
    ULONG count = 1;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(empty->GetAllProperties(&count, &ids, &values), S_OK);
    EXPECT_EQ(count, 0u);
    CoTaskMemFree(ids);
    CoTaskMemFree(values);

    INolmMedia* change = Bag({{142, 5000000}, {123, 704}});
    ASSERT_EQ(list.WriteEntry(0, change), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::LocalMachine, device + u"\\RecParam0", u"Bitrate"), 4000000u)
        << "the machine hive is left alone";
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device + u"\\RecParam0", u"Bitrate"), 5000000u);
    INolmMedia* after = Bag({});
    ASSERT_EQ(list.ReadEntry(0, after), S_OK);
    EXPECT_EQ(Read(after, 142).lVal, 5000000) << "the user hive is read first";
    EXPECT_EQ(Read(after, 123).lVal, 704);
    for (INolmMedia* bag : {read, empty, change, after}) {
        bag->Release();
    }
}

TEST_F(RecParamTest, EachDeviceIdentifierHasItsOwnKeyWithItsSets) {
    const std::u16string tuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} X";
    {
        Os::RegistryStore machine = Hive(Os::RegistryHive::LocalMachine);
        const uint32_t one = 1;
        const std::u16string platformTuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Platform";
        machine.CreateKey(kDevices + u"\\Device0");
        machine.SetValue(kDevices, u"DeviceCount", Os::REG_DWORD, &one, sizeof(one));
        machine.SetValue(kDevices + u"\\Device0", u"DeviceId", Os::REG_SZ, platformTuner.c_str(),
                         (platformTuner.size() + 1) * sizeof(char16_t));
    }
    NolmDeviceKeyList first;
    ASSERT_EQ(first.OpenDeviceKey(tuner), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices, u"DeviceCount"), 2u) << "after the platform's key";
    EXPECT_EQ(first.GetRecParamCount(), 0);
    INolmMedia* set = Bag({{142, 6000000}});
    ASSERT_EQ(first.SetRecParam(0, set), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices + u"\\Device1\\RecParam0", u"Bitrate"), 6000000u);

    NolmDeviceKeyList again;
    ASSERT_EQ(again.OpenDeviceKey(tuner), S_OK);
    EXPECT_EQ(again.GetRecParamCount(), 1) << "the same key, found by its identifier";
    NolmDeviceKeyList other;
    ASSERT_EQ(other.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} x"), S_OK);
    EXPECT_EQ(other.GetRecParamCount(), 0) << "identifiers match exactly";
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices, u"DeviceCount"), 3u);
    NolmDeviceKeyList platform;
    ASSERT_EQ(platform.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Platform"), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices, u"DeviceCount"), 3u) << "the machine's key was found";
    INolmMedia* read = Bag({});
    EXPECT_EQ(first.GetRecParam(1, read), E_FAIL);
    set->Release();
    read->Release();
}

} // namespace
} // namespace Velmora::NolmDevices
