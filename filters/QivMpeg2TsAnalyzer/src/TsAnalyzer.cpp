// The analyzer object, its thread and the analysis loop over the analysing decoder, the output files
// with their trailers, and the division of the output.
#include "QivMpeg2TsAnalyzer/QivMpeg2TsAnalyzer.h"

#include "kovomazd/AnalyzeDecoder.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One worker thread pulls chunks from the provider, feeds them to the decoder and acts on the
// status the decoder returns. Records build two queues, segments and divisions, and the front
// division describes the file being written. Input bytes are written behind the decoder, so a
// division may fall in bytes already on disk or still in the current chunk, and the output is cut
// accordingly. Provider calls made under one mutex and an atomic state let another thread stop the
// work. The queues, the file and the chunk have no lock, because they belong to the worker once it
// runs.
constexpr size_t kPacket = 188;
constexpr size_t kMaxPath = 260;
// The entries start at byte 7 and take 18 bytes each, so ten of them end at byte 187 of the 188.
// An eleventh would overrun the packet.
constexpr uint32_t kEntriesPerPacket = 10;
// It is nonzero on purpose: callers return any nonzero code at once, so a stop travels up the same
// way as an error, and Thread alone tells the two apart.
constexpr uint32_t kDone = 0xFFFFFFFF; // the loop ends without an error

struct Segment {
    uint32_t type = 0;
    // A frame lasts rateB * 90000 / rateA ticks; a zero in either rate makes every duration 0.
    uint32_t rateA = 0;
    uint32_t rateB = 0;
    uint64_t position = 0;
    uint64_t start = 0;
    // Stays 0 until the next segment arrives; PruneSegments reads 0 as still running.
    uint64_t end = 0;
};

struct Division {
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    // Copied from the decoder's memory and written at the start of the file that this division
    // begins.
    std::vector<uint8_t> header;
    // Counted in input bytes over the whole run, on the same scale as m_payloadBytes, not as an
    // offset in the current file.
    uint64_t position = 0;
    uint64_t time = 0;
};

// The decoder gives the high word first: {1, 5} is 4294967301. The trailer stores its 64-bit
// values the other way round, low word first.
uint64_t Get64(const uint32_t* words) {
    return (uint64_t{words[0]} << 32) | words[1];
}

// Milliseconds between two 90 kHz times, counted in whole frames of the segment's rates.
int64_t Milliseconds(uint64_t t0, uint64_t t1, const Segment& rates) {
    if (rates.rateA == 0 || rates.rateB == 0) {
        return 0;
    }
    // With rateA 30000 and rateB 1001 a frame is 3003 ticks, so 900900 ticks are 300 frames, or
    // 10010 ms. The division can round to 0 for a very high rate, which the next check keeps out
    // of the divisor.
    const int64_t frame = int64_t{rates.rateB} * 90000 / rates.rateA;
    if (frame == 0) {
        return 0;
    }
    // The times are made signed before the subtraction, so an end before the start gives a
    // negative count instead of a huge one. A partial frame is dropped.
    const int64_t frames = (static_cast<int64_t>(t1) - static_cast<int64_t>(t0)) / frame;
    return frames * rates.rateB * 1000 / rates.rateA;
}

class CTsAnalyzer final : public IQivMpeg2TsAnalyzer {
public:
    bool StartAnalysis(IQivStreamProvider* provider) override {
        // The thread stays joinable after it has finished, so an analyzer whose thread was started
        // once refuses a second start.
        if (provider == nullptr || m_thread.joinable()) {
            return false;
        }
        m_provider = provider;
        m_payloadBytes = 0;
        if (ulInitAnalyzeDecoder(&m_decoder) != 0) {
            return false;
        }
        // From here the destructor releases the decoder, also when the thread cannot be created.
        m_decoderOpen = true;
        // The thread's provider calls, and so a Destroy from one of them, wait until it is recorded.
        std::lock_guard lock(m_lock);
        try {
            m_thread = std::thread([this] { Thread(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    void Destroy() override {
        // Set before anything that can block, so that the loop stops at its next check even while
        // this call waits for the lock.
        m_state.store(kDestroyed);
        // Thread records its id before its first provider call, so a Destroy from inside one is
        // recognised. Taking m_lock in this case would deadlock, since CallProvider holds it on
        // this same thread and it is not recursive.
        if (std::this_thread::get_id() == m_threadId.load()) {
            // Called from a provider call, which holds the lock: the thread frees the analyzer when it
            // ends.
            m_provider = nullptr;
            m_deleteOnExit = true;
            return;
        }
        {
            // Waiting here lets a provider call in progress return. The lock must be released
            // before the delete, because the destructor joins a thread that may still need it in
            // CallProvider.
            std::lock_guard lock(m_lock);
            m_provider = nullptr;
        }
        delete this;
    }

    ~CTsAnalyzer() override {
        // Joined first, so that the decoder and the file are no longer in use when they are
        // released below.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_decoderOpen) {
            vExitAnalyzeDecoder(m_decoder);
        }
        // A file is still open here when the analysis was stopped midway; it is closed without a
        // trailer and stays on disk.
        if (m_file >= 0) {
            close(m_file);
        }
    }

private:
    static constexpr int kNotStarted = 1;
    static constexpr int kRunning = 0;
    static constexpr int kDestroyed = 2;

    // Holds the lock for the whole call, which is what lets Destroy wait for it. False means that
    // Destroy has taken the provider away, so the caller should wind down without reporting an
    // error.
    template <class Call> bool CallProvider(Call call) {
        std::lock_guard lock(m_lock);
        if (m_provider == nullptr) {
            return false;
        }
        call(m_provider);
        return true;
    }

    void Thread() {
        m_threadId.store(std::this_thread::get_id());
        uint32_t code = kDone;
        try {
            code = Analyse();
        } catch (...) {
            code = QIV_TSANALYZER_EXCEPTION;
        }
        if (code != kDone) {
            // The file is removed before OnError, so the provider finds it gone when it is told.
            DiscardFile();
            CallProvider([code](IQivStreamProvider* provider) { provider->OnError(code); });
        }
        CallProvider([](IQivStreamProvider* provider) { provider->OnFinished(); });
        if (m_deleteOnExit) {
            // The destructor joins a joinable thread, and a thread cannot join itself, so it is
            // detached first. No member may be touched after the delete.
            m_thread.detach();
            delete this;
        }
    }

    uint32_t Analyse() {
        const uint32_t zero[2] = {0, 0};
        ulSetAnalyzeDecodeParams(0x110106, 0x114001, zero, m_decoder);
        // The first chunk is fetched before a file is opened, so an empty input creates no file
        // and leads straight to OnFinished.
        uint32_t code = Feed();
        if (code != 0) {
            return code;
        }
        if (m_chunkSize == 0) {
            return kDone;
        }
        // A stop that Destroy asked for stays.
        int expected = kNotStarted;
        if (!m_state.compare_exchange_strong(expected, kRunning)) {
            return kDone;
        }
        if ((code = OpenFile()) != 0) {
            return code;
        }
        while (m_state.load() == kRunning) {
            const uint32_t* result = nullptr;
            const uint32_t status = ulAnalyzeDecode(&result, 0, m_decoder);
            switch (status) {
            case kAnalyzeStatusEnd:
                // Must come before Complete, since it sets the end time that the last file's
                // duration is measured to.
                ReadStreamInformation(result);
                return Complete(m_videoEnd, false);
            case kAnalyzeStatusRecord:
                if (!FetchRecord()) {
                    return QIV_TSANALYZER_ANALYZE_FAILED;
                }
                break;
            case kAnalyzeStatusDivision:
                if (!FetchRecord()) {
                    return QIV_TSANALYZER_ANALYZE_FAILED;
                }
                // The first division only describes the current file; a second one marks where
                // that file ends. Dividing removes the first, so the queue is back to one entry
                // afterwards.
                if (m_divisions.size() >= 2) {
                    if ((code = Complete(std::next(m_divisions.begin())->time, true)) != 0) {
                        return code;
                    }
                }
                break;
            case kAnalyzeStatusNeedInput:
                if ((code = Feed()) != 0) {
                    return code;
                }
                break;
            case 0x11E801:
            case 0x11E833:
            case 0x11E851:
                break;
            default:
                return QIV_TSANALYZER_ANALYZE_FAILED;
            }
        }
        return kDone;
    }

    // One step of input for the decoder; a chunk reaches the file once the decoder has taken it all.
    uint32_t Feed() {
        // This call passes no data and only asks how many bytes the decoder will accept now.
        uint32_t wanted = 0;
        if (ulInputAnalyzeDecodeDataWithErr(nullptr, 0, &wanted, 0, 0, m_decoder) != 0 || wanted == 0) {
            return QIV_TSANALYZER_ANALYZE_FAILED;
        }
        if (m_remaining == 0 && !m_inputEnded) {
            // The old chunk has to be written before ReadData, which ends the validity of its
            // pointer. The flag is set when a division has already written the whole chunk.
            if (!m_chunkWritten && m_chunkSize > 0) {
                if (const uint32_t code = Write(m_chunk, m_chunkSize, true); code != 0) {
                    return code;
                }
            }
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!CallProvider([&](IQivStreamProvider* provider) { size = provider->ReadData(&data); })) {
                // Returning kDone rather than an error keeps Thread from discarding the file and
                // calling OnError.
                m_state.store(kDestroyed);
                return kDone;
            }
            // A null pointer with a nonzero size counts as the end of the input, just like size 0.
            m_chunk = size == 0 ? nullptr : data;
            m_chunkSize = m_chunk == nullptr ? 0 : size;
            m_remaining = m_chunkSize;
            m_offset = 0;
            m_chunkWritten = false;
            m_inputEnded = m_chunkSize == 0;
        }
        // `wanted` is nonzero here, so the length is 0 only once the input has ended; the decoder
        // is then called with a null pointer and a flag of 1.
        const uint32_t length = std::min(wanted, m_remaining);
        uint32_t taken = length;
        if (ulInputAnalyzeDecodeDataWithErr(length == 0 ? nullptr : m_chunk + m_offset, length, &taken,
                                            length == 0 ? 1 : 0, 0, m_decoder) != 0) {
            return QIV_TSANALYZER_INPUT_FAILED;
        }
        m_offset += length;
        m_remaining -= length;
        return 0;
    }

    bool FetchRecord() {
        uint32_t type = 0;
        const uint8_t* data = nullptr;
        const uint32_t* record = nullptr;
        uint32_t skip = 0;
        if (ulOutputAnalyzeDecodeDataWithErr(&type, &data, &record, &skip, m_decoder) != 0 ||
            record == nullptr) {
            return false;
        }
        // Elements 2 to 4 hold the offsets of the parts, counted in 32-bit words from the start of
        // the record.
        const uint32_t* part1 = record + record[2];
        const uint32_t* part2 = record + record[3];
        const uint32_t* part3 = record + record[4];
        if (type == kAnalyzeRecordDivision) {
            // A division marked to be skipped is not queued, yet the fetch has succeeded and the
            // analysis goes on.
            if (skip != 0) {
                return true;
            }
            Division division;
            division.word0 = part3[11];
            division.word1 = part3[12];
            if (data != nullptr) {
                division.header.assign(data, data + part1[2]);
            }
            division.position = Get64(part2 + 4);
            division.time = Get64(part3 + 2);
            m_divisions.push_back(std::move(division));
        } else if (type == kAnalyzeRecordSegment) {
            Segment segment;
            segment.type = (part3[1] & 0xFF) <= 80 ? 0 : part3[16];
            segment.rateA = part3[4];
            segment.rateB = part3[8];
            segment.position = Get64(part2 + 6);
            segment.start = Get64(part3 + 2);
            // The segment before this one ends where this one starts.
            if (!m_segments.empty()) {
                m_segments.back().end = segment.start;
            }
            m_segments.push_back(segment);
        }
        return true;
    }

    void ReadStreamInformation(const uint32_t* block) {
        if (block == nullptr) {
            return;
        }
        const uint32_t* info = block + block[3];
        const uint32_t count = info[7];
        const uint32_t* entry = info + info[8];
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t* body = entry[4] == 0 ? nullptr : entry + entry[4];
            if (body != nullptr && entry[2] == kAnalyzeRecordSegment && entry[3] == kAnalyzeVideoSubtype) {
                m_videoEnd = Get64(body + 7);
            } else if (body != nullptr && entry[2] == kAnalyzeRecordDivision &&
                       (entry[3] == 0x30001 || entry[3] == 0x30002)) {
                m_audioValue = Get64(body + 7);
            }
            // Entries vary in length: 5 words alone, 14 with a body. An entry whose offset to the
            // body is 0 has none.
            entry += 5 + (body != nullptr ? 9 : 0);
        }
    }

    // Reports the current file (ending at `end`); at a division, goes on into the next file.
    uint32_t Complete(uint64_t end, bool divide) {
        QIV_TSANALYZER_REPORT report{};
        // The report is zeroed and OpenFile accepts at most 259 units, so the path always ends in
        // a null.
        std::copy(m_path.begin(), m_path.end(), report.path);
        if (!m_segments.empty()) {
            report.totalMs =
                static_cast<uint32_t>(Milliseconds(m_segments.front().start, end, m_segments.front()));
        }
        report.dualChannelMs = static_cast<uint32_t>(DualChannelMilliseconds(end));
        if (!m_divisions.empty()) {
            report.word0 = m_divisions.front().word0;
            report.word1 = m_divisions.front().word1;
        }
        if (!divide) {
            if (!CloseFile()) {
                return QIV_TSANALYZER_WRITE_FAILED;
            }
            CallProvider([&](IQivStreamProvider* provider) { provider->OnFileCompleted(&report); });
            return kDone;
        }
        CallProvider([&](IQivStreamProvider* provider) { provider->OnFileCompleted(&report); });
        return DivideOutputFile();
    }

    int64_t DualChannelMilliseconds(uint64_t end) const {
        int64_t total = 0;
        bool open = false;
        uint64_t openedAt = 0;
        for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
            const bool last = std::next(it) == m_segments.end();
            if (it->type == 2) {
                open = true;
                openedAt = it->start;
                if (last) {
                    total += Milliseconds(openedAt, end, *it);
                }
            } else if (open) {
                // The interval is cut off at `end`, as a later segment may be queued already. At
                // 30000/1001, a type 2 segment from 0 to 900900 counts 10010 ms, but only 5005 ms
                // when the file ends at 450450.
                total += Milliseconds(openedAt, it->start < end ? it->start : end, *it);
                open = false;
            }
        }
        return total;
    }

    uint32_t DivideOutputFile() {
        // Needs two queued divisions, which Analyse checks. The reference stays valid through
        // pop_front because list elements do not move.
        const Division& next = *std::next(m_divisions.begin());
        const uint64_t position = next.header.empty() ? 0 : next.position;
        const uint64_t written = m_payloadBytes;
        uint32_t code = 0;
        // The division lies in bytes already written. With 1000000 written and a position of
        // 999624, the last 376 bytes are cut from this file and put after the header of the next.
        if (position < written) {
            const uint64_t moved = written - position;
            std::vector<uint8_t> bytes;
            try {
                bytes.resize(moved);
            } catch (...) {
                return QIV_TSANALYZER_DIVIDE_FAILED;
            }
            const off_t at = static_cast<off_t>(m_fileBytes - moved);
            if (pread(m_file, bytes.data(), moved, at) != static_cast<ssize_t>(moved) ||
                ftruncate(m_file, at) != 0) {
                return QIV_TSANALYZER_WRITE_FAILED;
            }
            // The trailer goes in after the cut; otherwise its packets would be lost with the
            // moved bytes or end up in the next file.
            if (!CloseFile()) {
                return QIV_TSANALYZER_WRITE_FAILED;
            }
            // The moved bytes are not counted as payload again, because m_payloadBytes included
            // them when they were first written. A second count would shift every later division.
            if ((code = OpenFile()) != 0 ||
                (code = Write(next.header.data(), next.header.size(), false)) != 0 ||
                (code = Write(bytes.data(), bytes.size(), false)) != 0) {
                return code;
            }
        } else {
            // The division lies in the current chunk or at its start. With 1000000 written, a
            // position of 1000376 and a chunk of 65536 bytes, 376 bytes finish this file and 65160
            // follow the next one's header. A position past the chunk leaves the whole chunk in
            // the old file.
            const uint64_t head = std::min<uint64_t>(position - written, m_chunkSize);
            if ((code = Write(m_chunk, head, true)) != 0) {
                return code;
            }
            if (!CloseFile()) {
                return QIV_TSANALYZER_WRITE_FAILED;
            }
            if ((code = OpenFile()) != 0 ||
                (code = Write(next.header.data(), next.header.size(), false)) != 0 ||
                (code = Write(m_chunk + head, m_chunkSize - head, true)) != 0) {
                return code;
            }
            // Keeps Feed from writing the chunk again. A second division inside this chunk then
            // finds its position below the written count and takes the branch above.
            m_chunkWritten = true;
        }
        // Only now, because CloseFile builds the old file's trailer from the front division.
        m_divisions.pop_front();
        PruneSegments();
        return 0;
    }

    // The new file starts at the new first division: the segment running at its time starts there,
    // those that ended before are dropped, those at or after it are kept.
    void PruneSegments() {
        const Division& first = m_divisions.front();
        while (!m_segments.empty()) {
            Segment& segment = m_segments.front();
            if (segment.start >= first.time) {
                break;
            }
            // For a division at 5000, a segment from 0 to 3000 is dropped, one from 3000 to 8000
            // now starts at 5000, and one from 8000 on is left alone.
            if (segment.end >= first.time || segment.end == 0) {
                segment.start = first.time;
                segment.position = first.position;
                break;
            }
            m_segments.pop_front();
        }
    }

    uint32_t OpenFile() {
        const char16_t* name = nullptr;
        if (!CallProvider([&](IQivStreamProvider* provider) { name = provider->GetOutputFileName(); })) {
            m_state.store(kDestroyed);
            return kDone;
        }
        if (name == nullptr) {
            return QIV_TSANALYZER_CREATEFILE_FAILED;
        }
        const std::u16string path(name);
        // Leaves room for the terminating null in the report's 260 units.
        if (path.size() >= kMaxPath) {
            return QIV_TSANALYZER_CREATEFILE_FAILED;
        }
        const std::string utf8 = Velmora::Os::Utf16ToUtf8(path);
        // Opened for reading too, since DivideOutputFile reads back the bytes it moves.
        const int file = open(utf8.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) {
            return QIV_TSANALYZER_CREATEFILE_FAILED;
        }
        // The members change only after a successful open, so a failure here leaves DiscardFile no
        // file to delete.
        m_file = file;
        m_path = path;
        m_utf8Path = utf8;
        m_fileBytes = 0;
        return 0;
    }

    uint32_t Write(const uint8_t* data, uint64_t length, bool payload) {
        // Empty data counts as success, so callers can pass an empty header or a zero-length part
        // of a chunk unchecked.
        if (m_file < 0 || data == nullptr || length == 0) {
            return 0;
        }
        const ssize_t written = write(m_file, data, length);
        // A short write is a failure too, and the counters then stay as they were. errno is looked
        // at only when write returned a negative value.
        if (written != static_cast<ssize_t>(length)) {
            return written < 0 && errno == ENOSPC ? QIV_TSANALYZER_DISKFULL : QIV_TSANALYZER_WRITE_FAILED;
        }
        m_fileBytes += length;
        if (payload) {
            m_payloadBytes += length;
        }
        return 0;
    }

    // Builds the header of an MPEG-TS null packet (PID 0x1FFF), which players skip. The last byte
    // runs from 0x10 to 0x1E and starts over at the sixteenth packet.
    static void PacketHeader(uint8_t* packet, uint32_t k) {
        packet[0] = 0x47;
        packet[1] = 0x3F;
        packet[2] = 0xFF;
        packet[3] = static_cast<uint8_t>(0x10 + k % 15);
    }

    // Low byte first, whatever the byte order of the machine.
    static void Put32(uint8_t* at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    bool WriteTrailer() {
        struct Entry {
            uint32_t type;
            uint64_t start;
            uint64_t position;
        };
        std::vector<Entry> entries;
        if (!m_divisions.empty()) {
            const Division& division = m_divisions.front();
            for (Segment& segment : m_segments) {
                if (segment.start > division.time) {
                    break;
                }
                if (!division.header.empty()) {
                    // Turns an input position into an offset in a file that starts with the
                    // header: a segment at the division's own position, with a 376-byte header,
                    // gets 376. The stored segment itself is changed, so this must run only once
                    // for each file.
                    segment.position = segment.position + division.header.size() - division.position;
                }
                entries.push_back({segment.type, segment.start, segment.position});
            }
        }
        const uint32_t n = static_cast<uint32_t>(entries.size());
        // Rounds up: 23 entries take packets of 10, 10 and 3. No entries give 0, and then only the
        // closing packet is written.
        const uint32_t packets = (n + kEntriesPerPacket - 1) / kEntriesPerPacket;
        // pread and ftruncate leave the file offset where it was, so after a cut it points past
        // the end. Writing there would leave a gap of zeros before the trailer.
        if (lseek(m_file, 0, SEEK_END) < 0) {
            return false;
        }
        // One round more than there are entry packets; the extra one writes the closing packet.
        for (uint32_t k = 0; k <= packets; ++k) {
            uint8_t packet[kPacket] = {};
            PacketHeader(packet, k);
            if (k < packets) {
                const uint32_t first = k * kEntriesPerPacket;
                const uint32_t count = std::min(kEntriesPerPacket, n - first);
                packet[4] = 0xDE;
                packet[5] = 0xAC;
                packet[6] = static_cast<uint8_t>(count + 1);
                for (uint32_t i = 0; i < count; ++i) {
                    uint8_t* at = packet + 7 + 18 * i;
                    const Entry& entry = entries[first + i];
                    at[0] = 0xAE;
                    at[1] = static_cast<uint8_t>(entry.type);
                    Put32(at + 2, static_cast<uint32_t>(entry.start));
                    Put32(at + 6, static_cast<uint32_t>(entry.start >> 32));
                    Put32(at + 10, static_cast<uint32_t>(entry.position));
                    Put32(at + 14, static_cast<uint32_t>(entry.position >> 32));
                }
            } else {
                std::memcpy(packet + 4, "DRNOQ TS", 8);
                // The total includes this closing packet, so 23 entries store 4 here and 23 in the
                // next field.
                Put32(packet + 12, packets + 1);
                Put32(packet + 16, n);
            }
            if (write(m_file, packet, kPacket) != static_cast<ssize_t>(kPacket)) {
                return false;
            }
        }
        return true;
    }

    bool CloseFile() {
        if (m_file < 0) {
            return true;
        }
        const bool written = WriteTrailer();
        // Closed even when the trailer failed, so the descriptor is not leaked; either failure
        // makes the result false.
        const bool closed = close(m_file) == 0;
        m_file = -1;
        return written && closed;
    }

    void DiscardFile() {
        // Files finished earlier are not touched, because CloseFile has reset the descriptor.
        if (m_file >= 0) {
            close(m_file);
            m_file = -1;
            unlink(m_utf8Path.c_str());
        }
    }

    std::atomic<int> m_state{kNotStarted};
    std::mutex m_lock;
    IQivStreamProvider* m_provider = nullptr;
    std::thread m_thread;
    // The default id matches no running thread, so a Destroy before the thread has stored its own
    // takes the path of an outside caller.
    std::atomic<std::thread::id> m_threadId{};
    uint32_t m_decoder = 0;
    bool m_decoderOpen = false;
    bool m_deleteOnExit = false; // Destroy came from a provider call

    int m_file = -1;
    std::u16string m_path;
    std::string m_utf8Path;
    // Bytes in the current file, headers and moved bytes included but not the trailer; OpenFile
    // resets it.
    uint64_t m_fileBytes = 0;
    // Input bytes written over all files; it is not reset when a new file begins.
    uint64_t m_payloadBytes = 0;

    uint8_t* m_chunk = nullptr;
    uint32_t m_chunkSize = 0;
    uint32_t m_remaining = 0;
    uint32_t m_offset = 0;
    bool m_chunkWritten = false;
    bool m_inputEnded = false;

    std::list<Segment> m_segments;
    std::list<Division> m_divisions;
    uint64_t m_videoEnd = 0;
    uint64_t m_audioValue = 0;
};

} // namespace

extern "C" IQivMpeg2TsAnalyzer* QivCreateMpeg2TSAnalyzer() {
    // Gives null when memory runs out. The caller owns the object and gives it up through Destroy,
    // which also deletes it.
    return new (std::nothrow) CTsAnalyzer();
}
