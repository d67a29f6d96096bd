// A camcorder result as the tests script it: the kind and whatever figures a test gives, answered
// through the result's view.
#pragma once

#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoSource.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace FlowTest {

using namespace Velmora;

// The getters return stored values and compute nothing, apart from the recording count. Whatever a
// test does not set stays zero, empty or false.
class CamcorderRecord final : public LCamcorderIntakeResult {
public:
    explicit CamcorderRecord(int32_t kind = 0) : m_kind(kind) {}

    int32_t GetKind() const override { return m_kind; }
    uint32_t GetElapsed() const override { return m_elapsed; }
    int32_t GetTotal() const override { return m_total; }
    void GetFileName(LString& name) const override { name = m_text; }
    void GetSource(LVideoSource& source) const override { source = m_source; }
    bool IsContinuation() const override { return m_continuation; }
    uint32_t GetRecordingsDuration() const override { return m_length; }
    // The count comes from the list itself, so it cannot disagree with the durations that can be
    // asked for.
    uint32_t GetRecordingCount() const override { return static_cast<uint32_t>(m_points.size()); }
    // An index at or past the count throws std::out_of_range.
    uint32_t GetRecordingDuration(uint32_t index) const override { return m_points.at(index); }
    bool IsCleaningTape() const override { return m_cleaning; }
    bool IsBlankTape() const override { return m_blank; }

    void SetCounters(uint32_t elapsed, int32_t total) {
        m_elapsed = elapsed;
        m_total = total;
    }
    void SetText(const LString& text) { m_text = text; }
    void SetCapturedSource(const LVideoSource& source) { m_source = source; }
    void SetSourceFlag(bool continuation) { m_continuation = continuation; }
    // The total is independent of the single durations: points of 1000 and 2000 leave it at 0
    // until it is set here.
    void SetTotalLength(uint32_t milliseconds) { m_length = milliseconds; }
    // Replaces the whole list; earlier points are not kept.
    void SetPoints(std::vector<uint32_t> points) { m_points = std::move(points); }
    // The flag chooses what IsCleaningTape answers; the kind is left as constructed.
    void SetScanError(bool cleaning) { m_cleaning = cleaning; }
    void SetNothingRecorded(bool blank) { m_blank = blank; }

private:
    int32_t m_kind;
    uint32_t m_elapsed = 0;
    int32_t m_total = 0;
    LString m_text;
    LVideoSource m_source;
    bool m_continuation = false;
    uint32_t m_length = 0;
    std::vector<uint32_t> m_points;
    bool m_cleaning = false;
    bool m_blank = false;
};

} // namespace FlowTest
