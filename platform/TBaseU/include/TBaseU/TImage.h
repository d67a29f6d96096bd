// TImage: a device-independent picture, and the virtual face of every picture source (stills, movies).
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TObject.h"
#include "TBaseU/TPixelFormat.h"
#include "UiRuntime/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;
namespace Velmora {
struct BITMAPINFOHEADER;
}

// Image type numbers of the generator and of GetImageType().
enum : uint32_t {
    TImageTypePNG = 0x0040,
    TImageTypeGIF = 0x0080,
    TImageTypeTIFF = 0x0200,
    TImageTypeJPEG = 0x0400,
    TImageTypeBMP = 0x0800,
    TImageTypeStillMask = 0xFFFF,
    TImageTypeMovie = 0x08000000,
    TImageTypeMovieMask = 0x0F000000,
};

// A picture: width x height pixels of one TPixelFormat, rows top row first in memory, each row padded to
// a multiple of 4 bytes. Indexed pictures carry a palette of 256 entries (0x00RRGGBB words, i.e. bytes
// blue, green, red, 0). A plain TImage only holds pixels; subclasses add a source they decode from (a
// still file of one kind, a movie) and, for the writer kinds, an encoder (see SetImage).
//
// Copy construction and assignment make a deep copy of the pixels, palette and attributes (a subclass
// copies its source state as well). An object is used by one thread at a time.
class TBASEU_API TImage : public TObject {
public:
    TImage();
    TImage(const TImage& other);
    TImage& operator=(const TImage& other);
    ~TImage() override;

    // --- The picture ---------------------------------------------------------------------------
    // Makes zeroed pixels of the given size and format (the previous picture is dropped; attributes
    // stay). Returns false, leaving the picture invalid, for a zero or negative size, an unknown format
    // or a picture over 2^28 pixels. `flags` is reserved (0).
    bool Create(int width, int height, TPixelFormat format, int flags = 0);
    // The same by bit count: 8 (indexed, grey palette), 16 (5-5-5), 24 or 32.
    bool Create(int width, int height, int bitCount);
    // Drops the pixels; the picture becomes invalid.
    void Destroy();
    // Exchanges the pixels (not the palettes or attributes) with `other` when both are valid pictures
    // of one size and format, without copying them; false, changing nothing, otherwise.
    bool SwapPixels(TImage& other);

    bool IsValid() const { return !m_bits.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitCount() const { return TPixelFormatBitCount(m_format); }
    TPixelFormat GetPixelFormat() const { return m_format; }
    // Bytes per row (a multiple of 4).
    int GetWidthBytes() const { return m_stride; }
    // Bytes of all pixels (GetWidthBytes() x GetHeight()).
    size_t GetSize() const { return m_bits.size(); }
    // The first byte of the top row; null when invalid.
    uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    // The first byte of `row` (0 = top); null when invalid or out of range.
    uint8_t* GetLine(int row);
    const uint8_t* GetLine(int row) const;
    // The 256-entry palette of an indexed picture (empty for other formats).
    const std::vector<uint32_t>& GetPalette() const { return m_palette; }
    // Replaces the palette of an indexed picture; shorter palettes are padded with black. Ignored for
    // other formats.
    void SetPalette(const std::vector<uint32_t>& palette);
    // Mode 1: the picture holds no device context (an existing one is ended; GetDC gives none).
    void SetNoHandleMode(int mode);
    int GetNoHandleMode() const { return m_noHandleMode; }

    // --- Drawing ---------------------------------------------------------------------------------
    // A device context that draws into this picture's pixels (24 and 32 bits; GDI leaves alpha 0 where
    // it draws). The picture owns it: made on first use, ended when the pixels are dropped or
    // replaced (Create, Destroy, assignment, TakePicture) or in no-handle mode. Null for an invalid
    // picture, other depths, or in no-handle mode. Copies never share it.
    Velmora::HDC GetDC();
    // Copies the whole picture to (x, y) of `dc`. Only SRCCOPY (0x00CC0020). False on a bad context,
    // an invalid picture or another raster operation.
    bool Blt(Velmora::HDC dc, int x, int y, uint32_t rop) const;
    // Scales the whole picture (nearest pixel) onto the rectangle x, y, width, height of `dc`.
    bool Stretch(Velmora::HDC dc, int x, int y, int width, int height, uint32_t rop) const;

    // --- As GDI bitmaps ---------------------------------------------------------------------------
    // The 40-byte bitmap header of GetBits() as GDI reads them (negative height: the rows lie top row
    // first; BI_RGB, or BI_BITFIELDS for 5-6-5), followed by the 256-entry colour table of an indexed
    // or grey picture or the three masks of 5-6-5, so that it serves as a BITMAPINFO. Null for an
    // invalid picture. It stays valid until the picture changes or the next call.
    const Velmora::BITMAPINFOHEADER* GetBITMAPINFOHEADER() const;
    // A new 32-bit device bitmap (UiRuntime) with the picture's pixels (alpha kept, opaque for formats
    // without it), which the caller deletes with DeleteObject. Null for an invalid picture.
    Velmora::HBITMAP CreateDDB() const;

    // --- Writing through a writer kind ----------------------------------------------------------
    // Encodes this picture with `writer` (a TImageJPEG, TImagePNG, ...) into the file at `path`
    // (created or replaced). `mode` is 1. Returns 0 on success, negative on failure (no writer kind,
    // invalid picture, encoder or file error; a partly written file is removed).
    int SetImage(const TImage& writer, const char16_t* path, int mode) const;
    // The same into `stream` at its position.
    int SetImage(const TImage& writer, TStream& stream, int mode) const;

    // --- Virtual operations of a picture source -------------------------------------------------
    // A new object of the same kind (empty, not opened), owned by the caller.
    virtual TImage* CreateObject() const;
    // Type flags of the kind; any of the bits TImageTypeMovieMask marks a movie source. 0 for stills.
    virtual uint32_t GetTypeFlags() const;
    // The kind's default file extension with its dot (".jpg"), "" for a plain picture.
    virtual const char16_t* GetDefaultExt() const;
    // Opens the source: `mode` 1 = a file path; other modes are refused. `reserved` is -1, `flags` 0.
    // Returns 0 on success, negative on failure.
    virtual int Open(const char16_t* path, int mode, int reserved = -1, int flags = 0);
    // Opens the source from memory (`mode` 4); the bytes are copied. 0 or negative as Open.
    virtual int Load(const void* bytes, int mode, size_t length);
    // Closes the source; the decoded picture stays.
    virtual void Close();
    // The size of the opened source's picture (full size). 0 or negative.
    virtual int GetDimension(int* width, int* height);
    // Decodes the picture (for a movie: the frame at `milliseconds`) into this object. 0 or negative;
    // on failure the previous picture is left as it was.
    virtual int GetImage(uint32_t milliseconds);
    // A reduced decode: the picture fitted into width x height (it may come out larger, never larger
    // than the full picture; callers resize to their exact size). 0 or negative.
    virtual int GetPreview(int width, int height);
    // The picture (a movie's frame at `milliseconds`) for drawing at width x height at most: a movie
    // may be decoded at a half, a quarter or an eighth of its size where its decoder can, never
    // smaller than width x height; otherwise as GetImage. 0 or negative; on failure the previous
    // picture is left as it was.
    virtual int GetImageForSize(uint32_t milliseconds, int width, int height);
    // The next frame of a movie; stills have none (negative).
    virtual int GetNextImage();
    // The kind's image type (TImageTypePNG, ...; TImageTypeMovie for movies); 0 for a plain picture.
    virtual uint32_t GetImageType() const;
    // A kind-specific decode setting; movie sources are given 0 before decoding. Stills ignore it.
    virtual int SetSetting(int setting);
    // The writer side: encodes `picture` into `out`. Only the writer kinds encode; others return false.
    virtual bool Encode(const TImage& picture, std::vector<uint8_t>& out) const;

    // Takes the pixels, palette and size of `source` (attributes and source state are left alone);
    // `source` becomes invalid. For code that builds a picture in a temporary.
    void TakePicture(TImage& source);

private:
    // The picture's own context: not copied, ended when the picture's pixels change place.
    struct TBASEU_API DcSlot {
        DcSlot() = default;
        DcSlot(const DcSlot&) {}
        DcSlot& operator=(const DcSlot&) {
            Release();
            return *this;
        }
        ~DcSlot() { Release(); }
        void Release();
        Velmora::HDC dc;
    };

    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = TPixelFormatNone;
    int m_stride = 0;
    int m_noHandleMode = 0;
    std::vector<uint8_t> m_bits;
    std::vector<uint32_t> m_palette;
    mutable std::vector<uint32_t> m_bitmapInfo; // GetBITMAPINFOHEADER's header and table
    DcSlot m_dc;
};
