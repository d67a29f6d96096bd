// IQivDecodeRequest: a pull source - the caller's code that hands a render its pictures and sound
// frame by frame.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>

namespace Velmora {

// Answers of a pull source besides QIV_S_OK (0): QIV_E_OUTOFMEMORY (0x80000002, nothing to fill
// or nowhere to put it), QIV_E_INVALIDARG (0x80000003, no producer) and this one, the producer
// stopped. Any answer other than 0 ends the render as failed.
constexpr int32_t QIV_E_INPUT_STOPPED = static_cast<int32_t>(0x80002005u);

// What a picture request reports besides its answer.
struct QivDecodeResult {
    uint32_t filled = 0; // 1: the buffer holds the whole picture (see RenderPullSource: it is then
                         // not cleared before the next pictures are asked)
    uint32_t reserved[3] = {};
    uint32_t status = 0; // 0
};

// Called by the render one call at a time, pictures in frame order and sound in order; the pictures
// are asked a few frames ahead of the sound, on a thread of the render's own. Not owned by the
// engine: it must outlive the renders of the baseband objects it feeds.
class MEDIAENGINE_API IQivDecodeRequest {
public:
    IQivDecodeRequest() = default;
    IQivDecodeRequest(const IQivDecodeRequest&) = delete;
    IQivDecodeRequest& operator=(const IQivDecodeRequest&) = delete;

    // Fills `buffer` (`length` bytes) with picture `frameLow` | `frameHigh` << 32 of the clip (frames
    // from 0), laid out as a 24-bit TImage: blue, green, red bytes, rows top first, each row padded
    // to a multiple of 4 bytes. `stream` is 0.
    virtual int32_t GetPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer,
                               uint32_t length, QivDecodeResult* result) = 0;
    // Instead of GetPicture, for a source that holds each picture in memory of its own: sets `*bytes`
    // to picture `frameLow` | `frameHigh` << 32, `length` bytes laid out as GetPicture lays them out,
    // lent to the render until it hands them back through ReturnPicture (the render converts from
    // them instead of a copy). An answer other than 0 ends the render as failed, as GetPicture's
    // does. The default lends nothing (`*bytes` stays null): the render then asks GetPicture.
    virtual int32_t LendPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint32_t length,
                                const uint8_t** bytes);
    // Takes back the bytes LendPicture lent.
    virtual void ReturnPicture(const uint8_t* bytes);
    // Fills `*length` bytes of `buffer` with the next `sampleFrames` sample frames of sound:
    // big-endian 16-bit samples, channels interleaved. `stream`, `first` and `second` are 0.
    virtual int32_t FillBuffer(uint32_t stream, uint32_t first, uint32_t second, uint32_t sampleFrames,
                               uint8_t* buffer, uint32_t* length) = 0;

protected:
    virtual ~IQivDecodeRequest();
};

} // namespace Velmora
