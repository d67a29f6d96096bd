// Picture recipes: the committed text that says how each picture of the resource modules and the
// data folder is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::PictureRecipes {

// A colour with straight alpha, each channel 0 to 255.
struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
};

// One drawing step; which numbers and colours it uses depends on its kind.
struct Step {
    enum class Kind { Fill, Rect, Round, Ellipse, Frame, Ring, Line, Polygon, Gradient, Origin };
    Kind kind = Kind::Fill;
    std::vector<double> numbers;
    std::vector<Colour> colours;
};

struct Picture {
    std::string path; // below the output folder, '/' separated
    int width = 0;
    int height = 0;
    std::optional<std::pair<int, int>> hotSpot; // cursors only
    std::vector<Step> steps;
    int line = 0; // of its "picture" line
};

// Reads the recipes of `text` (the file `file`, named in errors). Throws std::runtime_error
// "<file>:<line>: <what>" at the first fault: an unknown or misplaced word, a number or colour that
// does not read, a path that leaves the output folder or has no picture kind (.png, .bmp, .ico,
// .cur), a size outside 1 to 1024, a hot spot outside the picture or on anything but a cursor.
std::vector<Picture> ReadRecipes(const std::string& text, const std::string& file);

} // namespace Velmora::PictureRecipes
