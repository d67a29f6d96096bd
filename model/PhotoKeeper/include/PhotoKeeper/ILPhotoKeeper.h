// ILPhotoKeeper: the still manager: still lists, their trash, slide shows and picture and music import.
#pragma once

#include "PhotoKeeper/PhotoKeeperExport.h"

#include "ActionRunner/ILCommandController.h"
#include "Utility/LGuid.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILActionRunnerManager;
class ILAssetItemManager;
class ILCommandObservable;
class ILDvdStructManager;
class ILEffectKeeper;
class ILStructAudioList;
class ILStructSlideShow;
class ILStructStill;
class ILStructStillList;
class ITransition;
class LDateTime;
class LErrorFileList;
class LFileList;
class LString;
class LStringArray;

// Every change of the structure runs as a command on the action runner; an operation that submits
// returns the runner's number. Plain commands report (an LPhotoKeeperCommandResult, ids in
// PhotoKeeperCommandId.h) on the caller's thread before the call returns; the three imports
// (AddStillFileListAsync, AddDcimStillsAsync, AddBgmsFileListAsync) run on a thread of their own and
// report started, progress and their end there. Queries read the structure directly. The runner
// manager, structure manager, media catalogue and effect keeper belong to the caller and must outlive
// the manager. Call the operations from one thread at a time; the abort operations may be called
// while an import runs. The slide-show operations work on the selected list's slide show: queries
// answer 0 (false) and setters do nothing when there is none.
class PHOTOKEEPER_API ILPhotoKeeper : public ILCommandController {
public:
    ILPhotoKeeper(const ILPhotoKeeper& other);

    virtual ILCommandObservable& GetObservable() = 0;
    // Releases the scene-change catalogue, then deletes the manager. Call it only when no import runs
    // (after the runner manager's Release, or after an import's end report).
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void RemoveObservers() = 0;

    virtual unsigned GetStillListCount() = 0;
    virtual unsigned GetMaxStillListCount() = 0;
    // ArrayIndexOutOfBoundsException "PhotoKeeper::GetStillList" at or beyond the count.
    virtual ILStructStillList* GetStillList(unsigned index) = 0;
    // ArrayIndexOutOfBoundsException "PhotoKeeper::SelectStillList" at or beyond the count.
    virtual void SelectStillList(unsigned index) = 0;
    // The selected list; without one, list 0 is selected (made first when there is none).
    virtual ILStructStillList* GetSelectedStillList() = 0;
    virtual unsigned GetSelectedStillListIndex() = 0;
    // A new list with the default slide show, transition and a free default name; the new count.
    virtual unsigned AddStillList() = 0;
    // Deletes list `index` (its stills go to the trash) and selects its neighbour; the count when
    // `index` is out of range, else the index selected (0 when no list is left).
    virtual unsigned DeleteStillList(unsigned index) = 0;
    virtual int ChangeStillListOrder(unsigned from, unsigned to) = 0;
    virtual int ChangeStillListName(const LString& name) = 0;

    // Imports the pictures of a camera card (a drive "E:\" or a folder holding DCIM) into up to five
    // lists of 99, on a thread of its own.
    virtual int AddDcimStillsAsync(const LString& path) = 0;
    virtual bool IsDcimEmpty(const LString& path) = 0;
    // More usable pictures than five lists hold.
    virtual bool IsDcimOverCapacity(const LString& path) = 0;
    // false when the card has no usable picture.
    virtual bool GetDcimStillsInfo(const LString& path, unsigned& count, int64_t& totalBytes) = 0;
    // The length of the slide shows a card import would make, and the transitions' part of it.
    virtual int64_t EstimateDcimSlideShowTime(const LString& path, int64_t& transitionTime) = 0;

    virtual unsigned GetStillCount() = 0;
    virtual unsigned GetFreeStillCount() = 0;
    virtual unsigned GetMaxStillCount() = 0;
    virtual int ChangeStillListForStills(unsigned listIndex) = 0;
    virtual int ChangeStillOrder(unsigned from, unsigned to) = 0;
    virtual int ChangeSelectedStillOrder(unsigned position) = 0;

    // Imports the files into the selected list on a thread of its own (copies in the still folder).
    virtual int AddStillFileListAsync(const LFileList& files) = 0;
    // Adds as many of the files as the selected list has room for; answers how many were submitted.
    virtual int AddStills(const LFileList& files) = 0;
    virtual void AbortAddStills() = 0;
    virtual void AbortAddBgms() = 0;

    virtual int SortStillsByName() = 0;
    virtual int SortStillsByDate() = 0;
    // Tenths of a degree, added to the rotation of each selected still.
    virtual int RotateStills(int32_t angleStep) = 0;
    virtual int ChangeShootDate(ILStructStill* still, const LDateTime& date) = 0;
    virtual int RemoveStills() = 0;
    virtual int RemoveStill(unsigned index) = 0;
    virtual int RestoreStills() = 0;
    virtual ILStructStillList* GetStillTrash() = 0;
    virtual int EmptyStillTrash() = 0;
    virtual int DeleteStills() = 0;

    virtual bool GetStillListFlag() = 0;
    virtual void SetStillListFlag(bool flag) = 0;

    // Assigns the transitions, the play list of music and the show times of list `listIndex`.
    virtual void RebuildSlideShow(unsigned listIndex) = 0;
    virtual void RebuildAllSlideShows() = 0;
    // A new effect object owned by the caller; null without a scene-change catalogue.
    virtual ITransition* CreateSceneChange(int effect) = 0;
    virtual LGuid GetSceneChangeGuid(int effect) = 0;
    virtual int GetSceneChangeCount() = 0;
    // Also raises the selected slide show's longest transition to the effect's length.
    virtual LString GetSceneChangeName(int effect) = 0;
    virtual void SelectTransition(int effect) = 0;
    virtual int GetSelectedTransition() = 0;
    virtual void RefreshTransitionIndexes() = 0;
    virtual void SetUseTransition(bool use) = 0;
    virtual bool IsUseTransition() = 0;
    virtual void SetRandomTransition(bool random) = 0;
    virtual bool IsRandomTransition() = 0;
    virtual int64_t GetSceneChangeDuration(int effect) = 0;
    virtual int64_t GetDefaultStillTime() = 0;
    virtual int64_t GetMaxSceneChangeDuration() = 0;
    // Turns random choice on or off and gives every cell the default transition; 10002 without a
    // scene-change catalogue, else the slide show's answer.
    virtual int ApplyDefaultTransition(ILStructSlideShow* slideShow, bool random) = 0;
    virtual void SetNameInSubtitle(bool show) = 0;
    virtual bool IsNameInSubtitle() = 0;
    virtual void SetDateInSubtitle(bool show) = 0;
    virtual bool IsDateInSubtitle() = 0;
    virtual ILStructAudioList* GetBgmList() = 0;
    virtual unsigned GetBgmCount() = 0;

    virtual void AddSlideShowBgm(const LString& path) = 0;
    virtual void AddBgm(const LString& path, ILStructAudioList* audioList) = 0;
    // Files the catalogue cannot use as music land in `failed` with code 6.
    virtual void AddBgms(const LStringArray& paths, ILStructAudioList* audioList, LErrorFileList& failed) = 0;
    // The same on a thread of its own; `audioList` and `failed` must live until the import ends.
    virtual int AddBgmsFileListAsync(const LStringArray& paths, ILStructAudioList* audioList,
                                     LErrorFileList& failed) = 0;

    virtual void RemoveBgm(unsigned index) = 0;
    virtual int64_t GetBgmLengthAt(unsigned index) = 0;
    virtual int64_t GetSelectedBgmLength() = 0;
    virtual int64_t GetBgmLength(unsigned listIndex) = 0;
    virtual void MoveBgm(unsigned from, unsigned to) = 0;
    virtual void SetFitToBgm(bool fit) = 0;
    virtual bool IsFitToBgm() = 0;
    // Kept within GetMinStillTime..GetMaxStillTime.
    virtual void SetStillTime(int64_t ms) = 0;
    virtual int64_t GetEffectiveStillTime() = 0;
    virtual int64_t GetFitStillTime() = 0;
    virtual int64_t GetStillTime() = 0;
    virtual int64_t GetMaxStillTime() = 0;
    virtual int64_t GetMinStillTime() = 0;

    // Whether any file (path) lies on a drive that is not a fixed drive.
    virtual bool HasRemovableFile(const LFileList& files) = 0;
    virtual bool HasRemovablePath(const LStringArray& paths) = 0;

protected:
    ILPhotoKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~ILPhotoKeeper() override;
};

// A new manager owned by the caller (end it with Release); null when memory runs out.
PHOTOKEEPER_API ILPhotoKeeper* CreatePhotoKeeper(ILActionRunnerManager& runnerManager,
                                                 ILDvdStructManager& structManager,
                                                 ILAssetItemManager& catalogue, ILEffectKeeper& effects);

} // namespace Velmora
