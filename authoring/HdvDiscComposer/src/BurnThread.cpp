// BurnThread: the disc loop, one disc's image folder and write, the medium checks and the drive lock.
#include "BurnThread.h"

#include "BurnDiscClipInfoManipulator.h"
#include "BurnDiscFilters.h"
#include "BurnReports.h"
#include "BurnText.h"
#include "DiscImageWriter.h"
#include "DiscInfoCreator.h"
#include "DvdChecker.h"
#include "HTMLCreator.h"
#include "PlayListCreator.h"
#include "RlqProjectSaveWrapper.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/Log.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "Utility/LHdDiscSettings.h"
#include "Utility/LWritingSetting.h"
#include "os/DriveMap.h"
#include "os/File.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace Velmora {

namespace {

// Reported when the merged project list adds up to 0 bytes.
constexpr int32_t kNothingToWrite = 10000;
// Reported when a disc gets no estimated or no relocated clip list.
constexpr int32_t kNothingFits = 339001;
// Also the fallback code for an exception and for a burn that ended without any result.
constexpr int32_t kCopyFailed = 2;
constexpr int32_t kSameSession = 339000;
constexpr int32_t kUsedDvdRam = 120104;
constexpr int32_t kUsedMedium = 120006;
// Tolerance in the comparisons of summed disc bytes with the project size, so that a difference of
// a few bytes does not ask for another disc.
constexpr uint64_t kSlackBytes = 10;
constexpr uint64_t kAutoRunInfBytes = 67;

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a long burn does not distort the
// durations.
unsigned elapsedMs(Clock::time_point start) {
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

const char16_t* outcome(bool succeeded) {
    return succeeded ? u"(Succeeded)" : u"(Failed)";
}

std::filesystem::path fsPath(const LString& path) {
    return std::filesystem::path(path.Text());
}

// An empty path counts as missing and never reaches the file system.
bool exists(const LString& path) {
    return !path.IsEmpty() && Os::PathNameTaken(path.Text());
}

// Gives the owner write access to everything below `path` and removes it.
void removeTree(const LString& path) {
    // All calls take this error code instead of throwing. Removal is best effort: a failure is
    // neither reported to the caller nor logged.
    std::error_code error;
    const std::filesystem::path root = fsPath(path);
    if (!std::filesystem::exists(root, error)) {
        return;
    }
    // The root comes first, because the iterator below has to read and enter it.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Setting permissions follows a link and would change its target, which may lie outside
        // the tree. Folders also get execute access here, before the increment steps down into
        // them.
        if (!it->is_symlink(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write | std::filesystem::perms::owner_read |
                                                         (it->is_directory(error) ? std::filesystem::perms::owner_exec
                                                                                  : std::filesystem::perms::none),
                                         std::filesystem::perm_options::add, error);
        }
    }
    std::filesystem::remove_all(root, error);
}

// Copies a folder tree (links are not followed) and gives the copies owner write access.
bool copyTree(const LString& source, const LString& target) {
    std::error_code error;
    // No overwrite option is given, so a file that already exists in the target makes the copy
    // fail. The target's parent folder has to exist; only the target folder itself is created.
    std::filesystem::copy(fsPath(source), fsPath(target), std::filesystem::copy_options::recursive, error);
    if (error) {
        return false;
    }
    // Copied files can take over the read-only state of their source, which would get in the way
    // of replacing or deleting them later. An error in this loop does not change the result.
    for (auto it = std::filesystem::recursive_directory_iterator(fsPath(target), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     error);
    }
    return std::filesystem::is_directory(fsPath(target));
}

// Replaces an existing target, and counts as done only if the target is there afterwards.
bool copyFile(const LString& source, const LString& target) {
    return Os::CopyFile(source.Text(), target.Text(), Os::ExistingTarget::Replace) == 0 && exists(target);
}

} // namespace

void LogDriveInfo(ILBurnerKeeper& burnerKeeper, uint32_t drive) {
    const LDriveInformation info = burnerKeeper.GetDriveInformation(static_cast<int>(drive));
    LFILE_LOG(u"--[ Drive Info ]--\n");
    LFILE_LOG(u"  Vender           : %s \n", info.GetVendorName().GetString());
    LFILE_LOG(u"  ProductName      : %s \n", info.GetProductName().GetString());
    LFILE_LOG(u"  ProductVersion   : %s \n", info.GetProductVersion().GetString());
    LFILE_LOG(u"  DeviceID         : %d \n", static_cast<int32_t>(info.GetDeviceID()));
    LFILE_LOG(u"  DriveLetter      : %s \n", info.GetDriveLetter().GetString());
    LFILE_LOG(u"  DriveLetterIndex : %d \n", static_cast<int32_t>(drive));
}

// Measures the four sources that are copied unchanged and sets fixed size limits for the files
// that are generated. Writing runs it for each disc before it asks for the estimated clips, since
// the space for video depends on what these other files need.
void SetDiscLimits(BurnStructManager& data) {
    BurnEstimateRealInfo& real = data.GetRealInfo();
    const uint64_t launcher = real.GetMeasuredFileSize(real.GetLauncherSourcePath(), true);
    const uint64_t videoTs = real.GetMeasuredFolderSize(real.GetVideoTsSourcePath(), 1, true);
    const uint64_t tsSplit = real.GetMeasuredFolderSize(real.GetTsSplitSourcePath(), 1, true);
    const uint64_t readMe = real.GetMeasuredFileSize(real.GetReadMeSourcePath(), true);
    BurnEstimateLogicalInfo& logical = data.GetLogicalInfo();
    // The defaults go in before the single limits; set afterwards they could overwrite them.
    logical.SetDefaults();
    logical.SetMargin(5);
    logical.SetAutoRunInfLimitSize(kAutoRunInfBytes);
    logical.SetDiscInfoIniLimitSize(16384);
    logical.SetProjectFileLimitSize(65536, 0);
    logical.SetIndexHtmLimitSize(65536, 0);
    logical.SetPlayListNlplLimitSize(131072, 0);
    logical.SetPlayListWplLimitSize(16384, 0);
    logical.SetThumbnailLimitSize(131072);
    logical.SetLauncherLimitSize(launcher);
    logical.SetVideoTsLimitSize(videoTs);
    logical.SetTsSplitLimitSize(tsSplit);
    logical.SetReadMeHtmLimitSize(readMe);
}

// Borrows the manager's abort and continue events. The continue event is made active here so that
// the first wait in burn() returns at once; later it is inactive while another disc is awaited.
BurnThread::BurnThread(HdvDiscComposerMgr& manager, ILDvdStructManager& structure, ILPlanKeeper& project)
    : HdvDiscComposerJob(nullptr, manager.GetBurnIdleEvent()), m_manager(manager), m_project(project),
      m_data(structure), m_abort(manager.GetAbortEvent()), m_continue(manager.GetContinueEvent()) {
    m_continue.SetEventActive();
}

// Last release of the drive. Writing unlocks it only between discs, so after the final disc, a
// failure or an abort it is this destructor that gives it back. After UnlockAndEject the two calls
// are simply repeated.
BurnThread::~BurnThread() {
    const auto drive = static_cast<int>(LWritingSetting::GetDriveLetter());
    m_manager.GetBurnerKeeper().UnlockDrive(drive);
    m_manager.GetBurnerKeeper().ReleaseExclusiveAccess(drive);
}

// The callers here hold the burn lock while they call this; the mutex is recursive, so the same
// thread may take it again.
void BurnThread::notify() {
    m_manager.NotifyBurnResult();
}

// Records a failure and stops the burn by activating the abort event. It does not notify: the
// caller or the end of burn() does.
void BurnThread::Fail(int32_t code) {
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    // The first cause wins. If a step has already failed or the user has aborted, a later code is
    // dropped; for example, kCopyFailed after a failed conversion does not replace the code given
    // earlier.
    if (m_abort.IsActive()) {
        return;
    }
    // Lets the end of burn() tell a failure from a plain abort, as both leave the abort event
    // active.
    m_failed = true;
    m_abort.SetEventActive();
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    record.SetResult(COMMAND_RESULT_FAILED);
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
    record.SetError(static_cast<ERROR_CODE>(code));
}

// Clears the previous disc's time estimates together with the record, under one lock, so that no
// progress is calculated for the new disc from old estimates.
void BurnThread::ResetDiscResult() {
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    m_progress.thumbnailEstimate = 0;
    m_progress.conversionEstimate = 0;
    m_progress.otherFilesEstimate = 0;
    m_progress.writingEstimate = 0;
    m_progress.estimateSum = 0;
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    record.SetProgress(0);
    record.SetResult(COMMAND_RESULT_PROGRESS);
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
    record.SetError(ERROR_CODE{});
    notify();
}

// Wraps burn() so that no exception leaves the thread and the record always finishes as completed,
// failed or aborted.
void BurnThread::run() {
    // Set when this method itself changes the outcome, which then still has to be announced.
    bool unreported = false;
    try {
        burn();
    } catch (const std::exception& error) {
        LFILE_LOG(u"HdvDiscComposer::Burn stopped by an exception (%s)\n", error.what());
        // Has no effect if the abort event is already active. The record may then still say
        // progress, and the check below turns it into a failure.
        Fail(kCopyFailed);
        unreported = true;
    }
    // Whatever way the burn ended, its watchers see an end: a record still in progress becomes a
    // failure (with the code the steps gave, if any).
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    const LCommandResultId result = record.GetResult();
    if (result != COMMAND_RESULT_COMPLETED && result != COMMAND_RESULT_FAILED &&
        result != COMMAND_RESULT_ABORTED) {
        LFILE_LOG(u"HdvDiscComposer::Burn ended without a result; reported as failed\n");
        record.SetResult(COMMAND_RESULT_FAILED);
        record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
        // Keeps an error code that a step has already stored; the fallback fills in only an empty
        // one.
        if (record.GetError() == ERROR_CODE{}) {
            record.SetError(static_cast<ERROR_CODE>(kCopyFailed));
        }
        unreported = true;
    }
    if (unreported) {
        notify();
    }
}

// Collects the clips once, then handles one disc per round: wait for the continue event, check the
// medium, lock the drive, write. The loop ends when the record says completed, when the abort
// event is active, or when Writing returns false.
void BurnThread::burn() {
    {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        m_manager.GetBurnResult().SetResult(COMMAND_RESULT_STARTED);
        notify();
    }
    const auto drive = static_cast<uint32_t>(LWritingSetting::GetDriveLetter());
    LogDriveInfo(m_manager.GetBurnerKeeper(), drive);
    BurnDiscClipInfoList* project = m_data.CollectDiscClips(m_abort);
    if (!m_abort.IsActive()) {
        uint64_t total = 0;
        if (project != nullptr) {
            // The size is taken from a merged copy, where pieces of one file are joined, so that
            // shared material is not counted twice. This total is what the written bytes are later
            // compared with to decide whether another disc is needed.
            BurnDiscClipInfoList merged;
            if (BurnDiscRelocateFilter().Merge(merged, *project)) {
                total = BurnDiscClipInfoListManipulator(&merged).GetTotalSpanSize();
            }
        }
        // Also reached when no list was made or the merge failed, since the total then stays 0.
        if (total == 0) {
            Fail(kNothingToWrite);
            // Fail changes the record without announcing it, and this return skips the
            // notification at the end.
            const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
            notify();
            return;
        }
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        m_manager.GetBurnResult().SetTotalSize(total);
        m_data.GetProgressInfo().SetProjectSize(total);
    }

    uint32_t written = 0;
    uint32_t lockFailures = 0;
    // Each "continue" below returns to the two checks at the top, so a step can end the burn
    // simply by calling Fail.
    for (;;) {
        {
            const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
            if (m_manager.GetBurnResult().GetResult() == COMMAND_RESULT_COMPLETED) {
                break;
            }
        }
        if (m_abort.IsActive()) {
            break;
        }
        // Blocks while a new disc is awaited. It watches this event alone, which is why the abort
        // event is checked again right after it.
        m_continue.Wait();
        if (m_abort.IsActive()) {
            continue;
        }
        uint64_t capacity = 0;
        bool dvdVideoAllowed = false;
        // On false, IsWritable has either made the continue event inactive, so the next round
        // waits for another disc, or called Fail, so the next round leaves the loop.
        if (!IsWritable(drive, capacity, dvdVideoAllowed)) {
            continue;
        }
        if (!LockDrive(drive)) {
            // The lock is tried again after a pause; a drive that stays locked ends the burn.
            if (++lockFailures >= GetBurnWaits().lockTries.load()) {
                Fail(m_lockError);
            } else {
                // Waiting on the abort event instead of sleeping lets an abort cut the pause
                // short.
                m_abort.WaitByTimeout(GetBurnWaits().lockRetry.load());
            }
            continue;
        }
        // Only failures in a row count towards the limit.
        lockFailures = 0;
        if (!Writing(drive, capacity, dvdVideoAllowed)) {
            LFILE_LOG(u"******************************\n");
            LFILE_LOG(u"**** aborted Burning      ****\n");
            LFILE_LOG(u"******************************\n");
            break;
        }
        ++written;
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        // The disc index counts from 0 and the media index from 1: after the first disc they
        // become 1 and 2. Writing reads the disc index at its start, so it must be advanced before
        // the next round.
        m_data.GetProgressInfo().SetDiscIndex(written);
        m_manager.GetBurnResult().SetMediaIndex(static_cast<int32_t>(written + 1));
    }
    if (m_abort.IsActive()) {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        // A failure keeps the result and code that Fail stored; only an abort without a failure is
        // reported as aborted. The notification covers both.
        if (!m_failed) {
            m_manager.GetBurnResult().SetResult(COMMAND_RESULT_ABORTED);
            m_manager.GetBurnResult().SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
        }
        notify();
    }
}

// Creates everything on the disc besides the video. A step that fails is logged and earns no
// progress, but the remaining steps still run and the method returns true; only an active abort
// event skips steps.
bool BurnThread::writeOtherFiles(uint32_t n, uint64_t written, uint64_t discBytes, uint64_t project,
                                 bool dvdVideoAllowed) {
    BurnEstimateRealInfo& real = m_data.GetRealInfo();
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    // Takes the lock for the status change alone, so watchers can read the record while a long
    // copy runs.
    const auto setStatus = [&](HdvDiscComposerStatus status) {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        record.SetStatus(status);
    };
    uint32_t k = 0;
    // Runs one action, logs it and adds its shares to the progress. The log line has to hold one
    // number and one text placeholder, in that order, for the time and the outcome.
    const auto step = [&](const char16_t* line, const auto& action, uint32_t shares = 1) {
        if (m_abort.IsActive()) {
            return;
        }
        const auto start = Clock::now();
        const bool succeeded = action();
        LFILE_LOG(line, elapsedMs(start), outcome(succeeded));
        if (succeeded && !m_abort.IsActive()) {
            k += shares;
            // Progress is counted in elevenths. A first disc with DVD-Video folders has five steps
            // before them, 2 shares for the folders, one for the project file, two for the
            // first-disc copies and one for the autorun file: 5 + 2 + 1 + 2 + 1 = 11. Other discs
            // have fewer steps and stop below the full value.
            AccountProgress(STAGE_OTHER_FILES, k * kStageComplete / 11, true);
        }
    };
    const auto started = Clock::now();
    step(u"\t$$$$           DiscInfoCreator::Serialize call = %10u ms %-12s  $$$$\n", [&] {
        // The last argument is true while this disc does not complete the project: with 4000 bytes
        // written, 4000 on this disc and a project of 9000, 8000 < 9000 gives true.
        return DiscInfoCreator(m_data).Serialize(real.GetDiscInfoIniPath(), n, written + discBytes < project);
    });
    step(u"\t$$$$              HTMLCreator::OutputHTML call = %10u ms %-12s  $$$$\n", [&] {
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_HTML);
        return HTMLCreator(m_data).OutputHTML(real.GetIndexHtmPath(), n, LString());
    });
    step(u"\t$$$$               NlPLCreator::Serialize call = %10u ms %-12s  $$$$\n", [&] {
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_PLAYLISTS);
        return NlPLCreator(m_data).Serialize(real.GetPlayListNlplPath(), n);
    });
    step(u"\t$$$$                WPLCreator::Serialize call = %10u ms %-12s  $$$$\n", [&] {
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_PLAYLISTS);
        return WPLCreator(m_data).Serialize(real.GetPlayListWplPath(), n);
    });
    step(u"\t$$$$                     ./HdvDiscStarter.exe copy = %10u ms %-12s  $$$$\n", [&] {
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_ETC);
        const LString source = real.GetLauncherSourcePath();
        // A missing source makes the step fail, which is only logged; the disc is written without
        // the file.
        return exists(source) && copyFile(source, real.GetLauncherPath());
    });
    LHdDiscSettings settings;
    // Needs both a medium that allows DVD-Video and the user's setting.
    if (dvdVideoAllowed && settings.IsWrittingVIDEO_TS()) {
        step(
            u"\t$$$$                          ./AUDIO_TS/ copy = %10u ms %-12s  $$$$\n",
            [&] {
                setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_VIDEO_TS);
                // The audio folder is created empty, as nothing is copied into it. The step is
                // judged by both folders being present at the end and counts two shares.
                Os::CreateFolders(real.GetAudioTsPath().Text());
                const LString source = real.GetVideoTsSourcePath();
                if (exists(source)) {
                    copyTree(source, real.GetVideoTsPath());
                }
                return exists(real.GetAudioTsPath()) && exists(real.GetVideoTsPath());
            },
            2);
    }
    step(u"\t$$$$     RlqProjectSaveWrapper::Serialize call = %10u ms %-12s  $$$$\n", [&] {
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_PLAYLISTS);
        return RlqProjectSaveWrapper(m_project, m_data, m_abort).Serialize(real.GetProjectFilePath(),
                                                                           static_cast<int32_t>(n));
    });
    // These two copies go onto the first disc only.
    if (n == 0) {
        step(u"\t$$$$                           ./TsSplit/ copy = %10u ms %-12s  $$$$\n", [&] {
            setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_ETC);
            const LString source = real.GetTsSplitSourcePath();
            return exists(source) && copyTree(source, real.GetTsSplitPath());
        });
        step(u"\t$$$$                         ./ReadMe.txt copy = %10u ms %-12s  $$$$\n", [&] {
            const LString source = real.GetReadMeSourcePath();
            return exists(source) && copyFile(source, real.GetReadMeHtmPath());
        });
    }
    // Written after the other files and outside the step helper, so its share is added as k + 1:
    // on a full first disc k is 10 here and the stage reaches 11 of 11.
    if (!m_abort.IsActive()) {
        const auto start = Clock::now();
        setStatus(HDV_DISC_COMPOSER_STATUS_CREATING_ETC);
        const bool succeeded = AutoRunInfCreator().Serialize(real.GetAutoRunInfPath());
        LFILE_LOG(u"\t$$$$         AutoRunInfCreator::Serialize call = %10u ms %-12s  $$$$\n", elapsedMs(start),
                  outcome(succeeded));
        if (succeeded && !m_abort.IsActive()) {
            AccountProgress(STAGE_OTHER_FILES, (k + 1) * kStageComplete / 11, true);
        }
    }
    LFILE_LOG(u"\t$$$$                  other files (total) call = %10u ms %-12s  $$$$\n", elapsedMs(started),
              u"(Complete)");
    return true;
}

// Makes one disc: estimate, thumbnails, video, other files, burn, then the decision between
// finished and next disc. Each stage is skipped once the abort event is active, so a Fail in any
// of them falls through to the removal of the image folder. Returns true only for a disc that was
// burned without an abort.
bool BurnThread::Writing(uint32_t drive, uint64_t capacity, bool dvdVideoAllowed) {
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    BurnEstimateProgressInfo& progress = m_data.GetProgressInfo();
    BurnEstimateRealInfo& real = m_data.GetRealInfo();
    BurnEstimateLogicalInfo& logical = m_data.GetLogicalInfo();
    const uint32_t n = progress.GetDiscIndex();

    ResetDiscResult();
    {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        record.SetStatus(static_cast<HdvDiscComposerStatus>(0));
    }
    const LString image = real.GetImageFolderPath();
    if (!m_abort.IsActive()) {
        // Whatever an earlier disc or run left in the image folder would otherwise be burned onto
        // this disc as well.
        removeTree(image);
        Os::CreateFolders(image.Text());
    }
    uint64_t project = 0;
    uint64_t written = 0;
    {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        // The capacity has to be in place before the clips are estimated, since it limits what
        // this disc can take.
        progress.SetCapacity(capacity);
        project = progress.GetProjectSize();
        written = progress.GetWrittenSize();
    }
    if (!m_abort.IsActive()) {
        SetDiscLimits(m_data);
    }
    AccountProgress(STAGE_READY, 0, true);

    BurnDiscClipInfoList* estimated = nullptr;
    BurnDiscClipInfoList* relocated = nullptr;
    if (!m_abort.IsActive()) {
        auto start = Clock::now();
        estimated = m_data.GetEstimatedDiscClipInfo(n);
        LFILE_LOG(u"\t$$$$         GetEstimatedDiscClipInfo(%2u) call = %10u ms %-12s  $$$$\n", n, elapsedMs(start),
                  outcome(estimated != nullptr));
        start = Clock::now();
        // Works on the estimated list made just before and gives null without it, so the order of
        // the two requests matters.
        relocated = m_data.GetRelocatedDiscClipInfo(n);
        LFILE_LOG(u"\t$$$$         GetRelocatedDiscClipInfo(%2u) call = %10u ms %-12s  $$$$\n", n, elapsedMs(start),
                  outcome(relocated != nullptr));
        if (estimated == nullptr || relocated == nullptr) {
            // Not even a piece of a clip fits the medium next to the disc's other files.
            Fail(kNothingFits);
        }
    }
    if (estimated != nullptr && relocated != nullptr) {
        // Thumbnails are counted per estimated clip, playlist entries per merged clip. Both counts
        // must be set before the statistics below are built from these limits.
        logical.SetThumbnailCount(static_cast<int32_t>(estimated->GetSize()));
        logical.SetPlayListEntryCount(static_cast<int32_t>(relocated->GetSize()));
    }
    uint64_t rawBytes = 0;
    BurnDiscReports reports(m_data, n, dvdVideoAllowed);
    if (!m_abort.IsActive()) {
        // A missing list has led to Fail above, so the dereference relies on the abort event being
        // active in that case.
        const BurnDiscClipInfoListStatistics statistics(&logical, *estimated);
        rawBytes = statistics.GetRawSize();
        reports.WriteCapacityReport(statistics);
        ILBurnerKeeper& keeper = m_manager.GetBurnerKeeper();
        // The burner keeper supplies the drive's write time for a number of bytes; the other times
        // are worked out from the limits and the bytes to copy and convert.
        const BurnEstimateTimeInfo times(
            [&keeper, drive](uint64_t bytes) { return keeper.EstimateWriteTime(static_cast<int>(drive), bytes); }, n,
            logical, statistics.GetCopyingSize(), statistics.GetConvertingEstimateSize());
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        record.SetStatus(HDV_DISC_COMPOSER_STATUS_CONVERTING);
        record.SetResult(COMMAND_RESULT_PROGRESS);
        record.SetProgress(0);
        record.SetMediaIndex(static_cast<int32_t>(n + 1));
        uint32_t mediaMax = progress.GetDiscCount();
        // If this would be the last disc by the current count but the bytes still fall short of
        // the project, one more is announced. With n = 0, a count of 1, 4000 raw bytes and a
        // project of 9000, 0 + 4000 + 10 < 9000 raises the maximum to 2.
        if (n + 1 == mediaMax && written + rawBytes + kSlackBytes < project) {
            ++mediaMax;
        }
        record.SetMediaMax(static_cast<int32_t>(mediaMax));
        record.SetClipSize(rawBytes);
        // Multiplies before dividing, because integer division would otherwise give 0: 4000 of
        // 9000 gives 44 percent. An empty project is kept away from the division.
        record.SetTotalProgress(project != 0 ? static_cast<uint32_t>(written * 100 / project) : 0);
        m_progress.thumbnailEstimate = times.GetThumbnailTime();
        m_progress.conversionEstimate = times.GetConversionTime();
        m_progress.otherFilesEstimate = times.GetOtherFilesTime();
        m_progress.writingEstimate = times.GetWritingTime();
        m_progress.estimateSum = times.GetTotalTime();
        reports.WriteTimeReport(statistics, times);
        record.SetRemainingBurnTime(static_cast<uint32_t>(m_progress.estimateSum / 1000));
        notify();
    }
    uint32_t thumbnailMs = 0;
    if (!m_abort.IsActive()) {
        const auto start = Clock::now();
        // A null result is only logged and the disc goes on, with pages that have no pictures. The
        // thumbnails fit within 320 x 180.
        const BurnDiscThumbnailInfoList* thumbnails =
            m_data.GetCreatedThumbnailInfo(*this, real.GetHtmlDataPath(), n, 320, 180);
        thumbnailMs = elapsedMs(start);
        LFILE_LOG(u"\t$$$$          GetCreatedThumbnailInfo(%2u) call = %10u ms %-12s  $$$$\n", n, thumbnailMs,
                  outcome(thumbnails != nullptr));
    }
    const BurnDiscClipInfoList* converted = nullptr;
    uint32_t convertMs = 0;
    if (!m_abort.IsActive()) {
        // The file copier places its files in this folder, so it must exist before the conversion
        // starts.
        Os::CreateFolders(real.GetVideoFolderPath().Text());
        const auto start = Clock::now();
        converted = m_data.GetConvertedDiscClipInfo(*this, n, real.GetVideoFolderPath());
        convertMs = elapsedMs(start);
        LFILE_LOG(u"\t$$$$         GetConvertedDiscClipInfo(%2u) call = %10u ms %-12s  $$$$\n", n, convertMs,
                  outcome(converted != nullptr));
        if (converted == nullptr) {
            // A disc without its video is never written; the copier has given its own code.
            Fail(kCopyFailed);
        }
    }
    // Stays 0 without a converted list or after an abort, which also skips the other files.
    // Otherwise it is the raw clip size from the estimate, not the size of the files in the image
    // folder.
    const uint64_t discBytes = converted != nullptr && !m_abort.IsActive() ? rawBytes : 0;
    uint32_t otherMs = 0;
    if (discBytes != 0 && !m_abort.IsActive()) {
        const auto start = Clock::now();
        writeOtherFiles(n, written, discBytes, project, dvdVideoAllowed);
        otherMs = elapsedMs(start);
        reports.WriteCompletionReports(converted);
    }
    bool result = false;
    bool burned = false;
    uint32_t burnMs = 0;
    if (!m_abort.IsActive()) {
        // The writer gets the continue event too, so it works with the same event that burn()
        // waits on.
        DiscImageWriter writer(*this, m_manager, m_continue);
        LFILE_LOG(u"HdvDiscComposer::Writing Start\n");
        const auto start = Clock::now();
        burned = writer.Burn(drive, image, m_data.GetDiscTitle());
        burnMs = elapsedMs(start);
        LFILE_LOG(u"\t$$$$            DiscImageWriter::Burn(%2u) call = %10u ms %-12s  $$$$\n", n, burnMs,
                  outcome(burned));
        // Sets the measured times of the four stages against the estimates made before the work
        // began.
        reports.WriteToleranceReport(thumbnailMs, convertMs, otherMs, burnMs, m_progress);
    }
    if (!m_abort.IsActive() && burned) {
        const uint64_t total = written + discBytes;
        AccountProgress(STAGE_WRITING, kStageComplete, true);
        {
            const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
            record.SetClipSize(0);
            record.SetTotalDoneSize(total);
            progress.SetWrittenSize(total);
        }
        result = true;
        // The values are unsigned: for a project below 10 bytes the subtraction wraps to a huge
        // number and the first test fails, so the second one finishes the burn. For a project of
        // 9000, 8990 written bytes are enough.
        if (total >= project - kSlackBytes || project < kSlackBytes) {
            {
                const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
                record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
                // This result is what makes the loop in burn() stop before asking for another
                // disc.
                record.SetResult(COMMAND_RESULT_COMPLETED);
                record.SetError(ERROR_CODE{});
            }
            AccountProgress(STAGE_FINISH, kStageComplete, true);
        } else {
            // More discs are needed, so the drive is released and opened for the user to change
            // the medium.
            UnlockAndEject(drive);
            {
                const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
                record.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
                record.SetResult(COMMAND_RESULT_PROGRESS);
                record.SetError(ERROR_CODE{});
                // Makes the next round of burn() block until the event is activated again.
                m_continue.SetEventInActive();
            }
            AccountProgress(STAGE_NEXT, kStageComplete, true);
        }
    }
    // Reached after success, failure and abort alike, so the image of one disc does not keep its
    // space while the next is awaited.
    removeTree(image);
    return result;
}

// Tells whether the inserted disc belongs to this very distribution, by comparing the identifier
// in its DiscInfo.ini with the current one. Any obstacle, such as no drive root, no such file or
// an unreadable one, gives false, and the disc is then handled as some other used medium.
bool BurnThread::IsSameSession(uint32_t drive) {
    const std::optional<LString> letter = DriveLetterName(drive);
    if (!letter) {
        return false;
    }
    std::u16string root;
    if (!Os::GetDriveRoot(letter->Text()[0], root)) {
        return false;
    }
    const LString path(root + u"/DiscInfo.ini");
    if (!exists(path)) {
        return false;
    }
    LHdDiscInfoAccess info;
    if (!info.ReadDiscInfo(path)) {
        return false;
    }
    const GUID& read = info.GetProjectGUID();
    const GUID& ours = m_data.GetDistributionId().GetGuid();
    // A GUID is 16 bytes without padding, so comparing the raw memory is exact.
    return std::memcmp(&read, &ours, sizeof read) == 0;
}

// Checks the inserted medium and prepares the record. On false the burn is either waiting for the
// user (refuse) or finished (Fail); on true an earlier refusal has been cleared from the record.
bool BurnThread::IsWritable(uint32_t drive, uint64_t& capacity, bool& dvdVideoAllowed) {
    DvdChecker checker(m_manager.GetBurnerKeeper());
    checker.SetDriveLetterIndex(drive);
    int32_t mediaType = LMediaInfo::MEDIA_TYPE_UNKNOWN;
    const int32_t code = checker.CheckDeviceMediaState(capacity, mediaType, dvdVideoAllowed);
    const int divisor = LHdDiscSettings().GetVirtualInsertedMediaCapacityTimesForDebug();
    // A debug setting that makes a disc look smaller, so that a small project spans several discs:
    // a value of 4 leaves a quarter of the capacity. 0 turns it off and must not reach the
    // division.
    if (divisor != 0) {
        capacity = capacity / static_cast<uint64_t>(static_cast<int64_t>(divisor));
    }
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        record.SetInsertedMediaCapacity(capacity);
    }
    // Asks for another disc or a decision without ending the burn: the result stays at progress,
    // and the inactive continue event blocks the next round of burn(). Returns false so that a
    // caller can return it directly.
    const auto refuse = [&](int32_t error) {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        record.SetResult(COMMAND_RESULT_PROGRESS);
        record.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
        record.SetError(static_cast<ERROR_CODE>(error));
        m_continue.SetEventInActive();
        notify();
        return false;
    };
    switch (code) {
    case 0:
        break;
    case kUsedMedium:
        LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() insertedMediaError(%d) please change media and restart\n",
                  code);
        // A disc of this same distribution is probably one that was just written and left in the
        // drive, so it is ejected and has its own code.
        if (IsSameSession(drive)) {
            LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() SameSessionID\n");
            if (!m_manager.IsOverwriteAllowed()) {
                UnlockAndEject(drive);
                return refuse(kSameSession);
            }
            LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() SameSessionID But Continue\n");
        } else {
            LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() FileExists\n");
            if (!m_manager.IsOverwriteAllowed()) {
                // Unlike the case above, the disc stays in the drive, as the user may still allow
                // overwriting it. DVD-RAM is reported with its own code.
                return refuse(mediaType == LMediaInfo::MEDIA_TYPE_DVDRAM ? kUsedDvdRam : kUsedMedium);
            }
            LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() FileExists But Continue\n");
        }
        // The permission covers one disc; without this the next used disc would be overwritten
        // without a question.
        m_manager.ClearOverwriteAllowed();
        break;
    // For these codes a different medium can still help, so the disc is ejected and the burn
    // waits.
    case 330003:
    case 330009:
    case 330010:
    case 330015:
        LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() insertedMediaError(%d) please change media and restart\n",
                  code);
        UnlockAndEject(drive);
        return refuse(code);
    // Any other code ends the whole burn instead of waiting for a new disc.
    default:
        LFILE_LOG(u"HdvDiscComposer/BurnThread::IsWritable() Media Error(%d)\n", code);
        Fail(code);
        return false;
    }
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    // Also undoes the failed result that LockDrive stores before burn() tries again.
    record.SetResult(COMMAND_RESULT_PROGRESS);
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
    record.SetError(ERROR_CODE{});
    m_continue.SetEventActive();
    return true;
}

// Takes exclusive access first, then the lock. On failure nothing stays held, so the next try
// starts from the same state.
bool BurnThread::LockDrive(uint32_t drive) {
    ILBurnerKeeper& keeper = m_manager.GetBurnerKeeper();
    const auto letter = static_cast<int>(drive);
    int code = keeper.TakeExclusiveAccess(letter);
    if (code == 0) {
        code = keeper.LockDrive(letter);
        if (code == 0) {
            return true;
        }
        // The access was granted but the lock was not, so it has to be given back here.
        keeper.ReleaseExclusiveAccess(letter);
    }
    // Kept for burn(), which passes it to Fail once the tries are used up.
    m_lockError = code;
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    // Visible to watchers even while burn() is going to retry; the abort event is not touched, so
    // this alone does not end the burn.
    record.SetResult(COMMAND_RESULT_FAILED);
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
    record.SetError(static_cast<ERROR_CODE>(code));
    notify();
    return false;
}

// Undoes LockDrive in reverse order and ejects last, since a locked drive may refuse to open. It
// is also called before this round has locked the drive. The results of the three calls are not
// looked at.
bool BurnThread::UnlockAndEject(uint32_t drive) {
    ILBurnerKeeper& keeper = m_manager.GetBurnerKeeper();
    const auto letter = static_cast<int>(drive);
    keeper.UnlockDrive(letter);
    keeper.ReleaseExclusiveAccess(letter);
    keeper.Eject(letter);
    return true;
}

} // namespace Velmora
