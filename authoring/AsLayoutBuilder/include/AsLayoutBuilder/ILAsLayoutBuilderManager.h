// ILAsLayoutBuilderManager: the project generator: turns the current DVD structure into an engine
// project for a burn, a fit-to-disc burn, a quick or an elaborate preview.
#pragma once

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/AsLayoutBuilderExport.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AsLayoutBuilder/ILAsLayoutBuilderObservable.h"
#include "AsLayoutBuilder/ILAsProjectSession.h"
#include "AsLayoutBuilder/LGenerationResult.h"

#include <cstdint>
#include <memory>

class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;

// The video bit rate the estimates without a bit rate of their own assume (bits per second).
inline constexpr int32_t ASLAYOUTBUILDER_ESTIMATE_BITRATE = 4000000;

// Made by CreateAsLayoutBuilderManager, ended with Release. A create opens a fresh project in the
// session, fills the stage estimates and starts one conversion thread, then returns; the thread's
// results reach the observers as LGenerationResult* (see ILAsLayoutBuilderObservable): one started
// result, progress results, then exactly one final result (completed with progress 100, aborted,
// or failed with an error code of AsLayoutBuilderCodes.h; 10006 carries the failed files). A create
// while a run goes on stops that run first (it reports aborted). After AbortConversion the manager
// starts no further run: a create still prepares a project but sends nothing.
// Creates, estimates and AbortConversion may be called from any thread; the estimates only while no
// run goes on. After a completed run the caller takes the session with its finished project by
// DetachAsProjectSession.
class ASLAYOUTBUILDER_API ILAsLayoutBuilderManager {
public:
    // Stops a running thread and waits for its end, then destroys the manager.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Mode 6003. Each create throws AuthorScriptProjectErrorException named after itself
    // ("AsLayoutBuilderManager::CreateDvdBurnProject" and so on) when no project can be prepared;
    // then no thread starts and nothing is sent.
    virtual void CreateDvdBurnProject(int32_t targetBitrate) = 0;
    // Mode 6003, with the fit-to-disc estimates.
    virtual void CreateSnugfitDvdBurnProject(int32_t targetBitrate) = 0;
    // Mode 6002 when the structure holds 100 or more media units plus twice its still lists, else 6001.
    virtual void CreateQuickPreviewProject(int32_t targetBitrate) = 0;
    // Mode 6001.
    virtual void CreateElaboratePreviewProject(int32_t targetBitrate) = 0;
    // The estimated seconds of a run of that kind (ASLAYOUTBUILDER_ESTIMATE_BITRATE, or the given
    // rate for the fit-to-disc burn).
    virtual uint32_t EstimateDvdBurnTime() = 0;
    virtual uint32_t EstimateSnugfitDvdBurnTime(int32_t targetBitrate) = 0;
    virtual uint32_t EstimateQuickPreviewTime() = 0;
    virtual uint32_t EstimateElaboratePreviewTime() = 0;
    // `size` plus 1000000000 (`first` is not used).
    virtual uint64_t AddBurnMargin(uint64_t first, uint64_t size) = 0;
    virtual uint64_t AddSnugfitBurnMargin(uint64_t first, uint64_t size) = 0;
    // Asks the running thread and its stages to stop; returns without waiting.
    virtual void AbortConversion() = 0;
    // The session (with the generated project); the manager holds none afterwards.
    virtual std::shared_ptr<ILAsProjectSession> DetachAsProjectSession() = 0;

protected:
    ILAsLayoutBuilderManager() = default;
    ILAsLayoutBuilderManager(const ILAsLayoutBuilderManager&) {}
    ILAsLayoutBuilderManager& operator=(const ILAsLayoutBuilderManager&) { return *this; }
    virtual ~ILAsLayoutBuilderManager();
};

// A new idle manager over the borrowed structure, media and effect managers, sharing `session`;
// null when memory cannot be had. The caller owns it and ends it with Release.
ASLAYOUTBUILDER_API ILAsLayoutBuilderManager* CreateAsLayoutBuilderManager(ILDvdStructManager& structManager,
                                                                          ILAssetItemManager& itemManager,
                                                                          ILEffectKeeper& effectKeeper,
                                                                          std::shared_ptr<ILAsProjectSession> session);

} // namespace Velmora
