// Widening pictures to 32 bits with an opaque alpha, over the image library's depth conversion.
#include "TransitionFramework/PictureConversion.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"

namespace Velmora {

namespace {

// The image library widens every format with the same channel expansion and keeps the attributes.
int32_t WidenToRgb32(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return PICTURE_CONVERSION_FAILED;
    }
    return TEffectImage::ConvertDepth(picture, 32) ? 0 : PICTURE_CONVERSION_FAILED;
}

} // namespace

int32_t ConvertRgb555ToRgb32(TImage* picture) {
    return WidenToRgb32(picture);
}

int32_t ConvertRgb565ToRgb32(TImage* picture) {
    return WidenToRgb32(picture);
}

int32_t ConvertRgb24ToRgb32(TImage* picture) {
    return WidenToRgb32(picture);
}

} // namespace Velmora
