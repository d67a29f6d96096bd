// The list view's frames: the tick on the multimedia timer (the runtime's clock), the three fading
// colours, the shared off-screen image and what a frame holds (stripes, borders, group headers, the
// cells, the empty view's message); WM_PAINT copies the frame and outlines a rubber band.
#include "controls/PKRColorScheme.h"
#include "controls/PKRMonitors.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIListViewCtrl.h"
#include "controls/UIRubberBandWnd.h"

#include "browser/PKRViewItem.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "os/MultimediaTimer.h"

#include <algorithm>
#include <memory>

namespace Velmora {

namespace {

void ListPaintFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// Takes full steps while at least `step` is left and single units after that, so the target is
// never overshot: from 250 to 255 with step 3 the values are 253, 254, 255.
int ListPaintStep(int32_t current, int32_t target, int step) {
    const int32_t difference = target - current;
    if (difference == 0) {
        return 0;
    }
    const int32_t size = (difference >= step || difference <= -step) ? step : 1;
    return difference > 0 ? size : -size;
}

std::unique_ptr<TImage>& ListSharedImage() {
    static std::unique_ptr<TImage> image;
    return image;
}

} // namespace

bool UIListViewWnd::Fade::Step(int step) {
    const PKRRGB before = current;
    current.r += ListPaintStep(current.r, target.r, step);
    current.g += ListPaintStep(current.g, target.g, step);
    current.b += ListPaintStep(current.b, target.b, step);
    return !(current == before);
}

// Width and height grow separately and never shrink: a 1920 x 1080 image asked for 800 x 1200
// becomes 1920 x 1200. Growing replaces the image, so a pointer from an earlier call must not be
// kept. The contents belong to whichever view rendered last.
TImage* UIListViewWnd::SharedImage(int width, int height) {
    std::unique_ptr<TImage>& image = ListSharedImage();
    int wantedWidth = std::max(width, image ? image->GetWidth() : 0);
    int wantedHeight = std::max(height, image ? image->GetHeight() : 0);
    if (!image) {
        // Made at the largest monitor's size, then grown to the largest window that asks.
        SIZE monitor{};
        if (PKRGetLargestMonitorSize(&monitor)) {
            wantedWidth = std::max(wantedWidth, static_cast<int>(monitor.cx));
            wantedHeight = std::max(wantedHeight, static_cast<int>(monitor.cy));
        }
    }
    // An empty client area asks for 0 x 0, and the image needs at least one pixel each way.
    wantedWidth = std::max(wantedWidth, 1);
    wantedHeight = std::max(wantedHeight, 1);
    if (!image || image->GetWidth() < wantedWidth || image->GetHeight() < wantedHeight) {
        auto grown = std::make_unique<TImage>();
        // On failure the earlier image is kept, which may be smaller than asked for, or null if
        // there was none. Callers therefore clamp to its size and check for null.
        if (!grown->Create(wantedWidth, wantedHeight, 24)) {
            return image.get();
        }
        if (HDC dc = grown->GetDC()) {
            ListPaintFill(dc, RECT{0, 0, wantedWidth, wantedHeight}, kWhite);
        }
        image = std::move(grown);
    }
    return image.get();
}

void UIListViewWnd::LoadTargetColours() {
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    const char16_t* stripe = u"CR_UIViewStripeColor";
    const char16_t* border = u"CR_UIViewBorderColor";
    const char16_t* group = u"CR_UIViewGroupColor";
    if (m_viewMode == kReport) {
        stripe = u"CR_UIReportViewStripeColor";
        border = u"CR_UIReportViewBorderColor";
        group = u"CR_UIReportViewGruopColor";
    } else if (m_viewMode == kGroups) {
        stripe = u"CR_UIGroupViewStripeColor";
        border = u"CR_UIGruopViewBorderColor";
        group = u"CR_UIGroupViewGroupColor";
    }
    // Only the targets change here; OnTick moves the current colours towards them, which makes a
    // mode change fade. A part whose target is white fades out, as RenderBackground skips it once
    // its colour is white.
    m_stripe.target = PKRRGB(scheme->GetColor(stripe));
    m_border.target = PKRRGB(scheme->GetColor(border));
    m_group.target = PKRRGB(scheme->GetColor(group));
}

// Runs on the timer's thread, so it touches only the atomic flag and the window handle and leaves
// the real work to OnTick on the window's thread.
void UIListViewWnd::TickCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* view = reinterpret_cast<UIListViewWnd*>(user);
    // One tick waits at a time: a slow frame lets none pile up.
    if (!view->m_tickPending.exchange(true)) {
        // If the post fails no OnTick will come to clear the flag, and leaving it set would stop
        // the ticks for good.
        if (!PostMessageW(view->m_tickWindow, kTickMessage, 0, 0)) {
            view->m_tickPending = false;
        }
    }
}

// The window handle is stored before the timer starts because the callback reads it from another
// thread. Call StopTicks before starting again, or the first timer's id is overwritten and it can
// no longer be stopped.
void UIListViewWnd::StartTicks() {
    m_tickWindow = GetSafeHwnd();
    m_tickTimer =
        timeSetEvent(kTickPeriod, 1, &UIListViewWnd::TickCallback, reinterpret_cast<DWORD_PTR>(this),
                     TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
}

// The timer was made with TIME_KILL_SYNCHRONOUS, so no callback runs after timeKillEvent returns.
// The callback holds a raw pointer to the view, which must therefore outlive this call.
void UIListViewWnd::StopTicks() {
    if (m_tickTimer != 0) {
        timeKillEvent(m_tickTimer);
        m_tickTimer = 0;
    }
}

void UIListViewWnd::MarkImageDirty() {
    m_imageDirty = true;
}

void UIListViewWnd::OnTick() {
    // Cleared before the early return below, so that a hidden view goes on receiving ticks and
    // resumes once it is shown.
    m_tickPending = false;
    // A hidden or disabled view neither fades nor moves.
    if (!GetSafeHwnd() || !IsWindowVisible() || !IsWindowEnabled()) {
        return;
    }
    // Each Step stands left of the ||, so all three fades advance on every tick. With `fading`
    // first, short-circuiting would hold back the later ones. The cells' Animate below is ordered
    // the same way.
    bool fading = m_stripe.Step(1);
    fading = m_border.Step(3) || fading;
    fading = m_group.Step(3) || fading;
    bool moved = false;
    for (UIListCell* cell : m_cells) {
        moved = cell->Animate(m_stepper.get(), 0) || moved;
    }
    if (!moved && !m_imageDirty && !fading) {
        return;
    }
    // The last frame has not been painted yet, and RenderFrame would refuse a new one. Keeping the
    // picture dirty makes a later tick try again.
    if (m_rendered) {
        m_imageDirty = true;
        return;
    }
    // Reset before painting, so a change marked while the frame is drawn still leads to another
    // frame.
    m_imageDirty = false;
    // The frame goes to the screen at once: the image is shared with the other views.
    CWnd::Invalidate(FALSE);
    UpdateWindow();
}

// Draws from back to front: white, stripes, column borders, group headers, message. The cells come
// on top in RenderFrame. The view mode is not asked; the faded colours alone decide what shows, so
// the old mode's parts can fade out after a switch.
void UIListViewWnd::RenderBackground(TImage* image) {
    HDC dc = image ? image->GetDC() : HDC();
    if (!dc) {
        return;
    }
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    // Only the client's part of the shared image is ever copied to this window: that part is cleared.
    SelectClipRgn(dc, HRGN());
    RECT client{};
    GetClientRect(&client);
    client.right = std::min(static_cast<int>(client.right), imageWidth);
    client.bottom = std::min(static_cast<int>(client.bottom), imageHeight);
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    ListPaintFill(dc, client, kWhite);
    const CPoint scroll = GetScrollPosition();
    const PKRRGB white(kWhite);
    const size_t columnCount = m_columnModel ? m_columnModel->GetColumnCount() : 0;

    if (!(m_stripe.current == white)) {
        const COLORREF stripe = m_stripe.current.ToColorRef();
        // The sorted column's stripe lies twice as far from white as the others: a component of
        // 245 becomes 2 * 245 - 255 = 235.
        const COLORREF sortStripe = (m_stripe.current * 2.0 - white).ToColorRef();
        for (int row = 0;; ++row) {
            // Even rows are striped down to the client's bottom, whether or not cells reach that
            // far. Scrolled by 40, rows 0 and 1 lie above the view, and row 2 starts at -4 and is
            // drawn in part.
            const int top = row * kReportRowHeight - scroll.y;
            if (top >= client.bottom) {
                break;
            }
            if (top + kReportRowHeight <= 0 || row % 2 != 0) {
                continue;
            }
            int x = -scroll.x;
            for (size_t column = 0; column < columnCount; ++column) {
                const int width = m_columnModel->GetColumnWidth(static_cast<int>(column));
                const bool sorted = static_cast<int>(column) == m_columnModel->GetSortColumn();
                ListPaintFill(dc, RECT{x, top, x + width, top + kReportRowHeight},
                              sorted ? sortStripe : stripe);
                x += width;
            }
            // The stripe goes on to the right edge when the columns together are narrower than the
            // client.
            if (x < client.right) {
                ListPaintFill(dc, RECT{x, top, client.right, top + kReportRowHeight}, stripe);
            }
        }
    }
    if (!(m_border.current == white)) {
        const COLORREF border = m_border.current.ToColorRef();
        // Each border is one pixel wide, just past its column's right edge, and runs the full
        // client height.
        int x = -scroll.x;
        for (size_t column = 0; column < columnCount; ++column) {
            x += m_columnModel->GetColumnWidth(static_cast<int>(column));
            ListPaintFill(dc, RECT{x, 0, x + 1, client.bottom}, border);
        }
    }
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    if (!(m_group.current == white) && !m_cells.empty()) {
        const COLORREF group = m_group.current.ToColorRef();
        const int mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF text = SetTextColor(dc, scheme->GetColor(u"CR_BASIC_BLACK"));
        for (const UIListGroup& each : m_groups) {
            RECT rect = each.rect;
            OffsetRect(&rect, -scroll.x, -scroll.y);
            // Stopping here relies on m_groups being ordered from top to bottom; a group out of
            // order would not be drawn.
            if (rect.top >= client.bottom) {
                break;
            }
            if (rect.bottom <= 0) {
                continue;
            }
            // The title takes the top 21 pixels. Below it, from 22, come a one-pixel rule across
            // the group and a bar 6 pixels wide down its left side, ending 3 pixels above the
            // group's bottom.
            RECT title{rect.left, rect.top, rect.right, rect.top + 21};
            DrawTextW(dc, each.title.c_str(), -1, &title, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
            ListPaintFill(dc, RECT{rect.left, rect.top + 22, rect.left + 6, rect.bottom - 3}, group);
            ListPaintFill(dc, RECT{rect.left, rect.top + 22, rect.right, rect.top + 23}, group);
        }
        SetTextColor(dc, text);
        SetBkMode(dc, mode);
    }
    // Centred in the client, not the content, so it does not scroll. The opaque background keeps
    // stripes from showing through the text.
    if (!m_messageText.empty()) {
        const int mode = SetBkMode(dc, OPAQUE);
        const COLORREF text = SetTextColor(dc, scheme->GetColor(u"CR_BASIC_GRAY"));
        const COLORREF back = SetBkColor(dc, scheme->GetColor(u"CR_BASIC_WHITE"));
        RECT box = client;
        DrawTextW(dc, m_messageText.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkColor(dc, back);
        SetTextColor(dc, text);
        SetBkMode(dc, mode);
    }
    // The device context belongs to the shared image and is used again for later drawing, so the
    // font is put back, as the text colours and modes are above.
    SelectObject(dc, font);
}

void UIListViewWnd::RenderFrame(TImage* image, int width, int height) {
    // One frame per paint: m_rendered stays set until Paint has copied the frame to the window.
    if (m_rendered || !image) {
        return;
    }
    const CPoint scroll = GetScrollPosition();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The cursor is handed to the cells in content coordinates, together with the offset that
    // brings content back to the client.
    cursor.x += scroll.x;
    cursor.y += scroll.y;
    RenderBackground(image);
    const RECT clip{0, 0, std::min(width, image->GetWidth()), std::min(height, image->GetHeight())};
    std::vector<PKRViewItem*> painted;
    for (UIListCell* cell : m_cells) {
        RECT shown = cell->GetCellRect();
        OffsetRect(&shown, -scroll.x, -scroll.y);
        RECT met{};
        if (!IntersectRect(&met, &shown, &clip)) {
            continue;
        }
        if (HDC dc = image->GetDC()) {
            // The clip is set anew for each cell, so that one left over from painting the cell
            // before cannot cut this one off.
            SelectClipRgn(dc, HRGN());
            IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        }
        cell->PaintToImage(image, POINT{-scroll.x, -scroll.y}, clip, cursor, m_mouseDown != 0);
        if (cell->m_content) {
            painted.push_back(cell->m_content);
        }
    }
    // Only cells in view ask for priority, and only those with neither an image nor a request
    // under way. The flag is then cleared, so this happens once per request and not in each frame.
    if (m_thumbnailRequest) {
        for (PKRViewItem* item : painted) {
            if (!item->GetImage() && !item->IsRequestPending()) {
                item->Prioritize();
            }
        }
        m_thumbnailRequest = false;
    }
    m_rendered = true;
}

void UIListViewWnd::Paint(HDC target) {
    RECT client{};
    GetClientRect(&client);
    TImage* image = SharedImage(client.right, client.bottom);
    RenderFrame(image, client.right, client.bottom);
    RECT clip{};
    // Taken before the band's edges are excluded below, so the copy still spans the whole area to
    // be updated.
    GetClipBox(target, &clip);
    if (m_band && !m_single) {
        const CPoint scroll = GetScrollPosition();
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        RECT band{std::min(m_downPoint.x, cursor.x + scroll.x), std::min(m_downPoint.y, cursor.y + scroll.y),
                  std::max(m_downPoint.x, cursor.x + scroll.x), std::max(m_downPoint.y, cursor.y + scroll.y)};
        // The press point is kept in content coordinates, so the band follows scrolling: a press
        // at y 300 in a view scrolled by 250 is drawn from y 50.
        OffsetRect(&band, -scroll.x, -scroll.y);
        const COLORREF edge = PKRColorScheme::GetInstance()->GetColor(u"CR_UIRubberBandSelectionEdgeColor");
        const RECT edges[4] = {RECT{band.left, band.top, band.left + 1, band.bottom + 1},
                               RECT{band.left, band.top, band.right + 1, band.top + 1},
                               RECT{band.right, band.top, band.right + 1, band.bottom + 1},
                               RECT{band.left, band.bottom, band.right + 1, band.bottom + 1}};
        for (const RECT& line : edges) {
            ListPaintFill(target, line, edge);
            // Each edge is drawn straight to the window and then cut from the clip, so the copy
            // below does not paint over it and the outline does not flicker.
            ExcludeClipRect(target, line.left, line.top, line.right, line.bottom);
        }
    }
    if (image) {
        if (HDC source = image->GetDC()) {
            SelectClipRgn(source, HRGN());
            BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, source,
                   clip.left, clip.top, SRCCOPY);
        }
    }
    // Lets RenderFrame draw again; until this is reset, OnTick only marks the picture dirty.
    m_rendered = false;
}

} // namespace Velmora
