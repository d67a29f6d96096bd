// The DC-picture parser: start codes, units, the headers and extensions, and the slices of intra
// pictures down to their DC coefficients.
#include "MpegDcParser.h"

#include "MpegVlc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace AvCue {
namespace {

constexpr uint8_t kPictureCode = 0x00;
constexpr uint8_t kLastSliceCode = 0xAF;
constexpr uint8_t kUserDataCode = 0xB2;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionCode = 0xB5;
constexpr uint8_t kSequenceEndCode = 0xB7;
constexpr uint8_t kGroupCode = 0xB8;

constexpr int kTypeI = 1;
constexpr int kTypeP = 2;
constexpr int kTypeB = 3;

bool IsSlice(uint8_t code) {
    return code >= 0x01 && code <= kLastSliceCode;
}

// x rounded half away from zero, for x = numerator / 1000.
constexpr int RoundThousandths(int numerator) {
    // Integer division truncates toward zero, so negative values are mirrored before rounding:
    // -179456 gives -(179956 / 1000) = -179.
    return numerator >= 0 ? (numerator + 500) / 1000 : -((-numerator + 500) / 1000);
}

// One product per possible chroma byte, worked out at compile time, so converting a pixel needs
// only table reads and additions.
struct ChromaTerms {
    int redCr[256];
    int greenCb[256];
    int greenCr[256];
    int blueCb[256];
};

constexpr ChromaTerms MakeChromaTerms() {
    ChromaTerms t{};
    for (int c = 0; c < 256; ++c) {
        t.redCr[c] = RoundThousandths(1402 * (c - 128));
        t.greenCb[c] = RoundThousandths(344 * (c - 128));
        t.greenCr[c] = RoundThousandths(714 * (c - 128));
        t.blueCb[c] = RoundThousandths(1772 * (c - 128));
    }
    return t;
}
constexpr ChromaTerms kChroma = MakeChromaTerms();

uint8_t Clamp255(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The stream carries the 64 entries in zigzag order; kZigZag gives the place of each in the
// matrix.
void ReadMatrix(BitReader& bits, uint8_t* matrix) {
    for (int i = 0; i < 64; ++i) {
        matrix[kZigZag[i]] = static_cast<uint8_t>(bits.Read(8));
    }
}

void ParseSequenceHeader(MpegDcParser* p, BitReader& bits) {
    // These are the low 12 bits of each dimension; a sequence extension supplies the upper two.
    p->width = static_cast<int>(bits.Read(12));
    p->height = static_cast<int>(bits.Read(12));
    p->aspect = static_cast<int>(bits.Read(4));
    p->frameRateCode = static_cast<int>(bits.Read(4));
    p->bitRate = static_cast<int>(bits.Read(18));
    bits.Skip(1 + 10 + 1); // marker, buffer size, constrained parameters
    if (bits.ReadFlag()) {
        ReadMatrix(bits, p->intraMatrix);
    } else {
        // A header without its own matrix restores the default, so nothing from an earlier
        // sequence carries over.
        std::memcpy(p->intraMatrix, kDefaultIntraMatrix, 64);
    }
    if (bits.ReadFlag()) {
        ReadMatrix(bits, p->nonIntraMatrix);
    } else {
        std::memset(p->nonIntraMatrix, 16, 64);
    }
    std::memcpy(p->chromaIntraMatrix, p->intraMatrix, 64);
    std::memcpy(p->chromaNonIntraMatrix, p->nonIntraMatrix, 64);
    // MPEG-1 until a sequence extension says otherwise.
    p->mpeg2 = false;
    p->progressiveSequence = true;
    p->chromaFormat = 1;
    p->haveSequence = true;
}

// Interlaced sequences round the height up to whole macroblock pairs, since each field needs full
// rows. A height of 720 gives 45 rows when progressive and 2 * (751 / 32) = 46 otherwise. It runs
// at each intra picture header, by which time the sequence extension has been read.
void UpdateMacroblockCounts(MpegDcParser* p) {
    p->mbWidth = (p->width + 15) / 16;
    p->mbHeight = p->progressiveSequence ? (p->height + 15) / 16 : 2 * ((p->height + 31) / 32);
}

int32_t ParseExtension(MpegDcParser* p, BitReader& bits) {
    const int id = static_cast<int>(bits.Read(4));
    switch (id) {
    case 1: { // sequence extension
        bits.Skip(8); // profile and level
        p->mpeg2 = true;
        p->progressiveSequence = bits.ReadFlag();
        p->chromaFormat = static_cast<int>(bits.Read(2));
        // Masking to 12 bits first replaces the upper bits instead of mixing them, so a repeated
        // extension gives the same size.
        p->width = (p->width & 0xFFF) | static_cast<int>(bits.Read(2) << 12);
        p->height = (p->height & 0xFFF) | static_cast<int>(bits.Read(2) << 12);
        p->bitRate |= static_cast<int>(bits.Read(12) << 18);
        return 0;
    }
    // A luma matrix is copied to its chroma counterpart first; a chroma matrix later in the same
    // extension then overrides the copy. The order of the four flags is fixed by the bitstream.
    case 3: // quantiser matrix extension
        if (bits.ReadFlag()) {
            ReadMatrix(bits, p->intraMatrix);
            std::memcpy(p->chromaIntraMatrix, p->intraMatrix, 64);
        }
        if (bits.ReadFlag()) {
            ReadMatrix(bits, p->nonIntraMatrix);
            std::memcpy(p->chromaNonIntraMatrix, p->nonIntraMatrix, 64);
        }
        if (bits.ReadFlag()) {
            ReadMatrix(bits, p->chromaIntraMatrix);
        }
        if (bits.ReadFlag()) {
            ReadMatrix(bits, p->chromaNonIntraMatrix);
        }
        return 0;
    case 5: // sequence scalable
    case 9: // picture spatial scalable
    case 10: // picture temporal scalable
        return AVCUE_UNSUPPORTED;
    // Follows the picture header and replaces the MPEG-1 values set there, before the first slice
    // is parsed.
    case 8: // picture coding extension
        p->fCode[0][0] = static_cast<int>(bits.Read(4));
        p->fCode[0][1] = static_cast<int>(bits.Read(4));
        p->fCode[1][0] = static_cast<int>(bits.Read(4));
        p->fCode[1][1] = static_cast<int>(bits.Read(4));
        p->intraDcPrecision = static_cast<int>(bits.Read(2));
        p->pictureStructure = static_cast<int>(bits.Read(2));
        bits.Skip(1); // top field first
        p->framePredFrameDct = bits.ReadFlag();
        p->concealmentVectors = bits.ReadFlag();
        p->qScaleType = bits.ReadFlag();
        p->intraVlcFormat = bits.ReadFlag();
        p->alternateScan = bits.ReadFlag();
        return 0;
    default: // sequence display, picture display and the rest: nothing the DC picture needs
        return 0;
    }
}

// The DC buffer of the finished intra picture as the 90 x 60 RGB picture.
void BuildPicture(MpegDcParser* p) {
    // Each macroblock gives 2 x 2 luma samples, so the DC picture is twice the macroblock count
    // each way. For 720 x 576 that is 90 x 72, and output row 59 takes sample row 59 * 72 / 60 =
    // 70. The nearest earlier sample is used, without blending.
    const int w = 2 * p->mbWidth;
    const int h = 2 * p->mbHeight;
    for (int y = 0; y < kPictureHeight; ++y) {
        const int sy = y * h / kPictureHeight;
        for (int x = 0; x < kPictureWidth; ++x) {
            const int sx = x * w / kPictureWidth;
            // Six bytes per macroblock: four luma values in the order top left, top right, bottom
            // left, bottom right, then Cb and Cr. The low bits of sy and sx choose the luma value.
            const uint8_t* mb = p->dc + 6 * ((sy >> 1) * p->mbWidth + (sx >> 1));
            YCbCrToRgb(mb[((sy & 1) << 1) | (sx & 1)], mb[4], mb[5], p->rgb + 3 * (y * kPictureWidth + x));
        }
    }
    // State 2 means that rgb holds a picture not yet announced; ParsePictureHeader announces it.
    p->state = 2;
}

// The intra picture's slices are over: its RGB picture is built.
void FinishIntraPicture(MpegDcParser* p) {
    p->state = 1;
    BuildPicture(p);
    p->decodingIntra = false;
    p->sawSlice = false;
}

int32_t ParsePictureHeader(MpegDcParser* p, BitReader& bits, int32_t& bitsOut) {
    bits.Skip(10); // temporal reference
    p->codingType = static_cast<int>(bits.Read(3));
    bits.Skip(16); // buffer delay
    // Only the forward code is read; for B pictures the backward one that follows is not needed.
    if (p->codingType == kTypeP || p->codingType == kTypeB) {
        bits.Skip(1);
        p->forwardFCode = static_cast<int>(bits.Read(3));
    }
    // MPEG-1 values, until a picture coding extension gives MPEG-2's.
    p->intraDcPrecision = 0;
    p->pictureStructure = 3;
    p->framePredFrameDct = true;
    p->concealmentVectors = false;
    p->qScaleType = false;
    p->intraVlcFormat = false;
    p->alternateScan = false;

    if (p->codingType == kTypeI || p->codingType == kTypeP) {
        p->nextAnchor = p->pictureCounter + 1;
        if (p->state == 2) {
            p->state = 0;
            bitsOut |= kPictureReady;
        }
    }
    ++p->pictureCounter;
    // Cleared before the checks, so a picture refused here has its slices skipped by ParseUnit.
    p->decodingIntra = false;
    p->sawSlice = false;
    if (p->chromaFormat != 1) {
        return AVCUE_UNSUPPORTED;
    }
    if (p->codingType == kTypeI) {
        UpdateMacroblockCounts(p);
        // This limit is what keeps the writes of ParseSlice and the reads of BuildPicture inside
        // the DC buffer.
        if (p->mbWidth <= 0 || p->mbHeight <= 0 || p->mbWidth * p->mbHeight > kMaxMacroblocks) {
            return AVCUE_UNSUPPORTED; // larger than the DC buffer takes
        }
        // Mid grey for macroblocks that no slice delivers, for example after a damaged slice.
        std::memset(p->dc, 128, kDcBufferSize);
        p->decodingIntra = true;
    }
    return 0;
}

// Concealment vectors have no bearing on the DC values but must be stepped over exactly, or the
// blocks after them are read from the wrong bit.
int32_t SkipMotionVector(MpegDcParser* p, BitReader& bits) {
    if (p->pictureStructure != 3) {
        bits.Skip(1); // field select
    }
    for (int t = 0; t < 2; ++t) {
        const int code = kMotionCode.Read(bits);
        if (code == -1000) {
            return AVCUE_CORRUPT_SLICE;
        }
        // An f code of 1 to 14 gives 0 to 13 residual bits. The residual is present only when that
        // size and the motion code are both nonzero.
        const int rSize = p->fCode[0][t] - 1;
        if (rSize < 0 || rSize > 13) {
            return AVCUE_CORRUPT_SLICE;
        }
        if (rSize > 0 && code != 0) {
            bits.Skip(rSize);
        }
    }
    return 0;
}

// One intra block: the DC differential into its predictor, the AC coefficients read and dropped.
int32_t ReadBlock(MpegDcParser* p, BitReader& bits, int block, int* predictor, int& dcOut) {
    // Blocks 0 to 3 are luma and share predictor 0; block 4 is Cb with predictor 1, block 5 is Cr
    // with predictor 2.
    const int component = block < 4 ? 0 : block - 3;
    const int size = component == 0 ? kDcSizeLuma.Read(bits) : kDcSizeChroma.Read(bits);
    if (size < 0) {
        return AVCUE_CORRUPT_SLICE;
    }
    int differential = 0;
    if (size > 0) {
        const int v = static_cast<int>(bits.Read(size));
        // A leading 1 bit means a positive value as it stands, a leading 0 a negative one. With
        // size 3, the bits 101 give 5 and 010 gives 2 - 8 + 1 = -5.
        differential = (v & (1 << (size - 1))) ? v : v - (1 << size) + 1;
    }
    predictor[component] += differential;
    const int precision = p->mpeg2 ? p->intraDcPrecision : 0;
    // Scales the predictor to 8-bit precision steps. Predictors start at 0 rather than mid level,
    // so 1024 is added here; the division by 8 turns the DC coefficient into the block's mean. A
    // predictor of -5 at precision 0 gives (-40 + 1024) >> 3 = 123. The result can leave 0..255
    // and is clamped by the caller.
    const int coefficient = predictor[component] * (1 << (3 - precision));
    dcOut = (coefficient + 1024) >> 3;

    const CoefficientLookup& table = (p->mpeg2 && p->intraVlcFormat) ? kCoefficientsOne : kCoefficientsZero;
    int index = 0;
    // A block carries no length, so its AC codes have to be read up to the end-of-block code to
    // find where the next block starts.
    for (;;) {
        const CoefficientEntry& e = table.Find(bits.Peek(16));
        if (e.length == 0) {
            return AVCUE_CORRUPT_SLICE;
        }
        bits.Skip(e.length);
        if (e.run == kEndOfBlock) {
            break;
        }
        int run = e.run;
        if (e.run == kEscape) {
            run = static_cast<int>(bits.Read(6));
            if (p->mpeg2) {
                if ((bits.Read(12) & 0x7FF) == 0) {
                    return AVCUE_CORRUPT_SLICE; // levels 0 and -2048 are forbidden
                }
            } else {
                const uint32_t level = bits.Read(8);
                // In MPEG-1 the level has 8 bits, and the values 0 and 0x80 announce a further 8
                // bits for larger magnitudes.
                if (level == 0 || level == 0x80) {
                    bits.Skip(8);
                }
            }
        } else {
            bits.Skip(1); // sign
        }
        // Index 0 is the DC coefficient, so each AC code moves on by its run of zeros plus itself.
        // Passing 63 shows that the codes are out of step.
        index += run + 1;
        if (index > 63 || bits.Overrun()) {
            return AVCUE_CORRUPT_SLICE;
        }
    }
    return bits.Overrun() ? AVCUE_CORRUPT_SLICE : 0;
}

int32_t ParseSlice(MpegDcParser* p, const uint8_t* unit, int size) {
    p->sawSlice = true;
    BitReader bits(unit + 1, size - 1);
    // Slice codes count rows from 1. A field picture has half the rows of a frame.
    const int row = unit[0] - 1;
    const int rows = p->pictureStructure == 3 ? p->mbHeight : p->mbHeight / 2;
    if (row >= rows) {
        return AVCUE_CORRUPT_SLICE;
    }
    bits.Skip(5); // quantiser scale code
    while (bits.ReadFlag()) { // intra slice flag and the extra slice information
        bits.Skip(8);
    }
    int predictor[3] = {0, 0, 0};
    // One before the row's first macroblock, because the increments start at 1: row 2 at 45
    // macroblocks a row starts at 89, and an increment of 1 reaches 90.
    int address = row * p->mbWidth - 1;
    const int macroblocks = p->mbWidth * p->mbHeight;
    // 23 zero bits cannot begin a macroblock; they mark the end of the slice.
    while (bits.BitsLeft() > 0 && bits.Peek(23) != 0) {
        int increment = 0;
        // Each escape adds 33 to the code that ends the loop, so one escape followed by 5 means
        // 38. Stuffing adds nothing.
        for (;;) {
            const int code = kAddressIncrement.Read(bits);
            if (code == kAddressEscape) {
                increment += 33;
            } else if (code == kAddressStuffing) {
                continue;
            } else if (code < 0) {
                return AVCUE_CORRUPT_SLICE;
            } else {
                increment += code;
                break;
            }
        }
        // The first increment of a slice only gives its starting column, so the address test
        // excludes it from the reset.
        if (increment > 1 && address >= row * p->mbWidth) {
            predictor[0] = predictor[1] = predictor[2] = 0; // skipped macroblocks reset the predictors
        }
        address += increment;
        // Checked before dc is indexed, so a corrupt increment cannot write past the picture.
        if (address >= macroblocks) {
            return AVCUE_CORRUPT_SLICE;
        }
        // Macroblock type of an intra picture: '1' intra, '01' intra with quantiser.
        const bool quant = !bits.ReadFlag();
        if (quant && !bits.ReadFlag()) {
            return AVCUE_CORRUPT_SLICE;
        }
        bool fieldDct = false;
        // The fields must be read in bitstream order: DCT type, quantiser scale, concealment
        // vector. The DCT type bit is present only in frame pictures that do not fix it to frame
        // DCT.
        if (p->mpeg2 && p->pictureStructure == 3 && !p->framePredFrameDct) {
            fieldDct = bits.ReadFlag();
        }
        // Only skipped, since the quantiser scale does not apply to intra DC values.
        if (quant) {
            bits.Skip(5);
        }
        if (p->mpeg2 && p->concealmentVectors) {
            if (const int32_t failed = SkipMotionVector(p, bits); failed < 0) {
                return failed;
            }
            bits.Skip(1); // marker
        }
        uint8_t* mb = p->dc + 6 * address;
        for (int block = 0; block < 6; ++block) {
            int dc = 0;
            if (const int32_t failed = ReadBlock(p, bits, block, predictor, dc); failed < 0) {
                // Macroblocks and blocks stored before the failure stay in the DC buffer, so a
                // damaged slice still contributes its first part.
                return failed;
            }
            mb[block] = Clamp255(dc);
        }
        // With field DCT, blocks 0 and 1 cover the left and right half of the top field over the
        // macroblock's full height, so they stand for the lower half as well. The bottom field's
        // values are replaced.
        if (fieldDct) {
            mb[2] = mb[0];
            mb[3] = mb[1];
        }
    }
    return 0;
}

// Parses the unit that just ended (its start code value first).
int32_t ParseUnit(MpegDcParser* p, const uint8_t* unit, int size, int32_t& bitsOut) {
    if (size <= 0) {
        return 0;
    }
    const uint8_t code = unit[0];
    if (IsSlice(code)) {
        // Slices of P and B pictures, and of refused pictures, are dropped without being read.
        return p->decodingIntra ? ParseSlice(p, unit, size) : 0;
    }
    BitReader bits(unit + 1, size - 1);
    switch (code) {
    case kSequenceHeaderCode:
        ParseSequenceHeader(p, bits);
        return 0;
    case kExtensionCode:
        return ParseExtension(p, bits);
    case kPictureCode:
        return ParsePictureHeader(p, bits, bitsOut);
    case kGroupCode:
        bitsOut |= kGroupSeen;
        return 0;
    case kUserDataCode:
    default:
        return 0;
    }
}

void Reset(MpegDcParser* p) {
    // The counter is raised at each picture header, so -1 gives the first picture number 0.
    p->pictureCounter = -1;
    p->nextAnchor = 0;
    p->state = 0;
    p->decodingIntra = false;
    p->sawSlice = false;
}

} // namespace

// The sum can leave the byte range and is clamped: y = 200 with cr = 228 gives 200 + 140 = 340,
// stored as 255.
void YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* rgb) {
    rgb[0] = Clamp255(y + kChroma.redCr[cr]);
    rgb[1] = Clamp255(y - kChroma.greenCb[cb] - kChroma.greenCr[cr]);
    rgb[2] = Clamp255(y + kChroma.blueCb[cb]);
}

// Consumes bytes until the input ends or a picture is ready, and returns the flags gathered on the
// way. All progress is kept in the parser, so a start code or unit may be split between calls at
// any byte. The caller resumes at data + *consumed. Only the first failure is reported, and
// parsing carries on after it.
int32_t MpegDcParserFeedSome(MpegDcParser* p, const uint8_t* data, int32_t length, int32_t* consumed,
                             int32_t* failure) {
    int32_t result = 0;
    int32_t i = 0;
    *failure = 0;
    if (p == nullptr || p->unit == nullptr || (data == nullptr && length > 0)) {
        *consumed = length;
        *failure = AVCUE_MISSING;
        return 0;
    }
    while (i < length) {
        // A start code completes on the byte after a 01: the bytes up to and with the next 01 go into
        // the unit at once.
        if ((p->shift & 0xFFu) != 0x01u) {
            // Every start code contains a 01, so searching for that byte lets long stretches be
            // copied in one step instead of being tested byte by byte.
            const void* one = std::memchr(data + i, 0x01, static_cast<size_t>(length - i));
            const int32_t end =
                one == nullptr ? length : static_cast<int32_t>(static_cast<const uint8_t*>(one) - data) + 1;
            if (p->inUnit) {
                // Bytes beyond the buffer are dropped, but unitTotal still counts them; the true
                // end of the unit is needed when its size is worked out.
                const int32_t room = static_cast<int32_t>(kUnitBufferSize) - p->unitCollected;
                const int32_t taken = std::min(end - i, std::max(room, 0));
                std::memcpy(p->unit + p->unitCollected, data + i, static_cast<size_t>(taken));
                p->unitCollected += taken;
                p->unitTotal += end - i;
            }
            // Only the last four bytes matter to the 32-bit shift register, which then looks as if
            // each byte had passed through it.
            for (int32_t j = std::max(i, end - 4); j < end; ++j) {
                p->shift = (p->shift << 8) | data[j];
            }
            i = end;
            continue;
        }
        const uint8_t byte = data[i++];
        p->shift = (p->shift << 8) | byte;
        const bool startCode = (p->shift & 0xFFFFFF00u) == 0x00000100u;
        if (!startCode) {
            if (p->inUnit) {
                if (p->unitCollected < kUnitBufferSize) {
                    p->unit[p->unitCollected++] = byte;
                }
                ++p->unitTotal;
            }
            continue;
        }
        // A start code is complete: the unit before it ends with the byte before its 00 00 01.
        if (p->inUnit) {
            // The unit has taken in the 00 00 01 of the next start code, hence the 3: with 13
            // bytes counted the size is 10. If the unit overflowed the buffer, the collected part
            // is the limit. The size is 0 when the unit's own code byte is a 00 that belongs to
            // the next start code; ParseUnit ignores that.
            const int64_t end = p->unitTotal - 3;
            const int size = static_cast<int>(end < p->unitCollected ? (end < 0 ? 0 : end) : p->unitCollected);
            const int32_t parsed = ParseUnit(p, p->unit, size, result);
            if (parsed < 0 && *failure == 0) {
                *failure = parsed;
            }
        }
        // Until a sequence header arrives, other units are passed over, as the picture size and
        // format are not known before it.
        if (p->waitSequence && byte != kSequenceHeaderCode) {
            p->inUnit = false;
            continue;
        }
        if (p->waitSequence) {
            p->waitSequence = false;
            Reset(p);
        }
        // The first code that is not a slice ends the intra picture. This must come after
        // ParseUnit above, which has just added the last slice to the DC buffer.
        if (p->decodingIntra && p->sawSlice && !IsSlice(byte)) {
            FinishIntraPicture(p);
        }
        p->inUnit = true;
        p->unit[0] = byte;
        p->unitCollected = 1;
        p->unitTotal = 1;
        if (byte == kSequenceEndCode) {
            result |= kSequenceEnd;
            p->inUnit = false;
        }
        // Stops so that the caller can take rgb before a later intra picture overwrites it. The
        // new unit is already set up, so the next call continues within it.
        if ((result & kPictureReady) != 0) {
            break;
        }
    }
    *consumed = i;
    return result;
}

} // namespace AvCue

using AvCue::MpegDcParser;

extern "C" {

// Allocates only the object; until MpegDcParserInit has supplied the buffers, feeding reports
// AVCUE_MISSING.
int32_t MpegDcParserCreate(MpegDcParser** parser) {
    if (parser == nullptr) {
        return AVCUE_MISSING;
    }
    *parser = static_cast<MpegDcParser*>(std::calloc(1, sizeof(MpegDcParser)));
    if (*parser == nullptr) {
        return AVCUE_NO_MEMORY;
    }
    new (*parser) MpegDcParser();
    return 0;
}

// Also serves as a restart: the old buffers are freed before the assignment overwrites their
// pointers. After a failed allocation all three are null, so feeding is refused and a later call
// or the destroy function can still free them.
int32_t MpegDcParserInit(MpegDcParser* p) {
    if (p == nullptr) {
        return AVCUE_MISSING;
    }
    std::free(p->unit);
    std::free(p->dc);
    std::free(p->rgb);
    *p = MpegDcParser();
    p->unit = static_cast<uint8_t*>(std::malloc(AvCue::kUnitBufferSize));
    p->dc = static_cast<uint8_t*>(std::malloc(AvCue::kDcBufferSize));
    p->rgb = static_cast<uint8_t*>(std::calloc(1, AvCue::kPictureBytes));
    if (p->unit == nullptr || p->dc == nullptr || p->rgb == nullptr) {
        std::free(p->unit);
        std::free(p->dc);
        std::free(p->rgb);
        p->unit = p->dc = p->rgb = nullptr;
        return AVCUE_NO_MEMORY;
    }
    std::memset(p->dc, 128, AvCue::kDcBufferSize);
    return 0;
}

// Takes the whole input, going on past each finished picture. If several finish in one call, rgb
// holds the last one built, so a caller that wants each of them uses MpegDcParserFeedSome. A
// failure is returned in place of the flags, though the rest of the input is still parsed. The
// loop body runs once even for length 0, so a missing parser is still reported.
int32_t MpegDcParserFeed(MpegDcParser* p, const uint8_t* data, int32_t length) {
    int32_t result = 0;
    int32_t firstFailure = 0;
    int32_t offset = 0;
    do {
        int32_t consumed = 0;
        int32_t failure = 0;
        result |= AvCue::MpegDcParserFeedSome(p, data + offset, length - offset, &consumed, &failure);
        if (failure < 0 && firstFailure == 0) {
            firstFailure = failure;
        }
        offset += consumed;
    } while (offset < length && firstFailure != AVCUE_MISSING);
    return firstFailure < 0 ? firstFailure : result;
}

// The buffers go before the object that points to them. Clearing the caller's pointer makes a
// repeated call return AVCUE_MISSING.
int32_t MpegDcParserDestroy(MpegDcParser** parser) {
    if (parser == nullptr || *parser == nullptr) {
        return AVCUE_MISSING;
    }
    std::free((*parser)->unit);
    std::free((*parser)->dc);
    std::free((*parser)->rgb);
    std::free(*parser);
    *parser = nullptr;
    return 0;
}

} // extern "C"
