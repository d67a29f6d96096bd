// The media-platform core stand-in: the core object, property bags, media lists and pictures, the
// routes to its device plug-ins, and the library's class objects.
#include "NolmBags.h"
#include "ResourceManager.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmFilterControls.h"
#include "Nolm/NolmObjects.h"
#include "os/Text.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <map>
#include <new>
#include <vector>
#include <algorithm>

using namespace Velmora;
using namespace Velmora::NolmStandIn;

namespace {

template <class Interface> using Unknown = NolmUnknown<Interface>;

// A device's still: its properties and one image block (a BITMAPINFOHEADER and the pixels).
class Picture final : public Unknown<INolmPicture> {
public:
    Picture() : NolmMulti(IID_INolmPicture) {}
    HRESULT GetProperty(LONG id, VARIANT* value) override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_properties.Get(id, value);
    }
    HRESULT PutProperty(LONG id, VARIANT value) override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_properties.Put(id, value);
    }
    HRESULT GetImage(LONG* size, BYTE** block) override {
        if (size == nullptr || block == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *size = static_cast<LONG>(m_image.size());
        *block = nullptr;
        if (m_image.empty()) {
            return S_OK;
        }
        *block = static_cast<BYTE*>(CoTaskMemAlloc(m_image.size()));
        if (*block == nullptr) {
            *size = 0;
            return E_OUTOFMEMORY;
        }
        std::copy(m_image.begin(), m_image.end(), *block);
        return S_OK;
    }
    HRESULT SetImage(LONG size, const BYTE* block) override {
        if (block == nullptr) {
            return E_POINTER;
        }
        if (size < kInfoHeaderBytes) {
            return E_INVALIDARG;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_image.assign(block, block + size);
        return S_OK;
    }

private:
    static constexpr LONG kInfoHeaderBytes = 40;
    std::mutex m_lock;
    Properties m_properties;
    std::vector<BYTE> m_image;
};

// A device plug-in the core loaded: its library, its class and the kinds it serves.
struct Plugin {
    void* library = nullptr;
    std::string path;
    Ref<INolmClass> deviceClass;
    int32_t classKind = 0;
    int32_t mediaKind = 0;
};

// Loads one plug-in: its class info, its class object and the class, opened. False when it is none.
bool LoadPlugin(const std::string& path, Plugin& plugin) {
    // Never unloaded: a module the core passes by may have brought libraries (the window system's)
    // whose state outlives their use.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        return false;
    }
    const auto info = reinterpret_cast<NolmGetClassInfoFunction>(dlsym(library, "NolmGetClassInfo"));
    CLSID clsid{};
    Ref<IClassFactory> factory;
    if (info == nullptr || FAILED(info(nullptr, &clsid, &plugin.classKind, &plugin.mediaKind)) ||
        FAILED(GetClassObjectFromPath(path, clsid, IID_IClassFactory, factory.Out())) ||
        FAILED(factory->CreateInstance(nullptr, IID_INolmClass, plugin.deviceClass.Out()))) {
        plugin.deviceClass.Reset();
        dlclose(library);
        return false;
    }
    if (FAILED(plugin.deviceClass->OpenClass(0))) {
        plugin.deviceClass.Reset();
        dlclose(library);
        return false;
    }
    plugin.library = library;
    plugin.path = path;
    return true;
}

// The platform's classes that the plug-ins make with CoCreateInstance: the resource manager and its
// channel record, and the hardware enumerator (with the tuning object and the tuner source filter) of
// the first module of the plug-in folder that offers one. Registered once for the rest of the process.
void RegisterPlatformClasses(const std::vector<std::string>& pluginPaths) {
    static StaticClassFactory manager(MakeResourceManager);
    static StaticClassFactory record(MakeChannelRecord);
    static std::once_flag once;
    std::call_once(once, [&] {
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_NlHardwareResourceManager, &manager, CLSCTX_ALL, REGCLS_MULTIPLEUSE, &cookie);
        CoRegisterClassObject(CLSID_NlChannelRecord, &record, CLSCTX_ALL, REGCLS_MULTIPLEUSE, &cookie);
        for (const std::string& path : pluginPaths) {
            // Kept loaded as the plug-ins are: a module asked here and let go would take libraries
            // with it whose state outlives their use.
            void* kept = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (kept == nullptr) {
                continue;
            }
            dlclose(kept);
            Ref<IClassFactory> enumerator;
            if (SUCCEEDED(GetClassObjectFromPath(path, CLSID_NolmHardwareEnumerator, IID_IClassFactory,
                                                 enumerator.Out()))) {
                CoRegisterClassObject(CLSID_NolmHardwareEnumerator, enumerator.Get(), CLSCTX_ALL,
                                      REGCLS_MULTIPLEUSE, &cookie);
                // The same hardware's tuning objects.
                Ref<IClassFactory> tuning;
                if (SUCCEEDED(GetClassObjectFromPath(path, CLSID_NolmTuning, IID_IClassFactory, tuning.Out()))) {
                    CoRegisterClassObject(CLSID_NolmTuning, tuning.Get(), CLSCTX_ALL, REGCLS_MULTIPLEUSE, &cookie);
                }
                // And its tuner source filter.
                Ref<IClassFactory> source;
                if (SUCCEEDED(GetClassObjectFromPath(path, CLSID_NolmHalSourceFilter, IID_IClassFactory,
                                                     source.Out()))) {
                    CoRegisterClassObject(CLSID_NolmHalSourceFilter, source.Get(), CLSCTX_ALL, REGCLS_MULTIPLEUSE,
                                          &cookie);
                }
                break;
            }
        }
    });
}

// The core's device callback, registered with every plug-in class it opened: a device that went is
// no longer routed to the plug-in that listed it (a new listing routes it again). Arrivals and changed
// channel data need nothing of the core: the next listing and the next channel list read them. It lives
// inside the core and is held by the plug-ins without a reference; events come on their threads, often
// under their own locks, so it takes only the lock of the routes, which the core never holds while it
// calls a plug-in.
class DeviceEvents final : public INolmDeviceCallback {
public:
    using Forget = void (*)(void* core, const std::u16string& device);
    DeviceEvents(void* core, Forget forget) : m_core(core), m_forget(forget) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = iid == IID_IUnknown || iid == IID_INolmDeviceCallback ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnDeviceEvent(REFIID bagIid, IUnknown* bag, LONG event, VARIANT) override {
        Ref<INolmMedia> media;
        if (bag == nullptr || FAILED(bag->QueryInterface(bagIid == IID_INolmMedia ? bagIid : IID_INolmMedia,
                                                         media.Out()))) {
            return E_POINTER;
        }
        if (event == kDeviceRemoved) {
            m_forget(m_core, TextOf(media.Get(), NOLM_PROPERTY_DEVICE_ID));
        }
        return S_OK;
    }

private:
    static constexpr LONG kDeviceRemoved = 2;
    void* m_core;
    Forget m_forget;
};

class Core final : public Unknown<INolmCsManager> {
public:
    Core() : NolmMulti(IID_INolmCsManager) {}

    HRESULT Initialize(LONG, LONG, LONG, LONG) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_initialized) {
            LoadPlugins();
        }
        m_initialized = true;
        return S_OK;
    }
    HRESULT GetConverter(REFIID sourceIid, INolmMedia* source, REFIID targetIid, INolmMedia* target,
                         REFIID iid, void** converter) override {
        if (converter == nullptr) {
            return E_POINTER;
        }
        *converter = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        if (INolmClass* owner = OwnerOf(source)) {
            return HandManager(false, converter,
                               owner->GetConverter(sourceIid, source, targetIid, target, iid, converter));
        }
        // A recording file goes to the plug-in of recording files; the core makes no converter of
        // its own.
        if (INolmClass* files = FileClassOf(source); files != nullptr) {
            return HandManager(false, converter,
                               files->GetConverter(sourceIid, source, targetIid, target, iid, converter));
        }
        return E_INVALIDARG;
    }
    HRESULT CreateMedia(LONG kind, REFIID iid, void** media) override {
        return kind == kBagKind ? CreateObject(kind, iid, media) : (media != nullptr ? E_INVALIDARG : E_POINTER);
    }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    // The platform's sound renderer (the filter layer's, when it is loaded in the process); every
    // audio device plays through it.
    HRESULT CreateAudioRenderer(REFIID, INolmMedia* device, REFIID filterIid, void** renderer) override {
        if (renderer == nullptr || device == nullptr) {
            return E_POINTER;
        }
        *renderer = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        return CoCreateInstance(kSoundRenderer, nullptr, CLSCTX_INPROC_SERVER, filterIid, renderer);
    }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT CreateObject(LONG kind, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        if (kind == kBagKind) {
            Ref<Bag> bag(new (std::nothrow) Bag());
            return Hand(bag.Get(), iid, object);
        }
        if (kind == kListKind) {
            Ref<IndexList> list(new (std::nothrow) IndexList());
            return Hand(list.Get(), iid, object);
        }
        return E_INVALIDARG;
    }
    HRESULT CreatePictureObject(REFIID iid, void** picture) override {
        if (picture == nullptr) {
            return E_POINTER;
        }
        *picture = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        Ref<Picture> made(new (std::nothrow) Picture());
        return Hand(made.Get(), iid, picture);
    }
    HRESULT FindClasses(REFIID queryIid, INolmMedia* query, REFIID listIid, void** list) override {
        if (list == nullptr) {
            return E_POINTER;
        }
        *list = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        const int32_t classKind = NumberOf(query, NOLM_PROPERTY_CLASS_KIND);
        const int32_t mediaKind = NumberOf(query, NOLM_PROPERTY_MEDIA_KIND);
        std::vector<Ref<Bag>> entries;
        bool served = false;
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Plugin& plugin : m_plugins) {
            Ref<INolmDeviceClass> devices;
            Ref<INolmMediaList> listed;
            if (plugin.classKind != classKind || plugin.mediaKind != mediaKind ||
                FAILED(plugin.deviceClass->QueryInterface(IID_INolmDeviceClass, devices.Out())) ||
                FAILED(devices->EnumObjects(queryIid, query, IID_INolmMediaList, listed.Out())) || !listed) {
                continue;
            }
            served = true;
            LONG count = 0;
            listed->GetCount(&count);
            for (LONG i = 0; i < count; ++i) {
                Ref<Bag> bag(new (std::nothrow) Bag());
                if (!bag || FAILED(CopyInto(*bag.Get(), listed.Get(), i))) {
                    continue;
                }
                {
                    std::lock_guard<std::mutex> routes(m_routesLock);
                    m_owners[bag->Text(NOLM_PROPERTY_DEVICE_ID)] = plugin.deviceClass.Get();
                }
                entries.push_back(bag);
            }
        }
        if (!served) {
            return S_OK;
        }
        Ref<IndexList> made(new (std::nothrow) IndexList(std::move(entries)));
        return Hand(made.Get(), listIid, list);
    }
    HRESULT GetObject(REFIID sourceIid, INolmMedia* source, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (!Initialized()) {
            return E_FAIL;
        }
        INolmClass* owner = OwnerOf(source);
        if (owner == nullptr) {
            owner = FileClassOf(source);
        }
        if (owner == nullptr) {
            return E_INVALIDARG;
        }
        return HandManager(true, object, owner->GetObject(sourceIid, source, iid, object));
    }

private:
    ~Core() override {
        for (Plugin& plugin : m_plugins) {
            Ref<INolmDeviceClass> devices;
            if (SUCCEEDED(plugin.deviceClass->QueryInterface(IID_INolmDeviceClass, devices.Out()))) {
                devices->SetDeviceCallback(IID_INolmDeviceCallback, nullptr);
            }
            plugin.deviceClass->CloseClass();
            plugin.deviceClass.Reset();
            // The class factory's library stays in the loader's cache; only our own handle goes.
            dlclose(plugin.library);
        }
    }
    bool Initialized() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_initialized;
    }
    // The core hands itself as manager to what a plug-in made for it (`*made`, one of its interfaces,
    // with the plug-in's answer `made`) through its INolmObject or INolmConverter; what has neither
    // takes none. A refusal releases what was made and is answered; else the plug-in's answer is.
    HRESULT HandManager(bool object, void** made, HRESULT answer) {
        if (FAILED(answer) || *made == nullptr) {
            return answer;
        }
        auto* unknown = static_cast<IUnknown*>(*made);
        auto* manager = static_cast<INolmCsManager*>(this);
        HRESULT hr = S_OK;
        if (Ref<INolmObject> handed;
            object && SUCCEEDED(unknown->QueryInterface(IID_INolmObject, handed.Out()))) {
            hr = handed->SetObjectCsManager(IID_INolmCsManager, manager);
        } else if (Ref<INolmConverter> converter;
                   !object && SUCCEEDED(unknown->QueryInterface(IID_INolmConverter, converter.Out()))) {
            hr = converter->SetConverterCsManager(IID_INolmCsManager, manager);
        }
        if (FAILED(hr)) {
            unknown->Release();
            *made = nullptr;
            return hr;
        }
        return answer;
    }
    // The plug-in that listed the source's device; null for none.
    INolmClass* OwnerOf(INolmMedia* source) {
        const std::u16string device = TextOf(source, NOLM_PROPERTY_DEVICE_ID);
        std::lock_guard<std::mutex> routes(m_routesLock);
        const auto found = m_owners.find(device);
        return device.empty() || found == m_owners.end() ? nullptr : found->second;
    }
    // For a source of media kind 2 (a recording file), the class of the plug-in serving that kind;
    // null for other sources or without such a plug-in.
    INolmClass* FileClassOf(INolmMedia* source) {
        if (source == nullptr || NumberOf(source, NOLM_PROPERTY_MEDIA_KIND) != NOLM_MEDIA_FILE) {
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Plugin& plugin : m_plugins) {
            if (plugin.mediaKind == NOLM_MEDIA_FILE) {
                return plugin.deviceClass.Get();
            }
        }
        return nullptr;
    }
    static HRESULT CopyInto(Bag& bag, INolmMediaList* list, LONG index) {
        ULONG count = 0;
        LONG* ids = nullptr;
        VARIANT* values = nullptr;
        HRESULT hr = list->GetItemProperties(index, &count, &ids, &values);
        for (ULONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
            hr = bag.PutProperty(ids[i], values[i]);
        }
        FreeProperties(count, ids, values);
        return hr;
    }
    // Every shared object in the plug-in folder beside this library, in name order. The platform's
    // classes come first, from any module there (the tuner hardware's is no device plug-in): a
    // plug-in's class may make them as it opens.
    void LoadPlugins() {
        const std::string folder = ModuleFolderOf(reinterpret_cast<const void*>(&MakeCoreAnchor));
        if (folder.empty()) {
            RegisterPlatformClasses({});
            return;
        }
        std::error_code error;
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(folder + NOLM_DEVICES_FOLDER, error)) {
            if (entry.path().extension() == ".so") {
                paths.push_back(entry.path().string());
            }
        }
        std::sort(paths.begin(), paths.end());
        RegisterPlatformClasses(paths);
        for (const std::string& path : paths) {
            Plugin plugin;
            if (LoadPlugin(path, plugin)) {
                Ref<INolmDeviceClass> devices;
                if (SUCCEEDED(plugin.deviceClass->QueryInterface(IID_INolmDeviceClass, devices.Out()))) {
                    devices->SetDeviceCallback(IID_INolmDeviceCallback, &m_events);
                }
                m_plugins.push_back(std::move(plugin));
            }
        }
    }
    static void MakeCoreAnchor() {}

    static constexpr LONG kBagKind = 1;
    static constexpr LONG kListKind = 2;
    // {79376820-07D0-11CF-A24D-0020AFD79767}, the filter layer's sound renderer.
    static constexpr CLSID kSoundRenderer{
        0x79376820, 0x07D0, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

    static void Forget(void* core, const std::u16string& device) {
        Core* self = static_cast<Core*>(core);
        std::lock_guard<std::mutex> routes(self->m_routesLock);
        self->m_owners.erase(device);
    }

    std::mutex m_lock;
    bool m_initialized = false;
    std::vector<Plugin> m_plugins;
    // The plug-in that listed each device, under a lock of its own (see DeviceEvents).
    std::mutex m_routesLock;
    std::map<std::u16string, INolmClass*> m_owners;
    DeviceEvents m_events{this, &Core::Forget};
};

HRESULT MakeCore(REFIID iid, void** object) {
    Ref<Core> core(new (std::nothrow) Core());
    return Hand(core.Get(), iid, object);
}

HRESULT MakeBagObject(REFIID iid, void** object) {
    Ref<Bag> bag(new (std::nothrow) Bag());
    return Hand(bag.Get(), iid, object);
}

HRESULT MakeListObject(REFIID iid, void** object) {
    Ref<IndexList> list(new (std::nothrow) IndexList());
    return Hand(list.Get(), iid, object);
}

StaticClassFactory g_factory(MakeCore);
StaticClassFactory g_bagFactory(MakeBagObject);
StaticClassFactory g_listFactory(MakeListObject);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid == CLSID_NolmManager) {
        return g_factory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmMedia) {
        return g_bagFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmMediaList) {
        return g_listFactory.QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
