// Reading picture recipes.
#include "Recipe.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Velmora::PictureRecipes {

namespace {

// Turns recipe text into pictures line by line and stops at the first fault by throwing.
// ReadRecipes keeps at most one picture open, from its "picture" line to its "end", and looks up
// other words in the table of Shapes, whose entry tells ReadStep how many numbers and colours to
// demand. A Reader made for each line converts words and puts file and line into messages; its
// Fail never returns, so code after a check can rely on it. Drawing indexes the numbers and
// colours without checks, so the counts in the table must match what it uses.
constexpr int kMaxSide = 1024;

// Describes the order of words after the step's name: numbers, then colours, then any points. A
// gradient is four numbers and two colours, seven words with its name.
struct Shape {
    Step::Kind kind;
    size_t numbersBefore; // numbers before the colours
    size_t colours;
    bool moreNumbers; // polygon: any number of point pairs after its colour
};

// Built on the first call and kept, so the iterator from find and the end() it is compared with
// belong to the same map.
const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes = {
        {"fill", {Step::Kind::Fill, 0, 1, false}},         {"rect", {Step::Kind::Rect, 4, 1, false}},
        {"round", {Step::Kind::Round, 5, 1, false}},       {"ellipse", {Step::Kind::Ellipse, 4, 1, false}},
        {"frame", {Step::Kind::Frame, 5, 1, false}},       {"ring", {Step::Kind::Ring, 5, 1, false}},
        {"line", {Step::Kind::Line, 5, 1, false}},         {"polygon", {Step::Kind::Polygon, 0, 1, true}},
        {"gradient", {Step::Kind::Gradient, 4, 2, false}}, {"origin", {Step::Kind::Origin, 2, 0, false}},
    };
    return shapes;
}

class Reader {
public:
    Reader(const std::string& file, int line) : m_file(file), m_line(line) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(m_file + ":" + std::to_string(m_line) + ": " + what);
    }

    double Number(const std::string& word) const {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The end check refuses trailing characters, as in "4px". The negated range test also
        // refuses NaN, for which both comparisons are false, and keeps the value small enough for
        // the cast to int in Whole.
        if (word.empty() || *end != '\0' || !(value > -100000 && value < 100000)) {
            Fail("\"" + word + "\" is not a number");
        }
        return value;
    }

    int Whole(const std::string& word, int minimum, int maximum) const {
        const double value = Number(word);
        // Compares the value, not the spelling: "2.5" fails, while "16.0" passes as 16.
        if (value != static_cast<int>(value) || value < minimum || value > maximum) {
            Fail("\"" + word + "\" is not a whole number from " + std::to_string(minimum) + " to " +
                 std::to_string(maximum));
        }
        return static_cast<int>(value);
    }

    Colour ColourOf(const std::string& word) const {
        // With length and digits checked here, the conversions below cannot throw. In "#0000FF80"
        // the pairs at 1, 3, 5 and 7 give red 0, green 0, blue 255 and alpha 128; six digits mean
        // alpha 255.
        if ((word.size() != 7 && word.size() != 9) || word[0] != '#' ||
            word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            Fail("\"" + word + "\" is not a colour #RRGGBB or #RRGGBBAA");
        }
        auto channel = [&word](size_t at) {
            return static_cast<uint8_t>(std::stoul(word.substr(at, 2), nullptr, 16));
        };
        return Colour{channel(1), channel(3), channel(5), word.size() == 9 ? channel(7) : uint8_t{255}};
    }

private:
    // A reference, so the file name must outlive the Reader.
    const std::string& m_file;
    int m_line;
};

bool HasKind(const std::string& path) {
    for (const char* extension : {".png", ".bmp", ".ico", ".cur"}) {
        const std::string suffix(extension);
        // The path must be longer than its ending, so ".png" alone fails. Case counts: "a.PNG"
        // fails too.
        if (path.size() > suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
    }
    return false;
}

void CheckPath(const Reader& reader, const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || !HasKind(path)) {
        reader.Fail("\"" + path +
                    "\" is not a picture path below the output folder (.png, .bmp, .ico, .cur)");
    }
    std::stringstream parts(path);
    // Doubled slashes show up as an empty part. A trailing slash would not, but HasKind has
    // already refused such a path.
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") {
            reader.Fail("\"" + path + "\" leaves the output folder or has an empty part");
        }
    }
}

Step ReadStep(const Reader& reader, const Shape& shape, const std::vector<std::string>& words) {
    Step step;
    step.kind = shape.kind;
    // Counts the name as well: for a polygon 1 + 0 + 1 = 2, so three points make 8 words and leave
    // 6. The test for too few words comes first because the subtraction is unsigned and would
    // wrap.
    const size_t fixed = 1 + shape.numbersBefore + shape.colours;
    if (words.size() < fixed || (!shape.moreNumbers && words.size() != fixed) ||
        (shape.moreNumbers && ((words.size() - fixed) % 2 != 0 || words.size() - fixed < 6))) {
        reader.Fail("\"" + words[0] + "\" takes " + std::to_string(shape.numbersBefore) + " numbers and " +
                    std::to_string(shape.colours) + " colours" +
                    (shape.moreNumbers ? " and three points or more" : ""));
    }
    for (size_t i = 1; i <= shape.numbersBefore; ++i) {
        step.numbers.push_back(reader.Number(words[i]));
    }
    for (size_t i = 1 + shape.numbersBefore; i < fixed; ++i) {
        step.colours.push_back(reader.ColourOf(words[i]));
    }
    // Only a polygon has words left here; its points go into numbers from index 0.
    for (size_t i = fixed; i < words.size(); ++i) {
        step.numbers.push_back(reader.Number(words[i]));
    }
    return step;
}

} // namespace

std::vector<Picture> ReadRecipes(const std::string& text, const std::string& file) {
    std::vector<Picture> pictures;
    std::optional<Picture> current;
    std::stringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const Reader reader(file, lineNumber);
        std::stringstream wordStream(line);
        std::vector<std::string> words;
        // Splitting at white space also drops the carriage return of a CRLF line, which would
        // otherwise cling to the last word.
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        // Only a line's first word can start a comment, since "#" later in a line begins a colour.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (words[0] == "picture") {
            if (current.has_value()) {
                reader.Fail("a picture begins before the last one ended");
            }
            if (words.size() != 4) {
                reader.Fail("\"picture\" takes a path, a width and a height");
            }
            CheckPath(reader, words[1]);
            current = Picture{
                words[1],  reader.Whole(words[2], 1, kMaxSide), reader.Whole(words[3], 1, kMaxSide), {}, {},
                lineNumber};
            continue;
        }
        if (!current.has_value()) {
            reader.Fail("\"" + words[0] + "\" outside a picture");
        }
        if (words[0] == "end") {
            if (words.size() != 1) {
                reader.Fail("\"end\" takes nothing");
            }
            pictures.push_back(std::move(*current));
            // A moved-from picture still counts as a value, so without the reset the next
            // "picture" line would be refused.
            current.reset();
        } else if (words[0] == "hotspot") {
            if (words.size() != 3 || current->path.size() < 4 ||
                current->path.compare(current->path.size() - 4, 4, ".cur") != 0) {
                reader.Fail("\"hotspot\" takes two numbers, in a cursor");
            }
            // Limits come from the picture's size: a width of 4 allows 0 to 3. A second hotspot
            // line replaces the first.
            current->hotSpot = std::make_pair(reader.Whole(words[1], 0, current->width - 1),
                                              reader.Whole(words[2], 0, current->height - 1));
        } else {
            const auto shape = Shapes().find(words[0]);
            if (shape == Shapes().end()) {
                reader.Fail("\"" + words[0] + "\" is not a step of a recipe");
            }
            current->steps.push_back(ReadStep(reader, shape->second, words));
        }
    }
    if (current.has_value()) {
        // Names the line where the open picture began, not the end of the file.
        Reader(file, current->line).Fail("the picture has no \"end\"");
    }
    return pictures;
}

} // namespace Velmora::PictureRecipes
