// The session and the drive manager over "stdio:" pseudo-drives: drives without a disc in the list,
// a DVD image folder written to a pseudo-drive and to the "Disc image file", read back with libdvdread.
#include "PrimoSdkWrapper.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "BurningSdk/DiscImageFile.h"
#include "CoreKit/LFolder.h"
#include "QelThread/QelObserver.h"

#include "CoreKit/LString.h"

#include "MediaFixtures/FixturePath.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Path.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dvdread/dvd_reader.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Velmora;

// Test paths are native std::string paths, while the keeper and the session take LString, so a
// path crosses over here and nowhere else.
LString WritePath16(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

// dvdauthor builds the image folder from its XML description.
void Author(const std::string& xml) {
    // The ASSERT macros below leave by a plain return, so they need a void function and could not
    // stand in AuthorVolume, which returns a string.
    Os::ChildProgramSetup setup;
    setup.program = u"dvdauthor";
    setup.arguments = {u"-x", Os::FromNativePath(xml)};
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    // Standard error joins the captured output, so dvdauthor's own messages appear in the failure
    // text when the run does not succeed.
    setup.standardError.kind = Os::ChildStream::Kind::SameAsOutput;
    Os::ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    ASSERT_TRUE(child.Wait(60000));
    ASSERT_TRUE(child.Succeeded()) << child.CapturedOutput();
}

// An image folder authored by dvdauthor from the DVD fixture, in `work`/DVDVolume.
std::string AuthorVolume(const std::string& work) {
    // The dest attribute makes dvdauthor create VIDEO_TS below this folder. One titleset with one
    // pgc gives the VTS_01 files, which is why the tests read title 1.
    std::string volume = work + "/DVDVolume";
    TestSupport::WriteFileBytes(
        work + "/dvd.xml", "<dvdauthor dest=\"" + volume +
                               "\"><vmgm><menus><video format=\"ntsc\"/></menus></vmgm>"
                               "<titleset><titles><video format=\"ntsc\" aspect=\"16:9\"/><pgc><vob file=\"" +
                               MediaFixtures::FixturePath("dvd.vob") +
                               "\"/></pgc></titles></titleset></dvdauthor>");
    Author(work + "/dvd.xml");
    return volume;
}

// Bytes of one file of the disc's VIDEO_TS folder, read through libdvdread.
std::string ReadDiscFile(dvd_reader_t* reader, int title, dvd_read_domain_t domain) {
    dvd_file_t* file = DVDOpenFile(reader, title, domain);
    if (file == nullptr) {
        // ADD_FAILURE records the failure without returning, as an ASSERT cannot be used in a
        // function that returns a string. The empty result then also differs from any non-empty
        // original.
        ADD_FAILURE() << "no file for title " << title << " domain " << domain;
        return {};
    }
    // DVDFileSize counts blocks of 2048 bytes, so a file of 3 blocks gets a buffer of 6144 bytes.
    std::string bytes(size_t(DVDFileSize(file)) * 2048, '\0');
    // libdvdread reads the IFO and BUP files by bytes and the VOBs by blocks. Either way the
    // string is cut to what was really read, and an error (-1) leaves it empty, so a short read
    // shows up as a mismatch in the caller's comparison.
    if (domain == DVD_READ_INFO_FILE || domain == DVD_READ_INFO_BACKUP_FILE) {
        ssize_t read = DVDReadBytes(file, bytes.data(), bytes.size());
        bytes.resize(read > 0 ? size_t(read) : 0);
    } else {
        ssize_t blocks =
            DVDReadBlocks(file, 0, bytes.size() / 2048, reinterpret_cast<unsigned char*>(bytes.data()));
        bytes.resize(blocks > 0 ? size_t(blocks) * 2048 : 0);
    }
    DVDCloseFile(file);
    return bytes;
}

// Waits for the command's final result (progress 100, remaining 0).
class FinalResult : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<LBurnerKeeperCommandResult*>(record);
        // The result and the flag change under one lock, so a waiter that sees ended_ also sees
        // the matching final_. Progress 100 with time still remaining is not final and is dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        if (result.GetProgress() == 100 && result.GetRemainingTime() == 0) {
            final_ = result;
            ended_ = true;
            changed_.notify_all();
        }
    }
    bool Wait(LBurnerKeeperCommandResult& result) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a result that came before the wait began, as well as spurious
        // wakeups. After 60 seconds without a final result the method answers false and hands out
        // a default-constructed result.
        changed_.wait_for(lock, std::chrono::seconds(60), [&] { return ended_; });
        result = final_;
        return ended_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    LBurnerKeeperCommandResult final_;
    bool ended_ = false;
};

// A drive without a disc is listed by its kind: the writer stays a writer, with no medium present.
TEST(PseudoDriveWrite, DrivesWithoutADiscStayInTheListByTheirKind) {
    std::string work = TestSupport::MakeScratchFolder("empty");
    // Each line of the drive file gives a letter, a device, a drive or disc kind and either a size
    // or "empty". Letters become indexes counted from A = 0, so E is 4 and F is 5 in the calls
    // below.
    const std::string writer = "E stdio:" + work + "/e.iso dvd-r empty\n";
    const std::string reader = "F stdio:" + work + "/f.iso dvd-rom empty\n";
    TestSupport::WriteFileBytes(work + "/drives", writer + reader);
    setenv("VELMORA_BURN_DRIVES", (work + "/drives").c_str(), 1);
    ILBurnerKeeper* keeper = CreateBurnerKeeper();
    ASSERT_NE(keeper, nullptr);
    keeper->BeginDriveControl();
    // Argument 0 counts both drives, while 1 in the next call keeps to writers and leaves only E.
    EXPECT_EQ(keeper->GetDriveCount(0), 2u);
    std::vector<uint32_t> writers;
    keeper->GetDriveLetterIndexList(writers, 1);
    EXPECT_EQ(writers, std::vector<uint32_t>{4});
    EXPECT_TRUE(keeper->GetDriveInformation(4).IsDriveWritable());
    EXPECT_FALSE(keeper->GetDriveInformation(5).IsDriveWritable());
    for (int letter : {4, 5}) {
        SCOPED_TRACE(letter);
        const LMediaInfo medium = keeper->GetMediaInformation(letter);
        EXPECT_EQ(medium.state, LMediaInfo::MEDIA_NOTPRESENT);
        EXPECT_EQ(medium.type, LMediaInfo::MEDIA_TYPE_NOTPRESENT);
        EXPECT_EQ(keeper->GetDriveState(letter), 2); // the disc information cannot be read
    }
    keeper->Release();
    unsetenv("VELMORA_BURN_DRIVES");
}

// Runs the whole path through the keeper: the drive file names the image, the write reports
// through the observer, and libdvdread then reads the image back for comparison with the authored
// folder.
TEST(PseudoDriveWrite, TheDriveManagerWritesAVideoFolderWhoseFilesReadBackEqual) {
    std::string work = TestSupport::MakeScratchFolder("manager");
    std::string volume = AuthorVolume(work);
    std::string image = work + "/disc.iso";
    TestSupport::WriteFileBytes(work + "/drives", "E stdio:" + image + " dvd-r 4700000000\n");
    setenv("VELMORA_BURN_DRIVES", (work + "/drives").c_str(), 1);
    ILBurnerKeeper* keeper = CreateBurnerKeeper();
    ASSERT_NE(keeper, nullptr);
    FinalResult observer;
    // Registered before the write starts, so the final result cannot be missed. The observer is a
    // local whose address is handed over, so it has to outlive the keeper's use of it.
    keeper->AddObserver(&observer);
    keeper->BeginDriveControl();
    ASSERT_EQ(keeper->GetDriveCount(1), 1u);
    keeper->SetPollingInterval(0);
    // Answer 0 only says that the write was started; its outcome arrives later through the
    // observer.
    ASSERT_EQ(keeper->StartWrite(4, LFolder(WritePath16(volume)), u"Reelcraft",
                                 WritePath16(TestSupport::MakeScratchFolder("temp"))),
              0);
    LBurnerKeeperCommandResult result;
    ASSERT_TRUE(observer.Wait(result));
    keeper->Release();
    unsetenv("VELMORA_BURN_DRIVES");
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED) << result.GetError();
    // The image holds file system structures besides the files, so more bytes are written than the
    // files add up to.
    EXPECT_GT(result.GetTotalWriteByte(), result.GetTotalFileSize());

    dvd_reader_t* reader = DVDOpen(image.c_str());
    ASSERT_NE(reader, nullptr);
    // A UDF volume identifier takes at most 32 characters here, plus the terminator. The null
    // pointer and 0 skip the volume set identifier.
    char volumeId[33] = {};
    EXPECT_EQ(DVDUDFVolumeInfo(reader, volumeId, sizeof volumeId, nullptr, 0), 0);
    EXPECT_STREQ(volumeId, "Reelcraft");
    const std::string folder = volume + "/VIDEO_TS/";
    // Title 0 stands for the VIDEO_TS files and title 1 for the first title set.
    // DVD_READ_TITLE_VOBS joins all title VOBs of the set, so comparing it with VTS_01_1.VOB alone
    // holds only while the fixture is short enough for a single VOB.
    struct File {
        const char* name;
        int title;
        dvd_read_domain_t domain;
    } files[] = {{"VIDEO_TS.IFO", 0, DVD_READ_INFO_FILE},
                 {"VIDEO_TS.BUP", 0, DVD_READ_INFO_BACKUP_FILE},
                 {"VTS_01_0.IFO", 1, DVD_READ_INFO_FILE},
                 {"VTS_01_0.BUP", 1, DVD_READ_INFO_BACKUP_FILE},
                 {"VTS_01_1.VOB", 1, DVD_READ_TITLE_VOBS}};
    for (const File& file : files) {
        std::string original = TestSupport::ReadFileBytes(folder + file.name);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files; the file
        // name is enough to find it.
        EXPECT_TRUE(ReadDiscFile(reader, file.title, file.domain) == original) << file.name;
    }
    DVDClose(reader);
}

// The program's "Disc image file", with no drive file at all: listed as a writer of its own name, and
// the workflow's format-and-write (quick format, as the facade asks) puts the folder in the image at
// the path set, replacing the image that was there only once the new one is whole.
TEST(PseudoDriveWrite, TheDiscImageFileIsAWriterWhoseWriteReplacesTheEarlierImage) {
    // Clears a value that another test may have left behind when a fatal assertion returned before
    // its own unsetenv.
    unsetenv("VELMORA_BURN_DRIVES");
    std::string work = TestSupport::MakeScratchFolder("image-file");
    std::string volume = AuthorVolume(work);
    const std::string image = work + "/Lake Holiday.iso";
    // These 17 bytes are no disc image, so the comparisons at the end can pass only if the file
    // was replaced.
    TestSupport::WriteFileBytes(image, "the earlier image");
    BurningSdk::OfferDiscImageFile(true);
    BurningSdk::SetDiscImageFilePath(image);
    ILBurnerKeeper* keeper = CreateBurnerKeeper();
    ASSERT_NE(keeper, nullptr);
    FinalResult observer;
    keeper->AddObserver(&observer);
    keeper->BeginDriveControl();
    std::vector<uint32_t> writers;
    keeper->GetDriveLetterIndexList(writers, 1);
    // No drive file fixes the letter here, so the drive is found by its vendor and product names;
    // -1 remains when it is not listed.
    int letter = -1;
    for (uint32_t writer : writers) {
        const LDriveInformation drive = keeper->GetDriveInformation(static_cast<int>(writer));
        if (drive.GetVendorName() == u"VELMORA" && drive.GetProductName() == u"DISC-IMAGE") {
            letter = static_cast<int>(writer);
            EXPECT_TRUE(drive.IsDriveWritable());
        }
    }
    ASSERT_GE(letter, 0);
    const LMediaInfo medium = keeper->GetMediaInformation(letter);
    // The medium counts as blank although a file already exists at the image path.
    EXPECT_TRUE(medium.isBlank);
    EXPECT_EQ(medium.type, LMediaInfo::MEDIA_TYPE_DVDPLUSRW);
    keeper->SetPollingInterval(0);
    ASSERT_EQ(keeper->StartFormatAndWrite(letter, 1, LFolder(WritePath16(volume)), u"Reelcraft",
                                          WritePath16(TestSupport::MakeScratchFolder("temp"))),
              0);
    LBurnerKeeperCommandResult result;
    ASSERT_TRUE(observer.Wait(result));
    EXPECT_TRUE(keeper->GetMediaInformation(letter).isBlank); // ready for the next image
    keeper->Release();
    // The offer and the path are set outside the keeper and would carry over into later tests of
    // the same process.
    BurningSdk::OfferDiscImageFile(false);
    BurningSdk::SetDiscImageFilePath("");
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_COMPLETED) << result.GetError();

    dvd_reader_t* reader = DVDOpen(image.c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(ReadDiscFile(reader, 1, DVD_READ_TITLE_VOBS) ==
                TestSupport::ReadFileBytes(volume + "/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_TRUE(ReadDiscFile(reader, 0, DVD_READ_INFO_FILE) ==
                TestSupport::ReadFileBytes(volume + "/VIDEO_TS/VIDEO_TS.IFO"));
    DVDClose(reader);
}

// Works on the session directly, without keeper or observer, so the test itself makes the calls in
// order: NewImage, WriteImage, polling until done, CloseImage.
TEST(PseudoDriveWrite, AnImageFolderBecomesADiscImageThatDvdReadOpens) {
    std::string work = TestSupport::MakeScratchFolder("write");
    std::string volume = AuthorVolume(work);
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
    ASSERT_EQ(session.NewImage(u"Reelcraft", WritePath16(temp)), 0);
    uint64_t totalBytes = 0;
    uint32_t sectors = 0;
    // Returns while the writing still goes on. The sector count it gives is the figure that the
    // polled progress must reach.
    ASSERT_EQ(session.WriteImage(WritePath16(volume), totalBytes, sectors), 0);
    EXPECT_GT(totalBytes, 0u);

    uint32_t status = 0, current = 0, total = 0;
    int result = -1;
    // Nothing signals this event, so each Wait on it simply runs out its time and serves as a
    // pause between polls.
    Os::Event pause(Os::EventReset::Manual, false);
    // The limit of 3000 polls lets a write that never finishes fail at the status check below
    // instead of hanging the test.
    for (int i = 0; i < 3000 && !(status & 0x40000); ++i) {
        result = session.PollRunningStatus(status, current, total);
        pause.Wait(20); // the drive writes on its own thread
    }
    // The whole value is compared, so any further bit set beside the finished one fails the test,
    // although the loop looks at one bit only.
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
    // Checked before reading, because the block count below comes from the original's size:
    // equality proves that it is a whole number of 2048-byte blocks and that the division drops no
    // tail.
    ASSERT_EQ(size_t(DVDFileSize(vob)) * 2048, original.size());
    std::string read(original.size(), '\0');
    ASSERT_EQ(DVDReadBlocks(vob, 0, original.size() / 2048, reinterpret_cast<unsigned char*>(read.data())),
              ssize_t(original.size() / 2048));
    EXPECT_TRUE(read == original);
    DVDCloseFile(vob);
    DVDClose(reader);
}

} // namespace
