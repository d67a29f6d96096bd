// The kids menu theme's plug-in library: its record and class table, behind the two exports.
#include "KidsClassTable.h"

namespace {

const Velmora::TransitionPluginRegistration g_registration(Velmora::Kids::KidsDefinition());

} // namespace
