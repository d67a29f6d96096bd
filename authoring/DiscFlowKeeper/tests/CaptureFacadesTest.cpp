// The camcorder and analog capture sub-facades over scripted device managers: the capture format the
// settings choose, the checked start and its limit, the answers without a device, the recording starts
// against the schedule check, and the input list without the media platform's own inputs.
#include "CaptureFacades.h"
#include "DiscFlowKeeper.h"
#include "FlowTestSupport.h"
#include "RecordingFakes.h"

#include "COM/ComBase.h"
#include "DiscLayout/ILStructCutList.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LEditModeBitrateValueSetting.h"
#include "Utility/LHdvSourceTranscodeSetting.h"
#include "Utility/LUnique.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// A movie folder that holds `cuts` cuts; nothing else of it is asked.
struct CountedFolder : ILStructCutList {
    // The checked start compares this with zero once the project is full, so the cases set it
    // between starts.
    unsigned cuts = 0;
    unsigned GetCutCount() override { return cuts; }
// Expands to an override that throws, so a facade that begins to ask the folder for more than its
// cut count gets an exception instead of an invented answer. The commas in a parameter list sit
// inside parentheses, so a whole signature passes as one macro argument. Because of the override
// keyword, a line that no longer matches the interface fails to compile.
#define FLOWTEST_UNUSED(signature)                                                                           \
    signature override {                                                                                     \
        throw std::logic_error("not used");                                                                  \
    }
    FLOWTEST_UNUSED(void Accept(ILStructVisitor&))
    FLOWTEST_UNUSED(ILStructBase* GetParent())
    FLOWTEST_UNUSED(void SetSelected())
    FLOWTEST_UNUSED(void ClearSelected())
    FLOWTEST_UNUSED(bool IsSelected())
    FLOWTEST_UNUSED(void SetModified())
    FLOWTEST_UNUSED(void ClearModified())
    FLOWTEST_UNUSED(bool IsModified())
    FLOWTEST_UNUSED(bool IsSpareFlagSet())
    FLOWTEST_UNUSED(bool IsSameNode(const ILStructBase*))
    FLOWTEST_UNUSED(uintptr_t GetNodeId() const)
    FLOWTEST_UNUSED(int32_t GetSelectedCutCount())
    FLOWTEST_UNUSED(unsigned GetMaxCutCount())
    FLOWTEST_UNUSED(ILStructCut* GetStructCut(unsigned))
    FLOWTEST_UNUSED(unsigned GetCutListIndex())
    FLOWTEST_UNUSED(ILStructCut* GetThumbnailCut())
    FLOWTEST_UNUSED(unsigned GetThumbnailCutindex())
    FLOWTEST_UNUSED(void SetThumbnailCutindex(unsigned))
    FLOWTEST_UNUSED(void MakeStructCut())
    FLOWTEST_UNUSED(void MakeStructCutFromMedia(std::shared_ptr<ILAssetItem>, std::shared_ptr<ILAssetItem>,
                                                const LVideoSource&))
    FLOWTEST_UNUSED(void MakeStructCutNoLimit())
    FLOWTEST_UNUSED(void AddStructCut(ILStructCut*))
    FLOWTEST_UNUSED(void InsertStructCut(ILStructCut*, unsigned))
    FLOWTEST_UNUSED(void DeleteAllStructCuts())
    FLOWTEST_UNUSED(void DeleteStructCut(unsigned))
    FLOWTEST_UNUSED(ILStructCut* RemoveStructCut(unsigned))
    FLOWTEST_UNUSED(void EnsureCutOnMenu())
    FLOWTEST_UNUSED(void CombineStructCut(unsigned, unsigned))
    FLOWTEST_UNUSED(void DivideStructCut(unsigned, const LVideoTime&, bool, bool&))
    FLOWTEST_UNUSED(void InsertTitlerTransition(unsigned, ILStructTitlerTransitionUnit&))
    FLOWTEST_UNUSED(void SetCutListName(const LString&))
    FLOWTEST_UNUSED(const LString& GetCutListName())
    FLOWTEST_UNUSED(int32_t GetMenuCutCount())
    FLOWTEST_UNUSED(bool IsBilingual())
    FLOWTEST_UNUSED(bool GetAudioTraits(bool&, bool&))
    FLOWTEST_UNUSED(void SetAudioChannel(int32_t))
    FLOWTEST_UNUSED(int32_t GetAudioChannel())
    FLOWTEST_UNUSED(void SetExtraText(const LString&))
    FLOWTEST_UNUSED(const LString& GetExtraText())
    FLOWTEST_UNUSED(bool GetCombinableCutRange(unsigned, unsigned&))
#undef FLOWTEST_UNUSED
};

// The movie manager as far as the checked start asks it: the folder count and the selected folder.
struct FolderClips : FlowTest::FakeClips {
    using FakeClips::FakeClips;
    // With the default of one folder and no selection the project is far from full, so tests that
    // say nothing about folders get past the folder check. The selected folder is borrowed: the
    // test that sets the pointer owns the object.
    int32_t GetMovieFolderCount() override { return folders; }
    ILStructCutList* GetSelectedMovieFolder() override { return selected; }
    int32_t folders = 1;
    ILStructCutList* selected = nullptr;
};

// Creates the key before it writes the value. It returns void because a fatal gtest assertion can
// only be used in a void function; such a failure leaves this helper but not the calling test,
// which goes on.
void SetUserDword(const std::u16string& key, const std::u16string& name, uint32_t value) {
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    ASSERT_EQ(user.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(user.SetValue(key, name, Os::REG_DWORD, &value, sizeof value), Os::RegistryStatus::Success);
}

// Builds a real DiscFlowKeeper whose factories make scripted devices. The factories keep raw
// pointers to what they made, so a test can change a device's answers while the facade is using
// it. The fixture deletes none of these objects itself; it just releases the facade.
class CaptureFacades : public ::testing::Test {
protected:
    // The device pointers are null until the factories have run, and those run on the event
    // thread. Waiting for idle therefore comes before any test touches camcorder, analog or clips,
    // and the log is cleared last so that calls made while starting up don't count in a test's
    // expected list.
    void SetUp() override {
        PackageFactories factories = packages.Factories();
        factories.videoDevices = [this] { return camcorder = new FlowTest::ScriptedCamcorder(calls); };
        factories.analogDevices = [this] { return analog = new FlowTest::ScriptedAnalog(calls); };
        factories.clips = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&) {
            return clips = new FolderClips(packages.log, "clips", r, s);
        };
        facade = new DiscFlowKeeper(std::move(factories));
        Idle();
        calls.Clear();
    }
    void TearDown() override { facade->Release(); }
    // Events are handled on another thread, so a test waits here before it reads the transit log;
    // otherwise an event just posted could be missed, or a check that nothing was posted could
    // pass too early.
    void Idle() { facade->GetStateMachine().WaitUntilIdle(); }
    // The events of the transit log since `tail` was made.
    static std::vector<std::string> Transited(const FlowTest::LogTail& tail) {
        std::vector<std::string> events;
        for (const std::string& line : tail.Lines("OnEvent MainState")) {
            // Keeps the text from the last "Event(" to the end of the line, which turns a transit
            // line into, for example, "Event(402)". A matching line without that text would make
            // substr throw, because rfind then gives npos.
            events.push_back(line.substr(line.rfind("Event(")));
        }
        return events;
    }

    FlowTest::FakePackages packages;
    // Shared by the camcorder and the analog device alone; the movie manager writes to
    // packages.log. Lists compared with calls.Entries() thus hold device calls and nothing about
    // clips.
    FlowTest::CallLog calls;
    FlowTest::ScriptedCamcorder* camcorder = nullptr;
    FlowTest::ScriptedAnalog* analog = nullptr;
    FolderClips* clips = nullptr;
    DiscFlowKeeper* facade = nullptr;
};

TEST_F(CaptureFacades, TheCaptureFormatFollowsTheDeviceAndTheSettings) {
    // The 8000000 in the cases below is this user setting, picked by HIGH_QUALITY. A different
    // number here must be changed in the expected formats too.
    SetUserDword(u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General", u"DvdBitRateHigh", 8000000);
    // The rows fix the precedence of the flags. 0x01 gives format 5 with a bit rate if MPEG
    // capture is set, and otherwise 0x04 gives format 1. 0x04 also wins over 0x02, which alone
    // gives format 6. Format 6 carries a bit rate just when 0x20 is present and transcoding first
    // is set: 0x02 with that setting but without 0x20 still gives 0.
    struct Case {
        const char* what;
        uint32_t flags;
        bool mpegWhenEditing;
        bool preTranscode;
        std::string type; // empty: none is set
    } cases[] = {
        {"MPEG camcorder, MPEG capture", 0x01 | 0x04, true, false, "camcorder capture format 5 8000000"},
        {"MPEG camcorder, DV capture", 0x01 | 0x04, false, false, "camcorder capture format 1 0"},
        {"DV capture type", 0x04 | 0x02, false, true, "camcorder capture format 1 0"},
        {"HDV", 0x02, false, true, "camcorder capture format 6 0"},
        {"HDV stream transcoded first", 0x02 | 0x20, false, true, "camcorder capture format 6 8000000"},
        {"HDV stream transcoded later", 0x02 | 0x20, false, false, "camcorder capture format 6 0"},
        {"nothing it can capture", 0x08, false, false, ""},
    };
    ILCamcorderIntake& intake = *facade->GetCamcorderIntake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are written in each round, one way or the other, because they live outside
        // the fixture and would otherwise carry over from the previous case.
        c.mpegWhenEditing ? LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode()
                          : LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
        c.preTranscode ? LHdvSourceTranscodeSetting::SetPreTrancodeSetting()
                       : LHdvSourceTranscodeSetting::SetPostTranscodeSetting();
        camcorder->flags = c.flags;
        calls.Clear();
        const FlowTest::LogTail tail;
        EXPECT_TRUE(intake.StartCapture(LEditModeBitrateValueSetting::HIGH_QUALITY));
        Idle();
        const std::string folder =
            "camcorder capture folder " +
            FlowTest::Utf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath());
        // The comparison is exact, so it also fixes the order: folder, options, then the flags
        // that decide the format, and the start at the end. A device that matches no format gets
        // no format call, yet the capture is still started.
        Lines expected{folder, "camcorder capture options 0", "camcorder flags?"};
        if (!c.type.empty()) {
            expected.push_back(c.type);
        }
        expected.push_back("camcorder start manual capture");
        EXPECT_EQ(calls.Entries(), expected);
        // The manual start posts 402, while the checked start in the next test posts 401.
        EXPECT_EQ(Transited(tail), (Lines{"Event(402)"}));
    }
    // Kept after the loop because the scripted device goes on refusing to start from here.
    camcorder->starts = false;
    const FlowTest::LogTail tail;
    EXPECT_FALSE(intake.StartCapture(0));
    Idle();
    EXPECT_TRUE(Transited(tail).empty()) << "nothing is posted when the capture does not start";
}

TEST_F(CaptureFacades, TheCheckedStartSplitsRefusesAFullProjectAndPostsOnce) {
    ILCamcorderIntake& intake = *facade->GetCamcorderIntake();
    LCamcorderIntakeSetting::SetRecDateStop(true);
    camcorder->flags = 0x04;
    FlowTest::LogTail tail;
    // The options are a sum: 1 for the stop at a new recording date, which was switched on above,
    // and 2 for the split asked by the first argument, so 1 + 2 = 3. The cases below pass false
    // and get 1.
    EXPECT_EQ(intake.StartCaptureChecked(true, 0), 0);
    Idle();
    EXPECT_TRUE(calls.Has("camcorder capture options 3"));
    EXPECT_TRUE(calls.Has("camcorder start auto capture"));
    EXPECT_EQ(Transited(tail), (Lines{"Event(401)"}));

    // The refusal 420010 needs three things at once: twelve folders, a selected folder, and cuts
    // in it. Each of the next three rows takes one of them away and the start goes through. The
    // last two rows have a single folder and vary the start itself: the added flag 0x40 leads to a
    // scan, and a start that fails gives 10000.
    struct Case {
        const char* what;
        int32_t folders;
        unsigned cutsInSelected;
        bool hasSelection;
        uint32_t flags;
        bool starts;
        int32_t result;
        const char* start; // the start asked, or null
    } cases[] = {
        {"twelve folders, the selected one holds cuts", 12, 3, true, 0x04, true, 420010, nullptr},
        {"twelve folders, the selected one is empty", 12, 0, true, 0x04, true, 0,
         "camcorder start auto capture"},
        {"twelve folders, none selected", 12, 0, false, 0x04, true, 0, "camcorder start auto capture"},
        {"eleven folders", 11, 3, true, 0x04, true, 0, "camcorder start auto capture"},
        {"the second form of the start", 1, 0, true, 0x04 | 0x40, true, 0, "camcorder scan"},
        {"the start fails", 1, 0, true, 0x04, false, 10000, "camcorder start auto capture"},
    };
    // Declared outside the loop since the movie manager holds its address from one case to the
    // next.
    CountedFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clips->folders = c.folders;
        folder.cuts = c.cutsInSelected;
        clips->selected = c.hasSelection ? &folder : nullptr;
        camcorder->flags = c.flags;
        camcorder->starts = c.starts;
        camcorder->capturing = c.starts;
        calls.Clear();
        // A new tail drops the events of the previous case, so the list below belongs to this
        // start alone.
        tail = FlowTest::LogTail();
        EXPECT_EQ(intake.StartCaptureChecked(false, 0), c.result);
        Idle();
        // This holds for the refused case as well: the options reach the device before the folder
        // check can turn the start down.
        EXPECT_TRUE(calls.Has("camcorder capture options 1")) << "recording-date stop, not split";
        // For a case with no start both sides are false, and the short circuit keeps the null
        // pointer away from Has. For the others the named call must be in the log.
        EXPECT_EQ(c.start != nullptr && calls.Has(c.start), c.start != nullptr);
        EXPECT_EQ(Transited(tail), c.result == 0 ? Lines{"Event(401)"} : Lines{});
    }
    // The scripted device throws at the call named here. The checked start turns the exception
    // into 10000, the same code as a start that fails.
    camcorder->throwOn = "capture folder";
    EXPECT_EQ(intake.StartCaptureChecked(false, 0), 10000) << "a device that is not ready";
}

TEST_F(CaptureFacades, WithoutADeviceTheCamcorderAnswersZeroAndStopsNothing) {
    ILCamcorderIntake& intake = *facade->GetCamcorderIntake();
    // The scripted camcorder gives each query a different number, so a method wired to the wrong
    // device call shows up at once: GetDeviceValue12 must bring back the 12 of the tape query, not
    // the 11 of the mode query.
    EXPECT_EQ(intake.GetCamcorderMode(), 11);
    EXPECT_EQ(intake.GetDeviceValue12(), 12);
    EXPECT_EQ(intake.GetConnectionState(), 13);
    EXPECT_EQ(intake.GetDeviceValue10(), 10);
    EXPECT_EQ(intake.GetDeviceFlags(), 1u);
    EXPECT_TRUE(intake.IsDeviceReady());
    EXPECT_TRUE(intake.DeviceCommand14(7));
    // Pairs each numbered command with the name the scripted device logs for it. The table is used
    // twice, to issue the commands and to build the expected log, so both stay in the same order.
    const std::vector<std::pair<bool (ILCamcorderIntake::*)(), std::string>> commands = {
        {&ILCamcorderIntake::DeviceCommand15, "play"},
        {&ILCamcorderIntake::DeviceCommand16, "stop"},
        {&ILCamcorderIntake::DeviceCommand17, "pause"},
        {&ILCamcorderIntake::DeviceCommand18, "fast forward"},
        {&ILCamcorderIntake::DeviceCommand19, "rewind"},
        {&ILCamcorderIntake::DeviceCommand20, "frame forward"},
        {&ILCamcorderIntake::DeviceCommand21, "frame rewind"}};
    for (const auto& [command, name] : commands) {
        EXPECT_TRUE((intake.*command)()) << name;
    }
    intake.DeviceOperation7(5);
    Lines expected{"camcorder mode?",  "camcorder tape?",  "camcorder connection?", "camcorder state?",
                   "camcorder flags?", "camcorder ready?", "camcorder timecode"};
    for (const auto& [command, name] : commands) {
        expected.push_back("camcorder " + name);
    }
    expected.push_back("camcorder preview window 5");
    EXPECT_EQ(calls.Entries(), expected);

    FlowTest::LogTail tail;
    EXPECT_TRUE(intake.StopCapture());
    Idle();
    EXPECT_EQ(Transited(tail), (Lines{"Event(421)"}));

    camcorder->throwOn = "";
    // Checks that a throwing operation affects its own answer and no other. The four queries add
    // up to 11 + 12 + 13 + 10 = 46; with "tape?" throwing the sum must be 34, and with "play" or
    // "stop", which none of the four uses, it must stay 46.
    for (const char* operation : {"mode?", "tape?", "connection?", "state?", "flags?", "ready?", "play",
                                  "stop", "frame rewind", "stop capture", "capture folder"}) {
        camcorder->throwOn = operation;
        EXPECT_EQ(intake.GetCamcorderMode() + intake.GetDeviceValue12() + intake.GetConnectionState() +
                      intake.GetDeviceValue10(),
                  (camcorder->throwOn == "mode?" ? 0 : 11) + (camcorder->throwOn == "tape?" ? 0 : 12) +
                      (camcorder->throwOn == "connection?" ? 0 : 13) +
                      (camcorder->throwOn == "state?" ? 0 : 10))
            << operation;
    }
    camcorder->throwOn = "stop capture";
    // Opened before the failing calls so that the check at the end covers them all: neither the
    // failed stop nor the failed start may post an event.
    tail = FlowTest::LogTail();
    EXPECT_FALSE(intake.StopCapture());
    camcorder->throwOn = "timecode";
    EXPECT_FALSE(intake.DeviceCommand14(1));
    camcorder->throwOn = "flags?";
    EXPECT_EQ(intake.GetDeviceFlags(), 0u);
    camcorder->throwOn = "ready?";
    EXPECT_FALSE(intake.IsDeviceReady());
    camcorder->throwOn = "capture folder";
    EXPECT_FALSE(intake.StartCapture(0));
    camcorder->throwOn = "preview window";
    // The exception reaches the caller here, unlike in the calls above, which turn it into false
    // or 0. SetPreviewWindow makes the same device call but answers false.
    EXPECT_THROW(intake.DeviceOperation7(1), IllegalStateException) << "passed on unchanged";
    Idle();
    EXPECT_TRUE(Transited(tail).empty());

    // Before the event thread has made the device manager.
    FlowTest::FakePackages other;
    // This manager's factories are not run, so the sub-facades over it find no device manager. The
    // answers differ by method: queries give 0 or false, the checked start gives its failure code
    // 10000, and the input list gives kNoDevice. AnalogOperation11 gives 0 here, where GetBitRates
    // reports kNoDevice.
    ControllerManager early(other.Factories());
    CamcorderIntakeFacade before(facade->GetStateMachine(), early);
    EXPECT_EQ(before.GetCamcorderMode(), 0);
    EXPECT_FALSE(before.StopCapture());
    EXPECT_EQ(before.StartCaptureChecked(false, 0), 10000);
    LineInIntakeFacade analogBefore(early);
    EXPECT_FALSE(analogBefore.IsReady());
    EXPECT_EQ(analogBefore.GetAnalogKind(), 0);
    EXPECT_EQ(analogBefore.AnalogValue20(), 0);
    std::vector<uint32_t> noRates;
    EXPECT_EQ(analogBefore.AnalogOperation11(noRates), 0);
    LStringArray names;
    EXPECT_EQ(analogBefore.GetInputNames(names), ILLineInIntake::kNoDevice);
}

TEST_F(CaptureFacades, RecordingsFollowTheScheduleCheckAndAForcedStartNeverOverridesAConflict) {
    ILLineInIntake& intake = *facade->GetLineInIntake();
    // A forced start gets past refusal 413001 alone; 413006, 413010 and 413011 end it before the
    // recording. Even when the forced recording starts, the caller still receives 413001, and a
    // failure of the recording itself replaces that code: check 413001 with start 413002 gives
    // 413002.
    struct Case {
        const char* what;
        int32_t minutes;
        int32_t check;
        bool force;
        int32_t startCode;
        int32_t result;
        bool records;
    } cases[] = {
        {"no limit given", -1, 0, false, 0, 0, true},
        {"a start that fails", 30, 0, false, 413002, 413002, true},
        {"a refused check", 30, 413001, false, 0, 413001, false},
        {"a refused check, forced", 30, 413001, true, 0, 413001, true},
        {"a refused check, forced, the start fails", 30, 413001, true, 413002, 413002, true},
        {"a reservation conflict, forced", 30, 413011, true, 0, 413011, false},
        {"refusal 413006, forced", 30, 413006, true, 0, 413006, false},
        {"refusal 413010, forced", 30, 413010, true, 0, 413010, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A limit of -1 means none was given, and the device is then asked for 120 minutes, both
        // in the check and in the recording.
        const std::string minutes = std::to_string(c.minutes == -1 ? 120 : c.minutes);
        analog->codes = {{"check reservation", c.check}, {"record", c.startCode}};
        calls.Clear();
        EXPECT_EQ(intake.StartRecording(c.minutes, 9, c.force), c.result);
        // Readiness comes first, then the bit rates for the second argument, then the schedule
        // check. The recording is logged after them if the check lets it through.
        Lines expected{"analog ready?", "analog bit rates at 9", "analog check reservation " + minutes};
        if (c.records) {
            expected.push_back("analog record " + minutes);
        }
        EXPECT_EQ(calls.Entries(), expected);
    }
    // Force concerns the schedule check and nothing before it, so this start ends with the code of
    // the bit rate call although it is forced.
    analog->codes = {{"bit rates at", 413020}};
    calls.Clear();
    EXPECT_EQ(intake.StartRecording(30, 1, true), 413020);
    EXPECT_FALSE(calls.Has("analog check reservation 30")) << "settings that cannot be applied end the start";

    analog->ready = false;
    calls.Clear();
    EXPECT_EQ(intake.StartRecording(30, 1, true), 413000);
    EXPECT_EQ(intake.AnalogOperation7(1), 413000);
    int32_t system = 0;
    EXPECT_EQ(intake.AnalogOperation8(&system), 413000);
    EXPECT_EQ(intake.AnalogOperation16(), 413000);
    EXPECT_EQ(intake.SelectInput(0), 413000);
    LStringArray names;
    EXPECT_EQ(intake.GetInputNames(names), 413000);
    // Six operations were tried and each may ask for readiness once, which makes six equal lines
    // and no other call.
    EXPECT_EQ(calls.Entries(), Lines(6, "analog ready?")) << "nothing but readiness is asked of it";

    analog->ready = true;
    // Each scripted code is a different number, so the checks below show that the device's own
    // code comes back unchanged from the right call, and that the video system arrives through the
    // out parameter even though the code is not zero.
    analog->codes = {
        {"video window 4", 40}, {"video system", 50}, {"stop recording", 60}, {"available bit rates", 3}};
    analog->videoSystem = 2;
    EXPECT_EQ(intake.AnalogOperation7(4), 40);
    EXPECT_EQ(intake.AnalogOperation8(&system), 50);
    EXPECT_EQ(system, 2);
    EXPECT_EQ(intake.AnalogOperation16(), 60);
    std::vector<uint32_t> rates;
    EXPECT_EQ(intake.AnalogOperation11(rates), 3);
    EXPECT_EQ(rates, std::vector<uint32_t>{6000000});
    EXPECT_EQ(intake.AnalogValue20(), 0);
    // Kinds 1 and 3 pass through as they are, while 4 is answered with 0, the same as no kind at
    // all.
    for (const auto& [kind, answer] :
         std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 3}, {0, 0}, {4, 0}}) {
        analog->codes = {{"kind?", kind}};
        EXPECT_EQ(intake.GetAnalogKind(), answer) << kind;
    }
}

TEST_F(CaptureFacades, WithoutLiveTvThePlatformIsNotAskedAndEveryInputIsListed) {
    int asked = 0;
    // The callback stands in for the platform and counts its own calls. The answer -1 below means
    // that the platform was not consulted, as opposed to 0, which means that no inputs were
    // counted.
    LineInIntakeFacade intake(facade->GetControllerManager(), [&asked](LStringArray&) { return ++asked; });
    analog->inputs = {u"Composite", u"q.WIRE", u"S-Video"};
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(intake.CountPlatformInputs(), -1);
        LStringArray names;
        EXPECT_EQ(intake.GetInputNames(names), 0);
        ASSERT_EQ(names.GetCount(), 3u);
        EXPECT_EQ(FlowTest::Utf8(names.GetString(1)), "q.WIRE");
    }
    EXPECT_EQ(asked, 0) << "the media platform is never loaded";
    analog->codes = {{"select", 0}};
    calls.Clear();
    intake.SelectInput(2);
    // Nothing was filtered from the list, so position 2 in it is also input 2 of the device.
    EXPECT_TRUE(calls.Has("analog select 2"));
}

TEST_F(CaptureFacades, WithLiveTvThePlatformsInputsAreLeftOutOfTheList) {
    // These machine keys give the platform an installed path and a channel data state of 1, which
    // makes the sub-facade ask it for inputs. They are written before that sub-facade is built.
    // The environment variable must be set, since a std::string cannot be made from a null
    // pointer.
    TestSupport::WriteFileBytes(
        std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
        "REGEDIT4\n\n[Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0]\n"
        "\"InstalledPath\"=\"/opt/wyra\"\n\n"
        "[Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice]\n"
        "\"ChannelDataState\"=dword:00000001\n\n");
    int asked = 0;
    int32_t apartment = -1;
    LineInIntakeFacade intake(facade->GetControllerManager(), [&](LStringArray& names) {
        ++asked;
        apartment = CurrentApartmentKind();
        names.AddString(u"q.WIRE");
        names.AddString(u"TV Tuner");
        return 1;
    });
    // The spelling differs in case from what the callback adds, "Q.wire" against "q.WIRE" and "tv
    // tuner" against "TV Tuner", so the match has to ignore case for both to drop out.
    analog->inputs = {u"Composite", u"Q.wire", u"tv tuner", u"S-Video"};
    for (int call = 0; call < 2; ++call) {
        LStringArray names;
        EXPECT_EQ(intake.GetInputNames(names), 0);
        ASSERT_EQ(names.GetCount(), 2u);
        EXPECT_EQ(FlowTest::Utf8(names.GetString(0)), "Composite");
        EXPECT_EQ(FlowTest::Utf8(names.GetString(1)), "S-Video");
    }
    EXPECT_EQ(asked, 1) << "counted once";
    EXPECT_EQ(apartment, static_cast<int32_t>(COINIT_APARTMENTTHREADED))
        << "asked in an apartment of its own";
    calls.Clear();
    // Positions in the shortened list are translated back to device inputs: S-Video is at 1 in the
    // list but is input 3 of the device, and Composite is 0 in both. Position 7 lies beyond the
    // list and is handed on unchanged.
    intake.SelectInput(1);
    intake.SelectInput(0);
    intake.SelectInput(7);
    EXPECT_EQ(calls.With("analog select"), (Lines{"analog select 3", "analog select 0", "analog select 7"}));

    LineInIntakeFacade none(facade->GetControllerManager(), [](LStringArray&) { return 0; });
    EXPECT_EQ(none.CountPlatformInputs(), 0);
    LineInIntakeFacade failing(facade->GetControllerManager(),
                               [](LStringArray&) -> int32_t { throw std::runtime_error("COM error"); });
    EXPECT_EQ(failing.CountPlatformInputs(), 0) << "a failing platform counts nothing";
    EXPECT_EQ(LineInIntakeFacade(facade->GetControllerManager()).CountPlatformInputs(), 0)
        << "this build has no platform core";
}

// Neither device has the longer times throughout: at 7000000 the camcorder allows 90 against 60,
// at 3000000 it allows 120 against 180. One table therefore cannot be derived from the other by a
// fixed factor.
TEST_F(CaptureFacades, TheCaptureLengthsAreTheCamcordersAndTheAnalogTables) {
    // Without a disc in the writing drive the disc is not a large one.
    EXPECT_EQ(facade->GetCamcorderIntake()->GetCaptureLength(7000000), 90);
    EXPECT_EQ(facade->GetLineInIntake()->GetCaptureLength(7000000), 60);
    EXPECT_EQ(facade->GetCamcorderIntake()->GetCaptureLength(3000000), 120);
    EXPECT_EQ(facade->GetLineInIntake()->GetCaptureLength(3000000), 180);
    EXPECT_TRUE(calls.Entries().empty()) << "neither device is asked";
}

} // namespace

TEST_F(CaptureFacades, ThePagesSeeTheCamcordersKindModeAndTimeCode) {
    ILCamcorderIntake& intake = *facade->GetCamcorderIntake();
    // The kind comes from the device mode: 3 and 5 give 1, while 2, 4 and 6 give 2. The mode comes
    // from the media state: 2, no cassette, gives 1, and anything else here gives 2, including a
    // state not known yet. Without a ready device both are 0, whatever the other two values say.
    const struct {
        const char* what;
        bool ready;
        int32_t deviceMode, mediaState;
        int32_t kind, mode;
    } cases[] = {
        {"no camcorder", false, 3, 1, 0, 0},
        {"VCR mode, a cassette", true, 3, 1, 1, 2},
        {"VCR mode, the cassette not known yet", true, 3, 0, 1, 2},
        {"VCR mode, no cassette", true, 3, 2, 1, 1},
        {"another tape mode", true, 5, 1, 1, 2},
        {"camera mode 2", true, 2, 1, 2, 2},
        {"camera mode 4", true, 4, 2, 2, 1},
        {"camera mode 6", true, 6, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camcorder->ready = c.ready;
        camcorder->deviceMode = c.deviceMode;
        camcorder->mediaState = c.mediaState;
        EXPECT_EQ(intake.HasDevice(), c.ready);
        EXPECT_EQ(intake.GetDeviceKind(), c.kind);
        EXPECT_EQ(intake.GetDeviceMode(), c.mode);
    }
    // The last case left the device mode at 6, and this answer is still 11, so the transport state
    // is a separate query.
    EXPECT_EQ(intake.GetTransportState(), 11) << "the device's transport state";

    camcorder->ready = true;
    // One of 0x01, 0x02 or 0x04 is enough for condition 0. The bits 0x10 and 0x20 don't decide it:
    // 0x04 with 0x10 gives 0, but 0x08 with 0x10 gives 1.
    for (const auto& [flags, condition] : std::vector<std::pair<uint32_t, int32_t>>{
             {0x01, 0}, {0x02 | 0x20, 0}, {0x04 | 0x10, 0}, {0x08 | 0x10, 1}, {0, 1}}) {
        camcorder->flags = flags;
        EXPECT_EQ(intake.GetCaptureCondition(), condition) << flags;
    }
    // The flags are still 0 from the last pair, which gave 1 with a ready device, so readiness
    // must be looked at before the flags.
    camcorder->ready = false;
    EXPECT_EQ(intake.GetCaptureCondition(), 0) << "nothing forbids capturing without a camcorder";

    // On failure the caller's text has to stay as it was; on success the device's text arrives
    // whole, leading space included.
    LString text(u"unchanged");
    camcorder->timecode = LString(u" 00:00:03");
    EXPECT_FALSE(intake.GetTimeCodeText(text));
    EXPECT_EQ(text, LString(u"unchanged"));
    camcorder->ready = true;
    EXPECT_TRUE(intake.GetTimeCodeText(text));
    EXPECT_EQ(text, LString(u" 00:00:03"));
    camcorder->throwOn = "timecode";
    EXPECT_FALSE(intake.GetTimeCodeText(text));
    camcorder->throwOn.clear();

    calls.Clear();
    EXPECT_TRUE(intake.SetPreviewWindow(HWND(5u)));
    // A null window is passed on to the device as 0 and not dropped.
    EXPECT_TRUE(intake.SetPreviewWindow(HWND()));
    EXPECT_EQ(calls.Entries(), (Lines{"camcorder preview window 5", "camcorder preview window 0"}));
    camcorder->throwOn = "preview window";
    EXPECT_FALSE(intake.SetPreviewWindow(HWND(6u))) << "the exception stays in the sub-facade";

    // Before the event thread has made the device manager.
    FlowTest::FakePackages other;
    ControllerManager early(other.Factories());
    CamcorderIntakeFacade before(facade->GetStateMachine(), early);
    EXPECT_FALSE(before.HasDevice());
    EXPECT_EQ(before.GetDeviceKind(), 0);
    EXPECT_FALSE(before.SetPreviewWindow(HWND(5u)));
    EXPECT_FALSE(before.GetTimeCodeText(text));
}

TEST_F(CaptureFacades, ThePagesNamesOfTheAnalogOperations) {
    ILLineInIntake& intake = *facade->GetLineInIntake();
    analog->videoBitRate = 4000000;
    EXPECT_TRUE(intake.HasDeviceManager());
    std::vector<uint32_t> rates;
    // The bit rate query, the preview window and the stop must reach the same device calls as the
    // numbered operations, which the log entries below confirm.
    calls.Clear();
    EXPECT_EQ(intake.GetBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{4000000}));
    EXPECT_EQ(intake.SetPreviewWindow(HWND(7u)), 0);
    EXPECT_EQ(intake.StopCapture(), 0);
    EXPECT_TRUE(calls.Has("analog available bit rates"));
    EXPECT_TRUE(calls.Has("analog video window 7"));
    EXPECT_TRUE(calls.Has("analog stop recording"));
    analog->ready = false;
    EXPECT_EQ(intake.SetPreviewWindow(HWND(7u)), ILLineInIntake::kNoDevice);
    EXPECT_EQ(intake.StopCapture(), ILLineInIntake::kNoDevice);

    FlowTest::FakePackages other;
    ControllerManager early(other.Factories());
    LineInIntakeFacade before(early);
    EXPECT_FALSE(before.HasDeviceManager());
    // The list still holds 4000000 from the device above, and it must be empty for the last check
    // to mean anything.
    rates.clear();
    EXPECT_EQ(before.GetBitRates(rates), ILLineInIntake::kNoDevice) << "a failure, not an empty list";
    EXPECT_TRUE(rates.empty());
}
