// Helpers of the workflow core's tests: the suite log read back, a package observer's posts taken
// from the queue, and a recording UI observer.
#pragma once

#include "EventQueue.h"
#include "Events.h"

#include "RecDiscScribe/LBurningCommandResult.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace FlowTest {

// Drive letters by index (A is 0), as the tests' drive tables name their drives.
inline constexpr uint32_t D = 3, E = 4, F = 5, H = 7;

// A native path as the suite's wide text.
inline Velmora::LString Path16(const std::string& path) {
    return Velmora::LString(Velmora::Os::Utf8ToUtf16(path).c_str());
}

// The suite's log as UTF-8; empty when nothing was logged yet.
inline std::string SuiteLog() {
    const Velmora::LString path = Velmora::GetLogFilePath();
    if (path.IsEmpty()) {
        return {};
    }
    std::ifstream file(Velmora::Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Velmora::Os::Utf16ToUtf8(TestSupport::FromUtf16Le(bytes));
}

// The log lines written after it was made that contain `marker`, each without its time and thread.
class LogTail {
public:
    LogTail() : m_start(SuiteLog().size()) {}
    std::vector<std::string> Lines(const std::string& marker) const {
        std::vector<std::string> lines;
        std::istringstream text(SuiteLog().substr(m_start));
        for (std::string line; std::getline(text, line);) {
            const size_t at = line.find(marker);
            if (at != std::string::npos) {
                std::string kept = line.substr(at);
                while (!kept.empty() && (kept.back() == '\r' || kept.back() == '\n')) {
                    kept.pop_back();
                }
                lines.push_back(kept);
            }
        }
        return lines;
    }

private:
    size_t m_start;
};

// Machine values (hive lines after "REGEDIT4") for one test; the hive is removed again when it ends.
struct MachineValues {
    explicit MachineValues(const std::string& values) {
        TestSupport::WriteFileBytes(Hive(), "REGEDIT4\n\n" + values + "\n");
    }
    ~MachineValues() { std::remove(Hive().c_str()); }
    static std::string Hive() { return std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg"; }
};

// What a package observer posted: the event's figures (length -1 for events that are not captures),
// its task index, and the file names of the movies an import event carries.
struct Posted {
    int id;
    int command;
    int error;
    int progress;
    int step;
    int remaining;
    int length;
    Velmora::ProgressDetails details;
    int task;
    int tasks;
    std::vector<std::string> movies;
};

// Notifies `observer` with `record` on a thread of its own, as the packages do, then takes what it posted.
inline std::vector<Posted> Deliver(QelObserver& observer, Velmora::EventHandler& handler,
                                   Velmora::LCommandResult& record) {
    QelObservable source;
    std::thread worker([&] { observer.update(source, &record); });
    worker.join();
    std::vector<Posted> posted;
    while (handler.Queue().Count() > 0) {
        std::unique_ptr<Velmora::LEvent> entry(handler.Queue().Take());
        handler.Queue().Handled();
        auto* event = dynamic_cast<Velmora::EventCorvanne*>(entry.get());
        auto* capture = dynamic_cast<Velmora::EventCapturing*>(event);
        std::vector<std::string> movies;
        if (auto* imported = dynamic_cast<Velmora::EventImporting*>(event)) {
            for (unsigned i = 0; i < imported->Movies().GetCount(); ++i) {
                const std::filesystem::path file = Velmora::Os::Utf16ToUtf8(
                    imported->Movies().GetVideoSource(i).GetSourceFile().GetPathName().Text());
                movies.push_back(file.filename().string());
            }
        }
        posted.push_back({event->GetEventId(), event->GetCommandId(), event->GetErrorCode(), event->GetProgress(),
                          event->GetStep(), event->GetRemainingSeconds(),
                          capture != nullptr ? capture->GetLength() : -1, event->GetDetails(),
                          event->GetTasks().GetCurrent(), event->GetTasks().GetTotal(), std::move(movies)});
    }
    return posted;
}

// What one notification told.
struct Report {
    int id;
    int kind;
    int command;
    int64_t error;
    int step;
    int progress;
    int remaining;
    int64_t size;
};

// Records every notification.
class RecordingObserver : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const Velmora::LBurningCommandResult*>(record);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({result->GetEventId(), static_cast<int>(result->GetResult()),
                             static_cast<int>(result->GetCommandId()), static_cast<int64_t>(result->GetError()),
                             result->GetStep(), static_cast<int>(result->GetProgress()), result->GetRemainingTime(),
                             result->GetSize()});
    }
    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // (event id, command id) of each.
    std::vector<std::pair<int, int>> Seen() const {
        std::vector<std::pair<int, int>> seen;
        for (const Report& report : Reports()) {
            seen.emplace_back(report.id, report.command);
        }
        return seen;
    }
    // "id:kind" of each notification after the first `from`, "id:kind/error" for those with an error code.
    std::vector<std::string> Kinds(size_t from = 0) const {
        std::vector<std::string> kinds;
        const std::vector<Report> reports = Reports();
        for (size_t i = from; i < reports.size(); ++i) {
            kinds.push_back(std::to_string(reports[i].id) + ":" + std::to_string(reports[i].kind) +
                            (reports[i].error != 0 ? "/" + std::to_string(reports[i].error) : ""));
        }
        return kinds;
    }
    size_t Count() const { return Reports().size(); }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.clear();
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& [id, command] : Seen()) {
            ids.push_back(id);
        }
        return ids;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

} // namespace FlowTest
