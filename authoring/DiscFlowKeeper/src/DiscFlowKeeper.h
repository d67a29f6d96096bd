// The workflow facade over the controller manager, the observable and the state machine.
#pragma once

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"

#include "BurningStateObservable.h"
#include "CapacityInformation.h"
#include "CaptureFacades.h"
#include "ControllerManager.h"
#include "DashVRInfoFacade.h"
#include "EasyrunFacades.h"
#include "ImportFacades.h"
#include "ProjectManagementFacade.h"
#include "StateMachine.h"
#include "SubFacades.h"

#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

// Gathers the parts of the authoring workflow behind one interface and owns them for its whole
// life. The controller manager is a direct member, the observable is built over it, and the state
// machine and the facades are held by unique pointers. Facade getters lend out raw pointers to
// those parts, so a caller keeps no ownership and must drop the pointer before this object goes.
// The order of the data members is part of the design, because it fixes which part may still use
// which during destruction.
class DiscFlowKeeper final : public ILDiscFlowKeeper {
public:
    // OutOfMemoryException "DiscFlowKeeper::DiscFlowKeeper" when a part cannot be had; the controller
    // manager's and the state machine's own exceptions pass unchanged.
    explicit DiscFlowKeeper(PackageFactories factories = PackageFactories::Product());
    ~DiscFlowKeeper() override;

    void Release() override;
    void RemoveObserver(QelObserver* observer) override;
    void AddObserver(QelObserver* observer) override;
    void StartChoosingMedia() override;
    void EndChoosingMedia() override;
    void StartEditingMenu() override;
    void StartEditingMovie() override;
    void StartEditingStill() override;
    void PrepareAuthoring() override;
    void StartEasyrun() override;
    // Null when the member is empty; the same goes for the other getters that return the result of
    // get(). The caller must not delete what it receives.
    ILDiscScribe* GetDiscScribe() override { return m_discScribe.get(); }
    ::ILDashVRInfo* GetDashVRInfo() override { return m_dashVRInfo.get(); }
    ILEasyrun* GetEasyrun() override { return m_easyrun.get(); }
    ILPreviewer* GetPreviewer() override { return m_previewer.get(); }
    ILCamcorderIntake* GetCamcorderIntake() override { return m_camcorderIntake.get(); }
    ILContentsImporter* GetContentsImporter() override { return m_importer.get(); }
    ILProjectManagement* GetProjectManagement() override { return m_projects.get(); }
    ILLineInIntake* GetLineInIntake() override { return m_lineInIntake.get(); }
    ILCapacityInformation* GetCapacityInformation() override { return m_capacity.get(); }
    ILEffectKeeper& GetEffectKeeper() override;
    ILClipKeeper& GetClipKeeper() override;
    ILPhotoKeeper& GetPhotoKeeper() override;
    ILStyleKeeper& GetStyleKeeper() override;
    ILPageKeeper& GetPageKeeper() override;
    ILDvdStructManager& GetDvdStructManager() override;
    ILAssetItemManager& GetAssetItemManager() override;
    const LString& GetModuleVersion() override;
    bool HasPendingContent() override;
    bool GetStateFlag() override;
    // Has no effect: a call through the interface changes no state here.
    void Reserved() override {}
    bool NeedsSaving() override;
    void RequestStop() override;
    bool CanFinish() override;
    void BurnImageAgain() override;
    void EndBurning() override;
    void AskBurnOneMoreDisc() override;

    // Dereferences without a check, so it may be called only while m_stateMachine holds an object.
    StateMachine& GetStateMachine() { return *m_stateMachine; }
    ControllerManager& GetControllerManager() { return m_controllers; }

private:
    // Must stay the first data member. Members are built in declaration order and destroyed in
    // reverse, so the controllers exist before the observable takes its reference and outlive the
    // parts declared below.
    ControllerManager m_controllers;
    BurningStateObservable m_observable{m_controllers};
    // Placed before the facades, so on destruction the facades go first and the state machine
    // after them.
    std::unique_ptr<StateMachine> m_stateMachine;
    std::unique_ptr<CapacityInformation> m_capacity;
    std::unique_ptr<DiscScribeFacade> m_discScribe;
    std::unique_ptr<PreviewerFacade> m_previewer;
    std::unique_ptr<CamcorderIntakeFacade> m_camcorderIntake;
    std::unique_ptr<LineInIntakeFacade> m_lineInIntake;
    std::unique_ptr<Easyrun> m_easyrun;
    std::unique_ptr<DashVRInfo> m_dashVRInfo;
    std::unique_ptr<ContentsImporter> m_importer;
    std::unique_ptr<ProjectManagement> m_projects;
    LString m_moduleVersion;
    bool m_stopRequested = false;
};

} // namespace Velmora
