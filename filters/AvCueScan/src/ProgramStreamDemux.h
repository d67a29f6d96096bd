// The MPEG program-stream demultiplexer of the marker filter: packs, system headers and PES packets
// (MPEG-1 and MPEG-2 headers) taken from bytes handed over in pieces of any size; the payload of each
// PES packet of an audio, video or private stream goes to the caller whole. Bytes that are no part
// of a pack or packet are skipped up to the next start code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Velmora {

class ProgramStreamDemux {
public:
    // Stream id (0xBD, 0xC0..0xDF, 0xE0..0xEF), payload and its length.
    using PacketSink = std::function<void(uint8_t streamId, const uint8_t* payload, size_t length)>;

    // Takes `length` bytes; each packet completed by them goes to `sink` in stream order.
    void Feed(const uint8_t* data, size_t length, const PacketSink& sink);
    // Bytes skipped because they belonged to nothing.
    uint64_t Skipped() const { return m_skipped; }
    // Bytes held for a packet not yet complete (at most one packet and its head).
    size_t Held() const { return m_buffer.size() - m_start; }

private:
    // The bytes of the unit at m_start when all of it is there: its length; 0 when more bytes are
    // needed; -1 when the bytes there start no unit.
    long UnitLength() const;
    void Deliver(const uint8_t* unit, size_t length, const PacketSink& sink) const;

    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    uint64_t m_skipped = 0;
};

} // namespace Velmora
