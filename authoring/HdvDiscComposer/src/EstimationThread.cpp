// EstimationThread: the project's size, its disc count and the expected time, before a burn.
#include "BurnDiscClipInfoManipulator.h"
#include "BurnDiscFilters.h"
#include "BurnReports.h"
#include "BurnThread.h"
#include "DvdChecker.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/Log.h"
#include "Utility/LWritingSetting.h"

#include <chrono>

namespace Velmora {

// Makes one size and time estimate on a worker thread and publishes it through the manager's
// estimation record, which is filled in place and announced at the start, once more when figures
// exist, and at the end. Mode 0 measures the project, then the medium, then one disc of the
// project; another mode only looks up the medium's capacity. Each stage needs the result of the
// stage before and a quiet abort event, so missing data skips the later stages but still leads to
// the closing notification.
EstimationThread::EstimationThread(HdvDiscComposerMgr& manager, ILDvdStructManager& structure, uint64_t mode)
    : HdvDiscComposerJob(nullptr, manager.GetEstimationIdleEvent()), m_manager(manager), m_mode(mode),
      m_abort(manager.GetAbortEvent()), m_data(structure) {}

EstimationThread::~EstimationThread() = default;

void EstimationThread::run() {
    LHdvDiscComposerEstCommandResult& record = m_manager.GetEstimationResult();
    record.SetResult(COMMAND_RESULT_STARTED);
    m_manager.NotifyEstimationResult();
    const auto drive = static_cast<uint32_t>(LWritingSetting::GetDriveLetter());
    LogDriveInfo(m_manager.GetBurnerKeeper(), drive);

    // A non-zero mode needs no project, so it counts as known here and the capacity lookup runs on
    // its own.
    bool projectKnown = m_mode != 0;
    if (m_mode == 0) {
        const BurnDiscClipInfoList* project = m_data.CollectDiscClips(m_abort);
        if (!m_abort.IsActive() && project != nullptr) {
            BurnDiscClipInfoList merged;
            uint64_t total = 0;
            if (BurnDiscRelocateFilter().Merge(merged, *project)) {
                total = BurnDiscClipInfoListManipulator(&merged).GetTotalSpanSize();
            }
            // A failed merge and an empty project both leave 0, which keeps projectKnown false:
            // the run then ends as COMPLETED without a size, a capacity or a time.
            if (total != 0) {
                record.SetTotalSize(total);
                m_data.GetProgressInfo().SetProjectSize(total);
                projectKnown = true;
            }
        }
    }
    uint64_t capacity = 0;
    bool dvdVideoAllowed = false;
    if (projectKnown && !m_abort.IsActive()) {
        DvdChecker checker(m_manager.GetBurnerKeeper());
        checker.SetDriveLetterIndex(drive);
        int32_t type = 0;
        // A failed check or a capacity of 0 falls back to the default, so an estimate can be made
        // with no usable disc in the drive.
        if (checker.CheckDeviceMediaState(capacity, type, dvdVideoAllowed) != 0 || capacity == 0) {
            capacity = BurnEstimateProgressInfo::kDefaultCapacity;
        }
        record.SetInsertedMediaCapacity(capacity);
    }
    if (m_mode == 0 && projectKnown && !m_abort.IsActive()) {
        BurnEstimateProgressInfo& progress = m_data.GetProgressInfo();
        progress.SetCapacity(capacity);
        // Zero-based index of the disc being estimated; the record gets n + 1, so disc 0 is
        // reported as medium 1.
        const uint32_t n = progress.GetDiscIndex();
        SetDiscLimits(m_data);
        BurnEstimateLogicalInfo& logical = m_data.GetLogicalInfo();
        const BurnDiscClipInfoList* estimated = m_data.GetEstimatedDiscClipInfo(n);
        if (estimated != nullptr) {
            logical.SetThumbnailCount(static_cast<int32_t>(estimated->GetSize()));
        }
        if (!m_abort.IsActive() && estimated != nullptr) {
            const BurnDiscClipInfoListStatistics statistics(&logical, *estimated);
            const auto start = std::chrono::steady_clock::now();
            const BurnDiscClipInfoList* relocated = m_data.GetRelocatedDiscClipInfo(n);
            LFILE_LOG(u"\t$$$$         GetRelocatedDiscClipInfo(%2u) call = %10u ms %-12s  $$$$\n", n,
                      static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count()),
                      relocated != nullptr ? u"(Succeeded)" : u"(Failed)");
            // The relocated list only supplies this count. When it is missing, the failure is
            // logged and the time estimate goes on, because the statistics come from the estimated
            // list.
            if (relocated != nullptr) {
                logical.SetPlayListEntryCount(static_cast<int32_t>(relocated->GetSize()));
            }
            BurnDiscReports reports(m_data, n, dvdVideoAllowed);
            reports.WriteCapacityReport(statistics);
            ILBurnerKeeper& keeper = m_manager.GetBurnerKeeper();
            const BurnEstimateTimeInfo times(
                [&keeper, drive](uint64_t bytes) { return keeper.EstimateWriteTime(static_cast<int>(drive), bytes); },
                n, logical, statistics.GetCopyingSize(), statistics.GetConvertingEstimateSize());
            if (!m_abort.IsActive()) {
                record.SetResult(COMMAND_RESULT_PROGRESS);
                record.SetProgress(0);
                record.SetMediaIndex(static_cast<int32_t>(n + 1));
                uint32_t mediaMax = progress.GetDiscCount();
                // If this is the last planned disc but the bytes written before plus its raw size
                // stay below the project size, one more disc is announced. With n = 1, a count of
                // 2, 4 GB written, 4 GB on this disc and a project of 10 GB, 8 < 10 makes the
                // maximum 3.
                if (n + 1 == mediaMax && progress.GetWrittenSize() + statistics.GetRawSize() < progress.GetProjectSize()) {
                    ++mediaMax;
                }
                record.SetMediaMax(static_cast<int32_t>(mediaMax));
                reports.WriteTimeReport(statistics, times);
                record.SetRemainingBurnTime(static_cast<uint32_t>(times.GetTotalTime() / 1000));
                m_manager.NotifyEstimationResult();
            }
        }
    }
    // The abort event is read again, so an abort after the PROGRESS notification still ends as
    // ABORTED; the figures already set stay in the record.
    record.SetResult(m_abort.IsActive() ? COMMAND_RESULT_ABORTED : COMMAND_RESULT_COMPLETED);
    m_manager.NotifyEstimationResult();
}

} // namespace Velmora
