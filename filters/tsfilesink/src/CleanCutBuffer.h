// The clean-cut buffer of HDV streams: it holds the stream back from the newest pair of aux records on,
// so that a file can be cut where the AUX-V and AUX-A records say. At a cut the stretch around the cut
// point is kept twice: in the first copy every elementary stream ends at its own cut position, in the
// second it begins there; the packets taken out are replaced by null packets. It also keeps the PAT and
// PMT packets a new file begins with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Velmora {

class CCleanCutBuffer {
public:
    static constexpr size_t kCapacity = 5640000; // 30,000 packets
    static constexpr uint64_t kUnset = ~uint64_t{0};
    static constexpr int kStartCutReady = 2;
    static constexpr int kBoundaryCutReady = 1;
    static constexpr int kStartPair = 2;
    static constexpr int kBoundaryPair = 1;

    CCleanCutBuffer();

    // Takes what fits of `count` bytes (whole packets); the count taken.
    size_t Append(const uint8_t* bytes, size_t count);
    int CutAvailability() const;
    // Cuts at the start pair (kStartPair, then forgets the target) or the boundary pair; false when no
    // cut can be made.
    bool Cut(int kind);
    void Release(size_t count);
    void Reset();
    // The time code from which the start pair is taken; kUnset for none.
    void SetTarget(uint64_t timeCode) { m_target = timeCode; }
    void SetPmtPid(uint16_t pid) { m_pmtPid = pid; }

    size_t Size() const { return m_data.size(); }
    size_t Releasable() const { return m_releasable; }
    const uint8_t* Data() const { return m_data.data(); }
    const uint8_t* LastPat() const { return m_pat.data(); }
    const uint8_t* LastPmt() const { return m_pmt.data(); }
    bool HasTables() const { return m_havePat && m_havePmt; }

private:
    struct Entry {
        uint64_t first = kUnset;
        uint64_t second = kUnset;
        uint64_t position = kUnset;
        bool Set() const { return position != kUnset; }
    };
    struct Pair {
        Entry auxVideo;
        Entry auxAudio;
    };

    void Inspect(const uint8_t* packet, uint64_t position);
    void CompleteStartPair();
    void UpdateReleasable();
    const Entry* VideoWithDts(uint64_t dts) const;
    const Entry* AudioWithPts(uint64_t pts) const;

    std::vector<uint8_t> m_data;
    uint64_t m_base = 0;
    size_t m_releasable = 0;
    bool m_cutPending = false;
    std::deque<Entry> m_video, m_audio, m_auxVideo, m_auxAudio;
    Pair m_start;
    Pair m_boundary;
    uint64_t m_target = kUnset;
    uint16_t m_pmtPid = 0x81;
    std::vector<uint8_t> m_pat, m_pmt, m_fill;
    bool m_havePat = false;
    bool m_havePmt = false;
};

} // namespace Velmora
