/*
 * Turns a finite MPEG-2 program stream into endless passes whose clock values run on from one to
 * the next. The constructor parses the stream once, noting where time values lie and what they
 * were, derives the playing length from the picture count and frame rate, and appends padding
 * packs to approach the wanted bit rate. Pass then rewrites the noted places in one shared buffer,
 * adding n times the length to the original values. A stream that can't be parsed gets a length of
 * zero and is repeated unchanged.
 */
#include "LoopedStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmora::SimTv {
namespace {

// Clock references and time stamps are 33 bits wide and wrap after about 26.5 hours at 90 kHz.
constexpr uint64_t kClockMask = (uint64_t{1} << 33) - 1;
constexpr size_t kPackHeaderBytes = 14;

// Widens to 64 bits before a shift; bits moved up to position 30 and beyond would not fit an int.
constexpr uint64_t U(unsigned value) { return value; }

bool StartCode(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 4 <= bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1;
}

// Gathers the 33-bit base from around the marker bits; the 27-MHz extension is left out.
uint64_t ReadScr(const uint8_t* b) {
    return U((b[0] >> 3) & 7u) << 30 | U(b[0] & 3u) << 28 | U(b[1]) << 20 |
           U((b[2] >> 3) & 0x1Fu) << 15 | U(b[2] & 3u) << 13 | U(b[3]) << 5 |
           ((b[4] >> 3) & 0x1Fu);
}
// Sets the marker bits anew: 90000 becomes 44 00 16 FC 84 when the extension bits kept in the last
// byte are zero.
void WriteScr(uint8_t* b, uint64_t scr) {
    b[0] = static_cast<uint8_t>(0x44 | ((scr >> 30) & 7) << 3 | ((scr >> 28) & 3));
    b[1] = static_cast<uint8_t>(scr >> 20);
    b[2] = static_cast<uint8_t>(((scr >> 15) & 0x1F) << 3 | 0x04 | ((scr >> 13) & 3));
    b[3] = static_cast<uint8_t>(scr >> 5);
    b[4] = static_cast<uint8_t>((scr & 0x1F) << 3 | 0x04 | (b[4] & 3)); // the extension's top bits kept
}
uint64_t ReadPts(const uint8_t* b) {
    return U((b[0] >> 1) & 7u) << 30 | U(b[1]) << 22 | U(b[2] >> 1) << 15 |
           U(b[3]) << 7 | (b[4] >> 1);
}
void WritePts(uint8_t* b, uint64_t pts) {
    b[0] = static_cast<uint8_t>((b[0] & 0xF0) | ((pts >> 30) & 7) << 1 | 1); // the prefix kept
    b[1] = static_cast<uint8_t>(pts >> 22);
    b[2] = static_cast<uint8_t>(((pts >> 15) & 0x7F) << 1 | 1);
    b[3] = static_cast<uint8_t>(pts >> 7);
    b[4] = static_cast<uint8_t>((pts & 0x7F) << 1 | 1);
}
uint64_t ReadBig32(const uint8_t* b) {
    return U(b[0]) << 24 | U(b[1]) << 16 | U(b[2]) << 8 | b[3];
}
void WriteBig32(uint8_t* b, uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The 90-kHz length of a picture at the sequence header's frame-rate code; 0 for a code of none.
double PictureTicks(int code) {
    // 90000 divided by the picture rate, so code 3 (25 pictures a second) gives 3600. Some lengths
    // are fractional, hence double.
    static constexpr double kTicks[] = {0, 3753.75, 3750, 3600, 3003, 3000, 1800, 1501.5, 1500};
    return code > 0 && code < 9 ? kTicks[code] : 0;
}

} // namespace

LoopedStream::LoopedStream(std::vector<uint8_t> stream, uint32_t bitRate) : m_pass(std::move(stream)) {
    if (!Parse()) {
        // Parse may have noted fields before it failed; without them and with no length, Pass
        // hands back the bytes as they came.
        m_fields.clear();
        m_ticks = 0;
        return;
    }
    Pad(bitRate);
}

// Walks the packs: the clock reference of each, the time stamps of each elementary stream's packets,
// the navigation packs' start, end and clock times; the video's pictures and frame rate give the length.
bool LoopedStream::Parse() {
    const std::vector<uint8_t>& s = m_pass;
    std::vector<uint8_t> video; // the first video stream's elementary bytes
    int videoId = -1;
    size_t packs = 0;
    size_t at = 0;
    bool firstScr = true;
    while (at < s.size()) {
        if (!StartCode(s, at)) {
            return false;
        }
        const uint8_t id = s[at + 3];
        if (id == 0xB9) { // the end code
            at += 4;
            continue;
        }
        if (id == 0xBA) {
            if (at + kPackHeaderBytes > s.size() || (s[at + 4] & 0xC0) != 0x40) {
                return false; // not an MPEG-2 pack header
            }
            const uint64_t scr = ReadScr(&s[at + 4]);
            m_fields.push_back({at + 4, Kind::Scr, scr});
            if (firstScr) {
                m_firstScr = scr;
                m_firstPack = at;
                firstScr = false;
            }
            m_lastScr = scr;
            ++packs;
            // The low three bits of the header's last byte count the stuffing bytes that follow
            // it.
            at += kPackHeaderBytes + (s[at + 13] & 7u);
            continue;
        }
        if (at + 6 > s.size()) {
            return false;
        }
        // The length counts what follows these six bytes.
        const size_t length = size_t{s[at + 4]} << 8 | s[at + 5];
        const size_t end = at + 6 + length;
        if (end > s.size()) {
            return false;
        }
        const bool elementary = (id >= 0xC0 && id <= 0xEF) || id == 0xBD;
        if (elementary && length >= 3 && (s[at + 6] & 0xC0) == 0x80) {
            // 2 means a presentation stamp alone, 3 a decoding stamp after it; they take five
            // bytes each, which the header length must cover.
            const unsigned flags = s[at + 7] >> 6;
            const size_t header = s[at + 8];
            const size_t payload = at + 9 + header;
            if (payload > end || (flags == 2 && header < 5) || (flags == 3 && header < 10)) {
                return false;
            }
            if (flags & 2) {
                m_fields.push_back({at + 9, Kind::Pts, ReadPts(&s[at + 9])});
            }
            if (flags == 3) {
                m_fields.push_back({at + 14, Kind::Pts, ReadPts(&s[at + 14])});
            }
            if (id >= 0xE0 && (videoId < 0 || videoId == id)) {
                videoId = id;
                // Payloads are joined without their packet headers because a start code may
                // straddle two packets.
                video.insert(video.end(), s.begin() + static_cast<std::ptrdiff_t>(payload),
                             s.begin() + static_cast<std::ptrdiff_t>(end));
            }
        } else if (id == 0xBF && length >= 1 + 24 && s[at + 6] == 0x00) {
            // The presentation packet of a navigation pack: the unit's start and end times (and the
            // end of its sequence when set).
            for (size_t field = at + 7 + 12; field < at + 7 + 24; field += 4) {
                const uint64_t value = ReadBig32(&s[field]);
                // Zero means not set; shifting it would turn it into a time.
                if (value != 0) {
                    m_fields.push_back({field, Kind::Nav32, value});
                }
            }
        } else if (id == 0xBF && length >= 1 + 4 && s[at + 6] == 0x01) {
            m_fields.push_back({at + 7, Kind::Nav32, ReadBig32(&s[at + 7])}); // the search packet's clock
        }
        at = end;
    }
    uint64_t pictures = 0;
    int rateCode = 0;
    for (size_t i = 0; i + 7 < video.size(); ++i) {
        if (video[i] != 0 || video[i + 1] != 0 || video[i + 2] != 1) {
            continue;
        }
        if (video[i + 3] == 0x00) {
            ++pictures;
        } else if (video[i + 3] == 0xB3 && rateCode == 0) {
            rateCode = video[i + 7] & 0x0F;
        }
    }
    // Rounded once over the whole pass, so fractions don't add up per picture: 15 pictures at code
    // 4 give 15 * 3003 = 45045 ticks.
    m_ticks = static_cast<uint64_t>(std::llround(static_cast<double>(pictures) * PictureTicks(rateCode)));
    if (packs > 0 && s.size() % packs == 0) {
        m_packBytes = s.size() / packs; // packs of one size (a disc's 2048 bytes)
    }
    // A padding pack needs room for its pack header, the six bytes of packet header and at least
    // one byte of filling.
    return m_ticks != 0 && m_packBytes > kPackHeaderBytes + 6;
}

// Padding packs at the end up to the pass's share of the bit rate, their clock references spread
// evenly from the stream's last one to the next pass's first.
void LoopedStream::Pad(uint32_t bitRate) {
    // 45045 ticks at 8000000 bit/s want 500500 bytes. A pass of 204800 bytes in 2048-byte packs
    // then gets 144 more; the remaining part of a pack is dropped.
    const uint64_t wanted = m_ticks * bitRate / 8 / 90000;
    if (wanted <= m_pass.size()) {
        return;
    }
    const size_t count = static_cast<size_t>((wanted - m_pass.size()) / m_packBytes);
    // The second value leaves at least one tick per step, so the padding's clock references still
    // rise when the stream's last one is already close to or past the next pass's start.
    const uint64_t next = std::max(m_firstScr + m_ticks, m_lastScr + count + 1);
    // The first pack's header serves as the template, which keeps its mux rate; only the clock
    // reference changes per pack.
    std::vector<uint8_t> pack(m_pass.begin() + static_cast<std::ptrdiff_t>(m_firstPack),
                              m_pass.begin() + static_cast<std::ptrdiff_t>(m_firstPack + kPackHeaderBytes));
    pack[13] = 0xF8; // no stuffing
    const size_t padding = m_packBytes - kPackHeaderBytes - 6;
    pack.insert(pack.end(), {0, 0, 1, 0xBE, static_cast<uint8_t>(padding >> 8), static_cast<uint8_t>(padding)});
    pack.resize(m_packBytes, 0xFF);
    m_pass.reserve(m_pass.size() + count * m_packBytes);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t scr = m_lastScr + (next - m_lastScr) * (i + 1) / (count + 1);
        // Noted before the pack is appended, while the buffer's size is still the pack's start, so
        // that Pass shifts the padding's clocks too.
        m_fields.push_back({m_pass.size() + 4, Kind::Scr, scr});
        WriteScr(&pack[4], scr);
        m_pass.insert(m_pass.end(), pack.begin(), pack.end());
    }
}

// The returned reference is to the same buffer each time, so a call for another n changes the
// bytes seen through an earlier one.
const std::vector<uint8_t>& LoopedStream::Pass(uint64_t n) {
    if (n == m_written || m_ticks == 0) {
        return m_pass;
    }
    m_written = n;
    const uint64_t shift = n * m_ticks;
    // Starts from the values first read, not from those last written, so passes can be asked for
    // in any order. With 45045 ticks, a clock of 1000 is written as 46045 in pass 1 and 91090 in
    // pass 2.
    for (const Field& field : m_fields) {
        uint8_t* at = &m_pass[field.at];
        switch (field.kind) {
        case Kind::Scr:
            WriteScr(at, (field.value + shift) & kClockMask);
            break;
        case Kind::Pts:
            WritePts(at, (field.value + shift) & kClockMask);
            break;
        case Kind::Nav32:
            // No mask is needed here, as WriteBig32 keeps just the low 32 bits.
            WriteBig32(at, field.value + shift);
            break;
        }
    }
    return m_pass;
}

} // namespace Velmora::SimTv
