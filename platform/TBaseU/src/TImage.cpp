// TImage: picture storage, the writer entry points and the default (plain picture) virtual operations.
#include "TBaseU/TImage.h"

#include "FileBytes.h"
#include "TBaseU/TStream.h"

namespace {

// Holds a picture as one block of rows with a format, a stride and, for indexed pictures, a
// palette. Create, Destroy and TakePicture change these together, so the sizes always describe the
// buffer. Saving goes through SetImage: the picture passes itself to the writer's Encode and
// stores the resulting bytes in a file or stream. The remaining virtual methods describe a plain
// picture with no file behind it, and format classes such as TImageBMP override them.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

bool IsKnownFormat(TPixelFormat format) {
    switch (format) {
    case TPixelFormatIndex8:
    case TPixelFormatGray8:
    case TPixelFormatRGB555:
    case TPixelFormatRGB565:
    case TPixelFormatRGB24:
    case TPixelFormatARGB32:
        return true;
    default:
        return false;
    }
}

std::vector<uint32_t> GreyPalette() {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i] = (i << 16) | (i << 8) | i;
    }
    return palette;
}

} // namespace

TImage::TImage() = default;
TImage::TImage(const TImage& other) = default;
TImage& TImage::operator=(const TImage& other) = default;
TImage::~TImage() = default;

// Exchanges only the pixel buffers, which is why size, format and stride must match exactly. Each
// picture keeps its own palette, so swapped indices are read through the new owner's colours.
bool TImage::SwapPixels(TImage& other) {
    if (!IsValid() || !other.IsValid() || m_width != other.m_width || m_height != other.m_height ||
        m_format != other.m_format || m_stride != other.m_stride) {
        return false;
    }
    m_bits.swap(other.m_bits);
    return true;
}

bool TImage::Create(int width, int height, TPixelFormat format, int /*flags*/) {
    // The old picture goes first, so a failed Create leaves an empty picture and not the previous
    // one.
    Destroy();
    if (width <= 0 || height <= 0 || !IsKnownFormat(format)) {
        return false;
    }
    // The product is taken in 64 bits, as two large int sizes could overflow before the limit is
    // tested.
    if (int64_t{width} * height > kMaxPixels) {
        return false;
    }
    // Rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which become 3
    // words or 12 bytes.
    const int64_t stride = (int64_t{width} * TPixelFormatBitCount(format) + 31) / 32 * 4;
    m_bits.assign(static_cast<size_t>(stride * height), 0);
    m_width = width;
    m_height = height;
    m_format = format;
    m_stride = static_cast<int>(stride);
    if (format == TPixelFormatIndex8) {
        m_palette = GreyPalette();
    }
    return true;
}

bool TImage::Create(int width, int height, int bitCount) {
    switch (bitCount) {
    case 8:
        return Create(width, height, TPixelFormatIndex8);
    case 16:
        return Create(width, height, TPixelFormatRGB555);
    case 24:
        return Create(width, height, TPixelFormatRGB24);
    case 32:
        return Create(width, height, TPixelFormatARGB32);
    default:
        Destroy();
        return false;
    }
}

void TImage::Destroy() {
    // The device context is released before the buffer is freed or replaced; TakePicture keeps the
    // same order.
    m_dc.Release();
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_palette.clear();
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_format = TPixelFormatNone;
}

uint8_t* TImage::GetLine(int row) {
    if (m_bits.empty() || row < 0 || row >= m_height) {
        return nullptr;
    }
    return m_bits.data() + static_cast<size_t>(row) * static_cast<size_t>(m_stride);
}

const uint8_t* TImage::GetLine(int row) const {
    return const_cast<TImage*>(this)->GetLine(row);
}

void TImage::SetPalette(const std::vector<uint32_t>& palette) {
    if (m_format != TPixelFormatIndex8) {
        return;
    }
    // The table always has 256 entries, so any 8-bit index finds one. Missing colours are black,
    // surplus ones are dropped and the top byte is cleared.
    m_palette.assign(256, 0);
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        m_palette[i] = palette[i] & 0x00FFFFFFu;
    }
}

void TImage::TakePicture(TImage& source) {
    m_dc.Release();
    m_width = source.m_width;
    m_height = source.m_height;
    m_format = source.m_format;
    m_stride = source.m_stride;
    m_bits = std::move(source.m_bits);
    m_palette = std::move(source.m_palette);
    // The sizes were copied rather than moved, so the source must be reset or it would describe
    // pixels it no longer has.
    source.Destroy();
}

int TImage::SetImage(const TImage& writer, const char16_t* path, int /*mode*/) const {
    if (path == nullptr || !IsValid()) {
        return -1;
    }
    std::vector<uint8_t> encoded;
    // Encoding finishes in memory before the file is touched, so a picture the writer can't encode
    // leaves an existing file alone.
    if (!writer.Encode(*this, encoded)) {
        return -1;
    }
    return TBaseUDetail::WriteWholeFile(path, encoded) ? 0 : -1;
}

int TImage::SetImage(const TImage& writer, TStream& stream, int /*mode*/) const {
    if (!IsValid()) {
        return -1;
    }
    std::vector<uint8_t> encoded;
    if (!writer.Encode(*this, encoded)) {
        return -1;
    }
    const auto written = stream.Write(encoded.data(), encoded.size());
    // A short write counts as a failure, though the bytes already written stay in the stream.
    return written == static_cast<int64_t>(encoded.size()) ? 0 : -1;
}

TImage* TImage::CreateObject() const {
    // The caller owns the new object. Format classes override this to return their own type.
    return new TImage();
}

uint32_t TImage::GetTypeFlags() const {
    return 0;
}

const char16_t* TImage::GetDefaultExt() const {
    return u"";
}

int TImage::Open(const char16_t* /*path*/, int /*mode*/, int /*reserved*/, int /*flags*/) {
    return -1;
}

int TImage::Load(const void* /*bytes*/, int /*mode*/, size_t /*length*/) {
    return -1;
}

void TImage::Close() {}

int TImage::GetDimension(int* width, int* height) {
    if (!IsValid()) {
        return -1;
    }
    if (width != nullptr) {
        *width = m_width;
    }
    if (height != nullptr) {
        *height = m_height;
    }
    return 0;
}

int TImage::GetImage(uint32_t /*milliseconds*/) {
    return IsValid() ? 0 : -1;
}

int TImage::GetPreview(int /*width*/, int /*height*/) {
    return IsValid() ? 0 : -1;
}

int TImage::GetImageForSize(uint32_t milliseconds, int /*width*/, int /*height*/) {
    // The wanted size is ignored here; the call goes through the virtual GetImage, so an override
    // of that is used too.
    return GetImage(milliseconds);
}

int TImage::GetNextImage() {
    return -1;
}

uint32_t TImage::GetImageType() const {
    return 0;
}

int TImage::SetSetting(int /*setting*/) {
    return 0;
}

bool TImage::Encode(const TImage& /*picture*/, std::vector<uint8_t>& /*out*/) const {
    // A plain TImage has no file format, so using one as the writer makes SetImage return -1.
    return false;
}
