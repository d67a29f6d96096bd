// Drawing a recipe and writing the picture in the kind its path names.
#pragma once

#include "Recipe.h"

#include <cstdint>
#include <vector>

class TImage;

namespace Velmora::PictureRecipes {

// The recipe's picture: 32 bits with straight alpha, transparent where nothing is drawn. Steps draw
// with Cairo (antialiased), each over what lies below; `origin` moves the steps after it.
void Draw(const Picture& picture, TImage& out);

// The file bytes of `image` (from Draw) in the kind of `picture.path`: a PNG with alpha, a 24-bit BMP
// (the picture over black), or an .ico or .cur file of one 32-bit image with its mask (transparent
// where alpha is 0) and, for a cursor, its hot spot (0, 0 unless given).
std::vector<uint8_t> Encode(const Picture& picture, const TImage& image);

} // namespace Velmora::PictureRecipes
