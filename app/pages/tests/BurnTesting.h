// A workflow facade for the burn page's and the burn dialogs' tests: it writes down what it is asked
// (its writer, automatic mode and previewer too), answers as told and reports to its observers from
// a thread of its own, as the core's event thread does.
#pragma once

#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "DiscFlowKeeper/ILPreviewer.h"
#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "PageStubs.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "UiDriver/TestDriver.h"

#include <gtest/gtest.h>
#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"

#include "CoreKit/LString.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::BurnTesting {

// The calls made, in order, from any thread.
class CallLog {
public:
    // The text is taken by value and moved in under the lock, so callers on different threads end
    // up in the order in which they got the mutex.
    void Add(std::string call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Hands out a copy made under the lock, so a test can walk or compare the list while another
    // thread goes on adding to it.
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }
    // Compares whole entries, arguments included: after "StartAuthoring 1 0" a count of
    // "StartAuthoring" is 0, and only the full text counts 1.
    size_t Count(const std::string& call) const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), call));
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.clear();
    }

private:
    // Mutable because the const readers above have to lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// Booleans are written as 1 and 0 so that the expected entries in tests stay short and exact.
inline std::string Flag(bool value) {
    return value ? "1" : "0";
}

// Keeps a reference to a log it does not own, so the log has to outlive it. The public fields are
// the answers a test sets beforehand; the methods that give orders write an entry, the plain
// queries do not.
class RecordingScribe final : public ILDiscScribe {
public:
    explicit RecordingScribe(CallLog& log) : m_log(log) {}
    // The entry carries both flags in parameter order: overwrite without fitting to the disc reads
    // "StartAuthoring 1 0".
    void StartAuthoring(bool overwrite, bool fitToDisc) override {
        m_log.Add("StartAuthoring " + Flag(overwrite) + " " + Flag(fitToDisc));
    }
    void AbortAuthoring() override { m_log.Add("AbortAuthoring"); }
    void RequestEject() override { m_log.Add("RequestEject"); }
    void CheckStartAuthoring() override { m_log.Add("CheckStartAuthoring"); }
    // A filled `drives` wins over `driveCount`: with two writers listed the answer is 2 even while
    // driveCount still holds its default of 1.
    uint32_t GetDriveCount() override { return drives.empty() ? driveCount : static_cast<uint32_t>(drives.size()); }
    // With no writers listed the index is ignored and each index gets the same
    // `selectedInformation`, so a test with one writer need not build a list.
    LDriveInformation GetDriveInformation(uint32_t index) override {
        if (drives.empty()) {
            return selectedInformation;
        }
        // The index is unsigned, so a caller passing -1 arrives here as a huge number and ends in
        // the exception as well, rather than reading outside the vector.
        if (index >= drives.size()) {
            throw std::out_of_range("no such writer");
        }
        return drives[index];
    }
    void GetDriveList(LDriveInformationList&, bool) override {}
    // The list is handed over even when `drivesRead` is false, so a test can pair a failed reading
    // with whatever entries it likes.
    bool GetDrivesWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list, bool) override {
        list = drivesWithoutMedia;
        return drivesRead;
    }
    // The request is written down before the index is checked. With two writers, SelectDrive(5)
    // leaves the entry "SelectDrive 5" while the selection stays where it was; with no writers
    // listed the selection does not move at all.
    void SelectDrive(uint32_t index) override {
        m_log.Add("SelectDrive " + std::to_string(index));
        if (!drives.empty() && index < drives.size()) {
            selectedDrive = static_cast<int32_t>(index);
        }
    }
    int32_t GetSelectedDriveIndex() override { return selectedDrive; }
    bool ReservedFalse() override { return false; }
    int32_t ReservedOne() override { return 1; }
    int32_t GetMaxWriteSpeed() override { return 5540; }

    uint32_t driveCount = 1;
    // Read back by GetSelectedDriveIndex. A test may set it directly, and no range check is made
    // against `drives` then.
    int32_t selectedDrive = 0;
    // The writers listed, when the test names them (else `driveCount` of `selectedInformation`); a
    // choice among them is kept.
    std::vector<LDriveInformation> drives;
    LDriveInformationWithoutMediaInfoList drivesWithoutMedia;
    // The answer of GetDrivesWithoutMediaInfo; set it to false to play a failed reading of the
    // writers.
    bool drivesRead = true;
    LDriveInformation selectedInformation;

private:
    CallLog& m_log;
};

// Has no log: a test looks at `burningMode` afterwards to see what was chosen. What is not
// overridden here is left to the stub it derives from.
class RecordingEasyrunSettings final : public Stubs::StubILEasyrunSettings {
public:
    int32_t GetBurningMode() override { return burningMode; }
    // Keeps whatever mode it is given, but the answer tells whether the mode is 2, not whether it
    // was stored: SetBurningMode(1) stores 1 and returns false.
    bool SetBurningMode(int32_t mode) override {
        burningMode = mode;
        return mode == 2;
    }
    const LString& GetMenuTitle() override { return menuTitle; }
    int32_t burningMode = 1;
    LString menuTitle;
};

// Shares its log with the other doubles of the facade, so the order of calls across them can be
// checked in one list. The estimates and sizes are fixed answers that leave no entry.
class RecordingEasyrun final : public ILEasyrun {
public:
    explicit RecordingEasyrun(CallLog& log) : m_log(log) {}
    void StartFromCamcorder(bool overwrite, bool force) override {
        m_log.Add("StartFromCamcorder " + Flag(overwrite) + " " + Flag(force));
    }
    // The prefix tells this apart from the scribe's entry "AbortAuthoring", since both write to
    // the same log and Count matches whole entries.
    void AbortAuthoring() override { m_log.Add("Easyrun AbortAuthoring"); }
    // Four values follow the name in parameter order: overwriting, 30 minutes, timed and not
    // forced reads "StartFromAnalog 1 30 1 0".
    void StartFromAnalog(bool overwrite, int32_t minutes, bool timed, bool force) override {
        m_log.Add("StartFromAnalog " + Flag(overwrite) + " " + std::to_string(minutes) + " " + Flag(timed) +
                  " " + Flag(force));
    }
    void StartFromFiles(bool overwrite) override { m_log.Add("StartFromFiles " + Flag(overwrite)); }
    // Sources are neither kept nor written down, which is why the sizes and the time below stay at
    // 0 whatever was added.
    void AddSources(const LVideoSourceList&) override {}
    void ClearSources() override {}
    void StartFromSources(bool overwrite) override { m_log.Add("StartFromSources " + Flag(overwrite)); }
    uint64_t GetSourcesTotalSize() override { return 0; }
    uint64_t GetSourcesContentsSize() override { return 0; }
    uint32_t EstimateTime() override { return 0; }
    bool IsSourcesBitRateSufficient() override { return true; }
    void SwitchToDvdVr(bool overwrite, bool force) override {
        m_log.Add("SwitchToDvdVr " + Flag(overwrite) + " " + Flag(force));
    }
    ILEasyrunSettings* GetSettings() override { return settings; }
    int32_t SendCamcorderError() override {
        m_log.Add("SendCamcorderError");
        return 0;
    }
    int32_t CamLinkOperation11() override { return 0; }
    bool ReleaseDrives() override { return true; }
    void SwitchToDvdDriveController() override {}
    void StartHdDataDisc(bool overwrite, bool force) override {
        m_log.Add("StartHdDataDisc " + Flag(overwrite) + " " + Flag(force));
    }
    void EndHdDataDisc() override { m_log.Add("EndHdDataDisc"); }
    // The entry holds the yes or no alone; the number given first is not recorded, so a test
    // cannot tell two questions apart by it.
    void HdDataDiscAnswer(int32_t, bool yes) override { m_log.Add("HdDataDiscAnswer " + Flag(yes)); }
    int32_t ClearErrorOnDevice() override {
        m_log.Add("ClearErrorOnDevice");
        return 0;
    }

    // Null until somebody points it at a settings object, as the facade's constructor does. It is
    // not owned.
    ILEasyrunSettings* settings = nullptr;

private:
    CallLog& m_log;
};

// A preview player that writes down what it is told (on the window's thread).
class RecordingPlayer : public ILDvdPreviewPlayer {
public:
    void Release() override {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    // A null handle is recorded as "no window", so a test can see the player being detached before
    // its window goes, as well as which window it had last.
    void SetWindowHandle(HWND handle) override {
        calls.push_back(handle ? "window" : "no window");
        window = handle;
    }
    void Play() override { calls.push_back("play"); }
    void Stop() override { calls.push_back("stop"); }
    void Pause() override { calls.push_back("pause"); }
    void TopMenu() override { calls.push_back("top menu"); }
    void Menu() override { calls.push_back("menu"); }
    void Up() override { calls.push_back("up"); }
    void Down() override { calls.push_back("down"); }
    void Left() override { calls.push_back("left"); }
    void Right() override { calls.push_back("right"); }
    void Enter() override { calls.push_back("enter"); }
    void Next() override { calls.push_back("next"); }
    void Previous() override { calls.push_back("previous"); }
    void SwitchSubtitle() override { calls.push_back("subtitle"); }
    void SwitchAudio() override { calls.push_back("audio"); }
    // Coordinates are joined by a comma without a space, as in "move 12,34"; the click below uses
    // the same form.
    void MouseMove(uint32_t x, uint32_t y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseClick(uint32_t x, uint32_t y) override {
        calls.push_back("click " + std::to_string(x) + "," + std::to_string(y));
    }
    void RefreshWindow() override { calls.push_back("refresh"); }
    void Idle() override { calls.push_back("idle"); }

    // Matches whole entries, so "menu" does not count "top menu", and a move or click is found by
    // its exact coordinates.
    size_t Count(const std::string& call) const {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }

    // A plain vector without a mutex, unlike CallLog, so calls and checks have to stay on one
    // thread.
    std::vector<std::string> calls;
    HWND window;
};

// Gives the code under test a player chosen by the test and lets the test decide, through
// `onStop`, what a stop sets off.
class RecordingPreviewer final : public ILPreviewer {
public:
    explicit RecordingPreviewer(CallLog& log) : m_log(log) {}
    void StartPreview() override { m_log.Add("StartPreview"); }
    void Reserved() override {}
    ILDvdPreviewPlayer* GetPreviewPlayer() override { return player; }
    // The stop is logged first, then `onStop` runs inside the call. Whatever it reports has
    // therefore arrived before the caller gets its answer, which is true in every case.
    bool StopPreview() override {
        m_log.Add("StopPreview");
        if (onStop) {
            onStop();
        }
        return true;
    }
    // Not owned and null at first, so a test that previews has to set it and keep the player alive
    // while it is in use.
    ILDvdPreviewPlayer* player = nullptr;
    std::function<void()> onStop; // what the workflow reports of the stop

private:
    CallLog& m_log;
};

// The amounts that decide whether a recording fits are public fields; the rest are constants, so
// results depend on what the test sets.
class RecordingCapacity final : public ILCapacityInformation {
public:
    uint64_t GetFreeSpace() override { return freeBytes; }
    // The ull suffix matters: 100 << 30 is 107374182400, too much for a 32-bit int to hold.
    uint64_t GetTotalSpace() override { return 100ull << 30; }
    uint64_t GetContentsSize() override { return contentsBytes; }
    // Follows `largeDisc`, so the capacity and IsLargeDisc cannot contradict each other.
    uint64_t GetDiscCapacity() override { return largeDisc ? 8500000000ull : 4700000000ull; }
    bool IsBitRateSufficient() override { return true; }
    int32_t GetMovieBitRate() override { return 8000000; }
    bool IsLargeDisc() override { return largeDisc; }
    // By default as much is free as there is in all, so lack of space arises only when a test
    // lowers it.
    uint64_t freeBytes = 100ull << 30;
    uint64_t contentsBytes = 0;
    bool largeDisc = false;
};

// The facade; the dialogs and pages never release it (the stage of a program would).
class RecordingFacade final : public ILDiscFlowKeeper, public QelObservable {
public:
    // A stopped preview is reported aborted, as the workflow does.
    RecordingFacade() : scribe(log), easyrun(log), previewer(log) {
        // Done in the constructor's body, when `settings` already exists although it is declared
        // after `easyrun`. The pointer aims into this object, as does the captured this below, so
        // a facade must stay where it was built.
        easyrun.settings = &settings;
        // The report goes through the two-argument use of the longer Report, with event, error,
        // progress and the rest at 0. As Report waits for its thread, StopPreview returns after
        // the observers have heard of the abort.
        previewer.onStop = [this] { Report(2, COMMAND_RESULT_ABORTED); };
    }

    // Frees nothing, as the facade belongs to the test; the entry lets a test check whether a
    // release was asked for.
    void Release() override { log.Add("Release"); }
    // Logged as well as carried out, so a test can check that a page or dialog takes itself off
    // the list as often as it put itself on.
    void RemoveObserver(QelObserver* observer) override {
        log.Add("RemoveObserver");
        removeObserver(observer);
    }
    void AddObserver(QelObserver* observer) override {
        log.Add("AddObserver");
        addObserver(observer);
    }
    void StartChoosingMedia() override {}
    void EndChoosingMedia() override {}
    void StartEditingMenu() override {}
    void StartEditingMovie() override {}
    void StartEditingStill() override {}
    void PrepareAuthoring() override { log.Add("PrepareAuthoring"); }
    void StartEasyrun() override {}
    // The getters hand out addresses of members, valid as long as the facade is. Those for
    // services without a double here answer null.
    ILDiscScribe* GetDiscScribe() override { return &scribe; }
    ::ILDashVRInfo* GetDashVRInfo() override { return nullptr; }
    ILEasyrun* GetEasyrun() override { return &easyrun; }
    ILPreviewer* GetPreviewer() override { return &previewer; }
    ILCamcorderIntake* GetCamcorderIntake() override { return nullptr; }
    ILContentsImporter* GetContentsImporter() override { return nullptr; }
    ILProjectManagement* GetProjectManagement() override { return nullptr; }
    ILLineInIntake* GetLineInIntake() override { return nullptr; }
    ILCapacityInformation* GetCapacityInformation() override { return &capacity; }
    // This getter and the six after it return references and so cannot answer null; they throw
    // instead, which makes a test that strays into them fail with a message naming the part.
    ILEffectKeeper& GetEffectKeeper() override { throw std::logic_error("no effect keeper"); }
    ILClipKeeper& GetClipKeeper() override { throw std::logic_error("no clip keeper"); }
    ILPhotoKeeper& GetPhotoKeeper() override { throw std::logic_error("no photo keeper"); }
    ILStyleKeeper& GetStyleKeeper() override { throw std::logic_error("no style keeper"); }
    ILPageKeeper& GetPageKeeper() override { throw std::logic_error("no page keeper"); }
    ILDvdStructManager& GetDvdStructManager() override { throw std::logic_error("no structure"); }
    ILAssetItemManager& GetAssetItemManager() override { throw std::logic_error("no catalogue"); }
    const LString& GetModuleVersion() override { return m_version; }
    // Follows a public field that starts as true, so a test has to clear it to play an empty
    // project.
    bool HasPendingContent() override { return hasContents; }
    bool GetStateFlag() override { return true; }
    void Reserved() override {}
    bool NeedsSaving() override { return false; }
    void RequestStop() override {}
    bool CanFinish() override { return true; }
    void BurnImageAgain() override { log.Add("BurnImageAgain"); }
    void EndBurning() override { log.Add("EndBurning"); }
    void AskBurnOneMoreDisc() override { log.Add("AskBurnOneMoreDisc"); }

    // Reports `result` to the observers from a thread of its own, and waits until they were told.
    void Report(LCommandResult& result) {
        // Capturing by reference is sound because the thread is joined before this method returns,
        // so `result` and the facade outlive it.
        std::thread notifier([&] {
            setChanged();
            // Observers get a pointer to the caller's object. It is good until they return; one
            // that wants to handle the report later on the window's thread has to copy what it
            // needs.
            notifyObservers(&result);
        });
        // The calling thread stands still here and handles no messages. An observer that waited
        // for that thread would never come back, and neither would this call.
        notifier.join();
    }
    // A workflow report: command `command`, kind `kind`, event, error, progress, step and seconds left.
    void Report(int command, LCommandResultId kind, int event = 0, int error = 0, uint32_t progress = 0,
                int step = 0, int secondsLeft = 0, int64_t size = 0) {
        // The command is a plain number for the test's convenience and is cast here. A report such
        // as Report(2, COMMAND_RESULT_ABORTED) leaves the numeric details at 0.
        LBurningCommandResult result{LCommandId(command)};
        result.SetResult(kind);
        result.SetEventId(event);
        result.SetError(ERROR_CODE(error));
        result.SetProgress(progress);
        result.SetStep(step);
        result.SetRemainingTime(secondsLeft);
        result.SetSize(size);
        Report(result);
    }

    // A report of command `command` whose progress details are `words`.
    void ReportDetails(int command, LCommandResultId kind,
                       const LBurningCommandResult::ProgressDetails& words) {
        // Sets no more than the kind and the details; the other values stay as the result's
        // constructor leaves them.
        LBurningCommandResult result{LCommandId(command)};
        result.SetResult(kind);
        result.SetProgressDetails(words);
        Report(result);
    }

    // Declared before the doubles on purpose: members are built in this order, so the log exists
    // when the doubles take their reference to it, and it is destroyed after them.
    CallLog log;
    RecordingScribe scribe;
    RecordingEasyrun easyrun;
    RecordingEasyrunSettings settings;
    RecordingPreviewer previewer;
    RecordingCapacity capacity;
    // What HasPendingContent answers.
    bool hasContents = true;

private:
    LString m_version{u"2.4.00.00000"};
};

// A writer of that vendor and product holding a blank disc.
inline LDriveInformation BlankWriter(const char16_t* vendor, const char16_t* product, const char16_t* letter) {
    LMediaInfo blank;
    // Ready and blank together describe a disc that can be written at once; a test wanting another
    // state has to build its own LMediaInfo.
    blank.state = LMediaInfo::MEDIA_READY;
    blank.isBlank = true;
    return LDriveInformation(0, letter, vendor, product, u"1.00", blank, true);
}

// The burning SDK's "Disc image file" as the workflow lists it.
inline LDriveInformation ImageFileWriter() {
    // Built like a real writer with a blank disc, so code that singles it out has just the vendor,
    // product and letter to go by.
    return BlankWriter(u"VELMORA", u"DISC-IMAGE", u"Z:");
}

// A test on the scripted driver with the program's resource module current (its strings, templates and
// pictures, as the program's start makes it) and a parent window for the dialogs and stages.
class ModuleTest : public testing::Test {
protected:
    // The default parent is 700 by 500 pixels at (20, 20); a derived fixture passes another
    // rectangle when its dialog needs one.
    explicit ModuleTest(CRect parent = CRect(20, 20, 720, 520)) : m_parentRect(parent) {}
    void SetUp() override {
        // A failed ASSERT leaves SetUp, and gtest then skips the test's body, so no test runs
        // without driver, module or parent.
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // MFC's own lookups and those of TResource are set separately, so the module is made
        // current in both, and before any window is made from its resources.
        AfxSetResourceHandle(m_module);
        TResource::PushResource(m_module);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, m_parentRect.left,
                                      m_parentRect.top, m_parentRect.Width(), m_parentRect.Height(), HWND(),
                                      HMENU()));
    }
    void TearDown() override {
        // The steps of SetUp in reverse: the window goes while its resources are still loaded,
        // then both lookups let go of the module, and after that it is freed.
        m_parent.DestroyWindow();
        TResource::PopResource();
        AfxSetResourceHandle(nullptr);
        AfxFreeLibrary(m_module);
        // Drops the temporary CWnd objects that MFC makes for bare handles. A program does this
        // when idle, but a test has no such moment, and leftovers would carry handles into the
        // next test.
        CWnd::DeleteTempMap();
    }

    // The first member, so it is built before the parent window object and destroyed after it.
    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    CWnd m_parent;
    CRect m_parentRect;
};

} // namespace Velmora::BurnTesting
