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
#include <memory>

namespace Velmora {

namespace {

constexpr double kSizeFactor = 44.0 / 45.0;
constexpr double kLetterSpacingFactor = 11.0 / 15.0;
constexpr double kStretchTolerance = 0.05;
constexpr int kSmoothingAlpha = 90;
constexpr int kFaceNameUnits = 32;
constexpr unsigned kJapaneseCodePage = 932;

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

// Each ':' ends a token (an empty one too); what follows the last ':' counts when it is not empty.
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
    if (!current.empty()) {
        tokens.push_back(current);
    }
    return tokens;
}

// Removes every token equal to `word` ignoring case; true when there was one.
bool TakeFaceToken(std::vector<std::u16string>& tokens, const char16_t* word) {
    const auto removed = std::remove_if(
        tokens.begin(), tokens.end(), [&](const std::u16string& token) { return EqualsNoCase(token, word); });
    const bool found = removed != tokens.end();
    tokens.erase(removed, tokens.end());
    return found;
}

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
    return (colour >> 24) == 0 ? colour | 0xFF000000u : colour;
}

// A stored shadow or edge length at the output scale: at least 1 when set, 0 when not.
int ScaledLength(int value, double scale) {
    if (value <= 0) {
        return 0;
    }
    return std::max(1, static_cast<int>(std::trunc(value * scale)));
}

double FontScaleAt(const MdTween& tween, double progress) {
    MdTweenValue<double> scale;
    if (!tween.GetValue("font_scale", scale)) {
        return 1.0;
    }
    return scale.from + (scale.to - scale.from) * progress;
}

// The plain renderer's fonts: one per face with a name.
struct PlainFonts {
    std::unique_ptr<TFont> font[2];
    int maxRequested = 0;
    int lineHeight = 0;

    TFont* ForFace(int face) const { return font[face == 2 ? 1 : 0].get(); }

    int Advance(const MdTextRun& run) const {
        TFont* runFont = ForFace(run.face);
        int width = 0;
        int height = 0;
        if (runFont == nullptr ||
            !runFont->GetTextSize(run.text.c_str(), static_cast<int>(run.text.size()), &width, &height)) {
            return 0;
        }
        return width;
    }
};

// height: the character height before the sign; stretch: the horizontal stretch; spacing in pixels.
PlainFonts MakePlainFonts(const MdFontSpec faces[2], double height, float stretch, double spacing) {
    PlainFonts fonts;
    for (int i = 0; i < 2; ++i) {
        if (faces[i].faceName.empty()) {
            continue;
        }
        TFontProperty property;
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
        fonts.maxRequested = std::max(fonts.maxRequested, std::abs(property.height));
        fonts.font[i] = std::move(font);
    }
    if (fonts.font[0] && fonts.font[1]) {
        fonts.font[1]->SetBaseLineHeight(fonts.font[0]->GetBaseLineHeight());
    }
    for (const auto& font : fonts.font) {
        if (font) {
            fonts.lineHeight = std::max(fonts.lineHeight, std::abs(font->GetHeight()));
        }
    }
    return fonts;
}

int LineWidth(const PlainFonts& fonts, const std::u16string& line) {
    int width = 0;
    for (const MdTextRun& run : SplitTextRuns(line)) {
        width += fonts.Advance(run);
    }
    return width;
}

// The outline renderer set up for `size` pixels, the first face's style and shadow, and the edges.
void SetUpPath(TFontPath& path, const std::u16string& text, const MdFontSpec faces[2], int size,
               uint32_t colour) {
    path.SetString(text.c_str());
    path.SetStyle(faces[0].bold, faces[0].italic);
    path.SetFontFace(0, faces[0].faceName.c_str());
    path.SetFontFace(1, faces[1].faceName.c_str());
    path.SetFontSize(size);
    path.SetFontColor(LibraryColour(colour));
}

} // namespace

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
    return SplitTextRuns(line, GetACP());
}

std::vector<MdTextRun> SplitTextRuns(const std::u16string& line, unsigned codePage) {
    std::vector<MdTextRun> runs;
    if (line.empty()) {
        return runs;
    }
    if (codePage != kJapaneseCodePage) {
        runs.push_back(MdTextRun{line, 1});
        return runs;
    }
    for (char16_t unit : line) {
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
            installed = wanted == std::u16string_view(chosen);
        }
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    DeleteObject(HGDIOBJ(font));
    return installed;
}

// What one layout of the text is made from, and the pictures it blends with their places.
struct MdCastText::Layout {
    struct Blit {
        TImage picture;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int alpha = 255;
        int smoothingAlpha = 0;
    };
    struct Key {
        std::u16string text;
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
        bool operator==(const Key&) const = default;
    };
    Key key;
    bool valid = false;
    double scaleX = 0.0;
    double scaleY = 0.0;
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
    if (m_text.empty() || stageRect.GetWidth() <= 0 || stageRect.GetHeight() <= 0 || sprite.GetAlpha() <= 0) {
        return;
    }
    MdRect rect = stageRect;
    stage.ScaleRect(rect);
    const double fontScale = FontScaleAt(tween, progress);
    Layout::Key key{
        m_text, {m_faces[0], m_faces[1]}, m_color,           m_alignment,       m_fontSize, m_letterSpacing,
        rect,   sprite.GetAlpha(),        stage.GetScaleX(), stage.GetScaleY(), fontScale};
    if (!m_layout) {
        m_layout = std::make_unique<Layout>();
    }
    Layout& layout = *m_layout;
    if (!layout.valid || !(layout.key == key)) {
        layout.blits.clear();
        layout.scaleX = stage.GetScaleX();
        layout.scaleY = stage.GetScaleY();
        if (HasEffects()) {
            LayOutOutlined(layout, rect, sprite.GetAlpha(), fontScale);
        } else {
            LayOutPlain(layout, rect, sprite.GetAlpha(), fontScale);
        }
        layout.key = std::move(key);
        layout.valid = true;
    }
    for (const Layout::Blit& blit : layout.blits) {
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
    TAlphaBlend::BltAlpha(output, x, y - 1, width, height, &picture, 0, 0, alpha);
    TAlphaBlend::BltAlpha(output, x, y + 1, width, height, &picture, 0, 0, alpha);
}

void MdCastText::LayOutOutlined(Layout& layout, const MdRect& rect, int alpha, double fontScale) const {
    const double xs = layout.scaleX;
    const double ys = layout.scaleY;
    const MdFontSpec& face = m_faces[0];
    const double lengthScale = ys * fontScale;
    TFontPath path;
    SetUpPath(path, m_text, m_faces, static_cast<int>(std::trunc(m_fontSize * ys * fontScale * 44 / 45)),
              m_color);
    path.SetShadow(face.shadowOn, ScaledLength(face.shadowX, lengthScale),
                   ScaledLength(face.shadowY, lengthScale), LibraryColour(face.shadowColor));
    path.SetShadowBlur(ScaledLength(face.shadowBlur, lengthScale));
    path.SetEdge1(ScaledLength(face.edge1Width, lengthScale), LibraryColour(face.edge1Color));
    path.SetEdge2(ScaledLength(face.edge2Width, lengthScale), LibraryColour(face.edge2Color));
    if (face.gradationType != 0) {
        path.SetGradation(face.gradationType, LibraryColour(face.gradationFirst),
                          LibraryColour(face.gradationLast));
    }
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
    std::memset(picture.GetBits(), 0, picture.GetSize());
    path.SetBorder(width / 2, height / 2, width, height, 0);
    path.Draw(&picture);
    const auto ratio = static_cast<float>(xs / ys);
    if (std::fabs(ratio - 1.0f) >= kStretchTolerance) {
        const int stretched = static_cast<int>(std::trunc(width * ratio));
        if (stretched <= 0 || !TEffectImage::Resize(&picture, stretched, height)) {
            return;
        }
        width = stretched;
    }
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
    blit.smoothingAlpha = static_cast<int>(std::trunc(alpha * 90.0 / 255.0));
    layout.blits.push_back(std::move(blit));
}

void MdCastText::LayOutPlain(Layout& layout, const MdRect& rect, int alpha, double fontScale) const {
    const double xs = layout.scaleX;
    const double ys = layout.scaleY;
    float stretch = static_cast<float>(xs / ys);
    if (std::fabs(xs / ys - 1.0) < kStretchTolerance) {
        stretch = 1.0f;
    }
    PlainFonts fonts = MakePlainFonts(m_faces, ys * m_fontSize * fontScale * (-kSizeFactor), stretch,
                                      xs * m_letterSpacing * fontScale * kLetterSpacingFactor);
    const int lineHeight = fonts.lineHeight;
    const std::vector<std::u16string> lines = SplitTextLines(m_text);
    std::vector<int> widths;
    int maxWidth = 0;
    int totalHeight = 0;
    for (const std::u16string& line : lines) {
        int width = LineWidth(fonts, line);
        if ((m_alignment & 0x10) && m_text.size() > 1) {
            const auto gaps = static_cast<double>(m_text.size() - 1);
            double extra = (rect.GetWidth() - width) / gaps;
            const int half = fonts.font[0] ? fonts.font[0]->GetHeight() / 2 : 0;
            if (half < extra) {
                extra = half;
            }
            if (extra < 0) {
                extra = 0;
            }
            for (const auto& font : fonts.font) {
                if (font) {
                    font->SetTextCharacterExtra(static_cast<int>(std::trunc(extra)));
                }
            }
            width += static_cast<int>(std::trunc(gaps * extra));
        }
        widths.push_back(width);
        maxWidth = std::max(maxWidth, width);
        totalHeight += lineHeight;
    }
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
    y -= fonts.maxRequested / 8;
    int textAlpha = alpha;
    const uint32_t colourAlpha = m_color >> 24;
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
        if (!(m_alignment & 0x20) && x < rect.left) {
            x = rect.left;
        }
        Layout::Blit blit;
        TImage& picture = blit.picture;
        if (lineHeight > 0 && picture.Create(width + 8, lineHeight, TPixelFormatARGB32)) {
            std::memset(picture.GetBits(), 0, picture.GetSize());
            double position = 0.0;
            for (const MdTextRun& run : SplitTextRuns(lines[i])) {
                if (TFont* font = fonts.ForFace(run.face)) {
                    font->Blt(&picture, static_cast<int>(std::trunc(position)), 0, run.text.c_str(),
                              static_cast<int>(run.text.size()), colour);
                }
                position += fonts.Advance(run);
            }
            int drawWidth = picture.GetWidth();
            if (!(m_alignment & 0x20)) {
                drawWidth = std::min(rect.right - x, drawWidth);
            }
            if (drawWidth > 0) {
                blit.x = x;
                blit.y = y;
                blit.width = drawWidth;
                blit.height = lineHeight;
                blit.smoothingAlpha = kSmoothingAlpha;
                layout.blits.push_back(std::move(blit));
            }
        }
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
        SetUpPath(path, m_text, m_faces, static_cast<int>(std::trunc(m_fontSize * kSizeFactor + 0.5)),
                  m_color);
        path.SetShadow(face.shadowOn, face.shadowX, face.shadowY, LibraryColour(face.shadowColor));
        path.SetShadowBlur(face.shadowBlur);
        path.SetEdge1(face.edge1Width + 1, LibraryColour(face.edge1Color));
        path.SetEdge2(face.edge2Width + 1, LibraryColour(face.edge2Color));
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        path.CalcBorder(&x, &y, &width, &height);
        return {width, height};
    }
    PlainFonts fonts =
        MakePlainFonts(m_faces, m_fontSize * (-kSizeFactor), 1.0f, m_letterSpacing * kLetterSpacingFactor);
    const std::vector<std::u16string> lines = SplitTextLines(m_text);
    int width = 0;
    for (const std::u16string& line : lines) {
        width = std::max(width, LineWidth(fonts, line));
    }
    return {width, static_cast<int>(lines.size()) * fonts.lineHeight};
}

} // namespace Velmora
