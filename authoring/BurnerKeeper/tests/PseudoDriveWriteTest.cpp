// The session writing a DVD image folder to a "stdio:" pseudo-drive, read back with libdvdread.
#include "PrimoSdkWrapper.h"

#include "CoreKit/LString.h"

#include "MediaFixtures/FixturePath.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Path.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dvdread/dvd_reader.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using namespace Velmora;

LString L(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

// dvdauthor builds the image folder from its XML description.
void Author(const std::string& xml) {
    Os::ChildProgramSetup setup;
    setup.program = u"dvdauthor";
    setup.arguments = {u"-x", Os::FromNativePath(xml)};
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Os::ChildStream::Kind::SameAsOutput;
    Os::ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    ASSERT_TRUE(child.Wait(60000));
    ASSERT_TRUE(child.Succeeded()) << child.CapturedOutput();
}

TEST(PseudoDriveWrite, AnImageFolderBecomesADiscImageThatDvdReadOpens) {
    std::string work = TestSupport::MakeScratchFolder("write");
    std::string volume = work + "/DVDVolume";
    TestSupport::WriteFileBytes(work + "/dvd.xml",
                                "<dvdauthor dest=\"" + volume + "\"><vmgm><menus><video format=\"ntsc\"/></menus></vmgm>"
                                "<titleset><titles><video format=\"ntsc\" aspect=\"16:9\"/><pgc><vob file=\"" +
                                    MediaFixtures::FixturePath("dvd.vob") + "\"/></pgc></titles></titleset></dvdauthor>");
    Author(work + "/dvd.xml");
    std::string image = work + "/disc.iso";
    TestSupport::WriteFileBytes(work + "/drives", "E stdio:" + image + " dvd-r 4700000000\n");
    setenv("VELMORA_BURN_DRIVES", (work + "/drives").c_str(), 1);

    PrimoSdkWrapper session(4);
    LMediaInfo medium;
    EXPECT_EQ(session.GetMediaInformation(medium), 0);
    EXPECT_EQ(medium.type, LMediaInfo::MEDIA_TYPE_DVDMINUSR);
    EXPECT_TRUE(medium.isBlank);
    EXPECT_TRUE(medium.isWritable);

    std::string temp = TestSupport::MakeScratchFolder("temp");
    ASSERT_EQ(session.NewImage(u"Reelcraft", L(temp)), 0);
    uint64_t totalBytes = 0;
    uint32_t sectors = 0;
    ASSERT_EQ(session.WriteImage(L(volume), totalBytes, sectors), 0);
    EXPECT_GT(totalBytes, 0u);

    uint32_t status = 0, current = 0, total = 0;
    int result = -1;
    Os::Event pause(Os::EventReset::Manual, false);
    for (int i = 0; i < 3000 && !(status & 0x40000); ++i) {
        result = session.PollRunningStatus(status, current, total);
        pause.Wait(20); // the drive writes on its own thread
    }
    EXPECT_EQ(status, uint32_t(PrimoSdkWrapper::OPERATION_WRITE_DONE));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(current, sectors);
    EXPECT_EQ(session.CloseImage(), 0);
    unsetenv("VELMORA_BURN_DRIVES");

    dvd_reader_t* reader = DVDOpen(image.c_str());
    ASSERT_NE(reader, nullptr);
    char volumeId[33] = {};
    EXPECT_EQ(DVDUDFVolumeInfo(reader, volumeId, sizeof volumeId, nullptr, 0), 0);
    EXPECT_STREQ(volumeId, "Reelcraft");
    dvd_file_t* vob = DVDOpenFile(reader, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(vob, nullptr);
    std::string original = TestSupport::ReadFileBytes(volume + "/VIDEO_TS/VTS_01_1.VOB");
    ASSERT_EQ(size_t(DVDFileSize(vob)) * 2048, original.size());
    std::string read(original.size(), '\0');
    ASSERT_EQ(DVDReadBlocks(vob, 0, original.size() / 2048, reinterpret_cast<unsigned char*>(read.data())),
              ssize_t(original.size() / 2048));
    EXPECT_TRUE(read == original);
    DVDCloseFile(vob);
    DVDClose(reader);
}

} // namespace
