// The module: its class table and entry points, and its registration on the user hive's
// Software\Classes: the AppID, the two classes with their ProgIDs, and the type library.
#include "NolmVideoOutModule.h"
#include "NolmVideoOutMonitor.h"
#include "NolmVideoOutUtil.h"

#include "Nolm/NolmVideoOutInterfaces.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FactoryTemplate.h"
#include "COM/ModuleLoader.h"
#include "os/Registry.h"

#include <atomic>
#include <iterator>
#include <string>

namespace Velmora::NolmVideoOut {
namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

std::atomic<long> g_moduleLocks{0};

// {0EC1B0D7-BD8D-4EC3-A75F-8FAC39DABD37}
constexpr GUID APPID_NolmVideoOut{
    0x0EC1B0D7, 0xBD8D, 0x4EC3, {0xA7, 0x5F, 0x8F, 0xAC, 0x39, 0xDA, 0xBD, 0x37}};
constexpr char16_t kModuleName[] = u"NolmVideoOut";
constexpr char16_t kClassesKey[] = u"Software\\Classes\\";
constexpr char16_t kTypeLibraryName[] = u"NolmVideoOutLib";

// The class table, in its order: the monitor, then the utility.
const CFactoryTemplate g_Templates[] = {
    {u"NolmVideoOutMonitor", &CLSID_NolmVideoOutMonitor, CNolmVideoOutMonitor::CreateInstance, nullptr},
    {u"NolmVideoOutUtil", &CLSID_NolmVideoOutUtil, CNolmVideoOutUtil::CreateInstance, nullptr},
};

std::u16string Classes(const std::u16string& path) {
    return kClassesKey + path;
}

bool SetString(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, path, key) == RegistryStatus::Success &&
           key.SetString(name, value) == RegistryStatus::Success;
}

bool MakeKey(const std::u16string& path) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, path, key) == RegistryStatus::Success;
}

void DeleteTree(const std::u16string& path) {
    Os::RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(path);
}

std::u16string ModulePath() {
    const std::string path = ModulePathOf(reinterpret_cast<const void*>(&g_Templates));
    return std::u16string(path.begin(), path.end());
}

// The AppID script: "AppID\{appid}" named after the module and "AppID\NolmVideoOut.DLL" pointing at it.
bool RunAppIdScript(bool doRegister) {
    const std::u16string appId = GuidText(APPID_NolmVideoOut);
    const std::u16string idKey = Classes(u"AppID\\" + appId);
    const std::u16string dllKey = Classes(u"AppID\\NolmVideoOut.DLL");
    if (!doRegister) {
        DeleteTree(idKey);
        DeleteTree(dllKey);
        return true;
    }
    return SetString(idKey, u"", kModuleName) && SetString(dllKey, u"AppID", appId);
}

struct ClassScript {
    const CLSID* clsid;
    const char16_t* name;
};
// Scripts 104 and 103, in the class table's order.
const ClassScript kClassScripts[] = {
    {&CLSID_NolmVideoOutMonitor, u"NolmVideoOutMonitor"},
    {&CLSID_NolmVideoOutUtil, u"NolmVideoOutUtil"},
};

// One class script: the ProgID, the version-independent ProgID, and the class key, replaced whole.
bool RunClassScript(const ClassScript& script, const std::u16string& modulePath, bool doRegister) {
    const std::u16string clsid = GuidText(*script.clsid);
    const std::u16string description = std::u16string(script.name) + u" Class";
    const std::u16string independent = std::u16string(kModuleName) + u"." + script.name;
    const std::u16string progId = independent + u".1";
    const std::u16string classKey = Classes(u"CLSID\\" + clsid);
    DeleteTree(classKey);
    if (!doRegister) {
        DeleteTree(Classes(progId));
        DeleteTree(Classes(independent));
        return true;
    }
    const std::u16string server = classKey + u"\\InprocServer32";
    return SetString(Classes(progId), u"", description) &&
           SetString(Classes(progId + u"\\CLSID"), u"", clsid) &&
           SetString(Classes(independent), u"", description) &&
           SetString(Classes(independent + u"\\CLSID"), u"", clsid) &&
           SetString(Classes(independent + u"\\CurVer"), u"", progId) &&
           SetString(classKey, u"", description) &&
           SetString(classKey, u"AppID", GuidText(APPID_NolmVideoOut)) &&
           SetString(classKey + u"\\ProgID", u"", progId) &&
           SetString(classKey + u"\\VersionIndependentProgID", u"", independent) &&
           MakeKey(classKey + u"\\Programmable") && SetString(server, u"", modulePath) &&
           SetString(server, u"ThreadingModel", u"Apartment") &&
           SetString(classKey + u"\\TypeLib", u"", GuidText(LIBID_NolmVideoOutLib));
}

// The type library's keys: "TypeLib\{libid}\1.0" with its name, locale 0x409's file and flags, and
// each interface's entry naming it.
bool RegisterTypeLibrary(const std::u16string& modulePath, bool doRegister) {
    const std::u16string libraryKey = Classes(u"TypeLib\\" + GuidText(LIBID_NolmVideoOutLib));
    const std::u16string interfaces[] = {GuidText(IID_INolmVideoOutUtil), GuidText(IID_INolmVideoOutMonitor)};
    const char16_t* const interfaceNames[] = {u"INolmVideoOutUtil", u"INolmVideoOutMonitor"};
    if (!doRegister) {
        DeleteTree(libraryKey);
        for (const std::u16string& iid : interfaces) {
            DeleteTree(Classes(u"Interface\\" + iid));
        }
        return true;
    }
    const std::u16string version = libraryKey + u"\\1.0";
    std::u16string folder = modulePath.substr(0, modulePath.find_last_of(u'/') + 1);
    bool done = SetString(version, u"", kTypeLibraryName) &&
                SetString(version + u"\\409\\win32", u"", modulePath) &&
                SetString(version + u"\\FLAGS", u"", u"0") && SetString(version + u"\\HELPDIR", u"", folder);
    for (size_t i = 0; i < std::size(interfaces); ++i) {
        const std::u16string key = Classes(u"Interface\\" + interfaces[i]);
        done = done && SetString(key, u"", interfaceNames[i]) &&
               SetString(key + u"\\TypeLib", u"", GuidText(LIBID_NolmVideoOutLib)) &&
               SetString(key + u"\\TypeLib", u"Version", u"1.0");
    }
    return done;
}

HRESULT RegisterModule() {
    const std::u16string modulePath = ModulePath();
    if (modulePath.empty() || !RunAppIdScript(true)) {
        return E_FAIL;
    }
    for (const ClassScript& script : kClassScripts) {
        if (!RunClassScript(script, modulePath, true)) {
            return E_FAIL;
        }
    }
    return RegisterTypeLibrary(modulePath, true) ? S_OK : E_FAIL;
}

HRESULT UnregisterModule() {
    const std::u16string modulePath = ModulePath();
    for (const ClassScript& script : kClassScripts) {
        RunClassScript(script, modulePath, false);
    }
    RegisterTypeLibrary(modulePath, false);
    RunAppIdScript(false);
    return S_OK;
}

} // namespace

void LockModule(bool lock) {
    if (lock) {
        ++g_moduleLocks;
    } else {
        --g_moduleLocks;
    }
}

} // namespace Velmora::NolmVideoOut

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    using namespace Velmora::NolmVideoOut;
    return Velmora::ServerGetClassObject(g_Templates, static_cast<int>(std::size(g_Templates)), clsid, iid,
                                         object);
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllCanUnloadNow() {
    return Velmora::NolmVideoOut::g_moduleLocks.load() == 0 ? Velmora::S_OK : Velmora::S_FALSE;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::NolmVideoOut::RegisterModule();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::NolmVideoOut::UnregisterModule();
}
