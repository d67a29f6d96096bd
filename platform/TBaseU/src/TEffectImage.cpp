// TEffectImage: resizing (area average down, bilinear up), depth conversion and quarter turns.
#include "TBaseU/TEffectImage.h"

#include "PixelRows.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRowDivider.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kChannels = 4;

// How `sourceCount` pixels resample into `targetCount`: per output pixel its source pixels with their
// weights over one denominator. Shrinking averages the exact area each output pixel covers; growing
// interpolates between pixel centres; both in integers with rounding to nearest.
struct Taps {
    Taps(int sourceCount, int targetCount) {
        const int64_t s = sourceCount;
        const int64_t d = targetCount;
        denominator = d == s ? 1u : d < s ? static_cast<uint32_t>(s) : static_cast<uint32_t>(2 * d);
        first.reserve(static_cast<size_t>(d) + 1);
        for (int64_t i = 0; i < d; ++i) {
            first.push_back(taps.size());
            if (d == s) {
                taps.push_back({static_cast<int>(i), 1});
            } else if (d < s) {
                const int64_t start = i * s;
                const int64_t end = start + s;
                for (int64_t j = start / d; j * d < end; ++j) {
                    taps.push_back({static_cast<int>(j), static_cast<uint32_t>(std::min(end, (j + 1) * d) -
                                                                               std::max(start, j * d))});
                }
            } else {
                // Centre of output pixel i in source pixel units, as a fraction num / den, minus one half.
                const int64_t den = 2 * d;
                const int64_t num = (2 * i + 1) * s - d;
                int64_t j0 = num <= 0 ? 0 : num / den;
                int64_t r = num <= 0 ? 0 : num % den;
                if (j0 >= s - 1) {
                    j0 = s - 1;
                    r = 0;
                }
                taps.push_back({static_cast<int>(j0), static_cast<uint32_t>(den - r)});
                if (r != 0) {
                    taps.push_back({static_cast<int>(j0 + 1), static_cast<uint32_t>(r)});
                }
                pairs.push_back({static_cast<int>(j0), static_cast<int>(r != 0 ? j0 + 1 : j0),
                                 static_cast<uint32_t>(den - r), static_cast<uint32_t>(r)});
            }
        }
        first.push_back(taps.size());
    }
    struct Tap {
        int index;
        uint32_t weight;
    };
    // Growing, each output pixel's taps as a pair (the second of weight 0 when there is one tap).
    struct Pair {
        int index;
        int next;
        uint32_t weight;
        uint32_t nextWeight;
    };
    std::vector<Tap> taps;
    std::vector<size_t> first; // taps of output pixel i: [first[i], first[i + 1])
    std::vector<Pair> pairs;   // growing only: output pixel i's taps
    uint32_t denominator = 1;
};

// sums[i] += in[i] x w for `count` bytes.
TBASEU_ROW_LOOP void AddWeightedRow(uint32_t* __restrict sums, const uint8_t* in, size_t count, uint32_t w) {
    if (w <= 0xFFFF) {
        // Products of 16-bit factors, which vector lanes widen cheaply.
        const auto w16 = static_cast<uint16_t>(w);
        for (size_t i = 0; i < count; ++i) {
            sums[i] += static_cast<uint32_t>(static_cast<uint16_t>(in[i]) * w16);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        sums[i] += w * in[i];
    }
}

// Output pixels firstOutput .. firstOutput + count - 1 (4 channels) of a row of 4-channel source pixels
// given from column `firstColumn` on; `sums` holds count x 4 values.
TBASEU_ROW_LOOP void ResampleRow(const uint8_t* source, int firstColumn, const Taps& taps,
                                 const TRowDivider& divide, int firstOutput, int count, uint32_t* sums,
                                 uint8_t* out) {
    if (!taps.pairs.empty()) {
        const Taps::Pair* pair = taps.pairs.data() + firstOutput;
        for (int i = 0; i < count; ++i) {
            uint32_t* sum = sums + static_cast<size_t>(i) * kChannels;
            const uint8_t* a = source + static_cast<size_t>(pair[i].index - firstColumn) * kChannels;
            const uint8_t* b = source + static_cast<size_t>(pair[i].next - firstColumn) * kChannels;
            for (int c = 0; c < kChannels; ++c) {
                sum[c] = pair[i].weight * a[c] + pair[i].nextWeight * b[c];
            }
        }
        divide.Row(sums, out, static_cast<size_t>(count) * kChannels);
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint32_t* sum = sums + static_cast<size_t>(i) * kChannels;
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
        const auto o = static_cast<size_t>(firstOutput + i);
        for (size_t t = taps.first[o]; t < taps.first[o + 1]; ++t) {
            const uint8_t* in = source + static_cast<size_t>(taps.taps[t].index - firstColumn) * kChannels;
            const uint32_t w = taps.taps[t].weight;
            for (int c = 0; c < kChannels; ++c) {
                sum[c] += w * in[c];
            }
        }
    }
    divide.Row(sums, out, static_cast<size_t>(count) * kChannels);
}

bool Usable(const TImage* image) {
    return image != nullptr && image->IsValid();
}

// Makes `out` an empty picture of `width` x `height` in the format (and palette) of `like`.
bool CreateLike(const TImage& like, int width, int height, TImage& out) {
    if (!out.Create(width, height, like.GetPixelFormat())) {
        return false;
    }
    out.SetPalette(like.GetPalette());
    return true;
}

enum class Turn { Left, Right, Half };

bool Rotate(TImage* image, Turn turn) {
    if (!Usable(image) || image->GetBitCount() % 8 != 0) {
        return false;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const bool quarter = turn != Turn::Half;
    TImage rotated;
    if (!CreateLike(*image, quarter ? h : w, quarter ? w : h, rotated)) {
        return false;
    }
    const size_t bytes = static_cast<size_t>(image->GetBitCount() / 8);
    for (int y = 0; y < rotated.GetHeight(); ++y) {
        uint8_t* out = rotated.GetLine(y);
        for (int x = 0; x < rotated.GetWidth(); ++x) {
            int sx = 0;
            int sy = 0;
            switch (turn) {
            case Turn::Left: // the top row becomes the left column, read from the bottom up
                sx = w - 1 - y;
                sy = x;
                break;
            case Turn::Right: // the left column becomes the top row, read from the right
                sx = y;
                sy = h - 1 - x;
                break;
            case Turn::Half:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            }
            std::memcpy(out + static_cast<size_t>(x) * bytes,
                        image->GetLine(sy) + static_cast<size_t>(sx) * bytes, bytes);
        }
    }
    image->TakePicture(rotated);
    return true;
}

} // namespace

bool TEffectImage::Resize(TImage* destination, const TImage* source) {
    return Usable(destination) &&
           ResizePart(destination, source, destination->GetWidth(), destination->GetHeight(), 0, 0);
}

bool TEffectImage::ResizePart(TImage* destination, const TImage* source, int fullWidth, int fullHeight, int left,
                              int top) {
    return Usable(source) && ResizePart(destination, TImagePart{source, 0, 0, source->GetWidth(), source->GetHeight()},
                                        fullWidth, fullHeight, left, top);
}

bool TEffectImage::ResizePart(TImage* destination, const TImagePart& source, int fullWidth, int fullHeight, int left,
                              int top) {
    const TImage* picture = source.picture;
    if (!Usable(destination) || !Usable(picture) || destination->GetPixelFormat() == TPixelFormatIndex8) {
        return false;
    }
    const int sw = source.width;
    const int sh = source.height;
    const int pw = picture->GetWidth();
    const int ph = picture->GetHeight();
    const int dw = destination->GetWidth();
    const int dh = destination->GetHeight();
    if (left < 0 || top < 0 || fullWidth < dw || fullHeight < dh || left > fullWidth - dw ||
        top > fullHeight - dh || sw <= 0 || sh <= 0) {
        return false;
    }
    // Every output pixel is worked out from its own taps alone, so a part of the scaled picture is the
    // same bytes as that part cut from the whole.
    const Taps across(sw, fullWidth);
    const Taps down(sh, fullHeight);
    const TRowDivider acrossDivide(across.denominator);
    const TRowDivider downDivide(down.denominator);
    const auto firstTap = [](const Taps& taps, int i) { return taps.taps[taps.first[static_cast<size_t>(i)]].index; };
    const auto lastTap = [](const Taps& taps, int i) {
        return taps.taps[taps.first[static_cast<size_t>(i) + 1] - 1].index;
    };
    const TPixelFormat format = picture->GetPixelFormat();
    const bool whole = source.left == 0 && source.top == 0 && pw == sw && ph == sh;
    // Only the height changing between two pictures of one 24- or 32-bit format: every channel is
    // summed on its own, so the vertical pass runs over the pictures' own bytes (what the unpacked rows
    // would give; a 24-bit picture's missing alpha is never stored).
    if (whole && fullWidth == sw && fullHeight != sh && destination->GetPixelFormat() == format &&
        (format == TPixelFormatRGB24 || format == TPixelFormatARGB32)) {
        const size_t pixelBytes = format == TPixelFormatRGB24 ? 3 : 4;
        const size_t rowBytes = static_cast<size_t>(dw) * pixelBytes;
        const size_t offset = static_cast<size_t>(left) * pixelBytes;
        std::vector<uint32_t> sums(rowBytes);
        for (int y = 0; y < dh; ++y) {
            const auto o = static_cast<size_t>(top + y);
            std::fill(sums.begin(), sums.end(), 0u);
            for (size_t t = down.first[o]; t < down.first[o + 1]; ++t) {
                AddWeightedRow(sums.data(), picture->GetLine(down.taps[t].index) + offset, rowBytes,
                               down.taps[t].weight);
            }
            downDivide.Row(sums.data(), destination->GetLine(y), rowBytes);
        }
        return true;
    }
    // Horizontal pass over the source rows and columns the part's output pixels read, into dw x rows
    // (rounded to bytes), then the vertical pass into dw x dh, an output row at a time from the rows its
    // taps name. A pass that keeps the size copies (its single taps of weight 1 over 1 give every byte
    // back). Pixels of the source outside its picture are 0.
    const int firstRow = firstTap(down, top);
    const int rows = lastTap(down, top + dh - 1) - firstRow + 1;
    const int firstColumn = firstTap(across, left);
    const int columns = lastTap(across, left + dw - 1) - firstColumn + 1;
    const size_t acrossRow = static_cast<size_t>(dw) * kChannels;
    const bool unpack = format != TPixelFormatARGB32;
    std::vector<uint8_t> unpacked(unpack ? static_cast<size_t>(pw) * kChannels : 0);
    std::vector<uint8_t> padded(whole ? 0 : static_cast<size_t>(columns) * kChannels);
    // The overlap of the columns read with the picture's, in the picture's columns.
    const int from = std::clamp(firstColumn - source.left, 0, pw);
    const int to = std::clamp(firstColumn + columns - source.left, from, pw);
    // Source row r's pixels from column firstColumn on: the picture's own row or a copy of it.
    const auto rowFrom = [&](int r) -> const uint8_t* {
        const int y = r - source.top;
        if (!whole && (y < 0 || y >= ph)) {
            std::fill(padded.begin(), padded.end(), uint8_t{0});
            return padded.data();
        }
        const uint8_t* in = picture->GetLine(y);
        if (unpack) {
            TBaseUDetail::UnpackRow(*picture, y, unpacked.data());
            in = unpacked.data();
        }
        if (whole) {
            return in + static_cast<size_t>(firstColumn) * kChannels;
        }
        std::fill(padded.begin(), padded.end(), uint8_t{0});
        if (to > from) {
            std::memcpy(padded.data() + static_cast<size_t>(from + source.left - firstColumn) * kChannels,
                        in + static_cast<size_t>(from) * kChannels, static_cast<size_t>(to - from) * kChannels);
        }
        return padded.data();
    };
    std::vector<uint8_t> wide(acrossRow * static_cast<size_t>(rows));
    std::vector<uint32_t> sums(acrossRow);
    for (int r = 0; r < rows; ++r) {
        uint8_t* wideRow = wide.data() + static_cast<size_t>(r) * acrossRow;
        const uint8_t* in = rowFrom(firstRow + r);
        if (fullWidth == sw) {
            std::memcpy(wideRow, in, acrossRow);
            continue;
        }
        ResampleRow(in, firstColumn, across, acrossDivide, left, dw, sums.data(), wideRow);
    }
    std::vector<uint8_t> row(acrossRow);
    for (int y = 0; y < dh; ++y) {
        const auto o = static_cast<size_t>(top + y);
        if (fullHeight == sh) {
            TBaseUDetail::PackRow(*destination, y, wide.data() + (o - static_cast<size_t>(firstRow)) * acrossRow);
            continue;
        }
        std::fill(sums.begin(), sums.end(), 0u);
        for (size_t t = down.first[o]; t < down.first[o + 1]; ++t) {
            AddWeightedRow(sums.data(),
                           wide.data() + static_cast<size_t>(down.taps[t].index - firstRow) * acrossRow,
                           acrossRow, down.taps[t].weight);
        }
        downDivide.Row(sums.data(), row.data(), acrossRow);
        TBaseUDetail::PackRow(*destination, y, row.data());
    }
    return true;
}

bool TEffectImage::Resize(TImage* image, int width, int height) {
    if (!Usable(image) || width <= 0 || height <= 0) {
        return false;
    }
    const TPixelFormat format =
        image->GetPixelFormat() == TPixelFormatIndex8 ? TPixelFormatRGB24 : image->GetPixelFormat();
    TImage resized;
    if (!resized.Create(width, height, format) || !Resize(&resized, image)) {
        return false;
    }
    image->TakePicture(resized);
    return true;
}

bool TEffectImage::ConvertDepth(TImage* image, int bitCount) {
    if (!Usable(image) || (bitCount != 24 && bitCount != 32)) {
        return false;
    }
    const TPixelFormat target = bitCount == 24 ? TPixelFormatRGB24 : TPixelFormatARGB32;
    if (image->GetPixelFormat() == target) {
        return true;
    }
    TImage converted;
    if (!TBaseUDetail::ConvertCopy(*image, target, converted)) {
        return false;
    }
    image->TakePicture(converted);
    return true;
}

bool TEffectImage::RotateLeft90(TImage* image) {
    return Rotate(image, Turn::Left);
}

bool TEffectImage::RotateRight90(TImage* image) {
    return Rotate(image, Turn::Right);
}

bool TEffectImage::RotateRight180(TImage* image) {
    return Rotate(image, Turn::Half);
}

bool TEffectImage::Blur(TImage* image, int width, int height) {
    if (!Usable(image) || image->GetPixelFormat() == TPixelFormatIndex8 || width < 1 || height < 1 ||
        width > 255 || height > 255 || width % 2 == 0 || height % 2 == 0) {
        return false;
    }
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const int rx = width / 2;
    const int ry = height / 2;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Horizontal pass: per pixel the box sums of alpha and of alpha-weighted colour.
    std::vector<uint32_t> across(count * kChannels);
    std::vector<uint8_t> row(static_cast<size_t>(w) * kChannels);
    for (int y = 0; y < h; ++y) {
        TBaseUDetail::UnpackRow(*image, y, row.data());
        uint32_t* sums = across.data() + static_cast<size_t>(y) * w * kChannels;
        for (int x = 0; x < w; ++x) {
            uint32_t a = 0;
            uint32_t c[3] = {0, 0, 0};
            for (int k = x - rx; k <= x + rx; ++k) {
                const uint8_t* p = row.data() + static_cast<size_t>(std::clamp(k, 0, w - 1)) * kChannels;
                a += p[3];
                for (int i = 0; i < 3; ++i) {
                    c[i] += p[i] * uint32_t{p[3]};
                }
            }
            uint32_t* out = sums + static_cast<size_t>(x) * kChannels;
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out[3] = a;
        }
    }
    // Vertical pass over the sums, then back to pixels.
    const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint64_t total[kChannels] = {0, 0, 0, 0};
            for (int k = y - ry; k <= y + ry; ++k) {
                const uint32_t* p =
                    across.data() +
                    (static_cast<size_t>(std::clamp(k, 0, h - 1)) * w + static_cast<size_t>(x)) * kChannels;
                for (int i = 0; i < kChannels; ++i) {
                    total[i] += p[i];
                }
            }
            uint8_t* out = row.data() + static_cast<size_t>(x) * kChannels;
            const uint64_t a = total[3];
            for (int i = 0; i < 3; ++i) {
                out[i] = a == 0 ? 0 : static_cast<uint8_t>((total[i] + a / 2) / a);
            }
            out[3] = static_cast<uint8_t>((a + area / 2) / area);
        }
        TBaseUDetail::PackRow(*image, y, row.data());
    }
    return true;
}
