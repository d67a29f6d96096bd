// One WH_MOUSE hook of the UI thread shared by the windows that watch the mouse.
#include "ReelcraftPages/MouseHookRegistry.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Hooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Velmora {
namespace {
// Shares a single thread mouse hook among several windows, each listed as a client pointer with
// its callback. The first client added installs the hook and the last one removed takes it away.
// In between, the hook procedure offers each mouse message to the clients in the order they were
// added, until one claims it. The list has no lock, so all calls belong on the thread that owns
// the hook.
struct MouseHookRegistry {
    HHOOK hook;
    std::vector<std::pair<void*, MouseHookCallback>> clients;
};

MouseHookRegistry& Registry() {
    static MouseHookRegistry registry;
    return registry;
}

LRESULT MouseHookProcedure(int code, WPARAM wParam, LPARAM lParam) {
    MouseHookRegistry& registry = Registry();
    if (code == HC_ACTION) {
        // A callback may add or remove clients: offer the message to the clients listed now.
        const auto clients = registry.clients;
        for (const auto& [client, callback] : clients) {
            if (callback(client, wParam, lParam) != 0) {
                // A nonzero result claims the message: later clients do not see it, and Windows
                // does not pass it to the target window.
                return 1;
            }
        }
    }
    // A callback may have removed the last client and with it the hook, so the handle is tested
    // again.
    return registry.hook ? CallNextHookEx(registry.hook, code, wParam, lParam) : 0;
}
} // namespace

bool AddMouseHookClient(void* client, MouseHookCallback callback) {
    MouseHookRegistry& registry = Registry();
    if (!registry.hook) {
        registry.hook =
            SetWindowsHookExW(WH_MOUSE, &MouseHookProcedure, AfxGetInstanceHandle(), GetCurrentThreadId());
        if (!registry.hook) {
            return false;
        }
    }
    const bool listed = std::any_of(registry.clients.begin(), registry.clients.end(),
                                    [client](const auto& entry) { return entry.first == client; });
    // A client already listed keeps its first callback.
    if (!listed) {
        registry.clients.emplace_back(client, callback);
    }
    return true;
}

void RemoveMouseHookClient(void* client) {
    MouseHookRegistry& registry = Registry();
    const auto entry = std::find_if(registry.clients.begin(), registry.clients.end(),
                                    [client](const auto& listed) { return listed.first == client; });
    if (entry != registry.clients.end()) {
        registry.clients.erase(entry);
    }
    if (registry.clients.empty() && registry.hook) {
        UnhookWindowsHookEx(registry.hook);
        registry.hook = HHOOK();
    }
}

bool IsMouseHookInstalled() {
    return static_cast<bool>(Registry().hook);
}

size_t MouseHookClientCount() {
    return Registry().clients.size();
}

} // namespace Velmora
