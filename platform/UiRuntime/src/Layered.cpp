// Window regions, layered windows, and composing windows onto the screen with them.
#include "UiRuntime/Layered.h"

#include "Objects.h"
#include "PaintState.h"
#include "Runtime.h"
#include "WindowTree.h"

#include "UiRuntime/Painting.h"

#include <algorithm>

namespace Velmora {

namespace Ui {

namespace {

// The window and its shown children, each child cut to its parent's client area.
void ComposePlain(cairo_t* cr, const Window& window, int x, int y) {
    // The surface is painted with its top-left at (x, y) and holds the frame as well, hence the
    // whole width and height. Flushing first makes sure drawing still pending on it is in the
    // pixels that are read.
    if (window.surface) {
        cairo_surface_flush(window.surface.get());
        cairo_set_source_surface(cr, window.surface.get(), x, y);
        cairo_rectangle(cr, x, y, window.Width(), window.Height());
        cairo_fill(cr);
    }
    // The clip to the client area lasts for the children alone: without this save and the restore
    // at the end it would also cut whatever the caller draws next.
    cairo_save(cr);
    // A child's rect counts from its parent's client area. With the window at (100, 50), a client
    // area starting at (8, 30) and a child at (10, 5), the child is drawn at (118, 85).
    int clientX = x + window.client.left;
    int clientY = y + window.client.top;
    cairo_rectangle(cr, clientX, clientY, window.ClientWidth(), window.ClientHeight());
    cairo_clip(cr);
    // Runs from the last child to the first, so the first one in the list is painted last and ends
    // on top.
    for (auto child = window.children.rbegin(); child != window.children.rend(); ++child) {
        const Window& shown = **child;
        // A hidden or minimised child is left out with everything inside it, since its own
        // children are reached only through ComposeWindow.
        if ((shown.style & WS_VISIBLE) && !(shown.style & WS_MINIMIZE)) {
            ComposeWindow(cr, shown, clientX + shown.rect.left, clientY + shown.rect.top);
        }
    }
    cairo_restore(cr);
}

// The style alone is not enough: until attributes are set or a picture is given, the window is
// composed like a plain one. Non-zero layeredFlags serve as the mark that attributes were set.
bool Layered(const Window& window) {
    return (window.exStyle & WS_EX_LAYERED) && (window.layeredFlags || window.layeredPicture);
}

// Clears the alpha (and colour) of the pixels of `key` in a premultiplied picture.
void KeyOut(cairo_surface_t* picture, COLORREF key) {
    // Pixels are read and written directly here, so cairo has to finish its drawing before and be
    // told of the change afterwards.
    cairo_surface_flush(picture);
    uint8_t* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    // A COLORREF keeps red in its lowest byte, an ARGB32 pixel keeps blue there, so the channels
    // are swapped. RGB(255, 0, 128) is 0x8000FF as a COLORREF and 0xFF0080 here.
    uint32_t wanted = (static_cast<uint32_t>(GetRValue(key)) << 16) |
                      (static_cast<uint32_t>(GetGValue(key)) << 8) | GetBValue(key);
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) {
            // Only opaque pixels are compared: in a premultiplied picture the stored colour equals
            // the real one only at full alpha. The colour is zeroed with the alpha, as a colour
            // left behind would still be added to what lies beneath.
            if ((row[x] >> 24) == 0xFF && (row[x] & 0xFFFFFF) == wanted) {
                row[x] = 0;
            }
        }
    }
    cairo_surface_mark_dirty(picture);
}

// The raw ARGB pixel at a point of the picture. Outside the picture it is 0, which
// PointerGoesThrough reads as fully transparent.
uint32_t PicturePixel(const cairo_surface_t* picture, int x, int y) {
    // Cairo's getters take a non-const surface; nothing is changed through it.
    auto* surface = const_cast<cairo_surface_t*>(picture);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface)) {
        return 0;
    }
    const uint8_t* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) *
                                                        cairo_image_surface_get_stride(surface))[x];
}

} // namespace

// Draws a window with its top-left at (x, y) in one of three ways: plain, plain within its shape,
// or layered through a picture in between. It and ComposePlain call each other down the tree, so a
// child may be shaped or layered too.
void ComposeWindow(cairo_t* cr, const Window& window, int x, int y) {
    bool layered = Layered(window);
    if (!layered && !window.shape) {
        ComposePlain(cr, window, x, y);
        return;
    }
    cairo_save(cr);
    if (window.shape) {
        // The rectangles are gathered into one path and clipped to once, which keeps their union;
        // clipping to each in turn would keep only what they share. A shape without rectangles
        // leaves nothing to draw.
        int count = cairo_region_num_rectangles(window.shape);
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(window.shape, i, &r);
            cairo_rectangle(cr, x + r.x, y + r.y, r.width, r.height);
        }
        cairo_clip(cr);
    }
    if (!layered) {
        ComposePlain(cr, window, x, y);
        cairo_restore(cr);
        return;
    }
    // A layered window: its picture (or itself with its children) on a picture of its own, keyed,
    // then laid over what is beneath at its alpha.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(window.Width(), 1),
                                                          std::max(window.Height(), 1));
    cairo_t* inner = cairo_create(picture);
    double alpha = 1;
    bool keyed = false;
    COLORREF key = 0;
    if (window.layeredPicture) {
        // Painted at the top-left without scaling. If the picture is smaller than the window, the
        // rest stays transparent, as a new image surface starts out cleared.
        cairo_set_source_surface(inner, window.layeredPicture.get(), 0, 0);
        cairo_paint(inner);
        // The constant alpha counts only when its flag was given: 128 becomes about 0.5, and
        // without the flag the picture is laid over at 1. The other branch treats the window's
        // attributes the same way.
        alpha = (window.pictureFlags & ULW_ALPHA) ? window.pictureAlpha / 255.0 : 1;
        keyed = (window.pictureFlags & ULW_COLORKEY) != 0;
        key = window.pictureKey;
    } else {
        // The children are drawn into the picture too, so the key and the alpha apply to the
        // window as a whole and overlapping children do not show through each other when it fades.
        ComposePlain(inner, window, 0, 0);
        alpha = (window.layeredFlags & LWA_ALPHA) ? window.layeredAlpha / 255.0 : 1;
        keyed = (window.layeredFlags & LWA_COLORKEY) != 0;
        key = window.colourKey;
    }
    // The drawing context ends before KeyOut goes at the pixels by hand.
    cairo_destroy(inner);
    if (keyed) {
        KeyOut(picture, key);
    }
    cairo_set_source_surface(cr, picture, x, y);
    // This alpha multiplies the one each pixel already has, so keyed pixels stay invisible at any
    // value.
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_destroy(picture);
    cairo_restore(cr);
}

// Tells whether a click at `point`, counted from the window's top-left as the shape is, belongs to
// what lies beneath. The tests go from the shape to the styles to single pixels, and the first
// that decides ends the search.
bool PointerGoesThrough(const Window& window, POINT point) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    if (window.shape && !cairo_region_contains_point(window.shape, point.x, point.y)) {
        return true;
    }
    if (!(window.exStyle & WS_EX_LAYERED)) {
        return false;
    }
    // Reached only for layered windows: without WS_EX_LAYERED the transparent style has no effect
    // here.
    if (window.exStyle & WS_EX_TRANSPARENT) {
        return true;
    }
    if (window.layeredPicture) {
        // With a picture the pixel under the pointer decides: alpha 0 or the key colour lets it
        // through. The constant alpha plays no part, so a picture faded by it alone still takes
        // the pointer.
        uint32_t pixel = PicturePixel(window.layeredPicture.get(), point.x, point.y);
        bool keyed = (window.pictureFlags & ULW_COLORKEY) &&
                     (pixel & 0xFFFFFF) == ((static_cast<uint32_t>(GetRValue(window.pictureKey)) << 16) |
                                            (static_cast<uint32_t>(GetGValue(window.pictureKey)) << 8) |
                                            GetBValue(window.pictureKey));
        return (pixel >> 24) == 0 || keyed;
    }
    // Without a picture only the key colour opens a hole, and it is looked for in the window's own
    // surface, not in its children's.
    if ((window.layeredFlags & LWA_COLORKEY) && window.surface) {
        PixelBuffer pixels = window.Buffer(WindowArea::Whole);
        if (pixels.bits && point.x >= 0 && point.y >= 0 && point.x < pixels.width &&
            point.y < pixels.height) {
            const uint8_t* p = pixels.bits + static_cast<ptrdiff_t>(point.y) * pixels.stride +
                               static_cast<ptrdiff_t>(point.x) * 4;
            // The bytes lie in the order blue, green, red, so they are put back into a COLORREF
            // for the comparison.
            return RGB(p[2], p[1], p[0]) == window.colourKey;
        }
    }
    return false;
}

namespace {

// The window is shown again differently: its frame and client area repaint where asked, the screen
// composes anew.
void LooksChanged(Window& window, bool redraw) {
    // A hidden window has nothing to repaint, but the screen is composed anew either way. Both
    // callers have released the window lock by the time they come here.
    if (redraw && (window.style & WS_VISIBLE)) {
        RedrawWindow(HandleOf(window), nullptr, HRGN(), RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    }
    ScreenChanged();
}

} // namespace

} // namespace Ui

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    // A null region is valid and takes the shape away; a handle that names no region fails before
    // anything is changed.
    std::shared_ptr<Ui::Region> found = region ? Ui::FindRegion(region) : nullptr;
    if (!window || (region && !found)) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        // The shape is a plain cairo pointer owned by the window, so the old one is freed by hand.
        // The new one is a copy, which stays valid when the caller's region goes.
        if (window->shape) {
            cairo_region_destroy(window->shape);
        }
        window->shape = found ? cairo_region_copy(found->region) : nullptr;
    }
    // Reached only on success, so after a failed call the region handle still belongs to the
    // caller.
    if (region) {
        Ui::HandleTable::Instance().Remove(region.Value()); // the system owns it now
    }
    Ui::LooksChanged(*window, redraw);
    return 1;
}

int GetWindowRgn(HWND handle, HRGN region) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    std::shared_ptr<Ui::Region> found = Ui::FindRegion(region);
    if (!window || !found) {
        return ERROR;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // A window without a shape reports ERROR and leaves the caller's region as it was.
    if (!window->shape) {
        return ERROR;
    }
    // The caller's region is replaced by a copy of the shape, so changing it later does not
    // reshape the window.
    cairo_region_destroy(found->region);
    found->region = cairo_region_copy(window->shape);
    return Ui::RegionKind(found->region);
}

BOOL SetLayeredWindowAttributes(HWND handle, COLORREF key, BYTE alpha, DWORD flags) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || !(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        // The top byte is dropped because the pixel comparisons are made on 24 bits.
        window->colourKey = key & 0xFFFFFF;
        window->layeredAlpha = alpha;
        window->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
        // With layeredFlags left at 0, Layered() would take the attributes as never set and
        // GetLayeredWindowAttributes would fail.
        if (!window->layeredFlags) {
            window->layeredFlags = LWA_ALPHA; // set: the window's own painting shows at full alpha
            window->layeredAlpha = 255;
        }
        // A picture wins over the attributes in ComposeWindow, so one from UpdateLayeredWindow
        // must go for these to show.
        window->layeredPicture.reset();
    }
    Ui::LooksChanged(*window, false);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* key, BYTE* alpha, DWORD* flags) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::AnyThread);
    // Fails while a picture from UpdateLayeredWindow is in use, and before any attributes were
    // set, as there are none to report.
    if (!window || !(window->exStyle & WS_EX_LAYERED) || window->layeredPicture || !window->layeredFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    if (key) {
        *key = window->colourKey;
    }
    if (alpha) {
        *alpha = window->layeredAlpha;
    }
    if (flags) {
        *flags = window->layeredFlags;
    }
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND handle, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window || !(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Without a size the window keeps its own, and the picture is made that large. The bounds are
    // checked before the window is moved.
    int width = size ? size->cx : window->Width();
    int height = size ? size->cy : window->Height();
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Whichever of position and size is missing is switched off by its SWP flag, so the value
    // passed in its place has no effect.
    if (position || size) {
        SetWindowPos(handle, HWND(), position ? position->x : window->rect.left,
                     position ? position->y : window->rect.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0u : UINT{SWP_NOMOVE}) |
                         (size ? 0u : UINT{SWP_NOSIZE}));
    }
    std::shared_ptr<Ui::Dc> from = source ? Ui::FindDc(source) : nullptr;
    if (source && !from) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (from) {
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        uint8_t* data = cairo_image_surface_get_data(picture);
        int stride = cairo_image_surface_get_stride(picture);
        // The source's alpha is used only if the blend asks for it, the call blends by alpha and
        // the DC's target has an alpha channel. Otherwise every copied pixel is opaque.
        bool ownAlpha =
            blend && (blend->AlphaFormat & AC_SRC_ALPHA) && (flags & ULW_ALPHA) && from->targetHasAlpha;
        // The source point comes in the DC's logical coordinates and is turned into pixels of its
        // target.
        POINT at = sourcePoint ? from->Device(*sourcePoint) : POINT{0, 0};
        const PixelBuffer& pixels = from->target;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                int sx = at.x + x;
                int sy = at.y + y;
                // Where the source does not reach, the picture becomes transparent instead of
                // reading outside the buffer.
                if (sx < 0 || sy < 0 || sx >= pixels.width || sy >= pixels.height) {
                    row[x] = 0;
                    continue;
                }
                const uint8_t* p = pixels.bits + static_cast<ptrdiff_t>(sy) * pixels.stride +
                                   static_cast<ptrdiff_t>(sx) * (pixels.bitCount / 8);
                uint32_t a = ownAlpha ? p[3] : 0xFF;
                // Premultiplied already: a colour above its alpha is held to it.
                auto channel = [&](uint8_t c) { return std::min<uint32_t>(c, a); };
                // With alpha 128 and blue 200, green 100, red 50, blue is held to 128 and the
                // pixel is 0x80326480.
                row[x] = (a << 24) | (channel(p[2]) << 16) | (channel(p[1]) << 8) | channel(p[0]);
            }
        }
        cairo_surface_mark_dirty(picture);
        // The picture is built without the lock and swapped in under it, so those who compose
        // under the lock never meet a half-copied one. The shared pointer frees the surface it
        // replaces.
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        window->layeredPicture = std::shared_ptr<cairo_surface_t>(picture, cairo_surface_destroy);
    }
    {
        std::lock_guard<std::mutex> guard(Ui::Windows().lock);
        window->pictureFlags = flags;
        window->pictureKey = key & 0xFFFFFF;
        window->pictureAlpha = blend ? blend->SourceConstantAlpha : 255;
        // A call without a source DC keeps the earlier picture and changes only its flags, key and
        // alpha, so there has to be one already.
        if (!window->layeredPicture) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    Ui::ScreenChanged();
    return TRUE;
}

} // namespace Velmora
