// What the tests of the home-network packages use of the fake media server: the server as a child
// program, the settings that list it, and the device library's trace.
#pragma once

#include "os/ChildProgram.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::FakeMedia {

// One FakeMediaServer child program on a free loopback port, ended with the object.
class FakeServerProcess {
public:
    // Writes `scenario` (FakeMediaServer's scenario text) to `folder`/`name`.scenario and starts the
    // server on it; waits up to 10 seconds for its port. Throws std::runtime_error when it does not start.
    FakeServerProcess(const std::string& folder, const std::string& name, const std::string& scenario);
    FakeServerProcess(const FakeServerProcess&) = delete;
    FakeServerProcess& operator=(const FakeServerProcess&) = delete;
    ~FakeServerProcess();

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string BaseUrl() const;

private:
    Os::ChildProgram program_;
    int port_ = 0;
};

// The device library's settings in the user hive: the value "Servers" (the addresses with ';'
// between) and "Fail" (call names with ';' between; empty: none).
void ListServers(const std::vector<std::string>& addresses);
void SetFailingCalls(const std::string& names);
// Sets the value "Interface" to the loopback interface, so that a library built with SSDP discovery
// never searches beyond this machine.
void KeepDiscoveryOnLoopback();

// Waits in short real pauses until `ready` answers true or `timeoutMs` of real time have passed (real
// time, not the process clock, which the tests may have stopped): true when it did.
bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& ready);

// Points VELMORA_NETDEVHUB_LOG at `path` (emptied first) for the device managers made from now on.
void TraceTo(const std::string& path);
// The trace's lines, in order.
std::vector<std::string> ReadTrace(const std::string& path);
// Waits up to `timeoutMs` until the trace has `line` (the whole line): true when it came.
bool WaitForTraceLine(const std::string& path, const std::string& line, uint32_t timeoutMs = 10000);
// How many lines of the trace are `line`.
size_t CountTraceLines(const std::string& path, const std::string& line);

} // namespace Velmora::FakeMedia
