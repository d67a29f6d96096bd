// ILRecDiscScribeManager: records movie files onto a DVD-RW in the DVD video-recording format, also
// while a capture is still writing them, reads the programs of such a disc and deletes programs.
#pragma once

#include "RecDiscScribe/ILDashVRInfo.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "RecDiscScribe/RecDiscScribeExport.h"

#include "CoreKit/LString.h"
#include "Utility/LDvdProgramInfoList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <vector>

class QelObserver;

// Made by CreateRecDiscScribeManager, ended with Release. Results reach the observers as
// Velmora::LBurningCommandResult records on the thread of the background job (or of its progress
// timer). One background job runs at a time: writing, deleting or reading the disc; starting
// another one stops (writing) or awaits (deleting, reading) the current one first. The recording plan
// may be filled from the caller's thread while a writer reads it.
class RECDISCSCRIBE_API ILRecDiscScribeManager {
public:
    // The most programs one disc and one recording plan hold.
    static const uint32_t MAX_PROGRAM_COUNT;
    // No program count known (all bits set).
    static const uint32_t INVALID_PROGRAM_COUNT;

    ILRecDiscScribeManager();
    ILRecDiscScribeManager(const ILRecDiscScribeManager& other);
    ILRecDiscScribeManager& operator=(const ILRecDiscScribeManager& other);

    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void RemoveObservers() = 0;
    // Appends a file to the plan; false when it holds MAX_PROGRAM_COUNT files already.
    virtual bool AddFile(const Velmora::LString& path) = 0;
    // Completes the first incomplete file with the source's names, date, station, picture and
    // chapter points.
    virtual void SetVideoSource(const Velmora::LVideoSource& source) = 0;
    // The same with an empty first name and `name` as the second; with `generateEntryPoints` the
    // entry points are cut from the chapter points at the cut interval.
    virtual void SetVideoSourceWithName(const Velmora::LVideoSource& source, const Velmora::LString& name,
                                        bool generateEntryPoints) = 0;
    // Completes the first incomplete file with the source's chapter points and picture only.
    virtual void SetVideoSourceChapters(const Velmora::LVideoSource& source) = 0;
    virtual void AddVideoSources(const Velmora::LVideoSourceList& sources) = 0;
    // Adds a file that is still being recorded: filled as SetVideoSource does, left incomplete.
    virtual void AddRecordingVideoSource(const Velmora::LVideoSource& source) = 0;
    // No more files will come; every file counts as complete.
    virtual void FinishInput() = 0;
    virtual void Reset() = 0;
    virtual void StartWriting() = 0;
    virtual void StartDirectRecording() = 0;
    // Asks the running job to stop; does not wait.
    virtual void Abort() = 0;
    virtual unsigned GetEstimatedTime() = 0;
    virtual void SetWriteSpeed(unsigned kilobytesPerSecond) = 0;
    virtual unsigned GetWriteSpeed() = 0;
    virtual void SetTimeFactor(double factor) = 0;
    virtual bool IsWriteSpeedSet() = 0;
    virtual void ResetWriteSpeed() = 0;
    virtual uint64_t GetRequiredSize() = 0;
    virtual bool SetCharacterSet(int selector) = 0;
    virtual void SetDiscName(const Velmora::LString& name, const Velmora::LString& alternativeName) = 0;
    virtual void SetBitRate(int bitsPerSecond) = 0;
    virtual int GetBitRate() = 0;
    virtual void SetRecordingDuration(int milliseconds) = 0;
    virtual Velmora::LVideoTime GetTotalDuration() = 0;
    virtual bool IsAddingMode() = 0;
    // 2 adds programs to those on the disc; any other value starts a new recording on the disc.
    virtual void SetWritingMode(int mode) = 0;
    virtual int GetWritingMode() = 0;
    // Reads the disc in the writing drive and waits for it: 0 and the outputs filled (video system
    // 1 NTSC, 2 PAL, 0 other), or the reader's error code.
    virtual int GetProgramInfo(uint64_t& freeBytes, int& videoSystem, Velmora::LDvdProgramInfoList& programs) = 0;
    virtual void SetWaitForCompleteFiles(bool wait) = 0;
    // Deletes the first `count` of `programNumbers` (disc programs counted from 0, strictly
    // ascending) in a background job that reports the disc's remaining programs to `listener`.
    // False, with nothing started, when the job cannot be made or the numbers do not fit.
    virtual bool DeleteProgram(const std::vector<uint32_t>& programNumbers, uint32_t count,
                               ILDashVRInfo* listener) = 0;
    virtual bool IsDirectRecording() = 0;
    // Returns when the current writer has left its writing run; at once without one.
    virtual void WaitForWriter() = 0;

protected:
    virtual ~ILRecDiscScribeManager();
};

// A new manager with an empty plan and no job; null when memory cannot be had.
RECDISCSCRIBE_API ILRecDiscScribeManager* CreateRecDiscScribeManager();
