// LCamcorderIntakeResult: the report of the camcorder device manager to its capture observers: the
// device status, the capture counters, the captured file and the figures of a tape scan.
#pragma once

#include "Utility/LCommandResult.h"
#include "Utility/LVideoSource.h"

#include "CoreKit/LString.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Velmora {

// A value record lent to the observers for one notification; an observer copies what it keeps. The
// error code is LCommandResult's (411000 to 411013 are the capture's own). One thread at a time, or a
// copy. The class has default visibility so that the run-time type test works across libraries.
class __attribute__((visibility("default"))) LCamcorderIntakeResult : public LCommandResult {
public:
    explicit LCamcorderIntakeResult(int32_t status = 0) : LCommandResult(LCommandId{0}), m_status(status) {}

    // The device's status, 0 to 19 in the capture package's numbering.
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    // The capture's counters: done of total (any unit the device counts in).
    uint64_t GetDoneCount() const { return m_done; }
    uint64_t GetTotalCount() const { return m_total; }
    void SetCounters(uint64_t done, uint64_t total) {
        m_done = done;
        m_total = total;
    }
    const LString& GetText() const { return m_text; }
    void SetText(const LString& text) { m_text = text; }
    const LVideoSource& GetCapturedSource() const { return m_source; }
    void SetCapturedSource(const LVideoSource& source) { m_source = source; }
    bool GetSourceFlag() const { return m_sourceFlag; }
    void SetSourceFlag(bool flag) { m_sourceFlag = flag; }
    // The scan figures: the tape's recorded length in milliseconds and its recording points.
    int32_t GetTotalLength() const { return m_totalLength; }
    void SetTotalLength(int32_t milliseconds) { m_totalLength = milliseconds; }
    uint32_t GetPointCount() const { return static_cast<uint32_t>(m_points.size()); }
    // 0 beyond the count.
    int32_t GetPoint(uint32_t index) const { return index < m_points.size() ? m_points[index] : 0; }
    void SetPoints(std::vector<int32_t> points) { m_points = std::move(points); }
    bool HasScanError() const { return m_scanError; }
    void SetScanError(bool error) { m_scanError = error; }
    bool IsNothingRecorded() const { return m_nothingRecorded; }
    void SetNothingRecorded(bool nothing) { m_nothingRecorded = nothing; }

private:
    int32_t m_status;
    uint64_t m_done = 0;
    uint64_t m_total = 0;
    LString m_text;
    LVideoSource m_source;
    bool m_sourceFlag = false;
    int32_t m_totalLength = 0;
    std::vector<int32_t> m_points;
    bool m_scanError = false;
    bool m_nothingRecorded = false;
};

} // namespace Velmora
