// The program-stream demultiplexer.
#include "ProgramStreamDemux.h"

#include <algorithm>

namespace Velmora {

namespace {

constexpr uint8_t kPackStart = 0xBA;
constexpr uint8_t kEndCode = 0xB9;

bool IsPayloadStream(uint8_t id) {
    return id == 0xBD || (id >= 0xC0 && id <= 0xEF);
}

} // namespace

long ProgramStreamDemux::UnitLength() const {
    const uint8_t* p = m_buffer.data() + m_start;
    const size_t have = m_buffer.size() - m_start;
    if (have < 4) {
        return 0;
    }
    if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] < kEndCode) {
        return -1;
    }
    const uint8_t id = p[3];
    if (id == kEndCode) {
        return 4;
    }
    if (id == kPackStart) {
        if (have < 5) {
            return 0;
        }
        if ((p[4] & 0xC0) == 0x40) { // MPEG-2: 14 bytes and the stuffing
            if (have < 14) {
                return 0;
            }
            const size_t length = 14 + (p[13] & 0x07);
            return have >= length ? static_cast<long>(length) : 0;
        }
        if ((p[4] & 0xF0) == 0x20) { // MPEG-1
            return have >= 12 ? 12 : 0;
        }
        return -1;
    }
    if (have < 6) {
        return 0;
    }
    const long length = 6 + ((long{p[4]} << 8) | p[5]);
    // A packet of no length is not one of a program stream.
    if (length == 6 && IsPayloadStream(id)) {
        return -1;
    }
    return have >= static_cast<size_t>(length) ? length : 0;
}

void ProgramStreamDemux::Deliver(const uint8_t* unit, size_t length, const PacketSink& sink) const {
    const uint8_t id = unit[3];
    if (!IsPayloadStream(id)) {
        return;
    }
    size_t at = 6;
    if (at < length && (unit[at] & 0xC0) == 0x80) { // MPEG-2 PES header
        if (at + 3 > length) {
            return;
        }
        at += 3 + unit[at + 2];
    } else { // MPEG-1: stuffing, buffer size, time stamps
        while (at < length && unit[at] == 0xFF) {
            ++at;
        }
        if (at < length && (unit[at] & 0xC0) == 0x40) {
            at += 2;
        }
        if (at < length && (unit[at] & 0xF0) == 0x20) {
            at += 5;
        } else if (at < length && (unit[at] & 0xF0) == 0x30) {
            at += 10;
        } else if (at < length && unit[at] == 0x0F) {
            at += 1;
        }
    }
    if (at < length) {
        sink(id, unit + at, length - at);
    }
}

void ProgramStreamDemux::Feed(const uint8_t* data, size_t length, const PacketSink& sink) {
    if (data == nullptr || length == 0) {
        return;
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
    for (;;) {
        const long unit = UnitLength();
        if (unit == 0) {
            break;
        }
        if (unit < 0) {
            // Lost: on to the next start code of a pack, header or packet.
            size_t next = m_start + 1;
            while (next + 3 < m_buffer.size() &&
                   !(m_buffer[next] == 0 && m_buffer[next + 1] == 0 && m_buffer[next + 2] == 1 &&
                     m_buffer[next + 3] >= kEndCode)) {
                ++next;
            }
            if (next + 3 >= m_buffer.size()) {
                // Keep the last three bytes: they may begin a start code.
                next = m_buffer.size() >= 3 ? std::max(m_start + 1, m_buffer.size() - 3) : m_buffer.size();
            }
            m_skipped += next - m_start;
            m_start = next;
            continue;
        }
        Deliver(m_buffer.data() + m_start, static_cast<size_t>(unit), sink);
        m_start += static_cast<size_t>(unit);
    }
    // What was used goes; what is held stays at most one packet.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(m_start));
    m_start = 0;
}

} // namespace Velmora
