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

// Keeps device contexts and drawing objects behind numeric handles in one shared HandleTable and
// lets callers select, query and paint with them. MakeDc gives a context its stock brush, pen and
// font before registering it, and the drawing calls reach it through FindDc, which also moves a
// window context to its window's current surface. Painting is limited by clip, which is rebuilt
// from the system and user regions whenever the target is replaced. Contexts hold shared pointers
// to what is selected, so a brush, pen or font whose handle is deleted stays alive while a context
// still uses it.
Dc::~Dc() {
    for (cairo_region_t* region : {system, user, clip}) {
        if (region) {
            cairo_region_destroy(region);
        }
    }
}

// Cairo may cache what it knows of a surface, so pixels written directly must be announced with
// mark_dirty before cairo draws there again. A context without a surface, such as one over a
// caller's buffer, has nothing to announce. Only window and screen contexts go on to report a
// screen change.
void Dc::TargetChanged() const {
    if (surface) {
        cairo_surface_mark_dirty(surface.get());
        if (owner == DcOwner::Window || owner == DcOwner::Screen) {
            ScreenChanged();
        }
    }
}

// Replaces the system region with the whole target, or with an empty one that leaves nothing to
// paint when whole is false. It reads target's size, so target must be set first, and it ends in
// UpdateClip so that clip does not go on describing the old area.
void Dc::ResetSystemRegion(bool whole) {
    if (system) {
        cairo_region_destroy(system);
    }
    cairo_rectangle_int_t box{0, 0, target.width, target.height};
    system = whole ? cairo_region_create_rectangle(&box) : cairo_region_create();
    UpdateClip();
}

void Dc::UpdateClip() {
    if (clip) {
        cairo_region_destroy(clip);
    }
    // The intersection below changes its first argument in place, so it works on a copy and system
    // stays intact for the next rebuild. With system covering x 0 to 100 and user covering x 80 to
    // 120, clip becomes 80 to 100. Without a user region clip equals system. system must exist by
    // now.
    clip = cairo_region_copy(system);
    if (user) {
        cairo_region_intersect(clip, user);
    }
}

void Dc::FollowWindowSurface() {
    // Comparing surface pointers makes the usual case, an unchanged window, cheap. It also keeps
    // the system region from being reset on each lookup.
    if (!window || !window->surface || window->surface == surface) {
        return;
    }
    PixelBuffer buffer = window->Buffer(area);
    // Without pixels to draw on, the context keeps its old surface and target together rather than
    // taking half of the new state.
    if (!buffer.bits) {
        return;
    }
    // The surface is held along with the buffer taken from it. target must be replaced before the
    // reset, which sizes the new region from it; the user region is left as it was and is
    // intersected again.
    surface = window->surface;
    target = buffer;
    ResetSystemRegion(true);
}

bool IsUsableBuffer(const PixelBuffer& buffer) {
    if (!buffer.bits || buffer.width < 1 || buffer.height < 1 || (buffer.bitCount != 24 && buffer.bitCount != 32)) {
        return false;
    }
    // The product is taken in 64 bits because the upper limit on width is tested only afterwards.
    // A 24-bit row of 10 pixels needs 30 bytes, so a stride of 32 passes and 28 fails. A negative
    // stride fails too, so accepted buffers have rows at rising addresses.
    int64_t rowBytes = static_cast<int64_t>(buffer.width) * (buffer.bitCount / 8);
    return buffer.stride >= rowBytes && buffer.width <= 65535 && buffer.height <= 65535;
}

namespace {

LOGFONTW StockFontRecord(int height, int weight, const char16_t* face) {
    // Zero initialisation also ends the face name: the copy below writes the characters without a
    // terminator, so the name must be shorter than lfFaceName.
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
    // The static's initialiser runs once even when several threads arrive together. The table is
    // reached through a pointer, so no destructor takes the objects away while other code is
    // shutting down.
    static std::array<StockEntry, 18>* table = [] {
        auto* made = new std::array<StockEntry, 18>;
        // The object is registered before it is moved into the entry, since the move leaves the
        // local pointer empty. Indexes that get no put call keep a null object and handle 0.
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

// Writes handle on both paths: 0 for an index outside the table, otherwise the entry's value. An
// index inside the table that was not filled also gives null and 0, so callers must not take the
// range test as proof of an object.
std::shared_ptr<UiObject> StockObject(int index, uint32_t& handle) {
    if (index < 0 || index >= static_cast<int>(StockTable().size())) {
        handle = 0;
        return nullptr;
    }
    const StockEntry& entry = StockTable()[static_cast<size_t>(index)];
    handle = entry.handle;
    return entry.object;
}

// A context whose target is gone is treated like an unknown handle. The liveness test comes before
// the surface is followed, so callers that get a context can use its target at once.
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
    // The unchecked casts rely on the stock table holding a brush, a pen and a font at these three
    // indexes. StockObject fills in the matching handle, which SelectObject later returns as the
    // previous object.
    dc->brush = std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH, dc->brushHandle));
    dc->pen = std::static_pointer_cast<Pen>(StockObject(BLACK_PEN, dc->penHandle));
    dc->font = std::static_pointer_cast<Font>(StockObject(SYSTEM_FONT, dc->fontHandle));
    // The regions are built after target is set and before the handle exists, so a context found
    // through the table already has a clip.
    dc->ResetSystemRegion(true);
    handle = HandleTable::Instance().Add(dc);
    dc->self = handle;
    return dc;
}

} // namespace Ui

using Ui::Dc;
using Ui::HandleTable;
using Ui::ObjectKind;

// Stores the description of the caller's buffer, not a copy of its pixels, so that memory must
// outlast the context. Unusable buffers give a null handle before anything is registered.
HDC CreateBufferDC(const PixelBuffer& buffer) {
    if (!Ui::IsUsableBuffer(buffer)) {
        return nullptr;
    }
    uint32_t handle = 0;
    auto dc = Ui::MakeDc(buffer, Ui::DcOwner::Buffer, handle);
    dc->targetHasAlpha = buffer.bitCount == 32;
    return HDC(handle);
}

// Looks in the table directly instead of through FindDc, so a context whose target has gone can
// still be deleted. Window and screen contexts are refused, as they are not the caller's to
// delete.
bool DeleteDC(HDC dc) {
    auto found = HandleTable::Instance().FindAs<Dc>(dc.Value(), ObjectKind::Dc);
    if (!found || (found->owner != Ui::DcOwner::Buffer && found->owner != Ui::DcOwner::Memory)) {
        return false;
    }
    if (found->bitmap) {
        found->bitmap->selectedIn = 0; // the bitmap may be selected elsewhere or freed now
    }
    return HandleTable::Instance().Remove(dc.Value());
}

// The mask keeps the three colour bytes and drops the top one, so 0xFF0000FF is stored as
// 0x0000FF, plain red.
HBRUSH CreateSolidBrush(COLORREF colour) {
    return HBRUSH(HandleTable::Instance().Add(std::make_shared<Ui::Brush>(colour & 0xFFFFFF, false, false)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        return nullptr;
    }
    auto brush = std::make_shared<Ui::Brush>(colour & 0xFFFFFF, false, false);
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->patternWidth = 8;
    brush->patternHeight = 8;
    // Cells start as 1 and those on a line become 0, stored row by row at y * 8 + x. HS_FDIAGONAL
    // therefore clears cells 0, 9, 18 and so on, HS_BDIAGONAL clears 7, 14, 21, and HS_CROSS
    // clears the last row and last column, 15 cells in all.
    brush->pattern.assign(64, 1);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool line = (hatch == HS_HORIZONTAL && y == 7) || (hatch == HS_VERTICAL && x == 7) ||
                        (hatch == HS_FDIAGONAL && x == y) || (hatch == HS_BDIAGONAL && x == 7 - y) ||
                        (hatch == HS_CROSS && (x == 7 || y == 7)) ||
                        (hatch == HS_DIAGCROSS && (x == y || x == 7 - y));
            if (line) {
                brush->pattern[static_cast<size_t>(y * 8 + x)] = 0;
            }
        }
    }
    return HBRUSH(HandleTable::Instance().Add(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto found = Ui::FindBitmap(bitmap);
    if (!found) {
        return nullptr;
    }
    auto brush = std::make_shared<Ui::Brush>(0, false, false);
    brush->style = BS_PATTERN;
    brush->monochrome = found->monochrome;
    brush->patternWidth = found->width;
    brush->patternHeight = found->height;
    // The pixels are copied into the brush, so later drawing on the bitmap, or deleting it, does
    // not alter the brush.
    PixelBuffer view = found->View();
    brush->pattern.resize(static_cast<size_t>(found->width) * found->height);
    for (int y = 0; y < found->height; ++y) {
        const uint8_t* row = view.bits + static_cast<ptrdiff_t>(y) * view.stride;
        for (int x = 0; x < found->width; ++x) {
            const uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * (view.bitCount / 8);
            // Pixels lie in memory as blue, green, red, hence the reversed indexes. A monochrome
            // bitmap is reduced to 0 for black and 1 for anything else; other bitmaps keep the
            // full colour.
            uint32_t value = RGB(pixel[2], pixel[1], pixel[0]);
            brush->pattern[static_cast<size_t>(y) * found->width + x] =
                found->monochrome ? (value ? 1 : 0) : value;
        }
    }
    return HBRUSH(HandleTable::Instance().Add(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* record) {
    if (!record) {
        return nullptr;
    }
    // lbHatch changes meaning with the style: a hatch number for BS_HATCHED, a bitmap handle for
    // BS_PATTERN. BS_NULL hands out the shared stock brush, for which DeleteObject reports success
    // and frees nothing.
    switch (record->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(record->lbColor);
    case BS_NULL:
        return HBRUSH(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(record->lbHatch), record->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(HBITMAP(static_cast<uint32_t>(record->lbHatch)));
    default:
        return nullptr;
    }
}

HPEN CreatePenIndirect(const LOGPEN* record) {
    return record ? CreatePen(static_cast<int>(record->lopnStyle), record->lopnWidth.x, record->lopnColor)
                  : nullptr;
}

// Widths below 1 become 1, so a width of 0 gives a one-pixel pen. Of the style only PS_NULL is
// remembered; other styles are stored alike, and GetObjectW reports them as PS_SOLID.
HPEN CreatePen(int style, int width, COLORREF colour) {
    bool null = style == PS_NULL;
    return HPEN(HandleTable::Instance().Add(std::make_shared<Ui::Pen>(std::max(width, 1), colour & 0xFFFFFF, null, false)));
}

HGDIOBJ GetStockObject(int index) {
    uint32_t handle = 0;
    Ui::StockObject(index, handle);
    return HGDIOBJ(handle);
}

// Returns the handle that was selected before, so the caller can restore it later. Object and
// handle are replaced together, because the context keeps both and must answer with the handle
// that belongs to its object.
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
    case ObjectKind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Ui::Bitmap>(found);
        // Only memory contexts can change their bitmap. Selecting the current bitmap again returns
        // its own handle and must be tested before selectedIn, which would otherwise make the
        // bitmap look taken.
        if (context->owner != Ui::DcOwner::Memory) {
            return nullptr;
        }
        if (bitmap == context->bitmap) {
            return object;
        }
        if (bitmap->selectedIn != 0) {
            return nullptr; // selected into another context
        }
        // The old handle is saved and the old bitmap released before TargetBitmap switches the
        // context over. This assumes that a memory context has a bitmap at all times.
        previous = context->bitmapHandle;
        context->bitmap->selectedIn = 0;
        Ui::TargetBitmap(*context, bitmap, object.Value());
        break;
    }
    case ObjectKind::Region:
        // Selecting a region sets the clip region and answers its kind.
        return HGDIOBJ(static_cast<uint32_t>(SelectClipRgn(dc, HRGN(object))));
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
    // Stock objects answer true without leaving the table, so callers may delete whatever they
    // were given. A bitmap that is selected and not stock is refused, since a context is drawing
    // on it.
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
    case ObjectKind::Region:
        break;
    case ObjectKind::Bitmap: {
        const auto& bitmap = static_cast<Ui::Bitmap&>(*found);
        if (bitmap.selectedIn != 0 && !bitmap.stock) {
            return false;
        }
        stock = bitmap.stock;
        break;
    }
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
    // A null out asks for the size only. A buffer that is too small gets 0 and stays untouched,
    // and a larger one is filled only up to the record's own size.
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
        return copy(LOGBRUSH{brush.style, brush.colour, static_cast<uintptr_t>(brush.hatch)});
    }
    case ObjectKind::Pen: {
        const auto& pen = static_cast<const Ui::Pen&>(*found);
        return copy(LOGPEN{static_cast<uint32_t>(pen.null ? PS_NULL : PS_SOLID), POINT{pen.width, 0}, pen.colour});
    }
    case ObjectKind::Font:
        return copy(static_cast<const Ui::Font&>(*found).logFont);
    case ObjectKind::Bitmap: {
        const auto& bitmap = static_cast<const Ui::Bitmap&>(*found);
        DIBSECTION section = Ui::BitmapRecord(bitmap);
        // A DIB gives its full DIBSECTION when the size is asked for or the buffer can hold it. A
        // caller with room only for a BITMAP falls through to the dsBm part, so both kinds of
        // caller are served.
        if (bitmap.dib && (!out || size >= static_cast<int>(sizeof(DIBSECTION)))) {
            return copy(section);
        }
        return copy(section.dsBm);
    }
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    // Returns the colour being replaced. The mask clears the top byte, so a colour stored here
    // cannot be mistaken for CLR_INVALID, which has all bits set.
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
    // 0 is neither TRANSPARENT nor OPAQUE, so it can stand for failure; an unknown mode leaves the
    // current one in place.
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
    // Observe receives the caller's logical coordinates, while painting uses the converted ones.
    // The result 1 means the arguments were usable, not that pixels changed.
    Ui::Observe(*context, u"FillRect", {rect->left, rect->top, rect->right, rect->bottom});
    Ui::PaintArea(*context, context->Device(*rect), Ui::BrushPaint(*found, R2_COPYPEN));
    return 1;
}

bool SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    Ui::Observe(*context, u"SetPixel", {x, y, static_cast<int>(colour & 0xFFFFFF)});
    Ui::PutPixel(*context, context->DeviceX(x), context->DeviceY(y), colour & 0xFFFFFF);
    return true;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!SetPixelV(dc, x, y, colour)) {
        return CLR_INVALID;
    }
    // Reading back gives the colour the target really holds. If the point cannot be read, for
    // instance outside the clip, the requested colour is returned instead.
    COLORREF now = GetPixel(dc, x, y);
    return now == CLR_INVALID ? colour & 0xFFFFFF : now;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return CLR_INVALID;
    }
    x = context->DeviceX(x);
    y = context->DeviceY(y);
    // The clip test uses device coordinates and must come before the address is formed, since it
    // is what keeps the read inside the buffer.
    if (!Ui::InClip(*context, x, y)) {
        return CLR_INVALID;
    }
    const PixelBuffer& t = context->target;
    // At x 3, y 2 with a stride of 40 and 32 bits a pixel, the offset is 2 * 40 + 3 * 4 = 92.
    const uint8_t* pixel = t.bits + static_cast<ptrdiff_t>(y) * t.stride + static_cast<ptrdiff_t>(x) * (t.bitCount / 8);
    return RGB(pixel[2], pixel[1], pixel[0]);
}

} // namespace Velmora
