// IHdvDiscComposerMgr: the HD data-disc composer, which estimates and burns HD data discs.
#pragma once

#include "HdvDiscComposer/HdvDiscComposerExport.h"
#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILBurnerKeeper;
class ILDvdStructManager;
class ILPlanKeeper;

// The answer of ContinueBurning at the wrong time.
inline constexpr int32_t kHdvDiscComposerFail = static_cast<int32_t>(0x80004005u);

// Each burn and each estimate runs on a worker thread of its own, never both at once: starting one
// first stops the other and waits for its end. Results reach the observers only, on the worker thread,
// as LHdvDiscComposerBurnCommandResult (command 8500) and LHdvDiscComposerEstCommandResult (8501)
// records lent for the call; observers copy what they keep and must not call the manager back. Call
// the manager from one thread; the structure, the project manager and the drive manager must outlive
// the jobs that use them. Ended with Release, which stops a running job and waits for it.
class HDVDISCCOMPOSER_API IHdvDiscComposerMgr {
public:
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Starts a burn of the structure over as many discs as it needs. Always 0.
    virtual int32_t Burn(ILDvdStructManager& structure, ILPlanKeeper& project, bool overwriteAllowed,
                         int32_t unused) = 0;
    // Lets a burn that waits for the next disc go on (a true argument also allows overwriting that
    // disc); kHdvDiscComposerFail when no burn waits.
    virtual int32_t ContinueBurning(bool overwriteAllowed) = 0;
    // Stops a running burn and waits for its end; false when none runs.
    virtual bool CancelBurning() = 0;
    // Copies the burn record. Always true.
    virtual bool GetProgress(LHdvDiscComposerBurnCommandResult& record) = 0;
    // Starts an estimate: *mode 0 (or a null mode) asks for size, disc count and time, any other value
    // only for the capacity of the inserted medium. Always 0.
    virtual int32_t GetEstimationInfo(ILDvdStructManager& structure, const uint64_t* mode) = 0;
    // Stops a running estimate and waits for its end; false when none runs.
    virtual bool CancelEstimating() = 0;
    virtual ~IHdvDiscComposerMgr();
};

// A new manager over the drive manager, which is borrowed and must outlive it; null when memory runs
// out. The caller ends it with Release.
HDVDISCCOMPOSER_API IHdvDiscComposerMgr* CreateHdvDiscComposerMgr(ILBurnerKeeper& burnerKeeper);

} // namespace Velmora
