// ReportRecorder: an observer of the downloader or the capsule importer that keeps what each report
// of command 14000 said, and waits for them.
#pragma once

#include "CoreKit/Exceptions.h"
#include "QelThread/QelObserver.h"
#include "Utility/LCommandResult.h"
#include "Utility/LVideoSourceList.h"
#include "os/Text.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace ImportReportDoubles {

// What one report said; `sourcesThrew` is GetSources' message when it refused.
struct Report {
    int status = -1;
    int progress = 0;
    int error = 0;
    int remain = 0;
    std::string name;
    Velmora::LVideoSourceList sources;
    std::string sourcesThrew;
};

// `Result` is the package's report (LContentsDownloadCommandResult or LCapsuleIntakeCommandResult);
// reports of another type are passed over. Called on the packages' threads.
template <class Result> class ReportRecorder final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result = dynamic_cast<const Result*>(static_cast<Velmora::LCommandResult*>(record));
        if (result == nullptr || result->GetCommandId() != 14000) {
            return;
        }
        const auto& info = result->GetInformation();
        Report report;
        report.status = info.GetStatus();
        report.progress = info.GetProgress();
        report.error = info.GetErrorCode();
        report.remain = info.GetRemainCount();
        report.name = Velmora::Os::Utf16ToUtf8(info.GetContentName().Text());
        try {
            report.sources = info.GetSources();
        } catch (const Velmora::IllegalStateException& e) {
            report.sourcesThrew = e.what();
        }
        std::lock_guard lock(m_mutex);
        m_reports.push_back(report);
        m_changed.notify_all();
    }
    std::vector<Report> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    // The items that ended so far (failed, aborted or completed).
    size_t Ended() {
        std::lock_guard lock(m_mutex);
        return EndedLocked();
    }
    bool Has(int status) {
        std::lock_guard lock(m_mutex);
        return HasLocked(status);
    }
    // Waits (20 s at most) until `count` items ended.
    bool WaitForEnded(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return EndedLocked() >= count; });
    }
    // Waits (20 s at most) for a report of `status`.
    bool WaitFor(int status) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return HasLocked(status); });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_reports.clear();
    }

private:
    size_t EndedLocked() const {
        size_t ended = 0;
        for (const Report& report : m_reports) {
            ended += report.status >= 2 ? 1 : 0;
        }
        return ended;
    }
    bool HasLocked(int status) const {
        for (const Report& report : m_reports) {
            if (report.status == status) {
                return true;
            }
        }
        return false;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

} // namespace ImportReportDoubles
