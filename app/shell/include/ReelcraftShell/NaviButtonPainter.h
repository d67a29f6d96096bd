// The painter of the title settings' navigation buttons: tab-like faces stretched from nine-part
// pictures of the resource module, the current page's button from a second set, the caption on top.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"

#include <memory>

class TImage;

namespace Velmora {

class RLQSHELL_API NaviButtonPainter : public TolvaneButtonPainter {
public:
    // Loads the eight pictures from the current resource module: normal 167, hot and down 166,
    // disabled 172; the current page's normal 169, hot 168, down 171, disabled 172.
    NaviButtonPainter();
    ~NaviButtonPainter() override;
    NaviButtonPainter(const NaviButtonPainter&) = delete;
    NaviButtonPainter& operator=(const NaviButtonPainter&) = delete;

    // Non-zero: the button is the current page's (the second set of pictures).
    void SetActiveIndex(int active) { m_active = active; }
    bool HasPicture(int index) const;

    void DrawNormal(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDown(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawHot(CDC* dc, const CRect& client, const CString& caption) override;
    void DrawDisable(CDC* dc, const CRect& client, const CString& caption) override;

    static constexpr UINT kPictureIds[8] = {167, 166, 166, 172, 169, 168, 171, 172};
    // The nine parts: columns 7, 1, 2 and rows 2, 1, 2 pixels.
    static constexpr int kLeft = 7, kMiddleWidth = 1, kRight = 2, kTop = 2, kMiddleHeight = 1, kBottom = 2;

private:
    void Draw(CDC* dc, const CRect& client, const CString& caption, int state, COLORREF colour, int shift);

    std::unique_ptr<TImage> m_pictures[8];
    int m_active = 0;
};

} // namespace Velmora
