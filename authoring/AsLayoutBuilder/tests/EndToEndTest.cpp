// The whole generator on each of the engine's back ends: a burn project of two titles, an album with
// its slide show and a fixture theme's menus, made by the manager's real stages and read back from
// the engine project and its build - the model back end's manifest, or the real back end's
// DVD-Video folder as a DVD reader and a player find it.
#include "CreatorTestSupport.h"
#include "EstimateTimeLog.h"
#include "ConvertStageFakes.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "Utility/LVideoTimeSpan.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/StructVisitorBase.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TestSupport/DvdFolder.h"
#include "TestSupport/SmallDvd.h"
#include "os/TempFolder.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LUnique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// The parameter names the engine's build back end: "model" or "real".
class GeneratorEndToEnd : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        Hooks::SetBackendName(GetParam());
        styles = TestSupport::MakeScratchFolder("engine-styles");
        const std::string themes = TestSupport::MakeScratchFolder("themes");
        ThemeFixtures::WriteThemes(themes);
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"
                                    "\"StylesFolder\"=\"" +
                                        styles + "\"\n\n" + ThemeFixtures::MachineRegistrySection(themes));
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        session = ILAsProjectSession::CreateAsProjectSession();
        ASSERT_TRUE(session);
    }
    void TearDown() override {
        keeper.reset();
        effects.reset();
        runner.reset();
        session.reset();
        Hooks::SetBackendName(nullptr);
    }

    // Two titles (the first of two cuts of one file, the second continuing the first: one seamless
    // join and two chapters; the second title one cut), an album of two stills with a slide show, the
    // still fixture theme's menu tree, and the original pictures copied onto the disc.
    void BuildStructure() {
        structure.manager->GetStructDvd()->SetNtscSetting(true);
        ILStructCutList& first = structure.NewTitle();
        // The fixture lasts 1.5 seconds: the cuts stay within it (a span past a file's end is refused).
        AddClip(first, 0, 700);
        AddClip(first, 700, 1400);
        ILStructCutList& second = structure.NewTitle();
        AddClip(second, 0, 1400);
        structure.manager->MakeStillList();
        ILStructStillList& album = *structure.manager->GetStillList(structure.manager->GetStillListCount() - 1);
        for (const char* name : {"still.jpg", "still.png"}) {
            auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(
                GetAssetItemManager()->RegisterPicture(LFile(LString(Fixture(name)), 0)));
            ASSERT_TRUE(picture);
            album.MakeStructStill(picture);
        }
        album.CreateSlideShow();
        album.GetSlideShow()->BuildCells();
        structure.manager->SetShouldUsePhotoContent(true);

        runner.reset(CreateActionRunnerManager());
        effects.reset(CreateEffectKeeper(*structure.manager));
        keeper.reset(CreateStyleKeeper(*runner, *structure.manager, *effects));
        ASSERT_TRUE(keeper);
        keeper->GenerateDvdStructTreeByGuid(LGuid(Wide(ThemeFixtures::Themes()[0].guid)));
        ILStructDvd* root = structure.manager->GetStructDvd();
        ASSERT_GT(root->GetTotalMenuCount(), 1u);
        // The pages' backgrounds and the link transitions as the theme's renders leave them.
        struct Backgrounds : StructVisitorBase {
            void VisitStructMenu(ILStructMenu* menu) override { menu->SetTransitionItem(Picture(Fixture("still.png"))); }
            void VisitStructLinkInfo(ILStructLinkInfo* link) override {
                if (ILStructMediaUnit* unit = link->GetTransitionData()) {
                    unit->SetMediaItem(Movie(Fixture("dvd.vob"), 0, 1000));
                }
            }
        } backgrounds;
        root->Accept(backgrounds);
    }

    // A cut of the DVD fixture's pictures and sound from `inMs` to `outMs`, registered in the catalogue.
    static void AddClip(ILStructCutList& title, long long inMs, long long outMs) {
        ILAssetItemManager& items = *GetAssetItemManager();
        const LFile file(LString(Fixture("dvd.vob")), 0);
        std::shared_ptr<ILAssetItem> video = items.RegisterVideo(file);
        std::shared_ptr<ILAssetItem> audio = items.RegisterAudio(file);
        ASSERT_TRUE(video && audio);
        video->SetSpan(LVideoTimeSpan(LVideoTime(inMs), LVideoTime(outMs)));
        audio->SetSpan(LVideoTimeSpan(LVideoTime(inMs), LVideoTime(outMs)));
        Structure::AddCut(title, video, audio);
    }

    static bool RealBackend() { return std::string_view(GetParam()) == "real"; }

    std::string styles;
    Structure structure;
    std::shared_ptr<ILAsProjectSession> session;
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects;
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> keeper;
};

// The model back end's build: the programs, their links and the DVD-ROM part as its manifest lists
// them; `rom` the DVD-ROM files.
void ExpectManifest(LAsProject& project, std::vector<std::string>& rom) {
    const Manifest manifest = BuildManifest(project);
    // The first title's two cuts join into one movie with a chapter point; play all runs through
    // both titles back to the top menu, which also plays first.
    ASSERT_EQ(manifest.movies.size(), 2u);
    EXPECT_EQ(manifest.movies[0].post, "movie 2");
    EXPECT_EQ(manifest.movies[1].post, "stylemenu 1");
    const std::vector<std::string> movieElements = Elements(manifest.xml, "Movie");
    EXPECT_EQ(Elements(movieElements[0], "Chapter").size(), 1u);
    EXPECT_EQ(Elements(movieElements[0], "Segment").size(), 2u); // one video, one AC-3 segment
    EXPECT_EQ(Elements(movieElements[1], "Chapter").size(), 0u);
    EXPECT_EQ(manifest.firstPlay, "stylemenu 1");
    // The album's stills and its slide show, two slides each.
    ASSERT_EQ(manifest.shows.size(), 2u);
    for (const Manifest::Show& show : manifest.shows) {
        EXPECT_EQ(show.slides.size(), 2u) << show.name;
    }
    // The theme's menus: top (play all, the title folder, the album folder), the title folder (top,
    // then each title with its chapter menu), the second title's chapters, the first title's, the
    // album folder (top, the slide show, the album's stills), its stills; buttons in link order, the
    // up arrows as the pages' top buttons, so every page is reached from the top menu and leads back.
    const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
        {"stylemenu 1", {"movie 1", "stylemenu 2", "stylemenu 5"}},
        {"stylemenu 2", {"top: stylemenu 1", "movie 1", "stylemenu 4", "movie 2", "stylemenu 3"}},
        {"stylemenu 3", {"top: stylemenu 2", "movie 2"}},
        {"stylemenu 4", {"top: stylemenu 2", "movie 1", "chapter 1.1"}},
        {"stylemenu 5", {"top: stylemenu 1", "slideshow 2", "stylemenu 6"}},
        {"stylemenu 6", {"top: stylemenu 5", "slide 1.1", "slide 1.2"}},
    };
    ASSERT_EQ(manifest.menus.size(), menus.size());
    for (size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(manifest.menus[i].name, menus[i].first);
        EXPECT_EQ(manifest.menus[i].links, menus[i].second) << menus[i].first;
    }
    rom = manifest.rom;
}

// The real back end's build: the titles with their chapters and lengths, the menus and what a player
// does with them, read from the DVD-Video folder; `rom` the DVD-ROM files found beside VIDEO_TS.
void ExpectDisc(LAsProject& project, std::vector<std::string>& rom) {
    const std::string parent = TestSupport::MakeScratchFolder("disc");
    const std::string folder = parent + "/DVDVolume";
    ASSERT_EQ(BuildError(project, parent), "");
    // The titles in order: the two movies, the album's stills, its slide show; each as long as its
    // program, with a chapter per chapter point or slide.
    std::vector<double> lengths;
    for (unsigned long i = 0; i < 2; ++i) {
        LAsMovie* raw = nullptr;
        ASSERT_FALSE(project.GetMovie(i, raw).IsError());
        std::unique_ptr<LAsMovie> movie(raw);
        ASSERT_FALSE(movie->GetDuration(lengths.emplace_back()).IsError());
    }
    for (unsigned long i = 0; i < 2; ++i) {
        LAsSlideshow* raw = nullptr;
        ASSERT_FALSE(project.GetSlideshow(i, raw).IsError());
        std::unique_ptr<LAsSlideshow> show(raw);
        ASSERT_FALSE(show->GetDuration(lengths.emplace_back()).IsError());
    }
    const std::vector<int> chapters = {2, 1, 2, 2};
    {
        const TestSupport::DiscRead disc(folder);
        ASSERT_NE(disc.vts, nullptr) << folder;
        ASSERT_EQ(disc.vmg->tt_srpt->nr_of_srpts, static_cast<int>(chapters.size()));
        for (size_t t = 0; t < chapters.size(); ++t) {
            const title_info_t& title = disc.vmg->tt_srpt->title[t];
            EXPECT_EQ(title.nr_of_ptts, chapters[t]) << "title " << t + 1;
            const int pgcn = disc.vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
            EXPECT_NEAR(
                TestSupport::PlaybackSeconds(disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time),
                lengths[t], 0.2)
                << "title " << t + 1;
        }
        // The title key's menu in the video manager; the root menu and a menu of each of the six pages
        // in the title set.
        EXPECT_NE(disc.vmg->pgci_ut, nullptr);
        ASSERT_NE(disc.vts->pgci_ut, nullptr);
        const pgcit_t& menus = *disc.vts->pgci_ut->lu[0].pgcit;
        int pages = 0;
        bool root = false;
        for (int i = 0; i < menus.nr_of_pgci_srp; ++i) {
            pages += menus.pgci_srp[i].pgc->nr_of_cells > 0 ? 1 : 0;
            root = root || menus.pgci_srp[i].entry_id == 0x83; // the entry flag and "root"
        }
        EXPECT_EQ(pages, 6);
        EXPECT_TRUE(root);
    }
    // A page's buttons are its entries, then its up arrow. First play shows the top menu of three
    // buttons. Its second opens the title folder of four entries and the arrow, whose fourth opens
    // the second title's chapter menu (its chapter and the arrow), which plays that title; the title
    // ends in the top menu, whose first button plays the first title, which runs into the second and
    // back.
    {
        const TestSupport::Played played = TestSupport::PlayPressing(folder, {2, 4, 1, 1});
        EXPECT_EQ(played.buttonCounts, (std::vector<int>{3, 5, 2, 3, 3}));
        // Each page comes up with its first button highlighted, whichever was pressed before.
        EXPECT_EQ(played.highlights, (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_EQ(played.titles, (std::vector<int32_t>{2, 1, 2}));
    }
    // The title folder's second button (the first title's chapters) opens that title's chapter menu,
    // whose second button plays it from its second chapter; back in the top menu, its last button
    // opens the album folder, whose second opens the album's stills, whose first slide plays the
    // album's title.
    {
        const TestSupport::Played played = TestSupport::PlayPressing(folder, {2, 2, 2, 3, 2, 1});
        EXPECT_EQ(played.buttonCounts, (std::vector<int>{3, 5, 3, 3, 3, 3}));
        EXPECT_EQ(played.highlights, (std::vector<int>(6, 1)));
        ASSERT_EQ(played.starts.size(), 3u);
        EXPECT_EQ(played.starts[0], (std::pair<int32_t, int32_t>{1, 2}));
        EXPECT_EQ(played.titles, (std::vector<int32_t>{1, 2, 3}));
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = std::filesystem::relative(entry.path(), folder).generic_string();
        if (entry.is_regular_file() && path.rfind("VIDEO_TS/", 0) != 0) {
            rom.push_back(path);
        }
    }
    std::sort(rom.begin(), rom.end());
}

} // namespace

TEST_P(GeneratorEndToEnd, ABurnProjectHoldsTheTitlesSlideShowMenusAndRomPart) {
    BuildStructure();
    ResultRecorder recorder;
    std::unique_ptr<ILAsLayoutBuilderManager, Releaser<ILAsLayoutBuilderManager>> manager(
        CreateAsLayoutBuilderManager(*structure.manager, *GetAssetItemManager(), *effects, session));
    ASSERT_NE(manager, nullptr);
    manager->AddObserver(&recorder);
    manager->CreateDvdBurnProject(8000000);
    ASSERT_TRUE(recorder.WaitForFinals(1, 120)) << SuiteLog();
    const std::shared_ptr<ILAsProjectSession> finished = manager->DetachAsProjectSession();
    manager.reset();

    const std::vector<LGenerationResult> results = recorder.Results();
    ASSERT_FALSE(results.empty());
    const LGenerationResult& last = results.back();
    ASSERT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED) << "error " << static_cast<int>(last.GetError()) << "\n" << SuiteLog();
    // Progress rises to 100, and 100 is reached once.
    unsigned previous = 0;
    unsigned hundreds = 0;
    for (const LGenerationResult& result : results) {
        EXPECT_EQ(static_cast<int>(result.GetCommandId()), 6003);
        EXPECT_GE(result.GetProgress(), previous);
        previous = result.GetProgress();
        hundreds += result.GetProgress() == 100 ? 1 : 0;
    }
    EXPECT_EQ(hundreds, 1u);

    ASSERT_EQ(finished, session);
    LAsProject* project = finished->GetProject();
    ASSERT_NE(project, nullptr);
    unsigned long movies = 0;
    ASSERT_FALSE(project->GetMovieCount(movies).IsError());
    EXPECT_EQ(movies, 2u);

    // The remote's title and root keys lead to the top menu.
    LAsStyleMenu* rawTop = nullptr;
    ASSERT_FALSE(project->GetStyleMenu(0, rawTop).IsError());
    std::unique_ptr<LAsStyleMenu> top(rawTop);
    LAsRemote* rawRemote = nullptr;
    ASSERT_FALSE(project->GetRemote(rawRemote).IsError());
    std::unique_ptr<LAsRemote> remote(rawRemote);
    for (auto get : {&LAsRemote::GetTitleLink, &LAsRemote::GetRootLink}) {
        LAsProgram* raw = nullptr;
        ASSERT_FALSE(((*remote).*get)(raw).IsError());
        std::unique_ptr<LAsProgram> linked(raw);
        bool same = false;
        ASSERT_FALSE(linked->Compare(*top, same).IsError());
        EXPECT_TRUE(same);
    }

    std::vector<std::string> rom;
    if (RealBackend()) {
        ExpectDisc(*project, rom);
    } else {
        ExpectManifest(*project, rom);
    }
    // The original pictures in the DVD-ROM part, and the empty AUDIO_TS beside them in the image folder.
    EXPECT_EQ(rom, (std::vector<std::string>{"DCIM/100RLCFT/DCF00001.JPG", "DCIM/100RLCFT/DCF00002.JPG"}));
    const std::string image = Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text());
    EXPECT_TRUE(std::filesystem::is_directory(image + "/AUDIO_TS"));
    // The run's measured conversions went into the history file.
    const EstimateTimeLog history;
    ASSERT_GE(history.GetSessionCount(), 1u);
    EXPECT_FALSE(history.GetSession(0).GetAudioRecords().empty());
}

namespace {

// What `arguments` print (standard output and error), run as a child program.
std::string Output(const std::vector<std::string>& arguments) {
    const std::string log = TestSupport::MakeScratchFolder("output") + "/out.txt";
    EXPECT_TRUE(TestSupport::RunProgramLogged(arguments, log)) << arguments[0];
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A one-second 320x240 MPEG-4 movie with a 5.1 AAC tone, as phones give it.
std::string SurroundSource() {
    const std::string path = TestSupport::MakeScratchFolder("sources") + "/surround.mp4";
    Output({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30000/1001:duration=1",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-map", "0:v", "-map", "1:a",
            "-c:v", "mpeg4", "-c:a", "aac", "-ac", "6", "-f", "mp4", path});
    return path;
}

} // namespace

// A burn project of one title, one cut of `source` from its start, made by the manager's real stages.
struct MovieBurn {
    Structure built;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects;
    LAsProject* project = nullptr;

    void Run(const std::shared_ptr<ILAsProjectSession>& session, const std::string& source, long long ms) {
        built.manager->GetStructDvd()->SetNtscSetting(true);
        ILStructCutList& title = built.NewTitle();
        ILAssetItemManager& items = *GetAssetItemManager();
        const LFile file(LString(Wide(source)), 0);
        std::shared_ptr<ILAssetItem> video = items.RegisterVideo(file);
        std::shared_ptr<ILAssetItem> audio = items.RegisterAudio(file);
        ASSERT_TRUE(video && audio);
        video->SetSpan(LVideoTimeSpan(LVideoTime(0), LVideoTime(ms)));
        audio->SetSpan(LVideoTimeSpan(LVideoTime(0), LVideoTime(ms)));
        Structure::AddCut(title, video, audio);
        effects.reset(CreateEffectKeeper(*built.manager));
        ResultRecorder recorder;
        std::unique_ptr<ILAsLayoutBuilderManager, Releaser<ILAsLayoutBuilderManager>> manager(
            CreateAsLayoutBuilderManager(*built.manager, items, *effects, session));
        ASSERT_NE(manager, nullptr);
        manager->AddObserver(&recorder);
        manager->CreateDvdBurnProject(8000000);
        ASSERT_TRUE(recorder.WaitForFinals(1, 120)) << SuiteLog();
        const std::shared_ptr<ILAsProjectSession> finished = manager->DetachAsProjectSession();
        manager.reset();
        ASSERT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_COMPLETED) << SuiteLog();
        project = finished->GetProject();
        ASSERT_NE(project, nullptr);
    }
};

// The codec, channels and bit rate of each sound stream of `vob`, a line each.
std::string SoundStreamsOf(const std::string& vob) {
    return Output({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                   "stream=codec_name,channels,bit_rate", "-of", "csv=p=0", vob});
}

// A one-second 320x240 MPEG-2 movie in Matroska with the tone as each of `tracks` sound streams
// coded by `codecs` (ffmpeg's codec options).
std::string TracksSource(const std::string& name, int tracks, const std::vector<std::string>& codecs) {
    const std::string path = TestSupport::MakeScratchFolder("sources") + "/" + name;
    std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "testsrc=size=320x240:rate=30000/1001:duration=1", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=48000:duration=1", "-map", "0:v"};
    for (int i = 0; i < tracks; ++i) {
        arguments.insert(arguments.end(), {"-map", "1:a"});
    }
    arguments.insert(arguments.end(), {"-c:v", "mpeg2video"});
    arguments.insert(arguments.end(), codecs.begin(), codecs.end());
    arguments.insert(arguments.end(), {"-f", "matroska", path});
    Output(arguments);
    return path;
}

// A movie keeps every sound stream of its source: a broadcast recording's two tracks, each with its
// language and its own sound, and a phone clip's 5.1 as 5.1 AC-3.
TEST_P(GeneratorEndToEnd, AMovieKeepsEverySoundStreamOfItsSourceWithItsLanguageAndChannels) {
    struct Case {
        std::string source;
        long long ms;
        std::string streams;   // of the title's VOB, as ffprobe reads them
        std::string languages; // as lsdvd reads them
        std::vector<std::string> tracks; // the movie's audio tracks' languages in the engine project
    };
    const Case cases[] = {
        {MediaFixtures::FixturePath("broadcast_eng_deu.ts"), 1000, "ac3,2,192000\nac3,2,192000\n", "en de ",
         {"25966", "25701"}},
        {SurroundSource(), 900, "ac3,6,448000\n", "xx ", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MovieBurn burn;
        ASSERT_NO_FATAL_FAILURE(burn.Run(session, c.source, c.ms));
        LAsProject& project = *burn.project;

        if (!RealBackend()) {
            std::vector<std::string> languages;
            for (const std::string& track : Elements(SavedManifest(project).xml, "Track")) {
                if (ManifestAttribute(track, "type") == "audio") {
                    languages.push_back(ManifestAttribute(track, "language"));
                }
            }
            EXPECT_EQ(languages, c.tracks);
            continue;
        }
        const std::string parent = TestSupport::MakeScratchFolder("disc");
        ASSERT_EQ(BuildError(project, parent), "");
        const std::string folder = parent + "/DVDVolume";
        const std::string vob = folder + "/VIDEO_TS/VTS_01_1.VOB";
        EXPECT_EQ(SoundStreamsOf(vob), c.streams);
        if (c.tracks.size() > 1) {
            // Each stream of the title is its own stream of the source, not the first one again.
            const auto decoded = [&](const std::string& stream) {
                return Output({"ffmpeg", "-v", "error", "-i", vob, "-map", stream, "-f", "md5", "-"});
            };
            EXPECT_NE(decoded("0:a:0"), decoded("0:a:1"));
        }
        const std::string listed = Output({"lsdvd", "-a", folder});
        std::string languages;
        for (size_t at = listed.find("Language: "); at != std::string::npos; at = listed.find("Language: ", at + 1)) {
            languages += listed.substr(at + 10, 2) + " ";
        }
        EXPECT_EQ(languages, c.languages) << listed;
    }
}

// Bad sources: of twelve sound streams the first eight are kept and the log says so; a stream no
// decoder reads is left out with a warning in the engine's log and the other one is kept.
TEST_P(GeneratorEndToEnd, ASourceGivesEightSoundStreamsAtMostAndNoneItCannotDecode) {
    const std::string unknown = TracksSource("unknown.mkv", 2, {"-c:a:0", "pcm_s16le", "-c:a:1", "mp2"});
    // The first track's codec made one no decoder knows.
    std::string bytes = TestSupport::ReadFileBytes(unknown);
    const size_t at = bytes.find("A_PCM/INT/LIT");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "A_XYZ/INT/LIT");
    TestSupport::WriteFileBytes(unknown, bytes);
    std::u16string folder;
    ASSERT_TRUE(Os::GetPrivateFolder(folder));
    const std::string engineLog = Os::Utf16ToUtf8(folder) + "rlqaslog.txt";
    struct Case {
        std::string source;
        size_t streams;
        std::string logged;
        bool engine; // the engine's log, else the suite's
    };
    const Case cases[] = {
        {TracksSource("twelve.mkv", 12, {"-c:a", "mp2"}), 8, "has 12 sound streams: the first eight are kept", false},
        {unknown, 1, "audio stream 1 of " + unknown + " cannot be decoded: it is left out", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MovieBurn burn;
        ASSERT_NO_FATAL_FAILURE(burn.Run(session, c.source, 900));
        const std::string log =
            c.engine ? Os::Utf16ToUtf8(TestSupport::FromUtf16Le(TestSupport::ReadFileBytes(engineLog))) : SuiteLog();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (RealBackend()) {
            const std::string parent = TestSupport::MakeScratchFolder("disc");
            ASSERT_EQ(BuildError(*burn.project, parent), "");
            const std::string streams = SoundStreamsOf(parent + "/DVDVolume/VIDEO_TS/VTS_01_1.VOB");
            EXPECT_EQ(static_cast<size_t>(std::count(streams.begin(), streams.end(), '\n')), c.streams) << streams;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, GeneratorEndToEnd, testing::Values("model", "real"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
