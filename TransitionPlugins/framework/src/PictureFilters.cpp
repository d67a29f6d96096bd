// The shared picture filters.
#include "TransitionFramework/PictureFilters.h"

#include "TBaseU/TImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmora {

int PixelBytes(const TImage& picture) {
    switch (picture.GetPixelFormat()) {
    case TPixelFormatRGB24:
        return 3;
    case TPixelFormatARGB32:
        return 4;
    default:
        return 0;
    }
}

void FlipUpsideDown(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int height = picture->GetHeight();
    const auto rowBytes = static_cast<size_t>(picture->GetWidthBytes());
    std::vector<uint8_t> row(rowBytes);
    for (int i = 0; i < height / 2; ++i) {
        uint8_t* top = picture->GetLine(i);
        uint8_t* bottom = picture->GetLine(height - 1 - i);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
}

void MirrorLeftRight(TImage* picture) {
    if (picture == nullptr || !picture->IsValid()) {
        return;
    }
    const int bytes = PixelBytes(*picture);
    if (bytes == 0) {
        return;
    }
    const int width = picture->GetWidth();
    for (int y = 0; y < picture->GetHeight(); ++y) {
        uint8_t* line = picture->GetLine(y);
        for (int j = 0; j < width / 2; ++j) {
            std::swap_ranges(line + j * bytes, line + (j + 1) * bytes, line + (width - 1 - j) * bytes);
        }
    }
}

void AverageImages(TImage& out, const TImage& a, const TImage& b) {
    out.Destroy();
    if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetPixelFormat() != b.GetPixelFormat()) {
        return;
    }
    const int bytes = a.GetBitCount() / 8;
    if (bytes < 3 || !out.Create(a.GetWidth(), a.GetHeight(), a.GetPixelFormat())) {
        out.Destroy();
        return;
    }
    const int width = a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y) {
        const uint8_t* left = a.GetLine(y);
        const uint8_t* right = b.GetLine(y);
        uint8_t* target = out.GetLine(y);
        if (bytes == 3) {
            const auto rowBytes = static_cast<size_t>(width) * 3;
            for (size_t i = 0; i < rowBytes; ++i) {
                target[i] = static_cast<uint8_t>((left[i] + right[i]) >> 1);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int at = x * bytes;
            for (int k = 0; k < 3; ++k) {
                target[at + k] = static_cast<uint8_t>((left[at + k] + right[at + k]) >> 1);
            }
            for (int k = 3; k < bytes; ++k) {
                target[at + k] = left[at + k];
            }
        }
    }
}

} // namespace Velmora
