// MdPoint, MdRect and the turning of points that the casts use.
#pragma once

namespace Velmora {

// A point, or a size (x width, y height), in stage or output pixels.
struct MdPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MdPoint&) const = default;
};

// A rectangle, right and bottom exclusive.
struct MdRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    bool operator==(const MdRect&) const = default;
};

// Turns `count` points about (cx, cy) by `angle` radians, in place: x' = (x - cx) cos a + (y - cy) sin a
// + cx, y' = (y - cy) cos a - (x - cx) sin a + cy, each rounded to nearest with ties to even. An angle
// of exactly 0, a null array or a count of 0 or less leaves them as they are.
void RotatePoints(int cx, int cy, double angle, MdPoint* points, int count);

// Writes the corners (left, top), (right, top), (right, bottom), (left, bottom) of `rect` into
// `corners` (four points) and turns them by `angle` about (cx, cy) when the angle is not 0.
void RotateRectCorners(int cx, int cy, double angle, const MdRect& rect, MdPoint corners[4]);

} // namespace Velmora
