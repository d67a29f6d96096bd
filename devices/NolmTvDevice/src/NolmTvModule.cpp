// The module's class table (channel information, channel list, device class, TV device object, the
// q.WIRE-out, clock-adjust, tuner, recorder and preview converters) and its entry points.
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"
#include "NolmTvDeviceChronix.h"
#include "NolmTvDeviceClass.h"
#include "NolmTvDeviceObject.h"
#include "NolmTvDevicePreview.h"
#include "NolmTvDeviceRecorder.h"
#include "NolmTvDeviceTuner.h"

#include "NolmShared/ModuleRegistration.h"

#include "COM/ClassFactory.h"
#include "COM/ModuleLoader.h"
#include "os/Text.h"

#include <new>

namespace Velmora::NolmDevices {
namespace {

// Gives each of the module's classes a static class factory whose creator is an instance of the
// template below: it makes the object, asks it for the wanted interface and then gives up the
// creating reference. ModuleClassObject picks the factory for a class identifier, and
// DllGetClassObject passes straight on to it. Registering and unregistering don't look at the
// factories: they work from kScripts and kClassScripts, so a class added here needs a factory, a
// branch in ModuleClassObject and a row in the table. NolmGetClassInfo names the device class as
// the one the core starts from.
template <class Object> HRESULT MakeModuleObject(REFIID iid, void** object) {
    // The nothrow form turns a failed allocation into a null pointer, which can be answered with
    // an HRESULT; an exception must not cross the COM boundary.
    Object* made = new (std::nothrow) Object();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = made->QueryInterface(iid, object);
    // Released whatever QueryInterface answered. On success the caller's reference keeps the
    // object alive; on failure this was the last one and the object goes away.
    made->Release();
    return result;
}

// The factories have static storage, so handing one out makes no new factory object.
StaticClassFactory g_deviceClassFactory(MakeModuleObject<CNolmTvDeviceClass>);
StaticClassFactory g_channelListFactory(MakeModuleObject<NolmChannelList>);
StaticClassFactory g_channelInfoFactory(MakeModuleObject<NolmChannelInfo>);
StaticClassFactory g_tunerFactory(MakeModuleObject<CNolmTvDeviceTuner>);
StaticClassFactory g_qwireFactory(MakeModuleObject<CNolmTvDeviceQWireOut>);
StaticClassFactory g_chronixFactory(MakeModuleObject<CNolmTvDeviceChronix>);
StaticClassFactory g_deviceObjectFactory(MakeModuleObject<CNolmTvDeviceObject>);
StaticClassFactory g_recorderFactory(MakeModuleObject<CNolmTvDeviceRecorder>);
StaticClassFactory g_previewFactory(MakeModuleObject<CNolmTvDevicePreview>);

// {B9321047-52D6-411E-B293-3F8E717E816F}
constexpr GUID APPID_NolmTvDevice{0xB9321047, 0x52D6, 0x411E, {0xB2, 0x93, 0x3F, 0x8E, 0x71, 0x7E, 0x81, 0x6F}};
// {260B1C84-AABD-45BA-9698-2859873FDC4B}
constexpr GUID LIBID_KovoNolmTvDevice{0x260B1C84, 0xAABD, 0x45BA, {0x96, 0x98, 0x28, 0x59, 0x87, 0x3F, 0xDC, 0x4B}};

const ModuleScripts kScripts{u"NolmTvDevice", &APPID_NolmTvDevice, u"NolmTvDevice.NOLM", &LIBID_KovoNolmTvDevice,
                             false};
// Scripts 107, 106, 102, 103, 109, 108, 110, 105 and 104: the class table's order.
const ClassScript kClassScripts[] = {
    {&CLSID_NolmChannelInfo, u"NolmChannelInfo", u"Both"},
    {&CLSID_NolmChannelList, u"NolmChannelList", u"Both"},
    {&CLSID_NolmTvDeviceClass, u"NolmTvDeviceClass", u"Both"},
    {&CLSID_NolmTvDeviceObject, u"NolmTvDeviceObject", u"Both"},
    {&CLSID_NolmTvDeviceQWireOut, u"NolmTvDeviceQWireOut", u"Apartment"},
    {&CLSID_NolmTvDeviceChronix, u"NolmTvDeviceChronix", u"Both"},
    {&CLSID_NolmTvDeviceTuner, u"NolmTvDeviceTuner", u"Both"},
    {&CLSID_NolmTvDeviceRecorder, u"NolmTvDeviceRecorder", u"Both"},
    {&CLSID_NolmTvDevicePreview, u"NolmTvDevicePreview", u"Both"},
};

// The address matters here and not the value: it lies inside this module, and ModulePathOf turns
// it into the path that is registered.
char g_moduleAnchor;

} // namespace

HRESULT RegisterModule() {
    return RegisterModuleScripts(kScripts, kClassScripts, Os::Utf8ToUtf16(ModulePathOf(&g_moduleAnchor)));
}

HRESULT UnregisterModule() {
    // The same two tables as in RegisterModule, so a changed identifier or name changes both
    // directions together.
    return UnregisterModuleScripts(kScripts, kClassScripts);
}

// The iid asks for an interface of the factory, normally IClassFactory. The interface of the
// object itself is asked for later, when the factory runs MakeModuleObject.
HRESULT ModuleClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        // The pointer is checked before it is cleared. From there on an unknown class leaves a
        // null pointer behind along with its error.
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid == CLSID_NolmTvDeviceRecorder) {
        return g_recorderFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDeviceClass) {
        return g_deviceClassFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDeviceObject) {
        return g_deviceObjectFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDeviceChronix) {
        return g_chronixFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDeviceQWireOut) {
        return g_qwireFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDevicePreview) {
        return g_previewFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmTvDeviceTuner) {
        return g_tunerFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmChannelList) {
        return g_channelListFactory.QueryInterface(iid, object);
    }
    // The last comparison also decides the refusal: an identifier that matched none of the
    // branches ends as CLASS_E_CLASSNOTAVAILABLE.
    return clsid == CLSID_NolmChannelInfo ? g_channelInfoFactory.QueryInterface(iid, object)
                                          : CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace Velmora::NolmDevices

// The core loads the plug-in as the class of TV tuner devices.
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
NolmGetClassInfo(void*, Velmora::CLSID* clsid, Velmora::LONG* classKind, Velmora::LONG* mediaKind) {
    // The three outputs are checked before the first is written, so a refused call leaves the
    // caller's variables as they were.
    if (clsid == nullptr || classKind == nullptr || mediaKind == nullptr) {
        return Velmora::E_POINTER;
    }
    *clsid = Velmora::NolmDevices::CLSID_NolmTvDeviceClass;
    *classKind = Velmora::NOLM_CLASS_TV;
    *mediaKind = Velmora::NOLM_MEDIA_TV_TUNER;
    return Velmora::S_OK;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    return Velmora::NolmDevices::ModuleClassObject(clsid, iid, object);
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllCanUnloadNow() {
    return Velmora::NolmDevices::CNolmTvDeviceClass::LiveCount() == 0 ? Velmora::S_OK : Velmora::S_FALSE;
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::NolmDevices::RegisterModule();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::NolmDevices::UnregisterModule();
}
