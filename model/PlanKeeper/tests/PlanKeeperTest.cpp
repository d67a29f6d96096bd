// Tests of the project manager: saving under a name, failed saves, the project list and deletes.
#include "PlanKeeperTestSupport.h"

#include "PlanKeeper.h"

#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "PhotoKeeper/ILPhotoKeeper.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFolder.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "Utility/LWritingSetting.h"
#include "os/File.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

using namespace Velmora;
using namespace PlanKeeperTest;
namespace fs = std::filesystem;

using Outcome = PlanOutcome;
using Waiter = FinalResultWaiter;

// Saves, lists, deletes and resets projects through the plan keeper interface, with real files
// below the base folder of the test. A command reports to m_waiter, which hands the reports out in
// the order they came; a test takes one with Next before it checks files or gives the next
// command, or a later Next would return the wrong report. Results are compared as plain numbers:
// id 9003 follows a save, 9004 a delete and 9001 a new project, and kind 2 means success.
class PlanKeeperTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        m_stills.reset(CreatePhotoKeeper(*m_runner, *m_structure, *GetAssetItemManager(), *m_effects));
        // The plan keeper is built from *m_stills, so the test stops here rather than dereference
        // a null pointer.
        ASSERT_NE(m_stills, nullptr);
        m_keeper.reset(CreatePlanKeeper(*m_runner, *m_structure, *m_styles, *m_stills));
        ASSERT_NE(m_keeper, nullptr);
        // The delay is set on the implementation class, hence the cast; as a reference cast it
        // throws if the factory returned another type. Zero spares each save the wait.
        dynamic_cast<PlanKeeper&>(*m_keeper).SetSaveDelay(std::chrono::milliseconds(0));
        m_keeper->AddObserver(&m_waiter);
        m_work = Narrow(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath());
    }
    void TearDown() override {
        // The runner is released before the keepers created with it. Giving up the pointer
        // afterwards keeps the deleter and the base TearDown from releasing it again.
        m_runner->Release();
        m_runner.release();
        m_keeper.reset();
        m_stills.reset();
        ProjectFixture::TearDown();
    }

    static std::string Folder(const std::string& path) { return fs::path(path).parent_path().string(); }
    // Lists the direct entries, folders included. They are sorted because directory iteration has
    // no fixed order, and the lists are compared as a whole.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<ILPhotoKeeper, Releaser<ILPhotoKeeper>> m_stills;
    std::unique_ptr<ILPlanKeeper, Releaser<ILPlanKeeper>> m_keeper;
    Waiter m_waiter;
    std::string m_work;
};

TEST_F(PlanKeeperTest, SaveProjectAsNamesTheFile) {
    // The extension is added only where it is missing, and its case does not matter: Trip.RLQ
    // stays as it is. The last two cases are the short ones: ab has fewer characters than the
    // extension, and .rlq consists of nothing else and does not get a second one.
    const std::pair<const char*, const char*> cases[] = {
        {"Trip", "Trip.rlq"}, {"Trip.RLQ", "Trip.RLQ"}, {"ab", "ab.rlq"}, {".rlq", ".rlq"}};
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        m_keeper->SaveProjectAs(Wide(name), u"");
        const Outcome outcome = m_waiter.Next();
        EXPECT_EQ(outcome.id, 9003);
        EXPECT_EQ(outcome.kind, 2);
        EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), m_work + "/" + file);
        EXPECT_EQ(Narrow(m_keeper->GetProjectName()), file);
        EXPECT_TRUE(fs::is_regular_file(m_work + "/" + file));
    }
}

TEST_F(PlanKeeperTest, SaveWithoutPathThrowsAndWritesNothing) {
    // The exception comes out of the call itself, so no report is taken from the waiter. FAIL
    // leaves the test if the call returns normally.
    try {
        m_keeper->SaveProject(u"");
        FAIL() << "no exception";
    } catch (const IllegalStateException& error) {
        EXPECT_STREQ(error.what(), "PlanKeeper::SaveProject");
    }
    EXPECT_FALSE(m_keeper->HasProjectPath());
    // The work folder may hold folders, but an entry with an extension would be a project or
    // another file left by the refused save.
    for (const std::string& name : Names(m_work)) {
        EXPECT_EQ(fs::path(name).extension(), "") << name;
    }
}

TEST_F(PlanKeeperTest, FailedSaveLeavesTheOldFile) {
    const std::string folder = TestSupport::MakeScratchFolder("saved");
    const std::string readOnly = folder + "/Old.rlq";
    TestSupport::WriteFileBytes(readOnly, "old bytes");
    ASSERT_EQ(Os::SetReadOnly(Wide(readOnly).Text(), true), 0);
    const std::string missingFolder = folder + "/missing/New.rlq";
    for (const std::string& path : {readOnly, missingFolder}) {
        SCOPED_TRACE(path);
        const LFile file(Wide(path), 0);
        fs::remove_all(folder + "/missing"); // the file object made the folder; the save finds none
        m_keeper->OverwriteProjectFile(file);
        const Outcome outcome = m_waiter.Next();
        EXPECT_EQ(outcome.id, 9003);
        EXPECT_EQ(outcome.kind, 4);
        // A read-only target and a missing folder end in the same failure, so the code alone does
        // not tell the two causes apart.
        EXPECT_EQ(outcome.error, 460008);
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(readOnly), "old bytes");
    // Old.rlq is the sole entry: neither failed save leaves a partial file behind, and the missing
    // folder is not made again.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Old.rlq"});
}

TEST_F(PlanKeeperTest, OverwriteSavesToTheFilesOwnPath) {
    // Two listed projects of the same file name: the given one is overwritten.
    const std::string first = m_base + "/P1/Same.rlq";
    const std::string second = m_base + "/P2/Same.rlq";
    fs::create_directories(Folder(first));
    fs::create_directories(Folder(second));
    TestSupport::WriteFileBytes(first, "first");
    TestSupport::WriteFileBytes(second, "second");
    m_keeper->OverwriteProjectFile(LFile(Wide(second), 0));
    EXPECT_EQ(m_waiter.Next().kind, 2);
    EXPECT_EQ(TestSupport::ReadFileBytes(first), "first");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the old text was replaced by an XML document.
    EXPECT_EQ(TestSupport::ReadFileBytes(second).rfind("<?xml", 0), 0u);
    EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), second);
}

TEST_F(PlanKeeperTest, SaveMakesTemporaryMediaPermanent) {
    const std::string media = TestSupport::MakeScratchFolder("media") + "/clip.mpg";
    TestSupport::WriteFileBytes(media, "clip");
    {
        auto video = std::make_shared<FileVideo>(media, 0, 4000);
        LFile file(Wide(media), 0);
        // With these two marks the file and its folder are deleted once the file object is
        // destroyed. The save has to take the marks off, or clearing the structure and leaving the
        // block would delete clip.mpg.
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
        video->SetFile(file);
        m_structure->MakeCutList();
        m_structure->GetCutList(0)->MakeStructCutFromMedia(video, nullptr, LVideoSource());
        m_keeper->SaveProjectAs(u"Keep", u"");
        EXPECT_EQ(m_waiter.Next().kind, 2);
        m_structure->ClearStructure();
    }
    // Checked after the block, when the local video and file objects are gone too and a mark still
    // set would have taken effect.
    EXPECT_TRUE(fs::exists(media));
}

TEST_F(PlanKeeperTest, ProjectListAndDeletes) {
    const auto make = [&](const std::string& relative) {
        fs::create_directories(Folder(m_base + "/" + relative));
        TestSupport::WriteFileBytes(m_base + "/" + relative, "x");
        return m_base + "/" + relative;
    };
    const std::string lone = make("Lone/a.rlq");
    const std::string pairFirst = make("Pair/b.rlq");
    const std::string pairSecond = make("Pair/c.rlq");
    make("Other/notes.txt");
    make("Deep/inner/d.rlq"); // not an immediate sub-folder
    // A linked folder outside the base holding a lone project.
    const std::string outside = TestSupport::MakeScratchFolder("outside");
    TestSupport::WriteFileBytes(outside + "/e.rlq", "x");
    fs::create_directory_symlink(outside, m_base + "/Linked");

    // The index is looked up again for each delete, since removing a project can shift the ones
    // after it. A path that is not listed records a failure and gives the count, which is one past
    // the last valid index.
    const auto indexOf = [&](const std::string& path) {
        const unsigned count = m_keeper->GetProjectFileCount();
        for (unsigned index = 0; index < count; ++index) {
            if (Narrow(m_keeper->GetProjectFile(index).GetPathName()) == path) {
                return index;
            }
        }
        ADD_FAILURE() << path << " is not listed";
        return count;
    };
    std::vector<std::string> listed;
    for (unsigned index = 0; index < m_keeper->GetProjectFileCount(); ++index) {
        listed.push_back(Narrow(m_keeper->GetProjectFile(index).GetPathName()));
    }
    std::sort(listed.begin(), listed.end());
    // Four of the six files are expected: notes.txt has another extension and d.rlq lies one level
    // too deep, while the project behind the linked folder is listed under the link's path.
    EXPECT_EQ(listed, (std::vector<std::string>{m_base + "/Linked/e.rlq", lone, pairFirst, pairSecond}));

    // The open project is refused.
    m_keeper->OverwriteProjectFile(LFile(Wide(pairFirst), 0));
    ASSERT_EQ(m_waiter.Next().kind, 2);
    // The save above made this file the open project, which is why the delete is refused and the
    // file stays.
    m_keeper->DeleteProject(indexOf(pairFirst));
    Outcome refused = m_waiter.Next();
    EXPECT_EQ(refused.id, 9004);
    EXPECT_EQ(refused.error, 460010);
    EXPECT_EQ(refused.failedFiles, (std::vector<std::pair<std::string, int>>{{pairFirst, 2}}));
    EXPECT_TRUE(fs::exists(pairFirst));

    // A file that cannot be removed.
    ASSERT_EQ(Os::SetReadOnly(Wide(pairSecond).Text(), true), 0);
    m_keeper->DeleteProject(indexOf(pairSecond));
    EXPECT_EQ(m_waiter.Next().error, 460011);
    // The mark is taken off again so that the same file can be deleted in the next step.
    ASSERT_EQ(Os::SetReadOnly(Wide(pairSecond).Text(), false), 0);

    // One of two projects: the file alone; a lone project: its folder; a linked folder: the file alone.
    m_keeper->DeleteProject(indexOf(pairSecond));
    EXPECT_EQ(m_waiter.Next().kind, 2);
    EXPECT_FALSE(fs::exists(pairSecond));
    EXPECT_TRUE(fs::exists(pairFirst));
    m_keeper->DeleteProject(indexOf(lone));
    EXPECT_EQ(m_waiter.Next().kind, 2);
    EXPECT_FALSE(fs::exists(Folder(lone)));
    m_keeper->DeleteProject(indexOf(m_base + "/Linked/e.rlq"));
    EXPECT_EQ(m_waiter.Next().kind, 2);
    // The path through the link and this one name the same file. Deleting the whole folder, as for
    // a lone project, would have reached outside the base, so the folder and the link must both
    // survive.
    EXPECT_FALSE(fs::exists(outside + "/e.rlq"));
    EXPECT_TRUE(fs::is_directory(outside));
    EXPECT_TRUE(fs::is_symlink(m_base + "/Linked"));
}

TEST_F(PlanKeeperTest, DiscCreatorTypeIsReadFromTheSelectedWriterDrive) {
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    fs::create_directories(disc + "/Reel");
    TestSupport::WriteFileBytes(disc + "/Reel/OnDisc.rlq",
                                "<?xml version=\"1.0\"?>\r\n<ReelcraftProject version=\"2.0\">"
                                "<DvdInformation latest_creator_info=\"Music\"/></ReelcraftProject>\r\n");
    m_drives.push_back(Os::DriveEntry{u'F', Wide(disc).Text(), Os::DriveEntry::Kind::Optical, u"/dev/sr0"});
    Os::SetTestDriveTable(&m_drives);
    // Drives are counted from A as 0, so index 5 is F, the drive added to the table above.
    ASSERT_TRUE(LWritingSetting::SetDriveIndexTemporary(0, 5)); // F:
    // The type is derived from the latest_creator_info attribute of the project on the disc: Music
    // gives 2.
    EXPECT_EQ(m_keeper->GetDiscProjectCreatorType(), 2);
    // Read once: a changed disc is not read again.
    fs::remove(disc + "/Reel/OnDisc.rlq");
    EXPECT_EQ(m_keeper->GetDiscProjectCreatorType(), 2);
}

TEST_F(PlanKeeperTest, NewProjectEmptiesPathAndStructure) {
    m_keeper->SaveProjectAs(u"Before", u"");
    ASSERT_EQ(m_waiter.Next().kind, 2);
    // Added after the save, so the structure holds something the saved file does not. The new
    // project must drop it and also leave the structure unmodified.
    m_structure->MakeCutList();
    m_keeper->NewProject(u"");
    const Outcome outcome = m_waiter.Next();
    EXPECT_EQ(outcome.id, 9001);
    EXPECT_EQ(outcome.kind, 2);
    EXPECT_FALSE(m_keeper->HasProjectPath());
    EXPECT_EQ(Narrow(m_keeper->GetProjectName()), "");
    EXPECT_EQ(m_structure->GetCutListCount(), 0u);
    EXPECT_FALSE(m_structure->IsModified());
}

} // namespace
