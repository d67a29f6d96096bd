// The Exif JPEG writer: writes a packed 24-bit bitmap as a JPEG file with an Exif block, and sets the
// block's maker, model, software, date, pixel-size and orientation fields of a new or an existing file.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstdint>

// The 40-byte header in front of the rows of a packed device-independent bitmap (little-endian
// fields; a positive height means the rows run bottom up, each padded to 4 bytes).
#pragma pack(push, 1)
struct TBitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapInfoHeader) == 40, "the packed bitmap header has 40 bytes");

// One file being written; made by ExifFileNew or ExifFileOpen, ended by ExifFileClose.
struct TExifFileRecord;
using TExifHandle = TExifFileRecord*;

// Results: 0 success, anything else a failure. Nothing is written to disk before ExifFileClose.
enum TExifResult : uint16_t {
    TEXIF_OK = 0,
    TEXIF_INVALID_ARGUMENT = 1,
    TEXIF_FILE_ERROR = 2,
    TEXIF_NO_IMAGE = 3,
    TEXIF_ENCODE_ERROR = 4,
    TEXIF_OUT_OF_MEMORY = 5,
};

// A new file at `path` (UTF-8): nothing is read; its picture comes from ExifWriteImage.
TBASEU_API uint16_t ExifFileNew(const char* path, TExifHandle* handle);
// The JPEG file at `path` (UTF-8): its picture stays as it is compressed, its Exif block (a new one when
// it has none) is changed and written back at ExifFileClose.
TBASEU_API uint16_t ExifFileOpen(const char* path, TExifHandle* handle);
// The pixel size recorded in the Exif block (PixelXDimension and PixelYDimension); `type` must be 1.
TBASEU_API uint16_t ExifSetImageSizeType(TExifHandle handle, int width, int height, int type);
// Encodes the packed bitmap `dib` (a TBitmapInfoHeader followed by 24-bit rows, uncompressed) as the
// file's picture.
TBASEU_API uint16_t ExifWriteImage(TExifHandle handle, const void* dib);
TBASEU_API uint16_t ExifSetMake(TExifHandle handle, const char* text);
TBASEU_API uint16_t ExifSetModel(TExifHandle handle, const char* text);
TBASEU_API uint16_t ExifSetSoftware(TExifHandle handle, const char* text);
// Dates are Exif time text "YYYY:MM:DD HH:MM:SS" (see TExifFile).
TBASEU_API uint16_t ExifSetDateTimeOriginal(TExifHandle handle, const char* text);
TBASEU_API uint16_t ExifSetDateTimeDigitized(TExifHandle handle, const char* text);
TBASEU_API uint16_t ExifSetDateTime(TExifHandle handle, const char* text);
// The Exif orientation, 1 to 8.
TBASEU_API uint16_t ExifSetOrientation(TExifHandle handle, int value);
// Writes the file (the picture with its Exif block first) and ends the handle, also when writing fails.
TBASEU_API uint16_t ExifFileClose(TExifHandle handle);
