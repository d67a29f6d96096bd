// What the transport-stream writer reads from the packets: the packet header with its adaptation
// field, PES headers, PAT and PMT sections (collected across packets), and the camcorders' auxiliary
// records (HDV AUX-V and AUX-A, MICROMV packs) with their recording date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

namespace Velmora {

constexpr size_t kTsAuxVideoRecordSize = 44;

struct TsPacket {
    uint16_t pid = 0;
    bool unitStart = false;
    int adaptationControl = 0; // 1 payload, 2 adaptation field, 3 both
    int continuity = 0;
    bool hasPcr = false;
    uint64_t pcrBase = 0;
    const uint8_t* privateData = nullptr; // transport private data of the adaptation field
    size_t privateLength = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
};

// Reads a 188-byte packet; false when it does not begin with 0x47 or its adaptation field overruns.
bool ParseTsPacket(const uint8_t* data, TsPacket& packet);

struct TsPes {
    bool valid = false;
    uint8_t streamId = 0;
    bool hasPts = false;
    bool hasDts = false;
    uint64_t pts = 0;
    uint64_t dts = 0;
    const uint8_t* payload = nullptr; // the elementary stream's bytes in this packet
    size_t payloadLength = 0;
    bool sequenceHeader = false; // the payload begins 00 00 01 B3
};

// The PES header at the start of a packet's payload (unit start); `valid` false when there is none.
TsPes ParsePesStart(const uint8_t* payload, size_t length);

// A PSI section collected from the packets of one PID.
class TsPsiCollector {
public:
    // Adds a packet's payload; true when a whole section is held (Section()).
    bool Add(const TsPacket& packet);
    const std::vector<uint8_t>& Section() const { return m_section; }
    void Reset() {
        m_section.clear();
        m_collecting = false;
    }

private:
    std::vector<uint8_t> m_section;
    bool m_collecting = false;
};

// The PMT PID of the first program with a non-zero number; 0 when the section is no PAT.
uint16_t PmtPidOfPat(const std::vector<uint8_t>& section);

struct TsPmtInfo {
    bool valid = false;
    uint32_t registration = 0; // the format identifier of descriptor 5, 0 when none
    uint16_t pcrPid = 0;
    uint16_t videoPid = 0;  // the first stream of type 1 or 2
    uint16_t typeA0Pid = 0; // the first stream of type 0xA0
    uint16_t typeA1Pid = 0; // the first stream of type 0xA1
};
TsPmtInfo ParsePmt(const std::vector<uint8_t>& section);

constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

// A recording date and time; -1 in every field that is not known.
struct TsDate {
    int daylight = -1, halfHour = -1, timeZone = -1;
    int year = -1, month = -1, day = -1, weekday = -1;
    int hour = -1, minute = -1, second = -1, frame = -1;
    bool Known() const { return year >= 0; }
};
// Year, month, day, hour, minute and second in that order: true when `a` lies before `b`.
bool DateEarlier(const TsDate& a, const TsDate& b);
// The date as a C `tm` (weekday by mktime when the stream's lies outside 0-6, day of year 0).
std::tm DateToTm(const TsDate& date);

// (x & 0x0F) + ((x >> 4) & m) × 10.
constexpr int Bcd(uint8_t x, int mask) {
    return (x & 0x0F) + ((x >> 4) & mask) * 10;
}

// An HDV AUX-V record (the first 44 bytes of its PES payload).
struct TsAuxVideo {
    uint32_t timeCode = 0; // b4 × 65536 + b3 × 256 + b2
    bool stored = false;   // b6 low nibble 1
    uint64_t stamp = 0;    // b10-b14
    bool fiftyHz = false;  // (b15 & 7) = 3
    bool boundary = false; // b43 bit 5 clear
    TsDate date;           // b30, b35-b42
};
TsAuxVideo ParseAuxVideo(const uint8_t* record);
uint32_t AuxVideoTimeCode(const uint8_t* record);
uint64_t AuxVideoStamp(const uint8_t* record);

// The packs of a MICROMV aux packet's private data (181 bytes beginning 0xFF): the date of packs 0x12
// and 0x13 (not known when missing), and pack 0x11's flag value and mode (-1 when missing).
struct TsMicroMvPacks {
    TsDate date;
    int flagValue = -1;
    int flagMode = -1;
};
bool ParseMicroMvPacks(const uint8_t* data, size_t length, TsMicroMvPacks& packs);

} // namespace Velmora
