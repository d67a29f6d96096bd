// The video scanner's record and the helpers other modules of the engine share with it.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"
#include "MpegDcParser.h"

#include <cstdint>

namespace AvCue {

constexpr int kHistogramBins = 125;

struct Thumbnail {
    int32_t picture = 0;
    int32_t cutKind = 0;
    uint8_t pixels[kPictureBytes];
};

// What the cut test keeps of one thumbnail.
struct CutRecord {
    int32_t histogram[kHistogramBins];
    int32_t picture;
    int32_t pictureDistance;
    int32_t histogramDistance;
    int32_t dark;
    int32_t bright;
    int32_t kind;
};

struct VideoScannerRecord {
    int32_t kind = 0;
    int32_t pictureCounter = -1;
    // Thumbnail store.
    Thumbnail* thumbnails = nullptr;
    int32_t capacity = 0;
    int32_t produced = 0;
    int32_t nextExamined = 0;
    // Timing.
    int32_t frameRate = 29970;
    int32_t latestPicture = 0;
    int32_t latestWidth = 0;
    int32_t latestHeight = 0;
    // Kind 5.
    MpegDcParser* parser = nullptr;
    CutRecord cuts[2];
    int32_t cutCount = 0;
    // Kinds 1 to 4: the reducer, sized on the first feed, and the windowed cut test.
    bool firstCall = true;
    int32_t inputWidth = 0;
    int32_t inputHeight = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    int32_t columnStart[kPictureWidth] = {};
    int32_t rowStart[kPictureHeight] = {};
    uint8_t* reduced = nullptr; // the last 4 reduced pictures, by picture number modulo 4
    CutRecord previous;        // the histogram of the picture before
    int32_t windowDistance[8] = {}; // by picture number modulo 8: distance to the picture before
    int32_t windowDark[8] = {};
    int32_t windowBright[8] = {};
    int32_t noted = 0;         // the picture number (less 3) from which the next regular thumbnail is due
};

// Time in ms of picture `n` at `frameRate` (1/1000 pictures a second); 0 for n < 0 or other rates.
int32_t PictureTime(int32_t n, int32_t frameRate);
// The frame rate of a sequence header's code, 0 for none.
int32_t FrameRateOfCode(int code);
// The cut test's histogram of a 90 x 60 picture (every second pixel); `stretch`: the contrast
// stretch of MPEG thumbnails. Fills the bins and the dark and bright counts, then clamps the bins.
void CutHistogram(const uint8_t* pixels, bool stretch, CutRecord& record);

} // namespace AvCue

struct VideoScanner : AvCue::VideoScannerRecord {};
