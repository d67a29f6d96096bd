// The clean-cut buffer of HDV streams.
#include "CleanCutBuffer.h"

#include "TsPackets.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

constexpr size_t kPacket = 188;
constexpr uint16_t kVideoPid = 0x810;
constexpr uint16_t kAudioPid = 0x814;
constexpr uint16_t kAuxVideoPid = 0x811;
constexpr uint16_t kAuxAudioPid = 0x815;
constexpr uint16_t kNullPid = 0x1FFF;

// The stamp is 40 bits, low byte first, in bytes 6 to 10. The caller checks the record's length
// beforehand.
uint64_t AuxAudioStamp(const uint8_t* record) {
    return uint64_t{record[10]} << 32 | uint64_t{record[9]} << 24 | uint64_t{record[8]} << 16 |
           uint64_t{record[7]} << 8 | record[6];
}

uint16_t PidOf(const uint8_t* packet) {
    return static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
}

} // namespace

// The whole capacity is reserved at once, and neither Append nor Cut grows the data beyond it. The
// fill packet starts as a plain null packet, so a cut can blank packets before the stream has
// brought one of its own.
CCleanCutBuffer::CCleanCutBuffer() : m_pat(kPacket, 0xFF), m_pmt(kPacket, 0xFF), m_fill(kPacket, 0xFF) {
    m_data.reserve(kCapacity);
    m_fill[0] = 0x47;
    m_fill[1] = 0x1F;
    m_fill[2] = 0xFF;
    m_fill[3] = 0x10;
}

// Searches from the oldest entry, so the first of several equal stamps wins. The pointer is into
// the queue and holds only until the queue changes.
const CCleanCutBuffer::Entry* CCleanCutBuffer::VideoWithDts(uint64_t dts) const {
    for (const Entry& entry : m_video) {
        if (entry.second == dts) {
            return &entry;
        }
    }
    return nullptr;
}

const CCleanCutBuffer::Entry* CCleanCutBuffer::AudioWithPts(uint64_t pts) const {
    for (const Entry& entry : m_audio) {
        if (entry.first == pts) {
            return &entry;
        }
    }
    return nullptr;
}

// Positions count from the start of the stream, not of the buffer, so they stay valid when Release
// drops bytes from the front.
void CCleanCutBuffer::Inspect(const uint8_t* data, uint64_t position) {
    TsPacket packet;
    if (!ParseTsPacket(data, packet)) {
        return;
    }
    const uint16_t pid = packet.pid;
    if (pid == 0) {
        std::memcpy(m_pat.data(), data, kPacket);
        m_havePat = true;
        return;
    }
    if (pid == m_pmtPid) {
        std::memcpy(m_pmt.data(), data, kPacket);
        m_havePmt = true;
        return;
    }
    if (pid == kNullPid) {
        std::memcpy(m_fill.data(), data, kPacket);
        return;
    }
    if (!packet.unitStart ||
        (pid != kVideoPid && pid != kAudioPid && pid != kAuxVideoPid && pid != kAuxAudioPid)) {
        return;
    }
    const TsPes pes = ParsePesStart(packet.payload, packet.payloadLength);
    if (!pes.valid) {
        return;
    }
    // For video, first is the PTS and second the DTS. An AUX-V entry carries the DTS of its
    // picture in second, which is how the two are matched; audio and AUX-A entries match by first.
    if (pid == kVideoPid && pes.hasPts && pes.hasDts) {
        m_video.push_back({pes.pts, pes.dts, position});
    } else if (pid == kAudioPid && pes.hasPts) {
        m_audio.push_back({pes.pts, kUnset, position});
    } else if (pid == kAuxVideoPid && pes.payloadLength >= kTsAuxVideoRecordSize) {
        const TsAuxVideo aux = ParseAuxVideo(pes.payload);
        if (!aux.stored) {
            return;
        }
        const Entry entry{kUnset, aux.stamp, position};
        m_auxVideo.push_back(entry);
        if (aux.boundary) {
            m_boundary.auxVideo = entry;
        }
        // Only the first record at or past the target opens the start pair; later ones leave it
        // alone.
        if (!m_start.auxVideo.Set() && m_target != kUnset && aux.timeCode >= m_target) {
            m_start.auxVideo = entry;
        }
    } else if (pid == kAuxAudioPid && pes.payloadLength >= 17) {
        const Entry entry{AuxAudioStamp(pes.payload), kUnset, position};
        m_auxAudio.push_back(entry);
        if ((pes.payload[16] & 0x20) == 0) {
            m_boundary.auxAudio = entry;
        }
    }
    // Tried after each new entry, because the picture or the AUX-A record that completes the pair
    // may come later than the AUX-V record.
    CompleteStartPair();
}

// Finds the AUX-A half of the start pair. The AUX-V record knows only the DTS, so its picture
// supplies the PTS; the half is then the last AUX-A record stamped before that PTS. With stamps
// 100, 200 and 300 and a PTS of 250, the search stops at 300 and takes 200.
void CCleanCutBuffer::CompleteStartPair() {
    Entry& start = m_start.auxVideo;
    if (!start.Set() || m_start.auxAudio.Set()) {
        return;
    }
    if (start.first == kUnset) {
        if (const Entry* video = VideoWithDts(start.second)) {
            start.first = video->first;
        }
    }
    if (start.first == kUnset) {
        return;
    }
    for (size_t i = 0; i < m_auxAudio.size(); ++i) {
        if (m_auxAudio[i].first >= start.first) {
            // If the oldest record is already at or past the PTS, there is none before it and the
            // pair stays open.
            if (i > 0) {
                m_start.auxAudio = m_auxAudio[i - 1];
            }
            return;
        }
    }
}

void CCleanCutBuffer::UpdateReleasable() {
    // After a cut the releasable count is the end of the first copy and must stay so until it has
    // been released; new data must not move it.
    if (m_cutPending) {
        return;
    }
    if (m_auxVideo.empty() || m_auxAudio.empty()) {
        m_releasable = 0;
        return;
    }
    Entry x = m_auxVideo.back();
    Entry y = m_auxAudio.back();
    // A pair with only one half still waits for the other, so the stream is held from that half on
    // if it is older than the newest record.
    for (const Pair* pair : {&m_boundary, &m_start}) {
        if (pair->auxVideo.Set() && !pair->auxAudio.Set() && pair->auxVideo.position < x.position) {
            x = pair->auxVideo;
        }
        if (pair->auxAudio.Set() && !pair->auxVideo.Set() && pair->auxAudio.position < y.position) {
            y = pair->auxAudio;
        }
    }
    uint64_t videoLimit = x.position;
    // The picture a record refers to may lie before the record, and a cut needs both.
    if (const Entry* video = VideoWithDts(x.second); video != nullptr && video->position < videoLimit) {
        videoLimit = video->position;
    }
    uint64_t audioLimit = y.position;
    if (const Entry* audio = AudioWithPts(y.first); audio != nullptr && audio->position < audioLimit) {
        audioLimit = audio->position;
    }
    uint64_t limit = std::min(videoLimit, audioLimit);
    // A whole start pair that waits for its cut (a range's end, which the record after it tells) keeps
    // the stream from its first entry on: its AUX-A entry may lie before its AUX-V entry, and releasing
    // it would lose the cut.
    if (m_start.auxVideo.Set() && m_start.auxAudio.Set()) {
        limit = std::min({limit, m_start.auxVideo.position, m_start.auxAudio.position});
        if (const Entry* video = VideoWithDts(m_start.auxVideo.second)) {
            limit = std::min(limit, video->position);
        }
        if (const Entry* audio = AudioWithPts(m_start.auxAudio.first)) {
            limit = std::min(limit, audio->position);
        }
    }
    // The limit becomes a count from the front of the buffer: with a base of 1880, a limit of 2820
    // releases 940 bytes, five packets.
    m_releasable =
        limit > m_base ? static_cast<size_t>(std::min<uint64_t>(limit - m_base, m_data.size())) : 0;
}

// May take less than offered, down to 0 when the buffer is full; the caller keeps the rest and
// offers it again after a Release. The bytes must start on a packet boundary, as only the count is
// rounded: 500 bytes give 376.
size_t CCleanCutBuffer::Append(const uint8_t* bytes, size_t count) {
    size_t take = std::min(count, kCapacity - m_data.size());
    take -= take % kPacket;
    for (size_t at = 0; at < take; at += kPacket) {
        // The data has not grown yet, so its size is still the offset of the first new packet.
        Inspect(bytes + at, m_base + m_data.size() + at);
    }
    const size_t end = m_data.size();
    m_data.resize(end + take);
    if (take > 0) {
        std::memcpy(m_data.data() + end, bytes, take);
    }
    UpdateReleasable();
    return take;
}

int CCleanCutBuffer::CutAvailability() const {
    if (m_video.empty() || m_audio.empty()) {
        return 0;
    }
    int bits = 0;
    if (m_start.auxVideo.Set() && m_start.auxAudio.Set()) {
        bits |= kStartCutReady;
    }
    // A boundary pair is ready only once video and audio have both reached the stamps of its
    // records, as the packets to cut at must have arrived.
    if (m_boundary.auxVideo.Set() && m_boundary.auxAudio.Set() &&
        m_video.back().second >= m_boundary.auxVideo.second &&
        m_audio.back().first >= m_boundary.auxAudio.first) {
        bits |= kBoundaryCutReady;
    }
    return bits;
}

bool CCleanCutBuffer::Cut(int kind) {
    const Pair& pair = kind == kStartPair ? m_start : m_boundary;
    if (!pair.auxVideo.Set() || !pair.auxAudio.Set()) {
        return false;
    }
    const Entry* video = VideoWithDts(pair.auxVideo.second);
    const Entry* audio = AudioWithPts(pair.auxAudio.first);
    // All four positions must still be in the buffer; anything already released makes the cut
    // impossible. Each false return comes before the first change, so a failed cut leaves the
    // buffer as it was.
    if (video == nullptr || audio == nullptr || pair.auxVideo.position < m_base ||
        pair.auxAudio.position < m_base || video->position < m_base || audio->position < m_base) {
        return false;
    }
    const size_t v = static_cast<size_t>(video->position - m_base);
    const size_t a = static_cast<size_t>(audio->position - m_base);
    const size_t x = static_cast<size_t>(pair.auxVideo.position - m_base);
    const size_t y = static_cast<size_t>(pair.auxAudio.position - m_base);
    // The four streams have their cut positions at different places; the stretch spans from the
    // earliest to the latest of them.
    const size_t lo = std::min({v, a, x, y});
    const size_t hi = std::max({v, a, x, y});
    const size_t stretch = hi - lo;
    if (hi > m_data.size() || m_data.size() + stretch > kCapacity) {
        return false;
    }
    // The stretch lo..hi twice: the first copy at lo, the second from hi.
    const size_t end = m_data.size();
    m_data.resize(end + stretch);
    // The ranges overlap, hence memmove. With lo 188, hi 752 and end 1880, the bytes from 188 on
    // move to 752, the size grows to 2444, and 188 to 752 still holds the first copy.
    std::memmove(m_data.data() + hi, m_data.data() + lo, end - lo);
    const auto cutOf = [&](uint16_t pid) -> size_t {
        switch (pid) {
        case kVideoPid:
            return v - lo;
        case kAudioPid:
            return a - lo;
        case kAuxVideoPid:
            return x - lo;
        default:
            return y - lo;
        }
    };
    for (size_t at = 0; at < stretch; at += kPacket) {
        uint8_t* first = m_data.data() + lo + at;
        uint8_t* second = m_data.data() + hi + at;
        // Packets of other PIDs, such as the tables, stay in both copies.
        const uint16_t pid = PidOf(first);
        if (pid != kVideoPid && pid != kAudioPid && pid != kAuxVideoPid && pid != kAuxAudioPid) {
            continue;
        }
        // Each packet of the four streams survives in exactly one copy: before its stream's cut
        // position in the first, from there on in the second.
        if (at >= cutOf(pid)) {
            std::memcpy(first, m_fill.data(), kPacket);
        } else {
            std::memcpy(second, m_fill.data(), kPacket);
        }
    }
    // What came after the stretch now lies further on.
    for (auto* queue : {&m_video, &m_audio, &m_auxVideo, &m_auxAudio}) {
        for (Entry& entry : *queue) {
            if (entry.position >= m_base + hi) {
                entry.position += stretch;
            }
        }
    }
    // The pair has served; a new one is looked for from here on.
    if (kind == kStartPair) {
        m_target = kUnset;
        m_start = Pair{};
    } else {
        m_boundary = Pair{};
    }
    // Releasing up to here ends the old file with the first copy; the second copy then stands at
    // the front for the next file.
    m_releasable = hi;
    m_cutPending = true;
    return true;
}

// May be called with part of the releasable bytes. Entries that lay in the released part are
// dropped, and a pair that lost either half is forgotten, since Cut could no longer use it.
void CCleanCutBuffer::Release(size_t count) {
    count = std::min(count, m_data.size());
    m_data.erase(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(count));
    m_releasable -= std::min(count, m_releasable);
    m_base += count;
    for (auto* queue : {&m_video, &m_audio, &m_auxVideo, &m_auxAudio}) {
        while (!queue->empty() && queue->front().position < m_base) {
            queue->pop_front();
        }
    }
    for (Pair* pair : {&m_start, &m_boundary}) {
        if ((pair->auxVideo.Set() && pair->auxVideo.position < m_base) ||
            (pair->auxAudio.Set() && pair->auxAudio.position < m_base)) {
            *pair = Pair{};
        }
    }
    // The first copy is out completely, so the limit may be worked out from the records again.
    if (m_releasable == 0) {
        m_cutPending = false;
    }
    UpdateReleasable();
}

// The target, the PMT PID, the stored tables and the fill packet are kept; only the stream's bytes
// and entries go.
void CCleanCutBuffer::Reset() {
    m_data.clear();
    m_base = 0;
    m_releasable = 0;
    m_cutPending = false;
    m_video.clear();
    m_audio.clear();
    m_auxVideo.clear();
    m_auxAudio.clear();
    m_start = Pair{};
    m_boundary = Pair{};
}

} // namespace Velmora
