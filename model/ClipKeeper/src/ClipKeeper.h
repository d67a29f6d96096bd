// ClipKeeper: the movie manager behind ILClipKeeper.
#pragma once

#include "ClipKeeperObservable.h"

#include "ClipKeeper/ILClipKeeper.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

// Declares the concrete movie manager behind the interface. Requests that change the disc
// structure return an int and end up in submit, which passes a command to the runner; the commands
// report back through the one observable held here. Arguments travel by index, reference or
// pointer, so what a command keeps of them decides how long the caller's objects must live. Shared
// between caller and running work are the observable and the batch abort flag.
class ILCommand;

// See ILClipKeeper. The batch abort flag is the one value shared with a running batch command.
class ClipKeeper final : public ILClipKeeper {
public:
    ClipKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
               ILAssetItemManager& registry);
    ~ClipKeeper() override;

    // Gives out the member through its command-facing side; the reference is good for as long as
    // this manager lives.
    ILCommandObservable& GetObservable() override { return m_observable; }
    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int32_t GetMaxMovieFolderCount() override;
    bool CanChangeVideoSystem() override;
    // The command keeps a pointer to the list and not a copy, so `movies` must stay alive and
    // unchanged until the command has run, not merely until this call returns.
    int MakeCuts(const LVideoSourceList& movies) override;
    int MakeCutsAndDivide(const LVideoSourceList& movies) override;
    int MakeCutsWithSuperChapter(const LVideoSourceList& movies) override;
    int MakeCutsFromBatchCapture(const LVideoSource& movie, bool append, int32_t videoBitRate) override;
    void AbortBatchCapture() override;
    int RemoveCuts() override;
    int RestoreCuts() override;
    int EmptyMovieTrash() override;
    int DeleteCuts() override;
    int CombineCuts(int32_t sourceIndex, int32_t targetIndex) override;
    int DivideCut(int32_t cutIndex, const LVideoTime& position, bool allowRemovingTransition) override;
    int MoveCutsTo(int32_t targetPosition) override;
    int MoveCutsToAnotherFolder(uint32_t folderIndex) override;
    int SetChapterName(int32_t cutIndex, const LString& name) override;
    int MakeMovieFolder() override;
    int DeleteMovieFolder() override;
    int SelectMovieFolder(int32_t folderIndex) override;
    bool GetIndexThumbnailAsync(int32_t cutIndex, QelObserver* observer) override;
    ILStructTitlerTransitionUnit* CreateTitlerUnit(int32_t cutIndex, int32_t placement, const LGuid& pluginGuid,
                                                   const LGuid& transitionGuid) override;
    int SetTitlerCut(int32_t cutIndex, ILStructTitlerTransitionUnit* titler) override;
    int RemoveTitlerCut(int32_t cutIndex) override;
    int32_t GetMovieFolderCount() override;
    ILStructCutList* GetMovieFolder(int32_t index) override;
    ILStructCutList* GetSelectedMovieFolder() override;
    int32_t GetSelectedMovieFolderIndex() override;
    ILStructCutList* GetMovieTrash() override;
    int MoveMovieFolderTo(int32_t targetIndex) override;
    int SetMovieFolderName(int32_t folderIndex, const LString& name) override;
    ILClipPreviewerManager* GetClipPreviewerManager() override;
    // The previewer sits behind a plain pointer that frees nothing by itself, so giving it up
    // takes an explicit call.
    void ReleaseClipPreviewerManager() override;
    int SetPlayListOnClipPreviewer() override;
    int SetPlayAllListOnClipPreviewer() override;
    bool CheckVideoSource(const LVideoSource& movie) override;

private:
    // Hands `command` (null when it could not be made) to the runner.
    int submit(ILCommand* command);

    // Atomic, so one thread can set it while a command reads it on another without a data race.
    std::atomic<int32_t> m_batchAbort{0};
    // Held by value, while commands take it by reference, so a command must not outlive the
    // manager.
    ClipKeeperObservable m_observable;
    ILAssetItemManager* m_registry;
    // Made on first demand; owned.
    ILClipPreviewerManager* m_previewer = nullptr;
};

} // namespace Velmora
