// The titler base: settings, face specs, the two text casts, cloning and the scripts' common beginning.
#include "Titler/TransitionTitler.h"

#include "TBaseU/TFontMulti.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TPixelFormat.h"
#include "TBaseU/TRect.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "os/Text.h"

#include <new>
#include <vector>

namespace Velmora {

namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

// The host's colours carry no alpha (or the dialog's 255 or 1); the outline renderer reads the top
// byte as alpha, so 0 there means opaque.
uint32_t RendererColour(uint32_t colour) {
    // 0x00112233 becomes 0xFF112233; a colour whose top byte is not 0 passes unchanged.
    return (colour >> 24) == 0 ? colour | 0xFF000000u : colour;
}

// A null pointer becomes an empty string, since building a std::u16string from null is undefined.
std::u16string Text(const char16_t* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

// Cuts the spec at its colons and sorts the pieces: "bold" and "italic", in any case and at any
// place, set the flags, and the first other piece is the face. Further pieces are dropped, so
// "Italic:Tahoma:Other" gives Tahoma in italic. A null spec reads as an empty one.
TitlerFace ParseTitlerFace(const char16_t* spec) {
    std::vector<std::u16string> tokens;
    std::u16string current;
    for (const char16_t* unit = spec; unit != nullptr && *unit != u'\0'; ++unit) {
        if (*unit == u':') {
            tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(*unit);
        }
    }
    // The last piece has no colon after it and is stored here. An empty one is left out, while an
    // empty piece before a colon is kept, so ":bold" has an empty face and not a missing one.
    if (!current.empty()) {
        tokens.push_back(current);
    }
    TitlerFace face;
    std::vector<std::u16string> rest;
    for (const std::u16string& token : tokens) {
        if (Os::CompareNoCase(token, u"bold") == 0) {
            face.bold = true;
        } else if (Os::CompareNoCase(token, u"italic") == 0) {
            face.italic = true;
        } else {
            rest.push_back(token);
        }
    }
    if (!rest.empty()) {
        face.face = rest.front();
    }
    return face;
}

// Turns the alignment bits into the renderer's code, one horizontal plus one vertical value. Where
// both bits of a pair are set the lower one wins. 5 has bits 1 and 4, so 2 + 16 = 18; 0 falls
// through to 1 + 32 = 33; 10 gives 4 + 64 = 68.
int TitlerAlignCode(int align) {
    const int horizontal = (align & 1) != 0 ? 2 : (align & 2) != 0 ? 4 : 1;
    const int vertical = (align & 4) != 0 ? 16 : (align & 8) != 0 ? 64 : 32;
    return horizontal + vertical;
}

TransitionTitler::TransitionTitler(TextKind kind) : m_kind(kind) {}

TransitionTitler::~TransitionTitler() = default;

// The base class makes the copy and this adds the titler's settings. The cast gives null for a
// null copy too, so a failed base clone is passed on as it is.
ITransition* TransitionTitler::Clone() {
    ITransition* copy = Transition::Clone();
    if (auto* titler = dynamic_cast<TransitionTitler*>(copy)) {
        CopySettingsTo(*titler);
    }
    return copy;
}

// Copies field by field, so a setting added to the class has to be added here or clones lose it.
// The kind is not taken over: the target keeps the one its constructor gave it. The background
// item is shared, not duplicated.
void TransitionTitler::CopySettingsTo(TransitionTitler& other) const {
    const TextKind kind = other.m_kind;
    other.m_title = m_title;
    other.m_subTitle = m_subTitle;
    other.m_face = m_face;
    other.m_wideFace = m_wideFace;
    other.m_bold = m_bold;
    other.m_italic = m_italic;
    other.m_size = m_size;
    other.m_colour = m_colour;
    other.m_shadowOn = m_shadowOn;
    other.m_shadowColour = m_shadowColour;
    other.m_shadowX = m_shadowX;
    other.m_shadowY = m_shadowY;
    other.m_shadowBlur = m_shadowBlur;
    other.m_edge1Width = m_edge1Width;
    other.m_edge1Colour = m_edge1Colour;
    other.m_edge2Width = m_edge2Width;
    other.m_edge2Colour = m_edge2Colour;
    other.m_gradationType = m_gradationType;
    other.m_gradation1 = m_gradation1;
    other.m_gradation2 = m_gradation2;
    other.m_lineBlend = m_lineBlend;
    other.m_time = m_time;
    other.m_background = m_background;
    other.m_backgroundColour = m_backgroundColour;
    other.m_kind = kind;
}

void TransitionTitler::SetText(const char16_t* title, const char16_t* subTitle) {
    m_title = Text(title);
    m_subTitle = Text(subTitle);
}

// Style and size are held once for both faces, so whichever of SetFont and SetWideFont runs last
// decides them. After SetFont("Arial:bold", 40) and SetWideFont("Tahoma", 30) nothing is bold and
// the size is 30.
void TransitionTitler::SetFont(const char16_t* faceSpec, int size) {
    TitlerFace face = ParseTitlerFace(faceSpec);
    m_face = std::move(face.face);
    m_bold = face.bold;
    m_italic = face.italic;
    m_size = size;
}

void TransitionTitler::SetWideFont(const char16_t* faceSpec, int size) {
    TitlerFace face = ParseTitlerFace(faceSpec);
    m_wideFace = std::move(face.face);
    m_bold = face.bold;
    m_italic = face.italic;
    m_size = size;
}

void TransitionTitler::SetShadow(bool on, uint32_t colour, int x, int y, int blur) {
    m_shadowOn = on;
    m_shadowColour = colour;
    m_shadowX = x;
    m_shadowY = y;
    m_shadowBlur = blur;
}

void TransitionTitler::SetEdge1(int width, uint32_t colour) {
    m_edge1Width = width;
    m_edge1Colour = colour;
}

void TransitionTitler::SetEdge2(int width, uint32_t colour) {
    m_edge2Width = width;
    m_edge2Colour = colour;
}

void TransitionTitler::SetGradation(int type, uint32_t colour1, uint32_t colour2) {
    m_gradationType = type;
    m_gradation1 = colour1;
    m_gradation2 = colour2;
}

// Four fifths of the title size, rounded down but at least 1: 60 gives 48, while 1 gives 0 and is
// raised to 1.
int TransitionTitler::GetSubTitleSize() const {
    const int size = m_size * 8 / 10;
    return size == 0 ? 1 : size;
}

// The cast names "title" and "sub_title" are the keys by which the scripts' sprites find these
// casts, so they must match on both sides.
void TransitionTitler::MakeTitleCast(int size, int align) {
    MakeCast("title", m_title, size, align);
}

void TransitionTitler::MakeSubTitleCast(int size, int align) {
    MakeCast("sub_title", m_subTitle, size, align);
}

void TransitionTitler::MakeCast(const std::string& name, const std::u16string& text, int size, int align) {
    if (m_kind == TextKind::Bitmap) {
        MakePictureCast(name, text, size, align);
    } else {
        MakeTextCast(name, text, size, align);
    }
}

// Draws the text once into a picture of exactly its measured size and adds that as a bitmap cast.
// The settings are read now; changing them later does not alter a cast already made.
void TransitionTitler::MakePictureCast(const std::string& name, const std::u16string& text, int size,
                                       int align) {
    uint32_t fill = m_colour;
    // The fill is the colour of the wider edge, or the text colour when there is no edge. Widths 3
    // and 2 pick the first edge, 2 and 3 the second; equal widths above 0 pick the second, because
    // the first must be strictly wider.
    if (m_edge1Width > m_edge2Width) {
        fill = m_edge1Colour;
    } else if (m_edge2Width > 0) {
        fill = m_edge2Colour;
    }
    TFontPath path;
    path.SetString(text.c_str());
    path.SetFontFace(0, m_face.c_str());
    path.SetFontFace(1, m_wideFace.c_str());
    path.SetFontSize(size);
    path.SetFontColor(RendererColour(m_colour));
    path.SetStyle(m_bold, m_italic);
    path.SetAlign(TitlerAlignCode(align));
    path.SetShadow(m_shadowOn, m_shadowX, m_shadowY, RendererColour(m_shadowColour));
    path.SetShadowBlur(m_shadowBlur);
    path.SetEdge1(m_edge1Width, RendererColour(m_edge1Colour));
    path.SetEdge2(m_edge2Width, RendererColour(m_edge2Colour));
    if (m_gradationType != 0) {
        path.SetGradation(m_gradationType, RendererColour(m_gradation1), RendererColour(m_gradation2));
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Measuring comes after all the settings, since face, size, shadow and edges decide how much
    // room the text takes.
    path.CalcBorder(&x, &y, &width, &height);
    // An empty text measures to nothing, so no cast of that name is added to the stage.
    if (width <= 0 || height <= 0) {
        return;
    }
    TImage picture;
    if (!picture.Create(width, height, TPixelFormatARGB32)) {
        return;
    }
    // The opaque fill of a 32-bit picture writes the colour bytes only: alpha stays 0, so only what
    // the renderer draws shows.
    const uint8_t red = static_cast<uint8_t>(fill & 0xFF);
    // Red is the low byte of a colour and blue the third, while a pixel lies in memory as blue,
    // green, red, alpha. The colour 0x0000FF is thus stored as 0, 0, 255.
    const uint8_t green = static_cast<uint8_t>((fill >> 8) & 0xFF);
    const uint8_t blue = static_cast<uint8_t>((fill >> 16) & 0xFF);
    for (int row = 0; row < height; ++row) {
        uint8_t* pixel = picture.GetLine(row);
        for (int column = 0; column < width; ++column, pixel += 4) {
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
    path.SetBorder(width / 2, height / 2, width, height, 0);
    // Drawn after the fill, which would otherwise overwrite the glyphs' colours.
    path.Draw(&picture);
    auto cast = std::make_unique<MdCastBitmap>(name);
    cast->SetImage(picture);
    cast->SetFitToStage(false);
    GetStage().AddCast(std::move(cast));
}

void TransitionTitler::MakeTextCast(const std::string& name, const std::u16string& text, int size,
                                    int align) {
    // The flags were taken out of the specs when the fonts were set; the suffix puts them back,
    // the same for both faces, as the cast takes its style from the face string. Arial with both
    // flags is passed as "Arial:bold:italic".
    std::u16string suffix;
    if (m_bold) {
        suffix += u":bold";
    }
    if (m_italic) {
        suffix += u":italic";
    }
    auto cast = std::make_unique<MdCastText>(name);
    cast->SetText(text);
    // Bit 0x20 is set whatever the caller asks for: align 5 becomes 0x25.
    cast->SetAlignment(align | 0x20);
    cast->SetColor(m_colour);
    cast->SetFontSize(size);
    cast->SetFontFace(m_face + suffix);
    cast->SetWideFontFace(m_wideFace + suffix);
    if (m_shadowOn) {
        cast->SetShadow(true, m_shadowColour, m_shadowX, m_shadowY, m_shadowBlur);
    }
    if (m_edge1Width > 0) {
        cast->SetEdge(m_edge1Width, m_edge1Colour);
    }
    if (m_edge2Width > 0) {
        cast->SetEdge2(m_edge2Width, m_edge2Colour);
    }
    if (m_gradationType != 0) {
        cast->SetGradation(m_gradationType, m_gradation1, m_gradation2);
    }
    cast->SetLineBlend(m_lineBlend);
    GetStage().AddCast(std::move(cast));
}

// A script calls this first: the text sprites it makes next take their width and height from the
// casts added here. It relies on the virtual GetLength, so it cannot run from the base
// constructor.
void TransitionTitler::BuildCommonScene() {
    const int length = GetLength();
    MdStage& stage = GetStage();
    stage.SetSize(kStageWidth, kStageHeight);
    MakeTitleCast(m_size, 0);
    MakeSubTitleCast(GetSubTitleSize(), 0);
    if (m_background) {
        auto movie = std::make_unique<MdCastMovie>("movie");
        movie->SetMediaItem(m_background);
        movie->SetFitToStage(false);
        stage.AddCast(std::move(movie));
    }
    auto back = std::make_unique<MdCastShape>("back", 0xFFFFFF);
    back->SetColor(m_backgroundColour);
    stage.AddCast(std::move(back));
    // The order is the stacking: the colour lies at the bottom, the movie over it, and the
    // script's texts, added later, on top.
    for (const char* name : {"back", "movie"}) {
        auto sprite = std::make_unique<MdSprite>(&stage, name);
        sprite->SetPosition(0, 0);
        sprite->SetSize(kStageWidth, kStageHeight);
        // Frames count from 1, so this keeps both sprites up from the first frame to the last.
        sprite->AddTween(std::make_unique<MdTween>(1, length));
        stage.AddSprite(std::move(sprite));
    }
}

// The centre is the point of the sprite that lands on its position: bottom middle for the title,
// top middle for the sub-title. Placed at (320, 244), a title of 200 x 50 fills y 194 to 244, and
// the sub-title begins at 244.
std::unique_ptr<MdSprite> TransitionTitler::MakeAnchoredTextSprite(const char* castName) {
    auto sprite = std::make_unique<MdSprite>(&GetStage(), castName);
    const bool title = sprite->GetCastName() == "title";
    sprite->SetCenter(sprite->GetWidth() / 2, title ? sprite->GetHeight() : 0);
    return sprite;
}

// Fits a w x h text into the box and then shrinks the result by the percentage from GetScale,
// which follows the font size. At size 60 the percentage is 81, so a fitted width of 460 becomes
// 460 * 81 / 100 = 372.
MdPoint TransitionTitler::Fit(int w, int h, int boxWidth, int boxHeight) const {
    int width = 0;
    int height = 0;
    TRect::GetFitRect(w, h, boxWidth, boxHeight, &width, &height);
    const int k = GetScale();
    return {width * k / 100, height * k / 100};
}

MdTween& AppendTween(MdSprite& sprite, int length, int alphaFrom, int alphaTo) {
    auto tween = std::make_unique<MdTween>(length);
    tween->SetValue("alpha", alphaFrom, alphaTo);
    // The reference is taken before the move, after which the pointer is null. The sprite owns the
    // tween from then on, so callers may add values through the reference only while the sprite
    // lives.
    MdTween& added = *tween;
    sprite.AppendTween(std::move(tween));
    return added;
}

} // namespace Velmora
