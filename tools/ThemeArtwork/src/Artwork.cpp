// The chronicle theme's pictures.
#include "Artwork.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Velmora::ThemeArtwork {

namespace {

// The palette: aged ivory, a warm sepia and the dark brown of old prints.
constexpr Colour kIvory = {0.93, 0.88, 0.76};
constexpr Colour kSepia = {0.55, 0.40, 0.24};
constexpr Colour kUmber = {0.18, 0.11, 0.06};

// Only adds a closed path; the caller fills or strokes it. The arcs run clockwise from the top
// right corner, and cairo joins the end of one to the start of the next with a straight line,
// which makes the sides. The radius must not exceed half the shorter side.
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Without a new sub-path, cairo would draw a line from a current point left by earlier drawing
    // to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A right-pointing arrow head with a short shaft, ivory with a dark rim.
void DrawArrowNext(cairo_t* cr, int width, int height) {
    // At 33 x 28 the middle is y = 14: the shaft runs from y = 9 to 19, the head starts at x =
    // 14.85 and its tip is at (30, 14).
    const double midY = height / 2.0;
    cairo_move_to(cr, 3, midY - 5);
    cairo_line_to(cr, width * 0.45, midY - 5);
    cairo_line_to(cr, width * 0.45, 3);
    cairo_line_to(cr, width - 3, midY);
    cairo_line_to(cr, width * 0.45, height - 3);
    cairo_line_to(cr, width * 0.45, midY + 5);
    cairo_line_to(cr, 3, midY + 5);
    cairo_close_path(cr);
    SetColour(cr, kIvory, 0.95);
    // The fill keeps the path so that the stroke below can trace the same outline; a plain fill
    // would clear it.
    cairo_fill_preserve(cr);
    SetColour(cr, kUmber, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// An upward arrow over a small base line: back to the top menu.
void DrawArrowTop(cairo_t* cr, int width, int height) {
    // At 30 x 28 the head spans y = 2 to 14, the shaft is 10 wide and ends at y = 21, and the base
    // line covers y = 24 to 26, which leaves a gap between the two.
    const double midX = width / 2.0;
    cairo_move_to(cr, midX, 2);
    cairo_line_to(cr, width - 3, height * 0.5);
    cairo_line_to(cr, midX + 5, height * 0.5);
    cairo_line_to(cr, midX + 5, height - 7);
    cairo_line_to(cr, midX - 5, height - 7);
    cairo_line_to(cr, midX - 5, height * 0.5);
    cairo_line_to(cr, 3, height * 0.5);
    cairo_close_path(cr);
    SetColour(cr, kIvory, 0.95);
    cairo_fill_preserve(cr);
    SetColour(cr, kUmber, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 4, height - 4, width - 8, 2);
    SetColour(cr, kIvory, 0.8);
    cairo_fill(cr);
}

// Dark brown fading from opaque at the top row to clear at the bottom.
void DrawGradation(cairo_t* cr, int width, int height) {
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, kUmber.r * 0.5, kUmber.g * 0.5, kUmber.b * 0.5, 1.0);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, kUmber.r * 0.5, kUmber.g * 0.5, kUmber.b * 0.5, 0.0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    // The context holds its own reference to the pattern it was given as source, so this drops
    // just the one made here.
    cairo_pattern_destroy(fade);
}

// A thin ivory rule, strongest in the middle and fading towards both ends.
void DrawLine(cairo_t* cr, int width, int height) {
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, kIvory.r, kIvory.g, kIvory.b, 0.0);
    cairo_pattern_add_color_stop_rgba(fade, 0.5, kIvory.r, kIvory.g, kIvory.b, 0.9);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, kIvory.r, kIvory.g, kIvory.b, 0.0);
    // Leaves the top and bottom rows clear: of the 4 rows of line_h.png, the middle two are drawn.
    cairo_rectangle(cr, 0, 1, width, height - 2);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

// A rounded sepia plate with a lighter rim, behind a go-to-chapter caption.
void DrawSmallButton(cairo_t* cr, int width, int height) {
    // The outline is 1.5 wide and centred on the path, so an inset of 1.5 keeps its outer edge
    // 0.75 inside the picture.
    RoundedRectangle(cr, 1.5, 1.5, width - 3, height - 3, 8);
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, height);
    // Scaling the sepia shades the plate from light to dark: red goes from 0.66 at the top to 0.33
    // at the bottom.
    cairo_pattern_add_color_stop_rgba(plate, 0.0, kSepia.r * 1.2, kSepia.g * 1.2, kSepia.b * 1.2, 0.85);
    cairo_pattern_add_color_stop_rgba(plate, 1.0, kSepia.r * 0.6, kSepia.g * 0.6, kSepia.b * 0.6, 0.85);
    cairo_set_source(cr, plate);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(plate);
    SetColour(cr, kIvory, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A caption frame: a faint dark plate between two ivory rules with small end marks.
void DrawTextFrame(cairo_t* cr, int width, int height) {
    cairo_rectangle(cr, 0, 3, width, height - 6);
    SetColour(cr, kUmber, 0.45);
    cairo_fill(cr);
    // At a height of 32 the rules lie on rows 2 and 29, directly above and below the plate's rows
    // 3 to 28. The added 0.5 puts a line of width 1 on the pixel centres; without it the line
    // would blur over two rows.
    for (const double y : {2.0, height - 3.0}) {
        cairo_move_to(cr, 6, y + 0.5);
        cairo_line_to(cr, width - 6, y + 0.5);
    }
    SetColour(cr, kIvory, 0.85);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Each dot is filled inside the loop, which clears the path; otherwise a line would join the
    // second arc to the first. The ivory set for the rules still applies.
    for (const double x : {3.0, width - 3.0}) {
        cairo_arc(cr, x, height / 2.0, 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A round marker, hollow (off) or filled (on).
void DrawMarker(cairo_t* cr, int width, int height, bool on) {
    // At 32 x 32 the radius is 13, and the rim of width 2 reaches 14, so two pixels stay clear
    // around it.
    cairo_arc(cr, width / 2.0, height / 2.0, width / 2.0 - 3, 0, 2 * M_PI);
    if (on) {
        SetColour(cr, kIvory, 0.95);
        cairo_fill_preserve(cr);
    }
    SetColour(cr, kUmber, 0.9);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

// A bar cursor: ivory with softened ends.
void DrawBar(cairo_t* cr, int width, int height) {
    // Half the shorter side as radius turns the ends into half circles: 2.5 for the 160 x 5 bar.
    RoundedRectangle(cr, 0, 0, width, height, std::min(width, height) / 2.0);
    SetColour(cr, kIvory, 0.9);
    cairo_fill(cr);
}

// A frame cursor around a caption.
void DrawFrameCursor(cairo_t* cr, int width, int height) {
    // A line of width 3 centred 1.5 inside the edge reaches exactly to the picture's border
    // without being cut off.
    RoundedRectangle(cr, 1.5, 1.5, width - 3, height - 3, 6);
    SetColour(cr, kIvory, 0.95);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
}

using Drawing = std::function<void(cairo_t*, int, int)>;

// Names not listed here get the bar, which is how cursor_a.png and cursor_c.png are drawn. A
// picture added to ArtworkPictures without a case here becomes a bar too, with no error.
Drawing DrawingFor(const std::string& name) {
    if (name == "arrow_next.png") {
        return DrawArrowNext;
    }
    if (name == "arrow_top.png") {
        return DrawArrowTop;
    }
    if (name == "gradation.png") {
        return DrawGradation;
    }
    if (name == "line_h.png") {
        return DrawLine;
    }
    if (name == "small_button.png") {
        return DrawSmallButton;
    }
    if (name == "text_frame.png") {
        return DrawTextFrame;
    }
    if (name == "arrow_off.png") {
        return [](cairo_t* cr, int w, int h) { DrawMarker(cr, w, h, false); };
    }
    if (name == "arrow_on.png") {
        return [](cairo_t* cr, int w, int h) { DrawMarker(cr, w, h, true); };
    }
    if (name == "cursor_t.png") {
        return DrawFrameCursor;
    }
    return DrawBar;
}

} // namespace

void SetColour(cairo_t* cr, const Colour& colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

// The sizes here are the ones the drawing functions receive, and a name must match its case in
// DrawingFor exactly. The list is built on the first call and lives until the program ends, so the
// reference stays valid.
const std::vector<ArtworkPicture>& ArtworkPictures() {
    static const std::vector<ArtworkPicture> pictures = {
        {"arrow_next.png", 33, 28}, {"arrow_top.png", 30, 28},   {"gradation.png", 32, 64},
        {"line_h.png", 256, 4},     {"small_button.png", 159, 40}, {"text_frame.png", 256, 32},
        {"arrow_off.png", 32, 32},  {"arrow_on.png", 32, 32},    {"cursor_a.png", 32, 5},
        {"cursor_c.png", 160, 5},   {"cursor_t.png", 234, 32},
    };
    return pictures;
}

void WritePicture(const std::string& path, int width, int height, const std::function<void(cairo_t*, int, int)>& draw) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    // Declared after the surface, so the context is released first.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    draw(cr.get(), width, height);
    cairo_surface_flush(surface.get());
    // A cairo context keeps its first error and ignores later drawing calls, so this one check
    // after drawing also covers a surface or context that could not be made.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

// The first picture that cannot be written ends the run by an exception; those written before it
// stay in the folder.
void WriteArtwork(const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const ArtworkPicture& picture : ArtworkPictures()) {
        WritePicture(folder + "/" + picture.fileName, picture.width, picture.height, DrawingFor(picture.fileName));
    }
}

} // namespace Velmora::ThemeArtwork
