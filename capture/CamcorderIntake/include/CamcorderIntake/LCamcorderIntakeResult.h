// LCamcorderIntakeResult: the report of the camcorder device manager to its observers (command id
// 1100): what happened (the kind), with the captured file, the progress figures or the tape scan's
// recording list that the kind carries.
#pragma once

#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

class LString;
class LVideoSource;

// Kinds: 0 a camcorder was attached, 1 it was removed, 2 transport state, 3 video system (and the
// recording list reset), 4 media state, 5 and 6 the stream started or stopped, 7 NTSC and 8 PAL
// input, 9 4:3 and 10 16:9 picture, 11 a capture file is complete (source, continuation), 12 capture
// error or user stop (error code), 13 tape scan finished (recording list), 14 tape scan of a MICROMV
// cassette failed, 15 a capture file was opened (file name), 16 batch item done, 17 batch piece done,
// 18 automatic capture ended, 19 progress (elapsed, total), 20 a file's recording date is known,
// 21 and 22 frame repair started and ended. Error codes 411000 to 411011 are the package's.
//
// A record is lent to the observers for one notification; an observer copies what it keeps (the
// recording list of kind 13 is valid only during the notification). The class has default
// visibility so that the run-time type test works across libraries.
class __attribute__((visibility("default"))) LCamcorderIntakeResult : public LCommandResult {
public:
    LCamcorderIntakeResult() : LCommandResult(LCommandId{1100}) {}
    LCamcorderIntakeResult(const LCamcorderIntakeResult& other) = default;
    LCamcorderIntakeResult& operator=(const LCamcorderIntakeResult& other) = default;
    ~LCamcorderIntakeResult() override = default;

    virtual int32_t GetKind() const = 0;
    // Kind 19: the elapsed capture time in milliseconds.
    virtual uint32_t GetElapsed() const = 0;
    // Kind 19: the expected total in milliseconds.
    virtual int32_t GetTotal() const = 0;
    // Kind 15: the file just opened.
    virtual void GetFileName(LString& name) const = 0;
    // Kind 11: the captured movie (`source` is left as it is for the other kinds).
    virtual void GetSource(LVideoSource& source) const = 0;
    // Kind 11: the file continues the previous piece of a split recording.
    virtual bool IsContinuation() const = 0;
    // Kind 13 only: the recording list's total duration (ms), its count, one recording's duration
    // (std::out_of_range beyond the count), the cleaning-tape and blank-tape answers.
    virtual uint32_t GetRecordingsDuration() const = 0;
    virtual uint32_t GetRecordingCount() const = 0;
    virtual uint32_t GetRecordingDuration(uint32_t index) const = 0;
    virtual bool IsCleaningTape() const = 0;
    virtual bool IsBlankTape() const = 0;
};

} // namespace Velmora
