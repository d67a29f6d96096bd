// An image job on the engine's real back end: the image folder it leaves is a DVD-Video that a DVD
// reader opens and plays.
#include "JobFixture.h"

#include "AsBridge/LAsProject.h"
#include "MediaFixtures/FixturePath.h"
#include "Utility/LUnique.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <filesystem>

namespace JobTests {
namespace {

// Runs a ManagerTest job on the real back end. The back end is chosen before the base fixture
// builds the manager and is reset only after the base has waited for the job and destroyed the
// manager, so no job sees it change.
class RealImage : public ManagerTest {
protected:
    void SetUp() override {
        Hooks::SetBackendName("real");
        ManagerTest::SetUp();
    }
    void TearDown() override {
        ManagerTest::TearDown();
        Hooks::SetBackendName(nullptr);
    }
};

TEST_F(RealImage, TheImageFolderOfAJobPlays) {
    // An ASSERT in this lambda leaves only the lambda, so the job still runs on after a failed
    // import; the result check after Final is what stops the test. Each raw pointer handed out
    // goes straight into a unique_ptr, and they are destroyed in reverse order: movie, stream,
    // session.
    g_script.fill = [](LAsProject& project) {
        LAsSession* sessionMade = nullptr;
        ASSERT_FALSE(project.ImportMedia(LString(MediaFixtures::FixturePath16("dvd.vob")), sessionMade).IsError());
        std::unique_ptr<LAsSession> session(sessionMade);
        LAsStream* streamMade = nullptr;
        ASSERT_FALSE(session->GetStream(0, streamMade).IsError());
        std::unique_ptr<LAsStream> stream(streamMade);
        LAsMovie* movieMade = nullptr;
        ASSERT_FALSE(project.CreateMovie(*stream, movieMade).IsError());
        std::unique_ptr<LAsMovie> movie(movieMade);
        ASSERT_FALSE(project.SetFirstPlay(*movie).IsError());
    };
    manager->BuildDvdImage(4ull * 1024 * 1024, 6000000, false);
    const LDiscScribeCommandResult last = Final();
    ASSERT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED) << last.GetError();
    EXPECT_EQ(last.GetCommandId(), 8006);

    const std::string image =
        Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()) + "/DVDVolume";
    ASSERT_TRUE(std::filesystem::exists(image + "/VIDEO_TS"));
    dvd_reader_t* dvd = DVDOpen(image.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vmg->tt_srpt, nullptr);
    // The one movie created above must appear as exactly one title.
    EXPECT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    ifoClose(vmg);
    dvd_file_t* title = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(title, nullptr);
    unsigned char block[DVD_VIDEO_LB_LEN] = {};
    ASSERT_EQ(DVDReadBlocks(title, 0, 1, block), 1);
    // Each term is zero only when its byte matches, so the OR is 0 only for 00 00 01 BA; a last
    // byte of BB would leave 1.
    EXPECT_EQ(block[0] | block[1] | (block[2] ^ 1) | (block[3] ^ 0xBA), 0); // an MPEG pack starts the title
    DVDCloseFile(title);
    DVDClose(dvd);
}

} // namespace
} // namespace JobTests
