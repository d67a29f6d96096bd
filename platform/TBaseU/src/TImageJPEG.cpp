// TImageJPEG and TImageETK: JPEG through libjpeg-turbo, the Exif date through libexif.
#include "TBaseU/TImageJPEG.h"

#include "CodecSupport.h"
#include "JpegExif.h"
#include "TBaseU/TImageETK.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <libexif/exif-data.h>

namespace {

// Decodes and encodes JPEG in memory, optionally at reduced size, and carries the picture's date
// through Exif. RunDecode and RunEncode hold the libjpeg work, and a fatal library error jumps
// back into them and becomes a false result. The methods pass their arguments and receive their
// results through job structs that live outside the function the jump returns to. A date found
// while decoding is stored as a string attribute on the picture, and TImageETK reads the same
// attribute to write an Exif block, while TImageJPEG encodes without one.
constexpr int kQuality = 90;
constexpr const char16_t* kDateTimeAttribute = u"date_time";
constexpr unsigned kExifMarker = JPEG_APP0 + 1;

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the call site.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to this part only, and OnError casts it
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Replaces libjpeg's handler for warnings and traces. Recoverable damage in the data therefore
// prints nothing and doesn't stop the decode.
void OnMessage(j_common_ptr /*info*/, int /*level*/) {}

// A template because the compress and decompress structs are separate types that both have an err
// field. The defaults are filled in first, as they would overwrite the two handlers.
template <typename Codec> void InstallErrors(Codec& info, ErrorManager& errors) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
}

// The Exif date of the picture from an APP1 "Exif" marker, "" when there is none.
std::u16string ReadExifDate(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != kExifMarker || marker->data_length < 6 ||
            std::memcmp(marker->data, "Exif\0\0", 6) != 0) {
            continue;
        }
        ExifData* exif = exif_data_new_from_data(marker->data, marker->data_length);
        if (exif == nullptr) {
            return u"";
        }
        // The date the photo was taken is preferred, and the general date is used only if that one
        // is absent.
        ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_DATE_TIME_ORIGINAL);
        if (entry == nullptr) {
            entry = exif_data_get_entry(exif, EXIF_TAG_DATE_TIME);
        }
        char text[64] = {0};
        if (entry != nullptr) {
            exif_entry_get_value(entry, text, sizeof text);
        }
        exif_data_unref(exif);
        std::u16string wide;
        for (const char* c = text; *c != '\0'; ++c) {
            // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would
            // extend to 0xFFE9.
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        }
        return wide;
    }
    return u"";
}

// The smallest of the decoder's scales 1/8, 1/4, 1/2 whose output still covers fitWidth x fitHeight.
void ChooseScale(jpeg_decompress_struct& info, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0) {
        return;
    }
    // Tries the strongest reduction first. For 4000x3000 and a fit of 900x700, 1/8 gives 500x375,
    // which is too small, and 1/4 gives 1000x750, which is chosen. If none covers the fit, the
    // scale is left as it was, at full size.
    for (unsigned denominator : {8u, 4u, 2u}) {
        // Rounds up, as libjpeg does for scaled output: 1001 pixels at 1/8 give 126.
        const unsigned width = (info.image_width + denominator - 1) / denominator;
        const unsigned height = (info.image_height + denominator - 1) / denominator;
        if (width >= static_cast<unsigned>(fitWidth) && height >= static_cast<unsigned>(fitHeight)) {
            info.scale_num = 1;
            info.scale_denom = denominator;
            return;
        }
    }
}

// Everything the decoder touches after setjmp lives here, not in the jumping frame's own locals.
struct DecodeJob {
    const uint8_t* bytes;
    size_t length;
    TImage* picture;
    bool headerOnly;
    int fitWidth; // with fitHeight: the least size a reduced decode must cover, 0 for a full decode
    int fitHeight;
    int width;
    int height;
    std::u16string date;
};

bool RunDecode(DecodeJob& job) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    InstallErrors(info, errors);
    // setjmp returns 0 when first called. A fatal error in any later libjpeg call arrives here a
    // second time with 1, and the decoder is released.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job.bytes, static_cast<unsigned long>(job.length));
    // Has to precede reading the header, because libjpeg drops APP1 markers it wasn't told to
    // save.
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !TBaseUDetail::IsDecodableSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    job.width = static_cast<int>(info.image_width);
    job.height = static_cast<int>(info.image_height);
    // A size query ends here with the full, unscaled dimensions. Its picture pointer is null, so
    // nothing beyond this point may run for it.
    if (job.headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // Four-component images are refused, since libjpeg has no conversion from them to the BGR
    // output requested below.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    ChooseScale(info, job.fitWidth, job.fitHeight);
    // Works out the output size from the chosen scale without starting the decoder, so the picture
    // can be created at exactly that size.
    jpeg_calc_output_dimensions(&info);
    job.date = ReadExifDate(&info);
    if (!job.picture->Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                             grey ? TPixelFormatGray8 : TPixelFormatRGB24)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // Each row is decoded straight into the picture's own line, with no buffer in between.
        JSAMPROW row = job.picture->GetLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The Exif block (with its "Exif\0\0" header) that records `date` as the three Exif dates.
std::vector<uint8_t> MakeExifBlock(const std::string& date) {
    ExifData* exif = exif_data_new();
    if (exif == nullptr) {
        return {};
    }
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    // The general date belongs in the main directory; the original and digitized dates belong in
    // the Exif sub-directory.
    TBaseUDetail::SetExifAscii(exif, EXIF_IFD_0, EXIF_TAG_DATE_TIME, date);
    TBaseUDetail::SetExifAscii(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, date);
    TBaseUDetail::SetExifAscii(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, date);
    std::vector<uint8_t> block = TBaseUDetail::SaveExifBlock(exif);
    exif_data_unref(exif);
    return block;
}

struct EncodeJob {
    const TImage* picture;
    const std::vector<uint8_t>* exif;
    unsigned char* buffer;
    unsigned long size;
};

bool RunEncode(EncodeJob& job) {
    jpeg_compress_struct info;
    ErrorManager errors;
    InstallErrors(info, errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With a null buffer and zero size, libjpeg allocates the output itself and reports address
    // and length through the job, so the caller has to free it.
    jpeg_mem_dest(&info, &job.buffer, &job.size);
    const bool grey = job.picture->GetPixelFormat() == TPixelFormatGray8;
    info.image_width = static_cast<JDIMENSION>(job.picture->GetWidth());
    info.image_height = static_cast<JDIMENSION>(job.picture->GetHeight());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // The defaults are derived from the input colour space, so that must be set before this call,
    // and the quality after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    const bool withExif = job.exif != nullptr && !job.exif->empty();
    // Exif files put their APP1 block first, in place of the JFIF header.
    info.write_JFIF_header = withExif ? FALSE : TRUE;
    jpeg_start_compress(&info, TRUE);
    if (withExif) {
        // libjpeg accepts extra markers only after compression has started and before the first
        // scanline.
        jpeg_write_marker(&info, kExifMarker, job.exif->data(), static_cast<unsigned>(job.exif->size()));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job.picture->GetLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}


} // namespace

bool TBaseUDetail::EncodeJpeg(const TImage& picture, const std::vector<uint8_t>* exif, std::vector<uint8_t>& out) {
    TImage storage;
    const TImage* source =
        TBaseUDetail::PictureIn(picture, {TPixelFormatRGB24, TPixelFormatGray8}, TPixelFormatRGB24, storage);
    if (source == nullptr) {
        return false;
    }
    EncodeJob job{source, exif, nullptr, 0};
    const bool ok = RunEncode(job);
    if (ok) {
        out.assign(job.buffer, job.buffer + job.size);
    }
    // The memory destination allocates with malloc, which is why this is free and not delete.
    std::free(job.buffer);
    return ok;
}

TImage* TImageJPEG::CreateObject() const {
    return new TImageJPEG();
}

const char16_t* TImageJPEG::GetDefaultExt() const {
    return u".jpg";
}

uint32_t TImageJPEG::GetImageType() const {
    return TImageTypeJPEG;
}

bool TImageJPEG::ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const {
    DecodeJob job{bytes, length, nullptr, true, 0, 0, 0, 0, {}};
    if (!RunDecode(job)) {
        return false;
    }
    width = job.width;
    height = job.height;
    return true;
}

bool TImageJPEG::Decode(const uint8_t* bytes, size_t length, TImage& picture) const {
    return DecodeReduced(bytes, length, 0, 0, picture);
}

bool TImageJPEG::DecodeReduced(const uint8_t* bytes, size_t length, int width, int height,
                               TImage& picture) const {
    // A width or height of 0 makes ChooseScale return at once, which is how Decode asks for full
    // size.
    DecodeJob job{bytes, length, &picture, false, width, height, 0, 0, {}};
    if (!RunDecode(job)) {
        picture.Destroy();
        return false;
    }
    if (!job.date.empty()) {
        picture.AddString(kDateTimeAttribute, job.date.c_str());
    }
    return true;
}

bool TImageJPEG::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    return TBaseUDetail::EncodeJpeg(picture, nullptr, out);
}

TImage* TImageETK::CreateObject() const {
    return new TImageETK();
}

bool TImageETK::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    const char16_t* date = picture.FindString(kDateTimeAttribute);
    std::string narrow;
    for (const char16_t* c = date; c != nullptr && *c != u'\0'; ++c) {
        // Exif dates are ASCII, so any other UTF-16 unit becomes a question mark.
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    }
    // Without a date the block stays empty, and RunEncode then writes a plain JFIF file.
    const std::vector<uint8_t> exif = narrow.empty() ? std::vector<uint8_t>() : MakeExifBlock(narrow);
    return TBaseUDetail::EncodeJpeg(picture, &exif, out);
}
