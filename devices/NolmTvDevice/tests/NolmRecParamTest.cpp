// The recording-parameter store over a registry of the test's own: entries written into the user
// hive, read there first and then in the machine hive, values of the wrong type passed by; the
// translation of a tuner source's parameter sets into descriptors over a stand-in source control.
#include "NolmChannelInfo.h"
#include "NolmDeviceKeyList.h"
#include "NolmRecParamList.h"
#include "NolmRecParamTranslation.h"

#include "NolmShared/ModuleServices.h"

#include "TestSupport/ScratchFolder.h"
#include "COM/TaskMemory.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Velmora::NolmDevices {
namespace {

// Key path without a hive, so the same text serves CurrentUser and LocalMachine. DeviceCount and
// the numbered keys Device0, Device1 and so on are looked for below it.
const std::u16string kDevices = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice";

// The body is empty because only the address is used: it is a code address inside this test's own
// module.
void BagAnchor() {}

// Bags come from here as raw pointers that hold a reference, so each test releases what it made at
// its end.
class RecParamTest : public ::testing::Test {
protected:
    // The variable must be set before a test body touches a hive, so that what the lists store and
    // what Hive opens are the same scratch data.
    void SetUp() override {
        const std::string registry = TestSupport::MakeScratchFolder("recparam-registry");
        // The last argument 1 makes setenv replace a value that an earlier test in the process
        // left there.
        setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    }
    // A new bag of the core with `numbers` as VT_I4 properties.
    static INolmMedia* Bag(std::initializer_list<std::pair<LONG, int32_t>> numbers) {
        INolmMedia* bag = nullptr;
        CreateObjectFromLibrary(reinterpret_cast<const void*>(&BagAnchor), u"Nolm.dll", CLSID_NolmMedia, nullptr, 0,
                                IID_INolmMedia, reinterpret_cast<void**>(&bag));
        // Bag({}) skips this loop and gives a bag without properties. The tests use such a bag as
        // the target of a read, so whatever is found in it afterwards came from the entry.
        for (const auto& [id, number] : numbers) {
            bag->PutProperty(id, IntegerValue(number));
        }
        return bag;
    }
    // The result of GetProperty is dropped. A test tells a missing property by VT_EMPTY, the type
    // VariantInit sets beforehand. The callers read VT_I4 and VT_R8 values, which own no memory,
    // and so they do not clear what they get.
    static VARIANT Read(INolmMedia* bag, LONG id) {
        VARIANT value;
        VariantInit(&value);
        bag->GetProperty(id, &value);
        return value;
    }
    // Each call makes a new store object, so a check after a write goes through an object made
    // after that write.
    static Os::RegistryStore Hive(Os::RegistryHive hive) {
        return Os::RegistryStore(Os::RegistryHivePath(hive), Os::RegistryStore::Access::ReadWrite);
    }
    static uint32_t Number(Os::RegistryHive hive, const std::u16string& key, const char16_t* name) {
        Os::RegistryValue value;
        // This stays the answer when the value is missing or is not four bytes long, so a check
        // for 1 then fails showing 4294967295. The registry type is not looked at, only the size.
        uint32_t number = 0xFFFFFFFF;
        if (Hive(hive).QueryValue(key, name, value) == Os::RegistryStatus::Success && value.data.size() == 4) {
            // The size test above keeps the copy inside the buffer, and memcpy needs no alignment
            // of the stored bytes.
            std::memcpy(&number, value.data.data(), 4);
        }
        return number;
    }
};

// Takes one device from no key at all to two entries, then reads them through a second list, so
// that the values checked last come from the registry and not from the memory of the list that
// wrote them.
TEST_F(RecParamTest, TheFirstEntryIsMadeAndCountedAndRewrittenInPlace) {
    const std::u16string device = kDevices + u"\\Device1";
    NolmRecParamList list;
    // Load does not make the device key itself. The same list object loads after key.Create, so a
    // failed Load does not spoil it.
    EXPECT_EQ(list.Load(device), E_FAIL) << "no device key";
    NolmRegKey key;
    ASSERT_EQ(key.Create(device), S_OK);
    ASSERT_EQ(list.Load(device), S_OK);
    // The key was only just created and holds no RecParamCount, which counts as zero entries.
    EXPECT_EQ(list.EntryCount(), 0);

    INolmMedia* first = Bag({{142, 6000000}, {123, 720}});
    VARIANT rate;
    VariantInit(&rate);
    // Bag puts in VT_I4 values only, so the frame rate, a double, is added by hand.
    rate.vt = VT_R8;
    rate.dblVal = 29.97;
    first->PutProperty(402, rate);
    // An index equal to the count appends: 0 with no entries makes RecParam0 and raises the count
    // to 1, both in the list and in the registry.
    ASSERT_EQ(list.WriteEntry(0, first), S_OK);
    EXPECT_EQ(list.EntryCount(), 1);
    // The count is a value of the device key, while the properties of an entry lie in its subkey
    // RecParam0.
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device, u"RecParamCount"), 1u);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device + u"\\RecParam0", u"Bitrate"), 6000000u);

    // This bag holds property 142 alone. Writing it over entry 0 must change Bitrate from 6000000
    // to 8000000 and keep the Width 720 and FrameRate 29.97 of the first bag: a write merges into
    // the entry and does not replace it.
    INolmMedia* second = Bag({{142, 8000000}});
    ASSERT_EQ(list.WriteEntry(0, second), S_OK);
    EXPECT_EQ(list.EntryCount(), 1) << "rewritten in place";
    // With one entry, 0 rewrites and 1 appends. Index 2 would leave RecParam1 missing between its
    // neighbours, so it is refused before the append below.
    EXPECT_EQ(list.WriteEntry(2, second), E_INVALIDARG) << "no gaps";
    ASSERT_EQ(list.WriteEntry(1, second), S_OK);

    NolmRecParamList again;
    ASSERT_EQ(again.Load(device), S_OK);
    ASSERT_EQ(again.EntryCount(), 2);
    INolmMedia* read = Bag({});
    ASSERT_EQ(again.ReadEntry(0, read), S_OK);
    EXPECT_EQ(Read(read, 142).lVal, 8000000);
    EXPECT_EQ(Read(read, 123).lVal, 720) << "what the second bag lacked stayed";
    // The double has to return with its type as well as its value, since a reader chooses between
    // lVal and dblVal by vt.
    const VARIANT frameRate = Read(read, 402);
    EXPECT_EQ(frameRate.vt, VT_R8) << "a bag without FrameRate left it as it was";
    EXPECT_DOUBLE_EQ(frameRate.dblVal, 29.97);
    EXPECT_EQ(Read(read, 107).vt, VT_EMPTY) << "no defaults";
    // Two entries have the indexes 0 and 1. Reading past them gives E_FAIL, whereas writing past
    // the end gave E_INVALIDARG.
    EXPECT_EQ(again.ReadEntry(2, read), E_FAIL);
    for (INolmMedia* bag : {first, second, read}) {
        bag->Release();
    }
}

// Starts from values that exist only in the machine hive, then writes to the same entry and checks
// which hive took the change and which one a later read prefers.
TEST_F(RecParamTest, MachineSetsAreReadAndShadowedAndBadValuesPassedBy) {
    const std::u16string device = kDevices + u"\\Device2";
    {
        // The store object lives only in this block, so it is gone before the list loads.
        Os::RegistryStore machine = Hive(Os::RegistryHive::LocalMachine);
        // The count claims two entries although only the key RecParam0 is created below. Load has
        // to cope with the difference.
        const uint32_t two = 2;
        const uint32_t bitrate = 4000000;
        const uint32_t dwordRate = 30;
        const std::u16string text = u"720";
        machine.CreateKey(device + u"\\RecParam0");
        machine.SetValue(device, u"RecParamCount", Os::REG_DWORD, &two, sizeof(two));
        machine.SetValue(device + u"\\RecParam0", u"Bitrate", Os::REG_DWORD, &bitrate, sizeof(bitrate));
        // Four bytes of REG_DWORD where a frame rate is kept as REG_QWORD: the number 30 must not
        // turn up in the bag.
        machine.SetValue(device + u"\\RecParam0", u"FrameRate", Os::REG_DWORD, &dwordRate, sizeof(dwordRate));
        // The size is in bytes and includes the terminator: (3 + 1) * 2 = 8 for the text 720.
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
    // Starts at 1 so that the 0 expected below must have been written by GetAllProperties.
    ULONG count = 1;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(empty->GetAllProperties(&count, &ids, &values), S_OK);
    EXPECT_EQ(count, 0u);
    // The caller owns both arrays. CoTaskMemFree accepts null, so this holds whether or not an
    // empty bag hands out arrays.
    CoTaskMemFree(ids);
    CoTaskMemFree(values);

    INolmMedia* change = Bag({{142, 5000000}, {123, 704}});
    // Entry 0 has so far come from the machine hive alone. Its index is below the count, so this
    // is a rewrite, yet the new values must go to the user hive.
    ASSERT_EQ(list.WriteEntry(0, change), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::LocalMachine, device + u"\\RecParam0", u"Bitrate"), 4000000u)
        << "the machine hive is left alone";
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, device + u"\\RecParam0", u"Bitrate"), 5000000u);
    INolmMedia* after = Bag({});
    ASSERT_EQ(list.ReadEntry(0, after), S_OK);
    EXPECT_EQ(Read(after, 142).lVal, 5000000) << "the user hive is read first";
    // The machine hive still has its Width as text, which is passed by. The 704 can only come from
    // the user hive, where the write stored it with the right type.
    EXPECT_EQ(Read(after, 123).lVal, 704);
    for (INolmMedia* bag : {read, empty, change, after}) {
        bag->Release();
    }
}

// Device keys are found by the identifier stored in them and not by their number. The test follows
// DeviceCount through a new identifier, a known one, one that differs in case, and one that only
// the machine hive has.
TEST_F(RecParamTest, EachDeviceIdentifierHasItsOwnKeyWithItsSets) {
    const std::u16string tuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} X";
    {
        Os::RegistryStore machine = Hive(Os::RegistryHive::LocalMachine);
        const uint32_t one = 1;
        // Shares the class id with the tuner above and differs only in the tail, so a match on the
        // first part alone would be caught.
        const std::u16string platformTuner = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Platform";
        machine.CreateKey(kDevices + u"\\Device0");
        machine.SetValue(kDevices, u"DeviceCount", Os::REG_DWORD, &one, sizeof(one));
        // The identifier is kept in the DeviceId value; the key name Device0 says nothing about
        // which device it is.
        machine.SetValue(kDevices + u"\\Device0", u"DeviceId", Os::REG_SZ, platformTuner.c_str(),
                         (platformTuner.size() + 1) * sizeof(char16_t));
    }
    NolmDeviceKeyList first;
    // The identifier is unknown, so a key is added after the machine's single one: the count goes
    // from 1 to 2 and the new key is Device1. The count is written to the user hive.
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
    // Only the case of the last letter differs from the tuner, which is enough for a key of its
    // own: the count becomes 3 and there are no sets yet.
    ASSERT_EQ(other.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} x"), S_OK);
    EXPECT_EQ(other.GetRecParamCount(), 0) << "identifiers match exactly";
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices, u"DeviceCount"), 3u);
    NolmDeviceKeyList platform;
    // Device0 of the machine hive already has this identifier, so nothing is added and the count
    // stays at 3.
    ASSERT_EQ(platform.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Platform"), S_OK);
    EXPECT_EQ(Number(Os::RegistryHive::CurrentUser, kDevices, u"DeviceCount"), 3u) << "the machine's key was found";
    INolmMedia* read = Bag({});
    // One set was stored, at index 0, so index 1 is past the end.
    EXPECT_EQ(first.GetRecParam(1, read), E_FAIL);
    set->Release();
    read->Release();
}

} // namespace
} // namespace Velmora::NolmDevices

namespace Velmora::NolmDevices {
namespace {

// A tuner source's control that offers the test's parameter sets (bags of the core) as stream kind 1.
class SetSource final : public NolmUnknown<INolmHalSourceControl> {
public:
    SetSource() : NolmMulti(IID_INolmHalSourceControl) {}
    // Gives up the references that Add took over.
    ~SetSource() {
        for (INolmMedia* set : m_sets) {
            set->Release();
        }
    }
    // No AddRef here: the caller's reference passes to this object, which lets a test hand in a
    // new bag directly without keeping a pointer to it.
    void Add(INolmMedia* set) { m_sets.push_back(set); }
    // The tests rely on the count. The list block comes from CoTaskMemAlloc, and the eight bytes
    // added keep its size above zero without sets; with five sets it is 48 bytes.
    HRESULT GetParamSetList(LONG kind, LONG* count, void** list) override {
        if (kind != 1) {
            return E_INVALIDARG;
        }
        *count = static_cast<LONG>(m_sets.size());
        *list = CoTaskMemAlloc(8 * m_sets.size() + 8);
        return S_OK;
    }
    // The caller gets a reference of its own, so it can release the set without affecting the one
    // held in m_sets.
    HRESULT GetParamSet(LONG kind, LONG index, INolmMedia** set) override {
        // Negative indexes have to be refused before the cast to size_t below, which would turn -1
        // into a huge index. With five sets, 0 to 4 pass.
        if (kind != 1 || index < 0 || index >= static_cast<LONG>(m_sets.size())) {
            return E_INVALIDARG;
        }
        *set = m_sets[static_cast<size_t>(index)];
        (*set)->AddRef();
        return S_OK;
    }
    // From here on the methods play no part in the translation tests. They refuse with E_NOTIMPL,
    // except Shutdown, which succeeds.
    HRESULT SetDevice(IUnknown*, LONG) override { return E_NOTIMPL; }
    HRESULT GetStatus(HRESULT*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetInputAudio(LONG*) override { return E_NOTIMPL; }
    HRESULT GetOutputAudio(LONG*) override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT SelectParamSet(const LONG*) override { return E_NOTIMPL; }
    HRESULT GetSelection(LONG*, void**) override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Shutdown(LONG) override { return S_OK; }

private:
    std::vector<INolmMedia*> m_sets;
};

// The ids of a descriptor, ascending (the core's bag keeps no order of its own).
std::vector<LONG> Ids(INolmMedia* descriptor) {
    ULONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    EXPECT_EQ(descriptor->GetAllProperties(&count, &ids, &values), S_OK);
    // With no properties the range is empty, so the vector is too.
    std::vector<LONG> listed(ids, ids + count);
    std::sort(listed.begin(), listed.end());
    for (ULONG i = 0; i < count; ++i) {
        // What each VARIANT owns is freed first, because the array that holds them goes right
        // after.
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
    return listed;
}

// Built on RecParamTest for its bags and its scratch registry; the last test also stores a
// descriptor as a device's parameter set.
class TranslationTest : public RecParamTest {
protected:
    // A set with every tuner property the translation reads.
    static INolmMedia* FullSet(int32_t streamType, int32_t rateMode, int32_t profileLevel, int32_t frameRate) {
        // The parameters fill the codes a test varies. The fixed numbers mostly differ from one
        // another, so a mix-up shows: 3 must arrive as 142 (8000000), 7 as 116 (6000000), 9 as 124
        // (480) and 10 as 123 (720).
        return Bag({{0, streamType}, {1, rateMode}, {2, profileLevel}, {3, 8000000}, {6, 1}, {7, 6000000},
                    {8, 9000000}, {9, 480}, {10, 720}, {12, frameRate}, {14, 224000}, {15, 0}, {16, 48000}});
    }
};

// Checks the translation id by id: first a set whose codes are all known, then one with unknown
// codes, then an empty bag, to tell the different failures apart.
TEST_F(TranslationTest, EachIdIsCopiedFixedOrMappedAndAValueOutsideItsTableIsLeftOut) {
    // Among the expected results, stream type 2 gives 769 for id 107, frame rate code 4 gives
    // 29.97 for id 402, and rate mode 1 takes the maximum from tuner property 8, 9000000, for id
    // 117.
    INolmMedia* set = FullSet(2, 1, 5, 4);
    // A double holds both kinds of expected value: the integers used here, up to 9000000, are
    // exact in it, and so one field serves VT_I4 and VT_R8.
    struct Case {
        LONG id;
        HRESULT result;
        VARTYPE type;
        double value;
    };
    const Case cases[] = {
        {107, S_OK, VT_I4, 769},     {109, S_OK, VT_I4, 769},     {120, S_OK, VT_I4, 3},      {121, S_OK, VT_I4, 2},
        {118, S_OK, VT_I4, 2},       {115, S_OK, VT_I4, 2},       {117, S_OK, VT_I4, 9000000}, {116, S_OK, VT_I4, 6000000},
        {110, S_OK, VT_I4, 224000},  {111, S_OK, VT_I4, 224000},  {114, S_OK, VT_I4, 48000},  {123, S_OK, VT_I4, 720},
        {124, S_OK, VT_I4, 480},     {142, S_OK, VT_I4, 8000000}, {122, S_OK, VT_I4, 1},      {108, S_OK, VT_I4, 262},
        {112, S_OK, VT_I4, 1},       {113, S_OK, VT_I4, 16},      {125, S_OK, VT_I4, 3},      {130, S_OK, VT_I4, 2},
        {402, S_OK, VT_R8, 29.97},   {999, E_FAIL, VT_EMPTY, 0},
    };
    for (const Case& each : cases) {
        // Left without VariantInit on purpose of the check below: the call must set the type even
        // when it fails, as the row for id 999 expects VT_EMPTY together with E_FAIL.
        VARIANT value;
        ASSERT_EQ(TranslateRecParam(set, each.id, &value), each.result) << each.id;
        EXPECT_EQ(value.vt, each.type) << each.id;
        // In the failing row this reads lVal of an empty VARIANT and expects 0.
        EXPECT_EQ(value.vt == VT_R8 ? value.dblVal : value.lVal, each.value) << each.id;
        VariantClear(&value);
    }
    set->Release();

    // Mode 0 takes the video bit rate as the maximum; unknown codes leave their ids out.
    INolmMedia* other = FullSet(7, 0x10000, 12, 9);
    VARIANT value;
    ASSERT_EQ(TranslateRecParam(other, 117, &value), S_OK);
    EXPECT_EQ(value.lVal, 6000000) << "low 16 bits of the mode are 0";
    // The codes 7, 12 and 9 are outside the tables. Only the ids that depend on them fail; 117 was
    // translated from the same set just above.
    for (LONG id : {107, 109, 120, 121, 402, 118}) {
        EXPECT_EQ(TranslateRecParam(other, id, &value), E_FAIL) << id;
    }
    other->Release();
    INolmMedia* bare = Bag({});
    // A property the tuner does not have passes its own error on, E_INVALIDARG, unlike the E_FAIL
    // for a code that is there but unknown.
    EXPECT_EQ(TranslateRecParam(bare, 402, &value), E_INVALIDARG) << "the tuner's own failure";
    EXPECT_EQ(TranslateRecParam(bare, 108, &value), S_OK) << "a constant needs nothing of the tuner";
    bare->Release();
}

// Follows whole sets: which ones are offered, what their descriptors hold, and whether a
// descriptor survives being stored and read again.
TEST_F(TranslationTest, OnlyStreamTypeTwoIsOfferedAndEachDescriptorHoldsWhatTranslates) {
    void* none = nullptr;
    EXPECT_EQ(AvailableRecParams(nullptr, IID_INolmMediaList, &none), E_FAIL);
    LONG count = -1;
    EXPECT_EQ(RecParamSetCount(nullptr, &count), E_FAIL);
    NolmRef<SetSource> source;
    *reinterpret_cast<SetSource**>(source.Out()) = new SetSource();
    // {stream type, profile-and-level code}: the first offered set has no profile and level.
    const std::pair<int32_t, int32_t> sets[] = {{0, 5}, {2, 0}, {1, 5}, {2, 5}, {3, 5}};
    for (const auto& [type, profile] : sets) {
        // The source takes over the new bag's reference. Rate mode 0 and frame rate code 4 are the
        // same in all five sets, so they differ only in the pair above.
        source->Add(FullSet(type, 0, profile, 4));
    }
    ASSERT_EQ(RecParamSetCount(source.Get(), &count), S_OK);
    // The count covers every set of the source, including those that are not offered.
    EXPECT_EQ(count, 5);

    NolmRef<INolmMediaList> list;
    ASSERT_EQ(AvailableRecParams(source.Get(), IID_INolmMediaList, list.Out()), S_OK);
    ASSERT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 2) << "sets 1 and 3";
    NolmRef<INolmMedia> offered;
    // Item 0 of the list is set 1 of the source, the pair {2, 0}. Positions in the list are
    // therefore not set indexes of the source.
    ASSERT_EQ(list->GetItem(0, IID_INolmMedia, offered.Out()), S_OK);
    // Only 120 and 121 are absent, the two ids derived from the profile-and-level code; the rest
    // of the descriptor is not affected by that code being 0.
    EXPECT_EQ(Ids(offered.Get()),
              (std::vector<LONG>{107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 122, 123, 124, 125, 130, 142, 402}))
        << "profile-and-level code 0: no profile and level";

    NolmRef<INolmMedia> described;
    ASSERT_EQ(BuildRecParamDescriptor(source.Get(), 0, IID_INolmMedia, described.Out()), S_OK)
        << "a set that is not offered can still be described";
    // Sorted because Ids returns its ids ascending, while kRecParamOrder has an order of its own.
    std::vector<LONG> all(std::begin(kRecParamOrder), std::end(kRecParamOrder));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(Ids(described.Get()), all);
    // Set 0 has stream type 0, which gives 768 where type 2 gives 769.
    EXPECT_EQ(Read(described.Get(), 107).lVal, 768);
    // Five sets end at index 4. The E_INVALIDARG is the one the source's GetParamSet returns for
    // index 5.
    EXPECT_EQ(BuildRecParamDescriptor(source.Get(), 5, IID_INolmMedia, described.Out()), E_INVALIDARG);

    // A descriptor kept as a device's parameter set comes back whole from a later reading.
    ASSERT_EQ(Hive(Os::RegistryHive::LocalMachine).CreateKey(kDevices), Os::RegistryStatus::Success) << "the platform's";
    // Set 3 is the pair {2, 5}: it is offered and has a profile and level, so the stored copy
    // covers every id.
    ASSERT_EQ(BuildRecParamDescriptor(source.Get(), 3, IID_INolmMedia, described.Out()), S_OK);
    {
        // This list is gone at the end of the block, so the one below has only the registry to
        // read from.
        NolmDeviceKeyList device;
        ASSERT_EQ(device.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T"), S_OK);
        ASSERT_EQ(device.SetRecParam(0, described.Get()), S_OK);
    }
    NolmDeviceKeyList later;
    ASSERT_EQ(later.OpenDeviceKey(u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T"), S_OK);
    ASSERT_EQ(later.GetRecParamCount(), 1);
    INolmMedia* read = Bag({});
    ASSERT_EQ(later.GetRecParam(0, read), S_OK);
    EXPECT_EQ(Ids(read), all);
    for (LONG id : kRecParamOrder) {
        VARIANT kept = Read(read, id);
        VARIANT made = Read(described.Get(), id);
        // The type is compared as well as the number, since the line below picks the field by it:
        // dblVal for the frame rate, lVal for the others.
        EXPECT_EQ(kept.vt, made.vt) << id;
        EXPECT_EQ(kept.vt == VT_R8 ? kept.dblVal : kept.lVal, made.vt == VT_R8 ? made.dblVal : made.lVal) << id;
    }
    read->Release();
}

} // namespace
} // namespace Velmora::NolmDevices
