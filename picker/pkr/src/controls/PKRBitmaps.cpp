/*
 * Turns a bitmap resource or a BMP file into a 24-bit TImage that the caller owns. Both loaders
 * open the source, take its image 0, check it and hand it to one shared depth conversion; a
 * failure at any step gives null, not a partial picture.
 */
#include "controls/PKRBitmaps.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TResource.h"

namespace Velmora {

namespace {

// The read bitmap as a 24-bit picture, or null when its depth cannot be changed.
std::unique_ptr<TImage> TwentyFourBits(TImageBMP& bitmap) {
    if (bitmap.GetBitCount() != 24 && !TEffectImage::ConvertDepth(&bitmap, 24)) {
        return nullptr;
    }
    auto picture = std::make_unique<TImage>();
    picture->TakePicture(bitmap);
    return picture;
}

} // namespace

std::unique_ptr<TImage> PKRLoadBitmap(UINT id) {
    return PKRLoadBitmap(id, AfxGetResourceHandle());
}

std::unique_ptr<TImage> PKRLoadBitmap(UINT id, HMODULE module) {
    if (id == 0 || !module) {
        return nullptr;
    }
    // The pop stands after the whole && chain, so a read that stops early still restores the
    // module.
    TResource::PushResource(module);
    TImageBMP bitmap;
    const bool read =
        bitmap.Open(MAKEINTRESOURCEW(id), 2) >= 0 && bitmap.GetImage(0) >= 0 && bitmap.IsValid();
    TResource::PopResource();
    return read ? TwentyFourBits(bitmap) : nullptr;
}

std::unique_ptr<TImage> PKRLoadBitmapFile(const char16_t* path) {
    TImageBMP bitmap;
    if (!path || bitmap.Open(path, 1) < 0 || bitmap.GetImage(0) < 0 || !bitmap.IsValid()) {
        return nullptr;
    }
    return TwentyFourBits(bitmap);
}

} // namespace Velmora
