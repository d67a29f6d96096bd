// Fuzzes the DV pack reader, the audio description and the decoding of a frame's sound: the input,
// padded or cut to a 525/60 or 625/50 frame (its first byte chooses), is one DV frame.
#include "dvaudio/DvAudio.h"
#include "dvaudio/DvAudioCodec.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    if (size == 0) {
        return 0;
    }
    const bool is625 = (data[0] & 1) != 0;
    std::vector<uint8_t> frame(is625 ? kDvFrameSize625 : kDvFrameSize525, 0xFF);
    std::memcpy(frame.data(), data + 1, std::min(size - 1, frame.size()));
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frame.data(), is625 ? 1 : 0, &record, &code);
    AUXPACKS_CheckID(frame.data(), is625 ? 1 : 0, -1);
    DvWaveInfo info;
    ReadWaveInfo(record, info);
    static int16_t pcm[kDvFrameAudioBytes / 2];
    int samples = 0;
    int rate = 0;
    int channels = 0;
    DecodeFrameAudio(frame.data(), is625, record, 0, pcm, samples, rate, channels);
    static UpmixContext upmix;
    ExtractFrameAudio(frame.data(), !is625, pcm, samples, rate, channels, upmix);
    AUXPACKS_SetSystemData(frame.data(), is625 ? 1 : 0, &record, &code);
    return 0;
}
