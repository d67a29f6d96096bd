// The chronicle theme's pictures, drawn with Cairo: arrows, gradation, rule, button and frame pictures
// in an old-photograph palette, written as 32-bit RGBA PNG files.
#pragma once

#include <string>
#include <vector>

namespace Velmora::ThemeArtwork {

struct ArtworkPicture {
    const char* fileName; // lower case; the resource name is its upper-case form
    int width;
    int height;
};

// The eleven pictures in the order they are written.
const std::vector<ArtworkPicture>& ArtworkPictures();

// Draws every picture into `folder` (made when missing). Throws std::runtime_error naming the file
// that could not be written.
void WriteArtwork(const std::string& folder);

} // namespace Velmora::ThemeArtwork
