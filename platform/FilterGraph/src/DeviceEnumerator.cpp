// The system device enumerator over the registered stand-ins: monikers, their property bags and
// the enumerator of a category.
#include "BuiltinClasses.h"

#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "COM/ClassRegistry.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/Interfaces.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Velmora {

namespace {

struct Registered {
    CLSID category;
    std::shared_ptr<const DeviceStandIn> device;
    DeviceStandInSource source;
};

// Holds fixed devices and sources in one map. An entry has one or the other, and a null device
// pointer marks a source.
class StandInTable {
public:
    static StandInTable& Instance() {
        // Created on first use and not deleted, so static objects elsewhere can register or revoke
        // devices whatever the order in which they are built and destroyed.
        static StandInTable* table = new StandInTable;
        return *table;
    }
    DWORD Add(REFCLSID category, DeviceStandIn device) {
        std::lock_guard lock(m_mutex);
        // The counter goes up before it is used, so the first cookie is 1. The device is moved
        // into shared storage that snapshots can keep after the entry is erased.
        m_entries[++m_last] = Registered{category, std::make_shared<const DeviceStandIn>(std::move(device)), {}};
        return m_last;
    }
    DWORD AddSource(REFCLSID category, DeviceStandInSource source) {
        std::lock_guard lock(m_mutex);
        m_entries[++m_last] = Registered{category, nullptr, std::move(source)};
        return m_last;
    }
    void Remove(DWORD cookie) {
        std::lock_guard lock(m_mutex);
        // An unknown or already revoked cookie erases nothing.
        m_entries.erase(cookie);
    }
    // Returns the fixed devices first, in cookie order, then what the sources list. With a source
    // under cookie 1 and a device under cookie 2, the device comes before those of the source.
    std::vector<std::shared_ptr<const DeviceStandIn>> Of(REFCLSID category) {
        std::vector<std::shared_ptr<const DeviceStandIn>> devices;
        std::vector<DeviceStandInSource> sources;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [cookie, entry] : m_entries) {
                if (entry.category != category) {
                    continue;
                }
                if (entry.device) {
                    devices.push_back(entry.device);
                } else {
                    // Copied, because the entry can be erased as soon as the lock is dropped and
                    // the source is called after that.
                    sources.push_back(entry.source);
                }
            }
        }
        // Asked outside the lock: a driver may register or look up devices itself.
        for (const DeviceStandInSource& source : sources) {
            // A source is asked afresh at each lookup, so two enumerations of a category can
            // differ, and its devices are new objects each time.
            for (DeviceStandIn& device : source()) {
                devices.push_back(std::make_shared<const DeviceStandIn>(std::move(device)));
            }
        }
        return devices;
    }

private:
    std::mutex m_mutex;
    DWORD m_last = 0;
    std::map<DWORD, Registered> m_entries;
};

// Reference counting of the small objects here.
template <class Interface> class Counted : public Interface {
public:
    explicit Counted(const IID& iid) : m_iid(iid) {}
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == m_iid) {
            return GetInterface(static_cast<Interface*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        // The result of the decrement decides. Reading the count again could see another thread's
        // change or touch a deleted object.
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    // Protected, so outside code ends the object through Release; virtual, so that the delete
    // there reaches the derived class.
    virtual ~Counted() = default;

private:
    // A reference, not a copy: the identifier has to outlive the object, as the global IID
    // constants passed here do.
    const IID& m_iid;
    // Starts at 1: the creator's reference is handed to the caller without another AddRef.
    std::atomic<uint32_t> m_count{1};
};

// The value must be an initialised VARIANT, since VariantClear reads its type to free the old
// contents. The type is set to VT_BSTR only after the allocation, so a failure leaves the value
// empty.
HRESULT StringVariant(const std::u16string& text, VARIANT* value) {
    VariantClear(value);
    value->bstrVal = SysAllocString(text.c_str());
    if (value->bstrVal == nullptr) {
        return E_OUTOFMEMORY;
    }
    value->vt = VT_BSTR;
    return S_OK;
}

class DevicePropertyBag final : public Counted<IPropertyBag> {
public:
    explicit DevicePropertyBag(std::shared_ptr<const DeviceStandIn> device)
        : Counted(IID_IPropertyBag), m_device(std::move(device)) {}

    // Looks in a fixed order: the built-in names, then the device's texts, then its numbers. A
    // text under the key "FriendlyName" is therefore not reached.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        const std::u16string key(name);
        if (key == u"FriendlyName") {
            return StringVariant(m_device->friendlyName, value);
        }
        // An empty path falls through, so the property is reported as missing unless the texts or
        // numbers hold it.
        if (key == u"DevicePath" && !m_device->devicePath.empty()) {
            return StringVariant(m_device->devicePath, value);
        }
        if (key == u"CLSID") {
            return StringVariant(GuidText(m_device->clsid), value);
        }
        if (const auto text = m_device->texts.find(key); text != m_device->texts.end()) {
            return StringVariant(text->second, value);
        }
        if (const auto number = m_device->numbers.find(key); number != m_device->numbers.end()) {
            VariantClear(value);
            value->vt = VT_UI4;
            value->ulVal = number->second;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    // A device's properties are the stand-in's: read-only.
    HRESULT Write(LPCOLESTR, VARIANT*) override { return E_ACCESSDENIED; }

private:
    std::shared_ptr<const DeviceStandIn> m_device;
};

class DeviceMoniker final : public Counted<IMoniker> {
public:
    DeviceMoniker(REFCLSID category, std::shared_ptr<const DeviceStandIn> device)
        : Counted(IID_IMoniker), m_category(category), m_device(std::move(device)) {}

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // The result was cleared first, so the caller sees null when there is no create function.
        return m_device->create ? m_device->create(iid, object) : E_FAIL;
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid != IID_IPropertyBag) {
            return E_NOINTERFACE;
        }
        // The bag shares the device and does not need the moniker to stay alive.
        auto* bag = new (std::nothrow) DevicePropertyBag(m_device);
        if (bag == nullptr) {
            return E_OUTOFMEMORY;
        }
        *object = static_cast<IPropertyBag*>(bag);
        return S_OK;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = CoTaskMemDuplicateString(DeviceStandInDisplayName(m_category, *m_device).c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    CLSID m_category;
    std::shared_ptr<const DeviceStandIn> m_device;
};

class DeviceEnumMoniker final : public Counted<IEnumMoniker> {
public:
    DeviceEnumMoniker(REFCLSID category, std::vector<std::shared_ptr<const DeviceStandIn>> devices,
                      size_t position)
        : Counted(IID_IEnumMoniker), m_category(category), m_devices(std::move(devices)),
          m_position(position) {}

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override {
        // The fetched count may be null for a single moniker, where S_OK or S_FALSE already tells
        // whether one came.
        if (monikers == nullptr || (count > 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG got = 0;
        while (got < count && m_position < m_devices.size()) {
            auto* moniker = new (std::nothrow) DeviceMoniker(m_category, m_devices[m_position]);
            if (moniker == nullptr) {
                break;
            }
            // Advances only after the moniker exists, so a device whose allocation failed is still
            // next in line.
            ++m_position;
            monikers[got++] = moniker;
        }
        if (fetched != nullptr) {
            *fetched = got;
        }
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_position = std::min(m_devices.size(), m_position + count);
        return m_position < m_devices.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMoniker** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) DeviceEnumMoniker(m_category, m_devices, m_position);
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    CLSID m_category;
    std::vector<std::shared_ptr<const DeviceStandIn>> m_devices;
    size_t m_position;
};

class CSystemDeviceEnum final : public CUnknown, public ICreateDevEnum {
public:
    CSystemDeviceEnum(IUnknown* outer, HRESULT* hr) : CUnknown(u"System device enumerator", outer, hr) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICreateDevEnum) {
            return GetInterface(static_cast<ICreateDevEnum*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD) override {
        if (monikers == nullptr) {
            return E_POINTER;
        }
        *monikers = nullptr;
        std::vector<std::shared_ptr<const DeviceStandIn>> devices = StandInTable::Instance().Of(category);
        // An empty category is S_FALSE with a null enumerator. SUCCEEDED is true for that, so
        // callers have to test for S_OK or for the pointer.
        if (devices.empty()) {
            return S_FALSE;
        }
        *monikers = new (std::nothrow) DeviceEnumMoniker(category, std::move(devices), 0);
        return *monikers != nullptr ? S_OK : E_OUTOFMEMORY;
    }
};

// "@device:sw:{category}\\path": the moniker of the device listed now under that name.
HRESULT ParseDeviceDisplayName(IBindCtx*, const std::u16string& name, ULONG* eaten, IMoniker** moniker) {
    const std::u16string prefix = u"@device:sw:";
    // The search starts after the 11 characters of the prefix, and the first backslash ends the
    // category. The path may hold more of them: in "@device:sw:{guid}\a\b" the path is "a\b".
    const size_t slash = name.find(u'\\', prefix.size());
    CLSID category{};
    // The tests run left to right: the category is cut out only when a backslash was found, which
    // also keeps the start of the cut inside the name.
    if (name.compare(0, prefix.size(), prefix) != 0 || slash == std::u16string::npos ||
        FAILED(CLSIDFromString(name.substr(prefix.size(), slash - prefix.size()).c_str(), &category))) {
        return MK_E_SYNTAX;
    }
    for (auto& device : StandInTable::Instance().Of(category)) {
        // The whole name is compared. If two devices share a name, the first one listed is
        // returned.
        if (DeviceStandInDisplayName(category, *device) == name) {
            *moniker = new (std::nothrow) DeviceMoniker(category, device);
            if (*moniker == nullptr) {
                return E_OUTOFMEMORY;
            }
            *eaten = static_cast<ULONG>(name.size());
            return S_OK;
        }
    }
    // The name was well formed, but no device listed now carries it.
    return MK_E_UNAVAILABLE;
}

// Exists for its initialiser, which registers the parser at load. The registered prefix is shorter
// than the one the parser accepts, so other "@device:" names reach it and get MK_E_SYNTAX.
[[maybe_unused]] const DWORD g_deviceParser = RegisterDisplayNameParser(u"@device:", ParseDeviceDisplayName);

} // namespace

std::u16string DeviceStandInDisplayName(REFCLSID category, const DeviceStandIn& device) {
    // The path identifies the device where there is one. Without it the friendly name stands in,
    // so two such devices of a category with equal friendly names get equal display names.
    return u"@device:sw:" + GuidText(category) + u"\\" +
           (device.devicePath.empty() ? device.friendlyName : device.devicePath);
}

DWORD RegisterDeviceStandInSource(REFCLSID category, DeviceStandInSource list) {
    return StandInTable::Instance().AddSource(category, std::move(list));
}

DWORD RegisterDeviceStandIn(REFCLSID category, DeviceStandIn standIn) {
    return StandInTable::Instance().Add(category, std::move(standIn));
}

void RevokeDeviceStandIn(DWORD cookie) {
    StandInTable::Instance().Remove(cookie);
}

namespace FilterGraphInternal {

CUnknown* CreateSystemDeviceEnum(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CSystemDeviceEnum(outer, hr);
    // The constructor reports its own errors through hr; a failed allocation runs no constructor
    // and has to be reported here.
    if (made == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return made;
}

} // namespace FilterGraphInternal

} // namespace Velmora
