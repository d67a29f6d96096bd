// The tests' side of FakeBuildServer: its script, the log it writes and the wait for its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::Testing {

// A script in `folder`, named in VELMORA_FAKE_BUILD_SERVER from Install until destruction (the server
// a client starts inherits it). The server logs to `folder`/log and sets the named event after
// each line, on which WaitForLine waits.
class FakeBuildServerScript {
public:
    explicit FakeBuildServerScript(const std::string& folder);
    ~FakeBuildServerScript();
    FakeBuildServerScript(const FakeBuildServerScript&) = delete;
    FakeBuildServerScript& operator=(const FakeBuildServerScript&) = delete;

    // Adds one directive line (README.md has them).
    FakeBuildServerScript& Line(const std::string& directive);
    // Writes the script and names it in the environment.
    void Install();

    // The program's file, as the tests' settings name it.
    static std::string Program();

    std::vector<std::string> LogLines() const;
    // Waits until a log line matches, at most `limitMs`; the line, or empty after the limit.
    std::string WaitForLine(const std::function<bool(const std::string&)>& match, uint32_t limitMs = 20000) const;
    // Waits for the `nth` (from 1) line that starts with `prefix`.
    std::string WaitForPrefix(const std::string& prefix, int nth = 1, uint32_t limitMs = 20000) const;
    // The bytes of the requests logged so far with `command` (all when 0), in order.
    std::vector<std::vector<uint8_t>> Requests(int command = 0) const;

private:
    // Waits until `find` gives a non-empty line for the log's lines.
    std::string WaitForLines(const std::function<std::string(const std::vector<std::string>&)>& find,
                             uint32_t limitMs) const;

    std::string m_folder;
    std::string m_eventName;
    std::vector<std::string> m_lines;
    struct EventHolder;
    EventHolder* m_event;
};

} // namespace Velmora::Testing
