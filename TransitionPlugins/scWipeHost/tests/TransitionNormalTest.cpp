// The built-in cut: whatever the moment, the incoming picture as SetTo fitted it.
#include "TransitionNormal.h"

#include "ScWipeHostFixture.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora {
namespace {

// Drives TransitionNormal directly in the order Prepare, then SetFrom or SetTo, then Render or
// RenderLast, and checks single pixels of the result. Solid supplies the opaque one-colour
// pictures. Ownership differs between the two setters: SetTo receives a released pointer and takes
// the picture over, while SetFrom only borrows the caller's.
std::unique_ptr<TImage> Solid(int width, int height, uint32_t rgb) {
    auto picture = std::make_unique<TImage>();
    // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this function must
    // return a picture.
    EXPECT_TRUE(picture->Create(width, height, 32));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = 0xFF000000 | rgb;
            std::memcpy(picture->GetLine(y) + x * 4, &pixel, 4);
        }
    }
    return picture;
}

TEST(BuiltInCut, EveryMomentAndTheLastShowTheFittedIncomingPicture) {
    TransitionNormal cut;
    EXPECT_EQ(cut.GetId(), 0x4C4D4F4Eu);
    EXPECT_EQ(cut.GetDuration(), 1000);
    DummyParameter param;
    EXPECT_EQ(cut.Prepare(64, 48, &param), 0);
    TImage target;
    ASSERT_TRUE(target.Create(64, 48, 32));
    UpdateRectList updates;
    EXPECT_EQ(cut.Render(&target, &param, nullptr, &updates), 0);
    EXPECT_TRUE(IsBlack(target)) << "before SetTo the picture is zero bytes";

    cut.SetTo(Solid(32, 12, 0x3366CC).release(), &param); // 4:1 fitted with bands above and below
    cut.UseNoTimeKeeper(1000, 2997);
    // The start, middle and end of the 1000 ms duration must look alike: row 24 lies in the
    // picture, row 2 in the upper band.
    for (uint32_t ms : {0u, 500u, 1000u}) {
        cut.GetTimeKeeper()->Seek(ms);
        ASSERT_EQ(cut.Render(&target, &param, nullptr, &updates), 0);
        EXPECT_EQ(ColourAt(target, 32, 24), 0x3366CCu) << ms;
        EXPECT_EQ(ColourAt(target, 32, 2), 0u) << ms;
    }
    TImage last;
    ASSERT_TRUE(last.Create(64, 48, 32));
    EXPECT_EQ(cut.RenderLast(&last, &param, nullptr, &updates), 0);
    // target still holds the frame of the loop's last pass, so RenderLast must match it byte for
    // byte.
    EXPECT_EQ(std::memcmp(last.GetBits(), target.GetBits(), target.GetSize()), 0);
}

TEST(BuiltInCut, AClipIsReportedButTheWholePictureCopied) {
    TransitionNormal cut;
    DummyParameter param;
    cut.Prepare(64, 48, &param);
    cut.SetTo(Solid(64, 48, 0x102030).release(), &param);
    const RECT clip{10, 10, 20, 20};
    // The list starts with a stale rectangle, so a size of 1 after Render shows that the clip
    // replaces the old content and is not appended.
    UpdateRectList updates{RECT{1, 2, 3, 4}};
    TImage target;
    ASSERT_TRUE(target.Create(64, 48, 32));
    cut.Render(&target, &param, &clip, &updates);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].left, 10);
    EXPECT_EQ(updates[0].top, 10);
    EXPECT_EQ(updates[0].right, 20);
    EXPECT_EQ(updates[0].bottom, 20);
    // Pixel (0, 0) lies outside the clip and is still painted: Render uses the clip for its report
    // only.
    EXPECT_EQ(ColourAt(target, 0, 0), 0x102030u);

    TImage clipped;
    ASSERT_TRUE(clipped.Create(64, 48, 32));
    EXPECT_EQ(cut.Reserved(&clipped, &param, &clip, &updates), 0) << "Reserved is RenderLast here";
    // Here the clip does limit the copy: column 15 is inside 10 to 20, column 25 is outside and
    // stays 0.
    EXPECT_EQ(ColourAt(clipped, 15, 15), 0x102030u);
    EXPECT_EQ(ColourAt(clipped, 25, 15), 0u);
    ASSERT_EQ(updates.size(), 1u);
}

TEST(BuiltInCut, SetFromOfAnotherSizeOrDepthCopiesOnlyTheOverlap) {
    TransitionNormal cut;
    DummyParameter param;
    cut.Prepare(64, 48, &param);
    // A 100 x 20 picture over the prepared 64 x 48 overlaps in 64 x 20, so (63, 19) is the last
    // pixel copied.
    auto larger = Solid(100, 20, 0x445566);
    cut.SetFrom(larger.get(), &param);
    EXPECT_EQ(ColourAt(*cut.GetOutgoing(), 63, 19), 0x445566u);
    EXPECT_EQ(ColourAt(*cut.GetOutgoing(), 63, 20), 0u);
    TImage narrow;
    ASSERT_TRUE(narrow.Create(8, 60, 24));
    cut.SetFrom(&narrow, &param);
    EXPECT_EQ(ColourAt(*cut.GetOutgoing(), 7, 47), 0u);
    // Column 8 is just past the 8-pixel-wide second picture and keeps the first one's colour,
    // because SetFrom does not clear what it leaves uncovered.
    EXPECT_EQ(ColourAt(*cut.GetOutgoing(), 8, 0), 0x445566u);
    cut.SetFrom(nullptr, &param);
    EXPECT_NE(larger->GetBits(), nullptr) << "the caller keeps its picture";

    TransitionNormal bare; // nothing prepared: calls do no harm
    bare.SetFrom(larger.get(), &param);
    bare.SetTo(Solid(4, 4, 1).release(), &param);
    EXPECT_EQ(bare.Render(nullptr, &param, nullptr, nullptr), 0);
}

} // namespace
} // namespace Velmora
