// Exif entries through libexif, and the marker segments of a JPEG file before its scan.
#include "JpegExif.h"

#include <cstdlib>
#include <cstring>

#include <libexif/exif-utils.h>

namespace TBaseUDetail {

namespace {

// Fills Exif entries through libexif and moves the saved block into and out of the bytes of a
// JPEG. The setters get an entry with zeroed data of the right size from one helper, then write
// the value in the byte order of the Exif data. Splitting walks the segments up to the scan and
// parts the Exif payload from the rest; joining puts a payload right behind the opening marker, so
// it can take what the split produced.
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
// The two-byte length field counts itself, which leaves 65533 bytes for the payload.
constexpr size_t kMaxSegmentPayload = 0xFFFF - 2;

// The entry of `tag` in `ifd` with `size` bytes of fresh, zeroed data of `format`.
ExifEntry* FreshEntry(ExifData* exif, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components,
                      size_t size) {
    if (exif == nullptr) {
        return nullptr;
    }
    ExifContent* content = exif->ifd[ifd];
    ExifEntry* entry = exif_content_get_entry(content, tag);
    if (entry == nullptr) {
        entry = exif_entry_new();
        if (entry == nullptr) {
            return nullptr;
        }
        entry->tag = tag;
        exif_content_add_entry(content, entry);
        // The content holds a reference of its own after the add, so dropping this one leaves the
        // entry alive and owned by the content.
        exif_entry_unref(entry);
    }
    // The default allocator is also the one exif_entry_new uses, so the entry can free this data
    // later.
    ExifMem* memory = exif_mem_new_default();
    if (memory == nullptr) {
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(exif_mem_alloc(memory, static_cast<ExifLong>(size)));
    if (data == nullptr) {
        exif_mem_unref(memory);
        return nullptr;
    }
    // The old data goes only after the new buffer is there, so a failed allocation leaves an
    // existing entry as it was.
    if (entry->data != nullptr) {
        exif_mem_free(memory, entry->data);
    }
    exif_mem_unref(memory);
    std::memset(data, 0, size);
    entry->data = data;
    entry->size = static_cast<unsigned int>(size);
    entry->format = format;
    entry->components = components;
    return entry;
}

bool IsSegment(const uint8_t* payload, size_t length, const char* signature, size_t signatureLength) {
    return length >= signatureLength && std::memcmp(payload, signature, signatureLength) == 0;
}

} // namespace

void SetExifAscii(ExifData* exif, ExifIfd ifd, ExifTag tag, const std::string& text) {
    // The count includes the closing zero: five characters take six bytes, and the last one stays
    // zero from the memset.
    if (ExifEntry* entry = FreshEntry(exif, ifd, tag, EXIF_FORMAT_ASCII, text.size() + 1, text.size() + 1)) {
        std::memcpy(entry->data, text.data(), text.size());
    }
}

void SetExifShort(ExifData* exif, ExifIfd ifd, ExifTag tag, uint16_t value) {
    if (ExifEntry* entry = FreshEntry(exif, ifd, tag, EXIF_FORMAT_SHORT, 1, 2)) {
        exif_set_short(entry->data, exif_data_get_byte_order(exif), value);
    }
}

void SetExifLong(ExifData* exif, ExifIfd ifd, ExifTag tag, uint32_t value) {
    if (ExifEntry* entry = FreshEntry(exif, ifd, tag, EXIF_FORMAT_LONG, 1, 4)) {
        exif_set_long(entry->data, exif_data_get_byte_order(exif), value);
    }
}

std::vector<uint8_t> SaveExifBlock(ExifData* exif) {
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    // When nothing was saved, the pointer is null and the size 0, which makes an empty block.
    std::vector<uint8_t> block(data, data + size);
    std::free(data);
    return block;
}

bool SplitJpegExif(const uint8_t* bytes, size_t length, JpegExifParts& parts) {
    if (bytes == nullptr || length < 4 || bytes[0] != kMarker || bytes[1] != kSoi) {
        return false;
    }
    // From here on a false result can leave `parts` partly filled, so callers should use it only
    // after true.
    parts.exif.clear();
    parts.picture.assign(bytes, bytes + 2);
    size_t at = 2;
    while (true) {
        // Fill bytes may stand before a marker.
        while (at < length && bytes[at] == kMarker && at + 1 < length && bytes[at + 1] == kMarker) {
            ++at;
        }
        if (at + 2 > length || bytes[at] != kMarker) {
            return false;
        }
        const uint8_t marker = bytes[at + 1];
        if (marker == kSos) {
            // Scan data is not made of segments with lengths, so the rest is copied whole instead
            // of walked.
            parts.picture.insert(parts.picture.end(), bytes + at, bytes + length);
            return true;
        }
        // No length follows these markers, so there is nothing to step over them by.
        if (marker == kEoi || marker == kSoi || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            return false;
        }
        if (at + 4 > length) {
            return false;
        }
        const size_t segmentLength = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        // The length includes its own two bytes; a smaller value would make the payload length
        // below wrap around. A length of 16 means 14 payload bytes and a step of 18 to the next
        // marker.
        if (segmentLength < 2 || at + 2 + segmentLength > length) {
            return false;
        }
        const uint8_t* payload = bytes + at + 4;
        const size_t payloadLength = segmentLength - 2;
        const bool exifBlock = marker == kApp1 && IsSegment(payload, payloadLength, "Exif\0\0", 6);
        const bool jfifHeader = marker == kApp0 && IsSegment(payload, payloadLength, "JFIF\0", 5);
        // The first Exif block is kept and later ones are dropped from both parts. An APP1 segment
        // with another signature stays in the picture.
        if (exifBlock && parts.exif.empty()) {
            parts.exif.assign(payload, payload + payloadLength);
        } else if (!exifBlock && !jfifHeader) {
            parts.picture.insert(parts.picture.end(), bytes + at, bytes + at + 2 + segmentLength);
        }
        at += 2 + segmentLength;
    }
}

bool JoinJpegExif(const std::vector<uint8_t>& exif, const std::vector<uint8_t>& picture, std::vector<uint8_t>& out) {
    if (picture.size() < 2 || exif.size() > kMaxSegmentPayload) {
        return false;
    }
    // Cleared only after the checks, so a refused call leaves `out` unchanged. It must not be one
    // of the two inputs, which are read afterwards.
    out.clear();
    out.reserve(picture.size() + exif.size() + 4);
    out.push_back(kMarker);
    out.push_back(kSoi);
    if (!exif.empty()) {
        const size_t segmentLength = exif.size() + 2;
        out.push_back(kMarker);
        out.push_back(kApp1);
        out.push_back(static_cast<uint8_t>(segmentLength >> 8));
        out.push_back(static_cast<uint8_t>(segmentLength & 0xFF));
        out.insert(out.end(), exif.begin(), exif.end());
    }
    out.insert(out.end(), picture.begin() + 2, picture.end());
    return true;
}

} // namespace TBaseUDetail
