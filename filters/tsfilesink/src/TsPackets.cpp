// The packet, PES, section and auxiliary-record readers of the transport-stream writer.
#include "TsPackets.h"

#include <cstring>

namespace Velmora {

// Turns raw packet bytes into small structures without keeping any state outside TsPsiCollector. A
// parsed packet points into the caller's bytes, so it is usable only as long as they are. Its
// payload goes on to ParsePesStart or, for tables, to the collector, whose finished section feeds
// PmtPidOfPat and ParsePmt. The aux readers fill a TsDate through shared pack readers, and bad or
// missing input shows as false, an unset `valid`, a zero PID or fields of -1.
bool ParseTsPacket(const uint8_t* data, TsPacket& packet) {
    if (data[0] != 0x47) {
        return false;
    }
    // Clears what an earlier packet left, as the fields below are set only when present.
    packet = TsPacket{};
    packet.unitStart = (data[1] & 0x40) != 0;
    packet.pid = static_cast<uint16_t>((data[1] & 0x1F) << 8 | data[2]);
    packet.adaptationControl = data[3] >> 4 & 3;
    packet.continuity = data[3] & 0x0F;
    size_t at = 4;
    if ((packet.adaptationControl & 2) != 0) {
        const size_t length = data[4];
        // Four header bytes and the length byte leave 183. At exactly 183 the field fills the
        // packet and no payload remains, whatever the control bits say.
        if (length > 183) {
            return false;
        }
        const size_t end = 5 + length;
        if (length > 0) {
            const uint8_t flags = data[5];
            size_t field = 6;
            if ((flags & 0x10) != 0 && field + 6 <= end) { // PCR
                packet.hasPcr = true;
                // The 33 bits of the base lie in four bytes and the top bit of the fifth; the
                // extension after them is not used.
                packet.pcrBase = uint64_t{data[field]} << 25 | uint64_t{data[field + 1]} << 17 |
                                 uint64_t{data[field + 2]} << 9 | uint64_t{data[field + 3]} << 1 |
                                 data[field + 4] >> 7;
                field += 6;
            }
            // The OPCR and the splice countdown are stepped over only to find the private data
            // behind them.
            if ((flags & 0x08) != 0) { // OPCR
                field += 6;
            }
            if ((flags & 0x04) != 0) { // splice countdown
                field += 1;
            }
            if ((flags & 0x02) != 0 && field < end) { // transport private data
                const size_t privateLength = data[field];
                // Private data that would overrun the field is left out, but the packet itself is
                // still accepted.
                if (field + 1 + privateLength <= end) {
                    packet.privateData = data + field + 1;
                    packet.privateLength = privateLength;
                }
            }
        }
        at = end;
    }
    if ((packet.adaptationControl & 1) != 0 && at < 188) {
        packet.payload = data + at;
        packet.payloadLength = 188 - at;
    }
    return true;
}

namespace {

// The 33 bits come in groups of 3, 15 and 15, each followed by a marker bit that the shifts drop.
// The bytes 21 00 05 BF 21 give 2 << 15, plus 191 << 7, plus 16, which is 90000.
uint64_t Timestamp(const uint8_t* p) {
    return uint64_t{static_cast<uint8_t>(p[0] >> 1 & 7)} << 30 | uint64_t{p[1]} << 22 |
           uint64_t{static_cast<uint8_t>(p[2] >> 1)} << 15 | uint64_t{p[3]} << 7 | p[4] >> 1;
}

bool StartsWithSequenceHeader(const uint8_t* p, size_t length) {
    return length >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xB3;
}

} // namespace

TsPes ParsePesStart(const uint8_t* payload, size_t length) {
    TsPes pes;
    if (payload == nullptr || length < 6 || payload[0] != 0 || payload[1] != 0 || payload[2] != 1) {
        return pes;
    }
    pes.streamId = payload[3];
    const uint8_t id = pes.streamId;
    // Streams without the header extension.
    if (id == 0xBC || id == 0xBE || id == 0xBF || id == 0xF0 || id == 0xF1 || id == 0xF2 || id == 0xF8 ||
        id == 0xFF) {
        pes.valid = true;
        pes.payload = payload + 6;
        pes.payloadLength = length - 6;
        return pes;
    }
    if (length < 9) {
        return pes;
    }
    // Byte 8 counts the header bytes that follow it. A header that does not end within this packet
    // leaves the result invalid, so the time stamps below cannot be read past the payload.
    const size_t headerEnd = 9 + size_t{payload[8]};
    if (headerEnd > length) {
        return pes;
    }
    // 2 means a PTS alone and 3 a PTS with a DTS. Each takes five bytes, hence the ends at 14 and
    // 19.
    const int flags = payload[7] >> 6;
    if ((flags & 2) != 0 && 14 <= headerEnd) {
        pes.hasPts = true;
        pes.pts = Timestamp(payload + 9);
        if ((flags & 1) != 0 && 19 <= headerEnd) {
            pes.hasDts = true;
            pes.dts = Timestamp(payload + 14);
        }
    }
    pes.valid = true;
    pes.payload = payload + headerEnd;
    pes.payloadLength = length - headerEnd;
    pes.sequenceHeader = StartsWithSequenceHeader(pes.payload, pes.payloadLength);
    return pes;
}

// A section begins at a unit start and grows with the following packets until its own length is
// reached. Continuation packets before a unit start, or after a finished section, are ignored.
bool TsPsiCollector::Add(const TsPacket& packet) {
    if (packet.payload == nullptr) {
        return false;
    }
    const uint8_t* data = packet.payload;
    size_t length = packet.payloadLength;
    if (packet.unitStart) {
        // The first byte tells how many bytes of an older section come before the new one; they
        // are skipped, and with 0 the section begins at once.
        const size_t pointer = data[0];
        if (1 + pointer >= length) {
            Reset();
            return false;
        }
        m_section.clear();
        m_collecting = true;
        data += 1 + pointer;
        length -= 1 + pointer;
    } else if (!m_collecting) {
        return false;
    }
    m_section.insert(m_section.end(), data, data + length);
    if (m_section.size() < 3) {
        return false;
    }
    // The 12-bit length counts what follows the first three bytes: B0 0D gives 3 + 13, a section
    // of 16 bytes.
    const size_t total = 3 + ((size_t{m_section[1]} & 0x0F) << 8 | m_section[2]);
    if (m_section.size() < total) {
        return false;
    }
    // Cuts off the stuffing behind the section, because the table readers find the CRC by counting
    // back from the end.
    m_section.resize(total);
    m_collecting = false;
    return true;
}

uint16_t PmtPidOfPat(const std::vector<uint8_t>& section) {
    // Eight header bytes and four of CRC are the least a PAT can have.
    if (section.size() < 12 || section[0] != 0x00) {
        return 0;
    }
    const size_t end = section.size() - 4; // before the CRC
    for (size_t at = 8; at + 4 <= end; at += 4) {
        const int program = section[at] << 8 | section[at + 1];
        // Program 0 points to the network table and not to a PMT.
        if (program != 0) {
            return static_cast<uint16_t>((section[at + 2] & 0x1F) << 8 | section[at + 3]);
        }
    }
    return 0;
}

// `valid` is set last. An early return may already have filled the PCR PID, so callers must test
// `valid` first.
TsPmtInfo ParsePmt(const std::vector<uint8_t>& section) {
    TsPmtInfo info;
    if (section.size() < 16 || section[0] != 0x02) {
        return info;
    }
    const size_t end = section.size() - 4;
    info.pcrPid = static_cast<uint16_t>((section[8] & 0x1F) << 8 | section[9]);
    const size_t programInfo = (size_t{section[10]} & 0x0F) << 8 | section[11];
    size_t at = 12;
    const size_t infoEnd = at + programInfo;
    if (infoEnd > end) {
        return info;
    }
    while (at + 2 <= infoEnd) {
        const uint8_t tag = section[at];
        const size_t length = section[at + 1];
        // A descriptor that overruns ends only this loop; the streams are still read, from infoEnd
        // on.
        if (at + 2 + length > infoEnd) {
            break;
        }
        // The first registration descriptor counts, and its four letters are packed in the order
        // that FourCc uses.
        if (tag == 5 && length >= 4 && info.registration == 0) {
            info.registration =
                FourCc(static_cast<char>(section[at + 2]), static_cast<char>(section[at + 3]),
                       static_cast<char>(section[at + 4]), static_cast<char>(section[at + 5]));
        }
        at += 2 + length;
    }
    at = infoEnd;
    while (at + 5 <= end) {
        const uint8_t type = section[at];
        const auto pid = static_cast<uint16_t>((section[at + 1] & 0x1F) << 8 | section[at + 2]);
        const size_t esInfo = (size_t{section[at + 3]} & 0x0F) << 8 | section[at + 4];
        // The first stream of a kind wins and later ones are ignored.
        if ((type == 1 || type == 2) && info.videoPid == 0) {
            info.videoPid = pid;
        } else if (type == 0xA0 && info.typeA0Pid == 0) {
            info.typeA0Pid = pid;
        } else if (type == 0xA1 && info.typeA1Pid == 0) {
            info.typeA1Pid = pid;
        }
        at += 5 + esInfo;
    }
    info.valid = true;
    return info;
}

// An unknown field is -1 and sorts before any known one, so a date without a time lies before the
// same date with one. Frame and weekday are not compared, and equal dates give false.
bool DateEarlier(const TsDate& a, const TsDate& b) {
    const int left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i];
        }
    }
    return false;
}

// Unknown time fields become 0, but year, month and day are used as they are, so the date should
// be known. March 2007 becomes month 2 and year 107.
std::tm DateToTm(const TsDate& date) {
    std::tm tm{};
    tm.tm_sec = date.second < 0 ? 0 : date.second;
    tm.tm_min = date.minute < 0 ? 0 : date.minute;
    tm.tm_hour = date.hour < 0 ? 0 : date.hour;
    tm.tm_mday = date.day;
    tm.tm_mon = date.month - 1;
    tm.tm_year = date.year - 1900;
    tm.tm_wday = date.weekday;
    tm.tm_isdst = date.daylight < 0 ? 0 : date.daylight;
    if (date.weekday < 0 || date.weekday > 6) {
        // mktime rewrites its argument to a normalised time, so it gets a copy and only the
        // weekday is taken from it.
        std::tm probe = tm;
        probe.tm_isdst = -1;
        if (mktime(&probe) != static_cast<std::time_t>(-1)) {
            tm.tm_wday = probe.tm_wday;
        }
    }
    tm.tm_yday = 0;
    return tm;
}

namespace {

// Four bytes of FF mark a pack without data; the callers skip it and the fields stay unknown.
bool AllOnes(const uint8_t* p) {
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
}

// The masks strip flag bits from the tens digit. A third byte of 0x72 gives weekday 3 and month
// 12; a year byte of 0x07 gives 2007.
void ReadDatePack(const uint8_t* d, TsDate& date, bool hdvMonth) {
    date.daylight = d[0] >> 7;
    date.halfHour = d[0] >> 6 & 1;
    date.timeZone = Bcd(d[0], 3);
    date.day = Bcd(d[1], 3);
    date.month = hdvMonth ? (d[2] & 0x0F) + ((d[2] & 0x10) != 0 ? 10 : 0) : Bcd(d[2], 1);
    date.weekday = d[2] >> 5;
    date.year = Bcd(d[3], 15) + 2000;
}

// Bits above the tens digit are masked off: 0xD9 as seconds gives 59.
void ReadTimePack(const uint8_t* d, TsDate& date) {
    date.frame = Bcd(d[0], 3);
    date.second = Bcd(d[1], 7);
    date.minute = Bcd(d[2], 7);
    date.hour = Bcd(d[3], 3);
}

} // namespace

// The bytes are not converted from their coded form. With b4 on top, codes can still be compared
// as plain numbers.
uint32_t AuxVideoTimeCode(const uint8_t* b) {
    return uint32_t{b[4]} << 16 | uint32_t{b[3]} << 8 | b[2];
}

// A 40-bit value with b14 on top. It is matched with the keys of the held pictures and measured
// against the first captured DTS.
uint64_t AuxVideoStamp(const uint8_t* b) {
    return uint64_t{b[14]} << 32 | uint64_t{b[13]} << 24 | uint64_t{b[12]} << 16 | uint64_t{b[11]} << 8 |
           b[10];
}

TsAuxVideo ParseAuxVideo(const uint8_t* b) {
    TsAuxVideo aux;
    aux.timeCode = AuxVideoTimeCode(b);
    aux.stored = (b[6] & 0x0F) == 1;
    aux.stamp = AuxVideoStamp(b);
    aux.fiftyHz = (b[15] & 7) == 3;
    aux.boundary = (b[43] & 0x20) == 0;
    // A time is read only together with a date. If the date is missing the whole record counts as
    // undated; if only the time is missing, its fields stay -1.
    if ((b[30] & 0x02) != 0 && !AllOnes(b + 35)) {
        ReadDatePack(b + 35, aux.date, true);
        if ((b[30] & 0x04) != 0 && !AllOnes(b + 39)) {
            ReadTimePack(b + 39, aux.date);
        }
    }
    return aux;
}

bool ParseMicroMvPacks(const uint8_t* data, size_t length, TsMicroMvPacks& packs) {
    // Six leading bytes and 35 packs of five make 181, so the loop below ends exactly at the last
    // byte.
    if (data == nullptr || length != 181 || data[0] != 0xFF) {
        return false;
    }
    packs = TsMicroMvPacks{};
    bool haveDate = false;
    bool haveTime = false;
    TsDate date;
    for (size_t pack = 0; pack < 35; ++pack) {
        const uint8_t* p = data + 6 + pack * 5;
        const uint8_t* d = p + 1;
        switch (p[0]) {
        case 0x11:
            // A byte of 0x0A gives value 2 and mode 1.
            packs.flagValue = d[0] & 7;
            packs.flagMode = d[0] >> 3 & 3;
            break;
        case 0x12:
            if (!AllOnes(d)) {
                ReadDatePack(d, date, false);
                haveDate = true;
            }
            break;
        case 0x13:
            if (!AllOnes(d)) {
                ReadTimePack(d, date);
                date.frame = 0;
                haveTime = true;
            }
            break;
        default:
            break;
        }
    }
    // Date and time gather in a local first, so that one without the other never reaches the
    // caller.
    if (haveDate && haveTime) {
        packs.date = date;
    }
    return true;
}

} // namespace Velmora
