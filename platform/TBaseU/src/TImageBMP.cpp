// TImageBMP: Windows bitmap files, read and written by our own code.
#include "TBaseU/TImageBMP.h"

#include "CodecSupport.h"

#include "Resources/ResourceModule.h"

#include <cstring>

namespace {

using TBaseUDetail::ReadLE16;
using TBaseUDetail::ReadLE32;

// Converts between bitmap file bytes and TImage pictures. ParseHeader is the common gate for
// reading: ReadSize, Decode and ResourceToFile all go through it and use the normalised
// BitmapHeader it fills. Decode then picks a picture format with TargetFormat and converts row by
// row with DecodeRow, turning bottom-up files the right way round. Encode goes the other way and
// writes layouts that ParseHeader accepts. ResourceToFile puts a file header in front of a packed
// bitmap so that it can be read like a file.
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV4HeaderBytes = 108;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kCompressionAlphaBitFields = 6;

// The header after ParseHeader has evened out the variants. The masks and palette fields are
// worked out rather than copied, so they may differ from the words in the file.
struct BitmapHeader {
    uint32_t headerBytes = 0;
    int64_t width = 0;
    int64_t height = 0; // rows in the file; positive
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = kCompressionRgb;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    uint32_t paletteEntries = 0;
    size_t paletteOffset = 0;
    size_t paletteEntryBytes = 4;
    size_t pixelOffset = 0;
};

int32_t ReadSigned32(const uint8_t* p) {
    return static_cast<int32_t>(ReadLE32(p));
}

void DefaultMasks(BitmapHeader& header) {
    if (header.bitCount == 16) {
        header.masks[0] = 0x7C00;
        header.masks[1] = 0x03E0;
        header.masks[2] = 0x001F;
    } else if (header.bitCount == 32) {
        header.masks[0] = 0x00FF0000;
        header.masks[1] = 0x0000FF00;
        header.masks[2] = 0x000000FF;
    }
}

// Fills the header and returns true only for layouts that DecodeRow can handle. It does not check
// that the palette or pixels are present or that pixelOffset makes sense; Decode does that, and
// ResourceToFile depends on it because its offset is still zero at that point.
bool ParseHeader(const uint8_t* bytes, size_t length, BitmapHeader& header) {
    // 18 bytes are the least needed to read the header's own length, which decides how the rest is
    // laid out.
    if (length < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        return false;
    }
    header.pixelOffset = ReadLE32(bytes + 10);
    header.headerBytes = ReadLE32(bytes + 14);
    const uint8_t* info = bytes + kFileHeaderBytes;
    if (header.headerBytes < kCoreHeaderBytes || kFileHeaderBytes + header.headerBytes > length) {
        return false;
    }
    // The oldest header has unsigned 16-bit sizes, no compression field and palette entries of
    // three bytes. Its rows are always bottom up.
    if (header.headerBytes == kCoreHeaderBytes) {
        header.width = ReadLE16(info + 4);
        header.height = ReadLE16(info + 6);
        header.bitCount = ReadLE16(info + 10);
        header.paletteEntryBytes = 3;
    } else if (header.headerBytes >= kInfoHeaderBytes) {
        header.width = ReadSigned32(info + 4);
        // A negative height marks rows stored top down. It is held in 64 bits because the lowest
        // 32-bit value has no positive counterpart in 32 bits.
        const int64_t height = ReadSigned32(info + 8);
        header.topDown = height < 0;
        header.height = height < 0 ? -height : height;
        header.bitCount = ReadLE16(info + 14);
        header.compression = ReadLE32(info + 16);
        header.paletteEntries = ReadLE32(info + 32);
    } else {
        return false;
    }
    header.paletteOffset = kFileHeaderBytes + header.headerBytes;
    // The defaults go in first, so that masks named by the file can replace them below.
    DefaultMasks(header);
    const bool fields =
        header.compression == kCompressionBitFields || header.compression == kCompressionAlphaBitFields;
    if (fields) {
        // Masks live in the header from version 2 on, else in the three (or four) words after it.
        const size_t maskCount = header.compression == kCompressionAlphaBitFields ? 4 : 3;
        // Three masks need a header of at least 52 bytes, four need 56. With a plain 40-byte
        // header they follow at byte 54, and a palette would then start at 66 for three masks.
        const bool inHeader = header.headerBytes >= kInfoHeaderBytes + 4 * maskCount;
        const size_t at = inHeader ? kFileHeaderBytes + kInfoHeaderBytes : header.paletteOffset;
        if (at + 4 * maskCount > length) {
            return false;
        }
        for (size_t i = 0; i < maskCount; ++i) {
            header.masks[i] = ReadLE32(bytes + at + 4 * i);
        }
        // With three masks the loop leaves alpha alone, but a header of 56 bytes or more has a
        // place for it.
        if (inHeader && header.headerBytes >= kInfoHeaderBytes + 16) {
            header.masks[3] = ReadLE32(info + 52);
        }
        if (!inHeader) {
            header.paletteOffset += 4 * maskCount;
        }
    } else if (header.headerBytes >= kInfoHeaderBytes + 16 && header.bitCount == 32) {
        // A version 3+ header with plain 32-bit pixels may still name an alpha mask.
        header.masks[3] = ReadLE32(info + 52);
    }
    const bool indexed = header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8;
    // Zero stands for the full table, and larger counts are cut to what the depth can address: a
    // 4-bit file gets 16 entries either way. Decode's table of 256 therefore can't be overrun.
    if (indexed && (header.paletteEntries == 0 || header.paletteEntries > (1u << header.bitCount))) {
        header.paletteEntries = 1u << header.bitCount;
    }
    if (!indexed) {
        header.paletteEntries = 0;
    }
    const bool knownDepth =
        indexed || header.bitCount == 16 || header.bitCount == 24 || header.bitCount == 32;
    // Run-length and embedded formats are turned away here; bit fields are accepted only with 16
    // or 32 bits.
    const bool knownCompression =
        header.compression == kCompressionRgb || (fields && (header.bitCount == 16 || header.bitCount == 32));
    return knownDepth && knownCompression && TBaseUDetail::IsDecodableSize(header.width, header.height);
}

// A mask's field scaled to 8 bits; 255 when the mask is empty and `opaque`.
uint8_t Field(uint32_t pixel, uint32_t mask, bool opaque) {
    if (mask == 0) {
        return opaque ? 255 : 0;
    }
    int shift = 0;
    // The empty mask has been dealt with above, so a set bit is certain to end this loop.
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const uint32_t max = mask >> shift;
    // Scales by the field's largest value so that a full field gives exactly 255. With mask 0x07E0
    // the shift is 5 and the maximum 63, so a field of 32 becomes 32 x 255 / 63 = 129.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / max);
}

// The picture format a header decodes into; 16-bit files of the two standard layouts keep them.
TPixelFormat TargetFormat(const BitmapHeader& header) {
    if (header.bitCount <= 8) {
        return TPixelFormatIndex8;
    }
    if (header.bitCount == 16 && header.masks[0] == 0x7C00 && header.masks[1] == 0x03E0 &&
        header.masks[2] == 0x1F) {
        return TPixelFormatRGB555;
    }
    if (header.bitCount == 16 && header.masks[0] == 0xF800 && header.masks[1] == 0x07E0 &&
        header.masks[2] == 0x1F) {
        return TPixelFormatRGB565;
    }
    if (header.bitCount == 24) {
        return TPixelFormatRGB24;
    }
    // 32-bit files always become ARGB, even without an alpha mask; DecodeRow then sets alpha to
    // 255. 16-bit files with other masks become ARGB if they name alpha and 24-bit if they don't.
    return header.masks[3] != 0 || header.bitCount == 32 ? TPixelFormatARGB32 : TPixelFormatRGB24;
}

void DecodeRow(const BitmapHeader& header, const uint8_t* in, TPixelFormat format, uint8_t* out) {
    const auto width = static_cast<size_t>(header.width);
    if (header.bitCount <= 8) {
        const uint32_t bits = header.bitCount;
        const uint32_t perByte = 8 / bits;
        for (size_t x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 has shift 4 and
            // pixel 1 shift 0, so the byte 0xA3 gives the indices 10 and 3.
            const uint32_t shift = 8 - bits * (static_cast<uint32_t>(x % perByte) + 1);
            out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & ((1u << bits) - 1));
        }
        return;
    }
    if (format == TPixelFormatRGB555 || format == TPixelFormatRGB565 || header.bitCount == 24) {
        // File and picture use the same pixel layout here, so the bytes are copied as they are,
        // without the row padding.
        std::memcpy(out, in, width * header.bitCount / 8);
        return;
    }
    const bool alphaMask = header.masks[3] != 0;
    for (size_t x = 0; x < width; ++x) {
        const uint32_t pixel = header.bitCount == 16 ? ReadLE16(in + 2 * x) : ReadLE32(in + 4 * x);
        uint8_t* o = out + x * (format == TPixelFormatARGB32 ? 4 : 3);
        // Pixels are stored blue, green, red, while the masks are in the order red, green, blue.
        o[0] = Field(pixel, header.masks[2], false);
        o[1] = Field(pixel, header.masks[1], false);
        o[2] = Field(pixel, header.masks[0], false);
        if (format == TPixelFormatARGB32) {
            o[3] = alphaMask ? Field(pixel, header.masks[3], true) : 255;
        }
    }
}

// Overwrites bytes that must already exist; the vector is not grown, so callers size it first.
void PutLE16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    PutLE16(out, at, value & 0xFFFF);
    PutLE16(out, at + 2, value >> 16);
}

} // namespace

const char16_t* TImageBMP::ResourceType() const {
    return Velmora::RT_BITMAP;
}

bool TImageBMP::ResourceToFile(std::vector<uint8_t>& bytes) const {
    // A packed bitmap is a file without its file header, the pixels right after the colour table.
    std::vector<uint8_t> file(kFileHeaderBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    file.insert(file.end(), bytes.begin(), bytes.end());
    // The bytes are parsed with a zeroed pixel offset, as the colour table's size is only known
    // afterwards. On failure the caller's bytes are unchanged.
    BitmapHeader header;
    if (file.size() > 0xFFFFFFFFu || !ParseHeader(file.data(), file.size(), header)) {
        return false;
    }
    // Pictures that are not indexed may still carry a table of the colours they use.
    size_t entries = header.paletteEntries;
    if (entries == 0 && header.headerBytes >= kInfoHeaderBytes) {
        // ParseHeader clears the count for pictures that are not indexed, so it is read again from
        // the raw header. Without this, the pixels would be taken to start inside the table.
        entries = ReadLE32(file.data() + kFileHeaderBytes + 32);
    }
    // With a 40-byte header and a full 8-bit table this is 14 + 40 + 256 x 4 = 1078. An offset at
    // or past the end means there are no pixels.
    const size_t pixels = header.paletteOffset + entries * header.paletteEntryBytes;
    if (pixels >= file.size()) {
        return false;
    }
    PutLE32(file, 2, static_cast<uint32_t>(file.size()));
    PutLE32(file, 10, static_cast<uint32_t>(pixels));
    bytes = std::move(file);
    return true;
}

TImage* TImageBMP::CreateObject() const {
    return new TImageBMP();
}

const char16_t* TImageBMP::GetDefaultExt() const {
    return u".bmp";
}

uint32_t TImageBMP::GetImageType() const {
    return TImageTypeBMP;
}

// Needs only the header, so it can succeed on data whose pixels are cut off and which Decode
// refuses.
bool TImageBMP::ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const {
    BitmapHeader header;
    if (!ParseHeader(bytes, length, header)) {
        return false;
    }
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

bool TImageBMP::Decode(const uint8_t* bytes, size_t length, TImage& picture) const {
    BitmapHeader header;
    if (!ParseHeader(bytes, length, header)) {
        return false;
    }
    // File rows are padded to 4 bytes: 5 pixels of 4 bits are 20 bits and take one whole word.
    const size_t stride = static_cast<size_t>((header.width * header.bitCount + 31) / 32 * 4);
    const size_t paletteBytes = header.paletteEntries * header.paletteEntryBytes;
    // The pixel offset is compared with the length before it is subtracted from it, since the
    // unsigned difference would otherwise wrap round and let any size pass.
    if (header.paletteOffset + paletteBytes > length || header.pixelOffset > length ||
        stride * static_cast<size_t>(header.height) > length - header.pixelOffset) {
        return false;
    }
    const TPixelFormat format = TargetFormat(header);
    if (!picture.Create(static_cast<int>(header.width), static_cast<int>(header.height), format)) {
        return false;
    }
    // This has to follow Create, which sets the format that SetPalette requires and installs a
    // grey ramp that is replaced here.
    if (format == TPixelFormatIndex8) {
        std::vector<uint32_t> palette(256, 0);
        for (size_t i = 0; i < header.paletteEntries; ++i) {
            const uint8_t* entry = bytes + header.paletteOffset + i * header.paletteEntryBytes;
            // Entries are stored blue, green, red; a fourth byte, if there is one, is ignored.
            // Indices beyond the file's table stay black.
            palette[i] = entry[0] | (uint32_t{entry[1]} << 8) | (uint32_t{entry[2]} << 16);
        }
        picture.SetPalette(palette);
    }
    for (int64_t y = 0; y < header.height; ++y) {
        // In a bottom-up file of 10 rows, picture row 0 comes from file row 9.
        const int64_t fileRow = header.topDown ? y : header.height - 1 - y;
        DecodeRow(header, bytes + header.pixelOffset + static_cast<size_t>(fileRow) * stride, format,
                  picture.GetLine(static_cast<int>(y)));
    }
    return true;
}

bool TImageBMP::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    // PictureIn may use this for its result, so it has to live as long as source is in use.
    TImage storage;
    const TImage* source = &picture;
    std::vector<uint32_t> greyPalette;
    // The grey picture itself stays the source: its bytes serve directly as indices, because entry
    // i of the ramp is grey level i.
    if (picture.GetPixelFormat() == TPixelFormatGray8) {
        // Grey pictures are written as indexed pictures over a grey ramp.
        for (uint32_t i = 0; i < 256; ++i) {
            greyPalette.push_back((i << 16) | (i << 8) | i);
        }
    } else {
        source = TBaseUDetail::PictureIn(picture,
                                         {TPixelFormatIndex8, TPixelFormatRGB555, TPixelFormatRGB565,
                                          TPixelFormatRGB24, TPixelFormatARGB32},
                                         TPixelFormatRGB24, storage);
    }
    if (source == nullptr) {
        return false;
    }
    const TPixelFormat format = source->GetPixelFormat();
    const bool indexed = format == TPixelFormatIndex8 || format == TPixelFormatGray8;
    const bool fields = format == TPixelFormatRGB565 || format == TPixelFormatARGB32;
    // 5-6-5 needs bit fields; 32-bit pixels are written with a version 4 header that names the alpha mask.
    const uint32_t headerBytes = format == TPixelFormatARGB32 ? kV4HeaderBytes : kInfoHeaderBytes;
    const size_t maskBytes = format == TPixelFormatRGB565 ? 12 : 0;
    const size_t paletteBytes = indexed ? 256 * 4 : 0;
    // Gives 1078 for indexed pictures, 66 for 5-6-5, 122 for 32-bit and 54 for the rest.
    const size_t pixelOffset = kFileHeaderBytes + headerBytes + maskBytes + paletteBytes;
    const auto stride = static_cast<size_t>(source->GetWidthBytes());
    const size_t total = pixelOffset + stride * static_cast<size_t>(source->GetHeight());
    // The file header stores size and offset in 32 bits, so a larger file can't be described. The
    // output is still untouched here.
    if (total > 0xFFFFFFFFu) {
        return false;
    }
    // The zero fill also supplies the header fields that are not set below, and gives the Put
    // functions bytes to write to.
    out.assign(total, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLE32(out, 2, static_cast<uint32_t>(total));
    PutLE32(out, 10, static_cast<uint32_t>(pixelOffset));
    const size_t info = kFileHeaderBytes;
    PutLE32(out, info, headerBytes);
    PutLE32(out, info + 4, static_cast<uint32_t>(source->GetWidth()));
    PutLE32(out, info + 8, static_cast<uint32_t>(source->GetHeight()));
    PutLE16(out, info + 12, 1);
    PutLE16(out, info + 14, static_cast<uint32_t>(source->GetBitCount()));
    // 5-5-5 needs no masks, as it is the default that DefaultMasks assumes for plain 16-bit files.
    PutLE32(out, info + 16, fields ? kCompressionBitFields : kCompressionRgb);
    PutLE32(out, info + 20, static_cast<uint32_t>(stride * static_cast<size_t>(source->GetHeight())));
    PutLE32(out, info + 24, 2835); // 72 dots per inch
    PutLE32(out, info + 28, 2835);
    PutLE32(out, info + 32, indexed ? 256 : 0);
    if (format == TPixelFormatRGB565) {
        // These words follow the 40-byte header, where ParseHeader looks when the header is too
        // short to hold them.
        PutLE32(out, info + kInfoHeaderBytes, 0xF800);
        PutLE32(out, info + kInfoHeaderBytes + 4, 0x07E0);
        PutLE32(out, info + kInfoHeaderBytes + 8, 0x001F);
    }
    if (format == TPixelFormatARGB32) {
        // The version 4 header has the masks inside it. Compression 3 covers only the first three;
        // ParseHeader finds the alpha mask through the header's length.
        PutLE32(out, info + 40, 0x00FF0000);
        PutLE32(out, info + 44, 0x0000FF00);
        PutLE32(out, info + 48, 0x000000FF);
        PutLE32(out, info + 52, 0xFF000000);
        PutLE32(out, info + 56, 0x73524742); // the sRGB colour space
    }
    const std::vector<uint32_t>& palette = greyPalette.empty() ? source->GetPalette() : greyPalette;
    for (size_t i = 0; indexed && i < 256; ++i) {
        // The full table of 256 is always written, matching the count and pixel offset above;
        // colours the palette lacks become black.
        PutLE32(out, kFileHeaderBytes + headerBytes + i * 4, i < palette.size() ? palette[i] : 0);
    }
    // Rows bottom up, as the plain header promises.
    for (int y = 0; y < source->GetHeight(); ++y) {
        const size_t fileRow = static_cast<size_t>(source->GetHeight() - 1 - y);
        // Whole rows are copied, padding included, so the picture's stride is also the file's.
        std::memcpy(out.data() + pixelOffset + fileRow * stride, source->GetLine(y), stride);
    }
    return true;
}
