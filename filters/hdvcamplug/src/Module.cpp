// The module: its class objects, its registration (classes, ProgIDs, the implemented categories, the
// plug-in's keys) and the reference-counted registration of the proxy/stub class it shares with the
// capture library's other plug-ins.
#include "HdvCamPlug.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FactoryTemplate.h"
#include "COM/ModuleLoader.h"
#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "os/Registry.h"

#include <cstring>
#include <iterator>

namespace Velmora::HdvCamPlug {

namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

// Writes and removes the module's entries in the current user's registry hive and exports the COM
// entry points. RegisterModule first registers the shared proxy/stub class and raises its stored
// count, then walks the class table, then writes the plug-in's keys. UnregisterModule lowers that
// count, removes the proxy/stub entries when it reaches zero, and deletes the classes of the same
// table. The count lives in the registry under the proxy's server key, so it outlasts the process
// and has to be read before it is rewritten.
struct ClassEntry {
    const CLSID* clsid;
    const char16_t* name; // also the ProgID's last part
    const char16_t* threadingModel;
};
// Registration and removal both walk this table, so a class added here gets both. Its CLSID must
// also be handled in GetModuleClassObject, or the registered class cannot be created.
const ClassEntry kClasses[] = {
    {&CLSID_M2TSDevicePlugin, u"M2TSDevicePlugin", u"Free"},
    {&CLSID_M2TSDeviceCategory, u"M2TSDeviceCategory", u"Free"},
    {&CLSID_M2TSDeviceMoniker, u"M2TSDeviceMoniker", u"Both"},
    {&CLSID_M2TSDevice, u"M2TSDevice", u"Free"},
    {&CLSID_M2TSDevicePropertyPage, u"M2TSDevicePropertyPage", u"Both"},
    {&CLSID_MediaRecInfo, u"MediaRecInfo", u"Both"},
};

// The capture library's interfaces whose proxies and stubs the module serves.
struct ProxiedInterface {
    uint32_t first;
    const char16_t* name;
};
// The number is what CaptureGuid turns into the interface's IID; the name becomes the text of the
// interface's registry key.
const ProxiedInterface kProxied[] = {
    {0x0227CF07, u"IBasicPlugin"},         {0x0227CF08, u"IDeviceEnum"},
    {0x0227CF0A, u"IDevicePropertyBag"},   {0x0227CF10, u"IBasicDevice"},
    {0x0227CF14, u"IBasicDeviceControl"},  {0x0227CF11, u"IBasicReceive"},
    {0x0227CF12, u"IBasicTransmit"},       {0x0227CF13, u"IBasicPreview"},
    {0x0227CF20, u"IAdvancedReceive"},     {0x0227CF22, u"IAdvancedReceive2"},
    {0x0227CF21, u"IAdvancedTransmit"},    {0x0227CF40, u"IMediaInformation"},
    {0x0227CF47, u"IMediaRecInfo"},        {0x0227CF31, u"IHdvCamPlugOriginal"},
    {0x0227CF33, u"IHdvCamPlugOriginal2"}, {0x0227CF01, u"IEventManagerCallback"},
};

// The position is part of the stored value name, from FriendlyNameMPEG2TS0 to
// FriendlyNameMPEG2TS4. Reordering the list therefore changes which name a value holds.
const char16_t* const kFriendlyNames[] = {
    u"Kovo MPEG Transport Stream",
    u"Microsoft AV/C Tape Subunit Device",
    u"Kovo MPEG2 Transport Stream",
    u"{8C0F6AF2-0EDB-44c1-8AEB-59040BD830ED}",
    u"{F6331D64-5BF0-11d3-AE89-00C0D0206258}",
};

std::u16string ClassKey(REFCLSID clsid) {
    return std::u16string(kClassTableKey) + u"\\" + GuidText(clsid);
}

// Widens one byte to one UTF-16 unit without decoding, which keeps ASCII text unchanged.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Creates the key if it is missing, so callers need not create parent keys in a separate step.
// False means that either the key or the value failed.
bool SetKeyString(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, path, key) == RegistryStatus::Success &&
           key.SetString(name, value) == RegistryStatus::Success;
}

// The address of a table inside this module identifies the module whose path is wanted, not the
// host program's.
std::string ModulePath() {
    return ModulePathOf(reinterpret_cast<const void*>(&kClasses));
}

// The registration script of one class: its class key and its two ProgIDs.
bool RegisterClass(const ClassEntry& entry, const std::u16string& modulePath) {
    const std::u16string key = ClassKey(*entry.clsid);
    const std::u16string description = std::u16string(entry.name) + u" Class";
    const std::u16string progId = std::u16string(u"HdvCamPlug.") + entry.name;
    const std::u16string currentProgId = progId + u".2";
    const std::u16string clsidText = GuidText(*entry.clsid);
    // The chain stops at the first failed write, and the later steps test done before they write.
    // A failure leaves the earlier values in place; nothing is rolled back here.
    bool done = SetKeyString(key, u"", description) && SetKeyString(key + u"\\ProgID", u"", currentProgId) &&
                SetKeyString(key + u"\\VersionIndependentProgID", u"", progId) &&
                SetKeyString(key + u"\\InprocServer32", u"", modulePath) &&
                SetKeyString(key + u"\\InprocServer32", u"ThreadingModel", entry.threadingModel) &&
                SetKeyString(key + u"\\TypeLib", u"", GuidText(LIBID_HdvCamPlug));
    // Both ProgIDs lead to the same CLSID. For M2TSDevice they are HdvCamPlug.M2TSDevice and
    // HdvCamPlug.M2TSDevice.2.
    for (const std::u16string& name : {progId, currentProgId}) {
        const std::u16string progKey = std::u16string(u"Software\\Classes\\") + name;
        done = done && SetKeyString(progKey, u"", description) &&
               SetKeyString(progKey + u"\\CLSID", u"", clsidText);
    }
    // CurVer leads from the version-independent ProgID to the numbered one.
    done = done &&
           SetKeyString(std::u16string(u"Software\\Classes\\") + progId + u"\\CurVer", u"", currentProgId);
    if (*entry.clsid == CLSID_MediaRecInfo) {
        RegistryKey programmable;
        done = done && RegistryKey::Create(RegistryHive::CurrentUser, key + u"\\Programmable",
                                           programmable) == RegistryStatus::Success;
    }
    // Only the plug-in class lists categories, one for each id in kFunctionIds. GetFunctions hands
    // out GUIDs made from the same ids, so the registry and the object agree.
    if (*entry.clsid == CLSID_M2TSDevicePlugin) {
        for (uint8_t id : kFunctionIds) {
            RegistryKey category;
            done = done && RegistryKey::Create(RegistryHive::CurrentUser,
                                               key + u"\\Implemented Categories\\" + GuidText(FunctionId(id)),
                                               category) == RegistryStatus::Success;
        }
    }
    return done;
}

// Results of the deletions are not reported, so a missing key does not stop the rest. The ".2"
// suffix has to match the one that RegisterClass appends.
void UnregisterClass(const ClassEntry& entry) {
    Os::RegistryStore& store = Os::RegistryStore::ForHive(RegistryHive::CurrentUser);
    const std::u16string progId = std::u16string(u"Software\\Classes\\HdvCamPlug.") + entry.name;
    store.DeleteTree(ClassKey(*entry.clsid));
    store.DeleteTree(progId);
    store.DeleteTree(progId + u".2");
}

// Built on first use and kept, because registration, counting and removal must all address the
// same key.
const std::u16string& ProxyServerKey() {
    static const std::u16string key = ClassKey(CLSID_CaptureProxyStub) + u"\\InprocServer32";
    return key;
}

// The RPC runtime's standard registration of the proxy/stub class and its interfaces.
bool RegisterProxyStub(const std::u16string& modulePath) {
    bool done = SetKeyString(ClassKey(CLSID_CaptureProxyStub), u"", u"PSFactoryBuffer") &&
                SetKeyString(ProxyServerKey(), u"", modulePath) &&
                SetKeyString(ProxyServerKey(), u"ThreadingModel", u"Both");
    // An interface key points to the proxy/stub class through ProxyStubClsid32, which is how COM
    // finds the marshalling code for that IID.
    for (const ProxiedInterface& proxied : kProxied) {
        const std::u16string key = u"Software\\Classes\\Interface\\" + GuidText(CaptureGuid(proxied.first));
        done = done && SetKeyString(key, u"", proxied.name) &&
               SetKeyString(key + u"\\ProxyStubClsid32", u"", GuidText(CLSID_CaptureProxyStub));
    }
    return done;
}

// Deleting the class tree also deletes the InprocServer32 key below it, and the reference count
// with it.
void UnregisterProxyStub() {
    Os::RegistryStore& store = Os::RegistryStore::ForHive(RegistryHive::CurrentUser);
    for (const ProxiedInterface& proxied : kProxied) {
        store.DeleteTree(u"Software\\Classes\\Interface\\" + GuidText(CaptureGuid(proxied.first)));
    }
    store.DeleteTree(ClassKey(CLSID_CaptureProxyStub));
}

// present separates a stored count of 0 from a missing key or value; the result is 0 in both
// cases.
uint32_t ProxyReferenceCount(bool& present) {
    RegistryKey key;
    uint32_t count = 0;
    present =
        RegistryKey::Open(RegistryHive::CurrentUser, ProxyServerKey(), key) == RegistryStatus::Success &&
        key.QueryDword(u"ReferenceCount", count) == RegistryStatus::Success;
    return present ? count : 0;
}

HRESULT RegisterProxyCounted() {
    bool present = false;
    // A missing count reads as 0, so the first registration stores 1 and the next one 2.
    // Registering the same module again also adds one.
    const uint32_t count = ProxyReferenceCount(present) + 1;
    const std::string path = ModulePath();
    if (!RegisterProxyStub(Wide(path))) {
        return E_FAIL;
    }
    RegistryKey key;
    const size_t slash = path.find_last_of("/\\");
    // Takes the part after the last separator of either kind: "/opt/plug/cam.so" gives "cam.so". A
    // path without a separator is used whole.
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (RegistryKey::Create(RegistryHive::CurrentUser, ProxyServerKey(), key) != RegistryStatus::Success ||
        key.SetDword(u"ReferenceCount", count) != RegistryStatus::Success ||
        key.SetString(u"", Wide(fileName)) != RegistryStatus::Success) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT UnregisterProxyCounted() {
    bool present = false;
    const uint32_t stored = ProxyReferenceCount(present);
    // Stops at 0 so that the unsigned count cannot wrap: 3 becomes 2, 1 becomes 0, and a missing
    // or zero count stays 0.
    const uint32_t count = present && stored > 0 ? stored - 1 : 0;
    RegistryKey key;
    if (RegistryKey::Create(RegistryHive::CurrentUser, ProxyServerKey(), key) != RegistryStatus::Success ||
        key.SetDword(u"ReferenceCount", count) != RegistryStatus::Success) {
        return E_FAIL;
    }
    // No registration is left, so the shared entries can go. While the count is above 0 they stay,
    // since another plug-in still relies on them.
    if (count == 0) {
        key.SetString(u"", Wide(ModulePath()));
        UnregisterProxyStub();
    }
    return S_OK;
}

// The plug-in's keys: the device property key (with the store's own permissions) and the names the
// capture library's matcher assigns to the plug-in.
bool RegisterPluginKeys() {
    RegistryKey properties;
    bool done = RegistryKey::Create(RegistryHive::CurrentUser, kDevicePropertyKey, properties) ==
                RegistryStatus::Success;
    const std::u16string names = std::u16string(kPluginKey) + u"\\Friendly Names";
    for (size_t i = 0; i < std::size(kFriendlyNames); ++i) {
        done =
            done && SetKeyString(names, u"FriendlyNameMPEG2TS" + Wide(std::to_string(i)), kFriendlyNames[i]);
    }
    return done;
}

} // namespace

// A backslash would split the name into nested registry keys, and in a mutex name it is reserved
// for the namespace prefix. "a\b" becomes "a/b". The moniker uses the result for both purposes.
std::u16string DeviceKeyName(const std::u16string& innerName) {
    std::u16string key = innerName;
    for (char16_t& c : key) {
        c = c == u'\\' ? u'/' : c;
    }
    return key;
}

// The caller owns the copy and frees it with CoTaskMemFree. The copy ends at the first zero
// character, and null means that the allocation failed.
LPOLESTR TaskString(const std::u16string& text) {
    return CoTaskMemDuplicateString(text.c_str());
}

HRESULT RegisterModule() {
    // Runs before the classes, so a failure here returns with no class registered.
    HRESULT hr = RegisterProxyCounted();
    if (FAILED(hr)) {
        return hr;
    }
    const std::u16string path = Wide(ModulePath());
    hr = S_OK;
    // One failed class does not stop the others; E_FAIL is remembered and returned at the end.
    for (const ClassEntry& entry : kClasses) {
        if (!RegisterClass(entry, path)) {
            hr = E_FAIL;
        }
    }
    // The result is not taken into hr, so the return value tells only about the proxy and the
    // classes.
    RegisterPluginKeys();
    return hr;
}

HRESULT UnregisterModule() {
    // The classes are removed even when the count could not be updated; that failure is still
    // returned.
    const HRESULT hr = UnregisterProxyCounted();
    for (const ClassEntry& entry : kClasses) {
        UnregisterClass(entry);
    }
    return hr;
}

} // namespace Velmora::HdvCamPlug

// C linkage and default visibility keep the four entry points findable by their plain names in the
// built library.
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    return Velmora::HdvCamPlug::GetModuleClassObject(clsid, iid, object);
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllCanUnloadNow() {
    return Velmora::ServerCanUnloadNow();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::HdvCamPlug::RegisterModule();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::HdvCamPlug::UnregisterModule();
}
