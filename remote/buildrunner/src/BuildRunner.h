// BuildRunner: the executor its host program holds: the channel's server side, the workflow facade,
// the observers of both and of the DVD-VR writer, and the request executor.
#pragma once

#include "BuildRunner/ILBuildRunner.h"

#include "CoreResultTranslation.h"
#include "HostWindow.h"
#include "RequestExecutor.h"

#include "QelThread/QelObserver.h"

#include <memory>

namespace Velmora {

class ILCrossProcessLink;
class ILDiscFlowKeeper;

// Hands every received request to the executor.
class ServerToExecutorObserver : public QelObserver {
public:
    explicit ServerToExecutorObserver(RequestExecutor*& executor) : m_executor(executor) {}
    void update(QelObservable& observable, void* record) override;

private:
    RequestExecutor*& m_executor;
};

// Translates the workflow's (or the DVD-VR writer's) results into notifications for the executor.
class DiscFlowKeeperObserver : public QelObserver {
public:
    DiscFlowKeeperObserver(RequestExecutor*& executor, ResultSource source) : m_executor(executor), m_source(source) {}
    void update(QelObservable& observable, void* record) override;

private:
    RequestExecutor*& m_executor;
    ResultSource m_source;
};

class BuildRunner : public ILBuildRunner {
public:
    // Takes `link` and `facade` (either may be null); opens the link as the server side of `channel`.
    BuildRunner(ILCrossProcessLink* link, const char16_t* channel, ILDiscFlowKeeper* facade,
                std::unique_ptr<HostWindow> host, RequestExecutor::WriterFactory makeWriter,
                RequestExecutor::CatalogueSource catalogue);

    int Release() override;
    void CancelAuthoring() override;
    void setDllStatus(int status) override;

protected:
    ~BuildRunner() override;

private:
    std::unique_ptr<ILCrossProcessLink> m_link;
    ILDiscFlowKeeper* m_facade;
    std::unique_ptr<HostWindow> m_host;
    RequestExecutor* m_executor = nullptr;
    ServerToExecutorObserver m_serverObserver{m_executor};
    DiscFlowKeeperObserver m_facadeObserver{m_executor, ResultSource::Facade};
    DiscFlowKeeperObserver m_writerObserver{m_executor, ResultSource::DvdVrWriter};
};

} // namespace Velmora
