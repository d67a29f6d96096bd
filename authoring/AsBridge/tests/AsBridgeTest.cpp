// The bridge base: engine start and stop, the error value, string records, projects and their record.
#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsDevice.h"
#include "AsBridge/LAsStringRecord.h"
#include "BridgeTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using Velmora::LString;

using namespace BridgeTest;

// Runs the bridge against the engine double and checks the error value returned, the engine calls
// recorded and the lines in the suite's log. The Bridge fixture records the calls and stops the
// engine after each test, but leaves starting it to the test. LAsBasicFunction remembers one
// created project, which Quit closes if it is still recorded, and closing a project deletes its
// object. The tests of the error value and of the string records need no running engine.
TEST_F(Bridge, InitTwiceCallsTheEngineOnce) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    const std::vector<std::string> expected{"AS_Init", "AS_SetAlertProc", "AS_SetLogFile"};
    // The whole list is compared, so any call made by the second Init would show up as an extra
    // entry.
    EXPECT_EQ(Calls(), expected);
    std::u16string folder;
    ASSERT_TRUE(Velmora::Os::GetPrivateFolder(folder));
    EXPECT_TRUE(std::filesystem::exists(Velmora::Os::Utf16ToUtf8(folder) + "rlqaslog.txt"));
}

TEST_F(Bridge, AFailingInitStillSetsTheEngineLog) {
    // The error is used up by the Init that follows: the later one succeeds although nothing
    // clears the injection in between.
    Hooks::InjectError("AS_Init", 5, 1);
    const LAsError result = LAsBasicFunction::Init(u"Reelcraft");
    EXPECT_EQ(result.GetErrorNum(), 5);
    // The alert procedure is set only after a successful start, whereas the log file is set either
    // way.
    EXPECT_FALSE(Called("AS_SetAlertProc"));
    EXPECT_TRUE(Called("AS_SetLogFile"));
    std::u16string folder;
    ASSERT_TRUE(Velmora::Os::GetPrivateFolder(folder));
    EXPECT_TRUE(std::filesystem::exists(Velmora::Os::Utf16ToUtf8(folder) + "rlqaslog.txt"));
    EXPECT_NE(SuiteLog().find("AuthorScript Error! 5, description is"), std::string::npos);
    // The flag stayed clear: the next Init starts the engine.
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    EXPECT_TRUE(Called("AS_Init"));
}

// The engine log has a fixed name: one that another user planted there (tests run as root, so a file
// can be given away), or a link in its place, is neither written nor followed.
TEST_F(Bridge, APlantedEngineLogIsNeitherWrittenNorFollowed) {
    std::u16string folder;
    ASSERT_TRUE(Velmora::Os::GetPrivateFolder(folder));
    const std::string log = Velmora::Os::Utf16ToUtf8(folder) + "rlqaslog.txt";
    TestSupport::WriteFileBytes(log, "theirs");
    ASSERT_EQ(chown(log.c_str(), 12345, 12345), 0);
    // With mode 0666 the permissions would not refuse a write, so the unchanged bytes below have
    // to come from another check.
    ASSERT_EQ(chmod(log.c_str(), 0666), 0);
    // A log file that cannot be used does not make Init fail; the engine starts without it.
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    EXPECT_EQ(TestSupport::ReadFileBytes(log), "theirs");
    // The engine must be stopped here, because an Init while it runs makes no engine calls and the
    // link below would go untested.
    ASSERT_FALSE(LAsBasicFunction::Quit().IsError());

    const std::string victim = TestSupport::MakeScratchFolder("elsewhere") + "/victim";
    TestSupport::WriteFileBytes(victim, "keep");
    // symlink fails if the path already exists, so the planted file has to go first.
    ASSERT_EQ(std::remove(log.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    EXPECT_EQ(TestSupport::ReadFileBytes(victim), "keep");
}

TEST_F(Bridge, QuitClosesTheRecordedProjectWithCleanUp) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    LAsProject* project = nullptr;
    ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
    ASSERT_NE(project, nullptr);
    // Drops the calls made by Init and CreateProject, so the list compared below holds those of
    // Quit alone.
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(LAsBasicFunction::Quit().IsError());
    const std::vector<std::string> expected{"AS_Project_Cleanup", "AS_Project_Close", "AS_Quit"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_NE(SuiteLog().find("AuthorSctipt Quit called without closing project."), std::string::npos);
    // Quit while stopped does nothing.
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(LAsBasicFunction::Quit().IsError());
    EXPECT_TRUE(Calls().empty());
}

// There is a single record, and closing a project clears it without comparing the two. Closing the
// first therefore drops the entry for the second, Quit sends AS_Quit alone, and no warning is
// logged.
TEST_F(Bridge, DestroyingAnyProjectClearsTheRecord) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    LAsProject* first = nullptr;
    LAsProject* second = nullptr;
    ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &first).IsError());
    ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &second).IsError());
    EXPECT_FALSE(first->Close(false).IsError()); // the record names the second one
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(LAsBasicFunction::Quit().IsError());
    const std::vector<std::string> expected{"AS_Quit"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(SuiteLog().find("Quit called without closing"), std::string::npos);
    EXPECT_TRUE(second->Close(false).IsError()); // the engine is gone; the object is deleted all the same
}

TEST_F(Bridge, CloseWithAFailingCleanUpReturnsItsErrorAndStillCloses) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    LAsProject* project = nullptr;
    ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
    // Close deletes the wrapper and its handle with it, so the handle is copied beforehand to ask
    // the engine about the project afterwards.
    AS_Project handle{};
    std::memcpy(&handle, project->GetCImpl(), sizeof handle);
    Hooks::InjectError("AS_Project_Cleanup", 9, 1);
    EXPECT_EQ(project->Close(true).GetErrorNum(), 9);
    int32_t kind = 0;
    // The invalid handle shows that the engine closed the project even though the clean-up before
    // it failed.
    EXPECT_EQ(AS_Project_GetType(&handle, &kind), AS_ERR_INVALID_HANDLE);
}

TEST_F(Bridge, AStaleHandleGivesACodeAndChangesNothing) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    LAsProject* project = nullptr;
    ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_2, LAsProject::TV_PAL, &project).IsError());
    ASSERT_EQ(AS_Project_Close(static_cast<const AS_Project*>(project->GetCImpl()), 0), AS_OK); // behind its back
    // Both variables start with values other than the project's TYPE_2 and TV_PAL, so a write by
    // the failing getters would be noticed.
    LAsProject::Type type = LAsProject::TYPE_1;
    LAsProject::TV tv = LAsProject::TV_NTSC;
    EXPECT_EQ(project->GetType(type).GetErrorNum(), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(project->GetTV(tv).GetErrorNum(), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(type, LAsProject::TYPE_1);
    EXPECT_EQ(tv, LAsProject::TV_NTSC);
    EXPECT_EQ(project->Close(true).GetErrorNum(), AS_ERR_INVALID_HANDLE);
}

TEST(LAsErrorValue, CancelledCodeAndItsLogLines) {
    // The log may already hold such lines, so the checks compare against this starting count
    // rather than an absolute number.
    const size_t before = Count(SuiteLog(), "AuthorScript Error! 48,");
    LAsError cancelled(48); // constructing logs nothing
    const LAsError copy(cancelled);
    EXPECT_TRUE(copy.IsError());
    // IsError is true for any code but 0, while IsError2 leaves out the cancelled code: 48 gives
    // false here and 7 gives true below.
    EXPECT_FALSE(copy.IsError2());
    EXPECT_TRUE(copy.IsCancelled());
    EXPECT_EQ(copy.GetVelmoraError(), 340000u);
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 48,"), before);
    LAsError target;
    target = cancelled;
    target = AS_Error(48);
    // Each of the two assignments of code 48 logs one line, whether the source is an LAsError or
    // an AS_Error; the copy construction above logged none.
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 48,"), before + 2);
    target = AS_Error(0);
    EXPECT_FALSE(target.IsError());
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 48,"), before + 2);
    const LAsError failure(7);
    EXPECT_TRUE(failure.IsError2());
    EXPECT_FALSE(failure.IsCancelled());
}

TEST(StringRecords, OutputsConvertByTheirKind) {
    struct Case {
        int32_t kind;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {AS_STRING_UTF8, "Caf\xC3\xA9 \xE2\x82\xAC", u"Caf\u00E9 \u20AC"},
        {AS_STRING_ANSI, "Caf\xE9", u"Caf\u00E9"}, // the default code page is WINDOWS-1252
        {7, "text", u""},
    };
    for (const Case& c : cases) {
        // The buffer starts zeroed, so the bytes copied in are followed by a terminator without
        // one being written.
        LAsStringOut out(kAsMessageLength);
        out.Get()->kind = c.kind;
        std::memcpy(out.Get()->text, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(out.Convert().Text(), c.expected) << c.kind;
    }
    // The 4 units take 8 bytes and fill the buffer completely, so Convert has to stop at the
    // capacity.
    LAsStringOut wide(4);
    std::memcpy(wide.Get()->text, u"abcd", 8); // no terminator: the text ends with the buffer
    EXPECT_EQ(wide.Convert().Text(), u"abcd");
    LAsStringIn in(LString(u"Reel"));
    EXPECT_EQ(in.Get()->kind, AS_STRING_UTF16);
    // Four characters and the terminator: lengths in this record count units, not bytes.
    EXPECT_EQ(in.Get()->length, 5u);
}

TEST_F(Bridge, EngineOutputsOfEveryKindConvert) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    for (int32_t kind : {1, 2, 3, 9}) {
        Hooks::SetOutputStringKind(kind);
        LString name(u"unchanged");
        ASSERT_FALSE(LAsBasicFunction::GetLanguageName(1, name).IsError());
        // An unknown kind is not an error: the call succeeds and the output is overwritten with an
        // empty string.
        EXPECT_EQ(name.Text(), kind == 9 ? u"" : u"French") << kind;
    }
    Hooks::SetOutputStringKind(0);
    LString name(u"unchanged");
    EXPECT_TRUE(LAsBasicFunction::GetLanguageName(99, name).IsError());
    // A failing call, by contrast, leaves the caller's string as it was.
    EXPECT_EQ(name.Text(), u"unchanged");
}

TEST_F(Bridge, TypeAndTvTranslations) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    struct Case {
        LAsProject::Type type;
        LAsProject::TV tv;
        int32_t engineKind, engineTv;
        LAsProject::Type typeBack;
        LAsProject::TV tvBack;
    };
    // TYPE_1 and TYPE_DEFAULT both become engine kind 1, so reading back gives TYPE_DEFAULT for
    // either. Values outside the enums fall back as well: type 9 becomes kind 1, and TV 5 becomes
    // 1, which is NTSC.
    const Case cases[] = {
        {LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, 1, 1, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC},
        {LAsProject::TYPE_1, LAsProject::TV_PAL, 1, 2, LAsProject::TYPE_DEFAULT, LAsProject::TV_PAL},
        {LAsProject::TYPE_2, LAsProject::TV_NTSC, 2, 1, LAsProject::TYPE_2, LAsProject::TV_NTSC},
        {LAsProject::TYPE_3, static_cast<LAsProject::TV>(5), 3, 1, LAsProject::TYPE_3, LAsProject::TV_NTSC},
        {static_cast<LAsProject::Type>(9), LAsProject::TV_PAL, 1, 2, LAsProject::TYPE_DEFAULT, LAsProject::TV_PAL},
    };
    for (const Case& c : cases) {
        LAsProject* project = nullptr;
        ASSERT_FALSE(LAsBasicFunction::CreateProject(workFolder, c.type, c.tv, &project).IsError());
        int32_t kind = 0, tv = 0;
        ASSERT_EQ(AS_Project_GetType(static_cast<const AS_Project*>(project->GetCImpl()), &kind), AS_OK);
        ASSERT_EQ(AS_Project_GetTV(static_cast<const AS_Project*>(project->GetCImpl()), &tv), AS_OK);
        EXPECT_EQ(kind, c.engineKind);
        EXPECT_EQ(tv, c.engineTv);
        LAsProject::Type type = static_cast<LAsProject::Type>(-1);
        LAsProject::TV system = static_cast<LAsProject::TV>(-1);
        ASSERT_FALSE(project->GetType(type).IsError());
        ASSERT_FALSE(project->GetTV(system).IsError());
        EXPECT_EQ(type, c.typeBack);
        EXPECT_EQ(system, c.tvBack);
        // The fixture knows nothing of this project, so each round closes its own; that also
        // clears the record before the next one.
        project->Close(false);
    }
}

TEST_F(Bridge, FailuresChangeNothing) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    // This address is only compared and must not be dereferenced. Being neither null nor a real
    // object, it shows that a failing call assigns nothing at all, not even null.
    LAsProject* untouched = reinterpret_cast<LAsProject*>(0x1234);
    LAsProject* project = untouched;
    const LAsError missing = LAsBasicFunction::CreateProject(LString(workFolder.Text() + u"/missing"),
                                                             LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project);
    EXPECT_EQ(missing.GetErrorNum(), AS_ERR_FOLDER_NOT_FOUND);
    EXPECT_EQ(project, untouched);
    EXPECT_NE(SuiteLog().find("AuthorScript Error! 8, description is The folder cannot be found. . Thank you."),
              std::string::npos);
    LAsDevice* device = nullptr;
    // No device has been set up in this test, so even index 0 is out of range.
    EXPECT_EQ(LAsBasicFunction::SelectDevice(0, &device).GetErrorNum(), AS_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(device, nullptr);
    unsigned short major = 0, minor = 0;
    EXPECT_FALSE(LAsBasicFunction::GetVersion(major, minor).IsError());
    EXPECT_EQ(major, 1);
    LAsProject* opened = untouched;
    // Nothing was saved into the folder, so there is no project to open.
    EXPECT_TRUE(LAsBasicFunction::OpenProject(workFolder, u"project", &opened).IsError());
    EXPECT_EQ(opened, untouched);
}

TEST_F(Bridge, ASavedProjectOpensAgainWithoutBecomingTheRecordedOne) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    LAsProject* project = nullptr;
    ASSERT_FALSE(
        LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_PAL, &project)
            .IsError());
    ASSERT_FALSE(project->Save(workFolder, LString(u"project.xml"), 0).IsError());
    LAsProject* opened = nullptr;
    ASSERT_FALSE(LAsBasicFunction::OpenProject(workFolder, u"project.xml", &opened).IsError());
    ASSERT_NE(opened, nullptr);
    // Starts as NTSC, so the PAL found below must come from the saved project.
    LAsProject::TV system = LAsProject::TV_NTSC;
    ASSERT_FALSE(opened->GetTV(system).IsError());
    EXPECT_EQ(system, LAsProject::TV_PAL);
    // Quit closes the created project, which the record still names, and leaves the opened one.
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(LAsBasicFunction::Quit().IsError());
    const std::vector<std::string> expected{"AS_Project_Cleanup", "AS_Project_Close", "AS_Quit"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(opened->Close(false).IsError()); // the engine is gone; the object is deleted all the same
}

TEST_F(Bridge, TheAlertProcedureAnswers16) {
    // Before Init no alert procedure is registered, and the hook answers -1. Afterwards the answer
    // is 16 whatever the text, even an empty one.
    EXPECT_EQ(Hooks::RaiseAlert(u"Insert a disc"), -1);
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    EXPECT_EQ(Hooks::RaiseAlert(u"Insert a disc"), 16);
    EXPECT_EQ(Hooks::RaiseAlert(u""), 16);
}

TEST_F(Bridge, DevicesAreSelectedThroughTheEngine) {
    ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
    Hooks::SimulatedDevice drive;
    Hooks::SetDevices({drive});
    unsigned long count = 0;
    ASSERT_FALSE(LAsBasicFunction::GetDeviceCount(count).IsError());
    EXPECT_EQ(count, 1u);
    LAsDevice* device = nullptr;
    ASSERT_FALSE(LAsBasicFunction::SelectDevice(0, &device).IsError());
    ASSERT_NE(device, nullptr);
    // The device object belongs to the caller of SelectDevice.
    delete device;
    // The fixture's TearDown does not reset the simulated devices, so the test takes its drive
    // away itself.
    Hooks::SetDevices({});
}
