// The module's class table: the TV device object, the channel list, channel information, tuner,
// q.WIRE-out, clock-adjust and recorder converter classes.
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"
#include "NolmTvDeviceChronix.h"
#include "NolmTvDeviceObject.h"
#include "NolmTvDeviceRecorder.h"
#include "NolmTvDeviceTuner.h"

#include "COM/ClassFactory.h"

#include <new>

namespace Velmora::NolmDevices {
namespace {

template <class Object> HRESULT MakeModuleObject(REFIID iid, void** object) {
    Object* made = new (std::nothrow) Object();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

StaticClassFactory g_channelListFactory(MakeModuleObject<NolmChannelList>);
StaticClassFactory g_channelInfoFactory(MakeModuleObject<NolmChannelInfo>);
StaticClassFactory g_tunerFactory(MakeModuleObject<CNolmTvDeviceTuner>);
StaticClassFactory g_qwireFactory(MakeModuleObject<CNolmTvDeviceQWireOut>);
StaticClassFactory g_chronixFactory(MakeModuleObject<CNolmTvDeviceChronix>);
StaticClassFactory g_deviceObjectFactory(MakeModuleObject<CNolmTvDeviceObject>);
StaticClassFactory g_recorderFactory(MakeModuleObject<CNolmTvDeviceRecorder>);

} // namespace

HRESULT ModuleClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid == CLSID_NolmTvDeviceRecorder) {
        return g_recorderFactory.QueryInterface(iid, object);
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
    if (clsid == CLSID_NolmTvDeviceTuner) {
        return g_tunerFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_NolmChannelList) {
        return g_channelListFactory.QueryInterface(iid, object);
    }
    return clsid == CLSID_NolmChannelInfo ? g_channelInfoFactory.QueryInterface(iid, object)
                                          : CLASS_E_CLASSNOTAVAILABLE;
}

} // namespace Velmora::NolmDevices

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    return Velmora::NolmDevices::ModuleClassObject(clsid, iid, object);
}
