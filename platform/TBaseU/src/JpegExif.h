// Shared by the JPEG picture kinds and the Exif writer: the JPEG encoder, the Exif block of libexif and
// the marker segments in front of a JPEG picture's scan.
#pragma once

#include "TBaseU/TImage.h"

#include <cstdint>
#include <string>
#include <vector>

#include <libexif/exif-data.h>

namespace TBaseUDetail {

// Encodes `picture` (any format, converted to 24 bits) as a JPEG. With a non-empty `exif` block (with
// its "Exif\0\0" header) that block is the first segment, in place of the JFIF header.
bool EncodeJpeg(const TImage& picture, const std::vector<uint8_t>* exif, std::vector<uint8_t>& out);

// Sets `tag` in `ifd` to the ASCII `text` (made when missing).
void SetExifAscii(ExifData* exif, ExifIfd ifd, ExifTag tag, const std::string& text);
// Sets `tag` in `ifd` to one SHORT or LONG value (made when missing).
void SetExifShort(ExifData* exif, ExifIfd ifd, ExifTag tag, uint16_t value);
void SetExifLong(ExifData* exif, ExifIfd ifd, ExifTag tag, uint32_t value);
// The saved block with its "Exif\0\0" header; empty when libexif cannot save it.
std::vector<uint8_t> SaveExifBlock(ExifData* exif);

// A JPEG file split at its Exif block: the APP1 "Exif" payload (empty when there is none) and the
// picture without that block and without a JFIF header (still starting with its SOI marker).
struct JpegExifParts {
    std::vector<uint8_t> exif;
    std::vector<uint8_t> picture;
};
// False when `bytes` is no JPEG whose segments can be followed up to the scan.
bool SplitJpegExif(const uint8_t* bytes, size_t length, JpegExifParts& parts);
// SOI, the APP1 segment of `exif` (none when empty), then `picture` after its SOI. False when the
// block does not fit one segment.
bool JoinJpegExif(const std::vector<uint8_t>& exif, const std::vector<uint8_t>& picture, std::vector<uint8_t>& out);

} // namespace TBaseUDetail
