// What the text layout chose: the faces of a laid-out text, for the library's own checks.
#pragma once

#include <string>
#include <vector>

namespace TBaseUDetail {

struct FaceRun {
    size_t firstUnit; // the run's first UTF-16 unit in the text
    std::string family;
};

// Lays out `text` with faces 0 and 1 (family names, UTF-8) at `pixels` as TFontMulti does under
// `codePage`, and reports the family Pango drew each run with, in order (neighbouring runs of one
// family, such as two scripts in one face, count as one).
std::vector<FaceRun> LaidOutFaces(const std::u16string& text, const std::string& face0, const std::string& face1,
                                  int pixels, unsigned codePage);

} // namespace TBaseUDetail
