// The server-manager object: the servers a search announced, their content requests, the callbacks.
#pragma once

#include "NetDevHub/IVcDeviceManager.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace NetDevHub {

class Library;

class ServerManager final : public IVcServerManager {
public:
    explicit ServerManager(Library& library);
    ~ServerManager() override;

    int32_t RegisterContentCallback(VcContentCallback callback, void* context) override;
    int32_t RegisterServerNoticeCallback(VcServerNoticeCallback callback, void* context) override;
    int32_t RequestContent(const char16_t* serverId) override;
    int32_t CancelContentRequest() override;
    int32_t GetServerInfo(const char16_t* serverId, VC_SERVER_INFO& info) override;

    // The search's side: remembers the server at `baseUrl` under its id and announces it (kind 0).
    void Announce(const std::string& baseUrl, const VC_SERVER_INFO& info);
    // Stop: the content requests on their way are dropped.
    void DropContentRequests();

private:
    struct KnownServer {
        std::string baseUrl;
        VC_SERVER_INFO info;
    };

    void FetchContent(const std::string& baseUrl, uint64_t generation);
    void Deliver(const VC_CONTENT_RESULT& result, uint64_t generation);

    Library& library_;
    std::mutex mutex_;
    VcContentCallback contentCallback_ = nullptr;
    void* contentContext_ = nullptr;
    VcServerNoticeCallback noticeCallback_ = nullptr;
    void* noticeContext_ = nullptr;
    std::map<std::u16string, KnownServer> servers_;
    // Counts cancels: a request delivers only while the count is what it was when it was made.
    std::atomic<uint64_t> contentGeneration_{0};
};

} // namespace NetDevHub
