// A tour of the UI runtime: a framed window drawn with shapes, edges, icons, a halftone-stretched DIB
// section and a region clip; a layered window laid over it at an alpha; a window cut to an ellipse.
//
//   ui_tour                    shows them on SDL2 (with a display) until the main window closes
//   ui_tour --snapshots DIR    draws them headless and writes DIR/ui_tour_*.png, one a window and
//                              one of the screen
//
// scripts/ui-screenshot.sh runs it under Xvfb and keeps the last frame.
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// RegisterClasses and MakeWindows both use these two names, so a window is found by the class
// registered under the same constant.
constexpr const char16_t* kMainClass = u"UiTourMain";
constexpr const char16_t* kPlainClass = u"UiTourPlain";

// The box is 200 x 18 and DrawTextW clips to it, so a longer text is cut off. The transparent mode
// and the text colour stay set in the DC afterwards.
void Label(HDC dc, int x, int y, const char16_t* text) {
    RECT box{x, y, x + 200, y + 18};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(32, 32, 48));
    DrawTextW(dc, text, -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void DrawShapes(HDC dc) {
    Label(dc, 20, 12, u"Shapes");
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(40, 90, 200));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(20, 40, 120));
    // The first brush and pen selected hand back the DC's own, which are kept for the restore at
    // the end; the gold brush's later selection returns only the hatch, so that result is dropped.
    HGDIOBJ oldBrush = SelectObject(dc, HGDIOBJ(hatch));
    HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));
    Ellipse(dc, 20, 36, 120, 116);
    RoundRect(dc, 140, 36, 250, 116, 24, 24);
    POINT star[] = {{320, 36},  {336, 84},  {384, 84},  {346, 108}, {360, 150},
                    {320, 124}, {280, 150}, {294, 108}, {256, 84},  {304, 84}};
    SetPolyFillMode(dc, WINDING);
    HBRUSH gold = CreateSolidBrush(RGB(240, 190, 40));
    SelectObject(dc, HGDIOBJ(gold));
    // The 10 is the number of points in star and must change with it; Polygon joins the last point
    // to the first itself.
    Polygon(dc, star, 10);
    MoveToEx(dc, 400, 40, nullptr);
    for (int i = 1; i <= 6; ++i) {
        // Odd steps go down and even ones up: i = 1 draws to (424, 110), i = 2 to (448, 40), and
        // the zigzag ends at (544, 40).
        LineTo(dc, 400 + i * 24, i % 2 ? 110 : 40);
    }
    // The old brush and pen go back first, because a GDI object must not be deleted while a DC
    // still has it selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(HGDIOBJ(hatch));
    DeleteObject(HGDIOBJ(gold));
    DeleteObject(HGDIOBJ(pen));
}

void DrawEdges(HDC dc) {
    Label(dc, 20, 164, u"Edges and focus");
    const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_BUMP, EDGE_ETCHED};
    for (int i = 0; i < 4; ++i) {
        // Each box is 80 wide at a step of 90: the first spans 20 to 100, the last 290 to 370,
        // which leaves 10 before the focus rectangle at 380.
        RECT box{20 + i * 90, 188, 100 + i * 90, 236};
        DrawEdge(dc, &box, edges[i], BF_RECT | BF_MIDDLE);
    }
    RECT focus{380, 188, 520, 236};
    DrawFocusRect(dc, &focus);
    Label(dc, 392, 204, u"Focus");
}

void DrawIcons(HDC dc) {
    Label(dc, 20, 252, u"Icons");
    const char16_t* icons[] = {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR, IDI_QUESTION};
    for (int i = 0; i < 5; ++i) {
        // A null instance asks for the system's own icons, which are shared and therefore not
        // destroyed here.
        DrawIconEx(dc, 20 + i * 48, 276, LoadIconW(nullptr, icons[i]), 32, 32, 0, HBRUSH(), DI_NORMAL);
    }
}

// A 16 x 16 colour ramp in a 32-bit DIB section, stretched six times with HALFTONE.
void DrawHalftone(HDC dc) {
    Label(dc, 280, 252, u"Halftone stretch");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    // A negative height makes the rows run top-down, so y = 0 in the loop below is the top row; a
    // positive one would turn the green ramp upside down.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP ramp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // A pixel is 0x00RRGGBB, and 17 spreads 0..15 over 0..255: x = 15, y = 0 gives
            // 0xFF0060. Rows of 32-bit pixels need no padding, hence the plain y * 16 + x.
            pixels[y * 16 + x] =
                (static_cast<uint32_t>(x * 17) << 16) | (static_cast<uint32_t>(y * 17) << 8) | 0x60;
        }
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(ramp));
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 280, 276, 96, 96, memory, 0, 0, 16, 16, SRCCOPY);
    // The bitmap is taken out of the memory DC before either is deleted, since a selected bitmap
    // cannot be freed.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(HGDIOBJ(ramp));
}

// Stripes painted through an elliptic clip region.
void DrawRegionClip(HDC dc) {
    Label(dc, 420, 252, u"Region clip");
    HRGN clip = CreateEllipticRgn(420, 276, 560, 372);
    HRGN hole = CreateEllipticRgn(470, 306, 510, 342);
    // The destination may also be a source, so clip itself becomes the ring left when the smaller
    // ellipse, centred on the same point (490, 324), is cut out.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    // Saving the DC lets RestoreDC drop the clip again; otherwise anything painted later in this
    // DC would be confined to the ring.
    SaveDC(dc);
    SelectClipRgn(dc, clip);
    for (int x = 420; x < 560; x += 10) {
        RECT stripe{x, 276, x + 5, 372};
        FillRect(dc, &stripe, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    RestoreDC(dc, -1);
    // SelectClipRgn works on a copy, so both regions are still owned here and have to be deleted.
    DeleteObject(HGDIOBJ(clip));
    DeleteObject(HGDIOBJ(hole));
}

// Nothing is kept between paints: every WM_PAINT draws the whole scene again. BeginPaint and
// EndPaint must enclose it, as they validate the update region; without them WM_PAINT would keep
// coming.
LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        DrawShapes(dc);
        DrawEdges(dc);
        DrawIcons(dc);
        DrawHalftone(dc);
        DrawRegionClip(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        // This ends the message loop in Show, and its 0 becomes the exit code. The plain windows'
        // procedure posts no quit message.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Fills itself with its class brush and writes its title in the middle.
LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint has the background erased with the class brush, so only the text is left to
        // draw.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        char16_t title[64] = {};
        // The 64 includes the terminating null, so a title is cut after 63 characters.
        GetWindowTextW(window, title, 64);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Must succeed before MakeWindows runs. Once a class is registered the system owns its background
// brush, so neither brush is deleted here.
bool RegisterClasses() {
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = MainProcedure;
    main.hbrBackground = CreateSolidBrush(RGB(236, 238, 244));
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.lpszClassName = kMainClass;
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof plain;
    plain.lpfnWndProc = PlainProcedure;
    plain.hbrBackground = CreateSolidBrush(RGB(200, 60, 40));
    plain.hCursor = LoadCursorW(nullptr, IDC_HAND);
    plain.lpszClassName = kPlainClass;
    return RegisterClassExW(&main) && RegisterClassExW(&plain);
}

struct TourWindows {
    HWND main;
    HWND layered;
    HWND region;
};

TourWindows MakeWindows() {
    TourWindows windows;
    windows.main = CreateWindowExW(0, kMainClass, u"Velmora UI tour", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                                   40, 600, 440, HWND(), HMENU(), nullptr, nullptr);
    windows.layered = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, kPlainClass, u"Layered at alpha 160",
                                      WS_POPUP, 520, 300, 260, 120, windows.main, HMENU(), nullptr, nullptr);
    // A layered window is not shown until its attributes are set, so this precedes ShowWindow.
    // Alpha 160 of 255 is about 63 percent opaque; the colour key 0 is ignored because only
    // LWA_ALPHA is given.
    SetLayeredWindowAttributes(windows.layered, 0, 160, LWA_ALPHA);
    ShowWindow(windows.layered, SW_SHOWNOACTIVATE);
    windows.region = CreateWindowExW(WS_EX_TOPMOST, kPlainClass, u"Region", WS_POPUP, 700, 80, 220, 150,
                                     windows.main, HMENU(), nullptr, nullptr);
    // The window takes the region over, so it must not be deleted or used again here. No redraw is
    // asked for, as the window is still hidden.
    SetWindowRgn(windows.region, CreateEllipticRgn(0, 0, 220, 150), FALSE);
    ShowWindow(windows.region, SW_SHOWNOACTIVATE);
    for (HWND window : {windows.main, windows.layered, windows.region}) {
        // UpdateWindow sends WM_PAINT straight to the procedure, so the windows have their
        // contents even in WriteSnapshots, which runs no message loop.
        UpdateWindow(window);
    }
    return windows;
}

int WriteSnapshots(const std::string& folder) {
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    if (!StartUiRuntime(options) || !RegisterClasses()) {
        std::fprintf(stderr, "ui_tour: the UI runtime did not start\n");
        return 1;
    }
    TourWindows windows = MakeWindows();
    struct Shot {
        HWND window;
        const char* name;
    };
    bool written = true;
    // The null window in the last entry selects the snapshot of the whole screen, where the
    // windows appear laid over each other.
    for (const Shot& shot : {Shot{windows.main, "main"}, Shot{windows.layered, "layered"},
                             Shot{windows.region, "region"}, Shot{HWND(), "screen"}}) {
        std::u16string path = Os::Utf8ToUtf16(folder + "/ui_tour_" + shot.name + ".png");
        bool ok = shot.window ? SnapshotWindow(shot.window, path.c_str()) : SnapshotScreen(path.c_str());
        std::printf("%s %s\n", ok ? "wrote" : "could not write", Os::Utf16ToUtf8(path).c_str());
        // A failed picture does not stop the loop: the others are still tried, and the exit code
        // is 1 if one or more failed.
        written &= ok;
    }
    StopUiRuntime();
    return written ? 0 : 1;
}

int Show() {
    UiRuntimeOptions options = UiRuntimeOptionsFromEnvironment();
    if (options.backend != UiBackend::Sdl) {
        std::fprintf(stderr, "ui_tour: no display; use --snapshots DIR or scripts/ui-screenshot.sh\n");
        return 2;
    }
    if (!StartUiRuntime(options) || !RegisterClasses()) {
        std::fprintf(stderr, "ui_tour: the UI runtime did not start\n");
        return 1;
    }
    MakeWindows();
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so testing for more than 0 ends the
    // loop on both.
    while (GetMessageW(&message, HWND(), 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    StopUiRuntime();
    // For WM_QUIT, wParam carries the code passed to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--snapshots") == 0) {
        return WriteSnapshots(argv[2]);
    }
    // Whatever is neither a bare call nor a full --snapshots DIR lands here; --snapshots without a
    // folder makes argc 2 and prints the usage.
    if (argc != 1) {
        std::fprintf(stderr, "usage: ui_tour [--snapshots DIR]\n");
        return 2;
    }
    return Show();
}
