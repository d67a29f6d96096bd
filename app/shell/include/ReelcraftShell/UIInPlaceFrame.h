// UIInPlaceFrame: the bordered frame the in-place editor's edit control sits in. It draws only its
// border: the border band in the current pen and brush and two dotted focus rectangles along its
// outer edge.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

namespace Velmora {

class RLQSHELL_API UIInPlaceFrame : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr const char16_t* kTitle = u"UIInPlaceFrame";
    // A hidden child of `parent` (WS_CHILD, WS_CLIPCHILDREN, WS_DLGFRAME), empty, id 0.
    BOOL Create(CWnd* parent);

protected:
    void OnNcPaint();
};

} // namespace Velmora
