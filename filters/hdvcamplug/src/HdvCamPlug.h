// What the plug-in's files share: its classes, names and registry keys, and small helpers.
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"
#include "COM/Unknown.h"
#include "os/RecursiveNamedMutex.h"

#include <array>
#include <memory>
#include <string>

namespace Velmora::HdvCamPlug {

constexpr CLSID CLSID_M2TSDevicePlugin = CaptureGuid(0x0227CF58);
constexpr CLSID CLSID_M2TSDeviceCategory = CaptureGuid(0x0227CF59);
constexpr CLSID CLSID_M2TSDeviceMoniker = CaptureGuid(0x0227CF5A);
constexpr CLSID CLSID_M2TSDevice = CaptureGuid(0x0227CF5B);
constexpr CLSID CLSID_M2TSDevicePropertyPage = CaptureGuid(0x0227CF5C);
constexpr CLSID CLSID_MediaRecInfo = CaptureGuid(0x0227CF80);
constexpr GUID LIBID_HdvCamPlug = CaptureGuid(0x0227CF89);
// The proxy/stub class of the capture library's interfaces, shared with its other plug-ins.
constexpr CLSID CLSID_CaptureProxyStub{
    0xE0FCD4C3, 0xD347, 0x42D2, {0x90, 0xBB, 0xFA, 0x88, 0x56, 0xDA, 0xDB, 0xF6}};

// The functions the plug-in offers, in the order GetFunctions gives them.
constexpr std::array<uint8_t, 19> kFunctionIds = {0x90, 0x92, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA0, 0xA1, 0xAA,
                                                  0xB0, 0xD2, 0xD3, 0xD4, 0xD5, 0xDA, 0xDB, 0xDC, 0xDD};
constexpr GUID FunctionId(uint8_t last) {
    return CaptureGuid(0x0227CF00u | last);
}

inline constexpr char16_t kPluginKey[] = u"Software\\Kovo Corporation\\Orlendix\\MPEG2TS Plugin";
inline constexpr char16_t kDevicePropertyKey[] =
    u"Software\\Kovo Corporation\\Orlendix\\MPEG2TS Plugin\\Device Property";
// The matcher's key of this plug-in's devices.
inline constexpr char16_t kMatcherKey[] = u"MPEG2TS Plugin";
inline constexpr char16_t kMonikerPrefix[] = u"HdvCamPlug.M2TSDeviceMoniker:";

// The device's key name: its DirectShow display name with every backslash a slash.
std::u16string DeviceKeyName(const std::u16string& innerName);

// A task-memory copy of `text` (null when out of memory).
LPOLESTR TaskString(const std::u16string& text);

template <class T> void ReleaseIf(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// The module's class objects and their makers.
HRESULT GetModuleClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT CreateDeviceCategory(IEnumMoniker** monikers);
// The device's settings page ("Video Settings").
HRESULT CreateDevicePropertyPage(REFIID iid, void** object);
// A moniker for the device filter's DirectShow moniker `inner` (referenced) named `innerName`.
HRESULT CreateDeviceMoniker(IMoniker* inner, const std::u16string& innerName, REFIID iid, void** object);
// The device object bound to `inner`, holding the device's global mutex (owned); it is released and
// closed when the device goes, also when the device cannot be initialised.
HRESULT CreateDevice(IMoniker* inner, const std::u16string& innerName,
                     std::unique_ptr<Os::RecursiveNamedMutex> mutex, REFIID iid, void** object);

} // namespace Velmora::HdvCamPlug
