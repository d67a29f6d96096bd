// The picker's check boxes and radio buttons: a system button that keeps its behaviour (the check
// state, the clicks) and is painted by the picker from a twelve-frame strip (unchecked, checked,
// indeterminate; each normal, pressed, disabled, hover), with an orange band under the text while
// focused. The colours are fixed values, not names of the scheme.
#pragma once

#include "Mfc/AfxCtrls.h"

#include <memory>

class TImage;

namespace Velmora {

class PKRCheckPainter {
public:
    static constexpr int kFrames = 12;
    static constexpr COLORREF kFocusColour = RGB(229, 154, 44);

    // Kind 0 takes bitmap 250 of the current resource module, kind 1 bitmap 251.
    explicit PKRCheckPainter(int kind = 0);
    virtual ~PKRCheckPainter();
    virtual void FillBackground(HDC dc, const RECT& rect, int frame);
    // Frame `frame` scaled into `rect` (an empty width or height: the frame's own); nothing for 12 or more.
    virtual void DrawBox(HDC dc, const RECT& rect, int frame);
    virtual void DrawText(HDC dc, RECT* rect, const char16_t* text, UINT format, int frame);
    virtual void FillFocus(HDC dc, const RECT& rect);
    virtual void SetStrip(const TImage* image);
    int GetKind() const { return m_kind; }
    bool HasStrip() const { return m_strip != nullptr; }
    COLORREF BackgroundColour() const;

private:
    std::unique_ptr<TImage> m_strip;
    int m_frameHeight = 0;
    int m_kind;
};

class PKRCheckButton : public CButton {
public:
    static constexpr int kGap = 2;
    static constexpr int kBoxWidth = 20;
    static constexpr int kBoxHeight = 16;

    PKRCheckButton();
    BOOL Create(const char16_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void GetFocusRect(HDC dc, const RECT& client, RECT* out);
    virtual void CalcTextRect(HDC dc, const RECT& client, RECT* rect);

    // The frame of the strip the button shows now.
    int CurrentFrame() const;
    RECT BoxRect(const RECT& client) const;
    UINT TextFormat() const;
    PKRCheckPainter& GetPainter() { return m_painter; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    // The button's own handling of the message with WS_VISIBLE off, so it paints nothing.
    LRESULT DefaultHidden(UINT message, WPARAM wParam, LPARAM lParam);

    bool m_pressed = false;
    bool m_hover = false;
    PKRCheckPainter m_painter;
};

} // namespace Velmora
