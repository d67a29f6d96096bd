// The program-stream demultiplexer over the fuzz input, handed over in pieces whose size the first
// byte chooses: every payload lies inside what was fed, and what is held stays below one packet.
#include "ProgramStreamDemux.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = static_cast<size_t>(data[0]) * 53 + 1;
    Velmora::ProgramStreamDemux demux;
    uint64_t delivered = 0;
    for (size_t at = 1; at < size; at += piece) {
        demux.Feed(data + at, std::min(piece, size - at),
                   [&](uint8_t id, const uint8_t* payload, size_t length) {
                       if (id != 0xBD && (id < 0xC0 || id > 0xEF)) {
                           std::abort();
                       }
                       volatile unsigned sum = 0;
                       for (size_t i = 0; i < length; ++i) {
                           sum = sum + payload[i];
                       }
                       delivered += length;
                   });
        if (demux.Held() > 65535 + 6) {
            std::abort();
        }
    }
    if (delivered + demux.Skipped() > size) {
        std::abort();
    }
    return 0;
}
