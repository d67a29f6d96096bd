// SSDP discovery of media servers on libupnp, in builds made with VELMORA_UPNP.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace NetDevHub {

class DeviceManager;

// Each search also asks the network for media servers (M-SEARCH of
// "urn:schemas-upnp-org:device:MediaServer:1"); each answer's description is read as the listed
// servers' are, and announced. The interface is the value "Interface" of the settings (empty: the
// first one libupnp finds). libupnp is started with the first device manager that searches and
// ended with the last; when it cannot start, searches go on over the listed servers alone.
class SsdpSearch {
public:
    // False in builds without VELMORA_UPNP: no SsdpSearch is then made.
    static bool IsBuilt();

    explicit SsdpSearch(DeviceManager& manager);
    SsdpSearch(const SsdpSearch&) = delete;
    SsdpSearch& operator=(const SsdpSearch&) = delete;
    // Stops the answers reaching the manager; waits for one being handed over.
    ~SsdpSearch();

    void Search(uint64_t generation);
    // An answer's description address, from a thread of libupnp.
    void Answered(const char* location);

private:
    // libupnp's part: whether it started, the client handle, the token its threads find us by.
    struct Registration;

    DeviceManager& manager_;
    std::unique_ptr<Registration> registration_;
    std::atomic<uint64_t> generation_{0};
};

} // namespace NetDevHub
