// Picture filters the menu themes share: upside down, mirror, the 3 x 3 blur, the mosaic and the
// in-between picture of two movie frames.
#pragma once

class TImage;

namespace Velmora {

// 3 for a 24-bit, 4 for a 32-bit picture, 0 for any other format.
int PixelBytes(const TImage& picture);
// Swaps row i with row height - 1 - i for i below height / 2.
void FlipUpsideDown(TImage* picture);
// Swaps pixel j with pixel width - 1 - j in every row, for 24-bit and 32-bit pictures; others stay.
void MirrorLeftRight(TImage* picture);
// A 3 x 3 box blur of a 24-bit or 32-bit picture, edges repeated: every byte becomes the rounded mean of
// its nine neighbours' bytes. Other formats are left as they are.
void Blur3x3(TImage* picture);
// A mosaic of `block` x `block` squares from the picture's left-top corner: the picture is resampled to
// ceil(width / block) x ceil(height / block) and each square takes its sample (every byte, alpha too);
// the last column and row of squares are narrower when the sides are not multiples of `block`. A
// block of 1 or less, a format other than 24 or 32 bits, or a sample that cannot be made changes
// nothing.
void MosaicFilter(TImage* picture, int block);
// The byte-wise mean of two pictures of one size, in a's pixel format: (a + b) >> 1 for every colour
// byte, and the alpha byte of a 32-bit picture kept from a. `out` is emptied when the sizes or the
// formats differ.
void AverageImages(TImage& out, const TImage& a, const TImage& b);
// Fades the alpha of the outer `width` rows and columns quadratically: line j from the edge keeps
// c = 255 - b * b / 255 of it, b = (255 * (width - 1 - j)) / width, as (c * alpha + 255) >> 8 (the
// outermost line keeps about a sixteenth; a corner pixel is faded by its row and by its column). A picture
// of another format is first made 32-bit with alpha 255. Nothing for a width of 0 or less.
void FeatherEdges(TImage* picture, int width);

} // namespace Velmora
