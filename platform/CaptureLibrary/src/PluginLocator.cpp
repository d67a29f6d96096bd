// The plug-in locator: the registered plug-ins that take one of the asked capture formats and have a
// device now.
#include "CaptureClasses.h"
#include "CaptureLibrary/CaptureHost.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "os/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <new>
#include <vector>

namespace Velmora::CaptureInternal {

namespace {

// Finds the plug-ins that offer a wanted capture format and have at least one device. Find first
// tries the built-in table, whose modules lie beside this library, and then the classes registered
// with a wanted format as a category. Each candidate is created, asked for its functions and
// devices and released again, so that only its class id is kept. Table plug-ins that pass are also
// registered with COM, which lets the caller create them by that id.
template <class T> void ReleaseIf(T* object) {
    if (object != nullptr) {
        object->Release();
    }
}

// Stops comparing at the first hit, but the function list is freed on either outcome. With a count
// of 0 nothing can match.
bool TakesOneOf(IBasicPlugin* plugin, LONG count, const GUID* formats) {
    CaptureFunctionList offered{};
    if (FAILED(plugin->GetFunctions(&offered))) {
        return false;
    }
    bool found = false;
    for (DWORD i = 0; i < offered.count && !found; ++i) {
        for (LONG k = 0; k < count && !found; ++k) {
            found = offered.functions[i] == formats[k];
        }
    }
    CoTaskMemFree(offered.functions);
    return found;
}

// One moniker is proof enough, so no more are fetched. A plug-in without IDeviceEnum counts as
// having no device.
bool HasDevice(IBasicPlugin* plugin) {
    IDeviceEnum* devices = nullptr;
    if (FAILED(plugin->QueryInterface(IID_IDeviceEnum, reinterpret_cast<void**>(&devices)))) {
        return false;
    }
    IEnumMoniker* monikers = nullptr;
    bool found = false;
    // Device enumeration may report an empty list as S_FALSE with a null enumerator, which passes
    // SUCCEEDED, so the pointer is tested too.
    if (SUCCEEDED(devices->CreateEnumrator(&monikers)) && monikers != nullptr) {
        IMoniker* moniker = nullptr;
        ULONG fetched = 0;
        found = monikers->Next(1, &moniker, &fetched) == S_OK && fetched == 1;
        ReleaseIf(moniker);
    }
    ReleaseIf(monikers);
    devices->Release();
    return found;
}

// Registers the class object of a plug-in found, once, so the caller can create its class id as
// IDeviceEnum with CoCreateInstance as for any class.
void RegisterPluginClass(const CapturePluginEntry& entry) {
    static std::mutex lock;
    static std::vector<CLSID> registered;
    std::lock_guard<std::mutex> guard(lock);
    if (std::find(registered.begin(), registered.end(), entry.clsid) != registered.end()) {
        return;
    }
    // The address of a function in this library tells which module's folder is meant. The file
    // name is appended directly, so the folder must end in a separator.
    const std::string path =
        ModuleFolderOf(reinterpret_cast<const void*>(&CreatePluginLocator)) + entry.moduleFile;
    IUnknown* factory = nullptr;
    DWORD cookie = 0;
    if (SUCCEEDED(GetClassObjectFromPath(path, entry.clsid, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(
            CoRegisterClassObject(entry.clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
        // Noted only when both steps succeeded, so a failed registration is tried again at the
        // next Find.
        registered.push_back(entry.clsid);
    }
    // COM holds its own reference to a registered class object, so this one can go.
    ReleaseIf(factory);
}

// The device plug-ins that register themselves (their classes and the functions they implement as
// categories), registered from the library's folder at the locator's first use.
const char* const kRegisteringPlugins[] = {"libhdvcamplug.so"};

// Callers that arrive during the first run wait in call_once, so none of them lists the classes
// before the registration is done. A module absent at that time is skipped and not looked for
// again in this process.
void RegisterFolderPlugins() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string folder = ModuleFolderOf(reinterpret_cast<const void*>(&CreatePluginLocator));
        for (const char* module : kRegisteringPlugins) {
            const std::string path = folder + module;
            if (access(path.c_str(), R_OK) == 0) {
                RegisterServerFromPath(path, true);
            }
        }
    });
}

// The registered classes that implement one of `formats` as a category.
std::vector<CLSID> ClassesImplementing(LONG count, const GUID* formats) {
    std::vector<CLSID> found;
    std::vector<std::u16string> classes;
    Os::RegistryStore& store = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    if (store.ListSubKeys(kClassTableKey, classes) != Os::RegistryStatus::Success) {
        return found;
    }
    for (const std::u16string& name : classes) {
        CLSID clsid{};
        // Subkeys whose names aren't class ids are passed over.
        if (FAILED(CLSIDFromString(name.c_str(), &clsid))) {
            continue;
        }
        const std::u16string categories =
            std::u16string(kClassTableKey) + u"\\" + name + u"\\Implemented Categories\\";
        for (LONG k = 0; k < count; ++k) {
            // The category key merely has to exist; its values aren't read.
            if (store.KeyExists(categories + GuidText(formats[k]))) {
                found.push_back(clsid);
                // Without this a class that implements two of the formats would be listed twice.
                break;
            }
        }
    }
    return found;
}

class CPluginLocator final : public CUnknown, public ICapturePluginLocator {
public:
    explicit CPluginLocator(IUnknown* outer) : CUnknown(u"Capture Plug-in Locator", outer) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICapturePluginLocator) {
            return GetInterface(static_cast<ICapturePluginLocator*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Reserved0() override { return E_NOTIMPL; }

    HRESULT Find(LONG count, const GUID* formats, CapturePluginList* plugins) override {
        // A count of 0 may come with null formats; it matches nothing and ends in S_FALSE.
        if (plugins == nullptr || (count > 0 && formats == nullptr) || count < 0) {
            return E_POINTER;
        }
        // Cleared before the search, so that S_FALSE and E_OUTOFMEMORY both leave an empty list.
        plugins->count = 0;
        plugins->ids = nullptr;
        size_t known = 0;
        const CapturePluginEntry* entries = CapturePlugins(&known);
        std::vector<CLSID> found;
        for (size_t i = 0; i < known; ++i) {
            IBasicPlugin* plugin = nullptr;
            if (FAILED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&CreatePluginLocator),
                                                  entries[i].moduleFile, entries[i].clsid, nullptr, 1,
                                                  IID_IBasicPlugin, reinterpret_cast<void**>(&plugin)))) {
                // A plug-in that can't be loaded is left out and doesn't fail the search.
                continue;
            }
            if (TakesOneOf(plugin, count, formats) && HasDevice(plugin)) {
                RegisterPluginClass(entries[i]);
                found.push_back(entries[i].clsid);
            }
            plugin->Release();
        }
        // Must come before ClassesImplementing, which reads the class entries this registration
        // makes.
        RegisterFolderPlugins();
        for (const CLSID& clsid : ClassesImplementing(count, formats)) {
            IBasicPlugin* plugin = nullptr;
            // The test against `found` comes first, so a plug-in the table already gave is neither
            // created again nor returned twice.
            if (std::find(found.begin(), found.end(), clsid) != found.end() ||
                FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBasicPlugin,
                                        reinterpret_cast<void**>(&plugin)))) {
                continue;
            }
            // The registry entry only makes the class a candidate; the running plug-in has the
            // last word on its formats.
            if (TakesOneOf(plugin, count, formats) && HasDevice(plugin)) {
                found.push_back(clsid);
            }
            plugin->Release();
        }
        if (found.empty()) {
            return S_FALSE;
        }
        // The caller frees this array with CoTaskMemFree. The count is set after the allocation,
        // so it is never nonzero beside a null pointer.
        plugins->ids = static_cast<CLSID*>(CoTaskMemAlloc(found.size() * sizeof(CLSID)));
        if (plugins->ids == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(plugins->ids, found.data(), found.size() * sizeof(CLSID));
        plugins->count = static_cast<LONG>(found.size());
        return S_OK;
    }
};

} // namespace

// *hr is written only on failure, and hr may be null; the null return then is the only sign.
CUnknown* CreatePluginLocator(IUnknown* outer, HRESULT* hr) {
    auto* locator = new (std::nothrow) CPluginLocator(outer);
    if (locator == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return locator;
}

} // namespace Velmora::CaptureInternal
