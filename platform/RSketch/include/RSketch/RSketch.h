// Text drawing and the item pictures of the scene library: a 32-bit picture with its own context
// (`CRDib`), a font selected for a scope (`CFontSelectObject`) and coloured text (`CRSketchTools`).
#pragma once

#include "RSketch/RSketchExport.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Text.h"
#include "os/Win32Records.h"

#include <cstdint>
#include <vector>

namespace Velmora {

// A top-down 32-bit picture (blue, green, red, unused) with a context that draws into it.
class RSKETCH_API CRDib {
public:
    CRDib() = default;
    ~CRDib();
    CRDib(const CRDib&) = delete;
    CRDib& operator=(const CRDib&) = delete;

    // A picture of the size, black; false (and empty) for a size below 1.
    bool Create(int width, int height);
    void Destroy();
    bool IsValid() const { return m_dc != HDC(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_width * 4; }
    uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    // The context over the picture (kept for the picture's life).
    HDC GetDC() const { return m_dc; }
    COLORREF GetPixel(int x, int y) const;

    void FillRect(const RECT& rect, COLORREF colour);
    // Copies `rect` of this picture into `into` (made the rectangle's size), clipped to the picture.
    void CopyTo(const RECT& rect, CRDib& into) const;
    // Mixes `rect` of this picture with `under` (a CopyTo of the same rectangle): `depth` of 128 keeps
    // this picture, 0 gives `under`, values between mix the two.
    void MixWith(const RECT& rect, const CRDib& under, int depth);
    // Draws all of `picture` with its top-left corner at (x, y), inside `clip`: with `alpha`, each
    // pixel mixed over this picture by the picture's straight alpha (byte 3), else copied.
    void DrawPicture(const CRDib& picture, int x, int y, const RECT& clip, bool alpha);
    // Copies `rect` of the picture to `dc` at (x, y).
    bool Blt(HDC dc, int x, int y, const RECT& rect) const;

private:
    std::vector<uint8_t> m_bits;
    int m_width = 0;
    int m_height = 0;
    HDC m_dc{};
};

// Selects a font made from `font` into a context for a scope, restoring the former one after.
class RSKETCH_API CFontSelectObject {
public:
    CFontSelectObject(HDC dc, const LOGFONTW& font);
    ~CFontSelectObject();
    CFontSelectObject(const CFontSelectObject&) = delete;
    CFontSelectObject& operator=(const CFontSelectObject&) = delete;
    HFONT GetFont() const { return m_font; }

private:
    HDC m_dc;
    HFONT m_font{};
    HGDIOBJ m_old{};
};

class RSKETCH_API CRSketchTools {
public:
    // Draws `text` (-1: up to its NUL) in `rect` with the context's font, in `colour`, on a clear
    // background, with DrawTextW's `format`; answers the text's height as DrawTextW does.
    static int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, uint32_t format,
                         COLORREF colour);
    // The size `text` takes with the font.
    static SIZE GetTextSize(HDC dc, const LOGFONTW& font, const char16_t* text);
};

} // namespace Velmora
