// TextInformationLoader and TextPropertyInformationLoader: a layout `Text`: its box and its style.
#include "TextInformationLoader.h"

#include "LayoutInformation.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {
namespace {

using ThemeXml::ElementScope;
using ThemeXml::ReadInteger;

// The three required components of a colour, packed.
bool ReadColour(LXmlFileReader& reader, uint32_t& colour) {
    // The output is written only after all three components have read, so a failed call leaves the
    // caller's colour as it was.
    int red = 0;
    int green = 0;
    int blue = 0;
    if (!ReadInteger(reader, u"r", red) || !ReadInteger(reader, u"g", green) ||
        !ReadInteger(reader, u"b", blue)) {
        return false;
    }
    colour = ThemeXml::PackColour(red, green, blue);
    return true;
}

// Reads every required value into locals first and calls the setters only after the last of them
// succeeded, so a false answer leaves `style` unchanged.
bool ReadFont(LXmlFileReader& reader, TextPropertyInformation& style) {
    ElementScope font(reader, u"Font");
    uint32_t colour = 0;
    int alpha = 0;
    int size = 0;
    LString singleByteFace;
    LString multiByteFace;
    // The element test comes first: with no `Font`, the short circuit keeps the later reads from
    // running against the enclosing element.
    if (!font || !ReadColour(reader, colour) || !ReadInteger(reader, u"alpha", alpha)) {
        return false;
    }
    ThemeXml::ReadOptionalInteger(reader, u"blur", 0); // read, not applied
    if (!ReadInteger(reader, u"font_size", size) ||
        !ThemeXml::ReadText(reader, u"single_byte_font_face", singleByteFace) ||
        !ThemeXml::ReadText(reader, u"multi_byte_font_face", multiByteFace)) {
        return false;
    }
    // From here nothing can fail. A new required value must be read above this point, or a failure
    // would leave the style half set.
    style.SetFontColor(colour);
    style.SetFontColorAlpha(static_cast<unsigned>(alpha));
    style.SetFontSize(static_cast<unsigned>(size));
    style.SetSingleByteFontFace(singleByteFace);
    style.SetMultiByteFontFace(multiByteFace);
    style.SetAutoFontSize(ThemeXml::ReadFlag(reader, u"auto_size"));
    return true;
}

// Only the element itself is required. The two flag reads have no failure path, so a `Style`
// element that is present gives true.
bool ReadStyle(LXmlFileReader& reader, TextPropertyInformation& style) {
    ElementScope element(reader, u"Style");
    if (!element) {
        return false;
    }
    style.SetBold(ThemeXml::ReadFlag(reader, u"bold"));
    style.SetItalic(ThemeXml::ReadFlag(reader, u"italic"));
    return true;
}

// A word outside the table gives the centre, so "justify" becomes HA_CENTER. A missing word does
// not get this far: ReadAlign fails on it first.
LTextProperty::HORIZONTAL_ALIGNMENT HorizontalFromWord(const LString& word) {
    return static_cast<LTextProperty::HORIZONTAL_ALIGNMENT>(
        ThemeXml::ValueOfWord(word,
                              {{u"left", LTextProperty::HA_LEFT},
                               {u"center", LTextProperty::HA_CENTER},
                               {u"right", LTextProperty::HA_RIGHT}},
                              LTextProperty::HA_CENTER));
}

// The top is spelled "up" in the layout. "top" is not in the table and so falls back to VA_MIDDLE
// like any other unlisted word.
LTextProperty::VERTICAL_ALIGNMENT VerticalFromWord(const LString& word) {
    return static_cast<LTextProperty::VERTICAL_ALIGNMENT>(
        ThemeXml::ValueOfWord(word,
                              {{u"up", LTextProperty::VA_TOP},
                               {u"middle", LTextProperty::VA_MIDDLE},
                               {u"bottom", LTextProperty::VA_BOTTOM}},
                              LTextProperty::VA_MIDDLE));
}

bool ReadAlign(LXmlFileReader& reader, TextPropertyInformation& style) {
    ElementScope align(reader, u"Align");
    LString horizontal;
    LString vertical;
    // Both words must read before either alignment is set, so a lone `horiz_align` fails the
    // element and applies nothing.
    if (!align || !ThemeXml::ReadText(reader, u"horiz_align", horizontal) ||
        !ThemeXml::ReadText(reader, u"vert_align", vertical)) {
        return false;
    }
    style.SetHorizontalAlignment(HorizontalFromWord(horizontal));
    style.SetVerticalAlignment(VerticalFromWord(vertical));
    return true;
}

// An absent edge reads as success and changes nothing.
bool ReadEdge(LXmlFileReader& reader, TextPropertyInformation& style) {
    ElementScope edge(reader, u"Edge");
    // An edge is optional as a whole but not in part. Once the element exists, its colour, alpha
    // and width are all required, and a missing width makes the whole style load fail.
    if (!edge) {
        return true;
    }
    uint32_t colour = 0;
    int alpha = 0;
    int width = 0;
    if (!ReadColour(reader, colour) || !ReadInteger(reader, u"alpha", alpha)) {
        return false;
    }
    ThemeXml::ReadOptionalInteger(reader, u"blur", 0); // read, not applied
    if (!ReadInteger(reader, u"width", width)) {
        return false;
    }
    // Reached only with every value read, so the style never holds a new edge colour with an old
    // width.
    style.SetEdgeColor(colour);
    style.SetEdgeColorAlpha(static_cast<unsigned>(alpha));
    style.SetEdgeWidth(static_cast<unsigned>(width));
    return true;
}

// An absent shade reads as success and changes nothing.
bool ReadShade(LXmlFileReader& reader, TextPropertyInformation& style) {
    ElementScope shade(reader, u"Shade");
    // Returning true here lets TextPropertyInformationLoader::Load succeed without a shade; false
    // is kept for a shade that is present but incomplete.
    if (!shade) {
        return true;
    }
    uint32_t colour = 0;
    int alpha = 0;
    int offsetX = 0;
    int offsetY = 0;
    if (!ReadColour(reader, colour) || !ReadInteger(reader, u"alpha", alpha)) {
        return false;
    }
    // Unlike the blur of the font and the edge, this one is kept and applied below; it is 0 when
    // the layout gives none.
    const int blur = ThemeXml::ReadOptionalInteger(reader, u"blur", 0);
    // Both offsets are required: a shade with `offset_x` but no `offset_y` fails, and with it the
    // load of the whole `Text`.
    if (!ReadInteger(reader, u"offset_x", offsetX) || !ReadInteger(reader, u"offset_y", offsetY)) {
        return false;
    }
    style.SetShadeColor(colour);
    style.SetShadeAlpha(static_cast<unsigned>(alpha));
    style.SetShadeBlur(static_cast<unsigned>(blur));
    style.SetShadeXOffset(static_cast<unsigned>(offsetX));
    style.SetShadeYOffset(static_cast<unsigned>(offsetY));
    style.SetShade(ThemeXml::ReadFlag(reader, u"shade"));
    return true;
}

} // namespace

TextInformationLoader::TextInformationLoader(LXmlFileReader* reader)
    : ThemeXmlLoader(reader, nullptr, "TextInformationLoader::getReader") {}

// Collects box and style in a local TextInformation and copies it out at the end. The style part
// is delegated to TextPropertyInformationLoader on the same reader, which therefore continues
// inside the `Text` element entered here.
bool TextInformationLoader::Load(TextInformation& text) {
    try {
        // Called inside the try block so that the IOException for a missing reader becomes false
        // instead of reaching the caller.
        LXmlFileReader& reader = getReader();
        ElementScope element(reader, u"Text");
        TextInformation read;
        // The order matters: the element must be entered before the box is read, and the style
        // loader expects `Text` to be the current element.
        if (!element || !ThemeXml::ReadCoordinate(reader, read.box) ||
            !TextPropertyInformationLoader(&reader).Load(read)) {
            return false;
        }
        text = read;
        return true;
    } catch (const IOException&) {
        return false;
    }
}

TextPropertyInformationLoader::TextPropertyInformationLoader(LXmlFileReader* reader)
    : ThemeXmlLoader(reader, nullptr, "TextPropertyInformationLoader::getReader") {}

// Runs the five element readers over one local style and assigns it only when all succeed. If
// `Font` reads but `Align` is missing, `text.style` keeps its old value. The box is not touched,
// which lets TextInformationLoader::Load read it beforehand into the same object.
bool TextPropertyInformationLoader::Load(TextInformation& text) {
    try {
        LXmlFileReader& reader = getReader();
        // Starting from a fresh style means an absent `Edge` or `Shade` leaves the default values,
        // not those of the text passed in.
        TextPropertyInformation style;
        // Evaluation stops at the first reader that answers false, so the elements after it are
        // not read.
        if (!ReadFont(reader, style) || !ReadStyle(reader, style) || !ReadAlign(reader, style) ||
            !ReadEdge(reader, style) || !ReadShade(reader, style)) {
            return false;
        }
        text.style = style;
        return true;
    } catch (const IOException&) {
        return false;
    }
}

} // namespace Velmora
