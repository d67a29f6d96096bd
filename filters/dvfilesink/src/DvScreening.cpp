// The raw DV file writer's screening of each frame on the streaming thread: which frames are
// recorded, where files begin, lost frames, the full disk and the end of the wanted range.
#include "DVWriter.h"

#include "dvaudio/DvAudioCodec.h"
#include "os/MultimediaTimer.h"

#include <cstring>
#include <mutex>
#include <thread>

namespace Velmora {

namespace {

// Marks a bound of the wanted range as movable. Track numbers below kAtnLimit never reach this
// bit, so it shares a word with the number and has to be masked off, or known to be clear, before
// the two are compared. A flagged end lets recording run on to a nearby split, while an unflagged
// one ends it at the first frame past it.
constexpr uint32_t kFlag = 0x80000000u;

// The track numbers of 10 and 5 frames, fixed at the first split decision of the process.
std::once_flag g_thresholdsOnce;
// With mode code 1 the pair becomes 100 and 50 on 525/60, or 120 and 60 on 625/50. Later frames
// use the same values whatever their own system or mode code.
uint32_t g_t10 = 0;
uint32_t g_t5 = 0;

bool Present(uint32_t pack) {
    return pack != kMissingPack;
}

int Fps(int system) {
    return system == kSystem625 ? 25 : 30;
}

} // namespace

// A frame that fails a check returns before RotateSlots, so m_previous still holds the last good
// frame and the next comparison is made against that one. Rejection is not an error for the
// caller: the result is S_OK on each path.
HRESULT CDVWriter::ProcessFrame(const BYTE* data, LONG length) {
    // Any length other than the 525/60 size is taken as 625/50. A longer sample is accepted, but
    // just its first frameSize bytes are used.
    const int lengthSystem = length != static_cast<LONG>(kDvFrameSize525) ? kSystem625 : kSystem525;
    const size_t frameSize = lengthSystem == kSystem625 ? kDvFrameSize625 : kDvFrameSize525;
    // A sample between the two frame sizes has no whole 625/50 frame to read.
    if (data == nullptr || static_cast<size_t>(length) < frameSize) {
        return S_OK;
    }
    // The work goes on in a private copy because later steps take the frame as writable memory,
    // while the sample is const.
    std::memcpy(m_frame.data(), data, frameSize);
    uint8_t* frame = m_frame.data();

    // The packs and the sound's description.
    m_current.modeCode = 1;
    AUXPACKS_GetSystemData(frame, lengthSystem, &m_current.record, &m_current.modeCode);
    ReadWaveInfo(m_current.record, m_current.wave);
    const DvSystemData& record = m_current.record;

    // The system the VAUX source pack states.
    if (!Present(record.vauxSource)) {
        return S_OK;
    }
    const int stype = PackField(record.vauxSource, 3, 0, 0x1F);
    const int fifty = PackField(record.vauxSource, 3, 5, 1);
    // Signal type 0 alone is recorded; its 50/60 bit then picks the system, which must also agree
    // with the one derived from the length.
    int system = 0;
    if (stype == 0 && fifty == 0) {
        system = kSystem525;
    } else if (stype == 0 && fifty == 1) {
        system = kSystem625;
    } else {
        return S_OK;
    }
    m_current.system = system;
    // Gives the empty previous slot the same system, so the very first frame cannot look like a
    // change of video system.
    if (m_firstFrame) {
        m_previous.system = system;
    }
    if (lengthSystem != system) {
        return S_OK;
    }
    // Bit 8 of the result is tolerated; any other bit drops the frame.
    if ((AUXPACKS_CheckID(frame, system, -1) & ~8) != 0) {
        return S_OK;
    }
    if (!Present(record.vauxControl) || m_current.wave.type == kDvAudioUnusable) {
        return S_OK;
    }
    AUXPACKS_SetSystemData(frame, system, &m_current.record, &m_current.modeCode);

    // 16:9.
    const int bcsys = PackField(record.vauxControl, 3, 0, 0x3);
    const int disp = PackField(record.vauxControl, 2, 0, 0x7);
    m_current.wide = (bcsys == 0 && disp == 2) || (bcsys == 1 && disp == 7);
    if (m_firstFrame || m_current.wide != m_previous.wide) {
        Notify(EC_DVW_WIDE_SCREEN, m_current.wide ? 1 : 0, 0);
    }
    m_lastFrameTime = timeGetTime();
    m_firstFrame = false;

    // m_recapturePoint is 0 after a queued frame, so this test normally passes. After a re-capture
    // request it holds back frames with lower track numbers until the tape is at the gap again,
    // and nothing is recorded while the state is 2.
    if (m_recording && m_recaptureState != 2 && record.atn >= m_recapturePoint) {
        if (!RecordFrame(frame, static_cast<uint32_t>(frameSize))) {
            return S_OK; // a re-capture was asked for: the slots stay
        }
    }
    RotateSlots();
    return S_OK;
}

// Returns false just when a re-capture was requested. The caller then leaves m_previous at the
// frame before the gap, so the repeated frames are compared with the right neighbour. Frames that
// are refused or that end the recording return true and still rotate the slots.
bool CDVWriter::RecordFrame(uint8_t* frame, uint32_t frameSize) {
    const DvSystemData& cur = m_current.record;
    const DvSystemData& prev = m_previous.record;
    const int system = m_current.system;
    const int modeCode = m_current.modeCode;
    const bool range = (m_acceptFlags & DVW_ACCEPT_ATN_RANGE) != 0;

    // The free space.
    uint64_t freeBytes = 0;
    // Bytes waiting in the ring are not on the disk yet, so they count against the free space.
    // They are read under the lock because the writer thread lowers them. If the free space cannot
    // be read, the check is skipped.
    if (GetFreeSpace(freeBytes)) {
        uint64_t buffered = 0;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            buffered = m_bufferedBytes;
        }
        if (freeBytes < buffered + m_spaceReserve + kDvSpaceMargin) {
            Notify(EC_DVW_STATUS, DVW_STATUS_DISK_FULL, 0);
            EndRecording(true);
            return true;
        }
    }

    // A recording date that breaks.
    if ((m_acceptFlags & DVW_ACCEPT_STOP_ON_DATE_BREAK) != 0 && !m_firstOfRecording && !m_endReached) {
        // In scene mode 0 a date or time that disappears is already a break. In the other modes a
        // break needs both packs on both frames and a step back in time.
        bool broken = m_sceneMode == 0 && ((Present(prev.recDate) && !Present(cur.recDate)) ||
                                           (Present(prev.recTime) && !Present(cur.recTime)));
        if (Present(cur.recDate) && Present(cur.recTime) && Present(prev.recDate) && Present(prev.recTime) &&
            CompareRecDateTime(cur, prev) < 0) {
            broken = true;
        }
        if (broken) {
            Notify(EC_DVW_STOPPED, DVW_STOP_DATE_BREAK, 0);
            EndRecording(true);
            return true;
        }
    }

    // Past the end of the range.
    if (range && (m_rangeEnd & kFlag) == 0 && cur.atn < kAtnLimit && m_rangeEnd < cur.atn) {
        EndRecording(true);
        Notify(EC_DVW_STOPPED, DVW_STOP_END_REACHED, 0);
        return true;
    }

    // A rewind inside the range discards the file.
    bool startEvent = true;
    // With a flagged start, a frame whose bit 7 is 0 moves the start to its own track number. If
    // that number is lower than the previous one, the current file is dropped first: after 6000, a
    // frame at 4800 discards the file and the start becomes 4800. The replacement file then sends
    // no second start event.
    if (range && (m_rangeStart & kFlag) != 0 && !m_endReached && PackField(cur.vauxControl, 2, 7, 1) == 0 &&
        cur.atn < kAtnLimit && prev.atn < kAtnLimit) {
        if (cur.atn < prev.atn) {
            SplitFile(true);
            startEvent = false;
        }
        m_rangeStart = cur.atn | kFlag;
    }

    // A refused frame leaves m_firstOfRecording set, so the date check stays off until a frame has
    // been accepted.
    if (!AcceptFrame()) {
        return true;
    }
    m_firstOfRecording = false;

    // A file that has no frame yet cannot be split, and a gap before its first frame is not
    // reported.
    if (!m_newFile) {
        std::call_once(g_thresholdsOnce, [&] {
            g_t10 = FramesToAtn(10, system, modeCode);
            g_t5 = FramesToAtn(5, system, modeCode);
        });
        int reasons = 0;
        // Must run before the lost-frame test below, because the scene check inside it updates
        // m_suppressDrop.
        const bool split = CheckSplit(reasons);
        const uint32_t endAtn = m_rangeEnd & ~kFlag;
        if (split) {
            // A split shortly before a flagged end stops the recording instead of opening a very
            // short file. With the end at 12000 and g_t5 at 60, a split at 11950 stops.
            if (m_endReached ||
                ((m_rangeEnd & kFlag) != 0 && cur.atn < kAtnLimit && cur.atn >= endAtn - g_t5)) {
                EndRecording(true);
                Notify(EC_DVW_STOPPED, DVW_STOP_END_REACHED, 0);
                return true;
            }
            // Fewer than five frames' numbers past a flagged start, the file so far is discarded
            // and its number is used again. With the start at 6000 and g_t5 at 60, this holds at
            // 6040 but not at 6060.
            if (range && (m_rangeStart & kFlag) != 0 && (m_rangeStart & ~kFlag) + g_t5 > cur.atn) {
                SplitFile(true);
            } else {
                SplitFile(false);
                NotifySplitInfo(1, reasons);
            }
        } else {
            if (m_endReached) {
                const uint32_t least = system == kSystem625 ? 25 : 30;
                // Past a flagged end, a file of at least one second may go on for ten frames in
                // the hope of a split; a shorter one ends at once. With the end at 12000 and g_t10
                // at 120, the frame at 12120 is kept and the one at 12132 ends the recording.
                if (m_framesInFile < least || (cur.atn < kAtnLimit && cur.atn > endAtn + g_t10)) {
                    EndRecording(true);
                    Notify(EC_DVW_STOPPED, DVW_STOP_END_REACHED, 0);
                    return true;
                }
            }
            if (cur.atn < kAtnLimit && prev.atn < kAtnLimit) {
                const uint32_t a = AtnFrameDistance(cur.atn, prev.atn, system, modeCode);
                const int b = TimecodeFrameDistance(cur.timecode, prev.timecode, Fps(system));
                // Frames count as lost when track number and timecode jump by the same amount; a
                // jump in just one of them does not. On 625/50 with mode code 1, going from 12000
                // to 12036 with the timecode three frames on means two lost frames, the first
                // expected at 12012.
                if (a > 1 && b > 1 && a == static_cast<uint32_t>(b) && !m_suppressDrop) {
                    const uint32_t expected = prev.atn + FramesToAtn(1, system, modeCode);
                    // The point must lie before the expected number, so a gap that is still there
                    // after a re-capture is reported without asking for the same tape position
                    // again.
                    const bool recapture =
                        m_recaptureState == 1 && m_recapturePoint < expected && expected < kAtnLimit;
                    NotifyGap(EC_DVW_FRAMES_DROPPED, static_cast<int>(a - 1), expected, recapture);
                    if (recapture) {
                        m_recaptureState = 2;
                        m_recapturePoint = expected;
                        return false;
                    }
                }
            }
            // Changes that do not split are still reported, with the place of this frame in the
            // file counted from 1.
            if (reasons != 0) {
                NotifySplitInfo(static_cast<int>(m_framesInFile + 1), reasons);
            }
            if ((reasons & DVW_SPLIT_SOUND_FORMAT) != 0 && m_outputMode >= DVW_MODE_MPEG2 &&
                m_outputMode <= DVW_MODE_MPEG2_VARIANT_WAV) {
                {
                    // Ends the batch before this frame, so the writer gets the frames buffered so
                    // far as a job of their own. The job is not a closing one, and the file stays
                    // open.
                    std::lock_guard<std::mutex> lock(m_queueLock);
                    QueueJobLocked(false, false);
                    m_framesSinceJob = 0;
                }
                m_work.Set();
            }
        }
    }

    if (m_outputMode == DVW_MODE_RAW) {
        FillSecondAudioBlock(frame);
    }
    if (m_newFile) {
        if (startEvent) {
            Notify(EC_DVW_RECORD_START, static_cast<LONG_PTR>(timeGetTime()), 0);
        }
        // Has to come before QueueFrame: once the frame is queued, the writer thread may open the
        // file and look up its date.
        RecordFileDate();
    }

    switch (QueueFrame(frame, frameSize)) {
    // Without re-capture the frame is lost and recording goes on. m_newFile keeps its value, so if
    // this was to be a first frame, the next one takes its place and sets the date again.
    case QueueResult::Full: {
        const bool recapture = m_recaptureState == 1;
        NotifyGap(EC_DVW_BUFFER_FULL, 1, cur.atn, recapture);
        if (recapture) {
            m_recaptureState = 2;
            m_recapturePoint = cur.atn;
            return false;
        }
        break;
    }
    case QueueResult::Queued:
        if (m_outputMode == DVW_MODE_AVI && m_bytesInFile == 0) {
            m_bytesInFile = kDvAviHeaderBytes;
        }
        m_bytesInFile += FrameBytes(cur, m_current.wave, m_outputMode, m_mpegBitRate);
        ++m_framesInFile;
        m_newFile = false;
        m_recapturePoint = 0;
        break;
    case QueueResult::NotRecording:
        break;
    }
    if (range && (m_rangeEnd & kFlag) == 0 && m_rangeEnd == cur.atn) {
        EndRecording(true);
        Notify(EC_DVW_STOPPED, DVW_STOP_END_REACHED, 0);
    }
    return true;
}

// Besides judging the frame, this sets m_endReached when a flagged end is passed, and accepts that
// frame so that RecordFrame can choose where to stop.
bool CDVWriter::AcceptFrame() {
    const DvSystemData& cur = m_current.record;
    const int flags = m_acceptFlags;
    if ((flags & (m_current.system == kSystem625 ? DVW_ACCEPT_625_50 : DVW_ACCEPT_525_60)) == 0) {
        return false;
    }
    // The low seven bits give the tape speed: 0x20 is normal, 0 still, less slow and more fast.
    // Both audio blocks must agree for a refusal, so a mixed pair passes. As 0 is also below 0x20,
    // a still frame has to pass the slow test too.
    const int s1 = PackField(cur.aauxControl1, 3, 0, 0x7F);
    const int s2 = PackField(cur.aauxControl2, 3, 0, 0x7F);
    if (s1 == 0x20 && s2 == 0x20 && (flags & DVW_ACCEPT_NORMAL_SPEED) == 0) {
        return false;
    }
    if (s1 == 0 && s2 == 0 && (flags & DVW_ACCEPT_STILL) == 0) {
        return false;
    }
    if (s1 < 0x20 && s2 < 0x20 && (flags & DVW_ACCEPT_SLOW) == 0) {
        return false;
    }
    if (s1 > 0x20 && s2 > 0x20 && (flags & DVW_ACCEPT_FAST) == 0) {
        return false;
    }
    // The start is inclusive and the end exclusive. Frames without a usable track number skip the
    // range check.
    if ((flags & DVW_ACCEPT_ATN_RANGE) != 0 && cur.atn < kAtnLimit) {
        const uint32_t start = m_rangeStart & ~kFlag;
        const uint32_t end = m_rangeEnd & ~kFlag;
        if (cur.atn < start || cur.atn >= end) {
            if ((m_rangeEnd & kFlag) != 0 && cur.atn >= end) {
                m_endReached = true;
                return true;
            }
            return false;
        }
    }
    // Outside scene mode 0, a frame that repeats the previous timecode is refused.
    return !(m_sceneMode != 0 && cur.timecode == m_previous.record.timecode);
}

// Collects each change in reasons but returns true just for those that need a new file. The output
// mode can force a split that the mask does not ask for: with an empty mask, a new sound format
// splits an AVI file but is merely reported for a raw one.
bool CDVWriter::CheckSplit(int& reasons) {
    const int mask = m_splitReasons;
    bool split = false;
    reasons = 0;
    if (IsSceneBoundary()) {
        reasons |= DVW_SPLIT_SCENE;
        split = split || (mask & DVW_SPLIT_SCENE) != 0;
    }
    if (m_sceneMode != 1 && m_current.modeCode != 0 && m_current.modeCode != m_previous.modeCode) {
        reasons |= DVW_SPLIT_AUDIO_MODE;
        split = split || (mask & DVW_SPLIT_AUDIO_MODE) != 0;
    }
    if (m_current.system != m_previous.system) {
        reasons |= DVW_SPLIT_VIDEO_SYSTEM;
        split = split || (mask & DVW_SPLIT_VIDEO_SYSTEM) != 0 || m_outputMode != DVW_MODE_RAW;
    }
    if (m_current.wide != m_previous.wide) {
        reasons |= DVW_SPLIT_ASPECT;
        split = split || (mask & DVW_SPLIT_ASPECT) != 0;
    }
    if (AudioFormatChanged(m_current.wave, m_previous.wave)) {
        reasons |= DVW_SPLIT_SOUND_FORMAT;
        split = split || (mask & DVW_SPLIT_SOUND_FORMAT) != 0 || m_outputMode == DVW_MODE_MPEG2_WAV ||
                m_outputMode == DVW_MODE_MPEG2_VARIANT_WAV || m_outputMode == DVW_MODE_AVI;
    }
    if ((mask & DVW_SPLIT_FILE_SIZE) != 0) {
        const uint64_t frameSize = m_current.system == kSystem625 ? kDvFrameSize625 : kDvFrameSize525;
        // Tested before the frame is added. With a limit of 1,000,000 bytes and raw 625/50 frames
        // of 144,000, six frames make 864,000 and the seventh would pass the limit, so it opens
        // the next file.
        if (m_bytesInFile + frameSize > m_maxFileSize) {
            reasons |= DVW_SPLIT_FILE_SIZE;
            split = true;
        }
    }
    return split;
}

// Not a pure test: in the scene modes other than 0 it also updates the two suppress flags, so call
// it once for a frame.
bool CDVWriter::IsSceneBoundary() {
    const DvSystemData& c = m_current.record;
    const DvSystemData& p = m_previous.record;
    if (PackField(p.vauxControl, 2, 7, 1) == 1 && PackField(c.vauxControl, 2, 7, 1) == 0) {
        return true;
    }
    if ((!Present(p.recDate) && Present(c.recDate)) || (!Present(p.recTime) && Present(c.recTime))) {
        return true;
    }
    if ((Present(p.recDate) && !Present(c.recDate)) || (Present(p.recTime) && !Present(c.recTime))) {
        // Outside mode 0, packs that vanish while track number and timecode stand still do not
        // make a boundary.
        return m_sceneMode == 0 || c.atn != p.atn || c.timecode != p.timecode;
    }
    if (!Present(c.recDate) || !Present(c.recTime) || !Present(p.recDate) || !Present(p.recTime)) {
        return false;
    }
    const int d = RecDateTimeDiff(c, p);
    if (d < 0) {
        return true;
    }
    if (m_sceneMode == 0) {
        return false;
    }
    const int system = m_current.system;
    const uint32_t a = AtnFrameDistance(c.atn, p.atn, system, m_current.modeCode);
    const int b = TimecodeFrameDistance(c.timecode, p.timecode, Fps(system));
    // In mode 1, a timecode that jumps while the track numbers run on, or are unknown, is not a
    // scene. The time-jump suppression covers this frame and the next ordinary one; the drop
    // suppression lasts until SplitFile clears it.
    const bool timecodeJumpOnly = m_sceneMode == 1 && a <= 1 && b > 1;
    if (d > 1 && !m_suppressTimeJump && !timecodeJumpOnly) {
        return true;
    }
    if (timecodeJumpOnly) {
        m_suppressTimeJump = true;
        m_suppressDrop = true;
    } else {
        m_suppressTimeJump = false;
    }
    return false;
}

// The job takes the current file number before it moves on. A discarded or empty file leaves the
// number unchanged, so the next file uses it again.
void CDVWriter::SplitFile(bool discard) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        QueueJobLocked(true, discard);
        if (!discard && m_bytesInFile > 0) {
            ++m_fileNumber;
        }
        m_framesSinceJob = 0;
    }
    m_work.Set();
    m_bytesInFile = 0;
    m_framesInFile = 0;
    m_newFile = true;
    m_suppressTimeJump = false;
    m_suppressDrop = false;
}

// The caller holds m_queueLock. The byte and frame counts run from the start of the ring, not from
// the previous job; RunJobs subtracts what earlier jobs have consumed.
void CDVWriter::QueueJobLocked(bool closing, bool discard) {
    DvWriteJob job;
    job.bytes = m_bufferedBytes;
    job.frames = m_bufferedFrames;
    job.fileNumber = m_fileNumber;
    job.closing = closing;
    job.discard = discard;
    job.mode = m_outputMode;
    // The system fixed by the file's first frame, since at a change of system m_current already
    // describes the next file.
    job.system = m_fileSystem;
    try {
        m_jobs.push_back(job);
    } catch (const std::bad_alloc&) {
        // Without memory for the job its frames wait for the next one.
    }
}

CDVWriter::QueueResult CDVWriter::QueueFrame(const uint8_t* frame, uint32_t length) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Checked again under the lock, because the writer thread can end the recording after
        // ProcessFrame looked.
        if (!m_recording) {
            return QueueResult::NotRecording;
        }
        if (m_bufferedBytes + length > kDvRingLimit) {
            return QueueResult::Full;
        }
        if (m_newFile) {
            m_fileSystem = m_current.system;
        }
        std::memcpy(m_ring.get() + m_bufferedBytes, frame, length);
        m_bufferedBytes += length;
        ++m_bufferedFrames;
        ++m_framesSinceJob;
        // Outside raw mode a job comes every three frames, which matches the groups of three that
        // the MPEG-2 writer encodes.
        if (m_framesSinceJob >= (m_outputMode == DVW_MODE_RAW ? 15u : 3u)) {
            QueueJobLocked(false, false);
            m_framesSinceJob = 0;
            queued = true;
        }
    }
    if (queued) {
        m_work.Set();
        std::this_thread::yield();
    }
    return QueueResult::Queued;
}

void CDVWriter::RecordFileDate() {
    const DvSystemData& cur = m_current.record;
    std::lock_guard<std::mutex> lock(m_mapLock);
    if (Present(cur.recDate) && Present(cur.recTime)) {
        m_dates[m_fileNumber] = FileDate(cur);
    } else {
        // A number can be used again after a discard, so a date left by the earlier file must go.
        m_dates.erase(m_fileNumber);
    }
}

// Writes silence into the second audio block when the first holds sound in mode 0 or 2 and the
// second states mode 0xF. Frames with other pack values stay as they are.
void CDVWriter::FillSecondAudioBlock(uint8_t* frame) {
    const DvSystemData& r = m_current.record;
    if (!Present(r.aauxSource1) || !Present(r.aauxSource2) || !Present(r.aauxControl2)) {
        return;
    }
    const int pa1 = PackField(r.aauxSource1, 2, 4, 1);
    const int mode1 = PackField(r.aauxSource1, 2, 0, 0xF);
    const int pa2 = PackField(r.aauxSource2, 2, 4, 1);
    const int mode2 = PackField(r.aauxSource2, 2, 0, 0xF);
    const int recordingMode2 = PackField(r.aauxControl2, 2, 3, 0x7);
    if (pa1 != 1 || (mode1 != 0 && mode1 != 2) || pa2 != 1 || mode2 != 0xF || recordingMode2 != 1) {
        return;
    }
    const bool is625 = m_current.system == kSystem625;
    const int smp = PackField(r.aauxSource1, 4, 3, 0x7);
    // The pack stores the sample count as an excess over the format's minimum: for 48 kHz on
    // 625/50, 1896 plus 24 gives 1920.
    const int samples = DvMinimumSamples(is625, smp) + PackField(r.aauxSource2, 1, 0, 0x3F);
    const int parameters[kDvAudioParameters] = {is625 ? 1 : 0,    smp, smp == 2 ? 1 : 0, smp == 2 ? 1 : 0,
                                                smp != 2 ? 1 : 0, 1,   samples};
    DVEncodeAudio(frame, m_silence.data(), parameters);
}

void CDVWriter::RotateSlots() {
    // m_saved keeps the last frame with a different track number, so repeats of one number refresh
    // m_previous without pushing it out.
    if (m_current.record.atn != m_previous.record.atn) {
        m_saved = m_previous;
        if ((m_notifyFlags & 1) != 0) {
            Notify(EC_DVW_INFO, 0, static_cast<LONG_PTR>(m_current.record.atn));
        }
    }
    m_previous = m_current;
}

} // namespace Velmora
