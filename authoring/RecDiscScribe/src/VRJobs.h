// The DVD-VR background jobs: the writer (normal and direct recording), the program deleter and the
// disc reader, each on its own thread over an engine manager of its own.
#pragma once

#include "VRBurnNotifyThread.h"

#include "QelThread/QelSyncObject.h"
#include "QelThread/QelThread.h"

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {
class LFileReader;
}

class ILAsVRBurnController;
class ILAsVRManager;
class ILAsVRMetaDataController;
class ILDashVRInfo;
class VRWritingDiscInfo;
class VRWritingProgressNotifier;

// Error codes of the jobs.
enum VRJobError : int32_t {
    VR_ERROR_INITIALIZE = 345001,
    VR_ERROR_UPDATE_DEVICE = 345002,
    VR_ERROR_NO_DEVICE = 345003,
    VR_ERROR_SELECT_DEVICE = 345004,
    VR_ERROR_NULL_CONTROLLER = 345005,
    VR_ERROR_INITIALIZE_PROJECT = 345006,
    VR_ERROR_CLOSE_DISC = 345008,
    VR_ERROR_METADATA = 345009,
    VR_ERROR_WRITE = 345010,
    VR_ERROR_START_RECORDING = 345011,
    VR_ERROR_STOP_RECORDING = 345012,
    VR_ERROR_FINISH_RECORDING = 345013,
    VR_ERROR_PREPARE = 345014,
    VR_ERROR_TV_SYSTEM_MISMATCH = 345015,
    VR_ERROR_PROGRAM_COUNT = 345016,
    VR_ERROR_GET_TV_SYSTEM = 345017,
    VR_ERROR_DELETE_PROGRAM = 345018,
};

// Where the jobs get their engine manager: CreateAsVRManager unless a test hands in another source
// (null restores it). Set while no job runs.
using VRManagerFactory = ILAsVRManager* (*)();
void SetVRManagerFactory(VRManagerFactory factory);

// The engine's character set for the plan's selector: 0 gives Shift-JIS (18) under the ANSI code page
// 932, else Latin-1 (17); 17 and 18 stay; 19 and 20 give 19; any other value 0.
int CharacterSetForSelector(int selector);

// The video-system code of the workflow for an engine TV system: 1 NTSC, 2 PAL, 0 other.
int VideoSystemForTVSystem(int tvSystem);

// The common run of every job: engine set-up, the job's work, engine release, the result report.
class VRWriterBase : public QelThread {
public:
    VRWriterBase(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan, const char* name);
    ~VRWriterBase() override;

    void run() override;
    virtual void abort() = 0;

protected:
    virtual int32_t initializeEngine();
    virtual int32_t executeVrProc() = 0;
    virtual void notifyComplete() = 0;

    // Uninitialises and releases the engine manager, when the job still holds one.
    void releaseEngine();
    // The disc's program count, free space and programs into the plan (0, or 345005).
    int32_t readDiscInfo();

    VRWritingProgressNotifier* m_notifier;
    VRWritingDiscInfo& m_plan;
    ILAsVRManager* m_manager = nullptr;
};

class VRWriter : public VRWriterBase, public virtual QelSyncObject {
public:
    // Files of at most this many bytes wait (or are skipped when complete).
    static constexpr int64_t MIN_FILE_SIZE = 2097152;
    static constexpr uint32_t BUFFER_SIZE = 1000000;
    static constexpr unsigned DIRECT_BYTES_PER_SECOND = 1418240;

    VRWriter(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan);
    ~VRWriter() override;

    void abort() override;
    void setDirectRecording(bool direct) { m_directRecording = direct; }
    bool isDirectRecording() const { return m_directRecording; }
    // Returns when the writing run has ended (or at once when none runs).
    void waitForWriting() const;

protected:
    int32_t executeVrProc() override;
    void notifyComplete() override;

private:
    int32_t writeDisc(ILAsVRBurnController* burn);
    bool initializeProject(ILAsVRBurnController* burn);
    bool writeFile(const Velmora::LString& path, ILAsVRBurnController* burn);
    bool prepare(const Velmora::LString& path, bool is43, ILAsVRBurnController* burn);
    bool writeStream(Velmora::LFileReader& reader, ILAsVRBurnController* burn);
    bool setMetaData();
    void setEntryPoint(ILAsVRMetaDataController* meta, int program);

    void setProgressParam();
    void logShares() const;
    void planDirectProgress(uint64_t base);
    unsigned normalPercentage();
    unsigned directPercentage(uint64_t base);
    void reportProgress(unsigned percentage);

    void startProgressThread(unsigned start, unsigned span, uint32_t durationMs, bool direct);
    void stopProgressThread();

    Velmora::LSignalEvent m_abortEvent;
    uint64_t m_bytesWritten = 0;
    bool m_directRecording = false;
    unsigned m_progress = 0;
    unsigned m_totalTime = 0;
    unsigned m_initializeShare = 0;
    unsigned m_finishShare = 0;
    unsigned m_closeShare = 0;
    unsigned m_writeShare = 0;
    Velmora::LSignalEvent m_progressThreadEnded;
    Velmora::LSignalEvent m_progressThreadStop;
    int m_discProgramCount = 0;
    bool m_dataWritten = false;
    bool m_lastFileEnded = false;
    int32_t m_fileError = 0;
    // The plan's indices of the files that became programs.
    std::vector<int> m_recordedFiles;
    std::unique_ptr<VRBurnNotifyThread> m_progressThread;
};

class VRDeleter : public VRWriterBase {
public:
    VRDeleter(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan, ILDashVRInfo* listener,
              std::vector<uint32_t> programNumbers, uint32_t count);
    ~VRDeleter() override;

    // A deletion always runs to its end.
    void abort() override {}

protected:
    int32_t executeVrProc() override;
    void notifyComplete() override;

private:
    ILDashVRInfo* m_listener;
    std::vector<uint32_t> m_programNumbers;
    uint32_t m_count;
};

class VRProgramInfoChecker : public VRWriterBase {
public:
    VRProgramInfoChecker(VRWritingDiscInfo& plan, int32_t* result);
    ~VRProgramInfoChecker() override;

    // A reading always runs to its end.
    void abort() override {}

protected:
    int32_t executeVrProc() override;
    void notifyComplete() override {}

private:
    int32_t* m_result;
};
