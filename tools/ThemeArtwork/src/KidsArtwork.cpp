// The kids theme's pictures: round arrows, an orange star, a rounded button and the opening's curly
// line (blue turning red) drawn in step by step through the star's flight, at the sizes of gmToybox's
// KidsLayout.
#include "Artwork.h"

#include "KidsLayout/KidsLayout.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Velmora::ThemeArtwork {

namespace {

using namespace KidsLayout;

constexpr Colour kOrange = {0.98, 0.55, 0.10};
constexpr Colour kSky = {0.20, 0.45, 0.90};
constexpr Colour kWhite = {1.0, 1.0, 1.0};

// A coloured disc with a white rim and a white arrow head: right (next), left (previous) or up (top).
void DrawArrow(cairo_t* cr, int width, int height, double angle, const Colour& colour) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double r = std::min(width, height) / 2.0 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, colour);
    cairo_fill_preserve(cr);
    SetColour(cr, kWhite);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, r * 0.55, 0);
    cairo_line_to(cr, -r * 0.35, -r * 0.5);
    cairo_line_to(cr, -r * 0.35, r * 0.5);
    cairo_close_path(cr);
    SetColour(cr, kWhite);
    cairo_fill(cr);
}

// A five-pointed star filling the picture.
void DrawStar(cairo_t* cr, int width, int height) {
    const double cx = width / 2.0;
    const double cy = height / 2.0 + 1;
    const double outer = std::min(width, height) / 2.0 - 1;
    const double inner = outer * 0.45;
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double r = k % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    SetColour(cr, kOrange);
    cairo_fill_preserve(cr);
    SetColour(cr, {0.85, 0.35, 0.05});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void DrawSmallButton(cairo_t* cr, int width, int height) {
    const double r = height / 2.0 - 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - 2 - r, height / 2.0, r, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, 2 + r, height / 2.0, r, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    SetColour(cr, kSky, 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, kWhite);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
}

// The line through the star's centres from the first entry over `share` of its length, in short
// pieces whose colour runs from blue to red.
void DrawLine(cairo_t* cr, double share) {
    const int last = kLineEntries - 1;
    const double end = share * last;
    cairo_set_line_width(cr, 7.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto at = [](int i) {
        return std::pair<double, double>{kCursorX[i] + kCursorSide / 2.0, kCursorY[i] + kCursorSide / 2.0};
    };
    for (int i = 0; i < last && i < end; ++i) {
        const double t = std::min(1.0, end - i);
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at(i + 1);
        const double mix = static_cast<double>(i) / last;
        cairo_set_source_rgba(cr, 0.15 + 0.8 * mix, 0.35 * (1 - mix) + 0.1, 0.95 * (1 - mix) + 0.1, 1.0);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        cairo_stroke(cr);
    }
}

} // namespace

void WriteKidsArtwork(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string at = folder + "/";
    WritePicture(at + "arrow_n.png", kArrowSize.x, kArrowSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, 0.0, kOrange); });
    WritePicture(at + "arrow_p.png", kArrowSize.x, kArrowSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, M_PI, kOrange); });
    WritePicture(at + "arrow_t.png", kArrowSize.x, kArrowSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, -M_PI / 2, kSky); });
    WritePicture(at + "cursor.png", kCursorSize.x, kCursorSize.y, DrawStar);
    WritePicture(at + "small_button.png", kSmallButtonSize.x, kSmallButtonSize.y, DrawSmallButton);
    for (int k = 1; k <= kLinePictures; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "line_%02d.png", k);
        const double share = static_cast<double>(k) / kLinePictures;
        WritePicture(at + name, kStageWidth, kStageHeight, [share](cairo_t* cr, int, int) { DrawLine(cr, share); });
    }
}

} // namespace Velmora::ThemeArtwork
