// TImageTIFF: TIFF through libtiff, over memory buffers.
#include "TBaseU/TImageTIFF.h"

#include "CodecSupport.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace {

// A growable in-memory file with a position, for libtiff's client procedures.
struct MemoryFile {
    // A non-null readBytes marks a file for reading and a non-null writeBytes one for writing;
    // each user sets just one of them, and the procedures choose their behaviour by it.
    const uint8_t* readBytes = nullptr;
    std::vector<uint8_t>* writeBytes = nullptr;
    size_t length = 0;
    size_t position = 0;
};

MemoryFile* FileOf(thandle_t handle) {
    return static_cast<MemoryFile*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile* file = FileOf(handle);
    if (file->readBytes == nullptr || size < 0 || file->position >= file->length) {
        return 0;
    }
    // The test above ensures position is below length, so the subtraction cannot wrap. With length
    // 100 and position 90, a request for 20 bytes yields 10.
    const size_t take = std::min(file->length - file->position, static_cast<size_t>(size));
    std::memcpy(buffer, file->readBytes + file->position, take);
    file->position += take;
    return static_cast<tmsize_t>(take);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile* file = FileOf(handle);
    if (file->writeBytes == nullptr || size < 0) {
        return -1;
    }
    const size_t end = file->position + static_cast<size_t>(size);
    if (end > file->writeBytes->size()) {
        // A seek may have left the position past the end; resize fills the gap with zeros. With 8
        // bytes stored and position 20, writing 4 grows the buffer to 24 and zeroes bytes 8 to 19.
        file->writeBytes->resize(end);
    }
    std::memcpy(file->writeBytes->data() + file->position, buffer, static_cast<size_t>(size));
    file->position = end;
    // libtiff goes back to patch offsets it wrote earlier, so a write in the middle must not
    // shorten the file.
    file->length = std::max(file->length, end);
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    MemoryFile* file = FileOf(handle);
    // Stays 0 for SEEK_SET, and for any other value of whence.
    uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->length;
    }
    // Offsets are unsigned, so a step back works by wrapping: base 10 with offset -4 gives 6. A
    // step to before the start wraps to a huge target, which the limit below refuses.
    const uint64_t target = base + offset;
    // Reads may not move past the end; writes may (the gap is filled on the next write).
    if (target > (file->readBytes != nullptr ? file->length : uint64_t{1} << 32)) {
        return static_cast<toff_t>(-1);
    }
    file->position = static_cast<size_t>(target);
    return target;
}

int CloseProc(thandle_t /*handle*/) {
    // The buffers belong to the caller, so there is nothing to release.
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return FileOf(handle)->length;
}

int MapProc(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/) {
    // Zero tells libtiff that no mapping is available, so it reads through ReadProc.
    return 0;
}

void UnmapProc(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

int QuietHandler(TIFF* /*tiff*/, void* /*data*/, const char* /*module*/, const char* /*format*/,
                 va_list /*args*/) {
    // Non-zero marks the message as handled, which keeps libtiff from passing it on to its global
    // handlers.
    return 1;
}

// No single buffer of libtiff's (strip, tile, directory arrays) grows beyond this.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

// Opens the memory file with libtiff's messages silenced and its single allocations limited.
TIFF* OpenMemory(MemoryFile& file, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    // libtiff keeps the address of file as its handle, so file must outlive the TIFF. Callers
    // declare the MemoryFile before the TiffHandle, whose destructor therefore runs first.
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                   MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// Owns an open TIFF, or nullptr after a failed open. Close may be called early and again by the
// destructor, since it resets the pointer; copying is forbidden because two owners would close the
// same TIFF twice.
class TiffHandle {
public:
    explicit TiffHandle(TIFF* tiff) : m_tiff(tiff) {}
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    ~TiffHandle() { Close(); }
    TIFF* get() const { return m_tiff; }
    void Close() {
        if (m_tiff != nullptr) {
            TIFFClose(m_tiff);
            m_tiff = nullptr;
        }
    }

private:
    TIFF* m_tiff;
};

// Succeeds only when both tags are present and the size passes IsDecodableSize, which callers rely
// on before they narrow to int or allocate a raster.
bool ReadTiffSize(TIFF* tiff, uint32_t& width, uint32_t& height) {
    return TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
           TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1 &&
           TBaseUDetail::IsDecodableSize(width, height);
}

// The picture format for the page: grey for one 8-bit sample, 32-bit with extra (alpha) samples.
TPixelFormat FormatOf(TIFF* tiff) {
    uint16_t samples = 1;
    uint16_t photometric = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // Tested first so that grey with alpha, which has two samples, keeps its alpha instead of
    // ending up as RGB24.
    if (extraCount > 0) {
        return TPixelFormatARGB32;
    }
    // One sample alone is not enough: a palette page also has one, but its colours need RGB24.
    if (samples == 1 && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)) {
        return TPixelFormatGray8;
    }
    return TPixelFormatRGB24;
}

// libtiff hands out premultiplied colour; our 32-bit pictures keep straight alpha.
uint8_t Unpremultiply(uint32_t colour, uint32_t alpha) {
    if (alpha == 0) {
        return 0;
    }
    // Adding alpha / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The minimum catches a colour above its alpha, such as 200 at 100, which would give 510.
    return static_cast<uint8_t>(std::min<uint32_t>(255, (colour * 255 + alpha / 2) / alpha));
}

void StoreRgbaRow(const uint32_t* rgba, int width, TPixelFormat format, uint8_t* line) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = rgba[x];
        const auto r = static_cast<uint8_t>(TIFFGetR(p));
        const auto g = static_cast<uint8_t>(TIFFGetG(p));
        const auto b = static_cast<uint8_t>(TIFFGetB(p));
        switch (format) {
        case TPixelFormatGray8:
            // For grey pages libtiff's RGBA raster has equal red, green and blue, and min-is-white
            // is already turned round, so one channel is enough.
            line[x] = r;
            break;
        case TPixelFormatARGB32: {
            const uint32_t a = TIFFGetA(p);
            line[4 * x] = Unpremultiply(b, a);
            line[4 * x + 1] = Unpremultiply(g, a);
            line[4 * x + 2] = Unpremultiply(r, a);
            line[4 * x + 3] = static_cast<uint8_t>(a);
            break;
        }
        default:
            line[3 * x] = b;
            line[3 * x + 1] = g;
            line[3 * x + 2] = r;
            break;
        }
    }
}

} // namespace

TImage* TImageTIFF::CreateObject() const {
    return new TImageTIFF();
}

const char16_t* TImageTIFF::GetDefaultExt() const {
    return u".tif";
}

uint32_t TImageTIFF::GetImageType() const {
    return TImageTypeTIFF;
}

bool TImageTIFF::ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const {
    MemoryFile file{bytes, nullptr, length, 0};
    // The "m" turns off memory mapping, in line with MapProc.
    TiffHandle tiff(OpenMemory(file, "rm"));
    uint32_t w = 0;
    uint32_t h = 0;
    if (tiff.get() == nullptr || !ReadTiffSize(tiff.get(), w, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool TImageTIFF::Decode(const uint8_t* bytes, size_t length, TImage& picture) const {
    MemoryFile file{bytes, nullptr, length, 0};
    TiffHandle tiff(OpenMemory(file, "rm"));
    uint32_t width = 0;
    uint32_t height = 0;
    if (tiff.get() == nullptr || !ReadTiffSize(tiff.get(), width, height)) {
        return false;
    }
    // Widened before multiplying, so the pixel count is not computed in 32 bits.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // Top-left orientation puts the first raster row at the top, matching GetLine(0) below. The
    // final 0 asks libtiff to carry on after a read error, so a damaged page may still yield a
    // picture.
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 0) {
        return false;
    }
    const TPixelFormat format = FormatOf(tiff.get());
    if (!picture.Create(static_cast<int>(width), static_cast<int>(height), format)) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        StoreRgbaRow(raster.data() + static_cast<size_t>(y) * width, static_cast<int>(width), format,
                     picture.GetLine(static_cast<int>(y)));
    }
    return true;
}

bool TImageTIFF::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    TImage storage;
    const TImage* source = TBaseUDetail::PictureIn(
        picture, {TPixelFormatGray8, TPixelFormatRGB24, TPixelFormatARGB32}, TPixelFormatRGB24, storage);
    if (source == nullptr) {
        return false;
    }
    out.clear();
    MemoryFile file{nullptr, &out, 0, 0};
    TiffHandle tiff(OpenMemory(file, "w"));
    if (tiff.get() == nullptr) {
        return false;
    }
    const TPixelFormat format = source->GetPixelFormat();
    // The final 4 relies on PictureIn being asked for just these three formats.
    const uint16_t samples = format == TPixelFormatGray8 ? 1 : format == TPixelFormatRGB24 ? 3 : 4;
    const auto width = static_cast<uint32_t>(source->GetWidth());
    TIFF* t = tiff.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(source->GetHeight()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The default strip size is worked out from the row size, so width, samples, bit depth and
    // planar layout must be set before this.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    if (samples == 4) {
        // Unassociated means straight alpha, so colours are written as they are. Reading back goes
        // through premultiplied 8-bit values, which loses precision at low alpha: 100 at alpha 10
        // becomes 4, then 102.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // TIFF stores red, green, blue: swap our blue-first bytes row by row.
    std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
    for (int y = 0; y < source->GetHeight(); ++y) {
        const uint8_t* line = source->GetLine(y);
        // The swap works on a copy, so the source picture stays unchanged; row.size() covers the
        // pixels only, not any padding of the line.
        std::memcpy(row.data(), line, row.size());
        // Exchanges bytes 0 and 2 of each pixel; alpha at byte 3 stays, and grey rows skip the
        // loop.
        for (size_t x = 0; samples > 1 && x < width; ++x) {
            std::swap(row[x * samples], row[x * samples + 2]);
        }
        if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0) {
            // On this path out may already hold part of a file, so its content counts only when
            // Encode returns true.
            return false;
        }
    }
    // Closing writes the pending strip and the directory through WriteProc, so it must come before
    // file.length is read.
    tiff.Close();
    out.resize(file.length);
    return !out.empty();
}
