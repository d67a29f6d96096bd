// BurnThread::AccountProgress: stage remainders, disc and total percentages, remaining times, trace.
#include "BurnThread.h"

#include "CoreKit/Log.h"
#include "os/Clock.h"

#include <algorithm>
#include <mutex>

namespace Velmora {

namespace {

// The labels are indexed by stage value, so they must keep the order of BurnStage. An unknown
// stage gives null, and the caller prints its number instead.
const char16_t* stageLabel(uint32_t stage) {
    static const char16_t* const labels[] = {u"STAGE_READY",      u"STAGE_THUMBNAIL",  u"STAGE_CONVERT",
                                             u"STAGE_OTHER_FILES", u"STAGE_FORMATTING", u"STAGE_WRITING",
                                             u"STAGE_NEXT",        u"STAGE_FINISH"};
    return stage < 8 ? labels[stage] : nullptr;
}

// t x 100000 / value - t, or `otherwise` for a value of 0.
uint64_t stageRemainder(uint64_t elapsed, uint32_t value, uint64_t otherwise) {
    if (value == 0) {
        return otherwise;
    }
    // If 10000 ms brought the stage to 25000, the whole stage is put at 40000 ms and 30000 remain.
    // A value above 100000 would make the whole shorter than the elapsed time, so the result is
    // held at 0.
    const uint64_t whole = elapsed * kStageComplete / value;
    return whole > elapsed ? whole - elapsed : 0;
}

} // namespace

// Only stores the figure under the burn lock; the next AccountProgress call for formatting or
// writing uses it.
void BurnThread::SetWriterRemainTime(uint32_t milliseconds) {
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    m_progress.writerRemain = milliseconds;
}

// Holds the burn lock throughout, because it updates the progress block and the result record
// together. S is the time left in the stage and R the time left on the disc. Returns true when an
// abort is active, in which case the record is not updated.
bool BurnThread::AccountProgress(uint32_t stage, uint32_t value, bool notifyNow) {
    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
    BurnProgressBlock& b = m_progress;
    LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
    const BurnEstimateProgressInfo& info = m_data.GetProgressInfo();
    const uint32_t now = Os::GetTickCount();
    // Cutting the difference to 32 bits keeps it right when the tick counter wraps: from
    // 4294967000 to 200 is 496 ms.
    uint64_t t = static_cast<uint32_t>(now - b.stageStart);
    uint64_t S = 0;
    uint64_t R = 0;
    switch (stage) {
    case STAGE_READY:
        LFILE_LOG(u"\t[STAGE                      stage remain  ]    writed        convert       progress     /"
                  u"                 Total     /                  Disc\n");
        // Each disc must begin with this stage: it clears the measured times and high marks and
        // starts the clocks. The four estimates are read here, so they must be set beforehand.
        b.highestDisc = 0;
        b.highestTotal = 0;
        b.projectBytes = info.GetProjectSize();
        b.thumbnailTime = b.conversionTime = b.otherFilesTime = b.writingTime = 0;
        b.discMeasuredTotal = 0;
        b.writerRemain = 0;
        t = 0;
        R = b.thumbnailEstimate + b.conversionEstimate + b.otherFilesEstimate + b.writingEstimate;
        b.stageStart = b.discStart = now;
        // Later discs keep this start, because the remaining time of the whole burn is projected
        // from it.
        if (info.GetDiscIndex() == 0) {
            b.firstDiscStart = now;
        }
        break;
    case STAGE_THUMBNAIL:
        S = stageRemainder(t, value, 0);
        R = b.conversionEstimate + b.otherFilesEstimate + b.writingEstimate + S;
        break;
    case STAGE_CONVERT:
        S = stageRemainder(t, value, b.conversionEstimate);
        R = b.otherFilesEstimate + b.writingEstimate + S;
        break;
    case STAGE_OTHER_FILES:
        S = stageRemainder(t, value, b.otherFilesEstimate);
        R = b.writingEstimate + S;
        break;
    case STAGE_FORMATTING:
    case STAGE_WRITING:
        S = b.writerRemain;
        R = S;
        break;
    case STAGE_NEXT:
    case STAGE_FINISH:
        // R stays 0 here, so the disc percentage below comes out full once any time has passed.
        b.discMeasuredTotal += static_cast<uint32_t>(b.thumbnailTime + b.conversionTime + b.otherFilesTime +
                                                     b.writingTime);
        t = 0;
        break;
    default:
        break;
    }
    // The table follows the stage order, and formatting and writing share one slot. Restarting the
    // stage clock here lets the next stage measure from its own start; only the exact value 100000
    // does this.
    if (stage >= STAGE_THUMBNAIL && stage <= STAGE_WRITING && value == kStageComplete) {
        uint64_t* const measured[] = {&b.thumbnailTime, &b.conversionTime, &b.otherFilesTime, &b.writingTime,
                                      &b.writingTime};
        *measured[stage - STAGE_THUMBNAIL] = t;
        b.stageStart = now;
    }
    const uint64_t discElapsed = static_cast<uint32_t>(now - b.discStart);
    // With 10000 ms elapsed and 30000 remaining the disc stands at 25000, or 25 percent.
    uint64_t disc = R + discElapsed != 0 ? discElapsed * kStageComplete / (R + discElapsed) : 0;
    uint64_t total = 0;
    if (b.projectBytes != 0 && record.GetTotalSize() != 0) {
        // This disc's share is weighted by its clip size and added to the finished bytes: half of
        // 4 GB plus 4 GB done, out of 10 GB, gives 60000.
        total = (disc * record.GetClipSize() + record.GetTotalDoneSize() * kStageComplete) / record.GetTotalSize();
    }
    total = std::min<uint64_t>(total, kStageComplete);
    uint64_t totalRemain = R;
    // Before the last disc, R covers only the current one, so the pace since the first disc is
    // projected: 20000 after 60000 ms leaves 240000 ms. The result is never less than R.
    if (info.GetDiscIndex() + 1 != static_cast<uint32_t>(record.GetMediaMax())) {
        const uint64_t all = static_cast<uint32_t>(now - b.firstDiscStart);
        totalRemain = total != 0 ? all * kStageComplete / total - all : 0;
        totalRemain = std::max(totalRemain, R);
    }
    bool traced = false;
    // Limits traces to about one a second. When a new stage resets t below the last mark, the
    // unsigned difference wraps to a large number and a line is written at once.
    if (static_cast<uint32_t>(t - b.lastTraceMark) > 1000) {
        const char16_t* label = stageLabel(stage);
        LString number;
        if (label == nullptr) {
            number.Format(u"%u", stage);
            // The label points into this string, which is why it is declared outside the branch
            // and lives until the log call.
            label = number.GetString();
        }
        LFILE_LOG(u"\t[%-16s(%3.3lf%%) %10I64u(ms)]%10u(ms) %10I64u(ms) %10u(ms) / (%3.3lf%%) %10lu(ms) / (%3.3lf%%) "
                  u"%10lu(ms)\n",
                  label, value / 1000.0, S, b.discMeasuredTotal, b.conversionTime, static_cast<uint32_t>(t),
                  total / 1000.0, static_cast<uint32_t>(totalRemain), disc / 1000.0, static_cast<uint32_t>(R));
        b.lastTraceMark = static_cast<uint32_t>(t);
        traced = true;
    }
    if (m_abort.IsActive()) {
        return true;
    }
    // Estimates can get worse, so the highest values so far are kept and the shown percentages do
    // not fall back within a disc.
    disc = std::max<uint64_t>(disc, b.highestDisc);
    total = std::max<uint64_t>(total, b.highestTotal);
    b.highestDisc = static_cast<uint32_t>(disc);
    b.highestTotal = static_cast<uint32_t>(total);
    // Thousandths of a percent become whole percents and milliseconds become seconds, both rounded
    // down.
    record.SetTotalProgress(static_cast<uint32_t>(total / 1000));
    record.SetTotalRemainTime(static_cast<uint32_t>(totalRemain / 1000));
    record.SetProgress(static_cast<uint32_t>(disc / 1000));
    record.SetRemainingBurnTime(static_cast<uint32_t>(R / 1000));
    if (notifyNow || traced) {
        notify();
    }
    return false;
}

} // namespace Velmora
