// The workflow events. Every event is made on the heap by its poster, which gives up ownership when it
// posts it; the event thread deletes it after handling it.
#pragma once

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Velmora {

class LEvent {
public:
    explicit LEvent(int32_t id) : m_id(id) {}
    LEvent(const LEvent&) = default;
    LEvent& operator=(const LEvent&) = default;
    virtual ~LEvent();

    int32_t GetEventId() const { return m_id; }

private:
    int32_t m_id;
};

// Numbers the tasks of a multi-task operation: the total and the current one, both 1 when new.
class TaskIndex {
public:
    int32_t GetTotal() const { return m_total; }
    int32_t GetCurrent() const { return m_current; }
    void SetTotal(int32_t total) { m_total = total; }
    void SetCurrent(int32_t current) { m_current = current; }
    void Restart() { m_current = 1; }
    // The next task; the total grows to it when it was lower.
    void Advance();

private:
    int32_t m_total = 1;
    int32_t m_current = 1;
};

// The progress detail record: sixteen words; word 12 the remaining seconds, 13 the percent, 14 the step.
// A DVD writer's progress (203) names in word 0 the writer's own step and in word 1 that step's own
// per cent (LDiscScribeCommandResult's; -1 when not known).
using ProgressDetails = std::array<int32_t, 16>;

class EventCorvanne : public LEvent {
public:
    static constexpr int kRemainingSecondsWord = 12;
    static constexpr int kPercentWord = 13;
    static constexpr int kStepWord = 14;
    static constexpr int kWriterStepWord = 0;
    static constexpr int kWriterStepPercentWord = 1;

    EventCorvanne(int32_t id, int32_t commandId, int32_t errorCode);
    EventCorvanne(int32_t id, int32_t progress, int32_t commandId, int32_t errorCode);
    EventCorvanne(int32_t id, int32_t progress, int32_t step, int32_t remainingSeconds, int32_t commandId,
                  int32_t errorCode);
    EventCorvanne(int32_t id, const ProgressDetails& details, int32_t commandId, int32_t errorCode);
    EventCorvanne(int32_t id, int32_t progress, const TaskIndex& tasks, int32_t commandId, int32_t errorCode);
    EventCorvanne(const EventCorvanne& other);
    EventCorvanne& operator=(const EventCorvanne&) = delete;
    ~EventCorvanne() override;

    static ProgressDetails DefaultDetails();

    const ProgressDetails& GetDetails() const { return m_details; }
    ProgressDetails& Details() { return m_details; }
    int32_t GetProgress() const { return m_details[kPercentWord]; }
    int32_t GetRemainingSeconds() const { return m_details[kRemainingSecondsWord]; }
    TaskIndex& Tasks() { return m_tasks; }
    const TaskIndex& GetTasks() const { return m_tasks; }
    int32_t GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(int32_t code) { m_errorCode = code; }
    int32_t GetCommandId() const { return m_commandId; }
    void SetCommandId(int32_t id) { m_commandId = id; }
    int32_t GetStep() const { return m_step; }
    void SetStep(int32_t step) { m_step = step; }
    LErrorFileList& FailedFiles() { return m_failedFiles; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    const LString& GetText() const { return m_text; }
    void SetText(const LString& text) { m_text = text; }
    int64_t GetSize() const { return m_size; }
    void SetSize(int64_t size) { m_size = size; }
    const LString& GetSecondText() const { return m_secondText; }
    void SetSecondText(const LString& text) { m_secondText = text; }

private:
    ProgressDetails m_details = DefaultDetails();
    TaskIndex m_tasks;
    int32_t m_errorCode = 0;
    int32_t m_commandId = 0;
    int32_t m_step = 0;
    LErrorFileList m_failedFiles;
    LString m_text;
    int64_t m_size = 0;
    LString m_secondText;
};

// A capture event: recording points, a length (milliseconds for 419, 501 and 901; seconds for the
// progress events 403 and 426), the captured source and its text.
class EventCapturing : public EventCorvanne {
public:
    EventCapturing(int32_t id, int32_t commandId, int32_t errorCode);
    EventCapturing(int32_t id, int32_t progress, int32_t step, int32_t remainingSeconds, int32_t commandId,
                   int32_t errorCode);
    ~EventCapturing() override;

    uint32_t GetPointCount() const { return m_pointCount; }
    void SetPointCount(uint32_t count) { m_pointCount = count; }
    int32_t GetLength() const { return m_length; }
    void SetLength(int32_t length) { m_length = length; }
    LVideoSource& Source() { return m_source; }
    bool GetSourceFlag() const { return m_sourceFlag; }
    void SetSourceFlag(bool flag) { m_sourceFlag = flag; }
    const LString& GetCaptureText() const { return m_captureText; }
    void SetCaptureText(const LString& text) { m_captureText = text; }
    std::vector<int32_t>& RecordingPoints() { return m_points; }
    const std::vector<int32_t>& GetRecordingPoints() const { return m_points; }

private:
    uint32_t m_pointCount = 0;
    int32_t m_length = 0;
    LVideoSource m_source;
    bool m_sourceFlag = false;
    LString m_captureText;
    std::vector<int32_t> m_points;
};

// An import event with the imported movies.
class EventImporting : public EventCorvanne {
public:
    EventImporting(int32_t id, int32_t commandId, int32_t errorCode);
    EventImporting(int32_t id, int32_t progress, const TaskIndex& tasks, int32_t commandId, int32_t errorCode);
    ~EventImporting() override;

    LVideoSourceList& Movies() { return m_movies; }

private:
    LVideoSourceList m_movies;
};

} // namespace Velmora
