// The executor's construction and release, and the observers of the channel and the workflow.
#include "BuildRunner.h"

#include "AssetItem/ILAssetItemManager.h"
#include "BuildHost/BuildHostRecords.h"
#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "RecDiscScribe/LBurningCommandResult.h"

#include <new>

namespace Velmora {

ILBuildRunner::~ILBuildRunner() = default;

void ServerToExecutorObserver::update(QelObservable&, void* record) {
    const auto* received = static_cast<const LReceivedData*>(record);
    if (received == nullptr || received->GetData().empty() || m_executor == nullptr) {
        return;
    }
    m_executor->Execute(received->GetPtr(), received->GetData().size());
}

void DiscFlowKeeperObserver::update(QelObservable&, void* record) {
    const auto* result = static_cast<const LBurningCommandResult*>(record);
    if (result == nullptr || m_executor == nullptr) {
        return;
    }
    const CoreResultTranslation translation = TranslateCoreResult(*result, m_source, m_executor->CancelAsked());
    if (translation.burnImageAgain) {
        m_executor->BurnImageAgain();
    }
    if (translation.record) {
        m_executor->DiscFlowKeeperNotice(*translation.record);
    }
}

BuildRunner::BuildRunner(ILCrossProcessLink* link, const char16_t* channel, ILDiscFlowKeeper* facade,
                         std::unique_ptr<HostWindow> host, RequestExecutor::WriterFactory makeWriter,
                         RequestExecutor::CatalogueSource catalogue)
    : m_link(link), m_facade(facade), m_host(std::move(host)) {
    m_executor = new RequestExecutor(m_link.get(), m_facade, m_writerObserver, *m_host, std::move(makeWriter),
                                     std::move(catalogue));
    if (m_link) {
        m_link->Open(0, channel, kBuildHostChannelCapacity);
        m_link->AddObserver(&m_serverObserver);
    }
    if (m_facade != nullptr) {
        m_facade->AddObserver(&m_facadeObserver);
    }
}

BuildRunner::~BuildRunner() {
    delete m_executor;
}

int BuildRunner::Release() {
    if (m_link) {
        m_link->RemoveObserver(&m_serverObserver);
        m_link->Close();
        m_link.reset();
    }
    if (m_facade != nullptr) {
        m_facade->RemoveObserver(&m_facadeObserver);
    }
    m_executor->WaitForNoUpdateRunning();
    if (m_facade != nullptr) {
        m_facade->RequestStop();
        m_facade->Release();
        m_facade = nullptr;
    }
    delete this;
    return 0;
}

void BuildRunner::CancelAuthoring() {
    m_executor->Cancel(false);
}

void BuildRunner::setDllStatus(int status) {
    m_executor->SetDllStatus(status);
}

ILBuildRunner* CreateBuildRunner(HWND& hostWindow) {
    try {
        return new BuildRunner(CreateCommunicator(), kBuildHostChannelName, CreateDiscFlowKeeper(),
                               MakeRuntimeHostWindow(hostWindow), [] { return CreateRecDiscScribeManager(); },
                               []() -> ILAssetItemManager& { return *GetAssetItemManager(); });
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
