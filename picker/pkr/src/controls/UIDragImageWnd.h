// The picture of dragged items that follows the cursor: a half-transparent window (alpha 128) that
// never takes the mouse, with an optional colour left out; without layered windows a child window
// cut to the picture's rows instead. The hot spot is the picture point that sits under the cursor.
#pragma once

#include "Mfc/AfxWin.h"
#include "UiRuntime/Handles.h"

class TImage;

namespace Velmora {

class UIDragImageWnd : public CWnd {
public:
    static constexpr BYTE kAlpha = 128;
    static constexpr COLORREF kNoColourKey = static_cast<COLORREF>(-1);

    // `layered` false stands for a system without layered windows.
    explicit UIDragImageWnd(bool layered = true);
    ~UIDragImageWnd() override;

    // As large as the picture (not owned; 24 bits with a colour key) at (0, 0); hidden until moved
    // and shown by the caller.
    BOOL Create(TImage* picture, CWnd* parent, int hotX, int hotY, COLORREF colourKey);
    // Puts the hot spot on `point`, given in `window`'s client coordinates.
    void MoveTo(CWnd* window, POINT point);
    bool IsLayered() const { return m_setLayered != nullptr; }

    // The region of the picture's rows: per row the span from the first to the last pixel that is not
    // the colour key (the whole row without a key). The caller owns it.
    static HRGN RegionOfPicture(const TImage& picture, COLORREF colourKey);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    using SetLayeredAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);

    SetLayeredAttributes m_setLayered = nullptr;
    TImage* m_picture = nullptr;
    int m_hotX = 0;
    int m_hotY = 0;
    COLORREF m_colourKey = kNoColourKey;
};

} // namespace Velmora
