// The band engine under the kernels of the 2.5-D effects: picture descriptors, the picture list of a
// kernel and the kernel base, whose Run cuts the target into horizontal bands and renders them at the
// same time on worker threads and on the calling thread.
#pragma once

#include "os/Win32Records.h"

#include <cstdint>

class TImage;

namespace Velmora {

// A kernel's view of a picture. Pixel (x, y) lies at PixelAt(x, y).
class SeImageDesc {
public:
    enum Ownership : int32_t { kEmpty = 0, kOwned = 1, kBorrowed = 2 };

    SeImageDesc() = default;
    SeImageDesc(const SeImageDesc&) = delete;
    SeImageDesc& operator=(const SeImageDesc&) = delete;
    virtual ~SeImageDesc() { Release(); }

    // Describes the borrowed buffer `bits` with the given header values.
    void Attach(int32_t kind, int32_t alphaFlag, int32_t width, int32_t height, int32_t bytesPerPixel,
                int32_t stride, uint8_t* bits);
    // Frees owned data; the descriptor becomes empty.
    void Release();

    uint8_t* PixelAt(int x, int y) const {
        return pixelBase + static_cast<intptr_t>(x) * bytesPerPixel + static_cast<intptr_t>(y) * stride;
    }
    // True when the descriptor has pixels of 4 bytes to read or write.
    bool HasPixels32() const { return data != nullptr && bytesPerPixel == 4 && width > 0 && height > 0; }

    int32_t kind = 1;
    int32_t alphaFlag = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t stride = 0;
    uint8_t* data = nullptr;
    uint8_t* pixelBase = nullptr;
    int32_t ownership = kEmpty;
};

// Describes `picture` without copying it: its size, depth and stride over its bits, borrowed. A
// 32-bit picture with `alpha` other than 0 first gets byte 3 of every pixel set to alpha's low 8 bits;
// the alpha flag is 0x10000 when alpha > 0. A null or empty picture leaves the descriptor empty.
void DescribeImage(SeImageDesc* descriptor, TImage* picture, int alpha);

// A kernel's pictures: two sources (either may be null), the target and a flag word (1).
struct SeImageList {
    SeImageDesc* source0 = nullptr;
    SeImageDesc* source1 = nullptr;
    SeImageDesc* target = nullptr;
    int32_t flags = 1;
};

// The most bands one run may use: 1 until InitEffectEngine sets it to 4, on every machine.
int SeBandLimit();
void InitEffectEngine();

// The base of every kernel. A kernel serves one Render at a time: Begin, its attach operation, one Run,
// End; an effect may keep it for the next frame, with what its Setup built for the size.
// RenderBand runs on up to four threads at once for one object: the bands never overlap, and what
// Setup builds is only read during the bands.
class CSeBaseEffect {
public:
    CSeBaseEffect() = default;
    CSeBaseEffect(const CSeBaseEffect&) = delete;
    CSeBaseEffect& operator=(const CSeBaseEffect&) = delete;
    virtual ~CSeBaseEffect() = default;

    virtual int Begin() { return 0; }
    virtual int End() { return 0; }
    // Setup over the area (null: the whole target; an area is cut to the target), the bands, Cleanup.
    // 0 without pictures or with an empty area; Setup's code when it fails (no band is rendered);
    // otherwise the caller's band's code, replaced by every failing worker's in band order. Up to
    // SeBandLimit() full-width bands, never more than the area's rows; the last band, which takes the
    // remainder rows, is rendered on the calling thread, and so is a band whose worker cannot be
    // started. Returns when every worker has ended.
    virtual int Run(const RECT* area);
    // Renders rows band.top .. band.bottom - 1, columns band.left .. band.right - 1 of the target; 0
    // when done.
    virtual int RenderBand(const RECT* band) = 0;
    virtual int Setup(const RECT*) { return 0; }
    virtual int Cleanup(const RECT*) { return 0; }

    void AttachImages(SeImageList* list) { m_images = list; }

protected:
    uint32_t m_minBandArea = 0;
    SeImageList* m_images = nullptr;
};

} // namespace Velmora
