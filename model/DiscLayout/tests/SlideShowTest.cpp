// Slide shows and their music: defaults, the duration rules, slides, transitions and the audio lists.
#include "MenuTestDoubles.h"
#include "StillListKeeper.h"
#include "StructAudio.h"
#include "StructAudioList.h"
#include "StructSlideCell.h"
#include "StructSlideShow.h"
#include "StructStillList.h"
#include "StructStillTransitionUnit.h"

#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

// Fixture with a keeper that holds one album, and a slide show made on that album. The accessors
// look both up again on each call, so nothing is cached when a test adds or deletes stills.
class SlideShowTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        keeper.MakeStillList();
        // show() dereferences the result of GetSlideShow directly, so it counts on this call
        // having run. The album must exist first, because the slide show is created on it.
        album().CreateSlideShow();
    }
    StructStillList& album() { return keeper.stillListAt(0); }
    // The album hands out the interface pointer, and the tests also need members of the concrete
    // class. A reference cast throws std::bad_cast if the object is of another type, so a wrong
    // type fails the test instead of giving a null pointer.
    StructSlideShow& show() { return dynamic_cast<StructSlideShow&>(*album().GetSlideShow()); }
    // Every still gets the same path, so tests that use this helper tell stills apart by index or
    // by picture pointer, not by path.
    void addStills(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            album().MakeStructStill(MakePicture(u"/p/s.jpg"));
        }
    }

    StillListKeeper keeper;
};

TEST_F(SlideShowTest, NewSlideShowHasTheDefaults) {
    EXPECT_EQ(show().GetPlayTime(), 3000);
    EXPECT_EQ(show().GetMusicTimeValue(), 3000);
    EXPECT_EQ(show().GetPresetTransitionTime(), 3000);
    // The effective transition time starts at 0 although the preset is 3000. The preset does not
    // count as a transition time until one is set.
    EXPECT_EQ(show().GetEffectiveTransitionTime(), 0);
    EXPECT_EQ(show().GetMaxPlayTime(), 99000);
    EXPECT_TRUE(show().IsUseTransition());
    EXPECT_FALSE(show().IsRandomTransitionMode());
    EXPECT_FALSE(show().IsCalculateByMusic());
    EXPECT_TRUE(show().GetPluginGuid().IsNullGuid());
    // The cast brings both sides to the same base pointer type, so the comparison is of the base
    // part of one and the same album object.
    EXPECT_EQ(show().GetParent(), static_cast<ILStructBase*>(&album()));
}

// One row of the timing table. All times are in milliseconds, and total is the expected result for
// the whole show. The two vectors hold the lengths of the pieces in the first and the second audio
// list.
struct DurationCase {
    const char* name;
    unsigned stills;
    bool byMusic;
    int64_t playTime;
    int64_t transitionTime;
    bool randomMode;
    std::vector<long long> musicMs;
    std::vector<long long> secondMs;
    int64_t total;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const DurationCase& value, std::ostream* os) {
    *os << value.name;
}

class SlideShowDurationTest : public SlideShowTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SlideShowDurationTest, TotalTimeFollowsTheTimingRule) {
    const DurationCase& c = GetParam();
    addStills(c.stills);
    show().SetCalculateByMusic(c.byMusic);
    show().SetPlayTime(c.playTime);
    show().SetTransitionTime(c.transitionTime);
    // Set in every case, but it counts only when randomMode is on. With 3 stills of 2000 the total
    // is then 3 * 2000 + 2 * 500 = 7000, and the fixed time of 1000 is ignored.
    show().SetRandomTransitionTime(500);
    show().SetRandomTransitionMode(c.randomMode);
    for (long long ms : c.musicMs) {
        show().AddMusic(MakeAudio(u"/m/a.wav", 0, ms));
    }
    // AddMusic fills the first list, so the second one is reached through its own accessor. The
    // two lists are added up separately, and the longer sum decides the length.
    for (long long ms : c.secondMs) {
        show().GetSecondAudioList()->AddStructAudio(
            std::shared_ptr<ILAssetItemAudio>(MakeAudio(u"/m/b.wav", 0, ms)));
    }
    // By time, n stills have n - 1 transitions between them: 3 * 5000 + 2 * 1000 = 17000, one
    // still gives 5000 and no still gives 0. By music, the total is the longer list: 20000 + 40000
    // = 60000 beats 45000, and 30000 + 15000 = 45000 beats 10000.
    EXPECT_EQ(show().GetTotalTime(), c.total);
}

// The case by_music_without_music shows the fallback for empty lists: the play time of 9000 is
// ignored and the default music time value of 3000 is used, so 4 * 3000 + 3 * 2000 = 18000. The
// lambda turns each case name into the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, SlideShowDurationTest,
    ::testing::Values(
        DurationCase{"three_stills_by_time", 3, false, 5000, 1000, false, {}, {}, 17000},
        DurationCase{"one_still_by_time", 1, false, 5000, 1000, false, {}, {}, 5000},
        DurationCase{"no_still", 0, false, 5000, 1000, false, {}, {}, 0},
        DurationCase{"random_transition_time", 3, false, 2000, 1000, true, {}, {}, 7000},
        DurationCase{"by_music_without_music", 4, true, 9000, 2000, false, {}, {}, 18000},
        DurationCase{
            "by_music_longer_first_list", 4, true, 9000, 2000, false, {20000, 40000}, {45000}, 60000},
        DurationCase{
            "by_music_longer_second_list", 2, true, 9000, 2000, false, {10000}, {30000, 15000}, 45000}),
    [](const auto& info) { return std::string(info.param.name); });

// The effective transition time follows the last value set, while the longest one keeps the peak:
// after 4000 and then 2000 they are 2000 and 4000.
TEST_F(SlideShowTest, EffectiveTimesAndTheLongestTransition) {
    show().SetTransitionTime(4000);
    show().SetTransitionTime(2000);
    EXPECT_EQ(show().GetEffectiveTransitionTime(), 2000);
    EXPECT_EQ(show().GetLongestTransitionTime(), 4000);
    // The music time value is stored at once but stays without effect until the show is calculated
    // by music. Only then does the effective play time go from 3000 to 8000.
    show().SetMusicTimeValue(8000);
    EXPECT_EQ(show().GetEffectivePlayTime(), 3000);
    show().SetCalculateByMusic(true);
    EXPECT_EQ(show().GetEffectivePlayTime(), 8000);
}

// Play time 3000 and use of transitions are the defaults, so setting them again is no change. The
// two calls with 100 must leave the album unmarked as well.
TEST_F(SlideShowTest, SettersMarkOnlyChanges) {
    // Building the fixture may already have set marks. Both objects are cleared, since each one
    // holds its own mark.
    album().ClearModified();
    show().ClearModified();
    show().SetPlayTime(3000);
    show().SetUseTransition(true);
    show().SetRandomTransitionTime(100);
    show().RaiseLongestTransitionTime(100);
    EXPECT_FALSE(album().IsModified());
    // A real change marks the slide show, and the mark climbs to the album that is its parent.
    show().SetViewNameIntoSubtitle(true);
    EXPECT_TRUE(show().IsModified());
    EXPECT_TRUE(album().IsModified());
}

// Cells are numbered without gaps, apart from the still indexes. With stills 1 and 3 taken out,
// stills 0, 2 and 4 become cells 0, 1 and 2, so cell 1 leads to still 2 and index 3 is already out
// of range.
TEST_F(SlideShowTest, CellsAreBuiltForStillsInTheSlideShow) {
    addStills(5);
    album().GetStructStill(1)->SetInSlideShow(false);
    album().GetStructStill(3)->SetInSlideShow(false);
    show().BuildCells();
    ASSERT_EQ(show().GetSlideCellCount(), 3u);
    EXPECT_EQ(show().GetSlideCell(1)->GetStill(), album().GetStructStill(2));
    // BuildCells also gives the cell a media unit that shares the still's own picture, with the
    // conversion state already set to done.
    ILStructMediaUnit* unit = show().GetSlideCell(0)->GetMediaUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetMediaItem(), album().GetStructStill(0)->GetPicture());
    EXPECT_TRUE(unit->GetMpegConversionState() == LMpegConversionState::CONVERSION_STRONG_DONE);
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { show().GetSlideCell(3); },
                                                    "StructSlideShow::GetSlideCell");

    // A still deleted after the cells were built is no longer reachable through its cell.
    album().DeleteStructStillAt(0);
    // Deleting a still does not rebuild the cells. The cell stays in place and answers null, so
    // code that walks the cells has to test GetStill before using it.
    EXPECT_EQ(show().GetSlideCell(0)->GetStill(), nullptr);

    // Without a parent there is no album to take stills from. BuildCells then leaves the show
    // empty instead of throwing.
    StructSlideShow loose(nullptr);
    loose.BuildCells();
    EXPECT_EQ(loose.GetSlideCellCount(), 0u);
    EXPECT_EQ(loose.GetStillCount(), 0u);
}

// The units hang on the cells, so BuildCells has to run before MakeTransitionUnits. The plugin
// identifier is kept on the slide show as well as on each unit, while the transition identifier is
// read back from the units.
TEST_F(SlideShowTest, TransitionUnitsCarryBothIdentifiers) {
    addStills(2);
    show().BuildCells();
    EXPECT_EQ(show().MakeTransitionUnits(TestGuid(1), TestGuid(2)), 0u);
    EXPECT_EQ(show().GetPluginGuid(), TestGuid(1));
    for (unsigned i = 0; i < show().GetSlideCellCount(); ++i) {
        ILStructStillTransitionUnit* unit = show().GetSlideCell(i)->GetStillTransitionUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetPluginGuid(), TestGuid(1));
        EXPECT_EQ(unit->GetTransitionGuid(), TestGuid(2));
    }
    RecordingVisitor visitor;
    dynamic_cast<StructSlideCell*>(show().GetSlideCell(0))->Accept(visitor);
    // The visitor writes a plus on entering a node and a minus on leaving it. A cell shows its
    // media unit first and its transition second, and adds no entry for itself.
    const std::vector<std::string> expected = {"+Unit", "-Unit", "+Transition", "-Transition"};
    EXPECT_EQ(visitor.calls, expected);
}

// The clone keeps both identifiers but changes its kind: it is a transition unit that no longer
// answers to the still transition interface. Code that needs the still kind cannot get it by
// casting a clone.
TEST_F(SlideShowTest, StillTransitionCloneIsAPlainTransitionUnit) {
    StructStillTransitionUnit unit(nullptr);
    unit.SetPluginGuid(TestGuid(3));
    unit.SetTransitionGuid(TestGuid(4));
    unit.SetFirstTime(LVideoTime(400));
    unit.SetFirstItem(MakeVideo(u"/v.mpg", 0, 100));
    std::unique_ptr<ILStructMediaUnit> copy(unit.Clone());
    auto* transition = dynamic_cast<ILStructTransitionUnit*>(copy.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(dynamic_cast<ILStructStillTransitionUnit*>(copy.get()), nullptr);
    EXPECT_EQ(transition->GetPluginGuid(), TestGuid(3));
    EXPECT_EQ(transition->GetTransitionGuid(), TestGuid(4));
}

// An album without stills leaves the picture null here and nothing is thrown, while the album's
// own GetThumbnailData throws in that state. With stills, the caller gets the very picture object
// of the thumbnail still.
TEST_F(SlideShowTest, ThumbnailDataComesFromTheAlbum) {
    std::shared_ptr<ILAssetItemPicture> picture;
    show().GetThumbnailData(picture);
    EXPECT_EQ(picture, nullptr);
    addStills(2);
    album().SetThumbnailStillindex(1);
    show().GetThumbnailData(picture);
    EXPECT_EQ(picture, album().GetStructStill(1)->GetPicture());
}

// One move in a list whose entries last 1000, 2000 and 3000. The lengths serve as labels, so
// result gives the expected order.
struct AudioOrderCase {
    unsigned from;
    unsigned to;
    std::vector<long long> result;
};

class AudioOrderTest : public ModelTest, public ::testing::WithParamInterface<AudioOrderCase> {};

TEST_P(AudioOrderTest, MovesOneEntry) {
    StructAudioList list(nullptr);
    for (long long ms : {1000, 2000, 3000}) {
        list.AddStructAudio(std::shared_ptr<ILAssetItemAudio>(MakeAudio(u"/m.wav", 0, ms)));
    }
    list.ChangeStructAudioOrder(GetParam().from, GetParam().to);
    std::vector<long long> lengths;
    for (unsigned i = 0; i < list.GetAudioCount(); ++i) {
        lengths.push_back(list.GetAudioTime(i));
    }
    EXPECT_EQ(lengths, GetParam().result);
    // Neither the adds nor the move mark the list itself. The mark for a change of music order
    // comes from ChangeMusicOrder on the slide show.
    EXPECT_FALSE(list.IsModified());
}

// Indexes past the end are taken as the last entry. From 0 to 99 puts the 1000 at the end, and
// from 5 to 0 brings the 3000 to the front.
INSTANTIATE_TEST_SUITE_P(Moves, AudioOrderTest,
                         ::testing::Values(AudioOrderCase{0, 99, {2000, 3000, 1000}},
                                           AudioOrderCase{5, 0, {3000, 1000, 2000}},
                                           AudioOrderCase{1, 1, {1000, 2000, 3000}},
                                           AudioOrderCase{0, 1, {2000, 1000, 3000}}));

TEST_F(ModelTest, AudioListTimesErrorsAndClones) {
    StructSlideShow show(nullptr);
    StructAudioList& list = dynamic_cast<StructAudioList&>(*show.GetMusicList());
    // The clamping of indexes needs at least one entry. On an empty list even a move from 0 to 0
    // throws, and it is the standard exception, not the library's index exception.
    EXPECT_THROW(list.ChangeStructAudioOrder(0, 0), std::out_of_range);
    // A null item still makes an entry. The list now counts two, but the total is just 4000 - 1000
    // = 3000 from the second one.
    list.AddStructAudio(std::shared_ptr<ILAssetItemAudio>());
    list.AddStructAudio(std::shared_ptr<ILAssetItemAudio>(MakeAudio(u"/m.wav", 1000, 4000)));
    EXPECT_EQ(list.GetTotalAudioTime(), 3000) << "an empty entry adds nothing";
    show.ClearModified();
    list.ClearModified();
    // Removing an entry through the list marks neither the list nor the slide show that owns it,
    // so a caller who works on the list directly gets no modified mark. One entry is left, which
    // makes index 1 invalid below.
    list.DeleteStructAduio(0);
    EXPECT_FALSE(list.IsModified());
    EXPECT_FALSE(show.IsModified());
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.GetStructAudio(1); },
                                                    "StructAudioList::GetStructAudio");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.DeleteStructAduio(1); },
                                                    "StructAudioList::DeleteStructAduio");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.GetAudioTime(1); },
                                                    "StructAudioList::GetAudioTime");

    // The copy is free of any parent, but its entries name the copy as theirs, not the source
    // list. The caller owns it and gives it back with Release.
    ILStructAudioList* copy = list.Clone();
    EXPECT_EQ(copy->GetParent(), nullptr);
    ASSERT_EQ(copy->GetAudioCount(), 1u);
    EXPECT_EQ(copy->GetStructAudio(0)->GetParent(), copy);
    EXPECT_EQ(copy->GetTotalAudioTime(), 3000);
    copy->Release();

    // Implements the entry interface without being the list's own entry class. The list must
    // notice this and leave it out, with no exception and no change in count.
    class ForeignAudio : public StructBase, public virtual ILStructAudio {
    public:
        ForeignAudio() : StructBase(nullptr) {}
        void GetAudio(std::shared_ptr<ILAssetItemAudio>&) override {}
        ILStructAudio* Clone() override { return nullptr; }
    } foreign;
    list.AddStructAudio(&foreign);
    EXPECT_EQ(list.GetAudioCount(), 1u) << "an entry of another implementation is not taken";
    list.DeleteAllStructAudio();
    EXPECT_EQ(list.GetAudioCount(), 0u);
}

// Adding an item whose source format has a duration widens its span from 1000..2000 to 0..60000.
// The change is made on the caller's own item, which the list shares, so a trim set beforehand is
// lost.
TEST_F(ModelTest, NewEntryResetsATrimmedSpanToTheWholePiece) {
    auto audio = MakeAudio(u"/m/song.mp3", 1000, 2000);
    auto format = std::make_unique<LMediaFormat>(LMediaFormat::MK_AUDIO);
    format->duration = LVideoTime(60000);
    audio->SetSource(std::move(format));
    StructAudioList list(nullptr);
    list.AddStructAudio(std::shared_ptr<ILAssetItemAudio>(audio));
    EXPECT_EQ(SpanMs(audio), std::make_pair(0LL, 60000LL));
    EXPECT_EQ(list.GetAudioTime(0), 60000);
}

TEST_F(SlideShowTest, MusicEditsMarkTheSlideShowAndTheWalkVisitsOnlyMusic) {
    show().AddMusic(MakeAudio(u"/m/a.wav", 0, 1000));
    show().GetSecondAudioList()->AddStructAudio(
        std::shared_ptr<ILAssetItemAudio>(MakeAudio(u"/m/b.wav", 0, 1000)));
    album().ClearModified();
    show().ClearModified();
    // Moving the single entry onto itself changes no order, yet it still marks the slide show and
    // through it the album.
    show().ChangeMusicOrder(0, 0);
    EXPECT_TRUE(album().IsModified());
    RecordingVisitor visitor;
    show().Accept(visitor);
    // Both audio lists hold one entry, but the walk enters just the first. GetMusicCount counts
    // that list alone too.
    const std::vector<std::string> expected = {"+SlideShow", "+AudioList", "+Audio",
                                               "-Audio",     "-AudioList", "-SlideShow"};
    EXPECT_EQ(visitor.calls, expected);
    EXPECT_EQ(show().GetMusicCount(), 1u);
    show().DeleteMusic(0);
    EXPECT_EQ(show().GetTotalMusicTime(), 0);
}

} // namespace
} // namespace Velmora::Testing
