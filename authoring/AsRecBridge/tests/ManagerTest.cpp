// The DVD-VR manager over the scripted engine: start, drive list, selection and the working objects.
#include "AsVRManagerImpl.h"
#include "ScriptedEngine.h"

#include "COM/ComBase.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs the manager against the scripted engine table, so no real drive is touched. SetUp installs
// a fresh script before it creates the manager, and TearDown releases the manager before it
// removes the table, so an engine call made during the release still meets the script. A test
// queues error codes in the script, calls the manager, and then checks the results, the recorded
// engine calls and the lines in the suite's log.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_ = &Scripted::Install();
        manager_ = static_cast<AsVRManagerImpl*>(CreateAsVRManager());
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        manager_->Release();
        Scripted::Remove();
    }
    size_t Count(const char* name) { return Scripted::CountOf(name); }
    // The search resumes one character after each hit. SuiteLog has already turned CR LF into LF,
    // so the expected lines end with a plain newline.
    size_t LogCount(const std::string& line) {
        const std::string log = SuiteLog();
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++count;
        }
        return count;
    }

    Scripted::Script* script_ = nullptr;
    AsVRManagerImpl* manager_ = nullptr;
};

TEST_F(ManagerTest, WithoutASelectedDriveTheObjectsAreNull) {
    EXPECT_EQ(manager_->GetSelectedIndex(), 0xffffu);
    EXPECT_EQ(manager_->GetDeviceCount(), 0u);
    ILAsVRBurnController* burn = manager_->GetBurnController();
    ILAsVRMetaDataController* meta = manager_->GetMetaDataController();
    ILAsVRMediaInfoForAppend* info = manager_->GetMediaInfoForAppend();
    ASSERT_TRUE(burn && meta && info);
    EXPECT_TRUE(burn->IsNull());
    EXPECT_TRUE(meta->IsNull());
    EXPECT_TRUE(info->IsNull());

    LAsVRBurnPrepareParam param;
    LAsVRBurnBuffer buffer(16);
    uint8_t byte = 0;
    // The 9 is a marker: finding it unchanged below proves that the failed GetTVSystem left its
    // output alone. The name "kept" and the 77 serve the same purpose further down.
    int tv = 9;
    EXPECT_EQ(burn->InitializeVRProject(0, true).GetErrorCode(), 19);
    EXPECT_EQ(burn->Prepare(param).GetErrorCode(), 19);
    EXPECT_EQ(burn->Write(&byte, 1).GetErrorCode(), 19);
    EXPECT_EQ(burn->Write(buffer).GetErrorCode(), 19);
    EXPECT_EQ(burn->CloseDisc(1).GetErrorCode(), 19);
    EXPECT_EQ(burn->GetTVSystem(tv).GetErrorCode(), 19);
    EXPECT_EQ(tv, 9);
    EXPECT_EQ(manager_->DeleteProgram(0).GetErrorCode(), 19);

    // Unlike the burn controller, which answers 19, these two null objects report success and do
    // nothing, so a caller cannot tell from the error alone that no drive is selected.
    Velmora::LString name(u"kept");
    EXPECT_FALSE(meta->GetDiscName(name).IsError());
    EXPECT_EQ(name, u"kept");
    EXPECT_FALSE(meta->SetVolumeName(name).IsError());
    uint64_t free = 77;
    EXPECT_FALSE(info->GetDiskFreeSpace(free).IsError());
    EXPECT_EQ(free, 77u);
    EXPECT_EQ(info->GetProgramCount(), 0);
    EXPECT_TRUE(script_->calls.empty()); // no engine call at all

    // Two lines are expected because both Write overloads, bytes and buffer, log the same text.
    EXPECT_EQ(LogCount("AsVRBurnControllerNull::Write() \n"), 2u);
    EXPECT_EQ(LogCount("AsVRBurnControllerNull::GetTVSystem() \n"), 1u);
    EXPECT_EQ(LogCount("AsVRMetaDataControllerNull::GetDiscName \n"), 1u);
    EXPECT_EQ(LogCount("AsVRMetaDataControllerNull::SetVolumeName \n"), 1u);
    EXPECT_EQ(LogCount("AsVRMediaInfoForAppendNull::GetDiskFreeSpace \n"), 1u);
}

TEST_F(ManagerTest, InitializeStartsTheEngineAndSetsItsLogInThePrivateFolder) {
    ASSERT_TRUE(manager_->Initialize());
    EXPECT_EQ(script_->applicationName, u"Reelcraft");
    std::u16string temp;
    ASSERT_TRUE(Velmora::Os::GetPrivateFolder(temp));
    EXPECT_EQ(script_->logFile, temp + u"rlqaslog.txt");
    EXPECT_EQ(Velmora::CurrentApartmentKind(), -1); // the apartment was left again

    // A failed start answers false and still sets the log file.
    script_->answers["AS_Init"] = {-61000};
    // Clearing the recorded path makes the next check meaningful, since the first Initialize had
    // already filled it.
    script_->logFile.clear();
    EXPECT_FALSE(manager_->Initialize());
    EXPECT_EQ(script_->logFile, temp + u"rlqaslog.txt");
    EXPECT_EQ(LogCount("AsRecBridge Error Ocurrs [ -61000 : NULL pointer has been passed ] \n"), 1u);

    // A thread in a single-threaded apartment gets false without an engine call.
    bool answer = true;
    // The count is taken just before the thread starts, so that a single engine call made from it
    // would show.
    const size_t calls = script_->calls.size();
    // COM sets the apartment per thread, so the case needs a thread of its own. The answer starts
    // as true, which means false can only come from Initialize, and the join makes that write
    // visible before the check.
    std::thread sta([&] {
        Velmora::CoInitialize(nullptr);
        answer = manager_->Initialize();
        Velmora::CoUninitialize();
    });
    sta.join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(script_->calls.size(), calls);
}

TEST_F(ManagerTest, UpdateDeviceListsEveryEngineDriveAndAlwaysStartsAfresh) {
    ASSERT_TRUE(manager_->UpdateDevice());
    ASSERT_EQ(manager_->GetDeviceCount(), 2u);
    // The script reports two drives, and listing opens and closes each one once, which gives two
    // selects and two deselects.
    EXPECT_EQ(Count("AS_SelectDevice"), 2u);
    EXPECT_EQ(Count("AS_Device_Deselect"), 2u);
    AsVRDevice* first = manager_->GetDevice(0);
    EXPECT_EQ(first->GetCapsFlag1(), 1);
    EXPECT_EQ(first->GetCapsFlag5(), 5);
    EXPECT_EQ(first->GetName(), u"Scripted");
    EXPECT_EQ(first->GetProduct(), u"P");
    EXPECT_EQ(first->GetSupportedSpeedCount(), 2);
    // The scripted speed is 4 * (index + 1), so index 1 gives 8.
    EXPECT_EQ(first->GetSupportedSpeed(1), 8);
    EXPECT_TRUE(first->SetSpeed(8));

    // Without a selection the list is built anew, not appended to.
    ASSERT_TRUE(manager_->UpdateDevice());
    EXPECT_EQ(manager_->GetDeviceCount(), 2u);

    // A selection, its objects and the list all end; the recording controller goes too.
    ASSERT_TRUE(manager_->SelectDevice(1));
    EXPECT_FALSE(manager_->GetBurnController()->IsNull());
    script_->answers["AS_GetDeviceCount"] = {-61002};
    // A failing drive count still yields true, with an empty list and no selection, so success
    // here does not mean that a drive was found.
    EXPECT_TRUE(manager_->UpdateDevice());
    EXPECT_EQ(manager_->GetDeviceCount(), 0u);
    EXPECT_EQ(manager_->GetSelectedIndex(), 0xffffu);
    EXPECT_EQ(manager_->DeleteProgram(0).GetErrorCode(), 19);
    EXPECT_TRUE(manager_->GetMetaDataController()->IsNull());

    // The queued -61002 was used up by the update above, so the engine reports two drives again.
    ASSERT_TRUE(manager_->UpdateDevice());
    ASSERT_TRUE(manager_->SelectDevice(0));
    manager_->GetBurnController();
    EXPECT_TRUE(manager_->Uninitialize());
    EXPECT_EQ(manager_->GetDeviceCount(), 0u);
    EXPECT_EQ(manager_->DeleteProgram(0).GetErrorCode(), 19);
    EXPECT_EQ(Count("AS_Quit"), 1u);
    EXPECT_EQ(LogCount("AsVRManagerImpl::Uninitialize finished.\n"), 1u);
}

TEST_F(ManagerTest, SelectingAndChangingDrives) {
    ASSERT_TRUE(manager_->UpdateDevice());
    // Listing has already closed each drive once, so the checks below compare with this baseline
    // and not with zero.
    const size_t deselects = Count("AS_Device_Deselect");
    EXPECT_FALSE(manager_->SelectDevice(2)); // equal to the count
    // An index outside the list is refused with the manager's own code 19 before any drive is
    // closed, while the engine's failure further down comes back unchanged as -61003.
    EXPECT_EQ(manager_->ChangeDevice(-1).GetErrorCode(), 19);
    EXPECT_EQ(Count("AS_Device_Deselect"), deselects);

    ASSERT_TRUE(manager_->SelectDevice(0));
    EXPECT_EQ(manager_->GetSelectedIndex(), 0u);
    ILAsVRMetaDataController* first = manager_->GetMetaDataController();
    ILAsVRMetaDataController* second = manager_->GetMetaDataController();
    EXPECT_FALSE(second->IsNull());
    EXPECT_NE(first, nullptr);

    // The new drive cannot be opened: the old one is closed and nothing stays selected.
    script_->answers["AS_Device_GetCaps"] = {-61003};
    const LAsVRError error = manager_->ChangeDevice(1);
    EXPECT_EQ(error.GetErrorCode(), -61003);
    EXPECT_EQ(Count("AS_Device_Deselect"), deselects + 1);
    EXPECT_EQ(manager_->GetSelectedIndex(), 0xffffu);
    EXPECT_TRUE(manager_->GetBurnController()->IsNull());
    EXPECT_TRUE(manager_->GetMediaInfoForAppend()->IsNull());

    // One code is queued, so the first selection fails and the second finds the queue empty and
    // succeeds: a failed selection does not block a retry.
    script_->answers["AS_SelectDevice"] = {-61001};
    EXPECT_FALSE(manager_->SelectDevice(1));
    ASSERT_TRUE(manager_->SelectDevice(1));
    EXPECT_EQ(manager_->GetSelectedIndex(), 1u);
}

} // namespace
