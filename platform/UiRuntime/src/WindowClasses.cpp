// Window classes: registration by name and module, lookups by name or atom, class longs.
//
// As in Win32, a class is the module's own (its instance; null is the program) unless it was
// registered with CS_GLOBALCLASS: modules may each register a class of one name, and a lookup for a
// module finds its own class before the process's global one. The runtime has no system classes of
// its own; the controls' layer registers its classes as global ones. A name keeps one atom however
// many modules register it.
#include "UiRuntime/Window.h"

#include "WindowTree.h"

#include "os/Text.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace Ui {

namespace {

// Keeps the process's window classes in one list inside the window system, guarded by that
// system's lock. Registration checks the caller's record, copies it into a shared WindowClass and
// appends it; the lookup helpers here walk the list without locking, so the entry points take the
// lock first. The class longs start from a window instead: they look the window up, then lock and
// read or change the class record it points to. Such a change therefore shows for each window that
// shares the record.
bool HasName(const WindowClass& windowClass, const char16_t* name) {
    return IS_INTRESOURCE(name) ? windowClass.atom == reinterpret_cast<uintptr_t>(name)
                                : Os::CompareNoCase(windowClass.name, name) == 0;
}

// Without `global`, module `instance`'s own class of `name`; with it, the process's global class of
// that name, whichever module registered it.
std::shared_ptr<WindowClass> FindRegistered(const char16_t* name, HINSTANCE instance, bool global) {
    for (const auto& windowClass : Windows().classes) {
        if (windowClass->global == global && (global || windowClass->instance == instance) &&
            HasName(*windowClass, name)) {
            return windowClass;
        }
    }
    return nullptr;
}

} // namespace

// A null name gives null without setting an error; callers such as GetClassInfoExW set their own.
std::shared_ptr<WindowClass> FindClass(const char16_t* name, HINSTANCE instance) {
    if (!name) {
        return nullptr;
    }
    std::shared_ptr<WindowClass> found = FindRegistered(name, instance, false);
    return found ? found : FindRegistered(name, instance, true);
}

} // namespace Ui

namespace {

constexpr int kMaxExtraBytes = 40000;

// `count` includes the terminator: "Button" with a count of 4 stores "But" and returns 3. A count
// of 1 stores just the terminator and returns 0.
int CopyName(const std::u16string& text, char16_t* name, int count) {
    if (!name || count < 1) {
        return 0;
    }
    int copied = std::min(static_cast<int>(text.size()), count - 1);
    std::copy_n(text.data(), copied, name);
    name[copied] = u'\0';
    return copied;
}

// Needs the whole value inside the bytes: with 12 bytes and a size of 8, offset 4 passes (12) and
// offset 5 fails (13). The sign is tested first because a negative offset would turn into a huge
// size_t. The copy uses memcpy, so the offset need not be aligned.
bool ReadExtra(const std::vector<uint8_t>& bytes, int offset, size_t size, void* out) {
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    std::memcpy(out, bytes.data() + offset, size);
    return true;
}

} // namespace

// Refuses a bad record before taking the lock. The name must be a non-empty string, as atoms are
// handed out here and not chosen by the caller.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXW) || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0 ||
        windowClass->cbClsExtra > kMaxExtraBytes || windowClass->cbWndExtra > kMaxExtraBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Ui::WindowSystem& system = Ui::Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    const bool global = (windowClass->style & CS_GLOBALCLASS) != 0;
    const char16_t* name = windowClass->lpszClassName;
    // Looks only in the scope being registered, so a module's own class and a global class may
    // share a name.
    if (Ui::FindRegistered(name, windowClass->hInstance, global)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ATOM atom = 0;
    // Searches the classes of all modules, own and global, so a name already registered anywhere
    // passes on its atom.
    for (const auto& known : system.classes) {
        if (Ui::HasName(*known, name)) {
            atom = known->atom;
            break;
        }
    }
    // Only a new name uses up an atom. Stopping at 0xFFFF keeps the 16-bit counter from wrapping
    // to 0, the value that reports failure.
    if (atom == 0 && system.nextAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto made = std::make_shared<Ui::WindowClass>();
    made->name = windowClass->lpszClassName;
    made->atom = atom != 0 ? atom : system.nextAtom++;
    made->global = global;
    made->style = windowClass->style;
    made->procedure = windowClass->lpfnWndProc;
    made->windowExtra = windowClass->cbWndExtra;
    made->instance = windowClass->hInstance;
    made->icon = windowClass->hIcon;
    made->smallIcon = windowClass->hIconSm;
    made->cursor = windowClass->hCursor;
    made->background = windowClass->hbrBackground;
    // A menu name given as text is copied, so the caller's buffer may go afterwards. `menuName`
    // points into the class's own string, which holds because the class stays in place behind its
    // shared_ptr; copying a WindowClass by value would leave the pointer aimed at the old one. An
    // integer resource id is no address and is kept as it is.
    if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
        made->menuNameText = windowClass->lpszMenuName;
        made->menuName = made->menuNameText.c_str();
    } else {
        made->menuName = windowClass->lpszMenuName;
    }
    made->extra.assign(static_cast<size_t>(windowClass->cbClsExtra), 0);
    system.classes.push_back(made);
    return made->atom;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Fills in the size that RegisterClassExW checks and an empty small icon, the two fields
    // WNDCLASSW lacks.
    WNDCLASSEXW extended{sizeof(WNDCLASSEXW),       windowClass->style,         windowClass->lpfnWndProc,
                         windowClass->cbClsExtra,   windowClass->cbWndExtra,    windowClass->hInstance,
                         windowClass->hIcon,        windowClass->hCursor,       windowClass->hbrBackground,
                         windowClass->lpszMenuName, windowClass->lpszClassName, HICON()};
    return RegisterClassExW(&extended);
}

BOOL UnregisterClassW(const char16_t* className, HINSTANCE instance) {
    Ui::WindowSystem& system = Ui::Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    std::shared_ptr<Ui::WindowClass> found =
        className ? Ui::FindRegistered(className, instance, false) : nullptr;
    // The module's own class goes first; a global one is considered only when there is none, and
    // only the module that registered it may remove it.
    if (!found && className) {
        found = Ui::FindRegistered(className, instance, true);
        if (found && found->instance != instance) {
            found = nullptr; // another module's global class
        }
    }
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class still in use stays registered, so its name can still be found while it has windows.
    if (found->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(system.classes, found);
    return TRUE;
}

// The menu and class names handed back point into the registered class, so they last no longer
// than it does. Success returns the atom, which is non-zero, rather than plain TRUE.
BOOL GetClassInfoExW(HINSTANCE instance, const char16_t* className, WNDCLASSEXW* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Ui::WindowSystem& system = Ui::Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    std::shared_ptr<Ui::WindowClass> found = Ui::FindClass(className, instance);
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = WNDCLASSEXW{
        sizeof(WNDCLASSEXW), found->style,    found->procedure,    static_cast<int32_t>(found->extra.size()),
        found->windowExtra,  found->instance, found->icon,         found->cursor,
        found->background,   found->menuName, found->name.c_str(), found->smallIcon};
    return found->atom;
}

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::AnyThread);
    if (!found || !found->windowClass) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    const Ui::WindowClass& windowClass = *found->windowClass;
    // From 0 up, the index is a byte offset into the class's extra bytes. A result of 0 may be the
    // stored value or a failure; the last error is set only for the failure.
    if (index >= 0) {
        ULONG_PTR value = 0;
        return ReadExtra(windowClass.extra, index, sizeof value, &value) ? value : 0;
    }
    switch (index) {
    case GCLP_MENUNAME:
        return reinterpret_cast<ULONG_PTR>(windowClass.menuName);
    case GCLP_HBRBACKGROUND:
        return windowClass.background.Value();
    case GCLP_HCURSOR:
        return windowClass.cursor.Value();
    case GCLP_HICON:
        return windowClass.icon.Value();
    case GCLP_HICONSM:
        return windowClass.smallIcon.Value();
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(windowClass.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(windowClass.windowExtra);
    case GCL_CBCLSEXTRA:
        return windowClass.extra.size();
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(windowClass.procedure);
    case GCL_STYLE:
        return windowClass.style;
    case GCW_ATOM:
        return windowClass.atom;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::OwnThread);
    if (!found || !found->windowClass) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    Ui::WindowClass& windowClass = *found->windowClass;
    ULONG_PTR old = 0;
    // Generic because brush, cursor and icon are distinct handle types; it saves the old handle's
    // value before overwriting the field. The old object is not freed, and its value goes back to
    // the caller.
    auto replace = [&](auto& field, auto made) {
        old = static_cast<ULONG_PTR>(field.Value());
        field = made;
    };
    if (index >= 0) {
        // Reading the old value also checks the range for the write below, as both values have the
        // same size.
        if (!ReadExtra(windowClass.extra, index, sizeof old, &old)) {
            return 0;
        }
        std::memcpy(windowClass.extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND:
        replace(windowClass.background, HBRUSH(static_cast<uint32_t>(value)));
        return old;
    case GCLP_HCURSOR:
        replace(windowClass.cursor, HCURSOR(static_cast<uint32_t>(value)));
        return old;
    case GCLP_HICON:
        replace(windowClass.icon, HICON(static_cast<uint32_t>(value)));
        return old;
    case GCLP_HICONSM:
        replace(windowClass.smallIcon, HICON(static_cast<uint32_t>(value)));
        return old;
    // Changes the class record alone: a window has a procedure field of its own, which this leaves
    // as it was.
    case GCLP_WNDPROC:
        old = reinterpret_cast<ULONG_PTR>(windowClass.procedure);
        windowClass.procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    // `global` was fixed at registration, so changing CS_GLOBALCLASS here does not move the class
    // between module and process lookups.
    case GCL_STYLE:
        old = windowClass.style;
        windowClass.style = static_cast<UINT>(value);
        return old;
    // Indexes that can be read but not set, such as GCW_ATOM and GCL_CBCLSEXTRA, end here too.
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

int GetClassNameW(HWND window, char16_t* name, int count) {
    std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::AnyThread);
    if (!found) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // A window without a class reports #32769, the name Win32 gives the desktop's class.
    return CopyName(found->windowClass ? found->windowClass->name : std::u16string(u"#32769"), name, count);
}

} // namespace Velmora
