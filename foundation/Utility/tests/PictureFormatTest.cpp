// LMovieBitRates, LResolutionSet and its constants, LAspectRatio and LRect.
#include "Utility/LAspectRatio.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LRect.h"
#include "Utility/LResolutionSet.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

struct SystemRateCase {
    uint32_t video;
    uint32_t audio;
    uint32_t system;
};

class SystemBitRate : public ::testing::TestWithParam<SystemRateCase> {};

// The streams are scaled by 2048 / 2018 for the pack overhead, 400000 is added and the sum is cut
// to whole Mbit/s, so the step up comes at .6 and not at .5. For 7000000 + 192000 the scaled sum
// is 7298917, and 7698917 cuts to 7000000.
TEST_P(SystemBitRate, AddsThePackOverheadAndRoundsAtSixTenths) {
    const SystemRateCase& c = GetParam();
    const LMovieBitRates rates(c.video, c.audio);
    EXPECT_EQ(rates.GetSystemBitRate(), c.system);
}

// 8508638 + 400000 cuts to 8 Mbit/s; 8675076 + 400000 to 9 Mbit/s.
INSTANTIATE_TEST_SUITE_P(Table, SystemBitRate,
                         ::testing::Values(SystemRateCase{8000000, 384000, 8000000},
                                           SystemRateCase{8100000, 448000, 9000000},
                                           SystemRateCase{7000000, 192000, 7000000}, SystemRateCase{0, 0, 0},
                                           SystemRateCase{5517000, 0, 5000000},   // 5599016: below 0.6
                                           SystemRateCase{5518000, 0, 6000000})); // 5600031: above 0.6

// Setters cut to a multiple of 400: 5000399 is one short of 5000400, so it drops to 12500 * 400 =
// 5000000, and 384399 drops to 960 * 400 = 384000. A rate given to the constructor keeps its last
// digits, so the two ways of setting a rate are not interchangeable.
TEST(LMovieBitRates, SettersRoundDownToFourHundredButTheConstructorDoesNot) {
    EXPECT_EQ(LMovieBitRates(5000399, 0).GetVideoBitRate(), 5000399u);
    LMovieBitRates rates;
    rates.SetVideoBitRate(5000399);
    rates.SetAudioBitRate(384399);
    EXPECT_EQ(rates.GetVideoBitRate(), 5000000u);
    EXPECT_EQ(rates.GetAudioBitRate(), 384000u);
}

TEST(LMovieBitRates, DerivesOneStreamFromTheSystemRate) {
    LMovieBitRates rates(0, 384000);
    rates.SetVideoBitRateFromSystem(9000000);
    // The audio share 384000 * 2048 / 2018 = 389708 leaves 8610292; scaled back by 2018 / 2048
    // that is 8484164, and the cut to 400 gives 8484000.
    EXPECT_EQ(rates.GetVideoBitRate(), 8484000u);
    rates.SetAudioBitRateFromSystem(9000000);
    // The video share 8484000 * 2048 / 2018 = 8610124 leaves 389876, scaled 384164, rounded 384000.
    EXPECT_EQ(rates.GetAudioBitRate(), 384000u);
    // Our choice where the other stream alone needs more than the system rate: nothing is left.
    rates.SetVideoBitRateFromSystem(100000);
    // Audio alone would take 389708 out of 100000, and a plain unsigned subtraction would wrap to
    // a huge rate, so the result is held at 0.
    EXPECT_EQ(rates.GetVideoBitRate(), 0u);
}

// The first read fills the cache, and a later read would repeat the previous answer if a setter
// left the cache alone. The two plain setters are checked as a pair, the two FromSystem setters
// one by one.
TEST(LMovieBitRates, EverySetterInvalidatesTheCachedSystemRate) {
    LMovieBitRates rates(8000000, 384000);
    ASSERT_EQ(rates.GetSystemBitRate(), 8000000u);
    rates.SetVideoBitRate(8100000);
    rates.SetAudioBitRate(448000);
    EXPECT_EQ(rates.GetSystemBitRate(), 9000000u);
    rates.SetVideoBitRateFromSystem(7000000);
    // With 448000 of audio the derived video rate is 6449200; both together scale to 6999735,
    // which cuts back to 7000000 after the 400000 is added.
    EXPECT_EQ(rates.GetSystemBitRate(), 7000000u);
    rates.SetAudioBitRateFromSystem(8000000);
    EXPECT_EQ(rates.GetSystemBitRate(), 8000000u);
    // A copy carries the cache with it.
    LMovieBitRates copy;
    copy = rates;
    EXPECT_EQ(copy.GetSystemBitRate(), 8000000u);
}

// Rates are in hundredths of a frame per second, 29.97 and 25. The system is kept as given, even
// the out-of-range 7, but a system that is neither NTSC nor PAL gives rate 0.
TEST(LResolutionSet, DerivesTheFrameRateFromTheVideoSystem) {
    const struct {
        VIDEO_SYSTEM system;
        uint32_t rate;
    } cases[] = {{VS_NTSC, 2997}, {VS_PAL, 2500}, {VS_UNKNOWN, 0}, {static_cast<VIDEO_SYSTEM>(7), 0}};
    for (const auto& c : cases) {
        const LResolutionSet format(720, 480, LAspectRatio::Normal, true, c.system, true);
        EXPECT_EQ(format.GetFrameRate(), c.rate);
        EXPECT_EQ(format.GetVideoSystem(), c.system);
    }
    // The target starts at PAL's 2500, so 2997 shows that assignment brings the source's frame
    // rate along.
    LResolutionSet copy = LResolutionSet::MPEG1_PAL_NORMAL;
    copy = LResolutionSet::HDV_1080i_60;
    EXPECT_EQ(copy.GetFrameRate(), 2997u);
}

TEST(LResolutionSet, ConstantsHoldTheirFormats) {
    const struct {
        const LResolutionSet& format;
        uint32_t width, height;
        bool wide, interlace;
        VIDEO_SYSTEM system;
        bool mpeg2;
    } cases[] = {
        {LResolutionSet::CORVANNE_DVD_MENU_RESOLUTION, 768, 576, false, true, VS_UNKNOWN, true},
        {LResolutionSet::HDV_1080i_60, 1440, 1080, true, true, VS_NTSC, true},
        {LResolutionSet::HDV_1080i_50, 1440, 1080, true, true, VS_PAL, true},
        {LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 720, 480, false, true, VS_NTSC, true},
        {LResolutionSet::MPEG2_NTSC_CROPPED_NORMAL, 704, 480, false, true, VS_NTSC, true},
        {LResolutionSet::MPEG2_NTSC_HALF_D1_NORMAL, 352, 480, false, true, VS_NTSC, true},
        {LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL, 352, 240, false, false, VS_NTSC, true},
        {LResolutionSet::MPEG2_NTSC_FULL_WIDE, 720, 480, true, true, VS_NTSC, true},
        {LResolutionSet::MPEG2_NTSC_CROPPED_WIDE, 704, 480, true, true, VS_NTSC, true},
        {LResolutionSet::MPEG2_PAL_FULL_NORMAL, 720, 576, false, true, VS_PAL, true},
        {LResolutionSet::MPEG2_PAL_CROPPED_NORMAL, 704, 576, false, true, VS_PAL, true},
        {LResolutionSet::MPEG2_PAL_HALF_D1_NORMAL, 352, 576, false, true, VS_PAL, true},
        {LResolutionSet::MPEG2_PAL_PROGRESSIVE_SIF_NORMAL, 352, 288, false, false, VS_PAL, true},
        {LResolutionSet::MPEG2_PAL_FULL_WIDE, 720, 576, true, true, VS_PAL, true},
        {LResolutionSet::MPEG2_PAL_CROPPED_WIDE, 704, 576, true, true, VS_PAL, true},
        {LResolutionSet::MPEG1_NTSC_NORMAL, 352, 240, false, false, VS_NTSC, false},
        {LResolutionSet::MPEG1_PAL_NORMAL, 352, 288, false, false, VS_PAL, false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure. Wide and normal formats of one size and system print the
        // same text, so the message alone does not tell 720x480 wide from 720x480 normal.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " system " << c.system);
        EXPECT_EQ(c.format.GetWidth(), c.width);
        EXPECT_EQ(c.format.GetHeight(), c.height);
        EXPECT_EQ(c.format.GetAspectRatio().IsWide(), c.wide);
        EXPECT_EQ(c.format.GetAspectRatio().IsNormal(), !c.wide);
        EXPECT_EQ(c.format.CanUseInterlace(), c.interlace);
        EXPECT_EQ(c.format.GetVideoSystem(), c.system);
        EXPECT_EQ(c.format.GetFrameRate(), c.system == VS_NTSC ? 2997u : c.system == VS_PAL ? 2500u : 0u);
        EXPECT_EQ(c.format.IsMpeg2(), c.mpeg2);
    }
}

// The two parts are compared as they stand, with no reduction to lowest terms: 32:18 is the same
// shape as 16:9 and is still not wide.
TEST(LAspectRatio, ComparesBothPartsExactly) {
    EXPECT_TRUE(LAspectRatio(16, 9).IsWide());
    EXPECT_FALSE(LAspectRatio(32, 18).IsWide());
    EXPECT_TRUE(LAspectRatio(4, 3).IsNormal());
    EXPECT_FALSE(LAspectRatio(8, 6).IsNormal());
    EXPECT_TRUE(LAspectRatio(8, 6) != LAspectRatio::Normal);
    EXPECT_EQ(LAspectRatio::Wide.GetHorizontal(), 16);
    EXPECT_EQ(LAspectRatio::Wide.GetVertical(), 9);
}

// The four-number form takes position and size, so right = 10 + 30 and bottom = 20 + 40; a RECT
// passes the four edges directly.
TEST(LRect, BuildsFromPositionAndSizeAndNormalizes) {
    const LRect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.GetRect().left, 10);
    EXPECT_EQ(rect.GetRect().top, 20);
    EXPECT_EQ(rect.GetRect().right, 40);
    EXPECT_EQ(rect.GetRect().bottom, 60);

    LRect swapped;
    EXPECT_EQ(swapped.GetRect().right, 0);
    swapped.SetRect(RECT{50, 70, 10, 30});
    swapped.NormalizeRect();
    EXPECT_EQ(swapped.GetRect().left, 10);
    EXPECT_EQ(swapped.GetRect().right, 50);
    EXPECT_EQ(swapped.GetRect().top, 30);
    EXPECT_EQ(swapped.GetRect().bottom, 70);

    // A negative size leaves the edges reversed until normalized.
    LRect negative;
    // Right becomes 10 - 5 = 5, left of the left edge; normalizing swaps the two and the width
    // turns positive.
    negative.SetRect(10, 10, -5, 5);
    EXPECT_EQ(negative.GetRect().right, 5);
    negative.NormalizeRect();
    EXPECT_EQ(negative.GetRect().left, 5);
    EXPECT_EQ(negative.GetRect().right, 10);
}

} // namespace
