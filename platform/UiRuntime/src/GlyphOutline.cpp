// GetGlyphOutlineW: a glyph's metrics and coverage bitmap from FreeType, in the face fontconfig picks
// for the selected font.
#include "UiRuntime/Text.h"

#include "Objects.h"
#include "TextLayout.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Velmora {

namespace {

// One FreeType library a thread, made on first use.
class ThreadLibrary {
public:
    // A failed start leaves the pointer null, which OpenFace turns into a failed lookup and the
    // destructor skips.
    ThreadLibrary() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
        }
    }
    ~ThreadLibrary() {
        if (m_library != nullptr) {
            FT_Done_FreeType(m_library);
        }
    }
    ThreadLibrary(const ThreadLibrary&) = delete;
    ThreadLibrary& operator=(const ThreadLibrary&) = delete;
    FT_Library Get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

// A FreeType library must not be used by several threads at once without locking, so each thread
// has its own. Faces opened from it must be closed before the thread ends, because the library
// goes then.
FT_Library Library() {
    thread_local ThreadLibrary library;
    return library.Get();
}

// Closes the face on each way out of the caller, and accepts null from a failed OpenFace. Copying
// is barred because two owners would close the same face twice.
class Face {
public:
    explicit Face(FT_Face face) : m_face(face) {}
    ~Face() {
        if (m_face != nullptr) {
            FT_Done_Face(m_face);
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face Get() const { return m_face; }

private:
    FT_Face m_face;
};

// The file and index of the face fontconfig matches to the font's family, weight and slant.
FT_Face OpenFace(const LOGFONTW& font) {
    FT_Library library = Library();
    FcConfig* config = FcConfigReference(nullptr);
    if (library == nullptr || config == nullptr) {
        return nullptr;
    }
    const std::string family = Ui::RequestedFamily(font);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A weight of 0 means no preference and is taken as 400. fontconfig has its own scale, so the
    // value is converted: 400 becomes 80 and 700 becomes 200.
    const int weight = font.lfWeight == 0 ? 400 : std::clamp(static_cast<int>(font.lfWeight), 1, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Both substitutions must run before FcFontMatch: the first applies the configured aliases and
    // rules, the second fills in properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The file name belongs to match, so the face is opened before match is destroyed. index picks
    // the face within a collection and stays 0 if the pattern has none.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) {
            face = nullptr;
        }
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    return face;
}

bool IsIdentity(const MAT2& m) {
    auto is = [](const FIXED& f, int value) { return f.fract == 0 && f.value == value; };
    return is(m.eM11, 1) && is(m.eM12, 0) && is(m.eM21, 0) && is(m.eM22, 1);
}

// The em size in pixels: a negative height is the em itself, a positive one the cell (the face's
// ascent plus descent), 0 the default 16 pixels.
double EmPixels(FT_Face face, int height) {
    if (height < 0) {
        return -static_cast<double>(height);
    }
    if (height == 0) {
        return 16.0;
    }
    // FreeType gives the descender as a negative number, so subtracting it adds its depth. With
    // ascender 1900, descender -500 and 2048 units an em, a height of 24 gives 24 * 2048 / 2400 =
    // 20.48 pixels. A cell that is not positive falls back to the height itself.
    const double cell = static_cast<double>(face->ascender) - face->descender;
    return cell > 0 ? height * static_cast<double>(face->units_per_EM) / cell : height;
}

} // namespace

// Callers usually ask twice: with no buffer to learn the size, then with one to get the coverage.
// Metrics are written before the buffer is looked at, so they are set even when it proves too
// small.
uint32_t GetGlyphOutlineW(HDC dc, uint32_t character, uint32_t format, GLYPHMETRICS* metrics, uint32_t size,
                          void* buffer, const MAT2* matrix) {
    auto context = Ui::FindDc(dc);
    if (!context || metrics == nullptr || matrix == nullptr || !IsIdentity(*matrix) ||
        (format != GGO_METRICS && format != GGO_GRAY4_BITMAP)) {
        return GDI_ERROR;
    }
    Face face(OpenFace(context->font->logFont));
    if (face.Get() == nullptr) {
        return GDI_ERROR;
    }
    const double em = std::min(EmPixels(face.Get(), context->font->logFont.lfHeight), 10000.0);
    // Sizes are in 64ths of a point, and at 72 dots an inch a point is one pixel, so 20.48 becomes
    // 1311. Loading without hinting keeps the outline from being fitted to the pixel grid.
    if (FT_Set_Char_Size(face.Get(), 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0 ||
        FT_Load_Char(face.Get(), character, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        return GDI_ERROR;
    }
    const FT_GlyphSlot slot = face.Get()->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A space has no pixels, yet its metrics are still filled in, with a 1 by 1 box at the origin
    // and the real advance. No bitmap follows, and the result is 0.
    const bool blank = bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY;
    *metrics = GLYPHMETRICS{};
    metrics->gmBlackBoxX = blank ? 1 : bitmap.width;
    metrics->gmBlackBoxY = blank ? 1 : bitmap.rows;
    metrics->gmptGlyphOrigin = POINT{blank ? 0 : slot->bitmap_left, blank ? 0 : slot->bitmap_top};
    // The advance is in 64ths of a pixel, and adding 32 rounds it to the nearest: 330 gives 5 and
    // 352 gives 6.
    metrics->gmCellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    metrics->gmCellIncY = 0;
    if (format == GGO_METRICS) {
        return 0;
    }
    if (blank) {
        return 0;
    }
    // Output rows are padded to a multiple of 4 bytes, so a glyph 5 wide and 10 high takes 8 * 10
    // = 80 bytes.
    const uint32_t pitch = (bitmap.width + 3u) & ~3u;
    const uint32_t needed = pitch * bitmap.rows;
    if (buffer == nullptr || size == 0) {
        return needed;
    }
    if (size < needed) {
        return GDI_ERROR;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    // The loop writes only the glyph's width, so this is what sets the padding bytes to 0.
    std::memset(out, 0, needed);
    for (uint32_t y = 0; y < bitmap.rows; ++y) {
        // Source rows are stepped by FreeType's own pitch, which need not equal the padded output
        // pitch.
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        // Adding 127 before dividing rounds to the nearest level: 7 gives 0, 8 gives 1 and 255
        // gives 16.
        for (uint32_t x = 0; x < bitmap.width; ++x) {
            // 256 levels to GDI's 17.
            out[y * pitch + x] = static_cast<uint8_t>((row[x] * 16 + 127) / 255);
        }
    }
    return needed;
}

} // namespace Velmora
