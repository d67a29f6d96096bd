// The framed static control of the dialogs whose window is the parent of a small scene stage: a
// one-pixel frame of RGB(170, 177, 187) around white; the stage's item windows draw over it.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxCtrls.h"

namespace Velmora {

class RLQPAGES_API DlgThumbnailViewer : public CStatic {
    DECLARE_DYNAMIC(DlgThumbnailViewer)
public:
    static constexpr COLORREF kFrameColour = RGB(170, 177, 187);

    DlgThumbnailViewer() = default;
    ~DlgThumbnailViewer() override = default;

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};

} // namespace Velmora
