// BurnThread: one burn of an HD data disc set, disc after disc; EstimationThread: the estimate of its
// size, disc count and time.
#pragma once

#include "BurnJob.h"
#include "BurnStructManager.h"
#include "HdvDiscComposerMgr.h"

#include <cstdint>

namespace Velmora {

class ILPlanKeeper;
class BurnDiscClipInfoList;

// The times of one burn's progress accounting (milliseconds, ticks of Os::GetTickCount).
struct BurnProgressBlock {
    uint64_t projectBytes = 0;
    uint64_t thumbnailEstimate = 0;
    uint64_t conversionEstimate = 0;
    uint64_t otherFilesEstimate = 0;
    uint64_t writingEstimate = 0;
    uint64_t estimateSum = 0;
    uint64_t thumbnailTime = 0;
    uint64_t conversionTime = 0;
    uint64_t otherFilesTime = 0;
    uint64_t writingTime = 0;
    uint32_t stageStart = 0;
    uint32_t discStart = 0;
    uint32_t firstDiscStart = 0;
    uint32_t discMeasuredTotal = 0;
    uint32_t writerRemain = 0;
    uint32_t lastTraceMark = 0;
    uint32_t highestDisc = 0;
    uint32_t highestTotal = 0;
};

// Made by the manager's Burn, started detached, deleted when run returns (which signals burn-idle).
// The record is written under the manager's burn lock; notifications are made holding it.
class BurnThread : public HdvDiscComposerJob, public BurnJob {
public:
    BurnThread(HdvDiscComposerMgr& manager, ILDvdStructManager& structure, ILPlanKeeper& project);
    ~BurnThread() override;

    void run() override;

    // One disc; true when it was written and accounted.
    bool Writing(uint32_t drive, uint64_t capacity, bool dvdVideoAllowed);
    bool IsAborted() const { return m_abort.IsActive(); }
    void Fail(int32_t code) override;
    void ResetDiscResult();
    bool IsWritable(uint32_t drive, uint64_t& capacity, bool& dvdVideoAllowed) override;
    bool IsSameSession(uint32_t drive);
    bool LockDrive(uint32_t drive);
    bool UnlockAndEject(uint32_t drive) override;
    // Accounts one progress report; true when an abort is under way.
    bool AccountProgress(uint32_t stage, uint32_t value, bool notify);
    void SetWriterRemainTime(uint32_t milliseconds) override;

    bool IsAbortRequested() const override { return IsAborted(); }
    void UpdateProgress(uint32_t stage, uint32_t value, bool notify) override { AccountProgress(stage, value, notify); }

private:
    // The burn itself; run() makes sure its end is reported.
    void burn();
    void notify();
    bool writeOtherFiles(uint32_t discIndex, uint64_t written, uint64_t discBytes, uint64_t project,
                         bool dvdVideoAllowed);

    HdvDiscComposerMgr& m_manager;
    ILPlanKeeper& m_project;
    BurnStructManager m_data;
    LSignalEvent& m_abort;
    LSignalEvent& m_continue;
    bool m_failed = false;
    int32_t m_lockError = 0;
    BurnProgressBlock m_progress;
};

// Made by the manager's GetEstimationInfo, started detached, deleted when run returns (which signals
// estimation-idle).
class EstimationThread : public HdvDiscComposerJob {
public:
    EstimationThread(HdvDiscComposerMgr& manager, ILDvdStructManager& structure, uint64_t mode);
    ~EstimationThread() override;
    void run() override;

private:
    HdvDiscComposerMgr& m_manager;
    uint64_t m_mode;
    LSignalEvent& m_abort;
    BurnStructManager m_data;
};

// The drive's description in the log.
void LogDriveInfo(ILBurnerKeeper& burnerKeeper, uint32_t drive);
// Sets up the disc's file limits (the sizes of the estimate and of the burn).
void SetDiscLimits(BurnStructManager& data);

} // namespace Velmora
