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
#include "os/Text.h"

#include <atomic>
#include <iterator>
#include <string>

namespace Velmora::NolmVideoOut {
namespace {

// Serves the module's two classes to COM and keeps the count that decides when it may be unloaded.
// DllGetClassObject looks a class up in g_Templates, whose creators make the objects; the objects'
// constructors and destructors move this count through LockModule, and DllCanUnloadNow reads it.
// DllRegisterServer and DllUnregisterServer hand one set of script tables to the shared
// registration code. A class therefore needs a row in g_Templates to be created and one in
// kClassScripts to be registered.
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

// The address of g_Templates stands for the module: the table lies inside this library, so the
// path is that of the library and not of the program that loaded it.
std::u16string ModulePath() {
    return Os::Utf8ToUtf16(ModulePathOf(reinterpret_cast<const void*>(&g_Templates)));
}

// Matched by position with kLibraryInterfaceNames: entry 0 is INolmVideoOutUtil in both, entry 1
// INolmVideoOutMonitor. An interface added here needs its name at the same place there.
const GUID* const kLibraryInterfaces[] = {&IID_INolmVideoOutUtil, &IID_INolmVideoOutMonitor};
const char16_t* const kLibraryInterfaceNames[] = {u"INolmVideoOutUtil", u"INolmVideoOutMonitor"};
const NolmDevices::TypeLibraryScript kTypeLibrary{&LIBID_NolmVideoOutLib, kTypeLibraryName, kLibraryInterfaces,
                                                  kLibraryInterfaceNames};

HRESULT RegisterModule() {
    return NolmDevices::RegisterModuleScripts(kScripts, kClassScripts, ModulePath(), &kTypeLibrary);
}

// Takes the same tables as RegisterModule, so both work on one list of classes. Only registering
// needs the module's path.
HRESULT UnregisterModule() {
    return NolmDevices::UnregisterModuleScripts(kScripts, kClassScripts, &kTypeLibrary);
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
    // With one utility and its two monitors alive the count is 3 and the answer S_FALSE; it turns
    // to S_OK once the last destructor has run.
    return Velmora::NolmVideoOut::g_moduleLocks.load() == 0 ? Velmora::S_OK : Velmora::S_FALSE;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::NolmVideoOut::RegisterModule();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::NolmVideoOut::UnregisterModule();
}
