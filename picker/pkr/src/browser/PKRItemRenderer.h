// How the list views draw one row: the four renderers (a tile with details, a DVD title row, an icon
// with its caption, a report row of columns), and the per-row text cache through which every property
// text is measured once, shortened with an ellipsis for its box and drawn.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRPropertySet;
class PKRViewRow;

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

// One column of the report view: its property, its width in pixels and its format (the low 4 bits
// give the alignment: 2 right, 3 centre, any other left).
struct PKRColumnLayoutEntry {
    int32_t propertyId = 0;
    int width = 0;
    int format = 0;
};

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
    virtual ~PKRItemRenderer() = default;
    // Draws `row` in `cell` of `target`: 1 when painted, 0 without a target or when the cell misses
    // `clip`. `cursor` and `pressed` pass on to the row's in-row controls.
    virtual int Draw(PKRViewRow& row, TImage* target, const RECT& cell, const RECT& clip, int cursor, int pressed);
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
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;
};

// View 6: a DVD title with its selection box, name, detail line and audio choice.
class PKRTitleRowRenderer : public PKRItemRenderer {
public:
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
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;

protected:
    bool TransparentText() const override { return false; }

public:
    RECT PictureBox(PKRViewRow& row, const PKRRowLayout& layout) const override;
};

// View 4: a row of columns (the list view's column layout) after a small picture.
class PKRReportRenderer : public PKRItemRenderer {
public:
    // `columns` (the list view's) is read at each draw; null: no columns.
    explicit PKRReportRenderer(const std::vector<PKRColumnLayoutEntry>* columns = nullptr) : columns_(columns) {}
    void SetColumns(const std::vector<PKRColumnLayoutEntry>* columns) { columns_ = columns; }
    RECT GetPictureRect(const RECT& cell) const override;
    PKRRowLayout Layout(PKRViewRow& row, HDC dc, const RECT& cell) override;
    // The width the text of `id` takes in `row` (its text cell's); 30 when it has no text.
    int ColumnTextWidth(PKRViewRow& row, int32_t id);

protected:
    void DrawFrame(PKRViewRow& row, HDC dc, const RECT& cell, const PKRRowLayout& layout) override;

private:
    const std::vector<PKRColumnLayoutEntry>* columns_;
};

// The renderer of a view mode: 3 tile, 4 report, 6 title rows, any other icon.
PKRItemRenderer* PKRRendererForView(int view, PKRTileRenderer& tile, PKRReportRenderer& report,
                                    PKRTitleRowRenderer& title, PKRIconRenderer& icon);

} // namespace Velmora
