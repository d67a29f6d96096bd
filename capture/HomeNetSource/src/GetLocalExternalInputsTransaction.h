// The search for the local live server: CallBackForServerNotify (waiting for a server notice with a
// time-out), GetLocalExternalInputsTransaction (the search itself) and CallBackForGetServer (the
// content request it runs inside itself).
#pragma once

#include "OrbelTransactionBase.h"

#include "NetDevHub/IVcDeviceManager.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Velmora {

namespace Os {
class Event;
}

class LString;
class OrbelLocalLiveServer;

// Restarts the library's search and waits up to the time-out for a server notice; a time-out thread
// reports the end of the wait (kind 4) unless the notice came first or the transaction went. One at a
// time in the process (its mark).
class CallBackForServerNotify : public OrbelTransactionBase {
public:
    // Throws InstantiationException ("CallBackForServerNotify::CallBackForServerNotify") while another
    // one exists, OrbelNetworkException (the same message) when the adopter has no server manager.
    CallBackForServerNotify(IVcLibWrapper* adopter, uint32_t timeoutMs, int32_t eventBase);
    ~CallBackForServerNotify() override;

    // Restarts the search (its status when not 0), then starts the time-out thread.
    int32_t StartTransaction() override;
    void Cancel() override;
    void OnFinishing() override;
    // A notice of the library, under the connection's lock.
    virtual void ServerNotice(int32_t kind, const LString& serverId) = 0;

    static bool IsMarked();
    static void ClearMark();
    // Time-out threads that have not ended yet (they end soon after their transaction goes).
    static int RunningTimeoutThreads();

protected:
    // Ends the time-out wait without a report.
    void EndTimeoutWait();
    bool TimeoutWaitEnded() const;

private:
    class TimeoutThread;
    static void OnServerNotice(void* context, int32_t kind, const VcWString& serverId);
    void ReportTimeout();

    std::shared_ptr<Os::Event> timeoutEnd_;
    uint32_t timeoutMs_;
};

class CallBackForGetServer;

// The search (event base 200): on the notice of a live server it makes the keeper's live server and
// asks for its content; the content request's end becomes event 202, 203 or 204.
class GetLocalExternalInputsTransaction final : public CallBackForServerNotify {
public:
    GetLocalExternalInputsTransaction(IVcLibWrapper* adopter, uint32_t timeoutMs);
    ~GetLocalExternalInputsTransaction() override;

    void ServerNotice(int32_t kind, const LString& serverId) override;
    void SubTransactionEnd(const LOrbelClientResult& result, OrbelTransactionBase* transaction) override;

private:
    // The content request's status: -2 when it cannot be made (one exists), -1 on another failure.
    int32_t RequestContent(OrbelLocalLiveServer* server);
    void ReportFailure();

    IVcLibWrapper* parentAdopter_;
    std::unique_ptr<SubTransactionAdopter> contentAdopter_;
    std::unique_ptr<CallBackForGetServer> contentRequest_;
};

// Asks the library for the live server's content (event base 20; subject and object the server, which
// it holds a reference on) and attaches the content to the server when it arrives. One at a time in the
// process (its mark).
class CallBackForGetServer final : public OrbelTransactionBase {
public:
    // Throws InstantiationException ("CallBackForGetServer::CallBackForGetServer") while another one
    // exists, OrbelNetworkException (the same message) when the adopter has no server manager.
    CallBackForGetServer(IVcLibWrapper* adopter, OrbelLocalLiveServer* server);
    ~CallBackForGetServer() override;

    // -1 without a server manager, -3 without a server, else the library's status of the request.
    int32_t StartTransaction() override;
    void Cancel() override;
    // The library's result, under the connection's lock.
    void ContentResult(const VC_CONTENT_RESULT& result);

    static bool IsMarked();

private:
    static void OnContent(void* context, const VC_CONTENT_RESULT& result);

    OrbelLocalLiveServer* server_;
};

} // namespace Velmora
