// DiscImageWriter: format and write through the drive manager, full-format retry, change of medium.
#include "DiscImageWriter.h"

#include "BurnJob.h"
#include "HdvDiscComposerMgr.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "Utility/LDiscVolumeId.h"

#include <mutex>

namespace Velmora {

namespace {

// Burns one image folder by starting a combined format and write, then waiting in short steps
// while the drive manager reports back through update. The two sides meet in a few atomics and the
// done event: update sets the outcome or asks for a retry, and the loop in Burn acts on it. Only
// Burn starts commands or waits for a new disc, so the callback threads never block on the user.
// The format mode also picks the kind of retry: 0 repeats on the same disc with a full format, 1
// asks for another disc first.
const char16_t* const kVolumeLabel = u"Reelcraft";
constexpr int32_t kMediumFull = 330008;
constexpr int32_t kFormatNotNeeded = 335000;
constexpr int32_t kChangeMedium = 120007;

} // namespace

DiscImageWriter::DiscImageWriter(BurnJob& job, HdvDiscComposerMgr& manager, LSignalEvent& continueEvent)
    : m_job(job), m_manager(manager), m_continue(continueEvent) {
    m_manager.GetBurnerKeeper().AddObserver(this);
}

// Registration hands out a raw pointer to this object, so it has to be withdrawn before the
// members go away.
DiscImageWriter::~DiscImageWriter() {
    m_manager.GetBurnerKeeper().RemoveObserver(this);
}

bool DiscImageWriter::start(uint32_t drive, const LString& folder) {
    const int code = m_manager.GetBurnerKeeper().StartFormatAndWrite(static_cast<int>(drive), m_formatMode.load(),
                                                                      LFolder(folder), m_volumeId,
                                                                      LString());
    if (code == 0) {
        return true;
    }
    // No result follows a refused start.
    LFILE_LOG(u"FormatAndBurnDvdData refused (%d)\n", code);
    m_job.Fail(code);
    return false;
}

bool DiscImageWriter::changeMedium(uint32_t drive) {
    m_job.UnlockAndEject(drive);
    {
        // The lock covers only the record and its notification. It is released before the wait
        // below, because update takes the same lock for its results.
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
        record.SetResult(COMMAND_RESULT_PROGRESS);
        record.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
        record.SetError(static_cast<ERROR_CODE>(kChangeMedium));
        // Reset before the request is seen, so that an early ContinueBurning is not lost.
        m_continue.SetEventInActive();
        m_manager.NotifyBurnResult();
    }
    while (!m_job.IsAbortRequested()) {
        m_continue.Wait();
        // The abort flag is read again after the wait, so a wake-up that comes with an abort does
        // not go on to probe the drive.
        if (m_job.IsAbortRequested()) {
            break;
        }
        uint64_t capacity = 0;
        bool dvdVideoAllowed = false;
        // A disc that is not writable sends the loop back to waiting; only a usable one or an
        // abort ends it.
        if (m_job.IsWritable(drive, capacity, dvdVideoAllowed)) {
            return true;
        }
    }
    return false;
}

bool DiscImageWriter::Burn(uint32_t drive, const LString& folder, const LString& title) {
    m_volumeId = DiscVolumeId(title, LString(kVolumeLabel));
    // The flags and the done event are cleared before start, since results may arrive on another
    // thread as soon as the command runs. Clearing them later could wipe out a real result.
    m_retry = false;
    m_succeeded = false;
    m_done.SetEventInActive();
    LFILE_LOG(u"FormatAndBurnDvdData Start\n");
    if (!start(drive, folder)) {
        return false;
    }
    bool cancelSent = false;
    // The timeout is a polling step, not a limit on the burn: each time it runs out, the loop
    // looks for an abort or a retry request and then waits again.
    while (!m_done.WaitByTimeout(GetBurnWaits().writerStep.load())) {
        if (m_job.IsAbortRequested()) {
            // The cancel goes to the drive manager once, however many steps pass until its aborted
            // result sets the done event.
            if (!cancelSent) {
                cancelSent = true;
                m_manager.GetBurnerKeeper().Abort(static_cast<int>(drive));
                LFILE_LOG(u"******************************\n");
                LFILE_LOG(u"**** aborted writing disc ****\n");
                LFILE_LOG(u"******************************\n");
            }
            if (m_retry) {
                // The drive manager's command has ended already; nothing more will come.
                m_done.SetEventActive();
            }
            continue;
        }
        if (!m_retry) {
            continue;
        }
        // Mode 0 here means that the format in mode 1 has just failed and update switched over, so
        // the same disc is tried again without asking for another.
        if (m_formatMode == 0) {
            // Cleared before start, in both branches, so that a failure of the new command can
            // raise it again without being lost.
            m_retry = false;
            LFILE_LOG(u"FormatAndBurnDvdData Start(FullFormat)\n");
        } else {
            if (!changeMedium(drive)) {
                // No command is running at this point, so no result would end the wait. Setting
                // the event here lets the loop finish with m_succeeded still false.
                m_done.SetEventActive();
                continue;
            }
            m_retry = false;
            LFILE_LOG(u"FormatAndBurnDvdData Start( retry after changing media)\n");
        }
        if (!start(drive, folder)) {
            return false;
        }
    }
    return m_succeeded;
}

void DiscImageWriter::update(QelObservable&, void* record) {
    auto* result = static_cast<LBurnerKeeperCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    const LCommandId command = result->GetCommandId();
    if (command != BURNER_KEEPER_COMMAND_WRITE && command != BURNER_KEEPER_COMMAND_FORMAT) {
        return;
    }
    const int32_t error = result->GetError();
    // Progress is passed on in thousandths of the reported unit: a report of 50 becomes 50000.
    const uint32_t value = static_cast<uint32_t>(result->GetProgress()) * 1000;
    {
        const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
        // Stored for every write or format result before its kind is examined, so the record holds
        // the latest code when a notification goes out.
        m_manager.GetBurnResult().SetError(static_cast<ERROR_CODE>(error));
    }
    m_job.SetWriterRemainTime(result->GetRemainingTime());
    const LCommandResultId kind = result->GetResult();
    if (command == BURNER_KEEPER_COMMAND_WRITE) {
        switch (kind) {
        case COMMAND_RESULT_STARTED: {
            const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
            m_manager.GetBurnResult().SetStatus(HDV_DISC_COMPOSER_STATUS_WRITING);
            break;
        }
        case COMMAND_RESULT_PROGRESS:
            m_job.UpdateProgress(STAGE_WRITING, value, true);
            break;
        case COMMAND_RESULT_COMPLETED:
            // Set before the done event, because Burn reads it as soon as the wait ends. The last
            // progress is accounted before the event too, so it is in place when Burn returns.
            m_succeeded = true;
            m_job.UpdateProgress(STAGE_WRITING, value, true);
            m_done.SetEventActive();
            break;
        case COMMAND_RESULT_ABORTED:
            m_done.SetEventActive();
            break;
        case COMMAND_RESULT_FAILED:
            LFILE_LOG(u" Waiting Failed ( from BurnerKeeper )\n");
            // A full medium is final: the failure is notified and Burn returns false. Other write
            // errors lead to a retry with another disc.
            if (error == kMediumFull) {
                LFILE_LOG(u"ERROR_DISCSCRIBE_MEDIA_IS_FULL\n");
                {
                    const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
                    m_manager.GetBurnResult().SetResult(COMMAND_RESULT_FAILED);
                    m_manager.NotifyBurnResult();
                }
                m_done.SetEventActive();
            } else {
                LFILE_LOG(u"it will be retried after changing media\n");
                // The mode is stored before the retry flag, as Burn reads the mode once it sees
                // the flag. Mode 1 sends it to changeMedium.
                m_formatMode = 1;
                m_retry = true;
            }
            break;
        default:
            break;
        }
        return;
    }
    switch (kind) {
    case COMMAND_RESULT_STARTED: {
        {
            const std::lock_guard<std::recursive_mutex> hold(m_manager.GetBurnLock());
            m_manager.GetBurnResult().SetStatus(HDV_DISC_COMPOSER_STATUS_FORMATTING);
        }
        m_job.UpdateProgress(STAGE_FORMATTING, value, true);
        break;
    }
    case COMMAND_RESULT_PROGRESS:
    // A completed format does not set the done event, since the write of the same command is still
    // to come.
    case COMMAND_RESULT_COMPLETED:
        m_job.UpdateProgress(STAGE_FORMATTING, value, true);
        break;
    case COMMAND_RESULT_ABORTED:
        m_done.SetEventActive();
        break;
    case COMMAND_RESULT_FAILED:
        // This code is not treated as a failure: neither flag nor event is touched, and Burn keeps
        // waiting for the write.
        if (error == kFormatNotNeeded) {
            LFILE_LOG(u" Format Passwd ( from BurnerKeeper )\n");
        } else {
            LFILE_LOG(u" Format Failed ( from BurnerKeeper )\n");
            // A failure in mode 1 gives 0, a full format of the same disc; a failure in mode 0
            // gives 1, which asks for another disc.
            m_formatMode = m_formatMode == 1 ? 0 : 1;
            m_retry = true;
        }
        break;
    default:
        break;
    }
}

} // namespace Velmora
