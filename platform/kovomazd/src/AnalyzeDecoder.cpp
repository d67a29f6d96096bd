// Our analysing decoder: transport packets are read as they come in, and the stream's tables, the
// video sequence headers and picture times and the MPEG audio modes become segment and division
// records.
#include "kovomazd/AnalyzeDecoder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kPacket = 188;
// The amount asked for on each query, 12032 bytes. It is a suggestion: Input takes any length, and
// packets may be split across calls.
constexpr uint32_t kWanted = 64 * kPacket;
// Stands for a picture without a sequence header in Video, and in m_width for no size seen so far.
constexpr int kVideoPictureMissing = -1;

struct Record {
    uint32_t type = 0;
    std::vector<uint32_t> words;
    std::vector<uint8_t> data;
};

// High word first, as the record layout asks, whatever the byte order of the machine.
void Put64(std::vector<uint32_t>& words, size_t at, uint64_t value) {
    words[at] = static_cast<uint32_t>(value >> 32);
    words[at + 1] = static_cast<uint32_t>(value);
}

// A record of three parts of the given sizes; answers the offsets of the parts.
Record MakeRecord(uint32_t type, size_t part1, size_t part2, size_t part3, size_t offsets[3]) {
    Record record;
    record.type = type;
    // The parts follow a five-word head of type, version and three offsets. A segment with parts
    // of 4, 8 and 17 words gets the offsets 5, 9 and 17 and is 34 words long.
    offsets[0] = 5;
    offsets[1] = offsets[0] + part1;
    offsets[2] = offsets[1] + part2;
    record.words.assign(offsets[2] + part3, 0);
    record.words[0] = type;
    record.words[1] = 1;
    for (size_t i = 0; i < 3; ++i) {
        record.words[2 + i] = static_cast<uint32_t>(offsets[i]);
    }
    return record;
}

// Turns transport stream bytes into queued records. Input collects bytes, Analyze reads packets
// until one of them yields a record, and Output hands that record over. The PAT leads to the PMT,
// and the PMT to the video and audio streams, so packets of those streams that come before their
// tables are passed over. It has no lock of its own, so calls for one handle must not overlap.
class Decoder {
public:
    uint32_t Input(const uint8_t* data, uint32_t length, bool end) {
        if (data != nullptr && length > 0) {
            m_pending.insert(m_pending.end(), data, data + length);
        }
        // The end counts only when it comes without data, and once set it stays set.
        m_end = m_end || (end && length == 0);
        return 0;
    }

    uint32_t Analyze(const uint32_t** result) {
        // Reading stops at the first record. Until Output takes it, further calls report the same
        // status and read no more input.
        while (m_records.empty()) {
            if (m_pending.size() - m_read < kPacket) {
                // Consumed bytes are dropped here, when less than a packet is left, rather than
                // after each packet, which would move the whole remainder every time. The tail of
                // an incomplete packet stays for the next input.
                m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_read));
                m_read = 0;
                if (!m_end) {
                    return kAnalyzeStatusNeedInput;
                }
                StreamInformation();
                if (result != nullptr) {
                    *result = m_info.data();
                }
                return kAnalyzeStatusEnd;
            }
            // Bytes out of step with the packets are passed over a byte at a time.
            if (m_pending[m_read] != 0x47) {
                ++m_read;
                // Skipped bytes count too, so positions in the records remain true offsets into
                // the input.
                ++m_position;
                continue;
            }
            // The position moves on only after the packet is handled, because the records made in
            // there store the place where the packet starts.
            Packet(&m_pending[m_read]);
            m_read += kPacket;
            m_position += kPacket;
        }
        return m_records.front().type == kAnalyzeRecordDivision ? kAnalyzeStatusDivision
                                                                : kAnalyzeStatusRecord;
    }

    uint32_t Output(uint32_t* type, const uint8_t** data, const uint32_t** record, uint32_t* skip) {
        if (m_records.empty()) {
            return 1;
        }
        // The record moves into m_current, which owns the words and data the caller is pointed to.
        // The next Output replaces it, and the earlier pointers are then no longer valid.
        m_current = std::move(m_records.front());
        m_records.pop_front();
        *type = m_current.type;
        *data = m_current.data.empty() ? nullptr : m_current.data.data();
        *record = m_current.words.data();
        *skip = 0;
        return 0;
    }

private:
    // The payload of a packet, or empty.
    static std::pair<const uint8_t*, size_t> Payload(const uint8_t* packet) {
        // The adaptation field control: 1 is payload alone, 3 an adaptation field and then
        // payload, while 2 and 0 carry none.
        const int control = (packet[3] >> 4) & 3;
        size_t at = 4;
        if (control == 2 || control == 0) {
            return {nullptr, 0};
        }
        if (control == 3) {
            // The field's length byte does not count itself. A length of 7 puts the payload at
            // byte 12 and leaves 176 bytes; a length that fills the packet leaves none.
            at += 1 + packet[4];
        }
        if (at >= kPacket) {
            return {nullptr, 0};
        }
        return {packet + at, kPacket - at};
    }

    // The PES header's PTS and the offset of its payload; false without a PES start.
    static bool PesStart(const uint8_t* p, size_t size, uint64_t& pts, size_t& payload, bool& timed) {
        if (size < 9 || p[0] != 0 || p[1] != 0 || p[2] != 1) {
            return false;
        }
        // Byte 8 gives the length of the optional header fields behind the nine fixed bytes. With
        // a PTS alone it is 5, so the payload starts at byte 14.
        payload = 9 + p[8];
        timed = (p[7] & 0x80) != 0 && size >= 14;
        if (timed) {
            // The 33-bit PTS is spread over five bytes with marker bits between its groups of 3,
            // 15 and 15 bits; the masks and the last shift drop the markers.
            pts = (uint64_t{p[9] & 0x0Eu} << 29) | (uint64_t{p[10]} << 22) | (uint64_t{p[11] & 0xFEu} << 14) |
                  (uint64_t{p[12]} << 7) | (p[13] >> 1);
        }
        return payload <= size;
    }

    void Packet(const uint8_t* packet) {
        const int pid = ((packet[1] & 0x1F) << 8) | packet[2];
        const bool start = (packet[1] & 0x40) != 0;
        auto [payload, size] = Payload(packet);
        // Packets that merely continue a section or PES packet are ignored, so tables, sequence
        // headers and audio frame headers are looked for in the first packet of each.
        if (payload == nullptr || !start) {
            return;
        }
        if (pid == 0) {
            Pat(payload, size, packet);
        } else if (pid == m_pmtPid) {
            Pmt(payload, size, packet);
        } else if (pid == m_videoPid) {
            Video(payload, size);
        } else if (pid == m_audioPid) {
            Audio(payload, size);
        }
    }

    // A section behind its pointer field: its bytes and length, or null.
    static const uint8_t* Section(const uint8_t* p, size_t size, size_t& length) {
        // The first byte tells how many bytes to skip before the section begins.
        const size_t at = 1 + p[0];
        if (at + 3 > size) {
            return nullptr;
        }
        // The 12-bit length counts from behind the three header bytes. The result is cut to what
        // this packet holds, so readers stay inside it.
        length = std::min(size - at, size_t{3} + (((p[at + 1] & 0x0F) << 8) | p[at + 2]));
        return p + at;
    }

    void Pat(const uint8_t* p, size_t size, const uint8_t* packet) {
        size_t length = 0;
        const uint8_t* s = Section(p, size, length);
        if (s == nullptr || s[0] != 0 || length < 12) {
            return;
        }
        // The entries start behind eight header bytes and stop before the four-byte checksum.
        // Program 0 names the network table, not a PMT, and is skipped; the first real program
        // wins.
        for (size_t at = 8; at + 4 <= length - 4; at += 4) {
            const int program = (s[at] << 8) | s[at + 1];
            if (program != 0) {
                m_pmtPid = ((s[at + 2] & 0x1F) << 8) | s[at + 3];
                break;
            }
        }
        m_pat.assign(packet, packet + kPacket);
    }

    void Pmt(const uint8_t* p, size_t size, const uint8_t* packet) {
        size_t length = 0;
        const uint8_t* s = Section(p, size, length);
        if (s == nullptr || s[0] != 2 || length < 16) {
            return;
        }
        // The stream list begins after 12 fixed bytes and the program's descriptors, whose length
        // is in the low 12 bits here.
        size_t at = 12 + (((s[10] & 0x0F) << 8) | s[11]);
        while (at + 5 <= length - 4) {
            const int type = s[at];
            const int pid = ((s[at + 1] & 0x1F) << 8) | s[at + 2];
            // The first stream of each kind is kept, so later tables do not switch to another
            // video or audio stream.
            if ((type == 0x01 || type == 0x02) && m_videoPid < 0) {
                m_videoPid = pid;
            } else if ((type == 0x03 || type == 0x04) && m_audioPid < 0) {
                m_audioPid = pid;
            }
            at += 5 + (((s[at + 3] & 0x0F) << 8) | s[at + 4]);
        }
        m_pmt.assign(packet, packet + kPacket);
    }

    void Video(const uint8_t* p, size_t size) {
        uint64_t pts = 0;
        size_t payload = 0;
        bool timed = false;
        if (!PesStart(p, size, pts, payload, timed) || !timed) {
            return;
        }
        int width = kVideoPictureMissing;
        int height = 0;
        for (size_t at = payload; at + 8 <= size; ++at) {
            if (p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1 && p[at + 3] == 0xB3) {
                // Width and height are 12 bits each and share the middle byte: 2D 01 E0 gives
                // 0x2D0 by 0x1E0, 720 by 480.
                width = (p[at + 4] << 4) | (p[at + 5] >> 4);
                height = ((p[at + 5] & 0x0F) << 8) | p[at + 6];
                SetFrameRate(p[at + 7] & 0x0F);
                break;
            }
        }
        // Pictures arrive in decoding order, where a reordered picture can have an earlier PTS
        // than the one before it, so the highest is kept.
        m_lastPts = m_pictures == 0 ? pts : std::max(m_lastPts, pts);
        ++m_pictures;
        // A picture without a sequence header counts for the end time but says nothing about the
        // size.
        if (width == kVideoPictureMissing) {
            return;
        }
        if (m_width == kVideoPictureMissing) {
            Division(pts, width, height, false);
        } else if (width != m_width || height != m_height) {
            Division(pts, width, height, true);
        }
        m_width = width;
        m_height = height;
    }

    void SetFrameRate(int code) {
        static constexpr uint32_t kRates[][2] = {{30000, 1001}, {24000, 1001}, {24, 1},
                                                 {25, 1},       {30000, 1001}, {30, 1},
                                                 {50, 1},       {60000, 1001}, {60, 1}};
        // Codes outside 1 to 8 leave the previous rate in place. This also keeps m_rateA from
        // being 0, by which StreamInformation divides.
        if (code >= 1 && code <= 8) {
            m_rateA = kRates[code][0];
            m_rateB = kRates[code][1];
        }
    }

    void Division(uint64_t pts, int width, int height, bool header) {
        size_t at[3];
        Record record = MakeRecord(kAnalyzeRecordDivision, 4, 8, 14, at);
        if (header) {
            record.data = m_pat;
            record.data.insert(record.data.end(), m_pmt.begin(), m_pmt.end());
        }
        record.words[at[0] + 2] = static_cast<uint32_t>(record.data.size());
        Put64(record.words, at[1] + 4, m_position);
        Put64(record.words, at[2] + 2, pts);
        record.words[at[2] + 11] = static_cast<uint32_t>(width);
        record.words[at[2] + 12] = static_cast<uint32_t>(height);
        m_records.push_back(std::move(record));
    }

    void Audio(const uint8_t* p, size_t size) {
        uint64_t pts = 0;
        size_t payload = 0;
        bool timed = false;
        // Besides a PTS, the payload must begin with an MPEG audio frame: four bytes of header
        // with the eleven sync bits set.
        if (!PesStart(p, size, pts, payload, timed) || !timed || payload + 4 > size || p[payload] != 0xFF ||
            (p[payload + 1] & 0xE0) != 0xE0) {
            return;
        }
        // The top two bits of the fourth header byte are the channel mode; 2 is dual channel, and
        // the other modes count as one type. A segment is made only when this type changes.
        const uint32_t type = ((p[payload + 3] >> 6) & 3) == 2 ? 2 : 1;
        if (type == m_audioType) {
            return;
        }
        m_audioType = type;
        size_t at[3];
        Record record = MakeRecord(kAnalyzeRecordSegment, 4, 8, 17, at);
        Put64(record.words, at[1] + 6, m_position);
        record.words[at[2] + 1] = 0x51;
        Put64(record.words, at[2] + 2, pts);
        // The rates are those known at this moment. Audio that comes before the first sequence
        // header gets the starting values, 30000 and 1001.
        record.words[at[2] + 4] = m_rateA;
        record.words[at[2] + 8] = m_rateB;
        record.words[at[2] + 16] = type;
        m_records.push_back(std::move(record));
    }

    void StreamInformation() {
        // Block: word 3 locates the record (at 4); the record's word 7 counts the entries, word 8 locates
        // the first (at 9 in the record); the video entry's body follows it.
        m_info.assign(4 + 9 + 5 + 9, 0);
        m_info[3] = 4;
        uint32_t* record = m_info.data() + 4;
        record[7] = 1;
        record[8] = 9;
        uint32_t* entry = record + 9;
        entry[1] = 1;
        entry[2] = kAnalyzeRecordSegment;
        entry[3] = kAnalyzeVideoSubtype;
        entry[4] = 5;
        // One frame in 90 kHz units is added to the last PTS: 90000 * 1001 / 30000 is 3003.
        // Without pictures the end is 0.
        const uint64_t end = m_pictures == 0 ? 0 : m_lastPts + uint64_t{90000} * m_rateB / m_rateA;
        entry[5 + 7] = static_cast<uint32_t>(end >> 32);
        entry[5 + 8] = static_cast<uint32_t>(end);
    }

    std::vector<uint8_t> m_pending;
    size_t m_read = 0;
    uint64_t m_position = 0; // of the packet being read
    bool m_end = false;
    std::deque<Record> m_records;
    Record m_current;
    std::vector<uint32_t> m_info;
    // Packet identifiers are 13 bits and not negative, so -1 matches no packet until a table sets
    // the real one.
    int m_pmtPid = -1;
    int m_videoPid = -1;
    int m_audioPid = -1;
    std::vector<uint8_t> m_pat;
    std::vector<uint8_t> m_pmt;
    int m_width = kVideoPictureMissing;
    int m_height = 0;
    uint32_t m_rateA = 30000;
    uint32_t m_rateB = 1001;
    uint64_t m_lastPts = 0;
    uint64_t m_pictures = 0;
    uint32_t m_audioType = 0;
};

// The instances by handle. Never destroyed: an analyzer whose thread frees it may end its instance
// while the process exits.
struct Instances {
    std::mutex mutex;
    std::map<uint32_t, std::shared_ptr<Decoder>> decoders;
    uint32_t next = 1;
};

Instances& TheInstances() {
    static Instances* instances = new Instances;
    return *instances;
}

std::shared_ptr<Decoder> Find(uint32_t handle) {
    Instances& instances = TheInstances();
    std::lock_guard lock(instances.mutex);
    auto found = instances.decoders.find(handle);
    // The caller gets a share of the ownership, so a decoder removed by vExitAnalyzeDecoder on
    // another thread lives until the call using it has returned. The mutex guards the map, not the
    // decoder.
    return found == instances.decoders.end() ? nullptr : found->second;
}

} // namespace

extern "C" {

uint32_t ulInitAnalyzeDecoder(uint32_t* handle) {
    if (handle == nullptr) {
        return 1;
    }
    Instances& instances = TheInstances();
    std::lock_guard lock(instances.mutex);
    *handle = instances.next++;
    instances.decoders[*handle] = std::make_shared<Decoder>();
    return 0;
}

uint32_t ulSetAnalyzeDecodeParams(uint32_t, uint32_t, const uint32_t*, uint32_t handle) {
    // The parameters are not used; the call just tells whether the handle is known.
    return Find(handle) ? 0 : 1;
}

uint32_t ulInputAnalyzeDecodeDataWithErr(const uint8_t* data, uint32_t length, uint32_t* taken, uint32_t end,
                                         uint32_t, uint32_t handle) {
    const auto decoder = Find(handle);
    if (!decoder || taken == nullptr) {
        return 1;
    }
    // The size query is the call with no data, no length and no end mark. The same call with the
    // end mark goes on to Input.
    if (data == nullptr && length == 0 && end == 0) {
        *taken = kWanted;
        return 0;
    }
    *taken = length;
    return decoder->Input(data, length, end != 0);
}

uint32_t ulAnalyzeDecode(const uint32_t** result, uint32_t, uint32_t handle) {
    const auto decoder = Find(handle);
    return decoder ? decoder->Analyze(result) : 1;
}

uint32_t ulOutputAnalyzeDecodeDataWithErr(uint32_t* type, const uint8_t** data, const uint32_t** record,
                                          uint32_t* skip, uint32_t handle) {
    const auto decoder = Find(handle);
    if (!decoder || type == nullptr || data == nullptr || record == nullptr || skip == nullptr) {
        return 1;
    }
    return decoder->Output(type, data, record, skip);
}

void vExitAnalyzeDecoder(uint32_t handle) {
    Instances& instances = TheInstances();
    std::lock_guard lock(instances.mutex);
    // An unknown handle, or one already removed, erases nothing.
    instances.decoders.erase(handle);
}
}
