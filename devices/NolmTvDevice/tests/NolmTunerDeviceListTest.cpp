// The tuner device list over SimTv's tuners as the platform's hardware: names, lookups, changes.
#include "NolmTunerDeviceList.h"

#include "NolmShared/ModuleServices.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Velmora::NolmDevices {
namespace {

// A device name is the class text, a space and a tail. USB tuners share one fixed tail, while the
// name below ends in the tuner's own key, X.
const std::u16string kUsbName = std::u16string(kTvDeviceClassText) + u" " + kUsbTunerTail;
const std::u16string kPciName = std::u16string(kTvDeviceClassText) + u" X";

// Only the address is used, as a code address inside this test's module.
void Anchor() {}

// The scenario of SimTv's tuners, and the core that registers SimTv's enumerator.
class TunerDeviceListTest : public ::testing::Test {
protected:
    // The scenario file and the variable that points to it are in place before the core is made,
    // because the core brings in the enumerator that reads them.
    void SetUp() override {
        scenario_ = TestSupport::MakeScratchFolder("tuner-list") + "/tuners";
        // Two USB tuners with another kind between them, so that the list has to merge entries
        // that are not neighbours.
        Write("[tuner]\nname = One\nkey = usb-1\nusb = yes\n[tuner]\nname = Two\nkey = X\n"
              "[tuner]\nname = Three\nkey = usb-2\nusb = yes\n");
        setenv("VELMORA_SIMTV", scenario_.c_str(), 1);
        ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&Anchor), u"Nolm.dll", CLSID_NolmManager,
                                          nullptr, 0, IID_INolmCsManager, reinterpret_cast<void**>(&core_)),
                  S_OK);
        ASSERT_EQ(core_->Initialize(0, 4, 0, 0), S_OK);
    }
    // Google Test runs this even after a fatal failure in SetUp, when core_ may still be null.
    void TearDown() override {
        if (core_ != nullptr) {
            core_->Release();
        }
        unsetenv("VELMORA_SIMTV");
    }
    void Write(const std::string& text) { TestSupport::WriteFileBytes(scenario_, text); }
    // A bag of the core with the media kind and, when given, the device name.
    INolmMedia* Media(LONG kind, const std::u16string& name = std::u16string()) {
        INolmMedia* media = nullptr;
        core_->CreateObject(1, IID_INolmMedia, reinterpret_cast<void**>(&media));
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = kind;
        media->PutProperty(11112, value);
        if (!name.empty()) {
            value.vt = VT_BSTR;
            // The pointer belongs to name and was not allocated as a BSTR, so value must not go to
            // VariantClear, which would try to free it.
            value.bstrVal = const_cast<char16_t*>(name.c_str());
            media->PutProperty(11122, value);
        }
        return media;
    }
    // Takes over the string: copies the text, then frees it. Null gives an empty text, and
    // SysFreeString accepts null.
    static std::u16string Take(BSTR text) {
        std::u16string kept = text != nullptr ? text : u"";
        SysFreeString(text);
        return kept;
    }
    std::vector<std::u16string> Names(NolmTunerDeviceList& list) {
        INolmMedia* tv = Media(5);
        INolmMediaList* names = nullptr;
        std::vector<std::u16string> found;
        // A successful call may still leave the list null, when the media kind has no devices
        // here, so both are tested.
        if (SUCCEEDED(list.BuildDeviceMediaList(IID_INolmMedia, tv, IID_INolmMediaList, reinterpret_cast<void**>(&names))) &&
            names != nullptr) {
            LONG count = 0;
            names->GetCount(&count);
            for (LONG i = 0; i < count; ++i) {
                VARIANT value;
                VariantInit(&value);
                names->GetItemProperty(i, 11122, &value);
                // The text is copied into the vector before VariantClear frees it. A question mark
                // stands for an entry without a name, so it shows up in a comparison and is not
                // lost.
                found.push_back(value.vt == VT_BSTR ? value.bstrVal : u"?");
                VariantClear(&value);
            }
            names->Release();
        }
        tv->Release();
        return found;
    }

    std::string scenario_;
    INolmCsManager* core_ = nullptr;
};

// Goes through the lookups between names, keys and media bags on a scenario that does not change,
// then releases the list.
TEST_F(TunerDeviceListTest, OneEntryStandsForEveryUsbTunerAndOthersGoByTheirKeys) {
    NolmTunerDeviceList list;
    HANDLE event = nullptr;
    EXPECT_EQ(list.GetEvent(NOLM_HARDWARE_ADDED, &event), E_FAIL) << "before Create";
    ASSERT_EQ(list.Create(), S_OK);
    // Creating twice is no error: S_FALSE is a success code that says the list was already made.
    EXPECT_EQ(list.Create(), S_FALSE);
    // Three tuners give two names: usb-1 and usb-2 share one entry, at the place of the first, and
    // X follows.
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{kUsbName, kPciName}));

    BSTR key = nullptr;
    INolmMedia* bare = Media(5);
    ASSERT_EQ(list.KeyOfMedia(IID_INolmMedia, bare, &key), S_OK);
    EXPECT_EQ(Take(key), u"usb-1") << "without a device name: the first tuner";
    INolmMedia* named = Media(5, kPciName);
    ASSERT_EQ(list.KeyOfMedia(IID_INolmMedia, named, &key), S_OK);
    EXPECT_EQ(Take(key), u"X");
    // Both lookups find X by its name. They part on the bag without a name: KeyOfMedia falls back
    // to the first tuner, KeyOfName fails.
    ASSERT_EQ(list.KeyOfName(IID_INolmMedia, named, &key), S_OK);
    EXPECT_EQ(Take(key), u"X");
    EXPECT_EQ(list.KeyOfName(IID_INolmMedia, bare, &key), E_INVALIDARG) << "the missing property's failure";
    INolmMedia* preview = Media(4);
    EXPECT_EQ(list.KeyOfMedia(IID_INolmMedia, preview, &key), E_FAIL);
    // Starts as a non-null pointer, its own address, so the null expected below must have been
    // written by the call.
    void* none = &none;
    EXPECT_EQ(list.BuildDeviceMediaList(IID_INolmMedia, preview, IID_INolmMediaList, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(list.BuildDeviceMediaList(IID_INolmMedia, bare, IID_INolmMediaList, nullptr), E_INVALIDARG);

    BSTR name = nullptr;
    BSTR x = SysAllocString(u"X");
    ASSERT_EQ(list.NameOfKey(x, &name), S_OK);
    EXPECT_EQ(Take(name), kPciName);
    SysFreeString(x);
    LONG mission = -1;
    BSTR client = nullptr;
    ASSERT_EQ(list.ReadClientInfo(IID_INolmMedia, bare, &client, &mission), S_OK);
    EXPECT_EQ(Take(client), kNoClientName);
    EXPECT_EQ(mission, 0);

    IUnknown* device = nullptr;
    ASSERT_EQ(list.OpenDevice(SysAllocString(u"X"), &device), S_OK);
    ASSERT_NE(device, nullptr);
    device->Release();
    EXPECT_EQ(list.OpenDevice(SysAllocString(u"nothing"), &device), E_FAIL);
    for (INolmMedia* media : {bare, named, preview}) {
        media->Release();
    }
    // This is the list's own method and not a reference count: it empties a list that lives on the
    // stack and returns an HRESULT.
    EXPECT_EQ(list.Release(), S_OK);
    EXPECT_EQ(list.FirstKey(&key), E_FAIL) << "released: empty";
}

// The list compares what it knew with what the scenario file now says. One call reports one tuner,
// even when several changed.
TEST_F(TunerDeviceListTest, AChangeIsReportedAsTheTunerThatCameElseTheOneThatWent) {
    NolmTunerDeviceList list;
    ASSERT_EQ(list.Create(), S_OK);
    HANDLE removed = nullptr;
    ASSERT_EQ(list.GetEvent(NOLM_HARDWARE_REMOVED, &removed), S_OK);
    EXPECT_NE(removed, nullptr);
    LONG kind = -1;
    BSTR name = nullptr;
    // The file is as it was at Create, so there is nothing to report.
    EXPECT_EQ(list.DetectChange(&kind, &name), E_FAIL) << "nothing changed";

    // Two and Three both go. The shared USB entry stays because One is still there, so the only
    // name that disappears is that of X.
    Write("[tuner]\nname = One\nkey = usb-1\nusb = yes\n");
    ASSERT_EQ(list.DetectChange(&kind, &name), S_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(Take(name), kPciName);

    // The last USB tuner goes and Y comes in the same step. Only the arrival is reported, with
    // kind 0 where a removal had 1.
    Write("[tuner]\nname = One\nkey = Y\n");
    ASSERT_EQ(list.DetectChange(&kind, &name), S_OK);
    EXPECT_EQ(kind, 0) << "both happened: the one that came";
    EXPECT_EQ(Take(name), std::u16string(kTvDeviceClassText) + u" Y");
}

} // namespace
} // namespace Velmora::NolmDevices
