// The capture monitor window.
#include "ReelcraftPages/CaptureMonitorWnd.h"

#include "DataPictures.h"

#include "ReelcraftShell/WindowUtilities.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"

namespace Velmora {
namespace {

// Paints the capture monitor: solid blue while `tapeReady` is set, else the camera background,
// with an optional status text on top. OnCreate loads the background once, and the status setters
// ask for a repaint that OnPaint carries out.
constexpr COLORREF kTapeReady = RGB(0, 0, 255);
constexpr COLORREF kStatusColour = RGB(95, 98, 102);

} // namespace

BEGIN_MESSAGE_MAP(CaptureMonitorWnd, CWnd)
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CaptureMonitorWnd::CaptureMonitorWnd() = default;
CaptureMonitorWnd::~CaptureMonitorWnd() = default;

BOOL CaptureMonitorWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    // A child window needs a parent; without one the window is made as a top-level window.
    const DWORD child = parent ? static_cast<DWORD>(WS_CHILD) : DWORD{0};
    return CWnd::Create(nullptr, u"CaptureMonitorWnd", WS_VISIBLE | WS_CLIPCHILDREN | child, rect, parent,
                        id);
}

int CaptureMonitorWnd::OnCreate(CREATESTRUCTW*) {
    // Default handling runs first, and -1 makes the creation fail before the picture is loaded.
    if (Default() == -1) {
        return -1;
    }
    m_background = LoadCameraBackground();
    return 0;
}

void CaptureMonitorWnd::SetStatusText(const CString& text) {
    m_statusText = text;
    Invalidate(TRUE);
}

void CaptureMonitorWnd::ClearStatusText() {
    m_statusText.Empty();
    Invalidate(TRUE);
}

BOOL CaptureMonitorWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CaptureMonitorWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (tapeReady) {
        dc.FillSolidRect(&client, kTapeReady);
    } else if (m_background) {
        m_background->Stretch(dc.m_hDC, 0, 0, client.Width(), client.Height(), SRCCOPY);
    }
    if (m_statusText.IsEmpty()) {
        return;
    }
    const int width = client.Width(), height = client.Height();
    // The text box is laid out on a 320 by 240 grid and scaled: a 640 by 480 window gives 28, 66,
    // 612, 282. Multiplying before dividing matters, as 14 / 320 alone is 0 in integers.
    CRect place(width * 14 / 320, height * 33 / 240, width * 306 / 320, height * 141 / 240);
    CFont* old = dc.SelectObject(ATDefaultFont::GetInstance()->GetNormalFont());
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF colour = dc.SetTextColor(kStatusColour);
    // DT_NOPREFIX shows an "&" in the text as it is instead of underlining the next letter.
    dc.DrawText(m_statusText.GetString(), m_statusText.GetLength(), &place,
                DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SetTextColor(colour);
    dc.SetBkMode(mode);
    // The shared font must be out of the device context before `dc` is destroyed at the end.
    dc.SelectObject(old);
}

} // namespace Velmora
