// Bitmaps: device bitmaps, DIB sections, memory contexts and reading a bitmap's rows out.
#include "UiRuntime/Bitmaps.h"

#include "Objects.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace Ui {

namespace {

constexpr int kMaxSide = 65535;
// At 4 bytes a pixel this caps a bitmap at 1 GiB, so the byte sizes computed below fit a DWORD.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Every creating function passes its size through here before allocating. The product is taken in
// 64 bits because 65535 x 65535 overflows an int.
bool UsableSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           int64_t{width} * height <= kMaxPixels;
}

// A device bitmap's pixels: 32 bits, zero (black).
std::shared_ptr<Bitmap> MakeDeviceBitmap(int width, int height, int reportedBits, bool monochrome) {
    // Storage is 32 bits a pixel whatever depth is reported; bitCount only tells callers what they
    // asked for, while storedBits describes the memory.
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitCount = reportedBits;
    bitmap->storedBits = 32;
    bitmap->monochrome = monochrome;
    bitmap->memoryStride = width * 4;
    bitmap->own.assign(static_cast<size_t>(bitmap->memoryStride) * height, 0);
    bitmap->memory = bitmap->own.data();
    return bitmap;
}

// The memory contexts' first bitmap: 1 x 1 monochrome, white, shared.
std::pair<std::shared_ptr<Bitmap>, uint32_t> StockBitmap() {
    // Built once, on first use, and never deleted, so the shared bitmap and its handle stay valid
    // for every memory context.
    static auto* stock = [] {
        auto bitmap = MakeDeviceBitmap(1, 1, 1, true);
        std::fill(bitmap->own.begin(), bitmap->own.end(), 0xFF);
        bitmap->stock = true;
        uint32_t handle = HandleTable::Instance().Add(bitmap);
        return new std::pair<std::shared_ptr<Bitmap>, uint32_t>(bitmap, handle);
    }();
    return *stock;
}

// Bytes in a row of `width` pixels, rounded up to a multiple of `alignment` bytes. Three 24-bit
// pixels are 72 bits: 12 bytes at alignment 4, 10 at alignment 2.
int RowBytes(int width, int bits, int alignment) {
    int64_t bytes = (int64_t{width} * bits + alignment * 8 - 1) / (alignment * 8) * alignment;
    return static_cast<int>(bytes);
}

} // namespace

std::shared_ptr<Bitmap> FindBitmap(HBITMAP bitmap) {
    return HandleTable::Instance().FindAs<Bitmap>(bitmap.Value(), ObjectKind::Bitmap);
}

// Makes the bitmap the context's drawing target. The cached target fields must change together
// with the bitmap, since they describe its memory, alpha and depth.
void TargetBitmap(Dc& dc, const std::shared_ptr<Bitmap>& bitmap, uint32_t handle) {
    dc.bitmap = bitmap;
    dc.bitmapHandle = handle;
    // The stock bitmap is shared by many contexts at once, so it records no single holder.
    if (!bitmap->stock) {
        bitmap->selectedIn = dc.self;
    }
    dc.target = bitmap->View();
    // Only a 32-bit DIB section carries alpha; in a device bitmap the fourth byte has no such
    // meaning.
    dc.targetHasAlpha = bitmap->dib && bitmap->bitCount == 32;
    dc.targetMonochrome = bitmap->monochrome;
    dc.ResetSystemRegion(true);
}

// Describes a bitmap as callers may see it. A device bitmap hides its 32-bit storage: a monochrome
// one 10 pixels wide reports 2 bytes a row, not the 40 it uses, a null bmBits and a zeroed dsBmih.
DIBSECTION BitmapRecord(const Bitmap& bitmap) {
    DIBSECTION record{};
    record.dsBm.bmType = 0;
    record.dsBm.bmWidth = bitmap.width;
    record.dsBm.bmHeight = bitmap.height;
    record.dsBm.bmWidthBytes = bitmap.dib ? bitmap.memoryStride : RowBytes(bitmap.width, bitmap.bitCount, 2);
    record.dsBm.bmPlanes = 1;
    record.dsBm.bmBitsPixel = static_cast<WORD>(bitmap.bitCount);
    record.dsBm.bmBits = bitmap.dib ? bitmap.memory : nullptr;
    if (bitmap.dib) {
        BITMAPINFOHEADER& header = record.dsBmih;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = bitmap.width;
        // The sign of the height carries the row order: positive for bottom-up, negative for
        // top-down.
        header.biHeight = bitmap.bottomUp ? bitmap.height : -bitmap.height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitmap.bitCount);
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(bitmap.memoryStride) * static_cast<DWORD>(bitmap.height);
    }
    return record;
}

} // namespace Ui

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        !Ui::UsableSize(width, height)) {
        return HBITMAP();
    }
    auto bitmap = Ui::MakeDeviceBitmap(width, height, static_cast<int>(bitsPerPixel), bitsPerPixel == 1);
    if (bits) {
        const auto* in = static_cast<const uint8_t*>(bits);
        // The caller's rows are padded to 2 bytes, unlike DIB rows, which are padded to 4.
        int rowBytes = Ui::RowBytes(width, static_cast<int>(bitsPerPixel), 2);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = in + static_cast<ptrdiff_t>(y) * rowBytes;
            uint8_t* out = bitmap->memory + static_cast<ptrdiff_t>(y) * bitmap->memoryStride;
            for (int x = 0; x < width; ++x, out += 4) {
                if (bitsPerPixel == 1) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of
                    // row[1]. A set bit becomes white, a clear one black.
                    uint8_t value = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0;
                    out[0] = out[1] = out[2] = value;
                    out[3] = 0;
                } else {
                    const uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * (bitsPerPixel / 8);
                    out[0] = pixel[0];
                    out[1] = pixel[1];
                    out[2] = pixel[2];
                    out[3] = bitsPerPixel == 32 ? pixel[3] : 0;
                }
            }
        }
    }
    return HBITMAP(Ui::HandleTable::Instance().Add(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    auto context = Ui::FindDc(dc);
    if (!context || !Ui::UsableSize(width, height)) {
        return HBITMAP();
    }
    // A new memory context still holds the monochrome stock bitmap, so asking it for a compatible
    // bitmap gives a monochrome one. Pass the screen or window context to get 32 bits.
    bool monochrome = context->owner == Ui::DcOwner::Memory && context->targetMonochrome;
    auto bitmap = Ui::MakeDeviceBitmap(width, height, monochrome ? 1 : 32, monochrome);
    return HBITMAP(Ui::HandleTable::Instance().Add(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD) {
    // Cleared before any check, so each failure below leaves the caller a null pointer.
    if (bits) {
        *bits = nullptr;
    }
    if (!info || section || usage != DIB_RGB_COLORS) {
        return HBITMAP();
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int width = header.biWidth;
    // INT32_MIN has no positive counterpart, so it is turned into 0, which UsableSize refuses.
    int height = header.biHeight == INT32_MIN ? 0 : std::abs(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32) || !Ui::UsableSize(width, height)) {
        return HBITMAP();
    }
    auto bitmap = std::make_shared<Ui::Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitCount = header.biBitCount;
    bitmap->storedBits = header.biBitCount;
    bitmap->dib = true;
    bitmap->bottomUp = header.biHeight > 0;
    bitmap->memoryStride = Ui::RowBytes(width, header.biBitCount, 4);
    bitmap->own.assign(static_cast<size_t>(bitmap->memoryStride) * height, 0);
    bitmap->memory = bitmap->own.data();
    // The caller gets the bitmap's own memory, not a copy: what it writes there is what drawing
    // and GetDIBits read. The pointer is good only as long as the bitmap lives.
    if (bits) {
        *bits = bitmap->memory;
    }
    return HBITMAP(Ui::HandleTable::Instance().Add(bitmap));
}

// A null `dc` is accepted, but a handle that names no context fails. The new context starts on the
// shared 1 x 1 bitmap, so a bitmap of the wanted size must be selected before drawing.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !Ui::FindDc(dc)) {
        return HDC();
    }
    auto [stock, stockHandle] = Ui::StockBitmap();
    uint32_t handle = 0;
    auto context = Ui::MakeDc(stock->View(), Ui::DcOwner::Memory, handle);
    if (!handle) {
        return HDC();
    }
    Ui::TargetBitmap(*context, stock, stockHandle);
    return HDC(handle);
}

// Works in two modes: without `bits` it only fills in the header and returns the height; with
// `bits` it converts rows to the header's format and returns the number of rows written.
int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto bitmap = Ui::FindBitmap(handle);
    if (!Ui::FindDc(dc) || !bitmap || !info || usage != DIB_RGB_COLORS ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        return 0;
    }
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (!bits) {
        // A zero biBitCount asks for the bitmap's own depth and gets a positive height. A nonzero
        // one is kept, along with a negative height, so the caller can size a buffer for the
        // layout it wants.
        bool keepOrder = header.biBitCount != 0;
        int bitCount = keepOrder ? header.biBitCount : bitmap->bitCount;
        header.biWidth = bitmap->width;
        header.biHeight = keepOrder && header.biHeight < 0 ? -bitmap->height : bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biCompression = BI_RGB;
        header.biSizeImage =
            static_cast<DWORD>(Ui::RowBytes(bitmap->width, bitCount, 4)) * static_cast<DWORD>(bitmap->height);
        return bitmap->height;
    }
    int bitCount = header.biBitCount;
    if ((bitCount != 24 && bitCount != 32) || header.biCompression != BI_RGB ||
        header.biWidth != bitmap->width) {
        return 0;
    }
    // Only the sign of biHeight matters here; the row count comes from the bitmap.
    bool bottomUp = header.biHeight > 0;
    int height = bitmap->height;
    // Must precede the subtraction below, which is unsigned and would wrap for a start past the
    // end.
    if (start >= static_cast<UINT>(height)) {
        return 0;
    }
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
    int rowBytes = Ui::RowBytes(bitmap->width, bitCount, 4);
    PixelBuffer view = bitmap->View();
    int bytes = bitCount / 8;
    int fromBytes = view.bitCount / 8;
    bool alpha = bitmap->dib && bitmap->bitCount == 32;
    auto* out = static_cast<uint8_t*>(bits);
    for (int line = 0; line < count; ++line) {
        // Line i of the output: counted from the bottom row for a bottom-up layout.
        int index = static_cast<int>(start) + line;
        // With height 100 and start 0, the first output row is row 99 for a bottom-up layout and
        // row 0 for a top-down one.
        int y = bottomUp ? height - 1 - index : index;
        const uint8_t* in = view.bits + static_cast<ptrdiff_t>(y) * view.stride;
        uint8_t* row = out + static_cast<ptrdiff_t>(line) * rowBytes;
        // Zeroes the padding at the row's end too, which the pixel loop does not write.
        std::memset(row, 0, static_cast<size_t>(rowBytes));
        for (int x = 0; x < bitmap->width; ++x) {
            const uint8_t* pixel = in + static_cast<ptrdiff_t>(x) * fromBytes;
            uint8_t* into = row + static_cast<ptrdiff_t>(x) * bytes;
            into[0] = pixel[0];
            into[1] = pixel[1];
            into[2] = pixel[2];
            if (bytes == 4) {
                into[3] = alpha ? pixel[3] : 0;
            }
        }
    }
    return count;
}

} // namespace Velmora
