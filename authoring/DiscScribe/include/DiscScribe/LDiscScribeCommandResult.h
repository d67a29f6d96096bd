// LDiscScribeCommandResult: the DVD writer's report to its observers.
#pragma once

#include "DiscScribe/DiscScribeExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// A value record. Besides the fields of LCommandResult: what the job is doing (status), the step of
// the job the last report came from (0 conversion, whose status is the generation's stage 1 to 6;
// 1 formatting, 2 slide shows, 3 menus, 4 image folder, 5 writing, 6 finalizing; -1 before any) and
// how far that step (for the conversion its stage) has come on its own (whole percent, -1 when it
// did not say), the seconds the job still needs, and the files that made the generation fail. No operation
// checks a value. One thread at a time, or a copy.
class DISCSCRIBE_API LDiscScribeCommandResult : public LCommandResult {
public:
    // Status 0, step and step progress -1, remaining time 0, no failed files.
    explicit LDiscScribeCommandResult(const LCommandId& id);
    LDiscScribeCommandResult(const LDiscScribeCommandResult& other);
    LDiscScribeCommandResult& operator=(const LDiscScribeCommandResult& other);
    ~LDiscScribeCommandResult() override;

    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    int32_t GetStep() const { return m_step; }
    void SetStep(int32_t step) { m_step = step; }
    int32_t GetStepProgress() const { return m_stepProgress; }
    void SetStepProgress(int32_t percent) { m_stepProgress = percent; }
    int32_t GetRemainingTime() const { return m_remainingTime; }
    void SetRemainingTime(int32_t seconds) { m_remainingTime = seconds; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    LErrorFileList& GetFailedFiles() { return m_failedFiles; }

private:
    int32_t m_status = 0;
    int32_t m_step = -1;
    int32_t m_stepProgress = -1;
    int32_t m_remainingTime = 0;
    LErrorFileList m_failedFiles;
};

} // namespace Velmora
