// The plug-in event source: the windows registered for plug-in events (arrival, removal), which the
// plug-ins raise through RaiseCapturePluginEvent.
#include "CaptureClasses.h"
#include "CaptureLibrary/CaptureHost.h"

#include "COM/TaskMemory.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace Velmora {

namespace {

// Keeps two shared lists, windows that get plug-in events as messages and callbacks that get the
// events of devices they watch, and delivers to the active entries. Each CPluginEventSource adds
// entries and remembers their cookies, by which it later activates, stops or removes its own and
// no others. g_lock covers both lists as well as every source's cookies and started flag. The
// raising functions collect their targets under the lock and deliver after letting it go.
struct Registration {
    DWORD cookie;
    HWND window;
    bool active;
};

struct CallbackRegistration {
    DWORD cookie;
    IEventManagerCallback* callback; // one reference held
    bool active;
};

std::mutex g_lock;
std::vector<Registration> g_windows;
std::vector<CallbackRegistration> g_callbacks;

// Asks the callback at each event which devices it watches; a failed query counts as not watching.
// The returned array and its strings have to be freed here, so the loop runs on after a match to
// reach every name.
bool Watches(IEventManagerCallback* callback, const std::u16string& displayName) {
    CaptureDeviceNameList devices{};
    if (FAILED(callback->GetWatchedDevices(&devices))) {
        return false;
    }
    bool found = false;
    for (DWORD i = 0; i < devices.count; ++i) {
        found = found || (devices.names[i] != nullptr && displayName == devices.names[i]);
        CoTaskMemFree(devices.names[i]);
    }
    CoTaskMemFree(devices.names);
    return found;
}

} // namespace

void RaiseCapturePluginEvent(uint32_t code, uint32_t value) {
    std::vector<Registration> windows;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Delivery follows this snapshot: a Stop or Unregister during the sending doesn't take
        // back messages still to be sent.
        windows = g_windows;
    }
    // Sent outside the lock: a window's procedure may unregister.
    for (const Registration& registration : windows) {
        if (registration.active) {
            SendCaptureEvent(registration.window, CapturePluginEventMessage(), registration.cookie, code,
                             static_cast<LPARAM>(value));
        }
    }
}

namespace CaptureInternal {

void RaiseDriverDeviceEvent(const std::u16string& displayName, uint32_t code) {
    std::vector<IEventManagerCallback*> callbacks;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        for (const CallbackRegistration& registration : g_callbacks) {
            if (registration.active) {
                // This extra reference keeps the callback alive after the lock is gone, even when
                // its registration is removed during the loop below.
                registration.callback->AddRef();
                callbacks.push_back(registration.callback);
            }
        }
    }
    // Called outside the lock: a callback may unregister, or wait for its device's threads.
    for (IEventManagerCallback* callback : callbacks) {
        if (Watches(callback, displayName)) {
            callback->OnDeviceEvent(code);
        }
        callback->Release();
    }
}

namespace {

class CPluginEventSource final : public CUnknown, public ICapturePluginEventSource {
public:
    explicit CPluginEventSource(IUnknown* outer) : CUnknown(u"Capture Plug-in Event Source", outer) {}
    // Removes whatever the source still has registered. The references are released after the
    // lock, because a last Release can run foreign code that comes back into this file, and
    // std::mutex can't be locked twice by one thread.
    ~CPluginEventSource() override {
        std::vector<IEventManagerCallback*> released;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            std::erase_if(g_windows, [this](const Registration& r) { return Owns(r.cookie); });
            TakeCallbacks([this](DWORD cookie) { return Owns(cookie); }, released);
        }
        for (IEventManagerCallback* callback : released) {
            callback->Release();
        }
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICapturePluginEventSource) {
            return GetInterface(static_cast<ICapturePluginEventSource*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Reserved0() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }

    // The cookie doesn't tell which list its entry is in, so both are searched. A cookie of
    // another source gives E_INVALIDARG, and so does a second Unregister of the same one.
    HRESULT Unregister(DWORD cookie) override {
        std::vector<IEventManagerCallback*> released;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            if (!Owns(cookie)) {
                return E_INVALIDARG;
            }
            std::erase_if(g_windows, [cookie](const Registration& r) { return r.cookie == cookie; });
            TakeCallbacks([cookie](DWORD c) { return c == cookie; }, released);
            std::erase(m_cookies, cookie);
        }
        for (IEventManagerCallback* callback : released) {
            callback->Release();
        }
        return S_OK;
    }

    HRESULT RegisterCallback(IEventManagerCallback* callback, DWORD* cookie) override {
        if (cookie == nullptr || callback == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(g_lock);
        *cookie = NextCaptureCookie();
        m_cookies.push_back(*cookie);
        callback->AddRef();
        // In a started source the callback is active at once; otherwise it waits for Activate.
        g_callbacks.push_back({*cookie, callback, m_started});
        return S_OK;
    }

    HRESULT Stop() override {
        std::lock_guard<std::mutex> guard(g_lock);
        m_started = false;
        SetActive(false);
        return S_OK;
    }

    HRESULT Register(HWND window, LONG /*kind*/, REFGUID eventSet, DWORD* cookie) override {
        if (cookie == nullptr) {
            return E_POINTER;
        }
        if (eventSet != CAPTURE_PLUGIN_EVENT_SET || !window) {
            return E_INVALIDARG;
        }
        std::lock_guard<std::mutex> guard(g_lock);
        *cookie = NextCaptureCookie();
        m_cookies.push_back(*cookie);
        // A window starts inactive whether or not the source is started, so events reach it after
        // the next Activate.
        g_windows.push_back({*cookie, window, false});
        return S_OK;
    }

    HRESULT Activate() override {
        std::lock_guard<std::mutex> guard(g_lock);
        m_started = true;
        SetActive(true);
        return S_OK;
    }

private:
    // Under the lock.
    void SetActive(bool active) {
        // The lists hold the entries of all sources, so those of the others keep the flag they
        // have.
        for (Registration& registration : g_windows) {
            registration.active = Owns(registration.cookie) ? active : registration.active;
        }
        for (CallbackRegistration& registration : g_callbacks) {
            registration.active = Owns(registration.cookie) ? active : registration.active;
        }
    }
    // Call it under g_lock. Entries are erased without a Release, so their references pass to
    // `taken` and the caller owes one Release for each. `which` is asked twice about a cookie and
    // must answer the same both times, or a reference is lost or released too early.
    template <class Which>
    static void TakeCallbacks(Which which, std::vector<IEventManagerCallback*>& taken) {
        for (const CallbackRegistration& registration : g_callbacks) {
            if (which(registration.cookie)) {
                taken.push_back(registration.callback);
            }
        }
        std::erase_if(g_callbacks, [&](const CallbackRegistration& r) { return which(r.cookie); });
    }

    // Remembered for callbacks registered later, which take it as their first state.
    bool m_started = false;
    bool Owns(DWORD cookie) const {
        return std::find(m_cookies.begin(), m_cookies.end(), cookie) != m_cookies.end();
    }

    // Guarded by g_lock, like the lists it refers to.
    std::vector<DWORD> m_cookies;
};

} // namespace

CUnknown* CreatePluginEventSource(IUnknown* outer, HRESULT* hr) {
    auto* source = new (std::nothrow) CPluginEventSource(outer);
    if (source == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return source;
}

} // namespace CaptureInternal

} // namespace Velmora
