// How the list views draw one row: the four renderers (a tile with details, a DVD title row, an icon
// with its caption, a report row of columns), and the per-row text cache through which every property
// text is measured once, shortened with an ellipsis for its box and drawn. The list view holds one of
// each kind (PKRCreateItemRenderer) and gives its cells the one of its view mode; the rows (PKRViewRow,
// the picker's cells) draw through it, and the report renderer reads the view's column model.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRPropertySet;
class PKRViewRow;
class UIColumnModel;
class UIListCell;

// Alignment of a property text in its box.
enum PKRTextAlign : int { PKRAlignLeft = 0, PKRAlignCentre = 1, PKRAlignRight = 2 };

// One property text of a row: its text, measured width (+ 4) and height, the shortened form for the
// width it was shortened for (0: not shortened) with that box's height, and where it was last drawn.
struct PKRTextCell {
    std::u16string text;
    int width = 0;
    int height = 0;
    std::u16string shortened;
    int shortenedFor = 0;
    int shortenedHeight = 0;
    int x = 0;
    int y = 0;
};

class PKRRowTextCache {
public:
    // Draws the text of property `id` of `properties` in `box` (align: PKRTextAlign), vertically
    // centred. The text is formatted and measured the first time; one wider than the box is shortened
    // with an ellipsis once per box width (clipped to the box below 20 pixels).
    void DrawPropertyText(int32_t id, const PKRPropertySet& properties, HDC dc, const RECT& box, int align);
    // Measures `text` in `font` and stores it under `id` (a known cell keeps its shortened form and
    // position); the cell.
    PKRTextCell* SetCellText(int32_t id, HFONT font, const std::u16string& text);
    PKRTextCell* FindCell(int32_t id);
    bool HasCell(int32_t id) const { return cells_.count(id) != 0; }
    // The id of the first cell (in id order) whose last drawn box holds `point`; false when none does.
    bool HitTestCell(POINT point, int32_t& id) const;
    void Clear() { cells_.clear(); }
    size_t Size() const { return cells_.size(); }

private:
    std::map<int32_t, PKRTextCell> cells_;
};

// The text of `text` ending in an ellipsis that fits `width` in the selected font (the whole text when
// it fits; the ellipsis alone when nothing more does).
std::u16string PKRShortenText(HDC dc, const std::u16string& text, int width);

// Where a renderer puts a row's parts in a cell.
struct PKRTextPlacement {
    int32_t id = 0;
    RECT box{};
    int align = PKRAlignLeft;
};
struct PKRRowLayout {
    RECT frame{};
    // The box given to the disk cache.
    RECT picture{};
    // The picture is wide (16:9) and fills its box.
    bool widePicture = false;
    std::vector<PKRTextPlacement> texts;
    // The title row's label before its audio choice.
    bool hasLabel = false;
    RECT label{};
    std::u16string labelText;
};

// The colour of a scheme name (the picker's colour scheme).
COLORREF PKRSchemeColor(const char16_t* name);
// String `id` of pkrRes; empty when it has none.
std::u16string PKRLoadPickerString(UINT id);
// The leading decimal number of a text (an optional '-', then digits); 0 for none or null.
int PKRLeadingNumber(const char16_t* text);

class PKRItemRenderer {
public:
    // The four kinds a list view holds: thumbnails (icons), rows (tiles), the report and DVD title rows.
    enum Kind : int { kThumbnail = 0, kRow = 1, kReport = 2, kTitleRow = 3 };
    // The width a column's text takes when a cell has none.
    static constexpr int kNoTextWidth = 30;

    virtual ~PKRItemRenderer() = default;
    virtual int GetKind() const = 0;
    // The width in pixels the text of column `column` (of the view's column model) takes in `cell`: a
    // width measured once is kept; 30 when the cell has no text there (here, for every column: only the
    // report renderer has columns).
    virtual int GetColumnTextWidth(UIListCell* cell, int column);
    // Draws `row` in `cell` of `target`: 1 when painted, 0 without a target or when the cell misses
    // `clip`. `cursor` and `pressed` pass on to the row's in-row controls.
    virtual int Draw(PKRViewRow& row, TImage* target, const RECT& cell, const RECT& clip, int cursor,
                     int pressed);
    virtual int Reserved() { return 0; }
    virtual RECT GetPictureRect(const RECT& cell) const = 0;
    // Where the row's frame, picture and texts go in `cell` (texts measured in `dc` in the picker's font).
    virtual PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) = 0;
    // The picture's box as the disk cache is given it.
    virtual RECT PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const;

protected:
    // The frame: selected rows filled with CR_SELECT, others white with a CR_FRAME_BK outline.
    virtual void DrawFrame(PKRViewRow& row, HDC dc, const RECT& cell, const PKRRowLayout& layout);
    virtual bool TransparentText() const { return true; }
    // After the texts: the title row places and draws its controls here.
    virtual void DrawExtras(PKRViewRow& /*row*/, HDC /*dc*/, TImage* /*target*/, const RECT& /*cell*/,
                            const PKRRowLayout& /*layout*/, int /*cursor*/, int /*pressed*/) {}
    static RECT Inset(const RECT& rect, int left, int top, int right, int bottom);
};

// View 3: a tile with the name, size, type and a time or a bit rate beside the picture.
class PKRTileRenderer : public PKRItemRenderer {
public:
    int GetKind() const override { return kRow; }
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;
};

// View 6: a DVD title with its selection box, name, detail line and audio choice.
class PKRTitleRowRenderer : public PKRItemRenderer {
public:
    int GetKind() const override { return kTitleRow; }
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;

protected:
    void DrawExtras(PKRViewRow& row, HDC dc, TImage* target, const RECT& cell, const PKRRowLayout& layout,
                    int cursor, int pressed) override;

public:
    RECT PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const override;
};

// Views 0, 1, 2 and 5: a picture with its name below.
class PKRIconRenderer : public PKRItemRenderer {
public:
    int GetKind() const override { return kThumbnail; }
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;

protected:
    bool TransparentText() const override { return false; }

public:
    RECT PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const override;
};

// View 4: a row of columns (the list view's column model: each column's property, width and format,
// whose low 4 bits align its text: 2 right, 3 centre, any other left) after a small picture.
class PKRReportRenderer : public PKRItemRenderer {
public:
    // `columns` (the list view's) is read at each draw; null: no columns.
    explicit PKRReportRenderer(const UIColumnModel* columns = nullptr) : columns_(columns) {}
    void SetColumns(const UIColumnModel* columns) { columns_ = columns; }
    int GetKind() const override { return kReport; }
    // A row's text of the column's property (measured once, in its text cache); 30 for another cell,
    // a column the model lacks or a row without that text.
    int GetColumnTextWidth(UIListCell* cell, int column) override;
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;
    // The width the text of `id` takes in `row` (its text cell's); 30 when it has no text.
    int ColumnTextWidth(PKRViewRow& row, int32_t id);

protected:
    void DrawFrame(PKRViewRow& row, HDC dc, const RECT& cell, const PKRRowLayout& layout) override;

private:
    const UIColumnModel* columns_;
};

// The kind of renderer of a view mode: 3 rows (tiles), 4 the report, 6 title rows, any other
// thumbnails (icons).
int PKRRendererKindForView(int view);
// The renderer of `kind` (a thumbnail one for an unknown kind); `columns` is the view's column model,
// which the report renderer reads.
std::unique_ptr<PKRItemRenderer> PKRCreateItemRenderer(int kind, const UIColumnModel* columns);

} // namespace Velmora
