// The engine's devices on the burning SDK's drive table, through the bridge: the writer pseudo-drives
// are listed as writers, and a build onto one leaves a DVD-Video image that a DVD reader plays.
#include "AsBridge/LAsDevice.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "BridgeTestSupport.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using namespace BridgeTest;
using Velmora::LString;

namespace {

// Builds a DVD-Video image through the bridge onto a pseudo-drive backed by a file and reads it
// back with libdvdread. The fixture writes a table of three drives, names it in an environment
// variable and chooses the real back end, all before Init starts the engine. The test then lists
// the drives, imports a clip, makes a movie from its stream, builds onto the first drive and opens
// the image file behind it.
class DriveBridge : public Bridge {
protected:
    void SetUp() override {
        Bridge::SetUp();
        discs = TestSupport::MakeScratchFolder("discs");
        TestSupport::WriteFileBytes(discs + "/drives.txt",
                                    "F stdio:" + discs + "/r.iso dvd-r 4700000000\n"
                                    "G stdio:" + discs + "/rw.iso dvd+rw 4700000000\n"
                                    "H stdio:" + discs + "/rom.iso dvd-rom 4700000000 appendable\n");
        setenv("VELMORA_BURN_DRIVES", (discs + "/drives.txt").c_str(), 1);
        Hooks::UseDriveTable();
        Hooks::SetBackendName("real");
        ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
    }
    void TearDown() override {
        // The project goes while the engine still runs. The back end and the variable are reset
        // only after the base class has stopped the engine, so later tests do not inherit them.
        if (project != nullptr) {
            project->Close(false);
        }
        Bridge::TearDown();
        Hooks::SetBackendName(nullptr);
        unsetenv("VELMORA_BURN_DRIVES");
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // On failure the pointer returned is null, so callers that may meet one should test it.
    std::unique_ptr<LAsDevice> Select(unsigned long index) {
        LAsDevice* made = nullptr;
        EXPECT_FALSE(LAsDevice::SelectDevice(index, &made).IsError());
        return std::unique_ptr<LAsDevice>(made);
    }
    std::string discs;
    LAsProject* project = nullptr;
};

TEST_F(DriveBridge, WriterPseudoDrivesAreListedAndABuildOntoOnePlays) {
    unsigned long count = 0;
    ASSERT_FALSE(LAsBasicFunction::GetDeviceCount(count).IsError());
    ASSERT_EQ(count, 3u);
    std::set<std::u16string> writers;
    for (unsigned long i = 0; i < count; ++i) {
        std::unique_ptr<LAsDevice> device = Select(i);
        ASSERT_TRUE(device);
        LAsDevice::Type type = LAsDevice::TYPE_UNKNOWN;
        LAsDevice::Caps caps;
        LString name;
        ASSERT_FALSE(device->GetType(type).IsError());
        ASSERT_FALSE(device->GetCaps(caps).IsError());
        ASSERT_FALSE(device->GetName(name).IsError());
        if (type == LAsDevice::TYPE_2 && caps.canWriteDvdMinus != 0) { // the engine's writer type 3
            writers.insert(name.Text());
        }
        device->Deselect();
    }
    // Compared as a set, so the order in which the drives are listed does not matter here.
    EXPECT_EQ(writers, (std::set<std::u16string>{u"F:", u"G:"})); // the DVD-ROM drive writes nothing

    LAsSession* sessionMade = nullptr;
    ASSERT_FALSE(project->ImportMedia(LString(MediaFixtures::FixturePath16("dvd.vob")), sessionMade).IsError());
    // The owning pointers for session, stream and movie release them in reverse order when the
    // test body ends, which is before TearDown closes the project they came from.
    std::unique_ptr<LAsSession> session(sessionMade);
    LAsStream* streamMade = nullptr;
    ASSERT_FALSE(session->GetStream(0, streamMade).IsError());
    std::unique_ptr<LAsStream> stream(streamMade);
    LAsMovie* movieMade = nullptr;
    ASSERT_FALSE(project->CreateMovie(*stream, movieMade).IsError());
    std::unique_ptr<LAsMovie> movie(movieMade);

    // Index 0 is drive F, the first line of the table, so the image ends up in r.iso, which is
    // opened below.
    std::unique_ptr<LAsDevice> writer = Select(0);
    const LAsError built = project->BuildToDevice(*writer, u"Summer in Rome");
    ASSERT_FALSE(built.IsError()) << built.GetErrorNum();
    LAsDevice::MediaAttrs attrs;
    ASSERT_FALSE(writer->GetMediaAttrs(attrs).IsError());
    // The medium no longer reports itself as blank after the build.
    EXPECT_EQ(attrs.isBlank, 0);

    dvd_reader_t* dvd = DVDOpen((discs + "/r.iso").c_str());
    ASSERT_NE(dvd, nullptr);
    // Number 0 asks for the video manager, whose title table lists the titles of the disc.
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vmg->tt_srpt, nullptr);
    // One movie was created, so the disc has exactly one title.
    EXPECT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    ifoClose(vmg);
    dvd_file_t* title = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(title, nullptr);
    EXPECT_GT(DVDFileSize(title), 0);
    unsigned char block[DVD_VIDEO_LB_LEN] = {};
    ASSERT_EQ(DVDReadBlocks(title, 0, 1, block), 1);
    // A pack starts with the bytes 00 00 01 BA. Each term is 0 only if its byte matches, so the
    // combined value is 0 only if all four do.
    EXPECT_EQ(block[0] | block[1] | (block[2] ^ 1) | (block[3] ^ 0xBA), 0); // an MPEG pack starts the title
    // The title file is closed before the reader it was opened from.
    DVDCloseFile(title);
    char volume[33] = {};
    EXPECT_EQ(DVDUDFVolumeInfo(dvd, volume, sizeof volume, nullptr, 0), 0);
    // "Summer in Rome" is turned into capitals and its spaces into underscores, as d-characters
    // allow only A to Z, 0 to 9 and the underscore.
    EXPECT_STREQ(volume, "SUMMER_IN_ROME"); // the volume name in ISO 9660's d-characters
    DVDClose(dvd);
}

} // namespace
