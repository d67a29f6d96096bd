// The device moniker: its names, the bind that makes the device object (one process at a time, by the
// device's global mutex), and the device's property bag in the registry.
#include "HdvCamPlug.h"

#include "CaptureLibrary/AvcTapeDriver.h"
#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "COM/Variant.h"
#include "os/Registry.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Velmora::HdvCamPlug {

namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

// Wraps the moniker of a device filter in one of the plug-in's own, which binds to the device
// object and keeps a property bag for the unit in the registry. The display name, the mutex name
// and the registry key all derive from the inner moniker's name, so they stay consistent for one
// device. Read fills the bag on first use through Populate, which gathers the unit's id and texts
// from the inner moniker and the system's device tree and stores them through Write.
constexpr size_t kMaximumValueBytes = 1024;

// A property of the device filter's own bag: a text, or a 32-bit number.
bool ReadBagText(IPropertyBag* bag, const char16_t* name, std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    const bool found =
        SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal != nullptr;
    if (found) {
        // The text is copied before VariantClear frees the BSTR. On failure the caller's string
        // keeps its old value.
        text = value.bstrVal;
    }
    VariantClear(&value);
    return found;
}

bool ReadBagNumber(IPropertyBag* bag, const char16_t* name, uint32_t& number) {
    VARIANT value;
    VariantInit(&value);
    bool found = SUCCEEDED(bag->Read(name, &value, nullptr));
    // Signed and unsigned values share the same 32 bits of the union, so VT_I4 can be read through
    // ulVal: -1 arrives as 0xFFFFFFFF. Other types count as not found and leave number alone.
    if (found && (value.vt == VT_UI4 || value.vt == VT_I4)) {
        number = value.ulVal;
    } else {
        found = false;
    }
    VariantClear(&value);
    return found;
}

class CM2TSDeviceMoniker final : public CUnknown,
                                 public IMoniker,
                                 public IROTData,
                                 public IDevicePropertyBag {
public:
    CM2TSDeviceMoniker(IMoniker* inner, std::u16string innerName)
        : CUnknown(u"M2TSDeviceMoniker", nullptr), m_inner(inner), m_innerName(std::move(innerName)),
          m_displayName(kMonikerPrefix + m_innerName), m_keyName(DeviceKeyName(m_innerName)) {
        // The moniker holds its own reference to the inner one until the destructor, so the
        // creator may release its pointer at once.
        m_inner->AddRef();
    }
    ~CM2TSDeviceMoniker() override { m_inner->Release(); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMoniker) {
            return GetInterface(static_cast<IMoniker*>(this), object);
        }
        if (iid == IID_IROTData) {
            return GetInterface(static_cast<IROTData*>(this), object);
        }
        if (iid == IID_IDevicePropertyBag) {
            return GetInterface(static_cast<IDevicePropertyBag*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // IMoniker
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // One process at a time: the device's global mutex, recursive for the thread that holds it.
        auto mutex = std::make_unique<Os::RecursiveNamedMutex>();
        bool existed = false;
        // Wait is needed only when the mutex existed before this call. The timeout of 0 makes a
        // device in use elsewhere fail at once with E_FAIL instead of blocking the caller. On that
        // path the unique_ptr destroys the mutex object.
        if (!mutex->Create(u"Global\\" + m_keyName, true, existed) ||
            (existed && mutex->Wait(0) != Os::WaitStatus::Signalled)) {
            return E_FAIL;
        }
        // The mutex goes along with the request, because the claim on the device has to last
        // beyond this call.
        return CreateDevice(m_inner, m_innerName, std::move(mutex), iid, object);
    }
    // Properties are not offered as storage; callers query the moniker for IDevicePropertyBag
    // instead.
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void** object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return MK_E_NOSTORAGE;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = TaskString(m_displayName);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // IROTData: the full name with its terminator.
    HRESULT GetComparisonData(BYTE* data, ULONG capacity, ULONG* length) override {
        // Counted in bytes: a name of 10 characters needs (10 + 1) * 2 = 22.
        const ULONG needed = static_cast<ULONG>((m_displayName.size() + 1) * sizeof(char16_t));
        // Set before the capacity check, so a caller whose buffer is too small still learns the
        // size it needs.
        if (length != nullptr) {
            *length = needed;
        }
        if (data == nullptr || capacity < needed) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(data, m_displayName.c_str(), needed);
        return S_OK;
    }

    // IDevicePropertyBag
    HRESULT Read(LPCOLESTR name, LPOLESTR* value) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        *value = nullptr;
        RegistryKey key;
        if (RegistryKey::Open(RegistryHive::CurrentUser, PropertyKey(), key) != RegistryStatus::Success) {
            // The bag of a device not seen before is filled first.
            if (!Populate() ||
                RegistryKey::Open(RegistryHive::CurrentUser, PropertyKey(), key) != RegistryStatus::Success) {
                return E_FAIL;
            }
        }
        std::u16string text;
        if (key.QueryString(name, text) != RegistryStatus::Success) {
            return E_FAIL;
        }
        // The limit is in bytes, so a longer text is cut to 1024 / 2 = 512 UTF-16 units.
        if (text.size() * sizeof(char16_t) > kMaximumValueBytes) {
            text.resize(kMaximumValueBytes / sizeof(char16_t));
        }
        *value = TaskString(text);
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Write(LPCOLESTR name, LPCOLESTR value) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        // The key keeps the store's own permissions: no other user or group is let in to it.
        RegistryKey key;
        // Create also opens an existing key, so Populate can use Write for a device that has no
        // key yet.
        if (RegistryKey::Create(RegistryHive::CurrentUser, PropertyKey(), key) != RegistryStatus::Success ||
            key.SetString(name, value) != RegistryStatus::Success) {
            return E_FAIL;
        }
        return S_OK;
    }

private:
    std::u16string PropertyKey() const { return std::u16string(kDevicePropertyKey) + u"\\" + m_keyName; }

    // The unit's EUI-64: the driver's "UniqueID_Low" and "UniqueID_High" words, else the device's
    // own answer.
    bool UniqueId(IPropertyBag* bag, uint8_t (&id)[8]) {
        std::u16string whole;
        uint32_t low = 0;
        uint32_t high = 0;
        // The two words are used only if the bag has no text "UniqueID" and holds both numbers. In
        // any other case the device itself is asked below.
        if (bag != nullptr && !ReadBagText(bag, u"UniqueID", whole) &&
            ReadBagNumber(bag, u"UniqueID_High", high) && ReadBagNumber(bag, u"UniqueID_Low", low)) {
            for (int i = 0; i < 4; ++i) {
                // Lowest byte first, low word before high word: a low word of 0x11223344 gives
                // id[0] = 0x44 and id[3] = 0x11.
                id[i] = static_cast<uint8_t>(low >> (8 * i));
                id[4 + i] = static_cast<uint8_t>(high >> (8 * i));
            }
            return true;
        }
        IAMExtDevice* device = nullptr;
        LPOLESTR bytes = nullptr;
        // The order of the conditions matters: device is used only after the bind succeeded, and
        // bytes is checked before the copy.
        bool found = SUCCEEDED(m_inner->BindToObject(nullptr, nullptr, IID_IAMExtDevice,
                                                     reinterpret_cast<void**>(&device))) &&
                     SUCCEEDED(device->get_ExternalDeviceID(&bytes)) && bytes != nullptr;
        if (found) {
            // The returned pointer is typed as a string, but its memory is taken as the eight raw
            // bytes of the id.
            std::memcpy(id, bytes, 8);
        }
        // Runs on the failure paths too; CoTaskMemFree accepts null.
        CoTaskMemFree(bytes);
        ReleaseIf(device);
        return found;
    }

    // The description the system's device tree holds for the unit ("Enum\AVC\<kind>\<EUI-64 reversed>").
    static bool EnumeratedDescription(const uint8_t (&id)[8], std::u16string& description) {
        RegistryKey avc;
        if (RegistryKey::Open(RegistryHive::CurrentUser, u"Enum\\AVC", avc) != RegistryStatus::Success) {
            return false;
        }
        // Sixteen hex digits and the terminator. The bytes run from last to first, so an id of 01
        // 02 03 04 05 06 07 08 is looked up as "0807060504030201".
        char reversed[17];
        std::snprintf(reversed, sizeof reversed, "%02x%02x%02x%02x%02x%02x%02x%02x", id[7], id[6], id[5],
                      id[4], id[3], id[2], id[1], id[0]);
        std::u16string kind;
        // The unit may sit below any kind, so the kinds are tried in turn. The first one that has
        // the unit decides the result, even if its DeviceDesc cannot be read.
        for (uint32_t i = 0; avc.EnumKey(i, kind) == RegistryStatus::Success; ++i) {
            RegistryKey unit;
            if (kind.size() <= 512 &&
                RegistryKey::Open(RegistryHive::CurrentUser,
                                  u"Enum\\AVC\\" + kind + u"\\" + std::u16string(reversed, reversed + 16),
                                  unit) == RegistryStatus::Success) {
                return unit.QueryString(u"DeviceDesc", description) == RegistryStatus::Success;
            }
        }
        return false;
    }

    bool Populate() {
        IPropertyBag* bag = nullptr;
        if (FAILED(
                m_inner->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
            // A missing bag is not fatal: UniqueId can still ask the device, and the steps below
            // test for null.
            bag = nullptr;
        }
        uint8_t id[8] = {};
        // Without an id nothing is written, so the key is not created and a later Read tries
        // again.
        if (!UniqueId(bag, id)) {
            ReleaseIf(bag);
            return false;
        }
        char hex[17];
        // Stored in the id's own byte order, the reverse of the name used in the device tree.
        std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x%02x%02x", id[0], id[1], id[2], id[3], id[4],
                      id[5], id[6], id[7]);
        bool done = Write(u"EUI-64", std::u16string(hex, hex + 16).c_str()) == S_OK;
        std::u16string description;
        const bool enumerated = EnumeratedDescription(id, description);
        // The description comes from the device tree, else from the filter's bag, else from a
        // fixed text chosen by the first three bytes of the id.
        if (!enumerated && (bag == nullptr || !ReadBagText(bag, u"Description", description))) {
            description =
                id[0] == 0x2B && id[1] == 0x91 && id[2] == 0x5D ? u"Kovo MPEG2-TS Device" : u"MPEG2 Device";
        }
        done = done && Write(u"Device Description", description.c_str()) == S_OK;
        // The model texts are stored only for a unit without a device tree description. A text the
        // bag lacks is passed over, while a failed write makes the result false.
        if (!enumerated && bag != nullptr) {
            for (const char16_t* name : {u"ModelText", u"UnitModelText"}) {
                std::u16string text;
                if (ReadBagText(bag, name, text)) {
                    done = done && Write(name, text.c_str()) == S_OK;
                }
            }
        }
        ReleaseIf(bag);
        return done;
    }

    IMoniker* m_inner;
    // Declared before the two names below because members are initialised in declaration order and
    // both are built from this one.
    std::u16string m_innerName;
    std::u16string m_displayName;
    std::u16string m_keyName;
};

} // namespace

HRESULT CreateDeviceMoniker(IMoniker* inner, const std::u16string& innerName, REFIID iid, void** object) {
    if (object == nullptr || inner == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    auto* moniker = new (std::nothrow) CM2TSDeviceMoniker(inner, innerName);
    if (moniker == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The reference held here protects the object during the query. If iid is not supported, the
    // release deletes it, which in turn releases the inner moniker.
    moniker->NonDelegatingAddRef();
    const HRESULT hr = moniker->NonDelegatingQueryInterface(iid, object);
    moniker->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::HdvCamPlug
