// The module: its class table and entry points, and the core's bags and lists.
#include "NolmExtendedStreamConverter.h"
#include "NolmVideoCapsuleClass.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmVideoCapsuleObject.h"

#include "NolmShared/ModuleServices.h"

#include "COM/FactoryTemplate.h"

#include <atomic>
#include <cstring>
#include <iterator>

namespace Velmora::NolmVideoCapsule {
namespace {

std::atomic<long> g_moduleLocks{0};

const CFactoryTemplate g_Templates[] = {
    {u"NolmVideoCapsuleObject", &CLSID_NolmVideoCapsuleObject, CNolmVideoCapsuleObject::CreateInstance, nullptr},
    {u"NolmExtendedStreamConverter", &CLSID_NolmExtendedStreamConverter,
     CNolmExtendedStreamConverter::CreateInstance, nullptr},
    {u"NolmVideoCapsuleClass", &CLSID_NolmVideoCapsuleClass, CNolmVideoCapsuleClass::CreateInstance, nullptr},
};

template <class T> HRESULT MakeCore(REFCLSID clsid, REFIID iid, NolmRef<T>& made) {
    return NolmDevices::CreateObjectFromLibrary(reinterpret_cast<const void*>(&g_Templates), u"Nolm.dll", clsid, nullptr,
                                   0, iid, made.Out());
}

} // namespace

void LockModule(bool lock) {
    if (lock) {
        ++g_moduleLocks;
    } else {
        --g_moduleLocks;
    }
}

HRESULT MakeBag(NolmRef<INolmMedia>& bag) {
    return MakeCore(CLSID_NolmMedia, IID_INolmMedia, bag);
}

HRESULT MakeList(NolmRef<INolmMediaList>& list) {
    return MakeCore(CLSID_NolmMediaList, IID_INolmMediaList, list);
}

} // namespace Velmora::NolmVideoCapsule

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
    return Velmora::ServerGetClassObject(g_Templates, static_cast<int>(std::size(g_Templates)), clsid, iid,
                                         object);
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllCanUnloadNow() {
    return Velmora::NolmVideoCapsule::g_moduleLocks.load() == 0 ? Velmora::S_OK : Velmora::S_FALSE;
}
