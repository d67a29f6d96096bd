// Region objects and their operations, and the clip regions of device contexts.
#include "UiRuntime/Regions.h"

#include "PixelOps.h"
#include "Shapes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmora {

namespace Ui {

// Keeps region handles on top of cairo regions and maintains the clip of device contexts. The
// region functions resolve a handle with FindRegion and change or replace the cairo region inside
// the object; the painting ones shift a copy with ToDevice, paint it and destroy it. The clip
// functions edit the context's `user` region, in device coordinates, and then call UpdateClip so
// that `clip`, the region drawing is tested against, follows. A cairo region created here has to
// be either destroyed or handed to a Region object or a context.
int RegionKind(const cairo_region_t* region) {
    if (cairo_region_is_empty(region)) {
        return NULLREGION;
    }
    return cairo_region_num_rectangles(region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::shared_ptr<Region> FindRegion(HRGN region) {
    // The shared pointer keeps the object alive while the caller works on it, even if its handle
    // is deleted meanwhile.
    return HandleTable::Instance().FindAs<Region>(region.Value(), ObjectKind::Region);
}

namespace {

HRGN Adopt(cairo_region_t* region) {
    // The new object takes the cairo region over, so callers must not destroy it afterwards.
    uint32_t handle = HandleTable::Instance().Add(std::make_shared<Region>(region));
    return HRGN(handle);
}

int Limit(int v) {
    // Holds values within 2^27 (134217728) either way, so the difference of two of them is at most
    // 2^28 and stays well inside an int.
    return std::clamp(v, -(1 << 27), 1 << 27);
}

// The region moved from logical to device coordinates of the context.
cairo_region_t* ToDevice(const Dc& dc, const cairo_region_t* region) {
    // Works on a copy because the region object may be used again elsewhere; the caller destroys
    // it. With a viewport origin of 10 and a window origin of 3 the copy moves by 7.
    cairo_region_t* moved = cairo_region_copy(region);
    cairo_region_translate(moved, dc.viewportOrg.x - dc.windowOrg.x, dc.viewportOrg.y - dc.windowOrg.y);
    return moved;
}

// The context's own clip region, made the whole target when it has none (Win32 starts an operation
// on "no clip region" from everything).
cairo_region_t* OwnClip(Dc& dc) {
    // Created on first need and owned by the context, so callers change it in place and do not
    // destroy it. It starts at -2^27 and is 2^28 wide, which covers the range that Limit allows.
    if (!dc.user) {
        cairo_rectangle_int_t whole{-(1 << 27), -(1 << 27), 1 << 28, 1 << 28};
        dc.user = cairo_region_create_rectangle(&whole);
    }
    return dc.user;
}

} // namespace

} // namespace Ui

using Ui::Region;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Ui::Adopt(Ui::RectRegion(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : HRGN();
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Ui::Adopt(Ui::EllipseRegion(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : HRGN();
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Ui::Adopt(Ui::RoundRectRegion(RECT{left, top, right, bottom}, width, height));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // The fill mode is checked here, so PolygonRegion gets only ALTERNATE or WINDING.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        return HRGN();
    }
    return Ui::Adopt(Ui::PolygonRegion(points, count, fillMode));
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int operation) {
    auto to = Ui::FindRegion(destination);
    auto a = Ui::FindRegion(first);
    auto b = Ui::FindRegion(second);
    // The destination must already exist, as its contents are replaced. `second` may be null for
    // RGN_COPY, which does not use it. The range test works because the operation codes run on
    // from RGN_AND to RGN_COPY.
    if (!to || !a || (operation != RGN_COPY && !b) || operation < RGN_AND || operation > RGN_COPY) {
        return ERROR;
    }
    // The result is built apart and stored last, so the destination may also be an operand;
    // destroying its old region first would free what is still being read.
    cairo_region_t* result = cairo_region_copy(a->region);
    switch (operation) {
    case RGN_AND:
        cairo_region_intersect(result, b->region);
        break;
    case RGN_OR:
        cairo_region_union(result, b->region);
        break;
    case RGN_XOR:
        cairo_region_xor(result, b->region);
        break;
    case RGN_DIFF:
        cairo_region_subtract(result, b->region);
        break;
    // RGN_COPY needs no further step, as the copy of `first` is already the result.
    default:
        break;
    }
    cairo_region_destroy(to->region);
    to->region = result;
    return Ui::RegionKind(result);
}

bool SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto found = Ui::FindRegion(region);
    if (!found) {
        return false;
    }
    // Only the cairo region is exchanged; the object and its handle stay, so other users of the
    // handle see the new shape.
    cairo_region_destroy(found->region);
    found->region = Ui::RectRegion(RECT{left, top, right, bottom});
    return true;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto found = Ui::FindRegion(region);
    if (!found) {
        return ERROR;
    }
    // Moves the region relative to where it is now, so repeated calls add up.
    cairo_region_translate(found->region, Ui::Limit(dx), Ui::Limit(dy));
    return Ui::RegionKind(found->region);
}

int GetRgnBox(HRGN region, RECT* box) {
    auto found = Ui::FindRegion(region);
    if (!found || !box) {
        return ERROR;
    }
    // cairo gives a corner and a size, while RECT wants the far edges: x 5 with width 10 becomes
    // left 5 and right 15.
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(found->region, &extents);
    *box = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    return Ui::RegionKind(found->region);
}

bool PtInRegion(HRGN region, int x, int y) {
    auto found = Ui::FindRegion(region);
    return found && cairo_region_contains_point(found->region, x, y);
}

bool RectInRegion(HRGN region, const RECT* rect) {
    auto found = Ui::FindRegion(region);
    if (!found || !rect) {
        return false;
    }
    // The temporary box takes the intersection, so the region itself is unchanged. One common
    // pixel is enough; a shared edge is not.
    cairo_region_t* box = Ui::RectRegion(*rect);
    cairo_region_intersect(box, found->region);
    bool meets = !cairo_region_is_empty(box);
    cairo_region_destroy(box);
    return meets;
}

bool EqualRgn(HRGN first, HRGN second) {
    auto a = Ui::FindRegion(first);
    auto b = Ui::FindRegion(second);
    return a && b && cairo_region_equal(a->region, b->region);
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
    auto found = Ui::FindRegion(region);
    if (!found) {
        return 0;
    }
    int count = cairo_region_num_rectangles(found->region);
    // The header comes first and the rectangles follow directly: with a 32-byte header and 16-byte
    // rectangles, three of them need 32 + 48 = 80 bytes.
    DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * static_cast<size_t>(count));
    // A null or too small buffer gets the needed size and nothing is written, so a caller can ask
    // first, allocate and call again.
    if (!data || size < needed) {
        return needed;
    }
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(count);
    data->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * static_cast<size_t>(count));
    GetRgnBox(region, &data->rdh.rcBound);
    auto* rects = reinterpret_cast<uint8_t*>(data) + sizeof(RGNDATAHEADER);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(found->region, i, &r);
        RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        // Copied as bytes, which puts no demand on the alignment of the caller's buffer.
        std::memcpy(rects + sizeof(RECT) * static_cast<size_t>(i), &rect, sizeof rect);
    }
    return needed;
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
    // The size is compared with the header before `iType` and `nCount` are read, so both lie
    // within the given bytes. The count is widened to size_t before it is multiplied.
    if (transform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        size < sizeof(RGNDATAHEADER) + sizeof(RECT) * static_cast<size_t>(data->rdh.nCount)) {
        return HRGN();
    }
    cairo_region_t* region = cairo_region_create();
    const auto* rects = reinterpret_cast<const uint8_t*>(data) + sizeof(RGNDATAHEADER);
    // Joining the rectangles one by one lets them overlap or come in any order. A count of 0 gives
    // a valid handle to an empty region.
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT rect;
        std::memcpy(&rect, rects + sizeof(RECT) * i, sizeof rect);
        cairo_region_t* part = Ui::RectRegion(rect);
        cairo_region_union(region, part);
        cairo_region_destroy(part);
    }
    return Ui::Adopt(region);
}

bool FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    auto context = Ui::FindDc(dc);
    auto found = Ui::FindRegion(region);
    auto paint = Ui::HandleTable::Instance().FindAs<Ui::Brush>(brush.Value(), Ui::ObjectKind::Brush);
    if (!context || !found || !paint) {
        return false;
    }
    Ui::Observe(*context, u"FillRgn", {});
    cairo_region_t* device = Ui::ToDevice(*context, found->region);
    Ui::PaintRegion(*context, device, Ui::BrushPaint(*paint, R2_COPYPEN));
    cairo_region_destroy(device);
    return true;
}

bool PaintRgn(HDC dc, HRGN region) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    // Uses the brush currently selected in the context; FillRgn checks the region and the brush.
    return FillRgn(dc, region, HBRUSH(context->brushHandle));
}

bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    auto context = Ui::FindDc(dc);
    auto found = Ui::FindRegion(region);
    auto paint = Ui::HandleTable::Instance().FindAs<Ui::Brush>(brush.Value(), Ui::ObjectKind::Brush);
    if (!context || !found || !paint || width < 1 || height < 1) {
        return false;
    }
    Ui::Observe(*context, u"FrameRgn", {width, height});
    // The frame: the region less the region eroded by width x height.
    cairo_region_t* inner = cairo_region_copy(found->region);
    // A pixel stays in `inner` only if the region also covers the pixels `width` to its left and
    // right and `height` above and below. For a span from 0 to 10 and width 2 the shifted copies
    // cover 2 to 12 and -2 to 8, leaving 2 to 8 and so a border of 2 on each side. A span of 3
    // leaves nothing inside and is painted whole.
    for (auto [dx, dy] :
         {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
        cairo_region_t* moved = cairo_region_copy(found->region);
        cairo_region_translate(moved, dx, dy);
        cairo_region_intersect(inner, moved);
        cairo_region_destroy(moved);
    }
    cairo_region_t* frame = cairo_region_copy(found->region);
    cairo_region_subtract(frame, inner);
    cairo_region_t* device = Ui::ToDevice(*context, frame);
    Ui::PaintRegion(*context, device, Ui::BrushPaint(*paint, R2_COPYPEN));
    for (cairo_region_t* r : {inner, frame, device}) {
        cairo_region_destroy(r);
    }
    return true;
}

bool InvertRgn(HDC dc, HRGN region) {
    auto context = Ui::FindDc(dc);
    auto found = Ui::FindRegion(region);
    if (!context || !found) {
        return false;
    }
    Ui::Observe(*context, u"InvertRgn", {});
    cairo_region_t* device = Ui::ToDevice(*context, found->region);
    // R2_NOT inverts what is already on the target and ignores the paint's colour, so the 0 has no
    // effect and a second call restores the picture.
    Ui::PaintRegion(*context, device, Ui::ColourPaint(0, R2_NOT));
    cairo_region_destroy(device);
    return true;
}

// The region is taken in device coordinates, so it does not go through ToDevice. The context gets
// its own copy or result, and later changes to the handle's region do not reach the clip.
int ExtSelectClipRgn(HDC dc, HRGN region, int operation) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return ERROR;
    }
    auto found = Ui::FindRegion(region);
    if (!region || operation == RGN_COPY) {
        if (context->user) {
            cairo_region_destroy(context->user);
            context->user = nullptr;
        }
        if (region) {
            if (!found) {
                return ERROR;
            }
            context->user = cairo_region_copy(found->region);
        } else if (operation != RGN_COPY) {
            return ERROR;
        }
        // Runs after a new region was set and also after a null handle with RGN_COPY removed the
        // old one; until then `clip` still has the former shape.
        context->UpdateClip();
        return Ui::RegionKind(context->clip);
    }
    if (!found) {
        return ERROR;
    }
    // Starting from everything gives the first operation its natural result: RGN_AND leaves just
    // the given region, and RGN_DIFF leaves all but it.
    cairo_region_t* own = Ui::OwnClip(*context);
    switch (operation) {
    case RGN_AND:
        cairo_region_intersect(own, found->region);
        break;
    case RGN_OR:
        cairo_region_union(own, found->region);
        break;
    case RGN_XOR:
        cairo_region_xor(own, found->region);
        break;
    case RGN_DIFF:
        cairo_region_subtract(own, found->region);
        break;
    default:
        return ERROR;
    }
    context->UpdateClip();
    return Ui::RegionKind(context->clip);
}

int SelectClipRgn(HDC dc, HRGN region) {
    // A null region therefore removes the context's own clip region.
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return ERROR;
    }
    // Without a region of its own the context has nothing to move, and the current kind is
    // returned unchanged.
    if (context->user) {
        cairo_region_translate(context->user, Ui::Limit(dx), Ui::Limit(dy));
        context->UpdateClip();
    }
    return Ui::RegionKind(context->clip);
}

int GetClipRgn(HDC dc, HRGN region) {
    auto context = Ui::FindDc(dc);
    auto found = Ui::FindRegion(region);
    if (!context || !found) {
        return -1;
    }
    // Three outcomes are told apart: -1 for a bad handle, 0 for no clip region, with `region` left
    // as it was, and 1 for a copy. The copy comes from `user`, not from the effective `clip`.
    if (!context->user) {
        return 0;
    }
    cairo_region_destroy(found->region);
    found->region = cairo_region_copy(context->user);
    return 1;
}

int GetClipBox(HDC dc, RECT* rect) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return ERROR;
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(context->clip, &extents);
    // The reverse of the shift in ToDevice, as the box is returned in logical coordinates: with a
    // viewport origin of 10 and a window origin of 0, device x 30 becomes 20.
    int dx = context->viewportOrg.x - context->windowOrg.x;
    int dy = context->viewportOrg.y - context->windowOrg.y;
    *rect =
        RECT{extents.x - dx, extents.y - dy, extents.x + extents.width - dx, extents.y + extents.height - dy};
    return Ui::RegionKind(context->clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return ERROR;
    }
    Ui::Observe(*context, u"ExcludeClipRect", {left, top, right, bottom});
    // The edges are limited before the origins are applied, which leaves room for that addition
    // with extreme values such as INT_MAX.
    RECT device = context->Device(RECT{Ui::Limit(left), Ui::Limit(top), Ui::Limit(right), Ui::Limit(bottom)});
    // An empty or inverted rectangle cuts nothing out, and skipping it also avoids creating a clip
    // region or passing cairo a negative size.
    if (device.right > device.left && device.bottom > device.top) {
        cairo_rectangle_int_t cut{device.left, device.top, device.right - device.left,
                                  device.bottom - device.top};
        cairo_region_subtract_rectangle(Ui::OwnClip(*context), &cut);
        context->UpdateClip();
    }
    return Ui::RegionKind(context->clip);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return ERROR;
    }
    Ui::Observe(*context, u"IntersectClipRect", {left, top, right, bottom});
    RECT device = context->Device(RECT{Ui::Limit(left), Ui::Limit(top), Ui::Limit(right), Ui::Limit(bottom)});
    cairo_region_t* box = Ui::RectRegion(device);
    // The context keeps the result and only the temporary box is destroyed. Repeated calls can
    // only narrow the clip.
    cairo_region_intersect(Ui::OwnClip(*context), box);
    cairo_region_destroy(box);
    context->UpdateClip();
    return Ui::RegionKind(context->clip);
}

bool PtVisible(HDC dc, int x, int y) {
    auto context = Ui::FindDc(dc);
    // The point is given in logical coordinates and has to be converted, as the clip is kept in
    // device coordinates.
    return context && Ui::InClip(*context, context->DeviceX(x), context->DeviceY(y));
}

bool RectVisible(HDC dc, const RECT* rect) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return false;
    }
    // Tests against the effective `clip`, so a context without a region of its own is handled too.
    // One visible pixel is enough.
    cairo_region_t* box = Ui::RectRegion(context->Device(*rect));
    cairo_region_intersect(box, context->clip);
    bool visible = !cairo_region_is_empty(box);
    cairo_region_destroy(box);
    return visible;
}

} // namespace Velmora
