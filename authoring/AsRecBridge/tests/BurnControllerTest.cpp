// The recording controller over the scripted engine: volume start, the records of Prepare, writes
// and the disc's close.
#include "AsVRManagerImpl.h"
#include "ScriptedEngine.h"

#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

namespace {

using Param = LAsVRBurnPrepareParam;

class BurnControllerTest : public ::testing::Test {
protected:
    // The script has to be in place before the manager is created, because UpdateDevice and
    // SelectDevice already talk to the engine. The burn controller is fetched after a device is
    // selected.
    void SetUp() override {
        script_ = &Scripted::Install();
        manager_ = CreateAsVRManager();
        ASSERT_TRUE(manager_->UpdateDevice());
        ASSERT_TRUE(manager_->SelectDevice(0));
        burn_ = manager_->GetBurnController();
        ASSERT_FALSE(burn_->IsNull());
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    }
    void TearDown() override {
        // Released while the scripted engine is still installed, so an engine call made during the
        // release still has the script to answer it.
        manager_->Release();
        Scripted::Remove();
        // The video system is process-wide, so it is put back for the tests that run later in the
        // same process.
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN);
    }
    // Creates an NTSC project and then forgets the calls this took, so that a test counts only its
    // own. It returns void because gtest's fatal assertions require that.
    void Open() {
        ASSERT_FALSE(burn_->InitializeVRProject(0, true).IsError());
        script_->calls.clear();
    }

    Scripted::Script* script_ = nullptr;
    ILAsVRManager* manager_ = nullptr;
    ILAsVRBurnController* burn_ = nullptr;
};

TEST_F(BurnControllerTest, InitializeChecksTheMediaSwitchesEjectOffAndCreatesOrOpens) {
    // Media state 2 is refused with 5, the device-not-ready code, and the refusal comes before the
    // eject switch is touched. State 3 passes, after which drive state 2 is refused the same way.
    script_->mediaState = 2;
    script_->calls.clear();
    EXPECT_EQ(burn_->InitializeVRProject(0, true).GetErrorCode(), 5);
    EXPECT_EQ(Scripted::CountOf("AS_Device_SetMediaEject"), 0u);
    script_->mediaState = 3;
    script_->driveState = 2;
    EXPECT_TRUE(burn_->InitializeVRProject(0, true).IsDeviceNotReadyError());
    script_->driveState = 4;

    // System 7 is unknown and answers 19, but only after eject has been set to 0. The order is
    // therefore media and drive checks, eject, system check, then create.
    EXPECT_EQ(burn_->InitializeVRProject(7, true).GetErrorCode(), 19);
    EXPECT_EQ(script_->eject, 0);
    EXPECT_EQ(Scripted::CountOf("AS_Device_CreateDashVR"), 0u);

    // System 1 reaches the engine as 2. The second argument selects between creating (true) and
    // opening (false) the project.
    ASSERT_FALSE(burn_->InitializeVRProject(1, true).IsError());
    EXPECT_EQ(script_->createTv, 2);
    ASSERT_FALSE(burn_->InitializeVRProject(0, false).IsError());
    EXPECT_EQ(Scripted::CountOf("AS_Device_OpenDashVR"), 1u);
    // A failing eject switch ends the call with the engine's own code before the disc is opened,
    // so the open count stays at 1.
    script_->answers["AS_Device_SetMediaEject"] = {-61002};
    EXPECT_EQ(burn_->InitializeVRProject(0, false).GetErrorCode(), -61002);
    EXPECT_EQ(Scripted::CountOf("AS_Device_OpenDashVR"), 1u);
    EXPECT_FALSE(burn_->UninitializeVRProject().IsError());
}

TEST_F(BurnControllerTest, PrepareBuildsTheEngineRecords) {
    Open();
    // The first six fields go into the parameter set; the last three are the codes expected in the
    // engine's record.
    struct Case {
        int system, width, height, numerator, denominator, mpeg;
        int32_t resolution, aspect, engineMpeg;
    };
    // Resolutions 1 to 6 are the NTSC frames and 7 to 12 the PAL ones. Aspect 4:3 becomes 1 and
    // 16:9 becomes 2, while MPEG type 1 becomes 2 and type 0 becomes 1.
    const Case cases[] = {
        {0, 720, 480, 4, 3, 1, 1, 1, 2},  {0, 704, 480, 16, 9, 0, 2, 2, 1}, {0, 352, 480, 4, 3, 1, 3, 1, 2},
        {0, 352, 240, 4, 3, 1, 4, 1, 2},  {0, 544, 480, 4, 3, 1, 5, 1, 2},  {0, 480, 480, 4, 3, 1, 6, 1, 2},
        {1, 720, 576, 4, 3, 1, 7, 1, 2},  {1, 704, 576, 4, 3, 1, 8, 1, 2},  {1, 352, 576, 4, 3, 1, 9, 1, 2},
        {1, 352, 288, 16, 9, 1, 10, 2, 2}, {1, 544, 576, 4, 3, 1, 11, 1, 2}, {1, 480, 576, 4, 3, 1, 12, 1, 2},
    };
    for (const Case& c : cases) {
        // Prepare goes by the video system of the process, so it has to change along with the
        // case.
        Velmora::LVideoTime::SetVideoSystem(c.system == 0 ? Velmora::VS_NTSC : Velmora::VS_PAL);
        Param param;
        // The system type comes first because SetVideoSize checks the frame against it: 720 x 576
        // would be refused while the set still says NTSC.
        param.SetSystemType(c.system);
        ASSERT_TRUE(param.SetVideoSize(c.width, c.height));
        ASSERT_TRUE(param.SetVideoAspect(c.numerator, c.denominator));
        ASSERT_TRUE(param.SetVideoMpegType(c.mpeg));
        param.SetVideoBitrate(8000000);
        // The stream count comes before the stream setters, which refuse an index at or beyond the
        // count.
        param.SetAudioStreamNum(4);
        // Each stream gets values of its own, so a mixed-up order would show: stream 2 has type 2,
        // bitrate 100002 and 3 channels.
        for (int type = 0; type < 4; ++type) {
            param.SetAudioMpegType(type, type);
            param.SetAudioBitrate(type, 100000 + type);
            param.SetAudioChannelNum(type, type + 1);
        }
        param.SetAudioOverrideType(4098);
        ASSERT_FALSE(burn_->Prepare(param).IsError()) << c.width << "x" << c.height;
        EXPECT_EQ(script_->video.resolution, c.resolution);
        EXPECT_EQ(script_->video.aspect, c.aspect);
        EXPECT_EQ(script_->video.mpeg, c.engineMpeg);
        EXPECT_EQ(script_->video.bitrate, 8000000);
        ASSERT_EQ(script_->audio.size(), 4u);
        // Indexed by the parameter's audio type: 0 becomes 2, 1 becomes 3, 2 becomes 1 and 3
        // becomes 4. The override type below is handed on unchanged.
        const int32_t codes[] = {2, 3, 1, 4};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(script_->audio[i].type, codes[i]);
            EXPECT_EQ(script_->audio[i].bitrate, 100000 + static_cast<int>(i));
            EXPECT_EQ(script_->audio[i].channels, static_cast<int>(i) + 1);
        }
        EXPECT_EQ(script_->streamOverride, 4098);
    }
}

TEST_F(BurnControllerTest, PrepareRefusesWhatHasNoEngineCode) {
    Open();
    Param aspect;
    aspect.SetVideoAspect(16, 9);
    // 16:10 cannot be set; a copy made from a PAL frame under an NTSC process cannot be recorded.
    Param pal;
    pal.SetSystemType(1);
    ASSERT_TRUE(pal.SetVideoSize(720, 576));
    EXPECT_EQ(burn_->Prepare(pal).GetErrorCode(), 20); // the process runs NTSC
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN);
    // With no video system set for the process the answer is 19; a frame that does not fit the
    // system in force answers 20.
    EXPECT_EQ(burn_->Prepare(aspect).GetErrorCode(), 19);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_PAL);
    Param ntsc; // 720 x 480 under a PAL process
    EXPECT_EQ(burn_->Prepare(ntsc).GetErrorCode(), 20);
    // The process decides: a set that says NTSC is recorded as PAL when its frame fits PAL.
    ntsc.SetSystemType(1);
    ASSERT_TRUE(ntsc.SetVideoSize(720, 576));
    // Changing the system type afterwards leaves the stored 720 x 576 frame alone, which is how
    // the set comes to contradict itself.
    ntsc.SetSystemType(0);
    EXPECT_FALSE(burn_->Prepare(ntsc).IsError());
    EXPECT_EQ(script_->video.resolution, 7);
    // Four calls to Prepare but one engine call: the three refusals happen before the engine is
    // asked.
    EXPECT_EQ(Scripted::CountOf("AS_DashVR_PrepareRecording"), 1u);
}

TEST_F(BurnControllerTest, PrepareWithoutAudioAndItsEngineAnswers) {
    Open();
    Param param;
    param.SetAudioStreamNum(0);
    ASSERT_FALSE(burn_->Prepare(param).IsError());
    EXPECT_TRUE(script_->audio.empty());
    // With no streams the engine is given no array at all, rather than an array of length zero.
    EXPECT_FALSE(script_->audioArrayGiven);
    script_->answers["AS_DashVR_PrepareRecording"] = {-67013};
    EXPECT_FALSE(burn_->Prepare(param).IsError()); // reported, not answered
    // Unlike a failing PrepareRecording, a failing stream override becomes the result of Prepare.
    script_->answers["AS_DashVR_SetStreamOverride"] = {-67014};
    EXPECT_EQ(burn_->Prepare(param).GetErrorCode(), -67014);
}

TEST_F(BurnControllerTest, WritesAndTheRecordingSteps) {
    Open();
    uint8_t bytes[4] = {1, 2, 3, 4};
    // Scripted answers are used up in order, one per call: the first write succeeds, the second
    // finds the disc full (31), the third fails with -27204.
    script_->answers["AS_DashVR_Write"] = {0, 31, -27204};
    EXPECT_FALSE(burn_->Write(bytes, 4).IsError());
    // Nothing has been read into this buffer; its last read size starts out as its full size, 8.
    LAsVRBurnBuffer buffer(8);
    EXPECT_TRUE(burn_->Write(buffer).IsMediaFull());
    EXPECT_EQ(burn_->Write(bytes, 4).GetErrorCode(), -27204);
    EXPECT_FALSE(burn_->StartRecording().IsError());
    script_->answers["AS_DashVR_StopRecording"] = {-67014};
    EXPECT_EQ(burn_->StopRecording().GetErrorCode(), -67014);
    EXPECT_FALSE(burn_->FinishRecording().IsError());
    // The exact sequence matters: each failing call is followed by one AS_GetErrorMessage, the
    // trace of its report, and a successful call by none. A full disc is reported like any other
    // error.
    EXPECT_EQ(script_->calls, (std::vector<std::string>{"AS_DashVR_Write", "AS_DashVR_Write", "AS_GetErrorMessage",
                                                        "AS_DashVR_Write", "AS_GetErrorMessage", "AS_DashVR_StartRecording",
                                                        "AS_DashVR_StopRecording", "AS_GetErrorMessage",
                                                        "AS_DashVR_FinishRecording"}));
}

TEST_F(BurnControllerTest, CloseDiscNamesTheVolumeAndMapsTheMode) {
    Open();
    // Modes 0, 1 and 2 map to flags 2, 3 and 1; a mode outside that range, such as 5 or -1, is
    // treated like mode 1.
    const struct {
        int mode;
        int32_t flag;
    } modes[] = {{0, 2}, {1, 3}, {2, 1}, {5, 3}, {-1, 3}};
    for (const auto& m : modes) {
        // Cleared on each round, so the name found afterwards was set by this close and not by an
        // earlier one.
        script_->volumeName.clear();
        ASSERT_FALSE(burn_->CloseDisc(m.mode).IsError());
        EXPECT_EQ(script_->closeFlag, m.flag) << m.mode;
        EXPECT_EQ(script_->volumeName, u"Reelcraft");
    }
    // A volume name that cannot be set does not keep the disc open.
    script_->answers["AS_DashVR_SetVolumeName"] = {-67001};
    script_->answers["AS_DashVR_Close"] = {-27201};
    // The loop left 3 here. Resetting it shows that Close was still reached after the volume name
    // failed, and the result is the code of Close, not that of the name.
    script_->closeFlag = 0;
    EXPECT_EQ(burn_->CloseDisc(1).GetErrorCode(), -27201);
    EXPECT_EQ(script_->closeFlag, 3);
}

TEST_F(BurnControllerTest, DeleteProgramAndTheTVSystem) {
    int tv = 5;
    EXPECT_EQ(burn_->DeleteProgram(0).GetErrorCode(), 19); // no project yet
    Open();
    script_->programCount = 2;
    // Program indexes start at 0, so with two programs index 2 is the first one refused, and the
    // engine is not asked to delete it.
    EXPECT_EQ(burn_->DeleteProgram(2).GetErrorCode(), 20);
    EXPECT_EQ(Scripted::CountOf("AS_DashVR_DeleteProgram"), 0u);
    // The manager's own DeleteProgram ends in the same engine call as the controller's.
    EXPECT_FALSE(manager_->DeleteProgram(1).IsError());
    EXPECT_EQ(Scripted::CountOf("AS_DashVR_DeleteProgram"), 1u);

    // The engine's 2 and 1 come back as 1 and 0, the numbering InitializeVRProject takes. For a
    // value with no counterpart, such as 3, the caller's variable keeps what it held.
    script_->tv = 2;
    EXPECT_FALSE(burn_->GetTVSystem(tv).IsError());
    EXPECT_EQ(tv, 1);
    script_->tv = 1;
    burn_->GetTVSystem(tv);
    EXPECT_EQ(tv, 0);
    script_->tv = 3;
    tv = 9;
    burn_->GetTVSystem(tv);
    EXPECT_EQ(tv, 9);
    script_->answers["AS_DashVR_GetTVSystem"] = {-67001};
    EXPECT_EQ(burn_->GetTVSystem(tv).GetErrorCode(), -67001);
    EXPECT_EQ(Scripted::CountOf("AS_GetErrorMessage"), 0u); // answered without a report
}

} // namespace
