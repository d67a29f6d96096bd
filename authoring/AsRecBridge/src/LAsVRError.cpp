// LAsVRError, the engine's error texts and ReportEngineError.
#include "AsRecBridge/LAsVRError.h"

#include "AsVREngine.h"
#include "AsVRErrorTable.h"
#include "AsVRStrings.h"

#include "CoreKit/Log.h"

#include <algorithm>

using Velmora::LFILE_LOG;
using Velmora::LString;

namespace {
#include "EngineErrorTable.inc"
}

// The rows have static storage, so the pointer stays valid for the whole run and the caller frees
// nothing.
const EngineErrorRow* EngineErrorRowsBegin() { return kEngineErrorRows; }
size_t EngineErrorRowCount() { return kEngineErrorRowCount; }

// Binary search, so the table must stay sorted by ascending code. The search stops at the first
// row not below the code: 49 has no row, so it lands on a greater code and the equality test turns
// that into "Unknown error".
const char16_t* EngineErrorText(AS_Error code) {
    const EngineErrorRow* end = kEngineErrorRows + kEngineErrorRowCount;
    const EngineErrorRow* row =
        std::lower_bound(kEngineErrorRows, end, code, [](const EngineErrorRow& r, AS_Error c) { return r.code < c; });
    // A code above the last row yields end, so that test must come before the row is read. 0 has
    // no row, so a value without an error reads "Unknown error" too.
    return row != end && row->code == code ? row->text : u"Unknown error";
}

LAsVRError::LAsVRError() : m_errorCode(0) {}
LAsVRError::LAsVRError(const AS_Error& code) : m_errorCode(code) {}
LAsVRError::LAsVRError(const LAsVRError& other) = default;
LAsVRError& LAsVRError::operator=(const LAsVRError& other) = default;
LAsVRError::~LAsVRError() = default;

AS_Error LAsVRError::GetErrorCode() const { return m_errorCode; }
bool LAsVRError::IsError() const { return m_errorCode != 0; }
bool LAsVRError::IsDeviceNotReadyError() const { return m_errorCode == AS_Error_DeviceNotReady; }
bool LAsVRError::IsMediaFull() const { return m_errorCode == AS_Error_MediaFull; }
LString LAsVRError::GetErrorString() const { return LString(EngineErrorText(m_errorCode)); }

void ReportEngineError(const LAsVRError& error) {
    // Held in a local so that the pointer from GetString stays valid while the line is logged.
    const LString text = error.GetErrorString();
    LFILE_LOG(u"AsRecBridge Error Ocurrs [ %d : %s ] \n", error.GetErrorCode(), text.GetString());
    AsVRStringOut message;
    VREngine().GetErrorMessage(message.Record());
    LFILE_LOG(u"AsRecBridge Error Ocurrs (AS_GetErrorMessage) [ %s ] \n", message.Text().GetString());
}

// Logs only a non-zero code but returns the value either way, so a caller can wrap an engine call
// and pass the result on.
LAsVRError ReportIfFailed(AS_Error code) {
    const LAsVRError error(code);
    if (error.IsError()) {
        ReportEngineError(error);
    }
    return error;
}
