#include "DiscFlowKeeper.h"

#include "DriveControllerWrapper.h"
#include "EventCatalogue.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileVersionInfo.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LUnique.h"

#include <new>
#include <utility>

namespace Velmora {

ILDiscFlowKeeper::~ILDiscFlowKeeper() = default;

DiscFlowKeeper::DiscFlowKeeper(PackageFactories factories) : m_controllers(std::move(factories)) {
    m_controllers.GetCamLink();
    LUnique::GetInstance();
    m_stateMachine = std::make_unique<StateMachine>(m_observable, m_controllers);
    m_discScribe = std::make_unique<DiscScribeFacade>(*m_stateMachine, m_controllers);
    m_previewer = std::make_unique<PreviewerFacade>(*m_stateMachine, m_controllers);
    m_capacity = std::make_unique<CapacityInformation>(m_controllers, *m_stateMachine);
    m_camcorderIntake = std::make_unique<CamcorderIntakeFacade>(*m_stateMachine, m_controllers);
    m_lineInIntake = std::make_unique<LineInIntakeFacade>(m_controllers);
    m_easyrun = std::make_unique<Easyrun>(*m_stateMachine, m_controllers, *m_capacity);
    m_dashVRInfo = std::make_unique<DashVRInfo>(*m_stateMachine, m_controllers);
    m_importer = std::make_unique<ContentsImporter>(*m_stateMachine, m_controllers);
    m_projects = std::make_unique<ProjectManagement>(*m_stateMachine, m_controllers);
}

DiscFlowKeeper::~DiscFlowKeeper() {
    m_stateMachine.reset();
    m_capacity.reset();
}

void DiscFlowKeeper::Release() {
    // A caller that did not stop the workflow would otherwise wait here for ever.
    if (!m_stopRequested) {
        RequestStop();
    }
    m_stateMachine->Join();
    delete this;
}

void DiscFlowKeeper::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

void DiscFlowKeeper::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }

void DiscFlowKeeper::StartChoosingMedia() { m_stateMachine->Post(WorkflowEvent::StartChoosingMedia, 0); }

void DiscFlowKeeper::EndChoosingMedia() { m_stateMachine->Post(WorkflowEvent::EndChoosingMedia, 0); }

void DiscFlowKeeper::StartEditingMenu() {
    m_controllers.GetStyleKeeper().GenerateDvdStructTree();
    m_stateMachine->Post(WorkflowEvent::EditMenu, 0);
}

void DiscFlowKeeper::StartEditingMovie() { m_stateMachine->Post(WorkflowEvent::EditMovie, 0); }

void DiscFlowKeeper::StartEditingStill() { m_stateMachine->Post(WorkflowEvent::EditStill, 0); }

void DiscFlowKeeper::PrepareAuthoring() { m_stateMachine->Post(WorkflowEvent::PrepareAuthoring, 0); }

void DiscFlowKeeper::StartEasyrun() { m_stateMachine->Post(WorkflowEvent::StartEasyrun, 0); }

ILEffectKeeper& DiscFlowKeeper::GetEffectKeeper() { return m_controllers.GetEffectKeeper(); }

ILClipKeeper& DiscFlowKeeper::GetClipKeeper() { return m_controllers.GetClipKeeper(); }

ILPhotoKeeper& DiscFlowKeeper::GetPhotoKeeper() { return m_controllers.GetPhotoKeeper(); }

ILStyleKeeper& DiscFlowKeeper::GetStyleKeeper() { return m_controllers.GetStyleKeeper(); }

ILPageKeeper& DiscFlowKeeper::GetPageKeeper() { return m_controllers.GetPageKeeper(); }

ILDvdStructManager& DiscFlowKeeper::GetDvdStructManager() { return m_controllers.GetDvdStructManager(); }

ILAssetItemManager& DiscFlowKeeper::GetAssetItemManager() { return m_controllers.GetAssetItemManager(); }

const LString& DiscFlowKeeper::GetModuleVersion() {
    m_moduleVersion = LFileVersionInfo::GetFileVersion(LString());
    return m_moduleVersion;
}

bool DiscFlowKeeper::HasPendingContent() {
    ILDvdStructManager& structure = m_controllers.GetDvdStructManager();
    return structure.WillCreateMovieTitle() || structure.WillCreateStillTitle() || structure.WillUsePhotoContent();
}

bool DiscFlowKeeper::GetStateFlag() { return m_stateMachine && m_stateMachine->GetStateFlag(); }

bool DiscFlowKeeper::NeedsSaving() {
    ILDvdStructManager& structure = m_controllers.GetDvdStructManager();
    return structure.HasContents() && structure.IsModified();
}

void DiscFlowKeeper::RequestStop() {
    m_stopRequested = true;
    m_discScribe->Disable();
    m_observable.removeObservers();
    m_stateMachine->Post(WorkflowEvent::Stop, 0);
    m_controllers.GetDriveControllerWrapper().StopDriveInformationUpdate();
}

bool DiscFlowKeeper::CanFinish() {
    if (!m_stateMachine->IsThreadFinished()) {
        return false;
    }
    return m_controllers.CanFinishProcess();
}

void DiscFlowKeeper::BurnImageAgain() { m_stateMachine->BurnImageAgain(); }

void DiscFlowKeeper::EndBurning() { m_stateMachine->EndBurning(); }

void DiscFlowKeeper::AskBurnOneMoreDisc() { m_stateMachine->AskBurnOneMoreDisc(); }

ILDiscFlowKeeper* CreateDiscFlowKeeper() { return new (std::nothrow) DiscFlowKeeper(); }

} // namespace Velmora
