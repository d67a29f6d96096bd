// CelebrateLayout: where the celebrate pages place their title, top items, chapter slots and link arrows
// on their 640 x 480 stage. The scene scripts lay their sprites out from these places, and the theme
// pack writes the same places into the theme's layout, so that a menu's buttons lie where the page
// draws them.
#pragma once

namespace Velmora::CelebrateLayout {

inline constexpr int kStageWidth = 640;
inline constexpr int kStageHeight = 480;

struct StagePoint {
    int x = 0;
    int y = 0;
};

struct StageBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The menu title and the band under it.
inline constexpr StageBox kTitle{48, 62, 544, 32};
inline constexpr StagePoint kTitleBand{0, 93};

// Top item K (0 to 3): its caption at rest and the line under it.
inline constexpr int kTopItems = 4;
inline constexpr StageBox TopCaption(int k) {
    return {104, 283 + 40 * k, 320, 28};
}
inline constexpr StagePoint TopLine(int k) {
    return {0, 280 + 40 * k};
}
// Where the arriving captions slide from, before the 104 pixels of their rest.
inline constexpr int kTopCaptionFrom = -16;
inline constexpr int kTopCaptionX = 104;

// The chapter slots: six, three to a row; the thumbnail of slot s and its frame, shadow and caption.
inline constexpr int kChapterSlots = 6;
inline constexpr StagePoint SlotCorner(int slot) {
    return {80 + 192 * (slot % 3), 121 + 140 * (slot / 3)};
}
inline constexpr StageBox SlotThumbnail(int slot) {
    return {SlotCorner(slot).x, SlotCorner(slot).y, 96, 72};
}
inline constexpr StagePoint SlotShadow(int slot) {
    return {SlotCorner(slot).x + 2, SlotCorner(slot).y + 3};
}
inline constexpr StagePoint SlotBox(int slot) {
    return {SlotCorner(slot).x - 2, SlotCorner(slot).y - 3};
}
inline constexpr StageBox SlotCaption(int slot) {
    return {SlotCorner(slot).x - 40, SlotCorner(slot).y + 81, 176, 28};
}

// The folder rows of a free page: three, one under the other; row k's top, its thumbnail and the frame,
// shadow, caption, small button and link caption around it.
inline constexpr int kFolderRows = 3;
inline constexpr int FolderRowTop(int row) {
    return 120 + 85 * row;
}
inline constexpr StageBox FolderThumbnail(int row) {
    return {76, FolderRowTop(row), 72, 54};
}
inline constexpr StageBox FolderShadow(int row) {
    return {78, FolderRowTop(row) + 3, 76, 60};
}
inline constexpr StageBox FolderBox(int row) {
    return {74, FolderRowTop(row) - 3, 76, 60};
}
inline constexpr StageBox FolderCaption(int row) {
    return {188, FolderRowTop(row) + 22, 364, 28};
}
// The narrower caption some paging pages give one side of the change.
inline constexpr int kFolderCaptionNarrow = 300;
inline constexpr StagePoint FolderSmallButton(int row) {
    return {395, FolderRowTop(row) + 57};
}
inline constexpr StageBox FolderLinkCaption(int row) {
    return {399, FolderRowTop(row) + 60, 152, 12};
}
// The band behind a free page's rows.
inline constexpr StageBox kFolderBand{0, 108, 800, 268};

// The row bands of a chapter page and its bottom bar, stretched past the stage's right edge.
inline constexpr StageBox kUpperBand{0, 108, 800, 128};
inline constexpr StageBox kLowerBand{0, 248, 800, 128};
inline constexpr StageBox kBottomBar{0, 388, 800, 48};

// The link arrows: top, previous (the mirrored next arrow), next.
inline constexpr StagePoint kArrowTop{83, 396};
inline constexpr StagePoint kArrowPrevious{205, 398};
inline constexpr StagePoint kArrowNext{265, 398};

// Opacities the pages hold their sprites at.
inline constexpr int kBandAlpha = 51;
inline constexpr int kShadowAlpha = 102;
inline constexpr int kBoxAlpha = 153;
inline constexpr int kCaptionAlpha = 153;
inline constexpr int kLinkCaptionAlpha = 204;
inline constexpr int kTitleAlpha = 153;
inline constexpr int kDiamondAlpha = 127;
inline constexpr int kArrowLinkedPercent = 60;
inline constexpr int kArrowUnlinkedPercent = 30;

// The sizes of the theme's pictures, which the artwork draws and the pages' layout relies on.
inline constexpr StagePoint kTnBoxSize{100, 78};
inline constexpr StagePoint kShadowSize{104, 80};
inline constexpr StagePoint kArrowSize{40, 28};
inline constexpr StagePoint kDiamondSize{128, 480};
inline constexpr StagePoint kSmallButtonSize{160, 18};

} // namespace Velmora::CelebrateLayout
