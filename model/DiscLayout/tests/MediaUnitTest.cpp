// Media units, transition units and media-unit lists: spans, joining, title test, copies, marks.
#include "StructMediaUnit.h"
#include "StructShakeTransitionUnit.h"
#include "StructTitlerTransitionUnit.h"
#include "StructTransitionUnit.h"
#include "TestDoubles.h"

#include "DiscLayout/ILStructMediaUnitList.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Velmora::Testing {
namespace {

using MediaUnitTest = ModelTest;
using Ms = std::pair<long long, long long>;

// DivideAt keeps the front part in the unit it is called on and returns the rest as a new unit,
// which the caller has to delete; hence the unique_ptr. The argument is an offset from the in
// point and not a position in the file: 12000 on the span 10000 to 40000 cuts at 22000, for media
// and audio alike.
TEST_F(MediaUnitTest, DivideAtSplitsMediaAndAudioAtTheSameOffset) {
    StructMediaUnit unit(nullptr, MakeVideo(u"/m/a.mpg", 10000, 40000), MakeAudio(u"/m/a.wav", 10000, 40000),
                         LMpegConversionState());
    std::unique_ptr<StructMediaUnit> rest(unit.DivideAt(LVideoTime(12000)));
    EXPECT_EQ(SpanMs(unit.GetMediaItem()), Ms(10000, 22000));
    EXPECT_EQ(SpanMs(rest->GetMediaItem()), Ms(22000, 40000));
    EXPECT_EQ(SpanMs(unit.GetAudioItem()), Ms(10000, 22000));
    EXPECT_EQ(SpanMs(rest->GetAudioItem()), Ms(22000, 40000));

    // Without an audio item the cut still works, and the second half gets no audio item either.
    StructMediaUnit silent(nullptr, MakeVideo(u"/m/a.mpg", 0, 8000), nullptr, LMpegConversionState());
    std::unique_ptr<StructMediaUnit> second(silent.DivideAt(LVideoTime(2000)));
    EXPECT_EQ(SpanMs(second->GetMediaItem()), Ms(2000, 8000));
    EXPECT_EQ(second->GetAudioItem(), nullptr);

    // A unit without a media item has nothing to cut. That is reported by an exception and not by
    // a null result.
    StructMediaUnit empty(nullptr);
    EXPECT_THROW(empty.DivideAt(LVideoTime(2000)), NoSuchElementException);
}

// Describes the unit offered for joining to one that covers 0 to 10000 of a.mpg and a.wav. Its out
// point is fixed at 25000 in the test body, so a row varies only the files and the in point.
struct CombineCase {
    const char* name;
    const char16_t* nextPath;
    // Serves as the in point of both video and audio, so a gap moves the two together.
    long long nextIn;
    const char16_t* nextAudioPath; // null: the next unit has no audio
    bool combined;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const CombineCase& c, std::ostream* out) {
    *out << c.name;
}

class TryCombineTest : public ModelTest, public ::testing::WithParamInterface<CombineCase> {};

// TryCombine takes the owning pointer by reference and empties it only when the join succeeds;
// after a refusal the caller still owns the next unit. The result, the emptied pointer, the
// modified mark and the longer span therefore have to agree in each row.
TEST_P(TryCombineTest, JoinsOnlyContiguousSpansOfOneFile) {
    const CombineCase& c = GetParam();
    StructMediaUnit unit(nullptr, MakeVideo(u"/m/a.mpg", 0, 10000), MakeAudio(u"/m/a.wav", 0, 10000),
                         LMpegConversionState());
    std::shared_ptr<ILAssetItem> audio;
    if (c.nextAudioPath != nullptr) {
        audio = MakeAudio(c.nextAudioPath, c.nextIn, 25000);
    }
    auto next = std::make_unique<StructMediaUnit>(nullptr, MakeVideo(c.nextPath, c.nextIn, 25000), audio,
                                                  LMpegConversionState());
    // Clearing the mark first makes sure that a mark seen after the call was set by TryCombine
    // itself.
    unit.ClearModified();
    EXPECT_EQ(unit.TryCombine(next), c.combined);
    EXPECT_EQ(next == nullptr, c.combined);
    EXPECT_EQ(unit.IsModified(), c.combined);
    EXPECT_EQ(SpanMs(unit.GetMediaItem()).second, c.combined ? 25000 : 10000);
    // Joining a unit without audio lengthens only the video: media then ends at 25000 while audio
    // still ends at 10000. After such a join the two spans of one unit differ in length.
    const long long audioOut = c.combined && c.nextAudioPath != nullptr ? 25000 : 10000;
    EXPECT_EQ(SpanMs(unit.GetAudioItem()).second, audioOut);
}

// The later rows each change one thing against the first. The gap row starts at 10040, and those
// 40 ms (one frame at 25 frames per second) are enough to refuse the join. A different audio file
// refuses it too, but an absent one does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryCombineTest,
    ::testing::Values(CombineCase{"contiguous", u"/m/a.mpg", 10000, u"/m/a.wav", true},
                      CombineCase{"oneFrameGap", u"/m/a.mpg", 10040, u"/m/a.wav", false},
                      CombineCase{"otherFile", u"/m/b.mpg", 10000, u"/m/a.wav", false},
                      CombineCase{"otherAudioFile", u"/m/a.mpg", 10000, u"/m/b.wav", false},
                      CombineCase{"nextWithoutAudio", u"/m/a.mpg", 10000, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The receiving unit has no media item here, while the offered one does. This is a broken
// precondition and throws, unlike a mismatch, which returns false.
TEST_F(MediaUnitTest, TryCombineNeedsMediaItems) {
    StructMediaUnit unit(nullptr);
    auto next = std::make_unique<StructMediaUnit>(nullptr, MakeVideo(u"/m/a.mpg", 0, 1000), nullptr,
                                                  LMpegConversionState());
    expectThrowWith<NoSuchElementException>([&] { unit.TryCombine(next); }, "StructMediaUnit::TryCombine");
}

// Holds what varies between units a and b. Width 720 and the 4, 3 pair are the same for both, and
// a always has height 576, so heightB alone produces a size mismatch.
struct TitleCase {
    const char* name;
    int codecA;
    int codecB;
    unsigned heightB;
    int modeA;
    unsigned rateA;
    int modeB;
    unsigned rateB;
    bool sameTitle;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// that declares TitleCase.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class SameTitleTest : public ModelTest, public ::testing::WithParamInterface<TitleCase> {};

// The two units always come from different files, so a row expecting true also shows that the path
// has no part in the decision. The question is put to b, with a as the argument.
TEST_P(SameTitleTest, FormatsAndAudioBitRateClassesDecide) {
    const TitleCase& c = GetParam();
    StructMediaUnit a(nullptr, MakeFormattedVideo(u"/m/a.mpg", 10000, c.codecA, 720, 576, 4, 3),
                      MakeFormattedAudio(u"/m/a.wav", 10000, c.modeA, 2, c.rateA), LMpegConversionState());
    StructMediaUnit b(nullptr, MakeFormattedVideo(u"/m/b.mpg", 10000, c.codecB, 720, c.heightB, 4, 3),
                      MakeFormattedAudio(u"/m/b.wav", 10000, c.modeB, 2, c.rateB), LMpegConversionState());
    EXPECT_EQ(b.CanBeStoredSameDvdTitle(a), c.sameTitle);
}

constexpr int Stereo = LAudioFormat::AM_STEREO;
constexpr int Dual = LAudioFormat::AM_DUAL;

// Bit rates are compared by class and not by value: 96000 and 128000 go together, 128000 and
// 160000 do not. The rate is left out when one side is dual (128000 with 256000 passes) and for
// codecs 3 and 4 (96000 with 256000 passes). Codec 3 with codec 5 is refused although size and
// rate are equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameTitleTest,
    ::testing::Values(TitleCase{"mpeg2Rates128And160", 5, 5, 576, Stereo, 128000, Stereo, 160000, false},
                      TitleCase{"mpeg2Rates96And128", 5, 5, 576, Stereo, 96000, Stereo, 128000, true},
                      TitleCase{"mpeg2DualAudioNotCompared", 5, 7, 576, Dual, 128000, Stereo, 256000, true},
                      TitleCase{"mpeg1Group", 3, 4, 576, Stereo, 96000, Stereo, 256000, true},
                      TitleCase{"mpeg1WithMpeg2", 3, 5, 576, Stereo, 96000, Stereo, 96000, false},
                      TitleCase{"otherHeight", 5, 5, 480, Stereo, 96000, Stereo, 96000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates two outcomes: a format that is absent gives the answer false, while a source record of
// the wrong type throws.
TEST_F(MediaUnitTest, MissingFormatIsNotTheSameTitleAndAnotherKindFailsTheTypeCheck) {
    StructMediaUnit formatted(nullptr, MakeFormattedVideo(u"/m/a.mpg", 10000, 5, 720, 576, 4, 3), nullptr,
                              LMpegConversionState());
    StructMediaUnit plain(nullptr, MakeVideo(u"/m/b.mpg", 0, 10000), nullptr, LMpegConversionState());
    EXPECT_FALSE(plain.CanBeStoredSameDvdTitle(formatted));
    // MPEG-2 program streams without audio items have no audio format to compare.
    StructMediaUnit other(nullptr, MakeFormattedVideo(u"/m/c.mpg", 10000, 5, 720, 576, 4, 3), nullptr,
                          LMpegConversionState());
    EXPECT_FALSE(other.CanBeStoredSameDvdTitle(formatted));

    auto picture = MakeVideo(u"/m/p.jpg", 0, 10000);
    // An audio format as the source of a picture item cannot be cast to the expected format type,
    // and a failed dynamic_cast to a reference raises std::bad_cast.
    picture->SetSource(std::make_unique<LAudioFormat>());
    StructMediaUnit wrongKind(nullptr, picture, nullptr, LMpegConversionState());
    EXPECT_THROW(wrongKind.CanBeStoredSameDvdTitle(formatted), std::bad_cast);
}

// A lower state is ignored, a higher one is taken. The mark is set in both cases, so IsModified
// does not tell whether the state really changed.
TEST_F(MediaUnitTest, ConversionStateOnlyRisesButAlwaysMarks) {
    StructMediaUnit unit(nullptr, MakeVideo(u"/m/a.mpg", 0, 1000), nullptr,
                         LMpegConversionState(LMpegConversionState::CONVERSION_QUICK_DONE));
    unit.ClearModified();
    unit.ChangeMpegConversionState(LMpegConversionState(LMpegConversionState::CONVERSION_QUICK_NEEDED));
    EXPECT_EQ(unit.GetMpegConversionState().GetState(), LMpegConversionState::CONVERSION_QUICK_DONE);
    EXPECT_TRUE(unit.IsModified());
    unit.ChangeMpegConversionState(LMpegConversionState(LMpegConversionState::CONVERSION_STRONG_DONE));
    EXPECT_EQ(unit.GetMpegConversionState().GetState(), LMpegConversionState::CONVERSION_STRONG_DONE);
}

// A duration comes from the item's span. With no item the call throws and does not report zero.
TEST_F(MediaUnitTest, DurationsNeedTheirItems) {
    StructMediaUnit unit(nullptr);
    expectThrowWith<NoSuchElementException>([&] { unit.GetDuration(); }, "StructMediaUnit::GetDuration");
    EXPECT_THROW(unit.GetAudioDuration(), NoSuchElementException);
}

// The list is made by Create and ended by Release. Units added by audio data have no media item,
// so the audio total works, 4000 + (7000 - 1000) = 10000, while the media total throws.
TEST_F(MediaUnitTest, MediaUnitListSumsAudioAndRefusesMissingMedia) {
    ILStructMediaUnitList* list = ILStructMediaUnitList::Create();
    ASSERT_NE(list, nullptr);
    list->AddMediaUnitByAudioData(MakeAudio(u"/m/a.wav", 0, 4000));
    list->AddMediaUnitByAudioData(MakeAudio(u"/m/b.wav", 1000, 7000));
    EXPECT_EQ(list->GetMediaUnitCount(), 2u);
    EXPECT_EQ(list->GetTotalAudioDuration().GetMilliSec(), 10000);
    EXPECT_EQ(list->GetMediaUnit(0)->GetParent(), nullptr);
    EXPECT_THROW(list->GetTotalDuration(), NoSuchElementException);
    // EXPECT_THROW checks only the type, so the block is written out to compare the message too.
    // Index 2 is the first one past the two units.
    try {
        list->GetMediaUnit(2);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    list->Release();
}

// With only a transition unit in the list the answer is null. Once a plain unit follows, the
// search passes over index 0 and returns the list's own element at index 1.
TEST_F(MediaUnitTest, FirstPlainMediaUnitSkipsTransitionKinds) {
    ILStructMediaUnitList* list = ILStructMediaUnitList::Create();
    StructTransitionUnit transition(nullptr, MakeVideo(u"/m/t.mpg", 0, 1000), nullptr, LGuid(), LGuid(),
                                    LMpegConversionState());
    list->AddMediaUnit(transition);
    EXPECT_EQ(list->GetFirstPlainMediaUnit(), nullptr);
    StructMediaUnit plain(nullptr, MakeVideo(u"/m/a.mpg", 0, 1000), nullptr, LMpegConversionState());
    list->AddMediaUnit(plain);
    EXPECT_EQ(list->GetFirstPlainMediaUnit(), list->GetMediaUnit(1));
    list->Release();
}

// Setters differ in whether they mark the unit: clearing the identifiers, the title text and the
// text property leave it unmarked, while the plugin identifier and the titler type mark it.
TEST_F(MediaUnitTest, TransitionIdentifiersAndTextSettersMarkAsStated) {
    GUID guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    StructTitlerTransitionUnit titler(OPENING_TITLER, nullptr, LGuid(guid), LGuid(guid));
    titler.ClearModified();
    titler.ClearTransitionGuids();
    EXPECT_FALSE(titler.IsModified());
    EXPECT_TRUE(titler.GetPluginGuid().IsNullGuid());
    titler.SetTitleText(LString(u"Summer"));
    titler.SetTextProperty(LTextProperty());
    EXPECT_FALSE(titler.IsModified());
    // The identifier is already null at this point, so the mark comes from the call and not from a
    // changed value.
    titler.SetPluginGuid(LGuid());
    EXPECT_TRUE(titler.IsModified());
    titler.ClearModified();
    titler.SetTitlerType(ENDROLL_TITLER);
    EXPECT_TRUE(titler.IsModified());
}

// Clone shares the background asset by pointer but makes its own copy of the overlapped unit,
// since that unit is a node with a parent of its own.
TEST_F(MediaUnitTest, TitlerCopySharesTheBackgroundButNotTheOverlappedUnit) {
    StructMediaUnit covered(nullptr, MakeVideo(u"/m/a.mpg", 0, 60000), nullptr, LMpegConversionState());
    StructTitlerTransitionUnit source(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
    source.SetMediaItem(MakeVideo(u"/m/title.mpg", 0, 5000));
    StructTitlerTransitionUnit laid(nullptr, source, covered);
    std::unique_ptr<StructTitlerTransitionUnit> copy(laid.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBackgroundItem(), laid.GetBackgroundItem());
    ASSERT_NE(copy->GetOverlappedUnit(), nullptr);
    EXPECT_NE(copy->GetOverlappedUnit(), laid.GetOverlappedUnit());
    // The overlapped copy belongs to its titler, not to the node the original was copied from.
    EXPECT_TRUE(copy->GetOverlappedUnit()->GetParent()->IsSameNode(copy.get()));
}

// A shake unit keeps its pictures in a list and has no media item, so GetDuration throws. Cloning
// copies the list but not the items in it: both lists point to the same ones.
TEST_F(MediaUnitTest, ShakeUnitHasNoDurationAndSharesItsListItems) {
    ILAssetItemList items;
    items.items.push_back(MakeVideo(u"/m/a.jpg", 0, 0));
    StructShakeTransitionUnit shake(nullptr, LGuid(), LGuid(), nullptr, items);
    EXPECT_THROW(shake.GetDuration(), NoSuchElementException);
    EXPECT_EQ(shake.GetMediaList().items.at(0), items.items[0]);
    std::unique_ptr<StructShakeTransitionUnit> copy(shake.Clone());
    EXPECT_EQ(copy->GetMediaList().items.at(0), items.items[0]);
    // An empty list and a null list are different things: null is refused with an exception.
    EXPECT_THROW(shake.SetMediaList(nullptr), NullPointerException);
}

} // namespace
} // namespace Velmora::Testing
