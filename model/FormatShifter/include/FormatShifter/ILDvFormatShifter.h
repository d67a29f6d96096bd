// ILDvFormatShifter: the one-shot converter that splits a movie or sound file into separate video and
// audio output files on a thread of its own, reporting through LDvFormatShifterResult records.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class LFile;

// Codes (input video / input audio / output audio):
//   1 raw DV / raw PCM (48000 Hz, 16-bit, stereo) / raw PCM
//   2 DV in AVI / refused / AC-3
//   3 MPEG-1 program stream / WAVE / WAVE
//   4 refused / MP3 / refused
//   5 MPEG-2 program stream / sound of a raw DV file / refused
//   6, 7 refused / sound of a DV AVI file, of an MPEG-1 file / refused
//   8 no conversion / sound of an MPEG-2 file / refused
//   9 no conversion / accepted, not converted / refused
// Output video codes: 0 none; 1, 2 and 6 refused; 4 and 7 an MPEG video elementary stream; 5 the
// DV-to-MPEG writer. Configure on the owner's thread, then Start once; observers are called on the
// shifter's thread with an LDvFormatShifterResult*.
class FORMATSHIFTER_API ILDvFormatShifter {
public:
    // Sets the abort signal and waits for a running conversion to end.
    virtual ~ILDvFormatShifter();

    // False if already started, without an input file, or with neither output code set.
    virtual bool Start() = 0;
    // Asks a running conversion to end; it reports notify code 4.
    virtual void Abort() = 0;
    // Waits for the end of the conversion, at most `milliseconds` (-1 without limit).
    virtual bool Wait(long milliseconds) = 0;
    virtual bool SetInputAudioFile(const LFile& file, int32_t code) = 0;
    virtual bool SetInputFile(const LFile& file, int32_t code) = 0;
    virtual bool SetOutputVideoFile(const LFile& file, int32_t code, uint32_t bitRate) = 0;
    // Refuses an AC-3 rate between 1 and 79999 bits per second; 0 keeps the encoder's default.
    virtual bool SetOutputAudioFile(const LFile& file, int32_t code, uint32_t bitRate) = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
};

// A new shifter (the caller deletes it), or null when it cannot be made.
FORMATSHIFTER_API ILDvFormatShifter* CreateDvFormatShifter();

} // namespace Velmora
