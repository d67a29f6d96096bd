// LLineInIntakeResult: the report of the analog device manager to its observers: the device or
// recording status, the recording's progress and the name of the file it writes.
#pragma once

#include "Utility/LCommandResult.h"

#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A value record lent to the observers for one notification; progress and error code are
// LCommandResult's. One thread at a time, or a copy. Default visibility, so that the run-time type test
// works across libraries.
class __attribute__((visibility("default"))) LLineInIntakeResult : public LCommandResult {
public:
    explicit LLineInIntakeResult(int32_t status = 0)
        : LCommandResult(LCommandId{0}), m_status(status) {}

    // The device's status, -1 to 5 in the capture package's numbering.
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    const LString& GetCreateCapturedFileName() const { return m_fileName; }
    void SetCreateCapturedFileName(const LString& name) { m_fileName = name; }

private:
    int32_t m_status;
    LString m_fileName;
};

} // namespace Velmora
