// LAsError: an authoring-engine code, and the log line every failing assignment writes.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AuthoringEngine/AsEngine.h"

// A value holding one engine code (0 none, 48 cancelled). Copies are cheap and independent. Assigning
// a non-zero code logs "AuthorScript Error! <code>, description is <message> . Thank you." with the
// engine's message (of the current project when one is recorded); constructing and copying log
// nothing. Any thread.
class ASBRIDGE_API LAsError {
public:
    LAsError() = default;
    LAsError(AS_Error code) : code_(code) {}
    LAsError(const LAsError& other) : code_(other.code_) {}
    virtual ~LAsError();

    const AS_Error& operator=(AS_Error code);
    const AS_Error& operator=(const LAsError& other);

    bool IsError() const { return code_ != 0; }
    bool IsError2() const { return code_ != 0 && code_ != AS_ERR_CANCELLED; }
    bool IsCancelled() const { return code_ == AS_ERR_CANCELLED; }
    int32_t GetErrorNum() const { return code_; }
    // The suite's error code for every authoring-engine failure.
    static constexpr uint32_t kVelmoraError = 340000;
    uint32_t GetVelmoraError() const { return kVelmoraError; }

private:
    AS_Error code_ = 0;
};
