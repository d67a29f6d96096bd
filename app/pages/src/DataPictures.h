// The data folder's pictures the monitor windows show.
#pragma once

#include "TBaseU/TImage.h"

#include <memory>

namespace Velmora {

// The program folder's ".\Data\Image\Illust\CamBase.bmp", decoded; null when it cannot be read.
std::unique_ptr<TImage> LoadCameraBackground();

} // namespace Velmora
