// The celebrate menu theme's plug-in library: its record and class table, behind the two exports.
#include "CelebrateClassTable.h"

namespace {

const Velmora::TransitionPluginRegistration g_registration(Velmora::Celebrate::CelebrateDefinition());

} // namespace
