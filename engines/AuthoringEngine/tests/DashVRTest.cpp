// The DVD-VR recorder: volumes in their folders, recordings against the free space, texts and
// positions read back byte for byte, drive states and faults at a chosen call.
#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "EngineTestSupport.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace EngineTest;
namespace Hooks = Velmora::AsEngineTest;

namespace {

// Drives the DVD-VR calls against simulated recorders whose volumes are real folders on disk. The
// fixture sets up one recorder with a small disc before AS_Init, and tests may replace it through
// Configure. A test selects a device, creates or opens a volume on it, and then works through the
// project handle until the volume is closed or the device deselected. What was written is checked
// by opening the volume again or by looking at its files. TearDown ends the engine and clears the
// injected faults, which are shared by all tests.
class DashVRTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("dashvr");
        Hooks::DashVRDevice recorder;
        recorder.device.volumeFolder = U16(folder_);
        // Small enough for two writes to fill the disc, so the tests can reach the exact limit.
        recorder.device.capacityBytes = 10000;
        Configure({recorder});
        ASSERT_EQ(AS_Init(&In(u"Reelcraft")), AS_OK);
    }
    void TearDown() override {
        AS_Quit();
        // Injections outlive a single test, so a fault that was armed but never reached would
        // otherwise hit a later one.
        Hooks::ClearDashVRInjections();
        Hooks::ClearInjectedErrors();
    }
    void Configure(std::vector<Hooks::DashVRDevice> recorders) {
        Hooks::SetDashVRDevices(std::move(recorders));
    }

    // Reports a failed selection without ending the test, as ASSERT cannot be used in a function
    // that returns a value; the caller then goes on with a zeroed handle.
    AS_Device Select(uint32_t index = 0) {
        AS_Device device{};
        EXPECT_EQ(AS_SelectDevice(index, &device), AS_OK);
        return device;
    }
    // Prepares, starts, writes `bytes` and finishes one NTSC recording.
    AS_Error Record(const AS_DashVR& project, const std::string& bytes) {
        const AS_DashVRVideo video{1, 6000000, 2, 1};
        // The two bit rates, 6,000,000 and 384,000, add up to the 6,384,000 bit/s from which the
        // expected cell duration is worked out further down.
        const AS_DashVRAudio audio{2, 384000, 2};
        if (AS_Error e = AS_DashVR_PrepareRecording(&project, &video, 1, &audio))
            return e;
        if (AS_Error e = AS_DashVR_StartRecording(&project))
            return e;
        if (AS_Error e = AS_DashVR_Write(&project, bytes.data(), static_cast<uint32_t>(bytes.size())))
            return e;
        if (AS_Error e = AS_DashVR_StopRecording(&project, nullptr, nullptr))
            return e;
        return AS_DashVR_FinishRecording(&project);
    }

    std::string folder_;
};

TEST_F(DashVRTest, RecordingsFillTheDiscAndStayInTheVolumeFolder) {
    AS_Device device = Select();
    int32_t state = 0;
    EXPECT_EQ(AS_Device_GetState(&device, 10, &state), AS_OK);
    EXPECT_EQ(state, 4);
    EXPECT_EQ(AS_Device_GetMediaState(&device, &state), AS_OK);
    EXPECT_EQ(state, 3);

    AS_DashVR project{};
    // Only 1 (NTSC) and 2 (PAL) are used as TV systems; 3 is refused and leaves the device free
    // for the call that follows.
    EXPECT_EQ(AS_Device_CreateDashVR(&device, 3, &project), AS_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(AS_Device_CreateDashVR(&device, 2, &project), AS_OK);
    int32_t tv = 0;
    EXPECT_EQ(AS_DashVR_GetTVSystem(&project, &tv), AS_OK);
    EXPECT_EQ(tv, 2);
    // A PAL volume takes only the PAL resolutions.
    const AS_DashVRVideo ntsc{1, 6000000, 2, 1};
    // The same settings that Record uses on an NTSC volume are refused here; the failed call does
    // not get in the way of the next preparation.
    EXPECT_EQ(AS_DashVR_PrepareRecording(&project, &ntsc, 0, nullptr), AS_ERR_INVALID_ARGUMENT);
    const AS_DashVRVideo pal{2, 6000000, 2, 7};
    ASSERT_EQ(AS_DashVR_PrepareRecording(&project, &pal, 0, nullptr), AS_OK);
    // Preparing alone does not open the recording for data: a write is only taken after
    // StartRecording.
    EXPECT_EQ(AS_DashVR_Write(&project, "x", 1), AS_ERR_DASHVR_RECORDING_STATE); // not started
    ASSERT_EQ(AS_DashVR_StartRecording(&project), AS_OK);

    const std::string first(6000, 'a');
    // Takes 6000 of the 10000 bytes, which leaves the 4000 checked below.
    ASSERT_EQ(AS_DashVR_Write(&project, first.data(), 6000), AS_OK);
    uint64_t free = 0;
    ASSERT_EQ(AS_DashVR_GetFreeSpace(&project, &free), AS_OK);
    EXPECT_EQ(free, 4000u);
    const std::string second(4001, 'b');
    // One byte too many refuses the whole write instead of filling the rest, which is why exactly
    // 4000 bytes still fit right after it.
    EXPECT_EQ(AS_DashVR_Write(&project, second.data(), 4001), AS_ERR_MEDIA_FULL); // nothing written
    ASSERT_EQ(AS_DashVR_Write(&project, second.data(), 4000), AS_OK);
    EXPECT_EQ(AS_DashVR_Write(&project, "c", 1), AS_ERR_MEDIA_FULL);
    uint32_t written = 0, cells = 0;
    ASSERT_EQ(AS_DashVR_StopRecording(&project, &written, &cells), AS_OK);
    // Counts the accepted writes only, 6000 + 4000; the two refused ones add nothing.
    EXPECT_EQ(written, 10000u);
    ASSERT_EQ(AS_DashVR_FinishRecording(&project), AS_OK);
    ASSERT_EQ(AS_DashVR_GetFreeSpace(&project, &free), AS_OK);
    EXPECT_EQ(free, 0u);
    ASSERT_EQ(AS_DashVR_Close(&project, 1), AS_OK);
    // Closing ends the handle, so even a plain query is refused until the volume is opened again.
    EXPECT_EQ(AS_DashVR_GetFreeSpace(&project, &free), AS_ERR_DASHVR_NOT_INITIALIZED);

    // Program files are numbered from 1 while the calls count programs from 0: file 1 is the
    // program that DeleteProgram removes below as index 0.
    EXPECT_EQ(TestSupport::ReadFileBytes(U8(Hooks::DashVRProgramFile(U16(folder_), 1))),
              first + second.substr(0, 4000));

    // Opened again, the disc has the program; deleting it gives the space back.
    ASSERT_EQ(AS_Device_OpenDashVR(&device, &project), AS_OK);
    uint32_t count = 0;
    ASSERT_EQ(AS_DashVR_GetProgramCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 1u);
    // With one program the only valid index is 0, and the refused call must not delete anything.
    EXPECT_EQ(AS_DashVR_DeleteProgram(&project, 1), AS_ERR_DASHVR_NO_PROGRAM);
    ASSERT_EQ(AS_DashVR_DeleteProgram(&project, 0), AS_OK);
    ASSERT_EQ(AS_DashVR_GetFreeSpace(&project, &free), AS_OK);
    // The whole capacity is free again, so the simulated volume's own files are not counted
    // against it.
    EXPECT_EQ(free, 10000u);
    EXPECT_FALSE(std::filesystem::exists(U8(Hooks::DashVRProgramFile(U16(folder_), 1))));
}

// Sets every kind of text, time and position once, closes the volume, and reads all of it back
// after opening it again, so the values must come from the volume and not from the handle.
TEST_F(DashVRTest, TextsTimesAndPositionsReadBackByteForByteAfterReopening) {
    AS_Device device = Select();
    AS_DashVR project{};
    ASSERT_EQ(AS_Device_CreateDashVR(&device, 1, &project), AS_OK);
    ASSERT_EQ(Record(project, std::string(900, 'm')), AS_OK);

    // A refused character set must not stick: after reopening, the value read is the 18 set next.
    EXPECT_EQ(AS_DashVR_SetCharset(&project, 20), AS_ERR_DASHVR_CHARSET);
    ASSERT_EQ(AS_DashVR_SetCharset(&project, 18), AS_OK);
    AS_DashVRText disc{}, program{};
    for (size_t i = 0; i < sizeof disc.bytes; ++i) {
        // Two different patterns, starting 1, 8, 15 and 255, 254, 253, so that swapped, shifted or
        // converted texts would show. The casts keep the low eight bits.
        disc.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        program.bytes[i] = static_cast<uint8_t>(255 - i);
    }
    ASSERT_EQ(AS_DashVR_SetDiscName(&project, &disc), AS_OK);
    ASSERT_EQ(AS_DashVR_SetProgramText(&project, 0, &program), AS_OK);
    EXPECT_EQ(AS_DashVR_SetProgramText(&project, 1, &program), AS_ERR_DASHVR_NO_PROGRAM);
    // Ends in zero bytes on purpose: the size is passed separately, so they must be stored and
    // come back like the others.
    const uint8_t item[] = {0x60, 3, 'A', 'B', 0, 0};
    ASSERT_EQ(AS_DashVR_SetProgramTextData(&project, 0, sizeof item, item), AS_OK);
    std::vector<uint8_t> tooLong(258, 1);
    // The refused data must leave the earlier item in place, whose size is read back below.
    EXPECT_EQ(AS_DashVR_SetProgramTextData(&project, 0, 258, tooLong.data()), AS_ERR_DASHVR_TEXT_LIMIT);
    const AS_DashVRDate date{2026, 12, 17, 4, 30, 59, 0};
    ASSERT_EQ(AS_DashVR_SetProgramCellTime(&project, 0, 0, &date), AS_OK);
    EXPECT_EQ(AS_DashVR_SetProgramCellTime(&project, 0, 1, &date), AS_ERR_DASHVR_NO_CELL);
    // 9000000001 is more than 32 bits can hold, so a position cut short on its way to the volume
    // and back would be noticed.
    const AS_DashVRTime picture{0, 0, 12345}, entryA{0, 0, 30}, entryB{0, 0, 9000000001LL},
        discPicture{0, 0, 77};
    ASSERT_EQ(AS_DashVR_SetProgramPicture(&project, 0, 0, &picture), AS_OK);
    // A value no call returns here, so an index of 0 proves that it was written.
    uint32_t index = 99;
    ASSERT_EQ(AS_DashVR_AddProgramEntrypoint(&project, 0, &entryA, &index), AS_OK);
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(AS_DashVR_AddProgramEntrypoint(&project, 0, &entryB, &index), AS_OK);
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(AS_DashVR_SetDiscPicture(&project, 0, 0, &discPicture), AS_OK);
    ASSERT_EQ(AS_DashVR_SetVolumeName(&project, &In(u"Reelcraft")), AS_OK);
    ASSERT_EQ(AS_DashVR_Close(&project, 3), AS_OK);

    ASSERT_EQ(AS_Device_OpenDashVR(&device, &project), AS_OK);
    int32_t charset = 0;
    ASSERT_EQ(AS_DashVR_GetCharset(&project, &charset), AS_OK);
    EXPECT_EQ(charset, 18);
    AS_DashVRText back{};
    ASSERT_EQ(AS_DashVR_GetDiscName(&project, &back), AS_OK);
    // Compares the complete structure, so a difference in any byte fails, also one after a zero
    // byte.
    EXPECT_EQ(std::memcmp(&back, &disc, sizeof back), 0);
    ASSERT_EQ(AS_DashVR_GetProgramText(&project, 0, &back), AS_OK);
    EXPECT_EQ(std::memcmp(&back, &program, sizeof back), 0);
    uint16_t size = 0;
    ASSERT_EQ(AS_DashVR_GetProgramTextDataSize(&project, 0, &size), AS_OK);
    ASSERT_EQ(size, sizeof item);
    uint8_t small[5]{};
    // One byte too small for the six stored: the call refuses the buffer instead of handing out a
    // part.
    EXPECT_EQ(AS_DashVR_GetProgramTextData(&project, 0, sizeof small, small), AS_ERR_INVALID_ARGUMENT);
    uint8_t read[6]{};
    ASSERT_EQ(AS_DashVR_GetProgramTextData(&project, 0, sizeof read, read), AS_OK);
    EXPECT_EQ(std::memcmp(read, item, sizeof item), 0);
    AS_DashVRDate dateBack{};
    ASSERT_EQ(AS_DashVR_GetProgramCellTime(&project, 0, 0, &dateBack), AS_OK);
    EXPECT_EQ(std::memcmp(&dateBack, &date, sizeof date), 0);
    AS_DashVRTime time{};
    ASSERT_EQ(AS_DashVR_GetProgramPicture(&project, 0, &time), AS_OK);
    EXPECT_EQ(time.value, 12345);
    uint32_t count = 0;
    ASSERT_EQ(AS_DashVR_GetProgramEntrypointCount(&project, 0, &count), AS_OK);
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(AS_DashVR_GetProgramEntrypoint(&project, 0, 1, &time), AS_OK);
    EXPECT_EQ(time.value, 9000000001LL);
    ASSERT_EQ(AS_DashVR_GetDiscPicture(&project, &time), AS_OK);
    EXPECT_EQ(time.value, 77);
    Out volume;
    ASSERT_EQ(AS_DashVR_GetVolumeName(&project, &volume), AS_OK);
    EXPECT_EQ(volume.Text(), u"Reelcraft");
    // 900 bytes at 6,384,000 bit/s: 7,200 bits of 90 kHz ticks.
    AS_DashVRTime duration{};
    ASSERT_EQ(AS_DashVR_GetProgramCellDuration(&project, 0, 0, &duration), AS_OK);
    // 900 bytes are 7,200 bits; times 90,000 and divided by 6,384,000 that is 101.5, which
    // whole-number division cuts to 101 ticks.
    EXPECT_EQ(duration.value, 900 * 8 * 90000 / 6384000);
}

// A device records DVD-VR only when it is a simulated recorder with a folder of its own to write: one
// without a volume folder (whose volume would land at "/DVD_RTAV"), one whose folder is missing and
// one whose folder its owner may not write (the stand-in of a root folder a user cannot write) are
// refused with the device error, and nothing is written for them, also when the tests run as root.
TEST_F(DashVRTest, OnlyARecorderWithAWritableVolumeFolderTakesAVolume) {
    namespace fs = std::filesystem;
    // The path may already exist on the machine running the tests, so the check at the end
    // compares with this value instead of demanding that it is absent.
    const bool rootVolumeBefore = fs::exists("/DVD_RTAV");
    const std::string readOnly = TestSupport::MakeScratchFolder("dashvr-readonly-root");
    // Takes away only the owner's write permission; the folder can still be read, so its emptiness
    // can be checked afterwards.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
    // `noFolder` keeps the default settings and so has no volume folder; the other two get theirs
    // below.
    Hooks::DashVRDevice noFolder, missing, locked;
    missing.device.volumeFolder = U16(readOnly + "-missing");
    locked.device.volumeFolder = U16(readOnly);
    Configure({noFolder, missing, locked});
    for (uint32_t i = 0; i < 3; ++i) {
        // Names the recorder in a failure message, as all three run through the same checks.
        SCOPED_TRACE(i);
        AS_Device device = Select(i);
        AS_DashVR project{};
        EXPECT_EQ(AS_Device_CreateDashVR(&device, 1, &project), AS_ERR_DASHVR_DEVICE);
        EXPECT_EQ(AS_Device_OpenDashVR(&device, &project), AS_ERR_DASHVR_DEVICE);
    }
    EXPECT_TRUE(fs::is_empty(readOnly));
    EXPECT_FALSE(fs::exists(readOnly + "-missing"));
    EXPECT_EQ(fs::exists("/DVD_RTAV"), rootVolumeBefore);
    // Given back so that the scratch folder can be changed and removed again.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(DashVRTest, ConfiguredDiscsDrivesAndFaults) {
    const std::string other = TestSupport::MakeScratchFolder("dashvr-other");
    Hooks::DashVRDevice busy, empty, full;
    busy.device.volumeFolder = U16(folder_);
    // The drive state is reported as configured, and it does not keep the device from being
    // selected or asked for a volume.
    busy.driveState = 2;
    empty.device.volumeFolder = U16(other);
    empty.device.mediaState = 6;
    full.device.volumeFolder = U16(TestSupport::MakeScratchFolder("dashvr-full"));
    full.tvSystem = 2;
    // Each entry pairs a program's bytes with the durations of its cells in 90 kHz ticks: the
    // first has 100 bytes and two cells of 1 s and 2 s, the second 50 bytes and one cell of half a
    // second.
    full.programs = {{std::string(100, 'p'), {90000, 180000}}, {std::string(50, 'q'), {45000}}};
    Configure({busy, empty, full});

    AS_Device first = Select(0), second = Select(1), third = Select(2);
    int32_t state = 0;
    ASSERT_EQ(AS_Device_GetState(&first, 10, &state), AS_OK);
    EXPECT_EQ(state, 2);
    AS_DashVR project{};
    // The folder is writable but holds no volume yet, which is a different error from the device
    // error of an unusable folder.
    EXPECT_EQ(AS_Device_OpenDashVR(&first, &project), AS_ERR_DASHVR_NO_VOLUME);
    // The configured media state makes this drive empty, so creating a volume fails although its
    // folder could be written.
    EXPECT_EQ(AS_Device_CreateDashVR(&second, 1, &project), AS_ERR_DASHVR_NO_MEDIA);

    ASSERT_EQ(AS_Device_OpenDashVR(&third, &project), AS_OK);
    uint32_t count = 0;
    ASSERT_EQ(AS_DashVR_GetProgramCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(AS_DashVR_GetProgramCellCount(&project, 0, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    AS_DashVRTime duration{};
    ASSERT_EQ(AS_DashVR_GetProgramCellDuration(&project, 0, 1, &duration), AS_OK);
    EXPECT_EQ(duration.value, 180000);
    uint64_t free = 0;
    ASSERT_EQ(AS_DashVR_GetFreeSpace(&project, &free), AS_OK);
    // No capacity is set for this recorder, so the default applies, less the 100 + 50 bytes of the
    // configured programs.
    EXPECT_EQ(free, 4700372992ull - 150);

    // The second cell-duration call from now fails once; the first and third run.
    Hooks::InjectDashVRErrorAt("AS_DashVR_GetProgramCellDuration", -67008, 2);
    EXPECT_EQ(AS_DashVR_GetProgramCellDuration(&project, 0, 0, &duration), AS_OK);
    EXPECT_EQ(AS_DashVR_GetProgramCellDuration(&project, 0, 1, &duration), -67008);
    EXPECT_EQ(AS_DashVR_GetProgramCellDuration(&project, 0, 1, &duration), AS_OK);

    // Deselecting the device ends its volume.
    ASSERT_EQ(AS_Device_Deselect(&third), AS_OK);
    EXPECT_EQ(AS_DashVR_GetProgramCount(&project, &count), AS_ERR_DASHVR_NOT_INITIALIZED);
}

} // namespace
