/*
 * One shared window procedure is installed per hooked window, and a map from handle to newest hook
 * tells it where to send each message. A hook's `WindowProc` hands the message to `m_pNext`, and
 * the last hook in the chain calls the procedure the window had before. Each hook keeps its own
 * copy of that original procedure, so whichever one ends up last can still reach it. Hooks leave
 * one by one on request, or together when WM_NCDESTROY arrives.
 */
#include "controls/CSubclassWnd.h"

#include "UiRuntime/Window.h"

#include <cstdint>
#include <unordered_map>

namespace Velmora {

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

// The first hook of each hooked window, by handle. UI thread only.
std::unordered_map<uint32_t, CSubclassWnd*>& HookMap() {
    static std::unordered_map<uint32_t, CSubclassWnd*> map;
    return map;
}

WNDPROC ProcedureOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

void SetProcedure(HWND window, WNDPROC procedure) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

} // namespace

BOOL CSubclassWnd::HookWindow(CWnd* window) {
    auto& map = HookMap();
    if (window) {
        HWND handle = window->GetSafeHwnd();
        auto found = map.find(handle.Value());
        // The window already runs `HookProcedure`, so the original procedure is copied from the
        // current first hook. Reading it from the window here would save `HookProcedure` itself,
        // and the end of the chain would call back into its start without end.
        if (found != map.end()) {
            m_pNext = found->second;
            m_pOldWndProc = m_pNext->m_pOldWndProc;
        } else {
            m_pNext = nullptr;
            m_pOldWndProc = ProcedureOf(handle);
            SetProcedure(handle, &CSubclassWnd::HookProcedure);
        }
        map[handle.Value()] = this;
        m_pWndHooked = window;
        m_hooked = handle;
        return TRUE;
    }
    if (m_pWndHooked) {
        HWND handle = m_hooked;
        auto found = map.find(handle.Value());
        if (found != map.end()) {
            // With a chain C, B, A (C newest), removing C makes B the map's entry, while removing
            // B links C straight to A. Only a hook that is both first and last restores the
            // window's procedure.
            if (found->second == this) {
                if (m_pNext) {
                    found->second = m_pNext;
                } else {
                    map.erase(found);
                    SetProcedure(handle, m_pOldWndProc);
                }
            } else {
                for (CSubclassWnd* hook = found->second; hook; hook = hook->m_pNext) {
                    if (hook->m_pNext == this) {
                        hook->m_pNext = m_pNext;
                        break;
                    }
                }
            }
        }
    }
    // Reached also by a hook that was in no chain, which then just clears its fields and answers
    // TRUE.
    m_pWndHooked = nullptr;
    m_hooked = nullptr;
    m_pOldWndProc = nullptr;
    m_pNext = nullptr;
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pNext) {
        return m_pNext->WindowProc(message, wParam, lParam);
    }
    if (!m_pWndHooked || !m_pOldWndProc) {
        return 0;
    }
    return CallWindowProcW(m_pOldWndProc, m_hooked, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    // The qualified call skips the derived override. A virtual call would re-enter the handler
    // that asked for the default.
    return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}

BOOL CSubclassWnd::ScreenToWindowRect(RECT* rect) {
    RECT window{};
    if (!rect || !m_pWndHooked || !IsWindow(m_hooked) || !GetWindowRect(m_hooked, &window)) {
        return FALSE;
    }
    rect->left -= window.left;
    rect->right -= window.left;
    rect->top -= window.top;
    rect->bottom -= window.top;
    return TRUE;
}

BOOL CSubclassWnd::ScreenToWindowPoint(POINT* point) {
    RECT window{};
    if (!point || !m_pWndHooked || !IsWindow(m_hooked) || !GetWindowRect(m_hooked, &window)) {
        return FALSE;
    }
    point->x -= window.left;
    point->y -= window.top;
    return TRUE;
}

LRESULT CSubclassWnd::HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // Handling a message can send others to hooked windows, which overwrite this record. Restoring
    // it on the way out lets an outer handler still call `Default` for its own message.
    const MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg.hwnd = window;
    state->m_lastSentMsg.message = message;
    state->m_lastSentMsg.wParam = wParam;
    state->m_lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    auto& map = HookMap();
    auto found = map.find(window.Value());
    if (found == map.end()) {
        // Only hooked windows have this procedure; a stray one gets the default handling.
        result = DefWindowProcW(window, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        // Every hook leaves before the window's own end runs.
        const WNDPROC original = found->second->m_pOldWndProc;
        // The original procedure is read first because unhooking clears it in the hook. Each pass
        // looks the handle up again, since `HookWindow(nullptr)` changes or erases the entry. The
        // hooks' `WindowProc` does not see this message.
        while (true) {
            auto first = map.find(window.Value());
            if (first == map.end()) {
                break;
            }
            first->second->HookWindow(nullptr);
        }
        result = original ? CallWindowProcW(original, window, message, wParam, lParam) : 0;
    } else {
        result = found->second->WindowProc(message, wParam, lParam);
    }
    state->m_lastSentMsg = saved;
    return result;
}

} // namespace Velmora
