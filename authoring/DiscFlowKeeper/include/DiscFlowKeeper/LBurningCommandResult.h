// LBurningCommandResult: what the workflow's UI observers receive for each reported event. The record is
// lent for the one notification.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"

#include <array>
#include <cstdint>

namespace Velmora {

// Bundles the outcome of one workflow event as independent values behind plain getters and
// setters. Texts, details and the failed-file list are handed out by reference into the record, so
// an observer that needs them after its notification must copy them.
class DISCFLOWKEEPER_API LBurningCommandResult : public LCommandResult {
public:
    explicit LBurningCommandResult(int32_t commandId = 0);
    LBurningCommandResult(const LBurningCommandResult& other);
    LBurningCommandResult& operator=(const LBurningCommandResult& other);
    ~LBurningCommandResult() override;

    int32_t GetEventId() const { return m_eventId; }
    void SetEventId(int32_t id) { m_eventId = id; }
    int32_t GetStep() const { return m_step; }
    void SetStep(int32_t step) { m_step = step; }
    int32_t GetTaskTotal() const { return m_taskTotal; }
    int32_t GetTaskCurrent() const { return m_taskCurrent; }
    // Sets both numbers together, total first. Nothing checks that `current` stays within `total`.
    void SetTasks(int32_t total, int32_t current) {
        m_taskTotal = total;
        m_taskCurrent = current;
    }
    // Only the upper end is limited on storing: 3600000 is kept, 3600001 reads as 0, and a
    // negative value comes back unchanged.
    int32_t GetRemainingSeconds() const { return m_remainingSeconds; }
    // A value above 3600000 is kept as 0.
    void SetRemainingSeconds(int32_t seconds) { m_remainingSeconds = seconds > 3600000 ? 0 : seconds; }
    LErrorFileList& FailedFiles() { return m_failedFiles; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    const LString& GetText() const { return m_text; }
    void SetText(const LString& text) { m_text = text; }
    int64_t GetSize() const { return m_size; }
    void SetSize(int64_t size) { m_size = size; }
    const LString& GetSecondText() const { return m_secondText; }
    void SetSecondText(const LString& text) { m_secondText = text; }
    const std::array<int32_t, 16>& GetDetails() const { return m_details; }
    void SetDetails(const std::array<int32_t, 16>& details) { m_details = details; }

private:
    int32_t m_eventId = 0;
    int32_t m_step = 0;
    // A fresh record reads as task 1 of 1, not 0 of 0.
    int32_t m_taskTotal = 1;
    int32_t m_taskCurrent = 1;
    int32_t m_remainingSeconds = 0;
    LErrorFileList m_failedFiles;
    LString m_text;
    int64_t m_size = 0;
    LString m_secondText;
    // SetDetails replaces all sixteen values, so the 10000 in the last place survives only if the
    // given array carries it too.
    std::array<int32_t, 16> m_details{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000};
};

} // namespace Velmora
