// The utility object: initialisation over the holder's binding, the display mapping and connected TV
// through the library, the monitors found among the display devices, and its notification window.
#include "NolmVideoOutUtil.h"

#include "NolmVideoOutModule.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Text.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

namespace Velmora::NolmVideoOut {
namespace {

// Set by the first Initialize of any utility of the process.
std::atomic<bool> g_initializeCalled{false};

constexpr LONG kUtilCapability = 7;
constexpr char16_t kWindowClass[] = u"NolmVideoOutUtilWindow";

// The module's own instance handle for its window class: an address inside this module, so that each
// loaded copy of it has a class of its own.
const char g_classOwner = 0;
HINSTANCE ModuleInstance() {
    return reinterpret_cast<HINSTANCE>(const_cast<char*>(&g_classOwner));
}

// Connects a window to its utility. CreateNotifyWindow passes this as the creation parameter,
// WM_NCCREATE stores it in the window's user data, and later messages find it there. While the
// user data is zero, before that point or after the destructor cleared it, messages get the
// default handling.
LRESULT UtilWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (auto* util = reinterpret_cast<CNolmVideoOutUtil*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return util->OnMessage(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the window class of the module on its first use (again after a runtime restart lost it).
bool EnsureWindowClass() {
    static std::mutex lock;
    // Covers the look-up and the registration together; otherwise two threads could both find the
    // class absent, and the second RegisterClassExW would fail.
    std::lock_guard guard(lock);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(ModuleInstance(), kWindowClass, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = UtilWindowProcedure;
    windowClass.hInstance = ModuleInstance();
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
}

// The thread's ANSI code page and back: characters it lacks come back replaced.
std::u16string ThroughAnsi(const char16_t* name) {
    std::string narrow;
    std::u16string wide;
    // If either conversion fails the name is used as it came, so a display is not lost over its
    // name.
    if (!Os::Utf16ToAnsi(name, narrow) || !Os::AnsiToUtf16(narrow, wide)) {
        return name;
    }
    return wide;
}

// The flags, not the strings, tell whether a display was found, so an empty name does not hide
// one.
struct DisplayNames {
    std::u16string primary;
    std::u16string secondary;
    bool hasPrimary = false;
    bool hasSecondary = false;
};

// The display devices until the first index that fails: the attached primary one, and the last
// attached one that is not primary.
DisplayNames EnumerateDisplays() {
    DisplayNames names;
    for (DWORD index = 0;; ++index) {
        DISPLAY_DEVICEW device{};
        // EnumDisplayDevicesW requires cb to hold the structure's size before the call.
        device.cb = sizeof device;
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0)) {
            break;
        }
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0) {
            continue;
        }
        if ((device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0) {
            names.primary = ThroughAnsi(device.DeviceName);
            names.hasPrimary = true;
        } else {
            // Each further match overwrites the one before. With index 0 primary, 1 detached, and
            // 2 and 3 attached, primary is device 0 and secondary device 3.
            names.secondary = ThroughAnsi(device.DeviceName);
            names.hasSecondary = true;
        }
    }
    return names;
}

} // namespace

CNolmVideoOutUtil::CNolmVideoOutUtil(IUnknown* outer) : CUnknown(u"NolmVideoOutUtil", outer) {
    LockModule(true);
}

CNolmVideoOutUtil::~CNolmVideoOutUtil() {
    m_binding = nullptr;
    // The monitors borrow the binding that m_holder owns, so the utility drops its references to
    // them here, while the holder still exists.
    ReleaseMonitors();
    if (m_window) {
        // DestroyWindow sends messages to the window procedure. Clearing the user data first keeps
        // them from reaching OnMessage on an object that is being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    LockModule(false);
    // m_holder tears the binding down as the members go.
}

// A constructor returns no result, so the window is made in a second step whose failure can go
// into hr. The object is returned even then, and its destructor skips the empty m_window.
CUnknown* CNolmVideoOutUtil::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CNolmVideoOutUtil(outer);
    if (made == nullptr) {
        *hr = E_OUTOFMEMORY;
        return nullptr;
    }
    if (!made->CreateNotifyWindow()) {
        *hr = E_FAIL; // the factory frees the object
    }
    return made;
}

bool CNolmVideoOutUtil::CreateNotifyWindow() {
    if (!EnsureWindowClass()) {
        return false;
    }
    // Only the UI thread owns windows that can be shown; elsewhere a message-only window.
    const HWND parent = IsUiRuntimeThread() ? HWND{} : HWND_MESSAGE;
    m_window = CreateWindowExW(0, kWindowClass, nullptr, WS_POPUP, 0, 0, 10, 10, parent, HMENU{},
                               ModuleInstance(), this);
    return static_cast<bool>(m_window);
}

HRESULT CNolmVideoOutUtil::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmVideoOutUtil) {
        return GetInterface(static_cast<INolmVideoOutUtil*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// A display change makes the library reopen its VBI side, but only between Initialize and
// Finalize; outside that time the message is just answered with 0.
LRESULT CNolmVideoOutUtil::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DISPLAYCHANGE) {
        if (m_initialized && m_binding != nullptr) {
            m_binding->VBIReOpenEx();
        }
        return 0;
    }
    // Uses the window passed in, not m_window, which is still empty for messages that arrive while
    // CreateWindowExW is running.
    return DefWindowProcW(window, message, wParam, lParam);
}

// Tells three states apart: E_FAIL with 0 until some utility in the process has called Initialize,
// S_OK with 0 when this one is not initialised, and S_OK with 7 when it is.
HRESULT CNolmVideoOutUtil::GetCapability(LONG* capability) {
    if (capability == nullptr) {
        return E_POINTER;
    }
    *capability = 0;
    if (!g_initializeCalled.load()) {
        return E_FAIL;
    }
    *capability = m_initialized ? kUtilCapability : 0;
    return S_OK;
}

// Returns S_OK even when the holder gives no binding. m_initialized then stays false, so a later
// call tries again, and the methods that need the library answer NOLM_VIDEOOUT_E_NOT_BOUND.
HRESULT CNolmVideoOutUtil::Initialize() {
    if (!m_initialized) {
        if (NolmVideoSettingLib* binding = m_holder.Get()) {
            m_binding = binding;
            m_initialized = true;
        }
    }
    g_initializeCalled = true;
    return S_OK;
}

HRESULT CNolmVideoOutUtil::Finalize() {
    if (m_initialized) {
        // Drops only the utility's own pointer. The holder is left alone, so monitors already
        // bound keep theirs, and a later Initialize asks the holder again.
        m_binding = nullptr;
        m_initialized = false;
    }
    return S_OK;
}

HRESULT CNolmVideoOutUtil::ChangeDisplayMapping(LONG mode) {
    // Checked before the binding, so a wrong mode gets NOLM_VIDEOOUT_E_BAD_MAPPING even on a
    // utility that is not initialised.
    if (mode != 1 && mode != 2) {
        return NOLM_VIDEOOUT_E_BAD_MAPPING;
    }
    if (!m_initialized) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    // The two sides number the mappings the other way round: mode 1 is sent as 2 and mode 2 as 1.
    return m_binding->ChangeDisplayMapping(mode == 1 ? 2 : 1);
}

HRESULT CNolmVideoOutUtil::GetDisplayMapping(LONG* pMode) {
    if (pMode == nullptr) {
        return E_POINTER;
    }
    return m_initialized ? E_NOTIMPL : NOLM_VIDEOOUT_E_NOT_BOUND;
}

HRESULT CNolmVideoOutUtil::GetConnectedTVType(VARIANT_BOOL* pHdtv, VARIANT_BOOL* pSdtv) {
    if (pHdtv == nullptr || pSdtv == nullptr) {
        return E_POINTER;
    }
    if (!m_initialized) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    // The library fills 32-bit integers, so they are taken in locals and turned into VARIANT_TRUE
    // (-1) or VARIANT_FALSE. After a failed call the caller's variables are untouched.
    int32_t hdtv = 0;
    int32_t sdtv = 0;
    const HRESULT hr = m_binding->GetConnectedTVType(hdtv, sdtv);
    if (FAILED(hr)) {
        return hr;
    }
    *pHdtv = hdtv != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    *pSdtv = sdtv != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CNolmVideoOutUtil::ReleaseMonitors() {
    // Emptying each slot as it is released lets this run again, from GetMonitors or the
    // destructor, without releasing a monitor twice.
    for (CNolmVideoOutMonitor** slot : {&m_primary, &m_secondary}) {
        if (*slot != nullptr) {
            (*slot)->NonDelegatingRelease();
            *slot = nullptr;
        }
    }
}

HRESULT CNolmVideoOutUtil::MakeMonitor(LONG index, const std::u16string& name, CNolmVideoOutMonitor*& slot) {
    CNolmVideoOutMonitor* monitor = CNolmVideoOutMonitor::Make();
    if (monitor == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Make returns the monitor with a count of 0; this raises it to 1, the slot's own reference,
    // which ReleaseMonitors gives back.
    monitor->NonDelegatingAddRef();
    slot = monitor;
    monitor->SetIndex(index);
    // Bind asks the holder for its binding and has it made if there is none, so monitors can work
    // before Initialize was called on the utility.
    monitor->Bind(&m_holder);
    monitor->SetName(name);
    return S_OK;
}

HRESULT CNolmVideoOutUtil::GetMonitors(INolmVideoOutMonitor** ppPrimaryMonitor,
                                       INolmVideoOutMonitor** ppSecondaryMonitor) {
    if (ppPrimaryMonitor == nullptr || ppSecondaryMonitor == nullptr) {
        return E_POINTER;
    }
    // The former pair is given up before the displays are read, so when no primary display is
    // found both slots are left empty.
    ReleaseMonitors();
    const DisplayNames names = EnumerateDisplays();
    if (!names.hasPrimary) {
        return NOLM_VIDEOOUT_E_FAILED;
    }
    HRESULT hr = MakeMonitor(0, names.primary, m_primary);
    if (FAILED(hr)) {
        return hr;
    }
    *ppPrimaryMonitor = m_primary;
    // With a single display attached, m_secondary stays null and the caller's second pointer is
    // not written; the result is still S_OK.
    if (names.hasSecondary) {
        hr = MakeMonitor(1, names.secondary, m_secondary);
        if (FAILED(hr)) {
            return hr;
        }
        *ppSecondaryMonitor = m_secondary;
    }
    return S_OK;
}

HRESULT CNolmVideoOutUtil::GetMonitorNum(ULONG* pNum) {
    if (pNum == nullptr) {
        return E_POINTER;
    }
    const DisplayNames names = EnumerateDisplays();
    *pNum += (names.hasPrimary ? 1u : 0u) + (names.hasSecondary ? 1u : 0u);
    return E_NOTIMPL;
}

} // namespace Velmora::NolmVideoOut
