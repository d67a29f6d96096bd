// The celebrate theme's pictures: a night-blue backdrop with gold lines, thumbnail frames and shadows,
// arrows, and the sparkling diamond and flare sequences at the stage's right edge.
#include "Artwork.h"

#include "CelebrateLayout/CelebrateLayout.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Velmora::ThemeArtwork {

namespace {

using namespace CelebrateLayout;

constexpr Colour kNight = {0.04, 0.06, 0.22};
constexpr Colour kBlue = {0.10, 0.32, 0.78};
constexpr Colour kGold = {1.00, 0.82, 0.36};
constexpr Colour kIce = {0.86, 0.94, 1.00};

void AddStop(cairo_pattern_t* pattern, double at, const Colour& colour, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, at, colour.r, colour.g, colour.b, alpha);
}

// Fades from `a` at (x0, y0) to `b` at (x1, y1). The points set just the direction and length of
// the fade; the whole picture is painted.
void FillGradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& a, double alphaA,
                  const Colour& b, double alphaB, int width, int height) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(gradient, 0, a, alphaA);
    AddStop(gradient, 1, b, alphaB);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// A glow of `colour` fading from `alpha` at (x, y) to nothing at `radius`.
void FillGlow(cairo_t* cr, double x, double y, double radius, const Colour& colour, double alpha, int width,
              int height) {
    // The inner circle has radius 1, so `radius` should be larger than that. Beyond the outer
    // circle the last stop's zero alpha goes on, so painting the whole picture leaves the rest
    // unchanged.
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 1, x, y, radius);
    AddStop(glow, 0, colour, alpha);
    AddStop(glow, 1, colour, 0.0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// The gradient is opaque and must come first; drawn second it would cover the glow.
void DrawBackground(cairo_t* cr, int width, int height) {
    FillGradient(cr, 0, 0, 0, height, kNight, 1.0, kBlue, 1.0, width, height);
    FillGlow(cr, width * 0.3, height * 0.35, width * 0.7, kIce, 0.25, width, height);
}

// Both ends are the same blue, so only the opacity changes, from clear at the top to full at the
// bottom.
void DrawBlueBand(cairo_t* cr, int width, int height) {
    FillGradient(cr, 0, 0, 0, height, kBlue, 0.0, kBlue, 1.0, width, height);
}

void DrawGoldLine(cairo_t* cr, int width, int height) {
    FillGradient(cr, 0, 0, width, 0, kGold, 1.0, kGold, 0.0, width, height);
}

void DrawBar(cairo_t* cr, int width, int height) {
    FillGradient(cr, 0, 0, width, 0, kIce, 0.9, kIce, 0.0, width, height);
}

void DrawThumbnailFrame(cairo_t* cr, int width, int height) {
    cairo_rectangle(cr, 1.5, 1.5, width - 3, height - 3);
    SetColour(cr, kGold, 1.0);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
}

// Each rectangle is one pixel further in and adds to those below it, which makes a soft edge: the
// opacity rises from 0.25 at the rim over about 0.44 and 0.58 to 0.68 inside.
void DrawShadow(cairo_t* cr, int width, int height) {
    for (int ring = 0; ring < 4; ++ring) {
        cairo_rectangle(cr, ring, ring, width - 2 * ring, height - 2 * ring);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
    }
}

// A rounded gold-edged plate under an item's link caption.
void DrawSmallButton(cairo_t* cr, int width, int height) {
    // The ends are half circles that stay one pixel inside the picture; a height of 40 gives a
    // radius of 19. Cairo joins the two arcs with the straight top and bottom edges.
    const double r = height / 2.0 - 1;
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - r - 1, height / 2.0, r, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, r + 1, height / 2.0, r, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    SetColour(cr, kBlue, 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold, 1.0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A right-pointing triangle, or an upward one for the top arrow.
void DrawArrow(cairo_t* cr, int width, int height, bool up) {
    if (up) {
        cairo_move_to(cr, width / 2.0, 2);
        cairo_line_to(cr, width - 4, height - 3);
        cairo_line_to(cr, 4, height - 3);
    } else {
        cairo_move_to(cr, 4, 2);
        cairo_line_to(cr, width - 4, height / 2.0);
        cairo_line_to(cr, 4, height - 2);
    }
    cairo_close_path(cr);
    SetColour(cr, kIce, 1.0);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold, 1.0);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

// `size` is half the height, and the width is 0.6 of the height: size 6 gives a diamond 12 high
// and 7.2 wide.
void Diamond(cairo_t* cr, double x, double y, double size, const Colour& colour, double alpha) {
    cairo_move_to(cr, x, y - size);
    cairo_line_to(cr, x + size * 0.6, y);
    cairo_line_to(cr, x, y + size);
    cairo_line_to(cr, x - size * 0.6, y);
    cairo_close_path(cr);
    SetColour(cr, colour, alpha);
    cairo_fill(cr);
}

// Picture `k` of `count` of a sequence: diamonds falling down the strip and twinkling; a flare grows
// a glow in the middle of the strip; `wide` spreads the diamonds over the strip's full width.
void DrawSequencePicture(cairo_t* cr, int width, int height, int k, int count, bool flare, bool wide) {
    // Runs from 0 to just below 1; picture 30 of 60 has 0.5. At 1 the fall, the twinkle and the
    // flare would all be back at their start, so the sequence can repeat without a jump or a
    // doubled picture.
    const double phase = static_cast<double>(k) / count;
    for (int d = 0; d < 14; ++d) {
        // Fixed arithmetic instead of random numbers keeps a diamond in its column from picture to
        // picture. The narrow form uses 0.35 to 0.94 of the width: diamond 3 gets 69 % 60 = 9, so
        // 0.44.
        const double column = wide ? (d * 37 % 100) / 100.0 : 0.35 + (d * 23 % 60) / 100.0;
        const double x = width * column;
        // A diamond that leaves the bottom comes in again at the top: diamond 7 at phase 0.75 is
        // at 1.25 heights, which wraps to 0.25.
        const double y = std::fmod(height * (d / 14.0 + phase), static_cast<double>(height));
        // Goes through three whole cycles per sequence, which the seamless repeat needs; d / 7.0
        // shifts the diamonds against each other. The result is 0 to 1, so the opacity below stays
        // between 0.4 and 0.9.
        const double twinkle = 0.5 + 0.5 * std::sin(2 * M_PI * (phase * 3 + d / 7.0));
        Diamond(cr, x, y, 6 + (d % 4) * 3, d % 3 == 0 ? kGold : kIce, 0.4 + 0.5 * twinkle);
    }
    if (flare) {
        // The radius grows from 20 in the first picture to 180 halfway and shrinks again.
        FillGlow(cr, width / 2.0, height / 2.0, 20 + 160 * std::sin(M_PI * phase), kGold, 0.9, width, height);
    }
}

// Added to names that already end in ".png", because that ending is part of the resource name:
// "background.png" is stored as background.png.png.
constexpr char kResource[] = ".png";

// `pattern` is a printf format that takes one int, the picture's number; `first` and `last` are
// both included.
struct Sequence {
    const char* pattern;
    int first;
    int last;
    bool flare;
    bool wide;
};

} // namespace

void WriteCelebrateArtwork(const std::string& folder) {
    // A resource module's PNG resource NAME is the file pictures/png/NAME.png; the pages ask for names
    // such as "background.png".
    const std::string pictures = folder + "/pictures/png";
    // Must come before the pictures, as WritePicture makes no folders.
    std::filesystem::create_directories(pictures);
    const std::string at = pictures + "/";
    WritePicture(at + "background.png" + kResource, kStageWidth, kStageHeight, DrawBackground);
    WritePicture(at + "bg_blue.png" + kResource, kStageWidth, kStageHeight / 2, DrawBlueBand);
    WritePicture(at + "line_y.png" + kResource, kStageWidth, 3, DrawGoldLine);
    WritePicture(at + "line_b.png" + kResource, 440, 34, DrawBar);
    WritePicture(at + "tn_box.png" + kResource, kTnBoxSize.x, kTnBoxSize.y, DrawThumbnailFrame);
    WritePicture(at + "shadow.png" + kResource, kShadowSize.x, kShadowSize.y, DrawShadow);
    WritePicture(at + "small_button.png" + kResource, kSmallButtonSize.x, kSmallButtonSize.y,
                 DrawSmallButton);
    WritePicture(at + "arrow_t.png" + kResource, kArrowSize.x, kArrowSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, true); });
    WritePicture(at + "arrow_n.png" + kResource, kArrowSize.x, kArrowSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, false); });
    const Sequence sequences[] = {
        {"diamond.%02d.png", 1, 60, false, false},     {"diamond_pal.%02d.png", 1, 60, false, false},
        {"diamond_ex.%03d.png", 31, 345, false, true}, {"diamond_ex_pal.%03d.png", 26, 325, false, true},
        {"flare_%03d.png", 1, 45, true, false},        {"flare_pal.%02d.png", 1, 39, true, false},
    };
    for (const Sequence& sequence : sequences) {
        // Both ends count: 31 to 345 makes 315 pictures. The number in the file name starts at
        // `first`, while the drawing gets an index from 0, so number 31 is drawn at phase 0.
        const int count = sequence.last - sequence.first + 1;
        for (int number = sequence.first; number <= sequence.last; ++number) {
            char name[64];
            std::snprintf(name, sizeof name, sequence.pattern, number);
            // The lambda may capture the loop's variables by reference because WritePicture calls
            // it before returning and does not keep it.
            WritePicture(at + name + kResource, kDiamondSize.x, kDiamondSize.y,
                         [&](cairo_t* cr, int w, int h) {
                             DrawSequencePicture(cr, w, h, number - sequence.first, count, sequence.flare,
                                                 sequence.wide);
                         });
        }
    }
}

} // namespace Velmora::ThemeArtwork
