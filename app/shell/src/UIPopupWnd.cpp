#include "ReelcraftShell/UIPopupWnd.h"

#include "CommonControls/CommonControlsEx.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(UIPopupWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

UIPopupWnd::~UIPopupWnd() {
    if (m_hWnd) {
        DestroyWindow();
    }
    if (m_font) {
        DeleteObject(HGDIOBJ(m_font));
    }
}

BOOL UIPopupWnd::Create(CWnd* owner, const char16_t* text) {
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), text, WS_CHILD | WS_POPUP, 0, 0, 0, 0,
                    owner ? owner->m_hWnd : HWND{}, HMENU{});
}

BOOL UIPopupWnd::PreCreateWindow(CREATESTRUCTW& createStruct) {
    createStruct.style &= ~WS_CHILD;
    return CWnd::PreCreateWindow(createStruct);
}

int UIPopupWnd::OnCreate(CREATESTRUCTW* createStruct) {
    if (CWnd::OnCreate(createStruct) == -1) {
        return -1;
    }
    // The look of the system's tooltip: a tooltip made for the moment lends its font; its colours are
    // the system's tooltip colours.
    const HWND tip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, m_hWnd, HMENU{}, HINSTANCE{}, nullptr);
    HFONT tipFont(static_cast<uint32_t>(tip ? ::Velmora::SendMessageW(tip, WM_GETFONT, 0, 0) : 0));
    if (!tipFont) {
        tipFont = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    }
    LOGFONTW logical{};
    if (GetObjectW(HGDIOBJ(tipFont), sizeof logical, &logical) > 0) {
        m_font = CreateFontIndirectW(&logical);
    }
    m_back = GetSysColor(COLOR_INFOBK);
    m_text = GetSysColor(COLOR_INFOTEXT);
    if (tip) {
        ::Velmora::DestroyWindow(tip);
    }
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    const HGDIOBJ old = m_font ? dc.SelectObject(HGDIOBJ(m_font)) : HGDIOBJ();
    const CSize extent = dc.GetTextExtent(text);
    if (old) {
        dc.SelectObject(old);
    }
    SetWindowPos(nullptr, 0, 0, extent.cx + 4, extent.cy + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

BOOL UIPopupWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void UIPopupWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_text);
    CRect inside = client;
    inside.DeflateRect(1, 1);
    CString text;
    GetWindowText(text);
    const HGDIOBJ old = m_font ? dc.SelectObject(HGDIOBJ(m_font)) : HGDIOBJ();
    dc.SetTextColor(m_text);
    dc.SetBkColor(m_back);
    ExtTextOutW(dc.m_hDC, 2, 2, ETO_OPAQUE | ETO_CLIPPED, &inside, text, static_cast<UINT>(text.GetLength()),
                nullptr);
    if (old) {
        dc.SelectObject(old);
    }
}

} // namespace Velmora
