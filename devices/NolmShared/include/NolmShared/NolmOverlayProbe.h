// Whether the display can show the tuner's and the capsule's pictures as an overlay: 720 by 480
// pictures in YUY2, as the UI runtime's display reports it.
#pragma once

namespace Velmora::NolmDevices {

bool NolmOverlayProbe();

} // namespace Velmora::NolmDevices
