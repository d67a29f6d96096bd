// Thread hooks: installed per thread, called on that thread newest first, chained by CallNextHookEx.
#include "UiRuntime/Hooks.h"

#include "HandleTable.h"
#include "InputQueue.h"
#include "ThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Velmora {

namespace Ui {

namespace {

struct Hook : UiObject {
    Hook(int hookKind, HOOKPROC hookProcedure, DWORD hookThread)
        : UiObject(ObjectKind::Hook), kind(hookKind), procedure(hookProcedure), thread(hookThread) {}
    // The WH_ number. It hides UiObject::kind, which the handle table still reads through the base
    // pointer to check the object's type.
    const int kind;
    const HOOKPROC procedure;
    const DWORD thread;
    uint32_t handle = 0;
    bool removed = false; // guarded by the registry's lock
};

struct HookRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::vector<std::shared_ptr<Hook>>> byThread; // oldest first
};

// Hooks installed in the process: most messages pass with no hook anywhere, without the lock.
std::atomic<int> g_installed{0};

// Allocated once and not freed, so hooks can still be looked up while statics are being destroyed.
HookRegistry& Registry() {
    static HookRegistry* registry = new HookRegistry;
    return *registry;
}

// A call of a chain in progress on this thread: the chain as it was when the call began (newest
// first) and the hook running now.
struct ChainCall {
    std::vector<std::shared_ptr<Hook>> chain;
    size_t at = 0;
};
// Innermost call last. A hook procedure can cause another CallHooks on its thread, so
// CallNextHookEx has to continue the chain at the back, not the first one.
thread_local std::vector<ChainCall*> t_calls;

bool Removed(const Hook& hook) {
    std::lock_guard<std::mutex> guard(Registry().lock);
    return hook.removed;
}

// Calls the chain's hooks from `from` on until one is still installed; 0 when none is left.
LRESULT CallFrom(ChainCall& call, size_t from, int code, WPARAM wParam, LPARAM lParam) {
    for (size_t i = from; i < call.chain.size(); ++i) {
        if (Removed(*call.chain[i])) {
            continue;
        }
        // Restoring the position lets a procedure go on correctly after CallNextHookEx returns:
        // hook 0 calls hook 1, `at` goes 0, 1, 0, and a second CallNextHookEx from hook 0 starts
        // at 1 again.
        size_t saved = call.at;
        call.at = i;
        LRESULT result = call.chain[i]->procedure(code, wParam, lParam);
        call.at = saved;
        return result;
    }
    return 0;
}

bool Supported(int kind) {
    return kind == WH_MSGFILTER || kind == WH_KEYBOARD || kind == WH_GETMESSAGE || kind == WH_MOUSE ||
           kind == WH_CALLWNDPROC;
}

} // namespace

// Answers for the calling thread alone; a hook of the same kind on another thread does not count.
bool HasHooks(int kind) {
    if (g_installed.load(std::memory_order_acquire) == 0) {
        return false;
    }
    HookRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.byThread.find(GetCurrentThreadId());
    return found != registry.byThread.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [&](const std::shared_ptr<Hook>& hook) { return hook->kind == kind; });
}

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
    // The matching hooks are copied under the lock and called after it is released. A hook
    // installed during the call joins from the next call on, while one removed meanwhile is
    // skipped by CallFrom.
    ChainCall call;
    {
        HookRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        auto found = registry.byThread.find(GetCurrentThreadId());
        if (found == registry.byThread.end()) {
            return 0;
        }
        for (auto at = found->second.rbegin(); at != found->second.rend(); ++at) {
            if ((*at)->kind == kind) {
                call.chain.push_back(*at);
            }
        }
    }
    if (call.chain.empty()) {
        return 0;
    }
    t_calls.push_back(&call);
    // The destructor pops the entry on every way out, an exception included, so t_calls keeps no
    // pointer to the dead local `call`.
    struct Pop {
        ~Pop() { t_calls.pop_back(); }
    } pop;
    return CallFrom(call, 0, code, wParam, lParam);
}

} // namespace Ui

HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
    if (kind == WH_KEYBOARD_LL || kind == WH_MOUSE_LL) {
        SetLastError(ERROR_GLOBAL_ONLY_HOOK);
        return HHOOK();
    }
    if (!Ui::Supported(kind)) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return HHOOK();
    }
    if (!procedure) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return HHOOK();
    }
    if (threadId == 0) {
        SetLastError(ERROR_NOT_SUPPORTED); // no global hooks
        return HHOOK();
    }
    // Another thread must already have a message queue; the calling thread is accepted without
    // that check.
    if (threadId != GetCurrentThreadId() && !Ui::FindQueue(threadId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HHOOK();
    }
    auto hook = std::make_shared<Ui::Hook>(kind, procedure, threadId);
    // The table entry comes first, so a full table fails here with nothing to undo in the
    // registry. No other code has the handle yet, so writing it after Add is no race.
    hook->handle = Ui::HandleTable::Instance().Add(hook);
    if (!hook->handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HHOOK();
    }
    Ui::HookRegistry& registry = Ui::Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.byThread[threadId].push_back(hook);
    Ui::g_installed.fetch_add(1, std::memory_order_release);
    return HHOOK(hook->handle);
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
    auto hook = Ui::HandleTable::Instance().FindAs<Ui::Hook>(handle.Value(), Ui::ObjectKind::Hook);
    if (!hook) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    {
        Ui::HookRegistry& registry = Ui::Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        // Set under the same lock that Removed takes, so chains already copied by CallHooks skip
        // this hook from now on.
        hook->removed = true;
        auto found = registry.byThread.find(hook->thread);
        if (found != registry.byThread.end()) {
            // Two threads may both have found the handle before either removed it. Counting down
            // just for the one that erased the hook keeps g_installed in step with the lists.
            if (std::erase(found->second, hook) > 0) {
                Ui::g_installed.fetch_sub(1, std::memory_order_release);
            }
            if (found->second.empty()) {
                registry.byThread.erase(found);
            }
        }
    }
    Ui::HandleTable::Instance().Remove(handle.Value());
    return TRUE;
}

// The handle is ignored: the place in the chain comes from the running call. Outside any hook
// procedure there is no chain, and the result is 0.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    if (Ui::t_calls.empty()) {
        return 0;
    }
    Ui::ChainCall& call = *Ui::t_calls.back();
    return Ui::CallFrom(call, call.at + 1, code, wParam, lParam);
}

BOOL CallMsgFilterW(MSG* message, int code) {
    if (!message) {
        return FALSE;
    }
    // The message goes to the hooks by pointer, so a hook sees the caller's own MSG. A nonzero
    // answer means that a hook handled it.
    return Ui::CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(message)) != 0 ? TRUE : FALSE;
}

} // namespace Velmora
