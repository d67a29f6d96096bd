// LLineInIntakeResult: the report of the analog device manager to its observers: the device or
// recording status, the recording's progress and the name of the file it writes.
#pragma once

#include "Utility/LCommandResult.h"

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A value record built on the notifying thread and lent to the observers for one notification; progress
// and error code are LCommandResult's, the command id is 1200. One thread at a time, or a copy. Default
// visibility, so that the run-time type test works across libraries.
class __attribute__((visibility("default"))) LLineInIntakeResult : public LCommandResult {
public:
    static constexpr int32_t kCommandId = 1200;

    // Status values: -1 closed while ready, 0 open result, 1 input selected, 2 recording started
    // (file name set when known), 3 failed, 4 finished, 5 progress (percent in the progress field).
    LLineInIntakeResult(int32_t status, ERROR_CODE error)
        : LCommandResult(LCommandId{kCommandId}), m_status(status) {
        SetError(error);
    }
    ~LLineInIntakeResult() override = default;

    int32_t GetStatus() const { return m_status; }
    void SetCreateCapturedFileName(const LString& name) { m_fileName = name; }
    // Copies the name of the created capture file (empty unless set) into `name`.
    void GetCreateCapturedFileName(LString& name) const { name = m_fileName; }

private:
    int32_t m_status;
    LString m_fileName;
};

} // namespace Velmora
