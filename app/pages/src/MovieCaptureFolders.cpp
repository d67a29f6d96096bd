// The capture page's movie folders and chapters: the lists rebuilt from the movie manager, the
// selection kept in step with the model, the trash can, the context menus and the menu commands.
#include "ReelcraftPages/RlqUxMovieCapturePanel.h"

#include "ReelcraftPages/DlgVideoTrashCan.h"
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TResource.h"
#include "Utility/LVideoTime.h"
#include "Ux/UxControls.h"

namespace Velmora {
namespace {

// Keeps the capture page's folder and chapter lists in step with the clip keeper, which holds the
// real folders, cuts and selection. Actions change the keeper first and then rebuild the list
// concerned, so the views hold no state that has to be saved. Chapter pictures are asked for while
// the list is rebuilt and arrive later through observers, which are matched against a list of
// pending ones. Commands run through RunCommand, while IsCommandEnabled says which of them are
// available; the chapter menu posts its choice to the panel window instead of running it directly.
CString FolderText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// A folder's name as the list shows it: without carriage returns and line feeds.
CString ShownFolderName(const LString& name) {
    CString text(name.Text().c_str());
    text.Replace(u"\r", u"");
    text.Replace(u"\n", u"");
    return text;
}

// Writes a duration as hours, minutes, seconds and frames, two digits each: one minute, two
// seconds and three frames give 00:01:02:03.
CString TimeCodeText(const LVideoTime& time) {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    time.GetTimeCode(hours, minutes, seconds, frames);
    CString text;
    text.Format(u"%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
    return text;
}

bool SameMode(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

// A missing stage counts as not busy, so the lists can still be filled without one.
bool NewProjectInProgress(CUxStageCustom* stage) {
    return stage != nullptr && stage->busy;
}

} // namespace

// Turns the keeper's exception for no selection into null, so that callers have a single case to
// test.
ILStructCutList* RlqUxMovieCapturePanel::SelectedFolder(ILClipKeeper& clips) {
    try {
        return clips.GetSelectedMovieFolder();
    } catch (const NoSuchElementException&) {
        return nullptr;
    }
}

// Sets the page's layout by the number of folders and refills the folder list. With none or one,
// the page shows one new-folder button and full-size chapter views; from two on, the list appears
// with its own pair of buttons and the chapter views become short.
void RlqUxMovieCapturePanel::RefreshFolderList() {
    m_folderRefreshThread = std::this_thread::get_id();
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    const int32_t count = clips.GetMovieFolderCount();
    const bool several = count >= 2;
    SetMode(u"MovieCapture_NewFolder1", several ? u"InActive" : u"Active");
    for (const char16_t* name :
         {u"MovieCapture_NewFolder2", u"MovieCapture_DeleteFolder", u"MovieCapture_MovieFolderListView",
          u"MovieCapture_MovieFolderListViewFrame", u"MovieCapture_MovieFolderListViewFrame2"}) {
        SetMode(name, several ? u"Active" : u"InActive");
    }
    for (const char16_t* name :
         {u"MovieCapture_MovieChapterListView", u"MovieCapture_TotalTime", u"MovieEdit_ClipList"}) {
        SetMode(name, several ? u"Short" : u"Full");
    }
    // The one-folder button and the pair of the folder list share their place: only the active show.
    Show(u"MovieCapture_NewFolder1", !several);
    Show(u"MovieCapture_NewFolder2", several);
    Show(u"MovieCapture_DeleteFolder", several);
    CUxItemListView* folders = FolderList();
    if (folders == nullptr) {
        return;
    }
    folders->DeleteElementAll();
    int lastSelected = -1;
    for (int32_t i = 0; i < count; ++i) {
        ILStructCutList* folder = nullptr;
        try {
            folder = clips.GetMovieFolder(i);
        } catch (const ArrayIndexOutOfBoundsException&) {
            // The core is replacing the project: its result refreshes the list again.
            break;
        }
        // The element is made before the folder is tested, so a null folder still takes up a row
        // and the rows after it keep matching their folder index. RenameFolder relies on that
        // match.
        CItemListViewElement* element = folders->CreateElement();
        if (folder == nullptr || element == nullptr) {
            continue;
        }
        element->SetText(u"Name", ShownFolderName(folder->GetCutListName()).GetString());
        if (folder->IsSelected()) {
            element->SetSelect(TRUE);
            lastSelected = i;
        }
    }
    folders->RefreshItems();
    // Scrolls to the selected folder once RefreshItems has taken in the new rows; with several
    // selected, the last one counts.
    if (lastSelected >= 0) {
        folders->MoveViewForElement(lastSelected);
    }
}

void RlqUxMovieCapturePanel::CreateFolder() {
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->GetClipKeeper().MakeMovieFolder();
    }
    RefreshFolderList();
}

// After a deletion the list is not refreshed here: RunCommand does that when it handles
// ID_DELETE_FOLDER. Another caller has to see to the refresh itself.
void RlqUxMovieCapturePanel::DeleteSelectedFolder() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade != nullptr && facade->GetClipKeeper().GetMovieFolderCount() > 0) {
        facade->GetClipKeeper().DeleteMovieFolder();
    } else {
        RefreshFolderList();
    }
}

// The resource text holds a place for the folder's name. Without a selected folder there is no
// name to put in, and no box appears.
void RlqUxMovieCapturePanel::ShowFolderNotDeleted() {
    ILDiscFlowKeeper* facade = Facade();
    ILStructCutList* folder = facade ? SelectedFolder(facade->GetClipKeeper()) : nullptr;
    if (folder == nullptr) {
        return;
    }
    CString text;
    text.Format(FolderText(45025).GetString(), ShownFolderName(folder->GetCutListName()).GetString());
    ShowBox(text, MB_OK | MB_ICONWARNING);
}

// Rebuilds the chapter list from the selected folder: one element per cut, its length as text, a
// request for its picture, and the total time below. Without a folder the list ends up empty and
// the total is zero. While a new project is being made it does nothing, and the old list stays.
void RlqUxMovieCapturePanel::RefreshChapterList() {
    if (NewProjectInProgress(GetStageCustom())) {
        return;
    }
    ILDiscFlowKeeper* facade = Facade();
    RlqUxMovieEditChapterListView* chapters = ChapterList();
    CWnd* window = GetPanelWindow();
    if (facade == nullptr || chapters == nullptr) {
        return;
    }
    ILStructCutList* folder = SelectedFolder(facade->GetClipKeeper());
    // Read before the elements go, so that the rebuilt list can be shown at the place where the
    // user had scrolled.
    const CPoint scroll = chapters->GetViewofMap().TopLeft();
    // The pictures still asked for belong to the elements that go now.
    m_pending.ReleaseAll();
    chapters->DeleteElementAll();
    const unsigned count = folder ? folder->GetCutCount() : 0;
    // Starts out as nulls, so that an element CreateElements does not fill in is skipped below
    // instead of being used.
    std::vector<CItemListViewElement*> elements(count, nullptr);
    if (count > 0) {
        chapters->CreateElements(static_cast<int>(count), elements.data());
    }
    chapters->RefreshItems();
    // Set after RefreshItems, when the list has its new elements and there is something to scroll.
    chapters->SetViewPosition(scroll);
    LVideoTime total;
    for (unsigned i = 0; i < count; ++i) {
        ILStructCut* cut = folder->GetStructCut(i);
        CItemListViewElement* element = elements[i];
        if (cut == nullptr || element == nullptr) {
            continue;
        }
        const LVideoTime length = cut->GetDuration();
        total += length;
        element->SetText(u"Name", TimeCodeText(length).GetString());
        if (window != nullptr) {
            auto* observer = new AssetItemObserverForCut(window->m_hWnd, reinterpret_cast<LPARAM>(element));
            // Added to the pending list before the request goes out, because OnImageExtracted
            // ignores the picture of an observer it does not find there. The element travels along
            // as the message parameter, which ties the picture to its row.
            m_pending.Add(observer);
            observer->RequestCutExtract(cut);
        }
    }
    if (CItem* totalText = Find(u"MovieCapture_TotalTime")) {
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
        total.GetTimeCode(hours, minutes, seconds, frames);
        CString text;
        // The resource text takes the four numbers in this order: hours, minutes, seconds and
        // frames.
        text.Format(FolderText(30001).GetString(), hours, minutes, seconds, frames);
        totalText->SetText(text.GetString());
    }
    // The new elements start without the keeper's selection, so it is copied onto them; false
    // means that nothing is read back from the view.
    SyncChapterSelection(false);
}

// Puts a picture that has arrived onto its chapter. The element pointer may come from a list that
// is gone by now, so it is used only if the observer is still pending and the list still knows the
// element.
void RlqUxMovieCapturePanel::OnImageExtracted(AssetItemObserver* observer, CItemListViewElement* element) {
    if (observer == nullptr) {
        return;
    }
    CUxItemListView* chapters = ChapterList();
    // An observer of an earlier list (released when the list was rebuilt) brings nothing.
    if (chapters != nullptr && element != nullptr && m_pending.Contains(observer) &&
        chapters->GetElementIndex(element) >= 0) {
        TImage* image = observer->GetImage();
        // Header and bits are both passed on to SetDIB, so an image lacking either is left out and
        // the chapter keeps its text alone.
        if (image != nullptr && image->IsValid() && image->GetBITMAPINFOHEADER() != nullptr &&
            image->GetBits() != nullptr) {
            element->SetDIB(u"Chapter", image->GetBITMAPINFOHEADER(), image->GetBits(),
                            CSize(image->GetWidth(), image->GetHeight()), ITEMDIB_CENTER);
        }
    }
    // Reached whether or not a picture was set. The observer leaves the pending list before its
    // release, so the list does not go on holding it.
    m_pending.Remove(observer);
    observer->Release();
}

// Brings the selection of cuts and chapter elements together, pairing them by index. With fromView
// the view's selection is first written into the cuts; in both cases the cuts' selection is then
// written to the view, so the keeper has the last word.
void RlqUxMovieCapturePanel::SyncChapterSelection(bool fromView) {
    if (NewProjectInProgress(GetStageCustom())) {
        return;
    }
    ILDiscFlowKeeper* facade = Facade();
    CUxItemListView* chapters = ChapterList();
    ILStructCutList* folder = facade ? SelectedFolder(facade->GetClipKeeper()) : nullptr;
    if (chapters == nullptr || folder == nullptr) {
        return;
    }
    const unsigned count = folder->GetCutCount();
    if (fromView && count > 0) {
        // Bounded by both counts, since the list may not have been rebuilt after the folder
        // changed: with five cuts and three elements only the first three pairs are handled.
        for (unsigned i = 0; i < count && static_cast<int>(i) < chapters->GetElementCount(); ++i) {
            ILStructCut* cut = folder->GetStructCut(i);
            if (cut != nullptr) {
                chapters->GetElement(static_cast<int>(i))->IsSelected() ? cut->SetSelected()
                                                                        : cut->ClearSelected();
            }
        }
    }
    for (unsigned i = 0; i < count && static_cast<int>(i) < chapters->GetElementCount(); ++i) {
        if (ILStructCut* cut = folder->GetStructCut(i)) {
            chapters->GetElement(static_cast<int>(i))->SetSelect(cut->IsSelected() ? TRUE : FALSE);
        }
    }
    chapters->UpdateItem();
}

// Selects in the keeper and in the view separately, so no SyncChapterSelection is needed
// afterwards.
void RlqUxMovieCapturePanel::SelectAllChapters() {
    ILDiscFlowKeeper* facade = Facade();
    ILStructCutList* folder = facade ? SelectedFolder(facade->GetClipKeeper()) : nullptr;
    if (folder == nullptr) {
        return;
    }
    for (unsigned i = 0; i < folder->GetCutCount(); ++i) {
        if (ILStructCut* cut = folder->GetStructCut(i)) {
            cut->SetSelected();
        }
    }
    if (CUxItemListView* chapters = ChapterList()) {
        chapters->SetSelectAll(TRUE);
    }
}

// Shows the can as full as soon as the trash holds one cut. With no facade or no trash it shows as
// empty.
void RlqUxMovieCapturePanel::UpdateTrashCanIcon() {
    ILDiscFlowKeeper* facade = Facade();
    ILStructCutList* trash = facade ? facade->GetClipKeeper().GetMovieTrash() : nullptr;
    SetMode(u"MovieCapture_TrashCan", trash != nullptr && trash->GetCutCount() > 0 ? u"Full" : u"Empty");
}

INT_PTR RlqUxMovieCapturePanel::RunTrashCanDialog() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return IDCANCEL;
    }
    CUxStage* stage = GetUxStage();
    // The dialog is owned by the stage's items window, or by none if there is no stage. DoModal
    // returns only when the dialog is closed.
    DlgVideoTrashCan dialog(&facade->GetClipKeeper(), stage ? stage->GetItemsWnd(0) : nullptr);
    return dialog.DoModal();
}

void RlqUxMovieCapturePanel::OnFilesDropped() {
    if (RlqUxMovieEditChapterListView* chapters = ChapterList()) {
        ImportDroppedFiles(chapters->GetDroppedFiles());
    }
}

void RlqUxMovieCapturePanel::OnVideoCapsulesDropped() {
    if (RlqUxMovieEditChapterListView* chapters = ChapterList()) {
        ImportDroppedCapsules(chapters->GetDroppedCapsules());
    }
}

// Opens the trash dialog and rebuilds the chapter list if the selected folder has another number
// of cuts afterwards, as when two restored cuts turn four into six.
void RlqUxMovieCapturePanel::ShowTrashCan() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    ILStructCutList* before = SelectedFolder(facade->GetClipKeeper());
    const unsigned cuts = before ? before->GetCutCount() : 0;
    RunTrashCanDialog();
    // Asked for again instead of reusing the earlier pointer, because the dialog works on the same
    // clip keeper and may have changed its folders.
    ILStructCutList* after = SelectedFolder(facade->GetClipKeeper());
    if ((after ? after->GetCutCount() : 0) != cuts) {
        RefreshChapterList();
    }
    // Done in either case, since the dialog may empty the trash without touching the selected
    // folder.
    UpdateTrashCanIcon();
}

void RlqUxMovieCapturePanel::GoToMovieEditPage() {
    CUxStageCustom* stage = GetStageCustom();
    if (stage == nullptr) {
        return;
    }
    // Set before the scene changes, so that the flag is already there when the edit page arrives.
    stage->playOnArrival = true;
    if (CUxSceneChanger* changer = stage->GetSceneChanger()) {
        changer->ChangeScene(u"MovieEditPage");
    }
}

// Works out which rows of the chapter menu are greyed and fills otherFolders with the indexes a
// chapter may move to. A null element means the click hit no chapter; then at most the select-all
// row stays available.
std::set<UINT> RlqUxMovieCapturePanel::ChapterMenuGreyed(CItemListViewElement* element,
                                                         std::vector<int32_t>& otherFolders) {
    std::set<UINT> greyed;
    // Emptied before any return, so a caller that reuses its vector is not left with old indexes.
    otherFolders.clear();
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return {ID_GO_TO_EDITING,  ID_CHAPTER_EARLIER, ID_CHAPTER_LATER,
                ID_MOVE_TO_FOLDER, ID_REMOVE_CHAPTERS, ID_SELECT_ALL_CHAPTERS};
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    ILStructCutList* folder = SelectedFolder(clips);
    const int32_t selected = folder ? folder->GetSelectedCutCount() : 0;
    // Moving earlier or later is offered for a single selected chapter only.
    if (selected != 1) {
        greyed.insert(ID_CHAPTER_EARLIER);
        greyed.insert(ID_CHAPTER_LATER);
    }
    if (element != nullptr) {
        const int index = element->GetElementIndex();
        const int count = folder ? static_cast<int>(folder->GetCutCount()) : 0;
        // The first chapter cannot go earlier, nor the last one later: of three chapters, index 0
        // greys the first row and index 2 greys the second. Ids already in the set are simply
        // inserted again.
        if (index < 1) {
            greyed.insert(ID_CHAPTER_EARLIER);
        }
        if (index >= count - 1) {
            greyed.insert(ID_CHAPTER_LATER);
        }
        const int32_t folders = clips.GetMovieFolderCount();
        if (folders < 2) {
            greyed.insert(ID_MOVE_TO_FOLDER);
        } else {
            // Stays -1 when no folder is selected, and then every folder counts as another one.
            // With three folders and index 1 selected, the list becomes 0 and 2.
            int32_t current = -1;
            try {
                current = clips.GetSelectedMovieFolderIndex();
            } catch (const NoSuchElementException&) {
            }
            for (int32_t i = 0; i < folders; ++i) {
                if (i != current) {
                    otherFolders.push_back(i);
                }
            }
        }
    } else {
        for (UINT id : {ID_GO_TO_EDITING, ID_CHAPTER_EARLIER, ID_CHAPTER_LATER, ID_MOVE_TO_FOLDER,
                        ID_REMOVE_CHAPTERS}) {
            greyed.insert(id);
        }
        if (folder == nullptr || folder->GetCutCount() == 0) {
            greyed.insert(ID_SELECT_ALL_CHAPTERS);
        }
    }
    return greyed;
}

// Shows a menu resource as a flat menu at the mouse pointer and returns the chosen id, or 0 if
// nothing was chosen or the menu could not be built. A non-empty folderItems replaces the
// move-to-folder row by a sub-menu with those rows.
UINT RlqUxMovieCapturePanel::TrackContextMenu(UINT resource, const std::set<UINT>& greyed,
                                              const std::vector<std::pair<UINT, CString>>& folderItems) {
    HINSTANCE module = AfxGetResourceHandle();
    HMENU bar = module ? LoadMenuW(module, MAKEINTRESOURCEW(resource)) : HMENU();
    HMENU popup = bar ? GetSubMenu(bar, kContextSubMenu) : HMENU();
    if (!popup) {
        // The popup is part of the loaded bar, so a bar without the wanted sub-menu still has to
        // be destroyed.
        if (bar) {
            DestroyMenu(bar);
        }
        return 0;
    }
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = registry->BuildFromHandle(popup, 16);
    // This destroys the popup along with its bar, so only the flat copy may be used from here on.
    DestroyMenu(bar);
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    UINT chosen = 0;
    if (menu != nullptr && items != nullptr) {
        for (const UINT id : greyed) {
            menu->EnableItem(id, FALSE);
        }
        if (!folderItems.empty()) {
            // The move-to-folder row becomes a sub-menu of the other folders, with its own text.
            for (size_t position = 0; position < menu->GetItemCount(); ++position) {
                if (menu->GetItem(position).id != ID_MOVE_TO_FOLDER) {
                    continue;
                }
                // A copy of the text, taken before DeleteItem removes the row it comes from. The
                // sub-menu then goes in at the same position, and the loop has to end because the
                // rows have changed.
                const CString label = menu->GetItem(position).label;
                FlatPopupMenu* sub = FlatPopupMenu::CloneTemplate();
                for (const auto& [id, name] : folderItems) {
                    sub->AppendItem(0, name.GetString(), id);
                }
                menu->DeleteItem(static_cast<UINT>(position), TRUE);
                menu->InsertItem(static_cast<UINT>(position), 0, label.GetString(), sub);
                break;
            }
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        chosen = menu->TrackPopupMenu(cursor.x, cursor.y, items->m_hWnd, TRUE, FALSE, FALSE, FALSE);
    }
    if (menu != nullptr) {
        registry->DestroyMenu(menu);
    }
    // A greyed row counts as no choice, even if the menu should return its id.
    return greyed.count(chosen) != 0 ? 0 : chosen;
}

// Runs the chapter menu and posts the choice to the panel window as WM_COMMAND, so the command
// starts after the menu is gone and this method has returned.
void RlqUxMovieCapturePanel::ShowChapterContextMenu(CItemListViewElement* element) {
    std::vector<int32_t> others;
    const std::set<UINT> greyed = ChapterMenuGreyed(element, others);
    std::vector<std::pair<UINT, CString>> folderItems;
    if (ILDiscFlowKeeper* facade = Facade()) {
        for (int32_t index : others) {
            ILStructCutList* folder = facade->GetClipKeeper().GetMovieFolder(index);
            // The folder's index is carried in the id, and RunCommand takes it out again: index 2
            // becomes ID_MOVE_TO_FOLDER_FIRST + 2 and arrives at MoveChaptersToFolder as 2. A null
            // folder still gets a row, with an empty name.
            folderItems.emplace_back(ID_MOVE_TO_FOLDER_FIRST + static_cast<UINT>(index),
                                     folder ? ShownFolderName(folder->GetCutListName()) : CString());
        }
    }
    const UINT chosen = TrackContextMenu(kChapterMenu, greyed, folderItems);
    // Lets through just the commands of this menu; the 0 for no choice is dropped. Two of the
    // tests cover ranges, so they depend on how the ids are numbered: an id placed between their
    // ends is posted as well.
    const bool posted =
        chosen == ID_SELECT_ALL_CHAPTERS || (chosen >= ID_CHAPTER_LATER && chosen <= ID_REMOVE_CHAPTERS) ||
        (chosen >= ID_MOVE_TO_FOLDER_FIRST && chosen <= ID_MOVE_TO_FOLDER_LAST) || chosen == ID_GO_TO_EDITING;
    if (posted) {
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(WM_COMMAND, chosen, 0);
        }
    }
}

// Unlike the chapter menu, this one runs its choice directly. Emptying is greyed when there is no
// trash or nothing in it.
void RlqUxMovieCapturePanel::ShowTrashCanMenu() {
    std::set<UINT> greyed;
    ILDiscFlowKeeper* facade = Facade();
    ILStructCutList* trash = facade ? facade->GetClipKeeper().GetMovieTrash() : nullptr;
    if (trash == nullptr || trash->GetCutCount() == 0) {
        greyed.insert(ID_EMPTY_MOVIE_TRASH);
    }
    const UINT chosen = TrackContextMenu(kTrashMenu, greyed, {});
    if (chosen == ID_EMPTY_MOVIE_TRASH) {
        RunCommand(ID_EMPTY_MOVIE_TRASH);
    } else if (chosen == ID_SHOW_TRASH) {
        ShowTrashCan();
    }
}

// ---- menu commands

bool RlqUxMovieCapturePanel::IsCommandEnabled(UINT id) {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return false;
    }
    const bool idle = !m_capturing;
    ILClipKeeper& clips = facade->GetClipKeeper();
    ILStructCutList* folder = SelectedFolder(clips);
    const int32_t folders = clips.GetMovieFolderCount();
    // The selected folder's index, or -1 for none, so that the range tests below fail without a
    // special case.
    const auto selectedIndex = [&]() -> int32_t {
        try {
            return clips.GetSelectedMovieFolderIndex();
        } catch (const NoSuchElementException&) {
            return -1;
        }
    };
    // The index of the only selected cut, -1 unless exactly one is selected.
    const auto onlySelected = [&]() -> int {
        if (folder == nullptr || folder->GetSelectedCutCount() != 1) {
            return -1;
        }
        for (unsigned i = 0; i < folder->GetCutCount(); ++i) {
            if (ILStructCut* cut = folder->GetStructCut(i); cut && cut->IsSelected()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    switch (id) {
    case ID_EMPTY_MOVIE_TRASH: {
        ILStructCutList* trash = clips.GetMovieTrash();
        return idle && trash != nullptr && trash->GetCutCount() > 0;
    }
    case ID_SELECT_ALL_CHAPTERS:
        return idle && folder != nullptr && folder->GetCutCount() > 0;
    case ID_CHAPTER_LATER: {
        const int at = onlySelected();
        // A result of 0 or more from onlySelected also proves that folder is not null. With four
        // chapters, indexes 0 to 2 can move later and 3 cannot.
        return idle && at >= 0 && at < static_cast<int>(folder->GetCutCount()) - 1;
    }
    case ID_CHAPTER_EARLIER:
        return idle && onlySelected() > 0;
    case ID_REMOVE_CHAPTERS:
    case ID_REMOVE_CHAPTERS_KEY:
        return idle && folder != nullptr && folder->GetSelectedCutCount() > 0;
    case ID_PLAY:
    case ID_STOP:
    case ID_PAUSE:
    case ID_FAST_FORWARD:
    case ID_FAST_REWIND:
    case ID_FRAME_FORWARD:
    case ID_FRAME_REWIND: {
        ILCamcorderIntake* camcorder = Camcorder();
        // The transport commands need the wire source chosen, the automatic capture option off, a
        // panel window and a device that reports this kind and mode.
        return QWireChosen() && !Checked(u"MovieCapture_AutoCapturingRadio") && HasPanelWindow() &&
               camcorder && camcorder->GetDeviceKind() == 1 && camcorder->GetDeviceMode() == 2 && idle;
    }
    case ID_NEW_FOLDER:
        return idle && folders < clips.GetMaxMovieFolderCount();
    case ID_RENAME_FOLDER:
    case ID_DELETE_FOLDER:
        // Two folders are needed, the same number from which RefreshFolderList shows the folder
        // list.
        return idle && folders >= 2 && folder != nullptr;
    case ID_FOLDER_UP:
        return idle && selectedIndex() > 0;
    case ID_FOLDER_DOWN: {
        const int32_t at = selectedIndex();
        return idle && at >= 0 && at < folders - 1;
    }
    case ID_START_CAPTURING:
    case ID_STOP_CAPTURING: {
        // Answered from the capture button's own state and mode, not from idle, because stopping
        // has to be possible while a capture runs. The button is in one mode at a time, so start
        // and stop are not both enabled.
        CItem* start = Find(u"MovieCapture_Start_Capturing");
        const CString mode = ModeOf(u"MovieCapture_Start_Capturing");
        if (start == nullptr || (start->GetItemState() & 4) == 0) {
            return false;
        }
        return id == ID_STOP_CAPTURING ? SameMode(mode, u"Stop")
                                       : SameMode(mode, u"Start") || SameMode(mode, u"StartAnalogAuto") ||
                                             SameMode(mode, u"StartAnalogManual");
    }
    case 32883:
        return false;
    default:
        return idle;
    }
}

// Carries out a menu command and returns whether the id is one handled here. True does not mean
// that something changed: a start command that is not enabled is still counted as handled. Without
// a facade the answer is false for every id.
bool RlqUxMovieCapturePanel::RunCommand(UINT id) {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return false;
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    // A whole range of ids stands for the folders, so it is tested ahead of the switch, and the
    // difference to the first id is the folder's index.
    if (id >= ID_MOVE_TO_FOLDER_FIRST && id <= ID_MOVE_TO_FOLDER_LAST) {
        MoveChaptersToFolder(id - ID_MOVE_TO_FOLDER_FIRST);
        return true;
    }
    switch (id) {
    case ID_EMPTY_MOVIE_TRASH:
        // The list is rebuilt only if the call reports that it went through.
        if (ConfirmAndRun32846()) {
            RefreshChapterList();
        }
        return true;
    case ID_SELECT_ALL_CHAPTERS:
        SelectAllChapters();
        return true;
    case ID_CHAPTER_LATER:
        MoveChapter(true);
        return true;
    case ID_CHAPTER_EARLIER:
        MoveChapter(false);
        return true;
    case ID_REMOVE_CHAPTERS:
    case ID_REMOVE_CHAPTERS_KEY:
        RemoveSelectedChapters();
        return true;
    case ID_PLAY:
        RunTransport(u"RemoCon_Play");
        return true;
    case ID_STOP:
        RunTransport(u"RemoCon_Stop");
        return true;
    case ID_PAUSE:
        RunTransport(u"RemoCon_Pause");
        return true;
    case ID_FAST_FORWARD:
        RunTransport(u"RemoCon_FastFoward");
        return true;
    case ID_FAST_REWIND:
        RunTransport(u"RemoCon_FastRewind");
        return true;
    case ID_FRAME_FORWARD:
        RunTransport(u"RemoCon_FrameFoward");
        return true;
    case ID_FRAME_REWIND:
        RunTransport(u"RemoCon_FrameRewind");
        return true;
    case ID_NEW_FOLDER:
        CreateFolder();
        return true;
    case ID_RENAME_FOLDER:
        RenameFolder();
        return true;
    case ID_FOLDER_UP:
        MoveFolder(false);
        return true;
    case ID_FOLDER_DOWN:
        MoveFolder(true);
        return true;
    case ID_DELETE_FOLDER:
        // The refresh follows here because DeleteSelectedFolder leaves it out after a deletion.
        DeleteSelectedFolder();
        RefreshFolderList();
        return true;
    case ID_IMPORT_FROM_FILE:
        OnImportFromFile();
        return true;
    case ID_START_CAPTURING:
        // Tested again at this point, since the command can arrive when the button is no longer in
        // a start mode.
        if (IsCommandEnabled(ID_START_CAPTURING)) {
            StartCapturing();
        }
        return true;
    case ID_STOP_CAPTURING:
        if (IsCommandEnabled(ID_STOP_CAPTURING)) {
            StopCapturing();
        }
        return true;
    case ID_SHOW_TRASH:
        ShowTrashCan();
        return true;
    case ID_GO_TO_EDITING:
        GoToMovieEditPage();
        return true;
    case ID_LOAD_FROM_DISC:
        LoadFromDisc();
        return true;
    case ID_IMPORT_FROM_MEDIA_SERVER:
        OnImportFromMediaServer();
        return true;
    default:
        (void)clips;
        return false;
    }
}

// Moves the selected chapters one place later or earlier, going by the first selected cut that has
// room in that direction. At the end of the list nothing moves, but the chapter list is still
// rebuilt.
void RlqUxMovieCapturePanel::MoveChapter(bool later) {
    ILDiscFlowKeeper* facade = Facade();
    ILStructCutList* folder = facade ? SelectedFolder(facade->GetClipKeeper()) : nullptr;
    if (folder == nullptr) {
        return;
    }
    const int count = static_cast<int>(folder->GetCutCount());
    for (int i = 0; i < count; ++i) {
        ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(i));
        if (cut == nullptr || !cut->IsSelected()) {
            continue;
        }
        if (later && i < count - 1) {
            // The target is counted with the chapter still in its old place: chapter 1 of four
            // passes 3, the gap behind chapter 2. The test above keeps i + 2 from going past the
            // count.
            facade->GetClipKeeper().MoveCutsTo(i + 2);
            break;
        }
        if (!later && i > 0) {
            facade->GetClipKeeper().MoveCutsTo(i - 1);
            break;
        }
    }
    RefreshChapterList();
}

// RemoveCuts takes no argument and works on the selection held by the keeper. The disc gauge is
// brought up to date as well, since fewer cuts are left.
void RlqUxMovieCapturePanel::RemoveSelectedChapters() {
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->GetClipKeeper().RemoveCuts();
        UpdateDiscGauge();
        RefreshChapterList();
    }
}

// Moves the selected folder by one place, within the bounds of the list: with three folders, index
// 1 passes 2 for down and 0 for up, while index 2 stays where it is for down.
void RlqUxMovieCapturePanel::MoveFolder(bool down) {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    try {
        const int32_t at = clips.GetSelectedMovieFolderIndex();
        if (down && at < clips.GetMovieFolderCount() - 1) {
            clips.MoveMovieFolderTo(at + 1);
        } else if (!down && at > 0) {
            clips.MoveMovieFolderTo(at - 1);
        }
    } catch (const NoSuchElementException&) {
        // Without a selected folder nothing has moved, so the list is left as it is.
        return;
    }
    RefreshFolderList();
}

// Opens the name for editing in the folder's own row, using the folder index as the row index.
// Below two folders the list is not shown, so there is no row to edit.
void RlqUxMovieCapturePanel::RenameFolder() {
    ILDiscFlowKeeper* facade = Facade();
    CUxItemListView* folders = FolderList();
    if (facade == nullptr || folders == nullptr || facade->GetClipKeeper().GetMovieFolderCount() < 2) {
        return;
    }
    try {
        folders->DoTextEditMode(facade->GetClipKeeper().GetSelectedMovieFolderIndex(), u"Name");
    } catch (const NoSuchElementException&) {
    }
}

// Moves the keeper's selected cuts to the folder with this index. The chapter list shows the
// folder they came from, so it has to be rebuilt.
void RlqUxMovieCapturePanel::MoveChaptersToFolder(uint32_t folder) {
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->GetClipKeeper().MoveCutsToAnotherFolder(folder);
        RefreshChapterList();
    }
}

} // namespace Velmora
