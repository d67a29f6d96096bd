// Picture signatures and brightness: the newest thumbnail every 500 ms of stream time, reduced to a
// 45 x 30 grid, the colour means of 42 regions projected onto 62 coefficients.
#include "FeatureStore.h"
#include "Signatures.h"
#include "VideoScanner.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Turns the newest thumbnail into one signature record and one brightness record for each 500 ms
// step of stream time. FrameSignatureCreate makes the object, but FrameSignatureInit must run
// before sampling, because it allocates the buffers that Compute works in. FrameSignatureSample
// decides whether a step is due, then Compute shrinks the picture into grid, gathers the region
// means in vector, normalises them and writes both records. The produced counts of the two records
// advance together, so entry n of one belongs to the same picture as entry n of the other.
struct FrameSignature {
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t stride = 0;
    int32_t vectorLength = 0;
    uint8_t* grid = nullptr; // gridWidth x gridHeight x 3
    int32_t* work = nullptr;
    int32_t* vector = nullptr;
    int64_t made = 0;
    int32_t nextSample = 0;
    int32_t lastPicture = 0;
    int64_t noise = 1;
};

namespace AvCue {
namespace {

// A rectangle in grid cells, not thumbnail pixels; x + width and y + height are exclusive ends.
struct Region {
    int8_t x, y, width, height;
};

// Three sizes: 14 regions of 8 x 6 around the border, 12 of 6 x 3 inside them and 16 of 3 x 2 in
// the middle, so the centre is described in finer detail. They reach from column 3 to 42 and row 3
// to 26, which keeps the picture's edges out of the means. The order is part of the signature:
// region g fills vector entries 3g to 3g + 2.
constexpr Region kRegions[42] = {
    {3, 3, 8, 6},   {11, 3, 8, 6},  {19, 3, 8, 6},  {27, 3, 8, 6},  {35, 3, 8, 6},  {3, 9, 8, 6},
    {35, 9, 8, 6},  {3, 15, 8, 6},  {35, 15, 8, 6}, {3, 21, 8, 6},  {11, 21, 8, 6}, {19, 21, 8, 6},
    {27, 21, 8, 6}, {35, 21, 8, 6}, {11, 9, 6, 3},  {17, 9, 6, 3},  {23, 9, 6, 3},  {29, 9, 6, 3},
    {11, 12, 6, 3}, {29, 12, 6, 3}, {11, 15, 6, 3}, {29, 15, 6, 3}, {11, 18, 6, 3}, {17, 18, 6, 3},
    {23, 18, 6, 3}, {29, 18, 6, 3}, {17, 12, 3, 2}, {20, 12, 3, 2}, {23, 12, 3, 2}, {26, 12, 3, 2},
    {14, 14, 3, 2}, {17, 14, 3, 2}, {20, 14, 3, 2}, {23, 14, 3, 2}, {26, 14, 3, 2}, {29, 14, 3, 2},
    {14, 16, 3, 2}, {17, 16, 3, 2}, {20, 16, 3, 2}, {23, 16, 3, 2}, {26, 16, 3, 2}, {29, 16, 3, 2}};

// The thumbnail (w x h, 3 bytes a pixel) reduced to the grid.
void ReduceToGrid(FrameSignature* f, const uint8_t* pixels, int w, int h) {
    const int gw = f->gridWidth;
    const int gh = f->gridHeight;
    for (int i = 0; i < gh; ++i) {
        for (int j = 0; j < gw; ++j) {
            uint8_t* out = f->grid + 3 * (i * gw + j);
            if (w == gw && h == gh) {
                std::memcpy(out, pixels + 3 * (i * w + j), 3);
            } else if (w == 2 * gw && h == 2 * gh) {
                // Exactly twice the grid size: each grid byte is the truncated mean of a 2 x 2
                // block, one colour channel at a time. 10, 11, 12 and 14 give 47 >> 2 = 11.
                for (int c = 0; c < 3; ++c) {
                    const uint8_t* p = pixels + 3 * (2 * i * w + 2 * j) + c;
                    out[c] = static_cast<uint8_t>((p[0] + p[3] + p[3 * w] + p[3 * w + 3]) >> 2);
                }
            } else {
                // Other sizes: a box of whole pixels, at least 1 x 1, starting at the scaled
                // position. With w = 100 and a grid width of 45 the box is 2 wide and the last one
                // starts at 44 * 100 / 45 = 97, so it ends within the row. Remainder pixels
                // between boxes are left out.
                const int bw = w / gw > 0 ? w / gw : 1;
                const int bh = h / gh > 0 ? h / gh : 1;
                const int x0 = j * w / gw;
                const int y0 = i * h / gh;
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int y = y0; y < y0 + bh; ++y) {
                        for (int x = x0; x < x0 + bw; ++x) {
                            sum += pixels[3 * (y * w + x) + c];
                        }
                    }
                    out[c] = static_cast<uint8_t>(sum / (bw * bh));
                }
            }
        }
    }
}

void Compute(FrameSignature* f, RecordSection& signature, RecordSection& brightness, const uint8_t* pixels) {
    ReduceToGrid(f, pixels, kPictureWidth, kPictureHeight);
    const int gw = f->gridWidth;
    int32_t* v = f->vector;
    // 1. Region means, the centre pixel.
    for (int g = 0; g < 42; ++g) {
        const Region& r = kRegions[g];
        for (int c = 0; c < 3; ++c) {
            int32_t sum = 0;
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) {
                    sum += f->grid[3 * (y * gw + x) + c];
                }
            }
            v[3 * g + c] = sum / (r.width * r.height);
        }
    }
    // Grid cell (20, 15), its three channels averaged into a single value; this is the 127th entry
    // after the 42 * 3 = 126 means.
    const uint8_t* centre = f->grid + 3 * (15 * gw + 20);
    v[126] = (centre[0] + centre[1] + centre[2]) / 3;
    v[127] = 0;
    int32_t total = 0;
    for (int j = 0; j < 127; ++j) {
        total += v[j];
    }
    // 2. Mean removal and energy.
    for (int j = 0; j < 127; ++j) {
        // Subtracts the mean total / 127 in one division, so that it is not truncated beforehand.
        // With total = 12700 and v = 110: (13970 + 63 - 12700) / 127 = 10.
        v[j] = (127 * v[j] + 63 - total) / 127;
    }
    // The energy uses each region's mean over its three channels, counted three times, so colour
    // differences that cancel within a region add nothing. A picture of uniform brightness
    // therefore counts as flat.
    int64_t energy = int64_t{v[126]} * v[126];
    for (int g = 0; g < 42; ++g) {
        const int64_t m = (v[3 * g] + v[3 * g + 1] + v[3 * g + 2]) / 3;
        energy += 3 * m * m;
    }
    // 3. Scaling, or noise for a flat picture.
    if (energy > 127) {
        // Brings the root mean square to about 7 * 256 = 1792. For energy 12700 (a deviation of
        // 10): 45 * 1792 / 225 = 358, and (358 + 1) >> 1 = 179, so a 10 becomes 1790. The cap of
        // 256 keeps weak pictures from being amplified beyond their own contrast. The branch
        // condition rules out h = 0.
        const int64_t g = ISqrt(127 * 16);
        const int64_t h = ISqrt(static_cast<uint64_t>(4 * energy));
        int64_t factor = (g * 1792 / h + 1) >> 1;
        factor = factor < 256 ? factor : 256;
        for (int j = 0; j < 127; ++j) {
            v[j] = static_cast<int32_t>(v[j] * factor);
        }
    } else {
        // Replacement values run from -8192 to 7936 in steps of 256, so a flat picture still gets
        // a varied vector on a scale like that of the scaled ones.
        FillNoise(f->noise, f->made, v, 127, [](int64_t x) { return static_cast<int32_t>((x & 0x7E0) * 8 - 8192); });
    }
    // 4. The records.
    uint8_t* sig = NextRecord(signature);
    uint8_t* level = NextRecord(brightness);
    const int32_t length = signature.recordLength;
    std::memset(sig, 0, static_cast<size_t>(length));
    // With the low seven bits of kind at zero the vector is stored directly, rounded from 1/256
    // units and limited to -127..127: 1790 gives (1790 + 128) >> 8 = 7. This path reads length - 2
    // entries of the vector, which holds 128.
    if ((signature.kind & 0x7F) == 0) {
        for (int j = 0; j < length - 2; ++j) {
            const int32_t c = (v[j] + 128) >> 8;
            sig[1 + j] = static_cast<uint8_t>(static_cast<int8_t>(c < -127 ? -127 : (c > 127 ? 127 : c)));
        }
    } else {
        Project(Tables::Picture, v, length - 2, sig + 1);
    }
    // The last byte keeps the mean that was subtracted above, as the coefficients no longer carry
    // it. Byte 0 stays zero.
    sig[length - 1] = static_cast<uint8_t>(total / 127);
    // Brightness is two means over all channels: grid row 15, then grid column 22. The column's
    // divisor 90 is 30 rows times 3 channels and has to follow the grid height.
    int32_t row = 0;
    for (int b = 0; b < f->stride; ++b) {
        row += f->grid[15 * f->stride + b];
    }
    int32_t column = 0;
    for (int y = 0; y < f->gridHeight; ++y) {
        const uint8_t* p = f->grid + 3 * (y * gw + 22);
        column += p[0] + p[1] + p[2];
    }
    level[0] = static_cast<uint8_t>(row / f->stride);
    level[1] = static_cast<uint8_t>(column / 90);
    level[2] = level[3] = 0;
    // Counted only once both records are filled.
    ++signature.produced;
    ++brightness.produced;
    ++f->made;
}

} // namespace
} // namespace AvCue

extern "C" {

int32_t FrameSignatureCreate(FrameSignature** module) {
    if (module == nullptr) {
        return AVCUE_MISSING;
    }
    // Zeroed memory plus placement new gives the member defaults. The struct has no destructor
    // work, so std::free is enough to release it later.
    void* memory = std::calloc(1, sizeof(FrameSignature));
    *module = memory ? new (memory) FrameSignature() : nullptr;
    return *module ? 0 : AVCUE_NO_MEMORY;
}

// Can be called again to restart: the old buffers are freed before the assignment clears their
// pointers, and the sample clock and counters return to zero. If an allocation fails, all three
// pointers end up null, so a later sample call reports AVCUE_MISSING.
int32_t FrameSignatureInit(FrameSignature* f) {
    if (f == nullptr) {
        return AVCUE_MISSING;
    }
    std::free(f->grid);
    std::free(f->work);
    std::free(f->vector);
    *f = FrameSignature();
    f->gridWidth = 45;
    f->gridHeight = 30;
    f->stride = 135;
    f->vectorLength = 128;
    f->grid = static_cast<uint8_t*>(std::calloc(45 * 30, 3));
    f->work = static_cast<int32_t*>(std::calloc(128, sizeof(int32_t)));
    f->vector = static_cast<int32_t*>(std::calloc(128, sizeof(int32_t)));
    if (f->grid == nullptr || f->work == nullptr || f->vector == nullptr) {
        std::free(f->grid);
        std::free(f->work);
        std::free(f->vector);
        f->grid = nullptr;
        f->work = f->vector = nullptr;
        return AVCUE_NO_MEMORY;
    }
    return 0;
}

int32_t FrameSignatureSample(FeatureStore* store, FrameSignature* f, VideoScanner* scanner) {
    if (store == nullptr || f == nullptr || scanner == nullptr || f->grid == nullptr) {
        return AVCUE_MISSING;
    }
    AvCue::RecordSection& signature = store->records[2];
    AvCue::RecordSection& brightness = store->records[3];
    const int32_t t = VideoScannerCurrentTime(scanner);
    f->lastPicture = VideoScannerPictureCount(scanner);
    // A step is due only once the stream time has passed it, so nothing is written at time 0.
    if (signature.capacity <= 0 || f->nextSample >= t) {
        return 0;
    }
    const uint8_t* pixels = VideoScannerThumbnail(scanner, VideoScannerLatest(scanner));
    if (pixels == nullptr || brightness.capacity <= 0) {
        return 0; // no thumbnail yet, or nowhere to put the brightness
    }
    AvCue::Compute(f, signature, brightness, pixels);
    // Advances by one step rather than to t, so a jump is made up one record per call: at t = 1700
    // four successive calls write the steps 0, 500, 1000 and 1500, each from whatever thumbnail is
    // newest then. The early returns above leave the step due, and it is tried again on the next
    // call.
    f->nextSample += 500;
    return 1;
}

// Frees the buffers before the object that holds their pointers, then clears the caller's pointer
// so that a second call returns AVCUE_MISSING.
int32_t FrameSignatureDestroy(FrameSignature** module) {
    if (module == nullptr || *module == nullptr) {
        return AVCUE_MISSING;
    }
    std::free((*module)->grid);
    std::free((*module)->work);
    std::free((*module)->vector);
    std::free(*module);
    *module = nullptr;
    return 0;
}

} // extern "C"
