// The HDV scan filter's class (src/HdvScanFilter.cpp): a pass-through of the unit's stream that lists
// its recordings from the AUX-V records and keeps two pictures of each.
#pragma once

#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"
#include "os/Clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace Velmora::HdvGraphFilters {

namespace ScanDetail {
inline constexpr size_t kPacket = 188;
inline constexpr uint32_t kOpen = 0xFFFFFFFF;
// Counted in AUX records, one a frame: 60 frames last 2 seconds at 60 fields (30 frames a second)
// and 2.4 seconds at 50 fields (25 a second).
inline constexpr int kSecondPictureFrames = 60;

// Two decimal digits, one in each half byte: 0x59 gives 5 * 10 + 9 = 59. Callers mask the flag
// bits off first, or these would count as part of the tens.
inline uint8_t FromBcd(uint8_t value) {
    return static_cast<uint8_t>((value >> 4) * 10 + (value & 0x0F));
}
} // namespace ScanDetail

// Each sample goes from Transform to Inspect, which cuts it into packets; Packet finds the PIDs
// through Pat and Pmt and gathers the AUX and video PES packets with Collect. AuxRecord opens and
// closes entries and raises m_wantPicture; VideoPes answers it by storing one picture for the
// newest entry. The positions in an entry are the keys of m_pictures, by which GetPicture finds
// the data to decode. m_lock guards this state between the stream and the interface's callers; the
// private parsing methods expect it to be held already and do not take it.
class CHdvScanFilter final : public CTransInPlaceFilter, public IHdvScanFilter {
    static constexpr size_t kPacket = ScanDetail::kPacket;
    static constexpr uint32_t kOpen = ScanDetail::kOpen;
    static constexpr int kSecondPictureFrames = ScanDetail::kSecondPictureFrames;
    static uint8_t FromBcd(uint8_t value) { return ScanDetail::FromBcd(value); }

public:
    // The last argument, false, tells the base class that Transform does not modify the sample's
    // data.
    CHdvScanFilter(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"Kovo HDV Scan Filter", outer, CLSID_KovoHdvScanFilter, hr, false) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IHdvScanFilter) {
            return GetInterface(static_cast<IHdvScanFilter*>(this), object);
        }
        return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInputType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK
                                                                                                    : S_FALSE;
    }
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* data = nullptr;
        if (SUCCEEDED(sample->GetPointer(&data))) {
            Inspect(data, sample->GetActualDataLength());
        }
        // The result does not depend on what Inspect found: S_OK passes the sample on, so a
        // damaged stream still reaches the next filter.
        return S_OK;
    }
    // The stream's bytes, in whole packets (a packet split between calls is joined).
    void Inspect(const BYTE* data, LONG length) {
        if (length <= 0) {
            return;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastTick = Os::GetTickCount();
        m_pending.insert(m_pending.end(), data, data + length);
        size_t at = 0;
        // Fewer than 188 bytes stay in m_pending for the next call: of 400 bytes, two packets (376
        // bytes) are taken and 24 are kept.
        while (m_pending.size() - at >= kPacket) {
            if (m_pending[at] != 0x47) {
                ++at; // out of step: find the next sync byte
                continue;
            }
            // The pointer leads into m_pending, so nothing called from Packet may change that
            // vector. m_position is raised only afterwards, so during the call it is the position
            // of this packet's start, counted in whole packets without the bytes skipped while out
            // of step.
            Packet(m_pending.data() + at);
            m_position += kPacket;
            at += kPacket;
        }
        // Erased once after the loop rather than for each packet, which would move the remaining
        // bytes every time.
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // A stop takes the last record in and closes the open recording after its last frame.
    HRESULT Stop() override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Collect hands a record over only when the next one begins, so the last one is still
            // waiting here. It must go in before the entry is closed, because it moves m_track to
            // the end of its own frame. A second stop finds m_aux empty and the entry closed, and
            // changes nothing.
            if (!m_aux.empty()) {
                AuxRecord(m_aux);
                m_aux.clear();
            }
            if (!m_entries.empty() && m_entries.back().endTrack == kOpen) {
                m_entries.back().endTrack = m_track;
            }
        }
        // The inner block has released m_lock by now, so the base class does not stop with it
        // held.
        return CTransInPlaceFilter::Stop();
    }

    // IHdvScanFilter
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT GetLastDataTick(DWORD* tick) override {
        if (tick == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *tick = m_lastTick;
        return S_OK;
    }
    HRESULT GetEntries(DWORD* count, HdvScanEntry* entries) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        // On entry count is the room in the caller's array, on return the number of recordings:
        // with room for 2 and 5 recordings, 2 are copied and count becomes 5. Without an array
        // only the number is returned. A recording still running has kOpen as its end track.
        if (entries != nullptr) {
            const size_t copied = std::min<size_t>(*count, m_entries.size());
            std::memcpy(entries, m_entries.data(), copied * sizeof(HdvScanEntry));
        }
        *count = static_cast<DWORD>(m_entries.size());
        return S_OK;
    }
    HRESULT Start(DWORD flag) override {
        std::lock_guard<std::mutex> guard(m_lock);
        // Progress events are held back until this is set; a change noted earlier stays in
        // m_changed and is reported with the first AUX record after it.
        m_started = true;
        m_flag = flag;
        return S_OK;
    }
    HRESULT Prepare() override {
        std::lock_guard<std::mutex> guard(m_lock);
        // Entries and pictures are cleared together, since the entries hold the keys of the
        // pictures. m_position runs on, so the keys of later pictures do not repeat earlier ones.
        m_entries.clear();
        m_pictures.clear();
        m_track = 0;
        m_framesInRecording = 0;
        m_wantPicture = false;
        return S_OK;
    }
    HRESULT GetPicture(ULONGLONG position, LONG width, LONG height, BYTE* picture, DWORD* size) override {
        if (size == nullptr) {
            return E_POINTER;
        }
        // The limits also keep the size below within a DWORD: 4096 by 4096 needs 12288 * 4096 =
        // 50331648 bytes.
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
            return E_INVALIDARG;
        }
        // Rows of 3 bytes a pixel are rounded up to a multiple of 4: a width of 161 gives 483
        // bytes, stored as 484. Decode must use the same rounding, as it fills exactly this many
        // bytes.
        const DWORD needed = static_cast<DWORD>(height) * ((static_cast<DWORD>(width) * 3 + 3) & ~DWORD{3});
        if (picture == nullptr) {
            *size = needed;
            return S_OK;
        }
        if (*size < needed) {
            *size = needed;
            return E_INVALIDARG;
        }
        std::vector<uint8_t> elementary;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto found = m_pictures.find(position);
            if (found == m_pictures.end()) {
                return E_INVALIDARG;
            }
            // Copied so that decoding and scaling run without m_lock; otherwise the stream would
            // wait in Inspect until the picture was finished.
            elementary = found->second;
        }
        if (!Decode(elementary, width, height, picture)) {
            return E_FAIL;
        }
        *size = needed;
        return S_OK;
    }
    HRESULT ReleasePicture() override { return S_OK; }

private:
    void Packet(const uint8_t* k) {
        const uint16_t pid = static_cast<uint16_t>((k[1] & 0x1F) << 8 | k[2]);
        const bool start = (k[1] & 0x40) != 0;
        size_t payload = 4;
        // An adaptation field comes before the payload, its length in byte 4 not counting that
        // byte itself. A length of 183 gives 5 + 183 = 188, which leaves no payload, and the
        // packet is dropped below.
        if ((k[3] & 0x20) != 0) {
            payload = 5 + size_t{k[4]};
        }
        if ((k[3] & 0x10) == 0 || payload >= kPacket) {
            return;
        }
        const uint8_t* body = k + payload;
        const size_t length = kPacket - payload;
        // Tables are read only from the packet in which they start; a section's continuation in
        // later packets is not gathered.
        if (pid == 0 && start) {
            Pat(body, length);
        } else if (pid == m_pmtPid && start) {
            Pmt(body, length);
        } else if (pid == m_auxPid && pid != 0) {
            Collect(m_aux, start, body, length, [this](const std::vector<uint8_t>& pes) { AuxRecord(pes); });
        } else if (pid == m_videoPid && pid != 0) {
            Collect(m_video, start, body, length, [this](const std::vector<uint8_t>& pes) { VideoPes(pes); });
        }
    }
    // A PES collected across packets is handed over when the next one begins.
    template <class Done>
    void Collect(std::vector<uint8_t>& pes, bool start, const uint8_t* body, size_t length, Done done) {
        // The finished PES is handed over before assign overwrites it. Packets that come before
        // the first start find an empty buffer and are dropped, so collecting begins at a PES
        // header. Once a PES has reached 4 MiB, further data is ignored until the next start.
        if (start) {
            if (!pes.empty()) {
                done(pes);
            }
            pes.assign(body, body + length);
        } else if (!pes.empty() && pes.size() < 4 * 1024 * 1024) {
            pes.insert(pes.end(), body, body + length);
        }
    }
    // Where a PES packet's data begins: after the optional header, which private stream 2 (0xBF,
    // the AUX records) has not.
    static bool PesPayload(const std::vector<uint8_t>& pes, size_t& at) {
        if (pes.size() < 9 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) {
            return false;
        }
        // Byte 8 is the length of the optional fields behind the 9 fixed bytes: a value of 10 puts
        // the data at 19. The result may equal the packet's size, so callers check how much data
        // is left before they read.
        at = pes[3] == 0xBF ? 6 : 9 + size_t{pes[8]};
        return at <= pes.size();
    }
    void Pat(const uint8_t* body, size_t length) {
        const size_t pointer = body[0];
        const uint8_t* s = body + 1 + pointer;
        // The length is tested first, so the section's 8 header bytes are known to lie in the
        // packet before one is read.
        if (1 + pointer + 8 > length || s[0] != 0x00) {
            return;
        }
        // The entries lie between the header and the CRC, inside the packet.
        const size_t sectionLength = (s[1] & 0x0F) << 8 | s[2];
        const size_t end = std::min(3 + sectionLength, length - 1 - pointer);
        if (end < 12) {
            return;
        }
        // The last 4 bytes are the CRC: a section length of 13 gives an end of 16 and a single
        // entry, at 8 to 11. The test above keeps the subtraction from going below zero.
        for (size_t at = 8; at + 4 <= end - 4; at += 4) {
            const uint16_t program = static_cast<uint16_t>(s[at] << 8 | s[at + 1]);
            // Program 0 names the network PID, not a PMT. With several programs the last one
            // listed is followed.
            if (program != 0) {
                m_pmtPid = static_cast<uint16_t>((s[at + 2] & 0x1F) << 8 | s[at + 3]);
            }
        }
    }
    void Pmt(const uint8_t* body, size_t length) {
        const size_t pointer = body[0];
        const uint8_t* s = body + 1 + pointer;
        if (1 + pointer + 12 > length || s[0] != 0x02) {
            return;
        }
        const size_t sectionLength = (s[1] & 0x0F) << 8 | s[2];
        const size_t limit = std::min(3 + sectionLength, length - 1 - pointer);
        if (limit < 16) {
            return;
        }
        const size_t end = limit - 4;
        // The stream list begins after the program's descriptors, whose length is in the low 12
        // bits of bytes 10 and 11. A length that leads past the end just keeps the loop from
        // running.
        size_t at = 12 + ((s[10] & 0x0F) << 8 | s[11]);
        while (at + 5 <= end) {
            const uint8_t type = s[at];
            const uint16_t pid = static_cast<uint16_t>((s[at + 1] & 0x1F) << 8 | s[at + 2]);
            // The first MPEG-2 video stream found is kept, also when later PMTs arrive, while the
            // AUX PID follows the latest PMT.
            if (type == 0x02 && m_videoPid == 0) {
                m_videoPid = pid;
            } else if (type == 0xA1) {
                m_auxPid = pid;
            }
            // Steps over the stream's descriptors; each step is at least 5 bytes, so the loop ends
            // whatever the lengths say.
            at += 5 + ((s[at + 3] & 0x0F) << 8 | s[at + 4]);
        }
    }
    // One frame: a boundary begins a recording; the previous one ends after its own last frame's
    // tracks, so that blank tape between the two is no part of it.
    void AuxRecord(const std::vector<uint8_t>& pes) {
        size_t at = 0;
        // Byte 43 is the highest one read below, hence the 44 bytes.
        if (!PesPayload(pes, at) || pes.size() - at < 44) {
            return;
        }
        const uint8_t* r = pes.data() + at;
        const bool sixty = (r[15] & 7) != 3;
        const uint32_t step = sixty ? 10 : 12;
        const bool boundary = (r[43] & 0x20) == 0;
        // The frame's absolute track number (23 bits).
        const uint32_t track = (uint32_t{r[4]} << 16 | uint32_t{r[3]} << 8 | r[2]) & 0x7FFFFF;
        // The first record opens an entry even without a boundary, as when the stream is joined in
        // the middle of a recording. If the last frame before a boundary began at track 5000 at 60
        // fields, m_track is 5010, and the old entry ends there even if the new one begins at
        // 5200.
        if (boundary || m_entries.empty()) {
            if (!m_entries.empty() && m_entries.back().endTrack == kOpen) {
                m_entries.back().endTrack = m_track;
            }
            HdvScanEntry entry{};
            entry.startTrack = track;
            entry.endTrack = kOpen;
            // All bits set marks a picture not taken yet; VideoPes relies on this to choose the
            // slot. In the date fields 0xFFFF means that the record carried no such pack.
            entry.firstPicture = entry.secondPicture = ~uint64_t{0};
            entry.year = entry.month = entry.dayOfWeek = entry.day = entry.hour = entry.minute = 0xFFFF;
            if ((r[30] & 0x02) != 0) { // the REC date pack: day, week and month, year
                entry.day = FromBcd(r[36] & 0x3F);
                entry.dayOfWeek = r[37] >> 5;
                entry.month = FromBcd(r[37] & 0x1F);
                // Two digits with the turn at 75: 07 becomes 2007, 99 becomes 1999.
                const int year = FromBcd(r[38]);
                entry.year = static_cast<uint16_t>(year < 75 ? 2000 + year : 1900 + year);
            }
            if ((r[30] & 0x04) != 0) { // the REC time pack: seconds, minutes, hours
                entry.minute = FromBcd(r[41] & 0x7F);
                entry.hour = FromBcd(r[42] & 0x3F);
            }
            entry.systemCode = sixty ? 3 : 0;
            m_entries.push_back(entry);
            m_framesInRecording = 0;
            m_wantPicture = true;
            m_changed = true;
        }
        // Tested before the count is raised, so it holds once for each recording, at the record
        // that follows 60 counted frames.
        if (m_framesInRecording == kSecondPictureFrames) {
            m_wantPicture = true;
        }
        ++m_framesInRecording;
        m_track = track + step; // where the frame's tracks end
        // Also reports a picture that VideoPes has stored since the last record, as VideoPes sends
        // no event itself.
        if (m_changed && m_started) {
            m_changed = false;
            NotifyEvent(EC_HDVSCAN_PROGRESS, 0, 0);
        }
    }
    // A picture PES with a sequence header, when the recording wants one.
    void VideoPes(const std::vector<uint8_t>& pes) {
        size_t at = 0;
        if (!m_wantPicture || m_entries.empty() || !PesPayload(pes, at) || pes.size() - at < 4) {
            return;
        }
        const uint8_t* es = pes.data() + at;
        // Only a PES whose data opens with the sequence header's start code will do, since the
        // decoder gets nothing but this PES and needs the picture size from that header.
        if (es[0] != 0 || es[1] != 0 || es[2] != 1 || es[3] != 0xB3) {
            return;
        }
        HdvScanEntry& entry = m_entries.back();
        uint64_t& slot = entry.firstPicture == ~uint64_t{0} ? entry.firstPicture : entry.secondPicture;
        if (slot != ~uint64_t{0}) {
            m_wantPicture = false;
            return;
        }
        // The position at hand-over serves both as the value the caller sees and as the map key,
        // so the two must stay equal.
        slot = m_position;
        m_pictures[m_position].assign(pes.begin() + static_cast<std::ptrdiff_t>(at), pes.end());
        m_wantPicture = false;
        m_changed = true;
    }
    // Decodes the one stored picture on its own and writes it as bottom-up BGR rows. The caller's
    // buffer is written only after every step has succeeded.
    static bool Decode(const std::vector<uint8_t>& elementary, LONG width, LONG height, BYTE* picture) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
        AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool done = false;
        if (context != nullptr && packet != nullptr && frame != nullptr) {
            context->thread_count = 1;
            std::vector<uint8_t> data(elementary);
            // libavcodec may read past the end of its input and requires zeroed padding there; the
            // packet's size leaves the padding out.
            data.resize(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            packet->data = data.data();
            packet->size = static_cast<int>(elementary.size());
            // The decoder may hold a picture back to put it in display order; the null packet ends
            // the input and makes it give the picture out.
            if (avcodec_open2(context, codec, nullptr) == 0 && avcodec_send_packet(context, packet) == 0 &&
                avcodec_send_packet(context, nullptr) == 0 && avcodec_receive_frame(context, frame) == 0) {
                SwsContext* scaler =
                    sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (scaler != nullptr) {
                    // Scaled into a buffer with room behind its last row in memory (libswscale may
                    // write a little past a row's end), then copied into the caller's.
                    const int stride = static_cast<int>((width * 3 + 3) & ~3);
                    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
                    std::vector<uint8_t> scaled(bytes + 64);
                    // Starts at the last row in memory and steps backwards, which turns the
                    // picture upside down: at 160 by 90 the top row goes to byte 480 * 89 = 42720.
                    uint8_t* planes[4] = {scaled.data() + static_cast<ptrdiff_t>(stride) * (height - 1), nullptr,
                                          nullptr, nullptr};
                    int strides[4] = {-stride, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    sws_freeContext(scaler);
                    std::memcpy(picture, scaled.data(), bytes);
                    done = true;
                }
            }
        }
        // Reached on failure as well; the three calls accept pointers that are still null.
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        return done;
    }

    std::mutex m_lock;
    std::vector<uint8_t> m_pending;
    uint64_t m_position = 0;
    DWORD m_lastTick = 0;
    uint16_t m_pmtPid = 0;
    uint16_t m_videoPid = 0;
    uint16_t m_auxPid = 0;
    std::vector<uint8_t> m_aux;
    std::vector<uint8_t> m_video;
    std::vector<HdvScanEntry> m_entries;
    std::map<uint64_t, std::vector<uint8_t>> m_pictures;
    // The track behind the last frame seen, which becomes the end of the recording when it is
    // closed.
    uint32_t m_track = 0;
    int m_framesInRecording = 0;
    bool m_wantPicture = false;
    bool m_changed = false;
    bool m_started = false;
    DWORD m_flag = 0;
};

} // namespace Velmora::HdvGraphFilters
