// PhotoKeeper: the still manager behind ILPhotoKeeper.
#pragma once

#include "PhotoKeeperObservable.h"
#include "SlideShowTiming.h"

#include "PhotoKeeper/ILPhotoKeeper.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Velmora {

// Gives callers one object for editing still lists and the slide show that belongs to a list.
// Slide-show settings are not cached here: selectedSlideShow() looks up the selected list's show
// on demand, so a change of selection takes effect at the next call. A rebuild goes through
// assignTransitions(), buildPlayList() and placeCells() in that order, and the total transition
// length from the first is passed to the other two. Effect data comes through sceneChanges(),
// which fills the catalogue fields under their lock.
class ILCommand;
class ILTransitionContainer;
class ILTransitionDataSceneChange;

// The installer's default slide-show transition, else {44DC170E-059C-4735-ADE2-CB230500A49F}.
LGuid DefaultTransitionGuid();

// See ILPhotoKeeper. The scene-change catalogue is made once, on first use, under m_catalogueLock;
// the abort flags are the only values shared with a running import.
class PhotoKeeper final : public ILPhotoKeeper {
public:
    // The asset catalogue and the effect keeper are held by reference, so both must outlive this
    // object.
    PhotoKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                ILAssetItemManager& catalogue, ILEffectKeeper& effects);
    ~PhotoKeeper() override;

    ILCommandObservable& GetObservable() override { return m_observable; }
    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void RemoveObservers() override;
    unsigned GetStillListCount() override;
    unsigned GetMaxStillListCount() override;
    ILStructStillList* GetStillList(unsigned index) override;
    void SelectStillList(unsigned index) override;
    ILStructStillList* GetSelectedStillList() override;
    unsigned GetSelectedStillListIndex() override;
    unsigned AddStillList() override;
    unsigned DeleteStillList(unsigned index) override;
    int ChangeStillListOrder(unsigned from, unsigned to) override;
    int ChangeStillListName(const LString& name) override;
    int AddDcimStillsAsync(const LString& path) override;
    bool IsDcimEmpty(const LString& path) override;
    bool IsDcimOverCapacity(const LString& path) override;
    bool GetDcimStillsInfo(const LString& path, unsigned& count, int64_t& totalBytes) override;
    // Not a pure query: it adds a still list when there is none, because the estimate uses the
    // settings of list 0.
    int64_t EstimateDcimSlideShowTime(const LString& path, int64_t& transitionTime) override;
    unsigned GetStillCount() override;
    unsigned GetFreeStillCount() override;
    unsigned GetMaxStillCount() override;
    int ChangeStillListForStills(unsigned listIndex) override;
    int ChangeStillOrder(unsigned from, unsigned to) override;
    int ChangeSelectedStillOrder(unsigned position) override;
    int AddStillFileListAsync(const LFileList& files) override;
    int AddStills(const LFileList& files) override;
    void AbortAddStills() override;
    void AbortAddBgms() override;
    int SortStillsByName() override;
    int SortStillsByDate() override;
    int RotateStills(int32_t angleStep) override;
    int ChangeShootDate(ILStructStill* still, const LDateTime& date) override;
    int RemoveStills() override;
    int RemoveStill(unsigned index) override;
    int RestoreStills() override;
    ILStructStillList* GetStillTrash() override;
    int EmptyStillTrash() override;
    int DeleteStills() override;
    bool GetStillListFlag() override;
    void SetStillListFlag(bool flag) override;
    // An index past the last list, or a list without a slide show, is ignored.
    void RebuildSlideShow(unsigned listIndex) override;
    void RebuildAllSlideShows() override;
    ITransition* CreateSceneChange(int effect) override;
    LGuid GetSceneChangeGuid(int effect) override;
    int GetSceneChangeCount() override;
    LString GetSceneChangeName(int effect) override;
    void SelectTransition(int effect) override;
    int GetSelectedTransition() override;
    void RefreshTransitionIndexes() override;
    void SetUseTransition(bool use) override;
    bool IsUseTransition() override;
    void SetRandomTransition(bool random) override;
    bool IsRandomTransition() override;
    int64_t GetSceneChangeDuration(int effect) override;
    int64_t GetDefaultStillTime() override;
    int64_t GetMaxSceneChangeDuration() override;
    int ApplyDefaultTransition(ILStructSlideShow* slideShow, bool random) override;
    void SetNameInSubtitle(bool show) override;
    bool IsNameInSubtitle() override;
    void SetDateInSubtitle(bool show) override;
    bool IsDateInSubtitle() override;
    ILStructAudioList* GetBgmList() override;
    unsigned GetBgmCount() override;
    void AddSlideShowBgm(const LString& path) override;
    void AddBgm(const LString& path, ILStructAudioList* audioList) override;
    void AddBgms(const LStringArray& paths, ILStructAudioList* audioList, LErrorFileList& failed) override;
    int AddBgmsFileListAsync(const LStringArray& paths, ILStructAudioList* audioList,
                             LErrorFileList& failed) override;
    void RemoveBgm(unsigned index) override;
    int64_t GetBgmLengthAt(unsigned index) override;
    int64_t GetSelectedBgmLength() override;
    // listIndex must name an existing list; the value is used as given.
    int64_t GetBgmLength(unsigned listIndex) override;
    void MoveBgm(unsigned from, unsigned to) override;
    void SetFitToBgm(bool fit) override;
    bool IsFitToBgm() override;
    void SetStillTime(int64_t ms) override;
    int64_t GetEffectiveStillTime() override;
    int64_t GetFitStillTime() override;
    int64_t GetStillTime() override;
    int64_t GetMaxStillTime() override;
    int64_t GetMinStillTime() override;
    bool HasRemovableFile(const LFileList& files) override;
    bool HasRemovablePath(const LStringArray& paths) override;

private:
    // AddBgmsFileListAsync() passes the result of a non-throwing new, so the pointer can be null
    // when memory runs out.
    int submit(ILCommand* command);
    // The selected list's slide show, or null.
    ILStructSlideShow* selectedSlideShow();
    // The scene-change entry, made on first call; null when there is none.
    ILTransitionDataSceneChange* sceneChanges();
    // Identifies the catalogue entry as a whole, not one of its effects. A null GUID means that no
    // usable entry was found, and ApplyDefaultTransition() tests for that.
    LGuid pluginGuid();
    // Whole-number mean of the effect durations, or 0 without effects.
    int64_t averageEffectLength();
    // A random effect other than effect 0 whose GUID differs from `previous` (when possible).
    int randomEffectAfter(const LGuid& previous);
    // Gives a transition to the cells that have a successor and returns the summed length. The
    // cells must have been built before.
    int64_t assignTransitions(ILStructSlideShow& show);
    // Refills the show's second audio list from its music list; `transitions` is the sum returned
    // by assignTransitions().
    void buildPlayList(ILStructSlideShow& show, int64_t transitions);
    // Turns the transition lengths left by assignTransitions() into positions on the time line, so
    // it must run once after it and after buildPlayList().
    void placeCells(ILStructSlideShow& show, int64_t transitions);
    LString freeListName(unsigned newIndex);
    // Copies from list 0 to the lists after it, stopping at `lists` or at the last existing list.
    void copySlideShowSettings(unsigned lists);

    PhotoKeeperObservable m_observable;
    ILAssetItemManager& m_catalogue;
    ILEffectKeeper& m_effects;
    // Guards the three catalogue fields that follow; reach them through sceneChanges().
    std::mutex m_catalogueLock;
    // Records the attempt, not its success, so a failed lookup is not repeated.
    bool m_catalogueTried = false;
    ILTransitionContainer* m_container = nullptr;
    // Stays null after a failed lookup, which the callers treat as having no effects.
    ILTransitionDataSceneChange* m_sceneChange = nullptr;
    std::atomic<uint8_t> m_stillAbort{0};
    // Cleared before a music import is submitted, so an abort meant for an earlier import does not
    // carry over.
    std::atomic<uint8_t> m_musicAbort{0};
    // Keeps its state between draws and between rebuilds; randomEffectAfter() draws from it.
    IndexBag m_bag;
    // Seeded anew from the clock, in whole seconds, when transitions are assigned.
    SeededRandom m_random;
};

} // namespace Velmora
