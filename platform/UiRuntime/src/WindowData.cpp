// What a window holds: its longs and extra bytes, its text, its properties.
#include "UiRuntime/Window.h"

#include "ProcessLink.h"
#include "WindowTree.h"

#include "UiRuntime/Messages.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Velmora {

namespace {

using Ui::Window;

// Reads and changes the data stored in a window record: style and other longs, extra bytes, text
// and named properties. Each call first turns the handle into a shared Window, with own-thread
// access for setting longs and any-thread access for reading them and for properties, and then
// touches the record under the window system's lock. Style changes and text also go through
// messages, so the window's procedure can take part; those are sent with the lock released,
// because a procedure may call straight back into these functions.
std::u16string PropertyKey(const char16_t* name) {
    if (IS_INTRESOURCE(name)) {
        // Atom 49152 becomes the key "#49152", so an atom and the string "#49152" name the same
        // property.
        return u"#" + Os::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(name)));
    }
    return name;
}

// Names match without regard to case. The iterator is good only while the caller holds the lock,
// since another thread may add or remove properties.
auto FindProperty(Window& window, const std::u16string& key) {
    return std::find_if(window.properties.begin(), window.properties.end(),
                        [&](const auto& entry) { return Os::CompareNoCase(entry.first, key) == 0; });
}

// The value must fit as a whole: with 8 extra bytes, index 4 passes for a 4-byte long (8) but
// fails for an 8-byte one (12).
bool ExtraAt(const Window& window, int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) + size > window.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// Sends WM_STYLECHANGING and WM_STYLECHANGED around the change of a style long.
LONG_PTR ChangeStyle(const std::shared_ptr<Window>& window, int index, DWORD value) {
    HWND handle = Ui::HandleOf(*window);
    DWORD old = index == GWL_STYLE ? window->style : window->exStyle;
    STYLESTRUCT change{old, value};
    // The procedure gets a pointer to `change` and may edit styleNew, so the code below stores
    // that field and not `value`.
    SendMessageW(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    // The handler may have destroyed the window. The shared_ptr keeps the record readable for this
    // test, and the style is then left alone.
    if (window->destroyed) {
        return 0;
    }
    {
        // Held for the write alone: the mutex is not recursive, and a procedure that asked for a
        // window long during either message would block on it.
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
    }
    SendMessageW(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(old);
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    if (index >= 0) {
        LONG_PTR value = 0;
        if (ExtraAt(*window, index, sizeof value)) {
            std::memcpy(&value, window->extra.data() + index, sizeof value);
        }
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        // A child reports its parent, or 0 when that is the root; other windows report their
        // owner, or 0 once it is gone.
        if (window->style & WS_CHILD) {
            return window->parent && !window->parent->root ? window->parent->handle : 0;
        }
        return window->owner.lock() ? window->owner.lock()->handle : 0;
    case GWLP_ID:
        return static_cast<LONG_PTR>(window->id);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    // The root window's longs can be read but not set.
    if (!window || window->root) {
        return 0;
    }
    // Must come before the lock is taken, as ChangeStyle sends messages and locks for itself.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        return ChangeStyle(window, index, static_cast<DWORD>(value));
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    LONG_PTR old = 0;
    if (index >= 0) {
        if (ExtraAt(*window, index, sizeof value)) {
            std::memcpy(&old, window->extra.data() + index, sizeof old);
            std::memcpy(window->extra.data() + index, &value, sizeof value);
        }
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT: {
        // A top-level window gets a new owner; a child keeps its parent.
        std::shared_ptr<Window> owner = window->owner.lock();
        old = owner ? owner->handle : 0;
        // For a child the value is ignored and no error is set.
        if (!(window->style & WS_CHILD)) {
            window->owner = Ui::FindLiveWindow(static_cast<uint32_t>(value));
        }
        return old;
    }
    case GWLP_ID:
        old = static_cast<LONG_PTR>(window->id);
        window->id = static_cast<UINT_PTR>(value);
        return old;
    case GWLP_USERDATA:
        return std::exchange(window->userData, value);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG GetWindowLongW(HWND window, int index) {
    // Handled apart from the pointer version because it needs only 4 bytes: with 4 extra bytes,
    // index 0 works here, while an 8-byte read would be refused.
    if (index >= 0) {
        std::shared_ptr<Window> found = Ui::LookUpWindow(window, Ui::Access::AnyThread);
        LONG value = 0;
        if (found) {
            std::lock_guard<std::mutex> guard(Ui::Windows().lock);
            if (ExtraAt(*found, index, sizeof value)) {
                std::memcpy(&value, found->extra.data() + index, sizeof value);
            }
        }
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    if (index >= 0) {
        std::shared_ptr<Window> found = Ui::LookUpWindow(window, Ui::Access::OwnThread);
        LONG old = 0;
        if (found) {
            std::lock_guard<std::mutex> guard(Ui::Windows().lock);
            if (ExtraAt(*found, index, sizeof value)) {
                std::memcpy(&old, found->extra.data() + index, sizeof old);
                std::memcpy(found->extra.data() + index, &value, sizeof value);
            }
        }
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        // The step through DWORD widens with zeros: WS_POPUP, 0x80000000, is negative as a LONG
        // and would otherwise have its sign bit spread over the upper half.
        return static_cast<LONG>(
            SetWindowLongPtrW(window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    }
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

BOOL SetWindowTextW(HWND window, const char16_t* text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The procedure's answer to WM_SETTEXT decides the result, so a window that handles the
    // message itself can refuse the text.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND handle, char16_t* text, int count) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !text || count < 1) {
        return 0;
    }
    // On its own thread the procedure answers and may give something other than the stored text.
    if (Ui::IsOwnThread(*window)) {
        return static_cast<int>(
            SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(text)));
    }
    // Another thread's window: its stored text, without waiting for that thread.
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // `count` includes the terminator: ten characters with a count of 5 copy 4 and return 4.
    int copied = std::min(static_cast<int>(window->text.size()), count - 1);
    std::copy_n(window->text.data(), copied, text);
    text[copied] = u'\0';
    return copied;
}

int GetWindowTextLengthW(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return 0;
    }
    // Chooses between procedure and stored text as GetWindowTextW does, so length and text come
    // from the same source.
    if (Ui::IsOwnThread(*window)) {
        return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    return static_cast<int>(window->text.size());
}

BOOL SetPropW(HWND handle, const char16_t* name, HANDLE value) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !name) {
        // Sets an error only for a null name, leaving whatever the failed window lookup reported.
        if (window) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    std::u16string key = PropertyKey(name);
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    auto found = FindProperty(*window, key);
    if (found != window->properties.end()) {
        // The earlier value is overwritten, neither freed nor returned; a caller that owns it must
        // fetch it first.
        found->second = value;
    } else {
        window->properties.emplace_back(std::move(key), value);
    }
    return TRUE;
}

HANDLE GetPropW(HWND handle, const char16_t* name) {
    // Tested before the local lookup, because a remote window's properties are fetched through
    // Ui::Remote.
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::GetProp(handle, name);
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !name) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    auto found = FindProperty(*window, PropertyKey(name));
    // Null means either no such property or one stored with a null value.
    return found != window->properties.end() ? found->second : nullptr;
}

HANDLE RemovePropW(HWND handle, const char16_t* name) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || !name) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    auto found = FindProperty(*window, PropertyKey(name));
    if (found == window->properties.end()) {
        return nullptr;
    }
    // Copied out before the erase, which invalidates `found`. The caller gets the value back, and
    // nothing is freed here.
    HANDLE value = found->second;
    window->properties.erase(found);
    return value;
}

} // namespace Velmora
