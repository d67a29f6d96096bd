/*
 * Paints two child windows, a disc gauge and a progress bar, from state that setters store before
 * asking for a repaint. For the gauge, SetUsage keeps the figures, ComputeGaugePies turns them
 * into angles, and FillPie shows pictures through regions built by CreatePieRgn. For the progress
 * view, SetText, SetPercent and a timer change what its OnPaint reads. Both paint the parent's
 * background first and draw through a PictureCache held by reference, which must outlive them.
 */
#include "DiscViews.h"

#include "Mfc/AfxGdi.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"
#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Velmora {
namespace {

// Any n below 2 takes the singular, so 0 gives "0 program". Both formats must hold exactly one %d.
std::u16string Counted(int n, const char* one, const char* many) {
    char text[48];
    std::snprintf(text, sizeof text, n < 2 ? one : many, n);
    return Os::Utf8ToUtf16(text);
}

// The parent's background picture under `window`, over the window's client area.
void DrawBackground(PictureCache& pictures, CWnd& window, HDC dc) {
    CWnd* parent = window.GetParent();
    if (!parent) {
        return;
    }
    CRect place, outer;
    window.GetWindowRect(&place);
    parent->GetClientRect(&outer);
    CPoint corner(0, 0);
    parent->ClientToScreen(&corner);
    // The offset is the parent's corner as seen from this window: a parent at (100, 100) and a
    // window at (130, 150) give (-30, -50), so the picture lines up with the parent's own.
    pictures.Draw(dc, u"Common.Background.png", corner.x - place.left, corner.y - place.top, outer.Width(),
                  outer.Height());
}

// `picture` over the square, limited to the pie (the whole square when `whole`).
void FillPie(PictureCache& pictures, HDC dc, const std::u16string& picture, const RECT& square, double start,
             double sweep, bool whole) {
    const int side = square.right - square.left;
    const HRGN clip = whole ? CreateRectRgnIndirect(&square)
                            : CreatePieRgn(square.left + side / 2, square.top + side / 2, side / 2, start, sweep);
    // An empty sweep gives a null region. Selecting that would lift the clipping and show the
    // whole picture, so stop here.
    if (!clip) {
        return;
    }
    SelectClipRgn(dc, clip);
    pictures.Draw(dc, picture, square.left, square.top, side, side);
    // The DC keeps a copy of the region, so the clipping is lifted separately, or later drawing
    // would stay inside the pie.
    SelectClipRgn(dc, HRGN{});
    DeleteObject(HGDIOBJ(clip));
}

} // namespace

GaugePies ComputeGaugePies(const DiscUsage& usage) {
    GaugePies pies;
    pies.estimate = static_cast<float>(usage.estimate) * 1e-9f;
    pies.used = static_cast<float>(usage.used) * 1e-9f;
    pies.capacity = static_cast<float>(usage.capacity) * 1e-9f;
    // Without a usable disc the gauge assumes an empty one of 4.7 GB, so a selection can still be
    // measured.
    if (usage.mediaType == 0 || usage.mediaType == 9 || usage.mediaStatus == 3 || usage.mediaStatus == 4) {
        pies.used = 0;
        pies.capacity = 4.7f;
    } else if (usage.mediaStatus == 0 || usage.mediaStatus == 2) {
        pies.used = 0;
    }
    // A capacity above 0 is also what makes the divisions below valid. The sizes are already set,
    // so GaugeSizeText works even when no pies are drawn.
    pies.drawn = !usage.cannotFit && pies.capacity > 0;
    if (!pies.drawn) {
        return pies;
    }
    const double c = pies.capacity, u = pies.used, e = pies.estimate;
    // The estimate runs clockwise and the used part counter-clockwise from the same point, so they
    // meet only when the disc is full.
    pies.estimateSweep = -(e / c * 360.0);
    pies.usedSweep = u / c * 360.0;
    const double rest = c - u - e;
    // The overflow is the overlap of the two pies, swept back clockwise from the used pie's end.
    // With 4.7 capacity, 2 used and 3 estimated, rest is -0.3: it starts at about 243.2 degrees
    // and sweeps about -23.
    if (rest < 0) {
        pies.overflow = true;
        pies.overflowStart = 90.0 + u / c * 360.0;
        pies.overflowSweep = rest / c * 360.0;
        // True once the excess is larger than the disc itself, when the sweep would pass a full
        // turn: capacity 4.7, nothing used and 10 estimated leave -5.3, and -5.3 + 4.7 is below 0.
        pies.overflowWhole = rest + c < 0;
    }
    return pies;
}

std::u16string GaugeCountText(int count) {
    return Counted(count, "%d program", "%d programs");
}

std::u16string GaugeDurationText(int64_t seconds) {
    // Whole days are taken off the hours and whole hours off the minutes: 90000 seconds are 25
    // hours, less 24, giving "1 hour 0 minute".
    const int hours = static_cast<int>(seconds / 3600 - 24 * (seconds / 86400));
    const int minutes = static_cast<int>(seconds / 60 - 60 * (seconds / 3600));
    return Counted(hours, "%d hour", "%d hours") + u" " + Counted(minutes, "%d minute", "%d minutes");
}

std::u16string GaugeSizeText(const GaugePies& pies) {
    char text[64];
    std::snprintf(text, sizeof text, "%01.01f / %01.01f GB", static_cast<double>(pies.used + pies.estimate),
                  static_cast<double>(pies.capacity));
    return Os::Utf8ToUtf16(text);
}

HRGN CreatePieRgn(int centreX, int centreY, int radius, double startDegrees, double sweepDegrees) {
    if (sweepDegrees == 0) {
        return HRGN{};
    }
    // At least one step, so a sweep below one degree still has two arc points. A sweep of -22.98
    // takes 23 steps, hence 24 arc points plus the centre.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepDegrees))));
    std::vector<POINT> points{{centreX, centreY}};
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    for (int i = 0; i <= steps; ++i) {
        const double angle = (startDegrees + sweepDegrees * i / steps) * kRadians;
        points.push_back({static_cast<LONG>(std::lround(centreX + radius * std::cos(angle))),
                          static_cast<LONG>(std::lround(centreY - radius * std::sin(angle)))});
    }
    // Winding fill keeps the area solid where a sweep beyond 360 degrees runs over itself.
    return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
}

BEGIN_MESSAGE_MAP(CDVDInfoStatic, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CDVDInfoStatic::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(AfxRegisterWndClass(0), u"DVDinfo", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CDVDInfoStatic::SetUsage(const DiscUsage& usage) {
    m_usage = usage;
    // Usage may be set before Create; it is then just stored for the first paint.
    if (m_hWnd) {
        Invalidate(FALSE);
    }
}

void CDVDInfoStatic::OnPaint() {
    CPaintDC paint(this);
    const HDC dc = paint.m_hDC;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // OnEraseBkgnd erases nothing, so the background has to go down before everything else.
    DrawBackground(m_pictures, *this, dc);
    const int side = std::min(w / 2, h / 2);
    const RECT square{0, h - side, side, h};
    m_pictures.Draw(dc, m_usage.cannotFit ? u"disc_cannot.png" : u"disc_base.png", 0, h - side, side, side);
    const GaugePies pies = ComputeGaugePies(m_usage);
    if (pies.drawn) {
        // Later pictures cover earlier ones, so the overflow must come last to show over the two
        // pies it overlaps.
        FillPie(m_pictures, dc, u"disc_tobe.png", square, 90, pies.estimateSweep, false);
        FillPie(m_pictures, dc, u"disc_used.png", square, 90, pies.usedSweep, false);
        if (pies.overflow) {
            FillPie(m_pictures, dc, u"disc_used2.png", square, pies.overflowStart, pies.overflowSweep,
                    pies.overflowWhole);
        }
    }
    const std::u16string selected =
        u"Selected:\n" + GaugeCountText(m_usage.count) + u"\n" + GaugeDurationText(m_usage.duration);
    DrawSizedText(dc, selected, client, h / 10, RGB(255, 255, 255), DT_LEFT | DT_WORDBREAK);
    // For a client area of 200 by 100 this box starts at (80, 74) and runs to the bottom right
    // corner.
    const RECT sizeBox{w * 40 / 100, h - w * 13 / 100, w, h};
    DrawSizedText(dc, GaugeSizeText(pies), sizeBox, h / 10, RGB(255, 255, 255), DT_LEFT | DT_WORDBREAK);
}

BEGIN_MESSAGE_MAP(CProgressStatic, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CProgressStatic::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(AfxRegisterWndClass(0), u"PROGRESS", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        rect, parent, id);
}

void CProgressStatic::SetText(const std::u16string& text, int mode) {
    m_text = text;
    if (m_hWnd) {
        SetWindowText(text.c_str()); // the step, as the window's text
    }
    // Only a change of mode rewinds the animation, so new text within the same step does not make
    // it jump.
    if (mode != m_mode) {
        m_frame = 0;
    }
    m_mode = mode;
    if (m_hWnd) {
        Invalidate(FALSE);
    }
}

void CProgressStatic::SetPercent(int percent) {
    // The clamp keeps FilledWidth between 0 and the bar's width.
    m_percent = std::clamp(percent, 0, 100);
    if (m_hWnd) {
        Invalidate(FALSE);
    }
}

// Uses the window without checking m_hWnd, so Create must come first. At 500 ms a frame, the four
// frames take two seconds.
void CProgressStatic::StartAnimation() {
    m_timer = SetTimer(kAnimationTimer, 500);
    Invalidate(FALSE);
}

void CProgressStatic::StopAnimation() {
    if (m_timer != 0) {
        KillTimer(kAnimationTimer);
        // Animating() reads this field. The frame number stays, so in modes 1 and 2 the last
        // picture remains, standing still.
        m_timer = 0;
    }
    Invalidate(FALSE);
}

void CProgressStatic::OnTimer(UINT_PTR id) {
    if (id == kAnimationTimer) {
        m_frame = (m_frame + 1) % 4;
        Invalidate(FALSE);
    }
    CWnd::OnTimer(id);
}

void CProgressStatic::OnPaint() {
    CPaintDC paint(this);
    const HDC dc = paint.m_hDC;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    // The layout uses three quarters of the height, leaving room below for the status row. A
    // client height of 100 gives h = 75, with the bar from 25 to 50.
    const int h = client.Height() - client.Height() / 4;
    DrawBackground(m_pictures, *this, dc);
    RECT heading{w * 3 / 100, 0, w + w * 3 / 100, h / 3};
    DrawSizedText(dc, m_heading, heading, h / 4, RGB(255, 255, 255), DT_SINGLELINE | DT_BOTTOM);
    RECT status{w * 11 / 100, h * 3 / 4, w + w * 11 / 100, h / 3 + h * 3 / 4};
    DrawSizedText(dc, m_text, status, h / 4, RGB(165, 215, 250), DT_SINGLELINE | DT_BOTTOM);
    const RECT bar{0, h / 3, w, h - h / 3};
    m_pictures.Draw(dc, u"progress_base.png", bar.left, bar.top, w, bar.bottom - bar.top);
    // Rounded down, so a narrow bar can stay empty at a low percentage: 50 wide at 1 percent gives
    // 0.
    const int filled = FilledWidth(w, m_percent);
    if (filled > 0) {
        const HRGN clip = CreateRectRgn(0, bar.top, filled, bar.bottom);
        SelectClipRgn(dc, clip);
        // Drawn at the bar's full width and cut by the clip, so the picture is uncovered as the
        // percentage grows, not squeezed.
        m_pictures.Draw(dc, u"progress_over.png", bar.left, bar.top, w, bar.bottom - bar.top);
        SelectClipRgn(dc, HRGN{});
        DeleteObject(HGDIOBJ(clip));
    }
    if (m_mode == 1 || m_mode == 2) {
        const std::u16string set = m_mode == 1 ? u"progress_conv_anim" : u"progress_burn_anim";
        const int unit = bar.bottom - bar.top;
        int pw = 0, ph = 0;
        // Frame 1 sets the proportions for the whole set; if it is missing or has no height,
        // nothing is animated.
        if (m_pictures.Size(set + u"1.png", pw, ph) && ph > 0) {
            // Frames 0..3 map to the picture names ending in 1 to 4.
            const std::u16string frame = set + static_cast<char16_t>(u'1' + m_frame) + u".png";
            m_pictures.Draw(dc, frame, w * 3 / 100, bar.top + unit * 130 / 100, unit * pw / ph, unit);
        }
    }
}

} // namespace Velmora
