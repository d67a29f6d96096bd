// The letter balls and the movie balls of the kids theme.
#include "KidsBalls.h"

#include "TransitionFramework/MdCastText.h"

#include "TBaseU/TEffectImage.h"
#include "TBaseU/TFont.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora::Kids {

namespace {

// A weight out of 256: tinting moves a colour byte by 48/256, a little under a fifth, of its
// distance to the target.
constexpr int kTint = 48;

// The glyph's coverage (0 to 16 a pixel) in an 8-bit picture of its black box; empty when it has
// none worth drawing.
TImage GlyphCoverage(char16_t character, TFont& font) {
    TImage glyph;
    const HDC dc = CreateCompatibleDC(HDC());
    const HGDIOBJ old = SelectObject(dc, HGDIOBJ(font.GetHFONT()));
    // MAT2 holds FIXED numbers with the fraction first, so {0, 1} is 1.0 and the glyph is neither
    // scaled nor turned.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    // With no buffer, the call returns the bytes the bitmap needs and fills in the metrics, from
    // which the picture is sized before the second call draws into it. Windows pads the rows of a
    // grey glyph to four bytes, so the picture's lines must be padded the same way.
    const uint32_t size = GetGlyphOutlineW(dc, character, GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &identity);
    if (size != GDI_ERROR && metrics.gmBlackBoxX > 1 && metrics.gmBlackBoxY > 1 &&
        glyph.Create(static_cast<int>(metrics.gmBlackBoxX), static_cast<int>(metrics.gmBlackBoxY), TPixelFormatGray8) &&
        GetGlyphOutlineW(dc, character, GGO_GRAY4_BITMAP, &metrics, static_cast<uint32_t>(glyph.GetSize()),
                         glyph.GetBits(), &identity) == GDI_ERROR) {
        // A failed second call leaves no usable coverage; dropping the picture makes
        // MakeLetterBall return null.
        glyph.Destroy();
    }
    // The font belongs to the caller's TFont, so it is taken out of the DC before the DC goes; GDI
    // objects must not be deleted while selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return glyph;
}

// The ball's outline, four cubic curves a little squarer than a circle, filled white at three times
// the final size g and reduced to g x g: the coverage of each pixel, 0 to 255.
std::vector<uint8_t> BallCoverage(int g) {
    const int w = 3 * g;
    const int h = 3 * g;
    TImage mask;
    std::vector<uint8_t> coverage(static_cast<size_t>(g) * g, 0);
    if (!mask.Create(w, h, TPixelFormatARGB32)) {
        return coverage;
    }
    // For g = 40 the mask is 120 wide, cx = cy = 60, r = 56 and t = 5. The first curve runs from
    // (0, 60) to (60, 0) with its controls at (5, 4) and (4, 5), almost in the corner, so its
    // middle lies near (11, 11), where a circle would pass near (18, 18).
    const int cx = w / 2;
    const int cy = h / 2;
    const int r = (cy * 15) / 16;
    const int t = cy / 12;
    const POINT points[13] = {{0, cy},          {t, cy - r},     {cx - r, t},     {cx, 0},     {cx + r, t},
                              {w - t, cy - r},  {w, cy},         {w - t, cy + r}, {cx + r, h - t}, {cx, h},
                              {cx - r, h - t},  {t, cy + r},     {0, cy}};
    const HDC dc = mask.GetDC();
    const HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    BeginPath(dc);
    PolyBezier(dc, points, 13);
    EndPath(dc);
    FillPath(dc);
    SelectObject(dc, old);
    TEffectImage::Resize(&mask, g, g);
    for (int y = 0; y < g; ++y) {
        const uint8_t* row = mask.GetLine(y);
        for (int x = 0; x < g; ++x) {
            // White has equal colour bytes, so the first one serves as coverage. The alpha byte is
            // not used, as plain GDI drawing does not maintain it.
            coverage[static_cast<size_t>(y * g + x)] = row[4 * x];
        }
    }
    return coverage;
}

// The result stays between value and target, so it fits a byte again. 100 toward 200 gives 118,
// but 200 toward 100 gives 181, because the downward step of 18.75 rounds to 19. Upward distances
// below 6 change nothing.
int TintByte(int value, int target) {
    // floor((target - value) * 48 / 256): an arithmetic shift rounds toward minus infinity.
    return value + (((target - value) * kTint) >> 8);
}

} // namespace

// The fraction is cut off, not rounded: size 50 gives 36.
int LetterFontHeight(int size) {
    return static_cast<int>(size * 0.7333333333333333);
}

// Draws the first UTF-16 unit of `letter` on a ball just large enough for its glyph; `size` sets
// the font height, not the ball's width. The caller owns the result, which is null for an empty
// letter, a font that cannot be created or a glyph without a usable shape.
std::unique_ptr<TImage> MakeLetterBall(const char16_t* letter, const char16_t* faceSpec, int size,
                                       uint32_t ballColour, uint32_t letterColour) {
    if (letter == nullptr || *letter == u'\0') {
        return nullptr;
    }
    std::u16string face;
    bool bold = false;
    bool italic = false;
    for (const std::u16string& part : SplitFaceSpec(faceSpec != nullptr ? faceSpec : u"")) {
        if (part == u"bold") {
            bold = true;
        } else if (part == u"italic") {
            italic = true;
        } else {
            // A part that is neither flag is taken as the face, so the last such part wins.
            face = part;
        }
    }
    if (!FontFaceExists(face.c_str())) {
        face = u"Tahoma";
    }
    TFont font;
    if (!font.Create(face.c_str(), LetterFontHeight(size), italic ? 1 : 0, bold ? 1 : 0, 0, 1,
                     0)) {
        return nullptr;
    }
    const TImage glyph = GlyphCoverage(*letter, font);
    if (!glyph.IsValid()) {
        return nullptr;
    }
    const int gw = glyph.GetWidth();
    const int gh = glyph.GetHeight();
    // The longer side of the glyph keeps four pixels free at both ends: a 20 x 30 glyph gives g =
    // 38, with the letter starting at (9, 4).
    const int g = std::max(gw, gh) + 8;
    const std::vector<uint8_t> coverage = BallCoverage(g);
    auto ball = std::make_unique<TImage>();
    if (!ball->Create(g, g, TPixelFormatARGB32)) {
        return nullptr;
    }
    for (int y = 0; y < g; ++y) {
        uint8_t* row = ball->GetLine(y);
        for (int x = 0; x < g; ++x) {
            // The whole square gets the ball's colour and only the alpha gives it the round shape,
            // so soft edge pixels keep the full colour.
            row[4 * x] = static_cast<uint8_t>(ballColour >> 16);
            row[4 * x + 1] = static_cast<uint8_t>(ballColour >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(ballColour);
            row[4 * x + 3] = coverage[static_cast<size_t>(y * g + x)];
        }
    }
    // Equal colour values give a plain ball without a letter.
    if (letterColour == ballColour) {
        return ball;
    }
    const int x0 = (g - gw) / 2;
    const int y0 = (g - gh) / 2;
    const int target[3] = {static_cast<int>(letterColour & 0xFF), static_cast<int>((letterColour >> 8) & 0xFF),
                           static_cast<int>((letterColour >> 16) & 0xFF)};
    for (int y = 0; y < gh; ++y) {
        const uint8_t* source = glyph.GetLine(y);
        uint8_t* row = ball->GetLine(y0 + y) + 4 * x0;
        for (int x = 0; x < gw; ++x) {
            // Brings coverage 0 to 16 up to 0 to 255: 8 becomes 127 and 16 becomes 255.
            const int a = source[x] * 255 / 16;
            uint8_t* pixel = row + 4 * x;
            if (a == 0) {
                continue;
            }
            // Full coverage is written directly, because the shift by 8 below falls short: from 0
            // toward 255 at a = 255 it reaches 254.
            if (a == 255) {
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<uint8_t>(target[c]);
                }
                pixel[3] = 255;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<uint8_t>(pixel[c] + (((target[c] - pixel[c]) * a) >> 8));
            }
            // Alpha rises with the letter's coverage, so a stroke stays visible where the ball
            // itself is thin or absent.
            pixel[3] = static_cast<uint8_t>(pixel[3] + (((255 - pixel[3]) * a) >> 8));
        }
    }
    return ball;
}

// Works out, for each pixel of the ball's square, which frame pixel it shows and how it is lit.
// The frame is treated as an unfolded cube around the sphere: the middle half in both directions
// is the front face, the outer quarters are the side faces. Pixels without a source keep -1.
std::vector<BallMask::Entry> BallMask::MakeTable(int radius, int width, int height) {
    const int side = 2 * radius;
    std::vector<Entry> table(static_cast<size_t>(side) * side, Entry{-1, -1, -1, -1});
    const double a = 0.9599311153093975;
    // A unit vector toward the light, about (-0.47, -0.67, 0.57) for an angle near 55 degrees: in
    // front of the ball, toward the first columns and rows.
    const float lx = static_cast<float>(std::cos(a) * std::sin(-a));
    const float ly = static_cast<float>(std::sin(a) * std::sin(-a));
    const float lz = static_cast<float>(std::cos(-a));
    const float r = static_cast<float>(radius);
    const double w = width;
    const double h = height;
    auto trunc = [](double v) { return static_cast<int32_t>(v); };
    for (int j = 0; j < side; ++j) {
        const float y = static_cast<float>(j - radius);
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i - radius);
            const double d = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
            // Leaving out the rim keeps z above zero, which the division r / z below depends on.
            if (!(d < r)) {
                continue;
            }
            const float z = static_cast<float>(std::sqrt(static_cast<double>(r) * r - d * d));
            const double n = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
            const float light = static_cast<float>((static_cast<double>(z) * lz + static_cast<double>(x) * lx +
                                                    static_cast<double>(y) * ly) / n);
            // The even power would also brighten the side turned away, so the highlight is cleared
            // together with a negative shade. At the centre light is 0.574, which is stored as
            // shade 198 and highlight 27 out of 256.
            float highlight = static_cast<float>(std::pow(static_cast<double>(light), 4));
            float shade = static_cast<float>(static_cast<double>(light) + 0.2);
            if (shade < 0) {
                shade = 0;
                highlight = 0;
            }
            shade = std::min(shade, 1.0f);
            // Extends the line from the centre through the sphere's point to the front face at
            // distance r. With radius 50, x = 30 and y = 0, z is 40 and fw 37.5, so a 640 x 480
            // frame is read at (440, 240).
            const float k = static_cast<float>(static_cast<double>(r) / z);
            const float fw = x * k;
            const float fx = y * k;
            int32_t sx = -1;
            int32_t sy = -1;
            // A side face yields its pixel only where it lies inside the frame.
            auto take = [&](double px, double py) {
                const int32_t x2 = trunc(px);
                const int32_t y2 = trunc(py);
                if (x2 < 0 || x2 >= width || y2 < 0 || y2 >= height) {
                    return false;
                }
                sx = x2;
                sy = y2;
                return true;
            };
            const double r4 = 4.0 * r;
            if (fw >= -r && fw < r && fx >= -r && fx < r) {
                sx = trunc((2.0 * r + fw) * w / r4);
                sy = trunc((2.0 * r + fx) * h / r4);
            } else {
                // These scale the point onto a side face instead. With radius 50, x = 40 and y =
                // 0, z is 30 and fw about 67, beyond the front face; the right face then gives
                // column 520. The zero cases only avoid a division, as x = 0 or y = 0 never
                // reaches the face that uses it.
                const double right = x != 0 ? r / static_cast<double>(x) : 0.0;
                const double down = y != 0 ? r / static_cast<double>(y) : 0.0;
                // The order matters near the cube's edges: the left and right faces are tried
                // first, and the upper and lower ones only when those yield nothing.
                const bool found =
                    (fw >= r && take(((r - z * right) / r + 3) * w * 0.25, (2.0 * r + y * right) * h / r4)) ||
                    (fw < -r && take((z * -right / r) * w * 0.25, (2.0 * r + y * -right) * h / r4)) ||
                    (fx >= r && take((2.0 * r + x * down) * w / r4, ((r - z * down) / r + 3) * h * 0.25)) ||
                    (fx < -r && take((2.0 * r + x * -down) * w / r4, (z * -down / r) * h * 0.25));
                if (!found) {
                    continue;
                }
            }
            table[static_cast<size_t>(j * side + i)] =
                Entry{sx, sy, trunc(static_cast<double>(shade) * 256), trunc(static_cast<double>(highlight) * 256)};
        }
    }
    return table;
}

// The table fits one radius and one frame size; both are kept because Apply needs them to read it,
// so a change of either calls for a new Build.
void BallMask::Build(int radius, int width, int height) {
    Free();
    m_table = MakeTable(radius, width, height);
    m_radius = radius;
    m_width = width;
    m_height = height;
}

// An empty table also marks the mask as not built: Apply then returns null, whatever sizes are
// still stored.
void BallMask::Free() {
    m_table.clear();
    m_table.shrink_to_fit();
}

std::unique_ptr<TImage> BallMask::Tint(const TImage& frame, uint32_t colour) {
    const int bytes = frame.GetPixelFormat() == TPixelFormatRGB24 ? 3 : frame.GetPixelFormat() == TPixelFormatARGB32 ? 4 : 0;
    if (bytes == 0 || !frame.IsValid()) {
        return nullptr;
    }
    auto tinted = std::make_unique<TImage>(frame);
    const int target[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                           static_cast<int>(colour & 0xFF)};
    for (int y = 0; y < tinted->GetHeight(); ++y) {
        uint8_t* pixel = tinted->GetLine(y);
        for (int x = 0; x < tinted->GetWidth(); ++x, pixel += bytes) {
            // Only the three colour bytes change; a fourth byte, the alpha, stays as it was.
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<uint8_t>(TintByte(pixel[c], target[c]));
            }
        }
    }
    return tinted;
}

// Returns null unless a table is built and the frame has exactly the size it was built for, since
// its entries are pixel positions in such a frame.
std::unique_ptr<TImage> BallMask::Apply(const TImage& frame, uint32_t colour) const {
    if (m_table.empty() || frame.GetWidth() != m_width || frame.GetHeight() != m_height) {
        return nullptr;
    }
    const int bytes = frame.GetPixelFormat() == TPixelFormatRGB24 ? 3 : frame.GetPixelFormat() == TPixelFormatARGB32 ? 4 : 0;
    const int side = 2 * m_radius;
    auto ball = std::make_unique<TImage>();
    if (bytes == 0 || !frame.IsValid() || !ball->Create(side, side, TPixelFormatARGB32)) {
        return nullptr;
    }
    // The tint is a pixel's own: only the pixels the table reads are tinted, as they are read.
    const int target[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                           static_cast<int>(colour & 0xFF)};
    const Entry* entry = m_table.data();
    for (int j = 0; j < side; ++j) {
        uint8_t* out = ball->GetLine(j);
        for (int i = 0; i < side; ++i, ++entry, out += 4) {
            // Pixels outside the ball are not written and stay as Create left them. The loop
            // header advances entry and out, so skipping keeps them in step.
            if (entry->x < 0 || entry->y < 0) {
                continue;
            }
            const uint8_t* source = frame.GetLine(entry->y) + bytes * entry->x;
            // The highlight adds up to 200 on top of the shaded colour. At the ball's centre a
            // tinted byte of 100 becomes (100 * 198 + 27 * 200) >> 8 = 98; bright pixels can pass
            // 255, hence the clamp.
            const int light = entry->highlight * 200;
            for (int c = 0; c < 3; ++c) {
                const int value = (TintByte(source[c], target[c]) * entry->shade + light) >> 8;
                out[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
            out[3] = 255;
        }
    }
    return ball;
}

} // namespace Velmora::Kids
