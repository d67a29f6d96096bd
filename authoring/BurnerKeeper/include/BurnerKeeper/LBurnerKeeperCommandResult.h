// LBurnerKeeperCommandResult: the drive manager's report on a format or write command.
#pragma once

#include "BurnerKeeper/BurnerKeeperExport.h"

#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// Command ids of the drive manager's results.
inline constexpr LCommandId BURNER_KEEPER_COMMAND_DEFAULT = static_cast<LCommandId>(8000);
inline constexpr LCommandId BURNER_KEEPER_COMMAND_WRITE = static_cast<LCommandId>(8002);
inline constexpr LCommandId BURNER_KEEPER_COMMAND_FORMAT = static_cast<LCommandId>(8003);
// The result id a drive command sends while an abort is under way.
inline constexpr LCommandResultId BURNER_KEEPER_RESULT_ABORTING = static_cast<LCommandResultId>(5);

// A value record sent by the drive commands and lent to the observers for one notification:
// the base's command id, result id, progress (percent) and error code, then the remaining time and
// the phase times in milliseconds, the bytes written and the disc operation's phase.
// One thread at a time, or a copy.
class BURNERKEEPER_API LBurnerKeeperCommandResult : public LCommandResult {
public:
    enum DriveProgressStatus : int32_t {
        DRIVE_PROGRESS_NONE = 0,
        DRIVE_PROGRESS_FORMATTING = 1,
        DRIVE_PROGRESS_PREPARING = 2,
        DRIVE_PROGRESS_WRITING = 3,
        DRIVE_PROGRESS_CLOSING = 4,
    };

    // Command id 8000, every other field 0.
    LBurnerKeeperCommandResult();
    // Result started, progress 0, error 0 and every added field 0.
    explicit LBurnerKeeperCommandResult(const LCommandId& id);
    LBurnerKeeperCommandResult(const LBurnerKeeperCommandResult& other);
    LBurnerKeeperCommandResult& operator=(const LBurnerKeeperCommandResult& other);
    ~LBurnerKeeperCommandResult() override;

    uint32_t GetRemainingTime() const;
    uint32_t GetFormatTime() const;
    uint32_t GetPreWriteTime() const;
    uint32_t GetWriteTime() const;
    uint32_t GetPostWriteTime() const;
    uint64_t GetTotalFileSize() const;
    uint64_t GetTotalWriteByte() const;
    DriveProgressStatus GetDriveProgressStatus() const;

    void SetRemainingTime(uint32_t milliseconds);
    void SetFormatTime(uint32_t milliseconds);
    void SetPreWriteTime(uint32_t milliseconds);
    void SetWriteTime(uint32_t milliseconds);
    void SetPostWriteTime(uint32_t milliseconds);
    void SetTotalFileSize(uint64_t bytes);
    void SetTotalWriteByte(uint64_t bytes);
    void SetDriveProgressStatus(DriveProgressStatus status);

private:
    uint32_t m_remainingTime = 0;
    uint32_t m_formatTime = 0;
    uint32_t m_preWriteTime = 0;
    uint32_t m_writeTime = 0;
    uint32_t m_postWriteTime = 0;
    uint64_t m_totalFileSize = 0;
    uint64_t m_totalWriteByte = 0;
    DriveProgressStatus m_driveProgressStatus = DRIVE_PROGRESS_NONE;
};

} // namespace Velmora
