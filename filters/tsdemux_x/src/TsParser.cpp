// The splitter's transport-stream parser.
#include "TsParser.h"

#include <algorithm>
#include <cstring>

namespace Velmora::TsDemux {

namespace {

// The size of one transport packet. Walk, the carry buffer and the initial scan all work in this
// unit.
constexpr size_t kPacket = 188;
// The longest PAT or PMT section (section_length).
constexpr size_t kMaxPsiSection = 1021;
// PTS values are 33 bits wide, so they start again from 0 at this count. TimeOf adds it back when
// a PTS falls below the base.
constexpr int64_t kPtsWrap = int64_t{1} << 33;

// PES packets with these stream ids have no flags, PTS or header length byte. Their data begins
// right after the 6-byte start, and PesStep must not read the optional fields for them.
bool HasNoOptionalHeader(uint8_t id) {
    return id == 0xBC || id == 0xBE || id == 0xBF || id == 0xF0 || id == 0xF1 || id == 0xF2 || id == 0xF8 ||
           id == 0xFF;
}

} // namespace

// Collects one PSI section over one or more packets and returns true once buffer holds a section
// to read. A true result may also mean the section kept from the last parse, so callers can read
// the lists in either case. A null or empty payload changes nothing.
bool PsiSection::Feed(const uint8_t* payload, size_t length, bool unitStart, int continuity,
                      size_t maxSection) {
    if (payload == nullptr || length == 0) {
        return false;
    }
    size_t at = 0;
    if (unitStart) {
        // The first payload byte of a unit start is a pointer that counts the bytes before the
        // section: 0 puts the section at offset 1. The three bytes up to the length must lie in
        // this same packet.
        at = 1 + size_t{payload[0]};
        filling = false;
        if (at + 3 > length) {
            return false;
        }
        const uint8_t* s = payload + at;
        const size_t declared = static_cast<size_t>(s[1] & 0x0F) << 8 | s[2];
        // Nine is the smallest length that covers the five remaining header bytes and the 4-byte
        // CRC. It guarantees at least 12 bytes in buffer, so the version byte and the CRC read
        // below are inside it.
        if (declared > maxSection || declared < 9) {
            return false;
        }
        tableId = s[0];
        sectionLength = static_cast<uint16_t>(declared);
        buffer.clear();
        filling = true;
    } else if (!filling) {
        // A continuation without a section under way has nothing to join. The counter runs modulo
        // 16, so 0 follows 15; any other step, a repeated packet included, drops the partial
        // section.
        return false;
    } else if (continuity != ((lastContinuity + 1) & 0x0F)) {
        filling = false;
        return false;
    }
    lastContinuity = continuity;
    // The total is the 3 bytes up to the length plus sectionLength. A length of 13 means 16 bytes,
    // and whatever follows them in the packet is left out.
    const size_t need = 3 + size_t{sectionLength} - buffer.size();
    const size_t take = std::min(need, length - at);
    buffer.insert(buffer.end(), payload + at, payload + at + take);
    if (buffer.size() < 3 + size_t{sectionLength}) {
        return false;
    }
    filling = false;
    version = buffer[5] >> 1 & 0x1F;
    current = (buffer[5] & 0x01) != 0;
    const uint8_t* c = buffer.data() + buffer.size() - 4;
    const uint32_t newCrc = static_cast<uint32_t>(c[0]) << 24 | static_cast<uint32_t>(c[1]) << 16 |
                            static_cast<uint32_t>(c[2]) << 8 | c[3];
    if (parsed && (!current || version == parsedVersion || crc == 0)) {
        // The lists of the last parse stay.
        buffer = kept;
        sectionLength = static_cast<uint16_t>(kept.size() - 3);
        return true;
    }
    parsed = true;
    parsedVersion = version;
    crc = newCrc;
    kept = buffer;
    return true;
}

// A push parser starts in the recheck state, so its first PMT and first detected streams are
// compared with the previous values and reported. A pull parser enters that state through OnDit.
CMPEG2TSParser::CMPEG2TSParser(ISplitterHost* host, bool pull)
    : m_host(host), m_pull(pull), m_recheck(!pull) {}

// A zero flag sends the event unconditionally; otherwise its bit must be set in m_flags.
void CMPEG2TSParser::Notify(DWORD flag, LONG kind, LONG_PTR value) {
    if (flag == 0 || (m_flags & flag) != 0) {
        m_host->NotifyEvent(EC_MPEG2TS_NOTIFY, kind, value);
    }
}

// The preset is turned into sequence header bytes and parsed back, so m_video is filled by the
// same parser as a header found in the stream. The host is told only when that parse succeeds.
void CMPEG2TSParser::SetVideoPreset(const MPEG2TSVideoInfo& info) {
    const std::vector<uint8_t> header = BuildSequenceHeader(info);
    if (ParseSequenceHeader(header.data(), header.size(), m_video) == S_OK) {
        m_host->UpdateInfo();
    }
}

void CMPEG2TSParser::SetAudioPreset(const uint8_t header[4]) {
    if (SearchAudioHeader(header, 4, m_audio) == S_OK) {
        m_host->UpdateInfo();
    }
}

void CMPEG2TSParser::AudioHeader(uint8_t header[4]) const {
    std::memcpy(header, m_audio.header, 4);
}

MPEG2TSStreamInfo CMPEG2TSParser::StreamInfo() const {
    MPEG2TSStreamInfo info{};
    info.pmtPid = m_pmtPid;
    info.videoPid = m_videoPid;
    info.audioPid = m_audioPid;
    info.broadcast = m_broadcast;
    info.selfEncoded = m_selfEncoded;
    info.recMode = m_lp;
    // The mode bits are stored in place, under masks 0x70 and 0x80, and shifted down only here: a
    // stored 0x30 gives play mode 3, a stored 0x80 gives video system 1.
    info.playMode = static_cast<uint8_t>(m_play >> 4);
    info.videoSystem = static_cast<uint8_t>(m_pal >> 7);
    return info;
}

// Forgets the partial packet and the time base, and asks for the PAT and SIT again. Output waits
// for a new sequence header or a timed audio PES. PIDs, stream ids and sinks stay, so the existing
// pins go on being used.
void CMPEG2TSParser::Reset() {
    m_videoStarted = false;
    m_audioStarted = false;
    m_patWanted = true;
    m_pmtWanted = false;
    m_sitWanted = true;
    m_timeBaseSet = false;
    m_carried = 0;
    m_skip = 0;
}

// Accepts buffers cut at any point. First it finishes what the last buffer left open, then it
// walks the whole packets, then it stores the tail. At most one of m_skip and m_carried is nonzero
// between calls.
HRESULT CMPEG2TSParser::Parse(const uint8_t* data, size_t length) {
    if (data == nullptr) {
        return S_OK;
    }
    if (m_skip > 0) {
        // The rest of a 4-byte packet header that the last buffer ended in.
        const size_t skip = std::min(m_skip, length);
        m_skip -= skip;
        data += skip;
        length -= skip;
    }
    if (m_carried > 0) {
        // For example, a 400-byte buffer that starts on a packet holds two packets (376 bytes) and
        // leaves 24. The next call takes its first 164 bytes to complete the third packet.
        const size_t missing = kPacket - m_carried;
        if (length < missing) {
            std::memcpy(m_carry + m_carried, data, length);
            m_carried += length;
            return S_OK;
        }
        std::memcpy(m_carry + m_carried, data, missing);
        m_carried = 0;
        ProcessPacket(m_carry);
        data += missing;
        length -= missing;
    }
    size_t at = Walk(data, length);
    // Walk stops with fewer than 188 bytes left, so the tail fits in m_carry.
    const size_t left = length - at;
    if (left > 0 && data[at] == 0x47) {
        std::memcpy(m_carry, data + at, left);
        m_carried = left;
    } else if (left > 4) {
        // The tail begins with a 4-byte prefix, so the search for the sync byte starts behind it.
        // If none is found, the tail is dropped.
        const uint8_t* sync = static_cast<const uint8_t*>(std::memchr(data + at + 4, 0x47, left - 4));
        if (sync != nullptr) {
            m_carried = static_cast<size_t>(data + length - sync);
            std::memcpy(m_carry, sync, m_carried);
        }
    } else if (left > 0) {
        // The buffer ends inside a packet's 4-byte header: the walk goes on behind it in the next one.
        m_skip = 4 - left;
    }
    return S_OK;
}

// Calls ProcessPacket for each packet and returns the offset of the first unused byte. Stepping 4
// bytes where there is no sync byte passes the 4-byte header of 192-byte packets. A step is taken
// only with at least 188 bytes left, so the unsigned subtraction can't wrap.
size_t CMPEG2TSParser::Walk(const uint8_t* data, size_t length) {
    size_t at = 0;
    while (length - at >= kPacket) {
        if (data[at] != 0x47) {
            at += 4;
            continue;
        }
        ProcessPacket(data + at);
        at += kPacket;
    }
    return at;
}

// Splits a packet header and locates the payload. It refuses packets with the error bit, null
// packets, the reserved adaptation value 0 and scrambled packets on PIDs 0 and 1. True does not
// promise a payload: with an adaptation field alone the pointer stays null, which Feed and PesStep
// check.
bool CMPEG2TSParser::Decode(const uint8_t* k, Packet& out) {
    out.unitStart = (k[1] & 0x40) != 0;
    out.pid = static_cast<uint16_t>((k[1] & 0x1F) << 8 | k[2]);
    out.scrambling = k[3] >> 6;
    out.adaptation = k[3] >> 4 & 0x03;
    out.continuity = k[3] & 0x0F;
    out.payload = nullptr;
    out.payloadLength = 0;
    if ((k[1] & 0x80) != 0 || out.pid == 0x1FFF || out.adaptation == 0 ||
        (out.pid <= 1 && out.scrambling != 0)) {
        return false;
    }
    if (out.adaptation == 1) {
        out.payload = k + 4;
        out.payloadLength = 184;
    } else if (out.adaptation == 3 && k[4] <= 182) {
        out.payload = k + 5 + k[4];
        out.payloadLength = 183 - size_t{k[4]};
    }
    return true;
}

// Routes one whole packet by PID. The caller must pass 188 readable bytes that start at the sync
// byte. Tables are read only while their "wanted" flag is set, which keeps repeated tables cheap.
void CMPEG2TSParser::ProcessPacket(const uint8_t* k) {
    if ((k[1] & 0x80) != 0) {
        return;
    }
    const uint16_t pid = static_cast<uint16_t>((k[1] & 0x1F) << 8 | k[2]);
    Packet p;
    if (pid == 0) {
        if (m_patWanted && Decode(k, p)) {
            OnPat(p);
        }
        return;
    }
    if (pid == 1 || pid == 0x1FFF) {
        return;
    }
    // The table id is read at a fixed place: 4 header bytes, then the pointer byte, then the
    // section. This matches packets with no adaptation field and a zero pointer.
    if (pid == 0x001E && k[5] == 0x7E) {
        OnDit();
        return;
    }
    if (pid == 0x001F && k[5] == 0x7F) {
        if (m_sitWanted) {
            OnSit(k);
        }
        return;
    }
    // Until OnPat has counted two entries, the PMT and the elementary streams are passed over. A
    // section length of 17 gives (17 - 9) / 4 = 2.
    if (m_patEntries < 2) {
        return;
    }
    if (pid == m_pmtPid) {
        if (m_pmtWanted && Decode(k, p)) {
            OnPmt(p);
        }
        return;
    }
    if (m_videoPid != 0 && pid == m_videoPid) {
        if (Decode(k, p)) {
            OnElementary(p, true);
        }
    } else if (m_audioPid != 0 && pid == m_audioPid) {
        if (Decode(k, p)) {
            OnElementary(p, false);
        }
    }
}

void CMPEG2TSParser::OnPat(const Packet& p) {
    if (m_pat.Feed(p.payload, p.payloadLength, p.unitStart, p.continuity, kMaxPsiSection)) {
        const uint8_t* s = m_pat.buffer.data();
        m_patEntries = (size_t{m_pat.sectionLength} - 9) / 4;
        // For the PIDs kept here, 0 means not yet looked for and 0x1FFF means looked for without
        // success. Null packets leave ProcessPacket early, so 0x1FFF matches no packet. A PMT PID
        // that was found is kept.
        if (m_pmtPid == 0 || m_pmtPid == 0x1FFF) {
            m_pmtPid = 0x1FFF;
            for (size_t i = 0; i < m_patEntries; ++i) {
                const uint8_t* e = s + 8 + i * 4;
                // Program number 0 points to the network table, not to a PMT, so the first entry
                // with another number is taken.
                if ((e[0] << 8 | e[1]) != 0) {
                    m_pmtPid = static_cast<uint16_t>((e[2] & 0x1F) << 8 | e[3]);
                    break;
                }
            }
        }
    } else if (m_pmtPid == 0) {
        m_pmtPid = 0x1FFF;
    }
    // The tables are read in order. Later PATs are ignored until Reset, OnDit or InitialScan asks
    // for one again.
    m_patWanted = false;
    m_pmtWanted = true;
}

void CMPEG2TSParser::OnPmt(const Packet& p) {
    m_pmtWanted = false;
    if (!m_pmt.Feed(p.payload, p.payloadLength, p.unitStart, p.continuity, kMaxPsiSection)) {
        return;
    }
    const uint8_t* s = m_pmt.buffer.data();
    // With a section length of 23, end is 22: without program descriptors that leaves room for two
    // 5-byte stream entries, at 12 and 17. The check below keeps the reads of s[10] and s[11]
    // inside the table body.
    const size_t end = 3 + size_t{m_pmt.sectionLength} - 4; // before the CRC
    if (end < 12) {
        return;
    }
    const size_t infoLength = static_cast<size_t>(s[10] & 0x0F) << 8 | s[11];
    const size_t infoEnd = 12 + infoLength;
    if (infoEnd > end) {
        return;
    }
    for (size_t at = 12; at + 2 <= infoEnd;) {
        const size_t length = s[at + 1];
        if (at + 2 + length > infoEnd) {
            break;
        }
        if (s[at] == 0x05 && length > 3 && std::memcmp(s + at + 2, "TSMV", 4) == 0) {
            // The mode byte follows the identifier; one past the loop's end counts as 0.
            const uint8_t mode = at + 6 < infoEnd ? s[at + 6] : 0;
            const uint8_t wasSelfEncoded = m_prevSelfEncoded;
            m_selfEncoded = 1;
            // A mode byte of 0x91 gives m_pal 0x80, m_play 0x10 and m_lp 1. The three fields are
            // compared with the copies OnDit took, in the same unshifted form.
            m_pal = mode & 0x80;
            m_lp = mode & 0x01;
            m_play = mode & 0x70;
            if (m_recheck) {
                if (wasSelfEncoded == 0) {
                    Notify(TSF_NOTIFY_SELFENC, TSN_SELFENC, 1);
                }
                if (m_pal != m_prevPal) {
                    Notify(TSF_NOTIFY_NTSC_PAL, TSN_VIDEO_SYSTEM, m_pal);
                }
                if (m_lp != m_prevLp) {
                    Notify(TSF_NOTIFY_REC_MODE, TSN_REC_MODE, m_lp);
                }
                if (m_play != m_prevPlay) {
                    Notify(TSF_NOTIFY_PLAY_MODE, TSN_PLAY_MODE, m_play);
                }
            }
        }
        at += 2 + length;
    }
    // Noted before the PIDs are marked as searched, so a PID that is already known stays. Among
    // several streams of one kind, the first in the table wins.
    const bool videoUnknown = m_videoPid == 0;
    const bool audioUnknown = m_audioPid == 0;
    if (videoUnknown) {
        m_videoPid = 0x1FFF;
    }
    if (audioUnknown) {
        m_audioPid = 0x1FFF;
    }
    size_t streams = 0;
    for (size_t at = infoEnd; at + 5 <= end;) {
        const uint8_t type = s[at];
        const uint16_t pid = static_cast<uint16_t>((s[at + 1] & 0x1F) << 8 | s[at + 2]);
        const size_t esInfo = static_cast<size_t>(s[at + 3] & 0x0F) << 8 | s[at + 4];
        // Streams of every type count, because Ready uses the total to decide whether one stream
        // or both must be identified.
        ++streams;
        if (videoUnknown && m_videoPid == 0x1FFF && (type == 1 || type == 2)) {
            m_videoPid = pid;
        } else if (audioUnknown && m_audioPid == 0x1FFF && (type == 3 || type == 4 || type == 15)) {
            m_audioPid = pid;
        }
        at += 5 + esInfo;
    }
    m_pmtStreams = streams;
    m_pmtRead = true;
    m_host->UpdateInfo();
}

void CMPEG2TSParser::OnDit() {
    Notify(TSF_NOTIFY_DIT, TSN_DIT, 0);
    // The current values are copied before anything is cleared, since OnPmt and Detect compare the
    // new recording with them. From here the tables, PIDs and stream ids are learned again, while
    // the sinks stay in m_streams.
    m_prevBroadcast = m_broadcast;
    m_prevSelfEncoded = m_selfEncoded;
    m_prevPal = m_pal;
    m_prevLp = m_lp;
    m_prevPlay = m_play;
    m_prevWidth = m_video.width;
    m_prevHeight = m_video.height;
    m_prevFsIndex = m_audio.header[2] >> 2 & 0x03;
    m_prevMode = m_audio.header[3] >> 6;
    m_prevAspect = m_aspect;
    m_recheck = true;
    m_patWanted = true;
    m_pmtWanted = false;
    m_sitWanted = true;
    m_videoId = 0;
    m_audioId = 0;
    m_videoPid = 0;
    m_audioPid = 0;
    m_broadcast = 0;
    m_selfEncoded = 0;
    // Without this, a new table with the same version number would be replaced by the section kept
    // from before the change.
    m_pat.parsed = false;
    m_pmt.parsed = false;
    m_pmtRead = false;
    Discontinuity(m_lastVideoId);
    Discontinuity(m_lastAudioId);
}

void CMPEG2TSParser::OnSit(const uint8_t* k) {
    m_sitWanted = false;
    // The section starts at k[5], so its descriptor loop length is at k[13] and the descriptors
    // begin at 15. The loop is cut at the packet's end because only this packet is read.
    const size_t loopLength = static_cast<size_t>(k[13] & 0x0F) << 8 | k[14];
    if (loopLength <= 1) {
        return;
    }
    const size_t loopEnd = std::min<size_t>(15 + loopLength, kPacket);
    for (size_t at = 15; at + 1 < loopEnd;) {
        if (k[at] == 0xC2) {
            m_broadcast = 1;
            if (m_recheck) {
                Notify(TSF_NOTIFY_BROADCAST, TSN_BROADCAST, 0);
            }
            return;
        }
        at += size_t{k[at + 1]} + 2;
    }
}

// Advances the PES state by one packet and returns true when the packet holds elementary-stream
// bytes to use. es points into the packet, so it is valid only while the packet's bytes are.
bool CMPEG2TSParser::PesStep(const Packet& p, PesState& pes) {
    if (p.payload == nullptr || p.payloadLength == 0) {
        return false;
    }
    const uint8_t* d = p.payload;
    const size_t n = p.payloadLength;
    size_t dataAt = 0;
    if (p.unitStart) {
        pes = PesState{};
        if (n < 6) {
            return false;
        }
        pes.startCode = static_cast<uint32_t>(d[0]) << 16 | static_cast<uint32_t>(d[1]) << 8 | d[2];
        pes.streamId = d[3];
        pes.packetLength = static_cast<uint16_t>(d[4] << 8 | d[5]);
        if (HasNoOptionalHeader(pes.streamId)) {
            dataAt = 6;
        } else {
            // A header that runs past this packet's payload skips the PES.
            if (n < 9 || 9 + size_t{d[8]} > n) {
                // Clearing the start code makes the following packets of this PES fail the check
                // below until the next unit start.
                pes.startCode = 0;
                return false;
            }
            pes.ptsDtsFlags = d[7] >> 6;
            pes.headerDataLength = d[8];
            if ((pes.ptsDtsFlags & 0x2) != 0 && pes.headerDataLength >= 5) {
                const uint8_t* q = d + 9;
                if ((q[0] >> 4 == 2 || q[0] >> 4 == 3) && (q[2] & 1) != 0 && (q[4] & 1) != 0) {
                    // Joins 3, 8, 7, 8 and 7 bits and leaves out the marker bits. The bytes 21 00
                    // 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one second.
                    pes.pts = static_cast<int64_t>(q[0] >> 1 & 0x07) << 30 |
                              static_cast<int64_t>(q[1]) << 22 | static_cast<int64_t>(q[2] >> 1) << 15 |
                              static_cast<int64_t>(q[3]) << 7 | q[4] >> 1;
                }
            }
            dataAt = 9 + size_t{pes.headerDataLength};
        }
        pes.beganHere = true;
        pes.headerLength = dataAt;
    } else {
        pes.beganHere = false;
    }
    if (pes.startCode != 0x000001) {
        return false;
    }
    // A repeated counter is a duplicate packet, and its bytes must not be delivered twice. Another
    // step than the next one is a loss, which discards the state instead of joining bytes across
    // the gap.
    if (pes.taken > 0) {
        if (p.continuity == pes.lastContinuity) {
            return false;
        }
        if (p.continuity != ((pes.lastContinuity + 1) & 0x0F)) {
            pes = PesState{};
            return false;
        }
    }
    pes.lastContinuity = p.continuity;
    size_t esLength = n - dataAt;
    if (pes.packetLength != 0) {
        // The PES length counts from behind the first 6 bytes. With length 400 and a 14-byte
        // header there are 392 data bytes: 170 in the first full packet, 184 in the second, and
        // the third is cut to 38. A length of 0 sets no limit.
        const int64_t remaining =
            int64_t{pes.packetLength} - static_cast<int64_t>(pes.headerLength - 6) - pes.taken;
        esLength = static_cast<size_t>(std::clamp<int64_t>(remaining, 0, static_cast<int64_t>(esLength)));
    }
    pes.taken += static_cast<int64_t>(esLength);
    if (pes.streamId == 0xBE) {
        return false;
    }
    pes.es = d + dataAt;
    pes.esLength = esLength;
    pes.sequenceHeader =
        esLength >= 4 && pes.es[0] == 0 && pes.es[1] == 0 && pes.es[2] == 1 && pes.es[3] == 0xB3;
    return esLength > 0;
}

// A program with one stream needs one identified id; with more, both video and audio are required.
// Without a PMT the count is unknown, so the answer is no.
bool CMPEG2TSParser::Ready() const {
    if (!m_pmtRead) {
        return false;
    }
    if (m_pmtStreams == 1) {
        return m_videoId != 0 || m_audioId != 0;
    }
    return m_pmtStreams > 1 && m_videoId != 0 && m_audioId != 0;
}

void CMPEG2TSParser::OnElementary(const Packet& p, bool video) {
    PesState& pes = video ? m_videoPes : m_audioPes;
    if (!PesStep(p, pes)) {
        return;
    }
    // During InitialScan packets only serve to identify streams and create pins; nothing is
    // delivered. The id is set only after CreateStream succeeds, so a failed attempt is repeated
    // at a later PES.
    if (m_scanning) {
        if (!pes.beganHere) {
            return;
        }
        if (video && m_videoId == 0) {
            if (ParseSequenceHeader(pes.es, pes.esLength, m_video) == S_OK) {
                m_host->UpdateInfo();
                if (CreateStream(pes.streamId, true) == S_OK) {
                    m_videoId = pes.streamId;
                }
            }
        } else if (!video && m_audioId == 0) {
            if (SearchAudioHeader(pes.es, pes.esLength, m_audio) == S_OK) {
                m_host->UpdateInfo();
                if (CreateStream(pes.streamId, false) == S_OK) {
                    m_audioId = pes.streamId;
                }
            }
        }
        return;
    }
    if (!m_pinsCreated && !m_streamsFound) {
        if (pes.beganHere) {
            Detect(pes, video);
        }
        return;
    }
    if (m_recheck && pes.beganHere) {
        Detect(pes, video);
    }
    uint8_t id = pes.streamId;
    const uint8_t base = video ? 0xE0 : 0xC0;
    const uint8_t last = video ? 0xEF : 0xDF;
    // Sinks may have been created under the base id before the real one was known. If video
    // arrives as 0xE1, the sinks of 0xE0 move there, and DeliverTo then finds them under the
    // stream's own id.
    if (id > base && id <= last && !m_streams[base].empty()) {
        m_streams[id].insert(m_streams[id].begin(), m_streams[base].begin(), m_streams[base].end());
        m_streams[base].clear();
        (video ? m_videoId : m_audioId) = id;
    }
    const bool timed = pes.beganHere && (pes.ptsDtsFlags & 0x2) != 0 && pes.pts >= 0;
    if (video) {
        // Video is held back until a PES begins with a sequence header, so the output starts where
        // a decoder can.
        if (pes.beganHere && pes.sequenceHeader) {
            m_videoStarted = true;
        }
        if (!m_videoStarted) {
            return;
        }
        m_lastVideoId = id;
        if (timed && !m_timeBaseSet) {
            // The base lies 45045 ticks (500.5 ms) before the first video PTS, so in pull mode
            // that picture gets the time 5005000. When audio comes first, its own PTS is the base.
            m_basePts = pes.pts - 45045;
            m_lastPts = m_basePts;
            m_timeBaseSet = true;
        }
    } else {
        if (pes.beganHere) {
            m_lastAudioId = id;
            if (timed) {
                m_audioStarted = true;
                if (!m_timeBaseSet) {
                    m_basePts = pes.pts;
                    m_lastPts = pes.pts;
                    m_timeBaseSet = true;
                }
            }
        }
        if (!m_audioStarted) {
            return;
        }
    }
    DeliverTo(id, p, pes, video, timed, pes.pts);
}

// Identifies a stream from the start of a PES. Once Ready agrees, it reports the streams as found
// and, in the recheck state, sends the changes against the values saved by OnDit.
void CMPEG2TSParser::Detect(const PesState& pes, bool video) {
    const uint8_t id = pes.streamId;
    if (video && id >= 0xE0 && id <= 0xEF && m_videoId == 0) {
        if (ParseSequenceHeader(pes.es, pes.esLength, m_video) == S_OK) {
            m_host->UpdateInfo();
            m_videoId = id;
        }
    } else if (!video && id >= 0xC0 && id <= 0xDF && m_audioId == 0) {
        if (SearchAudioHeader(pes.es, pes.esLength, m_audio) == S_OK) {
            m_host->UpdateInfo();
            m_audioId = id;
        }
    }
    if (!Ready()) {
        return;
    }
    m_host->UpdateInfo();
    m_streamsFound = true;
    m_host->NotifyEvent(EC_MPEG2TS_NOTIFY, TSN_STREAMS_FOUND, 0);
    if (!m_recheck) {
        m_videoPid = 0;
        m_audioPid = 0;
        return;
    }
    m_recheck = false;
    if (m_video.width != m_prevWidth || m_video.height != m_prevHeight) {
        Notify(TSF_NOTIFY_VIDEO_CHANGE, TSN_VIDEO_CHANGE, 0);
    }
    if ((m_audio.header[2] >> 2 & 0x03) != m_prevFsIndex || (m_audio.header[3] >> 6) != m_prevMode) {
        Notify(TSF_NOTIFY_AUDIO_CHANGE, TSN_AUDIO_CHANGE, 0);
    }
    // Byte 7 of a sequence header holds the aspect code in its upper four bits and the frame rate
    // code in the lower: 0x34 gives aspect 3.
    if (m_video.header.size() > 7) {
        m_aspect = m_video.header[7] >> 4;
    }
    if (m_aspect != m_prevAspect) {
        Notify(TSF_NOTIFY_ASPECT_CHANGE, TSN_ASPECT_CHANGE, m_aspect);
    }
}

void CMPEG2TSParser::DeliverTo(uint8_t streamId, const Packet& p, const PesState& pes, bool video,
                               bool hasTime, int64_t pts) {
    if (m_streams[streamId].empty()) {
        return;
    }
    ISplitterStreamSink* sink = m_streams[streamId].front();
    // The time is computed before the counter is compared, because TimeOf may set the counters to
    // -1. The comparison is then skipped, as TimeOf has already flagged the discontinuity.
    const int64_t time = hasTime ? TimeOf(pts) : 0;
    int& last = video ? m_videoContinuity : m_audioContinuity;
    if (last >= 0 && (p.adaptation & 0x1) != 0 && p.continuity != ((last + 1) & 0x0F)) {
        sink->SetDiscontinuity(true);
    }
    last = p.continuity;
    sink->Deliver(pes.es, pes.esLength, time, hasTime);
}

// Converts a PTS to 100-ns units from the base. In push mode it also ties the base to the host's
// stream time, and it keeps one last PTS for audio and video together.
int64_t CMPEG2TSParser::TimeOf(int64_t pts) {
    int64_t offset = 0;
    if (!m_pull) {
        int64_t streamTime = 0;
        if (FAILED(m_host->GetStreamTime(&streamTime))) {
            streamTime = 0;
        }
        offset = m_video.width > 720 ? 5000000 : 0;
        const int64_t jump = pts - m_lastPts;
        if (m_resync || jump > 90000 || jump < -90000) {
            // Chosen so that this PTS lands on the current stream time: at 30000000 (3 s) the base
            // is 270000 ticks back, which converts to 30000000 again before the offset is added.
            m_basePts = pts - streamTime * 90000 / 10000000;
            Discontinuity(m_lastVideoId);
            Discontinuity(m_lastAudioId);
            m_resync = false;
            m_videoContinuity = -1;
            m_audioContinuity = -1;
        } else if (streamTime - m_lastStreamTime > 10000000 || m_lastStreamTime - streamTime > 10000000) {
            // A stream time that moved by over a second sets the flag only; the base is renewed at
            // the next timed PES.
            m_resync = true;
        }
        m_lastStreamTime = streamTime;
        m_lastPts = pts;
    }
    int64_t ticks = pts - m_basePts;
    // With a base 90000 ticks before the wrap and a PTS of 90000, adding the wrap gives 180000
    // ticks, or 2 s, instead of a large negative time.
    if (pts < m_basePts && m_basePts >= 0) {
        ticks += kPtsWrap;
    }
    return ticks * 10000000 / 90000 + offset;
}

void CMPEG2TSParser::Discontinuity(uint8_t streamId) {
    for (ISplitterStreamSink* sink : m_streams[streamId]) {
        sink->SetDiscontinuity(true);
    }
}

// S_FALSE means the id already has a sink and no second pin was made. Callers that test for S_OK
// must expect it.
HRESULT CMPEG2TSParser::CreateStream(uint8_t streamId, bool video) {
    if (!m_streams[streamId].empty()) {
        return S_FALSE;
    }
    ISplitterStreamSink* sink = m_host->CreateOutputPin(video ? u"Video" : u"Audio", video);
    if (sink == nullptr) {
        return E_OUTOFMEMORY;
    }
    m_streams[streamId].insert(m_streams[streamId].begin(), sink);
    return S_OK;
}

// Prepares the pins in one of three ways: from streams found in a byte source, left for OnStop
// when the input is to be parsed first, or under the base ids 0xE0 and 0xC0.
HRESULT CMPEG2TSParser::InitialScan(ISplitterByteSource* source) {
    if (source != nullptr) {
        constexpr size_t kRead = 262144;
        std::vector<uint8_t> buffer(kRead + kPacket);
        int64_t total = 0;
        HRESULT hr = source->Length(&total);
        if (FAILED(hr)) {
            return hr;
        }
        hr = source->SetPosition(0);
        if (FAILED(hr)) {
            return hr;
        }
        int64_t position = 0;
        size_t held = 0;
        m_scanning = true;
        // Reads at most 40 blocks of 262144 bytes, 10 MiB in all, and ends sooner at the file's
        // end or when the streams are known.
        for (int read = 0; read < 40 && position < total && !Ready(); ++read) {
            // A file's last read takes only what is left of it.
            const size_t want = static_cast<size_t>(std::min<int64_t>(kRead, total - position));
            hr = source->Read(buffer.data() + held, want);
            if (hr != S_OK) {
                m_scanning = false;
                return hr;
            }
            position += static_cast<int64_t>(want);
            const size_t filled = held + want;
            size_t at = 0;
            while (filled - at >= kPacket && !Ready()) {
                if (buffer[at] != 0x47) {
                    at += 4;
                    continue;
                }
                ProcessPacket(buffer.data() + at);
                at += kPacket;
            }
            // The incomplete packet moves to the front and the next block is read behind it; the
            // extra kPacket bytes in buffer make room for this.
            held = std::min(filled - at, kPacket);
            std::memmove(buffer.data(), buffer.data() + filled - held, held);
        }
        m_scanning = false;
    } else if ((m_flags & TSF_PARSE_INPUT) != 0) {
        m_videoPid = 0;
        m_audioPid = 0;
        m_broadcast = 0;
        m_selfEncoded = 0;
        return S_OK;
    } else {
        HRESULT hr = CreateStream(0xE0, true);
        if (FAILED(hr)) {
            return hr;
        }
        hr = CreateStream(0xC0, false);
        if (FAILED(hr)) {
            return hr;
        }
        m_videoId = 0xE0;
        m_audioId = 0xC0;
    }
    // Cleared so that the PMT read while streaming assigns the PIDs again. The stream ids stay, as
    // the sinks are filed under them.
    m_videoPid = 0;
    m_audioPid = 0;
    if (m_videoId == 0 && m_audioId == 0) {
        return kTypeNotAccepted;
    }
    m_patWanted = true;
    m_sitWanted = true;
    m_pinsCreated = true;
    m_pmtWanted = false;
    return S_OK;
}

// Creates the pins for streams that were found while parsing without any. S_FALSE says there was
// nothing to do: the pins exist already, or no streams were found.
HRESULT CMPEG2TSParser::OnStop() {
    if (m_pinsCreated || !m_streamsFound) {
        return S_FALSE;
    }
    if (m_videoId != 0) {
        const HRESULT hr = CreateStream(m_videoId, true);
        if (hr != S_OK) {
            return hr;
        }
    }
    if (m_audioId != 0) {
        const HRESULT hr = CreateStream(m_audioId, false);
        if (hr != S_OK) {
            return hr;
        }
    }
    m_pinsCreated = true;
    m_host->NotifyEvent(EC_MPEG2TS_NOTIFY, TSN_PINS_CREATED, 0);
    return S_OK;
}

} // namespace Velmora::TsDemux
