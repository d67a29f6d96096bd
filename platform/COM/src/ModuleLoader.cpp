// The module loader: the module's folder, the locked cache of loaded libraries, the class factory.
#include "COM/ModuleLoader.h"

#include "COM/ClassFactory.h"
#include "os/Registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <set>

namespace Velmora {

namespace {

// Every library loaded here, each held once. What is still held when the process ends stays mapped:
// a server's worker thread may still be running its code while the process's exit handlers run, and
// unloading the library under it would crash the ending process.
class LoadedModules {
public:
    // Keeps `handle`; a further load of a kept library gives its extra reference back. True when the
    // library was not kept before.
    bool Keep(void* handle) {
        std::lock_guard lock(m_mutex);
        if (m_handles.insert(handle).second) {
            return true;
        }
        dlclose(handle);
        return false;
    }
    void Drop(void* handle) {
        std::lock_guard lock(m_mutex);
        if (m_handles.erase(handle) != 0) {
            dlclose(handle);
        }
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_handles.size();
    }

private:
    std::mutex m_mutex;
    std::set<void*> m_handles;
};

LoadedModules& Modules() {
    static LoadedModules& modules = *new LoadedModules; // never destroyed: see above
    return modules;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    std::string path;
    if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
        path = info.dli_fname;
    }
    void* self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    void* owner = info.dli_fname != nullptr ? dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    const bool mainProgram = path.empty() || path[0] != '/' || (owner != nullptr && owner == self);
    if (owner != nullptr) {
        dlclose(owner);
    }
    if (self != nullptr) {
        dlclose(self);
    }
    if (mainProgram) {
        // The program itself: its name as started may be relative, so ask the kernel.
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0) {
            return {};
        }
        path.assign(buffer, static_cast<size_t>(length));
    }
    return path;
}

std::string ModuleFolderOf(const void* address) {
    return FolderOf(ModulePathOf(address));
}

void* FindFunctionBesideModule(const void* addressInModule, const std::string& fileName, const char* symbol) {
    if (fileName.empty() || fileName.find('/') != std::string::npos || symbol == nullptr) {
        return nullptr;
    }
    const std::string folder = ModuleFolderOf(addressInModule);
    void* handle =
        folder.empty() ? nullptr : dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    if (handle == nullptr) {
        return nullptr;
    }
    // Its code stays mapped even past the cache's end: what it keeps in its statics outlives it.
    Modules().Keep(handle);
    return dlsym(handle, symbol);
}

HRESULT CreateInstanceBesideModule(const void* addressInModule, const std::string& fileName, REFCLSID clsid,
                                   IUnknown* outer, uint32_t context, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (fileName.empty() || fileName.find('/') != std::string::npos) {
        return E_INVALIDARG;
    }
    const std::string folder = ModuleFolderOf(addressInModule);
    if (folder.empty()) {
        return E_FAIL;
    }
    return CreateInstanceFromPath(folder + fileName, clsid, outer, context, iid, object);
}

namespace {

// The class object of `clsid` from the library at `path`, queried for `iid`. `loadedNow` tells
// whether this call loaded the library (it is unloaded again here when the call fails).
HRESULT ClassObjectFromPath(const std::string& path, REFCLSID clsid, REFIID iid, void** object, void*& handle,
                            bool& loadedNow) {
    *object = nullptr;
    loadedNow = false;
    handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return E_FAIL;
    }
    // A library kept from an earlier call may hold live objects: only one loaded by this call is
    // unloaded again on failure.
    loadedNow = Modules().Keep(handle);
    void* entry = dlsym(handle, "DllGetClassObject");
    HRESULT hr = E_FAIL;
    if (entry != nullptr) {
        hr = reinterpret_cast<DllGetClassObjectFunction>(entry)(clsid, iid, object);
        if (SUCCEEDED(hr) && *object == nullptr) {
            hr = E_FAIL;
        }
    }
    if (FAILED(hr)) {
        *object = nullptr;
        if (loadedNow) {
            Modules().Drop(handle);
        }
    }
    return hr;
}

} // namespace

HRESULT GetClassObjectFromPath(const std::string& path, REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    void* handle = nullptr;
    bool loadedNow = false;
    return ClassObjectFromPath(path, clsid, iid, object, handle, loadedNow);
}

HRESULT CreateInstanceFromPath(const std::string& path, REFCLSID clsid, IUnknown* outer, uint32_t, REFIID iid,
                               void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    void* handle = nullptr;
    bool loadedNow = false;
    IClassFactory* factory = nullptr;
    HRESULT hr = ClassObjectFromPath(path, clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory),
                                     handle, loadedNow);
    if (FAILED(hr)) {
        return hr;
    }
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    if (FAILED(hr)) {
        *object = nullptr;
        if (loadedNow) {
            Modules().Drop(handle);
        }
    }
    return hr;
}

HRESULT RegisterServerFromPath(const std::string& path, bool doRegister) {
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return E_FAIL;
    }
    const bool loadedNow = Modules().Keep(handle);
    void* entry = dlsym(handle, doRegister ? "DllRegisterServer" : "DllUnregisterServer");
    if (entry == nullptr) {
        if (loadedNow) {
            Modules().Drop(handle);
        }
        return E_FAIL;
    }
    using RegisterFunction = HRESULT (*)();
    // What the module writes to the user's hive is written to its file once, at the end.
    Os::RegistryBatch batch(Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser));
    const HRESULT hr = reinterpret_cast<RegisterFunction>(entry)();
    if (batch.End() != Os::RegistryStatus::Success && SUCCEEDED(hr)) {
        return E_FAIL;
    }
    return hr;
}

void ForgetModule(void* handle) {
    Modules().Drop(handle);
}

size_t LoadedModuleCount() {
    return Modules().Count();
}

} // namespace Velmora
