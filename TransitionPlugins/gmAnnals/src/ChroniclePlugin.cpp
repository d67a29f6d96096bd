// The chronicle menu theme's plug-in library: its record and class table, behind the two exports.
#include "ChronicleClassTable.h"

namespace {

const Velmora::TransitionPluginRegistration g_registration(Velmora::Chronicle::ChronicleDefinition());

} // namespace
