// The engine's player: first play, titles, chapters, slides, post links, menus, remote links, the
// clock, tracks and the player's records.
#include "EngineTestSupport.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

// Player states as AS_Preview_GetState reports them through its int32_t; State() hands back the
// raw number, so these values have to stay equal to the engine's.
enum : int32_t { kNotLoaded = 1, kPlaying = 2, kPaused = 3, kStopped = 4 };
// Button numbers taken by AS_Preview_Button. The gaps at 1, 3, 11 and 14 are numbers the player
// refuses, which PlayPauseStopAndRefusedNumbers checks along with 0, 17 and -1.
enum : int32_t {
    kDown = 2,
    kEnter = 4,
    kLeft = 5,
    kMenu = 6,
    kNext = 7,
    kPause = 8,
    kPlay = 9,
    kPrevious = 10,
    kRight = 12,
    kStop = 13,
    kTopMenu = 15,
    kUp = 16
};

// A project whose first play is a style menu of two buttons: movie 1 (3 s, chapters at 0, 1 and 2 s,
// its post link back to the menu) and movie 2 (2 s, no post link).
class PreviewFixture : public EngineFixture {
protected:
    // The order in which the movies are linked decides the buttons: movie 1 gets the first, movie
    // 2 the second. Enter on a fresh menu therefore plays movie 1, and Right then Enter plays
    // movie 2.
    void SetUp() override {
        EngineFixture::SetUp();
        const AS_Style style = LoadTestStyle(project, "Chronicle", 2);
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
        movie1 = MakeMovie(3.0, {0.0, 1.0, 2.0});
        movie2 = MakeMovie(2.0, {});
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie1, &button), AS_OK);
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie2, &button), AS_OK);
        // Movie 1 alone gets a post link. Its end leads back to the menu, while the end of movie 2
        // stops the player; several tests count on this difference.
        ASSERT_EQ(AS_Program_SetPostLink(&movie1, &menu), AS_OK);
        ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    }
    void TearDown() override {
        // The result is not checked, because a test may leave the handle already deleted or never
        // created. The player goes before the base class tears down the project it belongs to.
        AS_Preview_Delete(&preview);
        EngineFixture::TearDown();
    }

    // The movie has no media in it: its playing time comes from the duration set on the video
    // track (type 4, index 0) that a new movie already has. The checks are EXPECT_ because ASSERT_
    // cannot be used in a function that returns a value.
    AS_Movie MakeMovie(double seconds, std::initializer_list<double> chapters) {
        AS_Movie movie{};
        EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        AS_Track video{};
        EXPECT_EQ(AS_Program_GetTrack(&movie, 4, 0, &video), AS_OK);
        const AS_Time length = Seconds(seconds);
        EXPECT_EQ(AS_Track_SetDuration(&video, &length), AS_OK);
        for (double at : chapters) {
            const AS_Time time = Seconds(at);
            AS_Chapter chapter{};
            EXPECT_EQ(AS_Movie_AddChapter(&movie, &time, &chapter), AS_OK);
        }
        return movie;
    }

    // Loading also starts playback, so after this call the menu is playing. The handle is written
    // to the shared member, so a test that makes a second player deletes the first one beforehand.
    void StartProjectPreview() {
        ASSERT_EQ(AS_Project_CreatePreview(&project, &preview), AS_OK);
        ASSERT_EQ(AS_Preview_Load(&preview), AS_OK);
    }

    // Asks the engine whether two handles name the same program instead of comparing their bytes.
    // It also answers false when nothing plays, since AS_Preview_GetProgram then fails.
    bool Plays(const AS_Program& expected) {
        AS_Program current{};
        int32_t same = 0;
        return AS_Preview_GetProgram(&preview, &current) == AS_OK &&
               AS_Program_Compare(&current, &expected, &same) == AS_OK && same == 1;
    }
    int32_t State() {
        int32_t state = 0;
        EXPECT_EQ(AS_Preview_GetState(&preview, &state), AS_OK);
        return state;
    }
    double Position() {
        AS_Time at{};
        EXPECT_EQ(AS_Preview_GetPosition(&preview, &at), AS_OK);
        return at.value;
    }
    // Chapters count from 1 here, so the chapter at 0 s of movie 1 is 1. For a slide show the same
    // number is that of the slide.
    uint32_t ChapterNow() {
        uint32_t chapter = 0;
        EXPECT_EQ(AS_Preview_GetChapter(&preview, &chapter), AS_OK);
        return chapter;
    }
    // The player has no clock of its own in these tests: each idle call moves the position on by
    // 0.1 s, so 30 steps play the 3 s of movie 1. A failed ASSERT_ leaves this helper but not the
    // test that called it.
    void Idle(int steps) {
        for (int i = 0; i < steps; ++i) {
            ASSERT_EQ(AS_Preview_Idle(&preview), AS_OK);
        }
    }

    AS_Stylemenu menu{};
    AS_Movie movie1{}, movie2{};
    AS_Preview preview{};
};

} // namespace

TEST_F(PreviewFixture, MenuEnterPlaysTheMovieWhosePostLinkReturnsAfterItsLengthInIdleSteps) {
    StartProjectPreview();
    EXPECT_EQ(State(), kPlaying);
    EXPECT_TRUE(Plays(menu));
    Idle(50); // a still menu waits
    EXPECT_TRUE(Plays(menu));
    EXPECT_DOUBLE_EQ(Position(), 0.0);

    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    EXPECT_TRUE(Plays(movie1));
    EXPECT_EQ(ChapterNow(), 1u);
    // Next jumps to the start of the following chapter, at exactly 1.0 s. Previous, pressed right
    // at that start, goes to the chapter before and not to the start of the current one.
    ASSERT_EQ(AS_Preview_Button(&preview, kNext), AS_OK);
    EXPECT_EQ(ChapterNow(), 2u);
    EXPECT_DOUBLE_EQ(Position(), 1.0);
    ASSERT_EQ(AS_Preview_Button(&preview, kPrevious), AS_OK);
    EXPECT_EQ(ChapterNow(), 1u);
    EXPECT_DOUBLE_EQ(Position(), 0.0);

    // Counted from 0 s: 29 steps give 2.9 s, inside the chapter that starts at 2 s. The comparison
    // has a tolerance because 0.1 has no exact binary form and the steps add up.
    Idle(29);
    EXPECT_TRUE(Plays(movie1));
    EXPECT_NEAR(Position(), 2.9, 1e-9);
    EXPECT_EQ(ChapterNow(), 3u);
    // The 30th step reaches the movie's length of 3 s, and the post link is followed within that
    // same idle call.
    Idle(1);
    EXPECT_TRUE(Plays(menu));

    // The second button, reached from the first by the style's right neighbour; its movie has no
    // post link, so the player stops at its end and Play starts from the first play again.
    ASSERT_EQ(AS_Preview_Button(&preview, kRight), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    EXPECT_TRUE(Plays(movie2));
    Idle(20); // two seconds
    EXPECT_EQ(State(), kStopped);
    // Set to a value no position has, so that the check below shows a refused call leaves the
    // caller's variable untouched.
    AS_Time at = Seconds(-1.0);
    EXPECT_EQ(AS_Preview_GetPosition(&preview, &at), AS_ERR_NO_POSITION);
    EXPECT_EQ(at.value, -1.0);
    AS_Program none{};
    EXPECT_EQ(AS_Preview_GetProgram(&preview, &none), AS_ERR_NOT_FOUND);
    ASSERT_EQ(AS_Preview_Button(&preview, kPlay), AS_OK);
    EXPECT_TRUE(Plays(menu));
}

TEST_F(PreviewFixture, PlayPauseStopAndRefusedNumbers) {
    StartProjectPreview();
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    // Five steps of 0.1 s bring the position to 0.5 s, the value that must still stand after the
    // five steps made while paused.
    Idle(5);
    ASSERT_EQ(AS_Preview_Button(&preview, kPause), AS_OK);
    EXPECT_EQ(State(), kPaused);
    Idle(5); // the clock stands while paused
    EXPECT_NEAR(Position(), 0.5, 1e-9);
    ASSERT_EQ(AS_Preview_Button(&preview, kPlay), AS_OK); // resumes
    EXPECT_EQ(State(), kPlaying);
    ASSERT_EQ(AS_Preview_Button(&preview, kPause), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kPause), AS_OK); // pause again resumes too
    // One step from 0.5 s gives 0.6 s, which shows that neither way of resuming moved the position
    // or lost the step.
    Idle(1);
    EXPECT_NEAR(Position(), 0.6, 1e-9);
    ASSERT_EQ(AS_Preview_Button(&preview, kStop), AS_OK);
    EXPECT_EQ(State(), kStopped);
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK); // nothing to enter: no effect
    EXPECT_EQ(State(), kStopped);
    for (int32_t number : {0, 1, 3, 11, 14, 17, -1}) {
        EXPECT_EQ(AS_Preview_Button(&preview, number), AS_ERR_NOT_SUPPORTED) << number;
    }
    // Buttons with nothing to do in a title succeed without changing anything.
    ASSERT_EQ(AS_Preview_Button(&preview, kPlay), AS_OK);
    // Play after Stop begins again at the first play, so these presses reach the menu. No remote
    // link is set in this project, so the two menu buttons lead nowhere, and the arrows may move
    // the selection but do not leave the menu.
    for (int32_t number : {kUp, kDown, kLeft, kRight, kTopMenu, kMenu}) {
        EXPECT_EQ(AS_Preview_Button(&preview, number), AS_OK) << number;
    }
    EXPECT_TRUE(Plays(menu));
}

TEST_F(PreviewFixture, BeforeLoadAfterDeleteAndClosedProjects) {
    ASSERT_EQ(AS_Project_CreatePreview(&project, &preview), AS_OK);
    EXPECT_EQ(State(), kNotLoaded);
    AS_Time at{};
    EXPECT_EQ(AS_Preview_GetPosition(&preview, &at), AS_ERR_NO_POSITION);
    EXPECT_EQ(AS_Preview_Button(&preview, kPlay), AS_ERR_NOT_LOADED);
    EXPECT_EQ(AS_Preview_MouseClick(&preview, 1, 1), AS_ERR_NOT_LOADED);
    EXPECT_EQ(AS_Preview_SetAudioTrack(&preview, 0), AS_ERR_NOT_LOADED);
    // Idle is accepted before loading, unlike the buttons, the mouse and the track selection, so a
    // host may run its timer before it has loaded the player.
    EXPECT_EQ(AS_Preview_Idle(&preview), AS_OK);
    EXPECT_EQ(AS_Preview_SetWindow(&preview, nullptr, nullptr), AS_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(AS_Preview_Delete(&preview), AS_OK);
    int32_t state = 0;
    // A deleted handle is refused from then on, by a second delete too. The member is filled again
    // by StartProjectPreview below.
    EXPECT_EQ(AS_Preview_GetState(&preview, &state), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Preview_Delete(&preview), AS_ERR_INVALID_HANDLE);

    // A program deleted while it plays stops the player.
    StartProjectPreview();
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    ASSERT_EQ(AS_Movie_Delete(&movie1), AS_OK);
    // No idle step is needed in between: the state already reads as stopped on the first query
    // after the deletion.
    EXPECT_EQ(State(), kStopped);

    // An empty project has nothing to play; a closed project's player is refused.
    AS_Project other{};
    ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("other")), 1, 2, &other), AS_OK);
    AS_Preview empty{};
    ASSERT_EQ(AS_Project_CreatePreview(&other, &empty), AS_OK);
    EXPECT_EQ(AS_Preview_Load(&empty), AS_ERR_EMPTY_PROJECT);
    ASSERT_EQ(AS_Project_Close(&other, 1), AS_OK);
    EXPECT_EQ(AS_Preview_Idle(&empty), AS_ERR_INVALID_HANDLE);
    // Deleting still succeeds although the project is closed and Idle on the same handle is
    // refused, so a host can release its players after closing.
    EXPECT_EQ(AS_Preview_Delete(&empty), AS_OK);
}

TEST_F(PreviewFixture, RemoteTitleAndRootLinks) {
    // The movie's own remote goes back to the menu; the project's title link goes to movie 2.
    AS_Remote own{}, disc{};
    ASSERT_EQ(AS_Program_GetRemote(&movie1, &own), AS_OK);
    ASSERT_EQ(AS_Remote_SetRootLink(&own, &menu), AS_OK);
    ASSERT_EQ(AS_Project_GetRemote(&project, &disc), AS_OK);
    ASSERT_EQ(AS_Remote_SetTitleLink(&disc, &movie2), AS_OK);
    StartProjectPreview();
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    // Menu follows the root link and TopMenu the title link. The playing program's own remote
    // supplies the root link here; movie 1 has no title link of its own, so the TopMenu press
    // below falls back to the project's remote.
    ASSERT_EQ(AS_Preview_Button(&preview, kMenu), AS_OK);
    EXPECT_TRUE(Plays(menu));
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kTopMenu), AS_OK);
    EXPECT_TRUE(Plays(movie2));
    ASSERT_EQ(AS_Preview_Button(&preview, kMenu), AS_OK); // movie 2 and the disc have no root link
    EXPECT_TRUE(Plays(movie2));
}

TEST_F(PreviewFixture, MouseSelectsAndClicksStyleButtonsThroughTheWindowArea) {
    StartProjectPreview();
    // The area shows the 720 x 480 picture at half size; the style's buttons lie at x 20-110 and
    // 120-210, y 368-408.
    const AS_Rect area{100, 50, 340, 410};
    ASSERT_EQ(AS_Preview_SetWindow(&preview, nullptr, &area), AS_OK);
    // AS_Rect holds top, left, bottom, right, while the mouse calls take x before y. Less the
    // area's corner (50, 100) this point is (70, 190), and doubled it is (140, 380) in the
    // picture, inside the second button.
    ASSERT_EQ(AS_Preview_MouseMove(&preview, 50 + 70, 100 + 190), AS_OK);
    ASSERT_EQ(AS_Preview_MouseMove(&preview, 50 + 300, 100 + 10), AS_OK); // over no button: kept
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    EXPECT_TRUE(Plays(movie2));
    ASSERT_EQ(AS_Preview_Button(&preview, kTopMenu), AS_OK); // no title link anywhere
    ASSERT_EQ(AS_Preview_Button(&preview, kStop), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kPlay), AS_OK);
    // A click beside the buttons does nothing: (300, 10) doubled is (600, 20), above the row of
    // buttons. The click after it maps to (30, 380) in the first button, and both selects and
    // enters it.
    ASSERT_EQ(AS_Preview_MouseClick(&preview, 50 + 300, 100 + 10), AS_OK);
    EXPECT_TRUE(Plays(menu));
    ASSERT_EQ(AS_Preview_MouseClick(&preview, 50 + 15, 100 + 190), AS_OK);
    EXPECT_TRUE(Plays(movie1));
}

TEST_F(PreviewFixture, AudioAndSubpictureTracksOfTheCurrentProgram) {
    // Type 1 makes a sound track and type 2 a subpicture track, so movie 1 has sound tracks 0 and
    // 1 and subpicture tracks 0 to 2. The refused indexes below, 2 and 3, are each one past the
    // last.
    for (int32_t type : {1, 1, 2, 2, 2}) {
        AS_Track track{};
        ASSERT_EQ(AS_Program_CreateTrack(&movie1, type, &track), AS_OK);
    }
    const AS_Audio ac3{1, 2, 192000, 48000};
    // The last argument is the sound track the setting applies to. Track 1 therefore reports
    // format 1, the first field of the setting, and track 0 keeps the default.
    ASSERT_EQ(AS_Project_SetAudio(&project, &ac3, 1), AS_OK);
    StartProjectPreview();
    int32_t format = 0;
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    ASSERT_EQ(AS_Preview_GetAudioFormat(&preview, &format), AS_OK);
    EXPECT_EQ(format, 3); // track 0: the project's default PCM
    ASSERT_EQ(AS_Preview_SetAudioTrack(&preview, 1), AS_OK);
    ASSERT_EQ(AS_Preview_GetAudioFormat(&preview, &format), AS_OK);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(AS_Preview_SetAudioTrack(&preview, 2), AS_ERR_INDEX_OUT_OF_RANGE);
    // Starts at 9 so that an unwritten result would show. The answer 1 also proves that the
    // refused selection of track 2 left the earlier one in place.
    uint8_t track = 9;
    ASSERT_EQ(AS_Preview_GetAudioTrack(&preview, &track), AS_OK);
    EXPECT_EQ(track, 1);

    int32_t shown = 1;
    ASSERT_EQ(AS_Preview_GetSubpictureEnable(&preview, &shown), AS_OK);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(AS_Preview_SetSubpictureEnable(&preview, 1), AS_OK);
    ASSERT_EQ(AS_Preview_SetSubpictureTrack(&preview, 2), AS_OK);
    EXPECT_EQ(AS_Preview_SetSubpictureTrack(&preview, 3), AS_ERR_INDEX_OUT_OF_RANGE);
    ASSERT_EQ(AS_Preview_GetSubpictureTrack(&preview, &track), AS_OK);
    EXPECT_EQ(track, 2);
    ASSERT_EQ(AS_Preview_GetSubpictureEnable(&preview, &shown), AS_OK);
    EXPECT_EQ(shown, 1);

    // Movie 2 has no such tracks: the selections fall back to 0.
    ASSERT_EQ(AS_Preview_Button(&preview, kMenu), AS_OK); // no root link: stays
    // Changing tracks has not moved the clock, so 30 steps run the whole 3 s of movie 1 and its
    // post link brings back the menu, from which movie 2 is reached.
    Idle(30);
    ASSERT_EQ(AS_Preview_Button(&preview, kRight), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kEnter), AS_OK);
    ASSERT_EQ(AS_Preview_GetAudioTrack(&preview, &track), AS_OK);
    EXPECT_EQ(track, 0);
    EXPECT_EQ(AS_Preview_GetAudioFormat(&preview, &format), AS_ERR_NOT_FOUND);
    // Movie 2 has no sound track at all, so even index 0 is out of range, although 0 is what the
    // player reports as its selection.
    EXPECT_EQ(AS_Preview_SetAudioTrack(&preview, 0), AS_ERR_INDEX_OUT_OF_RANGE);

    uint16_t language = 0;
    ASSERT_EQ(AS_Preview_GetMenuLanguage(&preview, &language), AS_OK);
    EXPECT_EQ(language, 0xFFFF);
    // The code packs two ASCII letters with the first in the high byte: 0x65 is 'e' and 0x6E is
    // 'n'.
    ASSERT_EQ(AS_Preview_SetMenuLanguage(&preview, 0x656E), AS_OK);
    ASSERT_EQ(AS_Preview_GetMenuLanguage(&preview, &language), AS_OK);
    EXPECT_EQ(language, 0x656E);
}

TEST_F(PreviewFixture, ProgramPreviewsStartAtTheirChapterOrSlide) {
    AS_Chapter third{};
    // AS_Movie_GetChapter counts from 0 and the player from 1, so index 2 is the chapter the
    // player calls 3. The player made from it plays the whole movie, entered at that chapter.
    ASSERT_EQ(AS_Movie_GetChapter(&movie1, 2, &third), AS_OK);
    ASSERT_EQ(AS_Program_CreatePreview(&third, &preview), AS_OK);
    ASSERT_EQ(AS_Preview_Load(&preview), AS_OK);
    EXPECT_TRUE(Plays(movie1));
    EXPECT_EQ(ChapterNow(), 3u);
    ASSERT_EQ(AS_Preview_Button(&preview, kNext), AS_OK); // the last chapter: stays
    EXPECT_EQ(ChapterNow(), 3u);
    ASSERT_EQ(AS_Preview_Delete(&preview), AS_OK);

    AS_Session session{};
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(MediaFixtures::FixturePath16("still.png")), &session),
              AS_OK);
    AS_Stream still{};
    ASSERT_EQ(AS_Session_GetStream(&session, 0, &still), AS_OK);
    AS_Slideshow show{};
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    AS_Slide slides[3]{};
    for (AS_Slide& slide : slides) {
        ASSERT_EQ(AS_Slideshow_AppendSlide(&show, &still, &slide), AS_OK);
        const AS_Time two = Seconds(2.0);
        ASSERT_EQ(AS_Slide_SetDuration(&slide, &two), AS_OK);
    }
    // The slide's handle is passed as a program handle, hence the cast. With slides of 2 s each
    // the second one starts at 2.0 s, which is where the player begins.
    ASSERT_EQ(AS_Program_CreatePreview(reinterpret_cast<const AS_Program*>(&slides[1]), &preview), AS_OK);
    ASSERT_EQ(AS_Preview_Load(&preview), AS_OK);
    EXPECT_TRUE(Plays(show));
    EXPECT_EQ(ChapterNow(), 2u);
    EXPECT_DOUBLE_EQ(Position(), 2.0);
    ASSERT_EQ(AS_Preview_Button(&preview, kPrevious), AS_OK);
    EXPECT_EQ(ChapterNow(), 1u);
    ASSERT_EQ(AS_Preview_Button(&preview, kNext), AS_OK);
    ASSERT_EQ(AS_Preview_Button(&preview, kNext), AS_OK);
    EXPECT_EQ(ChapterNow(), 3u);
    // The third slide starts at 4 s, so 19 steps lead to 5.9 s. The next one reaches the show's
    // end at 6 s, and without a post link the player stops.
    Idle(19);
    EXPECT_TRUE(Plays(show));
    Idle(1);
    EXPECT_EQ(State(), kStopped);
}
