// PhotoKeeper: the still manager's still-list, still and trash operations, and its factory.
#include "PhotoKeeper.h"

#include "DcimPictures.h"
#include "ImportCommands.h"
#include "MediaRegistration.h"
#include "PhotoKeeperCommands.h"

#include "ActionRunner/ILActionRunner.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LStringArray.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "Utility/LFolderNameLoader.h"
#include "Utility/LSlideShowSetting.h"
#include "os/File.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace {

// Keeps the still lists of the disc structure for the user interface. Counts and selection are
// passed straight to the structure manager, while edits of lists and stills are built as commands
// and handed to the action runner through submit. The commands report through m_observable, where
// AddObserver registers the listeners. Imports first prepare paths and lists on the calling thread
// and then submit a threaded command, which they can stop through an atomic abort flag. Many
// operations work on the selected list, so the order of selecting and editing matters.
constexpr unsigned kMaxFolderNameTries = 10000;

} // namespace

ILPhotoKeeper::ILPhotoKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILCommandController(runnerManager, structManager) {}

ILPhotoKeeper::ILPhotoKeeper(const ILPhotoKeeper& other) = default;

ILPhotoKeeper::~ILPhotoKeeper() = default;

PhotoKeeper::PhotoKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                         ILAssetItemManager& catalogue, ILEffectKeeper& effects)
    : ILPhotoKeeper(runnerManager, structManager), m_catalogue(catalogue), m_effects(effects) {
    // Commands are given the observable through getCommandObservable(), so this is what connects
    // them to the observers added here. It is set in the body because m_observable is constructed
    // after the base class.
    setCommandObservable(&m_observable);
}

// Release() clears m_container first, so the container is released here only when the object is
// destroyed another way.
PhotoKeeper::~PhotoKeeper() {
    if (m_container != nullptr) {
        m_container->Release();
    }
    m_observable.removeObservers();
}

// Deletes the object, so it must have come from new, as in CreatePhotoKeeper, and must not be used
// afterwards. The pointers are cleared so that the destructor does not release the container a
// second time.
void PhotoKeeper::Release() {
    if (m_container != nullptr) {
        m_container->Release();
        m_container = nullptr;
        m_sceneChange = nullptr;
    }
    delete this;
}

void PhotoKeeper::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void PhotoKeeper::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

void PhotoKeeper::RemoveObservers() {
    m_observable.removeObservers();
}

int PhotoKeeper::submit(ILCommand* command) {
    return getActionRunner().Run(command);
}

unsigned PhotoKeeper::GetStillListCount() {
    return getDvdStructManager().GetStillListCount();
}

unsigned PhotoKeeper::GetMaxStillListCount() {
    return getDvdStructManager().GetMaxStillListCount();
}

// Unlike DeleteStillList, which ignores a bad index, this and SelectStillList throw for one.
ILStructStillList* PhotoKeeper::GetStillList(unsigned index) {
    if (index >= GetStillListCount()) {
        throw ArrayIndexOutOfBoundsException("PhotoKeeper::GetStillList");
    }
    return getDvdStructManager().GetStillList(index);
}

void PhotoKeeper::SelectStillList(unsigned index) {
    if (index >= GetStillListCount()) {
        throw ArrayIndexOutOfBoundsException("PhotoKeeper::SelectStillList");
    }
    getDvdStructManager().SelectStillList(index);
}

// Not a plain getter: with nothing selected it selects list 0, and makes that list first when
// there is none. GetStillCount and GetFreeStillCount ask the structure manager directly, so they
// change nothing and answer 0 instead.
ILStructStillList* PhotoKeeper::GetSelectedStillList() {
    ILStructStillList* selected = getDvdStructManager().GetSelectedStillList();
    if (selected != nullptr) {
        return selected;
    }
    if (GetStillListCount() == 0) {
        AddStillList();
    }
    getDvdStructManager().SelectStillList(0);
    return getDvdStructManager().GetSelectedStillList();
}

unsigned PhotoKeeper::GetSelectedStillListIndex() {
    return getDvdStructManager().GetSelectedStillListIndex();
}

// Returns the number of lists afterwards, not the new index: with two lists before, the new one
// has index 2 and the answer is 3. 0 means that no list exists. The new list stays selected.
unsigned PhotoKeeper::AddStillList() {
    ILDvdStructManager& structure = getDvdStructManager();
    structure.MakeStillList();
    const unsigned count = structure.GetStillListCount();
    if (count == 0) {
        return 0;
    }
    // Selected before the transition and music calls below, since those are not told which list
    // they are for.
    structure.SelectStillList(count - 1);
    ILStructStillList* list = structure.GetStillList(count - 1);
    list->CreateSlideShow();
    const LGuid defaultGuid = DefaultTransitionGuid();
    // The starting state is the first effect, not in use, with random transitions on. The loop
    // changes this only if the default effect is among those available.
    SelectTransition(0);
    SetUseTransition(false);
    SetRandomTransition(true);
    const int effects = GetSceneChangeCount();
    int64_t sum = 0;
    for (int i = 0; i < effects; ++i) {
        if (GetSceneChangeGuid(i) == defaultGuid) {
            SetUseTransition(true);
            SelectTransition(i);
        }
        GetSceneChangeName(i);
        sum += GetSceneChangeDuration(i);
    }
    if (ILStructSlideShow* show = list->GetSlideShow()) {
        // The time for random transitions is the average over all effects, rounded down: 1000,
        // 2000 and 3000 give 2000. Without effects it is 0, which also avoids the division.
        show->SetRandomTransitionTime(effects > 0 ? sum / effects : 0);
    }
    LString music;
    // Without a default music file the list simply starts with no music.
    if (LSlideShowSetting().LoadDefaultBGMFile(music)) {
        AddSlideShowBgm(music);
    }
    submit(new (std::nothrow)
               CommandChangeStillListName(getCommandObservable(), structure, freeListName(count - 1)));
    return count;
}

// Tries the loader's names for the numbers 1 to 9999 and takes the first that no other list has.
// If 1 and 3 are in use, the answer is the name for 2. Empty when the loader has no name for a
// number or every one is taken.
LString PhotoKeeper::freeListName(unsigned newIndex) {
    const LFolderNameLoader loader;
    ILDvdStructManager& structure = getDvdStructManager();
    for (unsigned k = 1; k < kMaxFolderNameTries; ++k) {
        LString name;
        if (!loader.LoadStillFolderName(name, k)) {
            return LString();
        }
        bool taken = false;
        for (unsigned j = 0; j < structure.GetStillListCount() && !taken; ++j) {
            // The new list is already in the structure, so it is skipped; its own present name
            // must not block a candidate.
            taken = j != newIndex && structure.GetStillList(j)->GetName() == name;
        }
        if (!taken) {
            return name;
        }
    }
    return LString();
}

// Returns the index selected afterwards. An index out of range deletes nothing and returns the
// list count, which is no valid index.
unsigned PhotoKeeper::DeleteStillList(unsigned index) {
    const unsigned count = GetStillListCount();
    if (index >= count) {
        return count;
    }
    submit(new (std::nothrow) CommandDeleteStillList(getCommandObservable(), getDvdStructManager(), index));
    const unsigned left = GetStillListCount();
    // The count is read again after the command. Deleting index 2 of 3 leaves 2 lists, so the
    // selection moves to index 1; deleting index 0 keeps 0, which is now the following list.
    if (index >= left) {
        if (left == 0) {
            return 0;
        }
        index = left - 1;
    }
    getDvdStructManager().SelectStillList(index);
    return index;
}

int PhotoKeeper::ChangeStillListOrder(unsigned from, unsigned to) {
    return submit(new (std::nothrow)
                      CommandChangeStillListOrder(getCommandObservable(), getDvdStructManager(), from, to));
}

int PhotoKeeper::ChangeStillListName(const LString& name) {
    return submit(new (std::nothrow)
                      CommandChangeStillListName(getCommandObservable(), getDvdStructManager(), name));
}

unsigned PhotoKeeper::GetStillCount() {
    ILStructStillList* list = getDvdStructManager().GetSelectedStillList();
    return list != nullptr ? list->GetStillCount() : 0;
}

unsigned PhotoKeeper::GetFreeStillCount() {
    ILStructStillList* list = getDvdStructManager().GetSelectedStillList();
    if (list == nullptr) {
        return 0;
    }
    const unsigned maximum = GetMaxStillCount();
    const unsigned held = list->GetStillCount();
    // The comparison keeps the unsigned subtraction from wrapping if the list holds more than the
    // maximum.
    return held < maximum ? maximum - held : 0;
}

unsigned PhotoKeeper::GetMaxStillCount() {
    return getDvdStructManager().GetMaxStillCount();
}

int PhotoKeeper::ChangeStillListForStills(unsigned listIndex) {
    return submit(new (std::nothrow) CommandChangeStillListforStill(getCommandObservable(),
                                                                    getDvdStructManager(), listIndex));
}

int PhotoKeeper::ChangeStillOrder(unsigned from, unsigned to) {
    return submit(new (std::nothrow)
                      CommandChangeStillOrder(getCommandObservable(), getDvdStructManager(), from, to));
}

int PhotoKeeper::ChangeSelectedStillOrder(unsigned position) {
    return submit(new (std::nothrow) CommandChangeSelectedStillOrder(getCommandObservable(),
                                                                     getDvdStructManager(), position));
}

int PhotoKeeper::SortStillsByName() {
    return submit(new (std::nothrow) CommandSortStillsByName(getCommandObservable(), getDvdStructManager()));
}

int PhotoKeeper::SortStillsByDate() {
    return submit(new (std::nothrow) CommandSortStillsByDate(getCommandObservable(), getDvdStructManager()));
}

int PhotoKeeper::RotateStills(int32_t angleStep) {
    return submit(new (std::nothrow)
                      CommandRotateStills(getCommandObservable(), getDvdStructManager(), angleStep));
}

int PhotoKeeper::ChangeShootDate(ILStructStill* still, const LDateTime& date) {
    return submit(new (std::nothrow)
                      CommandChangeShootDate(getCommandObservable(), getDvdStructManager(), still, date));
}

int PhotoKeeper::RemoveStills() {
    return submit(new (std::nothrow) CommandRemoveStills(getCommandObservable(), getDvdStructManager()));
}

int PhotoKeeper::RemoveStill(unsigned index) {
    return submit(new (std::nothrow)
                      CommandRemoveStill(getCommandObservable(), getDvdStructManager(), index));
}

int PhotoKeeper::RestoreStills() {
    return submit(new (std::nothrow) CommandRestoreStills(getCommandObservable(), getDvdStructManager()));
}

ILStructStillList* PhotoKeeper::GetStillTrash() {
    return getDvdStructManager().GetTrashStillList();
}

int PhotoKeeper::EmptyStillTrash() {
    return submit(new (std::nothrow) CommandEmptyStillTrash(getCommandObservable(), getDvdStructManager()));
}

int PhotoKeeper::DeleteStills() {
    return submit(new (std::nothrow) CommandDeleteStills(getCommandObservable(), getDvdStructManager()));
}

bool PhotoKeeper::GetStillListFlag() {
    return getDvdStructManager().GetShouldCreateSlideShow();
}

void PhotoKeeper::SetStillListFlag(bool flag) {
    getDvdStructManager().SetShouldCreateSlideShow(flag);
}

// Returns how many files were submitted, not how many became stills. Files beyond the free places
// are dropped, and with no list selected nothing is added.
int PhotoKeeper::AddStills(const LFileList& files) {
    const unsigned count = std::min(files.GetCount(), GetFreeStillCount());
    for (unsigned i = 0; i < count; ++i) {
        LString path = files.GetFile(i).GetPathName();
        // Pictures on a card or other removable drive are copied first, so the still outlasts the
        // removal of the drive. The copy is not temporary. A missing file keeps its path and is
        // left to the command.
        if (FileExists(path) && IsOnRemovableDrive(path)) {
            path = CopyIntoStillFolder(path, false).GetPathName();
        }
        submit(new (std::nothrow)
                   CommandAddStill(getCommandObservable(), getDvdStructManager(), m_catalogue, path));
    }
    return static_cast<int>(count);
}

int PhotoKeeper::AddStillFileListAsync(const LFileList& files) {
    // Only the path strings go to the thread, so the caller's file list may change or go away once
    // this returns.
    std::vector<LString> paths;
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        paths.push_back(files.GetFile(i).GetPathName());
    }
    // Cleared before the submit, so that an abort left over from an earlier import does not stop
    // this one. Clearing it afterwards could wipe out a request meant for the new import.
    m_stillAbort.store(0);
    return submit(new (std::nothrow) CommandAddStillFileListAsync(
        getCommandObservable(), getDvdStructManager(), m_catalogue, std::move(paths), m_stillAbort));
}

// Only sets the flag; the import stops after the picture it is working on. The file-list and card
// imports share this flag, while music has its own.
void PhotoKeeper::AbortAddStills() {
    m_stillAbort.store(1);
}

void PhotoKeeper::AbortAddBgms() {
    m_musicAbort.store(1);
}

// Replaces what the first lists hold with the card's pictures. All changes to the lists themselves
// are made here, before the thread starts; the command then only fills them.
int PhotoKeeper::AddDcimStillsAsync(const LString& path) {
    std::vector<LString> pictures = UsableDcimPictures(path);
    const unsigned perList = GetMaxStillCount();
    const size_t capacity = static_cast<size_t>(perList) * GetMaxStillListCount();
    // Pictures beyond the room of all lists are cut off without notice; IsDcimOverCapacity lets a
    // caller find out beforehand.
    if (pictures.size() > capacity) {
        pictures.resize(capacity);
    }
    // Rounds up: with 99 a list, 250 pictures give (250 + 98) / 99 = 3 lists. No pictures give 0,
    // and then no list is emptied.
    const unsigned lists = static_cast<unsigned>((pictures.size() + perList - 1) / perList);
    if (GetStillListCount() == 0) {
        AddStillList();
    }
    for (unsigned i = 0; i < lists; ++i) {
        while (GetStillListCount() < i + 1) {
            AddStillList();
        }
        // Only the lists that will be filled are emptied; later ones keep their stills.
        getDvdStructManager().GetStillList(i)->DeleteAllStills();
    }
    // The settings are copied before the import thread starts, so the two never touch the lists at
    // the same time.
    copySlideShowSettings(lists);
    m_stillAbort.store(0);
    return submit(new (std::nothrow) CommandAddDcimStillsFileListAsync(
        getCommandObservable(), getDvdStructManager(), m_catalogue, std::move(pictures), m_stillAbort));
}

// Each DCIM question searches the folder and tests its pictures anew, so on a slow card every call
// has its cost.
bool PhotoKeeper::IsDcimEmpty(const LString& path) {
    return UsableDcimPictures(path).empty();
}

bool PhotoKeeper::IsDcimOverCapacity(const LString& path) {
    return UsableDcimPictures(path).size() > static_cast<size_t>(GetMaxStillCount()) * GetMaxStillListCount();
}

// Answers false, with both outputs 0, when there is no usable picture.
bool PhotoKeeper::GetDcimStillsInfo(const LString& path, unsigned& count, int64_t& totalBytes) {
    const std::vector<LString> pictures = UsableDcimPictures(path);
    count = static_cast<unsigned>(pictures.size());
    totalBytes = 0;
    for (const LString& picture : pictures) {
        Os::FileInfo info;
        // A picture whose size cannot be read still counts in `count` but adds nothing to
        // `totalBytes`.
        if (Os::GetFileInfo(picture.Text(), info) == 0) {
            totalBytes += static_cast<int64_t>(info.sizeBytes);
        }
    }
    return count > 0;
}

// One file on a removable drive is enough, and an empty list answers false. A path on no known
// drive counts as removable too, as IsOnRemovableDrive decides.
bool PhotoKeeper::HasRemovableFile(const LFileList& files) {
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        if (IsOnRemovableDrive(files.GetFile(i).GetFolderPath())) {
            return true;
        }
    }
    return false;
}

bool PhotoKeeper::HasRemovablePath(const LStringArray& paths) {
    for (unsigned i = 0; i < paths.GetCount(); ++i) {
        if (IsOnRemovableDrive(paths.GetString(i))) {
            return true;
        }
    }
    return false;
}

// Returns null when there is no memory for the object. The caller ends its life with Release().
ILPhotoKeeper* CreatePhotoKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                                 ILAssetItemManager& catalogue, ILEffectKeeper& effects) {
    return new (std::nothrow) PhotoKeeper(runnerManager, structManager, catalogue, effects);
}

} // namespace Velmora
