// Fonts and text in the Win32 model: LOGFONTW fonts set by Pango, measuring and drawing text, the
// font families fontconfig knows, and the process's ANSI code page number.
//
// Threads: any thread; each thread keeps its own Pango font map. Fonts are chosen through the
// process's fontconfig configuration (FONTCONFIG_FILE when set, read once per process).
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// Character sets.
enum : uint8_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    HANGUL_CHARSET = 129,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
};
// Weights.
enum : int32_t { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
// Font types reported by the enumeration.
enum : uint32_t { RASTER_FONTTYPE = 1, TRUETYPE_FONTTYPE = 4 };

// The Win32 LOGFONTW record. lfHeight below 0 is the character (em) height in pixels, above 0 the
// cell height (ascent plus descent), 0 a default of 16 pixels. lfFaceName empty means the default
// sans-serif face. lfWidth, lfEscapement, lfOrientation, the precisions, quality and pitch are kept
// but not used.
struct LOGFONTW {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char16_t lfFaceName[LF_FACESIZE];
};

// What the enumeration hands its callback: the LOGFONTW first, so the callback may read either.
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    char16_t elfFullName[LF_FULLFACESIZE];
    char16_t elfStyle[LF_FACESIZE];
    char16_t elfScript[LF_FACESIZE];
};

// The metrics record of the enumeration: weight, italic and character set are filled; the sizes
// are those of a 16-pixel font.
struct TEXTMETRICW {
    int32_t tmHeight;
    int32_t tmAscent;
    int32_t tmDescent;
    int32_t tmInternalLeading;
    int32_t tmExternalLeading;
    int32_t tmAveCharWidth;
    int32_t tmMaxCharWidth;
    int32_t tmWeight;
    uint8_t tmItalic;
    uint8_t tmUnderlined;
    uint8_t tmStruckOut;
    uint8_t tmCharSet;
};

// The enumeration callback; returning 0 ends the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, uint32_t fontType, intptr_t data);

// DrawTextW formats.
enum : uint32_t {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};
// ExtTextOutW options.
enum : uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };

// How glyphs are rasterised and measured; the same settings give the same pixels and measures.
struct TextRendering {
    bool antialias = true;    // grey antialiasing (never sub-pixel), else none
    bool hinting = true;      // slight outline hinting, else none
    bool hintMetrics = true;  // metrics rounded to whole pixels, else unhinted
};
// Applies to every thread's text from the next call on.
UIRUNTIME_API void SetTextRendering(const TextRendering& rendering);

// A font from the record; null for a null record. Freed with DeleteObject.
UIRUNTIME_API HFONT CreateFontIndirectW(const LOGFONTW* font);

// The size of one line of `count` units (no wrapping) in the selected font.
UIRUNTIME_API bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
// Draws `count` units (-1: up to the NUL) into `rect` with the selected font, text colour and, in
// OPAQUE mode, the background colour behind each line. "&x" underlines x and "&&" is "&" unless
// DT_NOPREFIX. DT_WORDBREAK wraps at words within the width; DT_END_ELLIPSIS ends the last line
// that fits (or a line too wide) with an ellipsis; DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE.
// DT_CALCRECT only measures, setting the rectangle's right (without DT_WORDBREAK) and bottom.
// Returns the height of the text, 0 on failure.
UIRUNTIME_API int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, uint32_t format);
// Draws one line with its top left at (x, y). ETO_OPAQUE fills `rect` with the background colour
// first, ETO_CLIPPED keeps the text inside `rect`. `spacing` (per-character advances) is not
// supported and must be null.
UIRUNTIME_API bool ExtTextOutW(HDC dc, int x, int y, uint32_t options, const RECT* rect, const char16_t* text,
                               uint32_t count, const int* spacing);
// The family name of the selected font as installed: the family whose name equals the requested one
// ignoring case (in its installed spelling), else the family fontconfig substitutes. Copies at most
// count - 1 units and a NUL; returns the units copied with the NUL, or the needed count when `name`
// is null; 0 on failure.
UIRUNTIME_API int GetTextFaceW(HDC dc, int count, char16_t* name);
// Calls `callback` for the installed families (an empty lfFaceName) or the styles of one family
// (lfFaceName, equal ignoring case), restricted to the faces covering lfCharSet (DEFAULT_CHARSET:
// any; SYMBOL_CHARSET: symbol fonts; the others by the language they cover). Outline fonts are
// TRUETYPE_FONTTYPE, others RASTER_FONTTYPE. Families come in fontconfig's order, each once.
// Returns the callback's last result, 0 when nothing was reported or the context is invalid.
UIRUNTIME_API int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW callback, intptr_t data,
                                      uint32_t flags);

// GetGlyphOutlineW: a 16.16 fixed-point number, the transformation matrix and the glyph's metrics.
struct FIXED {
    uint16_t fract;
    int16_t value;
};
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};
struct GLYPHMETRICS {
    uint32_t gmBlackBoxX;
    uint32_t gmBlackBoxY;
    POINT gmptGlyphOrigin; // the black box's left and top from the origin, y upward
    int16_t gmCellIncX;
    int16_t gmCellIncY;
};
enum : uint32_t { GGO_METRICS = 0, GGO_GRAY4_BITMAP = 5 };
inline constexpr uint32_t GDI_ERROR = 0xFFFFFFFFu;
// The glyph of `character` in the selected font: the face fontconfig picks for the font's family,
// weight and slant, rasterised by FreeType unhinted at the font's size (a positive height is the
// cell height, ascent plus descent). GGO_METRICS fills `metrics` only and returns 0;
// GGO_GRAY4_BITMAP returns the bytes of the coverage bitmap (rows top row first, each padded to 4
// bytes, one byte a pixel from 0 to 16) when `buffer` is null or `size` 0, else writes it and returns
// that count. A glyph without ink (a blank) has a 1 x 1 black box and no bytes. Only the identity
// matrix is supported; another matrix, another format, a bad context, a buffer too small or a face
// that cannot be read give GDI_ERROR.
UIRUNTIME_API uint32_t GetGlyphOutlineW(HDC dc, uint32_t character, uint32_t format, GLYPHMETRICS* metrics,
                                        uint32_t size, void* buffer, const MAT2* matrix);

// The number of the process's ANSI code page ($VELMORA_ACP, default WINDOWS-1252): 1252, 932, ...
UIRUNTIME_API unsigned GetACP();

} // namespace Velmora
