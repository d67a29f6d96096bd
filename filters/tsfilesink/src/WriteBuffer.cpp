// The transport-stream writer's write buffer, the commands it hands its writer thread, and the output
// files: opened new and unbuffered, written in whole sectors, the last write cut back, files without
// content deleted, the MICROMV header written over the placeholder at the start.
#include "TsWriter.h"

#include "FilterGraph/VolumeSpace.h"
#include "os/File.h"
#include "os/Format.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

constexpr size_t kMaxFormattedName = 1024;
// Four fixed bytes, two 256-byte name fields at 4 and 260, and two 32-bit words at 516 and 520
// make up the 524. WriteMicroMvHeader uses these offsets as literals, so the size and the offsets
// must change together.
constexpr size_t kHeaderBlockBytes = 524;
constexpr DWORD kDefaultSector = 512;

void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// value × 2 with bit 31 and bit 0 set.
uint32_t HeaderWord(uint64_t value) {
    // The product is cut to 32 bits and bit 31 is then forced on, so only values below 2^30
    // survive intact. 1000 doubles to 0x7D0 and is stored as 0x800007D1.
    return static_cast<uint32_t>(value * 2) | 0x80000001u;
}

// The three packets that carry the header block `block` (524 bytes) on the null PID.
void HeaderPackets(const uint8_t* block, uint8_t* out) {
    for (int k = 0; k < 3; ++k) {
        uint8_t* packet = out + k * kTsPacketSize;
        packet[0] = 0x47;
        packet[1] = 0x3F;
        packet[2] = 0xFF;
        // Payload without an adaptation field, and k as the continuity counter: 0x10, 0x11, 0x12.
        packet[3] = static_cast<uint8_t>(0x10 + k);
        // The fill comes before the copy because the last packet takes only 524 - 2 * 184 = 156 of
        // its 184 payload bytes; the other 28 stay 0xFF.
        std::memset(packet + 4, 0xFF, kTsPacketSize - 4);
        const size_t from = static_cast<size_t>(k) * 184;
        const size_t take = std::min<size_t>(184, kHeaderBlockBytes - from);
        std::memcpy(packet + 4, block + from, take);
    }
}

} // namespace

DWORD CM2TSFileWriter::SectorSize() const {
    // Read once, so that the test and the result use the same value even if it is set in between.
    // Zero means no sector size is known yet, and the default stands in.
    const DWORD sector = m_sectorSize;
    return sector > 0 ? sector : kDefaultSector;
}

// Entry for the stream's bytes. They are dropped without a report while nothing is being recorded
// or m_markerSkip is above zero; otherwise they go straight to the write buffer or, when cuts must
// fall on exact places, through m_cleanCut first.
void CM2TSFileWriter::AppendToBuffer(const uint8_t* bytes, size_t count) {
    if (count == 0 || !m_writing) {
        return;
    }
    if (m_markerSkip > 0) {
        return;
    }
    if (UsesCleanCut()) {
        AppendThroughCleanCut(bytes, count);
        return;
    }
    // A refused append has stored nothing, so the whole run is lost. ReportLoss then ends the
    // current file, and what arrives later starts another one instead of continuing after a gap.
    if (!AppendToWriteBuffer(bytes, count)) {
        ReportLoss(static_cast<uint32_t>(count / kTsPacketSize), true);
    }
}

// All or nothing: false means that not one byte was taken. The buffer holds bytes already covered
// by commands, followed by m_unqueued bytes that no command covers yet; that tail always ends at
// m_buffered, which is why a command's position is m_buffered - m_unqueued.
bool CM2TSFileWriter::AppendToWriteBuffer(const uint8_t* bytes, size_t count) {
    if (count == 0) {
        return true;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        if (m_buffered + count > kTsWriteBufferSize) {
            return false;
        }
        std::memcpy(m_buffer.get() + m_buffered, bytes, count);
        m_buffered += count;
        m_unqueued += count;
        m_fileBytes += count;
        if (m_unqueued > kTsWriteTrigger) {
            const size_t sector = SectorSize();
            TsWriteCommand command;
            command.position = m_buffered - m_unqueued;
            // Only whole sectors are queued in the middle of a file, since the unbuffered handle
            // takes nothing else. Of 752000 unqueued bytes in 4096-byte sectors, 183 sectors or
            // 749568 bytes go into the command and 2432 stay unqueued.
            command.length = m_unqueued / sector * sector;
            command.fileIndex = m_fileIndex;
            m_unqueued -= command.length;
            m_commands.push_back(command);
            wake = true;
        }
    }
    // Signalled after the lock is released, so the writer thread does not wake only to block on
    // it.
    if (wake) {
        m_dataReady.Set();
    }
    return true;
}

bool CM2TSFileWriter::UsesCleanCut() const {
    return m_mode == 2 && ((m_splitOptions & M2TS_SPLIT_AT_BOUNDARY) != 0 ||
                           (m_checkFlags & M2TS_CHECK_TIME_CODE_RANGE) != 0);
}

void CM2TSFileWriter::AppendThroughCleanCut(const uint8_t* bytes, size_t count) {
    // Append may take less than it is offered. RunCleanCuts then makes room by passing on what is
    // releasable; when it returns false the recording has been stopped, and the rest of the run
    // must not be written.
    size_t taken = m_cleanCut.Append(bytes, count);
    if (!RunCleanCuts()) {
        return;
    }
    if (taken < count) {
        // Offered once more, once the buffer let go of what it could.
        taken += m_cleanCut.Append(bytes + taken, count - taken);
        if (!RunCleanCuts()) {
            return;
        }
        if (taken < count) {
            ReportLoss(static_cast<uint32_t>((count - taken) / kTsPacketSize), true);
        }
    }
}

// Each file begun by a cut starts with the latest PAT and PMT, one packet each, because the
// packets after the cut need not carry tables of their own. Must follow SplitFile, or the tables
// would end up in the old file.
void CM2TSFileWriter::AppendTables() {
    if (m_cleanCut.HasTables()) {
        AppendToWriteBuffer(m_cleanCut.LastPat(), kTsPacketSize);
        AppendToWriteBuffer(m_cleanCut.LastPmt(), kTsPacketSize);
    }
}

// Acts on at most one cut per call, then passes on what the clean-cut buffer no longer needs to
// keep. Waiting for the start comes before the end, and the end before an ordinary boundary split.
// Returns false only when the end cut has stopped the recording.
bool CM2TSFileWriter::RunCleanCuts() {
    const int available = m_cleanCut.CutAvailability();
    const int pair = (available & CCleanCutBuffer::kStartCutReady) != 0 ? CCleanCutBuffer::kStartPair
                                                                        : CCleanCutBuffer::kBoundaryPair;
    if (available != 0 && m_waitingForStart) {
        // With bit 31 set in the start time code no particular start is asked for, and a boundary
        // cut will do as well.
        if (((available & CCleanCutBuffer::kStartCutReady) != 0 || (m_startTimeCode & 0x80000000u) != 0) &&
            m_cleanCut.Cut(pair)) {
            m_cleanCut.Release(m_cleanCut.Releasable()); // what lies before the start is not written
            AppendTables();
            const uint32_t end = m_endTimeCode;
            // From here on the buffer looks for the end instead of the start. Bit 31 in the end
            // time code means there is none, so the target is unset.
            m_cleanCut.SetTarget((end & 0x80000000u) != 0 ? CCleanCutBuffer::kUnset : uint64_t{end});
            m_waitingForStart = false;
        }
    } else if (available != 0 && m_endReached) {
        if (m_cleanCut.Cut(pair)) {
            AppendToWriteBuffer(m_cleanCut.Data(), m_cleanCut.Releasable());
            // Emptied before the stop: FlushCleanCut, which EndWriting calls while writing, would
            // otherwise append what lies beyond the end cut to the file.
            m_cleanCut.Reset();
            Notify(EC_M2TS_STOPPED, M2TS_STOP_AT_MARKER, 0);
            StopWriting();
            return false;
        }
    } else if ((available & CCleanCutBuffer::kBoundaryCutReady) != 0 &&
               (m_splitOptions & M2TS_SPLIT_AT_BOUNDARY) != 0 &&
               m_cleanCut.Cut(CCleanCutBuffer::kBoundaryPair)) {
        // Everything before the cut must be in the write buffer before SplitFile queues the close,
        // which covers exactly the bytes appended so far. The tables then come first in the new
        // file.
        const size_t before = m_cleanCut.Releasable();
        if (!AppendToWriteBuffer(m_cleanCut.Data(), before)) {
            Notify(EC_M2TS_OVERFLOW, static_cast<LONG_PTR>(m_fileIndex.load()),
                   1); // the end of the file is lost
        }
        m_cleanCut.Release(before);
        SplitFile(M2TS_REASON_BOUNDARY);
        AppendTables();
    }
    const size_t releasable = m_cleanCut.Releasable();
    // While waiting for the start, releasable bytes are discarded. Otherwise they are released
    // only after a successful append; if the write buffer is full they stay here and are tried
    // again on the next call.
    if (releasable > 0 && (m_waitingForStart || AppendToWriteBuffer(m_cleanCut.Data(), releasable))) {
        m_cleanCut.Release(releasable);
    }
    return true;
}

// Moves everything held for a possible cut into the write buffer, giving up the cut. While the
// start is still awaited, the held bytes belong to no file and are only dropped.
void CM2TSFileWriter::FlushCleanCut() {
    if (m_cleanCut.Size() > 0 && !m_waitingForStart) {
        AppendToWriteBuffer(m_cleanCut.Data(), m_cleanCut.Size());
    }
    m_cleanCut.Reset();
}

// Queues the close of the current file and moves on to the next index without waiting for the
// writer thread. The command therefore carries copies of all that the close needs, as the members
// already describe the next file when it runs. False means nothing was being written or the file
// had no bytes yet.
bool CM2TSFileWriter::SplitFile(uint32_t reason) {
    if (!m_writing) {
        return false;
    }
    // At a boundary split the held bytes belong to the new file and must stay where they are. The
    // flush has to come before the lock below, as AppendToWriteBuffer takes the same non-recursive
    // mutex.
    if (reason != M2TS_REASON_BOUNDARY) {
        FlushCleanCut();
    }
    bool advanced = false;
    uint32_t newIndex = 0;
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        if (m_fileBytes == 0) {
            return false;
        }
        TsWriteCommand command;
        command.position = m_buffered - m_unqueued;
        command.length = m_unqueued;
        command.fileIndex = m_fileIndex;
        command.close = true;
        command.empty = m_newFile;
        command.headerValue = m_headerValue;
        // The type tells which neighbours the header names: 0 none, 1 the next, 2 both, 3 the
        // previous. Two size splits followed by a loss give 1, 2 and 3.
        command.headerType =
            m_previousSizeSplit ? (reason == M2TS_REASON_SIZE ? 2 : 3) : (reason == M2TS_REASON_SIZE ? 1 : 0);
        command.overlap = m_overlap;
        // Any other reason abandons a size split in preparation. The close must then release the
        // hold itself, or the writer thread would never again move bytes out of the buffer.
        if (reason != M2TS_REASON_SIZE) {
            command.keepTail = m_splitHold;
            m_splitPosition = SIZE_MAX;
            m_postSplitHeaders = 0;
        }
        m_commands.push_back(command);
        m_previousSizeSplit = reason == M2TS_REASON_SIZE;
        m_overlap = 0;
        // A file still marked new is deleted on its close, so its index is not used up and no
        // split is announced.
        if (!m_newFile) {
            advanced = true;
            newIndex = ++m_fileIndex;
        }
        m_unqueued = 0;
        m_fileBytes = 0;
    }
    if (advanced) {
        NotifySplit(newIndex, 1, reason);
    }
    m_dataReady.Set();
    m_newFile = true;
    m_sequenceHeaders = 0;
    m_boundaryOrigin = kUnset64;
    m_lastPcr = kUnset64;
    return true;
}

// Second half of a size split, run after SplitFile, which would otherwise clear the overlap set
// here. The bytes from m_splitPosition on were already in the old file's close and are counted as
// unqueued again, so both files contain them. With 1000000 bytes buffered and a split position of
// 900000, the overlap is 100000.
void CM2TSFileWriter::QueueSizeSplitTail() {
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        // SIZE_MAX marks that no split position is set and fails this test. The command has no
        // length: it opens the new file, drops everything before the split position and releases
        // the hold.
        if (m_splitPosition <= m_buffered) {
            TsWriteCommand command;
            command.position = m_splitPosition;
            command.fileIndex = m_fileIndex;
            command.keepTail = true;
            m_commands.push_back(command);
            m_unqueued = m_buffered - m_splitPosition;
            m_overlap = m_unqueued;
            m_fileBytes = m_unqueued;
        }
        m_splitPosition = SIZE_MAX;
    }
    m_postSplitHeaders = 0;
    m_dataReady.Set();
}

void CM2TSFileWriter::ReportLoss(uint32_t, bool overflow) {
    // What the clean-cut buffer holds was received before the loss and still belongs to the ending
    // file. If the file is empty even after that, there is nothing to end and no event is sent.
    FlushCleanCut();
    uint64_t fileBytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        fileBytes = m_fileBytes;
    }
    if (fileBytes == 0) {
        return;
    }
    Notify(overflow ? EC_M2TS_OVERFLOW : EC_M2TS_CONTINUITY, static_cast<LONG_PTR>(m_fileIndex.load()), 1);
    SplitFile(M2TS_REASON_LOSS);
}

void CM2TSFileWriter::EndWriting(bool wait) {
    // The writer thread (a failed write) neither waits for itself nor takes the streaming side's lock.
    const bool onWriter = std::this_thread::get_id() == m_thread.get_id();
    CCritSec* receiveLock = m_filter->ReceiveLock();
    if (!onWriter) {
        receiveLock->Lock();
        if (m_writing) {
            FlushCleanCut();
        }
    }
    // The exchange lets just one caller queue the final close, even if the writer thread and a
    // control call end the recording at the same time.
    const bool wasWriting = m_writing.exchange(false);
    if (wasWriting) {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        TsWriteCommand command;
        command.position = m_buffered - m_unqueued;
        command.length = m_unqueued;
        command.fileIndex = m_fileIndex;
        command.close = true;
        command.empty = m_newFile;
        command.keepTail = m_splitHold;
        command.headerValue = m_headerValue;
        // A recording's last file has no successor, so only the types without a next name are
        // possible.
        command.headerType = m_previousSizeSplit ? 3 : 0;
        command.overlap = m_overlap;
        m_commands.push_back(command);
        if (!m_newFile) {
            ++m_fileIndex; // the next recording begins a file of its own
        }
        m_unqueued = 0;
        m_fileBytes = 0;
        m_overlap = 0;
        // Set under the same lock as the queued close, so RunCommands cannot find the queue empty
        // and miss the request. m_drained is reset here, before the wait below, so that an earlier
        // recording's signal does not end it.
        m_drainRequested = true;
        m_drained.Reset();
    }
    m_splitPosition = SIZE_MAX;
    m_stopAtMarker = false;
    m_postSplitHeaders = 0;
    // Released before the wait, which can last ten seconds and would otherwise hold up the
    // streaming side.
    if (!onWriter) {
        receiveLock->Unlock();
    }
    if (wasWriting) {
        m_dataReady.Set();
        if (wait && !onWriter) {
            m_drained.Wait(10000);
        }
    }
}

void CM2TSFileWriter::WriterThreadProc() {
    // If both events are set, the wait reports the lower index, so quitting wins and commands
    // still queued are not run. One m_dataReady signal may stand for several commands; RunCommands
    // therefore works until the queue is empty.
    const HANDLE events[2] = {m_quit, m_dataReady};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            m_quit.Reset();
            return;
        }
        RunCommands();
    }
}

// Writes the whole sectors of `length` buffered bytes, and when `whole` asks for more (a file's close),
// the part sector after them padded with zeros out of a copy of its own: what follows in the buffer
// belongs to the next recording, which the streaming thread may be appending while this runs.
bool CM2TSFileWriter::WriteSectors(const uint8_t* bytes, size_t length, size_t whole, DWORD* done) {
    // For a close of 1000 bytes in 512-byte sectors, whole is 1024: 512 bytes go out directly,
    // then a second 512-byte sector holding the last 488 bytes and 24 bytes of padding.
    const size_t full = std::min(length, whole) / SectorSize() * SectorSize();
    DWORD first = 0;
    const bool wrote = full == 0 || m_file.Write(bytes, static_cast<DWORD>(full), &first);
    *done = first;
    if (!wrote || whole <= full) {
        return wrote;
    }
    const size_t pad = whole - full;
    const AlignedBytes tail = AllocateAligned(pad);
    if (!tail) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    std::memcpy(tail.get(), bytes + full, length - full);
    DWORD second = 0;
    const bool rest = m_file.Write(tail.get(), static_cast<DWORD>(pad), &second);
    *done = first + second;
    return rest;
}

// Runs the commands in order. Each stays at the front of the queue until its bytes are dealt with,
// and the file is written without the lock: the streaming side only appends behind m_buffered, and
// the moving of bytes happens on this thread alone.
void CM2TSFileWriter::RunCommands() {
    for (;;) {
        TsWriteCommand command;
        {
            std::lock_guard<std::mutex> lock(m_bufferLock);
            if (m_commands.empty()) {
                break;
            }
            command = m_commands.front();
        }
        // An empty file with nothing queued is not opened just to be deleted again.
        if (!m_file.IsOpen() && !(command.close && command.empty && command.length == 0)) {
            if (FAILED(OpenOutputFile(command.fileIndex))) {
                break;
            }
        }
        if (m_firstWrite.exchange(false) && m_file.IsOpen()) {
            std::tm date{};
            // The date is left in the map because the close events need it again.
            const bool dated = TakeDate(command.fileIndex, date, false);
            NotifyFile(EC_M2TS_FILE_OPENED, m_currentName, command.fileIndex, dated ? &date : nullptr);
        }
        size_t written = 0;
        if (command.close && command.empty) {
            // The bytes of a file about to be deleted count as written, so that they leave the
            // buffer.
            written = command.length;
        } else if (command.length > 0 && m_file.IsOpen()) {
            const size_t whole = SectorWriteLength(command.length, SectorSize(), command.close);
            DWORD done = 0;
            if (whole > 0 && !WriteSectors(m_buffer.get() + command.position, command.length, whole, &done)) {
                Notify(EC_M2TS_ERROR, M2TS_ERROR_WRITE, static_cast<LONG_PTR>(GetLastError()));
                // This runs on the writer thread, so it only queues the close and must not wait
                // for it.
                EndWriting(false);
            }
            // The end of a file can fall inside a sector only through a handle without
            // FILE_FLAG_NO_BUFFERING, hence the reopening. With 1024 bytes written for 1000, the
            // end moves back by 24.
            if (command.close && done > command.length) {
                // Cut the padding of the last sector off again.
                m_file.Close();
                int64_t size = 0;
                if (m_file.Create(m_currentName, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0) &&
                    m_file.Seek(0, &size, FILE_END)) {
                    m_file.Seek(size - static_cast<int64_t>(done - command.length), nullptr, FILE_BEGIN);
                    m_file.SetEndOfFile();
                }
                done = static_cast<DWORD>(command.length);
            }
            written = command.close ? std::min<size_t>(done, command.length) : done;
        }
        {
            std::lock_guard<std::mutex> lock(m_bufferLock);
            // While a split position is held nothing moves, so that it stays valid; the keep-tail
            // command of a split lets go of it.
            const bool holding = m_splitHold && !command.keepTail;
            if ((written > 0 || command.keepTail) && !holding) {
                // Everything up to the end of this command leaves the buffer and the rest slides
                // to the front. With 749568 written from position 0 and 752000 buffered, 2432
                // bytes move, and all later commands are shifted down by 749568. Without that
                // shift they would point at the wrong bytes.
                const size_t from = std::min(command.position + written, m_buffered);
                std::memmove(m_buffer.get(), m_buffer.get() + from, m_buffered - from);
                m_buffered -= from;
                for (auto later = std::next(m_commands.begin()); later != m_commands.end(); ++later) {
                    later->position -= std::min(from, later->position);
                }
                if (command.keepTail) {
                    m_splitHold = false;
                }
            }
            m_unqueued += command.length - std::min(command.length, written);
            m_commands.pop_front();
        }
        if (command.close) {
            CloseOutputFile(command);
        }
    }
    bool drained = false;
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        // Both conditions count: an empty queue is normal in the middle of a recording and means
        // drained only after EndWriting has asked for it.
        if (m_drainRequested && m_commands.empty()) {
            m_drainRequested = false;
            drained = true;
        }
    }
    if (drained) {
        // The event goes out before the signal, so whoever waits in EndWriting returns with it
        // already sent.
        Notify(EC_M2TS_DRAINED, 0, 0);
        m_drained.Set();
    }
}

bool CM2TSFileWriter::FormatFileName(uint32_t index, std::u16string& name) const {
    std::lock_guard<std::mutex> lock(m_nameLock);
    if (!m_fileName.IsSet()) {
        return false;
    }
    const Os::FormatArg argument(index);
    name = Os::FormatText(m_fileName.Name(), &argument, 1, kMaxFormattedName);
    return true;
}

// The file's name without its folder, for the neighbour fields of the header. The index is signed
// and 64 bits wide so that the neighbours of 0 and of the largest index do not wrap around. A name
// that cannot be converted comes back empty, which leaves its field zero.
std::string CM2TSFileWriter::PartName(int64_t index) const {
    std::u16string pattern;
    {
        std::lock_guard<std::mutex> lock(m_nameLock);
        pattern = m_fileName.Name();
    }
    const size_t slash = pattern.find_last_of(u"\\/");
    if (slash != std::u16string::npos) {
        pattern.erase(0, slash + 1);
    }
    const Os::FormatArg argument(static_cast<long long>(index));
    std::string text;
    if (!Os::Utf16ToAnsi(Os::FormatText(pattern, &argument, 1, kMaxFormattedName), text)) {
        text.clear();
    }
    // One byte less than the 256-byte field, so at least one zero always ends the name.
    if (text.size() > 255) {
        text.resize(255);
    }
    return text;
}

HRESULT CM2TSFileWriter::OpenOutputFile(uint32_t index) {
    if (m_file.IsOpen()) {
        return S_OK;
    }
    std::u16string name;
    if (!FormatFileName(index, name)) {
        return 123;
    }
    if (!m_file.Create(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_FLAG_NO_BUFFERING)) {
        // Saved at once, since the calls made by EndWriting can replace the thread's last error.
        // CREATE_NEW is what makes an existing file fail here instead of being overwritten.
        const DWORD error = GetLastError();
        EndWriting(false);
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            Notify(EC_M2TS_ERROR, M2TS_ERROR_FILE_EXISTS, 0);
        } else {
            Notify(EC_M2TS_ERROR, M2TS_ERROR_WRITE, static_cast<LONG_PTR>(error));
        }
        // What was queued for the recording cannot be written now.
        std::lock_guard<std::mutex> lock(m_bufferLock);
        // Done after EndWriting, so that the close it queued is discarded too. RunCommands then
        // finds the queue empty and still reports the drain.
        m_commands.clear();
        m_buffered = 0;
        m_unqueued = 0;
        m_splitHold = false;
        return HRESULT_FROM_WIN32(error);
    }
    m_currentName = name;
    if (m_mode == 1) {
        // The header's place at the start of the file; the close writes the header over it.
        uint8_t block[kHeaderBlockBytes] = {};
        uint8_t packets[kMicroMvHeaderBytes];
        HeaderPackets(block, packets);
        DWORD done = 0;
        m_file.Write(packets, sizeof packets, &done);
    }
    return S_OK;
}

bool CM2TSFileWriter::WriteMicroMvHeader(const TsWriteCommand& command) {
    uint8_t block[kHeaderBlockBytes] = {};
    block[0] = 0x84;
    block[1] = 0x09;
    block[2] = 0x82;
    block[3] = 0x08;
    const int type = command.headerType;
    if (type == 2 || type == 3) {
        const std::string previous = PartName(int64_t{command.fileIndex} - 1);
        std::memcpy(block + 4, previous.data(), previous.size());
    }
    if (type == 1 || type == 2) {
        const std::string next = PartName(int64_t{command.fileIndex} + 1);
        std::memcpy(block + 260, next.data(), next.size());
    }
    if (type == 2 || type == 3) {
        PutBigEndian(block + 516, HeaderWord(command.overlap));
    } else {
        // The same word as HeaderWord(0): without a size split before it, the file repeats
        // nothing.
        PutBigEndian(block + 516, 0x80000001u);
    }
    PutBigEndian(block + 520, HeaderWord(command.headerValue));
    uint8_t packets[kMicroMvHeaderBytes];
    HeaderPackets(block, packets);
    // The unbuffered handle would restrict this write to whole sectors, so the file is opened
    // again without that flag. OPEN_EXISTING keeps the content, and the packets replace just the
    // start.
    m_file.Close();
    DWORD done = 0;
    if (!m_file.Create(m_currentName, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0) ||
        !m_file.Seek(0, nullptr, FILE_BEGIN) || !m_file.Write(packets, sizeof packets, &done)) {
        Notify(EC_M2TS_ERROR, M2TS_ERROR_WRITE, static_cast<LONG_PTR>(GetLastError()));
        EndWriting(false);
        return false;
    }
    return true;
}

void CM2TSFileWriter::CloseOutputFile(const TsWriteCommand& command) {
    // Also the way out for an empty file that RunCommands never opened; no event is sent for it.
    if (!m_file.IsOpen()) {
        return;
    }
    if (!command.empty && m_mode == 1) {
        WriteMicroMvHeader(command);
    }
    m_file.Close();
    if (command.empty) {
        Os::DeleteFile(m_currentName);
        return;
    }
    std::tm date{};
    const bool dated = TakeDate(command.fileIndex, date, true);
    NotifyFile(EC_M2TS_FILE_CLOSED, m_currentName, command.fileIndex, dated ? &date : nullptr);
    NotifyFile(EC_M2TS_FILE_COMPLETE, m_currentName, command.fileIndex, dated ? &date : nullptr);
}

void CM2TSFileWriter::StoreDate(uint32_t index, const TsDate& date) {
    std::lock_guard<std::mutex> lock(m_dateLock);
    // emplace keeps the first date stored for an index and ignores further ones until TakeDate
    // removes the entry.
    m_dates.emplace(index, DateToTm(date));
}

bool CM2TSFileWriter::TakeDate(uint32_t index, std::tm& date, bool remove) {
    std::lock_guard<std::mutex> lock(m_dateLock);
    const auto found = m_dates.find(index);
    if (found == m_dates.end()) {
        return false;
    }
    date = found->second;
    if (remove) {
        m_dates.erase(found);
    }
    return true;
}

} // namespace Velmora
