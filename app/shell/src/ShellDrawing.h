// What the shell's painters share: pictures from the current resource module, and text drawn in a
// colour on what lies below.
#pragma once

#include "Mfc/AfxGdi.h"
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

// `text` in `place` with `format`, in `colour` on a transparent background; the context's colour and
// background mode are restored.
inline void DrawShellText(CDC* dc, const CString& text, CRect place, UINT format, COLORREF colour) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(colour);
    dc->DrawText(text, &place, format);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

} // namespace Velmora
