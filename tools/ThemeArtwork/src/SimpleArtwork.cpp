// The simple theme's pictures: a dark frame around a clear stage, a translucent text box and white
// arrows, at the sizes of gmPlain2's SimpleLayout.
#include "Artwork.h"

#include "SimpleLayout/SimpleLayout.h"

#include <cairo.h>

#include <filesystem>

namespace Velmora::ThemeArtwork {

namespace {

using namespace SimpleLayout;

constexpr Colour kSlate = {0.17, 0.17, 0.22};
constexpr Colour kPaper = {0.93, 0.93, 0.96};

// A slate border with a thin light rule inside it, the middle left clear for the pages below.
void DrawFrame(cairo_t* cr, int width, int height) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_rectangle(cr, 24, 20, width - 48, height - 40);
    SetColour(cr, kSlate, 1.0);
    cairo_fill(cr);
    cairo_rectangle(cr, 25.5, 21.5, width - 51, height - 43);
    SetColour(cr, kPaper, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void DrawTextBox(cairo_t* cr, int width, int height) {
    cairo_rectangle(cr, 0, 0, width, height);
    SetColour(cr, kSlate, 0.85);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    SetColour(cr, kPaper, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A right-pointing triangle, or an upward one for the top arrow.
void DrawArrow(cairo_t* cr, int width, int height, bool up) {
    if (up) {
        cairo_move_to(cr, width / 2.0, 2);
        cairo_line_to(cr, width - 3, height - 3);
        cairo_line_to(cr, 3, height - 3);
    } else {
        cairo_move_to(cr, 3, 2);
        cairo_line_to(cr, width - 3, height / 2.0);
        cairo_line_to(cr, 3, height - 2);
    }
    cairo_close_path(cr);
    SetColour(cr, kPaper, 1.0);
    cairo_fill(cr);
}

} // namespace

void WriteSimpleArtwork(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string at = folder + "/";
    WritePicture(at + "arrow_n.png", kArrowNSize.x, kArrowNSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, false); });
    WritePicture(at + "arrow_t.png", kArrowTSize.x, kArrowTSize.y,
                 [](cairo_t* cr, int w, int h) { DrawArrow(cr, w, h, true); });
    WritePicture(at + "bg_frame.png", kStageWidth, kStageHeight, DrawFrame);
    WritePicture(at + "text_box.png", kTextBoxSize.x, kTextBoxSize.y, DrawTextBox);
}

} // namespace Velmora::ThemeArtwork
