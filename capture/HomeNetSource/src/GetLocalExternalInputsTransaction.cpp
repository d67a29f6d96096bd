// The search for the local live server and its content request.
#include "GetLocalExternalInputsTransaction.h"

#include "OrbelObjectsKeeper.h"
#include "OrbelServer.h"
#include "ProcessClockWait.h"
#include "TransactionLink.h"
#include "VcLibServerManager.h"

#include "HomeNetSource/LOrbelClientResult.h"
#include "HomeNetSource/OrbelNetworkException.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "QelThread/QelThread.h"
#include "os/Clock.h"
#include "os/Event.h"

#include <new>

namespace Velmora {
namespace {

// The single-instance marks of the two kinds, process-wide.
std::atomic<bool> g_serverNoticeMark{false};
std::atomic<bool> g_contentRequestMark{false};
std::atomic<int> g_runningTimeoutThreads{0};

// Content request events become the search's: 22, 23, 24 are 202, 203, 204.
constexpr int32_t kRelayOffset = 180;

} // namespace

// Waits for the end event until the deadline on the process clock; at the deadline it reports through the
// link, unless the wait was ended meanwhile or the transaction went. Deletes itself when it has run.
class CallBackForServerNotify::TimeoutThread final : public QelThread {
public:
    TimeoutThread(std::shared_ptr<TransactionLink> link, std::shared_ptr<Os::Event> end, uint64_t deadlineMs)
        : link_(std::move(link)), end_(std::move(end)), deadlineMs_(deadlineMs) {
        ++g_runningTimeoutThreads;
    }
    ~TimeoutThread() override { --g_runningTimeoutThreads; }

    void run() override {
        if (WaitOnProcessClock(*end_, deadlineMs_)) {
            return;
        }
        link_->Enter([](OrbelTransactionBase& transaction) {
            auto& search = static_cast<CallBackForServerNotify&>(transaction);
            if (!search.TimeoutWaitEnded()) {
                search.ReportTimeout();
            }
        });
    }

private:
    std::shared_ptr<TransactionLink> link_;
    std::shared_ptr<Os::Event> end_;
    uint64_t deadlineMs_;
};

CallBackForServerNotify::CallBackForServerNotify(IVcLibWrapper* adopter, uint32_t timeoutMs,
                                                 int32_t eventBase)
    : OrbelTransactionBase(adopter, eventBase, nullptr, nullptr),
      timeoutEnd_(std::make_shared<Os::Event>(Os::EventReset::Manual, false)), timeoutMs_(timeoutMs) {
    if (g_serverNoticeMark.load()) {
        throw InstantiationException("CallBackForServerNotify::CallBackForServerNotify");
    }
    VcLibServerManager* serverManager = adopter->GetServerManager();
    if (serverManager == nullptr) {
        throw OrbelNetworkException("CallBackForServerNotify::CallBackForServerNotify");
    }
    g_serverNoticeMark.store(true);
    serverManager->RegisterServerNoticeCallback(&CallBackForServerNotify::OnServerNotice,
                                                CallbackLink()->Token());
}

CallBackForServerNotify::~CallBackForServerNotify() {
    CutCallbacks();
    g_serverNoticeMark.store(false);
    timeoutEnd_->Set();
    if (VcLibServerManager* serverManager = GetAdopter()->GetServerManager()) {
        serverManager->RegisterServerNoticeCallback(nullptr, nullptr);
    }
}

bool CallBackForServerNotify::IsMarked() {
    return g_serverNoticeMark.load();
}

void CallBackForServerNotify::ClearMark() {
    g_serverNoticeMark.store(false);
}

int CallBackForServerNotify::RunningTimeoutThreads() {
    return g_runningTimeoutThreads.load();
}

int32_t CallBackForServerNotify::StartTransaction() {
    const int32_t status = GetAdopter()->Restart();
    if (status != 0) {
        return status;
    }
    // The wait is counted from the search's start, however late the thread gets going.
    const uint64_t deadline = Os::MonotonicMilliseconds() + timeoutMs_;
    auto* thread = new (std::nothrow) TimeoutThread(CallbackLink(), timeoutEnd_, deadline);
    if (thread == nullptr) {
        return -1;
    }
    thread->setJoinable(false);
    if (!thread->start()) {
        delete thread;
        return -1;
    }
    return 0;
}

void CallBackForServerNotify::Cancel() {
    EndTimeoutWait();
    GetAdopter()->Stop(); // may delete this transaction with every other: nothing of it is touched after
}

void CallBackForServerNotify::OnFinishing() {
    GetAdopter()->Stop();
}

void CallBackForServerNotify::EndTimeoutWait() {
    timeoutEnd_->Set();
}

bool CallBackForServerNotify::TimeoutWaitEnded() const {
    return timeoutEnd_->Wait(0) == Os::WaitStatus::Signalled;
}

void CallBackForServerNotify::ReportTimeout() {
    Notice(4, 100, 0, 1, LString());
}

void CallBackForServerNotify::OnServerNotice(void* context, int32_t kind, const VcWString& serverId) {
    try {
        TransactionLink::Enter(context, [&](OrbelTransactionBase& transaction) {
            if (IsMarked()) {
                static_cast<CallBackForServerNotify&>(transaction)
                    .ServerNotice(kind, LString(serverId.c_str()));
            }
        });
    } catch (...) {
        // Nothing crosses back into the device library; the notice is lost, as a late one would be.
    }
}

GetLocalExternalInputsTransaction::GetLocalExternalInputsTransaction(IVcLibWrapper* adopter,
                                                                     uint32_t timeoutMs)
    : CallBackForServerNotify(adopter, timeoutMs, ORBEL_SEARCH_STARTED), parentAdopter_(adopter) {}

GetLocalExternalInputsTransaction::~GetLocalExternalInputsTransaction() {
    CutCallbacks();
    contentRequest_.reset();
    contentAdopter_.reset();
}

void GetLocalExternalInputsTransaction::ServerNotice(int32_t kind, const LString& serverId) {
    if (!IsMarked() || kind != VC_NOTICE_SERVER_ANNOUNCED) {
        return;
    }
    VcLibServerManager* serverManager = GetAdopter()->GetServerManager();
    if (serverManager == nullptr) {
        return;
    }
    VC_SERVER_INFO info;
    if (serverManager->GetServerInfo(serverId, info) != VC_OK || info.liveFlag == 0) {
        return;
    }
    EndTimeoutWait();
    OrbelLocalLiveServer* server = GetKeeper()->GetOrCreateLiveServer(info);
    if (server == nullptr || RequestContent(server) != 0) {
        ReportFailure();
    }
}

int32_t GetLocalExternalInputsTransaction::RequestContent(OrbelLocalLiveServer* server) {
    std::unique_ptr<SubTransactionAdopter> adopter;
    std::unique_ptr<CallBackForGetServer> request;
    try {
        adopter = std::make_unique<SubTransactionAdopter>(parentAdopter_, this);
        request = std::make_unique<CallBackForGetServer>(adopter.get(), server);
    } catch (const InstantiationException&) {
        return -2; // a content request exists already; it stays as it is
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const OrbelNetworkException&) {
        return -1;
    }
    const int32_t status = request->Start();
    contentAdopter_ = std::move(adopter);
    contentRequest_ = std::move(request);
    return status;
}

void GetLocalExternalInputsTransaction::ReportFailure() {
    Notice(4, 100, 0, 1, LString());
}

void GetLocalExternalInputsTransaction::SubTransactionEnd(const LOrbelClientResult& result,
                                                          OrbelTransactionBase*) {
    LOrbelClientResult relayed;
    relayed.event = result.event + kRelayOffset;
    relayed.subject = result.subject;
    relayed.object = result.subject;
    relayed.value = 100;
    relayed.error = result.error;
    parentAdopter_->Notify(relayed);
}

CallBackForGetServer::CallBackForGetServer(IVcLibWrapper* adopter, OrbelLocalLiveServer* server)
    : OrbelTransactionBase(adopter, 20, server, server), server_(server) {
    if (g_contentRequestMark.load()) {
        throw InstantiationException("CallBackForGetServer::CallBackForGetServer");
    }
    VcLibServerManager* serverManager = adopter->GetServerManager();
    if (serverManager == nullptr) {
        throw OrbelNetworkException("CallBackForGetServer::CallBackForGetServer");
    }
    g_contentRequestMark.store(true);
    serverManager->RegisterContentCallback(&CallBackForGetServer::OnContent, CallbackLink()->Token());
    if (server_ != nullptr) {
        server_->AddRef();
    }
}

CallBackForGetServer::~CallBackForGetServer() {
    CutCallbacks();
    g_contentRequestMark.store(false);
    if (VcLibServerManager* serverManager = GetAdopter()->GetServerManager()) {
        serverManager->RegisterContentCallback(nullptr, nullptr);
        serverManager->CancelContentRequest();
    }
    if (server_ != nullptr) {
        server_->Release();
    }
}

bool CallBackForGetServer::IsMarked() {
    return g_contentRequestMark.load();
}

int32_t CallBackForGetServer::StartTransaction() {
    VcLibServerManager* serverManager = GetAdopter()->GetServerManager();
    if (serverManager == nullptr) {
        return -1;
    }
    if (server_ == nullptr) {
        return -3;
    }
    return serverManager->RequestContent(server_->GetServerId());
}

void CallBackForGetServer::Cancel() {
    if (VcLibServerManager* serverManager = GetAdopter()->GetServerManager()) {
        serverManager->CancelContentRequest();
    }
}

void CallBackForGetServer::ContentResult(const VC_CONTENT_RESULT& result) {
    if (!IsMarked()) {
        return;
    }
    if (VcLibServerManager* serverManager = GetAdopter()->GetServerManager()) {
        serverManager->RegisterContentCallback(nullptr, nullptr);
    }
    if (result.status == VC_OK) {
        if (server_ != nullptr) {
            GetKeeper()->AttachContent(server_, result.content);
        }
        Completed();
    } else if (result.status == 1) {
        Aborted();
    } else {
        Failed(ORBEL_ERROR_GENERAL);
    }
}

void CallBackForGetServer::OnContent(void* context, const VC_CONTENT_RESULT& result) {
    try {
        TransactionLink::Enter(context, [&](OrbelTransactionBase& transaction) {
            static_cast<CallBackForGetServer&>(transaction).ContentResult(result);
        });
    } catch (...) {
        // Nothing crosses back into the device library.
    }
}

} // namespace Velmora
