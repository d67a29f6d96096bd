// The tests' side of FakeBuildServer.
#include "FakeBuildServer/FakeBuildServerScript.h"

#include "os/NamedEvent.h"
#include "os/Path.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Velmora::Testing {

struct FakeBuildServerScript::EventHolder {
    Os::NamedEvent event;
};

// The event is created here, before Install can name the script, so it exists by the time a server
// started with the script looks for it.
FakeBuildServerScript::FakeBuildServerScript(const std::string& folder) : m_folder(folder), m_event(new EventHolder) {
    static std::atomic<int> counter{0};
    // Process id and counter keep names apart between processes and between scripts in one
    // process: the second script of process 4211 uses "FakeBuildServer_4211_2".
    m_eventName = "FakeBuildServer_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    bool existed = false;
    m_event->event.Create(Os::FromNativePath(m_eventName), Os::EventReset::Automatic, false, existed);
    // These two directives head the script, before anything added by Line.
    m_lines = {"log " + m_folder + "/log", "event " + m_eventName};
}

FakeBuildServerScript::~FakeBuildServerScript() {
    // The variable belongs to the whole process, so the end of any one script clears it, even if
    // another has been installed since.
    unsetenv("VELMORA_FAKE_BUILD_SERVER");
    delete m_event;
}

// The directive is only stored; one added after Install reaches the file at the next Install.
FakeBuildServerScript& FakeBuildServerScript::Line(const std::string& directive) {
    m_lines.push_back(directive);
    return *this;
}

void FakeBuildServerScript::Install() {
    std::ofstream out(m_folder + "/script");
    for (const std::string& line : m_lines) {
        out << line << "\n";
    }
    // Closing first writes the buffered lines out, so the script is complete before the
    // environment names it.
    out.close();
    setenv("VELMORA_FAKE_BUILD_SERVER", (m_folder + "/script").c_str(), 1);
}

std::string FakeBuildServerScript::Program() {
    return FAKE_BUILD_SERVER_PROGRAM;
}

// The whole log is read again on each call. Before the server has created it, the list is empty.
std::vector<std::string> FakeBuildServerScript::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_folder + "/log");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string FakeBuildServerScript::WaitForLine(const std::function<bool(const std::string&)>& match,
                                               uint32_t limitMs) const {
    return WaitForLines(
        [&](const std::vector<std::string>& lines) {
            // The search starts at the log's first line, so a line written before the call also
            // counts and ends the wait at once.
            for (const std::string& line : lines) {
                if (match(line)) {
                    return line;
                }
            }
            return std::string();
        },
        limitMs);
}

std::string FakeBuildServerScript::WaitForLines(const std::function<std::string(const std::vector<std::string>&)>& find,
                                                uint32_t limitMs) const {
    // The deadline is fixed once on the steady clock, so lines that don't match wake the loop
    // without extending the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        // The log is read before the time is checked, so even a limit of 0 looks once, and a wait
        // that runs out is followed by one last look.
        if (std::string found = find(LogLines()); !found.empty()) {
            return found;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return {};
        }
        // Every line the server writes sets the event, so a line written since the read ends the wait.
        m_event->event.Wait(static_cast<uint32_t>(left));
    }
}

std::string FakeBuildServerScript::WaitForPrefix(const std::string& prefix, int nth, uint32_t limitMs) const {
    return WaitForLines(
        [&](const std::vector<std::string>& lines) {
            int seen = 0;
            for (const std::string& line : lines) {
                // The counter goes up only for lines that start with the prefix, because && skips
                // the increment otherwise. With nth = 2 the first such line is passed over.
                if (line.rfind(prefix, 0) == 0 && ++seen == nth) {
                    return line;
                }
            }
            return std::string();
        },
        limitMs);
}

std::vector<std::vector<uint8_t>> FakeBuildServerScript::Requests(int command) const {
    std::vector<std::vector<uint8_t>> requests;
    for (const std::string& line : LogLines()) {
        std::istringstream words(line);
        std::string kind;
        int id = 0;
        std::string hex;
        // A line counts only with all three words: "request 12 0aff" has the command 12 and gives
        // the bytes 0x0A and 0xFF.
        if (!(words >> kind >> id >> hex) || kind != "request" || (command != 0 && id != command)) {
            continue;
        }
        std::vector<uint8_t> bytes;
        // Two hex digits make a byte, and an odd digit at the end is left out.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        requests.push_back(bytes);
    }
    return requests;
}

} // namespace Velmora::Testing
