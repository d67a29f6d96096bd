// LHdvDiscComposerBurnCommandResult and LHdvDiscComposerEstCommandResult: what the HD data-disc
// composer reports on a burn and on an estimate.
#pragma once

#include "HdvDiscComposer/HdvDiscComposerExport.h"

#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// The step a burn is at.
enum HdvDiscComposerStatus : int32_t {
    HDV_DISC_COMPOSER_STATUS_CONVERTING = 1,
    HDV_DISC_COMPOSER_STATUS_CREATING_HTML = 2,
    HDV_DISC_COMPOSER_STATUS_CREATING_PLAYLISTS = 3,
    HDV_DISC_COMPOSER_STATUS_CREATING_VIDEO_TS = 4,
    HDV_DISC_COMPOSER_STATUS_CREATING_ETC = 5,
    HDV_DISC_COMPOSER_STATUS_CREATING_PROJECT_FILE = 6,
    HDV_DISC_COMPOSER_STATUS_FORMATTING = 7,
    HDV_DISC_COMPOSER_STATUS_WRITING = 8,
    HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC = 9,
    HDV_DISC_COMPOSER_STATUS_IDLE = 10,
};

inline constexpr LCommandId kHdvDiscComposerBurnCommand = static_cast<LCommandId>(8500);
inline constexpr LCommandId kHdvDiscComposerEstimateCommand = static_cast<LCommandId>(8501);

// A value record. Built for a command id it is STARTED with progress 0, error 0, Status idle and every
// other field 0. Assignment copies everything; copy construction copies the own fields only and starts
// the base part afresh (command 8500, STARTED, progress 0, error 0). Sizes are bytes, times seconds,
// MediaIndex is 1-based. Not locked: one thread at a time, or a copy.
class HDVDISCCOMPOSER_API LHdvDiscComposerBurnCommandResult : public LCommandResult {
public:
    LHdvDiscComposerBurnCommandResult();
    explicit LHdvDiscComposerBurnCommandResult(const LCommandId& id);
    LHdvDiscComposerBurnCommandResult(const LHdvDiscComposerBurnCommandResult& other);
    LHdvDiscComposerBurnCommandResult& operator=(const LHdvDiscComposerBurnCommandResult& other);
    ~LHdvDiscComposerBurnCommandResult() override;

    const HdvDiscComposerStatus& GetStatus() const { return m_status; }
    void SetStatus(const HdvDiscComposerStatus& status) { m_status = status; }
    int32_t GetMediaIndex() const { return m_mediaIndex; }
    void SetMediaIndex(int32_t index) { m_mediaIndex = index; }
    const uint64_t& GetClipSize() const { return m_clipSize; }
    void SetClipSize(const uint64_t& size) { m_clipSize = size; }
    const uint64_t& GetInsertedMediaCapacity() const { return m_insertedMediaCapacity; }
    void SetInsertedMediaCapacity(const uint64_t& capacity) { m_insertedMediaCapacity = capacity; }
    int32_t GetMediaMax() const { return m_mediaMax; }
    void SetMediaMax(int32_t count) { m_mediaMax = count; }
    const uint64_t& GetTotalSize() const { return m_totalSize; }
    void SetTotalSize(const uint64_t& size) { m_totalSize = size; }
    const uint64_t& GetTotalDoneSize() const { return m_totalDoneSize; }
    void SetTotalDoneSize(const uint64_t& size) { m_totalDoneSize = size; }
    uint32_t GetTotalProgress() const { return m_totalProgress; }
    void SetTotalProgress(uint32_t percent) { m_totalProgress = percent; }
    uint32_t GetTotalRemainTime() const { return m_totalRemainTime; }
    void SetTotalRemainTime(uint32_t seconds) { m_totalRemainTime = seconds; }
    uint32_t GetRemainingBurnTime() const { return m_remainingBurnTime; }
    void SetRemainingBurnTime(uint32_t seconds) { m_remainingBurnTime = seconds; }

    // Writes the record to the suite's log, one line per field between two dashed lines.
    void Trace() const;

private:
    HdvDiscComposerStatus m_status = HDV_DISC_COMPOSER_STATUS_IDLE;
    int32_t m_mediaIndex = 0;
    uint64_t m_clipSize = 0;
    uint64_t m_insertedMediaCapacity = 0;
    int32_t m_mediaMax = 0;
    uint64_t m_totalSize = 0;
    uint64_t m_totalDoneSize = 0;
    uint32_t m_totalProgress = 0;
    uint32_t m_totalRemainTime = 0;
    uint32_t m_remainingBurnTime = 0;
};

// The estimate's record: the burn record's fields with command 8501 by default. MediaIndex is the disc
// the estimate ended on plus one, MediaMax the disc count, TotalSize the project's bytes,
// InsertedMediaCapacity the medium's capacity, RemainingBurnTime the estimated total seconds. A copy
// carries command 8500, as the burn record's copy does.
class HDVDISCCOMPOSER_API LHdvDiscComposerEstCommandResult : public LHdvDiscComposerBurnCommandResult {
public:
    LHdvDiscComposerEstCommandResult();
    explicit LHdvDiscComposerEstCommandResult(const LCommandId& id);
    LHdvDiscComposerEstCommandResult(const LHdvDiscComposerEstCommandResult& other);
    LHdvDiscComposerEstCommandResult& operator=(const LHdvDiscComposerEstCommandResult& other);
    ~LHdvDiscComposerEstCommandResult() override;
};

} // namespace Velmora
