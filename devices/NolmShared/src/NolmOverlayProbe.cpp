#include "NolmShared/NolmOverlayProbe.h"

#include "UiRuntime/Window.h"

namespace Velmora::NolmDevices {

bool NolmOverlayProbe() { return DisplayShowsYuy2Pictures(); }

} // namespace Velmora::NolmDevices
