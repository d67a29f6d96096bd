// LBurnerKeeperCommandResult: construction, copies and the added fields.
#include "BurnerKeeper/LBurnerKeeperCommandResult.h"

namespace Velmora {

LBurnerKeeperCommandResult::LBurnerKeeperCommandResult() : LCommandResult(BURNER_KEEPER_COMMAND_DEFAULT) {}
LBurnerKeeperCommandResult::LBurnerKeeperCommandResult(const LCommandId& id) : LCommandResult(id) {}
LBurnerKeeperCommandResult::LBurnerKeeperCommandResult(const LBurnerKeeperCommandResult& other) = default;
LBurnerKeeperCommandResult&
LBurnerKeeperCommandResult::operator=(const LBurnerKeeperCommandResult& other) = default;
LBurnerKeeperCommandResult::~LBurnerKeeperCommandResult() = default;

uint32_t LBurnerKeeperCommandResult::GetRemainingTime() const {
    return m_remainingTime;
}
uint32_t LBurnerKeeperCommandResult::GetFormatTime() const {
    return m_formatTime;
}
uint32_t LBurnerKeeperCommandResult::GetPreWriteTime() const {
    return m_preWriteTime;
}
uint32_t LBurnerKeeperCommandResult::GetWriteTime() const {
    return m_writeTime;
}
uint32_t LBurnerKeeperCommandResult::GetPostWriteTime() const {
    return m_postWriteTime;
}
uint64_t LBurnerKeeperCommandResult::GetTotalFileSize() const {
    return m_totalFileSize;
}
uint64_t LBurnerKeeperCommandResult::GetTotalWriteByte() const {
    return m_totalWriteByte;
}
LBurnerKeeperCommandResult::DriveProgressStatus LBurnerKeeperCommandResult::GetDriveProgressStatus() const {
    return m_driveProgressStatus;
}

void LBurnerKeeperCommandResult::SetRemainingTime(uint32_t milliseconds) {
    m_remainingTime = milliseconds;
}
void LBurnerKeeperCommandResult::SetFormatTime(uint32_t milliseconds) {
    m_formatTime = milliseconds;
}
void LBurnerKeeperCommandResult::SetPreWriteTime(uint32_t milliseconds) {
    m_preWriteTime = milliseconds;
}
void LBurnerKeeperCommandResult::SetWriteTime(uint32_t milliseconds) {
    m_writeTime = milliseconds;
}
void LBurnerKeeperCommandResult::SetPostWriteTime(uint32_t milliseconds) {
    m_postWriteTime = milliseconds;
}
void LBurnerKeeperCommandResult::SetTotalFileSize(uint64_t bytes) {
    m_totalFileSize = bytes;
}
void LBurnerKeeperCommandResult::SetTotalWriteByte(uint64_t bytes) {
    m_totalWriteByte = bytes;
}
void LBurnerKeeperCommandResult::SetDriveProgressStatus(DriveProgressStatus status) {
    m_driveProgressStatus = status;
}

} // namespace Velmora
