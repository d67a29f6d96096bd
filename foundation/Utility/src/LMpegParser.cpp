/*
 * Finds out the picture size, aspect ratio and video system of an MPEG file from its first bytes
 * and its first sequence header. GetInfo tries the MPEG-2 checker and then the MPEG-1 one. Both
 * run the same Check, which compares the start of the file with a masked pattern, searches for the
 * header and passes four of its bytes to the SetResolution of the derived parser. The result is
 * written only when all these steps succeed, so a failed attempt leaves the caller's record as it
 * was.
 */
#include "Utility/LMpegParser.h"

#include "Utility/LResolutionSet.h"

#include "CoreKit/LFileReader.h"
#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

namespace {

// A file byte is masked before it is compared, so an expected byte must have no bit outside its
// mask. In the fifth place 0x44 passes, as 0x44 & 0xC0 is 0x40.
constexpr uint8_t kMpeg2Expected[] = {0x00, 0x00, 0x01, 0xBA, 0x40};
constexpr uint8_t kMpeg2Mask[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xC0};
constexpr uint8_t kMpeg1Expected[] = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00,
                                      0x01, 0x80, 0x00, 0x01, 0x00, 0x00, 0x01, 0xBB};
// Must be as long as kMpeg1Expected, because the count is taken from that array alone.
constexpr uint8_t kMpeg1Mask[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xF1, 0x00, 0x01, 0x00,
                                  0x01, 0x80, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};

constexpr unsigned long kSearchBlock = 64 * 1024;

// The position just past the first 00 00 01 B3 at or after `from`, or -1.
int64_t FindSequenceHeader(LFileReader& reader, int64_t from) {
    if (!reader.Seek(from)) {
        return -1;
    }
    std::vector<uint8_t> block(kSearchBlock);
    // Starting with all bits set prevents a match before four real bytes have been shifted in.
    uint32_t window = 0xFFFFFFFFu; // the last four bytes read, across block edges
    int64_t position = from;
    for (;;) {
        const unsigned long got = reader.Read(block.data(), kSearchBlock);
        // Without a header the search runs on until a read yields nothing, which may mean going
        // through the whole file.
        if (got == 0) {
            return -1;
        }
        for (unsigned long i = 0; i < got; ++i) {
            window = (window << 8) | block[i];
            if (window == 0x000001B3u) {
                return position + static_cast<int64_t>(i) + 1;
            }
        }
        position += static_cast<int64_t>(got);
    }
}

VIDEO_SYSTEM SystemOfRateCode(uint8_t code) {
    switch (code) {
    case 3:
        return VS_PAL;
    case 4:
        return VS_NTSC;
    default:
        return VS_UNKNOWN;
    }
}

// Width and height are 12 bits each and share the middle byte. Bytes 2D 01 E0 give 45 * 16 + 0 =
// 720 and 1 * 256 + 224 = 480.
uint32_t WidthOf(const uint8_t* b) { return static_cast<uint32_t>(b[0]) * 16u + (b[1] >> 4); }
uint32_t HeightOf(const uint8_t* b) { return static_cast<uint32_t>(b[1] & 0x0F) * 256u + b[2]; }

} // namespace

// Keeps the pointers without copying the arrays, so these must outlive the checker; the constants
// above do.
LMpegParser::MpegChecker::MpegChecker(unsigned count, const uint8_t* expected, const uint8_t* mask)
    : m_count(count), m_expected(expected), m_mask(mask) {}

LMpegParser::MpegChecker::~MpegChecker() = default;

bool LMpegParser::MpegChecker::Check(LResolutionSet& info, const LString& path, bool share) const {
    LFileReader reader;
    if (!(share ? reader.ShareOpen(path.GetString()) : reader.Open(path.GetString()))) {
        return false;
    }
    for (unsigned i = 0; i < m_count; ++i) {
        uint8_t byte = 0;
        // Stops at the first byte that differs; a file shorter than the pattern fails as well.
        if (reader.Read(&byte, 1) != 1 || (byte & m_mask[i]) != m_expected[i]) {
            return false;
        }
    }
    const int64_t header = FindSequenceHeader(reader, m_count);
    // The search reads in blocks and has usually gone past the header, so the reader must be set
    // back to it.
    if (header < 0 || !reader.Seek(header)) {
        return false;
    }
    uint8_t bytes[4] = {};
    if (reader.Read(bytes, 4) != 4) {
        return false;
    }
    SetResolution(info, bytes);
    return true;
}

LMpegParser::Mpeg1Parser::Mpeg1Parser() : MpegChecker(sizeof kMpeg1Expected, kMpeg1Expected, kMpeg1Mask) {}

void LMpegParser::Mpeg1Parser::SetResolution(LResolutionSet& info, const uint8_t* header) const {
    const unsigned aspectCode = header[3] >> 4;
    // The ratio stays 0 to 0 for a code not listed below, unlike in Mpeg2Parser, where every code
    // other than 3 counts as Normal.
    LAspectRatio aspect(0, 0);
    if (aspectCode == 3 || aspectCode == 6) {
        aspect = LAspectRatio::Wide;
    } else if (aspectCode == 8 || aspectCode == 12) {
        aspect = LAspectRatio::Normal;
    }
    info = LResolutionSet(WidthOf(header), HeightOf(header), aspect, false, SystemOfRateCode(header[3] & 0x0F),
                          false);
}

LMpegParser::Mpeg2Parser::Mpeg2Parser() : MpegChecker(sizeof kMpeg2Expected, kMpeg2Expected, kMpeg2Mask) {}

void LMpegParser::Mpeg2Parser::SetResolution(LResolutionSet& info, const uint8_t* header) const {
    const LAspectRatio& aspect = (header[3] >> 4) == 3 ? LAspectRatio::Wide : LAspectRatio::Normal;
    // The last argument is what tells the two parsers' results apart: true here, false for MPEG-1.
    info = LResolutionSet(WidthOf(header), HeightOf(header), aspect, false, SystemOfRateCode(header[3] & 0x0F),
                          true);
}

bool LMpegParser::GetInfo(LResolutionSet& info, const LString& path, bool share) {
    // Each attempt opens the file anew and reads from its start. No file can match both patterns:
    // a fifth byte that fits the MPEG-1 pattern has its two top bits clear, while MPEG-2 requires
    // 0x40 there.
    if (Mpeg2Parser().Check(info, path, share)) {
        return true;
    }
    return Mpeg1Parser().Check(info, path, share);
}

} // namespace Velmora
