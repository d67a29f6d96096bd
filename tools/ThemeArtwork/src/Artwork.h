// The menu themes' pictures, drawn with Cairo and written as 32-bit RGBA PNG files: the chronicle's
// arrows, gradation, rule, button and frame pictures in an old-photograph palette, and the celebrate
// theme's pictures and sequences.
#pragma once

struct _cairo;

#include <functional>
#include <string>
#include <vector>

namespace Velmora::ThemeArtwork {

struct Colour {
    double r;
    double g;
    double b;
};
// Makes `colour` at `alpha` the source of `cr`.
void SetColour(_cairo* cr, const Colour& colour, double alpha = 1.0);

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

// Draws a `width` x `height` ARGB picture with `draw` and writes it as PNG to `path`. Throws
// std::runtime_error naming the file that could not be written.
void WritePicture(const std::string& path, int width, int height,
                  const std::function<void(_cairo*, int, int)>& draw);

// The celebrate theme's pictures and picture sequences, drawn as the PNG resources of the resource
// module folder `folder` (made when missing), named as the gmFestive pages read them.
void WriteCelebrateArtwork(const std::string& folder);

// The simple theme's four pictures ("arrow_n.png", "arrow_t.png", "bg_frame.png", "text_box.png"),
// drawn into `folder` (made when missing), which gmPlain2 embeds as its resources.
void WriteSimpleArtwork(const std::string& folder);

// The kids theme's pictures ("arrow_n.png", "arrow_p.png", "arrow_t.png", "cursor.png",
// "small_button.png" and the opening's line "line_01.png" to "line_72.png", the last the finished
// line), drawn into `folder` (made when missing), which gmToybox embeds as its resources.
void WriteKidsArtwork(const std::string& folder);

} // namespace Velmora::ThemeArtwork
