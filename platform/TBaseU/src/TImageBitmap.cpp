// TImage as GDI bitmaps: the header GDI reads its bits with, and a device bitmap of its pixels.
#include "TBaseU/TImage.h"

#include "PixelRows.h"

#include "UiRuntime/Bitmaps.h"

#include <cstring>

// Describes a picture's pixels to GDI in two ways: a header with its colour table for the bits as
// they are stored, and a separate 32-bit bitmap built from unpacked rows. The header is rebuilt on
// each call inside m_bitmapInfo and the result points into that vector, so a later call can
// invalidate it. An invalid picture yields a null header or an empty bitmap handle.
const Velmora::BITMAPINFOHEADER* TImage::GetBITMAPINFOHEADER() const {
    if (!IsValid()) {
        return nullptr;
    }
    const bool indexed = m_format == TPixelFormatIndex8 || m_format == TPixelFormatGray8;
    const bool fields = m_format == TPixelFormatRGB565;
    Velmora::BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = m_width;
    // A negative height tells GDI that the rows run top down, with row 0 first in memory.
    header.biHeight = -m_height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<Velmora::WORD>(GetBitCount());
    header.biCompression = fields ? Velmora::BI_BITFIELDS : Velmora::BI_RGB;
    header.biSizeImage = static_cast<Velmora::DWORD>(m_bits.size());
    header.biClrUsed = indexed ? 256 : 0;
    const size_t tableWords = indexed ? 256 : fields ? 3 : 0;
    m_bitmapInfo.assign(sizeof header / 4 + tableWords, 0);
    std::memcpy(m_bitmapInfo.data(), &header, sizeof header);
    uint32_t* table = m_bitmapInfo.data() + sizeof header / 4;
    if (fields) {
        table[0] = 0xF800;
        table[1] = 0x07E0;
        table[2] = 0x001F;
    }
    for (size_t i = 0; indexed && i < 256; ++i) {
        const auto level = static_cast<uint32_t>(i);
        // Gray8 level 128 becomes 0x808080. For an indexed picture, slots past the end of a short
        // palette become black.
        table[i] = m_format == TPixelFormatGray8 ? (level << 16) | (level << 8) | level
                   : i < m_palette.size()        ? m_palette[i]
                                                 : 0;
    }
    return reinterpret_cast<const Velmora::BITMAPINFOHEADER*>(m_bitmapInfo.data());
}

Velmora::HBITMAP TImage::CreateDDB() const {
    if (!IsValid()) {
        return Velmora::HBITMAP();
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(m_width) * 4 * static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y) {
        TBaseUDetail::UnpackRow(*this, y, pixels.data() + static_cast<size_t>(y) * m_width * 4);
    }
    return Velmora::CreateBitmap(m_width, m_height, 1, 32, pixels.data());
}
