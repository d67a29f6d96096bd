// The fake media server as the tests start it.
#include "FakeMediaServer/FakeServerProcess.h"

#include "os/Event.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Velmora::FakeMedia {
namespace {

// Starts the server program on a scenario file, learns its port by polling its output file, and
// ends it with the object. The other functions steer the device library in the test's own process,
// through values in the user hive and one environment variable, and read back the trace file it
// writes. Both kinds of waiting go through WaitUntil.
constexpr uint32_t kStartLimitMs = 10000;
constexpr const char16_t* kSettingsKey = u"Software\\Velmora\\NetDevHub";

// A file that is not there yet reads as empty text, so callers can poll for it without a special
// case.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void SetUserValue(std::u16string_view name, const std::string& text) {
    Os::RegistryStore& store = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    store.CreateKey(kSettingsKey);
    const std::u16string wide = Os::Utf8ToUtf16(text);
    // The size is in bytes and includes the closing NUL: "lo" is (2 + 1) * 2 = 6.
    store.SetValue(kSettingsKey, name, Os::REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

} // namespace

FakeServerProcess::FakeServerProcess(const std::string& folder, const std::string& name,
                                     const std::string& scenario) {
    const std::string scenarioPath = folder + "/" + name + ".scenario";
    const std::string outputPath = folder + "/" + name + ".out";
    // The temporary stream closes at the end of this statement, so the scenario is complete on
    // disk before the child starts.
    std::ofstream(scenarioPath) << scenario;
    Os::ChildProgramSetup setup;
    setup.program = Os::Utf8ToUtf16(FAKE_MEDIA_SERVER_PROGRAM);
    setup.arguments = {Os::Utf8ToUtf16(scenarioPath)};
    setup.standardOutput = Os::ChildStream{Os::ChildStream::Kind::ReplaceFile, Os::Utf8ToUtf16(outputPath)};
    // Errors go to the same file, so the exception below can quote them.
    setup.standardError = Os::ChildStream{Os::ChildStream::Kind::SameAsOutput, {}};
    if (program_.Start(setup) != 0) {
        throw std::runtime_error("FakeMediaServer cannot be started");
    }
    const bool listening = WaitUntil(kStartLimitMs, [&] {
        const std::string output = ReadWhole(outputPath);
        // Waits for the line end so that a half-written number is not taken for the port; "port
        // 8123" and a line end set port_ to 8123, read from behind the five characters of "port ".
        return output.rfind("port ", 0) == 0 && output.find('\n') != std::string::npos &&
               (port_ = std::atoi(output.c_str() + 5)) > 0;
    });
    if (!listening) {
        throw std::runtime_error("FakeMediaServer did not start: " + ReadWhole(outputPath));
    }
}

FakeServerProcess::~FakeServerProcess() {
    program_.Cancel();
    // Waits without limit after the cancel, so the destructor returns only once the wait for the
    // child is over.
    program_.Wait(Os::kWaitForever);
}

std::string FakeServerProcess::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Asked before the clock is looked at, so even a timeout of 0 gives one try.
        if (ready()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ListServers(const std::vector<std::string>& addresses) {
    std::string list;
    for (const std::string& address : addresses) {
        list += (list.empty() ? "" : ";") + address;
    }
    SetUserValue(u"Servers", list);
}

void SetFailingCalls(const std::string& names) {
    SetUserValue(u"Fail", names);
}

void KeepDiscoveryOnLoopback() {
    SetUserValue(u"Interface", "lo");
}

void TraceTo(const std::string& path) {
    std::ofstream(path, std::ios::trunc);
    // The 1 replaces a value set earlier, so a later call moves the trace to its own file.
    setenv("VELMORA_NETDEVHUB_LOG", path.c_str(), 1);
}

std::vector<std::string> ReadTrace(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(ReadWhole(path));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool WaitForTraceLine(const std::string& path, const std::string& line, uint32_t timeoutMs) {
    // Reads the whole trace again on each try, so a line written before the call counts too.
    return WaitUntil(timeoutMs, [&] { return CountTraceLines(path, line) > 0; });
}

size_t CountTraceLines(const std::string& path, const std::string& line) {
    const std::vector<std::string> lines = ReadTrace(path);
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

} // namespace Velmora::FakeMedia
