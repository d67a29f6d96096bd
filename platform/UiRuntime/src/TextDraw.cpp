// Measuring and drawing text on a context: GetTextExtentPoint32W, DrawTextW, ExtTextOutW.
#include "UiRuntime/Text.h"

#include "CairoPass.h"
#include "Objects.h"
#include "PixelOps.h"
#include "TextLayout.h"

#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Velmora {

namespace {

// A null pointer gives an empty view, and a negative count means the text ends at its NUL.
std::u16string_view TextOf(const char16_t* text, int count) {
    if (!text) {
        return {};
    }
    if (count < 0) {
        return std::u16string_view(text);
    }
    return std::u16string_view(text, static_cast<size_t>(count));
}

// "&x" marks x (underlined), "&&" is one "&"; a lone "&" at the end is dropped.
struct PrefixText {
    std::u16string text;
    // Index into the stripped text, not the source; npos when nothing is marked.
    size_t marked = std::u16string::npos;
};
// "&File && E&xit" becomes "File & Exit" with `marked` at 8, the x: each mark replaces the one
// before, so the last one counts.
PrefixText StripPrefixes(std::u16string_view text) {
    PrefixText result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&') {
                result.marked = result.text.size();
            }
        } else if (text[i] == u'&') {
            continue;
        }
        result.text.push_back(text[i]);
    }
    return result;
}

// Pango counts attribute positions in UTF-8 bytes, so the UTF-16 position is converted by
// measuring the text before it. In "éx" unit 1 starts at byte 2 and ends at 3. A surrogate pair is
// underlined as one character of two units.
void UnderlineUnit(PangoLayout* layout, const std::u16string& text, size_t unit) {
    size_t length = (unit + 1 < text.size() && text[unit] >= 0xD800 && text[unit] < 0xDC00) ? 2 : 1;
    auto start = static_cast<guint>(Os::Utf16ToUtf8(std::u16string_view(text).substr(0, unit)).size());
    auto end = start + static_cast<guint>(Os::Utf16ToUtf8(std::u16string_view(text).substr(unit, length)).size());
    PangoAttrList* attributes = pango_layout_get_attributes(layout);
    // Setting attributes replaces the whole list, so the present one, which may hold the font's
    // own underline or strikeout, is copied and extended. The layout keeps its own reference,
    // hence the unref at the end.
    PangoAttrList* list = attributes ? pango_attr_list_copy(attributes) : pango_attr_list_new();
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = start;
    underline->end_index = end;
    pango_attr_list_insert(list, underline);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

// Rounds outwards so that partly covered pixels count. With PANGO_SCALE at 1024, x -512 and width
// 2048 span -0.5 to 1.5, which gives -1 to 2.
RECT PixelRect(const PangoRectangle& r, int x, int y) {
    // Pango units to the enclosing whole pixels.
    int left = static_cast<int>(std::floor(static_cast<double>(r.x) / PANGO_SCALE));
    int top = static_cast<int>(std::floor(static_cast<double>(r.y) / PANGO_SCALE));
    int right = static_cast<int>(std::ceil(static_cast<double>(r.x + r.width) / PANGO_SCALE));
    int bottom = static_cast<int>(std::ceil(static_cast<double>(r.y + r.height) / PANGO_SCALE));
    return RECT{x + left, y + top, x + right, y + bottom};
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Draws the layout at (x, y): the background of each line in OPAQUE mode, then the glyphs.
void PaintLayout(Ui::Dc& dc, PangoLayout* layout, int x, int y, const RECT* clip, bool background) {
    // Keeps the int sums with the layout's extents below from overflowing when a caller passes
    // extreme coordinates.
    x = std::clamp(x, -(1 << 27), 1 << 27);
    y = std::clamp(y, -(1 << 27), 1 << 27);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Glyph ink can reach outside the logical box, as slanted letters do, while the background
    // fills the logical box; the drawn area has to hold both.
    RECT bounds = Union(PixelRect(ink, x, y), PixelRect(logical, x, y));
    bounds = RECT{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
    COLORREF textColour = dc.textColour;
    COLORREF bkColour = dc.bkColour;
    Ui::DrawThroughCairo(dc, bounds, clip, [&](cairo_t* cr) {
        if (background) {
            Ui::SetSourceColour(cr, bkColour);
            // Without antialiasing the background keeps hard pixel edges. The lines' boxes are
            // gathered into one path and filled together, each as wide as its own line, and the
            // default is put back before the glyphs are drawn.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            do {
                PangoRectangle line;
                pango_layout_iter_get_line_extents(iter, nullptr, &line);
                RECT r = PixelRect(line, x, y);
                cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            } while (pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
            cairo_fill(cr);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        }
        Ui::SetSourceColour(cr, textColour);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    });
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        return nullptr;
    }
    LOGFONTW record = *font;
    // The caller's face name may fill the array without a NUL; the copy is always terminated.
    record.lfFaceName[LF_FACESIZE - 1] = u'\0';
    return HFONT(Ui::HandleTable::Instance().Add(std::make_shared<Ui::Font>(record, false)));
}

// Unlike DrawTextW, a negative count is refused here rather than read as NUL-terminated text.
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size) {
    auto context = Ui::FindDc(dc);
    if (!context || !size || (!text && count > 0) || count < 0) {
        return false;
    }
    Ui::Layout layout(context->font->logFont, Os::Utf16ToUtf8(TextOf(text, count)));
    // Line breaks in the text start no new line, so the result is the size of one line.
    pango_layout_set_single_paragraph_mode(layout.Get(), TRUE);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.Get(), &width, &height);
    // Empty text still reports the height of a line in this font, with a width of 0.
    if (count == 0) {
        width = 0;
    }
    *size = SIZE{width, height};
    return true;
}

// Prepares the text, lays it out in logical sizes, then either writes the size back or places and
// paints the block. Returns the distance from the top of the rectangle to the bottom of the text,
// or 0 when an argument is missing or the context is unknown.
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, uint32_t format) {
    auto context = Ui::FindDc(dc);
    if (!context || !rect || !text) {
        return 0;
    }
    PrefixText prepared;
    if (format & DT_NOPREFIX) {
        prepared.text = std::u16string(TextOf(text, count));
    } else {
        prepared = StripPrefixes(TextOf(text, count));
    }
    // The observer gets the text as passed in, with its "&" marks, and is also told of calls that
    // only measure.
    Ui::Observe(*context, u"DrawText",
                {rect->left, rect->top, rect->right, rect->bottom, static_cast<int>(format)},
                std::u16string(TextOf(text, count)));
    Ui::Layout holder(context->font->logFont, Os::Utf16ToUtf8(prepared.text));
    PangoLayout* layout = holder.Get();
    if (prepared.marked != std::u16string::npos) {
        UnderlineUnit(layout, prepared.text, prepared.marked);
    }
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    // Sizes in 64 bits, held to what Pango's units can carry.
    constexpr int64_t kMaxSide = 1 << 20;
    // An inverted rectangle counts as 0 wide. The limit of 1 << 20 times PANGO_SCALE (1024) is 1
    // << 30, which still fits an int.
    const int width = static_cast<int>(std::clamp<int64_t>(int64_t{rect->right} - rect->left, 0, kMaxSide));
    const int height = static_cast<int>(std::clamp<int64_t>(int64_t{rect->bottom} - rect->top, 0, kMaxSide));
    pango_layout_set_single_paragraph_mode(layout, single);
    bool widthSet = false;
    // DT_SINGLELINE wins over DT_WORDBREAK. `widthSet` records that Pango knows the width and so
    // does the horizontal placing itself.
    if ((format & DT_WORDBREAK) && !single) {
        pango_layout_set_width(layout, std::max(width, 1) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        widthSet = true;
    }
    if (format & DT_END_ELLIPSIS) {
        pango_layout_set_width(layout, std::max(width, 1) * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Wrapped text keeps the lines that fit the height and ends the last one with the ellipsis.
        bool wraps = widthSet;
        // A height of -1 is Pango's way to allow one line per paragraph, used for unwrapped text,
        // for measuring and for a rectangle without height.
        pango_layout_set_height(layout, wraps && height > 0 && !measureOnly ? height * PANGO_SCALE : -1);
        widthSet = true;
    }
    PangoAlignment alignment = (format & DT_CENTER) ? PANGO_ALIGN_CENTER
                               : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                     : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, alignment);

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    RECT box = PixelRect(logical, 0, 0);
    // Measured from the layout's origin, or from further left or up when the extents begin below
    // zero.
    int textWidth = box.right - std::min(box.left, 0);
    int textHeight = box.bottom - std::min(box.top, 0);
    // Moves the right and bottom sides only; nothing is drawn.
    if (measureOnly) {
        rect->right = rect->left + textWidth;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    int x = rect->left;
    // Shifting a block that Pango has already aligned within its width would count the alignment
    // twice. In a rectangle from 10 to 110, text 40 wide starts at 40 when centred and at 70 when
    // right-aligned. Text wider than the rectangle sticks out equally on both sides when centred.
    if (!widthSet) {
        // The lines are aligned among themselves by Pango; the block is placed here.
        if (format & DT_CENTER) {
            x = static_cast<int>(rect->left + (int64_t{width} - textWidth) / 2);
        } else if (format & DT_RIGHT) {
            x = static_cast<int>(int64_t{rect->right} - textWidth);
        }
    }
    int y = rect->top;
    // Vertical placing applies to DT_SINGLELINE alone; other text starts at the top.
    if (single && (format & DT_VCENTER)) {
        y = static_cast<int>(rect->top + (int64_t{height} - textHeight) / 2);
    } else if (single && (format & DT_BOTTOM)) {
        y = static_cast<int>(int64_t{rect->bottom} - textHeight);
    }
    RECT deviceRect = context->Device(*rect);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &deviceRect;
    PaintLayout(*context, layout, context->DeviceX(x), context->DeviceY(y), clip, context->bkMode == OPAQUE);
    // With top 20, height 50 and text 16 high, DT_VCENTER gives y 37 and returns 33, and DT_BOTTOM
    // gives y 54 and returns 50.
    return y - rect->top + textHeight;
}

bool ExtTextOutW(HDC dc, int x, int y, uint32_t options, const RECT* rect, const char16_t* text, uint32_t count,
                 const int* spacing) {
    auto context = Ui::FindDc(dc);
    // Calls with a spacing array are refused. A count above 0x7FFFFFFF would turn negative in the
    // casts below, and TextOf would then read on to a NUL.
    if (!context || spacing || (count > 0 && !text) || count > 0x7FFFFFFF) {
        return false;
    }
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect) {
        return false;
    }
    if (rect) {
        Ui::Observe(*context, u"ExtTextOut", {x, y, rect->left, rect->top, rect->right, rect->bottom},
                    std::u16string(TextOf(text ? text : u"", static_cast<int>(count))));
    } else {
        Ui::Observe(*context, u"ExtTextOut", {x, y},
                    std::u16string(TextOf(text ? text : u"", static_cast<int>(count))));
    }
    RECT deviceRect = rect ? context->Device(*rect) : RECT{};
    // Comes before the test for empty text, so a call with ETO_OPAQUE and no text still fills the
    // rectangle.
    if (options & ETO_OPAQUE) {
        Ui::FillArea(*context, deviceRect, context->bkColour);
    }
    if (count == 0) {
        return true;
    }
    Ui::Layout layout(context->font->logFont, Os::Utf16ToUtf8(TextOf(text, static_cast<int>(count))));
    pango_layout_set_single_paragraph_mode(layout.Get(), TRUE);
    // With ETO_OPAQUE the rectangle is already in the background colour, so the line gets no
    // background of its own.
    bool background = context->bkMode == OPAQUE && !(options & ETO_OPAQUE);
    PaintLayout(*context, layout.Get(), context->DeviceX(x), context->DeviceY(y),
                (options & ETO_CLIPPED) ? &deviceRect : nullptr, background);
    return true;
}

} // namespace Velmora
