// Fuzz target: the known-data gate, the probe of in-memory data and the stream-header parsers.
#include "FormatInput.h"
#include "KnownData.h"
#include "MediaProbe.h"
#include "StreamHeaders.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>

// Hands the same bytes to each header parser whatever the gate answers, since its result is
// dropped; the gate sees at most the first 1024 bytes. The probe runs only if the memory input
// opens, and its object is released so that repeated runs don't pile up objects.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    av_log_set_level(AV_LOG_QUIET);
    Velmora::IsKnownMediaData(data, size < 1024 ? size : 1024);
    Velmora::ReadDvRecordingTime(data, size);
    Velmora::ReadMpegSequenceRateValue(data, size);
    Velmora::HasCaptionUserData(data, size);
    Velmora::ReadMpegAudioChannelMode(data, size);
    std::unique_ptr<Velmora::FormatInput> input = Velmora::FormatInput::OpenMemory(data, size);
    if (input) {
        if (Velmora::IQivMediaObject* object = Velmora::ProbeMediaObject(*input)) {
            object->Release();
        }
    }
    return 0;
}
