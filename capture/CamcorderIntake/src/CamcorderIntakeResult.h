// CamcorderIntakeResult: the record every publisher of the package builds on its stack and lends to
// the observers for one notification.
#pragma once

#include "RecordingList.h"

#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoSource.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace Velmora {

class CamcorderIntakeResult final : public LCamcorderIntakeResult {
public:
    explicit CamcorderIntakeResult(int32_t kind, int32_t error = 0) : m_kind(kind) {
        SetError(ERROR_CODE{error});
    }

    int32_t GetKind() const override { return m_kind; }
    uint32_t GetElapsed() const override { return m_elapsed; }
    int32_t GetTotal() const override { return m_flagOrTotal; }
    void GetFileName(LString& name) const override { name = m_fileName; }
    void GetSource(LVideoSource& source) const override {
        if (m_source != nullptr) {
            source = *m_source;
        }
    }
    bool IsContinuation() const override { return (m_flagOrTotal & 0xFF) != 0; }
    uint32_t GetRecordingsDuration() const override { return m_list != nullptr ? m_list->totalDuration : 0; }
    uint32_t GetRecordingCount() const override {
        return m_list != nullptr ? static_cast<uint32_t>(m_list->entries.size()) : 0;
    }
    uint32_t GetRecordingDuration(uint32_t index) const override {
        if (m_list == nullptr || index >= m_list->entries.size()) {
            throw std::out_of_range("invalid vector<T> subscript");
        }
        return m_list->entries[index].duration;
    }
    bool IsCleaningTape() const override { return m_list != nullptr && m_list->cleaningTape; }
    bool IsBlankTape() const override { return m_list != nullptr && m_list->blankTape; }

    // Kind 11: the movie and its continuation flag.
    void SetSource(const LVideoSource& source, bool continuation) {
        m_source = std::make_shared<const LVideoSource>(source);
        m_flagOrTotal = continuation ? 1 : 0;
    }
    // Kind 15.
    void SetFileName(const LString& name) { m_fileName = name; }
    // Kind 13: the device's list, lent for the notification.
    void SetRecordingList(const RecordingList& list) { m_list = &list; }
    // Kind 19.
    void SetProgress(uint32_t elapsedMs, int32_t totalMs) {
        m_elapsed = elapsedMs;
        m_flagOrTotal = totalMs;
    }

private:
    int32_t m_kind;
    // Only kind 11 carries a movie (an empty movie needs the video system set up).
    std::shared_ptr<const LVideoSource> m_source;
    LString m_fileName;
    const RecordingList* m_list = nullptr;
    uint32_t m_elapsed = 0;
    int32_t m_flagOrTotal = 0;
};

} // namespace Velmora
