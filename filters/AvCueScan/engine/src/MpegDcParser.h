// The MPEG video DC-picture parser: follows the MPEG-1 and MPEG-2 video syntax over an elementary
// stream handed over in buffers of any size, decodes only the DC coefficients of intra pictures and
// turns each such picture into a 90 x 60 RGB picture (two by two pixels a macroblock, resampled).
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstddef>
#include <cstdint>

namespace AvCue {

constexpr int kUnitBufferSize = 65536;
constexpr int kMaxMacroblocks = 45 * 36; // the DC buffer: 6 bytes a macroblock
constexpr int kDcBufferSize = kMaxMacroblocks * 6;
constexpr int kPictureWidth = 90;
constexpr int kPictureHeight = 60;
constexpr int kPictureBytes = kPictureWidth * kPictureHeight * 3;

// Feed result bits.
constexpr int32_t kPictureReady = 1;
constexpr int32_t kGroupSeen = 2;
constexpr int32_t kSequenceEnd = 4;

struct MpegDcParser {
    uint8_t* unit = nullptr;     // the bytes of the current syntax unit, its start code value first
    int unitCollected = 0;       // bytes held (at most kUnitBufferSize)
    int64_t unitTotal = 0;       // bytes the unit has had, held or dropped
    bool inUnit = false;         // a start code has begun the current unit
    uint32_t shift = 0xFFFFFFFFu; // the last four bytes seen
    uint8_t* dc = nullptr;       // 6 bytes a macroblock: four luma DCs, Cb, Cr
    uint8_t* rgb = nullptr;      // the finished picture, kPictureBytes

    bool waitSequence = true;
    bool haveSequence = false; // a sequence header has been parsed
    // Sequence.
    int width = 0, height = 0, aspect = 0, frameRateCode = 0;
    int bitRate = 0;
    uint8_t intraMatrix[64] = {};
    uint8_t nonIntraMatrix[64] = {};
    uint8_t chromaIntraMatrix[64] = {};
    uint8_t chromaNonIntraMatrix[64] = {};
    bool mpeg2 = false;
    bool progressiveSequence = true;
    int chromaFormat = 1;
    int mbWidth = 0, mbHeight = 0;
    // Picture.
    int codingType = 0;
    int fCode[2][2] = {{15, 15}, {15, 15}};
    int forwardFCode = 0;
    int intraDcPrecision = 0;
    int pictureStructure = 3;
    bool framePredFrameDct = true;
    bool concealmentVectors = false;
    bool qScaleType = false;
    bool intraVlcFormat = false;
    bool alternateScan = false;
    // Counting and state.
    int pictureCounter = -1; // coded order
    int nextAnchor = 0;
    int state = 0;           // 1: the intra picture's slices are complete, 2: its RGB picture is built
    bool decodingIntra = false; // the current picture is intra and its slices are being decoded
    bool sawSlice = false;
};

// R = Y + 1.402 (Cr - 128), G = Y - 0.344 (Cb - 128) - 0.714 (Cr - 128), B = Y + 1.772 (Cb - 128), each
// chroma term rounded, the result clamped to 0..255.
void YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* rgb);

// Feeds `length` bytes, stopping early (after the start code that completed it) when an intra picture
// is completed: `consumed` tells how far it got. Answers the bit set; the first failure among the
// bytes taken goes to `failure` (0 when none), and the parsing goes on past it.
int32_t MpegDcParserFeedSome(MpegDcParser* parser, const uint8_t* data, int32_t length, int32_t* consumed,
                             int32_t* failure);

} // namespace AvCue

extern "C" {
int32_t MpegDcParserCreate(AvCue::MpegDcParser** parser);
int32_t MpegDcParserInit(AvCue::MpegDcParser* parser);
// The bit set of the whole buffer (when it completes several pictures, the last one's RGB picture is
// held), or the first failure.
int32_t MpegDcParserFeed(AvCue::MpegDcParser* parser, const uint8_t* data, int32_t length);
int32_t MpegDcParserDestroy(AvCue::MpegDcParser** parser);
}
