// The engine's code table and the bridge's report of an engine failure.
#pragma once

#include "AsRecBridge/LAsVRError.h"

#include <cstddef>

struct EngineErrorRow {
    AS_Error code;
    const char16_t* text;
};

// The rows, sorted by code.
const EngineErrorRow* EngineErrorRowsBegin();
size_t EngineErrorRowCount();
// The text of `code`, "Unknown error" for a code without a row.
const char16_t* EngineErrorText(AS_Error code);

// Logs the failure with its text, then the engine's text of its last failure.
void ReportEngineError(const LAsVRError& error);

// A failed engine call is reported; its code is the answer.
LAsVRError ReportIfFailed(AS_Error code);

inline LAsVRError InvalidOperation() { return LAsVRError(AS_Error_InvalidOperation); }
inline LAsVRError InvalidParameter() { return LAsVRError(AS_Error_InvalidParameter); }
