// An MPEG-2 program stream played over and over as one stream: each pass's system clock references,
// presentation and decoding time stamps (and the navigation packs' times) run on from the pass before
// by the stream's length in time (its pictures at its frame rate), and each pass is padded with
// padding packs to the bytes that length holds at the delivery bit rate, so that a pass sent at that
// rate lasts as long as it plays. A stream that is not an MPEG-2 program stream is looped byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::SimTv {

class LoopedStream {
public:
    // `bitRate` in bit/s; 0 pads nothing (nor does a stream that holds more than its length's share).
    LoopedStream(std::vector<uint8_t> stream, uint32_t bitRate);

    // The bytes of one pass, its padding included.
    size_t PassBytes() const { return m_pass.size(); }
    // The 90-kHz length of a pass; 0 for a stream looped byte for byte.
    uint64_t PassTicks() const { return m_ticks; }
    // The bytes of pass `n` (0 the first); valid until the next call.
    const std::vector<uint8_t>& Pass(uint64_t n);

private:
    // A time field of the pass: where it starts, its kind and its value in the first pass.
    enum class Kind : uint8_t { Scr, Pts, Nav32 };
    struct Field {
        size_t at = 0;
        Kind kind = Kind::Pts;
        uint64_t value = 0;
    };
    bool Parse();
    void Pad(uint32_t bitRate);

    std::vector<uint8_t> m_pass;
    std::vector<Field> m_fields;
    uint64_t m_ticks = 0;
    uint64_t m_written = 0; // the pass whose times m_pass holds
    size_t m_packBytes = 2048;
    size_t m_firstPack = 0;
    uint64_t m_lastScr = 0;
    uint64_t m_firstScr = 0;
};

} // namespace Velmora::SimTv
