// The plug-in object (one per process), the enumerator of the plug-in's devices, and the module's
// class objects.
#include "HdvCamPlug.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/Uuids.h"

#include <cstring>
#include <new>
#include <vector>

namespace Velmora::HdvCamPlug {

namespace {

// Serves the module's class objects and lists the devices that belong to the plug-in.
// GetModuleClassObject picks a static factory by CLSID, and the plug-in object made through one of
// them hands out device enumerators. An enumerator is filled once from the system's video input
// devices, filtered by the capture library's matcher, and wraps a kept moniker only when Next
// reaches it. Display names take the same matcher in IsYourDisplayName, or become device monikers
// through the moniker's class object.
HRESULT CreateMatcher(ICaptureDeviceMatcher** matcher) {
    return CoCreateInstance(CLSID_CaptureDeviceMatcher, nullptr, CLSCTX_INPROC_SERVER,
                            IID_ICaptureDeviceMatcher, reinterpret_cast<void**>(matcher));
}

// Owns one reference to each moniker in m_kept; Drop gives them back. The list is a snapshot taken
// by Fill, so later device changes do not show in it.
class CM2TSDeviceCategory final : public CUnknown, public IEnumMoniker {
public:
    CM2TSDeviceCategory() : CUnknown(u"M2TSDeviceCategory", nullptr) {}
    ~CM2TSDeviceCategory() override { Drop(); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IEnumMoniker) {
            return GetInterface(static_cast<IEnumMoniker*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // Keeps the video input devices that the capture library's matcher gives this plug-in.
    HRESULT Fill() {
        // Filling again starts from an empty list, so no device is listed twice and no reference
        // is lost.
        Drop();
        ICaptureDeviceMatcher* matcher = nullptr;
        ICreateDevEnum* devices = nullptr;
        IEnumMoniker* inputs = nullptr;
        HRESULT hr = CreateMatcher(&matcher);
        if (SUCCEEDED(hr)) {
            hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  reinterpret_cast<void**>(&devices));
        }
        // Compared with S_OK because an empty category yields S_FALSE, a success code that comes
        // without an enumerator.
        if (SUCCEEDED(hr) &&
            devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &inputs, 0) == S_OK) {
            IMoniker* moniker = nullptr;
            ULONG fetched = 0;
            while (inputs->Next(1, &moniker, &fetched) == S_OK && fetched == 1) {
                // S_FALSE is also a success code but means no match, so only S_OK keeps the
                // device. The reference from Next then passes to m_kept; otherwise it is released
                // here.
                if (matcher->Match(moniker, kMatcherKey) == S_OK) {
                    m_kept.push_back(moniker);
                } else {
                    moniker->Release();
                }
                moniker = nullptr;
            }
        }
        ReleaseIf(inputs);
        ReleaseIf(devices);
        ReleaseIf(matcher);
        // Also reached after a failed creation above, so callers see E_FAIL for that as well, not
        // the original code.
        if (m_kept.empty()) {
            return E_FAIL; // no empty list: the plug-in has no device now
        }
        return Reset();
    }

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override {
        // A caller asking for one moniker may leave fetched null, since the return value already
        // tells whether it got one.
        if (monikers == nullptr || (count > 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG given = 0;
        ULONG visited = 0;
        // visited limits the entries used up and given the monikers returned. With count 3 and one
        // entry without a name, the position moves by 3, two monikers come back without a gap, and
        // the result is S_FALSE.
        while (visited < count && m_next < m_kept.size()) {
            IMoniker* inner = m_kept[m_next++];
            ++visited;
            LPOLESTR name = nullptr;
            if (FAILED(inner->GetDisplayName(nullptr, nullptr, &name)) || name == nullptr) {
                continue; // skipped, but it counts as visited
            }
            // Copied first, because the task-memory text is freed before the name is used.
            const std::u16string innerName(name);
            CoTaskMemFree(name);
            if (FAILED(CreateDeviceMoniker(inner, innerName, IID_IMoniker,
                                           reinterpret_cast<void**>(&monikers[given])))) {
                // Monikers already handed out stay with the caller, and the count tells how many
                // to release.
                if (fetched != nullptr) {
                    *fetched = given;
                }
                return E_OUTOFMEMORY;
            }
            ++given;
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // The position is held at the end of the list: with 5 devices, position 3 and a skip of 4,
        // it becomes 5.
        m_next = std::min(m_kept.size(), m_next + count);
        return m_next < m_kept.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }
    // Copying is not supported, but the output is still cleared so that the caller holds no stray
    // pointer.
    HRESULT Clone(IEnumMoniker** copy) override {
        if (copy != nullptr) {
            *copy = nullptr;
        }
        return E_NOTIMPL;
    }

private:
    void Drop() {
        for (IMoniker* moniker : m_kept) {
            moniker->Release();
        }
        m_kept.clear();
        // The position is reset with the list, since an old index would mean nothing for the new
        // content.
        m_next = 0;
    }

    std::vector<IMoniker*> m_kept;
    size_t m_next = 0;
};

class CM2TSDevicePlugin final : public CUnknown, public IBasicPlugin, public IDeviceEnum {
public:
    CM2TSDevicePlugin() : CUnknown(u"M2TSDevicePlugin", nullptr) {}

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

    // Parses the name into a moniker and puts it to the same matcher and key as Fill, so a name is
    // accepted by the rule that selects the listed devices.
    HRESULT IsYourDisplayName(LPCOLESTR displayName) override {
        if (displayName == nullptr) {
            return E_POINTER;
        }
        ICaptureDeviceMatcher* matcher = nullptr;
        HRESULT hr = CreateMatcher(&matcher);
        if (FAILED(hr)) {
            return hr;
        }
        IBindCtx* context = nullptr;
        IMoniker* moniker = nullptr;
        ULONG eaten = 0;
        hr = CreateBindCtx(0, &context);
        if (SUCCEEDED(hr)) {
            hr = MkParseDisplayName(context, displayName, &eaten, &moniker);
        }
        if (SUCCEEDED(hr)) {
            hr = matcher->Match(moniker, kMatcherKey);
            // No match becomes a failure code, so a caller that tests only with SUCCEEDED is not
            // misled.
            hr = hr == S_FALSE ? E_FAIL : hr;
        }
        ReleaseIf(moniker);
        ReleaseIf(context);
        matcher->Release();
        return hr;
    }
    HRESULT GetFunctions(CaptureFunctionList* functions) override {
        if (functions == nullptr) {
            return E_POINTER;
        }
        // The count stays 0 until the array is filled, so a failed allocation leaves an empty
        // list. On success the caller frees the array.
        functions->count = 0;
        functions->functions = static_cast<GUID*>(CoTaskMemAlloc(kFunctionIds.size() * sizeof(GUID)));
        if (functions->functions == nullptr) {
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < kFunctionIds.size(); ++i) {
            functions->functions[i] = FunctionId(kFunctionIds[i]);
        }
        functions->count = static_cast<DWORD>(kFunctionIds.size());
        return S_OK;
    }
    HRESULT GetInfo(CaptureComponentInfo* info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        info->major = 1;
        info->minor = 0;
        // The texts are separate task-memory copies that pass to the caller.
        info->componentName = TaskString(u"TBD:ComponentName");
        info->moduleName = TaskString(u"TBD:ModuleName");
        info->providerName = TaskString(u"TBD:ProviderName");
        info->copyright = TaskString(u"TBD:Copyright");
        return S_OK;
    }
    HRESULT CreateEnumrator(IEnumMoniker** monikers) override { return CreateDeviceCategory(monikers); }
};

HRESULT MakePlugin(REFIID iid, void** object) {
    // One plug-in object for the process: the class factory is a singleton.
    // It lives until the module unloads: its own reference keeps the last release from deleting it.
    static CM2TSDevicePlugin plugin;
    // A local static is initialised once, so the extra reference is added a single time however
    // often the factory runs.
    static const bool held = (plugin.NonDelegatingAddRef(), true);
    (void)held;
    return plugin.NonDelegatingQueryInterface(iid, object);
}

// Unlike CreateDeviceCategory, this does not call Fill, so the enumerator starts with an empty
// list and Next returns S_FALSE.
HRESULT MakeCategory(REFIID iid, void** object) {
    auto* category = new (std::nothrow) CM2TSDeviceCategory;
    if (category == nullptr) {
        return E_OUTOFMEMORY;
    }
    category->NonDelegatingAddRef();
    const HRESULT hr = category->NonDelegatingQueryInterface(iid, object);
    category->NonDelegatingRelease();
    return hr;
}

// Lets a class have a class object although its instances cannot be created through it.
HRESULT MakeNothing(REFIID, void**) {
    return E_NOINTERFACE;
}

// The moniker's class object also parses its display names ("HdvCamPlug.M2TSDeviceMoniker:" and the
// device filter's own display name).
class MonikerClassObject final : public IClassFactory, public IParseDisplayName {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // IUnknown is reached through both bases, so one of them is chosen for good; COM identity
        // requires the same pointer for every IUnknown query.
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        if (iid == IID_IParseDisplayName) {
            *object = static_cast<IParseDisplayName*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The object is a static that is never deleted, so the counts are fixed and not tracked.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID, void** object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return outer != nullptr ? CLASS_E_NOAGGREGATION : E_NOINTERFACE; // a moniker needs a device
    }
    HRESULT LockServer(bool) override { return S_OK; }

    HRESULT ParseDisplayName(IBindCtx* context, LPOLESTR displayName, ULONG* eaten,
                             IMoniker** moniker) override {
        if (displayName == nullptr || eaten == nullptr || moniker == nullptr) {
            return E_POINTER;
        }
        *eaten = 0;
        *moniker = nullptr;
        const std::u16string name(displayName);
        // Only the first colon splits the name, so the inner name may contain colons:
        // "HdvCamPlug.M2TSDeviceMoniker:@device:x" gives "@device:x". The text before the colon is
        // not compared here.
        const size_t colon = name.find(u':');
        if (colon == std::u16string::npos) {
            return MK_E_SYNTAX;
        }
        const std::u16string innerName = name.substr(colon + 1);
        IMoniker* inner = nullptr;
        ULONG innerEaten = 0;
        if (FAILED(MkParseDisplayName(context, innerName.c_str(), &innerEaten, &inner))) {
            return MK_E_SYNTAX;
        }
        const HRESULT hr =
            CreateDeviceMoniker(inner, innerName, IID_IMoniker, reinterpret_cast<void**>(moniker));
        // The new moniker took its own reference, so this one is released whether or not the
        // creation succeeded.
        inner->Release();
        // The whole name counts as eaten, prefix included, and only on success; after a failure it
        // stays 0.
        if (SUCCEEDED(hr)) {
            *eaten = static_cast<ULONG>(name.size());
        }
        return hr;
    }
};

// One static factory for each class, kept for the module's lifetime. The device's factory exists
// so that the class is known, although it makes nothing.
StaticClassFactory g_pluginFactory(MakePlugin);
StaticClassFactory g_categoryFactory(MakeCategory);
StaticClassFactory g_deviceFactory(MakeNothing);
StaticClassFactory g_pageFactory(CreateDevicePropertyPage);
MonikerClassObject g_monikerFactory;

} // namespace

HRESULT CreateDeviceCategory(IEnumMoniker** monikers) {
    if (monikers == nullptr) {
        return E_POINTER;
    }
    *monikers = nullptr;
    auto* category = new (std::nothrow) CM2TSDeviceCategory;
    if (category == nullptr) {
        return E_OUTOFMEMORY;
    }
    category->NonDelegatingAddRef();
    // With no device to list, Fill fails, the query is skipped and the release below deletes the
    // enumerator, so the caller gets the error and a null pointer.
    HRESULT hr = category->Fill();
    if (SUCCEEDED(hr)) {
        hr = category->NonDelegatingQueryInterface(IID_IEnumMoniker, reinterpret_cast<void**>(monikers));
    }
    category->NonDelegatingRelease();
    return hr;
}

HRESULT GetModuleClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // Holds no reference, as the factories are statics; the caller's reference comes from the
    // query at the end.
    IClassFactory* factory = nullptr;
    if (clsid == CLSID_M2TSDevicePlugin) {
        factory = &g_pluginFactory;
    } else if (clsid == CLSID_M2TSDeviceCategory) {
        factory = &g_categoryFactory;
    } else if (clsid == CLSID_M2TSDeviceMoniker) {
        factory = &g_monikerFactory;
    } else if (clsid == CLSID_M2TSDevice) {
        factory = &g_deviceFactory; // a device comes from its moniker's bind
    } else if (clsid == CLSID_M2TSDevicePropertyPage) {
        factory = &g_pageFactory;
    } else {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // The query decides which interfaces are available. For the moniker's class object this
    // includes IParseDisplayName, which is how display names reach the plug-in.
    return factory->QueryInterface(iid, object);
}

} // namespace Velmora::HdvCamPlug
