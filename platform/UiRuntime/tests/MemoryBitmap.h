// A memory context with a DIB section selected, for the drawing tests; freed at the end of the test.
#pragma once

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"

#include <cstdint>

namespace UiTest {

// Creates a DIB section and a memory context, selects the one into the other, and undoes this in
// the destructor. A test draws through `dc` and reads the pixels back through `memory` or Row,
// both of which are valid only while the object lives.
struct MemoryBitmap {
    // `height` positive: rows bottom-up in memory; negative: top-down. Zeroed pixels.
    MemoryBitmap(int width, int height, int bits = 32) {
        Velmora::BITMAPINFO info{};
        info.bmiHeader = Velmora::BITMAPINFOHEADER{sizeof(Velmora::BITMAPINFOHEADER),
                                                   width,
                                                   height,
                                                   1,
                                                   static_cast<Velmora::WORD>(bits),
                                                   Velmora::BI_RGB,
                                                   0,
                                                   0,
                                                   0,
                                                   0,
                                                   0};
        bitmap =
            Velmora::CreateDIBSection(Velmora::HDC(), &info, Velmora::DIB_RGB_COLORS, &memory, nullptr, 0);
        dc = Velmora::CreateCompatibleDC(Velmora::HDC());
        old = Velmora::SelectObject(dc, Velmora::HGDIOBJ(bitmap));
        // DIB rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and
        // (15 + 3) / 4 * 4 gives 16.
        stride = (width * bits / 8 + 3) / 4 * 4;
        rows = height < 0 ? -height : height;
        this->width = width;
    }
    ~MemoryBitmap() {
        // The old object goes back in first, since a bitmap can't be deleted while it is selected
        // into a context.
        Velmora::SelectObject(dc, old);
        Velmora::DeleteDC(dc);
        Velmora::DeleteObject(Velmora::HGDIOBJ(bitmap));
    }
    // A copy would free the same handles a second time.
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
    // Every pixel white.
    MemoryBitmap& White() {
        Velmora::PatBlt(dc, 0, 0, width, rows, Velmora::WHITENESS);
        return *this;
    }
    // Counts rows as they lie in memory. With a height of 10, the top line of the picture is
    // Row(9); with -10 it is Row(0).
    uint8_t* Row(int memoryRow) { return static_cast<uint8_t*>(memory) + memoryRow * stride; }

    Velmora::HBITMAP bitmap;
    Velmora::HDC dc;
    Velmora::HGDIOBJ old;
    void* memory = nullptr;
    int stride = 0;
    int rows = 0;
    int width = 0;
};

} // namespace UiTest
