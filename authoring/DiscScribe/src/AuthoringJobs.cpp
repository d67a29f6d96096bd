// The writer jobs.
#include "AuthoringJobs.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Utility/LBurnTimeEstimator.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LUnique.h"
#include "os/Clock.h"
#include "os/File.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Velmora::DiscScribe {
namespace {

// The current project generator of the library. Creating and releasing it hold the lock
// exclusively; the generation and an abort hold it shared, so an abort reaches a running generation.
std::shared_mutex g_generatorLock;
// One slot serves the whole process. It is non-null from the creation of a generator in Generate
// until its release there, so it relies on one job generating at a time: a second one would
// overwrite the pointer an abort needs.
ILAsLayoutBuilderManager* g_currentGenerator = nullptr;

// Null stands for the library's own factory. Atomic, because it is read and replaced without the
// generator lock.
std::atomic<GeneratorFactory> g_factory{nullptr};

// Removes the observer from the generator on every way out.
class ObserverRegistration {
public:
    ObserverRegistration(ILAsLayoutBuilderManager& generator, QelObserver& observer)
        : m_generator(generator), m_observer(observer) {
        m_generator.AddObserver(&m_observer);
    }
    // An exception that left a destructor would end the process, above all while another one is
    // already unwinding RunGeneration, so a failed removal is swallowed.
    ~ObserverRegistration() {
        try {
            m_generator.RemoveObserver(&m_observer);
        } catch (...) {
        }
    }
    // A copy would remove the same observer a second time when it dies.
    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;

private:
    ILAsLayoutBuilderManager& m_generator;
    QelObserver& m_observer;
};

// The title of the disc the structure describes; empty without one.
LString DiscTitleOf(ILDvdStructManager& structure) {
    ILStructDvd* dvd = structure.GetStructDvd();
    return dvd != nullptr ? dvd->GetDiscTitle() : LString();
}

} // namespace

GeneratorFactory CurrentGeneratorFactory() {
    // Loaded once into a local, so the null test and the returned value agree even when another
    // thread replaces the factory in between.
    const GeneratorFactory factory = g_factory.load();
    return factory != nullptr ? factory : &CreateAsLayoutBuilderManager;
}

// Generate asks for the factory each time, so a change reaches the next generation and leaves a
// running one alone. Passing null brings back the default.
void SetGeneratorFactory(GeneratorFactory factory) { g_factory.store(factory); }

// Called from a thread other than the job's. The shared hold is what lets it in while
// RunGeneration waits under its own shared hold; an exclusive one would block until the generation
// had ended. It also keeps the generator from being released during the call. Without a current
// generator it does nothing.
void AbortCurrentGeneration() {
    std::shared_lock hold(g_generatorLock);
    if (g_currentGenerator != nullptr) {
        g_currentGenerator->AbortConversion();
    }
}

// Names a medium type for the log. Numbers without a case, such as 1, 10 or 11, come out as
// UNKNOWN_MEDIA. The results are literals, so the caller frees nothing.
const char16_t* MediaTypeName(int32_t type) {
    switch (type) {
    case 0: return u"CD-R";
    case 2: return u"CD-RAM";
    case 3: return u"CD-ROM";
    case 4: return u"DLT";
    case 5: return u"DVD-R";
    case 6: return u"DVD-R for Authoring";
    case 7: return u"DVD-RW";
    case 8: return u"DVD+R";
    case 9: return u"DVD+RW";
    case 12: return u"NOTPRESENT";
    default: return u"UNKNOWN_MEDIA";
    }
}

// Runs on whichever thread the generator reports from, while the job's thread waits in
// RunGeneration. The cast is unchecked, so this observer may be registered only with a source
// whose records are LGenerationResult. Completed, aborted and failed end the wait; other results
// leave it going.
void AsLayoutBuilderObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    const auto& result = *static_cast<const LGenerationResult*>(record);
    switch (result.GetResult()) {
    case COMMAND_RESULT_STARTED:
    case COMMAND_RESULT_PROGRESS:
        m_notifier.GenerationProgress(result);
        break;
    case COMMAND_RESULT_COMPLETED:
        // The job goes on to the build: its outcome decides the result from here.
        m_success = true;
        // Signalled after m_success is set, because the woken job thread reads Succeeded() at
        // once.
        m_done.SetEventActive();
        break;
    case COMMAND_RESULT_ABORTED:
    case COMMAND_RESULT_FAILED:
        // m_success stays false here, so RunGeneration returns an empty session. An abort is
        // recorded as a failure too, but run() tests the abort request first and reports it as
        // aborted.
        m_notifier.SetFailed(static_cast<int32_t>(result.GetError()), result.GetFailedFiles());
        m_done.SetEventActive();
        break;
    default:
        break;
    }
}

AbstractAuthoringThread::AbstractAuthoringThread(const JobContext& context, std::shared_ptr<ILAsProjectSession> session,
                                                 bool fitToDisc, int32_t targetBitrate, uint64_t projectSize)
    : QelThread("DiscScribeJob"), m_notifier(context.notifier), m_abortRequest(context.abortRequest),
      m_fitToDisc(fitToDisc), m_projectSize(projectSize), m_targetBitrate(targetBitrate), m_idle(context.idle),
      m_structManager(context.structManager), m_itemManager(context.itemManager),
      m_effectKeeper(context.effectKeeper), m_session(std::move(session)) {
    // Tests the member, since the parameter has been moved from. When this throws, the destructor
    // does not run, so m_idle is not signalled from here.
    if (!m_session) {
        throw IllegalStateException("AbstractAuthoringThread::AbstractAuthoringThread");
    }
}

// The session is dropped by hand before the signal: members are destroyed after the destructor's
// body, so otherwise a thread waiting for idle could go on while this job still held the project.
AbstractAuthoringThread::~AbstractAuthoringThread() {
    m_session.reset();
    m_idle.SetEventActive();
}

// The frame of each job: Prepare, Generate, Build, Cleanup, then one outcome. Derived classes fill
// in the steps and report trouble through SetFailed or by throwing; the outcome itself is sent
// from here.
void AbstractAuthoringThread::run() {
    // Threads need no apartment here; what the job calls is free-threaded.
    m_notifier.SetFailed(kErrorGeneral);
    std::shared_ptr<ILAsProjectSession> session = m_session;
    bool excepted = false;
    try {
        // Prepare comes first so that, for a burn, an unusable disc ends the job before the long
        // conversion starts.
        if (Prepare() && Generate()) {
            std::shared_ptr<ILAsProjectSession> built = m_generated ? m_generated : session;
            if (LAsProject* project = built->GetProject()) {
                Build(*project);
            } else {
                m_notifier.SetFailed(kErrorGeneral);
            }
        }
    } catch (...) {
        excepted = true;
    }
    // The relay was made over the generated session, so it goes before that session does. Cleanup
    // runs in between and on every path, including after an exception, which lets the burn job
    // give up its drive before observers hear the outcome.
    m_relay.reset();
    try {
        Cleanup();
    } catch (...) {
    }
    m_generated.reset();
    session.reset();

    // The order decides what observers hear. An abort usually leaves a failure code or an
    // exception behind as well, so it is tested first; an exception comes next and is reported
    // with the general code in place of any recorded one.
    if (m_abortRequest.IsActive()) {
        m_notifier.Aborted();
    } else if (excepted) {
        m_notifier.ReportFailure(kErrorGeneral);
    } else if (m_notifier.IsFailed()) {
        m_notifier.Send();
    } else {
        NotifyCompleted();
    }
    LogStageReport();
}

// Creates the generator, prepares the estimates, runs the generation and releases the generator,
// whatever happened. True means m_generated holds the finished session and m_relay passes on the
// progress of its build.
bool AbstractAuthoringThread::Generate() {
    if (m_abortRequest.IsActive()) {
        return false;
    }
    bool succeeded = false;
    try {
        {
            // Held just for creation and publishing. It must be given back before RunGeneration
            // takes the same lock shared on this thread.
            std::unique_lock hold(g_generatorLock);
            m_generator = CurrentGeneratorFactory()(m_structManager, m_itemManager, m_effectKeeper, m_session);
            g_currentGenerator = m_generator;
        }
        if (m_generator == nullptr) {
            m_notifier.SetFailed(1);
        } else if (!m_abortRequest.IsActive()) {
            if (!PrepareGeneration()) {
                m_notifier.SetFailed(1);
            } else if (!m_abortRequest.IsActive()) {
                std::shared_ptr<ILAsProjectSession> generated = RunGeneration();
                if (generated) {
                    m_relay = std::make_unique<ProgressRelay>(GetProgressNotifier(), generated);
                    m_generated = std::move(generated);
                    succeeded = true;
                }
            }
        }
    } catch (...) {
        m_notifier.SetFailed(1);
        succeeded = false;
    }
    // Waits until an abort call in progress has left the generator, then releases and clears it
    // under one hold, so no abort can meet a dead pointer. RunGeneration's shared hold has ended
    // by now; still having it here would deadlock.
    std::unique_lock hold(g_generatorLock);
    if (m_generator != nullptr) {
        try {
            m_generator->Release();
        } catch (...) {
        }
    }
    m_generator = nullptr;
    g_currentGenerator = nullptr;
    return succeeded;
}

// Starts the generation and blocks until the observer sees its end. The shared hold lasts
// throughout, which keeps the generator alive and still admits an abort. Empty when the generation
// was aborted or failed.
std::shared_ptr<ILAsProjectSession> AbstractAuthoringThread::RunGeneration() {
    std::shared_lock hold(g_generatorLock);
    LSignalEvent done;
    // Cleared before the observer is registered, so that an end reported before Wait is reached,
    // even from inside the create call, is not lost.
    done.SetEventInActive();
    AsLayoutBuilderObserver observer(m_notifier, done);
    {
        // The inner scope unregisters the observer before `observer` and `done` are destroyed,
        // also when a create call throws.
        ObserverRegistration registration(*m_generator, observer);
        if (m_fitToDisc) {
            m_generator->CreateSnugfitDvdBurnProject(m_targetBitrate);
        } else {
            m_generator->CreateDvdBurnProject(m_targetBitrate);
        }
        done.Wait();
    }
    if (!observer.Succeeded()) {
        return {};
    }
    return m_generator->DetachAsProjectSession();
}

// Needs the live generator, so it may be called only from PrepareGeneration. The target bitrate
// counts towards the estimate just when the project is fitted to the disc.
uint32_t AbstractAuthoringThread::ConvertEstimate() {
    unsigned int seconds =
        m_fitToDisc ? m_generator->EstimateSnugfitDvdBurnTime(m_targetBitrate) : m_generator->EstimateDvdBurnTime();
    LConvertTimeEstimateUtility::CompensateTime(seconds);
    return seconds;
}

uint32_t AbstractAuthoringThread::SlideShowEstimate() {
    unsigned int seconds = LConvertTimeEstimateUtility::GetEstimatedBuildingSlideShowTime(m_structManager);
    LConvertTimeEstimateUtility::CompensateTime(seconds);
    return seconds;
}

// Writes a table of estimated and real seconds per step to the log, whatever the outcome. Diff is
// real minus estimate: 100 estimated and 130 taken gives 30, and a step that ran faster shows a
// negative number.
void AbstractAuthoringThread::LogStageReport() {
    // Indexed by Step, so the rows must keep the order of that enumeration.
    static const char* const kRows[kStepCount] = {"  Convert |", "   Format |", " AsSlideSw|", "   AsMenu |",
                                                  "   Image  |", "     Burn |", " Finalize |"};
    std::string report = "\n    Stage | Estimate  Real    Diff Adju\n----------+------------------------\n";
    int64_t totalEstimate = 0;
    int64_t totalReal = 0;
    char line[96];
    for (size_t i = 0; i < kStepCount; ++i) {
        const StepRecord step = m_notifier.StepAt(static_cast<Step>(i));
        const int64_t real = static_cast<int64_t>(StepSeconds(step));
        const int64_t estimate = step.estimate;
        std::snprintf(line, sizeof line, "%s  %6d %6d %7d\n", kRows[i], static_cast<int>(estimate),
                      static_cast<int>(real), static_cast<int>(real - estimate));
        report += line;
        totalEstimate += estimate;
        totalReal += real;
    }
    std::snprintf(line, sizeof line, "    Total |  %6d %6d %7d\n", static_cast<int>(totalEstimate),
                  static_cast<int>(totalReal), static_cast<int>(totalReal - totalEstimate));
    report += "----------+------------------------\n";
    report += line;
    report += "\n";
    report.resize(std::min<size_t>(report.size(), 1023));
    // Widening byte by byte is correct because the report is plain ASCII.
    const std::u16string wide(report.begin(), report.end());
    LFILE_LOG(u"%s", wide.c_str());
}

BuildDvdImageThread::BuildDvdImageThread(const JobContext& context, std::shared_ptr<ILAsProjectSession> session,
                                         bool fitToDisc, int32_t targetBitrate, uint64_t projectSize)
    : AbstractAuthoringThread(context, std::move(session), fitToDisc, targetBitrate, projectSize),
      m_progress(context.notifier) {}

bool BuildDvdImageThread::PrepareGeneration() {
    // Steps without a line below stay at 0; an image build has no formatting, writing or
    // finalizing.
    StepRecords steps{};
    steps[kStepConvert].estimate = ConvertEstimate();
    steps[kStepSlideShows].estimate = SlideShowEstimate();
    steps[kStepMenus].estimate = 100;
    // Reckons 10 MB per second: 4,700,000,000 bytes give 448 seconds. A project below 10 MB gives
    // 0, and Notify then falls back on the builder's own percentage.
    steps[kStepImage].estimate = static_cast<uint32_t>(m_projectSize / 10 / 1024 / 1024);
    m_notifier.SetStepEstimates(steps);
    LFILE_LOG(u"Estimate completed.\n  Project Size %uMB\n  Build image time: convert:%dsec, format:%dsec, "
              u"buildImage:%usec burn:%dsec, finalize:%dsec.\n",
              static_cast<uint32_t>(m_projectSize / 1048576), static_cast<int32_t>(steps[kStepConvert].estimate),
              static_cast<int32_t>(steps[kStepFormat].estimate), steps[kStepImage].estimate,
              static_cast<int32_t>(steps[kStepWriting].estimate), static_cast<int32_t>(steps[kStepFinalizing].estimate));
    return true;
}

void BuildDvdImageThread::Build(LAsProject& project) {
    // The image ends in the sub-folder "DVDVolume" of the process's DVD image folder, where the burn,
    // the clean-up of the workflow and the generator's DVD-ROM step look for it. It is built beside
    // that under a name of this process and swapped in whole, so an earlier image stays, to burn one
    // more disc from, until the new one is complete (a failed or killed build leaves it as it was).
    const LString& folder = LUnique::GetInstance()->GetDvdImageFolder().GetPath();
    // The process id keeps two processes building into the same folder apart, for example
    // ".DVDVolume.partial-4711".
    const std::u16string staging = u".DVDVolume.partial-" + Os::Utf8ToUtf16(std::to_string(getpid()));
    std::u16string base(folder.Text());
    if (!base.empty() && base.back() != u'/') {
        base += u'/';
    }
    // With an error code remove_all reports trouble without throwing. The results are ignored: a
    // missing folder is the normal case, and a failed build or swap is what counts.
    std::error_code error;
    std::filesystem::remove_all(Os::ToNativePath(base + staging), error); // an earlier attempt's
    const LAsError built = project.BuildToFolder(folder, LString(staging.c_str()));
    if (built.IsError()) {
        LFILE_LOG(u"failed while BuildDvdImage project.BuildToFolder AS_Error = %d \n", built.GetErrorNum());
        std::filesystem::remove_all(Os::ToNativePath(base + staging), error);
        m_notifier.SetFailed(kErrorImageFolder);
        return;
    }
    // Both paths lie in the same folder. Anything but 0 means the swap failed; the staging folder
    // is then removed and the job fails.
    if (const int moved = Os::ReplaceWhole(base + staging, base + u"DVDVolume"); moved != 0) {
        LFILE_LOG(u"BuildDvdImage: the new image cannot take the place of the earlier one (%d)\n", moved);
        std::filesystem::remove_all(Os::ToNativePath(base + staging), error);
        m_notifier.SetFailed(kErrorImageFolder);
    }
}

void BuildDvdImageThread::NotifyCompleted() {
    // Covers a build that reported no image step, so observers get the start of the image before
    // its end.
    m_progress.StartImage();
    m_notifier.ImageFinished();
}

void BuildDvdImageThread::ProgressNotifier::StartImage() {
    if (!m_imageStarted) {
        m_imageStarted = true;
        m_notifier.ImageStarted();
    }
}

// Called with the build's progress; true asks the builder to stop. Menu and slide show steps go to
// the default notifier, and every other code counts as the image step.
bool BuildDvdImageThread::ProgressNotifier::Notify(unsigned long stepCode, uint32_t percent) {
    // Code 0 means the step has not changed, so the last code given is used again.
    if (stepCode == 0) {
        stepCode = m_lastCode;
    } else {
        m_lastCode = stepCode;
    }
    if (stepCode == LAS_STEP_BUILD_MENUS || stepCode == LAS_STEP_BUILD_SLIDESHOWS) {
        return m_default.Notify(stepCode, percent);
    }
    // The first image report just starts the step; its percentage is dropped.
    if (!m_imageStarted) {
        StartImage();
        return false;
    }
    // An abort is not passed on while buffers are being flushed.
    if (stepCode != LAS_STEP_FLUSH_BUFFERS && m_notifier.AbortRequested()) {
        return true;
    }
    const StepRecord image = m_notifier.StepAt(kStepImage);
    if (image.estimate != 0) {
        // Milliseconds over seconds, divided by 10, is a percentage: 30,000 ms into an estimate of
        // 120 s gives 25. The cap of 99 below holds when the build outlasts its estimate, and
        // leaves completion to ImageFinished.
        percent = static_cast<uint32_t>((Os::MonotonicMilliseconds() - image.startTick) / image.estimate / 10);
    }
    m_notifier.ImageProgress(std::min<uint32_t>(percent, 99));
    return false;
}

// The volume name is worked out here, so a title changed later does not affect the job. The drive
// list is borrowed and must outlive it; the selected drive is read when Prepare runs.
BurnDvdThread::BurnDvdThread(const JobContext& context, DvdDriveList& drives,
                             std::shared_ptr<ILAsProjectSession> session, bool fitToDisc, int32_t targetBitrate,
                             uint64_t projectSize, bool formatWhenNeeded, const LString& volumeName)
    : AbstractAuthoringThread(context, std::move(session), fitToDisc, targetBitrate, projectSize), m_drives(drives),
      m_formatWhenNeeded(formatWhenNeeded),
      m_volumeName(DiscVolumeId(DiscTitleOf(context.structManager), volumeName)), m_progress(context.notifier) {}

bool BurnDvdThread::Prepare() {
    const LDriveInformation selected = m_drives.Selected();
    m_drive = std::make_unique<DvdDrive>(selected.GetDeviceID());
    const int32_t code = m_drive->CheckMedium();
    if (code != 0) {
        m_notifier.SetFailed(code);
        m_drive.reset();
        return false;
    }
    return true;
}

bool BurnDvdThread::PrepareGeneration() {
    // A speed below the single-speed constant, 0 included, is raised to it, so the factor is at
    // least 1.
    const uint32_t speed = std::max(m_drive->HighestWriteSpeed(), kDvdSpeedFactor1);
    const double factor = static_cast<double>(speed) / kDvdSpeedFactor1;
    // For the log line alone: a factor of 8 is shown as x4.00 (max x8.00), while 1.5 stays 1.5.
    const double halved = factor >= 2.0 ? factor / 2.0 : factor;
    const LMediaInfo& medium = m_drive->Information().GetMediaInformation();
    const LBurnTimeEstimator estimator(medium, speed, m_projectSize);
    // An empty project has nothing to estimate; false makes Generate record failure 1.
    if (m_projectSize == 0) {
        return false;
    }
    StepRecords steps{};
    steps[kStepConvert].estimate = ConvertEstimate();
    steps[kStepFormat].estimate = estimator.GetFormatTime();
    steps[kStepSlideShows].estimate = SlideShowEstimate();
    steps[kStepMenus].estimate = 100;
    steps[kStepWriting].estimate = estimator.GetBurnTime();
    steps[kStepFinalizing].estimate = estimator.GetFinalizeTime();
    m_notifier.SetStepEstimates(steps);
    LFILE_LOG(u"Estimate completed.\n  Disc Type: %s\n  Write Speed: x%2.2f (max x%2.2f)\n  Project Size %uMB\n"
              u"  Burning time: convert:%dsec, format:%dsec, buildImage:%usec burn:%dsec, finalize:%dsec.\n",
              MediaTypeName(medium.type), halved, factor, static_cast<uint32_t>(m_projectSize / 1048576),
              static_cast<int32_t>(steps[kStepConvert].estimate), static_cast<int32_t>(steps[kStepFormat].estimate),
              steps[kStepImage].estimate, static_cast<int32_t>(steps[kStepWriting].estimate),
              static_cast<int32_t>(steps[kStepFinalizing].estimate));
    return true;
}

void BurnDvdThread::Build(LAsProject& project) {
    if (m_abortRequest.IsActive()) {
        // No code is needed here, because run() reports the abort ahead of any failure.
        return;
    }
    // Checked again although Prepare did so: the conversion in between can be long, and the disc
    // may have been changed meanwhile.
    const int32_t checked = m_drive->CheckMedium();
    if (checked != 0) {
        m_notifier.SetFailed(checked);
        return;
    }
    if (m_formatWhenNeeded && m_drive->NeedsErasing()) {
        m_notifier.FormatStarted();
        LFILE_LOG(u"formatMedia - start.\n");
        const int32_t erased = m_drive->Erase();
        LFILE_LOG(u"formatMedia - end.\n");
        if (erased != 0) {
            m_drive.reset();
            m_notifier.SetFailed(kErrorEraseFailed);
            return;
        }
        m_notifier.FormatFinished(COMMAND_RESULT_COMPLETED, 0);
    }
    // Erasing takes time too, so this is the last look at the abort request before writing starts.
    if (m_abortRequest.IsActive()) {
        return;
    }
    const int32_t burnt = m_drive->Burn(project, m_volumeName, &m_builtToFolder);
    if (burnt != 0) {
        m_notifier.SetFailed(burnt);
    }
}

// Also reached when Prepare or a failed erase has already dropped the drive; resetting an empty
// pointer does nothing.
void BurnDvdThread::Cleanup() { m_drive.reset(); }

void BurnDvdThread::NotifyCompleted() {
    if (m_builtToFolder) {
        LFILE_LOG(u"BurnDvdThread: finished with BuildToFolder set: no disc was written (the project is in the "
                  u"work folder)\n");
    }
    m_notifier.DiscFinished();
}

} // namespace Velmora::DiscScribe
