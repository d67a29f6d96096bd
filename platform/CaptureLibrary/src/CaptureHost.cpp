// The capture library's host: cookies, the registered event messages, the event source's windows, the
// device binding, the plug-in table, and the registration of the locator's and event source's classes.
#include "CaptureLibrary/CaptureHost.h"

#include "CaptureClasses.h"
#include "CaptureLibrary/CassetteMemory.h"
#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FactoryTemplate.h"
#include "UiRuntime/Messages.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <vector>

namespace Velmora {

namespace {

// Counting starts at 1, so 0 is not handed out until the 32-bit counter wraps.
std::atomic<DWORD> g_nextCookie{1};
std::atomic<bool> g_deviceBound{false};

// The simulated camcorder's three personas, each its own class in its own plug-in library.
const CapturePluginEntry kPlugins[] = {
    {"libSimCam.so", CaptureGuid(0x0227CFE0)},
    {"libSimCam.so", CaptureGuid(0x0227CFE1)},
    {"libSimCam.so", CaptureGuid(0x0227CFE2)},
};

// A class is made available by adding a row: the Registrar walks this table, and
// ServerGetClassObject finds the factory in it by class id.
const CFactoryTemplate kClasses[] = {
    {u"Capture Plug-in Locator", &CLSID_CapturePluginLocator, CaptureInternal::CreatePluginLocator, nullptr},
    {u"Capture Device Matcher", &CLSID_CaptureDeviceMatcher, CaptureInternal::CreateDeviceMatcher, nullptr},
    {u"Capture Plug-in Event Source", &CLSID_CapturePluginEventSource,
     CaptureInternal::CreatePluginEventSource, nullptr},
    {u"Cassette Memory Reader", &CLSID_CassetteMemoryReader, CaptureInternal::CreateCassetteMemoryReader, nullptr},
};

// Registers the classes while the library is loaded, so CoCreateInstance makes them.
class Registrar {
public:
    Registrar() {
        // A class whose factory or registration fails is skipped without a report, and the rest
        // are still registered.
        for (const CFactoryTemplate& entry : kClasses) {
            IUnknown* factory = nullptr;
            DWORD cookie = 0;
            if (SUCCEEDED(ServerGetClassObject(kClasses, static_cast<int>(std::size(kClasses)),
                                               *entry.m_ClsID, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory))) &&
                SUCCEEDED(CoRegisterClassObject(*entry.m_ClsID, factory, CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &cookie))) {
                m_cookies.push_back(cookie);
            }
            if (factory != nullptr) {
                // Drops only the local reference; a successful registration holds its own until it
                // is revoked.
                factory->Release();
            }
        }
    }
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;
    ~Registrar() {
        for (DWORD cookie : m_cookies) {
            CoRevokeClassObject(cookie);
        }
    }

private:
    std::vector<DWORD> m_cookies;
};

// Defined after kClasses because objects in one source file are initialized in order, and the
// constructor reads the table.
const Registrar g_registrar;

} // namespace

DWORD NextCaptureCookie() {
    return g_nextCookie.fetch_add(1);
}

UINT CaptureDeviceEventMessage() {
    // The system gives the same number for the same name to whoever registers it, so sender and
    // receiver agree without sharing a constant. It is asked for once.
    static const UINT message = RegisterWindowMessageW(kDeviceEventMessageName);
    return message;
}

UINT CapturePluginEventMessage() {
    static const UINT message = RegisterWindowMessageW(kPluginEventMessageName);
    return message;
}

bool SendCaptureEvent(HWND window, UINT message, DWORD cookie, uint32_t code, LPARAM data, UINT timeoutMs) {
    // Lives on this function's stack, so a window that needs the values later must copy them while
    // handling the message.
    CaptureEventRecord record{sizeof(CaptureEventRecord), code, cookie};
    DWORD_PTR result = 0;
    // True means the window handled the message within the time; what its procedure returned is
    // discarded.
    return SendMessageTimeoutW(window, message, reinterpret_cast<WPARAM>(&record), data, SMTO_NORMAL,
                               timeoutMs, &result) != 0;
}

bool TryBindCaptureDevice() {
    bool expected = false;
    // Test and set are one atomic step: of two simultaneous callers exactly one gets true, and the
    // other gets false until the device is released.
    return g_deviceBound.compare_exchange_strong(expected, true);
}

void ReleaseCaptureDevice() {
    // Clears the flag whoever calls, without counting, so only the caller whose bind succeeded may
    // release it.
    g_deviceBound.store(false);
}

const CapturePluginEntry* CapturePlugins(size_t* count) {
    if (count != nullptr) {
        *count = std::size(kPlugins);
    }
    // The table is static, so the caller must not free it; the count may be left out by passing
    // null.
    return kPlugins;
}

HRESULT CreateCaptureLibraryObject(REFCLSID clsid, REFIID iid, void** object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

} // namespace Velmora
