// The recording plan of the DVD-VR writer.
#include "VRWritingDiscInfo.h"

#include "AssetProbe/ILAssetProbe.h"
#include "CoreKit/LFileReader.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "Utility/LMediaFormat.h"

#include <algorithm>

using Velmora::LDateTime;
using Velmora::LDvdProgramInfo;
using Velmora::LFILE_LOG;
using Velmora::LString;
using Velmora::LVideoSource;
using Velmora::LVideoTime;

namespace {

constexpr char16_t kGeneralKey[] = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General";
constexpr char16_t kCutIntervalValue[] = u"CutDivideInterval";

// Turns a frame count back into a time. Entry points are worked out in whole frames and pass
// through here before they are stored.
LVideoTime AtFrame(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

} // namespace

VRWritingDiscInfo::VRWritingDiscInfo() = default;

VRWritingDiscInfo::~VRWritingDiscInfo() = default;

// With 99 entries in the list the next call returns false and changes nothing. Entries are held by
// pointer, so a VRWritingEntry* stays valid while the list grows, until clear() destroys the
// entries.
bool VRWritingDiscInfo::addFile(const LString& path) {
    QelMonitor monitor(this);
    if (static_cast<int>(m_entries.size()) >= MAX_FILES) {
        return false;
    }
    m_entries.push_back(std::make_unique<VRWritingEntry>(path));
    return true;
}

// Takes no lock, so the caller must hold it for as long as it uses the pointer. With the flags
// true, false, false the second entry is returned; null means that every entry is complete or the
// plan is empty.
VRWritingEntry* VRWritingDiscInfo::firstIncomplete() const {
    for (const auto& entry : m_entries) {
        if (!entry->complete) {
            return entry.get();
        }
    }
    return nullptr;
}

// The entry's complete flag is left alone, so later calls keep reaching the same entry until
// completeFirstIncomplete() or finishInput() sets it. Without an incomplete entry the call does
// nothing.
void VRWritingDiscInfo::setFileInfo(const LVideoSource& source, const LString& name1, const LString& name2,
                                    bool generateEntryPoints) {
    VRWritingEntry* entry = firstIncomplete();
    if (entry == nullptr) {
        return;
    }
    entry->recordingDate = source.GetRecordingDate();
    // Has to run before the entry points are generated, because the duration is the limit they are
    // cut against.
    measureDuration(*entry);
    if (generateEntryPoints) {
        const long long interval = static_cast<long long>(readCutInterval());
        // setEntryPoint() wants a position, not a pointer. The entry came from this same list, so
        // the search finds it.
        const size_t index = static_cast<size_t>(
            std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; }) -
            m_entries.begin());
        // With the default interval of 600000 ms the longest gap is 780000 ms. An unknown duration
        // is passed as zero, and then no point lies before the end and none is added.
        setEntryPoint(index, source, LVideoTime(interval), LVideoTime(interval + LONGEST_GAP_EXTRA_MS),
                      entry->duration.value_or(LVideoTime(0)));
    } else {
        // Without generation the source's points are taken as they are, with no cuts between them
        // and no check against the duration.
        for (unsigned i = 0; i < source.GetInPointCount(); ++i) {
            entry->entryPoints.push_back(source.GetInPointInfo(i).GetInPoint());
        }
    }
    entry->programName1 = name1;
    entry->programName2 = name2;
    entry->stationName = source.GetStationName();
    entry->pictureFrame = source.GetThumbnailTime();
    entry->videoFile = source.GetSourceFile();
    entry->audioFile = source.GetAudioSourceFile();
    entry->bilingual = source.IsBilingual();
}

void VRWritingDiscInfo::completeFirstIncomplete() {
    QelMonitor monitor(this);
    if (VRWritingEntry* entry = firstIncomplete()) {
        entry->complete = true;
    }
}

// The smaller counterpart of setFileInfo(): names, dates, station and source files stay as they
// are, and the chapter points are never cut further.
void VRWritingDiscInfo::setFileChapters(const LVideoSource& source) {
    VRWritingEntry* entry = firstIncomplete();
    if (entry == nullptr) {
        return;
    }
    measureDuration(*entry);
    for (unsigned i = 0; i < source.GetInPointCount(); ++i) {
        entry->entryPoints.push_back(source.GetInPointInfo(i).GetInPoint());
    }
    entry->pictureFrame = source.GetThumbnailTime();
}

// The duration changes only when the analysis succeeds and gives a length above zero. With no
// probe, a failed analysis or a zero length the entry keeps its old value, which may be empty.
void VRWritingDiscInfo::measureDuration(VRWritingEntry& entry) {
    Velmora::ILAssetProbe* probe = Velmora::CreateAssetProbe();
    if (probe == nullptr) {
        return;
    }
    // A std::exception from the probe ends in the handler below, so control still reaches Release.
    try {
        if (probe->Analyze(entry.path.GetString()) && probe->GetFormat().duration > LVideoTime(0)) {
            entry.duration = probe->GetFormat().duration;
        }
    } catch (const std::exception&) {
        // A file the probe cannot take keeps the duration it had.
    }
    probe->Release();
}

void VRWritingDiscInfo::finishInput() {
    QelMonitor monitor(this);
    // The flag and the entries change under one lock, so no other holder sees the input finished
    // while an entry is still incomplete. From now on the duration and size come from the files
    // instead of the settings.
    m_inputFinished = true;
    for (auto& entry : m_entries) {
        entry->complete = true;
    }
}

// Empties the plan for new input. The writing mode, wait flag, disc program count, free space,
// write speed, time factor and the programs read from a disc survive. Pointers to entries are
// invalid afterwards.
void VRWritingDiscInfo::clear() {
    QelMonitor monitor(this);
    m_entries.clear();
    m_inputFinished = false;
    m_cursor = -1;
    m_totalSizeCache = 0;
    m_bitRate = DEFAULT_BIT_RATE;
    m_characterSetSelector = 0;
    m_tvSystem = -1;
    m_discName1.Erase();
    m_discName2.Erase();
    m_recordingDuration = 0;
}

void VRWritingDiscInfo::resetCursor() {
    QelMonitor monitor(this);
    m_cursor = -1;
}

// The cursor starts at -1, so the first call gives entry 0. At the end it stays on the last entry
// and `path` is not touched; with three entries the fourth call returns false, but a file added
// later is found by the next call.
bool VRWritingDiscInfo::nextFile(LString& path) {
    QelMonitor monitor(this);
    const int next = m_cursor + 1;
    if (next >= static_cast<int>(m_entries.size())) {
        return false;
    }
    m_cursor = next;
    path = m_entries[static_cast<size_t>(next)]->path;
    return true;
}

// Null until nextFile() has succeeded once since the last reset. Takes no lock; the caller holds
// it.
VRWritingEntry* VRWritingDiscInfo::current() const {
    if (m_cursor < 0 || m_cursor >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[static_cast<size_t>(m_cursor)].get();
}

// Before the walk begins the most recently added entry stands in, so the status queries can answer
// about a file the writer has not reached yet.
VRWritingEntry* VRWritingDiscInfo::currentOrLast() const {
    if (m_entries.empty()) {
        return nullptr;
    }
    if (m_cursor < 0) {
        return m_entries.back().get();
    }
    return current();
}

// An empty plan answers true, and so do the bilingual and skipped queries below.
bool VRWritingDiscInfo::isCurrentComplete() const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = currentOrLast();
    return entry == nullptr || entry->complete;
}

bool VRWritingDiscInfo::isCurrentBilingual() const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = currentOrLast();
    return entry == nullptr || entry->bilingual;
}

bool VRWritingDiscInfo::isCurrentSkipped() const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = currentOrLast();
    return entry == nullptr || entry->skipped;
}

void VRWritingDiscInfo::skipCurrent() {
    QelMonitor monitor(this);
    if (VRWritingEntry* entry = current()) {
        entry->skipped = true;
    }
}

bool VRWritingDiscInfo::getCurrentRecordingDate(LDateTime& date) const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    if (entry == nullptr) {
        return false;
    }
    // The date is copied before it is checked, so the caller's value is replaced even when the
    // result is false because the date is not valid.
    date = entry->recordingDate;
    return date.IsValid();
}

bool VRWritingDiscInfo::getCurrentProgramNames(LString& name1, LString& name2) const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    if (entry == nullptr) {
        return false;
    }
    name1 = entry->programName1;
    name2 = entry->programName2;
    return true;
}

bool VRWritingDiscInfo::getCurrentStationName(LString& name) const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    if (entry == nullptr) {
        return false;
    }
    name = entry->stationName;
    return true;
}

bool VRWritingDiscInfo::getCurrentPictureFrame(LVideoTime& frame) const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    if (entry == nullptr) {
        return false;
    }
    // An entry without a picture frame reports frame 0 and still returns true; false is kept for
    // having no current entry.
    frame = entry->pictureFrame.value_or(AtFrame(0));
    return true;
}

unsigned VRWritingDiscInfo::getCurrentEntryPointCount() const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    return entry == nullptr ? 0u : static_cast<unsigned>(entry->entryPoints.size());
}

bool VRWritingDiscInfo::getCurrentEntryPoint(unsigned index, LVideoTime& time) const {
    QelMonitor monitor(this);
    const VRWritingEntry* entry = current();
    // The count and each point are fetched under separate locks, so the index is checked again
    // here rather than relying on an earlier count.
    if (entry == nullptr || index >= entry->entryPoints.size()) {
        return false;
    }
    time = entry->entryPoints[index];
    return true;
}

bool VRWritingDiscInfo::isAllComplete() const {
    QelMonitor monitor(this);
    // An empty plan counts as complete, since all_of is true for an empty range.
    return std::all_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->complete; });
}

int VRWritingDiscInfo::getFileCount() const {
    QelMonitor monitor(this);
    return static_cast<int>(m_entries.size());
}

bool VRWritingDiscInfo::isInputFinished() const {
    QelMonitor monitor(this);
    return m_inputFinished;
}

int VRWritingDiscInfo::getCursor() const {
    QelMonitor monitor(this);
    return m_cursor;
}

void VRWritingDiscInfo::setTVSystem(int system) {
    QelMonitor monitor(this);
    m_tvSystem = system;
}

int VRWritingDiscInfo::getTVSystem() const {
    QelMonitor monitor(this);
    return m_tvSystem;
}

void VRWritingDiscInfo::setBitRate(int bitsPerSecond) {
    QelMonitor monitor(this);
    m_bitRate = bitsPerSecond;
}

int VRWritingDiscInfo::getBitRate() const {
    QelMonitor monitor(this);
    return m_bitRate;
}

void VRWritingDiscInfo::setCharacterSetSelector(int selector) {
    QelMonitor monitor(this);
    m_characterSetSelector = selector;
}

int VRWritingDiscInfo::getCharacterSetSelector() const {
    QelMonitor monitor(this);
    return m_characterSetSelector;
}

void VRWritingDiscInfo::setDiscNames(const LString& name1, const LString& name2) {
    QelMonitor monitor(this);
    m_discName1 = name1;
    m_discName2 = name2;
}

void VRWritingDiscInfo::getDiscNames(LString& name1, LString& name2) const {
    QelMonitor monitor(this);
    name1 = m_discName1;
    name2 = m_discName2;
}

void VRWritingDiscInfo::setRecordingDuration(int milliseconds) {
    QelMonitor monitor(this);
    m_recordingDuration = milliseconds;
}

int VRWritingDiscInfo::getRecordingDuration() const {
    QelMonitor monitor(this);
    return m_recordingDuration;
}

void VRWritingDiscInfo::setWritingMode(int mode) {
    QelMonitor monitor(this);
    m_writingMode = mode;
}

int VRWritingDiscInfo::getWritingMode() const {
    QelMonitor monitor(this);
    return m_writingMode;
}

// Mode 2 is the adding mode. The lock is taken inside getWritingMode().
bool VRWritingDiscInfo::isAddingMode() const { return getWritingMode() == 2; }

void VRWritingDiscInfo::setWaitForCompleteFiles(bool wait) {
    QelMonitor monitor(this);
    m_waitForCompleteFiles = wait;
}

bool VRWritingDiscInfo::isWaitForCompleteFiles() const {
    QelMonitor monitor(this);
    return m_waitForCompleteFiles;
}

void VRWritingDiscInfo::setDiscProgramCount(int count) {
    QelMonitor monitor(this);
    m_discProgramCount = count;
}

int VRWritingDiscInfo::getDiscProgramCount() const {
    QelMonitor monitor(this);
    return m_discProgramCount;
}

void VRWritingDiscInfo::setFreeSpace(uint64_t bytes) {
    QelMonitor monitor(this);
    m_freeSpace = bytes;
}

uint64_t VRWritingDiscInfo::getFreeSpace() const {
    QelMonitor monitor(this);
    return m_freeSpace;
}

// After this isWriteSpeedSet() is false, getEffectiveSpeed() falls back to 1385 and the factor
// leaves the time estimate unscaled.
void VRWritingDiscInfo::resetWriteSpeed() {
    m_writeSpeed = WRITE_SPEED_NOT_SET;
    m_timeFactor = 1.0;
}

int VRWritingDiscInfo::getEffectiveSpeed() const { return isWriteSpeedSet() ? m_writeSpeed : SINGLE_SPEED; }

bool VRWritingDiscInfo::getProgramInfo(unsigned index, LDvdProgramInfo& info) const {
    // An index past the last program leaves `info` unchanged.
    if (index >= m_programs.GetCount()) {
        return false;
    }
    info = m_programs.GetProgramInfo(index);
    return true;
}

// While input is still coming the answer is the duration set by the caller. After finishInput() it
// is the sum over the entries, where one without a duration adds nothing: 60000 ms and an empty
// one give 60000 ms.
LVideoTime VRWritingDiscInfo::getTotalDuration() const {
    QelMonitor monitor(this);
    if (!m_inputFinished) {
        return LVideoTime(m_recordingDuration);
    }
    long long milliseconds = 0;
    for (const auto& entry : m_entries) {
        if (entry->duration) {
            milliseconds += entry->duration->GetMilliSec();
        }
    }
    return LVideoTime(milliseconds);
}

// Before the input is finished the size is estimated from time and bit rate: 3600 s at 8000000
// bit/s give 3600000000 bytes. The product before the division by 8 no longer fits 32 bits, hence
// the 64 bit casts.
uint64_t VRWritingDiscInfo::getTotalSize() {
    QelMonitor monitor(this);
    if (!m_inputFinished) {
        // getTotalDuration() takes the lock a second time, which its holder may do. Negative
        // values are raised to zero before the cast, as they would turn into huge unsigned
        // numbers. Parts of a second are dropped, so 1999 ms count as 1 s.
        const uint64_t seconds = static_cast<uint64_t>(std::max<long long>(getTotalDuration().GetMilliSec(), 0)) / 1000;
        return seconds * static_cast<uint64_t>(std::max(m_bitRate, 0)) / 8;
    }
    // Zero means not measured yet. The files are opened for the first answer above zero and the
    // sum is then kept until clear(). A file that cannot be opened adds nothing.
    if (m_totalSizeCache == 0) {
        for (const auto& entry : m_entries) {
            Velmora::LFileReader reader;
            if (reader.ShareOpen(entry->path.GetString())) {
                m_totalSizeCache += static_cast<uint64_t>(std::max<int64_t>(reader.GetFileSize(), 0));
            }
        }
    }
    return m_totalSizeCache;
}

unsigned VRWritingDiscInfo::getInitializeTime() const {
    // Whole multiples of single speed: 2770 gives 2 and so 60 seconds. A speed below 1385 gives 0,
    // which must not reach the division, and falls back to 120.
    const int multiple = getEffectiveSpeed() / SINGLE_SPEED;
    return multiple != 0 ? static_cast<unsigned>(120 / multiple) : 120u;
}

unsigned VRWritingDiscInfo::getCloseTime() const {
    // There are just two steps: 140 seconds for single or unset speed, 70 for every other value.
    return (!isWriteSpeedSet() || m_writeSpeed == SINGLE_SPEED) ? 140u : 70u;
}

unsigned VRWritingDiscInfo::getEstimatedTime() {
    QelMonitor monitor(this);
    // The speed is in units of 1024 bytes per second. 3600000000 bytes at 1385 take about 2538
    // seconds; before the input is finished closing (140), finishing (15) and initializing (120)
    // bring that to 2813.
    const double writeSeconds =
        static_cast<double>(getTotalSize()) / (static_cast<double>(getEffectiveSpeed()) * 1024.0);
    unsigned finishShare = getFinishTime();
    // Once the number of files is known each one costs its own 15 seconds, so three files add 45.
    // Until then a single share is counted.
    if (m_inputFinished) {
        finishShare = getFinishTime() * static_cast<unsigned>(m_entries.size());
    }
    unsigned result = getCloseTime() + static_cast<unsigned>(writeSeconds) + finishShare + getInitializeTime();
    if (m_timeFactor != 1.0) {
        result = static_cast<unsigned>(static_cast<double>(result) * m_timeFactor);
    }
    return result;
}

unsigned long VRWritingDiscInfo::readCutInterval() {
    unsigned long interval = 0;
    // The default applies only when the value cannot be loaded. A stored zero is kept, and
    // setEntryPoint() then makes no cuts.
    if (!Velmora::LRegistryLoader(LString(kGeneralKey)).Load(LString(kCutIntervalValue), interval)) {
        interval = DEFAULT_CUT_INTERVAL_MS;
    }
    return interval;
}

// Walks the chapter points in source order, fills long gaps with regular cuts and appends both to
// the entry. In frames, with interval 100, longest gap 130, end 450 and one chapter at 250, the
// result is 100, 200, 250, 350: the first gap is cut twice, the second once, as the 100 frames
// then left are within the longest gap.
void VRWritingDiscInfo::setEntryPoint(size_t index, const LVideoSource& source, const LVideoTime& interval,
                                      const LVideoTime& longestGap, const LVideoTime& duration) {
    QelMonitor monitor(this);
    if (index >= m_entries.size()) {
        return;
    }
    std::vector<LVideoTime>& points = m_entries[index]->entryPoints;
    const long long step = interval.GetFrameIndex();
    const long long longest = longestGap.GetFrameIndex();
    const long long end = duration.GetFrameIndex();
    // Room for the source's own points is set aside first: with 10 chapters at most 989 cuts are
    // generated for the whole file. A budget of zero or less allows none.
    const long long budget = MAX_ENTRY_POINTS - static_cast<long long>(source.GetInPointCount());
    long long previous = 0;
    long long generated = 0;

    // Cuts the gap from the previous point to `gapEnd` every interval while more than the longest
    // gap is left, never at or past the end of the file.
    auto cutGap = [&](long long gapEnd, const char16_t* overLog) {
        if (step <= 0) {
            return; // a zero interval cuts nothing
        }
        long long remaining = gapEnd - previous;
        const long long rounds = remaining / step;
        long long inGap = 0;
        for (long long round = 0; round < rounds; ++round) {
            // The longest gap is larger than the interval to avoid a short last piece. With 10 and
            // 13 minutes, a gap of 12 stays whole and one of 14 is cut at 10, leaving 4.
            if (generated >= budget || remaining <= longest) {
                break;
            }
            ++generated;
            ++inGap;
            // Counted from the chapter point that opens the gap; `previous` does not move while
            // the gap is being cut.
            const long long candidate = previous + inGap * step;
            // Can happen when the next chapter point lies beyond the end of the file, since the
            // gap is measured up to that point.
            if (candidate >= end) {
                LFILE_LOG(overLog);
                break;
            }
            points.push_back(AtFrame(candidate));
            remaining -= step;
        }
    };

    bool pastEnd = false;
    for (unsigned i = 0; i < source.GetInPointCount(); ++i) {
        const long long point = source.GetInPointInfo(i).GetInPoint().GetFrameIndex();
        // `previous` starts at 0, so a chapter at the very first frame is dropped here, as is one
        // that repeats the point before it.
        if (point == previous) {
            continue;
        }
        // The gap is cut before the chapter itself is stored, so that points from an ascending
        // source end up in ascending order.
        cutGap(point, u"VRWritingDiscInfo::setEntryPoint  over playtime1 \n");
        if (point >= end) {
            LFILE_LOG(u"VRWritingDiscInfo::setEntryPoint  over playtime2 \n");
            pastEnd = true;
            break;
        }
        points.push_back(AtFrame(point));
        previous = point;
    }
    // A walk that stopped at a point past the end has cut the last gap up to the end already.
    if (pastEnd) {
        return;
    }
    if (end >= previous) {
        cutGap(end, u"VRWritingDiscInfo::setEntryPoint  over playtime4 \n");
    } else {
        LFILE_LOG(u"VRWritingDiscInfo::setEntryPoint  over playtime3 \n");
    }
}
