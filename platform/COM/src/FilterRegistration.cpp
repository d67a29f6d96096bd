// Filter registrations in a category of the registry store, written and read back.
#include "COM/FilterRegistration.h"

#include "COM/ClassRegistry.h"
#include "os/Registry.h"

namespace Velmora {

namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

std::u16string InstanceKey(REFCLSID category, REFCLSID clsid) {
    return std::u16string(kClassTableKey) + u"\\" + GuidText(category) + u"\\Instance\\" + GuidText(clsid);
}

bool WritePin(const std::u16string& filterKey, const AMOVIESETUP_PIN& pin) {
    const std::u16string pinKey = filterKey + u"\\Pins\\" + (pin.strName != nullptr ? pin.strName : u"");
    RegistryKey key;
    if (RegistryKey::Create(RegistryHive::CurrentUser, pinKey, key) != RegistryStatus::Success) {
        return false;
    }
    const bool written =
        key.SetDword(u"IsRendered", pin.bRendered ? 1 : 0) == RegistryStatus::Success &&
        key.SetDword(u"IsOutput", pin.bOutput ? 1 : 0) == RegistryStatus::Success &&
        key.SetDword(u"AllowedZero", pin.bZero ? 1 : 0) == RegistryStatus::Success &&
        key.SetDword(u"AllowedMany", pin.bMany ? 1 : 0) == RegistryStatus::Success &&
        key.SetString(u"ConnectsToFilter",
                      GuidText(pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : GUID_NULL)) ==
            RegistryStatus::Success &&
        key.SetString(u"ConnectsToPin", pin.strConnectsToPin ? pin.strConnectsToPin : u"") ==
            RegistryStatus::Success;
    if (!written) {
        return false;
    }
    for (UINT i = 0; i < pin.nMediaTypes; ++i) {
        const AMOVIESETUP_MEDIATYPE& type = pin.lpMediaType[i];
        RegistryKey typeKey;
        const std::u16string path = pinKey + u"\\Types\\" +
                                    GuidText(type.clsMajorType ? *type.clsMajorType : GUID_NULL) + u"\\" +
                                    GuidText(type.clsMinorType ? *type.clsMinorType : GUID_NULL);
        if (RegistryKey::Create(RegistryHive::CurrentUser, path, typeKey) != RegistryStatus::Success) {
            return false;
        }
    }
    return true;
}

bool ReadFlag(const RegistryKey& key, const char16_t* name) {
    uint32_t value = 0;
    return key.QueryDword(name, value) == RegistryStatus::Success && value != 0;
}

// The sub-key names of `path` in the hive of `key`'s store.
std::vector<std::u16string> SubKeys(RegistryHive hive, const std::u16string& path) {
    std::vector<std::u16string> names;
    RegistryKey key;
    if (RegistryKey::Open(hive, path, key) != RegistryStatus::Success) {
        return names;
    }
    std::u16string name;
    for (uint32_t i = 0; key.EnumKey(i, name) == RegistryStatus::Success; ++i) {
        names.push_back(name);
    }
    return names;
}

RegisteredPin ReadPin(RegistryHive hive, const std::u16string& pinsKey, const std::u16string& name) {
    RegisteredPin pin;
    pin.name = name;
    const std::u16string pinKey = pinsKey + u"\\" + name;
    RegistryKey key;
    if (RegistryKey::Open(hive, pinKey, key) != RegistryStatus::Success) {
        return pin;
    }
    pin.rendered = ReadFlag(key, u"IsRendered");
    pin.output = ReadFlag(key, u"IsOutput");
    pin.zero = ReadFlag(key, u"AllowedZero");
    pin.many = ReadFlag(key, u"AllowedMany");
    std::u16string text;
    if (key.QueryString(u"ConnectsToFilter", text) == RegistryStatus::Success) {
        CLSIDFromString(text.c_str(), &pin.connectsToFilter);
    }
    key.QueryString(u"ConnectsToPin", pin.connectsToPin);
    const std::u16string typesKey = pinKey + u"\\Types";
    for (const std::u16string& major : SubKeys(hive, typesKey)) {
        for (const std::u16string& minor : SubKeys(hive, typesKey + u"\\" + major)) {
            GUID majorType = GUID_NULL;
            GUID minorType = GUID_NULL;
            CLSIDFromString(major.c_str(), &majorType);
            CLSIDFromString(minor.c_str(), &minorType);
            pin.mediaTypes.emplace_back(majorType, minorType);
        }
    }
    return pin;
}

} // namespace

HRESULT RegisterFilter(const AMOVIESETUP_FILTER& filter, REFCLSID category) {
    if (filter.clsID == nullptr) {
        return E_POINTER;
    }
    if (FAILED(UnregisterFilter(*filter.clsID, category))) {
        return E_FAIL;
    }
    const std::u16string filterKey = InstanceKey(category, *filter.clsID);
    RegistryKey key;
    if (RegistryKey::Create(RegistryHive::CurrentUser, filterKey, key) != RegistryStatus::Success ||
        key.SetString(u"FriendlyName", filter.strName != nullptr ? filter.strName : u"") !=
            RegistryStatus::Success ||
        key.SetString(u"CLSID", GuidText(*filter.clsID)) != RegistryStatus::Success ||
        key.SetDword(u"Merit", filter.dwMerit) != RegistryStatus::Success) {
        return E_FAIL;
    }
    for (UINT i = 0; i < filter.nPins; ++i) {
        if (!WritePin(filterKey, filter.lpPin[i])) {
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT UnregisterFilter(REFCLSID clsid, REFCLSID category) {
    const RegistryStatus status =
        Os::RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(InstanceKey(category, clsid));
    return status == RegistryStatus::Success || status == RegistryStatus::NotFound ? S_OK : E_FAIL;
}

bool ReadRegisteredFilter(REFCLSID clsid, RegisteredFilter& filter, REFCLSID category) {
    const std::u16string filterKey = InstanceKey(category, clsid);
    for (RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
        RegistryKey key;
        if (RegistryKey::Open(hive, filterKey, key) != RegistryStatus::Success) {
            continue;
        }
        filter = RegisteredFilter{};
        std::u16string text;
        if (key.QueryString(u"CLSID", text) == RegistryStatus::Success) {
            CLSIDFromString(text.c_str(), &filter.clsid);
        }
        key.QueryString(u"FriendlyName", filter.name);
        uint32_t merit = 0;
        if (key.QueryDword(u"Merit", merit) == RegistryStatus::Success) {
            filter.merit = merit;
        }
        const std::u16string pinsKey = filterKey + u"\\Pins";
        for (const std::u16string& name : SubKeys(hive, pinsKey)) {
            filter.pins.push_back(ReadPin(hive, pinsKey, name));
        }
        return true;
    }
    return false;
}

} // namespace Velmora
