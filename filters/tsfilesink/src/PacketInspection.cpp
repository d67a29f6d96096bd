// The transport-stream writer's packet inspection on the streaming thread: the stream's layout from
// its PAT and PMT, HDV or MICROMV, the aux records, and the decisions to split or stop.
#include "TsWriter.h"

#include "os/Clock.h"

#include <cstring>

namespace Velmora {

namespace {

// Walks each sample packet by packet and passes it to the write buffer in runs, where `pending`
// marks the first byte not yet handed on. A PAT gives the PMT's PID and the PMT gives the others,
// so the video, clock and aux branches stay idle until both have been read. Where a packet causes
// a split or a stop, the bytes before it are handed on first, so that the cut falls on that
// packet's boundary. The inspectors for video and aux packets share `pending` by reference, and
// the aux ones return false once writing has been stopped.
constexpr uint16_t kMarkerPid = 0x1E;
constexpr uint16_t kNullPid = 0x1FFF;
// The PCR base has 33 bits and starts again from zero after 2^33 - 1.
constexpr uint64_t kPcrWrap = uint64_t{1} << 33;
// One second of the 90 kHz clock.
constexpr uint64_t kPcrJump = 90000;
// Bytes below the wanted file size at which a size split is already prepared, since the cut itself
// waits for later sequence headers.
constexpr uint64_t kSizeSplitLead = 2000000;

} // namespace

// A PID of zero means not known and switches off its branch in ProcessPackets. The mode and the
// last PCR are left as they are; the marker branch clears the PCR itself.
void CM2TSFileWriter::ResetStreamState() {
    m_patPending = true;
    m_pmtPending = false;
    m_pat.Reset();
    m_pmt.Reset();
    m_pmtPid = 0;
    m_pcrPid = 0;
    m_videoPid = 0;
    m_mvAuxPid = 0;
    m_auxVideoPid = 0;
    m_auxAudioPid = 0;
    // No counter seen yet, so the next video packet cannot be reported as a loss.
    m_lastContinuity = -1;
    std::lock_guard<std::mutex> lock(m_pictureLock);
    m_capturing = false;
}

// An empty run is ignored, so callers may hand on without checking whether `pending` has already
// reached `at`.
void CM2TSFileWriter::HandOn(const uint8_t* from, const uint8_t* to) {
    if (from != nullptr && to > from) {
        AppendToBuffer(from, static_cast<size_t>(to - from));
    }
}

HRESULT CM2TSFileWriter::ProcessPackets(const uint8_t* data, size_t length) {
    if (m_writing) {
        uint64_t freeBytes = 0;
        size_t buffered = 0;
        {
            std::lock_guard<std::mutex> lock(m_bufferLock);
            buffered = m_buffered;
        }
        // The space must hold what is buffered, the reserve and this sample. If the free space
        // cannot be read, the check is skipped and writing goes on. The buffer lock is already
        // released here, before the calls to Notify and StopWriting.
        if (FreeBytes(freeBytes) && freeBytes < buffered + m_reserve + length) {
            Notify(EC_M2TS_ERROR, M2TS_ERROR_DISK_FULL, 0);
            StopWriting();
            return S_OK;
        }
    }
    const uint8_t* pending = data;
    // Only whole packets are walked: of 1000 bytes, 940 are used (five packets of 188) and the
    // last 60 are ignored.
    const uint8_t* const end = data + length / kTsPacketSize * kTsPacketSize;
    for (const uint8_t* at = data; at < end; at += kTsPacketSize) {
        TsPacket packet;
        if (!ParseTsPacket(at, packet)) {
            return S_OK; // lost sync: the rest of the sample is dropped
        }
        const bool writing = m_writing;
        // The counter is followed also while not writing, so that a start does not find a stale one.
        if (m_videoPid != 0 && packet.pid == m_videoPid) {
            // The counter has four bits, so 0 is expected after 15. Packets without a payload are
            // not checked, and mode 1 is left out altogether.
            if (writing && m_mode != 1 && m_lastContinuity >= 0 && (packet.adaptationControl & 1) != 0 &&
                packet.continuity != ((m_lastContinuity + 1) & 0x0F)) {
                // The bytes before the gap go out first, so that ReportLoss is called with them
                // already handed on.
                HandOn(pending, at);
                pending = at;
                ReportLoss(0, false);
            }
            m_lastContinuity = packet.continuity;
        }
        if (packet.pid == 0) {
            // A PAT that names no program leaves m_patPending set, and the next one is tried. A
            // PMT PID once found is kept until ResetStreamState.
            if (m_patPending && m_pat.Add(packet)) {
                if (m_pmtPid == 0) {
                    m_pmtPid = PmtPidOfPat(m_pat.Section());
                }
                if (m_pmtPid != 0) {
                    m_patPending = false;
                    m_pmtPending = true;
                    m_pmt.Reset();
                }
            }
            // SIZE_MAX stands for no split prepared. The position is taken at a PAT, so that the
            // next file can begin with one; InspectVideo carries out the split later.
            if (writing && (m_splitOptions & M2TS_SPLIT_BY_SIZE) != 0 && m_splitPosition == SIZE_MAX) {
                const auto before = static_cast<size_t>(at - pending);
                uint64_t fileBytes = 0;
                {
                    std::lock_guard<std::mutex> lock(m_bufferLock);
                    fileBytes = m_fileBytes;
                }
                const bool cleanCut = UsesCleanCut();
                // The limit counts bytes in the file, in the clean-cut buffer and in this run. The
                // min keeps the unsigned subtraction from wrapping: a split size of 10000000 gives
                // a limit of 8000000, and one of 1500000 gives 0.
                if (fileBytes + m_cleanCut.Size() + before >
                    m_splitSize - std::min<uint64_t>(m_splitSize, kSizeSplitLead)) {
                    if (cleanCut) {
                        // The split position is a place in the write buffer: what the clean-cut
                        // buffer holds goes there first.
                        HandOn(pending, at);
                        pending = at;
                        FlushCleanCut();
                    }
                    std::lock_guard<std::mutex> lock(m_bufferLock);
                    // This is where the PAT will land once the run before it is handed on. After a
                    // clean-cut flush `pending` equals `at`, and the position is simply the
                    // buffer's end.
                    m_splitPosition = m_buffered + static_cast<size_t>(at - pending);
                    m_splitHold = true;
                }
            }
        } else if (packet.pid == kMarkerPid) {
            if (writing) {
                // With a count of 2, the first two markers only lower it and the third splits or
                // stops.
                if (m_markerSkip > 0) {
                    --m_markerSkip; // what came before is dropped
                } else {
                    HandOn(pending, at);
                    if (m_stopAtMarker) {
                        Notify(EC_M2TS_STOPPED, M2TS_STOP_AT_MARKER, 0);
                        StopWriting();
                        return S_OK;
                    }
                    SplitFile(M2TS_REASON_MARKER);
                }
            }
            pending = at + kTsPacketSize; // the marker itself is never written
            // The stream behind a marker may have other PIDs, so the PAT and PMT are learned
            // again.
            ResetStreamState();
            // Until the layout is learned again no clock is looked at: the one before the marker is
            // no measure for the next one seen.
            m_lastPcr = kUnset64;
        } else if (packet.pid == kNullPid) {
            // nothing
        } else if (m_pmtPid != 0 && packet.pid == m_pmtPid) {
            // An invalid section leaves m_pmtPending set, so a later PMT is tried. An unknown
            // registration leaves m_mode unchanged.
            if (m_pmtPending && m_pmt.Add(packet)) {
                const TsPmtInfo info = ParsePmt(m_pmt.Section());
                if (info.valid) {
                    if (info.registration == FourCc('T', 'S', 'M', 'V')) {
                        m_mode = 1;
                    } else if (info.registration == FourCc('T', 'S', 'H', 'V')) {
                        m_mode = 2;
                    }
                    m_pcrPid = info.pcrPid;
                    m_videoPid = info.videoPid;
                    // Stream type 0xA0 means different things by mode: the pack stream in mode 1,
                    // the aux audio in mode 2. The unused PIDs become zero, which disables their
                    // branches.
                    m_mvAuxPid = m_mode == 1 ? info.typeA0Pid : 0;
                    m_auxAudioPid = m_mode == 2 ? info.typeA0Pid : 0;
                    m_auxVideoPid = m_mode == 2 ? info.typeA1Pid : 0;
                    m_patPending = false;
                    m_pmtPending = false;
                    m_cleanCut.SetPmtPid(m_pmtPid);
                }
            }
        } else if (m_pcrPid != 0 && packet.pid == m_pcrPid && packet.hasPcr) {
            if (writing && m_mode != 1) {
                const uint64_t pcr = packet.pcrBase;
                if (m_lastPcr != kUnset64) {
                    // A lower clock is first taken as a wrap: from 2^33 - 1000 to 2000 is a step
                    // of 3000 and no jump. A real step back of 500 comes out near 2^33 and is one.
                    // An equal clock is none.
                    const bool jump = pcr > m_lastPcr
                                          ? pcr - m_lastPcr > kPcrJump
                                          : pcr < m_lastPcr && pcr + kPcrWrap - m_lastPcr > kPcrJump;
                    if (jump) {
                        HandOn(pending, at);
                        pending = at;
                        SplitFile(M2TS_REASON_PCR_JUMP);
                    }
                }
                m_lastPcr = pcr;
            }
        } else if (m_videoPid != 0 && packet.pid == m_videoPid) {
            if (packet.payload != nullptr && packet.payloadLength > 0) {
                InspectVideo(packet, at, pending);
            }
        } else if (m_mvAuxPid != 0 && packet.pid == m_mvAuxPid) {
            // False means that writing was stopped and the earlier bytes are already handed on, so
            // the rest of the sample is left alone.
            if (!InspectMicroMvAux(packet, at, pending)) {
                return S_OK;
            }
        } else if (m_auxVideoPid != 0 && packet.pid == m_auxVideoPid) {
            if (!InspectAuxVideo(packet, at, pending)) {
                return S_OK;
            }
        }
    }
    // Read again, because a call within the loop may have stopped the writing.
    if (m_writing) {
        HandOn(pending, end);
    }
    return S_OK;
}

// Pictures are captured for thumbnails only in mode 2 while not writing. While writing, sequence
// headers are counted instead, to find the beginning of content and the place of a prepared size
// split.
void CM2TSFileWriter::InspectVideo(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending) {
    TsPes pes;
    if (packet.unitStart) {
        pes = ParsePesStart(packet.payload, packet.payloadLength);
    }
    // Runs before the unit-start test, because continuation packets carry the rest of a picture;
    // for them `pes` stays invalid.
    if (m_mode == 2 && !m_writing) {
        CapturePicture(packet, pes);
    }
    if (!packet.unitStart || !pes.valid || !pes.sequenceHeader) {
        return;
    }
    const uint32_t ticks = Os::GetTickCount();
    m_lastSequenceTime = ticks;
    if (!m_writing || m_waitingForStart) {
        return;
    }
    ++m_sequenceHeaders;
    // Content counts as begun at the second header, when one full stretch from header to header
    // has passed. Clearing m_notBegun also enables the date and time code checks.
    if (m_newFile && m_sequenceHeaders > 1) {
        Notify(EC_M2TS_CONTENT_BEGUN, static_cast<LONG_PTR>(ticks), 0);
        m_newFile = false;
        m_notBegun = false;
        m_firstWrite = true;
    }
    // The count rises only while a split is prepared, and the file is cut at the second header
    // after the chosen PAT.
    if (m_splitPosition != SIZE_MAX && ++m_postSplitHeaders == 2) {
        HandOn(pending, at);
        pending = at;
        if (SplitFile(M2TS_REASON_SIZE)) {
            QueueSizeSplitTail();
        } else {
            std::lock_guard<std::mutex> lock(m_bufferLock);
            // A failed split is withdrawn, so that a later PAT can prepare another.
            m_splitPosition = SIZE_MAX;
            m_splitHold = false;
            m_postSplitHeaders = 0;
        }
    }
}

// Returns false only after stopping the writing. Dates are ignored while not writing.
// `missingStops` tells whether a record without a date counts as a break: it does for MICROMV
// packs and not for AUX-V.
bool CM2TSFileWriter::TakeRecordDate(const TsDate& date, bool missingStops, const uint8_t* at,
                                     const uint8_t*& pending) {
    if (!m_writing) {
        return true;
    }
    // A break needs an earlier known date to compare with. An equal date passes; one second
    // earlier stops.
    if (!m_notBegun && (m_checkFlags & M2TS_CHECK_STOP_ON_DATE_BREAK) != 0 && m_lastDateKnown &&
        ((!date.Known() && missingStops) || (date.Known() && DateEarlier(date, m_lastDate)))) {
        HandOn(pending, at);
        pending = at;
        Notify(EC_M2TS_STOPPED, M2TS_STOP_DATE_BREAK, 0);
        StopWriting();
        return false;
    }
    if (date.Known()) {
        StoreDate(m_fileIndex, date);
        m_lastDate = date;
        m_lastDateKnown = true;
    }
    return true;
}

bool CM2TSFileWriter::InspectMicroMvAux(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending) {
    TsMicroMvPacks packs;
    if (!ParseMicroMvPacks(packet.privateData, packet.privateLength, packs)) {
        return true;
    }
    if (!TakeRecordDate(packs.date, true, at, pending)) {
        return false;
    }
    // In mode 0 only values 0 to 2 count, in mode 1 every value does. Value 2 gives flag 1, while
    // value 3 in mode 0 leaves the last flag standing.
    if (packs.flagValue >= 0 && ((packs.flagMode == 0 && packs.flagValue < 3) || packs.flagMode == 1)) {
        const int flag = packs.flagValue != 0 ? 1 : 0;
        if (flag != m_mvFlag) {
            m_mvFlag = flag;
            Notify(EC_M2TS_MV_FLAG, flag, 0);
        }
    }
    return true;
}

bool CM2TSFileWriter::InspectAuxVideo(const TsPacket& packet, const uint8_t* at, const uint8_t*& pending) {
    if (!packet.unitStart) {
        return true;
    }
    const TsPes pes = ParsePesStart(packet.payload, packet.payloadLength);
    // ParseAuxVideo reads all 44 bytes without a length, so the record must lie wholly in this
    // packet.
    if (!pes.valid || pes.payloadLength < kTsAuxVideoRecordSize) {
        return true;
    }
    const TsAuxVideo aux = ParseAuxVideo(pes.payload);
    const int fiftyHz = aux.fiftyHz ? 1 : 0;
    if (fiftyHz != m_fiftyHz) {
        m_fiftyHz = fiftyHz;
        Notify(EC_M2TS_50HZ, fiftyHz, 0);
    }
    // GetThumbnail copies this record under the same lock and so never sees half of it.
    if (aux.stored) {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        std::memcpy(m_auxRecord, pes.payload, kTsAuxVideoRecordSize);
        m_auxStored = true;
    }
    // The top bit is left out of the comparison, while the test for no time code uses the full
    // value. A time code equal to the end does not count as past it, and m_endReached limits the
    // notice to one.
    const uint32_t endCode = m_endTimeCode & 0x7FFFFFFF;
    if ((m_checkFlags & M2TS_CHECK_TIME_CODE_RANGE) != 0 && m_writing && !m_notBegun &&
        m_endTimeCode != M2TS_NO_TIME_CODE && endCode < aux.timeCode && !m_endReached) {
        m_endReached = true;
        Notify(EC_M2TS_SPLIT, M2TS_STOP_AT_MARKER, 0);
    }
    if ((m_splitOptions & M2TS_SPLIT_AT_BOUNDARY) == 0 && aux.boundary) {
        // Ticks since the first captured DTS, divided by the length of a frame: 90000 / 3600 is 25
        // frames at 50 Hz, and 90090 / 3003 is 30 otherwise.
        const int64_t frames =
            static_cast<int64_t>(aux.stamp - m_boundaryOrigin) / (aux.fiftyHz ? 3600 : 3003);
        NotifySplit(m_fileIndex, static_cast<uint32_t>(frames), M2TS_REASON_BOUNDARY);
    }
    return TakeRecordDate(aux.date, false, at, pending);
}

} // namespace Velmora
