#include "ReelcraftShell/UIMouseHookRegistry.h"

namespace Velmora {

namespace {
// Set and read on the UI thread only, like the registry itself.
UIMouseHookRegistry g_registry{};
bool g_registered = false;
} // namespace

void UISetMouseHookRegistry(const UIMouseHookRegistry* registry) {
    g_registered = registry != nullptr && registry->addClient != nullptr && registry->removeClient != nullptr;
    g_registry = g_registered ? *registry : UIMouseHookRegistry{};
}

const UIMouseHookRegistry* UIGetMouseHookRegistry() {
    return g_registered ? &g_registry : nullptr;
}

} // namespace Velmora
