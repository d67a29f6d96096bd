// The Exif JPEG writer over the JPEG encoder and the Exif block of the JPEG picture kinds.
#include "TBaseU/TExifWriter.h"

#include "FileBytes.h"
#include "JpegExif.h"
#include "TBaseU/TImage.h"
#include "os/Text.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

// Builds or edits a JPEG file with an Exif block through a handle that points to one in-memory
// record. ExifFileNew starts with an empty block and no picture, while ExifFileOpen loads both
// from the file. The setters then change tags in the block, and ExifWriteImage replaces the
// picture; these two halves stay separate until ExifFileClose joins them and writes the file.
// Every successful New or Open therefore needs one Close, which also frees the record.
struct TExifFileRecord {
    std::u16string path;
    ExifData* exif = nullptr;
    std::vector<uint8_t> picture; // the JPEG picture without Exif block and JFIF header
    // The record owns one reference to the Exif data. It is still null when ExifFileOpen drops a
    // record after a failed read, hence the check.
    ~TExifFileRecord() {
        if (exif != nullptr) {
            exif_data_unref(exif);
        }
    }
};

namespace {

constexpr size_t kMaxFileBytes = size_t{1} << 28;

ExifData* NewExifData() {
    ExifData* exif = exif_data_new();
    if (exif != nullptr) {
        // Fresh blocks are little-endian. A block loaded from a file does not pass through here.
        exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    }
    return exif;
}

// Shared start of New and Open. On TEXIF_OK the caller owns the record and must delete it on any
// later failure. The caller's handle is nulled once the arguments pass, so later failures leave it
// null, while an empty path leaves it untouched.
uint16_t MakeRecord(const char* path, TExifHandle* handle, TExifFileRecord*& record) {
    if (path == nullptr || *path == '\0' || handle == nullptr) {
        return TEXIF_INVALID_ARGUMENT;
    }
    *handle = nullptr;
    record = new (std::nothrow) TExifFileRecord();
    if (record == nullptr) {
        return TEXIF_OUT_OF_MEMORY;
    }
    record->path = Velmora::Os::Utf8ToUtf16(path);
    return TEXIF_OK;
}

uint16_t SetText(TExifHandle handle, ExifIfd ifd, ExifTag tag, const char* text) {
    if (handle == nullptr || text == nullptr) {
        return TEXIF_INVALID_ARGUMENT;
    }
    TBaseUDetail::SetExifAscii(handle->exif, ifd, tag, text);
    return TEXIF_OK;
}

} // namespace

uint16_t ExifFileNew(const char* path, TExifHandle* handle) {
    TExifFileRecord* record = nullptr;
    if (const uint16_t result = MakeRecord(path, handle, record); result != TEXIF_OK) {
        return result;
    }
    record->exif = NewExifData();
    if (record->exif == nullptr) {
        delete record;
        return TEXIF_OUT_OF_MEMORY;
    }
    *handle = record;
    return TEXIF_OK;
}

uint16_t ExifFileOpen(const char* path, TExifHandle* handle) {
    TExifFileRecord* record = nullptr;
    if (const uint16_t result = MakeRecord(path, handle, record); result != TEXIF_OK) {
        return result;
    }
    std::vector<uint8_t> bytes;
    TBaseUDetail::JpegExifParts parts;
    if (!TBaseUDetail::ReadWholeFile(record->path.c_str(), kMaxFileBytes, bytes) ||
        !TBaseUDetail::SplitJpegExif(bytes.data(), bytes.size(), parts)) {
        delete record;
        return TEXIF_FILE_ERROR;
    }
    // A JPEG without an Exif block gets a fresh one, so the setters work the same on both kinds of
    // file.
    record->exif = parts.exif.empty()
                       ? NewExifData()
                       : exif_data_new_from_data(parts.exif.data(), static_cast<unsigned int>(parts.exif.size()));
    if (record->exif == nullptr) {
        delete record;
        return TEXIF_OUT_OF_MEMORY;
    }
    // Keeping the compressed picture lets Close write it back without encoding it again when only
    // tags change.
    record->picture = std::move(parts.picture);
    *handle = record;
    return TEXIF_OK;
}

// Records the dimensions as tags only; they are not compared with the picture. The one type
// accepted is 1.
uint16_t ExifSetImageSizeType(TExifHandle handle, int width, int height, int type) {
    if (handle == nullptr || width <= 0 || height <= 0 || type != 1) {
        return TEXIF_INVALID_ARGUMENT;
    }
    TBaseUDetail::SetExifLong(handle->exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, static_cast<uint32_t>(width));
    TBaseUDetail::SetExifLong(handle->exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, static_cast<uint32_t>(height));
    return TEXIF_OK;
}

uint16_t ExifWriteImage(TExifHandle handle, const void* dib) {
    if (handle == nullptr || dib == nullptr) {
        return TEXIF_INVALID_ARGUMENT;
    }
    TBitmapInfoHeader header;
    // Copying the header out avoids reading its fields through a pointer that may not be aligned
    // for them.
    std::memcpy(&header, dib, sizeof header);
    const int64_t width = header.biWidth;
    // The value is widened before the sign change, because negating the lowest 32-bit height would
    // overflow in 32 bits.
    const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : int64_t{header.biHeight};
    if (header.biSize < sizeof header || header.biBitCount != 24 || header.biCompression != 0 || width <= 0 ||
        height <= 0 || width * height > (int64_t{1} << 28)) {
        return TEXIF_INVALID_ARGUMENT;
    }
    TImage picture;
    if (!picture.Create(static_cast<int>(width), static_cast<int>(height), TPixelFormatRGB24)) {
        return TEXIF_OUT_OF_MEMORY;
    }
    // DIB rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const size_t rowBytes = ((static_cast<size_t>(width) * 3) + 3) & ~size_t{3};
    const auto* rows = static_cast<const uint8_t*>(dib) + header.biSize;
    const bool bottomUp = header.biHeight > 0;
    for (int64_t row = 0; row < height; ++row) {
        // A positive height means the last row is stored first. With a height of 3, picture row 0
        // comes from stored row 2.
        const uint8_t* source = rows + static_cast<size_t>(bottomUp ? height - 1 - row : row) * rowBytes;
        std::memcpy(picture.GetLine(static_cast<int>(row)), source, static_cast<size_t>(width) * 3);
    }
    std::vector<uint8_t> jpeg;
    TBaseUDetail::JpegExifParts parts;
    if (!TBaseUDetail::EncodeJpeg(picture, nullptr, jpeg) ||
        !TBaseUDetail::SplitJpegExif(jpeg.data(), jpeg.size(), parts)) {
        return TEXIF_ENCODE_ERROR;
    }
    // Reached only after encoding and splitting succeed, so a failed call keeps the earlier
    // picture.
    handle->picture = std::move(parts.picture);
    return TEXIF_OK;
}

uint16_t ExifSetMake(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_0, EXIF_TAG_MAKE, text);
}

uint16_t ExifSetModel(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_0, EXIF_TAG_MODEL, text);
}

uint16_t ExifSetSoftware(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_0, EXIF_TAG_SOFTWARE, text);
}

uint16_t ExifSetDateTimeOriginal(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, text);
}

uint16_t ExifSetDateTimeDigitized(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, text);
}

uint16_t ExifSetDateTime(TExifHandle handle, const char* text) {
    return SetText(handle, EXIF_IFD_0, EXIF_TAG_DATE_TIME, text);
}

uint16_t ExifSetOrientation(TExifHandle handle, int value) {
    if (handle == nullptr || value < 1 || value > 8) {
        return TEXIF_INVALID_ARGUMENT;
    }
    TBaseUDetail::SetExifShort(handle->exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION, static_cast<uint16_t>(value));
    return TEXIF_OK;
}

// Writes the file and frees the record. The handle is invalid afterwards even when the result is
// an error; with no picture nothing is written and TEXIF_NO_IMAGE is returned.
uint16_t ExifFileClose(TExifHandle handle) {
    if (handle == nullptr) {
        return TEXIF_INVALID_ARGUMENT;
    }
    uint16_t result = TEXIF_OK;
    std::vector<uint8_t> bytes;
    if (handle->picture.empty()) {
        result = TEXIF_NO_IMAGE;
    } else if (!TBaseUDetail::JoinJpegExif(TBaseUDetail::SaveExifBlock(handle->exif), handle->picture, bytes) ||
               !TBaseUDetail::WriteWholeFile(handle->path.c_str(), bytes)) {
        result = TEXIF_FILE_ERROR;
    }
    delete handle;
    return result;
}
