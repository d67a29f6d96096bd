// BurnJob: what the disc image writer and the file copier ask of the burn thread; BurnWaits: the pauses
// of the drive polls, the lock retries and the waits of one burn.
#pragma once

#include "BurnDiscThumbnailFilter.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

// The stages of a burn's progress reports.
enum BurnStage : uint32_t {
    STAGE_READY = 0,
    STAGE_THUMBNAIL = 1,
    STAGE_CONVERT = 2,
    STAGE_OTHER_FILES = 3,
    STAGE_FORMATTING = 4,
    STAGE_WRITING = 5,
    STAGE_NEXT = 6,
    STAGE_FINISH = 7,
};

// Progress values are 1/100000 of a stage.
inline constexpr uint32_t kStageComplete = 100000;

// Implemented by the burn thread; every operation may be called from the drive manager's and the
// conversion queue's threads as well.
class BurnJob : public BurnThumbnailJob {
public:
    // Ends the burn with `code` unless an abort is already under way.
    virtual void Fail(int32_t code) = 0;
    // Checks the medium in `drive` before a write (see the burn thread).
    virtual bool IsWritable(uint32_t drive, uint64_t& capacity, bool& dvdVideoAllowed) = 0;
    virtual bool UnlockAndEject(uint32_t drive) = 0;
    virtual void SetWriterRemainTime(uint32_t milliseconds) = 0;
};

// Milliseconds; process-wide so that tests can shorten them. Read when used.
struct BurnWaits {
    std::atomic<uint32_t> drivePoll{2000};    // between drive-state queries of a drive that is not ready
    std::atomic<uint32_t> mediaPoll{200};     // between medium readings in an unknown state
    std::atomic<uint32_t> lockRetry{1000};    // between tries of a drive lock that failed
    std::atomic<uint32_t> writerStep{1000};   // the writer's wait step
    std::atomic<uint32_t> lockTries{30};      // drive-lock tries before the burn fails
};
BurnWaits& GetBurnWaits();

} // namespace Velmora
