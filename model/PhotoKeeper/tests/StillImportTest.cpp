// Tests of the picture, camera-card and music imports, their progress, failures and aborts.
#include "PhotoKeeperDoubles.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PhotoKeeper/PhotoKeeperCommandId.h"

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LStringArray.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

#include <atomic>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

namespace Velmora::Testing {
namespace {

using ImportTest = PhotoKeeperTest;

std::vector<uint32_t> Progress(const std::vector<LPhotoKeeperCommandResult>& results) {
    std::vector<uint32_t> progress;
    for (const auto& result : results) {
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            progress.push_back(result.GetProgress());
        }
    }
    return progress;
}

LFileList FilesOf(const std::vector<std::u16string>& paths) {
    LFileList files;
    for (const std::u16string& path : paths) {
        files.AddFile(LFile(path, 1));
    }
    return files;
}

TEST_F(ImportTest, AThreadedImportReportsProgressAfterEachFile) {
    keeper->AddStillList();
    recorder.Results(); // the rename of the new list
    const LFileList files = FilesOf(
        {WritePicture(folder, "a.png"), WritePicture(folder, "b.png"), WritePicture(folder, "c.png")});
    keeper->AddStillFileListAsync(files);
    ASSERT_TRUE(recorder.WaitForEnd());
    const auto results = recorder.Results();
    EXPECT_EQ(Progress(results), (std::vector<uint32_t>{33, 66, 100}));
    EXPECT_EQ(results.back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(results.back().GetCommandId(), PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC);
    EXPECT_EQ(structure->GetStillList(0)->GetStillCount(), 3u);
}

TEST_F(ImportTest, MissingAndUnusablePicturesAreReportedAsFailedFiles) {
    keeper->AddStillList();
    TestSupport::WriteFileBytes(folder + "/notes.txt", "not a picture");
    const std::u16string gone = WritePicture(folder, "gone.png");
    const LFileList list =
        FilesOf({WritePicture(folder, "a.png"), Os::Utf8ToUtf16(folder + "/notes.txt"), gone});
    ASSERT_EQ(std::remove(Os::Utf16ToUtf8(gone).c_str()), 0);
    keeper->AddStillFileListAsync(list);
    ASSERT_TRUE(recorder.WaitForEnd());
    auto final = recorder.Results().back();
    EXPECT_EQ(final.GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(final.GetErrorFileList().GetCount(), 2u);
    EXPECT_EQ(final.GetErrorFileList().GetErrorCode(0), PHOTOKEEPER_FILE_UNUSABLE);
    EXPECT_EQ(final.GetErrorFileList().GetErrorCode(1), PHOTOKEEPER_FILE_MISSING);
    EXPECT_EQ(structure->GetStillList(0)->GetStillCount(), 1u);

    // A picture that is gone by the time it is added through the plain command.
    const std::u16string vanishing = WritePicture(folder, "soon_gone.png");
    const LFileList late = FilesOf({vanishing});
    ASSERT_EQ(std::remove(Os::Utf16ToUtf8(vanishing).c_str()), 0);
    keeper->AddStills(late);
    final = recorder.Results().back();
    EXPECT_EQ(final.GetCommandId(), PHOTOKEEPER_ADD_STILL);
    ASSERT_EQ(final.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(final.GetErrorFileList().GetErrorCode(0), PHOTOKEEPER_FILE_MISSING);
    EXPECT_FALSE(Os::PathNameTaken(vanishing)); // no empty file was made in its place
}

TEST_F(ImportTest, AnAbortEndsTheImportWithTheStillsSoFar) {
    keeper->AddStillList();
    std::vector<std::u16string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(WritePicture(folder, "p" + std::to_string(i) + ".png"));
    }
    std::atomic<int> progressSeen{0};
    recorder.onResult = [&](const LPhotoKeeperCommandResult& result) {
        if (result.GetResult() == COMMAND_RESULT_PROGRESS && ++progressSeen == 2) {
            keeper->AbortAddStills();
        }
    };
    keeper->AddStillFileListAsync(FilesOf(paths));
    ASSERT_TRUE(recorder.WaitForEnd());
    const auto results = recorder.Results();
    EXPECT_EQ(results.back().GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_EQ(structure->GetStillList(0)->GetStillCount(), 2u);
    recorder.onResult = nullptr;
    // The flag was cleared by the import that saw it: the next import runs to its end.
    keeper->AddStillFileListAsync(FilesOf({paths[0]}));
    ASSERT_TRUE(recorder.WaitForEnd(2));
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_COMPLETED);
}

TEST_F(ImportTest, MusicProgressComesBeforeEachFile) {
    keeper->AddStillList();
    LStringArray paths;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "song" + std::to_string(i) + ".mp3";
        TestSupport::WriteFileBytes(folder + "/" + name, "music");
        catalogue.SetMusicLength(Os::Utf8ToUtf16(name), 4000);
        paths.AddString(Os::Utf8ToUtf16(folder + "/" + name).c_str());
    }
    ILStructAudioList* music = keeper->GetBgmList();
    std::vector<unsigned> countAtProgress;
    recorder.onResult = [&](const LPhotoKeeperCommandResult& result) {
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            countAtProgress.push_back(music->GetAudioCount());
        }
    };
    LErrorFileList failed;
    keeper->AddBgmsFileListAsync(paths, music, failed);
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(Progress(recorder.Results()), (std::vector<uint32_t>{12, 37, 62, 87}));
    EXPECT_EQ(countAtProgress, (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(music->GetAudioCount(), 4u);
    EXPECT_EQ(failed.GetCount(), 0u);
}

TEST_F(ImportTest, MusicWithoutFormatIsListedAndLeavesTheCatalogue) {
    keeper->AddStillList();
    TestSupport::WriteFileBytes(folder + "/noise.mp3", "noise");
    LStringArray paths;
    paths.AddString(Os::Utf8ToUtf16(folder + "/noise.mp3").c_str());
    LErrorFileList failed;
    keeper->AddBgms(paths, keeper->GetBgmList(), failed);
    ASSERT_EQ(failed.GetCount(), 1u);
    EXPECT_EQ(failed.GetErrorCode(0), PHOTOKEEPER_FILE_UNUSABLE);
    EXPECT_EQ(catalogue.Removed().size(), 1u);
    EXPECT_EQ(keeper->GetBgmCount(), 0u);
}

TEST_F(ImportTest, AFailureInsideTheMusicImportIsReportedAsFailed) {
    keeper->AddStillList();
    TestSupport::WriteFileBytes(folder + "/throws.mp3", "music");
    LStringArray paths;
    paths.AddString(Os::Utf8ToUtf16(folder + "/throws.mp3").c_str());
    LErrorFileList failed;
    keeper->AddBgmsFileListAsync(paths, keeper->GetBgmList(), failed);
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_FAILED);
}

TEST_F(ImportTest, ACameraCardFillsListsOfNinetyNine) {
    const std::string card = folder + "/card";
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(card + "/DCIM/100TEST")), 0);
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(card + "/DCIM/101TEST")), 0);
    for (int i = 0; i < 250; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", i);
        WritePicture(card + (i < 200 ? "/DCIM/100TEST" : "/DCIM/101TEST"), name);
    }
    TestSupport::WriteFileBytes(card + "/DCIM/100TEST/INFO.TXT", "not a picture");
    keeper->AddStillList();
    keeper->SetStillTime(6000);
    unsigned count = 0;
    int64_t bytes = 0;
    EXPECT_TRUE(keeper->GetDcimStillsInfo(Os::Utf8ToUtf16(card), count, bytes));
    EXPECT_EQ(count, 250u);
    EXPECT_GT(bytes, 0);
    keeper->AddDcimStillsAsync(Os::Utf8ToUtf16(card));
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.Results().back().GetResult(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(structure->GetStillListCount(), 3u);
    EXPECT_EQ(structure->GetStillList(0)->GetStillCount(), 99u);
    EXPECT_EQ(structure->GetStillList(1)->GetStillCount(), 99u);
    EXPECT_EQ(structure->GetStillList(2)->GetStillCount(), 52u);
    EXPECT_EQ(structure->GetStillList(2)->GetSlideShow()->GetPlayTime(), 6000);
}

// A card with links to a picture beside them, to one off the card, to /etc/shadow and to a folder off
// the card: only what lies on the card is counted and imported. Its pictures, on a removable drive,
// are copied with their own permission bits but never wider than 0644.
TEST_F(ImportTest, ACardsLinksAreFollowedOnlyOnTheCard) {
    const std::string card = folder + "/linked";
    const std::string pictures = card + "/DCIM/100TEST";
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(pictures)), 0);
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(folder + "/away")), 0);
    WritePicture(pictures, "IMG_0001.png");
    ASSERT_EQ(::chmod((pictures + "/IMG_0001.png").c_str(), 0777), 0);
    WritePicture(folder, "outside.png");
    WritePicture(folder + "/away", "IMG_0009.png");
    ASSERT_EQ(::symlink("IMG_0001.png", (pictures + "/IMG_0002.png").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/outside.png").c_str(), (pictures + "/IMG_0003.png").c_str()), 0);
    ASSERT_EQ(::symlink("/etc/shadow", (pictures + "/IMG_0004.png").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/away").c_str(), (card + "/DCIM/101AWAY").c_str()), 0);
    const std::vector<Os::DriveEntry> removable = {
        Os::DriveEntry(u'E', Os::Utf8ToUtf16(card), Os::DriveEntry::Kind::Removable)};
    Os::SetTestDriveTable(&removable);
    keeper->AddStillList();
    unsigned count = 0;
    int64_t bytes = 0;
    EXPECT_TRUE(keeper->GetDcimStillsInfo(u"E:\\", count, bytes));
    EXPECT_EQ(count, 2u) << "the picture and the link beside it";
    keeper->AddDcimStillsAsync(u"E:\\");
    ASSERT_TRUE(recorder.WaitForEnd());
    Os::SetTestDriveTable(nullptr);
    ASSERT_EQ(structure->GetStillListCount(), 1u);
    ILStructStillList* list = structure->GetStillList(0);
    ASSERT_EQ(list->GetStillCount(), 2u);
    for (unsigned i = 0; i < list->GetStillCount(); ++i) {
        const std::string copied = Os::Utf16ToUtf8(list->GetStructStill(i)->GetPathName().Text());
        EXPECT_EQ(copied.find(card), std::string::npos) << copied << ": a copy, not the card's own";
        struct stat info {};
        ASSERT_EQ(::stat(copied.c_str(), &info), 0) << copied;
        EXPECT_EQ(info.st_mode & 0133, 0u) << copied << ": never wider than 0644";
    }
}

TEST_F(ImportTest, ACardBeyondFiveListsIsOverCapacity) {
    const std::string card = folder + "/big";
    const std::string pictures = card + "/DCIM/100TEST";
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(pictures)), 0);
    for (int i = 0; i < 496; ++i) {
        WritePicture(pictures, "P" + std::to_string(i) + ".png");
    }
    EXPECT_TRUE(keeper->IsDcimOverCapacity(Os::Utf8ToUtf16(card)));
    ASSERT_EQ(std::remove((pictures + "/P0.png").c_str()), 0);
    EXPECT_TRUE(keeper->IsDcimEmpty(Os::Utf8ToUtf16(folder + "/nothing")));
}

TEST_F(ImportTest, RemovableDrivesAreToldFromFixedOnes) {
    LStringArray paths;
    paths.AddString(Os::Utf8ToUtf16(folder).c_str());
    const std::vector<Os::DriveEntry> removable = {
        Os::DriveEntry(u'E', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Removable)};
    Os::SetTestDriveTable(&removable);
    EXPECT_TRUE(keeper->HasRemovablePath(paths));
    const std::vector<Os::DriveEntry> fixed = {
        Os::DriveEntry(u'C', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Fixed)};
    Os::SetTestDriveTable(&fixed);
    EXPECT_FALSE(keeper->HasRemovablePath(paths));
    EXPECT_FALSE(keeper->HasRemovableFile(FilesOf({WritePicture(folder, "x.png")})));
    Os::SetTestDriveTable(nullptr);
}

TEST_F(ImportTest, APictureOnARemovableDriveIsCopiedBeforeItIsAdded) {
    keeper->AddStillList();
    const std::u16string onCard = WritePicture(folder, "card.png");
    const std::u16string onDisk = WritePicture(folder, "disk.png");
    const std::vector<Os::DriveEntry> removable = {
        Os::DriveEntry(u'E', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Removable)};
    Os::SetTestDriveTable(&removable);
    EXPECT_EQ(keeper->AddStills(FilesOf({onCard})), 1);
    const std::vector<Os::DriveEntry> fixed = {
        Os::DriveEntry(u'C', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Fixed)};
    Os::SetTestDriveTable(&fixed);
    EXPECT_EQ(keeper->AddStills(FilesOf({onDisk})), 1);
    Os::SetTestDriveTable(nullptr);
    ILStructStillList* list = structure->GetStillList(0);
    ASSERT_EQ(list->GetStillCount(), 2u);
    const std::u16string copied = list->GetStructStill(0)->GetPathName().Text();
    EXPECT_NE(copied, onCard);
    EXPECT_TRUE(Os::PathNameTaken(copied));
    EXPECT_EQ(TestSupport::ReadFileBytes(Os::Utf16ToUtf8(copied)),
              TestSupport::ReadFileBytes(Os::Utf16ToUtf8(onCard)));
    EXPECT_EQ(list->GetStructStill(1)->GetPathName().Text(), onDisk);
}

} // namespace
} // namespace Velmora::Testing
