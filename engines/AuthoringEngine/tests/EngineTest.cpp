// The engine's process functions, handle records, strings, errors, hooks and the project's objects.
#include "EngineTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace EngineTest;
namespace Hooks = Velmora::AsEngineTest;

namespace {

class StyleFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("styles");
        TestSupport::WriteFileBytes(folder + "/chronicle.xml", StyleSetXml("Chronicle", 2));
        ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
        AS_Styleset set{};
        ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
        ASSERT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
    }
    AS_Style style{};
    AS_Stylemenu menu{};
};

} // namespace

TEST(EngineProcess, InitOnceQuitAndCallsBeforeInit) {
    uint32_t count = 7;
    EXPECT_EQ(AS_GetDeviceCount(&count), AS_ERR_NOT_INITIALIZED);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(AS_Init(&In(u"App")), AS_OK);
    EXPECT_EQ(AS_Init(&In(u"App")), AS_OK);
    EXPECT_EQ(AS_GetDeviceCount(&count), AS_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(AS_Quit(), AS_OK);
    EXPECT_EQ(AS_GetDeviceCount(&count), AS_ERR_NOT_INITIALIZED);
}

TEST(EngineProcess, BackendChosenAtInit) {
    struct Case {
        const char* env;
        const char* hook;
        AS_Error expected;
    };
    const Case cases[] = {{nullptr, nullptr, AS_OK}, {"model", nullptr, AS_OK},
                          {"real", nullptr, AS_OK},  {"bogus", nullptr, AS_ERR_BACKEND},
                          {"real", "model", AS_OK},  {"model", "bogus", AS_ERR_BACKEND}};
    for (const Case& c : cases) {
        if (c.env) {
            setenv("VELMORA_AUTHORING_BACKEND", c.env, 1);
        } else {
            unsetenv("VELMORA_AUTHORING_BACKEND");
        }
        Hooks::SetBackendName(c.hook);
        EXPECT_EQ(AS_Init(&In(u"App")), c.expected)
            << (c.env ? c.env : "-") << " " << (c.hook ? c.hook : "-");
        uint32_t count = 0;
        EXPECT_EQ(AS_GetDeviceCount(&count) == AS_OK, c.expected == AS_OK);
        AS_Quit();
    }
    Hooks::SetBackendName(nullptr);
    setenv("VELMORA_AUTHORING_BACKEND", "model", 1);
}

TEST(EngineProcess, CreateProjectRefusesBadInput) {
    ASSERT_EQ(AS_Init(&In(u"App")), AS_OK);
    const std::string folder = TestSupport::MakeScratchFolder("work");
    AS_Project project;
    std::memset(&project, 0xAB, sizeof project);
    EXPECT_EQ(AS_CreateProject(&In(folder + "/missing"), 1, 1, &project), AS_ERR_FOLDER_NOT_FOUND);
    EXPECT_EQ(AS_CreateProject(&In(folder), 4, 1, &project), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_CreateProject(&In(folder), 1, 3, &project), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_CreateProject(nullptr, 1, 1, &project), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(project.opaque[0], 0xAB);
    EXPECT_EQ(AS_CreateProject(&In(folder), 3, 2, &project), AS_OK);
    int32_t kind = 0, tv = 0;
    EXPECT_EQ(AS_Project_GetType(&project, &kind), AS_OK);
    EXPECT_EQ(AS_Project_GetTV(&project, &tv), AS_OK);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(tv, 2);
    AS_Quit();
}

TEST_F(EngineFixture, RecordsOutlivingTheirObjectsAreRefused) {
    AS_Movie first{}, second{};
    ASSERT_EQ(AS_Project_CreateMovie(&project, &first), AS_OK);
    AS_Track video{};
    ASSERT_EQ(AS_Program_GetTrack(&first, 4, 0, &video), AS_OK);
    ASSERT_EQ(AS_Movie_Delete(&first), AS_OK);
    AS_Time duration{};
    EXPECT_EQ(AS_Movie_GetDuration(&first, &duration), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Track_GetDuration(&video, &duration), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Movie_Delete(&first), AS_ERR_INVALID_HANDLE);
    // The freed slot is used again; the old record still names nothing.
    ASSERT_EQ(AS_Project_CreateMovie(&project, &second), AS_OK);
    EXPECT_EQ(AS_Movie_GetDuration(&first, &duration), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Movie_GetDuration(&second, &duration), AS_OK);
    // Another kind of object in a program's place, and a record of noise.
    AS_Program asProgram{};
    std::memcpy(&asProgram, &video, sizeof asProgram);
    AS_Track otherVideo{};
    ASSERT_EQ(AS_Program_GetTrack(&second, 4, 0, &otherVideo), AS_OK);
    std::memcpy(&asProgram, &otherVideo, sizeof asProgram);
    EXPECT_EQ(AS_Movie_GetDuration(&asProgram, &duration), AS_ERR_WRONG_KIND);
    AS_Movie noise;
    std::memset(&noise, 0xFF, sizeof noise);
    EXPECT_EQ(AS_Movie_GetDuration(&noise, &duration), AS_ERR_INVALID_HANDLE);
    // A closed project takes every record of it along.
    ASSERT_EQ(AS_Project_Close(&project, 0), AS_OK);
    uint32_t count = 9;
    EXPECT_EQ(AS_Project_GetMovieCount(&project, &count), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Movie_GetDuration(&second, &duration), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(AS_Project_Close(&project, 0), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(count, 9u);
}

TEST_F(EngineFixture, IndexPastTheEndChangesNothing) {
    AS_Movie movie;
    std::memset(&movie, 0x5A, sizeof movie);
    EXPECT_EQ(AS_Project_GetMovie(&project, 0, &movie), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(movie.opaque[0], 0x5A);
    Out name(64);
    EXPECT_EQ(AS_GetLanguageName(99, &name), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(name.Text(), u"");
    EXPECT_EQ(AS_GetLanguageName(0, &name), AS_OK);
    EXPECT_EQ(name.Text(), u"English");
}

TEST_F(StyleFixture, OutputStringsStayWithinTheirCapacity) {
    std::u16string title(600, u'x');
    title += u"\U0001F600";
    ASSERT_EQ(AS_Stylemenu_SetTitle(&menu, &In(title)), AS_OK);
    struct Case {
        int32_t kind;
        uint32_t capacity;
        size_t expectedUnits;
    };
    for (const Case& c :
         {Case{0, 10, 9}, Case{0, 602, 600}, Case{0, 603, 602}, Case{2, 10, 9}, Case{1, 16, 15}}) {
        Hooks::SetOutputStringKind(c.kind);
        Out out(c.capacity);
        ASSERT_EQ(AS_Stylemenu_GetTitle(&menu, &out), AS_OK);
        EXPECT_TRUE(out.GuardIntact()) << c.kind << " " << c.capacity;
        const AS_String* record = &out;
        const size_t written =
            c.kind == 0 ? out.Text().size() : std::strlen(static_cast<const char*>(record->text));
        EXPECT_EQ(written, c.expectedUnits) << c.kind << " " << c.capacity;
    }
    Hooks::SetOutputStringKind(0);
    // A record without a buffer gets a text of the engine's own, handed back afterwards.
    AS_String supplied{AS_STRING_UTF16, 0, nullptr};
    ASSERT_EQ(AS_Stylemenu_GetTitle(&menu, &supplied), AS_OK);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(supplied.text)), title);
    AS_ReleaseString(&supplied);
    EXPECT_EQ(supplied.text, nullptr);
    // A buffer that claims a capacity without memory is refused.
    AS_String broken{AS_STRING_UTF16, 10, nullptr};
    EXPECT_EQ(AS_Stylemenu_GetTitle(&menu, &broken), AS_ERR_INVALID_ARGUMENT);
}

TEST_F(StyleFixture, StyleMenuLinksAreNumberedInLinkOrderAndPaged) {
    AS_Movie movies[5];
    uint32_t numbers[5];
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(AS_Project_CreateMovie(&project, &movies[i]), AS_OK);
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movies[i], &numbers[i]), AS_OK);
        EXPECT_EQ(numbers[i], static_cast<uint32_t>(i + 1));
    }
    ASSERT_EQ(AS_Stylemenu_SetButtonPagebreak(&menu, 1, 1), AS_OK);
    // Capacity 2: a break after button 1, then two per page.
    const uint32_t expectedPages[] = {0, 1, 1, 2, 2};
    for (uint32_t b = 1; b <= 5; ++b) {
        uint32_t page = 99;
        ASSERT_EQ(AS_Stylemenu_GetButtonPage(&menu, b, &page), AS_OK);
        EXPECT_EQ(page, expectedPages[b - 1]) << b;
    }
    ASSERT_EQ(AS_Stylemenu_DeleteButton(&menu, 2), AS_OK);
    AS_Program target{};
    ASSERT_EQ(AS_Stylemenu_GetButtonLink(&menu, 2, &target), AS_OK);
    int32_t same = 0;
    ASSERT_EQ(AS_Program_Compare(&target, &movies[2], &same), AS_OK);
    EXPECT_EQ(same, 1);
    uint32_t page = 0;
    EXPECT_EQ(AS_Stylemenu_GetButtonPage(&menu, 5, &page), AS_ERR_INDEX_OUT_OF_RANGE);
    // A deleted target reads as no link.
    ASSERT_EQ(AS_Movie_Delete(&movies[2]), AS_OK);
    EXPECT_EQ(AS_Stylemenu_GetButtonLink(&menu, 2, &target), AS_ERR_NOT_FOUND);
    Out name(513);
    ASSERT_EQ(AS_Style_GetName(&style, &name), AS_OK);
    EXPECT_EQ(name.Text(), u"GT_Test");
}

TEST_F(EngineFixture, ErrorsReachTheMessageQueriesAndTheLogFile) {
    const std::string logFolder = TestSupport::MakeScratchFolder("log");
    ASSERT_EQ(AS_SetLogFile(&In(logFolder + "/engine.txt")), AS_OK);
    EXPECT_EQ(AS_SetLogFile(&In(logFolder + "/missing/engine.txt")), AS_ERR_FOLDER_NOT_FOUND);
    AS_Movie movie{};
    EXPECT_EQ(AS_Project_GetMovie(&project, 3, &movie), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(AS_GetError(), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(AS_Project_GetError(&project), AS_ERR_INDEX_OUT_OF_RANGE);
    Out message;
    ASSERT_EQ(AS_GetErrorMessage(&message), AS_OK);
    EXPECT_EQ(message.Text(), u"The index is past the end of the list.");
    Out projectMessage;
    ASSERT_EQ(AS_Project_GetErrorMessage(&project, &projectMessage), AS_OK);
    EXPECT_EQ(projectMessage.Text(), message.Text());
    // A failing message query leaves the last error as it was.
    AS_String broken{AS_STRING_UTF16, 4, nullptr};
    EXPECT_EQ(AS_GetErrorMessage(&broken), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_Project_GetErrorMessage(&project, &broken), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_GetError(), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(AS_Project_GetError(&project), AS_ERR_INDEX_OUT_OF_RANGE);
    const std::string log = TestSupport::ReadFileBytes(logFolder + "/engine.txt");
    std::string narrow;
    for (size_t i = 0; i + 1 < log.size(); i += 2) {
        narrow += log[i] != '\0' ? log[i] : log[i + 1] == '\0' ? '\0' : '?';
    }
    EXPECT_NE(narrow.find("AS_Project_GetMovie failed: 4"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("AS_SetLogFile failed: 8"), std::string::npos);
}

TEST_F(EngineFixture, CallsAreRecordedAndCodesInjected) {
    Hooks::SetCallRecording(true);
    Hooks::InjectError("AS_Project_CreateMovie", 7, 1);
    AS_Movie movie{};
    EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), 7);
    EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
    uint32_t count = 0;
    EXPECT_EQ(AS_Project_GetMovieCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 1u);
    const std::vector<std::string> expected{"AS_Project_CreateMovie", "AS_Project_CreateMovie",
                                            "AS_Project_GetMovieCount"};
    EXPECT_EQ(Hooks::GetRecordedCalls(), expected);
    Hooks::SetCallRecording(false);
    Hooks::ClearRecordedCalls();
}

TEST_F(EngineFixture, TracksChaptersAndSeamlessBreaks) {
    AS_Movie movie{};
    ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
    AS_Track track{};
    EXPECT_EQ(AS_Program_CreateTrack(&movie, 3, &track), AS_ERR_UNKNOWN_TRACK_TYPE);
    uint32_t count = 0;
    ASSERT_EQ(AS_Program_GetTrackCount(&movie, 4, &count), AS_OK);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(AS_Program_CreateTrack(&movie, 1, &track), AS_OK);
    uint16_t language = 0;
    ASSERT_EQ(AS_Track_GetLanguageCode(&track, &language), AS_OK);
    EXPECT_EQ(language, 0xFFFF);
    AS_Chapter chapter{};
    const AS_Time late = Seconds(5.0);
    EXPECT_EQ(AS_Movie_AddChapter(&movie, &late, &chapter), AS_ERR_INVALID_TIME); // the movie is empty
    const AS_Time zero = Seconds(0.0);
    ASSERT_EQ(AS_Movie_AddChapter(&movie, &zero, &chapter), AS_OK);
    EXPECT_EQ(AS_Movie_AddSeamyBreak(&movie, 0), AS_ERR_INVALID_TIME); // nothing to break after yet
    ASSERT_EQ(AS_Chapter_Delete(&chapter), AS_OK);
    ASSERT_EQ(AS_Movie_GetChapterCount(&movie, &count), AS_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(EngineFixture, SlideshowTransitionGroups) {
    const char16_t* names[] = {u"Page Curl", u"Ripple"};
    ASSERT_EQ(AS_Host_SetPluginTransitions(names, 2), AS_OK);
    AS_Slideshow show{};
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    uint32_t groups = 0, count = 0;
    ASSERT_EQ(AS_Slideshow_GetTransitionGroupCount(&show, &groups), AS_OK);
    EXPECT_EQ(groups, 2u);
    Out group0(513), group1(513), transition(513);
    ASSERT_EQ(AS_Slideshow_GetTransitionGroupName(&show, 0, &group0), AS_OK);
    ASSERT_EQ(AS_Slideshow_GetTransitionGroupName(&show, 1, &group1), AS_OK);
    EXPECT_EQ(group0.Text(), u"Kovo Plugins");
    EXPECT_EQ(group1.Text(), u"Crossfade");
    ASSERT_EQ(AS_Slideshow_GetTransitionCount(&show, 0, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(AS_Slideshow_GetTransitionName(&show, 0, 1, &transition), AS_OK);
    EXPECT_EQ(transition.Text(), u"Ripple");
    const AS_Time second = Seconds(1.0);
    EXPECT_EQ(AS_Slideshow_SetTransition(&show, &second, 0, 2), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(AS_Slideshow_SetTransition(&show, &second, 2, 0), AS_ERR_INDEX_OUT_OF_RANGE);
    ASSERT_EQ(AS_Slideshow_SetTransition(&show, &second, 1, 0), AS_OK);
    AS_Time duration{};
    uint32_t group = 9, index = 9;
    ASSERT_EQ(AS_Slideshow_GetTransition(&show, &duration, &group, &index), AS_OK);
    EXPECT_EQ(group, 1u);
    EXPECT_EQ(index, 0u);
    EXPECT_DOUBLE_EQ(duration.value, 1.0);
}

TEST_F(EngineFixture, RomEntriesKeepToTheDisc) {
    const std::string folder = TestSupport::MakeScratchFolder("rom");
    TestSupport::WriteFileBytes(folder + "/a.txt", "hello");
    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
    for (const char* bad : {"../a.txt", "/etc/a.txt", "x/../../a.txt", "x//a.txt"}) {
        EXPECT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/a.txt"), &In(std::string(bad))),
                  AS_ERR_INVALID_ARGUMENT)
            << bad;
    }
    EXPECT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/none.txt"), &In(u"a.txt")), AS_ERR_FILE_NOT_FOUND);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/a.txt"), &In(u"DOCS\\a.txt")), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/a.txt"), &In(u"b.txt")), AS_OK);
    uint32_t count = 0;
    ASSERT_EQ(AS_ROM_GetEntryCount(&rom, &In(u"DOCS"), &count), AS_OK);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(AS_ROM_GetEntryCount(&rom, &In(u""), &count), AS_OK);
    EXPECT_EQ(count, 1u);
    Out source(260), path(260);
    AS_RomEntry entry{};
    entry.source = *&source;
    entry.pathOnDisc = *&path;
    ASSERT_EQ(AS_ROM_GetEntry(&rom, &In(u"DOCS"), 0, &entry), AS_OK);
    EXPECT_EQ(path.Text(), u"DOCS/a.txt");
    EXPECT_EQ(U8(source.Text()), folder + "/a.txt");
    EXPECT_EQ(entry.size, 5u);
    EXPECT_EQ(AS_ROM_DeleteEntry(&rom, &In(u"DOCS/a.txt")), AS_OK);
    EXPECT_EQ(AS_ROM_DeleteEntry(&rom, &In(u"DOCS/a.txt")), AS_ERR_NOT_FOUND);
}

// Without a destination a file or folder goes to the disc's root under its own name; a folder brings
// every file below it, and a link inside it brings nothing from where it points.
TEST_F(EngineFixture, RomEntriesWithoutADestinationLandAtTheRoot) {
    const std::string folder = TestSupport::MakeScratchFolder("rom-root");
    TestSupport::WriteFileBytes(folder + "/a.txt", "hello");
    std::filesystem::create_directories(folder + "/DCIM/100KOVO");
    TestSupport::WriteFileBytes(folder + "/DCIM/100KOVO/p1.jpg", "one");
    TestSupport::WriteFileBytes(folder + "/DCIM/p0.txt", "zero");
    const std::string outside = TestSupport::MakeScratchFolder("rom-outside");
    TestSupport::WriteFileBytes(outside + "/secret.txt", "not for the disc");
    std::filesystem::create_symlink(outside, folder + "/DCIM/linked");
    std::filesystem::create_symlink(outside + "/secret.txt", folder + "/DCIM/secret.txt");
    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/a.txt"), &In(u"")), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/DCIM/"), &In(u"")), AS_OK);
    const auto paths = [&](const char16_t* in) {
        std::vector<std::string> found;
        uint32_t count = 0;
        EXPECT_EQ(AS_ROM_GetEntryCount(&rom, &In(in), &count), AS_OK);
        for (uint32_t i = 0; i < count; ++i) {
            Out source(260), path(260);
            AS_RomEntry entry{};
            entry.source = *&source;
            entry.pathOnDisc = *&path;
            EXPECT_EQ(AS_ROM_GetEntry(&rom, &In(in), i, &entry), AS_OK);
            found.push_back(U8(path.Text()) + " <- " + U8(source.Text()));
        }
        return found;
    };
    EXPECT_EQ(paths(u""), (std::vector<std::string>{"a.txt <- " + folder + "/a.txt"}));
    EXPECT_EQ(paths(u"DCIM"), (std::vector<std::string>{"DCIM/p0.txt <- " + folder + "/DCIM/p0.txt"}));
    EXPECT_EQ(paths(u"DCIM/100KOVO"),
              (std::vector<std::string>{"DCIM/100KOVO/p1.jpg <- " + folder + "/DCIM/100KOVO/p1.jpg"}));
    EXPECT_TRUE(paths(u"DCIM/linked").empty());
}

TEST_F(EngineFixture, SimulatedDevices) {
    Hooks::SimulatedDevice drive;
    drive.name = u"Drive One";
    drive.volumeFolder = Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("volume"));
    Hooks::SetDevices({drive});
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    EXPECT_EQ(count, 1u);
    AS_Device device{};
    EXPECT_EQ(AS_SelectDevice(1, &device), AS_ERR_INDEX_OUT_OF_RANGE);
    ASSERT_EQ(AS_SelectDevice(0, &device), AS_OK);
    Out name, vendor, product, version;
    ASSERT_EQ(AS_Device_GetName(&device, &name), AS_OK);
    EXPECT_EQ(name.Text(), u"Drive One");
    ASSERT_EQ(AS_Device_GetIDStrings(&device, &vendor, &product, &version), AS_OK);
    EXPECT_EQ(product.Text(), u"DVD-RW SIM");
    AS_MediaAttrs attrs{};
    ASSERT_EQ(AS_Device_GetMediaAttrs(&device, &attrs), AS_OK);
    EXPECT_EQ(attrs.blank, 1);
    ASSERT_EQ(AS_Device_EjectMedia(&device), AS_OK);
    uint64_t capacity = 0;
    EXPECT_EQ(AS_Device_GetMediaCapacity(&device, &capacity), AS_ERR_NO_MEDIA);
    EXPECT_EQ(AS_Device_GetError(&device), AS_ERR_NO_MEDIA);
    ASSERT_EQ(AS_Device_Deselect(&device), AS_OK);
    EXPECT_EQ(AS_Device_GetName(&device, &name), AS_ERR_INVALID_HANDLE);
    Hooks::SetDevices({});
}

TEST_F(EngineFixture, MetadataValues) {
    AS_Movie movie{};
    ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
    AS_Metadata metadata{};
    ASSERT_EQ(AS_Program_GetMetadata(&movie, &metadata), AS_OK);
    ASSERT_EQ(AS_Metadata_SetInteger(&metadata, "Rating", 4), AS_OK);
    ASSERT_EQ(AS_Metadata_SetString(&metadata, "Title", &In(u"Harbour")), AS_OK);
    const AS_Date date{2009, 7, 14};
    ASSERT_EQ(AS_Metadata_SetDate(&metadata, "Recorded", &date), AS_OK);
    int32_t rating = 0;
    ASSERT_EQ(AS_Metadata_GetInteger(&metadata, "Rating", &rating, 0), AS_OK);
    EXPECT_EQ(rating, 4);
    Out title(512);
    ASSERT_EQ(AS_Metadata_GetString(&metadata, "Title", &title, 0), AS_OK);
    EXPECT_EQ(title.Text(), u"Harbour");
    AS_Date back{};
    ASSERT_EQ(AS_Metadata_GetDate(&metadata, "Recorded", &back, 0), AS_OK);
    EXPECT_EQ(back.year, 2009);
    EXPECT_EQ(back.day, 14);
    double real = 0;
    EXPECT_EQ(AS_Metadata_GetFloat(&metadata, "Rating", &real, 0), AS_ERR_WRONG_KIND);
    EXPECT_EQ(AS_Metadata_GetFloat(&metadata, "Missing", &real, 0), AS_ERR_NOT_FOUND);
}

TEST_F(StyleFixture, EstimateCountsMenusSlideshowsAndRomFiles) {
    const std::string folder = TestSupport::MakeScratchFolder("rom");
    TestSupport::WriteFileBytes(folder + "/data.bin", std::string(10000, 'x'));
    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(folder + "/data.bin"), &In(u"data.bin")), AS_OK);
    const AS_Time motion = Seconds(2.0);
    ASSERT_EQ(AS_Stylemenu_SetMotion(&menu, &motion, 0, 0), AS_OK);
    AS_Slideshow show{};
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    const AS_Time length = Seconds(4.0);
    ASSERT_EQ(AS_Slideshow_SetDuration(&show, &length), AS_OK);
    uint64_t bytes = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &bytes), AS_OK);
    // 2 s at 8 Mb/s, 4 s at 6 Mb/s, 10000 bytes, and 2 %.
    EXPECT_EQ(bytes, static_cast<uint64_t>((2000000.0 + 3000000.0 + 10000.0) * 1.02 + 0.5));
}
