// Helpers of the workflow core's tests: the suite log read back, and a recording UI observer.
#pragma once

#include "RecDiscScribe/LBurningCommandResult.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "QelThread/QelObserver.h"
#include "os/Text.h"
#include "TestSupport/Utf16Bytes.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace FlowTest {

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

// Records (event id, command id) of every notification.
class RecordingObserver : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const Velmora::LBurningCommandResult*>(record);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.emplace_back(result->GetEventId(), static_cast<int>(result->GetCommandId()));
        m_kinds.push_back(std::to_string(result->GetEventId()) + ":" + std::to_string(static_cast<int>(result->GetResult())));
    }
    // Every notification as "<event id>:<result kind>".
    std::vector<std::string> Kinds() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_kinds;
    }
    std::vector<std::pair<int, int>> Seen() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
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
    std::vector<std::pair<int, int>> m_seen;
    std::vector<std::string> m_kinds;
};

} // namespace FlowTest
