// TImagePNG: PNG through libpng's simplified reading and writing interface.
#include "TBaseU/TImagePNG.h"

#include "CodecSupport.h"

#include <png.h>

#include <cstring>

namespace {

// Reads and writes PNG in memory through libpng's png_image struct. Both reading paths start with
// BeginRead, which parses the header and leaves an open image that the caller must free; Decode
// then picks a pixel format and lets libpng convert into the picture's own bits. Encode goes the
// other way, calling the writer twice so that the output can be sized first.
bool BeginRead(const uint8_t* bytes, size_t length, png_image& image) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes, length) == 0) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

const char16_t* TImagePNG::ResourceType() const {
    return u"PNG";
}

TImage* TImagePNG::CreateObject() const {
    return new TImagePNG();
}

const char16_t* TImagePNG::GetDefaultExt() const {
    return u".png";
}

uint32_t TImagePNG::GetImageType() const {
    return TImageTypePNG;
}

bool TImagePNG::ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const {
    png_image image;
    if (!BeginRead(bytes, length, image)) {
        return false;
    }
    const bool usable = TBaseUDetail::IsDecodableSize(image.width, image.height);
    // Both outputs are written even when the size is rejected, so they mean something only if the
    // result is true.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return usable;
}

bool TImagePNG::Decode(const uint8_t* bytes, size_t length, TImage& picture) const {
    png_image image;
    if (!BeginRead(bytes, length, image)) {
        return false;
    }
    // begin_read reports the file's own layout; ask for the nearest of ours.
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    TPixelFormat format = TPixelFormatRGB24;
    image.format = PNG_FORMAT_BGR;
    // Alpha is tested before colour, so a grey image with alpha becomes 32-bit instead of losing
    // its transparency. Without alpha, grey input stays at 8 bits and colour becomes BGR.
    if (alpha) {
        format = TPixelFormatARGB32;
        image.format = PNG_FORMAT_BGRA;
    } else if (!colour) {
        format = TPixelFormatGray8;
        image.format = PNG_FORMAT_GRAY;
    }
    if (!TBaseUDetail::IsDecodableSize(image.width, image.height) ||
        !picture.Create(static_cast<int>(image.width), static_cast<int>(image.height), format)) {
        png_image_free(&image);
        return false;
    }
    const int ok =
        png_image_finish_read(&image, nullptr, picture.GetBits(), picture.GetWidthBytes(), nullptr);
    png_image_free(&image);
    if (ok == 0) {
        // libpng may already have filled some rows when it fails, so the partial picture is
        // dropped.
        picture.Destroy();
        return false;
    }
    return true;
}

bool TImagePNG::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    TImage storage;
    const TImage* source = TBaseUDetail::PictureIn(
        picture, {TPixelFormatIndex8, TPixelFormatGray8, TPixelFormatRGB24, TPixelFormatARGB32},
        TPixelFormatRGB24, storage);
    if (source == nullptr) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source->GetWidth());
    image.height = static_cast<png_uint_32>(source->GetHeight());
    std::vector<uint8_t> colourMap;
    switch (source->GetPixelFormat()) {
    case TPixelFormatIndex8:
        image.format = PNG_FORMAT_BGR_COLORMAP;
        image.colormap_entries = 256;
        for (uint32_t entry : source->GetPalette()) {
            // libpng expects colour map entries as blue, green, red for this format. Entry
            // 0xFF8000 is stored as 00 80 FF.
            colourMap.push_back(static_cast<uint8_t>(entry));
            colourMap.push_back(static_cast<uint8_t>(entry >> 8));
            colourMap.push_back(static_cast<uint8_t>(entry >> 16));
        }
        break;
    case TPixelFormatGray8:
        image.format = PNG_FORMAT_GRAY;
        break;
    case TPixelFormatARGB32:
        image.format = PNG_FORMAT_BGRA;
        break;
    default:
        image.format = PNG_FORMAT_BGR;
        break;
    }
    const void* map = colourMap.empty() ? nullptr : colourMap.data();
    png_alloc_size_t size = 0;
    // With a null buffer libpng only computes the size needed and stores it in size; the second
    // call writes the data.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, source->GetBits(), source->GetWidthBytes(),
                                  map) == 0) {
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    const int ok = png_image_write_to_memory(&image, out.data(), &size, 0, source->GetBits(),
                                             source->GetWidthBytes(), map);
    png_image_free(&image);
    if (ok == 0) {
        out.clear();
        return false;
    }
    // The second call sets size to the bytes actually written, so the vector is cut to that
    // length.
    out.resize(size);
    return true;
}
