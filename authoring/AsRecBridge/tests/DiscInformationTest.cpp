// Disc information: through the simulated DVD-VR recorder of the authoring engine (the records read
// back from its volume) and, for the engine's odd answers, through the scripted engine.
#include "AsVRManagerImpl.h"
#include "ScriptedEngine.h"

#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "CoreKit/LFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstring>

using Velmora::LDateTime;
using Velmora::LString;
namespace Hooks = Velmora::AsEngineTest;

namespace {

// The scratch folder helpers work with narrow paths, while the engine's folder and the file reader
// take UTF-16.
std::u16string U16(const std::string& s) { return Velmora::Os::Utf8ToUtf16(s); }

// A manager on one simulated recorder with the given disc, a drive selected.
class RecorderTest : public ::testing::Test {
protected:
    // No manager is made here: the simulated recorder has to be described first, and its capacity
    // and programs differ from test to test. Start does both.
    void SetUp() override {
        folder_ = U16(TestSupport::MakeScratchFolder("recorder"));
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    }
    void Start(uint64_t capacity, std::vector<Hooks::DashVRProgram> programs = {}) {
        Hooks::DashVRDevice recorder;
        recorder.device.volumeFolder = folder_;
        recorder.device.capacityBytes = capacity;
        recorder.programs = std::move(programs);
        // The simulated devices are registered before the manager is created, so that UpdateDevice
        // finds exactly this one recorder.
        Hooks::SetDashVRDevices({recorder});
        manager_ = CreateAsVRManager();
        ASSERT_TRUE(manager_->Initialize());
        ASSERT_TRUE(manager_->UpdateDevice());
        ASSERT_EQ(manager_->GetDeviceCount(), 1u);
        ASSERT_TRUE(manager_->SelectDevice(0));
    }
    void TearDown() override {
        // A test that ends before Start has created the manager leaves the pointer null. Otherwise
        // the manager is uninitialized first and released last.
        if (manager_ != nullptr) {
            manager_->Uninitialize();
            manager_->Release();
        }
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN);
    }
    // Records `bytes` as one program; the answer of the first failing step.
    LAsVRError Record(ILAsVRBurnController* burn, const std::string& bytes) {
        // The default set is NTSC at 720 x 480, which fits the video system chosen in SetUp; under
        // PAL, Prepare would refuse it.
        LAsVRBurnPrepareParam param;
        if (LAsVRError e = burn->Prepare(param); e.IsError()) return e;
        if (LAsVRError e = burn->StartRecording(); e.IsError()) return e;
        // Write takes a pointer to non-const bytes, so it is given a copy and the caller's string
        // stays untouched.
        std::string copy = bytes;
        if (LAsVRError e = burn->Write(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size())); e.IsError()) return e;
        if (LAsVRError e = burn->StopRecording(); e.IsError()) return e;
        return burn->FinishRecording();
    }
    // The disc as the engine reads it back, opened on its own selection after the manager closed it.
    AS_DashVR Reopen(AS_Device& device) {
        AS_DashVR project{};
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_EQ(AS_SelectDevice(0, &device), AS_OK);
        EXPECT_EQ(AS_Device_OpenDashVR(&device, &project), AS_OK);
        return project;
    }

    std::u16string folder_;
    ILAsVRManager* manager_ = nullptr;
};

TEST_F(RecorderTest, ARecordingFillsTheDiscAndCloseNamesTheVolume) {
    // Room for two blocks of 1,000,000 bytes and half of a third.
    Start(2500000);
    ILAsVRBurnController* burn = manager_->GetBurnController();
    ASSERT_FALSE(burn->InitializeVRProject(0, true).IsError());
    int tv = -1;
    ASSERT_FALSE(burn->GetTVSystem(tv).IsError());
    EXPECT_EQ(tv, 0);

    // A movie file written in blocks of 1,000,000 bytes until the disc is full.
    const std::string path = TestSupport::MakeScratchFolder("movie") + "/movie.mpg";
    TestSupport::WriteFileBytes(path, std::string(3000000, 'v'));
    Velmora::LFileReader reader;
    ASSERT_TRUE(reader.Open(U16(path).c_str()));
    LAsVRBurnPrepareParam param;
    ASSERT_FALSE(burn->Prepare(param).IsError());
    ASSERT_FALSE(burn->StartRecording().IsError());
    LAsVRBurnBuffer buffer(1000000);
    std::vector<LAsVRError> answers;
    // The file holds three full blocks. Two fit, the third would need 3,000,000 of 2,500,000 bytes
    // and answers media full, which ends the loop.
    while (buffer.ReadFromFile(&reader) == BurnBufferRead_Full) {
        answers.push_back(burn->Write(buffer));
        if (answers.back().IsMediaFull()) {
            break;
        }
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[0].IsError());
    EXPECT_FALSE(answers[1].IsError());
    EXPECT_TRUE(answers[2].IsMediaFull());
    EXPECT_EQ(answers[2].GetErrorString(), u"( AS_Header Defined error ) AS_Error_MediaFull");
    // A full disc does not end the recording by itself: stopping and finishing still succeed, and
    // what was written counts as one program.
    ASSERT_FALSE(burn->StopRecording().IsError());
    ASSERT_FALSE(burn->FinishRecording().IsError());

    ILAsVRMediaInfoForAppend* info = manager_->GetMediaInfoForAppend();
    EXPECT_EQ(info->GetProgramCount(), 1);
    uint64_t free = 0;
    ASSERT_FALSE(info->GetDiskFreeSpace(free).IsError());
    // 2,500,000 less two blocks of 1,000,000. The refused block took no space, so it was not
    // written in part.
    EXPECT_EQ(free, 500000u);
    ASSERT_FALSE(burn->CloseDisc(1).IsError());

    AS_Device device{};
    AS_DashVR project = Reopen(device);
    std::vector<char16_t> text(64, u'\0');
    // The record only points at the 64 units of text, so the vector has to outlive it. Its zero
    // fill also ends the string.
    AS_String name{AS_STRING_UTF16, 64, text.data()};
    ASSERT_EQ(AS_DashVR_GetVolumeName(&project, &name), AS_OK);
    EXPECT_EQ(std::u16string(text.data()), u"Reelcraft");
    // Program files are numbered from 1, while the program indexes in the calls start at 0.
    EXPECT_EQ(TestSupport::ReadFileBytes(Velmora::Os::Utf16ToUtf8(Hooks::DashVRProgramFile(folder_, 1))),
              std::string(2000000, 'v'));
}

TEST_F(RecorderTest, NamesRoundTripUnderEachCharacterSet) {
    Start(4700372992ull);
    ILAsVRBurnController* burn = manager_->GetBurnController();
    ASSERT_FALSE(burn->InitializeVRProject(0, true).IsError());
    // One program for each character set below, so that no name overwrites another.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(Record(burn, std::string(1000, 'a')).IsError());
    }
    ILAsVRMetaDataController* meta = manager_->GetMetaDataController();
    // Each row pairs a name with the bytes expected on the disc. Set 17 takes one byte per
    // character here (13 for 13), sets 18 and 19 take two (10 for 5 and 4 for 2).
    const struct {
        int charset;
        std::u16string name;
        std::string bytes;
    } cases[] = {
        {17, u"Caf\u00e9 \u00e0 Z\u00fcrich", "Caf\xe9 \xe0 Z\xfcrich"},
        {18, u"\u65e5\u672c\u30c6\u30ec\u30d3", "\x93\xfa\x96\x7b\x83\x65\x83\x8c\x83\x72"},
        {19, u"\ud55c\uad6d", "\xc7\xd1\xb1\xb9"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        const int program = static_cast<int>(i);
        // The set governs how the names that follow are converted, in writing and in reading back,
        // so it is chosen before both.
        ASSERT_FALSE(meta->SetCharSet(c.charset).IsError());
        // With one of these sets and a second text given, the first text is not stored; the
        // comparison of the whole record further down relies on that.
        ASSERT_FALSE(meta->SetProgramName(program, LString(u"ignored"), LString(c.name)).IsError());
        ASSERT_FALSE(meta->SetProgramStationName(program, LString(c.name)).IsError());
        LString name, station;
        ASSERT_FALSE(meta->GetProgramName(program, name).IsError());
        EXPECT_EQ(name.Text(), c.name);
        ASSERT_FALSE(meta->GetProgramStationName(program, station).IsError());
        EXPECT_EQ(station.Text(), c.name);

    }
    // Still under set 19, the last one chosen in the loop.
    ASSERT_FALSE(meta->SetDiscName(LString(), LString(u"Sommer")).IsError());
    LString disc;
    ASSERT_FALSE(meta->GetDiscName(disc).IsError());
    EXPECT_EQ(disc, u"Sommer");
    ASSERT_FALSE(burn->CloseDisc(1).IsError());

    // From here on the engine is read directly, so the bytes are compared as stored and not as the
    // controller converts them.
    AS_Device device{};
    AS_DashVR project = Reopen(device);
    for (size_t i = 0; i < 3; ++i) {
        AS_DashVRText record{};
        ASSERT_EQ(AS_DashVR_GetProgramText(&project, static_cast<uint32_t>(i), &record), AS_OK);
        // Starts as all zeros, with the text placed in the second half at byte 64. Comparing the
        // whole record therefore also proves that the first half is empty and that nothing follows
        // the text.
        AS_DashVRText expected{};
        std::memcpy(expected.bytes + 64, cases[i].bytes.data(), cases[i].bytes.size());
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << i;
        // The item's length is asked for first, because the buffer for its data has to be sized to
        // match.
        uint16_t size = 0;
        ASSERT_EQ(AS_DashVR_GetProgramTextDataSize(&project, static_cast<uint32_t>(i), &size), AS_OK);
        std::string item(size, '\0');
        ASSERT_EQ(AS_DashVR_GetProgramTextData(&project, static_cast<uint32_t>(i), size,
                                               reinterpret_cast<uint8_t*>(item.data())), AS_OK);
        // The second byte of the item is one more than the number of text bytes. For the 13-byte
        // name it is 14, and the whole item is 1 + 1 + 13 + 2 = 17 bytes.
        const std::string n(1, static_cast<char>(cases[i].bytes.size() + 1));
        EXPECT_EQ(item, "\x60" + n + cases[i].bytes + std::string(2, '\0')) << i;
    }
    AS_DashVRText record{};
    ASSERT_EQ(AS_DashVR_GetDiscName(&project, &record), AS_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.bytes + 64)), "Sommer");
    // An empty primary text leaves the first half of the record empty.
    EXPECT_EQ(record.bytes[0], 0);
}

TEST_F(RecorderTest, RefusedTextsAndCharacterSets) {
    Start(4700372992ull);
    ILAsVRBurnController* burn = manager_->GetBurnController();
    ASSERT_FALSE(burn->InitializeVRProject(0, true).IsError());
    ASSERT_FALSE(Record(burn, "abc").IsError());
    ILAsVRMetaDataController* meta = manager_->GetMetaDataController();

    EXPECT_EQ(meta->SetCharSet(20).GetErrorCode(), 20);
    // Character set 0: only the primary text is written, and nothing can be read back.
    ASSERT_FALSE(meta->SetCharSet(0).IsError());
    // Set 0 has no conversion for the second text, so a text there is refused instead of being
    // dropped silently.
    EXPECT_EQ(meta->SetProgramName(0, LString(u"Primary"), LString(u"Text")).GetErrorCode(), 20);
    ASSERT_FALSE(meta->SetProgramName(0, LString(u"Primary"), LString()).IsError());
    // A failed read must leave the caller's string as it was, so it starts with a value that can
    // be recognised.
    LString name(u"kept");
    EXPECT_EQ(meta->GetProgramName(0, name).GetErrorCode(), 20);
    EXPECT_EQ(name, u"kept");
    EXPECT_EQ(meta->SetProgramName(1, LString(u"P"), LString()).GetErrorCode(), 20); // no such program

    ASSERT_FALSE(meta->SetCharSet(17).IsError());
    // These characters do not exist in set 17, so the name is refused rather than stored with
    // substitutes.
    EXPECT_EQ(meta->SetProgramName(0, LString(), LString(u"\u65e5\u672c")).GetErrorCode(), 20);
    // An x takes one byte in set 17, so 253 bytes is the longest station name accepted and 254 the
    // first refused. The length byte, one more than the text, is then 254 at most.
    EXPECT_EQ(meta->SetProgramStationName(0, LString(std::u16string(300, u'x'))).GetErrorCode(), 20);
    EXPECT_EQ(meta->SetProgramStationName(0, LString(std::u16string(254, u'x'))).GetErrorCode(), 20);
    EXPECT_FALSE(meta->SetProgramStationName(0, LString(std::u16string(253, u'x'))).IsError());
    // Both strings empty: an all-zero record, under any set but 20.
    EXPECT_FALSE(meta->SetDiscName(LString(), LString()).IsError());
    // A long name is cut at a character within its 64 bytes.
    ASSERT_FALSE(meta->SetCharSet(18).IsError());
    ASSERT_FALSE(meta->SetProgramName(0, LString(), LString(std::u16string(40, u'\u65e5'))).IsError());
    ASSERT_FALSE(meta->GetProgramName(0, name).IsError());
    // 40 characters of two bytes would need 80 bytes; 64 bytes hold 32 whole ones.
    EXPECT_EQ(name.Text(), std::u16string(32, u'\u65e5'));
}

TEST_F(RecorderTest, TimesPicturesEntryPointsAndDurations) {
    // Two programs are already on the disc, the first with two cells and the second with one. The
    // durations are in ticks of 1/90000 second.
    Start(4700372992ull, {{std::string(10, 'x'), {90000 * 3 + 89999, 90000 * 2}}, {std::string(5, 'y'), {45000}}});
    ILAsVRBurnController* burn = manager_->GetBurnController();
    // Opened, not created, so that the programs already on the disc are kept.
    ASSERT_FALSE(burn->InitializeVRProject(0, false).IsError());
    ILAsVRMetaDataController* meta = manager_->GetMetaDataController();
    EXPECT_EQ(manager_->GetMediaInfoForAppend()->GetProgramCount(), 2);

    int64_t duration = -1;
    ASSERT_FALSE(meta->GetProgramDuration(0, duration).IsError());
    // 359,999 ticks count as 3 seconds and 180,000 as 2: part seconds are dropped, not rounded.
    // The 45,000 ticks of the other program therefore give 0.
    EXPECT_EQ(duration, 5);
    ASSERT_FALSE(meta->GetProgramDuration(1, duration).IsError());
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(meta->GetProgramDuration(2, duration).GetErrorCode(), 20);

    const LDateTime when(2026, 12, 17, 5, 4, 3);
    ASSERT_FALSE(meta->SetProgramTime(1, when).IsError());
    LDateTime back;
    ASSERT_FALSE(meta->GetProgramTime(1, back).IsError());
    EXPECT_EQ(back, when);
    ASSERT_FALSE(meta->SetProgramPictureFrame(1, 42).IsError());
    ASSERT_FALSE(meta->AddEntryPoint(1, 10).IsError());
    // Larger than 32 bits can hold, so a narrowing anywhere on the way to the disc would change
    // it.
    ASSERT_FALSE(meta->AddEntryPoint(1, 5000000000LL).IsError());
    ASSERT_FALSE(meta->SetDiscPictureFrame(7).IsError());
    // Closing and reopening makes the checks below read what was stored on the volume.
    ASSERT_FALSE(burn->CloseDisc(2).IsError());

    AS_Device device{};
    AS_DashVR project = Reopen(device);
    AS_DashVRDate date{};
    ASSERT_EQ(AS_DashVR_GetProgramCellTime(&project, 1, 0, &date), AS_OK);
    // The last field stays 0, and the comparison covers the whole record, so a stray value there
    // would fail too.
    const AS_DashVRDate expected{2026, 12, 17, 5, 4, 3, 0};
    EXPECT_EQ(std::memcmp(&date, &expected, sizeof date), 0);
    AS_DashVRTime time{};
    ASSERT_EQ(AS_DashVR_GetProgramPicture(&project, 1, &time), AS_OK);
    EXPECT_EQ(time.unit, 0);
    EXPECT_EQ(time.value, 42);
    uint32_t count = 0;
    ASSERT_EQ(AS_DashVR_GetProgramEntrypointCount(&project, 1, &count), AS_OK);
    ASSERT_EQ(count, 2u);
    // Entry points are indexed from 0 in the order they were added, so index 1 is the large one.
    ASSERT_EQ(AS_DashVR_GetProgramEntrypoint(&project, 1, 1, &time), AS_OK);
    EXPECT_EQ(time.value, 5000000000LL);
    ASSERT_EQ(AS_DashVR_GetDiscPicture(&project, &time), AS_OK);
    EXPECT_EQ(time.value, 7);
}

// The engine's odd answers, scripted.
class ScriptedDiscTest : public ::testing::Test {
protected:
    // The project is created here because the metadata calls answer 19 without one. The calls made
    // so far are then forgotten, so a test's counts start at zero.
    void SetUp() override {
        script_ = &Scripted::Install();
        manager_ = CreateAsVRManager();
        ASSERT_TRUE(manager_->UpdateDevice());
        ASSERT_TRUE(manager_->SelectDevice(0));
        ASSERT_FALSE(manager_->GetBurnController()->InitializeVRProject(0, true).IsError());
        meta_ = manager_->GetMetaDataController();
        script_->calls.clear();
    }
    void TearDown() override {
        manager_->Release();
        Scripted::Remove();
    }
    Scripted::Script* script_ = nullptr;
    ILAsVRManager* manager_ = nullptr;
    // Fetched from the manager and not released separately; a test that replaces the manager has
    // to fetch it again.
    ILAsVRMetaDataController* meta_ = nullptr;
};

TEST_F(ScriptedDiscTest, StationNamesAreReadOnlyWithinTheirItem) {
    LString name(u"kept");
    // One program, so index 1 is out of range and is refused before the engine is asked for a
    // size.
    script_->programCount = 1;
    EXPECT_EQ(meta_->GetProgramStationName(1, name).GetErrorCode(), 20);
    EXPECT_EQ(Scripted::CountOf("AS_DashVR_GetProgramTextDataSize"), 0u);
    // Two bytes hold only the item's head and no text, so the read is refused without fetching the
    // data.
    script_->textDataSize = 2;
    EXPECT_EQ(meta_->GetProgramStationName(0, name).GetErrorCode(), 20);
    EXPECT_EQ(Scripted::CountOf("AS_DashVR_GetProgramTextData"), 0u);
    // An item without its terminator: the name ends with the item.
    script_->textDataSize = 5;
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // letters A to F would become part of it. The item is 5 bytes, a head of 2 and the text ABC;
    // DEFGH lies beyond it and must not show up in the name.
    script_->textData = "\x60\x03" "ABCDEFGH";
    ASSERT_FALSE(meta_->GetProgramStationName(0, name).IsError());
    EXPECT_EQ(name, u"ABC");
    // Without a character set there is nothing to convert the bytes with, so the call fails and
    // the name keeps its last value.
    script_->charset = 0;
    EXPECT_EQ(meta_->GetProgramStationName(0, name).GetErrorCode(), 20);
    EXPECT_EQ(name, u"ABC");
}

TEST_F(ScriptedDiscTest, DurationsStopAtTheFirstFailingCell) {
    script_->cellCount = 3;
    script_->cellTicks = {90000 * 10, 90000, 90000};
    // The first cell answers, the second fails. The 10 seconds already added up are discarded and
    // the caller's 99 stays.
    script_->answers["AS_DashVR_GetProgramCellDuration"] = {0, -67008};
    int64_t duration = 99;
    EXPECT_EQ(meta_->GetProgramDuration(0, duration).GetErrorCode(), -67008);
    EXPECT_EQ(duration, 99);
    EXPECT_EQ(Scripted::CountOf("AS_GetErrorMessage"), 0u); // answered, not reported
    // The scripted answers are used up, so all three cells succeed now. Each cell is cut to whole
    // seconds towards zero before adding: -180,001 gives -2, 270,005 gives 3 and 179,999 gives 1,
    // in total 2. Adding the ticks first would give 270,003 and so 3.
    script_->cellTicks = {-90000 * 2 - 1, 90000 * 3 + 5, 179999};
    ASSERT_FALSE(meta_->GetProgramDuration(0, duration).IsError());
    EXPECT_EQ(duration, -2 + 3 + 1);
}

TEST_F(ScriptedDiscTest, WithoutAProjectEveryOperationAnswers19) {
    // The fixture's manager already has a project, so it is replaced by one that has only a device
    // selected. TearDown releases the new one.
    manager_->Release();
    manager_ = CreateAsVRManager();
    ASSERT_TRUE(manager_->UpdateDevice());
    ASSERT_TRUE(manager_->SelectDevice(1));
    meta_ = manager_->GetMetaDataController();
    script_->calls.clear();
    LString name;
    LDateTime time;
    int64_t duration = 0;
    uint64_t free = 5;
    EXPECT_EQ(meta_->SetCharSet(17).GetErrorCode(), 19);
    EXPECT_EQ(meta_->SetDiscName(LString(), LString()).GetErrorCode(), 19);
    EXPECT_EQ(meta_->GetProgramName(0, name).GetErrorCode(), 19);
    EXPECT_EQ(meta_->GetProgramStationName(0, name).GetErrorCode(), 19);
    EXPECT_EQ(meta_->GetProgramTime(0, time).GetErrorCode(), 19);
    EXPECT_EQ(meta_->GetProgramDuration(0, duration).GetErrorCode(), 19);
    EXPECT_EQ(meta_->SetDiscPictureFrame(1).GetErrorCode(), 19);
    EXPECT_EQ(meta_->SetVolumeName(LString(u"v")).GetErrorCode(), 19);
    EXPECT_EQ(manager_->GetMediaInfoForAppend()->GetDiskFreeSpace(free).GetErrorCode(), 19);
    // The failed call left the caller's value alone. The program count has no way to return an
    // error, so it answers 0 instead.
    EXPECT_EQ(free, 5u);
    EXPECT_EQ(manager_->GetMediaInfoForAppend()->GetProgramCount(), 0);
    // The missing project is noticed before any engine call, and the 19 is not reported either,
    // since a report would show up as AS_GetErrorMessage.
    EXPECT_TRUE(script_->calls.empty());
}

} // namespace
