// Where the in-place editor watches its thread's mouse messages: the edit pages' mouse-hook registry
// (one WH_MOUSE hook of the UI thread shared by several clients, the first non-zero answer swallowing
// the message). The pages lie above the shell, so they hand their registry over when they start.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "os/Win32Types.h"

namespace Velmora {

struct UIMouseHookRegistry {
    using Callback = LRESULT (*)(void* client, WPARAM message, LPARAM hook);
    // Lists `client` once (a listed one keeps its callback); false when the hook cannot be installed.
    bool (*addClient)(void* client, Callback callback);
    // Unlists `client`; the last removal removes the hook.
    void (*removeClient)(void* client);
};

// The registry the shell's controls watch the mouse through (copied); null, or a record with a null
// function, takes it away, and the controls then do without the watch.
RLQSHELL_API void UISetMouseHookRegistry(const UIMouseHookRegistry* registry);
// The one handed over, or null.
RLQSHELL_API const UIMouseHookRegistry* UIGetMouseHookRegistry();

} // namespace Velmora
