// TImageGIF: GIF through giflib; the palette of a true-colour picture is chosen here.
#include "TBaseU/TImageGIF.h"

#include "CodecSupport.h"
#include "PixelRows.h"

#include <gif_lib.h>

#include <cstring>
#include <unordered_map>

namespace {

// Turns GIF bytes into a picture and a picture into GIF bytes, with giflib reading and writing
// memory through two callbacks. Decoding walks the records to the first image, gathers its
// palette, raster and transparent index in a FirstFrame, and then paints that frame onto a canvas
// of the logical screen's size. Encoding needs one palette index per pixel: an indexed picture
// supplies its own, and other formats get a palette chosen for them. Later frames are not read,
// and one frame is written.
struct MemoryReader {
    const uint8_t* bytes;
    size_t length;
    size_t position;
};

// The copy is capped at what is left, so the position never passes the length. With 10 bytes left
// and 255 asked for, it delivers 10, and giflib sees the short count as a read failure.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t left = reader->length - reader->position;
    const size_t take = count < 0 ? 0 : std::min(left, static_cast<size_t>(count));
    std::memcpy(buffer, reader->bytes + reader->position, take);
    reader->position += take;
    return static_cast<int>(take);
}

int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

// Owns the giflib handle for one decode and closes it on every way out. The handle keeps a pointer
// to m_reader as its user data, so the object must stay where it was built, and a copy would also
// close the handle twice.
class GifReader {
public:
    GifReader(const uint8_t* bytes, size_t length) : m_reader{bytes, length, 0} {
        int error = 0;
        m_gif = DGifOpen(&m_reader, ReadFromMemory, &error);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;
    ~GifReader() {
        if (m_gif != nullptr) {
            int error = 0;
            DGifCloseFile(m_gif, &error);
        }
    }
    GifFileType* get() const { return m_gif; }

private:
    MemoryReader m_reader;
    GifFileType* m_gif = nullptr;
};

// Packs a colour as 0x00RRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
uint32_t PaletteEntry(const GifColorType& colour) {
    return (uint32_t{colour.Red} << 16) | (uint32_t{colour.Green} << 8) | colour.Blue;
}

// The first frame of a GIF: its descriptor, colour map, pixels and transparent index.
struct FirstFrame {
    GifImageDesc desc{};
    std::vector<uint32_t> palette;
    std::vector<GifPixelType> raster;
    // Keeps this marker unless a graphics control extension ahead of the frame names a transparent
    // index.
    int transparent = NO_TRANSPARENT_COLOR;
};

bool SkipExtension(GifFileType* gif, FirstFrame& frame) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        return false;
    }
    // The first byte of a block is its length and the payload starts one byte later. A graphics
    // control payload has four bytes, hence the minimum.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            frame.transparent = control.TransparentColor;
        }
    }
    // The remaining sub-blocks must be read until giflib returns a null block; otherwise the next
    // record type would be read from the middle of this extension.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

bool ReadRaster(GifFileType* gif, FirstFrame& frame) {
    if (DGifGetImageDesc(gif) != GIF_OK) {
        return false;
    }
    frame.desc = gif->Image;
    const GifImageDesc& desc = frame.desc;
    // A frame's own colour map takes precedence over the one shared by the whole file. With
    // neither, the indices have no colours and the frame is rejected.
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || !TBaseUDetail::IsDecodableSize(desc.Width, desc.Height)) {
        return false;
    }
    // The table has 256 entries whatever the map's size, so an 8-bit pixel index cannot fall
    // outside it. Entries the map doesn't fill are black.
    frame.palette.assign(256, 0);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        frame.palette[static_cast<size_t>(i)] = PaletteEntry(map->Colors[i]);
    }
    const size_t width = static_cast<size_t>(desc.Width);
    frame.raster.assign(width * static_cast<size_t>(desc.Height), 0);
    // Interlaced frames arrive in four passes of rows.
    static const int kStart[4] = {0, 4, 2, 1};
    // For an interlaced frame of 10 rows the passes fill rows 0 and 8, then 4, then 2 and 6, then
    // 1, 3, 5, 7 and 9, which covers each row once.
    static const int kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int step = desc.Interlace ? kStep[pass] : 1;
        for (int y = desc.Interlace ? kStart[pass] : 0; y < desc.Height; y += step) {
            if (DGifGetLine(gif, frame.raster.data() + static_cast<size_t>(y) * width, desc.Width) !=
                GIF_OK) {
                return false;
            }
        }
    }
    return true;
}

// Extensions are consumed until the first image descriptor arrives. A file that ends before any
// image fails here, because the terminator is neither an image nor an extension.
bool ReadFirstFrame(GifFileType* gif, FirstFrame& frame) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            return ReadRaster(gif, frame);
        }
        if (record != EXTENSION_RECORD_TYPE || !SkipExtension(gif, frame)) {
            return false;
        }
    }
}

// Builds the canvas of the first frame: indexed, or 32-bit when the frame has a transparent colour.
bool BuildPicture(const GifFileType* gif, const FirstFrame& frame, TImage& picture) {
    const GifImageDesc& desc = frame.desc;
    // A logical screen dimension of zero falls back to the frame's own dimension.
    const int width = gif->SWidth > 0 ? gif->SWidth : desc.Width;
    const int height = gif->SHeight > 0 ? gif->SHeight : desc.Height;
    const bool alpha = frame.transparent != NO_TRANSPARENT_COLOR;
    if (!TBaseUDetail::IsDecodableSize(width, height) ||
        !picture.Create(width, height, alpha ? TPixelFormatARGB32 : TPixelFormatIndex8)) {
        return false;
    }
    picture.SetPalette(frame.palette);
    // Canvas pixels outside the frame take this value. With transparency, -1 matches no palette
    // index and leaves the pixel zero; otherwise the file's background index is stored.
    const int background = alpha ? -1 : gif->SBackGroundColor;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            // Moves canvas coordinates into the frame: with Left at 10, canvas column 12 reads
            // frame column 2, and column 9 gives -1 and counts as outside.
            const int fx = x - desc.Left;
            const int fy = y - desc.Top;
            int index = background;
            if (fx >= 0 && fy >= 0 && fx < desc.Width && fy < desc.Height) {
                index = frame.raster[static_cast<size_t>(fy) * static_cast<size_t>(desc.Width) +
                                     static_cast<size_t>(fx)];
            }
            if (!alpha) {
                line[x] = static_cast<uint8_t>(index < 0 ? 0 : index);
                continue;
            }
            // Transparent pixels and the canvas outside the frame stay zero (no alpha).
            if (index >= 0 && index != frame.transparent) {
                const uint32_t entry = frame.palette[static_cast<size_t>(index) & 0xFF];
                // On a little-endian machine the low three bytes of 0x00RRGGBB are blue, green and
                // red, the order the 32-bit rows use. The alpha byte is set separately.
                std::memcpy(line + 4 * x, &entry, 3);
                line[4 * x + 3] = 255;
            }
        }
    }
    return true;
}

// A palette for a true-colour picture: its own colours when there are at most 256, else a 6x7x6
// colour cube; `indices` gets one palette index per pixel, rows top down.
std::vector<uint32_t> ChoosePalette(const TImage& picture, std::vector<uint8_t>& indices) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    std::vector<uint32_t> palette;
    std::unordered_map<uint32_t, uint8_t> known;
    indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    bool exact = true;
    for (int y = 0; y < height && exact; ++y) {
        TBaseUDetail::UnpackRow(picture, y, row.data());
        for (int x = 0; x < width; ++x) {
            // The fourth byte of the unpacked pixel is left out, so pixels that differ only in
            // alpha share one entry.
            const uint32_t colour =
                row[4 * x] | (uint32_t{row[4 * x + 1]} << 8) | (uint32_t{row[4 * x + 2]} << 16);
            auto found = known.find(colour);
            if (found == known.end()) {
                // The 257th distinct colour ends the exact attempt. Both loops stop, and the
                // indices stored so far are overwritten by the cube pass below.
                if (palette.size() == 256) {
                    exact = false;
                    break;
                }
                // The palette's size before the push is the index the new colour is about to
                // receive.
                found = known.emplace(colour, static_cast<uint8_t>(palette.size())).first;
                palette.push_back(colour);
            }
            indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                found->second;
        }
    }
    if (exact) {
        return palette;
    }
    palette.clear();
    // The cube has 6 * 7 * 6 = 252 entries, with blue varying fastest. The index formula further
    // down depends on this loop order.
    for (uint32_t r = 0; r < 6; ++r) {
        for (uint32_t g = 0; g < 7; ++g) {
            for (uint32_t b = 0; b < 6; ++b) {
                palette.push_back(((r * 255 / 5) << 16) | ((g * 255 / 6) << 8) | (b * 255 / 5));
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        TBaseUDetail::UnpackRow(picture, y, row.data());
        for (int x = 0; x < width; ++x) {
            // Adding 127 rounds to the nearest level. A blue of 100 gives (500 + 127) / 255 = 2,
            // whose palette value is 102.
            const uint32_t b = (row[4 * x] * 5u + 127) / 255;
            const uint32_t g = (row[4 * x + 1] * 6u + 127) / 255;
            const uint32_t r = (row[4 * x + 2] * 5u + 127) / 255;
            indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(r * 42 + g * 6 + b);
        }
    }
    return palette;
}

bool WriteGif(int width, int height, const std::vector<uint32_t>& palette,
              const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    if (gif == nullptr) {
        return false;
    }
    // giflib accepts only colour map sizes that are powers of two, so the map always has 256
    // entries and a shorter palette is padded with black.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    bool ok = map != nullptr;
    for (size_t i = 0; ok && i < 256; ++i) {
        const uint32_t entry = i < palette.size() ? palette[i] : 0;
        map->Colors[i].Red = static_cast<GifByteType>(entry >> 16);
        map->Colors[i].Green = static_cast<GifByteType>(entry >> 8);
        map->Colors[i].Blue = static_cast<GifByteType>(entry);
    }
    ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
        auto* line =
            const_cast<GifPixelType*>(indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
        ok = EGifPutLine(gif, line, width) == GIF_OK;
    }
    // giflib made its own copy of the map for the screen descriptor, so this one is released
    // whether or not the writing succeeded.
    GifFreeMapObject(map);
    // Closing comes first in the expression so that it runs after a failure too and frees the
    // handle. It also writes the trailer, so its own failure makes the result false.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok;
}

} // namespace

TImage* TImageGIF::CreateObject() const {
    return new TImageGIF();
}

const char16_t* TImageGIF::GetDefaultExt() const {
    return u".gif";
}

uint32_t TImageGIF::GetImageType() const {
    return TImageTypeGIF;
}

bool TImageGIF::ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const {
    // The logical screen size follows the six signature bytes.
    if (length < 10 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
        return false;
    }
    width = static_cast<int>(TBaseUDetail::ReadLE16(bytes + 6));
    height = static_cast<int>(TBaseUDetail::ReadLE16(bytes + 8));
    return width > 0 && height > 0;
}

bool TImageGIF::Decode(const uint8_t* bytes, size_t length, TImage& picture) const {
    GifReader reader(bytes, length);
    GifFileType* gif = reader.get();
    FirstFrame frame;
    if (gif == nullptr || !ReadFirstFrame(gif, frame)) {
        return false;
    }
    // The canvas size comes from the giflib handle, so the reader has to live until the picture is
    // built. A failure here discards whatever was already created in the picture.
    if (!BuildPicture(gif, frame, picture)) {
        picture.Destroy();
        return false;
    }
    return true;
}

bool TImageGIF::Encode(const TImage& picture, std::vector<uint8_t>& out) const {
    // GIF stores width and height in 16 bits, so 65535 is the largest side that can be written.
    if (!picture.IsValid() || picture.GetWidth() > 0xFFFF || picture.GetHeight() > 0xFFFF) {
        return false;
    }
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    if (picture.GetPixelFormat() == TPixelFormatIndex8) {
        palette = picture.GetPalette();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            const uint8_t* line = picture.GetLine(y);
            // Only the width's worth of bytes is taken from each line, which leaves out any row
            // padding and keeps the indices contiguous for WriteGif.
            indices.insert(indices.end(), line, line + picture.GetWidth());
        }
    } else {
        palette = ChoosePalette(picture, indices);
    }
    // The write callback appends, so old contents would otherwise end up in front of the GIF
    // signature.
    out.clear();
    return WriteGif(picture.GetWidth(), picture.GetHeight(), palette, indices, out);
}
