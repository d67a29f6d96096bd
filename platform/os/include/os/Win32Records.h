// The Win32 records that the platform layers and the packages above share: RECT, POINT, SIZE, GUID.
#pragma once

#include <cstdint>

namespace Velmora {

// A rectangle in the Win32 RECT layout: right and bottom are exclusive edges.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(RECT) == 16, "RECT keeps the Win32 record size");

// A point in the Win32 POINT layout.
struct POINT {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(POINT) == 8, "POINT keeps the Win32 record size");

// An extent in the Win32 SIZE layout.
struct SIZE {
    int32_t cx;
    int32_t cy;
};
static_assert(sizeof(SIZE) == 8, "SIZE keeps the Win32 record size");

// A 16-byte identifier in the layout of the Win32 GUID record.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID keeps the Win32 record size");

} // namespace Velmora
