// UIPopupWnd: a small hint in the tooltip's look (its font, background and text colours), sized to its
// text with 2 pixels about it and a one-pixel edge in the text colour. Its text is the window text.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

class RLQSHELL_API UIPopupWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    UIPopupWnd() = default;
    ~UIPopupWnd() override;
    // A hidden tool window owned by `owner` showing `text`.
    BOOL Create(CWnd* owner, const char16_t* text);

    COLORREF GetBackColour() const { return m_back; }
    COLORREF GetTextColour() const { return m_text; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& createStruct) override;
    int OnCreate(CREATESTRUCTW* createStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

private:
    HFONT m_font{};
    COLORREF m_back = 0;
    COLORREF m_text = 0;
};

} // namespace Velmora
