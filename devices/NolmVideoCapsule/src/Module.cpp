// The module: its class table and entry points, its registration on the user hive's Software\Classes
// (the AppID, the classes with their ProgIDs, the type library), and the manager's bags and lists.
#include "NolmExtendedStreamConverter.h"
#include "NolmVideoCapsuleClass.h"
#include "NolmVideoCapsuleConverter.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmVideoCapsuleObject.h"

#include "NolmShared/ModuleRegistration.h"

#include "COM/FactoryTemplate.h"
#include "COM/ModuleLoader.h"
#include "os/Text.h"

#include <atomic>
#include <cstring>
#include <iterator>

namespace Velmora::NolmVideoCapsule {
namespace {

// Locks taken through LockModule and not yet given back. It is atomic because locks may be taken
// and dropped on different threads, while DllCanUnloadNow reads the count without a lock of its
// own.
std::atomic<long> g_moduleLocks{0};

// DllGetClassObject serves classes from this table alone, so a new class needs an entry here as
// well as one in kClassScripts, or it would be registered but never created. The table's address
// also tells RegisterModule which file this module was loaded from.
const CFactoryTemplate g_Templates[] = {
    {u"NolmVideoCapsuleConverter", &CLSID_NolmVideoCapsuleConverter, CNolmVideoCapsuleConverter::CreateInstance,
     nullptr},
    {u"NolmVideoCapsuleObject", &CLSID_NolmVideoCapsuleObject, CNolmVideoCapsuleObject::CreateInstance, nullptr},
    {u"NolmExtendedStreamConverter", &CLSID_NolmExtendedStreamConverter,
     CNolmExtendedStreamConverter::CreateInstance, nullptr},
    {u"NolmVideoCapsuleClass", &CLSID_NolmVideoCapsuleClass, CNolmVideoCapsuleClass::CreateInstance, nullptr},
};

// {0F2D2B57-6638-48D6-AB68-F3FA2BA67ABA}
constexpr GUID APPID_NolmVideoCapsule{0x0F2D2B57, 0x6638, 0x48D6, {0xAB, 0x68, 0xF3, 0xFA, 0x2B, 0xA6, 0x7A, 0xBA}};
// {FCEFD562-3B23-44D3-A1B3-4C99EAE5A3A1}
constexpr GUID LIBID_KovoNolmVideoCapsule{0xFCEFD562, 0x3B23, 0x44D3, {0xA1, 0xB3, 0x4C, 0x99, 0xEA, 0xE5, 0xA3, 0xA1}};

// The ids are held by address, so the GUIDs named here must live as long as the module does.
const NolmDevices::ModuleScripts kScripts{u"NolmVideoCapsule", &APPID_NolmVideoCapsule, u"NolmVideoCapsule.NOLM",
                                          &LIBID_KovoNolmVideoCapsule, false};
// Scripts 104, 103, 105 and 102 in the class table's order, with their ProgIDs as the scripts cut them.
const NolmDevices::ClassScript kClassScripts[] = {
    {&CLSID_NolmVideoCapsuleConverter, u"NolmVideoCapsuleConverter", u"Both",
     u"NolmVideoCapsule.NolmVideoCapsuleConv.1", u"NolmVideoCapsule.NolmVideoCapsuleConver"},
    {&CLSID_NolmVideoCapsuleObject, u"NolmVideoCapsuleObject", u"Both", u"NolmVideoCapsule.NolmVideoCapsuleObje.1",
     u"NolmVideoCapsule.NolmVideoCapsuleObject"},
    {&CLSID_NolmExtendedStreamConverter, u"NolmExtendedStreamConverter", u"Both",
     u"NolmVideoCapsule.NolmExtendedStreamCo.1", u"NolmVideoCapsule.NolmExtendedStreamConv"},
    {&CLSID_NolmVideoCapsuleClass, u"NolmVideoCapsuleClass", u"Both", u"NolmVideoCapsule.NolmVideoCapsuleClas.1",
     u"NolmVideoCapsule.NolmVideoCapsuleClass"},
};
// The library describes the core's interfaces the classes carry; it has no interface of its own to enter.
const NolmDevices::TypeLibraryScript kTypeLibrary{&LIBID_KovoNolmVideoCapsule,
                                                  u"Kovo NolmVideoCapsule 1.0 Type Library", {}, {}};

} // namespace

// An address inside this module is what leads to its own path; one from the host program would
// register the host's file instead. The path comes as UTF-8 and is turned into UTF-16 for the
// scripts.
HRESULT RegisterModule() {
    return NolmDevices::RegisterModuleScripts(kScripts, kClassScripts,
                                              Os::Utf8ToUtf16(ModulePathOf(reinterpret_cast<const void*>(&g_Templates))),
                                              &kTypeLibrary);
}

// Works from the same three tables as RegisterModule, so a class dropped from them is no longer
// named when the module is unregistered. No path is needed here.
HRESULT UnregisterModule() {
    return NolmDevices::UnregisterModuleScripts(kScripts, kClassScripts, &kTypeLibrary);
}

// Each lock must be paired with one unlock. Two locks and one unlock leave the count at 1, and
// DllCanUnloadNow then still answers S_FALSE.
void LockModule(bool lock) {
    if (lock) {
        ++g_moduleLocks;
    } else {
        --g_moduleLocks;
    }
}

// The manager's object kind and the interface asked for belong together: 1 goes with
// IID_INolmMedia, 2 with IID_INolmMediaList in MakeList. Without a manager the answer is
// E_UNEXPECTED and the bag is not touched.
HRESULT MakeBag(INolmCsManager* manager, NolmRef<INolmMedia>& bag) {
    return manager != nullptr ? manager->CreateObject(1, IID_INolmMedia, bag.Out()) : E_UNEXPECTED;
}

HRESULT MakeList(INolmCsManager* manager, NolmRef<INolmMediaList>& list) {
    return manager != nullptr ? manager->CreateObject(2, IID_INolmMediaList, list.Out()) : E_UNEXPECTED;
}

} // namespace Velmora::NolmVideoCapsule

// The three results are written without a look at the pointers, so the caller must pass real ones.
// Only the one class is described here, though the table serves four.
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
NolmGetClassInfo(void*, Velmora::CLSID* clsid, Velmora::LONG* classKind, Velmora::LONG* mediaKind) {
    using namespace Velmora::NolmVideoCapsule;
    *clsid = CLSID_NolmVideoCapsuleClass;
    *classKind = kCapsuleClassKind;
    *mediaKind = kCapsuleMediaKind;
    return Velmora::S_OK;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    using namespace Velmora::NolmVideoCapsule;
    // The count is taken from the array itself, so it follows the table when an entry is added.
    return Velmora::ServerGetClassObject(g_Templates, static_cast<int>(std::size(g_Templates)), clsid, iid,
                                         object);
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllCanUnloadNow() {
    // The counter sits in an unnamed namespace, yet it can be reached through the enclosing
    // namespace's name within this source.
    return Velmora::NolmVideoCapsule::g_moduleLocks.load() == 0 ? Velmora::S_OK : Velmora::S_FALSE;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::NolmVideoCapsule::RegisterModule();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::NolmVideoCapsule::UnregisterModule();
}
