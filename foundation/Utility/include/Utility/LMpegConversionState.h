// LMpegConversionState: how far an MPEG file's repair ("regulation") has gone; project files store
// it as a decimal number.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

class LString;

// A plain value. One thread at a time, or a copy.
class UTILITY_API LMpegConversionState {
public:
    enum CONVERSION_STATE : int32_t {
        CONVERSION_NONE = 0,          // the file is used as it is
        CONVERSION_QUICK_NEEDED = 1,  // a quick repair is still to be done
        CONVERSION_QUICK_DONE = 2,    // the quick repair has been done
        CONVERSION_STRONG_NEEDED = 3, // a strong repair is still to be done
        CONVERSION_STRONG_DONE = 4,   // the strong repair has been done
    };

    LMpegConversionState(CONVERSION_STATE state = CONVERSION_NONE) : m_state(state) {}
    // The decimal text of a state: 1 to 4 are kept, every other number gives CONVERSION_NONE. Text
    // that is not a canonical decimal number throws LInteger's IllegalArgumentException.
    explicit LMpegConversionState(const LString& text);
    LMpegConversionState(const LMpegConversionState& other) = default;
    LMpegConversionState& operator=(const LMpegConversionState& other) = default;
    ~LMpegConversionState() = default;

    bool operator==(CONVERSION_STATE state) const { return m_state == state; }
    bool operator==(const LMpegConversionState& other) const { return m_state == other.m_state; }
    CONVERSION_STATE GetState() const { return m_state; }
    // "0" to "4", the form project files store.
    LString GetIntegerString() const;
    // Takes `state` and returns true when the current value is lower; otherwise false and unchanged.
    bool ChangeStateIfPossible(CONVERSION_STATE state);
    bool ChangeStateIfPossible(const LMpegConversionState& other) {
        return ChangeStateIfPossible(other.m_state);
    }
    // A needed repair becomes done (1 to 2, 3 to 4); every other value stays.
    void ToConvertedStateIfPossible();
    // True while a repair is still to be done (1 or 3).
    bool IsNeedAnyConversionOperation() const;

    // The state for newly added MPEG material: none unless the MPEG repair setting forces repair,
    // then a strong or a quick repair still to be done, as the setting's mode says.
    static LMpegConversionState GetDefaultMpegState();

private:
    CONVERSION_STATE m_state;
};

} // namespace Velmora
