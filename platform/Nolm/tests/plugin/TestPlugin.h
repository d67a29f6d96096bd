// What the test plug-ins share: the listing of their one device (what the core copies of a listing,
// GetCount and GetItemProperties: the device's name alone) and their exports.
#pragma once

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

namespace Velmora::NolmTestPlugins {

// Answers every call from one fixed device, so a test plug-in needs nothing beyond a name to list
// it. The plug-in's EnumObjects makes a listing and hands it out through NolmHand; a reader then
// takes the count, which is 1, and the properties of that item. The rest of the list interface
// answers E_NOTIMPL, so the content cannot change after construction. The export macro below
// supplies the way in: NolmGetClassInfo tells the class id, and DllGetClassObject gives the
// factory for that id alone, whose MakeClass creates the plug-in's class.
class Listing final : public NolmUnknown<INolmMediaList> {
public:
    // Only the pointer is kept, so the text must outlive the listing. A string literal, as
    // FailingClass passes, does.
    explicit Listing(const char16_t* name) : NolmMulti(IID_INolmMediaList), m_name(name) {}
    HRESULT SetCount(LONG) override { return E_NOTIMPL; }
    HRESULT GetCount(LONG* count) override {
        *count = 1;
        return S_OK;
    }
    HRESULT Add(REFIID, INolmMedia*) override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT GetItemProperty(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
    // The item index is ignored: index 0 and index 7 both give the same device. Each call
    // allocates two fresh arrays of one element, ids and values, which run in parallel: (*ids)[0]
    // names the property whose value is (*values)[0]. Nothing here keeps them or frees them, so
    // they pass to the caller, along with the string.
    HRESULT GetItemProperties(LONG, ULONG* count, LONG** ids, VARIANT** values) override {
        *count = 1;
        *ids = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG)));
        *values = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT)));
        (*ids)[0] = NOLM_PROPERTY_DEVICE_ID;
        // CoTaskMemAlloc returns uninitialised memory, so the VARIANT is set to empty before its
        // type and string are filled in.
        VariantInit(&(*values)[0]);
        (*values)[0].vt = VT_BSTR;
        (*values)[0].bstrVal = SysAllocString(m_name);
        return S_OK;
    }
    HRESULT PutItemProperty(LONG, LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT GetItem(LONG, REFIID, void**) override { return E_NOTIMPL; }

private:
    // Borrowed, not owned; GetItemProperties makes a new BSTR from it on each call.
    const char16_t* m_name;
};

} // namespace Velmora::NolmTestPlugins

// The module's class info (class kind 3 and MEDIA_KIND) and class object: CLASS, made as the plug-in's
// INolmClass, under CLASS_ID.
#define NOLM_TEST_PLUGIN_EXPORTS(CLASS, CLASS_ID, MEDIA_KIND)                                                  \
    namespace {                                                                                                \
    HRESULT MakeClass(REFIID iid, void** object) {                                                             \
        NolmRef<CLASS> made(new CLASS());                                                                      \
        return NolmHand(static_cast<INolmClass*>(made.Get()), iid, object);                                    \
    }                                                                                                          \
    StaticClassFactory g_factory(MakeClass);                                                                   \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) HRESULT NolmGetClassInfo(void*, CLSID* clsid,            \
                                                                               LONG* classKind, LONG* mediaKind) { \
        *clsid = CLASS_ID;                                                                                     \
        *classKind = NOLM_CLASS_TV;                                                                            \
        *mediaKind = MEDIA_KIND;                                                                               \
        return S_OK;                                                                                           \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,    \
                                                                                void** object) {               \
        if (object == nullptr) {                                                                               \
            return E_POINTER;                                                                                  \
        }                                                                                                      \
        *object = nullptr;                                                                                     \
        return clsid == CLASS_ID ? g_factory.QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;          \
    }
