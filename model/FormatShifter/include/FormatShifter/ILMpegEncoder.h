// ILMpegEncoder: frames made on demand by the caller, encoded by the media engine into an MPEG file
// with silent sound.
#pragma once

#include "FormatShifter/FormatShifterExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class LString;
struct LVideoFormat;

// Fills `buffer` with frame `frameLow` | `frameHigh` << 32 (from 0) as the bytes of a 24-bit TImage
// of the target's size (blue, green, red; rows top first, each padded to 4 bytes); `userValue` is
// the caller's. Answers 0 or 1 when the buffer is filled, anything else to stop the encode. Called
// on the engine's thread.
using MpegEncoderFrameCallback = int (*)(uint32_t frameLow, uint32_t frameHigh, void* buffer,
                                         void* userValue);

// Instead of filling a buffer: sets `*bytes` to frame `frameLow` | `frameHigh` << 32, laid out as the
// frame callback fills it, held by the caller until the matching return callback; answers as the
// frame callback does. Called on the engine's thread.
using MpegEncoderLendCallback = int (*)(uint32_t frameLow, uint32_t frameHigh, const uint8_t** bytes,
                                        void* userValue);
// Takes back the bytes a lend callback lent.
using MpegEncoderReturnCallback = void (*)(const uint8_t* bytes, void* userValue);

// Each encoder encodes once. Observers receive LEncodeCommandResult records (command id 12000) on
// the engine's thread: STARTED, PROGRESS in whole per cents, then COMPLETED, ABORTED or FAILED with
// the engine's error mapped as the converters map it. The output is complete and closed when
// COMPLETED is reported; a stopped or failed encode leaves no file.
class FORMATSHIFTER_API ILMpegEncoder {
public:
    ILMpegEncoder() = default;
    ILMpegEncoder(const ILMpegEncoder&) = delete;
    ILMpegEncoder& operator=(const ILMpegEncoder&) = delete;

    // Deletes the encoder; an encode still running is stopped and waited for first.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void RemoveObservers() = 0;
    // Encodes `frameCount` frames into `path` as `target` says (codec 3: MPEG-1 system stream; 6: a
    // transport stream; otherwise an MPEG-2 program stream; frame rate 2500 is 25 frames per second,
    // any other 30000/1001) and blocks until the end. True only when the file was completed; false
    // for a null callback, a second encode, a refused start, a callback that stopped, an engine error
    // or an abort.
    virtual bool EncodeAndWait(const LString& path, const LVideoFormat& target, int64_t frameCount,
                               MpegEncoderFrameCallback callback, void* userValue) = 0;
    // The same, returning once the engine has accepted the encode (true) or refused it.
    virtual bool Encode(const LString& path, const LVideoFormat& target, int64_t frameCount,
                        MpegEncoderFrameCallback callback, void* userValue) = 0;
    // Makes the next frame request stop the encode and asks the engine to stop; any thread.
    virtual void Abort() = 0;
    // The threads of the engine's encoder for the encodes started from now on: 0 (the default) as
    // many as the engine chooses for the processors, 1 for a stream that comes out the same byte for
    // byte on any machine (and for encodes that run side by side with others).
    virtual void SetThreadCount(int threads) = 0;
    // For the encodes started from now on: frames are lent by `lend` (with the encode's user value)
    // and converted from the caller's own memory instead of copied into the engine's buffer; both
    // null (the default) or both set. The frame callback is still required.
    virtual void SetFrameLender(MpegEncoderLendCallback lend, MpegEncoderReturnCallback giveBack) = 0;

protected:
    virtual ~ILMpegEncoder() = default;
};

// A new encoder, or null when memory runs out.
FORMATSHIFTER_API ILMpegEncoder* CreateMpegEncoder();

} // namespace Velmora
