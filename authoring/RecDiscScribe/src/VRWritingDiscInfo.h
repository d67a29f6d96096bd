// VRWritingDiscInfo: the recording plan of one DVD-VR writer manager: the movie files to write with
// their program data, the disc settings, the cursor of the writer, what was read back from a disc and
// the size and time estimates.
#pragma once

#include "QelThread/QelSyncObject.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LDvdProgramInfoList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One file of the plan and the program data that goes onto the disc with it. Times that need the
// process video system, with its duration and picture frame, are empty until a movie source sets them.
struct VRWritingEntry {
    explicit VRWritingEntry(const Velmora::LString& filePath) : path(filePath) {}

    bool complete = false;
    bool bilingual = false;
    bool skipped = false;
    Velmora::LString path;
    Velmora::LFile videoFile;
    Velmora::LFile audioFile;
    std::optional<Velmora::LVideoTime> duration;
    Velmora::LDateTime recordingDate;
    Velmora::LString programName1;
    Velmora::LString programName2;
    Velmora::LString stationName;
    std::optional<Velmora::LVideoTime> pictureFrame;
    std::vector<Velmora::LVideoTime> entryPoints;
};

// The caller fills the plan through the manager while a writer walks it on its own thread: every
// operation that touches shared state takes the plan's lock (the lock may be taken again by its
// holder). Write speed, time factor and the programs read from a disc are used without the lock:
// they are set before a job starts or read only by the one job that fills them.
class VRWritingDiscInfo : public virtual QelSyncObject {
public:
    static constexpr int MAX_FILES = 99;
    static constexpr int WRITE_SPEED_NOT_SET = 268435455;
    static constexpr int SINGLE_SPEED = 1385; // kB/s
    static constexpr int DEFAULT_BIT_RATE = 8000000;
    static constexpr unsigned long DEFAULT_CUT_INTERVAL_MS = 600000;
    static constexpr long long LONGEST_GAP_EXTRA_MS = 180000;
    static constexpr int MAX_ENTRY_POINTS = 999;

    VRWritingDiscInfo();
    ~VRWritingDiscInfo() override;

    // File list and program data.
    bool addFile(const Velmora::LString& path);
    // Fills the first incomplete entry from `source` (callers hold the lock).
    void setFileInfo(const Velmora::LVideoSource& source, const Velmora::LString& name1,
                     const Velmora::LString& name2, bool generateEntryPoints);
    void completeFirstIncomplete();
    // Duration, chapter points and picture of the first incomplete entry (callers hold the lock).
    void setFileChapters(const Velmora::LVideoSource& source);
    void finishInput();
    void clear();

    // The cursor and the current entry (the last entry where the cursor is before the first).
    void resetCursor();
    bool nextFile(Velmora::LString& path);
    bool isCurrentComplete() const;
    bool isCurrentBilingual() const;
    bool isCurrentSkipped() const;
    void skipCurrent();
    bool getCurrentRecordingDate(Velmora::LDateTime& date) const;
    bool getCurrentProgramNames(Velmora::LString& name1, Velmora::LString& name2) const;
    bool getCurrentStationName(Velmora::LString& name) const;
    bool getCurrentPictureFrame(Velmora::LVideoTime& frame) const;
    unsigned getCurrentEntryPointCount() const;
    bool getCurrentEntryPoint(unsigned index, Velmora::LVideoTime& time) const;
    bool isAllComplete() const;
    int getFileCount() const;
    bool isInputFinished() const;
    int getCursor() const;

    // Settings.
    void setTVSystem(int system);
    int getTVSystem() const;
    void setBitRate(int bitsPerSecond);
    int getBitRate() const;
    void setCharacterSetSelector(int selector);
    int getCharacterSetSelector() const;
    void setDiscNames(const Velmora::LString& name1, const Velmora::LString& name2);
    void getDiscNames(Velmora::LString& name1, Velmora::LString& name2) const;
    void setRecordingDuration(int milliseconds);
    int getRecordingDuration() const;
    void setWritingMode(int mode);
    int getWritingMode() const;
    bool isAddingMode() const;
    void setWaitForCompleteFiles(bool wait);
    bool isWaitForCompleteFiles() const;
    void setDiscProgramCount(int count);
    int getDiscProgramCount() const;
    void setFreeSpace(uint64_t bytes);
    uint64_t getFreeSpace() const;
    void setWriteSpeed(int kilobytesPerSecond) { m_writeSpeed = kilobytesPerSecond; }
    int getWriteSpeed() const { return m_writeSpeed; }
    bool isWriteSpeedSet() const { return m_writeSpeed != WRITE_SPEED_NOT_SET; }
    void resetWriteSpeed();
    void setTimeFactor(double factor) { m_timeFactor = factor; }
    double getTimeFactor() const { return m_timeFactor; }
    // The write speed, or single speed when none is set.
    int getEffectiveSpeed() const;

    // Programs read from the disc.
    void addProgramInfo(const Velmora::LDvdProgramInfo& info) { m_programs.AddProgramInfo(info); }
    bool getProgramInfo(unsigned index, Velmora::LDvdProgramInfo& info) const;
    void copyProgramInfo(Velmora::LDvdProgramInfoList& programs) const { programs = m_programs; }
    void clearProgramInfo() { m_programs.Clear(); }

    // Estimates.
    Velmora::LVideoTime getTotalDuration() const;
    uint64_t getTotalSize();
    unsigned getEstimatedTime();
    unsigned getInitializeTime() const;
    unsigned getFinishTime() const { return 15; }
    unsigned getCloseTime() const;

    // Entry points of entry `index` cut from the source's chapter points (all times by frame).
    void setEntryPoint(size_t index, const Velmora::LVideoSource& source, const Velmora::LVideoTime& interval,
                       const Velmora::LVideoTime& longestGap, const Velmora::LVideoTime& duration);

    // The cut interval in milliseconds: the machine's "CutDivideInterval" value, else ten minutes.
    static unsigned long readCutInterval();

private:
    VRWritingEntry* firstIncomplete() const;
    VRWritingEntry* current() const;
    VRWritingEntry* currentOrLast() const;
    void measureDuration(VRWritingEntry& entry);

    bool m_inputFinished = false;
    int m_cursor = -1;
    uint64_t m_totalSizeCache = 0;
    int m_bitRate = DEFAULT_BIT_RATE;
    int m_characterSetSelector = 0;
    int m_tvSystem = -1;
    Velmora::LString m_discName1;
    Velmora::LString m_discName2;
    int m_recordingDuration = 0;
    int m_writeSpeed = WRITE_SPEED_NOT_SET;
    std::vector<std::unique_ptr<VRWritingEntry>> m_entries;
    int m_writingMode = 0;
    int m_discProgramCount = 0;
    uint64_t m_freeSpace = 0;
    Velmora::LDvdProgramInfoList m_programs;
    double m_timeFactor = 1.0;
    bool m_waitForCompleteFiles = false;
};
