// The video scanner over an MPEG video stream made of the fuzz input: handed over in pieces whose size
// the first byte chooses; every answer is one of the scanner's codes, every thumbnail readable.
#include "AvCueScanEngine/AvCueScanEngine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = static_cast<size_t>(data[0]) * 37 + 1;
    VideoScanner* scanner = nullptr;
    if (VideoScannerCreate(&scanner) != 0 || VideoScannerInit(scanner, 2, 5) != 0) {
        std::abort();
    }
    for (size_t at = 1; at < size; at += piece) {
        const int32_t length = static_cast<int32_t>(std::min(piece, size - at));
        const int32_t r = VideoScannerFeed(scanner, data + at, 0, 0, length);
        const bool known = r == 0 || r == 1 || r == 3 || r == 4 || r == AVCUE_UNSUPPORTED ||
                           r == AVCUE_CORRUPT_SLICE;
        if (!known) {
            std::abort();
        }
        if (r == 1 || r == 3) {
            const uint8_t* pixels = VideoScannerThumbnail(scanner, VideoScannerLatest(scanner));
            if (pixels == nullptr) {
                std::abort();
            }
            volatile unsigned sum = 0;
            for (int i = 0; i < 90 * 60 * 3; ++i) {
                sum = sum + pixels[i];
            }
        }
        while (VideoScannerNextCut(scanner) >= 0) {
        }
    }
    VideoScannerDestroy(&scanner);
    return 0;
}
