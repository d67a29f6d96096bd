// RecDiscScribeManagerImpl: the DVD-VR writer manager: the recording plan, the observers and the one
// background job.
#pragma once

#include "VRJobs.h"
#include "VRWritingDiscInfo.h"
#include "VRWritingProgressNotifier.h"

#include "RecDiscScribe/ILRecDiscScribeManager.h"

#include "QelThread/QelSyncObject.h"

#include <memory>

class RecDiscScribeManagerImpl : public ILRecDiscScribeManager, public virtual QelSyncObject {
public:
    RecDiscScribeManagerImpl();

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void RemoveObservers() override;
    bool AddFile(const Velmora::LString& path) override;
    void SetVideoSource(const Velmora::LVideoSource& source) override;
    void SetVideoSourceWithName(const Velmora::LVideoSource& source, const Velmora::LString& name,
                                bool generateEntryPoints) override;
    void SetVideoSourceChapters(const Velmora::LVideoSource& source) override;
    void AddVideoSources(const Velmora::LVideoSourceList& sources) override;
    void AddRecordingVideoSource(const Velmora::LVideoSource& source) override;
    void FinishInput() override;
    void Reset() override;
    void StartWriting() override;
    void StartDirectRecording() override;
    void Abort() override;
    unsigned GetEstimatedTime() override;
    void SetWriteSpeed(unsigned kilobytesPerSecond) override;
    unsigned GetWriteSpeed() override;
    void SetTimeFactor(double factor) override;
    bool IsWriteSpeedSet() override;
    void ResetWriteSpeed() override;
    uint64_t GetRequiredSize() override;
    bool SetCharacterSet(int selector) override;
    void SetDiscName(const Velmora::LString& name, const Velmora::LString& alternativeName) override;
    void SetBitRate(int bitsPerSecond) override;
    int GetBitRate() override;
    void SetRecordingDuration(int milliseconds) override;
    Velmora::LVideoTime GetTotalDuration() override;
    bool IsAddingMode() override;
    void SetWritingMode(int mode) override;
    int GetWritingMode() override;
    int GetProgramInfo(uint64_t& freeBytes, int& videoSystem, Velmora::LDvdProgramInfoList& programs) override;
    void SetWaitForCompleteFiles(bool wait) override;
    bool DeleteProgram(const std::vector<uint32_t>& programNumbers, uint32_t count,
                       ILDashVRInfo* listener) override;
    bool IsDirectRecording() override;
    void WaitForWriter() override;

    // Result of GetProgramInfo when the reader job cannot be made.
    static constexpr int ERROR_NO_READER = 346003;
    // Result of GetProgramInfo when the engine or the drive could not be set up.
    static constexpr int ERROR_NOT_READ = 10000;

protected:
    ~RecDiscScribeManagerImpl() override;

private:
    // Aborts, joins and forgets the current job (callers hold the manager lock).
    void endJob();
    // Ends the current job and starts a writer over the plan, under the manager lock.
    void startWriter(bool direct);

    VRWriterObservable m_observable;
    VRWritingProgressNotifier m_notifier;
    VRWritingDiscInfo m_plan;
    std::unique_ptr<VRWriterBase> m_job;
};
