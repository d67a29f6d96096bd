// Cuts: time lookup, division rules, thumbnails times, titlers laid over and removed.
#include "StructCut.h"
#include "StructMediaUnit.h"
#include "StructTitlerTransitionUnit.h"
#include "TestDoubles.h"

#include "DiscLayout/DiscLayoutExceptions.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora::Testing {
namespace {

using Ms = std::pair<long long, long long>;

// Shared builders for the tests below. Each cut is made with a null parent and held by a
// unique_ptr or on the stack, so it belongs to no list, and a test can divide it or change its
// titler without touching another cut.
class CutTest : public ModelTest {
protected:
    // A cut of units from separate files, each starting at 0 ms.
    static std::unique_ptr<StructCut> cutOf(const std::vector<long long>& durationsMs) {
        auto cut = std::make_unique<StructCut>(nullptr);
        const char16_t* paths[] = {u"/m/a.mpg", u"/m/b.mpg", u"/m/c.mpg"};
        // The path index wraps after three, so a fourth duration would reuse the first file. The
        // sound path is the same for all units.
        for (size_t i = 0; i < durationsMs.size(); ++i) {
            // Sound gets the same span as the picture, so a test can check that both are cut at
            // the same place.
            cut->AddMediaUnitFromMedia(MakeVideo(paths[i % 3], 0, durationsMs[i]),
                                       MakeAudio(u"/m/a.wav", 0, durationsMs[i]));
        }
        return cut;
    }

    static long long durationMs(StructCut& cut) { return cut.GetDuration().GetMilliSec(); }

    // An opening titler of `titlerMs` followed by a movie of `movieMs`.
    static std::unique_ptr<StructCut> openingCut(long long titlerMs, long long movieMs) {
        auto cut = std::make_unique<StructCut>(nullptr);
        // The titler goes in first and becomes unit 0, which puts the movie at unit 1. Neither has
        // sound, so tests on this cut compare picture spans only.
        cut->AddTitlerTransitionUnit(OPENING_TITLER, LGuid(), LGuid(), MakeVideo(u"/m/t.mpg", 0, titlerMs),
                                     nullptr);
        cut->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, movieMs), nullptr);
        return cut;
    }
};

TEST_F(CutTest, MediaUnitByTimeFindsTheUnitWhoseEndLiesBeyond) {
    auto cut = cutOf({10000, 20000});
    // Starts at an index the two-unit cut does not have, so the 0 expected below can only come
    // from the lookup.
    unsigned index = 9;
    LVideoTime offset;
    cut->getMediaUnitByTime(LVideoTime(9960), index, offset);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(offset.GetMilliSec(), 9960);
    // A unit's end is exclusive: 10000 ms is the end of unit 0 and already belongs to unit 1, at
    // offset 0.
    cut->getMediaUnitByTime(LVideoTime(10000), index, offset);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(offset.GetFrameIndex(), 0);
    // The same rule at the end of the cut: 10000 + 20000 = 30000 ms lies in no unit, so the lookup
    // throws instead of returning the last unit.
    expectThrowWith<IllegalArgumentException>(
        [&] { cut->getMediaUnitByTime(LVideoTime(30000), index, offset); },
        "StructCut::getMediaUnitByTime()");
}

// The expected outcome of a division, with one value for each exception type the test catches.
// None means that a second cut must come back.
enum class Refusal { None, IllegalArgument, IllegalState, TooShortUnit, TooShortCut };

// One row of the division table. The message is compared only when something is thrown and keptMs
// only when the division succeeds, so refusing rows carry 0 there. The name becomes part of the
// test name, so it must be unique and made of letters, digits or underscores.
struct DivideCase {
    const char* name;
    std::vector<long long> units;
    long long positionMs;
    // Force lets a too short start or end of the whole cut pass, but not a too short piece at a
    // boundary between units.
    bool force;
    Refusal refusal;
    const char* message;
    long long keptMs; // when divided
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const DivideCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds only the parameter interface, because CutTest already brings the GoogleTest base class;
// TestWithParam would bring it in a second time.
class DivideTest : public CutTest, public ::testing::WithParamInterface<DivideCase> {};

TEST_P(DivideTest, RefusesBeforeChangingAnything) {
    const DivideCase& c = GetParam();
    auto cut = cutOf(c.units);
    // Read before the call because Divide works in place: the cut keeps the front and the returned
    // cut holds the rest.
    const long long before = durationMs(*cut);
    const unsigned unitsBefore = cut->GetMediaUnitCount();
    std::unique_ptr<StructCut> rest;
    // Each handler checks that the row expected this kind of refusal and that the text names the
    // right function. An exception that matches no handler leaves the test body and is reported as
    // a failure.
    try {
        // Divide returns a raw pointer that the caller must delete. If it throws, rest stays null.
        rest.reset(cut->Divide(LVideoTime(c.positionMs), c.force));
        // Reached only when nothing was thrown, so a row that expects a refusal fails here instead
        // of passing unnoticed.
        EXPECT_EQ(c.refusal, Refusal::None);
    } catch (const IllegalArgumentException& e) {
        EXPECT_EQ(c.refusal, Refusal::IllegalArgument);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const IllegalStateException& e) {
        EXPECT_EQ(c.refusal, Refusal::IllegalState);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const TooShortMediaUnitDurationException& e) {
        EXPECT_EQ(c.refusal, Refusal::TooShortUnit);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const TooShortMediaDurationException& e) {
        EXPECT_EQ(c.refusal, Refusal::TooShortCut);
        EXPECT_STREQ(e.what(), c.message);
    }
    // A refusal must leave both length and unit count as they were. The early return is needed
    // because there is no second cut to look at.
    if (c.refusal != Refusal::None) {
        EXPECT_EQ(durationMs(*cut), before);
        EXPECT_EQ(cut->GetMediaUnitCount(), unitsBefore);
        return;
    }
    // Stops the test here if no cut came back, since the next lines dereference it.
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetParent(), nullptr);
    EXPECT_EQ(durationMs(*cut), c.keptMs);
    // No time may be lost or doubled: for insideUnit, 16000 ms kept and 14000 ms in the rest make
    // the 30000 ms from before.
    EXPECT_EQ(durationMs(*cut) + durationMs(*rest), before);
}

// The short rows all leave a piece of 480 ms. At 10480 it is the front of unit 1 and at 9520 the
// end of unit 0, both refused as a unit. At 29520 it is the whole second cut and at 480 the whole
// first one, refused as a cut unless forced. Position 0 is refused by Divide itself, while the end
// position fails in the time lookup, hence the different message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivideTest,
    ::testing::Values(
        DivideCase{"atUnitStart", {10000, 20000}, 10000, false, Refusal::None, "", 10000},
        DivideCase{"insideUnit", {10000, 20000}, 16000, false, Refusal::None, "", 16000},
        DivideCase{"shortFrontOfSecondUnit",
                   {10000, 20000},
                   10480,
                   false,
                   Refusal::TooShortUnit,
                   "StructCut::Divide()",
                   0},
        DivideCase{
            "shortFrontForced", {10000, 20000}, 10480, true, Refusal::TooShortUnit, "StructCut::Divide()", 0},
        DivideCase{"shortRestOfFirstUnit",
                   {10000, 20000},
                   9520,
                   false,
                   Refusal::TooShortUnit,
                   "StructCut::Divide()",
                   0},
        DivideCase{
            "shortEndOfCut", {10000, 20000}, 29520, false, Refusal::TooShortCut, "StructCut::Divide()", 0},
        DivideCase{"shortEndForced", {10000, 20000}, 29520, true, Refusal::None, "", 29520},
        DivideCase{
            "shortStartOfSingleUnit", {10000}, 480, false, Refusal::TooShortCut, "StructCut::Divide()", 0},
        DivideCase{"shortStartForced", {10000}, 480, true, Refusal::None, "", 480},
        DivideCase{"atZero", {10000}, 0, true, Refusal::IllegalArgument, "StructCut::Divide()", 0},
        DivideCase{
            "atEnd", {10000}, 10000, true, Refusal::IllegalArgument, "StructCut::getMediaUnitByTime()", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, DivisionMovesLaterUnitsAndResetsAThumbnailBeyondTheEnd) {
    auto cut = cutOf({10000, 10000, 10000});
    // Must be set before the division: 25 s is valid in the 30 s cut but lies beyond the 15 s that
    // remain.
    cut->SetThumbnailIndexTime(LVideoTime(25000));
    std::unique_ptr<StructCut> rest(cut->Divide(LVideoTime(15000), false));
    // Three units become two and two, because the unit that is split, from 10 s to 20 s, leaves a
    // part in each cut.
    EXPECT_EQ(cut->GetMediaUnitCount(), 2u);
    EXPECT_EQ(rest->GetMediaUnitCount(), 2u);
    EXPECT_EQ(SpanMs(cut->GetMediaUnit(1)->GetMediaItem()), Ms(0, 5000));
    // The rest of the split unit starts in the source where the kept part ends, at 5000 ms, so
    // playback would continue without a gap.
    EXPECT_EQ(SpanMs(rest->GetMediaUnit(0)->GetMediaItem()), Ms(5000, 10000));
    EXPECT_EQ(cut->GetThumbnailIndexTime().GetFrameIndex(), 0);
    // A unit that moves whole must also name the new cut as its parent.
    EXPECT_TRUE(rest->GetMediaUnit(1)->GetParent()->IsSameNode(rest.get()));
}

TEST_F(CutTest, ThumbnailTimeUpToTheDurationIsAccepted) {
    auto cut = cutOf({10000});
    // Clears the flag after the cut is built, so that the check below sees only the effect of
    // setting the thumbnail.
    cut->ClearModified();
    // Here the duration itself is allowed, unlike in the lookup by time, where the end is already
    // outside.
    cut->SetThumbnailIndexTime(LVideoTime(10000));
    EXPECT_TRUE(cut->IsModified());
    LVideoTime oneFrameMore;
    // Steps by one frame to get the smallest time beyond the limit.
    oneFrameMore.SetFrameIndex(LVideoTime(10000).GetFrameIndex() + 1);
    expectThrowWith<IllegalArgumentException>([&] { cut->SetThumbnailIndexTime(oneFrameMore); },
                                              "StructCut::SetThumbnailIndexTime()");
    LVideoTime source;
    // With the thumbnail at the end, the loop is 10000 - 10000 = 0 ms long, so there is no medium
    // to return.
    EXPECT_EQ(cut->GetThumbnailLoopMedia(LVideoTime(1000), source), nullptr);
}

TEST_F(CutTest, ThumbnailLoopStartsAtTheThumbnailAndWraps) {
    auto cut = cutOf({10000, 20000});
    cut->SetThumbnailIndexTime(LVideoTime(5000));
    LVideoTime source;
    // Loop of 25 s: 30 s of play is 5 s into the loop, 10 s into the cut: the start of unit 1.
    std::shared_ptr<ILAssetItem> item = cut->GetThumbnailLoopMedia(LVideoTime(30000), source);
    EXPECT_EQ(item, cut->GetMediaUnit(1)->GetMediaItem());
    EXPECT_EQ(source.GetFrameIndex(), 0);
    // A marker value, read back unadjusted, shows that a lookup at the end of the cut returns null
    // and leaves the output time alone.
    LVideoTime untouched(777);
    EXPECT_EQ(cut->GetMediaItemByTime(LVideoTime(30000), untouched), nullptr);
    EXPECT_EQ(untouched.GetUnadjustedMilliSec(), 777);
}

// A titler laid over the start of a chapter takes its duration off the chapter's front and gives it
// back when removed, whatever in-point the chapter had.
TEST_F(CutTest, TitlerSetOverCutsAndRemovedRestoresTheirInPoints) {
    // The second span matters: with an in-point of 0, resetting to 0 would look the same as
    // restoring the saved in-point.
    for (const Ms& span : {Ms(0, 60000), Ms(20000, 80000)}) {
        auto cut = std::make_unique<StructCut>(nullptr);
        cut->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", span.first, span.second),
                                   MakeAudio(u"/m/a.wav", span.first, span.second));
        StructTitlerTransitionUnit titler(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
        titler.SetMediaItem(MakeVideo(u"/m/title.mpg", 0, 5000));
        cut->SetTitler(titler);

        ASSERT_EQ(cut->GetTitlerType(), OVERWRAP_TITLER);
        // The checks go through the titler the cut reports, not through the local object passed to
        // SetTitler.
        auto* laid = dynamic_cast<StructTitlerTransitionUnit*>(cut->GetTitlerTransition());
        ASSERT_NE(laid, nullptr);
        // The titler is now unit 0 and the chapter unit 1. For the second span the chapter starts
        // at 20000 + 5000 = 25000 ms.
        EXPECT_EQ(SpanMs(cut->GetMediaUnit(1)->GetMediaItem()), Ms(span.first + 5000, span.second));
        EXPECT_EQ(SpanMs(cut->GetMediaUnit(1)->GetAudioItem()), Ms(span.first + 5000, span.second));
        // The chapter's own sound runs on under the titler, which takes over the 5 s of sound cut
        // from the front.
        EXPECT_EQ(SpanMs(laid->GetAudioItem()), Ms(span.first, span.first + 5000));
        EXPECT_EQ(laid->GetSavedVideoInPoint().GetMilliSec(), span.first);
        EXPECT_EQ(laid->GetSavedAudioInPoint().GetMilliSec(), span.first);
        EXPECT_EQ(SpanMs(laid->GetOverlappedUnit()->GetMediaItem()), span);
        // The total stays at 60000 ms: 5000 of titler and 55000 of chapter.
        EXPECT_EQ(durationMs(*cut), span.second - span.first);

        cut->RemoveTitlerTransition();
        // A type of -1 means that the cut has no titler.
        EXPECT_EQ(cut->GetTitlerType(), -1);
        ASSERT_EQ(cut->GetMediaUnitCount(), 1u);
        EXPECT_EQ(SpanMs(cut->GetMediaUnit(0)->GetMediaItem()), span);
        EXPECT_EQ(SpanMs(cut->GetMediaUnit(0)->GetAudioItem()), span);
    }
}

TEST_F(CutTest, TitlerNeedsAUnitAndATitlerAloneCannotLoseIt) {
    StructCut empty(nullptr);
    StructTitlerTransitionUnit titler(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
    titler.SetMediaItem(MakeVideo(u"/m/title.mpg", 0, 5000));
    expectThrowWith<IllegalStateException>([&] { empty.SetTitler(titler); }, "StructCut::SetTitler");
    empty.RemoveTitlerTransition(); // no titler: nothing happens

    StructCut opening(nullptr);
    opening.AddTitlerTransitionUnit(OPENING_TITLER, LGuid(), LGuid(), MakeVideo(u"/m/t.mpg", 0, 5000),
                                    nullptr);
    // The titler is the only unit, so removing it would leave the cut empty; this is refused and
    // the titler stays.
    expectThrowWith<IllegalStateException>([&] { opening.RemoveTitlerTransition(); },
                                           "StructCut::RemoveTitlerTransition()");
    EXPECT_EQ(opening.GetTitlerType(), OPENING_TITLER);
}

TEST_F(CutTest, CreatedTitlerSharesAMovieBackgroundOnly) {
    auto movie = cutOf({10000});
    std::unique_ptr<ILStructTitlerTransitionUnit> titler(
        movie->CreateTitlerTransition(OPENING_TITLER, LGuid(), LGuid()));
    // Compares pointers: the titler refers to the same media item as the first unit, not to a
    // copy. It has no parent yet, and the caller owns it.
    EXPECT_EQ(titler->GetBackgroundItem(), movie->GetMediaUnit(0)->GetMediaItem());
    EXPECT_EQ(titler->GetParent(), nullptr);
    EXPECT_EQ(titler->GetMediaItem(), nullptr);

    StructCut sound(nullptr);
    // Sound is put in the place of the main medium, so the unit has a medium but no movie, and the
    // new titler gets no background.
    sound.AddMediaUnitFromMedia(MakeAudio(u"/m/a.wav", 0, 1000), nullptr);
    std::unique_ptr<ILStructTitlerTransitionUnit> second(
        sound.CreateTitlerTransition(ENDROLL_TITLER, LGuid(), LGuid()));
    EXPECT_EQ(second->GetBackgroundItem(), nullptr);
}

// A forced division at a position inside the leading titler removes the titler and places the
// position again in what remains; it never works on the removed unit.
TEST_F(CutTest, ForcedDivideInsideALaidOverTitlerDividesTheRestoredMovie) {
    auto cut = std::make_unique<StructCut>(nullptr);
    cut->AddMediaUnitFromMedia(MakeVideo(u"/m/a.mpg", 0, 60000), MakeAudio(u"/m/a.wav", 0, 60000));
    StructTitlerTransitionUnit titler(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
    titler.SetMediaItem(MakeVideo(u"/m/title.mpg", 0, 5000));
    cut->SetTitler(titler);

    // Without force, a position inside the titler is refused and the titler is left in place.
    EXPECT_THROW(cut->Divide(LVideoTime(2000), false), IllegalStateException);
    EXPECT_EQ(cut->GetTitlerType(), OVERWRAP_TITLER);

    // Removal gives the chapter its 0 to 60000 ms back, and 2000 ms is then looked up in that: 2 s
    // stay and 58 s go to the rest.
    std::unique_ptr<StructCut> rest(cut->Divide(LVideoTime(2000), true));
    EXPECT_EQ(cut->GetTitlerType(), -1);
    ASSERT_EQ(cut->GetMediaUnitCount(), 1u);
    EXPECT_EQ(SpanMs(cut->GetMediaUnit(0)->GetMediaItem()), Ms(0, 2000));
    EXPECT_EQ(SpanMs(rest->GetMediaUnit(0)->GetMediaItem()), Ms(2000, 60000));
    EXPECT_EQ(SpanMs(rest->GetMediaUnit(0)->GetAudioItem()), Ms(2000, 60000));
}

TEST_F(CutTest, ForcedDivideInsideAnOpeningTitlerUsesTheCutWithoutIt) {
    auto cut = openingCut(5000, 20000);
    // The position is not reduced by the titler's length. The 3000 ms count from the start of the
    // remaining movie, leaving 17 s for the rest.
    std::unique_ptr<StructCut> rest(cut->Divide(LVideoTime(3000), true));
    EXPECT_EQ(cut->GetTitlerType(), -1);
    EXPECT_EQ(SpanMs(cut->GetMediaUnit(0)->GetMediaItem()), Ms(0, 3000));
    EXPECT_EQ(SpanMs(rest->GetMediaUnit(0)->GetMediaItem()), Ms(3000, 20000));
}

TEST_F(CutTest, RefusedForcedDivideInsideATitlerKeepsTheTitler) {
    auto cut = openingCut(5000, 2000);
    // Without the titler the cut is 2 s long: a position of 4 s lies beyond it.
    EXPECT_THROW(cut->Divide(LVideoTime(4000), true), IllegalArgumentException);
    // Force removes the titler only if the division can succeed, so after the refusal both units
    // are still there.
    EXPECT_EQ(cut->GetTitlerType(), OPENING_TITLER);
    EXPECT_EQ(cut->GetMediaUnitCount(), 2u);

    StructCut alone(nullptr);
    alone.AddTitlerTransitionUnit(OPENING_TITLER, LGuid(), LGuid(), MakeVideo(u"/m/t.mpg", 0, 5000), nullptr);
    // With nothing but the titler, no movie would remain to divide, so the state is refused rather
    // than the position.
    EXPECT_THROW(alone.Divide(LVideoTime(2000), true), IllegalStateException);
    EXPECT_EQ(alone.GetMediaUnitCount(), 1u);
}

TEST_F(CutTest, IndexQuestionsNeedAList) {
    auto cut = cutOf({1000});
    expectThrowWith<NoSuchElementException>([&] { cut->GetCutListIndex(); }, "StructCut::GetCutListIndex");
    expectThrowWith<NoSuchElementException>([&] { cut->GetCutIndex(); }, "StructCut::getContentIndex");
    // The cast gives the null pointer a type, which selects the constructor that takes a unit.
    EXPECT_THROW(StructCut(nullptr, static_cast<StructMediaUnit*>(nullptr)), NullPointerException);
}

} // namespace
} // namespace Velmora::Testing
