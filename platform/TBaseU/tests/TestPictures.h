// Generated test pictures and pixel comparison for the image library's tests.
#pragma once

#include "TBaseU/TImage.h"

#include <cstdint>
#include <string>

namespace TBaseUTest {

// A picture of `width` x `height` in `format` whose every pixel differs from its neighbours in a
// position-dependent way (indexed pictures get a palette of distinct colours; 32-bit pictures a varying
// alpha when `varyAlpha`).
TImage MakePattern(int width, int height, TPixelFormat format, bool varyAlpha = false);

// The blue, green, red, alpha of pixel (x, y) of any picture.
uint32_t PixelAt(const TImage& image, int x, int y);

// The largest difference of any channel between two pictures of one size (alpha only when both have
// it); -1 when the sizes differ or either is invalid.
int LargestDifference(const TImage& left, const TImage& right);

// A UTF-16 path below the test's scratch folder.
std::u16string ScratchPath(const std::string& folderHint, const std::string& fileName);

} // namespace TBaseUTest
