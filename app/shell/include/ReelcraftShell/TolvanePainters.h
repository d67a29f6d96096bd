// The program's own painters and buttons of the Tolvane look: a button drawn from a bitmap strip, a
// button with a PNG icon beside its caption, an auto-repeat button, a dialog background with white
// header and footer bands, and a group box with only its top line.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

#include <memory>

class TImage;

namespace Velmora {

namespace Reelcraft {
// Sent by TolvaneButtonEx to its parent on every repeat: wParam its control id, lParam 1 once it has
// been held for more than 2000 ms, else 0.
inline constexpr UINT WM_BUTTON_REPEAT = WM_USER + 511; // 1535
} // namespace Reelcraft

// Draws each state from a vertical strip of 8 equal frames (BMP resource): 0 normal, 1 hot, 2 pushed,
// 3 disabled, and 4 to 7 the same while the mode is non-zero. The caption is not drawn.
class RLQSHELL_API TolvaneBitmapButtonPainter : public TolvaneButtonPainter {
public:
    TolvaneBitmapButtonPainter();
    ~TolvaneBitmapButtonPainter() override;
    // Replaces the image by the bitmap resource of the current resource module; none when it fails.
    bool LoadBitmapImage(UINT resourceId);
    void SetMode(int mode) { m_mode = mode; }
    int GetImageWidth() const;
    int GetFrameHeight() const;

    void DrawNormal(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDown(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawHot(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDisable(CDC* dc, const CRect& client, const CString& caption) override;

private:
    void DrawFrame(CDC* dc, const CRect& client, int frame);

    std::unique_ptr<TImage> m_image;
    int m_mode = 0;
};

// The look's state faces without caption, then an icon (PNG resource) and the caption side by side in
// the middle: the icon left of the caption (placement 0) or right of it (1), one pixel lower while
// pushed, faded and with the disabled text colour while disabled.
class RLQSHELL_API TolvaneButtonPainterEx : public TolvaneButtonPainter {
public:
    TolvaneButtonPainterEx();
    ~TolvaneButtonPainterEx() override;
    bool LoadPngImage(UINT resourceId, int placement);

    void DrawNormal(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDown(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawHot(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDisable(CDC* dc, const CRect& client, const CString& caption) override;

private:
    void DrawContent(CDC* dc, const CRect& client, const CString& caption, int offset, bool disabled);

    std::unique_ptr<TImage> m_image;
    int m_placement = 0;
};

// A push button that repeats while held: WM_BUTTON_REPEAT to its parent every 100 ms of the clock
// (10 ms while the pointer is more than 150 pixels above the press point, 200 ms more than 150 below).
class RLQSHELL_API TolvaneButtonEx : public TolvaneButton {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT_PTR kTimerId = 3344;
    int GetInterval() const { return m_interval; }
    bool IsLongPress() const { return m_longPress; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);

private:
    int m_pressX = 0;
    int m_pressY = 0;
    UINT_PTR m_timer = 0;
    DWORD m_pressTime = 0;
    int m_interval = 33;
    bool m_longPress = false;
    bool m_pressed = false;
};

// The look's background, then white bands at the top (the header height set by SetStyle) and at the
// bottom (55 pixels), each edged by a line in the band colour.
class RLQSHELL_API TolvaneDialogPainter3 : public TolvaneDialogPainter {
public:
    void SetStyle(int headerHeight) { m_headerHeight = headerHeight; }
    void DrawClient(CDC* dc, const CRect& client) override;

private:
    int m_headerHeight = 0;
};

// A group box on the disabled background with only a line along the top of its frame; the caption is
// the base's (transparent, in the given place and format).
class RLQSHELL_API TolvaneGroupBoxPainterNoVLine : public AbstractGroupBoxPainter {
public:
    void DrawBackground(CDC* dc, const CRect& client) override;
    void DrawFrame(CDC* dc, const CRect& frame) override;
};

} // namespace Velmora
