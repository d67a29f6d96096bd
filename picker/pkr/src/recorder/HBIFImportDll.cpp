// The recorder database window.
#include "recorder/HBIFImportDll.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

namespace Velmora {
namespace {

// Runs the message-only window through which the database library's broadcasts arrive, and keeps
// the library bound while that window is in use. Bind creates the window, loads the library's
// entry points and then opens the connection; the window procedure finds the object through the
// window's user data and hands message 1802 to OnDatabaseEvent, which decodes it for the owner.
// Unbind closes the connection and then uses Teardown, which also cleans up after a Bind that
// failed halfway.
constexpr char16_t kClassName[] = u"HBIFImportDll";

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until Bind has stored the pointer, so messages sent during CreateWindowExW find no
    // object.
    auto* self = reinterpret_cast<HBIFImportDll*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == HBIFImportDll::kDatabaseEvent) {
        return self != nullptr ? self->OnDatabaseEvent(wParam, lParam) : 0;
    }
    if (message == HBIFImportDll::kIgnored) {
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
    // The initialiser runs once, even with several threads; a failure is remembered too and not
    // tried again.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    return registered;
}

} // namespace

HBIFEventSink::~HBIFEventSink() {
    Close();
}

bool HBIFEventSink::Create(HWND) {
    return false; // no event server on this system
}

bool HBIFEventSink::Close() {
    if (!created_) {
        return false;
    }
    created_ = false;
    return true;
}

HBIFImportDll::~HBIFImportDll() {
    Unbind();
}

bool HBIFImportDll::Bind() {
    if (!window_ || !IsWindow(window_)) {
        // A message-only window: the recorder thread is no UI thread, and only message-only windows
        // may belong to other threads here.
        window_ = RegisterWindowClass()
                      ? CreateWindowExW(0, kClassName, u"", 0x02000000 /* WS_CLIPCHILDREN */, 0, 0, 1, 1,
                                        HWND_MESSAGE, HMENU(), HINSTANCE(), nullptr)
                      : HWND();
        if (!window_) {
            Teardown();
            return false;
        }
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    if (binder_ != nullptr && sink_ != nullptr) {
        return true;
    }
    binder_ = std::make_unique<HBADBBinder>();
    sink_ = std::make_unique<HBIFEventSink>();
    const bool loaded = binder_->Load(HbadbGroup::All);
    if (!sink_->Create(window_)) {
        sink_->Close();
    }
    // The order matters: the wrappers answer a failure while their slots are empty, and the window
    // carries its property before the library first hears of it.
    if (loaded && SetPropW(window_, kRKDBWindowProperty, reinterpret_cast<HANDLE>(1)) &&
        Hbadb::RKDBDBInitialize(window_, 10) == 0) {
        return true;
    }
    Teardown();
    return false;
}

void HBIFImportDll::Teardown() {
    // Each part is tested first, so this works from whatever point Bind reached.
    if (window_ && IsWindow(window_)) {
        RemovePropW(window_, kRKDBWindowProperty);
        DestroyWindow(window_);
    }
    window_ = HWND();
    if (sink_ != nullptr) {
        sink_->Close();
        sink_.reset();
    }
    if (binder_ != nullptr) {
        binder_->Unload(HbadbGroup::All);
        binder_.reset();
    }
}

bool HBIFImportDll::Unbind() {
    if (!window_ || !IsWindow(window_)) {
        return false;
    }
    // Must come before Teardown, which destroys the window and empties the slot this call jumps
    // through.
    Hbadb::RKDBDBClose(window_);
    Teardown();
    return true;
}

bool HBIFImportDll::IsGroupAvailable(uint32_t group) const {
    return binder_ != nullptr && binder_->IsAvailable(group);
}

LRESULT HBIFImportDll::OnDatabaseEvent(WPARAM wParam, LPARAM lParam) {
    RKDBBroadcastEvent event{};
    if (Hbadb::RKDBEvalBroadcastMessage2(wParam, lParam, &event) != 0) {
        return 0;
    }
    if (owner_ != nullptr) {
        owner_->PostDatabaseEvent(event);
    }
    return 1;
}

} // namespace Velmora
