// TFont: one face at one size that measures and draws plain text into pictures (Pango and Cairo).
#pragma once

#include "TBaseU/TBaseUExport.h"

#include "UiRuntime/Handles.h"

#include <cstdint>
#include <memory>

class TImage;

// The font properties record.
struct TFontProperty {
    char16_t faceName[32] = {}; // the family; empty: the default sans-serif face
    int32_t height = 0;         // below 0: the character (em) height in pixels; above 0: the cell height
    float stretch = 1.0f;       // horizontal stretch of the glyphs and their advances (1.0: as designed)
    int32_t italic = 0;
    int32_t bold = 0;
    int32_t antialias = 1; // 1: grey antialiased edges; 0: none
};

// Faces are found through the process's fontconfig configuration (the UI runtime's fonts, with the
// program's alias file) and rasterised with fixed settings (no hinting, unhinted metrics), so the same
// font gives the same pixels everywhere. One object is used by one thread at a time.
class TBASEU_API TFont {
public:
    TFont();
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // Makes the font from the record (a previous one is dropped). False for a null record, a height of
    // 0 or above 10000 pixels, or a stretch that is not above 0.
    bool CreateIndirect(const TFontProperty* property);
    // Makes the font of a face the machine has itself, never a stand-in: false when no installed
    // family is named `faceName` (case ignored), for an empty name, and as CreateIndirect. `height` as
    // the record's; `stretchPercent` the horizontal stretch in percent (0: as designed); `italic`,
    // `bold` and `antialias` as the record's; `characterExtra` the pixels after every character.
    bool CreateAbsolute(const char16_t* faceName, int height, int stretchPercent, int italic, int bold,
                        int antialias, int characterExtra);
    // The same for any face name, installed or not (fontconfig's stand-in then draws; empty: the
    // default sans-serif face): `faceName`, `height`, `italic`, `bold`, `stretchPercent`, `antialias`,
    // `characterExtra`.
    bool Create(const char16_t* faceName, int height, int italic, int bold, int stretchPercent, int antialias,
                int characterExtra);
    // The font as a UiRuntime GDI font of the same face, height, weight and slant, for glyph drawing
    // (GetGlyphOutlineW); made on first use, owned by this object until it is re-made or destroyed.
    // Null without a font.
    Velmora::HFONT GetHFONT();
    bool IsValid() const;

    // Extra space after every character, in whole pixels or in fractional pixels.
    void SetTextCharacterExtra(int pixels);
    void SetTextCharacterExtraPoint(double pixels);
    // The base line: pixels from the top of a line to the base line of its characters. By default the
    // face's own ascent; set to another font's value, two faces share one base line.
    int GetBaseLineHeight() const;
    void SetBaseLineHeight(int pixels);
    // The height of a line (ascent plus descent), in pixels; 0 without a font.
    int GetHeight() const;

    // The advance width (character extra included) and line height of `count` units of `text` (-1: up
    // to the NUL). False without a font or text.
    bool GetTextSize(const char16_t* text, int count, int* width, int* height) const;
    // Draws one line with the top of its line at (x, y) into a 24- or 32-bit picture, in `colour` (red
    // in bits 0-7, green 8-15, blue 16-23, alpha 24-31): each pixel is covered at alpha x glyph
    // coverage, in straight alpha ("over" on a 32-bit picture). False without a font or for another
    // depth.
    bool Blt(TImage* picture, int x, int y, const char16_t* text, int count, uint32_t colour) const;

private:
    bool CreateFrom(const char16_t* faceName, int height, int italic, int bold, int stretchPercent, int antialias,
                    int characterExtra, bool installedOnly);
    void DropHFONT();

    struct State;
    std::unique_ptr<State> m_state;
    Velmora::HFONT m_hfont{};
};
