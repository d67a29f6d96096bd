// The scene-change plug-in's record, class table and CreateInstance: the kind GUID gives an object with
// nothing chosen; an effect GUID (the kind with its first field XOR an effect id) one with that effect
// chosen.
#include "SceneChange.h"

#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

#include <new>

namespace {

using namespace Velmora;

ITransition* MakeSceneChange() {
    return new (std::nothrow) SceneChange(GetModuleFolder());
}

const TransitionClassEntry g_rows[] = {
    {TransitionKind::SceneChange, &MakeSceneChange, 1, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::SceneChange,
    "SceneChange",
    {0x7C6B604E, 0x73F4, 0x442A, {0xB7, 0x19, 0x9C, 0x3F, 0x15, 0xDD, 0x8D, 0x0C}},
    nullptr, // the display name is not written
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

ITransition* CreateSceneChangeInstance(const GUID* kind, bool pal) {
    if (kind == nullptr) {
        return nullptr;
    }
    if (const uint32_t id = DecodeEffectId(*kind); id != 0) {
        ITransition* object = g_rows[0].factory();
        if (auto* sceneChange = dynamic_cast<ITransitionSceneChange*>(object)) {
            sceneChange->SelectEffect(static_cast<int>(id));
        }
        return object;
    }
    return CreateFromClassTable(g_rows, sizeof g_rows / sizeof g_rows[0], kind, pal);
}

const TransitionPluginRegistration g_registration(g_definition, &CreateSceneChangeInstance);

} // namespace
