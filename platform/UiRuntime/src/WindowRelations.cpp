// The window tree as callers see it: parents, owners, siblings in z-order, finding and enumerating.
#include "UiRuntime/Window.h"

#include "PaintState.h"
#include "ProcessLink.h"
#include "Runtime.h"
#include "WindowTree.h"

#include "os/Text.h"

#include <algorithm>
#include <string>

namespace Velmora {

namespace {

using Ui::Window;

// A window directly under the desktop or the message-only root reports no parent this way, so
// callers don't see the roots. GetAncestor's GA_PARENT doesn't go through here and does name the
// desktop.
HWND HandleOrNull(const Window* window) {
    return window && !window->root ? Ui::HandleOf(*window) : HWND();
}

// Under the tree lock.
HWND ParentOf(const Window& window) {
    // WS_CHILD is asked first, so a window with both bits answers with its tree parent and its
    // owner is not consulted.
    if (window.style & WS_CHILD) {
        return HandleOrNull(window.parent);
    }
    if (window.style & WS_POPUP) {
        // The temporary from lock() lives to the end of this statement, long enough to read the
        // handle. An owner that is already gone gives null.
        return HandleOrNull(window.owner.lock().get());
    }
    // A window with neither bit ends here even when it has an owner; GetWindow with GW_OWNER still
    // finds that one.
    return HWND();
}

// A null name matches anything, so two nulls accept the first window tried. The caller holds the
// tree lock, because the text may change on the window's own thread.
bool NameMatches(const Window& window, const char16_t* className, const char16_t* windowName) {
    if (className) {
        if (!window.windowClass) {
            return false;
        }
        // The class may be an atom carried in the pointer itself, so this test must come before
        // any read through it: a pointer value of 0xC001 is compared with the class's atom, while
        // a real pointer is compared as text, ignoring case.
        bool same = IS_INTRESOURCE(className)
                        ? window.windowClass->atom == reinterpret_cast<uintptr_t>(className)
                        : Os::CompareNoCase(window.windowClass->name, className) == 0;
        if (!same) {
            return false;
        }
    }
    return !windowName || Os::CompareNoCase(window.text, windowName) == 0;
}

// Lists each window before its own children and leaves out the starting one: if A holds B and C,
// and B holds D, the result for A is B, D, C. The caller holds the tree lock for the whole walk.
void CollectDescendants(const Window& window, std::vector<HWND>& into) {
    for (const auto& child : window.children) {
        into.push_back(Ui::HandleOf(*child));
        CollectDescendants(*child, into);
    }
}

// Works on a copied list of handles with the tree lock released, so the callback may call back
// into functions that take this non-recursive lock, or move and destroy windows. Windows made
// meanwhile are not visited. An empty list counts as success.
BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND window : windows) {
        // An earlier callback may have destroyed this window, so it is asked about just before its
        // turn. A dead handle is skipped and the walk goes on; a zero from the callback ends it.
        if (IsWindow(window) && !callback(window, data)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

HWND GetDesktopWindow() {
    return Ui::HandleOf(*Ui::Windows().desktop);
}

// Null has two meanings: a failed lookup sets the last error, while a window without a parent or
// owner to report leaves it as it was.
HWND GetParent(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return HWND();
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    return ParentOf(*window);
}

HWND GetAncestor(HWND handle, UINT relation) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window || window->root) {
        return HWND();
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    const Window* at = window.get();
    switch (relation) {
    case GA_PARENT:
        // A top-level window gets the desktop here, where GetParent gives null. Under a
        // message-only parent the answer is null.
        return at->parent && at->parent->messageOnly ? HWND()
                                                     : (at->parent ? Ui::HandleOf(*at->parent) : HWND());
    case GA_ROOT:
    case GA_ROOTOWNER:
        // Stops one step below the root, so the result is the top-level window and not the
        // desktop. The raw pointers hold because relinking needs the lock taken above.
        while (at->parent && !at->parent->root) {
            at = at->parent;
        }
        if (relation == GA_ROOTOWNER) {
            // The window reached sits right under a root, so its first step can only lead to an
            // owner; later steps may go to a parent or an owner. A popup owned by a second popup,
            // itself owned by a plain main window, ends at the main window.
            for (HWND next = ParentOf(*at); next;) {
                std::shared_ptr<Window> found = Ui::FindLiveWindow(next.Value());
                if (!found) {
                    break;
                }
                at = found.get();
                window = found; // keeps it alive while the walk goes on
                next = ParentOf(*at);
            }
        }
        return Ui::HandleOf(*at);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
}

// Moves the tree link and leaves the style bits alone, so GetParent, which goes by WS_CHILD and
// WS_POPUP, may not name the new parent afterwards.
HWND SetParent(HWND handle, HWND parentHandle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || window->root) {
        return HWND();
    }
    Ui::WindowSystem& system = Ui::Windows();
    std::shared_ptr<Window> parent;
    if (!parentHandle) {
        parent = system.desktop;
    } else if (parentHandle == HWND_MESSAGE) {
        parent = system.messageRoot;
    } else {
        parent = Ui::LookUpWindow(parentHandle, Ui::Access::OwnThread);
        if (!parent) {
            return HWND();
        }
    }
    if (!parent->messageOnly && !Ui::IsUiThread()) {
        SetLastError(ERROR_ACCESS_DENIED); // only the UI thread owns windows that can be shown
        return HWND();
    }
    // Must be asked before the move, since IsShown walks the parent chain: a visible window put
    // under the message-only root would answer false afterwards, and ForgetPaintTree would be
    // skipped.
    bool shownBefore = Ui::IsShown(*window);
    HWND old;
    {
        std::lock_guard<std::mutex> guard(system.lock);
        // A window placed under itself or its own descendant would close a ring of parents, which
        // walks such as ScreenOrigin would follow without end. The test shares the lock with the
        // relinking, so the tree can't change in between.
        if (parent.get() == window.get() || Ui::IsDescendant(*window, *parent)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return HWND();
        }
        // The message-only root has no handle, so a window leaving it gets null back although the
        // move succeeds.
        old = window->parent ? Ui::HandleOf(*window->parent) : HWND();
        if (window->parent) {
            // The local shared_ptr keeps the window alive while no parent's list holds it.
            std::erase(window->parent->children, window);
        }
        window->parent = parent.get();
        window->messageOnly = parent->messageOnly;
        // The window arrives on top of its new siblings. On the desktop, the next step then puts
        // it below the WS_EX_TOPMOST ones unless it is topmost itself.
        parent->children.insert(parent->children.begin(), window);
        Ui::KeepTopmostFirst(*parent);
    }
    if (shownBefore) {
        Ui::ForgetPaintTree(*window);
    }
    Ui::InvalidateShownTree(*window);
    return old;
}

HWND GetWindow(HWND handle, UINT relation) {
    if (Ui::IsRemoteWindow(handle)) {
        // Of another process's window only the next top-level one is known here.
        if (relation == GW_HWNDNEXT) {
            return Ui::Remote::NextTopLevel(handle);
        }
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return HWND();
    }
    // A unique_lock, because the branches that ask about other processes release it first and so
    // don't hold up this process's threads during that call.
    std::unique_lock<std::mutex> guard(Ui::Windows().lock);
    bool desktop = window == Ui::Windows().desktop;
    bool topLevel = window->parent == Ui::Windows().desktop.get();
    if (relation == GW_CHILD) {
        if (window->children.empty() && desktop) {
            guard.unlock();
            return Ui::Remote::NextTopLevel(HWND()); // the other processes' windows follow ours
        }
        return window->children.empty() ? HWND() : Ui::HandleOf(*window->children.front());
    }
    if (relation == GW_OWNER) {
        return HandleOrNull(window->owner.lock().get());
    }
    if (relation == GW_ENABLEDPOPUP) {
        // The list runs from the top, so the uppermost visible, enabled window owned directly by
        // this one wins. Without one, the window itself is the answer.
        for (const auto& other : Ui::Windows().desktop->children) {
            if (other->owner.lock() == window && (other->style & WS_VISIBLE) &&
                !(other->style & WS_DISABLED)) {
                return Ui::HandleOf(*other);
            }
        }
        return handle;
    }
    if (!window->parent) {
        return HWND();
    }
    // The steps below rely on a linked window being in its parent's list, which SetParent keeps
    // true by changing both under one lock.
    const auto& siblings = window->parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return Ui::HandleOf(*siblings.front());
    case GW_HWNDLAST:
        return Ui::HandleOf(*siblings.back());
    case GW_HWNDNEXT:
        // With our top-level windows A and B, the one after A is B, and the one after B comes from
        // the other processes. At deeper levels the last sibling has no next.
        if (self + 1 >= siblings.end() && topLevel) {
            guard.unlock();
            return Ui::Remote::NextTopLevel(handle);
        }
        return self + 1 < siblings.end() ? Ui::HandleOf(**(self + 1)) : HWND();
    case GW_HWNDPREV:
        return self > siblings.begin() ? Ui::HandleOf(**(self - 1)) : HWND();
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
}

HWND GetTopWindow(HWND handle) {
    return GetWindow(handle ? handle : GetDesktopWindow(), GW_CHILD);
}

BOOL IsChild(HWND parentHandle, HWND handle) {
    // FindLiveWindow leaves the last error alone, so a dead handle is a plain FALSE here.
    std::shared_ptr<Window> parent = Ui::FindLiveWindow(parentHandle.Value());
    std::shared_ptr<Window> window = Ui::FindLiveWindow(handle.Value());
    if (!parent || !window) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // Only a chain of WS_CHILD windows counts: an owned window is no child.
    for (const Window* at = window.get(); at && (at->style & WS_CHILD); at = at->parent) {
        if (at->parent == parent.get()) {
            return TRUE;
        }
    }
    return FALSE;
}

HWND GetDlgItem(HWND parentHandle, int id) {
    std::shared_ptr<Window> parent = Ui::LookUpWindow(parentHandle, Ui::Access::AnyThread);
    if (!parent) {
        return HWND();
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    for (const auto& child : parent->children) {
        // The stored id is pointer-wide and is cut to int, so -1 matches whether it was stored as
        // 0xFFFFFFFF or sign-extended. Only direct children are tried, and of duplicates the
        // topmost wins.
        if (static_cast<int>(child->id) == id) {
            return Ui::HandleOf(*child);
        }
    }
    return HWND();
}

int GetDlgCtrlID(HWND handle) {
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    return window ? static_cast<int>(window->id) : 0;
}

HWND FindWindowExW(HWND parentHandle, HWND after, const char16_t* className, const char16_t* windowName) {
    Ui::WindowSystem& system = Ui::Windows();
    std::shared_ptr<Window> parent;
    if (!parentHandle) {
        parent = system.desktop;
    } else if (parentHandle == HWND_MESSAGE) {
        parent = system.messageRoot;
    } else {
        parent = Ui::LookUpWindow(parentHandle, Ui::Access::AnyThread);
        if (!parent) {
            return HWND();
        }
    }
    std::lock_guard<std::mutex> guard(system.lock);
    // Children up to and including `after` are passed over: with handles 5, 7, 9 and `after` 7,
    // only 9 is compared. If `after` is not a direct child of this parent, the search never starts
    // and the result is null.
    bool started = !after;
    for (const auto& child : parent->children) {
        if (!started) {
            started = child->handle == after.Value();
            continue;
        }
        if (NameMatches(*child, className, windowName)) {
            return Ui::HandleOf(*child);
        }
    }
    return HWND();
}

HWND FindWindowW(const char16_t* className, const char16_t* windowName) {
    // Our own windows win over another process's match, whatever their order on the screen.
    HWND found = FindWindowExW(HWND(), HWND(), className, windowName);
    return found ? found : Ui::Remote::FindWindow(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        for (const auto& window : Ui::Windows().desktop->children) {
            windows.push_back(Ui::HandleOf(*window));
        }
    }
    // Asked once the tree lock is released; the other processes' windows are enumerated after
    // ours.
    std::vector<HWND> others = Ui::Remote::TopLevelWindows();
    windows.insert(windows.end(), others.begin(), others.end());
    return Enumerate(windows, callback, data);
}

BOOL EnumChildWindows(HWND parentHandle, WNDENUMPROC callback, LPARAM data) {
    if (!parentHandle) {
        return EnumWindows(callback, data);
    }
    std::shared_ptr<Window> parent = Ui::LookUpWindow(parentHandle, Ui::Access::AnyThread);
    if (!parent) {
        return FALSE;
    }
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        CollectDescendants(*parent, windows);
    }
    return Enumerate(windows, callback, data);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM data) {
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        for (const auto& window : Ui::Windows().desktop->children) {
            // A thread without top-level windows leaves the list empty, which Enumerate reports as
            // TRUE.
            if (window->threadId == threadId) {
                windows.push_back(Ui::HandleOf(*window));
            }
        }
    }
    return Enumerate(windows, callback, data);
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId) {
    // Remote handles are sorted out first, because LookUpWindow searches this process's handle
    // table.
    if (Ui::IsRemoteWindow(handle)) {
        return Ui::Remote::GetWindowThreadProcessId(handle, processId);
    }
    std::shared_ptr<Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    if (!window) {
        return 0;
    }
    if (processId) {
        *processId = GetCurrentProcessId();
    }
    return window->threadId;
}

} // namespace Velmora
