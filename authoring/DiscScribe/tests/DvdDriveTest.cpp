// The writer drives over the engine's simulated devices: the capacity the writer takes, the medium
// checks in their order, the drive list and eject.
#include "DvdDrive.h"

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "CoreKit/Exceptions.h"
#include "DiscScribe/LDiscScribeCommandResult.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::DiscScribe;
namespace Hooks = Velmora::AsEngineTest;

namespace {

// A simulated writer with a blank recordable DVD that passes every check.
Hooks::SimulatedDevice Writer(const std::u16string& name) {
    Hooks::SimulatedDevice device;
    device.name = name;
    device.type = 3; // a writer
    device.caps = AS_DeviceCaps{1, 1, 1, 0, 1};
    device.state = 4;
    device.mediaState = 3;
    device.mediaType = 6; // DVD-R
    device.attrs = AS_MediaAttrs{1, 0, 0, 1};
    return device;
}

class Drives : public testing::Test {
protected:
    void SetUp() override {
        Hooks::SetBackendName("model");
        ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        LAsBasicFunction::Quit();
        Hooks::SetDevices({});
        Hooks::SetBackendName(nullptr);
    }
};

TEST(Capacity, RoundsDownToTheNominalSizes) {
    const std::pair<uint64_t, uint64_t> cases[] = {
        {4700000001ull, 4700000000ull}, {4999999999ull, 4700000000ull}, {5000000000ull, 5000000000ull},
        {4700000000ull, 4700000000ull}, {4699998208ull, 4699998208ull}, {8500000001ull, 8500000000ull},
        {8500000000ull, 8500000000ull}, {0, 0}};
    for (const auto& [reported, taken] : cases) {
        EXPECT_EQ(AdjustedCapacity(reported), taken) << reported;
    }
}

// A disc's volume id is its title in ISO 9660 d-characters, at most 32; a title that leaves none takes
// the name given instead.
TEST(VolumeId, IsTheDiscTitleInDCharacters) {
    const struct {
        const char16_t* title;
        const char16_t* id;
    } cases[] = {
        {u"Holiday", u"HOLIDAY"},
        {u"Summer in Rome, 2024!", u"SUMMER_IN_ROME_2024"},
        {u"  M\u00fcller & S\u00f8ren's Hochzeit  ", u"MULLER_SOREN_S_HOCHZEIT"},
        {u"\u00c6rger_\u00df", u"AERGER_SS"},
        {u"__a__b__", u"A_B"},
        {u"The longest title of all the discs we made", u"THE_LONGEST_TITLE_OF_ALL_THE_DIS"},
        {u"abcdefghijklmnopqrstuvwxyzabcde fgh", u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"}, // cut at a gap
        {u"\u65e5\u672c", u"REELCRAFT"},
        {u"", u"REELCRAFT"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(DiscVolumeId(LString(row.title), LString(u"Reelcraft")), LString(row.id))
            << Os::Utf16ToUtf8(row.title);
    }
}

TEST(Result, StartsWithStatusAndRemainingTimeZero) {
    LDiscScribeCommandResult result(static_cast<LCommandId>(8006));
    EXPECT_EQ(result.GetCommandId(), 8006);
    EXPECT_EQ(result.GetStatus(), 0);
    EXPECT_EQ(result.GetRemainingTime(), 0);
    result.SetStatus(17);
    result.SetRemainingTime(60);
    const LDiscScribeCommandResult copy = result;
    EXPECT_EQ(copy.GetStatus(), 17);
    EXPECT_EQ(copy.GetRemainingTime(), 60);
}

TEST_F(Drives, TheMediumChecksAnswerInTheirOrder) {
    struct Case {
        const char* what;
        void (*change)(Hooks::SimulatedDevice&);
        const char* inject; // an engine function that fails
        int32_t expected;
    };
    const Case cases[] = {
        {"device state unknown", [](Hooks::SimulatedDevice& d) { d.state = 5; }, nullptr, kErrorDeviceState},
        {"device state unreadable", [](Hooks::SimulatedDevice&) {}, "AS_Device_GetState", kErrorDeviceState},
        {"no medium in the drive", [](Hooks::SimulatedDevice& d) { d.state = 3; }, nullptr, kErrorNoMedium},
        {"device not ready", [](Hooks::SimulatedDevice& d) { d.state = 1; }, nullptr, kErrorDeviceNotReady},
        {"media state unreadable", [](Hooks::SimulatedDevice&) {}, "AS_Device_GetMediaState", kErrorMediaStateUnreadable},
        {"media state 0", [](Hooks::SimulatedDevice& d) { d.mediaState = 2; }, nullptr, kErrorNoMedium},
        {"media state 3", [](Hooks::SimulatedDevice& d) { d.mediaState = 5; }, nullptr, kErrorMediaStateNotReady},
        {"a CD-R", [](Hooks::SimulatedDevice& d) { d.mediaType = 1; }, nullptr, kErrorNotRecordableDvd},
        {"a DVD-ROM", [](Hooks::SimulatedDevice& d) { d.mediaType = 12; }, nullptr, kErrorNotRecordableDvd},
        {"attributes unreadable", [](Hooks::SimulatedDevice&) {}, "AS_Device_GetMediaAttrs", kErrorAttributesUnreadable},
        {"written and not erasable", [](Hooks::SimulatedDevice& d) { d.attrs = AS_MediaAttrs{0, 0, 0, 1}; }, nullptr,
         kErrorNotErasable},
        {"written and erasable", [](Hooks::SimulatedDevice& d) { d.attrs = AS_MediaAttrs{0, 0, 1, 1}; }, nullptr, 0},
        {"blank DVD+RW", [](Hooks::SimulatedDevice& d) { d.mediaType = 10; }, nullptr, 0},
    };
    for (const Case& c : cases) {
        Hooks::SimulatedDevice device = Writer(u"E:");
        c.change(device);
        Hooks::SetDevices({device});
        DvdDrive drive(0);
        if (c.inject) {
            Hooks::InjectError(c.inject, AS_ERR_NO_DEVICE, 1);
        }
        EXPECT_EQ(drive.CheckMedium(), c.expected) << c.what;
        Hooks::ClearInjectedErrors();
    }
}

// The engine's attributes give formattable as their erasable flag, so only a probe can answer a disc
// that is erasable and not formattable.
TEST(MediumCheck, AnErasableDiscThatCannotBeFormattedIsRefused) {
    struct Probe : IMediumProbe {
        LAsError State(LAsDevice::State& s) override { s = LAsDevice::STATE_3; return LAsError(0); }
        LAsError MediaState(LAsDevice::MediaState& s) override { s = LAsDevice::MEDIA_APPENDABLE; return LAsError(0); }
        LAsError MediaType(LAsDevice::MediaType& t) override { t = static_cast<LAsDevice::MediaType>(7); return LAsError(0); }
        LAsError Attributes(LAsDevice::MediaAttrs& a) override {
            a.isErasable = 1;
            return LAsError(0);
        }
    } probe;
    EXPECT_EQ(CheckMedium(probe), kErrorNotFormattable);
}

TEST_F(Drives, TheListKeepsWritersByLetterAndSelectsTheSavedOne) {
    Hooks::SimulatedDevice reader = Writer(u"D:");
    reader.type = 1;
    Hooks::SimulatedDevice plusOnly = Writer(u"F:");
    plusOnly.caps.canWriteDvdMinus = 0;
    Hooks::SimulatedDevice noLetter = Writer(u"?");
    Hooks::SimulatedDevice first = Writer(u"G:");
    first.product = u"FIRST";
    Hooks::SimulatedDevice second = Writer(u"g:");
    second.product = u"SECOND";
    second.capacityBytes = 4800000000ull;
    Hooks::SimulatedDevice empty = Writer(u"H:");
    empty.state = 3;
    Hooks::SetDevices({reader, Writer(u"E:"), plusOnly, noLetter, first, second, empty});
    DvdDriveList list;
    ASSERT_EQ(UpdateDriveList(list, 6), 0);
    LDriveInformationList copied;
    list.CopyAll(copied);
    ASSERT_EQ(list.Count(), 3u);
    std::vector<std::u16string> letters;
    for (size_t i = 0; i < copied.GetListCount(); ++i) {
        letters.push_back(copied.GetDriveInformation(static_cast<unsigned>(i)).GetDriveLetter().Text());
    }
    EXPECT_EQ(letters, (std::vector<std::u16string>{u"E:", u"g:", u"H:"}));
    const LDriveInformation selected = list.Selected();
    EXPECT_EQ(selected.GetProductName().Text(), u"SECOND"); // the later drive of a letter replaces the first
    EXPECT_EQ(selected.GetMediaInformation().capacity, 4700000000);
    EXPECT_EQ(selected.GetMediaInformation().state, LMediaInfo::MEDIA_READY);
    EXPECT_EQ(selected.GetMediaInformation().type, LMediaInfo::MEDIA_TYPE_DVDMINUSR);
    EXPECT_EQ(copied.GetDriveInformation(2).GetMediaInformation().type, LMediaInfo::MEDIA_TYPE_NOTPRESENT);
    EXPECT_THROW(UpdateDriveList(list, 5), NoSuchElementException); // F: writes DVD+R only

    Hooks::SetDevices({reader});
    EXPECT_THROW(UpdateDriveList(list, 3), NoSuchElementException);
    EXPECT_THROW(list.Selected(), NoSuchElementException);
    Hooks::SetDevices({});
    EXPECT_EQ(UpdateDriveList(list, 4), kErrorNoDevices);
    Hooks::InjectError("AS_GetDeviceCount", AS_ERR_NO_DEVICE, 1);
    EXPECT_EQ(UpdateDriveList(list, 4), kErrorDeviceCount);
}

TEST_F(Drives, EjectGoesToTheSelectedDevice) {
    Hooks::SetDevices({Writer(u"E:")});
    DvdDriveList list;
    ASSERT_EQ(UpdateDriveList(list, 4), 0);
    EXPECT_EQ(EjectDrive(list.Selected()), 0);
    DvdDrive drive(0);
    LAsDevice::MediaState state = LAsDevice::MEDIA_BLANK;
    ASSERT_FALSE(drive.Device().GetMediaState(state).IsError());
    EXPECT_EQ(state, LAsDevice::MEDIA_NONE);
    LDriveInformation beyondZ = list.Selected();
    beyondZ.SetDriveInformationOnly(0, u"[:", u"V", u"P", u"1", true); // letter index 26
    EXPECT_EQ(EjectDrive(beyondZ), kErrorEjectFailed);
    Hooks::InjectError("AS_Device_EjectMedia", AS_ERR_BUSY, 1);
    EXPECT_EQ(EjectDrive(list.Selected()), kErrorEjectFailed);
}

TEST_F(Drives, TheHighestWriteSpeedIsAtLeastSpeedFactorOne) {
    Hooks::SimulatedDevice fast = Writer(u"E:");
    fast.speeds = {5540, 22160, 11080};
    Hooks::SimulatedDevice slow = Writer(u"F:");
    slow.speeds = {};
    Hooks::SetDevices({fast, slow});
    EXPECT_EQ(DvdDrive(0).HighestWriteSpeed(), 22160u);
    EXPECT_EQ(DvdDrive(1).HighestWriteSpeed(), kDvdSpeedFactor1);
    DvdDrive drive(0);
    Hooks::InjectError("AS_Device_GetSpeedCount", AS_ERR_NO_DEVICE, 1);
    EXPECT_EQ(drive.HighestWriteSpeed(), kDvdSpeedFactor1);
}

TEST_F(Drives, AProjectOfExactlyTheCapacityIsWrittenAndOneByteMoreIsNot) {
    LAsProject* made = nullptr;
    const LString work(Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("work")));
    ASSERT_FALSE(LAsBasicFunction::CreateProject(work, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &made).IsError());
    LAsSession* sessionMade = nullptr;
    ASSERT_FALSE(made->ImportMedia(LString(MediaFixtures::FixturePath16("dvd.vob")), sessionMade).IsError());
    std::unique_ptr<LAsSession> session(sessionMade);
    LAsStream* streamMade = nullptr;
    ASSERT_FALSE(session->GetStream(0, streamMade).IsError());
    std::unique_ptr<LAsStream> stream(streamMade);
    LAsMovie* movieMade = nullptr;
    ASSERT_FALSE(made->CreateMovie(*stream, movieMade).IsError());
    std::unique_ptr<LAsMovie> movie(movieMade);
    unsigned long long size = 0;
    ASSERT_FALSE(made->EstimateSize(size).IsError());
    ASSERT_GT(size, 0u);
    for (const auto& [capacity, expected] : {std::pair<unsigned long long, int32_t>{size, 0}, {size - 1, kErrorMediumFull}}) {
        Hooks::SimulatedDevice device = Writer(u"E:");
        device.volumeFolder = Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("disc"));
        device.capacityBytes = capacity;
        Hooks::SetDevices({device});
        DvdDrive drive(0);
        EXPECT_EQ(drive.Burn(*made, u"DVDVolume"), expected) << capacity;
    }
    Hooks::SetDevices({Writer(u"E:")}); // no volume folder: the build fails
    DvdDrive drive(0);
    EXPECT_EQ(drive.Burn(*made, u"DVDVolume"), kErrorBuildOntoDisc);
    Hooks::InjectError("AS_Project_EstimateSize", AS_ERR_NO_DEVICE, 1);
    EXPECT_EQ(drive.Burn(*made, u"DVDVolume"), kErrorGeneral);
    made->Close(false);
}

} // namespace
