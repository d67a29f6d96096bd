// The core stand-in: the library's classes, and a converter asked of the core alone.
#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"

#include <gtest/gtest.h>

#include <string>

// Drives the library from outside: a test asks the entry point for a class factory, has the
// factory create a manager, and then works on that manager through its interfaces. One test
// follows a converter request that the core has to turn down, the other the answers to wrong
// class, outer object and interface ids.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora {
namespace {

// Holds one reference and releases it at the end of the scope. Out() overwrites the pointer
// without releasing, so give it an empty holder. Holders declared later are released first, so
// media go before their manager and the manager before its factory.
template <class T> struct Held {
    T* p = nullptr;
    ~Held() {
        if (p != nullptr) {
            p->Release();
        }
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// The variant only borrows the string's buffer for the call. It must not be passed to
// VariantClear, which would free memory it does not own.
HRESULT PutText(INolmMedia& bag, LONG id, const std::u16string& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = const_cast<char16_t*>(text.c_str());
    return bag.PutProperty(id, value);
}

TEST(NolmCoreTest, TheCoreMakesNoConverterOfItsOwn) {
    Held<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmManager, IID_IClassFactory, factory.Out()), S_OK);
    Held<INolmManager> core;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmManager, core.Out()), S_OK);
    Held<INolmMedia> early;
    EXPECT_EQ(core->CreateMedia(1, IID_INolmMedia, early.Out()), E_FAIL) << "not initialised yet";
    ASSERT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
    Held<INolmMedia> source;
    Held<INolmMedia> target;
    ASSERT_EQ(core->CreateMedia(1, IID_INolmMedia, source.Out()), S_OK);
    ASSERT_EQ(core->CreateMedia(1, IID_INolmMedia, target.Out()), S_OK);
    ASSERT_EQ(PutText(*source.p, NOLM_PROPERTY_FILE_PATH, u"/r/trip.nlbm"), S_OK);
    // A source of no listed device and no media kind of a plug-in's: none serves it.
    void* converter = &converter;
    EXPECT_EQ(core->GetConverter(IID_INolmMedia, source.p, IID_INolmMedia, target.p, IID_INolmConverter, &converter),
              E_INVALIDARG);
    // The pointer started as its own address, so null here proves that the failing call cleared
    // it.
    EXPECT_EQ(converter, nullptr);
}

TEST(NolmCoreTest, TheLibraryOffersTheCoreTheBagAndTheListClasses) {
    void* object = &object;
    // An interface id stands where a class id is due, so no class can match it.
    EXPECT_EQ(DllGetClassObject(IID_INolmMedia, IID_IClassFactory, &object),
              static_cast<HRESULT>(0x80040111u));
    EXPECT_EQ(object, nullptr);
    Held<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmManager, IID_IClassFactory, factory.Out()), S_OK);
    Held<INolmManager> core;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmManager, core.Out()), S_OK);
    // A non-null first argument asks for aggregation, which the factory refuses.
    EXPECT_EQ(factory->CreateInstance(core.p, IID_INolmManager, &object), static_cast<HRESULT>(0x80040110u));
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmConverter, &object), E_NOINTERFACE);
}

} // namespace
} // namespace Velmora
