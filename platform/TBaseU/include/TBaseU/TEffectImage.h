// TEffectImage: resizing, depth conversion, quarter-turn rotation and blurring of pictures (own arithmetic).
#pragma once

#include "TBaseU/TBaseUExport.h"

class TImage;

// A picture standing for a larger one of width x height, all of whose bytes outside it are 0 (clear
// black): the picture lies at (left, top) there.
struct TImagePart {
    const TImage* picture;
    int left;
    int top;
    int width;
    int height;
};

// All static. Each operation returns false and leaves the picture unchanged for a null or invalid
// picture or an unsupported argument. Results are exact integer arithmetic, the same on every machine.
class TBASEU_API TEffectImage {
public:
    // Resizes `image` in place to width x height. Each direction that shrinks takes the area average of
    // the source pixels it covers; each that grows interpolates bilinearly between pixel centres.
    // Indexed pictures come out as 24-bit, others keep their format.
    static bool Resize(TImage* image, int width, int height);
    // Resizes `source` into the whole of `destination` (its size and format stay; an indexed
    // destination is refused).
    static bool Resize(TImage* destination, const TImage* source);
    // The part of `source` resized to fullWidth x fullHeight whose top-left pixel is (left, top) there,
    // into the whole of `destination` (the part's size): the same bytes as that part cut from the whole
    // resized picture. False when the part does not lie inside it.
    static bool ResizePart(TImage* destination, const TImage* source, int fullWidth, int fullHeight, int left,
                           int top);
    // The same of the larger picture `source` stands for, every byte of it outside its picture 0.
    static bool ResizePart(TImage* destination, const TImagePart& source, int fullWidth, int fullHeight, int left,
                           int top);
    // Converts `image` to `bitCount` bits per pixel: 24 or 32 (alpha 255 unless the source has alpha).
    static bool ConvertDepth(TImage* image, int bitCount);
    // Quarter turn counter-clockwise (the top row becomes the left column, read bottom up).
    static bool RotateLeft90(TImage* image);
    // Quarter turn clockwise.
    static bool RotateRight90(TImage* image);
    // Half turn.
    static bool RotateRight180(TImage* image);
    // Box blur in place: every pixel becomes the mean of the width x height box around it (odd sizes
    // from 1 to 255; pixels beyond the edges repeat the edge pixel), rounded to nearest. In a picture
    // with alpha the colours are weighted by alpha, so transparent pixels lend no colour. Indexed
    // pictures are refused.
    static bool Blur(TImage* image, int width, int height);
};
