// The host side of the capture library that device plug-ins call: the event manager (the windows
// registered for device and plug-in events, each under a cookie of the one cookie source), the
// registered plug-ins and the binding of the one device a process may hold.
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"
#include "CaptureLibrary/CaptureLibraryExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// A new cookie, never 0, never one given before in this process.
CAPTURELIBRARY_API DWORD NextCaptureCookie();
// The device filters' friendly names that belong to the plug-in of `pluginKey` (its "Friendly Names"),
// replacing those registered before; the device matcher answers from them. Thread-safe.
CAPTURELIBRARY_API void RegisterCaptureDeviceNames(const std::u16string& pluginKey,
                                                   std::vector<std::u16string> names);

// The device events' registered message and the plug-in events' (registered once).
CAPTURELIBRARY_API UINT CaptureDeviceEventMessage();
CAPTURELIBRARY_API UINT CapturePluginEventMessage();

// Sends event `code` with `data` to `window` as `message`: wParam points to a CaptureEventRecord,
// lParam is `data`. Waits at most `timeoutMs` for the window's thread; false when it did not answer.
CAPTURELIBRARY_API bool SendCaptureEvent(HWND window, UINT message, DWORD cookie, uint32_t code, LPARAM data,
                                         UINT timeoutMs = 5000);

// Sends a plug-in event (arrival, removal) with `value` to every activated window of the event source.
CAPTURELIBRARY_API void RaiseCapturePluginEvent(uint32_t code, uint32_t value);

// The one device binding of the process: true when no device was bound (it is now), false when one is.
CAPTURELIBRARY_API bool TryBindCaptureDevice();
CAPTURELIBRARY_API void ReleaseCaptureDevice();

// A device plug-in the locator knows: its server library (beside the capture library) and the class
// that answers IBasicPlugin and IDeviceEnum.
struct CapturePluginEntry {
    const char* moduleFile;
    CLSID clsid;
};
// The registered plug-ins and their number.
CAPTURELIBRARY_API const CapturePluginEntry* CapturePlugins(size_t* count);

// Makes the library's own classes (the locator and the event source) as CoCreateInstance would.
CAPTURELIBRARY_API HRESULT CreateCaptureLibraryObject(REFCLSID clsid, REFIID iid, void** object);

} // namespace Velmora
