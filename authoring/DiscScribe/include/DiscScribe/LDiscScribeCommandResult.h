// LDiscScribeCommandResult: the DVD writer's report to its observers.
#pragma once

#include "DiscScribe/DiscScribeExport.h"

#include "CoreKit/LErrorFileList.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// A value record. Besides the fields of LCommandResult: what the job is doing (status), the seconds
// it still needs, and the files that made the generation fail. No operation checks a value. One
// thread at a time, or a copy.
class DISCSCRIBE_API LDiscScribeCommandResult : public LCommandResult {
public:
    // Status 0, remaining time 0, no failed files.
    explicit LDiscScribeCommandResult(const LCommandId& id);
    LDiscScribeCommandResult(const LDiscScribeCommandResult& other);
    LDiscScribeCommandResult& operator=(const LDiscScribeCommandResult& other);
    ~LDiscScribeCommandResult() override;

    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    int32_t GetRemainingTime() const { return m_remainingTime; }
    void SetRemainingTime(int32_t seconds) { m_remainingTime = seconds; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    LErrorFileList& GetFailedFiles() { return m_failedFiles; }

private:
    int32_t m_status = 0;
    int32_t m_remainingTime = 0;
    LErrorFileList m_failedFiles;
};

} // namespace Velmora
