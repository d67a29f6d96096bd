/*
 * Converts points between logical units and device pixels by integer ratios; SetScale validates
 * both sizes before it stores any of the four.
 */
#include "BaseCanvas.h"

#include <cmath>

namespace Velmora {
namespace {

// Takes long double so that scaled sizes are tested before the cast to int, where an oversized
// value or NaN would be undefined.
bool InRange(long double size) {
    return size >= BaseCanvas::kMinimumSize && size <= BaseCanvas::kMaximumSize;
}

} // namespace

BaseCanvas::~BaseCanvas() = default;

void BaseCanvas::ToDevice(POINT* points, int count) const {
    for (int i = 0; points != nullptr && i < count; ++i) {
        points[i].x = ToDeviceX(points[i].x);
        points[i].y = ToDeviceY(points[i].y);
    }
}

void BaseCanvas::ToLogical(POINT* points, int count) const {
    for (int i = 0; points != nullptr && i < count; ++i) {
        points[i].x = ToLogicalX(points[i].x);
        points[i].y = ToLogicalY(points[i].y);
    }
}

bool BaseCanvas::SetScale(int logicalWidth, int logicalHeight, float scaleX, float scaleY) {
    if (!InRange(logicalWidth) || !InRange(logicalHeight)) {
        return false;
    }
    // The products in extended precision; a NaN scale fails the range test.
    const long double width = std::floor(static_cast<long double>(logicalWidth) * scaleX + 0.5L);
    const long double height = std::floor(static_cast<long double>(logicalHeight) * scaleY + 0.5L);
    if (!InRange(width) || !InRange(height)) {
        return false;
    }
    m_logicalWidth = logicalWidth;
    m_logicalHeight = logicalHeight;
    m_deviceWidth = static_cast<int>(width);
    m_deviceHeight = static_cast<int>(height);
    return true;
}

// Adding from - 1 rounds up, so a round trip can grow: with 720 units on 360 pixels, 101 becomes
// 37079 / 720 = 51, and 51 converts back to 102.
int BaseCanvas::Convert(int value, int to, int from) {
    const long long scaled = static_cast<long long>(value) * to + from - 1;
    return static_cast<int>(scaled / from);
}

} // namespace Velmora
