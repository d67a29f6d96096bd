#include "controls/PKRBitmaps.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TResource.h"

namespace Velmora {

std::unique_ptr<TImage> PKRLoadBitmap(UINT id) {
    if (id == 0) {
        return nullptr;
    }
    TResource::PushResource(AfxGetResourceHandle());
    TImageBMP bitmap;
    const bool read =
        bitmap.Open(MAKEINTRESOURCEW(id), 2) >= 0 && bitmap.GetImage(0) >= 0 && bitmap.IsValid();
    TResource::PopResource();
    if (!read || (bitmap.GetBitCount() != 24 && !TEffectImage::ConvertDepth(&bitmap, 24))) {
        return nullptr;
    }
    auto picture = std::make_unique<TImage>();
    picture->TakePicture(bitmap);
    return picture;
}

} // namespace Velmora
