// LBurningCommandResult: the burn workflow's report to its user-interface observers, which the DVD-VR
// writer sends as well.
#pragma once

#include "RecDiscScribe/RecDiscScribeExport.h"

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"

#include <array>
#include <cstdint>

namespace Velmora {

// A value record. Besides the fields of LCommandResult: the workflow event reported, its step, the
// task index (total and current), the remaining seconds, the failed files, two texts, a 64-bit value
// (the written size of the DVD-VR writer) and 64 bytes of progress details. No operation checks a
// value. One thread at a time, or a copy.
class RECDISCSCRIBE_API LBurningCommandResult : public LCommandResult {
public:
    static constexpr size_t PROGRESS_DETAIL_WORDS = 16;
    using ProgressDetails = std::array<int32_t, PROGRESS_DETAIL_WORDS>;

    // Event 0, step 0, task 1 of 1, no remaining seconds, no failed files, empty texts, size 0;
    // progress details fifteen zero words, then 10000.
    explicit LBurningCommandResult(const LCommandId& id);
    LBurningCommandResult(const LBurningCommandResult& other);
    LBurningCommandResult& operator=(const LBurningCommandResult& other);
    ~LBurningCommandResult() override;

    int32_t GetEventId() const { return m_eventId; }
    void SetEventId(int32_t eventId) { m_eventId = eventId; }
    int32_t GetStep() const { return m_step; }
    void SetStep(int32_t step) { m_step = step; }
    int32_t GetTaskTotal() const { return m_taskTotal; }
    int32_t GetTaskCurrent() const { return m_taskCurrent; }
    void SetTaskIndex(int32_t total, int32_t current) {
        m_taskTotal = total;
        m_taskCurrent = current;
    }
    int32_t GetRemainingTime() const { return m_remainingSeconds; }
    void SetRemainingTime(int32_t seconds) { m_remainingSeconds = seconds; }
    const LErrorFileList& GetErrorFileList() const { return m_failedFiles; }
    // Empties the failed files, then appends a copy of every entry of `files`.
    void SetErrorFileList(const LErrorFileList& files);
    const LString& GetText() const { return m_text; }
    void SetText(const LString& text) { m_text = text; }
    int64_t GetSize() const { return m_size; }
    void SetSize(int64_t size) { m_size = size; }
    const LString& GetSecondText() const { return m_secondText; }
    void SetSecondText(const LString& text) { m_secondText = text; }
    const ProgressDetails& GetProgressDetails() const { return m_progressDetails; }
    void SetProgressDetails(const ProgressDetails& details) { m_progressDetails = details; }

private:
    int32_t m_eventId = 0;
    int32_t m_step = 0;
    int32_t m_taskTotal = 1;
    int32_t m_taskCurrent = 1;
    int32_t m_remainingSeconds = 0;
    LErrorFileList m_failedFiles;
    LString m_text;
    int64_t m_size = 0;
    LString m_secondText;
    ProgressDetails m_progressDetails{};
};

} // namespace Velmora
