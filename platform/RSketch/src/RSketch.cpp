// The item pictures, the scoped font and the coloured text of the scene library.
#include "RSketch/RSketch.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

// `rect` clipped to a picture of the size.
RECT ClipToPicture(const RECT& rect, int width, int height) {
    // The result is never inside out: in a picture 10 wide, left 20 and right 30 are first cut to
    // 20 and 10, then right is raised to 20. The callers can therefore take a width of 0 as
    // nothing to do.
    RECT clipped{std::max(rect.left, LONG{0}), std::max(rect.top, LONG{0}), std::min(rect.right, LONG(width)),
                 std::min(rect.bottom, LONG(height))};
    if (clipped.right < clipped.left) {
        clipped.right = clipped.left;
    }
    if (clipped.bottom < clipped.top) {
        clipped.bottom = clipped.top;
    }
    return clipped;
}

} // namespace

CRDib::~CRDib() {
    Destroy();
}

// The former picture and its context go first, so they are lost even when the new size is refused.
bool CRDib::Create(int width, int height) {
    Destroy();
    if (width < 1 || height < 1) {
        return false;
    }
    // The factors are widened before they are multiplied, so a large picture does not overflow an
    // int.
    m_bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    m_width = width;
    m_height = height;
    PixelBuffer buffer;
    // The context is given the address of m_bits, so the vector must not be resized while m_dc
    // exists. CopyTo and the other methods write into it in place.
    buffer.bits = m_bits.data();
    buffer.width = width;
    buffer.height = height;
    buffer.stride = width * 4;
    buffer.bitCount = 32;
    m_dc = CreateBufferDC(buffer);
    if (m_dc == HDC()) {
        Destroy();
        return false;
    }
    return true;
}

// The context is deleted before the memory it draws into. Calling this on an empty picture does no
// harm, which Create and the destructor rely on.
void CRDib::Destroy() {
    if (m_dc != HDC()) {
        ::Velmora::DeleteDC(m_dc);
        m_dc = HDC();
    }
    m_bits.clear();
    m_width = 0;
    m_height = 0;
}

COLORREF CRDib::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        // RGB leaves the top byte 0, so this value cannot be mistaken for a pixel's colour.
        return 0xFFFFFFFF;
    }
    const uint8_t* pixel =
        &m_bits[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    return RGB(pixel[2], pixel[1], pixel[0]);
}

void CRDib::FillRect(const RECT& rect, COLORREF colour) {
    const RECT r = ClipToPicture(rect, m_width, m_height);
    // This also catches an empty picture, where rowAt would index into an empty vector.
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    // The first row is filled pixel by pixel, the others are copies of it.
    const size_t rowBytes = static_cast<size_t>(r.right - r.left) * 4;
    auto rowAt = [&](LONG y) {
        return &m_bits[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(r.left)) *
                       4];
    };
    uint8_t* first = rowAt(r.top);
    for (size_t at = 0; at < rowBytes; at += 4) {
        // A COLORREF has red in its low byte, the picture has blue first: 0x00112233 is stored as
        // 0x11, 0x22, 0x33, 0.
        first[at] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        first[at + 1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
        first[at + 2] = static_cast<uint8_t>(colour & 0xFF);
        // With byte 3 at 0, a filled area is fully clear when this picture is later drawn by
        // DrawPicture with `alpha`.
        first[at + 3] = 0;
    }
    for (LONG y = r.top + 1; y < r.bottom; ++y) {
        std::memcpy(rowAt(y), first, rowBytes);
    }
}

// `into` must be another picture than this one, since Create drops its old pixels before the copy.
// It gets the clipped size: columns 8 to 14 of a picture 10 wide give a width of 2. With nothing
// to copy it ends up empty.
void CRDib::CopyTo(const RECT& rect, CRDib& into) const {
    const RECT r = ClipToPicture(rect, m_width, m_height);
    if (r.right <= r.left || r.bottom <= r.top || !into.Create(r.right - r.left, r.bottom - r.top)) {
        into.Destroy();
        return;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
        std::memcpy(
            &into.m_bits[static_cast<size_t>(y - r.top) * static_cast<size_t>(into.m_width) * 4],
            &m_bits[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(r.left)) *
                    4],
            static_cast<size_t>(into.m_width) * 4);
    }
}

void CRDib::MixWith(const RECT& rect, const CRDib& under, int depth) {
    const RECT r = ClipToPicture(rect, m_width, m_height);
    // `under` must have the clipped size, which is what CopyTo makes from the same rectangle. With
    // another size the picture is left as it is.
    if (under.m_width != r.right - r.left || under.m_height != r.bottom - r.top) {
        return;
    }
    // Within 0 to 128 both weights are at least 0 and add up to 128, so the mix stays within a
    // byte.
    const int keep = std::clamp(depth, 0, 128);
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint8_t* pixel =
            &m_bits[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(r.left)) *
                    4];
        const uint8_t* below =
            &under.m_bits[static_cast<size_t>(y - r.top) * static_cast<size_t>(under.m_width) * 4];
        for (LONG x = r.left; x < r.right; ++x, pixel += 4, below += 4) {
            for (int c = 0; c < 3; ++c) {
                // Adding 64 rounds to the nearest: 201 over 100 at depth 64 is (12864 + 6400 + 64)
                // / 128 = 151, for an exact 150.5. Byte 3 is not mixed.
                pixel[c] = static_cast<uint8_t>((pixel[c] * keep + below[c] * (128 - keep) + 64) / 128);
            }
        }
    }
}

void CRDib::DrawPicture(const CRDib& picture, int x, int y, const RECT& clip, bool alpha) {
    RECT area{x, y, x + picture.m_width, y + picture.m_height};
    area = ClipToPicture(area, m_width, m_height);
    // After this second cut the area may be inside out, when `clip` and the picture do not meet;
    // the test below takes that as empty too.
    area = RECT{std::max(area.left, clip.left), std::max(area.top, clip.top),
                std::min(area.right, clip.right), std::min(area.bottom, clip.bottom)};
    if (area.right <= area.left || area.bottom <= area.top || picture.m_bits.empty()) {
        return;
    }
    for (LONG row = area.top; row < area.bottom; ++row) {
        uint8_t* pixel = &m_bits[(static_cast<size_t>(row) * static_cast<size_t>(m_width) +
                                  static_cast<size_t>(area.left)) *
                                 4];
        // The source starts where the visible area does: drawn at x = -3, the area begins at
        // column 0 and the source at column 3.
        const uint8_t* source =
            &picture.m_bits[(static_cast<size_t>(row - y) * static_cast<size_t>(picture.m_width) +
                             static_cast<size_t>(area.left - x)) *
                            4];
        for (LONG column = area.left; column < area.right; ++column, pixel += 4, source += 4) {
            // Without `alpha` the opacity of 255 makes the formula below a plain copy of the three
            // colours.
            const int opacity = alpha ? source[3] : 255;
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest: 200 at opacity 128 over 100 is (25600 + 12700
                // + 127) / 255 = 150. Byte 3 of this picture stays as it was.
                pixel[c] =
                    static_cast<uint8_t>((source[c] * opacity + pixel[c] * (255 - opacity) + 127) / 255);
            }
        }
    }
}

// `rect` is not clipped here; it goes to BitBlt as given.
bool CRDib::Blt(HDC dc, int x, int y, const RECT& rect) const {
    if (m_dc == HDC()) {
        return false;
    }
    return BitBlt(dc, x, y, rect.right - rect.left, rect.bottom - rect.top, m_dc, rect.left, rect.top,
                  SRCCOPY);
}

// If no font can be made, the context keeps the one it has and the destructor does nothing.
CFontSelectObject::CFontSelectObject(HDC dc, const LOGFONTW& font) : m_dc(dc) {
    m_font = CreateFontIndirectW(&font);
    if (m_font != HFONT()) {
        m_old = SelectObject(m_dc, HGDIOBJ(m_font));
    }
}

// The former font goes back in before the delete, because GDI does not delete a font that is still
// selected. The context must live at least as long as this object, and nested ones on one context
// must end in reverse order.
CFontSelectObject::~CFontSelectObject() {
    if (m_font != HFONT()) {
        SelectObject(m_dc, m_old);
        DeleteObject(HGDIOBJ(m_font));
    }
}

int CRSketchTools::DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, uint32_t format,
                             COLORREF colour) {
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The full name is needed: a plain DrawTextW would find this method, not the drawing function.
    // The former colour and mode are put back afterwards, so the context leaves as it came.
    const int height = ::Velmora::DrawTextW(dc, text, count, rect, format);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    return height;
}

SIZE CRSketchTools::GetTextSize(HDC dc, const LOGFONTW& font, const char16_t* text) {
    SIZE size{0, 0};
    // The font is selected until the function returns, which covers the measuring below and then
    // gives the context its own font back.
    CFontSelectObject selected(dc, font);
    int length = 0;
    // A null text counts as length 0 and is measured as an empty one.
    while (text && text[length]) {
        ++length;
    }
    GetTextExtentPoint32W(dc, text ? text : u"", length, &size);
    return size;
}

} // namespace Velmora
