// The class objects registered in the process and the class table in the registry store.
#include "COM/ClassRegistry.h"

#include "COM/ClassFactory.h"
#include "COM/ModuleLoader.h"
#include "os/Path.h"
#include "os/Registry.h"

#include <map>
#include <mutex>

namespace Velmora {

namespace {

struct Registration {
    CLSID clsid;
    IUnknown* classObject;
};

// The process's class objects by cookie; the newest registration of a class wins.
class ProcessClasses {
public:
    static ProcessClasses& Instance() {
        static ProcessClasses* classes = new ProcessClasses; // used by statics of other libraries at exit
        return *classes;
    }

    DWORD Add(REFCLSID clsid, IUnknown* classObject) {
        std::lock_guard lock(m_mutex);
        classObject->AddRef();
        const DWORD cookie = ++m_lastCookie;
        m_entries[cookie] = Registration{clsid, classObject};
        return cookie;
    }

    IUnknown* Remove(DWORD cookie) {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(cookie);
        if (found == m_entries.end()) {
            return nullptr;
        }
        IUnknown* object = found->second.classObject;
        m_entries.erase(found);
        return object;
    }

    // The class object of `clsid` with a reference added, or null.
    IUnknown* Find(REFCLSID clsid) {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
            if (entry->second.clsid == clsid) {
                entry->second.classObject->AddRef();
                return entry->second.classObject;
            }
        }
        return nullptr;
    }

private:
    std::mutex m_mutex;
    DWORD m_lastCookie = 0;
    std::map<DWORD, Registration> m_entries;
};

std::u16string ClassKey(REFCLSID clsid) {
    return std::u16string(kClassTableKey) + u"\\" + GuidText(clsid);
}

} // namespace

std::u16string GuidText(REFGUID guid) {
    char16_t text[39];
    StringFromGUID2(guid, text, 39);
    return std::u16string(text, 38);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, DWORD* cookie) {
    if (classObject == nullptr || cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = ProcessClasses::Instance().Add(clsid, classObject);
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* object = ProcessClasses::Instance().Remove(cookie);
    if (object == nullptr) {
        return CO_E_OBJNOTREG;
    }
    object->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (IUnknown* registered = ProcessClasses::Instance().Find(clsid)) {
        const HRESULT hr = registered->QueryInterface(iid, object);
        registered->Release();
        return hr;
    }
    std::string path;
    if (!FindServerModule(clsid, path)) {
        return REGDB_E_CLASSNOTREG;
    }
    const HRESULT hr = GetClassObjectFromPath(path, clsid, iid, object);
    return hr == E_FAIL ? REGDB_E_CLASSNOTREG : hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) {
        return CLASS_E_NOAGGREGATION;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr =
        CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) {
        return hr;
    }
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    if (FAILED(hr)) {
        *object = nullptr;
    }
    return hr;
}

HRESULT RegisterServerClass(REFCLSID clsid, const char16_t* name, const std::string& modulePath,
                            const char16_t* threadingModel) {
    using namespace Os;
    RegistryKey classKey;
    RegistryKey serverKey;
    const std::u16string key = ClassKey(clsid);
    if (RegistryKey::Create(RegistryHive::CurrentUser, key, classKey) != RegistryStatus::Success ||
        classKey.SetString(u"", name != nullptr ? name : u"") != RegistryStatus::Success ||
        RegistryKey::Create(RegistryHive::CurrentUser, key + u"\\InprocServer32", serverKey) !=
            RegistryStatus::Success ||
        serverKey.SetString(u"", FromNativePath(modulePath)) != RegistryStatus::Success) {
        return E_FAIL;
    }
    if (threadingModel != nullptr &&
        serverKey.SetString(u"ThreadingModel", threadingModel) != RegistryStatus::Success) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT UnregisterServerClass(REFCLSID clsid) {
    using namespace Os;
    const RegistryStatus status =
        RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(ClassKey(clsid));
    return status == RegistryStatus::Success || status == RegistryStatus::NotFound ? S_OK : E_FAIL;
}

bool FindServerModule(REFCLSID clsid, std::string& modulePath) {
    using namespace Os;
    const std::u16string key = ClassKey(clsid) + u"\\InprocServer32";
    for (RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
        RegistryKey serverKey;
        std::u16string path;
        if (RegistryKey::Open(hive, key, serverKey) == RegistryStatus::Success &&
            serverKey.QueryString(u"", path) == RegistryStatus::Success && !path.empty()) {
            modulePath = ToNativePath(path);
            return true;
        }
    }
    return false;
}

} // namespace Velmora
