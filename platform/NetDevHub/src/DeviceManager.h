// The device manager: the control point's state, its searches and its server-manager object.
#pragma once

#include "NetDevHub/IVcDeviceManager.h"

#include "Library.h"
#include "MediaServer.h"
#include "ServerManager.h"

#include <atomic>
#include <memory>
#include <string>

namespace NetDevHub {

class SsdpSearch;

class DeviceManager final : public IVcDeviceManager {
public:
    DeviceManager();
    ~DeviceManager() override;

    int32_t Initialize(const char16_t* interfaceVersion, const char16_t* computerName, const char16_t* maker,
                       const char16_t* product, const char16_t* productVersion) override;
    int32_t Start(int32_t value) override;
    int32_t GetServerManager(int32_t value, IVcServerManager** serverManager) override;
    int32_t StartSearching() override;
    int32_t Stop() override;
    int32_t SetClientIdentity(const char16_t* interfaceVersion, const char16_t* hostName,
                              const char16_t* maker, const char16_t* product,
                              const char16_t* productVersion) override;
    int32_t StartService(int32_t mediaClass) override;
    int32_t Activate() override;
    int32_t GetServerList(int32_t mediaClass, IVcServerList** list) override;
    int32_t GetServiceState() override;
    int32_t SearchServers() override;

    // Reads the description at `descriptionUrl` and announces the server, whose requests then go to
    // `baseUrl`, unless search `generation` has ended meanwhile. On a worker thread.
    void ReadDescription(const std::string& descriptionUrl, const std::string& baseUrl, uint64_t generation);
    bool SearchEnded(uint64_t generation) const;
    Library& GetLibrary() { return library_; }

private:
    Library library_;
    ServerManager servers_;
    ServerList serverList_;
    bool serviceStarted_ = false;
    bool initialised_ = false;
    bool started_ = false;
    // Counts searches and stops: a search's threads deliver only while it is the current one.
    std::atomic<uint64_t> searchGeneration_{0};
    std::atomic<bool> searching_{false};
    std::unique_ptr<SsdpSearch> ssdp_;
};

} // namespace NetDevHub
