// What the tests of ptGlint share: integer-made pictures, an effect prepared with two of them on a
// frame clock, and running a kernel in one band or in the engine's four.
#pragma once

#include "GlintTransition.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Velmora::Glint::Testing {

enum class Pattern { Outgoing, Incoming };

// Opaque 32-bit pictures whose every pixel follows from its position.
inline std::unique_ptr<TImage> MakePicture(int width, int height, Pattern pattern) {
    auto picture = std::make_unique<TImage>();
    EXPECT_TRUE(picture->Create(width, height, 32));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->GetLine(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 4 * x;
            if (pattern == Pattern::Outgoing) {
                p[0] = static_cast<uint8_t>(x * 7 + y * 3);
                p[1] = static_cast<uint8_t>((x ^ y) + 40);
                p[2] = static_cast<uint8_t>(((x / 16 + y / 16) & 1) != 0 ? 220 : 30);
            } else {
                p[0] = static_cast<uint8_t>(255 - y);
                p[1] = static_cast<uint8_t>((x * y) >> 5);
                p[2] = static_cast<uint8_t>(x + 2 * y);
            }
            p[3] = 255;
        }
    }
    return picture;
}

inline uint32_t PixelOf(const TImage& picture, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, picture.GetLine(y) + 4 * x, 4);
    return value;
}

// FNV-1a over the picture's 8-byte words (its size is a multiple of 4: a last half word is padded).
inline uint64_t Checksum(const TImage& picture) {
    uint64_t hash = 1469598103934665603ull;
    const size_t size = picture.GetSize();
    for (size_t i = 0; i < size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, picture.GetBits() + i, std::min<size_t>(8, size - i));
        hash = (hash ^ word) * 1099511628211ull;
    }
    return hash;
}

struct PreparedEffect {
    std::unique_ptr<TransitionBase> effect;
    std::unique_ptr<TImage> outgoing;
};

// Effect `index` prepared at width x height on the frame clock (1000 ms at 29.97), given the two
// pictures (SetFrom, then SetTo).
inline PreparedEffect Prepare(int index, int width, int height) {
    PreparedEffect prepared;
    prepared.effect.reset(kGlintEffects[index].factory());
    EXPECT_NE(prepared.effect, nullptr);
    if (prepared.effect == nullptr) {
        return prepared;
    }
    EXPECT_EQ(prepared.effect->Prepare(width, height, nullptr), 0);
    prepared.effect->UseNoTimeKeeper(1000, 2997);
    prepared.outgoing = MakePicture(width, height, Pattern::Outgoing);
    prepared.effect->SetFrom(prepared.outgoing.get(), nullptr);
    prepared.effect->SetTo(MakePicture(width, height, Pattern::Incoming).release(), nullptr);
    return prepared;
}

// Render at `position` thousandths into `target`; the result of Render.
inline int RenderAt(TransitionBase& effect, TImage& target, uint32_t position) {
    EXPECT_TRUE(effect.GetTimeKeeper()->Seek(position));
    UpdateRectList updates;
    return effect.Render(&target, nullptr, nullptr, &updates);
}

// A kernel run over the whole target as one band on the calling thread.
template <class Kernel> int RunInOneBand(Kernel& kernel, const SeImageDesc& target) {
    const RECT all{0, 0, target.width, target.height};
    int result = kernel.Setup(&all);
    if (result == 0) {
        result = kernel.RenderBand(&all);
    }
    kernel.Cleanup(&all);
    return result;
}

} // namespace Velmora::Glint::Testing
