// The simulated camcorder's plug-in library: one class per persona (DV, HDV, MICROMV), each taking
// only its own capture formats and enumerating the scenario's unit when it has that persona; its
// monikers bind the device (one per process) and tell its kind and name.
#include "SimCamDevice.h"
#include "SimCamScenario.h"

#include "COM/ServerExports.h"
#include "COM/TaskMemory.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CaptureLibrary/CaptureInterfaces.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::SimCam {

namespace {

// Win32 error 170 (0xAA) carried as a failure HRESULT with facility 7, so callers that test for
// failure see a refused bind as an ordinary COM error.
constexpr HRESULT kDeviceBusy = static_cast<HRESULT>(0x800700AAu); // ERROR_BUSY

// One class id per persona, differing only in the value given here. Each is paired with its own
// CSimCamPlugin instantiation in g_Templates, so an id and its persona must be changed together.
const CLSID CLSID_SimCamDv = CaptureGuid(0x0227CFE0);
const CLSID CLSID_SimCamHdv = CaptureGuid(0x0227CFE1);
const CLSID CLSID_SimCamMicroMv = CaptureGuid(0x0227CFE2);

// Copies the text with its terminator into COM task memory, which the receiver frees with
// CoTaskMemFree. The size is in bytes: a two-character text takes (2 + 1) * 2 = 6. Returns null
// when the allocation fails.
LPOLESTR TaskString(const std::u16string& text) {
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
    return copy;
}

// Widens each char to one UTF-16 unit without decoding, which is right for ASCII names only; a
// multi-byte UTF-8 character would become several wrong units.
std::u16string Wide(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// A device moniker's display name: the persona's prefix and the one unit.
std::u16string MonikerName(SimCamPersona persona) {
    // Must keep beginning with the prefix that CSimCamPlugin::IsYourDisplayName builds, or the
    // plug-in would no longer recognise its own monikers.
    return u"SimCam." + Wide(SimCamKindName(persona)) + u"Moniker:unit0";
}

std::u16string DisplayName(SimCamPersona persona) {
    return u"SimCam " + Wide(SimCamKindName(persona)) + u" camcorder";
}

// Stands for the scenario's unit before it is opened. It is both the moniker and its own property
// bag, so the kind and description can be read without binding the device. It keeps its own copy
// of the scenario and therefore outlives the enumeration that made it.
class CSimCamMoniker final : public CUnknown, public IMoniker, public IDevicePropertyBag {
public:
    explicit CSimCamMoniker(const SimCamScenario& scenario)
        : CUnknown(u"SimCam moniker", nullptr),
          m_scenario(scenario), m_properties{{u"Kind", Wide(SimCamKindName(scenario.persona))},
                                             {u"Device Description", DisplayName(scenario.persona)}} {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMoniker) {
            return GetInterface(static_cast<IMoniker*>(this), object);
        }
        if (iid == IID_IDevicePropertyBag) {
            return GetInterface(static_cast<IDevicePropertyBag*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT BindToObject(IBindCtx* /*context*/, IMoniker* /*left*/, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // The binding is taken before the device is made, so a second bind in the process gets
        // kDeviceBusy while the first device lives. From here CreateSimCamDevice is responsible
        // for the binding, on failure too, so it must not be given back again in this method.
        if (!TryBindCaptureDevice()) {
            return kDeviceBusy;
        }
        return CreateSimCamDevice(m_scenario, iid, object);
    }
    HRESULT BindToStorage(IBindCtx* /*context*/, IMoniker* /*left*/, REFIID iid, void** object) override {
        // The property bag is the only storage offered. It is this same object, so a value set
        // through one bag pointer is seen through every other one from this moniker.
        if (iid != IID_IDevicePropertyBag) {
            if (object != nullptr) {
                *object = nullptr;
            }
            return E_NOINTERFACE;
        }
        return NonDelegatingQueryInterface(iid, object);
    }
    HRESULT GetDisplayName(IBindCtx* /*context*/, IMoniker* /*left*/, LPOLESTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = TaskString(MonikerName(m_scenario.persona));
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Read(LPCOLESTR name, LPOLESTR* value) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        *value = nullptr;
        // Held until the value has been copied out, because a concurrent Write could otherwise
        // change the string that the iterator points to.
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_properties.find(name);
        // An unknown name fails with E_INVALIDARG and leaves the value null, as set above.
        if (found == m_properties.end()) {
            return E_INVALIDARG;
        }
        *value = TaskString(found->second);
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Write(LPCOLESTR name, LPCOLESTR value) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        // Replaces an existing value or adds a new name. The change lives in this moniker only: it
        // reaches neither m_scenario nor the device bound from it.
        m_properties[name] = value;
        return S_OK;
    }

private:
    SimCamScenario m_scenario;
    // Guards m_properties, the one member that changes after construction.
    std::mutex m_lock;
    std::map<std::u16string, std::u16string> m_properties;
};

// Enumerates a fixed set of monikers. The list owns one reference to each entry, taken over from
// whoever builds it, and the destructor releases them.
class CMonikerList final : public CUnknown, public IEnumMoniker {
public:
    explicit CMonikerList(std::vector<IMoniker*> monikers)
        : CUnknown(u"SimCam monikers", nullptr), m_monikers(std::move(monikers)) {}
    ~CMonikerList() override {
        for (IMoniker* moniker : m_monikers) {
            moniker->Release();
        }
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IEnumMoniker) {
            return GetInterface(static_cast<IEnumMoniker*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override {
        if (monikers == nullptr) {
            return E_POINTER;
        }
        ULONG given = 0;
        while (given < count && m_next < m_monikers.size()) {
            // The caller gets a reference of its own, since the list keeps the one it releases in
            // its destructor.
            monikers[given] = m_monikers[m_next++];
            monikers[given++]->AddRef();
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        // S_FALSE marks a short batch, not an error. With one moniker, Next(2) gives 1 and
        // S_FALSE; Next(1) gives 1 and S_OK, and a further Next(1) gives 0 and S_FALSE.
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_next = std::min(m_monikers.size(), m_next + count);
        return m_next < m_monikers.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMoniker** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        // The copy holds the same pointers and will release them itself, so each needs one more
        // reference first.
        for (IMoniker* moniker : m_monikers) {
            moniker->AddRef();
        }
        auto* list = new (std::nothrow) CMonikerList(m_monikers);
        if (list == nullptr) {
            return E_OUTOFMEMORY;
        }
        // A clone goes on from the current position, not from the start; afterwards the two
        // positions move independently.
        list->m_next = m_next;
        return list->NonDelegatingQueryInterface(IID_IEnumMoniker, reinterpret_cast<void**>(copy));
    }

private:
    std::vector<IMoniker*> m_monikers;
    size_t m_next = 0;
};

// The plug-in for one persona. The host can ask which formats it takes, enumerate its devices, and
// match a stored display name to it. Persona is fixed at compile time, so the three registered
// classes share this code and differ only in names, formats and which scenario they accept.
template <SimCamPersona Persona>
class CSimCamPlugin final : public CUnknown, public IBasicPlugin, public IDeviceEnum {
public:
    explicit CSimCamPlugin(IUnknown* outer) : CUnknown(u"SimCam plug-in", outer) {}

    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr) {
        auto* plugin = new (std::nothrow) CSimCamPlugin(outer);
        // Only a failure is written to hr; on success the caller's value stays as it was.
        if (plugin == nullptr && hr != nullptr) {
            *hr = E_OUTOFMEMORY;
        }
        return plugin;
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IBasicPlugin) {
            return GetInterface(static_cast<IBasicPlugin*>(this), object);
        }
        if (iid == IID_IDeviceEnum) {
            return GetInterface(static_cast<IDeviceEnum*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT IsYourDisplayName(LPCOLESTR displayName) override {
        if (displayName == nullptr) {
            return E_POINTER;
        }
        const std::u16string prefix = u"SimCam." + Wide(SimCamKindName(Persona)) + u"Moniker:";
        // Only the prefix is compared, so whatever follows "Moniker:" is accepted. substr stops at
        // the end of a shorter name, which then simply fails to match.
        return std::u16string_view(displayName).substr(0, prefix.size()) == prefix ? S_OK : E_FAIL;
    }
    HRESULT GetInfo(CaptureComponentInfo* info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        info->major = 1;
        info->minor = 0;
        info->componentName = TaskString(u"SimCam " + Wide(SimCamKindName(Persona)));
        info->moduleName = TaskString(u"libSimCam.so");
        info->providerName = TaskString(u"Velmora");
        info->copyright = TaskString(u"");
        return S_OK;
    }
    HRESULT GetFunctions(CaptureFunctionList* functions) override {
        if (functions == nullptr) {
            return E_POINTER;
        }
        std::vector<GUID> taken;
        switch (Persona) {
        case SimCamPersona::Dv:
            taken = {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL,   CAPTURE_FORMAT_DV_RAW_NTSC,
                     CAPTURE_FORMAT_DV_RAW_PAL,  CAPTURE_FORMAT_DV_MPEG_NTSC, CAPTURE_FORMAT_DV_MPEG_PAL};
            break;
        case SimCamPersona::Hdv:
            // Registered for the transport-stream formats of both kinds, as one transport-stream
            // plug-in is; its receive takes only HDV's.
            taken = {CAPTURE_FORMAT_HDV_NTSC, CAPTURE_FORMAT_HDV_PAL, CAPTURE_FORMAT_MICROMV_NTSC,
                     CAPTURE_FORMAT_MICROMV_PAL};
            break;
        case SimCamPersona::MicroMv:
            taken = {CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL};
            break;
        }
        // The array passes to the caller in task memory. The count is in GUIDs, not bytes: 6 for
        // DV, 4 for HDV and 2 for MICROMV.
        functions->functions = static_cast<GUID*>(CoTaskMemAlloc(taken.size() * sizeof(GUID)));
        if (functions->functions == nullptr) {
            functions->count = 0;
            return E_OUTOFMEMORY;
        }
        std::memcpy(functions->functions, taken.data(), taken.size() * sizeof(GUID));
        functions->count = static_cast<DWORD>(taken.size());
        return S_OK;
    }

    HRESULT CreateEnumrator(IEnumMoniker** monikers) override {
        if (monikers == nullptr) {
            return E_POINTER;
        }
        std::vector<IMoniker*> found;
        std::string error;
        const auto scenario = LoadSimCamScenario(error);
        // A scenario error is reported on stderr only; with no scenario to use, the caller still
        // gets a successful, empty enumeration.
        if (!error.empty()) {
            std::fprintf(stderr, "SimCam: %s\n", error.c_str());
        }
        // At most one class lists the unit, the one whose persona matches. A scenario marked
        // viaAvc is listed by none of them.
        if (scenario && scenario->persona == Persona && !scenario->viaAvc) {
            auto* moniker = new (std::nothrow) CSimCamMoniker(*scenario);
            if (moniker == nullptr) {
                return E_OUTOFMEMORY;
            }
            // This reference is the one the list takes over and releases in its destructor.
            moniker->NonDelegatingAddRef();
            found.push_back(moniker);
        }
        auto* list = new (std::nothrow) CMonikerList(std::move(found));
        if (list == nullptr) {
            return E_OUTOFMEMORY;
        }
        // Holds the list during the query. If the query succeeds, the caller's reference remains
        // after the release below; if it fails, that release destroys the list and its monikers.
        list->NonDelegatingAddRef();
        const HRESULT hr =
            list->NonDelegatingQueryInterface(IID_IEnumMoniker, reinterpret_cast<void**>(monikers));
        list->NonDelegatingRelease();
        return hr;
    }
};

// The plug-in stays loaded once loaded: FFmpeg's libraries, which it brings in, keep blocks from their
// initialisers that an unload would leave behind.
struct KeepLoaded {
    // Finds this library's path from the address of one of its own functions, then reopens it.
    // RTLD_NOLOAD avoids loading a second copy and RTLD_NODELETE marks the loaded one as
    // permanent. The handle is deliberately not needed afterwards.
    KeepLoaded() {
        Dl_info self{};
        if (dladdr(reinterpret_cast<const void*>(&TaskString), &self) != 0 && self.dli_fname != nullptr) {
            dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
};
// Its constructor runs during the library's static initialisation, so the library is pinned before
// any class is created.
const KeepLoaded g_keepLoaded;

// Ties each class id to the creator for its persona. A new persona needs an entry here as well as
// a case in GetFunctions.
const CFactoryTemplate g_Templates[] = {
    {u"SimCam DV", &CLSID_SimCamDv, CSimCamPlugin<SimCamPersona::Dv>::CreateInstance, nullptr},
    {u"SimCam HDV", &CLSID_SimCamHdv, CSimCamPlugin<SimCamPersona::Hdv>::CreateInstance, nullptr},
    {u"SimCam MICROMV", &CLSID_SimCamMicroMv, CSimCamPlugin<SimCamPersona::MicroMv>::CreateInstance, nullptr},
};

} // namespace

} // namespace Velmora::SimCam

// Stands outside the namespaces, hence the qualified name; the table has internal linkage, so this
// must stay in the same source file.
VELMORA_COM_SERVER_EXPORTS(Velmora::SimCam::g_Templates)
