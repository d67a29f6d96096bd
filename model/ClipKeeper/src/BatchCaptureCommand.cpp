// The batch-capture cut: the two conversions, their polling and abort, and the placing of the cut.
#include "BatchCaptureCommand.h"

#include "MovieSourceRegistrar.h"

#include "ClipKeeper/ClipKeeperCommandId.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDateTimeSpan.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "Utility/LCommandResult.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {
namespace {

// How often a waiting conversion looks at the abort flag.
constexpr std::chrono::milliseconds kAbortPoll(100);

// Turns one captured clip into a cut on the disc. The command reports to its observers and drives
// a strategy through Prepare, ConvertAudio, ConvertVideo and MakeBatchCut, and each step needs
// what the earlier ones left in the strategy's members. The conversions run elsewhere; the
// command's thread waits on a ConvertObserver and looks at the shared abort flag between waits. A
// single result record is passed through the whole run, so its kind must be set on each way out.
// The strategy's destructor undoes the registrations that the finished cut does not need.
constexpr uint32_t kAudioBitRate = 256000;

} // namespace

// Called with the conversion's report as an untyped pointer, which has to point to an
// LCommandResult because the cast cannot check it. A null record is ignored and wakes nobody. The
// state changes under the mutex, so a waiter sees done, succeeded and the id change together.
void ConvertObserver::update(QelObservable&, void* record) {
    const auto* report = static_cast<const LCommandResult*>(record);
    if (report == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (report->GetResult()) {
    case COMMAND_RESULT_PROGRESS:
        m_done = false;
        break;
    case COMMAND_RESULT_COMPLETED:
        m_succeeded = true;
        m_done = true;
        // The cast is checked because a completed report of another type carries no record id;
        // m_infoId then keeps its value and convert falls back to the target format.
        if (const auto* converted = dynamic_cast<const LConvertCommandResult*>(report)) {
            m_infoId = converted->GetAsestItemInfoID();
        }
        break;
    case COMMAND_RESULT_ABORTED:
    case COMMAND_RESULT_FAILED:
        m_succeeded = false;
        m_done = true;
        break;
    default:
        break;
    }
    // Progress wakes the waiter too, but Wait tests m_done again and goes on waiting until its
    // timeout.
    m_changed.notify_all();
}

// The predicate is tested before sleeping, so a report that came in before the call, as when the
// converted version already existed, is not missed.
bool ConvertObserver::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_done; });
}

bool ConvertObserver::IsDone() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

// Means something only once Wait has returned true; before a final report it is false for a
// conversion that is still running as well.
bool ConvertObserver::Succeeded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_succeeded;
}

unsigned long ConvertObserver::GetInfoId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_infoId;
}

// Keeps pointers to the movie and the abort flag and a reference to the result through the base
// class, so all three must outlive the strategy. The temporary list belongs to the strategy and
// takes the new cut before it goes to a folder.
MakeCutFromBatchCapture::MakeCutFromBatchCapture(ILDvdStructManager& structManager, ILAssetItemManager& registry,
                                                 LClipKeeperCommandResult& result,
                                                 const std::atomic<int32_t>* abortFlag, const LVideoSource& movie)
    : MakeCutsFromVideoSource(structManager, registry, result), m_movie(&movie), m_abortFlag(abortFlag),
      m_videoTarget(LVideoFormat::VC_UNKNOWN, VS_UNKNOWN), m_temporary(structManager.CreateCutList()) {}

MakeCutFromBatchCapture::~MakeCutFromBatchCapture() {
    // By id: an item already unregistered is simply not found again.
    for (const std::shared_ptr<ILAssetItem>* item : {&m_clipVideo, &m_clipAudio}) {
        if (*item) {
            registry().RemoveItem((*item)->GetID());
        }
    }
    // Once the cut is placed, its folder uses the converted items, so they have to stay registered
    // and the temporary list is not walked.
    if (!m_cutPlaced) {
        // Nothing uses the converted files: they go with the last reference to them, also the
        // references of a cut that was made but found no folder.
        for (const std::shared_ptr<ILAssetItem>* item : {&m_convertedVideo, &m_convertedAudio}) {
            if (*item) {
                registry().RemoveItem((*item)->GetID());
            }
        }
        // The items of an unplaced cut are reached through the temporary list, so this must come
        // before the list is deleted. A null list counts as having no cuts.
        const unsigned unplaced = m_temporary != nullptr ? m_temporary->GetCutCount() : 0;
        for (unsigned i = 0; i < unplaced; ++i) {
            ILStructCut* cut = m_temporary->GetStructCut(i);
            for (unsigned u = 0; u < cut->GetMediaUnitCount(); ++u) {
                ILStructMediaUnit* unit = cut->GetMediaUnit(u);
                for (const std::shared_ptr<ILAssetItem>& item : {unit->GetMediaItem(), unit->GetAudioItem()}) {
                    if (item) {
                        registry().RemoveItem(item->GetID());
                    }
                }
            }
        }
    }
    delete m_temporary;
}

// Must succeed before either conversion, since it fills m_clipVideo, m_clipAudio and both targets.
// A failure leaves whatever was registered to the destructor.
bool MakeCutFromBatchCapture::Prepare() {
    result().SetError(ERROR_CODE{});
    MovieSourceRegistrar registrar(registry(), *structManager().GetStructDvd(), failedFiles());
    if (!registrar.RegisterAndCheck(*m_movie, m_clipVideo, m_clipAudio)) {
        failedFiles().Copy(result().GetErrorFileList());
        result().SetResult(COMMAND_RESULT_FAILED);
        return false;
    }
    // The two info pointers are held in locals because the format pointers taken from them below
    // are plain ones that point into the records.
    const std::shared_ptr<ILAssetItemInfo> videoInfo = m_clipVideo ? m_clipVideo->GetSourceInfo() : nullptr;
    const std::shared_ptr<ILAssetItemInfo> audioInfo = m_clipAudio ? m_clipAudio->GetSourceInfo() : nullptr;
    const auto* video = videoInfo ? dynamic_cast<const LVideoFormat*>(videoInfo->GetFormat()) : nullptr;
    const auto* audio = audioInfo ? dynamic_cast<const LAudioFormat*>(audioInfo->GetFormat()) : nullptr;
    // Both formats are required, so a clip with a picture but no sound is refused here, before any
    // conversion starts.
    if (video == nullptr || audio == nullptr) {
        failedFiles().AddErrorFile(m_movie->GetSourceFile(), FAILED_FILE_NO_USABLE_FORMAT);
        result().SetResult(COMMAND_RESULT_FAILED);
        return false;
    }
    // The clip's own formats are the starting point: fields that ConvertAudio and ConvertVideo do
    // not overwrite keep the values of the source.
    m_videoTarget = *video;
    m_audioTarget = *audio;
    return true;
}

bool MakeCutFromBatchCapture::ConvertAudio() {
    if (!m_clipAudio) {
        return false;
    }
    m_audioTarget.codec = LAudioFormat::AC_AC3;
    m_audioTarget.bitsPerSample = 16;
    m_audioTarget.channels = 2;
    m_audioTarget.channelMask = 3;
    m_audioTarget.samplingRate = 48000;
    m_audioTarget.bitRate = kAudioBitRate;
    m_audioTarget.auxiliary2 = static_cast<int32_t>(kAudioBitRate);
    return convert(m_clipAudio, m_audioTarget, m_audioObserver, true, m_convertedAudio);
}

// The rate goes into the target unchecked, and the same number serves as average and as maximum.
// With 6000000, both fields become 6000000.
bool MakeCutFromBatchCapture::ConvertVideo(int32_t bitRate) {
    if (!m_clipVideo) {
        return false;
    }
    m_videoTarget.codec = LVideoFormat::VC_MPEG2_PS;
    m_videoTarget.scanCode = 2;
    m_videoTarget.bitRate = static_cast<uint32_t>(bitRate);
    m_videoTarget.maxBitRate = static_cast<uint32_t>(bitRate);
    return convert(m_clipVideo, m_videoTarget, m_videoObserver, false, m_convertedVideo);
}

// Blocks the calling thread until the observer has a final report. On success `item` is
// unregistered and `converted` holds the new file's item; on failure `item` stays registered for
// the destructor to remove.
bool MakeCutFromBatchCapture::convert(std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target,
                                      ConvertObserver& observer, bool audio, std::shared_ptr<ILAssetItem>& converted) {
    // Taken before the request, because adopting the converted version changes what GetFile
    // returns and the comparison below needs the old file.
    const LFile original = item->GetFile();
    item->RequestConversion(target, &observer);
    while (true) {
        // The flag is tested before the first wait, so an abort that is already set cancels at
        // once. The loop does not end on the abort itself but on the conversion's final report;
        // until that arrives, the cancel is repeated about every 100 milliseconds.
        if (abortRequested()) {
            // Stops the conversion waited for (with every other queued or running one).
            registry().CancelConversions();
        }
        if (observer.Wait(kAbortPoll)) {
            break;
        }
    }
    if (!observer.Succeeded()) {
        return false;
    }
    // The record the conversion added is the one to adopt; its format is the target as the
    // converter completed it.
    const std::shared_ptr<ILAssetItemInfo> info = item->FindInfoByID(observer.GetInfoId());
    // Without a record, or with one that has no format, the requested target is used to find the
    // version to adopt.
    item->AdoptInfo(info && info->GetFormat() != nullptr ? *info->GetFormat() : target);
    LFile file(item->GetFile());
    if (file == original) {
        // Nothing was adopted: the clip itself must not pass for its converted version.
        return false;
    }
    // Set before the registration, so that the new item is made from a file already marked for
    // deletion. The comparison above must come first: otherwise the user's own clip could get this
    // mark.
    file.SetFileRemovedAfterDestroy(true);
    registry().RemoveItem(item->GetID());
    converted = audio ? registry().RegisterAudio(file) : registry().RegisterVideo(file);
    return static_cast<bool>(converted);
}

// Needs both conversions to have succeeded. The folder is fetched first, so a new one may have
// been made even when a later check returns false. False leaves the result's kind as it was, and
// the caller has to set it.
bool MakeCutFromBatchCapture::MakeBatchCut(bool append) {
    ILStructCutList* folder = SelectedOrNewFolder();
    if (folder == nullptr) {
        return false;
    }
    if (!m_convertedVideo || !m_convertedAudio || m_temporary == nullptr) {
        return false;
    }
    const LVideoTimeSpan span = m_convertedVideo->GetSpan();
    // Equal in and out points mean a converted picture without length, from which no cut is made.
    if (span.GetInPoint() == span.GetOutPoint()) {
        return false;
    }
    if (MakeCutsFromVideoSource::MakeCut(*m_temporary, m_convertedVideo, m_convertedAudio, *m_movie, span, LString(),
                                         false) == nullptr) {
        return false;
    }
    if (!AppendCuts(folder, *m_temporary, *m_movie)) {
        return false;
    }
    // Set as soon as the folder has the cut and before merging or marking, because from here on
    // the destructor must leave the converted items alone.
    m_cutPlaced = true;
    if (append) {
        MergeLastCut(*folder);
    } else {
        MarkGroupStart(*folder);
    }
    SelectLastFolder();
    result().SetResult(COMMAND_RESULT_COMPLETED);
    return true;
}

// Joins the new last cut to the one before it: with 5 cuts, cut 4 is combined with cut 3. When the
// new cut is alone in the folder there is nothing to join, and it stays as it is.
void MakeCutFromBatchCapture::MergeLastCut(ILStructCutList& folder) {
    const unsigned count = folder.GetCutCount();
    if (count <= 1) {
        return;
    }
    try {
        folder.CombineStructCut(count - 1, count - 2);
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const IllegalStateException&) {
        fail(CLIPKEEPER_ERROR_TITLER_IN_CUT);
    } catch (const IllegalArgumentException&) {
        result().SetResult(COMMAND_RESULT_FAILED);
    }
}

// Decides whether the new cut gets a menu entry. It is compared with the latest earlier cut that
// is on the menu, not simply with its neighbour. With an interval of 30 minutes, a group starting
// at 10:00 and a hidden cut at 10:20, a new cut of 10:35 is 35 minutes after the group's start and
// gets its own entry.
void MakeCutFromBatchCapture::MarkGroupStart(ILStructCutList& folder) {
    try {
        const unsigned count = folder.GetCutCount();
        if (count == 0) {
            return;
        }
        ILStructCut* last = folder.GetStructCut(count - 1);
        // The first cut of a folder has nothing to be compared with and goes on the menu whatever
        // its date.
        if (count == 1) {
            last->SetDisplayOnMenu(true);
            return;
        }
        // The last cut on the menu before the new one; the first cut when none is.
        unsigned index = count - 2;
        // With 4 cuts the search starts at index 2 and goes down. It stops at 0 without testing
        // that cut, which keeps the unsigned index from wrapping.
        while (index > 0 && !folder.GetStructCut(index)->GetDisplayOnMenu()) {
            --index;
        }
        if (DateStartsGroup(last->GetRecordingDateTime(), folder.GetStructCut(index)->GetRecordingDateTime())) {
            last->SetDisplayOnMenu(true);
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const OutOfMemoryException&) {
        fail(CLIPKEEPER_ERROR_OUT_OF_MEMORY);
    }
}

bool MakeCutFromBatchCapture::DateStartsGroup(const LDateTime& later, const LDateTime& earlier) {
    try {
        if (later < earlier) {
            return true;
        }
        if (later == earlier) {
            return false;
        }
        // Only whole minutes count, so clips 40 seconds apart give 0 and stay together even if the
        // interval is 0. The test for more than 0 also comes before the cast, which would turn a
        // negative number into a huge one.
        const int minutes = (later - earlier).GetTotalMinutes();
        return minutes > 0 && static_cast<unsigned long>(minutes) >= LSuperChapterTimeIntervalSetting::GetValue();
    } catch (const std::exception&) {
        // Dates that cannot be compared or subtracted start no group.
        return false;
    }
}

void MakeCutFromBatchCapture::SelectLastFolder() {
    // Without the test for 0, count - 1 would wrap to the largest unsigned value.
    const unsigned count = structManager().GetCutListCount();
    if (count != 0) {
        structManager().SelectCutList(count - 1);
    }
}

// The movie is kept by value, as the run happens on another thread after the caller has returned.
// The registry, the structure manager and the flag are only pointed to and must outlive the
// command.
CommandMakeCutsFromBatchCaptureAsync::CommandMakeCutsFromBatchCaptureAsync(
    ILCommandObservable& observable, ILAssetItemManager& registry, ILDvdStructManager& structManager,
    const LVideoSource& movie, bool append, int32_t videoBitRate, const std::atomic<int32_t>* abortFlag)
    : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT), m_registry(&registry), m_structManager(&structManager),
      m_movie(movie), m_append(append ? 1 : 0), m_videoBitRate(videoBitRate), m_abortFlag(abortFlag) {}

CommandMakeCutsFromBatchCaptureAsync::~CommandMakeCutsFromBatchCaptureAsync() = default;

void* CommandMakeCutsFromBatchCaptureAsync::DoCommand() {
    return nullptr;
}

// Overwrites the kind in the shared record before notifying, so after a progress report the record
// says progress until something sets it again.
void CommandMakeCutsFromBatchCaptureAsync::report(LClipKeeperCommandResult& result, LCommandResultId kind,
                                                  uint32_t progress) {
    result.SetResult(kind);
    result.SetProgress(progress);
    notifyObservers(&result);
}

// The record lives on this thread's stack and serves all notifications, the last one included, so
// an observer's pointer to it is void once this returns.
void* CommandMakeCutsFromBatchCaptureAsync::ProceedExecution() {
    LClipKeeperCommandResult result(CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE);
    report(result, COMMAND_RESULT_STARTED, 0);
    try {
        run(result);
    } catch (const std::exception&) {
        // Whatever stopped the run, it ends with one failed report (the strategy is gone by now,
        // and no cut was placed unless the last step had already completed).
        if (result.GetResult() != COMMAND_RESULT_COMPLETED) {
            result.SetResult(COMMAND_RESULT_FAILED);
        }
    }
    notifyObservers(&result);
    return nullptr;
}

void CommandMakeCutsFromBatchCaptureAsync::run(LClipKeeperCommandResult& result) {
    // The strategy is gone before the final report: the clip's items are unregistered and, when no
    // cut was placed, the converted files are deleted by the time the observers hear the outcome.
    MakeCutFromBatchCapture strategy(*m_structManager, *m_registry, result, m_abortFlag, m_movie);
    // Tells an abort from a failure by the flag alone: a conversion that failed by itself while
    // the flag was set is also reported as aborted.
    const auto stopped = [&] {
        result.SetResult(m_abortFlag != nullptr && m_abortFlag->load() != 0 ? COMMAND_RESULT_ABORTED
                                                                            : COMMAND_RESULT_FAILED);
    };
    if (!strategy.Prepare()) {
        result.SetResult(COMMAND_RESULT_FAILED);
        return;
    }
    report(result, COMMAND_RESULT_PROGRESS, 0);
    if (!strategy.ConvertAudio()) {
        stopped();
        return;
    }
    report(result, COMMAND_RESULT_PROGRESS, 100);
    // The 100 above closes the sound and this 0 opens the picture. Progress restarts for each
    // conversion and has no values in between.
    report(result, COMMAND_RESULT_PROGRESS, 0);
    if (!strategy.ConvertVideo(m_videoBitRate)) {
        stopped();
        return;
    }
    report(result, COMMAND_RESULT_PROGRESS, 100);
    // The abort flag is not read from here on, so an abort that arrives after the picture is
    // converted does not stop the placing.
    if (!strategy.MakeBatchCut(m_append != 0)) {
        // Needed because the record still says progress from the report above, and that would
        // otherwise go out as the final outcome.
        result.SetResult(COMMAND_RESULT_FAILED);
    }
}

} // namespace Velmora
