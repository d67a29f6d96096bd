// The module: its class table and entry points, and its registration on the user hive's
// Software\Classes: the AppID, the two classes with their ProgIDs, and the type library.
#include "NolmVideoOutModule.h"
#include "NolmVideoOutMonitor.h"
#include "NolmVideoOutUtil.h"

#include "Nolm/NolmVideoOutInterfaces.h"

#include "NolmShared/ModuleRegistration.h"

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

std::atomic<long> g_moduleLocks{0};

// {0EC1B0D7-BD8D-4EC3-A75F-8FAC39DABD37}
constexpr GUID APPID_NolmVideoOut{
    0x0EC1B0D7, 0xBD8D, 0x4EC3, {0xA7, 0x5F, 0x8F, 0xAC, 0x39, 0xDA, 0xBD, 0x37}};
constexpr char16_t kModuleName[] = u"NolmVideoOut";
constexpr char16_t kTypeLibraryName[] = u"NolmVideoOutLib";

// The class table, in its order: the monitor, then the utility.
const CFactoryTemplate g_Templates[] = {
    {u"NolmVideoOutMonitor", &CLSID_NolmVideoOutMonitor, CNolmVideoOutMonitor::CreateInstance, nullptr},
    {u"NolmVideoOutUtil", &CLSID_NolmVideoOutUtil, CNolmVideoOutUtil::CreateInstance, nullptr},
};

const NolmDevices::ModuleScripts kScripts{kModuleName, &APPID_NolmVideoOut, u"NolmVideoOut.DLL",
                                          &LIBID_NolmVideoOutLib, true};
// Scripts 104 and 103, in the class table's order.
const NolmDevices::ClassScript kClassScripts[] = {
    {&CLSID_NolmVideoOutMonitor, u"NolmVideoOutMonitor", u"Apartment"},
    {&CLSID_NolmVideoOutUtil, u"NolmVideoOutUtil", u"Apartment"},
};

std::u16string ModulePath() {
    const std::string path = ModulePathOf(reinterpret_cast<const void*>(&g_Templates));
    return std::u16string(path.begin(), path.end());
}

// The type library's keys: "TypeLib\{libid}\1.0" with its name, locale 0x409's file and flags, and
// each interface's entry naming it.
bool RegisterTypeLibrary(const std::u16string& modulePath, bool doRegister) {
    const std::u16string libraryKey = u"TypeLib\\" + GuidText(LIBID_NolmVideoOutLib);
    const std::u16string interfaces[] = {GuidText(IID_INolmVideoOutUtil), GuidText(IID_INolmVideoOutMonitor)};
    const char16_t* const interfaceNames[] = {u"INolmVideoOutUtil", u"INolmVideoOutMonitor"};
    if (!doRegister) {
        NolmDevices::DeleteClassesTree(libraryKey);
        for (const std::u16string& iid : interfaces) {
            NolmDevices::DeleteClassesTree(u"Interface\\" + iid);
        }
        return true;
    }
    const std::u16string version = libraryKey + u"\\1.0";
    std::u16string folder = modulePath.substr(0, modulePath.find_last_of(u'/') + 1);
    bool done = NolmDevices::SetClassesString(version, u"", kTypeLibraryName) &&
                NolmDevices::SetClassesString(version + u"\\409\\win32", u"", modulePath) &&
                NolmDevices::SetClassesString(version + u"\\FLAGS", u"", u"0") && NolmDevices::SetClassesString(version + u"\\HELPDIR", u"", folder);
    for (size_t i = 0; i < std::size(interfaces); ++i) {
        const std::u16string key = u"Interface\\" + interfaces[i];
        done = done && NolmDevices::SetClassesString(key, u"", interfaceNames[i]) &&
               NolmDevices::SetClassesString(key + u"\\TypeLib", u"", GuidText(LIBID_NolmVideoOutLib)) &&
               NolmDevices::SetClassesString(key + u"\\TypeLib", u"Version", u"1.0");
    }
    return done;
}

HRESULT RegisterModule() {
    const std::u16string modulePath = ModulePath();
    if (modulePath.empty() || !NolmDevices::RunAppIdScript(kScripts, true)) {
        return E_FAIL;
    }
    for (const NolmDevices::ClassScript& script : kClassScripts) {
        if (!NolmDevices::RunClassScript(kScripts, script, modulePath, true)) {
            return E_FAIL;
        }
    }
    return RegisterTypeLibrary(modulePath, true) ? S_OK : E_FAIL;
}

HRESULT UnregisterModule() {
    const std::u16string modulePath = ModulePath();
    for (const NolmDevices::ClassScript& script : kClassScripts) {
        NolmDevices::RunClassScript(kScripts, script, modulePath, false);
    }
    RegisterTypeLibrary(modulePath, false);
    NolmDevices::RunAppIdScript(kScripts, false);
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
