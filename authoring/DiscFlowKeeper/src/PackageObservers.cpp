/*
 * Translates the result records that the packages report into EventCorvanne events and posts them
 * to the event handler, which is how the stage tables learn of progress, completion, abort and
 * failure. Most observers follow one path: cast the record to the package's result type, branch on
 * its command and kind, build an event and hand it to Post. The camcorder observer reads raw bytes
 * instead, and the plan observer also stores the project kind before it posts. CaptureEstimate, at
 * the end, stands apart and works out percentages and remaining time from two atomic values.
 */
#include "PackageObservers.h"

#include "EventQueue.h"
#include "Events.h"
#include "ObserverEvents.h"
#include "StateCore.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "CoreKit/Log.h"
#include "DiscRehearsal/LDvdPreviewCommandResult.h"
#include "DiscRehearsal/LPreviewPlayerCommandResult.h"
#include "DiscScribe/LDiscScribeCommandResult.h"
#include "PhotoKeeper/LPhotoKeeperCommandResult.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LMpegConversionState.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace {

// The disc scribe, burner keeper and rec disc scribe observers all put this command id on their
// events, so a receiver cannot tell from it which of the three reported.
constexpr int32_t kWriterCommand = 1;
constexpr int32_t kPreviewCommand = 2;
// Results with this command id report on the job as a whole; the observers that test for it handle
// them before the step results.
constexpr int32_t kJobCompleted = 8006;
constexpr int32_t kConversionFailed = 331000;
constexpr int32_t kRetryableConversionFailed = 330022;

using namespace ObserverEvents;

// A conversion that failed while new material is to be strongly repaired can be tried again with the
// contents converted anew.
int32_t RetryableError(int32_t error, const char16_t* where) {
    // Both conditions must hold: 331000 becomes 330022 only while the default conversion state is
    // CONVERSION_STRONG_NEEDED. The state is read when the failure is reported, and any other
    // error passes through unchanged.
    if (error == kConversionFailed &&
        LMpegConversionState::GetDefaultMpegState().GetState() == LMpegConversionState::CONVERSION_STRONG_NEEDED) {
        LFILE_LOG(u"failed in %s() - retryable error(but contents reencoded).\n", where);
        return kRetryableConversionFailed;
    }
    return error;
}

// Null when no memory is left, so callers must test the result before filling in details. The
// remaining time is stored as given; a caller has to scale it first, as BurnerKeeperObserver does.
EventCorvanne* Stepped(int32_t id, int32_t progress, int32_t step, int32_t remaining, int32_t commandId) {
    auto* event = new (std::nothrow) EventCorvanne(id, progress, step, remaining, commandId, 0);
    if (event != nullptr) {
        event->SetStep(step);
    }
    return event;
}

// The results 20 to 22 are also the top of the range that DiscScribeObserver makes from its
// statuses, 5 to 22. Preparing and writing share 21, and an unlisted status gives 0.
int32_t DriveStep(LBurnerKeeperCommandResult::DriveProgressStatus status) {
    switch (status) {
    case LBurnerKeeperCommandResult::DRIVE_PROGRESS_FORMATTING:
        return 20;
    case LBurnerKeeperCommandResult::DRIVE_PROGRESS_PREPARING:
    case LBurnerKeeperCommandResult::DRIVE_PROGRESS_WRITING:
        return 21;
    case LBurnerKeeperCommandResult::DRIVE_PROGRESS_CLOSING:
        return 22;
    default:
        return 0;
    }
}

} // namespace

// The observers fill in an event completely before this call and do not touch it afterwards; keep
// that order when adding fields.
void PackageObserver::Post(EventCorvanne* event) {
    if (event != nullptr) {
        m_handler.PostEvent(event);
    }
}

void DiscScribeObserver::update(QelObservable&, void* record) {
    // The void pointer must have been made from an LCommandResult pointer, since it is cast back
    // to exactly that before dynamic_cast tests the real type. A null record or another package's
    // result ends as null and is dropped.
    const auto* result = dynamic_cast<const LDiscScribeCommandResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    const int32_t kind = Kind(*result);
    if (Command(*result) == kJobCompleted) {
        if (kind == COMMAND_RESULT_COMPLETED) {
            // The status tells what the job finished: 11 posts 1201, which sends StageBurning from
            // idle to its burning check, and 18 posts 1205. A completed job with another status
            // posts nothing.
            if (result->GetStatus() == 11) {
                Post(Plain(1201, kWriterCommand));
            } else if (result->GetStatus() == 18) {
                Post(Plain(1205, kWriterCommand));
            }
        } else if (kind == COMMAND_RESULT_FAILED) {
            Post(Failed(RetryableError(Error(*result), u"DiscScribeObserver::update"), result->GetFailedFiles(),
                        kWriterCommand));
        }
        // Job results never reach the switch below, so an aborted result with this command id
        // posts nothing.
        return;
    }
    // A completed result that is not the job's falls to the default and posts nothing, so a
    // finished step is not taken for the finished job.
    switch (kind) {
    case COMMAND_RESULT_STARTED:
    case COMMAND_RESULT_PROGRESS: {
        const int32_t status = result->GetStatus();
        // Shifts the status by four: 1 gives 5 and 18 gives 22. Outside 1 to 18 the step is 0.
        const int32_t step = status >= 1 && status <= 18 ? status + 4 : 0;
        EventCorvanne* event =
            Stepped(203, Progress(*result), step, result->GetRemainingTime(), kWriterCommand);
        // The two writer words go straight into the event, so a failed allocation has to be caught
        // here and not left to Post.
        if (event != nullptr) {
            event->Details()[EventCorvanne::kWriterStepWord] = result->GetStep();
            event->Details()[EventCorvanne::kWriterStepPercentWord] = result->GetStepProgress();
        }
        Post(event);
        break;
    }
    case COMMAND_RESULT_ABORTED:
        Post(Plain(109, kWriterCommand));
        break;
    case COMMAND_RESULT_FAILED:
        Post(Failed(RetryableError(Error(*result), u"DiscScribeObserver::update"), result->GetFailedFiles(),
                    kWriterCommand));
        break;
    default:
        break;
    }
}

void BurnerKeeperObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LBurnerKeeperCommandResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    const int32_t kind = Kind(*result);
    // Whole thousands only: 59999 gives 59. The division comes before the narrowing to 32 bits.
    const int32_t remaining = static_cast<int32_t>(result->GetRemainingTime() / 1000);
    if (result->GetCommandId() == BURNER_KEEPER_COMMAND_WRITE) {
        switch (kind) {
        case COMMAND_RESULT_STARTED:
        case COMMAND_RESULT_PROGRESS: {
            EventCorvanne* event =
                Stepped(1203, Progress(*result), DriveStep(result->GetDriveProgressStatus()), remaining, kWriterCommand);
            if (event != nullptr) {
                // A write is shown as a single task, one of one.
                event->Tasks().SetTotal(1);
                event->Tasks().SetCurrent(1);
            }
            Post(event);
            break;
        }
        case COMMAND_RESULT_COMPLETED:
            Post(Plain(1205, kWriterCommand));
            break;
        case COMMAND_RESULT_ABORTED:
            Post(Plain(109, kWriterCommand));
            break;
        case COMMAND_RESULT_FAILED:
            LFILE_LOG(u"Image writing failed.\n");
            // Sent without a list of failed files, unlike the failures of DiscScribeObserver.
            Post(Plain(107, kWriterCommand, Error(*result)));
            break;
        default:
            break;
        }
    } else if (result->GetCommandId() == BURNER_KEEPER_COMMAND_FORMAT) {
        // A completed format posts nothing; only a completed write reports 1205.
        switch (kind) {
        case COMMAND_RESULT_STARTED:
        case COMMAND_RESULT_PROGRESS:
            // The same step that DriveStep gives for formatting, fixed here because the command
            // already tells.
            Post(Stepped(1203, Progress(*result), 20, remaining, kWriterCommand));
            break;
        case COMMAND_RESULT_ABORTED:
            Post(Plain(109, kWriterCommand));
            break;
        // Errors 0 and 335000 post no event at all.
        case COMMAND_RESULT_FAILED:
            // A format that was not needed is no failure.
            if (Error(*result) != 0 && Error(*result) != 335000) {
                LFILE_LOG(u" Format Failed ( from BurnerKeeper )\n");
                Post(Plain(107, kWriterCommand, Error(*result)));
            }
            break;
        default:
            break;
        }
    }
}

void RecDiscScribeObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    const int32_t kind = Kind(*result);
    if (Command(*result) == kJobCompleted) {
        // The status is not consulted here: every completed job posts 1205, and 1201 never comes
        // from this observer.
        if (kind == COMMAND_RESULT_COMPLETED) {
            Post(Plain(1205, kWriterCommand));
        } else if (kind == COMMAND_RESULT_FAILED) {
            Post(Plain(107, kWriterCommand, Error(*result)));
        }
        return;
    }
    switch (kind) {
    case COMMAND_RESULT_STARTED:
    case COMMAND_RESULT_PROGRESS:
        // Step 100 lies outside the 0 to 22 that the other two writers use, so it cannot be
        // mistaken for one of theirs.
        if (EventCorvanne* event =
                Stepped(203, Progress(*result), 100, result->GetRemainingTime(), kWriterCommand)) {
            event->Details()[EventCorvanne::kWriterStepWord] = -1; // one step of its own
            event->Details()[EventCorvanne::kWriterStepPercentWord] = -1;
            Post(event);
        }
        break;
    case COMMAND_RESULT_ABORTED:
        Post(Plain(109, kWriterCommand));
        break;
    case COMMAND_RESULT_FAILED:
        // A failed step carries its list of files, while a failed job above sends only the error.
        // Neither goes through RetryableError.
        Post(Failed(Error(*result), result->GetErrorFileList(), kWriterCommand));
        break;
    default:
        break;
    }
}

void DiscRehearsalObserver::update(QelObservable&, void* record) {
    // The preview manager reports its builds; the preview player, which this observer also watches,
    // reports its own commands with a record of its own and no failed files.
    const auto* any = static_cast<LCommandResult*>(record);
    // Kept apart from the common result pointer because only a build record can supply failed
    // files further down.
    const auto* build = dynamic_cast<const LDvdPreviewCommandResult*>(any);
    const LCommandResult* result = build;
    if (result == nullptr) {
        result = dynamic_cast<const LPreviewPlayerCommandResult*>(any);
    }
    if (result == nullptr) {
        return;
    }
    switch (Kind(*result)) {
    case COMMAND_RESULT_STARTED:
        // Progress is set to 0 here and not read from the record.
        Post(WithProgress(301, 0, kPreviewCommand));
        break;
    case COMMAND_RESULT_PROGRESS:
        Post(WithProgress(301, Progress(*result), kPreviewCommand));
        break;
    case COMMAND_RESULT_COMPLETED:
        // Only commands 7000 to 7002 count as a finished preparation. Their 302 moves
        // StagePreviewing from preparing to previewing; other completed commands post nothing.
        if (Command(*result) >= 7000 && Command(*result) <= 7002) {
            Post(Plain(302, kPreviewCommand));
        }
        break;
    case COMMAND_RESULT_ABORTED:
        // An abort is 305 here and not the 109 of the writers, because the aborting sub-states of
        // StagePreviewing wait for 305 before they return to idle.
        Post(Plain(305, kPreviewCommand));
        break;
    case COMMAND_RESULT_FAILED:
        Post(Failed(RetryableError(Error(*result), u"DiscRehearsalObserver::update"),
                    build != nullptr ? build->GetFailedFiles() : LErrorFileList(), kPreviewCommand));
        break;
    default:
        break;
    }
}

void CamcorderObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    // This record is plain bytes and not an LCommandResult, so no cast can check it: the sender
    // must supply at least two bytes, the second being the status.
    const uint8_t status = static_cast<const uint8_t*>(record)[1];
    LFILE_LOG(u"CamcorderObserver::update 0x%x \n", static_cast<unsigned>(status));
    // The status is the index: 0 gives 750, 4 gives 754 and 5 gives 753, so the last two are not
    // in numeric order. Status 3 holds 0 and posts nothing, as does anything from 6 up.
    static constexpr int32_t kIds[] = {750, 751, 752, 0, 754, 753};
    if (status < std::size(kIds) && kIds[status] != 0) {
        Post(Plain(kIds[status], 0));
    }
}

void PhotoKeeperObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LPhotoKeeperCommandResult*>(static_cast<LCommandResult*>(record));
    // The null test must stay first, since Command reads through the pointer.
    if (result == nullptr || Command(*result) != 3001) {
        return;
    }
    switch (Kind(*result)) {
    case COMMAND_RESULT_STARTED:
        Post(Plain(513, 0));
        break;
    case COMMAND_RESULT_PROGRESS:
        Post(WithProgress(514, Progress(*result), 0));
        break;
    case COMMAND_RESULT_COMPLETED:
        // Completion carries the record's own progress, which is not forced to 100.
        Post(WithProgress(515, Progress(*result), 0));
        break;
    case COMMAND_RESULT_ABORTED:
        Post(Plain(109, 0));
        break;
    case COMMAND_RESULT_FAILED:
        Post(Plain(107, 0, Error(*result)));
        break;
    default:
        break;
    }
}

void PlanKeeperObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LPlanKeeperCommandResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    // Events from this observer carry the package's own command id, so a receiver can tell apart
    // commands that share an event id.
    const int32_t command = Command(*result);
    const int32_t kind = Kind(*result);
    // Builds the 107 event only when called; the flag decides whether the list of failed files is
    // copied into it.
    auto failed = [&](bool withFiles) {
        EventCorvanne* event = withFiles ? Failed(Error(*result), result->GetErrorFileList(), command)
                                         : Plain(107, command, Error(*result));
        return event;
    };
    switch (command) {
    // An abort of 9001, 9003 or 9004 posts nothing; only 9002 and 9005 turn it into 109.
    case 9001:
        if (kind == COMMAND_RESULT_PROGRESS) {
            Post(WithProgress(516, Progress(*result), command));
        } else if (kind == COMMAND_RESULT_COMPLETED) {
            Post(Plain(517, command));
        } else if (kind == COMMAND_RESULT_FAILED) {
            Post(failed(false));
        }
        break;
    case 9002:
        if (kind == COMMAND_RESULT_PROGRESS) {
            Post(WithProgress(518, Progress(*result), command));
        } else if (kind == COMMAND_RESULT_COMPLETED || kind == COMMAND_RESULT_FAILED) {
            // Success and failure share this branch because both pass on the navigation area and
            // the project kind.
            EventCorvanne* event = kind == COMMAND_RESULT_COMPLETED ? Plain(519, command) : failed(true);
            if (event != nullptr) {
                event->SetText(result->GetNavigationArea());
            }
            // Set before the post, so whoever handles the event already finds the new kind. It is
            // set even when no event could be made, and an abort leaves it as it was.
            m_mode.Set(result->GetProjectKind());
            Post(event);
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(Plain(109, command));
        }
        break;
    case 9003:
    case 9004: {
        // Progress uses the base and completion the next number: 9003 posts 520 and 521, 9004
        // posts 522 and 523.
        const int32_t base = command == 9003 ? 520 : 522;
        if (kind == COMMAND_RESULT_PROGRESS) {
            Post(Plain(base, command));
        } else if (kind == COMMAND_RESULT_COMPLETED) {
            Post(Plain(base + 1, command));
        } else if (kind == COMMAND_RESULT_FAILED) {
            // Only 9004 sends its failed files along; a failure of 9003 has just the error.
            Post(failed(command == 9004));
        }
        break;
    }
    // Shares 518 and 519 with 9002, but sends progress without a percentage, adds no text and
    // leaves the project kind alone.
    case 9005:
        if (kind == COMMAND_RESULT_PROGRESS) {
            Post(Plain(518, command));
        } else if (kind == COMMAND_RESULT_COMPLETED) {
            Post(Plain(519, command));
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(Plain(109, command));
        } else if (kind == COMMAND_RESULT_FAILED) {
            Post(failed(true));
        }
        break;
    default:
        break;
    }
}

// Each value is stored whole, but the two are not stored as one unit, so a reader on another
// thread must not rely on both coming from the same call.
void CaptureEstimate::Set(int32_t captureSeconds, int32_t estimateSeconds) {
    m_captureSeconds.store(captureSeconds, std::memory_order_relaxed);
    m_estimateSeconds.store(estimateSeconds, std::memory_order_relaxed);
}

int32_t CaptureEstimate::GetCaptureSeconds() const { return m_captureSeconds.load(std::memory_order_relaxed); }
int32_t CaptureEstimate::GetEstimateSeconds() const { return m_estimateSeconds.load(std::memory_order_relaxed); }

int32_t CaptureEstimate::Percent(uint64_t done, uint64_t total) {
    // With nothing to measure against, the answer is 0 and the division is avoided.
    if (total == 0) {
        return 0;
    }
    // Rounds down and stops at 100: 1 of 3 gives 33, and 5 of 4 gives 100.
    return static_cast<int32_t>(std::min<uint64_t>(done * 100 / total, 100));
}

int32_t CaptureEstimate::RemainingSeconds(int32_t percent) const {
    const int64_t capture = GetCaptureSeconds();
    // Capping at 100 keeps the remaining share from going negative when the percentage runs past
    // the end.
    const int64_t left = 100 - std::min(percent, 100);
    // Only the capture part shrinks; the estimate is added in full. With 600 for capture and 120
    // for the estimate, 25 percent leaves 120 + 75 × 600 / 100 = 570, and 100 percent leaves 120.
    return static_cast<int32_t>(GetEstimateSeconds() + left * capture / 100);
}

} // namespace Velmora
