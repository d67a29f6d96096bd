// Icons and cursors from bitmaps, the system icons, and drawing them.
#include "Icons.h"

#include "Objects.h"
#include "PixelOps.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Metrics.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace Velmora {

namespace Ui {

// Null for a stale handle and for a live handle of another kind, so the cast in FindAs is reached
// just with an Icon.
std::shared_ptr<Icon> FindIcon(uint32_t handle) {
    return HandleTable::Instance().FindAs<Icon>(handle, ObjectKind::Icon);
}

namespace {

// The coordinates in DrawSystemIcon are written for this size; changing it alone would leave the
// pictures in the upper left corner or cut them off.
constexpr int kIconSize = 32;

// Draws a system icon with Cairo onto a 32 x 32 transparent picture.
void DrawSystemIcon(cairo_t* cr, WORD id) {
    // The fill keeps the path so that the stroke can draw a rim in 60% of the colour. The stroke
    // then clears the path, so what a case draws next does not join up with the circle.
    auto circle = [&](double r, double g, double b) {
        cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, r * 0.6, g * 0.6, b * 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    cairo_set_source_rgb(cr, 1, 1, 1);
    switch (id) {
    case 32513: // IDI_HAND: a red disc with a white cross
        circle(0.85, 0.1, 0.1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 3.5);
        cairo_move_to(cr, 10, 10);
        cairo_line_to(cr, 22, 22);
        cairo_move_to(cr, 22, 10);
        cairo_line_to(cr, 10, 22);
        cairo_stroke(cr);
        break;
    case 32514: // IDI_QUESTION: a blue disc with a white question mark
        circle(0.2, 0.4, 0.85);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 3.5);
        // Cairo's y axis points down, so the arc runs clockwise from the left, over the top, to 72
        // degrees below the right. The line then leads from there to the stem's foot above the
        // dot.
        cairo_arc(cr, 16, 12, 5, M_PI, 2.4 * M_PI);
        cairo_line_to(cr, 16, 19);
        cairo_stroke(cr);
        cairo_rectangle(cr, 14, 22, 4, 4);
        cairo_fill(cr);
        break;
    case 32515: { // IDI_EXCLAMATION: a yellow triangle with a black mark
        cairo_move_to(cr, 16, 2);
        cairo_line_to(cr, 30, 29);
        cairo_line_to(cr, 2, 29);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.85, 0.1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.5, 0.4, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 14.5, 10, 3, 11);
        cairo_rectangle(cr, 14.5, 23, 3, 3);
        cairo_fill(cr);
        break;
    }
    case 32516: // IDI_ASTERISK: a white disc with a blue i
        circle(1, 1, 1);
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        cairo_rectangle(cr, 14.5, 7, 3, 3);
        cairo_rectangle(cr, 14.5, 12, 3, 13);
        cairo_fill(cr);
        break;
    default: // IDI_APPLICATION, IDI_WINLOGO: a window with a blue caption
        // Half coordinates put a 1 wide line on whole pixels: the left edge at 3.5 covers column 3
        // to 4, so it stays sharp. The caption from x = 4 to 28 then fits exactly inside the
        // frame.
        cairo_rectangle(cr, 3.5, 5.5, 25, 21);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 4, 6, 24, 5);
        cairo_set_source_rgb(cr, 0.04, 0.14, 0.42);
        cairo_fill(cr);
        break;
    }
}

// The picture is drawn by Cairo in premultiplied colour and stored with straight alpha, the form
// DrawIconEx blends. A mask goes with it for drawing that doesn't blend.
std::shared_ptr<Icon> MakeSystemIcon(WORD id) {
    auto icon = std::make_shared<Icon>(0, POINT{kIconSize / 2, kIconSize / 2});
    icon->isIcon = true;
    icon->shared = true;
    icon->width = kIconSize;
    icon->height = kIconSize;
    icon->alpha = true;
    icon->colour.assign(kIconSize * kIconSize, 0);
    icon->mask.assign(kIconSize * kIconSize, 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
    cairo_t* cr = cairo_create(surface);
    DrawSystemIcon(cr, id);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush makes it reach the memory that is read next.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kIconSize; ++y) {
        // The stride is in bytes and may exceed 32 * 4, so rows are found through it and not by
        // pixel count.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < kIconSize; ++x) {
            uint32_t pixel = row[x]; // premultiplied
            uint32_t a = pixel >> 24;
            uint32_t straight = 0;
            // A fully transparent pixel stays 0, which also avoids dividing by zero below.
            if (a) {
                // Divides the alpha out again: a channel of 64 at alpha 128 becomes 64 * 255 / 128
                // = 127. The limit of 255 keeps a channel from spilling into its neighbour.
                auto un = [&](int shift) {
                    return std::min<uint32_t>(((pixel >> shift) & 0xFF) * 255 / a, 255);
                };
                straight = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            }
            icon->colour[static_cast<size_t>(y * kIconSize + x)] = straight;
            // The mask has one bit of meaning, so half-transparent edges are split at 128: from
            // there on the icon covers the screen, below it the screen shows.
            icon->mask[static_cast<size_t>(y * kIconSize + x)] = a >= 128 ? 0 : 1;
        }
    }
    // `data` points into the surface, so the surface must live until the copy is done.
    cairo_surface_destroy(surface);
    return icon;
}

// 32512 and 32517 have no case of their own in DrawSystemIcon and get its default, the window
// picture.
constexpr std::array<WORD, 6> kSystemIcons = {32512, 32513, 32514, 32515, 32516, 32517};

uint32_t SystemIconHandle(size_t index) {
    // The first call makes the whole set, and the language lets one thread do it while others
    // wait. Later calls return the same handles, which stay valid because the icons are marked
    // shared. The index must be below the size of kSystemIcons.
    static std::array<uint32_t, kSystemIcons.size()>* handles = [] {
        auto* made = new std::array<uint32_t, kSystemIcons.size()>;
        for (size_t i = 0; i < kSystemIcons.size(); ++i) {
            (*made)[i] = HandleTable::Instance().Add(MakeSystemIcon(kSystemIcons[i]));
        }
        return made;
    }();
    return (*handles)[index];
}

// The pixels of a bitmap, 0xAARRGGBB top row first (alpha only from a 32-bit DIB section).
std::vector<uint32_t> PixelsOf(const Bitmap& bitmap, int rows) {
    std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.width) * rows);
    PixelBuffer view = bitmap.View();
    bool alpha = bitmap.dib && bitmap.bitCount == 32;
    for (int y = 0; y < rows && y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            pixels[static_cast<size_t>(y) * bitmap.width + x] = ReadPixel(view, x, y, alpha);
        }
    }
    return pixels;
}

} // namespace

} // namespace Ui

namespace Ui {
namespace {
std::atomic<ModulePictureLoader> g_moduleLoader{nullptr};
} // namespace

uint32_t LoadModulePicture(HINSTANCE module, const char16_t* name, bool cursor) {
    // Read once, so the test and the call use the same loader even if SetModulePictureLoader runs
    // in between.
    ModulePictureLoader loader = g_moduleLoader.load();
    return loader && module && name ? loader(module, name, cursor).Value() : 0;
}
} // namespace Ui

void SetModulePictureLoader(ModulePictureLoader loader) {
    Ui::g_moduleLoader.store(loader);
}

// A module's icon comes from the installed loader alone. The system icons answer just to a null
// instance with a numeric name, so a module without the icon fails and does not get a system
// picture of the same number.
HICON LoadIconW(HINSTANCE instance, const char16_t* name) {
    if (instance) {
        if (const uint32_t icon = Ui::LoadModulePicture(instance, name, false)) {
            return HICON(icon);
        }
    }
    if (!instance && IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        for (size_t i = 0; i < Ui::kSystemIcons.size(); ++i) {
            if (Ui::kSystemIcons[i] == id) {
                return HICON(Ui::SystemIconHandle(i));
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return HICON();
}

// Copies the pixels into a new icon, so the caller keeps its bitmaps and may delete them
// afterwards.
HICON CreateIconIndirect(const ICONINFO* info) {
    std::shared_ptr<Ui::Bitmap> mask = info ? Ui::FindBitmap(info->hbmMask) : nullptr;
    std::shared_ptr<Ui::Bitmap> colour = info ? Ui::FindBitmap(info->hbmColor) : nullptr;
    // A null `info` leaves `mask` null, so the test ends there and `info` is not read. A null
    // hbmColor is allowed, but one that names no bitmap is an error.
    if (!mask || (info->hbmColor && !colour)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    int width = mask->width;
    // Without a colour bitmap the mask holds two pictures on top of each other: a 32 x 64 mask
    // makes a 32 x 32 icon.
    int height = colour ? colour->height : mask->height / 2;
    // The mask must have at least as many rows as the colour picture, because the mask loop below
    // reads width * height pixels from it. A taller mask is accepted and its extra rows are
    // unused.
    if (height < 1 || (colour && (colour->width != width || colour->height > mask->height))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    // An icon's hot spot is its centre, whatever the caller gave; the given one counts just for a
    // cursor.
    POINT spot = info->fIcon ? POINT{width / 2, height / 2}
                             : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    auto icon = std::make_shared<Ui::Icon>(0, spot);
    icon->isIcon = info->fIcon != FALSE;
    icon->width = width;
    icon->height = height;
    std::vector<uint32_t> maskPixels = Ui::PixelsOf(*mask, mask->height);
    icon->mask.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < icon->mask.size(); ++i) {
        icon->mask[i] = (maskPixels[i] & 0xFFFFFF) != 0 ? 1 : 0;
    }
    if (colour) {
        icon->colour = Ui::PixelsOf(*colour, height);
    } else {
        // Without a colour bitmap the mask's lower half is the XOR picture, in black and white.
        icon->colour.assign(maskPixels.begin() + static_cast<ptrdiff_t>(width) * height, maskPixels.end());
    }
    // A single pixel with nonzero alpha turns blending on for the whole icon. PixelsOf asks for
    // alpha just from 32-bit DIB sections, so other colour bitmaps are meant to be drawn through
    // the mask.
    icon->alpha =
        std::any_of(icon->colour.begin(), icon->colour.end(), [](uint32_t p) { return (p >> 24) != 0; });
    return HICON(Ui::HandleTable::Instance().Add(icon));
}

// Makes two new bitmaps for each call, which then belong to the caller.
BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    auto icon = Ui::FindIcon(handle.Value());
    if (!icon || !info) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // A system cursor known by number has size 0 and no pixels. It gets 1 x 1 bitmaps, and the
    // copy loop, which uses the icon's real size, writes nothing.
    int width = std::max(icon->width, 1);
    int height = std::max(icon->height, 1);
    *info = ICONINFO{icon->isIcon ? TRUE : FALSE, static_cast<DWORD>(icon->hotSpot.x),
                     static_cast<DWORD>(icon->hotSpot.y), HBITMAP(), HBITMAP()};
    info->hbmMask = CreateBitmap(width, height, 1, 1, nullptr);
    BITMAPINFO header{};
    // The negative height asks for rows from the top down, the order of icon->colour, so one index
    // serves both.
    header.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    info->hbmColor = CreateDIBSection(HDC(), &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto mask = Ui::FindBitmap(info->hbmMask);
    if (!mask || !bits) {
        return FALSE;
    }
    auto* colour = static_cast<uint32_t*>(bits);
    for (int i = 0; i < icon->width * icon->height; ++i) {
        uint8_t value = icon->mask.empty() ? 0 : (icon->mask[static_cast<size_t>(i)] ? 0xFF : 0);
        // Writes three colour bytes at i * 4: the mask bitmap's memory is treated as four bytes a
        // pixel with no gap between rows, although it was created with one bit a pixel.
        std::fill_n(mask->memory + static_cast<ptrdiff_t>(i) * 4, 3, value);
        colour[i] = icon->colour.empty() ? 0 : icon->colour[static_cast<size_t>(i)];
    }
    return TRUE;
}

HICON CopyIcon(HICON handle) {
    auto icon = Ui::FindIcon(handle.Value());
    if (!icon) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return HICON();
    }
    // `shared` is left at false on purpose of the result: a copy of a system icon is an ordinary
    // icon that DestroyIcon removes.
    auto copy = std::make_shared<Ui::Icon>(icon->systemId, icon->hotSpot);
    copy->isIcon = icon->isIcon;
    copy->width = icon->width;
    copy->height = icon->height;
    copy->colour = icon->colour;
    copy->mask = icon->mask;
    copy->alpha = icon->alpha;
    return HICON(Ui::HandleTable::Instance().Add(copy));
}

BOOL DestroyIcon(HICON handle) {
    auto icon = Ui::FindIcon(handle.Value());
    if (!icon) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // Destroying a shared icon succeeds without effect, since its handle is handed out again by
    // later loads.
    if (!icon->shared) {
        Ui::HandleTable::Instance().Remove(handle.Value());
    }
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH background,
                UINT flags) {
    auto context = Ui::FindDc(dc);
    auto icon = Ui::FindIcon(handle.Value());
    if (!context || !icon) {
        return FALSE;
    }
    // A zero size means the system's size with DI_DEFAULTSIZE, else the icon's own. Both sides are
    // decided separately, so one can be given and the other left 0.
    if (width == 0) {
        width =
            (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->isIcon ? SM_CXICON : SM_CXCURSOR) : icon->width;
    }
    if (height == 0) {
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->isIcon ? SM_CYICON : SM_CYCURSOR)
                                          : icon->height;
    }
    Ui::Observe(*context, u"DrawIconEx", {x, y, width, height, static_cast<int>(flags)});
    // Filled in the caller's coordinates, before the position is turned into device pixels, and
    // also when the icon has no pixels to draw.
    if (background) {
        RECT rect{x, y, x + width, y + height};
        FillRect(dc, &rect, background);
    }
    if (width <= 0 || height <= 0 || icon->colour.empty() || (flags & DI_NORMAL) == 0) {
        return TRUE;
    }
    int left = context->DeviceX(x);
    int top = context->DeviceY(y);
    const PixelBuffer& target = context->target;
    // Blending needs image and mask together. With DI_IMAGE or DI_MASK alone, even an icon with
    // alpha takes the path of raw pictures below.
    bool blend = icon->alpha && (flags & DI_NORMAL) == DI_NORMAL;
    Ui::ForEachClipped(*context, RECT{left, top, left + width, top + height}, [&](const RECT& part) {
        for (int py = part.top; py < part.bottom; ++py) {
            // Samples at the centre of the target pixel. Drawing 32 rows into 16 reads row 1 first
            // and row 31 last; the result stays below icon->height because py - top is below
            // height. The 64-bit product keeps large sizes from overflowing.
            int sy = static_cast<int>((int64_t{py - top} * 2 + 1) * icon->height / (2 * int64_t{height}));
            for (int px = part.left; px < part.right; ++px) {
                int sx = static_cast<int>((int64_t{px - left} * 2 + 1) * icon->width / (2 * int64_t{width}));
                size_t index = static_cast<size_t>(sy) * icon->width + sx;
                uint32_t c = icon->colour[index];
                uint32_t d = Ui::ReadPixel(target, px, py, false);
                uint32_t out = d;
                if (blend) {
                    uint32_t a = c >> 24;
                    out = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        uint32_t sc = (c >> shift) & 0xFF;
                        uint32_t dc2 = (d >> shift) & 0xFF;
                        // The colour is straight, so it is weighted by alpha here; 127 rounds to
                        // nearest. 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128.
                        out |= ((sc * a + dc2 * (255 - a) + 127) / 255) << shift;
                    }
                } else {
                    if (flags & DI_MASK) {
                        // Mask 1 keeps the screen pixel, 0 blacks it out. The XOR that follows
                        // puts the colour on the black, leaves the screen alone where the colour
                        // is black, and inverts it where the colour is white.
                        out &= icon->mask[index] ? 0xFFFFFF : 0;
                    }
                    if (flags & DI_IMAGE) {
                        out = (flags & DI_MASK) ? (out ^ (c & 0xFFFFFF)) : (c & 0xFFFFFF);
                    }
                }
                Ui::StorePixel(target, px, py, out & 0xFFFFFF);
            }
        }
    });
    context->TargetChanged();
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}

} // namespace Velmora
