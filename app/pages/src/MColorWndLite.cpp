// The palette window of the colour dialog.
#include "ReelcraftPages/MColorWndLite.h"

#include "ReelcraftShell/WindowUtilities.h"

#include "Mfc/AfxGdi.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"

namespace Velmora {
namespace {
// The page colours as RRGGBB, row by row.
constexpr uint32_t kPageColors[MColorWndLite::kPageCount][64] = {
    {
        // page 0
        0x7465DC, 0x5B87F2, 0x62D5AB, 0x5CB66D, 0x7E825B, 0xE5E558, 0xFEBE56, 0xF77B57, 0xD44368, 0xBA56C2,
        0x6D6B57, 0x350C56, 0x3C1C3E, 0x75614B, 0x520000, 0x193522, 0x8054D0, 0x6876E7, 0x1ED899, 0x12E812,
        0x71975E, 0xB1B359, 0xFEE857, 0xFE9356, 0xEF6161, 0xDB54AC, 0x946B6B, 0x6F6F87, 0x124A45, 0x222222,
        0x00007E, 0x5555C3, 0x0000FF, 0x2222CC, 0x18605A, 0x2F8B20, 0x8CBC1C, 0xDECF37, 0xFEAE18, 0xFE7518,
        0xF53F1B, 0xFF0000, 0x7F0000, 0x946B6B, 0x5B3D23, 0x8B6136, 0xBD834A, 0x8A7E72, 0x6C18AF, 0x4618C5,
        0x184B80, 0x187534, 0x5DA21E, 0xBAD41A, 0xB08D0F, 0xFF9218, 0xFA4E19, 0xEF1F1D, 0xEDEDED, 0xCBCBCB,
        0xA9A9A9, 0x878787, 0x777777, 0x555555,
    },
    {
        // page 1
        0xDC0000, 0xFF7700, 0xFFB600, 0xFFFF00, 0xD1FF00, 0x00FF4F, 0x00C900, 0x009F63, 0x0085B3, 0x0075FF,
        0x0000FF, 0x6400FF, 0xA000FF, 0xD600FF, 0xFF00FF, 0xFF005A, 0xEE8484, 0xFFBD84, 0xFFDB84, 0xFFFF84,
        0xE8FF84, 0x84FFAA, 0x84E584, 0x84D1B4, 0x84C4DA, 0x84BCFF, 0x8484FF, 0xB484FF, 0xD184FF, 0xEB84FF,
        0xFF84FF, 0xFF84AF, 0xA53737, 0xBF7B40, 0xBF9A40, 0xBFBF40, 0xA8BF40, 0x40BF67, 0x329632, 0x287759,
        0x2D6F86, 0x407ABF, 0x4040BF, 0x7240BF, 0x8F40BF, 0xAA40BF, 0xBF40BF, 0xBF406D, 0x610000, 0x713500,
        0x715100, 0x717100, 0x5D7100, 0x008523, 0x005900, 0x00462C, 0x003B4F, 0x003471, 0x000071, 0x2C0071,
        0x470071, 0x5E0071, 0x710071, 0x710028,
    },
    {
        // page 2
        0xDC0000, 0xFF7700, 0xFFB600, 0xFFFF00, 0xD1FF00, 0x00FF4F, 0x00C900, 0x009F63, 0x0085B3, 0x0075FF,
        0x0000FF, 0x6400FF, 0xA000FF, 0xD600FF, 0xFF00FF, 0xFF005A, 0xFF003C, 0xFF4900, 0xFF8D00, 0xFFE900,
        0xE9FF00, 0xA2FF00, 0x9DC900, 0x099F00, 0x009D9B, 0x1C8EE3, 0x0059FF, 0x5300FF, 0x7A00FF, 0xB700FF,
        0xE500FF, 0xFF008C, 0xD926D8, 0xD92665, 0xBB2020, 0xD97926, 0xD9A526, 0xD8D926, 0xB8D926, 0x26D95D,
        0x1EAB1E, 0x17875D, 0x1A7798, 0x2678D9, 0x2626D9, 0x6C26D9, 0x9626D9, 0xBC26D9, 0xC626D9, 0xD92688,
        0xD92650, 0xD95926, 0xD98926, 0xD9C926, 0xC9D926, 0x97D926, 0x8CAB1E, 0x1D8717, 0x178583, 0x3989C5,
        0x2664D9, 0x6026D9, 0x7B26D9, 0xA626D9,
    },
    {
        // page 3
        0xF8CCCC, 0xFFE4CC, 0xFFF0CC, 0xFFFFCC, 0xF6FFCC, 0xCCFFDC, 0xCCF4CC, 0xCCECE0, 0xCCE7F0, 0xCCE3FF,
        0xCCCCFF, 0xE0CCFF, 0xECCCFF, 0xF7CCFF, 0xFFCCFF, 0xFFCCDE, 0xFFCCD8, 0xFFDBCC, 0xFFE8CC, 0xFFFBCC,
        0xFBFFCC, 0xECFFCC, 0xEBF4CC, 0xCEECCC, 0xCCEBEB, 0xD2E8F9, 0xCCDEFF, 0xDDCCFF, 0xE4CCFF, 0xF1CCFF,
        0xFACCFF, 0xFFCCE8, 0xF19B9B, 0xFFCA9B, 0xFFE29B, 0xFFFF9B, 0xEDFF9B, 0x9BFFBA, 0x9BEA9B, 0x9BD9C2,
        0x9BCFE1, 0x9BC9FF, 0x9B9BFF, 0xC29BFF, 0xDA9BFF, 0xEF9BFF, 0xFF9BFF, 0xFF9BBE, 0xFF9BB3, 0xFFB89B,
        0xFFD29B, 0xFFF69B, 0xF6FF9B, 0xDBFF9B, 0xD9EA9B, 0x9AD99B, 0x9BD9D8, 0xA6D3F4, 0x9BBEFF, 0xBC9BFF,
        0xCB9BFF, 0xE39BFF, 0xF59BFF, 0xFF9BD2,
    },
    {
        // page 4
        0x9A5E5E, 0xAE8969, 0xAE9A69, 0xAEAE69, 0xA2AE69, 0x69AE7E, 0x588E58, 0x4B7666, 0x517581, 0x6989AE,
        0x6969AE, 0x8469AE, 0x9469AE, 0xA369AE, 0xAE69AE, 0xAE6981, 0xAE6979, 0xAE7D69, 0xAE8F69, 0xAEA869,
        0xA8AE69, 0x95AE69, 0x828E58, 0x4D764B, 0x4A7574, 0x7190A7, 0x6981AE, 0x7F69AE, 0x8A69AE, 0x9A69AE,
        0xA769AE, 0xAE698F, 0x534444, 0x61574F, 0x615C4F, 0x61614F, 0x5E614F, 0x4F6155, 0x3E4C3E, 0x313C38,
        0x374144, 0x4F5761, 0x4F4F61, 0x564F61, 0x5A4F61, 0x5E4F61, 0x614F61, 0x614F55, 0x614F53, 0x61544F,
        0x61594F, 0x615F4F, 0x5F614F, 0x5A614F, 0x494C3E, 0x323C31, 0x303B3B, 0x51595F, 0x4F5561, 0x554F61,
        0x584F61, 0x5C4F61, 0x5F4F61, 0x614F59,
    },
    {
        // page 5
        0x580000, 0x663000, 0x664900, 0x666600, 0x546600, 0x006620, 0x005000, 0x004028, 0x003548, 0x002F66,
        0x000066, 0x280066, 0x400066, 0x560066, 0x660066, 0x660024, 0x660018, 0x661D00, 0x663800, 0x665D00,
        0x5D6600, 0x416600, 0x3F5000, 0x044000, 0x003F3E, 0x0B395B, 0x002466, 0x210066, 0x310066, 0x490066,
        0x5C0066, 0x660038, 0x401440, 0x401423, 0x391212, 0x402814, 0x403314, 0x404014, 0x384014, 0x144021,
        0x123512, 0x102C21, 0x112830, 0x142840, 0x141440, 0x251440, 0x301440, 0x391440, 0x320A36, 0x360A22,
        0x360A14, 0x36160A, 0x36220A, 0x36320A, 0x32360A, 0x26360A, 0x232B08, 0x072206, 0x062121, 0x0E2231,
        0x0A1936, 0x180A36, 0x1F0A36, 0x2A0A36,
    },
    {
        // page 6
        0xFFFFFF, 0xFBFAFA, 0xF2F2F2, 0xEDEDED, 0xDADADA, 0xD5D5D5, 0xC1C1C1, 0xBABABA, 0x959595, 0x8E8E8E,
        0x818181, 0x7B7B7B, 0x707070, 0x626262, 0x414141, 0x353535, 0xFDFDFD, 0xFAFAFA, 0xF0F0F0, 0xE9E9E9,
        0xD9D9D9, 0xD0D0D0, 0xBFBFBF, 0xB2B2B2, 0x919191, 0x8B8B8B, 0x808080, 0x777777, 0x707070, 0x585858,
        0x404040, 0x2B2B2B, 0xFCFDFD, 0xF8F8F8, 0xEFF0EF, 0xE3E3E3, 0xD8D8D8, 0xCACACA, 0xC0BFC0, 0xA7A7A7,
        0x8F9090, 0x878787, 0x807F7F, 0x737373, 0x6E6E6E, 0x4D4D4D, 0x3F3F3F, 0x1D1D1D, 0xFBFCFB, 0xF5F5F5,
        0xEFEFEF, 0xDDDDDD, 0xD8D7D8, 0xC4C4C4, 0xBEBEBE, 0x9D9C9C, 0x8F8F90, 0x848484, 0x7E7E7E, 0x717172,
        0x6A6A6A, 0x454545, 0x3D3D3C, 0x040404,
    },

};

// OnIgnored answers this message with 0 and changes nothing.
constexpr UINT WM_PALETTE_IGNORED = 2085;
} // namespace

// Moving the mouse marks a swatch's corners, pressing the button frames a swatch, dragging moves
// the frame, and releasing the button sends the framed colour to the owner. Marks and frames are
// drawn straight on the window, so a method that moves one must first restore the normal outline
// beneath it. The state behind them is m_hovered, m_selected and m_selectionFrame, where an index
// of -1 means no swatch.
BEGIN_MESSAGE_MAP(MColorWndLite, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_CBN_SELCHANGE(MColorWndLite::IDC_PAGES, &MColorWndLite::OnPageSelected)
ON_MESSAGE(WM_PALETTE_IGNORED, &MColorWndLite::OnIgnored)
END_MESSAGE_MAP()

MColorWndLite::MColorWndLite(CWnd* owner) : m_owner(owner) {}

MColorWndLite::~MColorWndLite() = default;

// The tables hold red in the high byte, while a COLORREF holds it in the low one: 0x112233 becomes
// 0x332211. Neither index is checked here; SetPage keeps both in range.
COLORREF MColorWndLite::PageColor(int page, int index) {
    const uint32_t rgb = kPageColors[page][index];
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Averages each channel with the tint, dropping the remainder: 200 with 101 gives 150.
COLORREF MColorWndLite::Pale(COLORREF colour) {
    return RGB((GetRValue(colour) + GetRValue(kDisabledTint)) / 2,
               (GetGValue(colour) + GetGValue(kDisabledTint)) / 2,
               (GetBValue(colour) + GetBValue(kDisabledTint)) / 2);
}

BOOL MColorWndLite::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

int MColorWndLite::OnCreate(CREATESTRUCTW* create) {
    if (CWnd::OnCreate(create) == -1) {
        return -1;
    }
    // Entries 0 to 63 are the page's grid, 64 is white and 65 is black. SetPage relies on this
    // order, as it recolours the first 64 only.
    m_swatches.clear();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 16; ++column) {
            // Each swatch is 12 pixels wide and high with a step of 13, leaving one pixel for the
            // outline between neighbours. The last one, column 15 and row 3, starts at 200, 79 and
            // ends at 212, 91.
            const int left = 5 + 13 * column;
            const int top = 40 + 13 * row;
            m_swatches.push_back({CRect(left, top, left + 12, top + 12), 0});
        }
    }
    // Runs once the 64 grid entries exist, since SetPage colours only entries already in the list;
    // a page chosen before creation takes effect here.
    SetPage(m_page);
    m_swatches.push_back({CRect(213, 40, 228, 65), RGB(255, 255, 255)});
    m_swatches.push_back({CRect(213, 66, 228, 91), RGB(0, 0, 0)});
    // For a drop-down list the height includes the opened list, so the rectangle may reach over
    // the swatches without covering them while closed.
    m_pages.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST,
                   CRect(5, 2, 230, 117), this, IDC_PAGES);
    m_pages.SendMessage(WM_SETFONT, HFONT(*ATDefaultFont::GetInstance()->GetNormalFont()).Value(), FALSE);
    // The combo does not sort, so the position of each name is the page number that OnPageSelected
    // passes to SetPage.
    for (UINT id = 30050; id <= 30056; ++id) {
        CString name;
        name.LoadString(id);
        m_pages.AddString(name);
    }
    m_pages.SetCurSel(0);
    if (!m_pickingCursor) {
        m_pickingCursor = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_PICKING_CURSOR));
    }
    return 0;
}

// Restoring an outline must use the same colour as OnPaint, so both take it from here.
COLORREF MColorWndLite::OutlineColor() const {
    return IsWindowEnabled() ? RGB(0, 0, 0) : kDisabledTint;
}

HRESULT MColorWndLite::SetPage(int page) {
    // Also catches the -1 that GetCurSel gives when nothing is selected; the old page then stays.
    if (page < 0 || page >= kPageCount) {
        return E_FAIL;
    }
    m_page = page;
    // Without a window there is nothing on screen to restore, and before OnCreate the swatch list
    // is empty, so only the page number is kept.
    if (m_hWnd && m_swatches.size() >= 64) {
        CClientDC dc(this);
        if (m_selected >= 0) {
            DrawOutline(dc, m_selectionFrame, OutlineColor());
            InvalidateRect(&m_selectionFrame, FALSE);
            m_selected = -1;
            m_selectionFrame.SetRectEmpty();
        }
        if (m_hovered >= 0) {
            CRect marks = m_swatches[static_cast<size_t>(m_hovered)].rect;
            marks.InflateRect(1, 1);
            DrawCornerMarks(dc, marks, OutlineColor());
            InvalidateRect(&marks, FALSE);
            m_hovered = -1;
        }
    }
    // The second bound lets this run on an empty list before OnCreate; white and black, at 64 and
    // 65, keep their colours.
    for (int index = 0; index < 64 && static_cast<size_t>(index) < m_swatches.size(); ++index) {
        m_swatches[static_cast<size_t>(index)].colour = PageColor(page, index);
    }
    if (m_hWnd && m_swatches.size() >= 64) {
        const CRect grid(m_swatches[0].rect.left, m_swatches[0].rect.top, m_swatches[63].rect.right,
                         m_swatches[63].rect.bottom);
        InvalidateRect(&grid, FALSE);
    }
    return S_OK;
}

void MColorWndLite::OnPageSelected() {
    SetPage(m_pages.GetCurSel());
    Invalidate(FALSE);
}

// Outline and swatch colours depend on the enabled state, so the whole window is repainted; the
// combo is skipped while it has no window.
void MColorWndLite::EnablePalette(BOOL enable) {
    EnableWindow(enable);
    if (m_pages.m_hWnd) {
        m_pages.EnableWindow(enable);
    }
    Invalidate(FALSE);
}

void MColorWndLite::DrawOutline(CDC& dc, const CRect& rect, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    // Right and bottom lie just outside a CRect, hence the minus 1. For the first swatch, grown to
    // 4, 39, 18, 53, the lines run at x 4 and 17 and at y 39 and 52; the fifth point closes the
    // shape.
    const POINT points[] = {{rect.left, rect.top},
                            {rect.right - 1, rect.top},
                            {rect.right - 1, rect.bottom - 1},
                            {rect.left, rect.bottom - 1},
                            {rect.left, rect.top}};
    Polyline(dc.m_hDC, points, 5);
    dc.SelectObject(old);
}

void MColorWndLite::DrawCornerMarks(CDC& dc, const CRect& rect, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    const int b = rect.bottom;
    // Polyline leaves out the last point of a stroke, so end points lie one pixel further on and
    // each arm is four pixels long: the top left one covers l to l + 3.
    const POINT strokes[4][3] = {{{l, t + 3}, {l, t}, {l + 4, t}},
                                 {{r - 4, t}, {r - 1, t}, {r - 1, t + 4}},
                                 {{r - 1, b - 4}, {r - 1, b - 1}, {r - 5, b - 1}},
                                 {{l + 3, b - 1}, {l, b - 1}, {l, b - 5}}};
    for (const auto& stroke : strokes) {
        Polyline(dc.m_hDC, stroke, 3);
    }
    dc.SelectObject(old);
}

void MColorWndLite::OnPaint() {
    CPaintDC screen(this);
    CRect client;
    GetClientRect(&client);
    // Drawn off screen, then copied in one go.
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(&client, m_background);
    const bool enabled = IsWindowEnabled() != FALSE;
    for (const Swatch& swatch : m_swatches) {
        dc.FillSolidRect(&swatch.rect, enabled ? swatch.colour : Pale(swatch.colour));
    }
    const COLORREF outline = OutlineColor();
    DrawOutline(dc, CRect(4, 39, 213, 92), outline);
    for (const Swatch& swatch : m_swatches) {
        CRect grown = swatch.rect;
        // Growing by 1 puts the line in the gap, where neighbours share it: the right edge of
        // swatch 0 and the left edge of swatch 1 both fall on x 17.
        grown.InflateRect(1, 1);
        DrawOutline(dc, grown, outline);
    }
    screen.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before it is destroyed, and it is destroyed before dc
    // at the end of the method.
    dc.SelectObject(oldBitmap);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL MColorWndLite::OnEraseBkgnd(CDC*) {
    return FALSE;
}

CRect MColorWndLite::HitArea() const {
    // Before OnCreate the list is too short, and the empty rectangle makes the mouse handlers
    // ignore the point.
    if (m_swatches.size() <= static_cast<size_t>(kBlackSwatch)) {
        return CRect();
    }
    return CRect(m_swatches[0].rect.left, m_swatches[0].rect.top, m_swatches[kBlackSwatch].rect.right,
                 m_swatches[kBlackSwatch].rect.bottom);
}

// Gives -1 for the lines between swatches: x 17 belongs to none, while 18 is the first column of
// swatch 1. Callers must test for it before indexing.
int MColorWndLite::SwatchAt(CPoint point) const {
    for (size_t index = 0; index < m_swatches.size(); ++index) {
        if (m_swatches[index].rect.PtInRect(point)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void MColorWndLite::SelectSwatch(CDC& dc, int index) {
    if (index == m_selected) {
        return;
    }
    if (m_selected >= 0) {
        // The old frame is restored before the new one is drawn: adjoining frames share a line,
        // and the other order would wipe part of the new white frame.
        DrawOutline(dc, m_selectionFrame, OutlineColor());
    }
    CRect frame = m_swatches[static_cast<size_t>(index)].rect;
    frame.InflateRect(1, 1);
    DrawOutline(dc, frame, RGB(255, 255, 255));
    m_selectionFrame = frame;
    m_selected = index;
}

// On the selected swatch the white frame covers the marks' pixels, so nothing is restored there.
// m_hovered is left as it is; the caller sets it afterwards.
void MColorWndLite::RemoveHover(CDC& dc) {
    if (m_hovered < 0 || m_hovered == m_selected) {
        return;
    }
    CRect marks = m_swatches[static_cast<size_t>(m_hovered)].rect;
    marks.InflateRect(1, 1);
    DrawCornerMarks(dc, marks, OutlineColor());
    if (m_selected >= 0) {
        CRect near = m_selectionFrame;
        near.InflateRect(3, 3);
        CRect touched;
        // Removing marks beside the selected swatch overwrites the shared line, so the white frame
        // is drawn again. Marks on swatch 0 span x 4 to 17 and a frame on swatch 1 starts at 17,
        // so they meet there.
        if (touched.IntersectRect(marks, near)) {
            DrawOutline(dc, m_selectionFrame, RGB(255, 255, 255));
        }
    }
}

void MColorWndLite::OnMouseMove(UINT flags, CPoint point) {
    if (!HitArea().PtInRect(point)) {
        // Mode 0 makes OnSetCursor show the arrow, mode 1 the picking cursor.
        m_cursorMode = 0;
        CWnd::OnMouseMove(flags, point);
        return;
    }
    const int index = SwatchAt(point);
    if (index < 0) {
        m_cursorMode = 0;
        return;
    }
    m_cursorMode = 1;
    // Set directly because Windows sends no WM_SETCURSOR while the mouse is captured, as it is
    // during a drag.
    SetCursor(m_pickingCursor);
    CClientDC dc(this);
    if (m_dragging) {
        SelectSwatch(dc, index);
        return;
    }
    if (index != m_hovered) {
        RemoveHover(dc);
        CRect marks = m_swatches[static_cast<size_t>(index)].rect;
        marks.InflateRect(1, 1);
        DrawCornerMarks(dc, marks, RGB(255, 255, 255));
        m_hovered = index;
    }
    // Started once and left running until OnTimer finds the pointer gone, as no mouse move arrives
    // after it leaves the window.
    if (m_hoverTimer == 0) {
        m_hoverTimer = SetTimer(kHoverTimer, kHoverPeriodMs, nullptr);
    }
}

void MColorWndLite::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        CWnd::OnTimer(id);
        return;
    }
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (CRect(5, 40, 230, 77).PtInRect(cursor)) {
        return;
    }
    KillTimer(kHoverTimer);
    m_hoverTimer = 0;
    if (m_hovered >= 0 && m_hovered != m_selected) {
        CClientDC dc(this);
        RemoveHover(dc);
        m_hovered = -1;
    }
}

void MColorWndLite::OnLButtonDown(UINT, CPoint point) {
    if (!HitArea().PtInRect(point)) {
        return;
    }
    const int index = SwatchAt(point);
    if (index < 0) {
        return;
    }
    // The capture brings the button release here even when it happens outside the window;
    // OnLButtonUp gives it back.
    SetCapture();
    m_dragging = true;
    CClientDC dc(this);
    SelectSwatch(dc, index);
}

void MColorWndLite::OnLButtonUp(UINT flags, CPoint point) {
    // A drag that ends between swatches or outside still reports the last framed one, since
    // OnMouseMove leaves the selection alone there. A release without a press on a swatch reports
    // nothing.
    if (m_dragging && m_selected >= 0) {
        CRect frame = m_swatches[static_cast<size_t>(m_selected)].rect;
        frame.InflateRect(1, 1);
        m_selectionFrame = frame;
        m_lastPicked = m_swatches[static_cast<size_t>(m_selected)].colour;
        if (m_owner && m_owner->m_hWnd) {
            // SendMessage returns only when the owner has handled the colour, so m_lastPicked is
            // set before it.
            m_owner->SendMessage(WM_PALETTE_COLOR, 0, static_cast<LPARAM>(m_lastPicked));
        }
        m_dragging = false;
        const CRect label(5, 3, 63, 20);
        InvalidateRect(&label, FALSE);
    }
    m_dragging = false;
    ReleaseCapture();
    CWnd::OnLButtonUp(flags, point);
}

BOOL MColorWndLite::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (m_cursorMode == 0) {
        SetCursor(LoadCursorW(HINSTANCE(), IDC_ARROW));
        return TRUE;
    }
    if (m_cursorMode == 1) {
        SetCursor(m_pickingCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void MColorWndLite::OnDestroy() {
    CWnd::OnDestroy();
    if (m_pickingCursor) {
        DestroyCursor(m_pickingCursor);
        m_pickingCursor = HCURSOR();
    }
}

LRESULT MColorWndLite::OnIgnored(WPARAM, LPARAM) {
    return 0;
}

} // namespace Velmora
