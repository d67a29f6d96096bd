// LMpegConversionState: the repair state of MPEG files and its project-file text.
#include "Utility/LMpegConversionState.h"

#include "Utility/LMpegRepairSetting.h"

#include "CoreKit/LInteger.h"
#include "CoreKit/LString.h"

namespace Velmora {

LMpegConversionState::LMpegConversionState(const LString& text) : m_state(CONVERSION_NONE) {
    const int value = LInteger(text).ToNumeric();
    // A number that names no repair state is read as "no repair", so an odd project value is harmless.
    if (value >= CONVERSION_QUICK_NEEDED && value <= CONVERSION_STRONG_DONE) {
        m_state = static_cast<CONVERSION_STATE>(value);
    }
}

LString LMpegConversionState::GetIntegerString() const {
    return LInteger(m_state).ToString();
}

bool LMpegConversionState::ChangeStateIfPossible(CONVERSION_STATE state) {
    if (m_state >= state) {
        return false;
    }
    m_state = state;
    return true;
}

void LMpegConversionState::ToConvertedStateIfPossible() {
    if (m_state == CONVERSION_QUICK_NEEDED) {
        m_state = CONVERSION_QUICK_DONE;
    } else if (m_state == CONVERSION_STRONG_NEEDED) {
        m_state = CONVERSION_STRONG_DONE;
    }
}

bool LMpegConversionState::IsNeedAnyConversionOperation() const {
    return m_state == CONVERSION_QUICK_NEEDED || m_state == CONVERSION_STRONG_NEEDED;
}

LMpegConversionState LMpegConversionState::GetDefaultMpegState() {
    if (!LMpegRepairSetting::IsForceRepairSetting()) {
        return LMpegConversionState(CONVERSION_NONE);
    }
    return LMpegConversionState(LMpegRepairSetting::IsStrongRepairMode() ? CONVERSION_STRONG_NEEDED
                                                                         : CONVERSION_QUICK_NEEDED);
}

} // namespace Velmora
