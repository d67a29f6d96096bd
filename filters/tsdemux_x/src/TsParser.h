// The splitter's transport-stream parser: frames 188-byte packets (also behind 4-byte headers), reads
// the PAT and PMT for one MPEG-2 video and one MPEG-1 audio stream, follows the camcorder's DIT and
// SIT and the "TSMV" registration, and hands each packet's elementary-stream bytes to the stream's
// sink with a time from its PES time stamp. No lock of its own: it runs under the filter's receive
// lock.
#pragma once

#include "EsFormats.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::TsDemux {

constexpr HRESULT kTypeNotAccepted = static_cast<HRESULT>(0x8004022Au);

// An output's side for the parser.
class ISplitterStreamSink {
public:
    virtual HRESULT Deliver(const uint8_t* data, size_t length, int64_t start, bool hasTime) = 0;
    virtual void SetDiscontinuity(bool flag) = 0;

protected:
    ~ISplitterStreamSink() = default;
};

// The filter's side for the parser.
class ISplitterHost {
public:
    // A new output named "Video" or "Audio" offering the given format; null when it cannot be made.
    virtual ISplitterStreamSink* CreateOutputPin(const std::u16string& name, bool video) = 0;
    virtual void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
    virtual void UpdateInfo() = 0;
    // The graph's stream time; a failure (no clock) keeps 0.
    virtual HRESULT GetStreamTime(int64_t* time) = 0;

protected:
    ~ISplitterHost() = default;
};

// The file the initial scan of a pull-mode connection reads.
class ISplitterByteSource {
public:
    virtual HRESULT Length(int64_t* total) = 0;
    virtual HRESULT SetPosition(int64_t position) = 0;
    virtual HRESULT Read(uint8_t* buffer, size_t length) = 0;

protected:
    ~ISplitterByteSource() = default;
};

// One PSI table (PAT or PMT) collected across packets; sections longer than the table may be are
// refused.
struct PsiSection {
    uint8_t tableId = 0;
    uint16_t sectionLength = 0;
    uint8_t version = 0;
    bool current = false;
    int lastContinuity = -1;
    std::vector<uint8_t> buffer; // from table_id to the section's end
    std::vector<uint8_t> kept;   // the section of the last parse
    bool filling = false;
    uint32_t crc = 0;
    bool parsed = false;
    int parsedVersion = -1;
    // Feeds one packet's payload; true when a section was completed in it (`buffer` then holds the
    // section to read: the new one, or the last parsed one when the new one is not taken).
    bool Feed(const uint8_t* payload, size_t length, bool unitStart, int continuity, size_t maxSection);
};

struct PesState {
    uint32_t startCode = 0;
    uint8_t streamId = 0;
    uint16_t packetLength = 0;
    uint8_t ptsDtsFlags = 0;
    uint8_t headerDataLength = 0;
    int64_t pts = -1;
    int lastContinuity = -1;
    int64_t taken = 0;
    const uint8_t* es = nullptr; // this packet's elementary-stream bytes
    size_t esLength = 0;
    size_t headerLength = 0; // this PES's header, when it began here
    bool sequenceHeader = false;
    bool beganHere = false;
};

class CMPEG2TSParser {
public:
    CMPEG2TSParser(ISplitterHost* host, bool pull);

    HRESULT InitialScan(ISplitterByteSource* source);
    void GetBufferRequirements(LONG* size, LONG* count) const {
        *size = 65536;
        *count = 8;
    }
    void Reset();
    HRESULT Parse(const uint8_t* data, size_t length);
    HRESULT OnStop();

    void SetVideoPreset(const MPEG2TSVideoInfo& info);
    void SetAudioPreset(const uint8_t header[4]);
    void SetFlags(DWORD flags) { m_flags = flags; }
    MPEG2TSVideoInfo VideoInfo() const { return ReadVideoInfo(m_video); }
    void AudioHeader(uint8_t header[4]) const;
    MPEG2TSStreamInfo StreamInfo() const;
    const VideoFormat& Video() const { return m_video; }
    const AudioFormat& Audio() const { return m_audio; }

private:
    struct Packet {
        bool unitStart = false;
        uint16_t pid = 0;
        uint8_t scrambling = 0;
        uint8_t adaptation = 0;
        uint8_t continuity = 0;
        const uint8_t* payload = nullptr;
        size_t payloadLength = 0;
    };
    static bool Decode(const uint8_t* packet, Packet& out);
    void ProcessPacket(const uint8_t* packet);
    void OnPat(const Packet& p);
    void OnPmt(const Packet& p);
    void OnDit();
    void OnSit(const uint8_t* packet);
    size_t Walk(const uint8_t* data, size_t length);
    static bool PesStep(const Packet& p, PesState& pes);
    void OnElementary(const Packet& p, bool video);
    void Detect(const PesState& pes, bool video);
    void DeliverTo(uint8_t streamId, const Packet& p, const PesState& pes, bool video, bool hasTime,
                   int64_t pts);
    int64_t TimeOf(int64_t pts);
    bool Ready() const;
    HRESULT CreateStream(uint8_t streamId, bool video);
    void Discontinuity(uint8_t streamId);
    void Notify(DWORD flag, LONG kind, LONG_PTR value);

    ISplitterHost* m_host;
    bool m_pull;
    DWORD m_flags = TSF_NOTIFY_DIT;
    uint8_t m_carry[188] = {};
    size_t m_carried = 0;
    size_t m_skip = 0; // header bytes still to pass at the next buffer's start

    PsiSection m_pat;
    PsiSection m_pmt;
    size_t m_patEntries = 0;
    size_t m_pmtStreams = 0;
    bool m_pmtRead = false;
    PesState m_videoPes;
    PesState m_audioPes;
    std::array<std::vector<ISplitterStreamSink*>, 256> m_streams{};

    uint16_t m_pmtPid = 0;
    uint16_t m_videoPid = 0;
    uint16_t m_audioPid = 0;
    uint8_t m_videoId = 0;
    uint8_t m_audioId = 0;
    uint8_t m_lastVideoId = 0;
    uint8_t m_lastAudioId = 0;

    bool m_patWanted = true;
    bool m_pmtWanted = false;
    bool m_sitWanted = true;
    bool m_videoStarted = false;
    bool m_audioStarted = false;
    bool m_streamsFound = false;
    bool m_pinsCreated = false;
    bool m_recheck;
    bool m_scanning = false;

    VideoFormat m_video;
    AudioFormat m_audio;

    uint8_t m_broadcast = 0, m_selfEncoded = 0, m_pal = 0, m_lp = 0, m_play = 0;
    uint8_t m_prevBroadcast = 0, m_prevSelfEncoded = 0, m_prevPal = 0, m_prevLp = 0, m_prevPlay = 0;
    uint16_t m_prevWidth = 720, m_prevHeight = 480;
    int m_prevFsIndex = 1, m_prevMode = 0, m_prevAspect = 2;
    int m_aspect = 2;

    bool m_timeBaseSet = false;
    int64_t m_basePts = 0;
    int64_t m_lastPts = 0;
    int64_t m_lastStreamTime = 0;
    bool m_resync = false;
    int m_videoContinuity = -1;
    int m_audioContinuity = -1;
};

} // namespace Velmora::TsDemux
