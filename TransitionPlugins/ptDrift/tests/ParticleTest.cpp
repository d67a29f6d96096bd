// The particle effects: the table and names, the pictures at progress 0, the frames on any number of
// workers, the pattern's own generator, and frames outside the passage.
#include "Particles.h"

#include "ptCommon/PtEffectLibrary.h"

#include "TBaseU/TCPUInfo.h"
#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

constexpr uint32_t kPart = 0x54524150;
constexpr uint32_t kPar2 = 0x32524150;
constexpr uint32_t kPar3 = 0x33524150;

uint32_t DriftPixel(const TImage& picture, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, picture.GetLine(y) + x * 4, 4);
    return value;
}

// A picture whose every pixel differs from its neighbours: colour from the position and `salt`, the
// fourth byte `alpha`.
std::unique_ptr<TImage> Pattern(int width, int height, uint32_t salt, uint32_t alpha) {
    auto picture = std::make_unique<TImage>();
    EXPECT_TRUE(picture->Create(width, height, 32));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t value = ((static_cast<uint32_t>(x * 37 + y * 11) + salt) & 0xFFFFFF) | alpha << 24;
            std::memcpy(picture->GetLine(y) + x * 4, &value, 4);
        }
    }
    return picture;
}

struct Drawn {
    int result = -1;
    std::unique_ptr<TImage> frame;
    std::unique_ptr<TImage> incoming; // the work picture A as RenderLast gives it
};

// One frame of `effect` between two pattern pictures at `ms` of a 1000 ms frame clock.
Drawn DrawAt(TransitionBase& effect, int width, int height, uint32_t ms, uint32_t outgoingAlpha = 0xFF,
             uint32_t incomingAlpha = 0xFF) {
    DummyParameter param;
    EXPECT_EQ(effect.Prepare(width, height, &param), 0);
    effect.UseNoTimeKeeper(1000, 2997);
    const std::unique_ptr<TImage> outgoing = Pattern(width, height, 0x102030, outgoingAlpha);
    effect.SetFrom(outgoing.get(), &param);
    effect.SetTo(Pattern(width, height, 0x807060, incomingAlpha).release(), &param);
    EXPECT_TRUE(effect.GetTimeKeeper()->Seek(ms));
    Drawn drawn;
    drawn.frame = std::make_unique<TImage>();
    drawn.incoming = std::make_unique<TImage>();
    EXPECT_TRUE(drawn.frame->Create(width, height, 32));
    EXPECT_TRUE(drawn.incoming->Create(width, height, 32));
    const RECT clip{0, 0, width, height};
    UpdateRectList updates;
    drawn.result = effect.Render(drawn.frame.get(), &param, &clip, &updates);
    effect.RenderLast(drawn.incoming.get(), &param, &clip, &updates);
    return drawn;
}

bool SameBytes(const TImage& a, const TImage& b) {
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetBits(), b.GetBits(), a.GetSize()) == 0;
}

TEST(Particles, TableGivesThreeEffectsWithIdsDurationsAndNames) {
    void* library = dlopen(PTDRIFT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<PtCreateFunction>(dlsym(library, "Create"));
    auto getName = reinterpret_cast<PtGetNameFunction>(dlsym(library, "GetName"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(getName, nullptr);
    struct Row {
        uint32_t id;
        int duration;
        const char* name;
    };
    const Row rows[] = {{kPart, 3000, "Explosion"}, {kPar2, 2000, "Carousel"}, {kPar3, 3000, "Implosion"}};
    for (int index = 0; index < 3; ++index) {
        TransitionBase* effect = create(index);
        ASSERT_NE(effect, nullptr) << index;
        EXPECT_EQ(effect->GetId(), rows[index].id) << index;
        EXPECT_EQ(effect->GetDuration(), rows[index].duration) << index;
        delete effect;
        char name[64] = {};
        EXPECT_EQ(getName(index, name, sizeof name), static_cast<int>(std::strlen(rows[index].name)));
        EXPECT_STREQ(name, rows[index].name);
    }
    EXPECT_EQ(create(3), nullptr);
    EXPECT_EQ(create(-1), nullptr);
    char name[8] = "x";
    EXPECT_EQ(getName(3, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    dlclose(library);
}

// At progress 0 the explosion and the carousel show the outgoing picture in 2 x 2 blocks, each in
// the colour of its top-left pixel made opaque, over the incoming picture; an odd width's last column
// and an odd height's last row, and a picture 1 wide, show the incoming picture.
TEST(Particles, ProgressZeroShowsTheOutgoingPictureInBlocksOverTheIncoming) {
    struct Case {
        int index;
        int width;
        int height;
    };
    const Case cases[] = {{0, 7, 5}, {1, 7, 5}, {0, 8, 4}, {1, 8, 4}, {0, 1, 6}, {1, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.index << ", " << c.width << " x " << c.height);
        std::unique_ptr<TransitionBase> effect(CreateParticleEffect(c.index, 2));
        const Drawn drawn = DrawAt(*effect, c.width, c.height, 0, 0x00);
        ASSERT_EQ(drawn.result, 1);
        const std::unique_ptr<TImage> outgoing = Pattern(c.width, c.height, 0x102030, 0x00);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool block = x < c.width / 2 * 2 && y < c.height / 2 * 2;
                const uint32_t expected = block ? DriftPixel(*outgoing, x & ~1, y & ~1) | 0xFF000000u
                                                : DriftPixel(*drawn.incoming, x, y);
                ASSERT_EQ(DriftPixel(*drawn.frame, x, y), expected) << x << ", " << y;
            }
        }
    }
}

// The implosion at progress 0 draws its particles with the fade byte 0: those of a colour whose fourth
// byte is 0 do not show, only the outgoing picture; at the end of its run they are the incoming picture.
TEST(Particles, ImplosionStartsOnTheOutgoingPictureAndEndsOnTheIncomingBlocks) {
    std::unique_ptr<TransitionBase> effect(CreateParticleEffect(2, 3));
    const Drawn first = DrawAt(*effect, 8, 6, 0, 0xFF, 0x00);
    ASSERT_EQ(first.result, 1);
    const std::unique_ptr<TImage> outgoing = Pattern(8, 6, 0x102030, 0xFF);
    EXPECT_TRUE(SameBytes(*first.frame, *outgoing));

    // 999 ms: t = 0.001, the particles nearly home and nearly opaque.
    const Drawn last = DrawAt(*effect, 8, 6, 999, 0xFF, 0xFF);
    ASSERT_EQ(last.result, 1);
    EXPECT_EQ(DriftPixel(*last.frame, 2, 2), DriftPixel(*last.incoming, 2, 2) | 0xFF000000u);
}

// A frame is the same whatever the number of workers, a remainder of particles included (10 particles
// on 3 workers draw particle 9), and whatever rounding mode the caller set.
TEST(Particles, AFrameIsTheSameOnOneOrManyWorkers) {
    const int counts[] = {3, 7, 16, TCPUInfo::GetThreadCount()};
    for (int index = 0; index < 3; ++index) {
        for (uint32_t ms : {0u, 250u, 600u}) {
            SCOPED_TRACE(testing::Message() << "effect " << index << " at " << ms << " ms");
            std::unique_ptr<TransitionBase> single(CreateParticleEffect(index, 1));
            const Drawn reference = DrawAt(*single, 66, 50, ms);
            ASSERT_EQ(reference.result, 1);
            for (int workers : counts) {
                std::unique_ptr<TransitionBase> effect(CreateParticleEffect(index, workers));
                const int mode = std::fegetround();
                std::fesetround(FE_TOWARDZERO);
                const Drawn drawn = DrawAt(*effect, 66, 50, ms);
                EXPECT_EQ(std::fegetround(), FE_TOWARDZERO) << "the caller's mode given back";
                std::fesetround(mode);
                EXPECT_TRUE(SameBytes(*drawn.frame, *reference.frame)) << workers << " workers";
            }
        }
    }
    std::unique_ptr<TransitionBase> three(CreateParticleEffect(0, 3));
    const Drawn drawn = DrawAt(*three, 10, 4, 0);
    const std::unique_ptr<TImage> outgoing = Pattern(10, 4, 0x102030, 0xFF);
    EXPECT_EQ(DriftPixel(*drawn.frame, 9, 3), DriftPixel(*outgoing, 8, 2)) << "particle 9";
}

// The pattern comes from the effect's own generator: two SetTo give the same particles, and the
// process's rand() sequence goes on as if nothing had drawn from it.
TEST(Particles, ThePatternIsTheEffectsOwnAndLeavesTheCallersRandAlone) {
    std::srand(1234);
    const int expected[] = {std::rand(), std::rand()};
    for (int index : {0, 2}) {
        auto* effect = static_cast<TransitionParticle*>(CreateParticleEffect(index, 2));
        std::srand(1234);
        DrawAt(*effect, 12, 10, 300);
        const std::vector<TransitionParticle::Particle> first = effect->Particles();
        DrawAt(*effect, 12, 10, 300);
        EXPECT_EQ(std::rand(), expected[0]);
        EXPECT_EQ(std::rand(), expected[1]);
        ASSERT_EQ(first.size(), 30u);
        EXPECT_EQ(std::memcmp(first.data(), effect->Particles().data(), first.size() * sizeof first[0]), 0);
        // Spread at random: neighbours' velocities differ by more than their 2 pixels' distance gives.
        int spread = 0;
        for (size_t n = 0; n + 1 < 6; ++n) {
            spread += first[n + 1].vx - first[n].vx != 2.0f * 0.078125f ? 1 : 0;
        }
        EXPECT_GT(spread, 0);
        delete effect;
    }
    auto* carousel = static_cast<TransitionParticle2*>(CreateParticleEffect(1, 2));
    DrawAt(*carousel, 12, 10, 300);
    for (const TransitionParticle2::Particle& particle : carousel->Particles()) {
        EXPECT_GE(particle.speed, 31);
        EXPECT_LE(particle.speed, 158);
        EXPECT_EQ(particle.active, 1);
    }
    delete carousel;
}

// Progress 1 lies outside the passage: 0, the target untouched; the particle effects move the picture
// in between.
TEST(Particles, ProgressOneDrawsNothingAndTheMiddleIsNeitherPicture) {
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        std::unique_ptr<TransitionBase> effect(CreateParticleEffect(index, 2));
        const Drawn end = DrawAt(*effect, 16, 12, 1000);
        EXPECT_EQ(end.result, 0);
        TImage zero;
        ASSERT_TRUE(zero.Create(16, 12, 32));
        EXPECT_TRUE(SameBytes(*end.frame, zero));

        const Drawn middle = DrawAt(*effect, 64, 48, 500);
        ASSERT_EQ(middle.result, 1);
        const std::unique_ptr<TImage> outgoing = Pattern(64, 48, 0x102030, 0xFF);
        EXPECT_FALSE(SameBytes(*middle.frame, *outgoing));
        EXPECT_FALSE(SameBytes(*middle.frame, *middle.incoming));
    }
}

} // namespace
} // namespace Velmora
