// BaseCanvas: the mapping between the menu's logical units and the canvas's device pixels.
#pragma once

#include "os/Win32Records.h"

namespace Velmora {

// Conversions round positive values up (64-bit intermediate, division truncating toward zero):
// ToDeviceX(v) = (v x device width + logical width - 1) / logical width, and likewise for the others.
class BaseCanvas {
public:
    static constexpr int kMinimumSize = 1;
    static constexpr int kMaximumSize = 100000;

    BaseCanvas() = default;
    BaseCanvas(const BaseCanvas&) = default;
    BaseCanvas& operator=(const BaseCanvas&) = default;
    virtual ~BaseCanvas();
    // Converts `count` points in place.
    virtual void ToDevice(POINT* points, int count) const;
    virtual void ToLogical(POINT* points, int count) const;

    // Device size = floor(logical size x scale + 0.5) per axis; false (nothing changed) unless both
    // logical and both device sizes lie in 1..100000.
    bool SetScale(int logicalWidth, int logicalHeight, float scaleX, float scaleY);

    int ToDeviceX(int value) const { return Convert(value, m_deviceWidth, m_logicalWidth); }
    int ToDeviceY(int value) const { return Convert(value, m_deviceHeight, m_logicalHeight); }
    int ToLogicalX(int value) const { return Convert(value, m_logicalWidth, m_deviceWidth); }
    int ToLogicalY(int value) const { return Convert(value, m_logicalHeight, m_deviceHeight); }

    int GetLogicalWidth() const { return m_logicalWidth; }
    int GetLogicalHeight() const { return m_logicalHeight; }
    int GetDeviceWidth() const { return m_deviceWidth; }
    int GetDeviceHeight() const { return m_deviceHeight; }

private:
    static int Convert(int value, int to, int from);

    int m_logicalWidth = 1;
    int m_logicalHeight = 1;
    int m_deviceWidth = 1;
    int m_deviceHeight = 1;
};

} // namespace Velmora
