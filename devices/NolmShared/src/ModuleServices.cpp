// Objects from library files beside the plug-in, with this plug-in's own set of loaded libraries, and
// the plug-in's named events.
#include "NolmShared/ModuleServices.h"

#include "NolmShared/CSecurityAttributes.h"

#include "COM/ClassFactory.h"
#include "COM/ModuleLoader.h"
#include "Nolm/NolmInterfaces.h"
#include "os/Path.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace Velmora::NolmDevices {
namespace {

constexpr size_t kModulePathChars = 260;
constexpr DWORD kEventAllAccess = EVENT_ALL_ACCESS;

// The libraries this plug-in loaded, by path; freed when the plug-in is unloaded.
class LoadedLibraries {
public:
    ~LoadedLibraries() {
        for (auto& [path, handle] : m_handles) {
            dlclose(handle);
        }
    }
    std::mutex& Lock() { return m_lock; }
    // Under the lock: the set's handle of `path`, loading it when it is not in the set (`entered`).
    void* Find(const std::string& path, bool& entered) {
        entered = false;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        const auto found = m_handles.find(path);
        if (found != m_handles.end()) {
            dlclose(handle); // the set holds it already
            return found->second;
        }
        m_handles.emplace(path, handle);
        entered = true;
        return handle;
    }
    void Forget(const std::string& path) {
        const auto found = m_handles.find(path);
        if (found != m_handles.end()) {
            dlclose(found->second);
            m_handles.erase(found);
        }
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handles.size();
    }

private:
    std::mutex m_lock;
    std::map<std::string, void*> m_handles;
};

LoadedLibraries& Libraries() {
    static LoadedLibraries libraries;
    return libraries;
}

// The library file of a Win32 library name, relative to the folder `folder` (ending in '/') of the
// plug-in.
std::string LibraryFile(const std::string& folder, const std::u16string& fileName) {
    std::string name = Os::ToNativePath(fileName);
    // A library ("X.dll") or a filter library ("X.ax") is libX.so.
    size_t suffix = 0;
    for (const char* kSuffix : {".dll", ".ax"}) {
        const size_t length = std::char_traits<char>::length(kSuffix);
        if (name.size() > length && name.compare(name.size() - length, length, kSuffix) == 0) {
            suffix = length;
        }
    }
    if (suffix == 0) {
        return name;
    }
    const std::string stem = name.substr(0, name.size() - suffix);
    // The platform core sits above the folder of its device plug-ins.
    const std::string plugins = std::string("/") + NOLM_DEVICES_FOLDER + "/";
    const bool inPlugins = folder.size() >= plugins.size() && folder.compare(folder.size() - plugins.size(), plugins.size(), plugins) == 0;
    return (stem == "Nolm" && inPlugins ? "../lib" : "lib") + stem + ".so";
}

} // namespace

HRESULT CreateObjectFromLibrary(const void* module, const char16_t* fileName, REFCLSID clsid, IUnknown* outer,
                                DWORD, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (fileName == nullptr || *fileName == 0) {
        return E_FAIL;
    }
    const std::string modulePath = ModulePathOf(module);
    if (modulePath.empty() || modulePath.size() >= kModulePathChars) {
        return E_FAIL;
    }
    const std::string folder = modulePath.substr(0, modulePath.find_last_of('/') + 1);
    const std::string path = folder + LibraryFile(folder, fileName);
    LoadedLibraries& libraries = Libraries();
    std::lock_guard<std::mutex> guard(libraries.Lock());
    bool entered = false;
    void* handle = libraries.Find(path, entered);
    if (handle == nullptr) {
        return E_FAIL;
    }
    const auto entry = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    HRESULT hr = E_FAIL;
    IClassFactory* factory = nullptr;
    if (entry != nullptr) {
        hr = entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        if (SUCCEEDED(hr) && factory != nullptr) {
            hr = factory->CreateInstance(outer, iid, object);
            factory->Release();
        } else if (SUCCEEDED(hr)) {
            hr = E_FAIL;
        }
    }
    if (FAILED(hr)) {
        *object = nullptr;
        if (entered) {
            libraries.Forget(path);
        }
    }
    return hr;
}

size_t LoadedLibraryCount() {
    return Libraries().Count();
}

HANDLE CreateGlobalEvent(const char16_t* name, BOOL manualReset) {
    if (name == nullptr || *name == 0) {
        return nullptr;
    }
    CSecurityAttributes attributes(kEventAllAccess);
    return CreateEventW(&attributes, manualReset, FALSE, name);
}

} // namespace Velmora::NolmDevices
