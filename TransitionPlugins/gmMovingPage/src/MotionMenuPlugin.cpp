// The motion-menu plug-in's record and class table.
#include "MotionMenuAll.h"

#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

#include <new>

namespace Velmora {
namespace {

// Every row makes a MotionMenuAll that knows the kind of its row.
template <const GUID& Kind>
ITransition* CreateMotionMenu() {
    return new (std::nothrow) MotionMenuAll(Kind, 0);
}

// A PAL free page is served as well as an NTSC one.
const TransitionClassEntry g_rows[] = {
    {TransitionKind::Top, &CreateMotionMenu<TransitionKind::Top>, 1, 0},
    {TransitionKind::Top, &CreateMotionMenu<TransitionKind::Top>, 0, 1},
    {TransitionKind::Chapter, &CreateMotionMenu<TransitionKind::Chapter>, 1, 0},
    {TransitionKind::Chapter, &CreateMotionMenu<TransitionKind::Chapter>, 0, 1},
    {TransitionKind::Free, &CreateMotionMenu<TransitionKind::Free>, 1, 0},
    {TransitionKind::Free, &CreateMotionMenu<TransitionKind::Free>, 0, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::MenuTheme,
    "MotionMenu",
    {0xD4788DBA, 0xDC6B, 0x4C72, {0xB0, 0x85, 0x17, 0x25, 0x59, 0xA2, 0x1F, 0xDC}},
    nullptr,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

const TransitionPluginRegistration g_registration(g_definition);

} // namespace
} // namespace Velmora
