// Device contexts and drawing objects: creation, selection, colours, fills, lines, pixels, blits, clips.
#include "UiRuntime/Gdi.h"

#include "CairoPass.h"
#include "Objects.h"
#include "PixelOps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace Velmora {

namespace Ui {

void Dc::TargetChanged() const {
    if (surface) {
        cairo_surface_mark_dirty(surface.get());
    }
}

void Dc::FollowWindowSurface() {
    if (!window || !window->surface || window->surface == surface) {
        return;
    }
    PixelBuffer buffer = window->Buffer(area);
    if (!buffer.bits) {
        return;
    }
    surface = window->surface;
    target = buffer;
    cairo_rectangle_int_t whole{0, 0, buffer.width, buffer.height};
    cairo_region_destroy(clip);
    clip = cairo_region_create_rectangle(&whole);
}

bool IsUsableBuffer(const PixelBuffer& buffer) {
    if (!buffer.bits || buffer.width < 1 || buffer.height < 1 || (buffer.bitCount != 24 && buffer.bitCount != 32)) {
        return false;
    }
    int64_t rowBytes = static_cast<int64_t>(buffer.width) * (buffer.bitCount / 8);
    return buffer.stride >= rowBytes && buffer.width <= 65535 && buffer.height <= 65535;
}

namespace {

LOGFONTW StockFontRecord(int height, int weight, const char16_t* face) {
    LOGFONTW record{};
    record.lfHeight = height;
    record.lfWeight = weight;
    record.lfCharSet = DEFAULT_CHARSET;
    std::u16string_view name(face);
    std::copy(name.begin(), name.end(), record.lfFaceName);
    return record;
}

struct StockEntry {
    std::shared_ptr<UiObject> object;
    uint32_t handle = 0;
};

// Stock objects are made once per process and never freed.
std::array<StockEntry, 18>& StockTable() {
    static std::array<StockEntry, 18>* table = [] {
        auto* made = new std::array<StockEntry, 18>;
        auto put = [made](int index, std::shared_ptr<UiObject> object) {
            (*made)[static_cast<size_t>(index)].handle = Ui::HandleTable::Instance().Add(object);
            (*made)[static_cast<size_t>(index)].object = std::move(object);
        };
        put(WHITE_BRUSH, std::make_shared<Brush>(RGB(255, 255, 255), false, true));
        put(LTGRAY_BRUSH, std::make_shared<Brush>(RGB(192, 192, 192), false, true));
        put(GRAY_BRUSH, std::make_shared<Brush>(RGB(128, 128, 128), false, true));
        put(DKGRAY_BRUSH, std::make_shared<Brush>(RGB(64, 64, 64), false, true));
        put(BLACK_BRUSH, std::make_shared<Brush>(RGB(0, 0, 0), false, true));
        put(NULL_BRUSH, std::make_shared<Brush>(0, true, true));
        put(WHITE_PEN, std::make_shared<Pen>(1, RGB(255, 255, 255), false, true));
        put(BLACK_PEN, std::make_shared<Pen>(1, RGB(0, 0, 0), false, true));
        put(NULL_PEN, std::make_shared<Pen>(1, 0, true, true));
        put(SYSTEM_FONT, std::make_shared<Font>(StockFontRecord(16, FW_BOLD, u""), true));
        put(DEFAULT_GUI_FONT, std::make_shared<Font>(StockFontRecord(-11, FW_NORMAL, u"Tahoma"), true));
        return made;
    }();
    return *table;
}

} // namespace

std::shared_ptr<UiObject> StockObject(int index, uint32_t& handle) {
    if (index < 0 || index >= static_cast<int>(StockTable().size())) {
        handle = 0;
        return nullptr;
    }
    const StockEntry& entry = StockTable()[static_cast<size_t>(index)];
    handle = entry.handle;
    return entry.object;
}

std::shared_ptr<Dc> FindDc(HDC dc) {
    auto found = HandleTable::Instance().FindAs<Dc>(dc.Value(), ObjectKind::Dc);
    if (!found || !found->TargetAlive()) {
        return nullptr;
    }
    found->FollowWindowSurface(); // window contexts are used on their window's thread only
    return found;
}

std::shared_ptr<Dc> MakeDc(const PixelBuffer& target, DcOwner owner, uint32_t& handle) {
    auto dc = std::make_shared<Dc>();
    dc->owner = owner;
    dc->target = target;
    dc->brush = std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH, dc->brushHandle));
    dc->pen = std::static_pointer_cast<Pen>(StockObject(BLACK_PEN, dc->penHandle));
    dc->font = std::static_pointer_cast<Font>(StockObject(SYSTEM_FONT, dc->fontHandle));
    cairo_rectangle_int_t whole{0, 0, target.width, target.height};
    dc->clip = cairo_region_create_rectangle(&whole);
    handle = HandleTable::Instance().Add(dc);
    return dc;
}

} // namespace Ui

using Ui::Dc;
using Ui::HandleTable;
using Ui::ObjectKind;

HDC CreateBufferDC(const PixelBuffer& buffer) {
    if (!Ui::IsUsableBuffer(buffer)) {
        return nullptr;
    }
    uint32_t handle = 0;
    auto dc = Ui::MakeDc(buffer, Ui::DcOwner::Buffer, handle);
    dc->targetHasAlpha = buffer.bitCount == 32;
    return HDC(handle);
}

bool DeleteDC(HDC dc) {
    auto found = HandleTable::Instance().FindAs<Dc>(dc.Value(), ObjectKind::Dc);
    if (!found || found->owner != Ui::DcOwner::Buffer) {
        return false;
    }
    return HandleTable::Instance().Remove(dc.Value());
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return HBRUSH(HandleTable::Instance().Add(std::make_shared<Ui::Brush>(colour & 0xFFFFFF, false, false)));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    bool null = style == PS_NULL;
    return HPEN(HandleTable::Instance().Add(std::make_shared<Ui::Pen>(std::max(width, 1), colour & 0xFFFFFF, null, false)));
}

HGDIOBJ GetStockObject(int index) {
    uint32_t handle = 0;
    Ui::StockObject(index, handle);
    return HGDIOBJ(handle);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto context = Ui::FindDc(dc);
    std::shared_ptr<Ui::UiObject> found = HandleTable::Instance().Find(object.Value());
    if (!context || !found) {
        return nullptr;
    }
    uint32_t previous = 0;
    switch (found->kind) {
    case ObjectKind::Brush:
        previous = context->brushHandle;
        context->brush = std::static_pointer_cast<Ui::Brush>(found);
        context->brushHandle = object.Value();
        break;
    case ObjectKind::Pen:
        previous = context->penHandle;
        context->pen = std::static_pointer_cast<Ui::Pen>(found);
        context->penHandle = object.Value();
        break;
    case ObjectKind::Font:
        previous = context->fontHandle;
        context->font = std::static_pointer_cast<Ui::Font>(found);
        context->fontHandle = object.Value();
        break;
    default:
        return nullptr;
    }
    return HGDIOBJ(previous);
}

bool DeleteObject(HGDIOBJ object) {
    std::shared_ptr<Ui::UiObject> found = HandleTable::Instance().Find(object.Value());
    if (!found) {
        return false;
    }
    bool stock = false;
    switch (found->kind) {
    case ObjectKind::Brush:
        stock = static_cast<Ui::Brush&>(*found).stock;
        break;
    case ObjectKind::Pen:
        stock = static_cast<Ui::Pen&>(*found).stock;
        break;
    case ObjectKind::Font:
        stock = static_cast<Ui::Font&>(*found).stock;
        break;
    default:
        return false;
    }
    return stock || HandleTable::Instance().Remove(object.Value());
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    std::shared_ptr<Ui::UiObject> found = HandleTable::Instance().Find(object.Value());
    if (!found || size < 0) {
        return 0;
    }
    auto copy = [&](const auto& record) -> int {
        int needed = static_cast<int>(sizeof(record));
        if (!out) {
            return needed;
        }
        if (size < needed) {
            return 0;
        }
        std::memcpy(out, &record, sizeof(record));
        return needed;
    };
    switch (found->kind) {
    case ObjectKind::Brush: {
        const auto& brush = static_cast<const Ui::Brush&>(*found);
        return copy(LOGBRUSH{brush.null ? BS_NULL : BS_SOLID, brush.colour, 0});
    }
    case ObjectKind::Pen: {
        const auto& pen = static_cast<const Ui::Pen&>(*found);
        return copy(LOGPEN{static_cast<uint32_t>(pen.null ? PS_NULL : PS_SOLID), POINT{pen.width, 0}, pen.colour});
    }
    case ObjectKind::Font:
        return copy(static_cast<const Ui::Font&>(*found).logFont);
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return std::exchange(context->textColour, colour & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
    auto context = Ui::FindDc(dc);
    return context ? context->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    return std::exchange(context->bkColour, colour & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
    auto context = Ui::FindDc(dc);
    return context ? context->bkColour : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    auto context = Ui::FindDc(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(context->bkMode, mode);
}

int GetBkMode(HDC dc) {
    auto context = Ui::FindDc(dc);
    return context ? context->bkMode : 0;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto context = Ui::FindDc(dc);
    auto found = HandleTable::Instance().FindAs<Ui::Brush>(brush.Value(), ObjectKind::Brush);
    if (!context || !found || !rect) {
        return 0;
    }
    if (!found->null) {
        Ui::FillArea(*context, *rect, found->colour);
    }
    return 1;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    auto limit = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    left = limit(left);
    top = limit(top);
    right = limit(right);
    bottom = limit(bottom);
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    const Ui::Pen& pen = *context->pen;
    const Ui::Brush& brush = *context->brush;
    if (pen.null) {
        // Without a pen the filled area is one pixel smaller to the right and below, as in GDI.
        if (!brush.null) {
            Ui::FillArea(*context, RECT{left, top, right - 1, bottom - 1}, brush.colour);
        }
        return true;
    }
    if (!brush.null) {
        Ui::FillArea(*context, RECT{left + 1, top + 1, right - 1, bottom - 1}, brush.colour);
    }
    // The pen is centred on the frame through the outermost pixels (left, top) to (right-1, bottom-1).
    int before = pen.width / 2;
    int w = pen.width;
    Ui::FillArea(*context, RECT{left - before, top - before, right - 1 - before + w, top - before + w}, pen.colour);
    Ui::FillArea(*context, RECT{left - before, bottom - 1 - before, right - 1 - before + w, bottom - 1 - before + w},
                 pen.colour);
    Ui::FillArea(*context, RECT{left - before, top - before, left - before + w, bottom - 1 - before + w}, pen.colour);
    Ui::FillArea(*context, RECT{right - 1 - before, top - before, right - 1 - before + w, bottom - 1 - before + w},
                 pen.colour);
    return true;
}

bool Polyline(HDC dc, const POINT* points, int count) {
    auto context = Ui::FindDc(dc);
    if (!context || !points || count < 2) {
        return false;
    }
    const Ui::Pen& pen = *context->pen;
    if (pen.null) {
        return true;
    }
    auto limit = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    auto steps = [&](int i) {
        return std::max(std::abs(int64_t{limit(points[i].x)} - limit(points[i - 1].x)),
                        std::abs(int64_t{limit(points[i].y)} - limit(points[i - 1].y)));
    };
    bool walkable = true;
    for (int i = 1; i < count; ++i) {
        walkable = walkable && steps(i) <= (1 << 18);
    }
    if (pen.width <= 1 && walkable) {
        for (int i = 1; i < count; ++i) {
            Ui::PutLine(*context, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen.colour);
        }
        return true;
    }
    // Wide pens, and lines too long to walk pixel by pixel, go through Cairo. = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    RECT bounds{limit(points[0].x), limit(points[0].y), limit(points[0].x), limit(points[0].y)};
    for (int i = 1; i < count; ++i) {
        bounds = RECT{std::min(bounds.left, limit(points[i].x)), std::min(bounds.top, limit(points[i].y)),
                      std::max(bounds.right, limit(points[i].x)), std::max(bounds.bottom, limit(points[i].y))};
    }
    int reach = pen.width / 2 + 2;
    bounds = RECT{bounds.left - reach, bounds.top - reach, bounds.right + reach + 1, bounds.bottom + reach + 1};
    // Wide pens: round ends and joins around the pixel centres, without antialiasing, as GDI's.
    Ui::DrawThroughCairo(*context, bounds, nullptr, [&](cairo_t* cr) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Ui::SetSourceColour(cr, pen.colour);
        cairo_move_to(cr, limit(points[0].x) + 0.5, limit(points[0].y) + 0.5);
        for (int i = 1; i < count; ++i) {
            cairo_line_to(cr, limit(points[i].x) + 0.5, limit(points[i].y) + 0.5);
        }
        cairo_stroke(cr);
    });
    return true;
}

bool SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    Ui::PutPixel(*context, x, y, colour & 0xFFFFFF);
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto context = Ui::FindDc(dc);
    if (!context || !Ui::InClip(*context, x, y)) {
        return CLR_INVALID;
    }
    const PixelBuffer& t = context->target;
    const uint8_t* pixel = t.bits + static_cast<ptrdiff_t>(y) * t.stride + static_cast<ptrdiff_t>(x) * (t.bitCount / 8);
    return RGB(pixel[2], pixel[1], pixel[0]);
}

bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, uint32_t rop) {
    auto to = Ui::FindDc(destination);
    auto from = Ui::FindDc(source);
    if (!to || !from || rop != SRCCOPY) {
        return false;
    }
    Ui::CopyPixels(*to, x, y, width, height, from->target, from->targetHasAlpha, sourceX, sourceY, sourceWidth,
                   sourceHeight);
    return true;
}

bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, uint32_t rop) {
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool StretchPixels(HDC destination, int x, int y, int width, int height, const PixelBuffer& source, int sourceX,
                   int sourceY, int sourceWidth, int sourceHeight, uint32_t rop) {
    auto to = Ui::FindDc(destination);
    if (!to || !Ui::IsUsableBuffer(source) || rop != SRCCOPY) {
        return false;
    }
    Ui::CopyPixels(*to, x, y, width, height, source, source.bitCount == 32, sourceX, sourceY, sourceWidth,
                   sourceHeight);
    return true;
}

namespace {
int RegionKind(cairo_region_t* region) {
    if (cairo_region_is_empty(region)) {
        return NULLREGION;
    }
    return cairo_region_num_rectangles(region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace

int GetClipBox(HDC dc, RECT* rect) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return ERROR;
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(context->clip, &extents);
    *rect = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    return RegionKind(context->clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return ERROR;
    }
    auto limit = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    left = limit(left);
    top = limit(top);
    right = limit(right);
    bottom = limit(bottom);
    if (right > left && bottom > top) {
        cairo_rectangle_int_t cut{left, top, right - left, bottom - top};
        cairo_region_subtract_rectangle(context->clip, &cut);
    }
    return RegionKind(context->clip);
}

} // namespace Velmora
