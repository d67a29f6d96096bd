// Apartments per thread, new GUIDs and reference counting through IUnknown.
#include "COM/ComBase.h"
#include "COM/RunningObjectTable.h"
#include "COM/Variant.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <tuple>

using namespace Velmora;

namespace {

// These tests pin down the rules callers of the COM layer depend on: balanced apartment entries,
// valid new GUIDs, and who owns a reference or a text. Apartment state belongs to the thread, so
// each apartment test leaves every entry it made, or the next test on that thread would start
// inside an apartment. Counter deletes itself at its last release and reports that through a
// reference to the test's own variable, while RotProbe lives on the stack and merely counts.
TEST(ComApartment, SameKindCountsOtherKindIsRefused) {
    EXPECT_EQ(CurrentApartmentKind(), -1);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // S_FALSE is a success that counts as an entry, so it needs a CoUninitialize of its own.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    EXPECT_TRUE(FAILED(CoInitialize(nullptr)));
    EXPECT_EQ(CurrentApartmentEntries(), 2u); // the refused entries were not counted
    CoUninitialize();
    // One of the two entries is left, so the thread still keeps its kind.
    EXPECT_EQ(CurrentApartmentKind(), COINIT_MULTITHREADED);
    CoUninitialize();
    EXPECT_EQ(CurrentApartmentKind(), -1);
    CoUninitialize(); // without an entry: nothing happens
    EXPECT_EQ(CurrentApartmentEntries(), 0u);
    // Out of every apartment, the thread may take the other kind.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    // The first argument is reserved and must be null; the refused call leaves no entry behind.
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
    EXPECT_EQ(CurrentApartmentEntries(), 0u);
}

TEST(ComApartment, EachThreadHasItsOwn) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT other = E_FAIL;
    // The worker enters the other kind while this thread is still in its own. Its result is read
    // only after the join.
    std::thread worker([&] {
        other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    });
    worker.join();
    EXPECT_EQ(other, S_OK);
    // The worker's CoUninitialize ended the worker's entry, not this one.
    EXPECT_EQ(CurrentApartmentKind(), COINIT_APARTMENTTHREADED);
    CoUninitialize();
}

TEST(ComGuid, NewGuidsAreRandomVersionFourAndDistinct) {
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
    // A tuple brings the ordering that the set needs.
    std::set<std::tuple<uint32_t, uint16_t, uint16_t, uint64_t>> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID guid{};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        EXPECT_EQ(guid.Data3 >> 12, 4);           // version 4
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);    // the variant of RFC 4122
        uint64_t tail = 0;
        for (uint8_t byte : guid.Data4) {
            // Packs the eight bytes into one number, first byte highest: 0x80 then 0x01 gives
            // 0x8001 after two steps.
            tail = (tail << 8) | byte;
        }
        seen.emplace(guid.Data1, guid.Data2, guid.Data3, tail);
    }
    EXPECT_EQ(seen.size(), 1000u);
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    b = a;
    EXPECT_TRUE(IsEqualGUID(a, b));
    // A difference of one bit in the last byte must be enough to make them unequal.
    b.Data4[7] ^= 1;
    EXPECT_NE(a, b);
}

constexpr IID IID_ICounter{0x1c2d3e4f, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class Counter final : public IUnknown {
public:
    explicit Counter(int& destroyed) : destroyed_(destroyed) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Both identifiers give the same pointer, since the class has a single IUnknown base.
        if (iid == IID_IUnknown || iid == IID_ICounter) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override {
        // Kept in a local because count_ no longer exists after the delete.
        const uint32_t left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    // Private, so Release is the way to end the object; the variable referred to must outlive it.
    ~Counter() { ++destroyed_; }
    int& destroyed_;
    uint32_t count_ = 1;
};

TEST(ComUnknown, QueriesCountAndTheLastReleaseEndsTheObject) {
    int destroyed = 0;
    IUnknown* object = new Counter(destroyed);
    void* asCounter = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_ICounter, &asCounter), S_OK);
    EXPECT_EQ(asCounter, object);
    // Starts non-null, to show that a refused query overwrites it with null.
    void* none = &destroyed;
    EXPECT_EQ(object->QueryInterface(GUID{}, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // Creation and the query made the count 2; this leaves 1 and the next release 0.
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ComVariant, TextsAreOwnedCopiedAndFreedWithTheValue) {
    BSTR text = SysAllocString(u"Sections");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 8u);
    EXPECT_EQ(std::u16string(text), u"Sections");
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(value.vt, VT_EMPTY);
    value.vt = VT_BSTR;
    // The value now owns the text, so VariantClear frees it and the test must not.
    value.bstrVal = text;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &value), S_OK);
    // The copy has characters of its own and stays readable after the first value is cleared.
    EXPECT_NE(copy.bstrVal, text);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"Sections");
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    // A number replaces the text it is copied over, which is freed.
    VARIANT number;
    // No VariantInit is needed for a value used only as a source: its tag and number are set by
    // hand and it is never cleared.
    number.vt = VT_I8;
    number.llVal = -5;
    ASSERT_EQ(VariantCopy(&copy, &number), S_OK);
    EXPECT_EQ(copy.vt, VT_I8);
    EXPECT_EQ(copy.llVal, -5);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // A null text still gives an allocated BSTR of length 0, which has to be freed.
    BSTR empty = SysAllocString(nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
}

TEST(ComVariant, AnObjectIsReferencedByEachCopyAndReleasedWithIt) {
    int destroyed = 0;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    // The creation reference passes to the value. Copying makes the count 2, and the two clears
    // take it to 1 and then 0.
    value.punkVal = new Counter(destroyed);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &value), S_OK);
    EXPECT_EQ(copy.punkVal, value.punkVal);
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(destroyed, 0) << "the copy holds it";
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(destroyed, 1);
}

// A counted object for the running object table.
class RotProbe final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count; }
    // Never deletes, as the probes are local variables; the count only shows who holds them.
    uint32_t Release() override { return --count; }
    uint32_t count = 1;
};

TEST(RunningObjectTableTest, RegistrationsHoldTheirObjectUntilRevoked) {
    const CLSID moniker{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 6, 6, 7, 7}};
    RotProbe first;
    RotProbe second;
    uint32_t firstCookie = 0;
    uint32_t secondCookie = 0;
    // With this flag the table takes a reference of its own, 1 + 1 = 2.
    ASSERT_EQ(RegisterRunningObject(ROTFLAGS_REGISTRATIONKEEPSALIVE, &first, moniker, &firstCookie), S_OK);
    EXPECT_EQ(first.count, 2u);
    // A success code: the second object is registered too, under its own cookie.
    EXPECT_EQ(RegisterRunningObject(0, &second, moniker, &secondCookie), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(firstCookie, secondCookie);
    IUnknown* found = nullptr;
    ASSERT_EQ(GetRunningObject(moniker, &found), S_OK);
    EXPECT_EQ(found, &first); // the earliest
    // GetRunningObject hands out a reference that the caller must give back; without this the
    // count of 1 below would not hold.
    found->Release();
    EXPECT_EQ(RevokeRunningObject(firstCookie), S_OK);
    EXPECT_EQ(first.count, 1u);
    EXPECT_EQ(RevokeRunningObject(firstCookie), E_INVALIDARG); // a second revoke
    // With the earliest registration gone, the next one under the same moniker is found.
    ASSERT_EQ(GetRunningObject(moniker, &found), S_OK);
    EXPECT_EQ(found, &second);
    found->Release();
    EXPECT_EQ(RevokeRunningObject(secondCookie), S_OK);
    EXPECT_EQ(GetRunningObject(moniker, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(RegisterRunningObject(0, nullptr, moniker, &firstCookie), E_INVALIDARG);
}

} // namespace
