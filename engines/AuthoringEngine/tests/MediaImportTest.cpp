// Imports through the media probe: streams, durations, legality for the project's TV system.
#include "EngineTestSupport.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace EngineTest;

namespace {

// Imports fixture files into a fresh project and checks what the engine reports about them. The
// parameterised test walks from project to session to streams and compares type and legality with
// a table row, index by index. The remaining tests cover refused imports, a movie built from an
// imported stream, and a path whose file is replaced between imports. Every test starts the engine
// and creates its project before importing, and quits the engine at its end.
struct ImportCase {
    std::string file;
    // 1 for an NTSC project, 2 for PAL; passed unchanged to AS_CreateProject.
    int32_t tv;
    // In the order the engine lists the streams: 3 for a picture stream, 1 for sound, 4 for a
    // still image.
    std::vector<int32_t> types; // per stream
    // 1 where the stream is legal for the project's TV system, 0 where it is not. It must be as
    // long as types, because the test checks only the length of types before it indexes both.
    std::vector<int32_t> legal; // per stream
};

// gtest finds this by argument-dependent lookup and prints, say, "dvd.vob PAL" for a failed case
// instead of raw bytes. It has to stay in the same namespace as ImportCase.
void PrintTo(const ImportCase& c, std::ostream* out) {
    *out << c.file << (c.tv == 2 ? " PAL" : " NTSC");
}

// Each table row gets its own engine start and project, so the TV system of one row cannot affect
// the legality reported in another.
class Import : public testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(AS_Init(&In(u"Import tests")), AS_OK);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, GetParam().tv, &project),
                  AS_OK);
    }
    void TearDown() override { AS_Quit(); }
    AS_Project project{};
};

} // namespace

TEST_P(Import, StreamsAndLegality) {
    const ImportCase& c = GetParam();
    AS_Session session{};
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(MediaFixtures::FixturePath16(c.file)), &session), AS_OK);
    uint32_t count = 0;
    ASSERT_EQ(AS_Session_GetStreamCount(&session, &count), AS_OK);
    // Fatal on purpose: the loop indexes the expected lists with the engine's stream numbers, and
    // a larger count would read past their ends.
    ASSERT_EQ(count, c.types.size());
    for (uint32_t i = 0; i < count; ++i) {
        AS_Stream stream{};
        ASSERT_EQ(AS_Session_GetStream(&session, i, &stream), AS_OK);
        // Neither starting value occurs in the table, so a call that reports success without
        // writing its result fails the comparison.
        int32_t type = 0, legal = -1;
        ASSERT_EQ(AS_Stream_GetType(&stream, &type), AS_OK);
        ASSERT_EQ(AS_Stream_GetLegality(&stream, &legal), AS_OK);
        EXPECT_EQ(type, c.types[i]) << i;
        EXPECT_EQ(legal, c.legal[i]) << i;
        AS_Time duration{};
        ASSERT_EQ(AS_Stream_GetDuration(&stream, &duration), AS_OK);
        // Stills are left out of the length check. For the rest the range is wide, as the fixtures
        // differ in container and codec and their lengths are not exactly equal.
        if (type != 4) {
            EXPECT_GT(duration.value, 0.9);
            EXPECT_LT(duration.value, 2.0);
        }
    }
}

// dvd.vob appears twice to show that legality depends on the project: its picture is legal for
// NTSC and not for PAL, while its sound is legal for both. mpeg1.mpg shows the reverse split
// within one file, a legal picture with sound that is not.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Import,
    testing::Values(ImportCase{"dvd.vob", 1, {3, 1}, {1, 1}}, ImportCase{"dvd.vob", 2, {3, 1}, {0, 1}},
                    ImportCase{"mpeg1.mpg", 2, {3, 1}, {1, 0}}, ImportCase{"sd.ts", 1, {3, 1}, {0, 1}},
                    ImportCase{"dv_ntsc.dv", 1, {3, 1}, {0, 1}}, ImportCase{"video.m2v", 1, {3}, {1}},
                    ImportCase{"tone.wav", 1, {1}, {1}}, ImportCase{"tone.ac3", 1, {1}, {1}},
                    ImportCase{"audio.mp2", 1, {1}, {1}}, ImportCase{"tone.mp3", 1, {1}, {0}},
                    ImportCase{"still.png", 1, {4}, {0}}, ImportCase{"still.jpg", 1, {4}, {0}}),
    [](const testing::TestParamInfo<ImportCase>& info) {
        // The suffix keeps the two dvd.vob rows apart, since gtest requires unique names within a
        // suite.
        return MediaFixtures::FixtureCaseName()(info) + (info.param.tv == 2 ? "_pal" : "_ntsc");
    });

TEST(ImportFailures, MissingAndUnknownFilesMakeNoSession) {
    ASSERT_EQ(AS_Init(&In(u"Import tests")), AS_OK);
    AS_Project project{};
    const std::string folder = TestSupport::MakeScratchFolder("work");
    ASSERT_EQ(AS_CreateProject(&In(folder), 1, 1, &project), AS_OK);
    // This file exists but holds no medium, so it must give a different error from a path with
    // nothing behind it.
    TestSupport::WriteFileBytes(folder + "/notes.txt", "not a medium at all, just words");
    AS_Session session{};
    EXPECT_EQ(AS_Project_ImportMedia(&project, &In(folder + "/none.vob"), &session), AS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(AS_Project_ImportMedia(&project, &In(folder + "/notes.txt"), &session), AS_ERR_IMPORT_FAILED);
    // A folder exists on disk, yet as an import path it counts as a file that was not found.
    EXPECT_EQ(AS_Project_ImportMedia(&project, &In(folder), &session), AS_ERR_FILE_NOT_FOUND);
    AS_Quit();
}

TEST(ImportedMovies, SegmentsAndTheSizeEstimate) {
    ASSERT_EQ(AS_Init(&In(u"Import tests")), AS_OK);
    AS_Project project{};
    ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
    const std::u16string path = MediaFixtures::FixturePath16("dvd.vob");
    AS_Session session{};
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
    AS_Stream video{};
    // Stream 0 of this fixture is the picture and stream 1 the sound, as in the table above.
    ASSERT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
    AS_Time duration{};
    ASSERT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
    AS_Movie movie{};
    ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
    // Starting at 0.5 with the full length would run half a second past the end of the stream.
    const AS_Segment tooLong{video, Seconds(0.5), Seconds(duration.value)};
    EXPECT_EQ(AS_Track_AppendSegment(&track, &tooLong), AS_ERR_INVALID_TIME);
    const AS_Segment half{video, Seconds(0.0), Seconds(duration.value / 2)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &half), AS_OK);
    ASSERT_EQ(AS_Movie_AddSeamyBreak(&movie, 1), AS_OK);
    AS_Time movieLength{};
    ASSERT_EQ(AS_Movie_GetDuration(&movie, &movieLength), AS_OK);
    // The length equals the accepted segment alone, which also shows that the refused one left
    // nothing on the track.
    EXPECT_DOUBLE_EQ(movieLength.value, duration.value / 2);
    // A quarter of the clip is the middle of the movie, since the movie holds only half the clip;
    // a chapter there lies well inside it.
    const AS_Time at = Seconds(duration.value / 4);
    AS_Chapter chapter{};
    ASSERT_EQ(AS_Movie_AddChapter(&movie, &at, &chapter), AS_OK);
    uint64_t bytes = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &bytes), AS_OK);
    const double fileSize =
        static_cast<double>(std::filesystem::file_size(MediaFixtures::FixturePath("dvd.vob")));
    // Half the clip is used, so half the file's bytes count, plus 2 percent, rounded to the
    // nearest byte by adding 0.5 before the cut. A file of 1000001 bytes gives 510000.51, which
    // becomes 510001.
    EXPECT_EQ(bytes, static_cast<uint64_t>(fileSize / 2 * 1.02 + 0.5));
    // An audio stream does not go on a video track.
    AS_Stream audio{};
    ASSERT_EQ(AS_Session_GetStream(&session, 1, &audio), AS_OK);
    const AS_Segment wrong{audio, Seconds(0.0), Seconds(0.5)};
    EXPECT_EQ(AS_Track_AppendSegment(&track, &wrong), AS_ERR_WRONG_KIND);
    AS_Quit();
}

// What an import read of a file is not taken for another file written at its path: a recording with
// two sound tracks, replaced by one with one track and then written back, lists its tracks each time.
TEST(ImportedMovies, AFileWrittenAgainAtItsPathIsReadAgain) {
    ASSERT_EQ(AS_Init(&In(u"Import tests")), AS_OK);
    AS_Project project{};
    const std::string folder = TestSupport::MakeScratchFolder("work");
    ASSERT_EQ(AS_CreateProject(&In(folder), 1, 1, &project), AS_OK);
    const std::string path = folder + "/recording.ts";
    const struct {
        const char* fixture;
        uint32_t streams; // the picture stream and each sound stream
    } cases[] = {{"broadcast_eng_deu.ts", 3}, {"sd.ts", 2}, {"broadcast_eng_deu.ts", 3}};
    // The third case puts the first file's content back, so an answer remembered from the second
    // case would show as 2 streams instead of 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TestSupport::WriteFileBytes(path, TestSupport::ReadFileBytes(MediaFixtures::FixturePath(c.fixture)));
        // The second pass imports the unchanged file once more, so a repeated import must give the
        // same count as the first.
        for (int again = 0; again < 2; ++again) {
            AS_Session session{};
            ASSERT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
            uint32_t count = 0;
            ASSERT_EQ(AS_Session_GetStreamCount(&session, &count), AS_OK);
            EXPECT_EQ(count, c.streams);
        }
    }
    AS_Quit();
}
