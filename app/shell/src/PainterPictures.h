// The pictures the shell's painters take from the current resource module.
#pragma once

#include "TBaseU/TImage.h"
#include "UiRuntime/Window.h"

#include <memory>

namespace Velmora {

// The decoded picture of resource `resourceId` of the kind (TImageBMP, TImagePNG) from the current
// resource module (opened with mode 2, its first image read, the source closed again), or null.
template <class Kind> std::unique_ptr<TImage> LoadShellPicture(UINT resourceId) {
    Kind source;
    if (source.Open(MAKEINTRESOURCEW(static_cast<WORD>(resourceId)), 2, -1, 0) < 0 ||
        source.GetImage(0) < 0 || !source.IsValid()) {
        return nullptr;
    }
    auto picture = std::make_unique<TImage>(source);
    source.Close();
    return picture;
}

} // namespace Velmora
