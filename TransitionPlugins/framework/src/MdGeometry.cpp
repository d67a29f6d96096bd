// Turning of points and rectangle corners about a centre.
#include "TransitionFramework/MdGeometry.h"

#include <cmath>

namespace Velmora {

void RotatePoints(int cx, int cy, double angle, MdPoint* points, int count) {
    if (angle == 0.0 || points == nullptr || count <= 0) {
        return;
    }
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - cx;
        const double dy = points[i].y - cy;
        // nearbyint rounds in the default mode: to nearest, ties to even.
        points[i].x = static_cast<int>(std::nearbyint(dx * cosine + dy * sine + cx));
        points[i].y = static_cast<int>(std::nearbyint(dy * cosine - dx * sine + cy));
    }
}

void RotateRectCorners(int cx, int cy, double angle, const MdRect& rect, MdPoint corners[4]) {
    corners[0] = {rect.left, rect.top};
    corners[1] = {rect.right, rect.top};
    corners[2] = {rect.right, rect.bottom};
    corners[3] = {rect.left, rect.bottom};
    RotatePoints(cx, cy, angle, corners, 4);
}

} // namespace Velmora
