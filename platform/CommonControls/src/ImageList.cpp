// Image lists: each image kept as premultiplied 32-bit pixels, its mask as alpha, drawn by blending;
// the drag image a layered, click-through window.
#include "CommonControls/ImageList.h"

#include "ControlsInternal.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Metrics.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace Velmora {

// Turns bitmaps and icons into cells of one fixed size and draws them back through alpha blending.
// A handle is the address of this struct; creation enters it in g_lists, destruction takes it out,
// and the entry points given a handle look it up there before using it. Adding cuts a bitmap into
// cells, while drawing runs from Styled, which works on a copy of the cell, through a temporary
// Picture to AlphaBlend. Dragging shares the single g_drag: ImageList_BeginDrag fills it,
// ImageList_DragEnter creates or shows the window, ImageList_DragMove needs that window,
// ImageList_DragLeave hides it and ImageList_EndDrag resets everything.
struct ImageListTag {
    int width = 0;
    int height = 0;
    // Decides whether added bitmaps can have clear pixels at all: when false, AddImages ignores
    // the mask or key colour and stores opaque cells. Icons keep their alpha either way.
    bool masked = false;
    // CLR_NONE means clear pixels are left undrawn; another value is painted under them unless the
    // style has ILD_TRANSPARENT.
    COLORREF background = CLR_NONE;
    std::vector<std::vector<uint32_t>> images; // 0xAARRGGBB premultiplied, top-down
    // Maps an overlay number to an image index, -1 for none. Slot 0 stays unused, since overlay
    // number 0 in a draw style means no overlay.
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

namespace {

std::mutex g_listsLock;
// Handles now alive. The lock guards this set, not the contents of the lists.
std::set<HIMAGELIST> g_lists;

// Compares the pointer with the registered ones without dereferencing it, so a handle already
// destroyed is answered with false instead of being read.
bool Live(HIMAGELIST list) {
    std::lock_guard<std::mutex> guard(g_listsLock);
    return list && g_lists.count(list) != 0;
}

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at y * width, the layout the cells
    // use.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The bitmap's pixels top-down as 0x00RRGGBB; empty on failure.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int& width, int& height) {
    BITMAP header{};
    // Height may be negative in the header, hence the test against 0 here and the absolute value
    // below; width must be positive.
    if (!bitmap || GetObjectW(HGDIOBJ(bitmap.Value()), sizeof header, &header) == 0 || header.bmWidth <= 0 ||
        header.bmHeight == 0) {
        return {};
    }
    width = header.bmWidth;
    height = std::abs(header.bmHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    BITMAPINFO info = TopDown32(width, height);
    // The screen context serves the conversion to 32 bits, and a one-bit mask bitmap comes out as
    // black and white pixels through the same path.
    HDC screen = GetDC(HWND());
    const int rows =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(HWND(), screen);
    if (rows == 0) {
        return {};
    }
    // The top byte carries no meaning in a BI_RGB bitmap. Clearing it lets ImageList_AddMasked
    // compare a pixel with its key for equality and lets AddImages set the alpha by OR.
    for (uint32_t& pixel : pixels) {
        pixel &= 0x00FFFFFFu;
    }
    return pixels;
}

// A COLORREF holds red in its low byte, the pixels hold blue there, so the two are swapped:
// 0x00563412 becomes 0x00123456.
uint32_t RgbOf(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Adds the images of `pixels`, `transparent` telling which pixels the mask leaves out.
template <typename Transparent>
int AddImages(HIMAGELIST list, const std::vector<uint32_t>& pixels, int width, int height,
              Transparent transparent) {
    // A strip holds as many images as fit whole: 50 pixels at a list width of 16 give 3 images,
    // and the last 2 columns are dropped. A bitmap taller than the list gives its top rows.
    const int count = width / list->width;
    if (count <= 0 || height < list->height) {
        return -1;
    }
    // Taken before the loop appends, since the caller gets the index of the first new image.
    const int first = static_cast<int>(list->images.size());
    for (int image = 0; image < count; ++image) {
        std::vector<uint32_t> cell(static_cast<size_t>(list->width) * static_cast<size_t>(list->height));
        for (int y = 0; y < list->height; ++y) {
            for (int x = 0; x < list->width; ++x) {
                const int sourceX = image * list->width + x;
                const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                              static_cast<size_t>(sourceX)];
                // The test gets coordinates in the whole strip, not in the cell, because the mask
                // bitmap is laid out like the strip.
                const bool clear = list->masked && transparent(sourceX, y, pixel);
                cell[static_cast<size_t>(y) * static_cast<size_t>(list->width) + static_cast<size_t>(x)] =
                    clear ? 0u : (0xFF000000u | pixel);
            }
        }
        list->images.push_back(std::move(cell));
    }
    return first;
}

// Mixes `amount`/256 of the highlight colour into the opaque pixels.
uint32_t Tint(uint32_t pixel, uint32_t tint, int amount) {
    // Clear pixels stay clear, so a tinted image keeps its outline.
    if ((pixel >> 24) == 0) {
        return pixel;
    }
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t own = (pixel >> shift) & 0xFF;
        const uint32_t other = (tint >> shift) & 0xFF;
        // A weighted mean for each channel: 200 with a tint of 100 gives 175 at amount 64 and 150
        // at 128. The weights add up to 256, so the shift by 8 keeps the result within a byte.
        result |= ((own * static_cast<uint32_t>(256 - amount) + other * static_cast<uint32_t>(amount)) >> 8)
                  << shift;
    }
    return result;
}

// A 32-bit DIB section context holding `pixels`; the caller frees both.
struct Picture {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    Picture(const std::vector<uint32_t>& pixels, int width, int height) {
        BITMAPINFO info = TopDown32(width, height);
        void* bits = nullptr;
        bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // On failure dc stays null, which is what callers test before drawing.
        if (!bitmap || !bits) {
            return;
        }
        // The bitmap must have room for all of `pixels`, so its size has to be width * height.
        std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
        dc = CreateCompatibleDC(HDC());
        old = SelectObject(dc, HGDIOBJ(bitmap.Value()));
    }
    ~Picture() {
        if (dc) {
            // A bitmap cannot be deleted while selected in a context, so the old one goes back
            // first, then the context and the bitmap are freed.
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap) {
            DeleteObject(HGDIOBJ(bitmap.Value()));
        }
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

// The pixels image `index` draws with for `style`.
std::vector<uint32_t> Styled(HIMAGELIST list, int index, UINT style) {
    // A copy, so tint and background do not alter the stored image.
    std::vector<uint32_t> pixels = list->images[static_cast<size_t>(index)];
    if (style & ILD_MASK) {
        for (uint32_t& pixel : pixels) {
            pixel = (pixel >> 24) ? 0xFF000000u : 0xFFFFFFFFu; // the mask: black where the image is
        }
        return pixels;
    }
    // ILD_BLEND50 wins if both blend bits are set.
    const int amount = (style & ILD_BLEND50) ? 128 : (style & ILD_BLEND25) ? 64 : 0;
    if (amount) {
        const uint32_t tint = RgbOf(GetSysColor(COLOR_HIGHLIGHT));
        for (uint32_t& pixel : pixels) {
            pixel = Tint(pixel, tint, amount);
        }
    }
    // Comes after the tint, so the background filled into clear pixels keeps its own colour.
    if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
        const uint32_t under = 0xFF000000u | RgbOf(list->background);
        for (uint32_t& pixel : pixels) {
            if ((pixel >> 24) == 0) {
                pixel = under;
            }
        }
    }
    return pixels;
}

struct DragState {
    // Non-null from ImageList_BeginDrag to ImageList_EndDrag; this is the mark that a drag is
    // under way.
    HIMAGELIST list = nullptr;
    // The drag's own copy, so removing or replacing the image in the list leaves the drag picture
    // as it was.
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    HWND window{};
    POINT origin{}; // the lock window's top-left corner on the screen
};
DragState g_drag;

void ShowDragAt(int x, int y) {
    if (!g_drag.window) {
        return;
    }
    Picture picture(g_drag.pixels, g_drag.width, g_drag.height);
    if (!picture.dc) {
        return;
    }
    // The hot spot lands on the given point: origin 100, x 30 and hotX 8 put the left edge at 122.
    POINT position{g_drag.origin.x + x - g_drag.hotX, g_drag.origin.y + y - g_drag.hotY};
    SIZE size{g_drag.width, g_drag.height};
    POINT source{0, 0};
    // Half seen through, as a drag image is.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 160, AC_SRC_ALPHA};
    // Position, size and pixels are handed over in one call, so the picture is not seen at the new
    // place with old content.
    UpdateLayeredWindow(g_drag.window, HDC(), &position, &size, picture.dc, &source, 0, &blend, ULW_ALPHA);
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    // The limits keep a cell at 4096 * 4096 pixels or fewer, which the int and size arithmetic
    // elsewhere can hold.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        return nullptr;
    }
    auto* list = new ImageListTag();
    list->width = cx;
    list->height = cy;
    list->masked = (flags & ILC_MASK) != 0;
    // Room reserved ahead, not a limit: the list grows past it, and a negative or huge `initial`
    // is clamped.
    list->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 256)));
    // Registered last, once the fields are set.
    std::lock_guard<std::mutex> guard(g_listsLock);
    g_lists.insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    {
        std::lock_guard<std::mutex> guard(g_listsLock);
        // Taking the handle out decides who may delete: a second call with the same handle finds
        // nothing and returns FALSE. The block ends here so that the lock is not held while the
        // drag window is destroyed.
        if (!list || !g_lists.erase(list)) {
            return FALSE;
        }
    }
    // A drag from this list ends with it, or g_drag.list would go on naming freed memory.
    if (g_drag.list == list) {
        ImageList_EndDrag();
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return Live(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!Live(list) || !cx || !cy) {
        return FALSE;
    }
    *cx = list->width;
    *cy = list->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    if (!Live(list)) {
        return -1;
    }
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = PixelsOf(image, width, height);
    if (pixels.empty()) {
        return -1;
    }
    int maskWidth = 0;
    int maskHeight = 0;
    const std::vector<uint32_t> maskPixels =
        mask ? PixelsOf(mask, maskWidth, maskHeight) : std::vector<uint32_t>();
    return AddImages(list, pixels, width, height, [&](int x, int y, uint32_t) {
        // Without mask pixels, or beyond the edge of a smaller mask, the image pixel is kept as
        // opaque.
        if (maskPixels.empty() || x >= maskWidth || y >= maskHeight) {
            return false;
        }
        // A set (white) mask bit leaves the pixel out.
        return (maskPixels[static_cast<size_t>(y) * static_cast<size_t>(maskWidth) + static_cast<size_t>(x)] &
                0x00FFFFFFu) != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
    if (!Live(list)) {
        return -1;
    }
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = PixelsOf(image, width, height);
    if (pixels.empty()) {
        return -1;
    }
    const uint32_t key = RgbOf(maskColour);
    return AddImages(list, pixels, width, height, [&](int, int, uint32_t pixel) { return pixel == key; });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!Live(list)) {
        return FALSE;
    }
    if (index == -1) {
        list->images.clear();
        std::fill(std::begin(list->overlays), std::end(list->overlays), -1);
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    list->images.erase(list->images.begin() + index);
    // The overlays keep naming the images they named.
    for (int& overlay : list->overlays) {
        // Removing image 2 turns an overlay on 5 into 4, empties one on 2 and leaves one on 1
        // alone.
        overlay = overlay == index ? -1 : overlay > index ? overlay - 1 : overlay;
    }
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
    if (!Live(list)) {
        return CLR_NONE;
    }
    const COLORREF previous = list->background;
    list->background = colour;
    return previous;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    // Index -1 is allowed and means append; other values must name an existing image.
    if (!Live(list) || !icon || index < -1 || index >= static_cast<int>(list->images.size())) {
        return -1;
    }
    // The icon drawn over black and over white: where the two agree it covers the ground, and how far
    // they part tells how much of the ground shows through (its alpha); over black it is premultiplied.
    std::vector<uint32_t> over[2];
    for (int ground = 0; ground < 2; ++ground) {
        std::vector<uint32_t> fill(static_cast<size_t>(list->width) * static_cast<size_t>(list->height),
                                   ground ? 0x00FFFFFFu : 0u);
        Picture picture(fill, list->width, list->height);
        if (!picture.dc ||
            !DrawIconEx(picture.dc, 0, 0, icon, list->width, list->height, 0, HBRUSH(), DI_NORMAL)) {
            return -1;
        }
        over[ground].resize(fill.size());
        BITMAPINFO info = TopDown32(list->width, list->height);
        GetDIBits(picture.dc, picture.bitmap, 0, static_cast<UINT>(list->height), over[ground].data(), &info,
                  DIB_RGB_COLORS);
    }
    std::vector<uint32_t> cell(over[0].size());
    for (size_t at = 0; at < cell.size(); ++at) {
        const uint32_t black = over[0][at];
        const uint32_t white = over[1][at];
        // Green stands for all three channels. With 40 over black and 140 over white, 100 shows
        // through and alpha is 155; an untouched pixel gives 255 and alpha 0. The clamp covers
        // pixels that invert the ground, which come out darker over white and count as opaque.
        const int through =
            std::clamp(static_cast<int>((white >> 8) & 0xFF) - static_cast<int>((black >> 8) & 0xFF), 0, 255);
        const uint32_t alpha = static_cast<uint32_t>(255 - through);
        cell[at] = alpha == 0 ? 0u : (alpha << 24) | (black & 0x00FFFFFFu);
    }
    // The list changes only here, after both drawings succeeded, so a failure leaves it as it was.
    if (index == -1) {
        list->images.push_back(std::move(cell));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<size_t>(index)] = std::move(cell);
    return index;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT style) {
    if (!Live(list) || index < 0 || index >= static_cast<int>(list->images.size())) {
        return HICON();
    }
    // The colour with its alpha as the icon keeps it (not premultiplied), and the mask of what is clear.
    std::vector<uint32_t> pixels = Styled(list, index, (style & ~ILD_MASK) | ILD_TRANSPARENT);
    std::vector<uint32_t> mask(pixels.size());
    for (size_t at = 0; at < pixels.size(); ++at) {
        const uint32_t alpha = pixels[at] >> 24;
        mask[at] = alpha ? 0u : 0x00FFFFFFu;
        if (alpha && alpha < 255) {
            uint32_t straight = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                // Undoes the premultiplying: 64 at alpha 128 becomes 127. The cap keeps a channel
                // from spilling into the next one.
                straight |= std::min<uint32_t>(255, ((pixels[at] >> shift) & 0xFF) * 255 / alpha) << shift;
            }
            pixels[at] = straight;
        }
    }
    Picture colour(pixels, list->width, list->height);
    Picture clear(mask, list->width, list->height);
    if (!colour.dc || !clear.dc) {
        return HICON();
    }
    ICONINFO info{TRUE, 0, 0, clear.bitmap, colour.bitmap};
    // CreateIconIndirect copies both bitmaps, so the Pictures may free theirs on return; the
    // caller owns the icon and destroys it.
    return CreateIconIndirect(&info);
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) {
    // Image -1 is accepted and empties the slot.
    if (!Live(list) || overlay < 1 || overlay > 15 || image < -1 ||
        image >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    list->overlays[overlay] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    if (!Live(list) || index < 0 || index >= static_cast<int>(list->images.size()) || !dc) {
        return FALSE;
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    auto draw = [&](int image, UINT how) {
        // The whole cell is blended at its own size; a Picture that could not be made counts as a
        // failed draw.
        Picture picture(Styled(list, image, how), list->width, list->height);
        return picture.dc && AlphaBlend(dc, x, y, list->width, list->height, picture.dc, 0, 0, list->width,
                                        list->height, blend);
    };
    if (!draw(index, style)) {
        return FALSE;
    }
    // The overlay comes through its mask, tinted as the image is.
    const int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    const int over = overlay > 0 ? list->overlays[overlay] : -1;
    if (over >= 0 && over < static_cast<int>(list->images.size()) && !(style & ILD_MASK)) {
        // ILD_TRANSPARENT keeps the list's background out of the overlay's clear pixels, where it
        // would cover the image just drawn. A failure here does not change the result.
        draw(over, (style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT);
    }
    return TRUE;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY) {
    // One drag at a time: a second begin fails until ImageList_EndDrag.
    if (!Live(list) || index < 0 || index >= static_cast<int>(list->images.size()) || g_drag.list) {
        return FALSE;
    }
    g_drag.list = list;
    g_drag.pixels = list->images[static_cast<size_t>(index)];
    g_drag.width = list->width;
    g_drag.height = list->height;
    g_drag.hotX = hotX;
    g_drag.hotY = hotY;
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    if (!g_drag.list) {
        return FALSE;
    }
    // Without a lock window x and y are screen coordinates; with one they count from its outer
    // corner, frame included, not from its client area.
    g_drag.origin = POINT{0, 0};
    if (lock) {
        RECT bounds{};
        GetWindowRect(lock, &bounds);
        g_drag.origin = POINT{bounds.left, bounds.top};
    }
    // The window outlives ImageList_DragLeave, so entering again reuses it.
    if (!g_drag.window) {
        g_drag.window = CreateWindowExW(
            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
            u"Static", u"", WS_POPUP, 0, 0, g_drag.width, g_drag.height, HWND(), HMENU(), nullptr, nullptr);
        if (!g_drag.window) {
            return FALSE;
        }
    }
    // The picture is set before the window is shown, since a layered window has nothing to display
    // until then. Showing it without activation leaves the focus where it was.
    ShowDragAt(x, y);
    ShowWindow(g_drag.window, SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    if (!g_drag.window) {
        return FALSE;
    }
    ShowDragAt(x, y);
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    if (!g_drag.window) {
        return FALSE;
    }
    // Hidden, not destroyed: the drag goes on and may enter another window.
    ShowWindow(g_drag.window, SW_HIDE);
    return TRUE;
}

void ImageList_EndDrag() {
    if (g_drag.window) {
        DestroyWindow(g_drag.window);
    }
    // Clears the list pointer too, which allows the next ImageList_BeginDrag.
    g_drag = DragState{};
}

HWND ImageList_GetDragWindow() {
    return g_drag.window;
}

} // namespace Velmora
