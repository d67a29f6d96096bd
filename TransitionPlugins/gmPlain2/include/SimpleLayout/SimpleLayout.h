// Where the simple theme's pages place their title, top items, chapter cells and navigation bar on the
// 640 x 480 stage, and the sizes of the theme's pictures: read by the pages and by the theme pack's
// writer.
#pragma once

namespace Velmora::SimpleLayout {

struct Point {
    int x;
    int y;
};
struct Box {
    int x;
    int y;
    int width;
    int height;
};

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

// The pictures.
constexpr Point kArrowNSize{33, 24};
constexpr Point kArrowTSize{32, 29};
constexpr Point kTextBoxSize{272, 30};

// The colours of the backdrop and of the boxes (COLORREF).
constexpr unsigned kBackdropColour = 0x372C2C;
constexpr unsigned kBoxColour = 0;

constexpr Box kTitle{40, 32, 560, 26};
constexpr int kTitleAlpha = 204;

// The top items: two columns of two rows, a text box with its caption 4 pixels lower.
constexpr int kTopItems = 4;
constexpr int kTopItemAlpha = 153;
constexpr Point TopItem(int k) {
    return {(k / 2) * 288 + 40, (k % 2) * 32 + 379};
}
constexpr Point kTopCaptionSize{272, 24};
constexpr int kTopCaptionDrop = 4;
// The panel behind the items: 280 wide for one column, 560 for two.
constexpr Point kPanel{40, 380};
constexpr int PanelWidth(int items) {
    return items >= 3 ? 560 : 280;
}
constexpr int kPanelHeight = 60;

// The chapter cells: three columns of two rows; slot s of a button of index i is i mod 6.
constexpr int kSlots = 6;
constexpr Point kCellSize{176, 136};
constexpr Point CellAt(int slot) {
    return {40 + 192 * (slot % 3), 76 + 152 * (slot / 3)};
}
// Inside a cell: the movie and the caption.
constexpr Box kCellMovie{10, 51, 100, 75};
constexpr Box kCellCaption{4, 8, 168, 24};
constexpr int kBoxAlpha = 127;
constexpr int kItemAlpha = 204;

// The free page's rows, four a page: a left box holding the item's movie and caption, a right box
// holding the caption of its chapter button. A leaving page's caption stands 4 pixels further right.
constexpr int kFreeRows = 4;
constexpr int FreeRowTop(int row) {
    return 76 * row + 76;
}
constexpr int kFreeRowHeight = 60;
constexpr Box FreeLeftBox(int row) {
    return {40, FreeRowTop(row), 368, kFreeRowHeight};
}
constexpr Box FreeRightBox(int row) {
    return {424, FreeRowTop(row), 176, kFreeRowHeight};
}
constexpr Box FreeMovie(int row) {
    return {40, FreeRowTop(row), 80, kFreeRowHeight};
}
constexpr int kFreeCaptionX = 136;
constexpr int kFreeLeavingCaptionX = 140;
constexpr Box FreeCaption(int row, int x = kFreeCaptionX) {
    return {x, FreeRowTop(row) + 18, 272, 24};
}
constexpr Box FreeLinkCaption(int row) {
    return {424, FreeRowTop(row) + 20, 176, 20};
}

// The navigation bar: the boxes of TOP, PREV and NEXT, their captions and their arrows.
constexpr int kBarTop = 380;
constexpr int kBarBottom = 440;
constexpr int kBarMiddle = 410;
constexpr Box kBarBox[3] = {{40, 380, 176, 60}, {232, 380, 176, 60}, {424, 380, 176, 60}};
constexpr Point kBarCaption[3] = {{32, 388}, {224, 388}, {416, 388}};
constexpr Point kBarCaptionSize{176, 24};
constexpr Box kBarArrow[3] = {{50, 401, 32, 29}, {242, 406, 33, 24}, {434, 406, 33, 24}};
// A link's caption and arrow: 80 % when the menu has the link, else 20 %.
constexpr int LinkAlpha(bool linked) {
    return (linked ? 80 : 20) * 255 / 100;
}

} // namespace Velmora::SimpleLayout
