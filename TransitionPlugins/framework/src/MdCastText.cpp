// MdCastText: face specifications, line and run splitting, the outline and the plain renderers, and the
// measure.
#include "TransitionFramework/MdCastText.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdTween.h"

#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TFont.h"
#include "TBaseU/TFontMulti.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace Velmora {

namespace {

// Lays text out in the output's pixels and blends it onto the stage picture. Draw gathers
// everything the layout depends on into a key and lays out again only when that key changes;
// otherwise it blends the stored pictures. Text with effects becomes one picture from the outline
// renderer, while plain text becomes one picture for each line, drawn run by run with up to two
// fonts. Both cut the text to the room there is, using shared helpers that keep the cut lines for
// as long as text, settings and faces stay equal. GetSize measures the same text by itself,
// without the stage scale.
constexpr double kSizeFactor = 44.0 / 45.0;
// Stored letter spacing times this gives pixels at scale 1: 15 becomes 11.
constexpr double kLetterSpacingFactor = 11.0 / 15.0;
// Horizontal and vertical scales less than 5 percent apart count as equal, and the text is then
// not stretched.
constexpr double kStretchTolerance = 0.05;
constexpr int kSmoothingAlpha = 90;
// Counts the closing zero, so a face name has at most 31 units.
constexpr int kFaceNameUnits = 32;
constexpr unsigned kJapaneseCodePage = 932;

// Only the token is lowered, and only its ASCII letters, so the word must be passed in lower case.
bool EqualsNoCase(const std::u16string& token, const char16_t* word) {
    size_t i = 0;
    for (; word[i] != u'\0'; ++i) {
        if (i >= token.size()) {
            return false;
        }
        char16_t unit = token[i];
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
        if (unit != word[i]) {
            return false;
        }
    }
    return i == token.size();
}


// Removes every token equal to `word` ignoring case; true when there was one.
bool TakeFaceToken(std::vector<std::u16string>& tokens, const char16_t* word) {
    const auto removed = std::remove_if(
        tokens.begin(), tokens.end(), [&](const std::u16string& token) { return EqualsNoCase(token, word); });
    const bool found = removed != tokens.end();
    tokens.erase(removed, tokens.end());
    return found;
}

// The style words are taken out first, wherever they stand, so the first token left is the face
// name: both "Verdana:Bold" and "bold:Verdana" give bold Verdana. A name that is missing or not
// installed gives way to the fallback, and the styles are kept.
void ApplyFaceSpec(MdFontSpec& face, const std::u16string& spec, const char16_t* fallback) {
    std::vector<std::u16string> tokens = SplitFaceSpec(spec);
    face.bold = TakeFaceToken(tokens, u"bold");
    face.italic = TakeFaceToken(tokens, u"italic");
    if (!tokens.empty() && FontFaceExists(tokens.front().c_str())) {
        face.faceName = tokens.front();
    } else {
        face.faceName = fallback;
    }
}

// Colours whose top byte is 0 are opaque to the cast (the host's COLORREFs carry no alpha); the
// image library reads the top byte as alpha.
uint32_t LibraryColour(uint32_t colour) {
    // So 0x00FF8000 becomes 0xFFFF8000, while 0x80FF8000 keeps its half alpha. A colour of alpha 0
    // cannot be asked for this way.
    return (colour >> 24) == 0 ? colour | 0xFF000000u : colour;
}

// A stored shadow or edge length at the output scale: at least 1 when set, 0 when not.
int ScaledLength(int value, double scale) {
    if (value <= 0) {
        return 0;
    }
    // An edge of 3 at scale 0.2 comes to 0.6, is cut to 0 and raised to 1, so it does not vanish
    // at small sizes.
    return std::max(1, static_cast<int>(std::trunc(value * scale)));
}

double FontScaleAt(const MdTween& tween, double progress) {
    MdTweenValue<double> scale;
    if (!tween.GetValue("font_scale", scale)) {
        return 1.0;
    }
    // Linear between the two ends: from 1 to 2 at progress 0.25 gives 1.25.
    return scale.from + (scale.to - scale.from) * progress;
}

// The plain renderer's fonts: one per face with a name.
struct PlainFonts {
    std::unique_ptr<TFont> font[2];
    int maxRequested = 0;
    int lineHeight = 0;

    // Face 2 is the wide font and any other number the first one. The result is null when that
    // font has no name or could not be made, so callers must test it.
    TFont* ForFace(int face) const { return font[face == 2 ? 1 : 0].get(); }

    int Advance(const MdTextRun& run) const {
        TFont* runFont = ForFace(run.face);
        int width = 0;
        int height = 0;
        // A run whose font is missing or cannot measure it takes no room, in the measured width as
        // in the drawing.
        if (runFont == nullptr ||
            !runFont->GetTextSize(run.text.c_str(), static_cast<int>(run.text.size()), &width, &height)) {
            return 0;
        }
        return width;
    }
};

// height: the character height before the sign; stretch: the horizontal stretch; spacing in pixels.
PlainFonts MakePlainFonts(const MdFontSpec faces[2], double height, float stretch, double spacing) {
    // A font that cannot be made is left null and the other is still used. With neither, the line
    // height stays 0, which callers have to handle.
    PlainFonts fonts;
    for (int i = 0; i < 2; ++i) {
        if (faces[i].faceName.empty()) {
            continue;
        }
        TFontProperty property;
        // Leaves one unit of the name's array for the closing zero.
        const size_t units = std::min<size_t>(faces[i].faceName.size(), kFaceNameUnits - 1);
        std::copy_n(faces[i].faceName.data(), units, property.faceName);
        property.height = static_cast<int32_t>(std::trunc(height));
        property.stretch = stretch;
        property.italic = faces[i].italic ? 1 : 0;
        property.bold = faces[i].bold ? 1 : 0;
        property.antialias = 1;
        auto font = std::make_unique<TFont>();
        if (!font->CreateIndirect(&property)) {
            continue;
        }
        font->SetTextCharacterExtraPoint(spacing);
        // Callers pass a negative height, so the size is kept without its sign; LayOutPlain uses
        // it to shift the text up.
        fonts.maxRequested = std::max(fonts.maxRequested, std::abs(property.height));
        fonts.font[i] = std::move(font);
    }
    if (fonts.font[0] && fonts.font[1]) {
        // The second font takes the first one's baseline, so that runs of both faces in one line
        // stand level.
        fonts.font[1]->SetBaseLineHeight(fonts.font[0]->GetBaseLineHeight());
    }
    // The taller font sets the line height, so lines are spaced alike whichever faces they use.
    for (const auto& font : fonts.font) {
        if (font) {
            fonts.lineHeight = std::max(fonts.lineHeight, std::abs(font->GetHeight()));
        }
    }
    return fonts;
}

int LineWidth(const PlainFonts& fonts, const std::u16string& line) {
    int width = 0;
    // Measured run by run, just as LayOutPlain draws it, so the width agrees with where the last
    // run ends.
    for (const MdTextRun& run : SplitTextRuns(line)) {
        width += fonts.Advance(run);
    }
    return width;
}

// What marks a text cut short.
constexpr char16_t kEllipsis[] = u"\u2026";
// No glyph that shows is narrower than a pixel, so a line of more units than this many times the room
// (plus a few) cannot fit: only a start of that length is ever measured.
constexpr size_t kUnitsPerPixel = 2;
constexpr size_t kSpareUnits = 16;
// The most a measure of a text's natural size looks at: more than any page shows.
constexpr size_t kMeasuredLineUnits = 4096;
constexpr size_t kMeasuredLines = 1024;

// The first `units` of `line`, never splitting a surrogate pair.
std::u16string StartOf(const std::u16string& line, size_t units) {
    units = std::min(units, line.size());
    // A start ending in the first half of a pair gives that half up and is one unit shorter. The
    // whole line is exempt, as nothing is split there.
    if (units > 0 && units < line.size() && line[units - 1] >= 0xD800 && line[units - 1] <= 0xDBFF) {
        --units;
    }
    return line.substr(0, units);
}

// `line` as it fits `room` pixels: whole when it fits (and `mark` is false), else its longest start
// that fits with the ellipsis after it.
std::u16string FitLine(const std::function<int(const std::u16string&)>& measure, const std::u16string& line,
                       int room, bool mark) {
    // For a room of 100 pixels this is 216 units, so even an enormous line costs only short
    // measures. A negative room counts as 0.
    const size_t bound = static_cast<size_t>(std::max(room, 0)) * kUnitsPerPixel + kSpareUnits;
    if (!mark && line.size() <= bound && measure(line) <= room) {
        return line;
    }
    size_t low = 0;
    size_t high = std::min(line.size(), bound);
    // Binary search on the length: low is the longest start known to fit, high the longest that
    // still might. Rounding the middle up makes low advance when the two are neighbours; rounded
    // down, the loop would not end. If no start fits, low stays 0 and the ellipsis stands alone,
    // even in a room too narrow for it.
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (measure(StartOf(line, middle) + kEllipsis) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return StartOf(line, low) + kEllipsis;
}

// Whether `layout` was made for this text and these settings; if not, it is cleared and given them.
bool LayoutIsFor(MdTextLayout& layout, const std::u16string& text, const std::vector<double>& settings,
                 const MdFontSpec faces[2]) {
    // Names and settings are compared exactly, so whatever affects the cut must be among the
    // settings, or an old cut would be reused. On false, the caller has to fill in the lines or
    // the shown text, because the layout is already marked valid.
    std::vector<std::u16string> names{faces[0].faceName, faces[1].faceName};
    if (layout.valid && layout.settings == settings && layout.faces == names && layout.text == text) {
        return true;
    }
    layout = MdTextLayout();
    layout.text = text;
    layout.settings = settings;
    layout.faces = std::move(names);
    layout.valid = true;
    return false;
}

// The lines of `text` cut to `room` pixels wide and `maxLines` lines; `shown` the same as one text.
void CutLines(MdTextLayout& layout, const std::u16string& text,
              const std::function<int(const std::u16string&)>& measure, int room, size_t maxLines) {
    const std::vector<std::u16string> lines = SplitTextLines(text);
    bool cut = false;
    for (size_t i = 0; i < lines.size() && i < std::max<size_t>(maxLines, 1); ++i) {
        // Marks the last line allowed when more follow: of 5 lines with room for 3, the third gets
        // an ellipsis even if it fits. A limit of 0 counts as 1.
        const bool last = i + 1 == std::max<size_t>(maxLines, 1) && i + 1 < lines.size();
        layout.lines.push_back(FitLine(measure, lines[i], room, last));
        cut = cut || last || layout.lines.back() != lines[i];
    }
    if (!cut) {
        // The original text is kept when nothing was cut, with its blank lines, which the split
        // lines no longer have.
        layout.shown = text;
        return;
    }
    for (const std::u16string& line : layout.lines) {
        layout.shown += (layout.shown.empty() ? u"" : u"\n") + line;
    }
}

// `text` with at most kMeasuredLines lines of at most kMeasuredLineUnits units: itself when within.
std::u16string MeasuredPart(const std::u16string& text) {
    const std::vector<std::u16string> lines = SplitTextLines(text);
    bool within = lines.size() <= kMeasuredLines;
    // Stops at the first line that is too long; a text within both limits is returned unchanged,
    // blank lines included.
    for (size_t i = 0; within && i < lines.size(); ++i) {
        within = lines[i].size() <= kMeasuredLineUnits;
    }
    if (within) {
        return text;
    }
    std::u16string part;
    for (size_t i = 0; i < lines.size() && i < kMeasuredLines; ++i) {
        part += (i == 0 ? u"" : u"\n") + StartOf(lines[i], kMeasuredLineUnits);
    }
    return part;
}

// The outline renderer set up for `size` pixels, the first face's style and shadow, and the edges.
void SetUpPath(TFontPath& path, const std::u16string& text, const MdFontSpec faces[2], int size,
               uint32_t colour) {
    // Bold and italic come from the first face alone, for both faces. Shadow, edges, gradation and
    // alignment are left to the caller to set afterwards.
    path.SetString(text.c_str());
    path.SetStyle(faces[0].bold, faces[0].italic);
    path.SetFontFace(0, faces[0].faceName.c_str());
    path.SetFontFace(1, faces[1].faceName.c_str());
    path.SetFontSize(size);
    path.SetFontColor(LibraryColour(colour));
}

} // namespace

std::vector<std::u16string> SplitFaceSpec(const std::u16string& spec) {
    std::vector<std::u16string> tokens;
    std::u16string current;
    for (char16_t unit : spec) {
        if (unit == u':') {
            tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(unit);
        }
    }
    // An empty last token is dropped but empty ones before it are kept: "Arial:" gives one token,
    // ":bold" gives an empty one and "bold". An empty spec gives none.
    if (!current.empty()) {
        tokens.push_back(current);
    }
    return tokens;
}

// A carriage return, a line feed or the two together end a line. Blank lines are dropped, so "a",
// two line feeds and "b" give two lines, and a text of line ends alone gives none.
std::vector<std::u16string> SplitTextLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::u16string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit != u'\r' && unit != u'\n') {
            current.push_back(unit);
            continue;
        }
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        if (!current.empty()) {
            lines.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

std::vector<MdTextRun> SplitTextRuns(const std::u16string& line) {
    // The system's ANSI code page decides whether a line is split between the two faces.
    return SplitTextRuns(line, GetACP());
}

std::vector<MdTextRun> SplitTextRuns(const std::u16string& line, unsigned codePage) {
    std::vector<MdTextRun> runs;
    if (line.empty()) {
        return runs;
    }
    // Outside the Japanese code page the whole line is one run in the first face, and the wide
    // face draws nothing in plain text.
    if (codePage != kJapaneseCodePage) {
        runs.push_back(MdTextRun{line, 1});
        return runs;
    }
    for (char16_t unit : line) {
        // Units below 0x100 use the first face, the rest the wide one, so two kanji between Latin
        // letters give three runs. Both halves of a surrogate pair lie above the limit and stay in
        // one run.
        const int face = unit < 0x100 ? 1 : 2;
        if (runs.empty() || runs.back().face != face) {
            runs.push_back(MdTextRun{std::u16string(), face});
        }
        runs.back().text.push_back(unit);
    }
    return runs;
}

bool FontFaceExists(const char16_t* name) {
    if (name == nullptr) {
        return false;
    }
    // GDI creates a font for any name and silently substitutes another face, so success here
    // proves nothing. The font has to be selected and the name of the face really chosen read
    // back.
    LOGFONTW request{};
    request.lfHeight = 100;
    request.lfCharSet = DEFAULT_CHARSET;
    std::u16string_view wanted(name);
    const size_t units = std::min<size_t>(wanted.size(), LF_FACESIZE - 1);
    std::copy_n(wanted.data(), units, request.lfFaceName);
    HFONT font = CreateFontIndirectW(&request);
    if (font == nullptr) {
        return false;
    }
    bool installed = false;
    HDC dc = GetDC(nullptr);
    if (dc != nullptr) {
        HGDIOBJ previous = SelectObject(dc, HGDIOBJ(font));
        char16_t chosen[kFaceNameUnits] = {};
        if (GetTextFaceW(dc, kFaceNameUnits, chosen) > 0) {
            // The full name is compared, so one longer than 31 units, shortened for the request,
            // cannot match.
            installed = wanted == std::u16string_view(chosen);
        }
        // The old font goes back first: a font still selected into a device context must not be
        // deleted.
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    DeleteObject(HGDIOBJ(font));
    return installed;
}

// What one layout of the text is made from, and the pictures it blends with their places.
struct MdCastText::Layout {
    // One picture ready to blend, in output pixels.
    struct Blit {
        TImage picture;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Plain text leaves this at 255 because its alpha is already in the text colour; outlined
        // text puts the sprite's alpha here.
        int alpha = 255;
        int smoothingAlpha = 0;
    };
    // Holds whatever the stored pictures depend on. A new input to either layout must be added
    // here, or Draw goes on showing pictures made with its old value. The text is represented by
    // its revision number, which avoids comparing strings on each draw.
    struct Key {
        uint64_t textRevision = 0;
        MdFontSpec faces[2];
        uint32_t color = 0;
        int alignment = 0;
        int fontSize = 0;
        double letterSpacing = 0.0;
        MdRect rect;
        int alpha = 0;
        double scaleX = 0.0;
        double scaleY = 0.0;
        double fontScale = 0.0;
        bool hasPicture = false;
        int pictureWidth = 0;
        int pictureHeight = 0;
        bool operator==(const Key&) const = default;
    };
    Key key;
    bool valid = false;
    std::vector<Blit> blits;
};

MdCastText::MdCastText(std::string name) : MdCast(std::move(name)) {}
MdCastText::~MdCastText() = default;

void MdCastText::SetFontFace(const std::u16string& spec) {
    ApplyFaceSpec(m_faces[0], spec, u"Arial");
}

void MdCastText::SetWideFontFace(const std::u16string& spec) {
    ApplyFaceSpec(m_faces[1], spec, u"Tahoma");
}

void MdCastText::SetShadow(bool on, uint32_t color, int x, int y, int blur) {
    // Both faces get the same values; the outlined layout and GetSize read those of the first.
    for (MdFontSpec& face : m_faces) {
        face.shadowOn = on;
        face.shadowColor = color;
        face.shadowX = x;
        face.shadowY = y;
        face.shadowBlur = blur;
    }
}

void MdCastText::SetEdge(int width, uint32_t color) {
    for (MdFontSpec& face : m_faces) {
        face.edge1Width = width;
        face.edge1Color = color;
    }
}

void MdCastText::SetEdge2(int width, uint32_t color) {
    for (MdFontSpec& face : m_faces) {
        face.edge2Width = width;
        face.edge2Color = color;
    }
}

void MdCastText::SetGradation(int type, uint32_t first, uint32_t last) {
    for (MdFontSpec& face : m_faces) {
        face.gradationType = type;
        face.gradationFirst = first;
        face.gradationLast = last;
    }
}

void MdCastText::Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) {
    const MdRect stageRect = sprite.GetRect();
    // Nothing would show, so no layout is made and the stored one stays for later.
    if (m_text.empty() || stageRect.GetWidth() <= 0 || stageRect.GetHeight() <= 0 || sprite.GetAlpha() <= 0) {
        return;
    }
    MdRect rect = stageRect;
    stage.ScaleRect(rect);
    const double fontScale = FontScaleAt(tween, progress);
    const TImage* output = stage.GetPicture();
    // The values follow the order of the key's fields. Several neighbours share a type, so two
    // swapped ones would still compile.
    Layout::Key key{m_textRevision,
                    {m_faces[0], m_faces[1]},
                    m_color,
                    m_alignment,
                    m_fontSize,
                    m_letterSpacing,
                    rect,
                    sprite.GetAlpha(),
                    stage.GetScaleX(),
                    stage.GetScaleY(),
                    fontScale,
                    output != nullptr,
                    output != nullptr ? output->GetWidth() : 0,
                    output != nullptr ? output->GetHeight() : 0};
    if (!m_layout) {
        m_layout = std::make_unique<Layout>();
    }
    Layout& layout = *m_layout;
    if (!layout.valid || !(layout.key == key)) {
        layout.blits.clear();
        // The key is stored before the layout runs because both layout methods read the scales and
        // the picture size from it.
        layout.key = std::move(key);
        // Set before the result is known: a layout that gives up early leaves no pictures and is
        // not tried again until the key changes.
        layout.valid = true;
        if (HasEffects()) {
            LayOutOutlined(layout, rect, sprite.GetAlpha(), fontScale);
        } else {
            LayOutPlain(layout, rect, sprite.GetAlpha(), fontScale);
        }
    }
    for (const Layout::Blit& blit : layout.blits) {
        // Each picture is blended and then smoothed before the next one, so a line's smoothing can
        // touch the line above but lies under the line that follows.
        TAlphaBlend::BltAlpha(stage.GetPicture(), blit.x, blit.y, blit.width, blit.height, &blit.picture, 0,
                              0, blit.alpha);
        Smooth(stage, blit.picture, blit.x, blit.y, blit.width, blit.height, blit.smoothingAlpha);
    }
}

void MdCastText::Smooth(MdStage& stage, const TImage& picture, int x, int y, int width, int height,
                        int alpha) const {
    if (!m_verticalSmoothing || stage.IsRenderMode1()) {
        return;
    }
    TImage* output = stage.GetPicture();
    // The same picture is blended faintly one pixel higher and one lower, which softens horizontal
    // strokes. The setting is read at drawing time, so it needs no place in the layout key.
    TAlphaBlend::BltAlpha(output, x, y - 1, width, height, &picture, 0, 0, alpha);
    TAlphaBlend::BltAlpha(output, x, y + 1, width, height, &picture, 0, 0, alpha);
}

void MdCastText::LayOutOutlined(Layout& into, const MdRect& rect, int alpha, double fontScale) {
    const double xs = into.key.scaleX;
    const double ys = into.key.scaleY;
    const MdFontSpec& face = m_faces[0];
    const double lengthScale = ys * fontScale;
    // A font size of 90 at vertical scale 1.5 and font scale 1 gives 132 pixels. The horizontal
    // scale enters only later, as a stretch.
    const int size = static_cast<int>(std::trunc(m_fontSize * ys * fontScale * 44 / 45));
    // The outlined text is not clipped to its box: what the picture can show bounds it.
    const bool hasPicture = into.key.hasPicture;
    const auto stretch = static_cast<float>(xs / ys);
    // Lines are measured before the stretch, so the room is divided by it: a picture 1920 wide
    // with a stretch of 1.5 has room for 1280. The lower bound of 0.01 keeps a tiny stretch from
    // producing a huge room.
    const int room = hasPicture ? static_cast<int>(into.key.pictureWidth / std::max(stretch, 0.01f)) : 0;
    const int roomHeight = hasPicture ? into.key.pictureHeight : 0;
    MdTextLayout& layout = m_outlinedLayout;
    // Only what changes where lines are cut belongs here. Colour, alpha and position are left out,
    // so a fade or a move makes new pictures but keeps the cut.
    const std::vector<double> settings{static_cast<double>(size),
                                       static_cast<double>(room),
                                       static_cast<double>(roomHeight),
                                       static_cast<double>(face.bold),
                                       static_cast<double>(face.italic),
                                       static_cast<double>(m_faces[1].bold),
                                       static_cast<double>(m_faces[1].italic)};
    if (!LayoutIsFor(layout, m_text, settings, m_faces)) {
        // The plain fonts serve only to measure, unstretched and without letter spacing; the
        // outline renderer does the drawing.
        const PlainFonts fonts = MakePlainFonts(m_faces, -size, 1.0f, 0.0);
        const auto measure = [&fonts](const std::u16string& line) { return LineWidth(fonts, line); };
        // Without a picture or a usable font there is nothing to cut against, and the whole text
        // is laid out.
        if (room > 0 && fonts.lineHeight > 0) {
            const int lines = std::max(roomHeight / fonts.lineHeight, 1);
            CutLines(layout, m_text, measure, room, static_cast<size_t>(lines));
        } else {
            layout.shown = m_text;
        }
    }
    TFontPath path;
    SetUpPath(path, layout.shown, m_faces, size, m_color);
    path.SetShadow(face.shadowOn, ScaledLength(face.shadowX, lengthScale),
                   ScaledLength(face.shadowY, lengthScale), LibraryColour(face.shadowColor));
    path.SetShadowBlur(ScaledLength(face.shadowBlur, lengthScale));
    path.SetEdge1(ScaledLength(face.edge1Width, lengthScale), LibraryColour(face.edge1Color));
    path.SetEdge2(ScaledLength(face.edge2Width, lengthScale), LibraryColour(face.edge2Color));
    if (face.gradationType != 0) {
        path.SetGradation(face.gradationType, LibraryColour(face.gradationFirst),
                          LibraryColour(face.gradationLast));
    }
    // In the alignment, 1 is left and 2 right, with neither meaning centred; 4 is top and 8
    // bottom, with neither meaning the middle. Left and top win when both of a pair are set. Here
    // the bits are turned into the renderer's own flags.
    const int horizontal = (m_alignment & 1) ? 2 : (m_alignment & 2) ? 4 : 1;
    const int vertical = (m_alignment & 4) ? 0x10 : (m_alignment & 8) ? 0x40 : 0x20;
    path.SetAlign(horizontal | vertical);
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    if (!path.CalcBorder(&originX, &originY, &width, &height) || width <= 0 || height <= 0) {
        return;
    }
    Layout::Blit blit;
    TImage& picture = blit.picture;
    if (!picture.Create(width, height, TPixelFormatARGB32)) {
        return;
    }
    // The buffer must start fully transparent, as the text covers only part of it and the rest is
    // blended too.
    std::memset(picture.GetBits(), 0, picture.GetSize());
    path.SetBorder(width / 2, height / 2, width, height, 0);
    path.Draw(&picture);
    const auto ratio = static_cast<float>(xs / ys);
    // Only the width is stretched, since the size already follows the vertical scale: 300 pixels
    // at a ratio of 1.5 become 450. The placing below needs the new width.
    if (std::fabs(ratio - 1.0f) >= kStretchTolerance) {
        const int stretched = static_cast<int>(std::trunc(width * ratio));
        if (stretched <= 0 || !TEffectImage::Resize(&picture, stretched, height)) {
            return;
        }
        width = stretched;
    }
    // A picture larger than its box hangs over equally on both sides: 140 pixels in a box of 100
    // start 20 to the left of it.
    int x = rect.left + (rect.GetWidth() - width) / 2;
    int y = rect.top + (rect.GetHeight() - height) / 2;
    if (m_alignment & 1) {
        x = rect.left;
    } else if (m_alignment & 2) {
        x = rect.right - width;
    }
    if (m_alignment & 4) {
        y = rect.top;
    } else if (m_alignment & 8) {
        y = rect.bottom - height;
    }
    blit.x = x;
    blit.y = y;
    blit.width = width;
    blit.height = height;
    blit.alpha = alpha;
    // Smoothing fades with the sprite: alpha 255 gives 90 and alpha 128 gives 45.
    blit.smoothingAlpha = static_cast<int>(std::trunc(alpha * 90.0 / 255.0));
    into.blits.push_back(std::move(blit));
}

void MdCastText::LayOutPlain(Layout& into, const MdRect& rect, int alpha, double fontScale) {
    const double xs = into.key.scaleX;
    const double ys = into.key.scaleY;
    float stretch = static_cast<float>(xs / ys);
    if (std::fabs(xs / ys - 1.0) < kStretchTolerance) {
        stretch = 1.0f;
    }
    // The height is passed as negative, which in GDI's convention asks for a character height
    // rather than a cell height. Spacing follows the horizontal scale, the size the vertical one.
    PlainFonts fonts = MakePlainFonts(m_faces, ys * m_fontSize * fontScale * (-kSizeFactor), stretch,
                                      xs * m_letterSpacing * fontScale * kLetterSpacingFactor);
    const int lineHeight = fonts.lineHeight;
    // With no clipping a line may run past its box, up to the edges of the picture.
    const bool unclipped = (m_alignment & 0x20) != 0 && into.key.hasPicture;
    const int room = unclipped ? std::max(rect.GetWidth(), into.key.pictureWidth) : rect.GetWidth();
    const int roomHeight = unclipped ? std::max(rect.GetHeight(), into.key.pictureHeight) : rect.GetHeight();
    MdTextLayout& layout = m_plainLayout;
    std::vector<double> settings{ys * m_fontSize * fontScale, stretch, xs * m_letterSpacing * fontScale};
    // A justified line's spacing follows its box's width, which the room does not when unclipped.
    const int justifiedWidth = (m_alignment & 0x10) ? rect.GetWidth() : 0;
    for (const int value : {m_alignment, room, roomHeight, justifiedWidth, static_cast<int>(m_faces[0].bold),
                            static_cast<int>(m_faces[0].italic), static_cast<int>(m_faces[1].bold),
                            static_cast<int>(m_faces[1].italic)}) {
        settings.push_back(value);
    }
    if (!LayoutIsFor(layout, m_text, settings, m_faces)) {
        const auto measure = [&fonts](const std::u16string& line) { return LineWidth(fonts, line); };
        // At least one line is kept, even in a box lower than a line or when no font gave a line
        // height.
        CutLines(layout, m_text, measure, room,
                 lineHeight > 0 ? static_cast<size_t>(std::max(roomHeight / lineHeight, 1)) : 1);
        for (const std::u16string& line : layout.lines) {
            int width = LineWidth(fonts, line);
            if ((m_alignment & 0x10) && m_text.size() > 1) {
                const auto gaps = static_cast<double>(m_text.size() - 1);
                // Alignment bit 0x10 spreads the characters over the box. A single line of 11
                // units, 200 pixels wide in a box of 300, has 10 gaps and gets 10 pixels in each.
                double extra = (rect.GetWidth() - width) / gaps;
                const int half = fonts.font[0] ? fonts.font[0]->GetHeight() / 2 : 0;
                // The added space is limited to half the first font's height, so a short text is
                // not torn apart, and it is never negative, so a line too wide is not squeezed.
                if (half < extra) {
                    extra = half;
                }
                if (extra < 0) {
                    extra = 0;
                }
                layout.justifyExtra = static_cast<int>(std::trunc(extra));
                for (const auto& font : fonts.font) {
                    if (font) {
                        font->SetTextCharacterExtra(layout.justifyExtra);
                    }
                }
                width += static_cast<int>(std::trunc(gaps * extra));
            }
            layout.widths.push_back(width);
        }
    } else if (layout.justifyExtra >= 0) {
        for (const auto& font : fonts.font) {
            if (font) {
                font->SetTextCharacterExtra(layout.justifyExtra);
            }
        }
    }
    const std::vector<std::u16string>& lines = layout.lines;
    const std::vector<int>& widths = layout.widths;
    int maxWidth = 0;
    for (const int width : widths) {
        maxWidth = std::max(maxWidth, width);
    }
    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;
    if (maxWidth <= 0 || totalHeight <= 0) {
        return;
    }
    const int blockHeight = static_cast<int>(lines.size()) * lineHeight;
    int y = rect.top + (rect.GetHeight() - blockHeight) / 2;
    if (m_alignment & 4) {
        y = rect.top;
    } else if (m_alignment & 8) {
        y = rect.bottom - blockHeight;
    }
    // Raises the block by an eighth of the requested size, 5 pixels for a font of 40, whatever the
    // vertical alignment.
    y -= fonts.maxRequested / 8;
    int textAlpha = alpha;
    const uint32_t colourAlpha = m_color >> 24;
    // A partly transparent colour scales the sprite's alpha: 200 with a colour alpha of 128 gives
    // 100. A colour alpha of 0 means opaque, as in LibraryColour, and the floor of 1 keeps a faint
    // text from reaching 0.
    if (colourAlpha != 0 && colourAlpha != 255) {
        textAlpha = std::max(1, static_cast<int>(alpha * colourAlpha / 255));
    }
    const uint32_t colour = (m_color & 0xFFFFFF) | (static_cast<uint32_t>(textAlpha) << 24);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int width = widths[i];
        int x = rect.left + (rect.GetWidth() - width) / 2;
        if (m_alignment & 1) {
            x = rect.left;
        } else if (m_alignment & 2) {
            x = rect.right - width;
        }
        // When clipped, a line wider than its box starts at the left edge whatever its alignment,
        // so its beginning stays readable and only the end is lost.
        if (!(m_alignment & 0x20) && x < rect.left) {
            x = rect.left;
        }
        Layout::Blit blit;
        TImage& picture = blit.picture;
        // The 8 extra pixels leave room for glyph parts that reach past the measured width, such
        // as the slant of an italic.
        if (lineHeight > 0 && picture.Create(width + 8, lineHeight, TPixelFormatARGB32)) {
            std::memset(picture.GetBits(), 0, picture.GetSize());
            double position = 0.0;
            for (const MdTextRun& run : SplitTextRuns(lines[i])) {
                if (TFont* font = fonts.ForFace(run.face)) {
                    font->Blt(&picture, static_cast<int>(std::trunc(position)), 0, run.text.c_str(),
                              static_cast<int>(run.text.size()), colour);
                }
                // Moves on by the measured width, the same value LineWidth added up, so the runs
                // join without gaps.
                position += fonts.Advance(run);
            }
            int drawWidth = picture.GetWidth();
            if (!(m_alignment & 0x20)) {
                // Cuts the line at the box's right edge: a picture 108 wide placed at 10 in a box
                // ending at 100 is drawn 90 wide. Nothing is stored when no width remains.
                drawWidth = std::min(rect.right - x, drawWidth);
            }
            if (drawWidth > 0) {
                blit.x = x;
                blit.y = y;
                blit.width = drawWidth;
                blit.height = lineHeight;
                // A fixed value is enough here, because the picture's pixels already carry the
                // text's alpha.
                blit.smoothingAlpha = kSmoothingAlpha;
                into.blits.push_back(std::move(blit));
            }
        }
        // The place moves down even when a line gave no picture, so the lines after it stay where
        // they belong.
        y += lineHeight;
    }
}

MdPoint MdCastText::GetSize() const {
    if (m_text.empty()) {
        return {};
    }
    if (HasEffects()) {
        const MdFontSpec& face = m_faces[0];
        TFontPath path;
        // Rounded to the nearest pixel, where the drawing cuts the fraction off: a font size of 50
        // gives 48.9 and is measured at 49.
        const int size = static_cast<int>(std::trunc(m_fontSize * kSizeFactor + 0.5));
        SetUpPath(path, MeasuredPart(m_text), m_faces, size, m_color);
        path.SetShadow(face.shadowOn, face.shadowX, face.shadowY, LibraryColour(face.shadowColor));
        path.SetShadowBlur(face.shadowBlur);
        // Each edge is measured one pixel wider than stored, so the result includes a small margin
        // even when no edge is set.
        path.SetEdge1(face.edge1Width + 1, LibraryColour(face.edge1Color));
        path.SetEdge2(face.edge2Width + 1, LibraryColour(face.edge2Color));
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        path.CalcBorder(&x, &y, &width, &height);
        return {width, height};
    }
    // Measured at scale 1, without stretch, font scale or any cutting to a box.
    PlainFonts fonts =
        MakePlainFonts(m_faces, m_fontSize * (-kSizeFactor), 1.0f, m_letterSpacing * kLetterSpacingFactor);
    const std::vector<std::u16string> lines = SplitTextLines(MeasuredPart(m_text));
    int width = 0;
    for (const std::u16string& line : lines) {
        width = std::max(width, LineWidth(fonts, line));
    }
    // The widest line by the number of lines. Blank lines were dropped in the split and add no
    // height, as in the plain drawing.
    return {width, static_cast<int>(lines.size()) * fonts.lineHeight};
}

} // namespace Velmora
