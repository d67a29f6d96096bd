// Test doubles of the composer's neighbours: a drive manager that knows no drive and a scripted
// project manager.
#pragma once

#include "ActionRunner/ILActionRunnerManager.h"
#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/LString.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "QelThread/QelObservable.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {

// Answers every query as for a drive letter that is not listed.
class NoDriveBurnerKeeper : public ILBurnerKeeper {
public:
    // Does nothing because the test fixture holds this object as a plain member; its lifetime ends
    // with the fixture.
    void Release() override {}
    void BeginDriveControl() override {}
    void EndDriveControl() override {}
    void ResetDriveControl() override {}
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void SetPollingInterval(uint32_t) override {}
    unsigned GetDriveCount(int) override { return 0; }
    // Leaves the caller's list as it is, which agrees with the drive count of 0.
    void GetDriveLetterIndexList(std::vector<uint32_t>&, int) override {}
    LDriveInformation GetDriveInformation(int) override { return {}; }
    int GetDriveState(int) override { return 4; }
    unsigned GetMaxSpeedToWrite(int) override { return 1385; }
    LMediaInfo GetMediaInformation(int) override { return {}; }
    unsigned EstimateFormatTime(int, int) override { return 0; }
    unsigned EstimateWriteTime(int, uint64_t) override { return 0; }
    unsigned EstimateFormatAndWriteTime(int, uint64_t, int) override { return 0; }
    uint64_t GetFolderSizeOnDisc(int, const LFolder&) override { return 0; }
    // The calls for tray, occupation, access, locks and StartWrite share this answer, while the
    // two format calls answer 1.
    int EjectAndWait(int) override { return 10001; }
    void Eject(int) override {}
    int CloseTrayAndWait(int) override { return 10001; }
    void CloseTray(int) override {}
    int OccupyDrive(int) override { return 10001; }
    int ReleaseDrive(int) override { return 10001; }
    int TakeExclusiveAccess(int) override { return 10001; }
    int ReleaseExclusiveAccess(int) override { return 10001; }
    int LockAutoInsert(int) override { return 10001; }
    int UnlockAutoInsert(int) override { return 10001; }
    int LockDrive(int) override { return 10001; }
    int UnlockDrive(int) override { return 10001; }
    int StartWrite(int, const LFolder&, const LString&, const LString&) override { return 10001; }
    int StartFormat(int, int) override { return 1; }
    int StartFormatAndWrite(int, int, const LFolder&, const LString&, const LString&) override { return 1; }
    void Abort(int) override {}
};

// What SaveHdvProject does: answer 0, throw the processor's exception, or queue (answer 1) and report
// the given kinds of the given command from a thread of its own (none: never report).
struct SaveScript {
    // With the default, an untouched script accepts the save and, having no reports, never
    // notifies anyone.
    enum Answer { Queue, Refuse, Throw } answer = Queue;
    // Sent in this order, one notification per entry, so a test can script a progress report
    // followed by the final kind.
    std::vector<std::pair<LCommandId, LCommandResultId>> reports;
};

// Records each save (media count and path) and plays its script. Operations the composer does not use
// answer 0 or nothing.
class ScriptedPlanKeeper : public ILPlanKeeper {
public:
    // Runners and structure are passed on as references, so the fixture creates them before this
    // object and lets them go after it.
    ScriptedPlanKeeper(ILActionRunnerManager& runners, ILDvdStructManager& structure)
        : ILPlanKeeper(runners, structure) {}
    ~ScriptedPlanKeeper() override;

    // Null, because observers are attached through AddObserver below, which uses this class's own
    // observable.
    ILCommandObservable* GetObservable() override { return nullptr; }
    // Empty because the fixture holds the keeper in a unique_ptr; a real deletion here would
    // destroy it twice.
    void Release() override {}
    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    int NewProject(const LString&) override { return 0; }
    int NewProjectKeepingName() override { return 0; }
    int LoadProject(const LString&) override { return 0; }
    int LoadProjectNoReset(const LString&, const LString&) override { return 0; }
    void CancelProjectImport() override {}
    int SaveProject(const LString&) override { return 0; }
    int SaveProjectAs(const LString&, const LString&) override { return 0; }
    int SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) override;
    // Takes the same path as SaveHdvProject, so both kinds of save land in the same list and
    // follow the same script.
    int SaveHdvDiscProject(ILHdDiscMediaInfoList& media, const LString& path) override {
        return SaveHdvProject(media, path);
    }
    int DeleteProject(unsigned) override { return 0; }
    bool QueryFlag() override { return false; }
    // Answers by reference, so the empty text has to be a member that lives as long as the keeper.
    const LString& GetProjectName() override { return m_empty; }
    const LString& GetProjectPath() override { return m_empty; }
    bool HasProjectPath() override { return false; }
    const int& GetDiscProjectCreatorType() override { return m_creatorType; }
    unsigned GetProjectFileCount() override { return 0; }
    LFile GetProjectFile(unsigned) override { return LFile(); }
    int OverwriteProjectFile(const LFile&) override { return 0; }

    // Read at the moment of each save, so a test sets it before the save that should follow it.
    SaveScript script;
    // One entry for each save, added before the script's answer is chosen, so refused and throwing
    // saves are listed too. There is no lock, so it should be read only when no save can be
    // running.
    std::vector<std::pair<unsigned, std::u16string>> saves;
    // Lets a test see whether an observer that was added has been removed again.
    unsigned CountObservers() const { return m_observable.countObservers(); }

private:
    class Observable : public QelObservable {
    public:
        // Called on the reporter thread, so observers are updated there and not on the thread that
        // asked for the save. The record is a local of the sending loop and is valid only during
        // the call; an observer has to copy what it needs.
        void Report(void* record) {
            setChanged();
            notifyObservers(record);
        }
    };
    Observable m_observable;
    // Uses m_observable while it runs. The destructor joins it in its body, before any member is
    // destroyed.
    std::thread m_reporter;
    LString m_empty;
    int32_t m_creatorType = 0;
};

} // namespace Velmora::Testing
