// The plug-in event source: the windows registered for plug-in events (arrival, removal), which the
// plug-ins raise through RaiseCapturePluginEvent.
#include "CaptureClasses.h"
#include "CaptureLibrary/CaptureHost.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace Velmora {

namespace {

struct Registration {
    DWORD cookie;
    HWND window;
    bool active;
};

std::mutex g_lock;
std::vector<Registration> g_windows;

} // namespace

void RaiseCapturePluginEvent(uint32_t code, uint32_t value) {
    std::vector<Registration> windows;
    {
        std::lock_guard<std::mutex> guard(g_lock);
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

namespace {

class CPluginEventSource final : public CUnknown, public ICapturePluginEventSource {
public:
    explicit CPluginEventSource(IUnknown* outer) : CUnknown(u"Capture Plug-in Event Source", outer) {}
    ~CPluginEventSource() override {
        std::lock_guard<std::mutex> guard(g_lock);
        std::erase_if(g_windows, [this](const Registration& r) { return Owns(r.cookie); });
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICapturePluginEventSource) {
            return GetInterface(static_cast<ICapturePluginEventSource*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Reserved0() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }

    HRESULT Unregister(DWORD cookie) override {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!Owns(cookie)) {
            return E_INVALIDARG;
        }
        std::erase_if(g_windows, [cookie](const Registration& r) { return r.cookie == cookie; });
        std::erase(m_cookies, cookie);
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
        g_windows.push_back({*cookie, window, false});
        return S_OK;
    }

    HRESULT Activate() override {
        std::lock_guard<std::mutex> guard(g_lock);
        for (Registration& registration : g_windows) {
            registration.active = registration.active || Owns(registration.cookie);
        }
        return S_OK;
    }

private:
    bool Owns(DWORD cookie) const {
        return std::find(m_cookies.begin(), m_cookies.end(), cookie) != m_cookies.end();
    }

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
