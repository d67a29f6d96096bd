#include "DiscFlowKeeper/LBurningCommandResult.h"

namespace Velmora {

LBurningCommandResult::LBurningCommandResult(int32_t commandId)
    : LCommandResult(static_cast<LCommandId>(commandId)) {}

LBurningCommandResult::LBurningCommandResult(const LBurningCommandResult& other) = default;

LBurningCommandResult& LBurningCommandResult::operator=(const LBurningCommandResult& other) {
    if (this != &other) {
        LCommandResult::operator=(other);
        m_eventId = other.m_eventId;
        m_step = other.m_step;
        m_taskTotal = other.m_taskTotal;
        m_taskCurrent = other.m_taskCurrent;
        m_remainingSeconds = other.m_remainingSeconds;
        m_failedFiles = other.m_failedFiles;
        m_text = other.m_text;
        m_size = other.m_size;
        m_secondText = other.m_secondText;
        m_details = other.m_details;
    }
    return *this;
}

LBurningCommandResult::~LBurningCommandResult() = default;

} // namespace Velmora
