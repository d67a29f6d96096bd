// LCommandResult: the base of every package's report on a long operation to its observers.
#pragma once

#include "Utility/LCommandId.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// The kind of a command report.
enum LCommandResultId : int32_t {
    COMMAND_RESULT_STARTED = 0,
    COMMAND_RESULT_PROGRESS = 1,
    COMMAND_RESULT_COMPLETED = 2,
    COMMAND_RESULT_ABORTED = 3,
    COMMAND_RESULT_FAILED = 4,
};

// A value record: command id, result kind, progress and error code. Derived records add fields.
// No operation checks a value; every 32-bit value is stored as given. One thread at a time, or a copy.
class UTILITY_API LCommandResult {
public:
    // Result COMMAND_RESULT_STARTED, progress 0, error 0.
    explicit LCommandResult(const LCommandId& id);
    LCommandResult(const LCommandResult& other) = default;
    LCommandResult& operator=(const LCommandResult& other) = default;
    virtual ~LCommandResult();

    const LCommandId& GetCommandId() const { return m_commandId; }
    void SetCommandId(const LCommandId& id) { m_commandId = id; }
    const LCommandResultId& GetResult() const { return m_result; }
    void SetResult(const LCommandResultId& result) { m_result = result; }
    // The progress on the reporting package's own scale.
    uint32_t GetProgress() const { return m_progress; }
    void SetProgress(uint32_t progress) { m_progress = progress; }
    ERROR_CODE GetError() const { return m_error; }
    void SetError(ERROR_CODE error) { m_error = error; }

private:
    LCommandId m_commandId;
    LCommandResultId m_result = COMMAND_RESULT_STARTED;
    uint32_t m_progress = 0;
    ERROR_CODE m_error = ERROR_CODE{};
};

} // namespace Velmora
