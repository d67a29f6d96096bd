// Builds through the model back end: manifest, DVD-ROM files, state texts, cancel and failure.
#include "EngineTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace EngineTest;
namespace Hooks = Velmora::AsEngineTest;

namespace {

// Runs whole builds through the public AS_ functions and checks the files they leave, the error
// they return and the progress they report. The fixture prepares a project with a menu, a movie
// and one ROM file, and registers OnProgress with a Reports object as its user data. Every report
// of a build lands in that object, and a test sets `stopAt` to make the callback cancel at a
// chosen text. Tests then compare the collected texts and the output folder with what they expect.
struct Reports {
    std::vector<std::u16string> texts;
    std::u16string stopAt;
    // Below any real progress, so a first report of 0.0 still counts as ordered.
    double lastProgress = -1.0;
    bool ordered = true;
};

// Answers 1 to cancel the build and 0 to let it go on. Equal progress values in a row are
// accepted; only a step backwards clears `ordered`, and it then stays false.
int32_t OnProgress(double progress, void* userData, const void* messageRef, AS_MessageGetter getter) {
    Reports& reports = *static_cast<Reports*>(userData);
    reports.ordered = reports.ordered && progress >= reports.lastProgress;
    reports.lastProgress = progress;
    // A report may come without a getter, when only the progress has moved; it adds no text and
    // cannot cancel.
    if (getter == nullptr) {
        return 0;
    }
    Out text(514);
    int32_t error = -1;
    // A text that cannot be fetched is left out of the list and the build goes on, so the fault
    // shows in the test's own checks of the texts.
    if (getter(messageRef, &text, &error) != AS_OK) {
        return 0;
    }
    reports.texts.push_back(text.Text());
    return text.Text() == reports.stopAt ? 1 : 0;
}

class BuildFixture : public EngineFixture {
protected:
    // Uses ASSERT throughout, since each later step works on a handle the earlier ones filled in.
    void SetUp() override {
        EngineFixture::SetUp();
        const AS_Style style = LoadTestStyle(project, "Chronicle", 2);
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetTitle(&menu, &In(u"Summer")), AS_OK);
        // A disc that plays through: first play shows the menu, whose button plays the movie. (A slide
        // show without slides makes no title.)
        AS_Slideshow show{};
        ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
        AS_Movie movie{};
        ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
        ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
        const std::string romFolder = TestSupport::MakeScratchFolder("rom");
        romSource = romFolder + "/notes.txt";
        TestSupport::WriteFileBytes(romSource, "holiday notes");
        ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
        ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(romSource), &In(u"EXTRAS/notes.txt")), AS_OK);
        // The project keeps the address of `reports`, a member of the fixture, so it stays valid
        // for the whole test body.
        ASSERT_EQ(AS_Project_SetProgressProc(&project, &OnProgress, &reports), AS_OK);
        folder = TestSupport::MakeScratchFolder("out");
        // Only the parent folder exists at this point. Tests that need `output` to be there before
        // the build create it themselves.
        output = folder + "/DVDVolume";
    }
    AS_Stylemenu menu{};
    AS_ROM rom{};
    std::string romSource, folder, output; // the image is built into the folder's sub-folder `output`
    Reports reports;
};

} // namespace

TEST_F(BuildFixture, BuildsTheManifestAndRomFilesWithStateTextsInOrder) {
    ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(folder), &In(u"DVDVolume")), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/notes.txt"), "holiday notes");
    Velmora::LXmlFileReader reader{Velmora::LString(U16(output + "/manifest.xml"))};
    Velmora::LString value;
    ASSERT_TRUE(reader.ReadStartElement(u"AuthoringManifest"));
    ASSERT_TRUE(reader.ReadAttributeString(u"volume", value));
    EXPECT_EQ(value, u"DVDVolume");
    ASSERT_TRUE(reader.ReadStartElementOnlyChild(u"StyleMenu"));
    ASSERT_TRUE(reader.ReadAttributeString(u"title", value));
    EXPECT_EQ(value, u"Summer");
    ASSERT_TRUE(reader.ReadStartElementOnlyChild(u"Link"));
    ASSERT_TRUE(reader.ReadAttributeString(u"target", value));
    EXPECT_EQ(value, u"movie 1");
    // The manifest must not be left behind under its temporary name once the build has succeeded.
    EXPECT_FALSE(std::filesystem::exists(output + "/manifest.xml.partial"));

    ASSERT_GE(reports.texts.size(), 10u);
    EXPECT_EQ(reports.texts.front(), u"Reading Authoring Script...");
    EXPECT_EQ(reports.texts.back(), u"Writing files");
    const auto menus = std::find(reports.texts.begin(), reports.texts.end(), u"Building Menus...");
    const auto slides = std::find(reports.texts.begin(), reports.texts.end(), u"Building Slideshows...");
    const auto planning = std::find(reports.texts.begin(), reports.texts.end(), u"Planning project...");
    // Iterators into the same vector compare by position, so this checks the order of the three
    // stages and not just that they were reported.
    EXPECT_TRUE(menus < slides && slides < planning);
    EXPECT_TRUE(reports.ordered);
    // The last report must reach the full 1.0, not merely come close to the end.
    EXPECT_DOUBLE_EQ(reports.lastProgress, 1.0);
}

TEST_F(BuildFixture, ACancelledBuildLeavesNothing) {
    // This is the last text of a folder build, so the cancel comes when the earlier stages are
    // already done and there is the most to undo.
    reports.stopAt = u"Writing files";
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(folder), &In(u"DVDVolume")), AS_ERR_CANCELLED);
    EXPECT_FALSE(std::filesystem::exists(output));
    // A folder that was there before stays, empty as it was.
    std::filesystem::create_directory(output);
    // `stopAt` is still set, so the second build is cancelled at the same text.
    reports.texts.clear();
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(folder), &In(u"DVDVolume")), AS_ERR_CANCELLED);
    EXPECT_TRUE(std::filesystem::is_empty(output));
}

TEST_F(BuildFixture, AFailedBuildLeavesNothingAndKeepsWhatWasThere) {
    std::filesystem::create_directories(output);
    TestSupport::WriteFileBytes(output + "/manifest.xml", "earlier build");
    // The second ROM file is gone by the time the build copies it.
    const std::string second = TestSupport::MakeScratchFolder("rom2") + "/b.txt";
    TestSupport::WriteFileBytes(second, "b");
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(second), &In(u"EXTRAS/DEEP/b.txt")), AS_OK);
    // Removed only after AS_ROM_AddEntry accepted it, so the error has to come from the build and
    // not from adding the entry.
    std::filesystem::remove(second);
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(folder), &In(u"DVDVolume")), AS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/manifest.xml"), "earlier build");
    // The first ROM file is still there and goes into the same EXTRAS folder, so this also shows
    // that nothing of it stays behind.
    EXPECT_FALSE(std::filesystem::exists(output + "/EXTRAS"));
    // Two levels are missing here: the build does not create the parent folder, only the volume's
    // folder inside it.
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(output + "/missing/deeper"), &In(u"V")),
              AS_ERR_FOLDER_NOT_FOUND);
    // The volume's name is the name of the folder the image goes into, never a path.
    for (const char16_t* name : {u"..", u".", u"a/b", u"../DVDVolume"}) {
        EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(folder), &In(name)), AS_ERR_INVALID_ARGUMENT);
    }
}

// Uses the plain EngineFixture, whose project has none of the menu, movie and ROM entries that
// BuildFixture adds.
TEST_F(EngineFixture, AnEmptyProjectIsNotBuilt) {
    const std::string output = TestSupport::MakeScratchFolder("out") + "/image";
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"V")), AS_ERR_EMPTY_PROJECT);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(BuildFixture, BuildsOntoASimulatedDisc) {
    Hooks::SimulatedDevice drive;
    const std::string volume = TestSupport::MakeScratchFolder("disc");
    // Stands for the earlier content of the disc, so that the erase can be seen by its absence.
    TestSupport::WriteFileBytes(volume + "/old.txt", "old");
    drive.volumeFolder = U16(volume);
    drive.mediaState = 5; // written before
    drive.attrs.blank = 0;
    Hooks::SetDevices({drive});
    AS_Device device{};
    ASSERT_EQ(AS_SelectDevice(0, &device), AS_OK);
    // A written disc is refused as long as erasing is not enabled; the same call succeeds after
    // AS_Device_SetMediaErase.
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"DVDVolume")), AS_ERR_MEDIA_NOT_WRITABLE);
    ASSERT_EQ(AS_Device_SetMediaErase(&device, 1), AS_OK);
    ASSERT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"DVDVolume")), AS_OK);
    EXPECT_FALSE(std::filesystem::exists(volume + "/old.txt"));
    EXPECT_EQ(TestSupport::ReadFileBytes(volume + "/EXTRAS/notes.txt"), "holiday notes");
    // Nothing clears the list between the two attempts, so it holds the texts of both.
    EXPECT_EQ(reports.texts.front(), u"Validating media");
    EXPECT_NE(std::find(reports.texts.begin(), reports.texts.end(), u"Erasing the disc"),
              reports.texts.end());
    EXPECT_EQ(reports.texts.back(), u"Flushing internal buffers");
    EXPECT_EQ(AS_Device_FindProject(&device, &In(u"DVDVolume")), AS_OK);
    EXPECT_EQ(AS_Device_FindProject(&device, &In(u"Other")), AS_ERR_NOT_FOUND);
    // The device list is shared by all tests of the program, so it is emptied again for the next
    // one.
    Hooks::SetDevices({});
}

TEST_F(BuildFixture, SaveWritesTheManifestUnderASafeName) {
    // Hides the fixture's member of the same name; nothing of this test goes into the build's
    // output folder.
    const std::string folder = TestSupport::MakeScratchFolder("saved");
    EXPECT_EQ(AS_Project_Save(&project, &In(folder), &In(u"../escape.xml"), 0), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AS_Project_Save(&project, &In(folder + "/none"), &In(u"project.xml"), 0),
              AS_ERR_FOLDER_NOT_FOUND);
    ASSERT_EQ(AS_Project_Save(&project, &In(folder), &In(u"project.xml"), 0), AS_OK);
    Velmora::LXmlFileReader reader{Velmora::LString(U16(folder + "/project.xml"))};
    // A saved project is read from its StyleMenu element, without the AuthoringManifest element
    // around it that a built image has.
    EXPECT_TRUE(reader.ReadStartElement(u"StyleMenu"));
}
