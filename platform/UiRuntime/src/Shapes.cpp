// Shapes: rectangles, ellipses, rounded rectangles, polygons and lines with the pen and brush, frames,
// inverted areas, 3D edges and focus rectangles.
#include "Shapes.h"

#include "CairoPass.h"
#include "PixelOps.h"

#include "UiRuntime/GdiObserver.h"

#include "UiRuntime/Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Velmora {

namespace Ui {

namespace {

// Holds a coordinate within 2^27 of zero, so the difference of two limited values is at most 2^28
// and still fits an int. The region code below subtracts and adds limited values freely because of
// this.
int Limit(int v) {
    return std::clamp(v, -(1 << 27), 1 << 27);
}

// Limits the four sides first and swaps reversed pairs afterwards, so callers can rely on left <=
// right and top <= bottom and on widths that don't overflow. Equal sides stay equal, so an empty
// box stays empty.
RECT Ordered(int left, int top, int right, int bottom) {
    left = Limit(left);
    top = Limit(top);
    right = Limit(right);
    bottom = Limit(bottom);
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    return RECT{left, top, right, bottom};
}

// Adds one pixel row to the region, with right exclusive. Empty or reversed spans are dropped
// here, which lets the scan converters pass their rounded ends without checking them.
void AddSpan(cairo_region_t* region, int left, int right, int y) {
    if (right > left) {
        cairo_rectangle_int_t row{left, y, right - left, 1};
        cairo_region_union_rectangle(region, &row);
    }
}

// The rows a shape may cover, cut to what a region can hold sensibly.
constexpr int kMaxRows = 1 << 16;

// Draws a filled shape: its fill region with the brush, then the ring between it and its outline
// region with the pen (both device pixels), by the context's ROP2.
void FillAndOutline(Dc& dc, cairo_region_t* outline, cairo_region_t* fill) {
    Paint brush = BrushPaint(*dc.brush, dc.rop2);
    Paint pen = PenPaint(*dc.pen, dc.rop2);
    PaintRegion(dc, fill, brush);
    // The ring is cut from a copy because the caller still owns outline and destroys it. Taking
    // fill out of it means no pixel gets both brush and pen, which matters for a ROP2 that
    // combines with what is already there. When fill equals outline, as with a null pen, the ring
    // is empty.
    cairo_region_t* ring = cairo_region_copy(outline);
    cairo_region_subtract(ring, fill);
    PaintRegion(dc, ring, pen);
    cairo_region_destroy(ring);
}

// Moves each side inward by the given amount. A box too small for that collapses to an empty one
// instead of turning inside out: 0..10 by 3 gives 3..7, but 0..4 by 3 gives 3..3.
RECT Shrunk(const RECT& box, int by) {
    return RECT{box.left + by, box.top + by, std::max(box.left + by, box.right - by),
                std::max(box.top + by, box.bottom - by)};
}

COLORREF Sys(int index) {
    return GetSysColor(index);
}

// One border ring of DrawEdge.
void EdgeRing(Dc& dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    // The top strip stops one pixel short of the right side and the left strip one short of the
    // bottom. The top right and bottom left corners thus belong to the right and bottom strips and
    // take the bottomRight colour.
    if (sides & BF_TOP) {
        FillArea(dc, RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    }
    if (sides & BF_LEFT) {
        FillArea(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    }
    if (sides & BF_BOTTOM) {
        FillArea(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    }
    if (sides & BF_RIGHT) {
        FillArea(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    }
}

} // namespace

// Accepts corners in either order. The caller owns the returned region and must destroy it, as
// with the other region builders here.
cairo_region_t* RectRegion(const RECT& box) {
    RECT r = Ordered(box.left, box.top, box.right, box.bottom);
    cairo_rectangle_int_t whole{r.left, r.top, r.right - r.left, r.bottom - r.top};
    return cairo_region_create_rectangle(&whole);
}

// Builds the ellipse row by row from the pixel centres it covers. For a box 0..4 by 0..4 the
// centre is 2 and the radius 2; row 0 has dy = -0.75 and half about 1.32, giving the span 1..3,
// while row 1 has half about 1.94 and fills 0..4.
cairo_region_t* EllipseRegion(const RECT& box) {
    RECT r = Ordered(box.left, box.top, box.right, box.bottom);
    cairo_region_t* region = cairo_region_create();
    double cx = (static_cast<double>(r.left) + r.right) / 2;
    double cy = (static_cast<double>(r.top) + r.bottom) / 2;
    double rx = (static_cast<double>(r.right) - r.left) / 2;
    double ry = (static_cast<double>(r.bottom) - r.top) / 2;
    // A flat box would divide by zero below, and one taller than kMaxRows would make the loop too
    // long; both give an empty region, which the caller must still destroy.
    if (rx <= 0 || ry <= 0 || r.bottom - r.top > kMaxRows) {
        return region;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        // Keeps the square root's argument from going negative.
        if (std::abs(dy) > 1) {
            continue;
        }
        double half = rx * std::sqrt(1 - dy * dy);
        // The pixels whose centres x + 0.5 lie in [cx - half, cx + half].
        int left = static_cast<int>(std::ceil(cx - half - 0.5));
        int right = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        // Cutting to the box keeps rounding from letting a row stick out past the sides.
        AddSpan(region, std::max(left, r.left), std::min(right, r.right), y);
    }
    return region;
}

// Width and height are the full size of the ellipse whose quarters form the corners, not its
// radii. Their sign is ignored and they are cut to the box, so values as large as the box turn the
// whole shape into an ellipse.
cairo_region_t* RoundRectRegion(const RECT& box, int width, int height) {
    RECT r = Ordered(box.left, box.top, box.right, box.bottom);
    width = std::clamp(std::abs(width), 0, r.right - r.left);
    height = std::clamp(std::abs(height), 0, r.bottom - r.top);
    // Below 2 the halved corner size is 0, so there is nothing to round.
    if (width < 2 || height < 2) {
        return RectRegion(r);
    }
    // The shape is the union of a full-height band, a full-width band and four corner ellipses.
    // For a 20 by 10 box at the origin with 6 by 4 corners, the bands are columns 3..17 and rows
    // 2..8. The ellipses overlap the bands, which a union absorbs.
    cairo_region_t* region = RectRegion(RECT{r.left + width / 2, r.top, r.right - width / 2, r.bottom});
    cairo_rectangle_int_t middle{r.left, r.top + height / 2, r.right - r.left,
                                 r.bottom - r.top - 2 * (height / 2)};
    cairo_region_union_rectangle(region, &middle);
    for (RECT corner : {RECT{r.left, r.top, r.left + width, r.top + height},
                        RECT{r.right - width, r.top, r.right, r.top + height},
                        RECT{r.left, r.bottom - height, r.left + width, r.bottom},
                        RECT{r.right - width, r.bottom - height, r.right, r.bottom}}) {
        cairo_region_t* part = EllipseRegion(corner);
        cairo_region_union(region, part);
        cairo_region_destroy(part);
    }
    return region;
}

// Scan converts the polygon: for each pixel row it finds where the edges cross the row's centre
// line, sorts those crossings and fills between neighbours according to the fill mode. The last
// point is joined to the first, so callers need not repeat it. Fewer than three points, or more
// than kMaxRows rows, give an empty region.
cairo_region_t* PolygonRegion(const POINT* points, int count, int fillMode) {
    cairo_region_t* region = cairo_region_create();
    if (!points || count < 3) {
        return region;
    }
    int top = Limit(points[0].y);
    int bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, Limit(points[i].y));
        bottom = std::max(bottom, Limit(points[i].y));
    }
    if (bottom - top > kMaxRows) {
        return region;
    }
    // One edge meeting the current row's centre line: where it does, and whether the edge runs
    // down (1) or up (-1).
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            POINT a{Limit(points[i].x), Limit(points[i].y)};
            POINT b{Limit(points[(i + 1) % count].x), Limit(points[(i + 1) % count].y)};
            // A horizontal edge has no single crossing, and the division below would be by zero.
            if (a.y == b.y) {
                continue;
            }
            bool down = a.y < b.y;
            double y0 = down ? a.y : b.y;
            double y1 = down ? b.y : a.y;
            // Points have whole coordinates and row centres end in .5, so a centre line never
            // passes through a vertex. An edge therefore counts for exactly the rows between its
            // ends, and a row's crossings come in pairs.
            if (centre < y0 || centre >= y1) {
                continue;
            }
            double x =
                a.x + (centre - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        // With WINDING, the directions are summed from the left and a gap is inside while the sum
        // isn't zero. Otherwise gaps alternate, starting inside, so the direction plays no part.
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) {
                continue;
            }
            // The pixels whose centres lie in [x_i, x_i+1).
            int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            // Both ends round the same way, so spans that share a crossing neither overlap nor
            // leave a gap. In the triangle (0,0), (4,0), (0,4), row 0 is crossed at 0 and 3.5,
            // giving the span 0..3; pixel 3, whose centre is exactly 3.5, stays out.
            int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            AddSpan(region, left, right, y);
        }
    }
    return region;
}

// Draws the outer ring, then the inner one, in device pixels. The rectangle is both input and
// output: it shrinks past each ring drawn and ends as the area inside the edge, which DrawEdge
// hands back for BF_ADJUST.
void DrawEdgeDevice(Dc& dc, RECT& rect, UINT edge, UINT flags) {
    UINT sides = flags & BF_RECT;
    COLORREF outerLight = Sys(COLOR_3DLIGHT);
    COLORREF outerDark = Sys(COLOR_3DDKSHADOW);
    COLORREF innerLight = Sys(COLOR_3DHILIGHT);
    COLORREF innerDark = Sys(COLOR_3DSHADOW);
    // Swapping before the rings are drawn changes the light colours of raised and sunken edges
    // alike, since both take them from these variables.
    if (flags & BF_SOFT) {
        std::swap(outerLight, innerLight);
    }
    // Draws one ring if the edge asks for it; otherwise it returns before shrinking the rectangle,
    // so the next ring takes its place. BF_MONO wins over BF_FLAT, and both ignore raised or
    // sunken. The raised argument also tells the outer ring from the inner one.
    auto ring = [&](UINT raised, UINT sunken, COLORREF light, COLORREF dark, COLORREF sunkenLight,
                    COLORREF sunkenDark) {
        if (!(edge & (raised | sunken))) {
            return;
        }
        if (flags & BF_MONO) {
            EdgeRing(dc, rect, Sys(raised == BDR_RAISEDOUTER ? COLOR_WINDOWFRAME : COLOR_WINDOW),
                     Sys(raised == BDR_RAISEDOUTER ? COLOR_WINDOWFRAME : COLOR_WINDOW), sides);
        } else if (flags & BF_FLAT) {
            EdgeRing(dc, rect, Sys(raised == BDR_RAISEDOUTER ? COLOR_3DSHADOW : COLOR_3DFACE),
                     Sys(raised == BDR_RAISEDOUTER ? COLOR_3DSHADOW : COLOR_3DFACE), sides);
        } else if (edge & raised) {
            EdgeRing(dc, rect, light, dark, sides);
        } else {
            EdgeRing(dc, rect, sunkenLight, sunkenDark, sides);
        }
        // Only sides that were drawn move inward. With BF_TOP alone, a ring lowers the top by one
        // and leaves the other three sides where they were.
        rect = RECT{rect.left + ((sides & BF_LEFT) ? 1 : 0), rect.top + ((sides & BF_TOP) ? 1 : 0),
                    rect.right - ((sides & BF_RIGHT) ? 1 : 0), rect.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
    };
    // The outer ring must come first, because the inner one is drawn in the rectangle it leaves.
    // With both rings and all sides, 0..10 becomes 1..9 and then 2..8. The sunken colours are
    // passed dark first, so the top left is in shadow.
    ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, outerLight, outerDark, innerDark, innerLight);
    ring(BDR_RAISEDINNER, BDR_SUNKENINNER, innerLight, innerDark, outerDark, outerLight);
    // The rings may have used up a small rectangle, so it is tested again before the middle is
    // filled.
    if ((flags & BF_MIDDLE) && rect.right > rect.left && rect.bottom > rect.top) {
        FillArea(dc, rect, Sys((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    }
}

} // namespace Ui

using Ui::Dc;

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    Ui::Observe(*context, u"Rectangle", {left, top, right, bottom});
    // The corners are converted one by one and then ordered, so the insets below work inward
    // whichever corners the caller gave.
    RECT box = Ui::Ordered(context->DeviceX(left), context->DeviceY(top), context->DeviceX(right),
                           context->DeviceY(bottom));
    const Ui::Pen& pen = *context->pen;
    Ui::Paint brush = Ui::BrushPaint(*context->brush, context->rop2);
    Ui::Paint outline = Ui::PenPaint(pen, context->rop2);
    if (pen.null) {
        // Without a pen the filled area is one pixel smaller to the right and below, as in GDI.
        Ui::PaintArea(*context, RECT{box.left, box.top, box.right - 1, box.bottom - 1}, brush);
        return true;
    }
    // The brush stops inside the outermost pixels whatever the pen width. A wide pen then covers
    // part of this area, so the brush has to go first.
    Ui::PaintArea(*context, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, brush);
    // The pen is centred on the frame through the outermost pixels (left, top) to (right-1, bottom-1).
    int before = pen.width / 2;
    // With width 3, before is 1, so for a box 10..20 the left strip covers columns 9..12 and the
    // right one 18..21, centred on pixels 10 and 19.
    int w = pen.width;
    int l = box.left;
    int t = box.top;
    int r = box.right;
    int b = box.bottom;
    // The four strips overlap at the corners, which is harmless when the pen simply replaces what
    // is there.
    if (context->rop2 == R2_COPYPEN) {
        Ui::PaintArea(*context, RECT{l - before, t - before, r - 1 - before + w, t - before + w}, outline);
        Ui::PaintArea(*context, RECT{l - before, b - 1 - before, r - 1 - before + w, b - 1 - before + w},
                      outline);
        Ui::PaintArea(*context, RECT{l - before, t - before, l - before + w, b - 1 - before + w}, outline);
        Ui::PaintArea(*context, RECT{r - 1 - before, t - before, r - 1 - before + w, b - 1 - before + w},
                      outline);
        return true;
    }
    // Other operations touch each frame pixel once.
    cairo_region_t* frame =
        Ui::RectRegion(RECT{l - before, t - before, r - 1 - before + w, b - 1 - before + w});
    // The hole starts where the left and top strips end and stops where the right and bottom ones
    // begin: 12..18 for the box 10..20 and width 3. A pen wide enough to fill the box leaves a
    // hole of size 0, so the frame becomes solid.
    cairo_rectangle_int_t hole{l - before + w, t - before + w, std::max(r - l - 1 - w, 0),
                               std::max(b - t - 1 - w, 0)};
    cairo_region_subtract_rectangle(frame, &hole);
    Ui::PaintRegion(*context, frame, outline);
    cairo_region_destroy(frame);
    return true;
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    Ui::Observe(*context, u"Ellipse", {left, top, right, bottom});
    RECT box = context->Device(RECT{left, top, right, bottom});
    if (context->pen->null) {
        // Ordering has to come before the cut, since taking one off right and bottom makes the box
        // smaller only when those are the larger sides.
        box = Ui::Ordered(box.left, box.top, box.right, box.bottom);
        box = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    }
    cairo_region_t* outline = Ui::EllipseRegion(box);
    int width = context->pen->null ? 0 : context->pen->width;
    // The fill is the ellipse of the box shrunk by the whole pen width, so the pen's ring lies
    // inside the outline rather than straddling it as in Rectangle.
    cairo_region_t* fill =
        width ? Ui::EllipseRegion(Ui::Shrunk(Ui::Ordered(box.left, box.top, box.right, box.bottom), width))
              : cairo_region_copy(outline);
    Ui::FillAndOutline(*context, outline, fill);
    cairo_region_destroy(outline);
    cairo_region_destroy(fill);
    return true;
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    Ui::Observe(*context, u"RoundRect", {left, top, right, bottom, width, height});
    RECT box = Ui::Ordered(context->DeviceX(left), context->DeviceY(top), context->DeviceX(right),
                           context->DeviceY(bottom));
    if (context->pen->null) {
        box = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    }
    cairo_region_t* outline = Ui::RoundRectRegion(box, width, height);
    int pen = context->pen->null ? 0 : context->pen->width;
    // The corner ellipse loses the pen width on both sides, so the inner curve follows the outer
    // one: a pen of 2 turns corners of 10 into 6. Once the pen takes up the whole corner size, the
    // fill gets square corners.
    cairo_region_t* fill = pen ? Ui::RoundRectRegion(Ui::Shrunk(box, pen), std::max(width - 2 * pen, 0),
                                                     std::max(height - 2 * pen, 0))
                               : cairo_region_copy(outline);
    Ui::FillAndOutline(*context, outline, fill);
    cairo_region_destroy(outline);
    cairo_region_destroy(fill);
    return true;
}

bool Polygon(HDC dc, const POINT* points, int count) {
    auto context = Ui::FindDc(dc);
    // Two points are accepted although they enclose nothing: the fill region is then empty and
    // just the line between them is drawn.
    if (!context || !points || count < 2) {
        return false;
    }
    Ui::Observe(*context, u"Polygon", {count});
    std::vector<POINT> device(points, points + count);
    for (POINT& point : device) {
        point = context->Device(point);
    }
    cairo_region_t* fill = Ui::PolygonRegion(device.data(), count, context->polyFillMode);
    Ui::PaintRegion(*context, fill, Ui::BrushPaint(*context->brush, context->rop2));
    cairo_region_destroy(fill);
    Ui::Paint pen = Ui::PenPaint(*context->pen, context->rop2);
    // The index wraps round, so the last edge runs back to the first point. The edges come after
    // the fill so that the pen lies over the brush.
    for (int i = 0; i < count; ++i) {
        const POINT& a = device[static_cast<size_t>(i)];
        const POINT& b = device[static_cast<size_t>((i + 1) % count)];
        Ui::PaintLine(*context, a.x, a.y, b.x, b.y, pen);
    }
    return true;
}

namespace {

// The curves of PolyBezier as points: the start, then each curve cut into straight pieces of about
// two pixels (4 to 256 a curve), rounded to whole pixels.
std::vector<POINT> FlattenBeziers(const Ui::Dc& dc, const POINT* points, uint32_t count) {
    std::vector<POINT> flat;
    flat.push_back(dc.Device(points[0]));
    // Each curve starts at the end point of the one before, so a curve takes three new points:
    // with 7 points, i is 1 and then 4.
    for (uint32_t i = 1; i + 2 < count; i += 3) {
        const POINT p[4] = {dc.Device(points[i - 1]), dc.Device(points[i]), dc.Device(points[i + 1]),
                            dc.Device(points[i + 2])};
        // The length of the lines through the control points is at least that of the curve, so it
        // serves as a cheap upper estimate. A length of 100 gives 50 pieces, and one of 5 is
        // raised to 4.
        double length = 0;
        for (int k = 1; k < 4; ++k) {
            length += std::hypot(double(p[k].x) - p[k - 1].x, double(p[k].y) - p[k - 1].y);
        }
        const int steps = std::clamp(static_cast<int>(length / 2), 4, 256);
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double u = 1 - t;
            // The cubic Bezier weights, which add up to 1. At the last step t is exactly 1, so the
            // piece ends on p[3] itself and the next curve joins without a gap.
            const double a = u * u * u;
            const double b = 3 * u * u * t;
            const double c = 3 * u * t * t;
            const double d = t * t * t;
            flat.push_back(POINT{static_cast<int>(std::lround(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x)),
                                 static_cast<int>(std::lround(a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y))});
        }
    }
    return flat;
}

} // namespace

bool PolyBezier(HDC dc, const POINT* points, uint32_t count) {
    auto context = Ui::FindDc(dc);
    // The count must be one start point plus three for each curve: 4, 7, 10 and so on. This also
    // guarantees the first point that FlattenBeziers reads unconditionally.
    if (!context || !points || count < 4 || (count - 1) % 3 != 0) {
        return false;
    }
    Ui::Observe(*context, u"PolyBezier", {static_cast<int>(count)});
    std::vector<POINT> flat = FlattenBeziers(*context, points, count);
    // While a path is open the curve is only recorded, in device pixels, and nothing is drawn.
    if (context->pathOpen) {
        // A curve that starts where the figure ends continues it; otherwise it starts a new figure.
        if (context->path.empty() || context->path.back().empty() || context->path.back().back().x != flat[0].x ||
            context->path.back().back().y != flat[0].y) {
            context->path.emplace_back();
            context->path.back().push_back(flat[0]);
        }
        // The start point is skipped because the figure already ends with it.
        context->path.back().insert(context->path.back().end(), flat.begin() + 1, flat.end());
        return true;
    }
    Ui::Paint pen = Ui::PenPaint(*context->pen, context->rop2);
    for (size_t i = 1; i < flat.size(); ++i) {
        Ui::PaintLine(*context, flat[i - 1].x, flat[i - 1].y, flat[i].x, flat[i].y, pen);
    }
    return true;
}

// A path goes through BeginPath, EndPath and FillPath in that order, tracked by the two flags.
// Starting again throws away whatever was recorded, including a finished path that was never
// filled.
bool BeginPath(HDC dc) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    context->path.clear();
    context->pathOpen = true;
    context->pathClosed = false;
    return true;
}

// Fails unless a path is open, so a second call in a row returns false and leaves the finished
// path as it is.
bool EndPath(HDC dc) {
    auto context = Ui::FindDc(dc);
    if (!context || !context->pathOpen) {
        return false;
    }
    context->pathOpen = false;
    context->pathClosed = true;
    return true;
}

bool FillPath(HDC dc) {
    auto context = Ui::FindDc(dc);
    if (!context || !context->pathClosed) {
        return false;
    }
    Ui::Observe(*context, u"FillPath", {static_cast<int>(context->path.size())});
    cairo_region_t* fill = cairo_region_create();
    // Figures hold device points, so they need no conversion here, and PolygonRegion closes them.
    // With WINDING, a pixel covered by at least one figure is filled; otherwise the xor makes a
    // figure lying inside another cut a hole in it.
    for (const std::vector<POINT>& figure : context->path) {
        cairo_region_t* part = Ui::PolygonRegion(figure.data(), static_cast<int>(figure.size()), context->polyFillMode);
        if (context->polyFillMode == WINDING) {
            cairo_region_union(fill, part);
        } else {
            cairo_region_xor(fill, part);
        }
        cairo_region_destroy(part);
    }
    Ui::PaintRegion(*context, fill, Ui::BrushPaint(*context->brush, context->rop2));
    cairo_region_destroy(fill);
    // Filling uses the path up: another FillPath fails until a new path has been begun and ended.
    context->path.clear();
    context->pathClosed = false;
    return true;
}

bool Polyline(HDC dc, const POINT* points, int count) {
    auto context = Ui::FindDc(dc);
    if (!context || !points || count < 2) {
        return false;
    }
    Ui::Observe(*context, u"Polyline", {count});
    const Ui::Pen& pen = *context->pen;
    // Having nothing to draw counts as success, so LineTo with a null pen also reports true.
    if (pen.null) {
        return true;
    }
    auto limit = Ui::Limit;
    std::vector<POINT> device(points, points + count);
    for (POINT& point : device) {
        point = POINT{limit(context->DeviceX(point.x)), limit(context->DeviceY(point.y))};
    }
    // The number of pixels a walk along the segment takes: the larger of its horizontal and
    // vertical distances, so (0,0) to (10,3) takes 10.
    auto steps = [&](size_t i) {
        return std::max(std::abs(int64_t{device[i].x} - device[i - 1].x),
                        std::abs(int64_t{device[i].y} - device[i - 1].y));
    };
    bool walkable = true;
    for (size_t i = 1; i < device.size(); ++i) {
        walkable = walkable && steps(i) <= (1 << 18);
    }
    // Any ROP2 but R2_COPYPEN is kept on this route whatever the width or length, because the
    // Cairo drawing below uses the plain pen colour and doesn't look at the ROP2.
    if ((pen.width <= 1 && walkable) || context->rop2 != R2_COPYPEN) {
        Ui::Paint paint = Ui::PenPaint(pen, context->rop2);
        for (size_t i = 1; i < device.size(); ++i) {
            Ui::PaintLine(*context, device[i - 1].x, device[i - 1].y, device[i].x, device[i].y, paint);
        }
        return true;
    }
    // Wide pens, and lines too long to walk pixel by pixel, go through Cairo.
    RECT bounds{device[0].x, device[0].y, device[0].x, device[0].y};
    for (const POINT& point : device) {
        bounds = RECT{std::min(bounds.left, point.x), std::min(bounds.top, point.y),
                      std::max(bounds.right, point.x), std::max(bounds.bottom, point.y)};
    }
    // Half the pen width plus two spare pixels; the extra 1 on the right and bottom is there
    // because those sides are exclusive. For a pen of 5 the reach is 4, so a single point at 10
    // gives 6..15.
    int reach = pen.width / 2 + 2;
    bounds =
        RECT{bounds.left - reach, bounds.top - reach, bounds.right + reach + 1, bounds.bottom + reach + 1};
    // Wide pens: round ends and joins around the pixel centres, without antialiasing, as GDI's.
    Ui::DrawThroughCairo(*context, bounds, nullptr, [&](cairo_t* cr) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Ui::SetSourceColour(cr, pen.colour);
        // Whole coordinates in Cairo fall on pixel corners, so the half moves the line onto the
        // pixel centres.
        cairo_move_to(cr, device[0].x + 0.5, device[0].y + 0.5);
        for (size_t i = 1; i < device.size(); ++i) {
            cairo_line_to(cr, device[i].x + 0.5, device[i].y + 0.5);
        }
        cairo_stroke(cr);
    });
    return true;
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    if (previous) {
        *previous = context->position;
    }
    // The position is kept in logical coordinates; LineTo passes it to Polyline, which converts
    // it. A later change of origin therefore also affects where the next line starts.
    context->position = POINT{x, y};
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    auto context = Ui::FindDc(dc);
    if (!context) {
        return false;
    }
    POINT line[2] = {context->position, POINT{x, y}};
    Ui::Observe(*context, u"LineTo", {line[0].x, line[0].y, x, y});
    // Polyline reports to the observer as well, so the observer is taken away during the call and
    // has to be put back straight after it.
    GdiObserver* observer = std::exchange(context->observer, nullptr); // one call observed, not two
    bool drawn = Polyline(dc, line, 2);
    context->observer = observer;
    // The position moves to the end point whatever Polyline returned, so a chain of LineTo calls
    // carries on from there.
    context->position = POINT{x, y};
    return drawn;
}

bool GetCurrentPositionEx(HDC dc, POINT* position) {
    auto context = Ui::FindDc(dc);
    if (!context || !position) {
        return false;
    }
    *position = context->position;
    return true;
}

// Draws a frame one pixel wide with the brush passed in, not the one selected in the context, and
// ignores the context's ROP2. Returns 0 for an unknown context or brush or a null rectangle, and 1
// otherwise, even if the rectangle is empty.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto context = Ui::FindDc(dc);
    auto found = Ui::HandleTable::Instance().FindAs<Ui::Brush>(brush.Value(), Ui::ObjectKind::Brush);
    if (!context || !found || !rect) {
        return 0;
    }
    Ui::Observe(*context, u"FrameRect", {rect->left, rect->top, rect->right, rect->bottom});
    RECT r = context->Device(*rect);
    if (r.right <= r.left || r.bottom <= r.top) {
        return 1;
    }
    Ui::Paint paint = Ui::BrushPaint(*found, R2_COPYPEN);
    Ui::PaintArea(*context, RECT{r.left, r.top, r.right, r.top + 1}, paint);
    Ui::PaintArea(*context, RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint);
    // The side strips leave out the top and bottom rows, which the first two strips have covered.
    Ui::PaintArea(*context, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
    Ui::PaintArea(*context, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
    return 1;
}

bool InvertRect(HDC dc, const RECT* rect) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return false;
    }
    Ui::Observe(*context, u"InvertRect", {rect->left, rect->top, rect->right, rect->bottom});
    // R2_NOT inverts what is on the surface and takes no notice of the colour, so 0 is just a
    // filler. Inverting the same area again brings the old pixels back.
    Ui::PaintArea(*context, context->Device(*rect), Ui::ColourPaint(0, R2_NOT));
    return true;
}

bool DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return false;
    }
    Ui::Observe(
        *context, u"DrawEdge",
        {rect->left, rect->top, rect->right, rect->bottom, static_cast<int>(edge), static_cast<int>(flags)});
    RECT device = context->Device(*rect);
    Ui::DrawEdgeDevice(*context, device, edge, flags);
    // The drawing worked on a device copy, so the caller's rectangle changes only here. Taking off
    // the origin offset turns it back into logical coordinates: with origins 5 and 2 the offset is
    // 3, and device 13 becomes 10.
    if (flags & BF_ADJUST) {
        int dx = context->viewportOrg.x - context->windowOrg.x;
        int dy = context->viewportOrg.y - context->windowOrg.y;
        *rect = RECT{device.left - dx, device.top - dy, device.right - dx, device.bottom - dy};
    }
    return true;
}

bool DrawFocusRect(HDC dc, const RECT* rect) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect) {
        return false;
    }
    Ui::Observe(*context, u"DrawFocusRect", {rect->left, rect->top, rect->right, rect->bottom});
    RECT r = context->Device(*rect);
    if (r.right <= r.left || r.bottom <= r.top) {
        return true;
    }
    // Every other pixel of the frame, counted from the rectangle's corner, inverted.
    cairo_region_t* dots = cairo_region_create();
    auto dot = [&](int x, int y) {
        // Counting from the corner makes the pattern move with the rectangle. In the top row of a
        // rectangle starting at x = 7, pixels 7, 9 and 11 are taken.
        if (((x - r.left) + (y - r.top)) % 2 == 0) {
            cairo_rectangle_int_t one{x, y, 1, 1};
            cairo_region_union_rectangle(dots, &one);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    // The corner rows were handled by the loop above.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
    // Collecting the dots in one region means a pixel is inverted once, even in a rectangle one
    // pixel high where the top and bottom rows coincide. A second call with the same rectangle
    // therefore removes the focus frame.
    Ui::PaintRegion(*context, dots, Ui::ColourPaint(0, R2_NOT));
    cairo_region_destroy(dots);
    return true;
}

} // namespace Velmora
