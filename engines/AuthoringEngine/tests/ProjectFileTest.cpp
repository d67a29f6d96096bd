// Saved projects: a project saved and opened again is the same project (saved again it gives the same
// file, built it gives the same disc); a file that is broken or no longer matches its media is refused
// with a clear error and opens nothing.
#include "EngineTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "Engine.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>

using namespace EngineTest;
namespace Hooks = Velmora::AsEngineTest;
namespace fs = std::filesystem;

namespace {

// Reads the engine's own table of projects, so it must hold the engine's mutex. Tests compare the
// count before and after a refused open to show that no half-read project stays behind.
size_t OpenProjects() {
    Velmora::AsEngine::Engine& engine = Velmora::AsEngine::Engine::Get();
    std::lock_guard<std::recursive_mutex> lock(engine.mutex);
    return engine.projects.size();
}

// Gives the message the engine holds for its latest error, so it is read right after the failing
// call. Where it is streamed behind an assertion, gtest evaluates it only if that assertion fails.
std::string ErrorText() {
    Out message(514);
    EXPECT_EQ(AS_GetErrorMessage(&message), AS_OK);
    return U8(message.Text());
}

// A comparison that fails counts as not the same. Both handles should come from one project: a
// reopened project is compared with its own handles, not with those it was saved from.
bool Same(const AS_Program& a, const AS_Program& b) {
    int32_t same = 0;
    return AS_Program_Compare(&a, &b, &same) == AS_OK && same == 1;
}

// Each test saves the fixture's project into one scratch folder and opens it from there, while its
// media lie as copies in another. MakeEverything fills the project; Save, Open and Manifest turn
// it into bytes or back into a project for comparison.
class ProjectFile : public EngineFixture {
protected:
    void SetUp() override {
        // Named before the base set-up and cleared after the base tear-down, so that the project
        // from the base class lives its whole life with the same back end.
        Hooks::SetBackendName("model");
        EngineFixture::SetUp();
        // A transition is addressed by group and by its place in this list: Wipe is 0 and Iris is
        // 1 in group 0. The slide show below uses index 1, so it is Iris that the saved file must
        // name.
        const char16_t* plugins[] = {u"Wipe", u"Iris"};
        ASSERT_EQ(AS_Host_SetPluginTransitions(plugins, 2), AS_OK);
        saved = TestSupport::MakeScratchFolder("saved");
        media = TestSupport::MakeScratchFolder("media");
    }
    void TearDown() override {
        // Projects opened by a test are closed here, even when an assertion ended the test early.
        // The plug-in list is global to the engine, so it is emptied for the next test.
        for (AS_Project& opened : reopened) {
            AS_Project_Close(&opened, 0);
        }
        AS_Host_SetPluginTransitions(nullptr, 0);
        EngineFixture::TearDown();
        Hooks::SetBackendName(nullptr);
    }

    // A copy of a media fixture in the test's own folder (so that a test can change it).
    std::string Medium(const std::string& fixture) {
        const std::string path = media + "/" + fixture;
        // A fixture is copied once and later calls return the same path, so asking for it again
        // does not undo a change a test has made to the copy.
        if (!fs::exists(path)) {
            fs::copy_file(MediaFixtures::FixturePath(fixture), path);
        }
        return path;
    }
    // Each call makes a session of its own, even for a file imported before. The order of the
    // calls therefore sets the numbers in the saved file, where "stream 3.1" is the first stream
    // of the third import, the tone.
    AS_Stream Import(const std::string& path, uint32_t index = 0) {
        AS_Session session{};
        EXPECT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
        AS_Stream stream{};
        EXPECT_EQ(AS_Session_GetStream(&session, index, &stream), AS_OK);
        return stream;
    }
    // The start is a time within the stream, not on the track; the segment is placed after those
    // the track already has. The track must exist, which for sound means calling
    // AS_Program_CreateTrack first.
    static void AddSegment(const AS_Program& program, int32_t type, uint32_t index, const AS_Stream& stream,
                           double start, double length) {
        AS_Track track{};
        ASSERT_EQ(AS_Program_GetTrack(&program, type, index, &track), AS_OK);
        const AS_Segment segment{stream, Seconds(start), Seconds(length)};
        ASSERT_EQ(AS_Track_AppendSegment(&track, &segment), AS_OK);
    }
    // The six colour and contrast values all differ, so two of them swapped on the way through the
    // file would show. The font name stays unset; the movie's subtitle adds one, while the slide's
    // goes without.
    static AS_Layout Layout() {
        AS_Layout layout{};
        layout.fontSize = 28;
        layout.fontStyle = 3;
        layout.rect = {400, 40, 460, 680};
        layout.align = 3;
        layout.backColor = 1;
        layout.backContrast = 2;
        layout.bodyColor = 3;
        layout.bodyContrast = 15;
        layout.outlineColor = 4;
        layout.outlineContrast = 9;
        return layout;
    }

    // A project with something of every kind the engine holds, each setting away from its default.
    void MakeEverything() {
        const AS_Style style = LoadTestStyle(project, "Chronicle", 2);
        // The import order matters to ABrokenFileIsRefusedNamingTheFault: the picture becomes
        // "stream 1.1", the film's sound is taken from a second import, the tone is "stream 3.1"
        // and the still comes last.
        video = Import(Medium("dvd.vob"));
        const AS_Stream movieSound = Import(Medium("dvd.vob"), 1);
        sound = Import(Medium("tone.wav"));
        still = Import(Medium("still.png"));
        const AS_Audio ac3{1, 6, 448000, 48000};
        ASSERT_EQ(AS_Stream_SetAudio(&movieSound, &ac3), AS_OK);
        const AS_Video quality{6000000, 32};
        ASSERT_EQ(AS_Stream_SetVideo(&video, &quality), AS_OK);
        AS_Metadata streamData{};
        ASSERT_EQ(AS_Stream_GetMetadata(&sound, &streamData), AS_OK);
        // Quotes, angle brackets and the ampersand have a meaning in XML, so this text survives
        // only if it is escaped on saving and restored on opening.
        ASSERT_EQ(AS_Metadata_SetString(&streamData, "Artist", &In(u"Kovo \"Quartet\" <&>")), AS_OK);
        AS_Time length{};
        ASSERT_EQ(AS_Stream_GetDuration(&video, &length), AS_OK);
        // Times below are fractions of the medium's real length, so they fit whatever it is. The
        // two segments give 2d/3 of picture, and the chapter at d/7 and the layer break at d/5
        // both lie within that.
        const double d = length.value;

        // A movie of two segments with a seamless break, a sound track, subtitles, chapters, colours,
        // fades, metadata of every kind and a remote of its own.
        ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        AddSegment(movie, 4, 0, video, 0.0, d / 3);
        ASSERT_EQ(AS_Movie_AddSeamyBreak(&movie, 1), AS_OK);
        AddSegment(movie, 4, 0, video, d / 3, d / 3);
        AS_Track audio{}, subtitles{};
        ASSERT_EQ(AS_Program_CreateTrack(&movie, 1, &audio), AS_OK);
        AddSegment(movie, 1, 0, sound, 0.1, 0.5);
        ASSERT_EQ(AS_Track_SetLanguageCode(&audio, ('e' << 8) | 'n'), AS_OK);
        // 0.625 is 5/8 and exact in binary, and it differs from the 0.5 s of sound on the track,
        // so the reopened track must return the stored duration and not one worked out from its
        // segment.
        const AS_Time soundLength = Seconds(0.625);
        ASSERT_EQ(AS_Track_SetDuration(&audio, &soundLength), AS_OK);
        ASSERT_EQ(AS_Program_CreateTrack(&movie, 2, &subtitles), AS_OK);
        ASSERT_EQ(AS_Track_SetSubtitleDisplayMode(&subtitles, 4), AS_OK);
        // The length of 12 counts the terminating zero after the 11 characters. The layout only
        // points to this string, so it has to outlive the insert call below.
        AS_String font{AS_STRING_UTF16, 12, const_cast<char16_t*>(u"DejaVu Sans")};
        AS_Layout layout = Layout();
        layout.fontName = &font;
        // One third has no finite decimal form. It is saved as 0.3333333333333333, the very text
        // the broken-file test looks for, so changing this value means changing that case too.
        const AS_Time from = Seconds(0.1), to = Seconds(1.0 / 3.0);
        ASSERT_EQ(
            AS_Track_InsertSubtitle(&subtitles, &layout, &In(u"Ümlaut <b>&amp;\" tab\tend"), &from, &to, 1),
            AS_OK);
        // Each pass overwrites the member, so afterwards it names the second chapter, at d/7. That
        // is the one later used as a button's target, as the source of a post link and as the
        // remote's chapter link.
        for (double at : {0.0, d / 7}) {
            const AS_Time time = Seconds(at);
            ASSERT_EQ(AS_Movie_AddChapter(&movie, &time, &chapter), AS_OK);
        }
        const AS_Color teal{{0, 128, 128}};
        ASSERT_EQ(AS_Program_SetColor(&movie, 5, &teal), AS_OK);
        // 0.1 + 0.2 is 0.30000000000000004 as a double, which shorter output would round to 0.3.
        // The fade in of 0.25 s is the text that several broken-file cases replace.
        const AS_Time fadeIn = Seconds(0.25), fadeOut = Seconds(0.1 + 0.2);
        ASSERT_EQ(AS_Program_SetAudioFade(&movie, &fadeIn, &fadeOut), AS_OK);
        AS_Metadata data{};
        ASSERT_EQ(AS_Program_GetMetadata(&movie, &data), AS_OK);
        // One value of every kind is stored under its own name, since each kind has its own form
        // in the file. The 0.1 below must come back as exactly the same double.
        ASSERT_EQ(AS_Metadata_SetBool(&data, "Watched", 1), AS_OK);
        ASSERT_EQ(AS_Metadata_SetInteger(&data, "Rating", -3), AS_OK);
        ASSERT_EQ(AS_Metadata_SetFloat(&data, "Gain", 0.1), AS_OK);
        ASSERT_EQ(AS_Metadata_SetStringset(&data, "Tags", &In(u"sea;sun")), AS_OK);
        const AS_Date date{2009, 7, 14};
        const AS_TimeOfDay clock{18, 30, 5, 12};
        const AS_DateTime stamp{2009, {7, 14, 18, 30, 5, 12, 1, 2}, 1, 0};
        ASSERT_EQ(AS_Metadata_SetDate(&data, "Shot", &date), AS_OK);
        ASSERT_EQ(AS_Metadata_SetTime(&data, "At", &clock), AS_OK);
        ASSERT_EQ(AS_Metadata_SetTimeDate(&data, "Stamp", &stamp), AS_OK);

        // A movie of a still.
        ASSERT_EQ(AS_Project_CreateMovie(&project, &stills), AS_OK);
        AddSegment(stills, 4, 0, still, 0.0, 3.0);

        // A slide show with music, its own length, background and transition; slides with their
        // own durations, transitions and a subtitle.
        ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
        const AS_Color dusk{{10, 20, 30}};
        ASSERT_EQ(AS_Slideshow_SetBackgroundColor(&show, &dusk), AS_OK);
        const AS_Time one = Seconds(1.0), half = Seconds(0.5), four = Seconds(4.0), nine = Seconds(9.0);
        // Group 0, index 1 is Iris. The second slide has a transition of its own from group 1, so
        // both the show's setting and a slide's have to be kept, each with its group.
        ASSERT_EQ(AS_Slideshow_SetTransition(&show, &one, 0, 1), AS_OK);
        ASSERT_EQ(AS_Slideshow_AppendSlide(&show, &still, &slide), AS_OK);
        AS_Slide second{};
        ASSERT_EQ(AS_Slideshow_AppendSlide(&show, &still, &second), AS_OK);
        ASSERT_EQ(AS_Slide_SetDuration(&slide, &four), AS_OK);
        ASSERT_EQ(AS_Slide_SetTransition(&second, &half, 1, 0), AS_OK);
        const AS_Layout plain = Layout();
        ASSERT_EQ(AS_Slide_SetSubtitle(&second, &plain, &In(u"Hello"), 3, 1), AS_OK);
        AS_Track music{};
        ASSERT_EQ(AS_Program_CreateTrack(&show, 1, &music), AS_OK);
        AddSegment(show, 1, 0, sound, 0.0, 0.5);
        ASSERT_EQ(AS_Slideshow_SetDuration(&show, &nine), AS_OK);

        // A style menu linking to each kind of program, with titles, a page break, an offset, a
        // navigation button back to itself, its motion, background and background sound.
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetTitle(&menu, &In(u"Summer & more")), AS_OK);
        const AS_Program* secondSlide = reinterpret_cast<const AS_Program*>(&second); // its first 36 bytes
        // Buttons are numbered from 1 in this order: movie, chapter, show, second slide, stills
        // and the menu itself. The calls below rely on it, as number 6 is the link back to the
        // menu.
        for (const AS_Program* target :
             std::vector<const AS_Program*>{&movie, &chapter, &show, secondSlide, &stills, &menu}) {
            uint32_t button = 0;
            ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, target, &button), AS_OK);
        }
        ASSERT_EQ(AS_Stylemenu_SetButtonTitle(&menu, 1, &In(u"The sea")), AS_OK);
        // The break at button 2 puts button 3 on the next page, which the reopened menu reports as
        // page 1 because pages count from 0.
        ASSERT_EQ(AS_Stylemenu_SetButtonPagebreak(&menu, 2, 1), AS_OK);
        const AS_Time offset = Seconds(0.75);
        ASSERT_EQ(AS_Stylemenu_SetButtonOffset(&menu, 3, &offset, 1), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetButtonNavigation(&menu, 6, AS_NAVIGATION_NEXT), AS_OK);
        const AS_Time loop = Seconds(2.0), start = Seconds(0.25);
        ASSERT_EQ(AS_Stylemenu_SetMotion(&menu, &loop, 1, 0), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetBackground(&menu, &video), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetBackgroundOffset(&menu, &start, 1), AS_OK);
        AddSegment(menu, 1, 0, sound, 0.0, 0.4);

        // Links, remotes and the project's settings.
        ASSERT_EQ(AS_Program_SetPostLink(&movie, &menu), AS_OK);
        ASSERT_EQ(AS_Program_SetPostLink(&chapter, &show), AS_OK);
        ASSERT_EQ(AS_Program_SetPostLink(&show, &menu), AS_OK);
        ASSERT_EQ(AS_Program_SetPostLink(&stills, &menu), AS_OK);
        ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
        AS_Remote remote{}, movieRemote{};
        ASSERT_EQ(AS_Project_GetRemote(&project, &remote), AS_OK);
        ASSERT_EQ(AS_Remote_SetRootLink(&remote, &menu), AS_OK);
        ASSERT_EQ(AS_Remote_SetTitleLink(&remote, &movie), AS_OK);
        ASSERT_EQ(AS_Program_GetRemote(&movie, &movieRemote), AS_OK);
        ASSERT_EQ(AS_Remote_SetChapterLink(&movieRemote, &chapter), AS_OK);
        const AS_Audio pcm{3, 2, 16, 48000};
        ASSERT_EQ(AS_Project_SetAudio(&project, &pcm, 1), AS_OK);
        const AS_Video high{7000000, 63};
        ASSERT_EQ(AS_Project_SetVideo(&project, &high, 2), AS_OK);
        // 'd' is 100 and 'e' is 101, so this is saved as 100 * 256 + 101 = 25701. The sound
        // track's "en" is 25966, which lets the broken-file cases tell the two language settings
        // apart.
        ASSERT_EQ(AS_Project_SetLanguageCode(&project, ('d' << 8) | 'e'), AS_OK);
        ASSERT_EQ(AS_Project_SetJacketPicture(&project, &still), AS_OK);
        AS_Program null{};
        ASSERT_EQ(AS_Project_GetNullProgram(&project, &null), AS_OK);
        // The null program is in none of the project's lists of movies, shows and menus, so its
        // colour has to be saved separately from them.
        ASSERT_EQ(AS_Program_SetColor(&null, 0, &teal), AS_OK);
        AS_ROM rom{};
        ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
        const std::string notes = media + "/notes.txt";
        TestSupport::WriteFileBytes(notes, "holiday notes");
        // The same source file is put on the disc twice under different paths. That is allowed;
        // what opening refuses is one disc path listed twice, as a broken-file case checks.
        ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(notes), &In(u"EXTRAS/notes.txt")), AS_OK);
        ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(notes), &In(u"")), AS_OK);
        AS_DDP ddp{};
        ASSERT_EQ(AS_Project_GetDDP(&project, &ddp), AS_OK);
        ASSERT_EQ(AS_DDP_SetAPS(&ddp, &movie, 2), AS_OK);
        ASSERT_EQ(AS_DDP_SetCGMS(&ddp, &movie, 3), AS_OK);
        ASSERT_EQ(AS_DDP_SetCSS(&ddp, &movie, 1), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscEncryption(&ddp, 1), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscLayerCount(&ddp, 2), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscLayer1Dir(&ddp, 1), AS_OK);
        // The break must fall inside the movie it names: d/5 lies in the first of the two
        // segments, which ends at d/3.
        const AS_Time layerBreak = Seconds(d / 5);
        ASSERT_EQ(AS_DDP_SetDiscLayerBreak(&ddp, &movie, &layerBreak), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscRegion(&ddp, 2), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscSide(&ddp, 2), AS_OK);
        ASSERT_EQ(AS_DDP_SetDiscSideCount(&ddp, 2), AS_OK);
    }

    // Saves `from` as `name` and answers the file's bytes.
    std::string Save(const AS_Project& from, const std::string& name) {
        // Returns the whole file as bytes, so two saves can be compared with a plain ==. EXPECT_
        // is used since the function returns a value; a failed save is reported here and the
        // caller goes on.
        EXPECT_EQ(AS_Project_Save(&from, &In(saved), &In(name), 0), AS_OK);
        return TestSupport::ReadFileBytes(saved + "/" + name);
    }
    // Opened projects are noted for TearDown, which is why tests open through this helper. A
    // refused open adds nothing to the list, and the error code goes back to the caller to be
    // checked.
    AS_Error Open(const std::string& name, AS_Project& into) {
        const AS_Error code = AS_OpenProject(&In(saved), &In(name), &into);
        if (code == AS_OK) {
            reopened.push_back(into);
        }
        return code;
    }
    // Builds the project and returns the manifest the model back end writes into the volume's
    // folder. The bytes are read before returning, so two calls can be compared whatever becomes
    // of the first disc folder.
    std::string Manifest(const AS_Project& from, const std::string& volume) {
        const std::string out = TestSupport::MakeScratchFolder("disc");
        EXPECT_EQ(AS_Project_BuildToFolder(&from, &In(out), &In(volume)), AS_OK);
        return TestSupport::ReadFileBytes(out + "/" + volume + "/manifest.xml");
    }

    std::string saved, media;
    std::vector<AS_Project> reopened;
    AS_Stream video{}, sound{}, still{};
    AS_Movie movie{}, stills{};
    AS_Chapter chapter{};
    AS_Slideshow show{};
    AS_Slide slide{};
    AS_Stylemenu menu{};
};

} // namespace

TEST_F(ProjectFile, AProjectSavedAndOpenedAgainIsTheSameProject) {
    MakeEverything();
    const std::string first = Save(project, "first.xml");
    AS_Project opened{};
    ASSERT_EQ(Open("first.xml", opened), AS_OK) << ErrorText() << first;
    // Equal bytes prove that whatever the file holds is read and written back unchanged. A setting
    // that was never written would go unnoticed here, so the checks that follow ask the opened
    // project itself.
    EXPECT_EQ(Save(opened, "second.xml"), first);
    // The model back end's description of the disc is the same, and so is the size estimate.
    EXPECT_EQ(Manifest(opened, "DVDVolume"), Manifest(project, "DVDVolume"));
    uint64_t before = 0, after = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &before), AS_OK);
    ASSERT_EQ(AS_Project_EstimateSize(&opened, &after), AS_OK);
    EXPECT_EQ(after, before);

    // The opened project answers as the saved one did.
    uint32_t count = 0;
    ASSERT_EQ(AS_Project_GetMovieCount(&opened, &count), AS_OK);
    ASSERT_EQ(count, 2u);
    // Handles belong to one project, so the links below are compared with programs fetched from
    // the opened project and not with the fixture's members.
    AS_Movie movieAgain{};
    ASSERT_EQ(AS_Project_GetMovie(&opened, 0, &movieAgain), AS_OK);
    ASSERT_EQ(AS_Movie_GetChapterCount(&movieAgain, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    AS_Track subtitles{}, audio{};
    ASSERT_EQ(AS_Program_GetTrack(&movieAgain, 2, 0, &subtitles), AS_OK);
    ASSERT_EQ(AS_Program_GetTrack(&movieAgain, 1, 0, &audio), AS_OK);
    uint16_t language = 0;
    ASSERT_EQ(AS_Track_GetLanguageCode(&audio, &language), AS_OK);
    EXPECT_EQ(language, ('e' << 8) | 'n');
    AS_Time time{};
    ASSERT_EQ(AS_Track_GetDuration(&audio, &time), AS_OK);
    // Compared without a tolerance: a time must come back as the same double, or repeated saving
    // would let it drift.
    EXPECT_EQ(time.value, 0.625);
    AS_Metadata data{};
    ASSERT_EQ(AS_Program_GetMetadata(&movieAgain, &data), AS_OK);
    double gain = 0.0;
    ASSERT_EQ(AS_Metadata_GetFloat(&data, "Gain", &gain, 0), AS_OK);
    EXPECT_EQ(gain, 0.1); // exactly
    AS_DateTime stamp{};
    ASSERT_EQ(AS_Metadata_GetTimeDate(&data, "Stamp", &stamp, 0), AS_OK);
    EXPECT_EQ(stamp.year, 2009);
    // The last of the eight values, so an array cut short or shifted on the way would show here.
    EXPECT_EQ(stamp.value[7], 2);

    AS_Stylemenu menuAgain{};
    ASSERT_EQ(AS_Project_GetStylemenu(&opened, 0, &menuAgain), AS_OK);
    ASSERT_EQ(AS_Stylemenu_GetButtonCount(&menuAgain, &count), AS_OK);
    EXPECT_EQ(count, 6u);
    Out title(513);
    ASSERT_EQ(AS_Stylemenu_GetButtonTitle(&menuAgain, 1, &title), AS_OK);
    EXPECT_EQ(title.Text(), u"The sea");
    uint32_t page = 0;
    ASSERT_EQ(AS_Stylemenu_GetButtonPage(&menuAgain, 3, &page), AS_OK);
    EXPECT_EQ(page, 1u); // after the page break
    AS_Program target{}, firstPlay{};
    ASSERT_EQ(AS_Stylemenu_GetButtonLink(&menuAgain, 1, &target), AS_OK);
    EXPECT_TRUE(Same(target, movieAgain));
    ASSERT_EQ(AS_Project_GetFirstPlay(&opened, &firstPlay), AS_OK);
    EXPECT_TRUE(Same(firstPlay, menuAgain));
    AS_Remote remote{};
    ASSERT_EQ(AS_Project_GetRemote(&opened, &remote), AS_OK);
    ASSERT_EQ(AS_Remote_GetTitleLink(&remote, &target), AS_OK);
    EXPECT_TRUE(Same(target, movieAgain));

    AS_Slideshow showAgain{};
    ASSERT_EQ(AS_Project_GetSlideshow(&opened, 0, &showAgain), AS_OK);
    // Both start at 9, which neither answer is, so a call that wrote nothing could not pass for a
    // correct result.
    uint32_t group = 9, index = 9;
    ASSERT_EQ(AS_Slideshow_GetTransition(&showAgain, &time, &group, &index), AS_OK);
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(AS_Slideshow_GetDuration(&showAgain, &time), AS_OK);
    EXPECT_EQ(time.value, 9.0);

    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&opened, &rom), AS_OK);
    ASSERT_EQ(AS_ROM_GetEntryCount(&rom, &In(u""), &count), AS_OK);
    EXPECT_EQ(count, 1u); // notes.txt at the root; EXTRAS/notes.txt below
    int32_t tv = 0;
    ASSERT_EQ(AS_Project_GetTV(&opened, &tv), AS_OK);
    EXPECT_EQ(tv, 1);
}

// Button menus are held by the engine's model though no AS_ function makes one.
TEST_F(ProjectFile, ButtonMenusAreSavedAndOpenedWithTheirButtons) {
    MakeEverything();
    {
        namespace E = Velmora::AsEngine;
        E::Engine& engine = E::Engine::Get();
        // The model is changed directly, so the engine's mutex is held for as long as its
        // references are in use. The enclosing block releases it before the project is saved.
        std::lock_guard<std::recursive_mutex> lock(engine.mutex);
        uint32_t id = 0;
        // The first four bytes of a project's handle are its number in the engine's table. They
        // are copied out because the handle is plain bytes, with no promise of alignment.
        std::memcpy(&id, project.opaque, sizeof id);
        E::ProjectModel& model = *engine.projects.at(id).model;
        auto made = std::make_unique<E::Menu>();
        made->programType = E::kProgramMenu;
        made->defaultSelect = 2;
        made->colorsets[3] = AS_Colorset{{1, 2, 3, 4}, {15, 14, 13, 12}};
        made->motion = E::Motion{1.5, true, false};
        made->postLink = model.movies[0];
        // Add takes over the menu and returns a reference to it; the pointer is empty from here
        // on. The loop below therefore reaches the menu again through Find.
        const E::ObjectRef menuRef = model.Add(std::move(made));
        model.menus.push_back(menuRef);
        for (int i = 0; i < 2; ++i) {
            auto button = std::make_unique<E::Button>();
            button->menu = menuRef;
            // In the order top, left, bottom, right the first button spans x 40 to 200 and the
            // second x 240 to 400, both at y 100 to 150, so they lie side by side.
            button->rect = AS_Rect{100, 40 + 200 * i, 150, 200 + 200 * i};
            button->link = model.movies[static_cast<size_t>(i)];
            // Neighbours are button numbers counted from 1, with 0 for none. The first button gets
            // {0, 0, 0, 2} and the second {0, 0, 1, 0}: the third place is the left neighbour and
            // the fourth the right.
            button->adjacent = {0, 0, static_cast<uint8_t>(i == 1 ? 1 : 0),
                                static_cast<uint8_t>(i == 0 ? 2 : 0)};
            button->colorGroup = 2;
            button->autoAction = i == 1;
            model.Find<E::Menu>(menuRef)->buttons.push_back(model.Add(std::move(button)));
        }
        // The project's remote also points to this menu, so the file must be able to name a button
        // menu as the target of a link, besides listing it.
        model.Find<E::Remote>(model.remote)->links[E::Remote::Angle] = menuRef;
    }
    const std::string first = Save(project, "menus.xml");
    AS_Project opened{};
    ASSERT_EQ(Open("menus.xml", opened), AS_OK) << ErrorText();
    EXPECT_EQ(Save(opened, "again.xml"), first);
    AS_Menu menuAgain{};
    ASSERT_EQ(AS_Project_GetMenu(&opened, 0, &menuAgain), AS_OK);
    uint32_t count = 0;
    ASSERT_EQ(AS_Menu_GetButtonCount(&menuAgain, &count), AS_OK);
    ASSERT_EQ(count, 2u);
    AS_Button button{};
    // Buttons are fetched by an index from 0, so 1 is the second button. Its neighbour is asked
    // for by direction number 3, the third place of the array filled above, and the answer is the
    // first button's number, 1.
    ASSERT_EQ(AS_Menu_GetButton(&menuAgain, 1, &button), AS_OK);
    uint8_t left = 0;
    ASSERT_EQ(AS_Button_GetAdjacent(&button, 3, &left), AS_OK);
    EXPECT_EQ(left, 1);
    AS_Program target{}, stillsAgain{};
    ASSERT_EQ(AS_Button_GetLink(&button, &target), AS_OK);
    ASSERT_EQ(AS_Project_GetMovie(&opened, 1, &stillsAgain), AS_OK);
    // The second button was linked to the second movie, the one of a still, so the link has to
    // resolve to the movie at index 1 of the opened project.
    EXPECT_TRUE(Same(target, stillsAgain));
    AS_Colorset set{};
    ASSERT_EQ(AS_Menu_GetColorset(&menuAgain, 3, &set), AS_OK);
    EXPECT_EQ(set.contrast[3], 12);
}

// Transitions are kept by name: a host that lists its plug-ins in another order gets the same ones.
TEST_F(ProjectFile, TransitionsFollowTheirNamesAndAMissingOneIsNamed) {
    MakeEverything();
    Save(project, "show.xml");
    // Iris was at index 1 when the project was saved and is at 0 here. A file that stored the
    // index would now give Blinds; one that stores the name gives index 0.
    const char16_t* reordered[] = {u"Iris", u"Blinds", u"Wipe"};
    ASSERT_EQ(AS_Host_SetPluginTransitions(reordered, 3), AS_OK);
    AS_Project opened{};
    ASSERT_EQ(Open("show.xml", opened), AS_OK) << ErrorText();
    AS_Slideshow showAgain{};
    ASSERT_EQ(AS_Project_GetSlideshow(&opened, 0, &showAgain), AS_OK);
    AS_Time duration{};
    uint32_t group = 9, index = 9;
    ASSERT_EQ(AS_Slideshow_GetTransition(&showAgain, &duration, &group, &index), AS_OK);
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, 0u); // "Iris"
    const char16_t* without[] = {u"Wipe"};
    ASSERT_EQ(AS_Host_SetPluginTransitions(without, 1), AS_OK);
    // Counted after the first open, which succeeded and stays open until TearDown. The refused
    // open below must leave the number as it is.
    const size_t projects = OpenProjects();
    EXPECT_EQ(Open("show.xml", opened), AS_ERR_PROJECT_FILE);
    EXPECT_NE(ErrorText().find("the transition Iris is not installed"), std::string::npos) << ErrorText();
    EXPECT_EQ(OpenProjects(), projects);
}

// A saved file changed by hand, or by anything else: each fault is refused with the file and the
// place named, and no project is opened.
TEST_F(ProjectFile, ABrokenFileIsRefusedNamingTheFault) {
    MakeEverything();
    const std::string good = Save(project, "good.xml");
    // One fault each: a single piece of text is changed in an otherwise good file, so the error
    // can come from nothing else. The detail is a part of the message and usually names the
    // element or attribute at fault.
    struct Case {
        const char* name;
        std::string from, to; // the first `from` of the good file becomes `to`; "" the whole file
        AS_Error code;
        std::string detail;
    };
    // The texts to replace are written by MakeEverything and must be changed together with it.
    // Since the first match is replaced, "stream 1.1" is hit in movie 1's first segment. The
    // chapter case moves the first chapter from 0 to 99 s, past the second at d/7, so the fault is
    // reported at chapter 2, the first one out of order.
    const std::vector<Case> cases = {
        {"not XML", "", "<AuthoringProject format=\"1\"", AS_ERR_PROJECT_FILE, "not well-formed"},
        {"another root", "", "<?xml version=\"1.0\"?><StyleSet/>", AS_ERR_PROJECT_FILE, "no project"},
        {"a later format", "format=\"1\"", "format=\"2\"", AS_ERR_PROJECT_FILE, "format"},
        {"an unknown TV system", "tv=\"NTSC\"", "tv=\"SECAM\"", AS_ERR_PROJECT_FILE, "tv"},
        {"a link to nothing", "post=\"stylemenu 1\"", "post=\"stylemenu 7\"", AS_ERR_PROJECT_FILE,
         "Movie 1 / \"post\" names no program"},
        {"a link to a stream", "target=\"movie 1\"", "target=\"stream 1.1\"", AS_ERR_PROJECT_FILE, "target"},
        {"a segment of a missing stream", "source=\"stream 1.1\"", "source=\"stream 1.9\"",
         AS_ERR_PROJECT_FILE, "Segment 1 / \"source\""},
        {"a sound on a picture track", "source=\"stream 1.1\"", "source=\"stream 3.1\"", AS_ERR_PROJECT_FILE,
         "Segment 1 / \"source\""},
        {"a segment past its stream", "start=\"0\"", "start=\"999\"", AS_ERR_PROJECT_FILE, "has changed"},
        {"a negative time", "fadeIn=\"0.25\"", "fadeIn=\"-1\"", AS_ERR_PROJECT_FILE, "fadeIn"},
        {"a time that is no number", "fadeIn=\"0.25\"", "fadeIn=\"nan\"", AS_ERR_PROJECT_FILE, "fadeIn"},
        {"an endless time", "fadeIn=\"0.25\"", "fadeIn=\"1e999\"", AS_ERR_PROJECT_FILE, "fadeIn"},
        {"chapters out of order", "<Chapter time=\"0\"", "<Chapter time=\"99\"", AS_ERR_PROJECT_FILE,
         "Chapter 2 / \"time\""},
        {"an unknown style", "styleRef=\"style 1.1\"", "styleRef=\"style 2.1\"", AS_ERR_PROJECT_FILE,
         "styleRef"},
        {"a style that changed", "<Style name=\"GT_Test\"", "<Style name=\"GT_Other\"", AS_ERR_PROJECT_FILE,
         "has changed"},
        {"a medium listed with other streams", "<Stream type=\"video\"", "<Stream type=\"audio\"",
         AS_ERR_PROJECT_FILE, "has changed"},
        {"an audio setting out of range", "audio=\"1,6,448000,48000\"", "audio=\"1,9,448000,48000\"",
         AS_ERR_PROJECT_FILE, "audio"},
        {"a number too large", "language=\"25701\"", "language=\"99999999999999999999999\"",
         AS_ERR_PROJECT_FILE, "language"},
        {"a ROM path out of the disc", "path=\"EXTRAS/notes.txt\"", "path=\"../notes.txt\"",
         AS_ERR_PROJECT_FILE, "Rom 1 / \"path\""},
        {"a ROM path twice", "path=\"notes.txt\"", "path=\"EXTRAS/notes.txt\"", AS_ERR_PROJECT_FILE,
         "listed twice"},
        {"a display mode on a sound track", "language=\"25966\"", "language=\"25966\" display=\"2\"",
         AS_ERR_PROJECT_FILE, "display"},
        {"a subtitle that ends first", "end=\"0.3333333333333333\"", "end=\"0.01\"", AS_ERR_PROJECT_FILE,
         "end"},
        {"two first plays", "<FirstPlay target=\"stylemenu 1\"/>",
         "<FirstPlay target=\"stylemenu 1\"/><FirstPlay target=\"movie 1\"/>", AS_ERR_PROJECT_FILE,
         "more than one"},
        {"a metadata value of the wrong form", "kind=\"bool\" value=\"1\"", "kind=\"bool\" value=\"yes\"",
         AS_ERR_PROJECT_FILE, "value"},
        {"a colour table cut short", "colors=\"000000", "colors=\"0000", AS_ERR_PROJECT_FILE, "colors"},
        {"a medium that is gone", "dvd.vob\"", "gone.vob\"", AS_ERR_FILE_NOT_FOUND, "gone.vob"},
        {"a ROM file that is gone", "source=\"" + media + "/notes.txt\"", "source=\"" + media + "/gone.txt\"",
         AS_ERR_FILE_NOT_FOUND, "gone.txt"},
        {"a style folder that is gone", "folder=\"", "folder=\"/gone", AS_ERR_FOLDER_NOT_FOUND, "/gone"},
    };
    const size_t projects = OpenProjects();
    for (const Case& c : cases) {
        std::string text = good;
        if (c.from.empty()) {
            text = c.to;
        } else {
            const size_t at = text.find(c.from);
            // Without this check a case whose text no longer occurs in the file would leave it
            // unbroken, and the failure would point at the engine instead of at the case.
            ASSERT_NE(at, std::string::npos) << c.name;
            text.replace(at, c.from.size(), c.to);
        }
        TestSupport::WriteFileBytes(saved + "/broken.xml", text);
        AS_Project opened{};
        EXPECT_EQ(Open("broken.xml", opened), c.code) << c.name;
        // Kept in a variable because two checks use it, and read before another engine call can
        // replace it.
        const std::string message = ErrorText();
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find("broken.xml"), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(OpenProjects(), projects) << c.name;
    }
    // Too large a file is not read at all.
    TestSupport::WriteFileBytes(saved + "/large.xml", std::string(8u << 20, ' ') + good);
    AS_Project opened{};
    // The file starts with 8 MiB of blanks before the good project, and the message checked next
    // shows that its size is the reason for the refusal, not its contents.
    EXPECT_EQ(Open("large.xml", opened), AS_ERR_PROJECT_FILE);
    EXPECT_NE(ErrorText().find("larger than a project file can be"), std::string::npos);
    EXPECT_EQ(Open("none.xml", opened), AS_ERR_FILE_NOT_FOUND);
    // The name must be that of a file in the given folder. One that leads out of it is refused as
    // an argument, which differs from the missing file above and the missing folder below.
    EXPECT_EQ(AS_OpenProject(&In(saved), &In(u"../good.xml"), &opened), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_OpenProject(&In(saved + "/none"), &In(u"good.xml"), &opened), AS_ERR_FOLDER_NOT_FOUND);
    EXPECT_EQ(OpenProjects(), projects);
}

// A medium that was replaced by another kind of file since the save is not taken for the old one.
TEST_F(ProjectFile, AMediumReplacedByAnotherIsRefused) {
    MakeEverything();
    Save(project, "project.xml");
    // Medium finds the copy made by MakeEverything and returns its path, so the sound file lands
    // on the very file the project names. Without overwrite_existing, copy_file would fail because
    // the target exists.
    fs::copy_file(MediaFixtures::FixturePath("tone.wav"), Medium("dvd.vob"),
                  fs::copy_options::overwrite_existing);
    AS_Project opened{};
    // The file is still there and readable, so this is not the error for a missing file: it is
    // refused because its streams no longer match those listed in the project.
    EXPECT_EQ(Open("project.xml", opened), AS_ERR_PROJECT_FILE);
    EXPECT_NE(ErrorText().find("the medium " + media + "/dvd.vob has changed"), std::string::npos)
        << ErrorText();
}

// The work folder is the saved one while it is there; once it is gone, the project file's folder.
TEST_F(ProjectFile, AWorkFolderThatIsGoneBecomesTheProjectFilesFolder) {
    // The project is saved without any content, since the work folder is a setting of the project
    // itself and needs no media.
    Save(project, "project.xml");
    // Reads the folder from the engine's model under its mutex, finding the project by the number
    // in the first bytes of its handle. The text is returned as a string of its own, so it can be
    // used after the lock is released.
    const auto workOf = [](const AS_Project& opened) {
        Velmora::AsEngine::Engine& engine = Velmora::AsEngine::Engine::Get();
        std::lock_guard<std::recursive_mutex> lock(engine.mutex);
        uint32_t id = 0;
        std::memcpy(&id, opened.opaque, sizeof id);
        return U8(engine.projects.at(id).model->workFolder);
    };
    AS_Project opened{}, later{};
    ASSERT_EQ(Open("project.xml", opened), AS_OK) << ErrorText();
    EXPECT_EQ(workOf(opened), workFolder);
    // The project file is left as it was and opened a second time, so the different answer comes
    // from the missing folder alone. The first opened project stays open meanwhile.
    fs::remove_all(workFolder);
    ASSERT_EQ(Open("project.xml", later), AS_OK) << ErrorText();
    EXPECT_EQ(workOf(later), saved);
}
