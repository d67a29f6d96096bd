// FakeBuildServer /RLQ: a stand-in of the authoring-server program for the client's tests. It opens
// the server side of "BUILD_HOST" and plays the script named by VELMORA_FAKE_BUILD_SERVER (README.md).
#include "BuildHost/BuildHostRecords.h"

#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"

#include "QelThread/QelObserver.h"

#include "os/Clock.h"
#include "os/Event.h"
#include "os/NamedEvent.h"

#include "os/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

// Reads a line-based script into a Script, opens the link, and then answers from the link's
// callback while main waits on m_done. A request of the right size goes through update, which logs
// it and checks in a fixed order for a scripted exit, a heartbeat, termination, initialization,
// silence and a late answer before it replies. Odd-sized messages and then notifications may
// follow the reply. The Script is filled before the Server is made and stays const from then on,
// so update reads it without a lock.
constexpr int kWriteTimeOutMs = 5000;

// One scripted record: command, result and fields "OFFSET:KIND:VALUE".
struct ScriptedRecord {
    int command = 0;
    int result = 0;
    std::vector<std::string> fields;
};

struct Script {
    std::string logPath;
    std::string eventName;
    bool standbyNever = false;
    // Set only by "standby exit CODE"; the optional keeps an exit with code 0 apart from no exit.
    std::optional<int> exitBeforeStandby;
    int initializeResult = 0;
    std::map<int, ScriptedRecord> answers;
    std::set<int> silent;
    std::set<int> late;
    std::map<int, int> exitOn;
    // A multimap, so one request id can trigger several notifications; equal keys keep their
    // insertion order, which is the order of the script's lines.
    std::multimap<int, ScriptedRecord> notifyAfter;
    std::multimap<int, std::pair<int, size_t>> oddAfter; // id: command and length of a message of another size
    bool linger = false;
};

// Takes the rest of the line: two numbers, then blank-separated fields. A missing result fails the
// stream, which leaves result 0 and no fields.
ScriptedRecord ParseRecord(std::istringstream& words) {
    ScriptedRecord record;
    words >> record.command >> record.result;
    for (std::string field; words >> field;) {
        record.fields.push_back(field);
    }
    return record;
}

// Applies one directive per line; unknown words and blank lines change nothing. A file that cannot
// be opened yields no lines, so the defaults of Script stand: standby is sent and requests get
// result 0.
Script ReadScript(const char* path) {
    Script script;
    std::ifstream in(path ? path : "");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string directive;
        words >> directive;
        int id = 0;
        if (directive == "log") {
            words >> script.logPath;
        } else if (directive == "event") {
            words >> script.eventName;
        } else if (directive == "standby") {
            std::string how;
            int code = 0;
            words >> how >> code;
            script.standbyNever = how == "never";
            if (how == "exit") {
                script.exitBeforeStandby = code;
            }
        } else if (directive == "initialize") {
            words >> script.initializeResult;
        } else if (directive == "answer") {
            ScriptedRecord record = ParseRecord(words);
            // A second "answer" line for the same command replaces the first, unlike
            // "notify-after" and "odd-after", whose lines add up.
            script.answers[record.command] = record;
        } else if (directive == "silent" && words >> id) {
            script.silent.insert(id);
        } else if (directive == "late" && words >> id) {
            script.late.insert(id);
        } else if (directive == "exit-on" && words >> id) {
            words >> script.exitOn[id];
        } else if (directive == "notify-after" && words >> id) {
            script.notifyAfter.emplace(id, ParseRecord(words));
        } else if (directive == "odd-after" && words >> id) {
            int command = 0;
            size_t length = 0;
            words >> command >> length;
            script.oddAfter.emplace(id, std::make_pair(command, length));
        } else if (directive == "linger") {
            script.linger = true;
        }
    }
    return script;
}

// Puts "OFFSET:KIND:VALUE" into the record: i32, i64, u16, byte, text (UTF-8, no blanks), fill
// (COUNT units of one character, no NUL).
void ApplyField(BuildHostResult& record, const std::string& field) {
    // When the first colon is missing, first + 1 wraps to 0 and the second search finds nothing
    // either, so the test below covers both cases. Numbers are parsed with std::stoul and
    // std::stoll, which throw on text that does not start with a number.
    size_t first = field.find(':');
    size_t second = field.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return;
    }
    size_t offset = std::stoul(field.substr(0, first));
    std::string kind = field.substr(first + 1, second - first - 1);
    std::string value = field.substr(second + 1);
    if (kind == "i32") {
        record.SetInt(offset, static_cast<int32_t>(std::stoll(value)));
    } else if (kind == "i64") {
        record.SetInt64(offset, std::stoll(value));
    } else if (kind == "u16") {
        record.SetUnit(offset, static_cast<uint16_t>(std::stoul(value)));
    } else if (kind == "byte" && offset < sizeof record.bytes) {
        // This kind writes into the array directly, so the branch condition carries the bounds
        // check; a byte past the end is ignored.
        record.bytes[offset] = static_cast<uint8_t>(std::stoul(value));
    } else if (kind == "text") {
        record.SetText(offset, Os::FromNativePath(value).c_str());
    } else if (kind == "fill") {
        size_t colon = value.find(':');
        size_t count = std::stoul(value.substr(0, colon));
        char16_t unit = colon == std::string::npos ? u'x' : static_cast<char16_t>(value[colon + 1]);
        // Units are two bytes wide: "8:fill:3:A" puts 'A' at offsets 8, 10 and 12. Without a
        // character, as in "8:fill:3", the unit is 'x'.
        for (size_t i = 0; i < count; ++i) {
            record.SetUnit(offset + 2 * i, unit);
        }
    }
}

BuildHostResult MakeRecord(const ScriptedRecord& scripted) {
    BuildHostResult record(static_cast<uint8_t>(scripted.command), scripted.result);
    for (const std::string& field : scripted.fields) {
        ApplyField(record, field);
    }
    return record;
}

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x2a becomes "2a".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// The descriptors open now, but the one that lists them.
std::string OpenDescriptors() {
    std::string list;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) {
        return "?";
    }
    const int own = dirfd(folder);
    // The set sorts by number, whatever order the folder lists them in, so the logged list is
    // stable: 0, 1 and 2 give "0,1,2".
    std::set<int> fds;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own) {
            fds.insert(std::atoi(entry->d_name));
        }
    }
    closedir(folder);
    for (int fd : fds) {
        list += (list.empty() ? "" : ",") + std::to_string(fd);
    }
    return list;
}

class Server : public QelObserver {
public:
    // Keeps references to both arguments, so they must outlive the Server; main declares them
    // before it for that reason.
    Server(const Script& script, ILCrossProcessLink& link) : m_script(script), m_link(link) {
        if (!script.eventName.empty()) {
            m_event.Open(Os::FromNativePath(script.eventName));
        }
    }

    void Log(const std::string& line) {
        // main logs from its own thread while update can log from the link's, so the lock keeps
        // lines whole.
        std::lock_guard<std::mutex> hold(m_logMutex);
        if (!m_script.logPath.empty()) {
            std::ofstream out(m_script.logPath, std::ios::app);
            out << line << "\n";
        }
        // Set after the stream above has gone out of scope and closed the file, so whoever waits
        // on the event finds the line already written.
        if (m_event.IsOpen()) {
            m_event.Set();
        }
    }

    // Writes the whole fixed-size record whatever its command; a nonzero return from the link is
    // logged and not retried.
    void Send(const BuildHostResult& record) {
        int written = m_link.Write(record.bytes, sizeof record.bytes, kWriteTimeOutMs);
        if (written != 0) {
            Log("write " + std::to_string(record.Command()) + " failed " + std::to_string(written));
        }
    }

    void update(QelObservable&, void* data) override {
        const auto& received = *static_cast<LReceivedData*>(data);
        // Checked before the copy below, which takes exactly sizeof request.bytes from the
        // received data.
        if (received.GetData().size() != sizeof(BuildHostRequest)) {
            Log("length " + std::to_string(received.GetData().size()));
            return;
        }
        BuildHostRequest request;
        std::memcpy(request.bytes, received.GetPtr(), sizeof request.bytes);
        const int id = request.Command();
        Log("request " + std::to_string(id) + " " + Hex(request.bytes, sizeof request.bytes) + " at " +
            std::to_string(Os::MonotonicMilliseconds()));
        // Comes ahead of the other cases, so "exit-on" also works for heartbeats, termination and
        // initialization. std::_Exit runs no destructors, but the request is already in the log
        // because Log closes the file each time.
        if (auto exit = m_script.exitOn.find(id); exit != m_script.exitOn.end()) {
            std::_Exit(exit->second);
        }
        if (id == kHeartBeat) {
            return;
        }
        if (id == kTerminate) {
            // With "linger" the request is logged and otherwise ignored, so main goes on waiting.
            if (!m_script.linger) {
                m_done.Set();
            }
            return;
        }
        // Answered before the silent, late and answer tables are looked at; only "initialize" sets
        // this result.
        if (id == kInitialize || id == kInitializeWithWritingMode) {
            Send(BuildHostResult(static_cast<uint8_t>(id), m_script.initializeResult));
            return;
        }
        // Returns before the late answer is looked at, so a silent request neither releases a held
        // answer nor sets off notifications.
        if (m_script.silent.count(id) != 0) {
            return;
        }
        auto answer = m_script.answers.find(id);
        BuildHostResult record = answer != m_script.answers.end() ? MakeRecord(answer->second)
                                                                   : BuildHostResult(static_cast<uint8_t>(id), 0);
        // Holds back one answer at a time. With "late 5", request 5 gets nothing; the next request
        // that is answered here, say 6, sends the record for 5 first and then its own. A late
        // request that arrives while one is held is answered at once.
        if (m_script.late.count(id) != 0 && !m_lateAnswer) {
            m_lateAnswer = record;
            return;
        }
        if (m_lateAnswer) {
            Send(*m_lateAnswer);
            m_lateAnswer.reset();
        }
        Send(record);
        auto [oddFirst, oddLast] = m_script.oddAfter.equal_range(id);
        for (auto it = oddFirst; it != oddLast; ++it) {
            std::vector<uint8_t> odd(it->second.second, 0);
            if (!odd.empty()) {
                // The first byte carries the command, the rest stay zero; a length of 0 has no
                // byte to set.
                odd[0] = static_cast<uint8_t>(it->second.first);
            }
            m_link.Write(odd.data(), static_cast<int>(odd.size()), kWriteTimeOutMs);
        }
        auto [first, last] = m_script.notifyAfter.equal_range(id);
        for (auto it = first; it != last; ++it) {
            Send(MakeRecord(it->second));
        }
    }

    // Manual reset, so it stays set when termination arrives before main reaches its wait.
    Os::Event m_done{Os::EventReset::Manual, false};

private:
    const Script& m_script;
    ILCrossProcessLink& m_link;
    std::mutex m_logMutex;
    Os::NamedEvent m_event;
    std::optional<BuildHostResult> m_lateAnswer;
};

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else in main opens a file, so the list shows what the parent process
    // handed down.
    const std::string descriptors = OpenDescriptors();
    if (argc != 2 || std::strcmp(argv[1], "/RLQ") != 0) {
        return 2;
    }
    const Script script = ReadScript(std::getenv("VELMORA_FAKE_BUILD_SERVER"));
    std::unique_ptr<ILCrossProcessLink> link(CreateCommunicator());
    Server server(script, *link);
    server.Log("start " + std::to_string(getpid()) + " " + argv[0] + " fds " + descriptors);
    if (script.exitBeforeStandby) {
        return *script.exitBeforeStandby;
    }
    // Registered before Open so that no request can arrive without a receiver.
    link->AddObserver(&server);
    if (link->Open(0, kBuildHostChannelName, kBuildHostChannelCapacity) != 0) {
        server.Log("open failed");
        return 3;
    }
    if (!script.standbyNever) {
        server.Send(BuildHostResult(kStandby));
    }
    // Only update sets this event, on a terminate request without "linger"; a scripted exit ends
    // the process without passing here.
    server.m_done.Wait(Os::kWaitForever);
    server.Log("exit");
    link->Close();
    link->RemoveObserver(&server);
    return 0;
}
