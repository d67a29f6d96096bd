// ILDiscFlowKeeper: the one door to the workflow core. Most operations post a workflow event to the
// core's event thread and return at once; the others hand out the sub-facades and the package managers
// the core owns, which stay the facade's. UI observers are called on the event thread with an
// LBurningCommandResult lent for that one notification. The order of the operations is binding.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

class ILDashVRInfo;
class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILCamcorderIntake;
class ILCapacityInformation;
class ILClipKeeper;
class ILContentsImporter;
class ILDiscScribe;
class ILDvdStructManager;
class ILEasyrun;
class ILEffectKeeper;
class ILLineInIntake;
class ILPageKeeper;
class ILPhotoKeeper;
class ILPreviewer;
class ILProjectManagement;
class ILStyleKeeper;
class LString;

class DISCFLOWKEEPER_API ILDiscFlowKeeper {
public:
    // Runs the stop protocol when RequestStop was not called, waits for the event thread, destroys the
    // facade.
    virtual void Release() = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void StartChoosingMedia() = 0;
    virtual void EndChoosingMedia() = 0;
    // Brings the menu tree up to date through the theme manager, then posts the menu edit.
    virtual void StartEditingMenu() = 0;
    virtual void StartEditingMovie() = 0;
    virtual void StartEditingStill() = 0;
    virtual void PrepareAuthoring() = 0;
    virtual void StartEasyrun() = 0;
    // The sub-facades, lent for the facade's lifetime; null while the sub-facade is not available.
    virtual ILDiscScribe* GetDiscScribe() = 0;
    // The DVD-VR writer's information interface (outside this namespace).
    virtual ::ILDashVRInfo* GetDashVRInfo() = 0;
    virtual ILEasyrun* GetEasyrun() = 0;
    virtual ILPreviewer* GetPreviewer() = 0;
    virtual ILCamcorderIntake* GetCamcorderIntake() = 0;
    virtual ILContentsImporter* GetContentsImporter() = 0;
    virtual ILProjectManagement* GetProjectManagement() = 0;
    virtual ILLineInIntake* GetLineInIntake() = 0;
    virtual ILCapacityInformation* GetCapacityInformation() = 0;
    // Package managers, created on first use; OutOfMemoryException with the getter's name when the
    // package cannot make one.
    virtual ILEffectKeeper& GetEffectKeeper() = 0;
    virtual ILClipKeeper& GetClipKeeper() = 0;
    virtual ILPhotoKeeper& GetPhotoKeeper() = 0;
    virtual ILStyleKeeper& GetStyleKeeper() = 0;
    virtual ILPageKeeper& GetPageKeeper() = 0;
    virtual ILDvdStructManager& GetDvdStructManager() = 0;
    virtual ILAssetItemManager& GetAssetItemManager() = 0;
    // The running program's file version.
    virtual const LString& GetModuleVersion() = 0;
    // Whether the structure will make a movie title, a still title or use photo content.
    virtual bool HasPendingContent() = 0;
    virtual bool GetStateFlag() = 0;
    virtual void Reserved() = 0;
    // Whether the structure holds content that was modified.
    virtual bool NeedsSaving() = 0;
    // No UI observer is called from here on; the event thread ends after the events queued so far.
    virtual void RequestStop() = 0;
    // True once the event thread has released its managers and the packages can finish.
    virtual bool CanFinish() = 0;
    virtual void BurnImageAgain() = 0;
    virtual void EndBurning() = 0;
    virtual void AskBurnOneMoreDisc() = 0;

protected:
    virtual ~ILDiscFlowKeeper();
};

// A new facade, owned by the caller (end it with Release); null when memory runs out. Exceptions of
// the construction pass to the caller.
DISCFLOWKEEPER_API ILDiscFlowKeeper* CreateDiscFlowKeeper();

} // namespace Velmora
