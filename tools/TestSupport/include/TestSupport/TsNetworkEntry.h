// A camcorder's PAT lists the network PID 0x0010 before its program; the simulated camcorder's stream
// lists only the program. This gives every PAT of a transport stream the network entry, as a unit's
// stream has it (the splitter follows the streams only then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmora::TestSupport {

// The MPEG-2 section CRC (polynomial 0x04C11DB7, no reflection).
inline uint32_t MpegCrc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// Rewrites each PAT packet (PID 0, a section start) of the whole 188-byte packets in `stream`.
inline void AddNetworkEntry(std::vector<uint8_t>& stream) {
    for (size_t at = 0; at + 188 <= stream.size(); at += 188) {
        uint8_t* k = stream.data() + at;
        if ((k[1] & 0x1F) != 0 || k[2] != 0 || (k[1] & 0x40) == 0) {
            continue;
        }
        const size_t payload = (k[3] & 0x20) != 0 ? 5 + size_t{k[4]} : 4;
        uint8_t* s = k + payload + 1 + k[payload];
        const uint8_t program[4] = {s[8], s[9], s[10], s[11]};
        const uint8_t section[] = {0x00, 0xB0, 17,   s[3], s[4],       s[5],       s[6],       s[7],
                                   0x00, 0x00, 0xE0, 0x10, program[0], program[1], program[2], program[3]};
        std::memset(k + 4, 0xFF, 184);
        k[3] = static_cast<uint8_t>((k[3] & 0xCF) | 0x10); // payload only
        k[4] = 0;
        std::memcpy(k + 5, section, sizeof section);
        const uint32_t crc = MpegCrc32(section, sizeof section);
        for (int i = 0; i < 4; ++i) {
            k[5 + sizeof section + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
    }
}

} // namespace Velmora::TestSupport
