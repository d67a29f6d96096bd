// Test doubles for the conversion queue: a scripted converter and an observer that records reports.
#pragma once

#include "FormatShifterBase.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "AssetItemInterface/ILAssetItem.h"

#include "QelThread/QelObserver.h"
#include "TBaseU/TImage.h"
#include "os/Clock.h"
#include "os/Event.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Testing {

// Generous bound for every wait on another thread.
inline constexpr uint32_t kWaitMs = 20000;

// What every clone of one ScriptedShifter prototype does; shared by them all.
struct Script {
    std::function<bool(ILAssetItem&)> accepts = [](ILAssetItem&) { return true; };
    uint32_t exclusiveMask = 3;
    std::atomic<bool> prepares{true};
    std::atomic<bool> succeeds{true};
    std::atomic<bool> blocks{false};             // Execute and ExtractFrame wait for `gate`
    std::atomic<bool> abortOpensGate{true};      // Abort sets `gate`
    std::atomic<bool> abortReports{true};        // Abort reports ABORTED itself
    std::function<void()> onPrepare;             // called by Prepare
    std::function<void(ILAssetItem&)> onExecute; // called at the start of Execute and ExtractFrame
    Os::Event gate{Os::EventReset::Manual, false};
    Os::Event started{Os::EventReset::Manual, false};  // set by every Execute and ExtractFrame
    Os::Event aborted{Os::EventReset::Manual, false};  // set by every Abort
    Os::Event released{Os::EventReset::Manual, false}; // set when a configured clone is destroyed
    std::mutex mutex;
    std::vector<unsigned long> runs; // item ids in the order the work started
    std::atomic<int> aborts{0};

    std::vector<unsigned long> Runs() {
        std::lock_guard lock(mutex);
        return runs;
    }
};

class ScriptedShifter : public FormatShifterBase {
public:
    explicit ScriptedShifter(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
    ~ScriptedShifter() override {
        if (m_configured) {
            m_script->released.Set();
        }
    }

    IFormatShifter* Clone() const override { return new ScriptedShifter(*this); }
    int32_t GetMediaKind() const override { return 1; }
    uint32_t GetExclusiveMask() const override { return m_script->exclusiveMask; }
    bool CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat&) override {
        return item && m_script->accepts(*item);
    }
    void SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) override {
        m_configured = true;
        FormatShifterBase::SetSource(item, target);
    }
    bool Prepare() override {
        if (m_script->onPrepare) {
            m_script->onPrepare();
        }
        return m_script->prepares.load();
    }
    bool Execute(LConvertCommandResult& result) override {
        work();
        if (!m_script->succeeds.load()) {
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(static_cast<ERROR_CODE>(77));
            return false;
        }
        return true;
    }
    TImage* ExtractFrame(const LVideoTime&) override {
        work();
        if (!m_script->succeeds.load()) {
            return nullptr;
        }
        auto* image = new TImage();
        image->Create(2, 2, 24);
        return image;
    }
    bool Finish() override { return true; }
    // Reports ABORTED once, as the picture converter does (unless the script says otherwise, as a
    // render that has already ended does not).
    void Abort() override {
        ++m_script->aborts;
        m_script->aborted.Set();
        if (m_script->abortOpensGate.load()) {
            m_script->gate.Set();
        }
        if (m_script->abortReports.load() && !m_abortReported.exchange(true)) {
            LConvertCommandResult aborted(FORMAT_SHIFTER_COMMAND_ID);
            aborted.SetResult(COMMAND_RESULT_ABORTED);
            Notify(aborted);
        }
    }

private:
    ScriptedShifter(const ScriptedShifter& prototype)
        : FormatShifterBase(prototype), m_script(prototype.m_script) {}

    void work() {
        std::shared_ptr<ILAssetItem> item = GetSource();
        {
            std::lock_guard lock(m_script->mutex);
            m_script->runs.push_back(item ? item->GetID() : 0);
        }
        m_script->started.Set();
        if (m_script->onExecute && item) {
            m_script->onExecute(*item);
        }
        if (m_script->blocks.load()) {
            m_script->gate.Wait(kWaitMs);
        }
    }

    std::shared_ptr<Script> m_script;
    bool m_configured = false;
    std::atomic<bool> m_abortReported{false};
};

// One report as an observer saw it.
struct Report {
    bool extraction = false;
    LCommandResultId result = COMMAND_RESULT_STARTED;
    int32_t error = 0;
    int32_t commandId = 0;
    uint32_t conversionId = 0;
    uint32_t assetItemId = 0;
    uint32_t threadId = 0;
    bool hasImage = false;
    int tag = 0; // the observer's tag
    const QelObservable* observable = nullptr;
};

// Reports of several observers in the order they arrived.
struct ReportLog {
    std::mutex mutex;
    std::vector<Report> reports;
};

// Records every report; `ended` is set once `expectedEnds` end reports (completed, aborted, failed)
// have arrived. Thread-safe.
class RecordingObserver : public QelObserver {
public:
    explicit RecordingObserver(int tag = 0, ReportLog* log = nullptr, int expectedEnds = 1)
        : m_tag(tag), m_log(log), m_expectedEnds(expectedEnds) {}

    void update(QelObservable& observable, void* record) override {
        auto* result = static_cast<LCommandResult*>(record);
        Report report;
        report.extraction = dynamic_cast<LExtractCommandResult*>(result) != nullptr;
        report.result = result->GetResult();
        report.error = static_cast<int32_t>(result->GetError());
        report.commandId = static_cast<int32_t>(result->GetCommandId());
        if (auto* convert = dynamic_cast<LConvertCommandResult*>(result)) {
            report.conversionId = convert->GetMediaConvertInfoID();
            report.assetItemId = convert->GetAssetItemID();
        }
        if (auto* extract = dynamic_cast<LExtractCommandResult*>(result)) {
            report.hasImage = extract->GetExtractImage() != nullptr;
        }
        report.threadId = Os::CurrentThreadId();
        report.tag = m_tag;
        report.observable = &observable;
        {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(report);
        }
        if (m_log != nullptr) {
            std::lock_guard lock(m_log->mutex);
            m_log->reports.push_back(report);
        }
        if (report.result >= COMMAND_RESULT_COMPLETED && ++m_ends == m_expectedEnds) {
            ended.Set();
        }
    }

    std::vector<Report> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    std::vector<Report> Ends() {
        std::vector<Report> ends;
        for (const Report& report : Reports()) {
            if (report.result >= COMMAND_RESULT_COMPLETED) {
                ends.push_back(report);
            }
        }
        return ends;
    }
    bool WaitForEnd() { return ended.Wait(kWaitMs) == Os::WaitStatus::Signalled; }

    Os::Event ended{Os::EventReset::Manual, false};

private:
    const int m_tag;
    ReportLog* const m_log;
    const int m_expectedEnds;
    std::atomic<int> m_ends{0};
    std::mutex m_mutex;
    std::vector<Report> m_reports;
};

} // namespace Velmora::Testing
