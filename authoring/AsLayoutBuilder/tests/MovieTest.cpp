// Mediate movies: cut lists into engine movies (joined appends, chapters, post links, audio tracks),
// the preview's trims, and the date subtitles.
#include "AsMediateMovieStruct.h"
#include "AsMediateStruct.h"
#include "LayoutTestSupport.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsTrack.h"
#include "AssetItem/ILAssetItemList.h"
#include "Utility/LDvdSubTitlesSetting.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// Start and length are in seconds. An attribute missing from the element reads as zero.
struct Segment {
    std::string file;
    double start;
    double length;
};

// One movie of the model back end's manifest.
struct ManifestMovie {
    // Name of the movie that follows this one, such as "movie 2", or empty when nothing follows.
    std::string post;
    std::vector<Segment> video;
    // One entry per audio track in manifest order. A track without segments keeps an empty entry,
    // so the size counts tracks and not sounds.
    std::vector<std::vector<Segment>> audio;
    std::vector<double> chapters;
    size_t seamlessBreaks = 0;
};

std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch match;
    // The leading space stops a name from matching the tail of a longer one. The name goes into
    // the pattern unescaped, so it must be a plain word. A missing attribute gives an empty
    // string, the same as an empty value.
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

class MovieTest : public EngineTest {
protected:
    void TearDown() override {
        // The display setting is global and one test turns it off. Restoring it here works even
        // when an assertion ended that test early.
        LDvdSubTitlesSetting::SetDisplayMovieSubtitle(true);
        EngineTest::TearDown();
    }
    // The project's manifest as saved (the movies alone are no disc to build), read for its movies.
    std::vector<ManifestMovie> Built() { return Built(nullptr); }
    // Saves the project and cuts the XML apart by plain text search, relying on elements of one
    // kind not being nested in each other. The space after each element name keeps longer names,
    // such as a plural container, from matching.
    std::vector<ManifestMovie> Built(std::string* firstPlay) {
        const std::string folder = TestSupport::MakeScratchFolder("disc");
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a vector cannot do.
        EXPECT_FALSE(project->Save(LString(Os::Utf8ToUtf16(folder)), LString(u"manifest.xml"), 0).IsError());
        std::ifstream file(folder + "/manifest.xml", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string xml = text.str();
        if (firstPlay != nullptr) {
            // Without a first play element the caller's string is cleared, so an older value
            // cannot pass for a result.
            const size_t at = xml.find("<FirstPlay ");
            *firstPlay = at == std::string::npos ? std::string() : Attribute(xml.substr(at, xml.find("/>", at) - at), "target");
        }
        std::vector<ManifestMovie> movies;
        for (size_t at = xml.find("<Movie "); at != std::string::npos; at = xml.find("<Movie ", at + 1)) {
            const std::string body = xml.substr(at, xml.find("</Movie>", at) - at);
            ManifestMovie movie;
            // The search is limited to the opening tag, so an attribute of the same name on a
            // child element cannot be picked up.
            movie.post = Attribute(body.substr(0, body.find('>')), "post");
            for (size_t track = body.find("<Track "); track != std::string::npos; track = body.find("<Track ", track + 1)) {
                const std::string trackBody = body.substr(track, body.find("</Track>", track) - track);
                std::vector<Segment> segments;
                for (size_t s = trackBody.find("<Segment "); s != std::string::npos; s = trackBody.find("<Segment ", s + 1)) {
                    const std::string element = trackBody.substr(s, trackBody.find("/>", s) - s);
                    segments.push_back({Attribute(element, "file"), std::atof(Attribute(element, "start").c_str()),
                                        std::atof(Attribute(element, "length").c_str())});
                }
                const std::string type = Attribute(trackBody.substr(0, trackBody.find('>')), "type");
                // Tracks of other types, such as subtitles, are read but dropped. A movie with
                // several video tracks would keep the last.
                if (type == "video") {
                    movie.video = segments;
                } else if (type == "audio") {
                    movie.audio.push_back(segments);
                }
            }
            for (size_t c = body.find("<Chapter "); c != std::string::npos; c = body.find("<Chapter ", c + 1)) {
                movie.chapters.push_back(std::atof(Attribute(body.substr(c, body.find("/>", c) - c), "time").c_str()));
            }
            for (size_t b = body.find("<SeamlessBreak "); b != std::string::npos; b = body.find("<SeamlessBreak ", b + 1)) {
                ++movie.seamlessBreaks;
            }
            movies.push_back(movie);
        }
        return movies;
    }
    // The seconds of a fixture's first stream as the engine reads them.
    double EngineDuration(const std::u16string& path) {
        LAsSession* session = nullptr;
        // Session and stream belong to the caller. The stream's owner is declared later, so it is
        // released before its session.
        EXPECT_FALSE(project->ImportMedia(LString(path), session).IsError());
        std::unique_ptr<LAsSession> owned(session);
        LAsStream* stream = nullptr;
        EXPECT_FALSE(session->GetStream(0, stream).IsError());
        std::unique_ptr<LAsStream> ownedStream(stream);
        double seconds = 0.0;
        EXPECT_FALSE(stream->GetDuration(seconds).IsError());
        return seconds;
    }
    static double Seconds(long long inMs, long long outMs) {
        // Asks the time span class for the duration instead of subtracting, so expected values
        // carry the same rounding as a span built from these two times.
        return static_cast<double>(LVideoTimeSpan(inMs, outMs).GetDuration().GetMilliSec()) / 1000.0;
    }
    static ILAssetItemList ListOf(std::initializer_list<std::shared_ptr<ILAssetItem>> items) {
        ILAssetItemList list;
        list.items = items;
        return list;
    }
    Structure structure;
    const std::u16string vob = Fixture("dvd.vob");
    const std::u16string ac3 = Fixture("tone.ac3");
};

} // namespace

TEST_F(MovieTest, BackToBackCutsOfOneFileBecomeOneAppendWithAChapterAtTheSecond) {
    ILStructCutList& title = structure.NewTitle();
    // The first cut ends at 500 ms in the file and the second starts there, which is what lets the
    // two join into one append.
    ILStructCut& first = Structure::AddCut(title, Movie(vob, 0, 500), Sound(vob, 0, 500));
    ILStructCut& second = Structure::AddCut(title, Movie(vob, 500, 1000), Sound(vob, 500, 1000));
    // One rendered sound covers the whole program, although the title has two cuts. The next test
    // has two programs and passes two sounds.
    const ILAssetItemList main = ListOf({Sound(ac3, 0, 1000)});
    AsMediateStruct root(nullptr, nullptr);
    AsMediateMovieStruct& movie = root.GenerateMovie(title, &main, nullptr, nullptr);
    ASSERT_EQ(movie.GetStreamCount(), 2u);
    // The first stream opens a program. The second opens a cut inside it, which becomes a chapter
    // and not another movie.
    EXPECT_TRUE(movie.GetStream(0).m_startsProgram);
    EXPECT_TRUE(movie.GetStream(1).m_startsCut);

    LAsMovie* made = movie.GenerateAsMovieForBurning(*project, nullptr);
    ASSERT_NE(made, nullptr);
    // The title and its first cut both lead to the movie itself, while the second cut leads to a
    // chapter in it, so a menu button can target either.
    EXPECT_EQ(root.FindFirst(&title), made);
    EXPECT_EQ(root.FindFirst(&first), made);
    auto* chapter = dynamic_cast<LAsChapter*>(root.FindFirst(&second));
    ASSERT_NE(chapter, nullptr);
    double at = 0.0;
    ASSERT_FALSE(chapter->GetTime(at).IsError());
    EXPECT_NEAR(at, Seconds(0, 500), 0.0005);

    const std::vector<ManifestMovie> movies = Built();
    ASSERT_EQ(movies.size(), 1u);
    ASSERT_EQ(movies[0].video.size(), 1u);
    EXPECT_NEAR(movies[0].video[0].start, 0.0, 0.0005);
    // The two cuts show up as one segment whose length is the sum of both durations, with a
    // tolerance for the addition.
    EXPECT_NEAR(movies[0].video[0].length, Seconds(0, 500) + Seconds(500, 1000), 0.002);
    // The single chapter is the second cut's; the start of the movie gets none.
    EXPECT_EQ(movies[0].chapters.size(), 1u);
    // One audio track (no third list), holding the title's rendered sound.
    ASSERT_EQ(movies[0].audio.size(), 1u);
    ASSERT_EQ(movies[0].audio[0].size(), 1u);
    EXPECT_EQ(movies[0].audio[0][0].file, Os::Utf16ToUtf8(ac3));
}

TEST_F(MovieTest, ACutThatCannotFollowSeamlesslyStartsAMovieLinkedByPostLink) {
    LAsMovie* before = nullptr;
    // Created first, so it is "movie 1" in the manifest and the title's two movies are 2 and 3.
    ASSERT_FALSE(project->CreateMovie(before).IsError());
    std::unique_ptr<LAsMovie> earlier(before);
    ILStructCutList& title = structure.NewTitle();
    Structure::AddCut(title, Movie(vob, 0, 1000), Sound(vob, 0, 1000));
    // Another picture shape: not storable in the same title seamlessly.
    ILStructCut& wide = Structure::AddCut(title, Movie(vob, 0, 1000, LVideoFormat::VC_MPEG2_PS, 16, 9), Sound(vob, 0, 1000));
    const ILAssetItemList main = ListOf({Sound(ac3, 0, 1000), Sound(ac3, 0, 1000)});
    const ILAssetItemList third = ListOf({Sound(ac3, 0, 1000), Sound(ac3, 0, 1000)});
    AsMediateStruct root(nullptr, nullptr);
    AsMediateMovieStruct& movie = root.GenerateMovie(title, &main, nullptr, &third);
    EXPECT_TRUE(movie.GetStream(1).m_startsProgram);
    // The movie passed in gets a post link to the first new one, and the last new one is returned
    // so that a caller could chain further.
    LAsMovie* last = movie.GenerateAsMovieForBurning(*project, earlier.get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(root.FindFirst(&wide), last);
    // The title stays registered with its first movie, while the returned one stands for the
    // second cut.
    EXPECT_NE(root.FindFirst(&title), last);

    const std::vector<ManifestMovie> movies = Built();
    ASSERT_EQ(movies.size(), 3u);
    // The chain runs movie 1, movie 2, movie 3 and ends there with an empty link.
    EXPECT_EQ(movies[0].post, "movie 2");
    EXPECT_EQ(movies[1].post, "movie 3");
    EXPECT_EQ(movies[2].post, "");
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(movies[i].video.size(), 1u);
        EXPECT_TRUE(movies[i].chapters.empty());
        // Three audio tracks: the third list first, then the main sound.
        ASSERT_EQ(movies[i].audio.size(), 3u);
        EXPECT_EQ(movies[i].audio[0].size(), 1u);
        EXPECT_EQ(movies[i].audio[1].size(), 1u);
        // The third track is created but has no segments; the list passed between the main and the
        // third one was null.
        EXPECT_TRUE(movies[i].audio[2].empty());
    }
}

TEST_F(MovieTest, PreviewTrimsIgnoreShortTailsAndCutLengthsToHundredths) {
    // Measured through the engine, so the cases stay the same distance from the end whatever the
    // fixture's exact length.
    const double whole = EngineDuration(vob);
    struct Case {
        long long outMs;
        bool tailIgnored;
    };
    // Tails of about 0.3 s and 0.7 s before the end of the file.
    const long long wholeMs = std::llround(whole * 1000.0);
    const Case cases[] = {{wholeMs - 300, true}, {wholeMs - 700, false}};
    for (const Case& c : cases) {
        ILStructCutList& title = structure.NewTitle();
        Structure::AddCut(title, Movie(vob, 0, c.outMs), Sound(vob, 0, c.outMs));
        AsMediateStruct root(nullptr, nullptr);
        // Without any rendered lists the preview has to take the sound from the cut's own file.
        AsMediateMovieStruct& movie = root.GenerateMovie(title, nullptr, nullptr, nullptr);
        ASSERT_NE(movie.GenerateAsMovieForPreview(*project, nullptr), nullptr);
    }
    const std::vector<ManifestMovie> movies = Built();
    ASSERT_EQ(movies.size(), 2u);
    const double spanned = Seconds(0, wholeMs - 700);
    // The 0.3 s tail is ignored, so the first movie runs to the end of the file; the 0.7 s tail is
    // real and the second stops there. The tiny addition keeps exact hundredths from dropping a
    // step: 0.29 times 100 is stored just below 29 and would floor to 28.
    const double expected[] = {std::floor(whole * 100.0 + 1e-9) / 100.0, std::floor(spanned * 100.0 + 1e-9) / 100.0};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(movies[i].video.size(), 1u);
        EXPECT_NEAR(movies[i].video[0].length, expected[i], 0.0005) << i;
        const double hundredths = movies[i].video[0].length * 100.0;
        EXPECT_NEAR(hundredths, std::round(hundredths), 1e-6) << i;
        // The movie's own sound, with no rendered audio for it.
        ASSERT_EQ(movies[i].audio.size(), 1u);
        ASSERT_EQ(movies[i].audio[0].size(), 1u);
        EXPECT_EQ(movies[i].audio[0][0].file, Os::Utf16ToUtf8(vob));
        // Shorter than two seconds: no end chapter.
        EXPECT_TRUE(movies[i].chapters.empty());
    }
    // Cutting to hundredths may cost less than 0.01 s, while the ignored tail would cost about 0.3
    // s. The second bound shows that the longer tail did go.
    EXPECT_GT(movies[0].video[0].length, whole - 0.01);
    EXPECT_LT(movies[1].video[0].length, whole - 0.5);
}

TEST_F(MovieTest, APreviewLeavesTheBreakBetweenTwoFilesToTheEngineWithAChapterThere) {
    ILStructCutList& title = structure.NewTitle();
    Structure::AddCut(title, Movie(vob, 0, 1000), Sound(vob, 0, 1000));
    // A different file cannot be joined to the first segment, so the movie keeps two segments with
    // a break between them.
    ILStructCut& second = Structure::AddCut(title, Movie(Fixture("mpeg1.mpg"), 0, 900), Sound(Fixture("mpeg1.mpg"), 0, 900));
    AsMediateStruct root(nullptr, nullptr);
    AsMediateMovieStruct& movie = root.GenerateMovie(title, nullptr, nullptr, nullptr);
    ASSERT_NE(movie.GenerateAsMovieForPreview(*project, nullptr), nullptr);
    EXPECT_NE(dynamic_cast<LAsChapter*>(root.FindFirst(&second)), nullptr);
    const std::vector<ManifestMovie> movies = Built();
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0].video.size(), 2u);
    EXPECT_EQ(movies[0].seamlessBreaks, 1u);
    ASSERT_EQ(movies[0].chapters.size(), 1u);
    // The chapter lies at the end of the first segment, which is where the second file begins.
    EXPECT_NEAR(movies[0].chapters[0], movies[0].video[0].length, 0.002);
    EXPECT_NE(SuiteLog().find("- Add Seamy Break Chapter - "), std::string::npos);
}

TEST_F(MovieTest, TheOpeningMovieContinuesIntoTheFirstPlayAndTakesItsPlace) {
    ILStructCutList& title = structure.NewTitle();
    ILStructCut& cut = Structure::AddCut(title, Movie(vob, 0, 1000), Sound(vob, 0, 1000));
    const ILAssetItemList main = ListOf({Sound(ac3, 0, 1000)});
    AsMediateStruct root(nullptr, nullptr);
    // The title has to be generated before it can be the first play, since the program is looked
    // up by the title. It becomes "movie 1".
    root.GenerateMovie(title, &main, nullptr, nullptr).GenerateAsMovieForBurning(*project, nullptr);
    ASSERT_TRUE(root.SetFirstPlayProgram(&title, *project));
    // Refused without touching the earlier choice, as the opening movie's post link to movie 1
    // shows later.
    EXPECT_FALSE(root.SetFirstPlayProgram(nullptr, *project));
    // Without an opening stream nothing changes.
    root.GenerateAttackMovie(*project, true);
    ASSERT_TRUE(root.GenerateAttack(Structure::UnitOf(cut)));
    // Makes "movie 2", links its end to the program that was first play until now, and becomes
    // first play itself. The title's program must therefore be set before this call.
    root.GenerateAttackMovie(*project, true);
    std::string firstPlay;
    const std::vector<ManifestMovie> movies = Built(&firstPlay);
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(firstPlay, "movie 2");
    EXPECT_EQ(movies[1].post, "movie 1");
    EXPECT_EQ(movies[1].video.size(), 1u);
    ASSERT_EQ(movies[1].audio.size(), 1u);
    EXPECT_EQ(movies[1].audio[0].size(), 1u);
}

TEST_F(MovieTest, AnOpeningStillIsNoOpeningMovie) {
    ILStructCutList& title = structure.NewTitle();
    ILStructCut& cut = Structure::AddCut(title, Movie(Fixture("still.png"), 0, 1000), nullptr);
    AsMediateStruct root(nullptr, nullptr);
    // The still is accepted as an opening stream; it is the movie step below that passes over it.
    ASSERT_TRUE(root.GenerateAttack(Structure::UnitOf(cut)));
    Hooks::ClearRecordedCalls();
    root.GenerateAttackMovie(*project, false);
    // Neither a movie nor a change of first play is recorded, so the disc would start as it did
    // before.
    EXPECT_EQ(CallCount("AS_Project_CreateMovie"), 0u);
    EXPECT_EQ(CallCount("AS_Project_SetFirstPlay"), 0u);
}

TEST(DateSubtitles, OneSubtitlePerIntervalInsideItsSlot) {
    const LDateTime recorded(2006, 4, 1, 13, 5, 9);
    const std::vector<DateSubtitleSlot> slots = AsMediateMovieStruct::PlanDateSubtitles(recorded, 0, 25000, 10000);
    // Each slot is pulled in by 0.6 s at both ends. The 25 s are split at 10 and 20: 0 to 10 gives
    // 0.6 to 9.4, and the short rest from 20 to 25 gives 20.6 to 24.4.
    const double expected[][2] = {{0.6, 9.4}, {10.6, 19.4}, {20.6, 24.4}};
    ASSERT_EQ(slots.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(slots[i].start, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(slots[i].end, expected[i][1], 1e-9) << i;
        // The date shown is that of the slot's own start, 10 s later per slot, and leaves out the
        // 0.6 s inset.
        EXPECT_EQ(slots[i].shown, recorded + LDateTimeSpan(0, 0, 0, static_cast<int>(10 * i))) << i;
    }
    // A last slot of 1.2 s or less gets none; a start inside the movie shifts them all.
    EXPECT_EQ(AsMediateMovieStruct::PlanDateSubtitles(recorded, 0, 21200, 10000).size(), 2u);
    // The arguments are start, duration and interval in milliseconds: 3 s from 5 s on give 5 to 8,
    // and the insets make that 5.6 to 7.4.
    const std::vector<DateSubtitleSlot> later = AsMediateMovieStruct::PlanDateSubtitles(recorded, 5000, 3000, 10000);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NEAR(later[0].start, 5.6, 1e-9);
    EXPECT_NEAR(later[0].end, 7.4, 1e-9);
    // A duration too short for the insets, a negative start and a zero interval each give an empty
    // plan instead of an error.
    EXPECT_TRUE(AsMediateMovieStruct::PlanDateSubtitles(recorded, 0, 39, 10000).empty());
    EXPECT_TRUE(AsMediateMovieStruct::PlanDateSubtitles(recorded, -1, 25000, 10000).empty());
    EXPECT_TRUE(AsMediateMovieStruct::PlanDateSubtitles(recorded, 0, 25000, 0).empty());
}

TEST(DateSubtitles, TheRectangleFollowsTheVideoSystemsLines) {
    struct Case {
        bool ntsc;
        RECT rect;
    };
    const Case cases[] = {{true, {380, 410, 709, 469}}, {false, {380, 492, 709, 562}}};
    for (const Case& c : cases) {
        // SubtitleRect takes no argument and reads the global video system, so that is switched
        // for each case. Left and right stay the same; top and bottom differ.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(c.ntsc);
        const RECT rect = AsMediateMovieStruct::SubtitleRect();
        EXPECT_EQ(rect.left, c.rect.left) << c.ntsc;
        EXPECT_EQ(rect.top, c.rect.top) << c.ntsc;
        EXPECT_EQ(rect.right, c.rect.right) << c.ntsc;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.ntsc;
    }
    // Puts the global setting back for later tests. The loop uses EXPECT, so a failed comparison
    // does not skip this line.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
}

TEST_F(MovieTest, DateSubtitlesGoOnOneTrackWithTheSubtitleColours) {
    // The text follows the locale of the environment, so it is fixed before the first formatting.
    // The time 13:05:09 then reads 1:05 PM, without the seconds.
    setenv("LC_ALL", "C", 1);
    const LDateTime recorded(2006, 4, 1, 13, 5, 9);
    EXPECT_EQ(AsMediateMovieStruct::DateSubtitleText(recorded), LString(u"4/1/2006 1:05 PM"));
    LAsMovie* raw = nullptr;
    ASSERT_FALSE(project->CreateMovie(raw).IsError());
    std::unique_ptr<LAsMovie> movie(raw);
    const RECT rect = AsMediateMovieStruct::SubtitleRect();
    // The counts below add up from here, over all the calls that follow.
    Hooks::ClearRecordedCalls();
    AsMediateMovieStruct::AddDateSubtitles(*movie, recorded, rect, 0, 180000, false);
    // The default interval is a minute: three subtitles, one track, three colours.
    EXPECT_EQ(CallCount("AS_Track_InsertSubtitle"), 3u);
    EXPECT_EQ(CallCount("AS_Program_CreateTrack"), 1u);
    EXPECT_EQ(CallCount("AS_Program_SetColor"), 3u);
    // Goes on where the first call ended. The 60 s hold one slot, so the count rises from three to
    // four, and the existing track is used again.
    AsMediateMovieStruct::AddDateSubtitles(*movie, recorded, rect, 180000, 60000, true);
    EXPECT_EQ(CallCount("AS_Track_InsertSubtitle"), 4u);
    EXPECT_EQ(CallCount("AS_Program_CreateTrack"), 1u);
    unsigned long tracks = 0;
    ASSERT_FALSE(movie->GetTrackCount(LAsTrack::TRACK_SUBTITLE, tracks).IsError());
    EXPECT_EQ(tracks, 1u);
    unsigned char red = 0, green = 0, blue = 0;
    ASSERT_FALSE(movie->GetColor(2, red, green, blue).IsError());
    // The sum reaches 765 only when all three parts are 255, so one comparison checks for white.
    EXPECT_EQ(red + green + blue, 3 * 255);

    LDvdSubTitlesSetting::SetDisplayMovieSubtitle(false);
    AsMediateMovieStruct::AddDateSubtitles(*movie, recorded, rect, 0, 180000, false);
    // With the display turned off the call inserts nothing and the count stays at four.
    EXPECT_EQ(CallCount("AS_Track_InsertSubtitle"), 4u);
}
