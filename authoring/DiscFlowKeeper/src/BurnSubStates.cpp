/*
 * Turns stage events into controller calls and into the follow-up events that move an authoring,
 * burning or preview run forward. The checks come first: they post 1209 with a code when something
 * refuses the job, otherwise 202 for authoring or 1202 for burning. The job sub-states then start
 * their work in OnEnter, react to an abort in OnEvent and hand the drive back or drop their
 * observer in OnExit. Size and bit rate come from one set of capacity figures, so check and job
 * apply the same fitting option. Failures found on entry are posted as events, and the handlers
 * still return 0.
 */
#include "BurnSubStates.h"

#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "Events.h"
#include "MainStates.h"
#include "ProgressCombiner.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LWritingSetting.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace {

// Command ids, passed as the second argument of the posted events: kWriter for authoring and
// burning, kPreview for the preview.
constexpr int32_t kWriter = 1;
constexpr int32_t kPreview = 2;
constexpr int32_t kDvdVideo = 1;
// Codes carried in the events: CheckAuthoringStart returns 120002, 120003 and 120016, which travel
// in 201 and then 1209, while 120004 and 120001 go straight out with a 107.
constexpr int32_t kNoWriterDrive = 120004;
constexpr int32_t kLowerBitRateNeeded = 120002;
constexpr int32_t kDoesNotFit = 120003;
constexpr int32_t kDoesNotFitLargeDisc = 120016;
constexpr int32_t kNoPreviewWorkSpace = 120001;

// Forwards each question to the core at the moment it is asked and stores no answer, so two calls
// may differ when the project or the disc changes in between.
class CoreFigures final : public CapacityFigures {
public:
    explicit CoreFigures(ControllerManager& controllers) : m_core(controllers) {}
    uint64_t GetDiscCapacity() override { return m_core.GetDiscCapacity(); }
    uint64_t GetContentsSize() override { return m_core.GetContentsSize(); }
    bool IsOverCapacity() override { return m_core.IsOverCapacity(); }
    bool IsBitRateSufficient() override { return m_core.IsBitRateSufficient(); }
    bool IsLargeDisc() override { return m_core.IsLargeDisc(); }
    uint32_t GetMovieBitRate() override { return m_core.GetMovieBitRate(); }
    uint32_t GetMovieBitRateConvertingAll() override { return m_core.GetMovieBitRateConvertingAll(); }
    uint64_t GetWorkFolderFreeSpace() override { return m_core.GetWorkFolderFreeSpace(); }
    uint64_t GetPreviewWorkSpace() override { return m_core.GetPreviewWorkSpace(); }

private:
    CapacityInformationCore m_core;
};

// Yields -1 when the stage has no current event; no handler here tests for -1, so such a call does
// nothing.
int32_t CurrentEventId(LStage& stage) {
    const EventCorvanne* event = stage.GetCurrentEvent();
    return event != nullptr ? event->GetEventId() : -1;
}

} // namespace

std::shared_ptr<CapacityFigures> CapacityFigures::Of(ControllerManager& controllers) {
    return std::make_shared<CoreFigures>(controllers);
}

// Uses the figures given to the constructor, else builds them on the first call and keeps them for
// the life of the sub-state.
CapacityFigures& FigureSubState::Figures() {
    if (!m_figures) {
        m_figures = CapacityFigures::Of(GetControllerManager());
    }
    return *m_figures;
}

// With contents of 5,000,000,000 and a disc of 4,700,000,000, the target is 5,000,000,000 without
// fitting and 4,700,000,000 with it. Contents smaller than the disc keep their own size in both
// cases.
AuthoringTarget ChooseAuthoringTarget(CapacityFigures& figures, bool fitToDisc) {
    if (!fitToDisc) {
        return {figures.GetContentsSize(), static_cast<int32_t>(figures.GetMovieBitRate())};
    }
    return {std::min(figures.GetContentsSize(), figures.GetDiscCapacity()),
            static_cast<int32_t>(figures.GetMovieBitRateConvertingAll())};
}

// The medium is checked first, and its code wins over a capacity code. Contents that fit give 0
// whatever the fitting option. When over capacity, an insufficient bit rate refuses even with
// fitting on (120016 for a large disc, else 120003); a sufficient one gives 120002 only while
// fitting is off.
int32_t CheckAuthoringStart(ControllerManager& controllers, CapacityFigures& figures, bool reject, bool overwrite,
                            bool fitToDisc) {
    const int32_t medium = controllers.GetDvdInformationCaches().CheckMediumForWriting(reject, overwrite, kDvdVideo);
    if (medium != 0) {
        return medium;
    }
    if (figures.IsOverCapacity()) {
        if (!figures.IsBitRateSufficient()) {
            return figures.IsLargeDisc() ? kDoesNotFitLargeDisc : kDoesNotFit;
        }
        if (!fitToDisc) {
            return kLowerBitRateNeeded;
        }
    }
    return 0;
}

int SubStateWaitAuthoring::OnEvent(LStage& stage) {
    switch (CurrentEventId(stage)) {
    case 108:
        PostCancelled(kWriter);
        break;
    case 1207:
        PostEvent(new EventCorvanne(200, kWriter, 0));
        break;
    case 1208:
        PostEvent(new EventCorvanne(204, kWriter, 0));
        break;
    default:
        break;
    }
    return 0;
}

int SubStateQueryingToBurnOneMoreDisk::OnEvent(LStage& stage) {
    switch (CurrentEventId(stage)) {
    case 1207:
        PostEvent(new EventCorvanne(200, kWriter, 0));
        break;
    case 1208:
        PostEvent(new EventCorvanne(204, kWriter, 0));
        break;
    case 108:
        PostCancelled(kWriter);
        break;
    case 208:
        RequestRefreshNotice();
        break;
    default:
        break;
    }
    return 0;
}

// Clears an abort left from an earlier visit, which would otherwise cancel the new start at its
// first 210, 220 or 201.
int SubStateCheckStartAuthoring::OnEnter(LStage&) {
    m_abort = false;
    RequestRefreshNotice();
    return 0;
}

// Works in two steps: 210 or 220 runs the check and posts its code as 201, and the 201 coming back
// decides between 1209 and 202. An abort is only remembered on 108 and is answered at the next of
// these three events, so it still wins when it arrives between check and verdict.
int SubStateCheckStartAuthoring::OnEvent(LStage& stage) {
    const int32_t id = CurrentEventId(stage);
    if (id == 108) {
        m_abort = true;
    } else if (id == 210 || id == 220 || id == 201) {
        if (m_abort) {
            m_abort = false;
            PostCancelled(kWriter);
        } else if (id != 201) {
            const int32_t code =
                CheckAuthoringStart(GetControllerManager(), Figures(), IsBurnOptionC(), IsBurnOptionA(), IsBurnOptionB());
            PostEvent(new EventCorvanne(201, kWriter, code));
        } else if (stage.GetCurrentEvent()->GetErrorCode() != 0) {
            PostEvent(new EventCorvanne(1209, kWriter, stage.GetCurrentEvent()->GetErrorCode()));
        } else {
            PostEvent(new EventCorvanne(202, 0, 0));
        }
    }
    return 0;
}

// The engine switch comes before the drive lookup, so the path without a selected drive also
// relies on OnExit to switch back.
int SubStateCreatingDvd::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    controllers.GetDriveControllerWrapper().SwitchToAuthoringEngine();
    const AuthoringTarget target = ChooseAuthoringTarget(Figures(), IsBurnOptionB());
    uint32_t index = 0;
    LDriveInformation drive;
    if (!controllers.GetDvdInformationCaches().GetSelectedDriveInformation(index, drive)) {
        PostEvent(new EventCorvanne(107, kWriter, kNoWriterDrive));
        return 0;
    }
    LogDriveAndMediaInfo(drive);
    controllers.GetDiscScribeManager().Burn(target.size, target.bitRate, IsBurnOptionA(),
                                            LString(DriveAccess::kVolumeLabel), IsBurnOptionB());
    return 0;
}

void SubStateCreatingDvd::OnExit(LStage&) { GetControllerManager().GetDriveControllerWrapper().SwitchToDvdDriveController(); }

int SubStateCreatingDvd::OnEvent(LStage& stage) {
    if (CurrentEventId(stage) == 108) {
        GetControllerManager().GetDiscScribeManager().Abort();
    }
    return 0;
}

// Unlike SubStateCreatingDvd this asks for no drive information; the drive letter serves only to
// estimate the later write.
int SubStateBuildingImage::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    const AuthoringTarget target = ChooseAuthoringTarget(Figures(), IsBurnOptionB());
    // The earlier image folder stays until the writer has the new one whole (it swaps it in).
    const unsigned milliseconds = controllers.GetBurnerKeeper().EstimateFormatAndWriteTime(
        static_cast<int>(LWritingSetting::GetDriveLetter()), target.size, 1);
    // Rounds up to whole seconds: 2000 ms gives 2, 2001 ms gives 3. It is set before the job
    // starts, so it is in place in the controllers' combiner words when the first progress event
    // is adjusted.
    ProgressCombiner(controllers.GetProgressCombiner()).SetWriteTime((milliseconds + 999u) / 1000u);
    controllers.GetDriveControllerWrapper().SwitchToAuthoringEngine();
    controllers.GetDiscScribeManager().BuildDvdImage(target.size, target.bitRate, IsBurnOptionB());
    return 0;
}

void SubStateBuildingImage::OnExit(LStage&) {
    GetControllerManager().GetDriveControllerWrapper().SwitchToDvdDriveController();
}

int SubStateBuildingImage::OnEvent(LStage& stage) {
    if (CurrentEventId(stage) == 108) {
        GetControllerManager().GetDiscScribeManager().Abort();
    }
    return 0;
}

// A refusal is posted at once; otherwise the refresh notice is requested and the verdict waits for
// a 210 or 220 in OnEvent.
int SubStateCheckStartBurning::OnEnter(LStage&) {
    DriveAccess drive(GetControllerManager().GetBurnerKeeper());
    const int code = drive.CheckImageFitsMedium();
    if (code == 0) {
        RequestRefreshNotice();
    } else {
        PostEvent(new EventCorvanne(1209, kWriter, code));
    }
    return 0;
}

int SubStateCheckStartBurning::OnEvent(LStage& stage) {
    const int32_t id = CurrentEventId(stage);
    if (id == 108) {
        PostCancelled(kWriter);
    } else if (id == 210 || id == 220) {
        // The code doubles as the switch: 0 goes out with 1202, anything else with 1209.
        const int32_t code =
            GetControllerManager().GetDvdInformationCaches().CheckMediumForWriting(IsBurnOptionC(), IsBurnOptionA(), kDvdVideo);
        PostEvent(new EventCorvanne(code != 0 ? 1209 : 1202, kWriter, code));
    }
    return 0;
}

SubStateBurningImage::SubStateBurningImage() = default;
SubStateBurningImage::~SubStateBurningImage() = default;

// The observer is attached before the lock and the write, so nothing reported during either is
// missed. A failing lock skips the write, and its code goes out with 107 just as a failing write's
// does. The observer is made once and reused on later entries, while the drive access is new each
// time.
int SubStateBurningImage::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    m_drive.reset(new (std::nothrow) DriveAccess(controllers.GetBurnerKeeper()));
    if (!m_drive) {
        throw OutOfMemoryException("SubStateBurningImage::OnEnter");
    }
    if (!m_observer) {
        m_observer = std::make_unique<BurnerKeeperObserver>(GetStage()->GetEventSink());
    }
    m_drive->AddObserver(m_observer.get());
    int code = m_drive->LockDrive();
    if (code == 0) {
        ILStructDvd* disc = controllers.GetDvdStructManager().GetStructDvd();
        code = m_drive->WriteImage(disc != nullptr ? disc->GetDiscTitle() : LString());
    }
    if (code != 0) {
        PostEvent(new EventCorvanne(107, kWriter, code));
    }
    return 0;
}

int SubStateBurningImage::OnEvent(LStage& stage) {
    // No drive access exists before OnEnter or after OnExit, so late events are ignored.
    if (!m_drive) {
        return 0;
    }
    switch (CurrentEventId(stage)) {
    case 107:
    case 1205:
        m_drive->UnlockDrive();
        break;
    case 108:
        m_drive->UnlockDrive();
        m_drive->StopWriting();
        break;
    default:
        break;
    }
    return 0;
}

// The observer is detached while the drive access still exists, then the drive is released and the
// object destroyed. The combiner is reset even if no drive access was made, so this disc's figures
// don't leak into the next run.
void SubStateBurningImage::OnExit(LStage&) {
    if (m_drive) {
        m_drive->RemoveObserver(m_observer.get());
        m_drive->ReleaseDrive();
        m_drive.reset();
    }
    ProgressCombiner(GetControllerManager().GetProgressCombiner()).Reset();
}

int SubStatePreparingPreview::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    ILDvdStructManager& structure = controllers.GetDvdStructManager();
    // Read before the rebuild, because rebuilding slide shows can mark the project as modified.
    // The mark is cleared again only if the project was unmodified before, so real edits keep
    // theirs.
    const bool modified = structure.IsModified();
    controllers.GetPhotoKeeper().RebuildAllSlideShows();
    if (!modified) {
        structure.ClearModified();
    }
    CapacityFigures& figures = Figures();
    // Free space exactly equal to the need is enough. The bit rate follows the same fitting choice
    // as ChooseAuthoringTarget, but the size is not limited here.
    if (figures.GetWorkFolderFreeSpace() >= figures.GetPreviewWorkSpace()) {
        const uint32_t bitRate = IsBurnOptionB() ? figures.GetMovieBitRateConvertingAll() : figures.GetMovieBitRate();
        controllers.GetDvdPreviewManager().StartQuickPreview(static_cast<int>(bitRate));
    } else {
        PostEvent(new EventCorvanne(107, kPreview, kNoPreviewWorkSpace));
    }
    return 0;
}

int SubStatePreparingPreview::OnEvent(LStage& stage) {
    if (CurrentEventId(stage) == 110) {
        GetControllerManager().GetDvdPreviewManager().AbortAndWaitAllFinished();
    }
    return 0;
}

int SubStatePreviewAbortingToEdit::OnEnter(LStage&) {
    GetControllerManager().GetDvdPreviewManager().AbortPreview();
    return 0;
}

// A 302 arriving after entry gets a second abort, since the one from OnEnter came before it.
int SubStatePreviewAbortingToEdit::OnEvent(LStage& stage) {
    const int32_t id = CurrentEventId(stage);
    if (id == 302) {
        GetControllerManager().GetDvdPreviewManager().AbortPreview();
    } else if (id == 110) {
        GetControllerManager().GetDvdPreviewManager().AbortAndWaitAllFinished();
    }
    return 0;
}

// Leaving posts the same 200 that SubStateWaitAuthoring makes from 1207, but with command 0
// instead of kWriter.
void SubStatePreviewAbortingToBurn::OnExit(LStage&) { PostEvent(new EventCorvanne(200, 0, 0)); }

} // namespace Velmora
