// The size a movie's pictures show at, for fitting frames taken from it.
#pragma once

#include "MediaEngine/TImageSkelda.h"
#include "TBaseU/TImage.h"

namespace Velmora {

// Replaces the coded `width` and `height` of an opened movie `image` by its display size (720x480
// DV at 4:3 becomes 640x480), so that a frame fitted into a box keeps the shape it is watched at.
// Leaves them as they are for stills and when the engine does not know the aspect.
inline void UseMovieDisplaySize(TImage& image, int& width, int& height) {
    auto* movie = dynamic_cast<TImageSkelda*>(&image);
    int displayWidth = 0;
    int displayHeight = 0;
    if (movie && movie->GetDisplayDimension(&displayWidth, &displayHeight) == 0 && displayWidth > 0 &&
        displayHeight > 0) {
        width = displayWidth;
        height = displayHeight;
    }
}

} // namespace Velmora
