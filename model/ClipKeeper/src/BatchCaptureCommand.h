// The batch-capture cut: a captured clip converted to the disc's formats on a thread of its own and
// placed as one cut at the end of the selected movie folder.
#pragma once

#include "MakeCutsFromVideoSource.h"

#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILThreadedCommand.h"
#include "QelThread/QelObserver.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class LDateTime;

// Waits for the outcome of one conversion. Reports arrive on a conversion worker (or on the thread
// that asked, when the version already existed); the waiter polls with Wait.
class ConvertObserver final : public QelObserver {
public:
    // Progress clears done; completed sets succeeded and done; aborted and failed clear succeeded
    // and set done; started changes nothing.
    void update(QelObservable& observable, void* record) override;
    // True once done; waits at most `timeout` for that.
    bool Wait(std::chrono::milliseconds timeout);
    bool IsDone();
    bool Succeeded();
    // The id of the record a completed conversion added to the item, 0 when the report had none.
    unsigned long GetInfoId();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_succeeded = false;
    unsigned long m_infoId = 0;
};

// One run of the batch cut: Prepare, ConvertAudio, ConvertVideo and MakeBatchCut, in that order.
// The outcome goes into the result. The clip's own items are unregistered when the strategy goes;
// the converted items too when no cut was placed, so that their files go with the strategy.
class MakeCutFromBatchCapture final : public MakeCutsFromVideoSource {
public:
    MakeCutFromBatchCapture(ILDvdStructManager& structManager, ILAssetItemManager& registry,
                            LClipKeeperCommandResult& result, const std::atomic<int32_t>* abortFlag,
                            const LVideoSource& movie);
    ~MakeCutFromBatchCapture() override;

    // Registers and checks the clip and takes its two formats as the starting targets.
    bool Prepare();
    // The sound to AC-3, 48 kHz stereo at 256000 bits per second.
    bool ConvertAudio();
    // The picture to MPEG-2 at `bitRate` (both bit-rate fields), interlaced.
    bool ConvertVideo(int32_t bitRate);
    // The cut of the converted clip at the end of the selected (or a new) folder: merged into the
    // previous cut when `append` is set, else put on the menu when it starts a recording-time group.
    bool MakeBatchCut(bool append);

    void MergeLastCut(ILStructCutList& folder);
    void MarkGroupStart(ILStructCutList& folder);
    void SelectLastFolder();
    // Whether a clip recorded at `later` starts a new group after one recorded at `earlier`: when it
    // is earlier, or at least the super-chapter interval (in whole minutes, more than 0) later.
    static bool DateStartsGroup(const LDateTime& later, const LDateTime& earlier);

private:
    // Converts `item` to `target` and registers the converted file into `converted`; false when the
    // conversion did not succeed (aborted, failed, or nothing to register).
    bool convert(std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target, ConvertObserver& observer,
                 bool audio, std::shared_ptr<ILAssetItem>& converted);
    bool abortRequested() const { return m_abortFlag != nullptr && m_abortFlag->load() != 0; }

    const LVideoSource* m_movie;
    const std::atomic<int32_t>* m_abortFlag;
    LAudioFormat m_audioTarget;
    LVideoFormat m_videoTarget;
    ILStructCutList* m_temporary;
    std::shared_ptr<ILAssetItem> m_clipVideo;
    std::shared_ptr<ILAssetItem> m_clipAudio;
    std::shared_ptr<ILAssetItem> m_convertedVideo;
    std::shared_ptr<ILAssetItem> m_convertedAudio;
    // Live as long as the strategy, so that no late report of a conversion finds them gone.
    ConvertObserver m_audioObserver;
    ConvertObserver m_videoObserver;
    bool m_cutPlaced = false;
};

// 2024, on a thread of its own: reports started, progress 0 and 100 for the sound, 0 and 100 for
// the picture, then the final report (completed, aborted when the abort flag stopped a conversion,
// or failed). The abort flag is the movie manager's, which outlives the command.
class CommandMakeCutsFromBatchCaptureAsync final : public ILThreadedCommand {
public:
    CommandMakeCutsFromBatchCaptureAsync(ILCommandObservable& observable, ILAssetItemManager& registry,
                                         ILDvdStructManager& structManager, const LVideoSource& movie, bool append,
                                         int32_t videoBitRate, const std::atomic<int32_t>* abortFlag);
    ~CommandMakeCutsFromBatchCaptureAsync() override;

    // The whole run; returns null.
    void* ProceedExecution() override;

protected:
    // Does nothing: the run reports for itself.
    void* DoCommand() override;

private:
    void report(LClipKeeperCommandResult& result, LCommandResultId kind, uint32_t progress);
    // Runs the four steps into `result`.
    void run(LClipKeeperCommandResult& result);

    ILAssetItemManager* m_registry;
    ILDvdStructManager* m_structManager;
    LVideoSource m_movie;
    uint8_t m_append;
    int32_t m_videoBitRate;
    const std::atomic<int32_t>* m_abortFlag;
};

} // namespace Velmora
