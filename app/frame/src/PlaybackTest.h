// The start-up playback test: whether an MPEG-2 frame of the test movie can be decoded.
#pragma once

#include <string>

namespace Velmora {

// Decodes the first picture of `path`'s MPEG-2 video; an empty path takes the shipped
// Data/TestMovie.mpg of the program's data folder. False when the file or the decoder fails.
bool PlaysTestMovie(const std::u16string& path);

} // namespace Velmora
