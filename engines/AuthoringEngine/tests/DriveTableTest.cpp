// Devices over the burning SDK's drive table: "stdio:" pseudo-drives listed, read, erased, ejected
// and built onto (model back end), and a drive held by a burning session refused as busy.
#include "EngineTestSupport.h"

#include "AuthoringEngine/AsDashVR.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "BurningSdk/BurningSdk.h"
#include "SdkDrives.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace EngineTest;
namespace Hooks = Velmora::AsEngineTest;
namespace fs = std::filesystem;

namespace {

struct Reports {
    std::vector<std::u16string> texts;
    bool ordered = true;
    double last = -1.0;
};

int32_t OnProgress(double progress, void* userData, const void* messageRef, AS_MessageGetter getter) {
    Reports& reports = *static_cast<Reports*>(userData);
    reports.ordered = reports.ordered && progress >= reports.last;
    reports.last = progress;
    if (getter != nullptr) {
        Out text(514);
        int32_t error = 0;
        if (getter(messageRef, &text, &error) == AS_OK) {
            reports.texts.push_back(text.Text());
        }
    }
    return 0;
}

class DriveTable : public testing::Test {
protected:
    void SetUp() override {
        discs = TestSupport::MakeScratchFolder("discs");
        TestSupport::WriteFileBytes(discs + "/rw.iso", std::string(4096, 'x')); // an earlier session
        TestSupport::WriteFileBytes(discs + "/drives.txt", "F stdio:" + discs +
                                                               "/r.iso dvd-r 4700000000\n"
                                                               "G stdio:" +
                                                               discs +
                                                               "/rw.iso dvd+rw 4700000000 appendable\n"
                                                               "H stdio:" +
                                                               discs +
                                                               "/rom.iso dvd-rom 4700000000 appendable\n");
        setenv("VELMORA_BURN_DRIVES", (discs + "/drives.txt").c_str(), 1);
        const char* tmp = std::getenv("TMPDIR");
        oldTemp = tmp ? tmp : "";
        temp = TestSupport::MakeScratchFolder("temp");
        setenv("TMPDIR", temp.c_str(), 1);
        Hooks::UseDriveTable();
        Hooks::SetBackendName("model");
        ASSERT_EQ(AS_Init(&In(u"Drive tests")), AS_OK);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
        AS_Slideshow show{};
        ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
        ASSERT_EQ(AS_Project_SetProgressProc(&project, &OnProgress, &reports), AS_OK);
    }
    void TearDown() override {
        AS_Project_Close(&project, 1);
        AS_Quit();
        Hooks::SetBackendName(nullptr);
        unsetenv("VELMORA_BURN_DRIVES");
        if (oldTemp.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", oldTemp.c_str(), 1);
        }
    }
    AS_Device Select(uint32_t index) {
        AS_Device device{};
        EXPECT_EQ(AS_SelectDevice(index, &device), AS_OK);
        return device;
    }
    std::string discs, temp, oldTemp;
    AS_Project project{};
    Reports reports;
};

// DVD-VR recording is simulated: a pseudo-drive holding a DVD-RW takes no DVD-VR volume, answers the
// device error and has nothing written, neither onto its disc image nor anywhere else.
TEST_F(DriveTable, APseudoDriveRecordsNoDashVR) {
    TestSupport::WriteFileBytes(discs + "/drives.txt", "F stdio:" + discs + "/vr.iso dvd-rw 4700000000\n");
    const bool rootVolumeBefore = fs::exists("/DVD_RTAV");
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    ASSERT_EQ(count, 1u);
    AS_Device device = Select(0);
    AS_DashVR volume{};
    EXPECT_EQ(AS_Device_CreateDashVR(&device, 1, &volume), AS_ERR_DASHVR_DEVICE);
    EXPECT_EQ(AS_Device_OpenDashVR(&device, &volume), AS_ERR_DASHVR_DEVICE);
    EXPECT_FALSE(fs::exists(discs + "/vr.iso"));
    EXPECT_FALSE(fs::exists(discs + "/DVD_RTAV"));
    EXPECT_EQ(fs::exists("/DVD_RTAV"), rootVolumeBefore);
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(DriveTable, PseudoDrivesAreDevicesWithTheirMediaAndSpeeds) {
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    ASSERT_EQ(count, 3u);
    struct Row {
        const char16_t* name;
        int32_t type;
        uint8_t writesMinus;
        int32_t mediaType;
        AS_MediaAttrs attrs;
        size_t speeds;
    };
    const Row rows[] = {
        {u"F:", 3, 1, 6, {1, 0, 0, 1}, 4},  // blank DVD-R in a writer
        {u"G:", 3, 1, 10, {0, 0, 1, 1}, 4}, // DVD+RW with a session
        {u"H:", 1, 0, 12, {0, 0, 0, 0}, 0}, // a pressed DVD-ROM: a reader
    };
    for (uint32_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        AS_Device device = Select(i);
        Out name, vendor, product, version;
        ASSERT_EQ(AS_Device_GetName(&device, &name), AS_OK);
        EXPECT_EQ(name.Text(), row.name);
        ASSERT_EQ(AS_Device_GetIDStrings(&device, &vendor, &product, &version), AS_OK);
        EXPECT_EQ(vendor.Text() + u"|" + product.Text() + u"|" + version.Text(), u"VELMORA|IMAGE-FILE|1.00");
        int32_t type = 0, state = 0, mediaState = 0, mediaType = 0;
        ASSERT_EQ(AS_Device_GetType(&device, &type), AS_OK);
        EXPECT_EQ(type, row.type) << i;
        AS_DeviceCaps caps{};
        ASSERT_EQ(AS_Device_GetCaps(&device, &caps), AS_OK);
        EXPECT_EQ(caps.canWriteDvdMinus, row.writesMinus) << i;
        ASSERT_EQ(AS_Device_GetState(&device, 60, &state), AS_OK);
        EXPECT_EQ(state, 4) << i;
        ASSERT_EQ(AS_Device_GetMediaState(&device, &mediaState), AS_OK);
        EXPECT_EQ(mediaState, 3) << i;
        ASSERT_EQ(AS_Device_GetMediaType(&device, &mediaType), AS_OK);
        EXPECT_EQ(mediaType, row.mediaType) << i;
        AS_MediaAttrs attrs{};
        ASSERT_EQ(AS_Device_GetMediaAttrs(&device, &attrs), AS_OK);
        EXPECT_EQ(std::memcmp(&attrs, &row.attrs, sizeof attrs), 0) << i;
        uint64_t capacity = 0;
        ASSERT_EQ(AS_Device_GetMediaCapacity(&device, &capacity), AS_OK);
        EXPECT_EQ(capacity, 4700000000ull / 2048 * 2048) << i;
        uint32_t speeds = 0;
        ASSERT_EQ(AS_Device_GetSpeedCount(&device, &speeds), AS_OK);
        ASSERT_EQ(speeds, row.speeds) << i;
        if (speeds > 0) {
            uint32_t slowest = 0, fastest = 0;
            ASSERT_EQ(AS_Device_GetSpeedValue(&device, 0, &slowest), AS_OK);
            ASSERT_EQ(AS_Device_GetSpeedValue(&device, speeds - 1, &fastest), AS_OK);
            EXPECT_EQ(slowest, 2u * 1385); // kilobytes per second
            EXPECT_EQ(fastest, 16u * 1385);
        }
    }
}

TEST_F(DriveTable, EraseEmptiesTheDiscAndEjectTakesItOut) {
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    AS_Device rewritable = Select(1);
    AS_Device once = Select(0);
    EXPECT_EQ(AS_Device_EraseMedia(&once), AS_ERR_MEDIA_NOT_WRITABLE);
    ASSERT_EQ(AS_Device_EraseMedia(&rewritable), AS_OK);
    EXPECT_FALSE(fs::exists(discs + "/rw.iso"));
    AS_MediaAttrs attrs{};
    ASSERT_EQ(AS_Device_GetMediaAttrs(&rewritable, &attrs), AS_OK);
    EXPECT_EQ(attrs.blank, 1);

    ASSERT_EQ(AS_Device_EjectMedia(&once), AS_OK);
    int32_t state = 0, mediaState = 0;
    ASSERT_EQ(AS_Device_GetState(&once, 60, &state), AS_OK);
    EXPECT_EQ(state, 3);
    ASSERT_EQ(AS_Device_GetMediaState(&once, &mediaState), AS_OK);
    EXPECT_EQ(mediaState, 6);
    EXPECT_EQ(AS_Device_GetMediaAttrs(&once, &attrs), AS_ERR_NO_MEDIA);
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &once, &In(u"DVDVolume")), AS_ERR_NO_MEDIA);
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK); // listing again does not put the disc back
    ASSERT_EQ(AS_Device_GetMediaState(&once, &mediaState), AS_OK);
    EXPECT_EQ(mediaState, 6);
}

TEST_F(DriveTable, ABuildIsWrittenAsAnImageOntoTheDrive) {
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    AS_Device reader = Select(2);
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &reader, &In(u"DVDVolume")), AS_ERR_MEDIA_NOT_WRITABLE);
    AS_Device device = Select(0);
    ASSERT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"Summer in Rome")), AS_OK);
    ASSERT_TRUE(fs::exists(discs + "/r.iso"));
    EXPECT_GT(fs::file_size(discs + "/r.iso"), 16u * 2048);
    // The image's volume id is the volume name in d-characters.
    const std::string described = CaptureOutput(u"isoinfo", {u"-d", u"-i", U16(discs + "/r.iso")});
    EXPECT_NE(described.find("Volume id: SUMMER_IN_ROME\n"), std::string::npos) << described;
    EXPECT_TRUE(reports.ordered);
    const auto at = [&](const char16_t* text) {
        return std::find(reports.texts.begin(), reports.texts.end(), text) - reports.texts.begin();
    };
    ASSERT_FALSE(reports.texts.empty());
    EXPECT_EQ(reports.texts.front(), u"Validating media");
    EXPECT_EQ(std::count(reports.texts.begin(), reports.texts.end(), u"Writing files"), 1);
    EXPECT_LT(at(u"Validating media"), at(u"Writing files"));
    EXPECT_EQ(reports.texts.back(), u"Flushing internal buffers");
    // The written disc is closed: no second build onto it.
    AS_MediaAttrs attrs{};
    ASSERT_EQ(AS_Device_GetMediaAttrs(&device, &attrs), AS_OK);
    EXPECT_EQ(attrs.blank, 0);
    EXPECT_EQ(attrs.writable, 0);
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"DVDVolume")), AS_ERR_MEDIA_NOT_WRITABLE);
    // Nothing of the private build folder is left in the temporary folder.
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(DriveTable, ADriveHeldByABurningSessionIsBusyForTheEngine) {
    uint32_t count = 0;
    ASSERT_EQ(AS_GetDeviceCount(&count), AS_OK);
    AS_Device device = Select(0);
    uint32_t session = 0;
    ASSERT_EQ(PrimoSDK_GetHandle(&session), PRIMOSDK_OK); // the SDK the engine opened
    uint32_t unit = 'F';
    char owner[PRIMOSDK_TEXT_ROOM] = "Drive manager";
    ASSERT_EQ(PrimoSDK_UnitVxBlock(session, &unit, PRIMOSDK_LOCK, owner), PRIMOSDK_OK);
    int32_t state = 0;
    ASSERT_EQ(AS_Device_GetState(&device, 60, &state), AS_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"DVDVolume")), AS_ERR_BUSY);
    EXPECT_EQ(AS_Device_GetError(&device), AS_ERR_BUSY);
    Out message;
    ASSERT_EQ(AS_GetErrorMessage(&message), AS_OK);
    EXPECT_NE(message.Text().find(u"Drive manager"), std::u16string::npos) << U8(message.Text());
    EXPECT_FALSE(fs::exists(discs + "/r.iso"));
    ASSERT_EQ(PrimoSDK_UnitVxBlock(session, &unit, PRIMOSDK_UNLOCK, owner), PRIMOSDK_OK);
    ASSERT_EQ(PrimoSDK_ReleaseHandle(session), PRIMOSDK_OK);
    EXPECT_EQ(AS_Project_BuildToDevice(&project, &device, &In(u"DVDVolume")), AS_OK);
    EXPECT_TRUE(fs::exists(discs + "/r.iso"));
}

// An image's volume id keeps to ISO 9660's d-characters and their 32, whatever name it is given.
TEST(ImageVolumeId, IsTheNameInDCharactersAtMost32) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"DVDVolume", "DVDVOLUME"},
        {u"Summer in Rome 2024!", "SUMMER_IN_ROME_2024_"},
        {u"A_1", "A_1"},
        {u"Caf\u00e9 \u65e5\u672c", "CAF____"},
        {u"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {u"", "DVD_VIDEO"},
        {u"!!!", "DVD_VIDEO"},
    };
    for (const auto& [name, id] : cases) {
        EXPECT_EQ(Velmora::AsEngine::ImageVolumeId(name), id) << U8(name);
    }
}

} // namespace
