// The runtime's own window frames, in the classic look: their parts for WM_NCHITTEST, their
// painting for WM_NCPAINT and WM_NCACTIVATE, and the press of a caption button.
#include "InputQueue.h"
#include "Objects.h"
#include "PixelOps.h"
#include "Shapes.h"
#include "SystemMetrics.h"
#include "WindowTree.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/NonClientScrollBars.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <array>

namespace Velmora::Ui {

namespace {

// The right and bottom edges are outside, so two adjoining parts never both claim a pixel.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// A default RECT is empty, which is how FrameLayout marks a part the window does not have.
bool Empty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Inflate(RECT rect, int dx, int dy) {
    return RECT{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

enum class Edge { None, Border, Dialog, Thick };

// Where the parts of a frame lie, in window coordinates.
struct FrameLayout {
    // Hit testing and painting both work from this layout, so a part is hit where it is drawn.
    // Parts that are absent keep their empty rectangles.
    Edge edge = Edge::None;
    RECT window{};
    RECT inside{}; // within the outer frame
    bool caption = false;
    bool tool = false;
    RECT captionBand{}; // the caption without its line below
    RECT close{};
    RECT maximise{};
    RECT minimise{};
    RECT help{};
    bool hasClose = false;
    bool hasBoxes = false; // minimise and maximise, one of them maybe greyed
    bool hasHelp = false;
    RECT menu{};
    RECT client{};
    RECT vertical{};   // the vertical scroll bar
    RECT horizontal{}; // the horizontal one
    RECT corner{};
    RECT clientEdge{}; // the area the client edge surrounds
};

// Cuts the window from the outside in: frame, caption, menu, then what surrounds the client area.
// It reads the window's fields without locking, so callers hold the window lock.
FrameLayout LayoutOf(const Window& window) {
    FrameLayout layout;
    DWORD style = window.style;
    DWORD exStyle = window.exStyle;
    layout.window = RECT{0, 0, window.Width(), window.Height()};
    if (style & WS_THICKFRAME) {
        layout.edge = Edge::Thick;
        // A thick frame wins over a dialog frame, and that over a plain border. WS_CAPTION
        // contains WS_DLGFRAME, so a captioned window without WS_THICKFRAME gets the dialog edge.
        layout.inside = Inflate(layout.window, -GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        layout.edge = Edge::Dialog;
        layout.inside =
            Inflate(layout.window, -GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
    } else if (style & WS_BORDER) {
        layout.edge = Edge::Border;
        layout.inside = Inflate(layout.window, -1, -1);
    } else {
        layout.inside = layout.window;
    }
    RECT rest = layout.inside;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for a non-zero result would give
    // a caption to a window that merely has a border.
    layout.caption = (style & WS_CAPTION) == WS_CAPTION;
    layout.tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    if (layout.caption) {
        int height = GetSystemMetrics(layout.tool ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The caption's last row is left to the line below it. With a height of 19 the band has 18
        // rows, and `rest` starts one row after the line.
        layout.captionBand = RECT{rest.left, rest.top, rest.right, rest.top + height - 1};
        rest.top += height;
        layout.hasClose = (style & WS_SYSMENU) != 0;
        // Either style shows both buttons; the one whose style is missing is drawn greyed. The
        // help button takes their place only when neither style is set.
        layout.hasBoxes = layout.hasClose && !layout.tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        layout.hasHelp = layout.hasClose && !layout.tool && !layout.hasBoxes && (exStyle & WS_EX_CONTEXTHELP);
        int buttonWidth = GetSystemMetrics(layout.tool ? SM_CXSMSIZE : SM_CXSIZE);
        int buttonHeight = GetSystemMetrics(layout.tool ? SM_CYSMSIZE : SM_CYSIZE);
        // With a button metric of 18 by 18 and a band whose right is 200 and top is 4, the button
        // spans 182 to 198 across and 6 to 20 down, so it is 16 by 14.
        RECT button{layout.captionBand.right - 2 - (buttonWidth - 2), layout.captionBand.top + 2,
                    layout.captionBand.right - 2, layout.captionBand.top + 2 + buttonHeight - 4};
        if (layout.hasClose) {
            layout.close = button;
            // Moves one slot to the left. In the same example maximise lies at 162 to 178, and
            // minimise touches it at 146 to 162.
            button.left -= buttonWidth + 2;
            button.right -= buttonWidth + 2;
        }
        if (layout.hasBoxes) {
            layout.maximise = button;
            layout.minimise = RECT{button.left - (buttonWidth - 2), button.top, button.left, button.bottom};
        } else if (layout.hasHelp) {
            layout.help = button;
        }
    }
    // For a window without WS_CHILD a non-zero id stands for a menu; for a child it is just the
    // child's number and takes no room.
    bool menu = window.id != 0 && !(style & WS_CHILD);
    if (menu) {
        layout.menu = RECT{rest.left, rest.top, rest.right, rest.top + GetSystemMetrics(SM_CYMENU)};
        rest.top = layout.menu.bottom;
    }
    layout.clientEdge = rest;
    // The client area is taken from the window, not computed here. The bars are placed just
    // outside it, so it must already leave room for them.
    layout.client = window.client;
    RECT bars{window.client.left, window.client.top, window.client.right, window.client.bottom};
    // One metric gives the thickness of both bars. With a client right of 200 and a value of 16,
    // the vertical bar spans 200 to 216.
    int scroll = GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_VSCROLL) {
        layout.vertical = RECT{bars.right, bars.top, bars.right + scroll, bars.bottom};
    }
    if (style & WS_HSCROLL) {
        layout.horizontal = RECT{bars.left, bars.bottom, bars.right, bars.bottom + scroll};
    }
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        layout.corner = RECT{bars.right, bars.bottom, bars.right + scroll, bars.bottom + scroll};
    }
    return layout;
}

// ---- Drawing on a window context ----

void Fill(Dc& dc, const RECT& rect, int colour) {
    if (!Empty(rect)) {
        FillArea(dc, rect, GetSysColor(colour));
    }
}

// The 3D edges, as DrawEdge draws them.
void Edge3d(Dc& dc, RECT rect, UINT edge) {
    if (!Empty(rect)) {
        DrawEdgeDevice(dc, rect, edge, BF_RECT);
    }
}

void RaisedEdge(Dc& dc, const RECT& rect) {
    Edge3d(dc, rect, EDGE_RAISED);
}

void SunkenEdge(Dc& dc, const RECT& rect) {
    Edge3d(dc, rect, EDGE_SUNKEN);
}

// A band of `width` pixels inside `rect`'s edges.
void Band(Dc& dc, const RECT& rect, int width, int colour) {
    // The strips overlap in the corners, which is harmless as they share a colour. A width of 0
    // makes every strip empty, and Fill then draws nothing.
    Fill(dc, RECT{rect.left, rect.top, rect.right, rect.top + width}, colour);
    Fill(dc, RECT{rect.left, rect.bottom - width, rect.right, rect.bottom}, colour);
    Fill(dc, RECT{rect.left, rect.top, rect.left + width, rect.bottom}, colour);
    Fill(dc, RECT{rect.right - width, rect.top, rect.right, rect.bottom}, colour);
}

// Blends each of the three colour bytes separately: from 0 to 200 at step 5 of 10 gives 100. With
// no steps the result is `from`, which avoids a division by zero for a caption one pixel wide.
COLORREF Mix(COLORREF from, COLORREF to, int step, int steps) {
    auto channel = [&](int shift) {
        int a = (from >> shift) & 0xFF;
        int b = (to >> shift) & 0xFF;
        return static_cast<COLORREF>(steps <= 0 ? a : a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

using Glyph = std::array<const char*, 9>;
// Each X is a pixel. Rows fill the array from the start and null entries follow the last row,
// since PutGlyph stops at the first null.
constexpr Glyph kClose = {"XX....XX", ".XX..XX.", "..XXXX..", "...XX...", "..XXXX..",
                          ".XX..XX.", "XX....XX", nullptr,    nullptr};
constexpr Glyph kMaximise = {"XXXXXXXXX", "XXXXXXXXX", "X.......X", "X.......X", "X.......X",
                             "X.......X", "X.......X", "X.......X", "XXXXXXXXX"};
constexpr Glyph kMinimise = {"XXXXXX", "XXXXXX", nullptr, nullptr, nullptr,
                             nullptr,  nullptr,  nullptr, nullptr};
constexpr Glyph kRestore = {"..XXXXXX", "..XXXXXX", "..X....X", "XXXXXX.X", "XXXXXX.X",
                            "X....XXX", "X....X..", "X....X..", "XXXXXX.."};
constexpr Glyph kHelp = {"..XXXX..", ".XX..XX.", ".....XX.", "....XX..", "...XX...",
                         "...XX...", "........", "...XX...", nullptr};

void PutGlyph(Dc& dc, const Glyph& glyph, int x, int y, COLORREF colour) {
    for (size_t row = 0; row < glyph.size() && glyph[row]; ++row) {
        for (int column = 0; glyph[row][column]; ++column) {
            if (glyph[row][column] == 'X') {
                PutPixel(dc, x + column, y + static_cast<int>(row), colour);
            }
        }
    }
}

void CaptionButton(Dc& dc, const RECT& rect, const Glyph& glyph, bool pressed, bool greyed) {
    // Lets Caption pass buttons the window does not have.
    if (Empty(rect)) {
        return;
    }
    Fill(dc, rect, COLOR_BTNFACE);
    if (pressed) {
        SunkenEdge(dc, rect);
    } else {
        RaisedEdge(dc, rect);
    }
    // The glyph is measured from its rows so that it can be centred. An 8 by 7 glyph in a 16 by 14
    // button starts 4 pixels in and 3 down, and one further each way while pressed.
    int width = 0;
    int height = 0;
    for (const char* row : glyph) {
        if (row) {
            width = std::max(width, static_cast<int>(std::char_traits<char>::length(row)));
            ++height;
        }
    }
    // The minimise bar sits low in the button, the others in its middle.
    int x = rect.left + (rect.right - rect.left - width) / 2 + (pressed ? 1 : 0);
    // The minimise glyph is recognised by its address, so callers must pass kMinimise itself; a
    // copy would be centred like the others.
    int y = (&glyph == &kMinimise ? rect.bottom - 5 : rect.top + (rect.bottom - rect.top - height) / 2) +
            (pressed ? 1 : 0);
    if (greyed) {
        // The highlight copy is drawn first, one pixel down and right, and the shadow copy over
        // it, which gives the engraved look of a disabled button.
        PutGlyph(dc, glyph, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        PutGlyph(dc, glyph, x, y, GetSysColor(COLOR_BTNSHADOW));
    } else {
        PutGlyph(dc, glyph, x, y, GetSysColor(COLOR_BTNTEXT));
    }
}

void Caption(HDC handle, Dc& dc, const Window& window, const FrameLayout& layout, bool active) {
    const RECT& band = layout.captionBand;
    COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    int width = band.right - band.left;
    // The gradient is painted one column at a time. Using width - 1 as the number of steps makes
    // the last column exactly the end colour.
    for (int x = 0; x < width; ++x) {
        FillArea(dc, RECT{band.left + x, band.top, band.left + x + 1, band.bottom},
                 Mix(from, to, x, width - 1));
    }
    Fill(dc, RECT{band.left, band.bottom, band.right, band.bottom + 1}, COLOR_3DFACE);
    // The title ends two pixels before the leftmost button present, or before the band's end if
    // there is none.
    int textRight = band.right - 2;
    for (const RECT* button : {&layout.close, &layout.maximise, &layout.minimise, &layout.help}) {
        if (!Empty(*button)) {
            textRight = std::min(textRight, static_cast<int>(button->left) - 2);
        }
    }
    std::u16string text;
    {
        // The title is copied under the lock and drawn after it is released, so drawing never
        // holds the window lock.
        std::lock_guard<std::mutex> guard(Windows().lock);
        text = window.text;
    }
    if (!text.empty()) {
        HGDIOBJ font = SelectObject(handle, HGDIOBJ(CaptionFont(layout.tool)));
        SetTextColor(handle, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        SetBkMode(handle, TRANSPARENT);
        RECT area{band.left + 3, band.top, textRight, band.bottom};
        DrawTextW(handle, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The previous font goes back into the context, so the caption font does not stay selected
        // when the context is released.
        SelectObject(handle, font);
    }
    LRESULT pressed = window.pressedButton;
    // An absent close or help button has an empty rectangle and is skipped by CaptionButton.
    CaptionButton(dc, layout.close, kClose, pressed == HTCLOSE, false);
    if (layout.hasBoxes) {
        // A button shows the restore glyph while the window is already in the state it would lead
        // to.
        bool zoomed = (window.style & WS_MAXIMIZE) != 0;
        CaptionButton(dc, layout.maximise, zoomed ? kRestore : kMaximise, pressed == HTMAXBUTTON,
                      !(window.style & WS_MAXIMIZEBOX));
        CaptionButton(dc, layout.minimise, (window.style & WS_MINIMIZE) ? kRestore : kMinimise,
                      pressed == HTMINBUTTON, !(window.style & WS_MINIMIZEBOX));
    }
    CaptionButton(dc, layout.help, kHelp, pressed == HTHELP, false);
}

// Expects a point outside `inside`. Corners reach along the edges by the given size: with `inside`
// from 4 to 196 and a corner width of 18, a point above it is top left below x 22, top right from
// x 178 and plain top between. The last return is the right edge, the one case left.
LRESULT SizingPart(const RECT& inside, POINT point, int cornerWidth, int cornerHeight) {
    if (point.y < inside.top) {
        return point.x < inside.left + cornerWidth     ? HTTOPLEFT
               : point.x >= inside.right - cornerWidth ? HTTOPRIGHT
                                                       : HTTOP;
    }
    if (point.y >= inside.bottom) {
        return point.x < inside.left + cornerWidth     ? HTBOTTOMLEFT
               : point.x >= inside.right - cornerWidth ? HTBOTTOMRIGHT
                                                       : HTBOTTOM;
    }
    if (point.x < inside.left) {
        return point.y < inside.top + cornerHeight       ? HTTOPLEFT
               : point.y >= inside.bottom - cornerHeight ? HTBOTTOMLEFT
                                                         : HTLEFT;
    }
    return point.y < inside.top + cornerHeight       ? HTTOPRIGHT
           : point.y >= inside.bottom - cornerHeight ? HTBOTTOMRIGHT
                                                     : HTRIGHT;
}

} // namespace

LRESULT HitTestFrame(const Window& window, POINT screen) {
    FrameLayout layout;
    POINT point{};
    {
        // Layout and origin are read under one lock, so a move in between cannot pair an old
        // position with a new size.
        std::lock_guard<std::mutex> guard(Windows().lock);
        layout = LayoutOf(window);
        POINT origin = ScreenOrigin(window);
        point = POINT{screen.x - origin.x, screen.y - origin.y};
    }
    if (!Contains(layout.window, point)) {
        return HTNOWHERE;
    }
    // A minimised window counts as caption all over, so none of the tests below apply to it.
    if (window.style & WS_MINIMIZE) {
        return HTCAPTION;
    }
    if (!Contains(layout.inside, point)) {
        // A thick frame is the only one that gives sizing codes; dialog and plain borders answer
        // HTBORDER.
        if (layout.edge == Edge::Thick) {
            return SizingPart(layout.inside, point, GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE));
        }
        return HTBORDER;
    }
    // Takes in the line below the band, so there is no dead row between caption and menu or client
    // area.
    if (layout.caption && point.y < layout.captionBand.bottom + 1) {
        for (auto [rect, code] : {std::pair{layout.close, HTCLOSE}, std::pair{layout.maximise, HTMAXBUTTON},
                                  std::pair{layout.minimise, HTMINBUTTON}, std::pair{layout.help, HTHELP}}) {
            // A button takes its whole slot of the caption's height.
            RECT slot{rect.left, layout.captionBand.top, rect.right, layout.captionBand.bottom + 1};
            if (!Empty(rect) && Contains(slot, point)) {
                return code;
            }
        }
        return HTCAPTION;
    }
    if (!Empty(layout.menu) && Contains(layout.menu, point)) {
        return HTMENU;
    }
    if (Contains(layout.client, point)) {
        return HTCLIENT;
    }
    if (!Empty(layout.corner) && Contains(layout.corner, point)) {
        // The corner between the bars acts as a sizing handle when the window can be sized.
        return (window.style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTGROWBOX;
    }
    if (!Empty(layout.vertical) && Contains(layout.vertical, point)) {
        return HTVSCROLL;
    }
    if (!Empty(layout.horizontal) && Contains(layout.horizontal, point)) {
        return HTHSCROLL;
    }
    // What is left is space that belongs to no part, such as the client edge.
    return HTBORDER;
}

void PaintFrame(const std::shared_ptr<Window>& window) {
    HWND handle = HandleOf(*window);
    if (!(window->style & WS_VISIBLE) || window->messageOnly) {
        return;
    }
    FrameLayout layout;
    {
        // The lock must be released before drawing, because Caption takes the same mutex to read
        // the title.
        std::lock_guard<std::mutex> guard(Windows().lock);
        layout = LayoutOf(*window);
    }
    // A window without any frame part returns before a context is fetched.
    if (layout.edge == Edge::None && !layout.caption && Empty(layout.menu) && Empty(layout.vertical) &&
        Empty(layout.horizontal) && !(window->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) {
        return;
    }
    HDC dcHandle = GetWindowDC(handle);
    std::shared_ptr<Dc> dc = FindDc(dcHandle);
    if (!dc) {
        ReleaseDC(handle, dcHandle);
        return;
    }
    // With the client area clipped out, none of the fills below can touch the window's contents,
    // even where a frame rectangle covers it.
    ExcludeClipRect(dcHandle, layout.client.left, layout.client.top, layout.client.right,
                    layout.client.bottom);
    bool active = window->activeFrame;
    switch (layout.edge) {
    case Edge::Thick:
        RaisedEdge(*dc, layout.window);
        // The raised edge takes the two outermost pixels and the band fills the rest: with a frame
        // width of 4 the band is 2 wide.
        Band(*dc, Inflate(layout.window, -2, -2), GetSystemMetrics(SM_CXFRAME) - 2,
             active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        break;
    case Edge::Dialog:
        RaisedEdge(*dc, layout.window);
        Band(*dc, Inflate(layout.window, -2, -2), GetSystemMetrics(SM_CXDLGFRAME) - 2, COLOR_3DFACE);
        break;
    case Edge::Border:
        Band(*dc, layout.window, 1, COLOR_WINDOWFRAME);
        break;
    case Edge::None:
        break;
    }
    if (layout.caption) {
        Caption(dcHandle, *dc, *window, layout, active);
    }
    Fill(*dc, layout.menu, COLOR_MENU);
    if (window->exStyle & WS_EX_CLIENTEDGE) {
        SunkenEdge(*dc, layout.clientEdge);
    } else if (window->exStyle & WS_EX_STATICEDGE) {
        Edge3d(*dc, layout.clientEdge, BDR_SUNKENOUTER);
    }
    // The scroll bars' areas; their arrows and thumbs come with the scroll bar controls.
    Fill(*dc, layout.vertical, COLOR_SCROLLBAR);
    Fill(*dc, layout.horizontal, COLOR_SCROLLBAR);
    // The provider paints over the plain background, so without one the bars remain flat areas.
    // The number passed to Paint is 1 for the vertical bar and 0 for the horizontal.
    if (NonClientScrollBars* bars = GetNonClientScrollBars()) {
        if (!Empty(layout.vertical)) {
            bars->Paint(handle, dcHandle, 1, layout.vertical);
        }
        if (!Empty(layout.horizontal)) {
            bars->Paint(handle, dcHandle, 0, layout.horizontal);
        }
    }
    Fill(*dc, layout.corner, COLOR_BTNFACE);
    ReleaseDC(handle, dcHandle);
}

// Runs a message loop of its own until the button is released or the press is cancelled. True
// means released over the same button; the action itself is left to the caller. The window's
// shared pointer must stay valid throughout, since dispatched messages may destroy the window.
bool TrackCaptionButton(const std::shared_ptr<Window>& window, LRESULT hit) {
    HWND handle = HandleOf(*window);
    // Repaints only when the pressed state changes, so mouse moves within the button cost no
    // painting. A destroyed window is left alone.
    auto show = [&](LRESULT pressed) {
        if (window->pressedButton != pressed && !window->destroyed) {
            window->pressedButton = pressed;
            PaintFrame(window);
        }
    };
    UiLoopScope loop(u"caption button");
    // With the capture, moves and the release reach this thread's window even when the pointer has
    // left it.
    SetCapture(handle);
    show(hit);
    bool over = true;
    for (;;) {
        MSG message;
        if (!GetMessageW(&message, HWND(), 0, 0)) {
            // The quit message is posted again because this loop has consumed it and the outer
            // loop must see it to end as well.
            PostQuitMessage(static_cast<int>(message.wParam));
            over = false;
            break;
        }
        // Losing the capture to another window, or the window's destruction, cancels the press.
        if (GetCapture() != handle || window->destroyed) {
            over = false;
            break;
        }
        if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP) {
            // The button rises when the pointer leaves it and sinks again when it returns, so the
            // position at release decides the result.
            over = HitTestFrame(*window, message.pt) == hit;
            show(over ? hit : 0);
            if (message.message == WM_LBUTTONUP) {
                break;
            }
            // These mouse messages are used up here and not dispatched to the window.
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            over = false;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    show(0);
    // Released only if still held, so a window that has taken the capture meanwhile keeps it.
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    return over && !window->destroyed;
}

} // namespace Velmora::Ui
