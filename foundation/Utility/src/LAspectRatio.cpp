// LAspectRatio: the two ratios the suite names.
#include "Utility/LAspectRatio.h"

namespace Velmora {

// Constant-initialised, so they are ready before any format constant or caller uses them.
constinit const LAspectRatio LAspectRatio::Normal(4, 3);
constinit const LAspectRatio LAspectRatio::Wide(16, 9);

} // namespace Velmora
