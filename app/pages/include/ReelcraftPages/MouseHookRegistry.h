// The mouse-hook registry of the UI thread.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "os/Win32Types.h"

#include <cstddef>

namespace Velmora {

// One WH_MOUSE hook of the UI thread shared by several windows: each client's callback is offered the
// mouse messages in the order the clients came, and the first that answers non-zero swallows the
// message. The hook exists exactly while a client is listed. UI thread only.
using MouseHookCallback = LRESULT (*)(void* client, WPARAM message, LPARAM hook);
// False only when the hook cannot be installed (the list is then unchanged). A client listed
// already keeps its callback.
RLQPAGES_API bool AddMouseHookClient(void* client, MouseHookCallback callback);
// Removes the client's entry; the last removal removes the hook.
RLQPAGES_API void RemoveMouseHookClient(void* client);
// Whether the registry's hook is installed now, and how many clients it has.
RLQPAGES_API bool IsMouseHookInstalled();
RLQPAGES_API size_t MouseHookClientCount();

} // namespace Velmora
