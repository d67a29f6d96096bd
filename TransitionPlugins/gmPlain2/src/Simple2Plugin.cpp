// The simple menu theme's plug-in library: its record and class table, behind the two exports.
#include "Simple2ClassTable.h"

namespace {

const Velmora::TransitionPluginRegistration g_registration(Velmora::Simple::Simple2Definition());

} // namespace
