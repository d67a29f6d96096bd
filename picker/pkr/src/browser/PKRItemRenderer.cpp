/*
 * Draws one list row into an image in one of four styles: tile, DVD title row, icon or report
 * line. The base class's Draw fixes the sequence, and the renderers supply the steps: Layout
 * computes the boxes, DrawFrame the background, DrawExtras the child controls and PictureBox the
 * final picture area. Property texts pass through the row's text cache, which keeps the formatted
 * text, its size and its shortened form between draws. The report's column measuring fills the
 * same cache. Two functions at the end turn a view number into a renderer kind and a kind into a
 * renderer.
 */
#include "browser/PKRItemRenderer.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItem.h"
#include "browser/PKRViewItemKinds.h"
#include "browser/PKRViewRow.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIColumnHeader.h"
#include "sources/PKRPropertySet.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include "controls/PKRResourceScope.h"

#include <algorithm>

namespace Velmora {

namespace {

constexpr char16_t kEllipsis[] = u"\u2026";

// Uses whichever font is selected in `dc`. A failed measurement gives 0 x 0, which PKRShortenText
// then takes as fitting.
SIZE MeasureText(HDC dc, const std::u16string& text) {
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
        return SIZE{};
    }
    return size;
}

// The height of one line of the selected font.
int LineHeight(HDC dc) {
    // The height comes from the font and not from these letters, so it also serves for rows whose
    // text is empty.
    return MeasureText(dc, u"Ag").cy;
}

// The text of a property as the views show it; empty when there is none.
std::u16string FormattedText(const PKRPropertySet* properties, int32_t id) {
    std::u16string text;
    if (properties == nullptr || !PKRFormatPropertyText(id, *properties, text)) {
        return {};
    }
    return text;
}

// A property's value read as an integer (a text or a number); 0 without one.
int IntOf(const PKRPropertySet* properties, int32_t id) {
    return PKRLeadingNumber(properties ? properties->GetValueAsText(id) : nullptr);
}

std::u16string ClassCodeOf(const PKRPropertySet* properties) {
    const char16_t* code = properties ? properties->GetValueAsText(PKRPropertyId::ClassCode) : nullptr;
    return code ? std::u16string(code) : std::u16string();
}

// Selects the picker's font into a context for the life of the scope, so that every layout measures
// in the font the texts are drawn in.
class UiFontScope {
public:
    explicit UiFontScope(HDC dc)
        : dc_(dc), old_(SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()))) {}
    // Puts the earlier font back, so the context must outlive the scope.
    ~UiFontScope() { SelectObject(dc_, old_); }
    UiFontScope(const UiFontScope&) = delete;
    UiFontScope& operator=(const UiFontScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Null for a row without an item; the text helpers above accept that and give an empty text or 0.
const PKRPropertySet* PropertiesOf(PKRViewRow& row) {
    return row.GetItem() ? row.GetItem()->GetProperties() : nullptr;
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// The report's alignment of a column format: its low 4 bits, 2 right, 3 centre, any other left.
int AlignOfFormat(uint32_t format) {
    const uint32_t low = format & 0xF;
    return low == 2 ? PKRAlignRight : low == 3 ? PKRAlignCentre : PKRAlignLeft;
}

} // namespace

// Gives an empty string when the module or the string is missing. Text beyond the 255 characters
// the buffer can hold is cut off.
std::u16string PKRLoadPickerString(UINT id) {
    HMODULE module = PKRGetResourceModule();
    char16_t buffer[256] = {};
    if (module == nullptr || LoadStringW(module, id, buffer, 256) <= 0) {
        return {};
    }
    return buffer;
}

// Reads an optional minus sign and the digits right after it, and stops at the first other
// character: "128 kbps" gives 128, "-5" gives -5, and null, "abc" or a leading space give 0.
int PKRLeadingNumber(const char16_t* text) {
    int value = 0;
    bool negative = false;
    if (text && *text == u'-') {
        negative = true;
        ++text;
    }
    // The limit is tested before each multiplication, so the value never passes 999999999 and
    // cannot overflow an int. "1234567890" gives 123456789, the tenth digit being ignored.
    for (; text && *text >= u'0' && *text <= u'9' && value < 100000000; ++text) {
        value = value * 10 + (*text - u'0');
    }
    return negative ? -value : value;
}

COLORREF PKRSchemeColor(const char16_t* name) {
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    return scheme ? scheme->GetColor(name) : 0;
}

// Returns the text unchanged when it fits. Otherwise the ellipsis is always added, so for a very
// small `width` the result is the ellipsis alone, even if that is wider.
std::u16string PKRShortenText(HDC dc, const std::u16string& text, int width) {
    if (MeasureText(dc, text).cx <= width) {
        return text;
    }
    // The longest start that fits with the ellipsis, never splitting a surrogate pair.
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        // Rounding the middle up makes the search end: with `low` 3 and `high` 4 it tries 4, and
        // either outcome closes the gap. Rounded down it would try 3 again and again.
        const size_t middle = (low + high + 1) / 2;
        if (MeasureText(dc, text.substr(0, middle) + kEllipsis).cx <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // A high surrogate as the last kept unit has lost its partner, so it is dropped too.
    if (low > 0 && low < text.size() && text[low - 1] >= 0xD800 && text[low - 1] <= 0xDBFF) {
        --low;
    }
    return text.substr(0, low) + kEllipsis;
}

// Measures in a temporary memory context, so a caller without a context of its own, such as
// ColumnTextWidth, can fill the cache. If no context can be made, the text is stored with width 4
// and height 0.
PKRTextCell* PKRRowTextCache::SetCellText(int32_t id, HFONT font, const std::u16string& text) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = memory ? SelectObject(memory, HGDIOBJ(font)) : nullptr;
    const SIZE size = memory ? MeasureText(memory, text) : SIZE{};
    if (memory) {
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    PKRTextCell& cell = cells_[id];
    cell.text = text;
    // The 4 extra pixels are part of the stored width, so they count when deciding whether a text
    // fits and when aligning it.
    cell.width = size.cx + 4;
    cell.height = size.cy;
    return &cell;
}

PKRTextCell* PKRRowTextCache::FindCell(int32_t id) {
    auto found = cells_.find(id);
    return found == cells_.end() ? nullptr : &found->second;
}

// Tests the positions recorded by DrawPropertyText, with the right and bottom edges outside. The
// width used is that of the full text, even where a shortened one is shown. `id` is left alone
// when nothing is hit.
bool PKRRowTextCache::HitTestCell(POINT point, int32_t& id) const {
    for (const auto& [cellId, cell] : cells_) {
        if (point.x >= cell.x && point.x < cell.x + cell.width && point.y >= cell.y &&
            point.y < cell.y + cell.height) {
            id = cellId;
            return true;
        }
    }
    return false;
}

// Formats the text only the first time and then uses the cached cell, so a changed property shows
// only after the cell has been renewed. `dc` must have the normal font selected, since the cached
// sizes were measured in it.
void PKRRowTextCache::DrawPropertyText(int32_t id, const PKRPropertySet& properties, HDC dc, const RECT& box,
                                       int align) {
    // An empty or invisible box ends the call before the cell's position is touched, so layouts
    // may hand over boxes that a narrow cell has turned inside out.
    if (box.left >= box.right || !RectVisible(dc, &box)) {
        return;
    }
    PKRTextCell* cell = FindCell(id);
    if (cell == nullptr) {
        std::u16string text;
        if (!PKRFormatPropertyText(id, properties, text) || text.empty()) {
            return;
        }
        cell = SetCellText(id, PKRUIFonts::GetInstance()->GetNormalFont(), text);
    }
    const int top = box.top + (box.bottom - box.top - cell->height) / 2;
    cell->x = box.left;
    cell->y = top;
    const int available = box.right - box.left;
    const std::u16string* shown = &cell->text;
    int width = cell->width;
    if (cell->width > available) {
        // The first draw at a new width works out the shortened text, draws it and stores it only
        // if the drawing succeeded. Later draws at that width skip the search and use the stored
        // text below.
        if (cell->shortenedFor != available) {
            const std::u16string shortened = PKRShortenText(dc, cell->text, available);
            RECT area{box.left, top, box.right, top + cell->height};
            // Below 20 pixels clipping stays on, because there even the ellipsis may be wider than
            // the box.
            const uint32_t format = DT_SINGLELINE | DT_NOPREFIX | (available >= 20 ? DT_NOCLIP : 0u);
            if (DrawTextW(dc, shortened.c_str(), static_cast<int>(shortened.size()), &area, format) != 0) {
                cell->shortened = shortened;
                cell->shortenedFor = available;
                cell->shortenedHeight = cell->height;
            }
            return;
        }
        shown = &cell->shortened;
        // With the whole box as its width, a shortened text starts at the left edge under every
        // alignment, the same place as in its first draw.
        width = available;
    } else {
        // The available width is at least 1 here, so 0 matches no box and a later narrowing makes
        // a new shortened text.
        cell->shortenedFor = 0;
        cell->shortenedHeight = 0;
    }
    int x = box.left;
    if (align == PKRAlignRight) {
        // For a text 40 wide the stored width is 44: in a box ending at 200 it starts at 156 and
        // ends 4 pixels before the edge.
        x = box.right - width;
    } else if (align == PKRAlignCentre) {
        x += (box.right - x - width) / 2;
    }
    ExtTextOutW(dc, x, top, 0, nullptr, shown->c_str(), static_cast<uint32_t>(shown->size()), nullptr);
}

RECT PKRItemRenderer::Inset(const RECT& rect, int left, int top, int right, int bottom) {
    return RECT{rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom};
}

void PKRItemRenderer::DrawFrame(PKRViewRow& row, HDC dc, const RECT& /*cell*/, const PKRRowLayout& layout) {
    if (row.IsSelected()) {
        FillWith(dc, layout.frame, PKRSchemeColor(u"CR_SELECT"));
        return;
    }
    FillWith(dc, layout.frame, PKRSchemeColor(u"CR_BASIC_WHITE"));
    HPEN pen = CreatePen(PS_SOLID, 1, PKRSchemeColor(u"CR_FRAME_BK"));
    HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));
    // The hollow brush lets Rectangle draw only the outline and keeps the white fill.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, layout.frame.left, layout.frame.top, layout.frame.right, layout.frame.bottom);
    SelectObject(dc, oldBrush);
    // A pen must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(HGDIOBJ(pen));
}

RECT PKRItemRenderer::PictureBox(PKRViewRow& /*row*/, const PKRRowLayout& layout) const {
    return layout.picture;
}

// Returns 1 when the row was drawn and 0 when there was no valid target or `cell` lies outside
// `clip`. The repaint mark is cleared in both cases. The picture comes last, over the frame, texts
// and child controls.
int PKRItemRenderer::Draw(PKRViewRow& row, TImage* target, const RECT& cell, const RECT& clip, int cursor,
                          int pressed) {
    row.ClearRepaint();
    if (target == nullptr || !target->IsValid()) {
        return 0;
    }
    HDC dc = target->GetDC();
    RECT meet{};
    if (dc == nullptr || !IntersectRect(&meet, &cell, &clip)) {
        return 0;
    }
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    const PKRRowLayout layout = Layout(row, dc, cell);
    // Read before DrawFrame, as the report's version already changes the mode; both later exits
    // restore this value.
    const int oldMode = GetBkMode(dc);
    DrawFrame(row, dc, cell, layout);
    if (TransparentText()) {
        SetBkMode(dc, TRANSPARENT);
    }
    SetTextColor(dc, PKRSchemeColor(u"CR_BASIC_BLACK"));
    SetBkColor(dc, PKRSchemeColor(u"CR_BASIC_WHITE"));
    if (const PKRPropertySet* properties = PropertiesOf(row)) {
        for (const PKRTextPlacement& text : layout.texts) {
            row.TextCache().DrawPropertyText(text.id, *properties, dc, text.box, text.align);
        }
    }
    if (layout.hasLabel) {
        // DrawTextW takes a rectangle it may write to, so it gets a copy of the constant layout's
        // box.
        RECT label = layout.label;
        DrawTextW(dc, layout.labelText.c_str(), static_cast<int>(layout.labelText.size()), &label,
                  DT_SINGLELINE | DT_NOPREFIX);
    }
    // The font is restored before the extras, so child controls draw with the context's earlier
    // font unless they select one.
    SelectObject(dc, oldFont);
    DrawExtras(row, dc, target, cell, layout, cursor, pressed);

    PKRViewItem* item = row.GetItem();
    if (item == nullptr) {
        SetBkMode(dc, oldMode);
        return 1;
    }
    const RECT picture = PictureBox(row, layout);
    // The large picture is requested once, in the size of the final picture box, and the flag is
    // then cleared so that further draws do not repeat the request.
    if (row.NeedsLargePicture()) {
        item->RequestLargeImage(picture.right - picture.left, picture.bottom - picture.top);
        row.SetNeedsLargePicture(false);
    }
    // A row without a picture still goes to the cache until PictureDrawn is set; after that only
    // rows with a picture do.
    if ((row.HasPicture() || !row.PictureDrawn()) && item->GetDiskCache() != nullptr) {
        RECT drawn{};
        item->GetDiskCache()->DrawItem(item->GetCacheIndex(), target, picture, &drawn,
                                       row.LargePicture() ? 1 : 0, layout.widePicture ? 1 : 0);
        row.SetPictureDrawn(true);
    }
    SetBkMode(dc, oldMode);
    return 1;
}

// Tiles.

RECT PKRTileRenderer::GetPictureRect(const RECT& cell) const {
    // The picture is a square 9 pixels inside the cell, its side taken from the height: a cell 66
    // high gives a side of 48.
    const int side = cell.bottom - cell.top - 18;
    return RECT{cell.left + 9, cell.top + 9, cell.left + 9 + side, cell.bottom - 9};
}

// Places the texts on two lines to the right of the picture, in columns that depend on the item's
// class code. The boxes may come out empty in a narrow cell; DrawPropertyText skips those.
PKRRowLayout PKRTileRenderer::Layout(PKRViewRow& row, HDC dc, const RECT& cell) {
    const UiFontScope font(dc);
    PKRRowLayout layout;
    layout.frame = Inset(cell, 5, 5, 5, 5);
    layout.picture = GetPictureRect(cell);
    const RECT& p = layout.picture;
    const RECT& f = layout.frame;
    const PKRPropertySet* properties = PropertiesOf(row);
    std::u16string name = FormattedText(properties, PKRPropertyId::Title);
    const int h = name.empty() ? LineHeight(dc) : MeasureText(dc, name).cy;
    const int x1 = p.right + 12;
    // Where the title would start if it were centred against the picture; it serves as the border
    // between the lines. For a picture from 9 to 57 and a text 13 high it is 9 + 35 / 2 = 26, so
    // the upper line gets 9 to 26 and the lower one 31 to 57.
    const int tY = p.top + (p.bottom - p.top - h) / 2;
    const int upperTop = p.top;
    const int upperBottom = tY;
    const int lowerTop = tY + 5;
    const int lowerBottom = p.bottom;
    const int l = cell.left;
    const int r = cell.right;
    // These are positions, not widths: the right end of the left column, never less than 130. In a
    // cell from 0 to 600, 66 high, `w2` is 350, so the title runs from 69 to 350 and the next
    // column starts at 355.
    const int w1 = std::max(r - 200, 130);
    const int w2 = std::max(r - 250, 130);
    const int q = std::max((r - l) / 4, 40);
    auto add = [&](int32_t id, int left, int right, bool upper, int align) {
        layout.texts.push_back(PKRTextPlacement{
            id, RECT{left, upper ? upperTop : lowerTop, right, upper ? upperBottom : lowerBottom}, align});
    };
    const std::u16string code = ClassCodeOf(properties);
    if (code == u"100") {
        add(PKRPropertyId::Title, x1, w2, true, PKRAlignLeft);
        add(PKRPropertyId::SizeBytes, x1, w2, false, PKRAlignLeft);
        add(216, w2 + 5, w2 + 5 + q, true, PKRAlignLeft);
        add(PKRPropertyId::DetailText, w2 + 5, w2 + 55, false, PKRAlignLeft);
        // Property 214 is shown when it has a text, otherwise 217 takes its place.
        const int32_t artist = FormattedText(properties, 214).empty() ? 217 : 214;
        add(artist, std::max(r - 100, f.left + 185), r - 3, true, PKRAlignRight);
        add(PKRPropertyId::TypeText, w2 + 60, r - 3, false, PKRAlignRight);
    } else if (code == u"300") {
        add(PKRPropertyId::Title, x1, w1, true, PKRAlignLeft);
        add(PKRPropertyId::SizeBytes, x1, w1, false, PKRAlignLeft);
        add(PKRPropertyId::BitRate, w1 + 5, w1 + 5 + std::max(r - 200, 200), true, PKRAlignLeft);
        add(PKRPropertyId::DetailText, w1 + 5, w1 + 55, false, PKRAlignLeft);
        add(PKRPropertyId::CreationTime, std::max(f.right - 120, f.left + 120), f.right - 3, true,
            PKRAlignRight);
        add(PKRPropertyId::TypeText, w1 + 60, f.right - 3, false, PKRAlignRight);
    } else {
        // Any other code, a missing one included, gets this layout. In the cell from 0 to 600 the
        // frame ends at 595, so the title runs from 69 to 467 and the creation time from 472 to
        // 587.
        add(PKRPropertyId::Title, x1, f.right - 128, true, PKRAlignLeft);
        add(PKRPropertyId::SizeBytes, x1, x1 + 60, false, PKRAlignLeft);
        add(PKRPropertyId::CreationTime, f.right - 123, f.right - 8, true, PKRAlignRight);
        add(PKRPropertyId::TypeText, x1 + 65, f.right - 8, false, PKRAlignRight);
    }
    return layout;
}

// DVD title rows.

RECT PKRTitleRowRenderer::GetPictureRect(const RECT& cell) const {
    // A fixed width of 50, starting 43 pixels in, leaves room on the left for the check box that
    // DrawExtras puts at 13 to 33.
    return RECT{cell.left + 43, cell.top + 9, cell.left + 93, cell.bottom - 9};
}

PKRRowLayout PKRTitleRowRenderer::Layout(PKRViewRow& row, HDC dc, const RECT& cell) {
    const UiFontScope font(dc);
    PKRRowLayout layout;
    layout.frame = Inset(cell, 5, 5, 5, 5);
    layout.picture = GetPictureRect(cell);
    const PKRPropertySet* properties = PropertiesOf(row);
    layout.widePicture = IntOf(properties, 125) == 4;
    const char16_t* url = row.GetItem() ? row.GetItem()->GetContentsUrl() : nullptr;
    // Without a contents address the row gets only its frame and picture. `hasLabel` stays false,
    // which also keeps DrawExtras from placing and drawing the controls.
    if (url == nullptr || *url == 0) {
        return layout;
    }
    const RECT& p = layout.picture;
    const int y0 = cell.top + 10;
    const int line = LineHeight(dc);
    const SIZE detail = MeasureText(dc, FormattedText(properties, PKRPropertyId::DetailText));
    // The box is 10 pixels wider than the text, more than the 4 that the cached width adds, so the
    // detail text is not shortened for lack of them. With a cell ending at 600 and a text 50 wide
    // it runs from 520 to 580.
    RECT size{cell.right - 20 - (detail.cx + 10), y0, cell.right - 20, y0 + line};
    size.left = std::max<int>(size.left, p.right + 100);
    const SIZE name = MeasureText(dc, FormattedText(properties, PKRPropertyId::Title));
    RECT nameBox{p.right + 14, y0, p.right + 14 + name.cx + 10, y0 + line};
    // The title gives way to the detail text: it ends at least 10 pixels before it and is
    // shortened if needed.
    nameBox.right = std::min<int>(nameBox.right, size.left - 10);
    layout.texts.push_back(PKRTextPlacement{PKRPropertyId::DetailText, size, PKRAlignRight});
    layout.texts.push_back(PKRTextPlacement{PKRPropertyId::Title, nameBox, PKRAlignLeft});
    layout.hasLabel = true;
    layout.labelText = PKRLoadPickerString(10506);
    const SIZE label = MeasureText(dc, layout.labelText);
    layout.label = RECT{p.right + 34, y0 + 20, p.right + 34 + label.cx, y0 + 20 + label.cy};
    return layout;
}

void PKRTitleRowRenderer::DrawExtras(PKRViewRow& row, HDC dc, TImage* /*target*/, const RECT& cell,
                                     const PKRRowLayout& layout, int /*cursor*/, int /*pressed*/) {
    if (!layout.hasLabel) {
        return;
    }
    if (PKRRowControl* combo = row.FindChild(u"ComboBoxAudio")) {
        // The combo box takes the space between the label and the cell's right side. Both controls
        // are positioned on each draw, before DrawChildren, so they follow the cell when it moves
        // or changes size.
        const int x = layout.label.right + 10;
        combo->SetRect(x, cell.top + 26, cell.right - x - 15, 20);
    }
    if (PKRRowControl* check = row.FindChild(u"CheckBoxSelection")) {
        check->SetRect(cell.left + 13, cell.top + (cell.bottom - cell.top) / 2 - 8, 20, 16);
    }
    row.DrawChildren(dc, cell);
}

RECT PKRTitleRowRenderer::PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const {
    RECT picture = layout.picture;
    if (layout.widePicture) {
        // A wide picture gets a lower box: in a cell 66 high it runs from 14 to 51 instead of 9 to
        // 57.
        picture.top += 5;
        picture.bottom -= 6;
    }
    (void)row;
    return picture;
}

// Icons.

RECT PKRIconRenderer::GetPictureRect(const RECT& cell) const {
    return RECT{cell.left + 15, cell.top + 8, cell.right - 15, cell.bottom - 22};
}

PKRRowLayout PKRIconRenderer::Layout(PKRViewRow& /*row*/, HDC /*dc*/, const RECT& cell) {
    PKRRowLayout layout;
    // The frame stops 16 pixels above the cell's bottom, which leaves room for the title line of
    // 15 pixels under it.
    layout.frame = Inset(cell, 9, 2, 9, 16);
    layout.picture = GetPictureRect(cell);
    layout.texts.push_back(PKRTextPlacement{
        PKRPropertyId::Title,
        RECT{layout.frame.left, layout.frame.bottom, layout.frame.right, layout.frame.bottom + 15},
        PKRAlignCentre});
    return layout;
}

RECT PKRIconRenderer::PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const {
    const PKRPropertySet* properties = PropertiesOf(row);
    if (properties != nullptr && properties->GetBool(PKRPropertyId::HasThumbnail)) {
        // Draw also uses this smaller box as the size of its large picture request.
        return Inset(layout.picture, 18, 18, 18, 18);
    }
    return layout.picture;
}

// Report rows.

RECT PKRReportRenderer::GetPictureRect(const RECT& cell) const {
    const int side = cell.bottom - cell.top - 2;
    return RECT{cell.left + 1, cell.top + 1, cell.left + 1 + side, cell.bottom - 1};
}

// Gives each column one text box, with `x` running along the column edges. With widths 200 and 80
// and a row 18 high, the picture ends at 17, the first text runs from 21 to 202 and the second
// from 202 to 282. Without columns only the picture is placed.
PKRRowLayout PKRReportRenderer::Layout(PKRViewRow& /*row*/, HDC /*dc*/, const RECT& cell) {
    PKRRowLayout layout;
    layout.frame = cell;
    layout.picture = GetPictureRect(cell);
    if (columns_ == nullptr) {
        return layout;
    }
    int x = cell.left;
    for (size_t i = 0; i < columns_->GetColumnCount(); ++i) {
        const UIHeaderColumn& column = columns_->GetColumn(i);
        // The first column also holds the picture, so its text starts after that. If the column is
        // narrower than the picture the box is empty and its text is skipped.
        const int left = i == 0 ? layout.picture.right + 4 : x + 2;
        layout.texts.push_back(PKRTextPlacement{static_cast<int32_t>(column.id),
                                                RECT{left, cell.top, x + column.width + 2, cell.bottom},
                                                AlignOfFormat(column.format)});
        x += column.width;
    }
    return layout;
}

void PKRReportRenderer::DrawFrame(PKRViewRow& row, HDC dc, const RECT& cell, const PKRRowLayout& /*layout*/) {
    // Set before the early return, so the texts of unselected rows are transparent too.
    SetBkMode(dc, TRANSPARENT);
    if (!row.IsSelected()) {
        return;
    }
    const COLORREF select = PKRSchemeColor(u"CR_SELECT");
    int x = cell.left;
    if (columns_ != nullptr) {
        for (size_t i = 0; i < columns_->GetColumnCount(); ++i) {
            const int width = columns_->GetColumn(i).width;
            // Starting at `x` + 1 leaves one unfilled pixel at each column's left edge: widths 200
            // and 80 fill 1 to 200 and 201 to 280. The fill after the loop covers the rest of the
            // row.
            FillWith(dc, RECT{x + 1, cell.top, x + width, cell.bottom}, select);
            x += width;
        }
    }
    FillWith(dc, RECT{x + 1, cell.top, cell.right, cell.bottom}, select);
}

// Uses the same cell as drawing does, so a text measured here is not formatted again when it is
// drawn. Empty texts are not cached and are looked up on each call.
int PKRReportRenderer::ColumnTextWidth(PKRViewRow& row, int32_t id) {
    PKRTextCell* cell = row.TextCache().FindCell(id);
    if (cell == nullptr) {
        const std::u16string text = FormattedText(PropertiesOf(row), id);
        if (text.empty()) {
            return kNoTextWidth;
        }
        cell = row.TextCache().SetCellText(id, PKRUIFonts::GetInstance()->GetNormalFont(), text);
    }
    return cell->width;
}

int PKRReportRenderer::GetColumnTextWidth(UIListCell* cell, int column) {
    auto* row = dynamic_cast<PKRViewRow*>(cell);
    // The test for a negative column must come before the cast to size_t, which would turn it into
    // a huge index. A null cell or one of another type fails the dynamic_cast and also gives
    // kNoTextWidth.
    if (row == nullptr || columns_ == nullptr || column < 0 ||
        static_cast<size_t>(column) >= columns_->GetColumnCount()) {
        return kNoTextWidth;
    }
    return ColumnTextWidth(*row, static_cast<int32_t>(columns_->GetColumn(static_cast<size_t>(column)).id));
}

// The answer for renderers without columns; the report overrides it.
int PKRItemRenderer::GetColumnTextWidth(UIListCell* /*cell*/, int /*column*/) {
    return kNoTextWidth;
}

int PKRRendererKindForView(int view) {
    switch (view) {
    case 3:
        return PKRItemRenderer::kRow;
    case 4:
        return PKRItemRenderer::kReport;
    case 6:
        return PKRItemRenderer::kTitleRow;
    default:
        return PKRItemRenderer::kThumbnail;
    }
}

// An unknown kind gets the icon renderer, so the result is never null. Only the report uses
// `columns`. It reads the model on each draw, so the model must outlive the renderer, and null
// leaves just the picture and the selection.
std::unique_ptr<PKRItemRenderer> PKRCreateItemRenderer(int kind, const UIColumnModel* columns) {
    switch (kind) {
    case PKRItemRenderer::kRow:
        return std::make_unique<PKRTileRenderer>();
    case PKRItemRenderer::kReport:
        return std::make_unique<PKRReportRenderer>(columns);
    case PKRItemRenderer::kTitleRow:
        return std::make_unique<PKRTitleRowRenderer>();
    default:
        return std::make_unique<PKRIconRenderer>();
    }
}

} // namespace Velmora
