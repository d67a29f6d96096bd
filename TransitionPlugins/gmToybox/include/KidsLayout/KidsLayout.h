// Where the kids theme's pages place their top captions and movie ball on the 640 x 480 stage, the
// star's flight along the opening's line, and the sizes of the theme's pictures: read by the pages and
// by the theme's artwork writer (tools/ThemeArtwork), which draws the line along the star's flight.
#pragma once

namespace Velmora::KidsLayout {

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
constexpr Point kArrowSize{56, 56};
constexpr Point kCursorSize{40, 40};
constexpr Point kSmallButtonSize{194, 50};
// The opening's line: pictures 1 to 72, the last the finished line.
constexpr int kLinePictures = 72;

// The captions of the top menu's buttons 1 to 4.
constexpr int kTopItems = 4;
constexpr Box kTopCaptions[kTopItems] = {{28, 176, 230, 32}, {56, 228, 230, 32}, {337, 152, 230, 32}, {360, 204, 230, 32}};

// The title's letter balls: rows of twelve from the first centre (64, 56), 47 pixels apart; the box
// of the first row.
constexpr Box kTitleBox{40, 32, 564, 48};

// The chapter balls' places on an odd page (an even page's ball k has its centre inside place k too).
constexpr Box kOddBallPlaces[6] = {{67, 128, 152, 152}, {231, 116, 129, 129}, {432, 127, 134, 134},
                                   {83, 262, 134, 134}, {210, 252, 170, 170}, {409, 245, 155, 155}};

// The chapter page: the left-top corners of the captions of balls 0 to 5 (odd and even pages alike),
// 183 x 32, and the arrows to the top menu, the previous and the next page.
constexpr Point kChapterCaptions[6] = {{27, 160}, {181, 191}, {364, 160}, {27, 330}, {181, 300}, {364, 330}};
constexpr Point kChapterCaptionSize{183, 32};
constexpr Point kArrowTop{352, 392};
constexpr Point kArrowPrevious{472, 392};
constexpr Point kArrowNext{552, 392};

// A free menu's rows, three a page: row r (0-2) has its top at y = 150 + 81 r; beside it the item's movie, its
// caption, the small button and the link's caption on it (y from the row's top).
constexpr int kFreeRows = 3;
constexpr int kFreeRowTop = 150;
constexpr int kFreeRowStep = 81;
constexpr Box kFreeMovie{48, 0, 96, 72};
constexpr Box kFreeCaption{148, 2, 251, 66};
constexpr Point kFreeSmallButton{416, 20};
constexpr Box kFreeLinkCaption{424, 32, 176, 30};

// The star's flight on the NTSC opening: the left-top corner of the 40 x 40 star, one entry a frame;
// the line of the opening runs through the star's centre along entries 1 to kLineEntries.
constexpr int kCursorEntries = 120;
constexpr int kLineEntries = 93;
constexpr int kCursorX[kCursorEntries] = {
    -56, -41, -25, -9,  7,   24,  42,  60,  78,  97,  115, 133, 152, 170, 188, 206, 223, 240, 256, 270,
    283, 294, 301, 301, 292, 275, 259, 252, 255, 265, 279, 296, 313, 331, 350, 368, 386, 404, 421, 436,
    450, 460, 467, 471, 469, 460, 443, 425, 411, 403, 403, 408, 419, 432, 447, 463, 480, 498, 516, 534,
    551, 566, 577, 587, 593, 598, 601, 602, 600, 596, 590, 582, 573, 562, 550, 536, 521, 506, 490, 473,
    455, 438, 419, 401, 383, 364, 346, 328, 311, 294, 280, 267, 258, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
constexpr int kCursorY[kCursorEntries] = {
    365, 375, 385, 394, 401, 408, 413, 416, 418, 419, 419, 418, 416, 414, 410, 405, 399, 392, 382, 371,
    357, 343, 326, 307, 292, 286, 293, 310, 328, 343, 355, 363, 369, 373, 374, 374, 371, 367, 360, 350,
    337, 322, 305, 287, 269, 253, 245, 247, 258, 275, 293, 310, 325, 338, 349, 358, 364, 368, 368, 364,
    356, 345, 331, 315, 298, 280, 262, 244, 226, 208, 190, 174, 158, 143, 129, 117, 106, 96,  87,  80,
    74,  69,  66,  63,  62,  62,  63,  67,  73,  82,  96,  116, 141, 166, 188, 184, 174, 161, 149, 139,
    135, 138, 145, 155, 164, 172, 175, 173, 167, 160, 154, 148, 146, 148, 153, 159, 164, 166, 162, 158};
// The same on the PAL opening.
constexpr int kCursorPalEntries = 100;
constexpr int kCursorPalX[kCursorPalEntries] = {
    -56, -37, -18, 0,   21,  42,  64,  86,  108, 130, 152, 174, 195, 216, 237, 256, 273, 288, 298, 302,
    292, 272, 255, 253, 263, 279, 299, 320, 342, 364, 386, 408, 427, 445, 458, 467, 471, 466, 450, 429,
    411, 402, 404, 414, 429, 447, 466, 487, 509, 531, 551, 568, 581, 591, 597, 601, 601, 599, 593, 584,
    573, 559, 544, 527, 509, 490, 469, 448, 427, 405, 383, 361, 339, 318, 298, 280, 265, 257, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
constexpr int kCursorPalY[kCursorPalEntries] = {
    365, 377, 388, 398, 407, 413, 417, 419, 419, 419, 416, 413, 408, 402, 393, 382, 368, 352, 333, 311,
    292, 286, 299, 321, 340, 355, 364, 371, 374, 374, 371, 365, 356, 342, 325, 305, 283, 262, 247, 246,
    258, 278, 300, 320, 336, 349, 359, 366, 368, 365, 356, 342, 325, 305, 284, 262, 240, 218, 197, 177,
    158, 140, 124, 110, 98,  87,  79,  72,  67,  64,  62,  62,  64,  70,  80,  97,  124, 154, 181, 182,
    169, 154, 141, 135, 139, 149, 161, 171, 175, 172, 165, 156, 149, 146, 149, 156, 163, 166, 162, 159};
constexpr int kCursorSide = 40;

} // namespace Velmora::KidsLayout
