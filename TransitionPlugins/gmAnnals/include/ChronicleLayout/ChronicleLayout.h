// ChronicleLayout: where the chronicle pages place their titles, captions, thumbnails and link arrows on
// their 640 x 480 stage. The scene scripts lay their sprites out from these places, and the theme pack
// writes the same places (mapped onto the disc's picture) into the theme's layout, so that what the
// menu structure says of a text or a button lies where the page draws it.
#pragma once

namespace Velmora::ChronicleLayout {

inline constexpr int kStageWidth = 640;
inline constexpr int kStageHeight = 480;

// A box of the stage: its left and top corner and its size.
struct StageBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A point of the stage.
struct StagePoint {
    int x = 0;
    int y = 0;
};

// --- The opening and top pages ----------------------------------------------------------------------

// The menu's title ("title"), on the opening, top and link pages.
inline constexpr StageBox kTitle{40, 50, 560, 36};

// The top menu's items: the point item o (0 to 3) is centred on, a 2 x 2 grid for four items, else a
// column (a fourth item of a column shares the third point).
inline constexpr StagePoint TopItemPoint(int o, int count) {
    constexpr StagePoint grid[4] = {{176, 368}, {464, 368}, {176, 424}, {464, 424}};
    constexpr StagePoint column[3] = {{320, 336}, {320, 380}, {320, 424}};
    return count == 4 ? grid[o] : column[o < 3 ? o : 2];
}

// An item's caption box (247 x 36), centred on its point three pixels high.
inline constexpr int kTopCaptionWidth = 247;
inline constexpr int kTopCaptionHeight = 36;
inline constexpr int kTopCaptionRaise = 3;
inline constexpr StageBox TopCaption(int o, int count) {
    const StagePoint point = TopItemPoint(o, count);
    return {point.x - kTopCaptionWidth / 2, point.y - (kTopCaptionHeight / 2 - kTopCaptionRaise),
            kTopCaptionWidth, kTopCaptionHeight};
}

// --- The chapter pages ------------------------------------------------------------------------------

// A chapter page has six slots, three to a row.
inline constexpr int kChapterSlots = 6;
inline constexpr int kChapterColumns = 3;

// The thumbnail ("chapter_movie_k") of the button in slot i (0 to 5).
inline constexpr StageBox ChapterThumbnail(int slot) {
    return {48 + 192 * (slot % kChapterColumns), 48 + 160 * (slot / kChapterColumns), 160, 120};
}

// Its caption ("chapter_k"), below the thumbnail.
inline constexpr StageBox ChapterCaption(int slot) {
    return {35 + 192 * (slot % kChapterColumns), 170 + 160 * (slot / kChapterColumns), 183, 24};
}

// The menu's title at the bottom ("title_chapter") and the rule above it ("line_h"), on the chapter and
// free pages.
inline constexpr StageBox kChapterTitle{50, 423, 540, 30};
inline constexpr StageBox kChapterRule{0, 417, 640, 4};

// Where the link arrows stand: to the top menu, the previous page and the next page.
inline constexpr StagePoint kArrowTop{432, 366};
inline constexpr StagePoint kArrowPrevious{510, 366};
inline constexpr StagePoint kArrowNext{559, 366};

} // namespace Velmora::ChronicleLayout
