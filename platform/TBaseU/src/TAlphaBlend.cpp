// TAlphaBlend: per-pixel alpha blending and block copies, row by row.
#include "TBaseU/TAlphaBlend.h"

#include "StraightAlpha.h"
#include "TBaseU/TImage.h"

#include <bit>
#include <cstring>
#include <vector>

using TBaseUDetail::ClipBlock;
using TBaseUDetail::ClippedBlock;
using TBaseUDetail::MixBytes;

namespace {

int PixelBytes(const TImage& image) {
    const int bits = image.GetBitCount();
    return bits == 24 || bits == 32 ? bits / 8 : 0;
}

// The colours of `width` (at least one) 32-bit pixels into 24-bit ones. A whole pixel is moved at a
// time: its alpha byte lands where the next pixel's colour is written just after, so only the last
// pixel is moved byte by byte.
TBASEU_ROW_LOOP void CopyOpaqueRow(uint8_t* out, const uint8_t* in, size_t width) {
    for (size_t i = 0; i + 1 < width; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, in + 4 * i, 4);
        std::memcpy(out + 3 * i, &pixel, 4);
    }
    const size_t last = width - 1;
    out[3 * last] = in[4 * last];
    out[3 * last + 1] = in[4 * last + 1];
    out[3 * last + 2] = in[4 * last + 2];
}

// `width` (at least one) 32-bit pixels blended by their own alpha times k / 255 onto 24-bit ones: the
// colours and alphas are first laid out byte for byte, then mixed in 16-bit lanes. Mix at alpha 0 keeps
// a byte and at 255 gives the source's, so no pixel needs a case of its own.
TBASEU_ROW_LOOP void BlendArgbPixels(uint8_t* out, const uint8_t* in, size_t width, unsigned k) {
    thread_local std::vector<uint8_t> alphas;
    thread_local std::vector<uint8_t> colours;
    thread_local std::vector<uint8_t> weights;
    alphas.resize(width);
    uint8_t* __restrict alpha = alphas.data();
    unsigned highest = 0;
    for (size_t i = 0; i < width; ++i) {
        // in[3] x k / 255, exactly: the product stays below 65535.
        const uint8_t a = TBaseUDetail::Divide255(static_cast<uint32_t>(in[4 * i + 3]) * k);
        highest = a > highest ? a : highest;
        alpha[i] = a;
    }
    if (highest == 0) {
        return;
    }
    colours.resize(width * 3);
    weights.resize(width * 3);
    uint8_t* __restrict colour = colours.data();
    uint8_t* __restrict weight = weights.data();
    for (size_t i = 0; i < width; ++i) {
        colour[3 * i] = in[4 * i];
        colour[3 * i + 1] = in[4 * i + 1];
        colour[3 * i + 2] = in[4 * i + 2];
        weight[3 * i] = alpha[i];
        weight[3 * i + 1] = alpha[i];
        weight[3 * i + 2] = alpha[i];
    }
    for (size_t j = 0; j < 3 * width; ++j) {
        const auto a = static_cast<uint16_t>(weight[j]);
        const auto t = static_cast<uint16_t>(colour[j] * a + out[j] * static_cast<uint16_t>(255 - a) + 127);
        out[j] = TBaseUDetail::Divide255(t);
    }
}

// A row of 32-bit pixels blended as BlendArgbPixels does, a block of pixels at a time looked at first:
// a block whose alphas are all 0 is left, and at k = 255 one whose alphas are all 255 is copied, before
// any alpha is worked out (a frame's clear middle, an opaque picture's rows). Neighbouring blocks of a
// kind are done together.
TBASEU_ROW_LOOP void BlendArgbRow(uint8_t* out, const uint8_t* in, size_t width, unsigned k) {
    constexpr size_t kBlock = 16;
    constexpr int kAlphaShift = std::endian::native == std::endian::little ? 24 : 0;
    enum class Kind { clear, opaque, mixed };
    Kind run = Kind::clear;
    size_t runStart = 0;
    const auto finish = [&](size_t end) {
        const size_t count = end - runStart;
        if (count == 0 || run == Kind::clear) {
            return;
        }
        if (run == Kind::opaque) {
            CopyOpaqueRow(out + 3 * runStart, in + 4 * runStart, count);
        } else {
            BlendArgbPixels(out + 3 * runStart, in + 4 * runStart, count, k);
        }
    };
    for (size_t start = 0; start < width; start += kBlock) {
        const size_t end = start + kBlock < width ? start + kBlock : width;
        uint32_t common = 0xFFFFFFFFu;
        uint32_t any = 0;
        for (size_t i = start; i < end; ++i) {
            uint32_t pixel;
            std::memcpy(&pixel, in + 4 * i, 4);
            common &= pixel;
            any |= pixel;
        }
        const Kind kind = ((any >> kAlphaShift) & 0xFFu) == 0                  ? Kind::clear
                          : k == 255 && ((common >> kAlphaShift) & 0xFFu) == 0xFFu ? Kind::opaque
                                                                                  : Kind::mixed;
        if (kind != run) {
            finish(start);
            run = kind;
            runStart = start;
        }
    }
    finish(width);
}

} // namespace

bool TAlphaBlend::BltAlpha(TImage* destination, int x, int y, int width, int height, const TImage* source,
                           int sourceX, int sourceY, int alpha) {
    if (destination == nullptr || source == nullptr || !destination->IsValid() || !source->IsValid() ||
        width < 0 || height < 0 || alpha < 0 || alpha > 255) {
        return false;
    }
    const int db = PixelBytes(*destination);
    const int sb = PixelBytes(*source);
    if (db == 0 || sb == 0) {
        return false;
    }
    ClippedBlock b{x, y, sourceX, sourceY, width, height};
    if (!ClipBlock(b, destination->GetWidth(), destination->GetHeight(), source->GetWidth(),
                   source->GetHeight())) {
        return true;
    }
    const auto k = static_cast<unsigned>(alpha);
    if (k == 0) {
        return true; // Mix at alpha 0 keeps every byte
    }
    for (int row = 0; row < b.height; ++row) {
        const uint8_t* in = source->GetLine(b.sourceY + row) + static_cast<size_t>(b.sourceX) * sb;
        uint8_t* out = destination->GetLine(b.y + row) + static_cast<size_t>(b.x) * db;
        if (sb == 3 && db == 3) {
            // One alpha for every byte of the row; at 255 Mix gives the source byte.
            if (k == 255) {
                std::memcpy(out, in, static_cast<size_t>(b.width) * 3);
            } else {
                MixBytes(out, in, static_cast<size_t>(b.width) * 3, k);
            }
            continue;
        }
        if (sb == 4 && db == 3) {
            BlendArgbRow(out, in, static_cast<size_t>(b.width), k);
            continue;
        }
        for (int i = 0; i < b.width; ++i, in += sb, out += db) {
            const unsigned a = sb == 4 ? in[3] * k / 255 : k;
            if (a == 0) {
                continue; // Mix at alpha 0 keeps the pixel
            }
            if (a == 255) {
                // Mix at alpha 255 gives the source's bytes (and 255 for a destination's alpha).
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                if (db == 4) {
                    out[3] = 255;
                }
                continue;
            }
            TBaseUDetail::MixPixel(out, db, in[0], in[1], in[2], a);
        }
    }
    return true;
}

bool TAlphaBlend::BlockCopy(TImage* destination, int x, int y, int width, int height, const TImage* source,
                            int sourceX, int sourceY) {
    if (destination == nullptr || source == nullptr || !destination->IsValid() || !source->IsValid() ||
        width < 0 || height < 0 || destination->GetPixelFormat() != source->GetPixelFormat() ||
        source->GetBitCount() % 8 != 0) {
        return false;
    }
    ClippedBlock b{x, y, sourceX, sourceY, width, height};
    if (!ClipBlock(b, destination->GetWidth(), destination->GetHeight(), source->GetWidth(),
                   source->GetHeight())) {
        return true;
    }
    const size_t bytes = static_cast<size_t>(source->GetBitCount() / 8);
    const size_t rowBytes = static_cast<size_t>(b.width) * bytes;
    // One picture onto itself: walk the rows against the direction of the move; memmove handles a row.
    const bool upward = destination == source && b.y > b.sourceY;
    for (int i = 0; i < b.height; ++i) {
        const int row = upward ? b.height - 1 - i : i;
        const uint8_t* in = source->GetLine(b.sourceY + row) + static_cast<size_t>(b.sourceX) * bytes;
        uint8_t* out = destination->GetLine(b.y + row) + static_cast<size_t>(b.x) * bytes;
        std::memmove(out, in, rowBytes);
    }
    return true;
}
