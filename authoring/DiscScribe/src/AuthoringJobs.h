// The writer jobs: the common body (generation, build, final report, stage report), the image job
// and the disc job.
#pragma once

#include "DvdDrive.h"
#include "JobNotifier.h"
#include "ProjectGenerator.h"

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelThread.h"

#include <cstdint>
#include <memory>

namespace Velmora::DiscScribe {

// What a job borrows from its manager.
struct JobContext {
    JobNotifier& notifier;
    LSignalEvent& idle;
    LSignalEvent& abortRequest;
    ILDvdStructManager& structManager;
    ILAssetItemManager& itemManager;
    ILEffectKeeper& effectKeeper;
};

// Asks the current project generator of the library, if there is one, to stop its conversion.
void AbortCurrentGeneration();

// The job's observer of its generator: progress goes to the job notifier; any end wakes the job.
class AsLayoutBuilderObserver : public QelObserver {
public:
    AsLayoutBuilderObserver(JobNotifier& notifier, LSignalEvent& done) : m_notifier(notifier), m_done(done) {}
    void update(QelObservable& observable, void* record) override;
    bool Succeeded() const { return m_success; }

private:
    JobNotifier& m_notifier;
    LSignalEvent& m_done;
    bool m_success = false;
};

// A job on its own non-joinable thread; the thread library deletes it when run returns, and its
// destruction makes the manager idle.
class AbstractAuthoringThread : public QelThread {
public:
    // IllegalStateException "AbstractAuthoringThread::AbstractAuthoringThread" for an empty session.
    AbstractAuthoringThread(const JobContext& context, std::shared_ptr<ILAsProjectSession> session, bool fitToDisc,
                            int32_t targetBitrate, uint64_t projectSize);
    ~AbstractAuthoringThread() override;

    void run() override;

protected:
    virtual bool PrepareGeneration() = 0;
    virtual bool Prepare() = 0;
    virtual void Build(LAsProject& project) = 0;
    virtual void Cleanup() = 0;
    virtual void NotifyCompleted() = 0;
    virtual IProgressNotifier& GetProgressNotifier() = 0;

    // The convert step's estimate (of the generator this job holds) and the slide-show step's, both
    // scaled to this machine.
    uint32_t ConvertEstimate();
    uint32_t SlideShowEstimate();

    JobNotifier& m_notifier;
    LSignalEvent& m_abortRequest;
    const bool m_fitToDisc;
    const uint64_t m_projectSize;
    const int32_t m_targetBitrate;

private:
    bool Generate();
    std::shared_ptr<ILAsProjectSession> RunGeneration();
    void LogStageReport();

    LSignalEvent& m_idle;
    ILDvdStructManager& m_structManager;
    ILAssetItemManager& m_itemManager;
    ILEffectKeeper& m_effectKeeper;
    std::shared_ptr<ILAsProjectSession> m_session;
    std::shared_ptr<ILAsProjectSession> m_generated;
    std::unique_ptr<ProgressRelay> m_relay;
    ILAsLayoutBuilderManager* m_generator = nullptr;
};

// Builds the project into the process's DVD image folder, volume "DVDVolume".
class BuildDvdImageThread : public AbstractAuthoringThread {
public:
    BuildDvdImageThread(const JobContext& context, std::shared_ptr<ILAsProjectSession> session, bool fitToDisc,
                        int32_t targetBitrate, uint64_t projectSize);

    // The image build's progress: the slide-show and menu codes as a disc build takes them, every other
    // code as the image step, by the time it has taken against its estimate.
    class ProgressNotifier : public IProgressNotifier {
    public:
        explicit ProgressNotifier(JobNotifier& notifier) : m_notifier(notifier), m_default(notifier) {}
        bool Notify(unsigned long stepCode, uint32_t percent) override;
        // The image step's start, sent once: by the first image progress, or when the build ends
        // before the engine reported any.
        void StartImage();

    private:
        JobNotifier& m_notifier;
        DefaultProgressNotifier m_default;
        unsigned long m_lastCode = 0;
        bool m_imageStarted = false;
    };

protected:
    bool PrepareGeneration() override;
    bool Prepare() override { return true; }
    void Build(LAsProject& project) override;
    void Cleanup() override {}
    void NotifyCompleted() override;
    IProgressNotifier& GetProgressNotifier() override { return m_progress; }

private:
    ProgressNotifier m_progress;
};

// Authors the project onto the selected drive's disc, erasing it first when asked and needed. The
// disc's volume id is the disc title of the structure (DiscVolumeId), else the volume name given.
class BurnDvdThread : public AbstractAuthoringThread {
public:
    BurnDvdThread(const JobContext& context, DvdDriveList& drives, std::shared_ptr<ILAsProjectSession> session,
                  bool fitToDisc, int32_t targetBitrate, uint64_t projectSize, bool formatWhenNeeded,
                  const LString& volumeName);

protected:
    bool PrepareGeneration() override;
    bool Prepare() override;
    void Build(LAsProject& project) override;
    void Cleanup() override;
    void NotifyCompleted() override;
    IProgressNotifier& GetProgressNotifier() override { return m_progress; }

private:
    DvdDriveList& m_drives;
    std::unique_ptr<DvdDrive> m_drive;
    const bool m_formatWhenNeeded;
    const LString m_volumeName;
    DefaultProgressNotifier m_progress;
    bool m_builtToFolder = false;
};

// The name of a media type in the job's log: "CD-R", "DVD-R" and so on, "UNKNOWN_MEDIA".
const char16_t* MediaTypeName(int32_t type);

} // namespace Velmora::DiscScribe
