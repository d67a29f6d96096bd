// The capture page's monitor: the input's live picture is drawn into it by the capture core; without
// one it shows the camcorder background and the page's status text, or pure blue while the tape is
// ready.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"

#include <memory>

class TImage;

namespace Velmora {

class RLQPAGES_API CaptureMonitorWnd : public CWnd {
public:
    CaptureMonitorWnd();
    ~CaptureMonitorWnd() override;

    // A window named "CaptureMonitorWnd" of the framework's plain class, WS_VISIBLE and
    // WS_CLIPCHILDREN (with WS_CHILD under a parent).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetStatusText(const CString& text);
    void ClearStatusText();
    const CString& GetStatusText() const { return m_statusText; }

    bool tapeReady = false;

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<TImage> m_background;
    CString m_statusText;
};

} // namespace Velmora
