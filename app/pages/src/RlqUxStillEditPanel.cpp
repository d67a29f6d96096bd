// The still edit page: its entry, the folder and still lists, the commands and menus, the dialogs.
#include "ReelcraftPages/RlqUxStillEditPanel.h"

#include "ReelcraftPages/DlgPhotoView.h"
#include "ReelcraftPages/StillEditDialogs.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Mfc/AfxGdi.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Shell/Shell.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <exception>

namespace Velmora {
namespace {

// The names under which this page's items are looked up. They are resolved by SearchChildCItem at
// each use, not cached, and a lookup can come back null, so the callers test the result before
// touching the item. A name changed here has to match the item's name in the page layout.
constexpr const char16_t* kStillList = u"StillEdit_StillChapterListView";
constexpr const char16_t* kFolderList = u"StillEdit_StillFolderListView";
constexpr const char16_t* kTrashCan = u"StillEdit_TrashCan";
constexpr const char16_t* kStillMenuBar = u"StillEdit_Menu";
constexpr const char16_t* kImportButton = u"StillEdit_ImportFile";
constexpr const char16_t* kNewFolderButton = u"StillEdit_NewFolder";
constexpr const char16_t* kDeleteFolderButton = u"StillEdit_DeleteFolder";
constexpr const char16_t* kViewImageButton = u"StillEdit_ViewImage";
constexpr const char16_t* kSelectAllButton = u"StillEdit_SelectAll";
constexpr const char16_t* kRotateLeftButton = u"StillEdit_RotateLeft";
constexpr const char16_t* kRotateRightButton = u"StillEdit_RotateRight";
constexpr const char16_t* kSortButton = u"StillEdit_Sort";
constexpr const char16_t* kDetailButton = u"StillEdit_ListViewModeChange_Detail";
constexpr const char16_t* kThumbButton = u"StillEdit_ListViewModeChange_Thumb";
constexpr const char16_t* kSlideShowButton = u"StillEdit_SlideShowSettings";
constexpr const char16_t* kModeButton = u"StillEdit_ListViewModeChange";
constexpr const char16_t* kStillCount = u"StillEdit_InfoStillCount";
constexpr const char16_t* kMusicInfo = u"StillEdit_InfoBGM";
constexpr const char16_t* kStillNextStep = u"StillEdit_NaviNextStepExplanation";
constexpr const char16_t* kStillPreviousStep = u"StillEdit_NaviPrevStepExplanation";
constexpr const char16_t* kSaveOriginal = u"StillEdit_SaveOriginalDataCheck";

// String resource ids read through StillPageText. Those for the still count, the folder limit, the
// full folder and the folder deletion are format strings, so their placeholders must match the
// arguments given to Format where they are used.
constexpr UINT IDS_STILL_COUNT = 41030;
constexpr UINT IDS_MUSIC = 41050;
constexpr UINT IDS_NO_MUSIC = 41051;
constexpr UINT IDS_MORE_MUSIC = 41052;
constexpr UINT IDS_DELETE_FOLDER = 45029;
constexpr UINT IDS_FOLDER_LIMIT = 49030;
constexpr UINT IDS_FOLDER_FULL = 49032;
constexpr UINT IDS_EMPTY_TRASH = 50200;
constexpr int kStillMenuCell = 16;

// The detail row's height and the thumbnail's request size.
constexpr int kDetailHeight = 60;
constexpr int kThumbWidth = 80;
constexpr int kThumbHeight = 60;
// Side of the square into which DrawStillElement fits a picture for the detail row. It has to stay
// below kDetailHeight so that the picture fits in its row.
constexpr int kDetailPicture = 48;

// Set for the duration of one selection sync (a sync started from within one returns at once).
bool g_syncingSelection = false;

// Command groups and names are compared without regard to case, so a layout may spell them in
// another case. The spelling itself must still match, which is why literals such as
// "ElementDroped" cannot be tidied on one side alone.
bool IsStillName(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

CString StillPageText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Folder names go into single-line list rows and menu items, so carriage returns and line feeds
// are dropped. Nothing is put in their place: "Summer\r\nTrip" becomes "SummerTrip".
CString WithoutLineBreaks(const CString& text) {
    std::u16string kept;
    for (const char16_t unit : text.Str()) {
        if (unit != u'\r' && unit != u'\n') {
            kept.push_back(unit);
        }
    }
    return CString(kept);
}

CString FileNameOf(const CString& path) {
    const std::u16string text = path.Str();
    // Both separators count, and the last one of either kind wins: "a/b\c.jpg" gives "c.jpg". A
    // text without a separator is returned whole, and one that ends in a separator gives an empty
    // name.
    const size_t slash = text.find_last_of(u"/\\");
    return CString(slash == std::u16string::npos ? text : text.substr(slash + 1));
}

// The rotation code of a thumbnail request for a still's rotation in tenths of a degree.
int32_t RotationCode(int32_t rotation) {
    // Just the three exact quarter turns have a code of their own. Zero and any other value, for
    // example 450 or 3600, fall to code 0, so a caller must pass a rotation already brought into
    // the range below 3600.
    switch (rotation) {
    case 900:
        return 1;
    case 1800:
        return 2;
    case 2700:
        return 3;
    default:
        return 0;
    }
}

} // namespace

RlqUxStillEditPanel::RlqUxStillEditPanel() = default;

RlqUxStillEditPanel::~RlqUxStillEditPanel() {
    // Covers a panel that is destroyed without LeavePage having run. LeavePage makes the same
    // call, so the release has to cope with a set that is already empty.
    ReleasePendingPictures(m_pending);
}

void RlqUxStillEditPanel::GetClassNames(std::vector<CString>& names) {
    // The base class adds its names first, so the list runs from the general class to this one.
    // The name added here must be the one that ExistClassName accepts and RegisterStillPageClasses
    // registers.
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxStillEditPanel");
}

BOOL RlqUxStillEditPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxStillEditPanel") || RlqUxMainPanel::ExistClassName(className);
}

// The keeper is fetched anew for each operation and is null while there is no facade. Callers
// therefore test the pointer and simply do nothing without it.
ILPhotoKeeper* RlqUxStillEditPanel::Keeper() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    return facade ? &facade->GetPhotoKeeper() : nullptr;
}

RlqUxStillImageListView* RlqUxStillEditPanel::GetStillListView() const {
    // The item must carry the name and be of the class asked for, and the cast then checks the
    // real C++ type. A layout that puts another kind of item under this name yields null, not a
    // wrongly typed pointer.
    return dynamic_cast<RlqUxStillImageListView*>(SearchChildCItem(kStillList, u"RlqUxStillImageListView"));
}

CUxItemListView* RlqUxStillEditPanel::FolderList() const {
    // Looks the folder list up under its general list class. OnPageEntered searches the same item
    // as RlqUxFolderListView when it needs the drag settings of that class.
    return dynamic_cast<CUxItemListView*>(SearchChildCItem(kFolderList, u"CUxItemListView"));
}

CWnd* RlqUxStillEditPanel::GetMenuBarWindow() {
    // The bar is an item of the stage, while the caller wants a real window, so the menu window
    // inside the bar is handed out. Null means that the layout has no such bar or the bar has no
    // window yet.
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kStillMenuBar, u"RlqUxMenuBar"));
    return bar ? bar->GetMenuWindow() : nullptr;
}

int RlqUxStillEditPanel::Box(const CString& text, UINT style) {
    return AfxMessageBox(text, style);
}

// ---- entering and leaving ----

bool RlqUxStillEditPanel::EnterPage() {
    // The set-up is not done here but posted to the panel's own window, so OnPageEntered runs from
    // the message loop after EnterPanel has returned and the window exists. When the panel could
    // not be made nothing is posted, and the caller learns it from the result.
    const bool created = EnterPanel();
    if (created) {
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

// Shows or hides the two navigation hints by fading them. The task bar commands drive it with true
// on mouse in and false on mouse out, and entering the page calls it with false.
void RlqUxStillEditPanel::Explain(bool in) {
    for (const char16_t* name : {kStillNextStep, kStillPreviousStep}) {
        CItem* text = SearchChildCItem(name, u"CUxItemTextBox");
        if (text == nullptr) {
            continue;
        }
        // A fade already under way is not started again. With in set, the next-step text is tested
        // for a running fade-in and the previous-step text for a running fade-out; without it,
        // both are tested for a fade-out. The name comparison is one of pointers, which works
        // because the loop takes its values from the same constants.
        const bool fade =
            in ? (name == kStillNextStep ? !text->IsFadingIn() : !text->IsFadingOut()) : !text->IsFadingOut();
        if (fade) {
            text->Fade(TRUE, 200, in ? 80 : 30, text->GetColorDepth(), 0.5, FALSE);
        }
    }
}

// Runs once the posted WM_PAGE_ENTERED arrives. It subscribes to the facade, the style keeper and
// the photo keeper, makes sure there is a folder, sets the geometry and drag formats of the lists,
// and then fills them. LeavePage undoes the three subscriptions, so an observer added here needs
// its removal there.
void RlqUxStillEditPanel::OnPageEntered() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    // Read before anything else, because the steps below may mark the project as modified, such as
    // adding the first folder. The value decides at the end whether the mark is cleared again;
    // read any later, it could report the page's own changes as the user's.
    const bool wasModified = facade->GetDvdStructManager().IsModified();
    Explain(false);
    facade->AddObserver(this);
    try {
        facade->GetStyleKeeper().AddObserver(this);
    } catch (const std::exception&) {
        // A core without a theme manager is not observed.
    }
    facade->StartEditingStill();
    ILPhotoKeeper& keeper = facade->GetPhotoKeeper();
    keeper.AddObserver(this);
    keeper.RebuildAllSlideShows();
    // The check box takes its state from the keeper, and the SaveOriginalDataCheck command writes
    // it back the other way.
    if (auto* check = dynamic_cast<CItemCheckBox*>(SearchChildCItem(kSaveOriginal, u"CUxItemCheckBox"))) {
        check->SetCheck(keeper.GetStillListFlag() ? TRUE : FALSE);
    }
    // The page needs one folder to show and to import into. With a count of 0 a folder is added,
    // and DeleteFolder later refuses to go below one.
    if (keeper.GetStillListCount() == 0) {
        keeper.AddStillList();
        RefreshFolderList();
    }
    RlqUxStillImageListView* stills = GetStillListView();
    if (stills != nullptr) {
        stills->SetElementRectSize(RlqUxStillImageListView::kDetailMode, CSize(1600, kDetailHeight));
        // The thumbnail rectangle is inset by 6 and measures 80 by 60 (86 - 6 and 66 - 6). These
        // are kThumbWidth and kThumbHeight, so a picture extracted at that size fits without
        // scaling; change them together.
        stills->SetColumnElementRect(u"Chapter", RlqUxStillImageListView::kThumbnailMode,
                                     CRect(6, 6, 86, 66));
        // The detail rectangle as the list view reads it: its edges in order (50 to 102 across).
        CRect detail(102, 2, 50, 138);
        detail.NormalizeRect();
        stills->SetColumnElementRect(u"Chapter", RlqUxStillImageListView::kDetailMode, detail);
        // The stills' own drags: moves within the list, to the trash and onto another folder.
        stills->AcceptChapterElements(true);
        // List, trash button and folder list are given one and the same drag format, the still
        // list's own. A drop target with a different format would not recognise stills dragged out
        // of the list.
        stills->SetDragFormat(stills->GetChapterFormat());
        if (auto* trash =
                dynamic_cast<RlqUxDndTargetButton*>(SearchChildCItem(kTrashCan, u"RlqUxDndTargetButton"))) {
            trash->SetDragFormat(stills->GetChapterFormat());
        }
        if (auto* folders =
                dynamic_cast<RlqUxFolderListView*>(SearchChildCItem(kFolderList, u"RlqUxFolderListView"))) {
            folders->SetDragFormat(stills->GetChapterFormat());
            folders->SetElementRectSize(RlqUxStillImageListView::kDetailMode, CSize(149, 24));
            folders->SetRemoveSelectionOnClickExceptElement(FALSE);
        }
    }
    // Marks the thumbnail button as the chosen one and the detail button as the other. This sets
    // the look of the buttons alone; SetViewMode is what switches the list and keeps the buttons
    // in step afterwards.
    if (auto* thumb = dynamic_cast<CUxItem*>(SearchChildCItem(kThumbButton, u"CUxItemButton"))) {
        thumb->SetItemMode(u"select");
    }
    if (auto* detail = dynamic_cast<CUxItem*>(SearchChildCItem(kDetailButton, u"CUxItemButton"))) {
        detail->SetItemMode(u"normal");
    }
    // Fills both lists, since RefreshFolderList ends in RebuildStillList. It comes after the
    // element sizes and column rectangles are set, so the elements are created with the final
    // geometry.
    RefreshFolderList();
    UpdateTrashIcon();
    if (!wasModified) {
        // Entering (which may have made the first folder) leaves a clean project clean.
        facade->GetDvdStructManager().ClearModified();
    }
}

bool RlqUxStillEditPanel::LeavePage() {
    // Without a panel window there is nothing to undo, so a second call ends here and reports
    // false.
    if (!HasPanelWindow()) {
        return false;
    }
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper()) {
        facade->RemoveObserver(this);
        facade->GetPhotoKeeper().RemoveObserver(this);
        try {
            facade->GetStyleKeeper().RemoveObserver(this);
        } catch (const std::exception&) {
            // Never observed.
        }
    }
    // The outstanding picture requests carry the window's handle as the target of their messages,
    // so they are let go before the window is destroyed. The observers are removed earlier still,
    // so no update reaches a page that is being taken down.
    ReleasePendingPictures(m_pending);
    return DestroyPanelWindow();
}

void RlqUxStillEditPanel::update(QelObservable& observable, void* record) {
    RlqUxMainPanel::update(observable, record);
    // The record arrives as an untyped pointer and is taken to be an LCommandResult; the dynamic
    // cast then picks out the burning results. A null record passes through both casts as null and
    // is ignored.
    const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
    if (result != nullptr && result->GetCommandId() == LCommandId(0) && result->GetEventId() == 801) {
        if (CWnd* window = GetPanelWindow()) {
            // Posted rather than handled on the spot, so OnChoosingMedia runs from the message
            // loop and not inside the notification of the observed object.
            window->PostMessage(WM_CHOOSING_MEDIA, 0, 0);
        }
    }
}

// ---- the lists ----

void RlqUxStillEditPanel::RefreshFolderList() {
    ILPhotoKeeper* keeper = Keeper();
    CUxItemListView* folders = FolderList();
    if (keeper != nullptr && folders != nullptr) {
        folders->DeleteElementAll();
        unsigned selected = 0;
        try {
            // The keeper reports a missing selection by an exception. The first row is then shown
            // as selected, which changes the view but not the keeper.
            selected = keeper->GetSelectedStillListIndex();
        } catch (const NoSuchElementException&) {
            selected = 0;
        }
        const unsigned count = keeper->GetStillListCount();
        // The vector starts with null pointers, so a row that CreateElements did not deliver is
        // recognised below and skipped. With no folders the call is left out altogether.
        std::vector<CItemListViewElement*> elements(count, nullptr);
        if (count > 0) {
            folders->CreateElements(static_cast<int>(count), elements.data());
        }
        for (unsigned i = 0; i < count; ++i) {
            if (elements[i] != nullptr) {
                elements[i]->SetText(u"Name",
                                     WithoutLineBreaks(keeper->GetStillList(i)->GetName().GetString()));
                elements[i]->SetSelect(i == selected ? TRUE : FALSE);
            }
        }
        folders->RefreshItems();
    }
    // Done even when the folder list item is missing, because the still list can be shown without
    // it.
    RebuildStillList();
}

// Recreates the still rows, their records and the picture requests from the selected folder. Rows,
// records in m_elements and stills of the folder share one index: row 3 shows still 3 and uses
// record 3. DrawStillElement and OnImageExtracted depend on this, so a change of the stills'
// number or order must be followed by a rebuild.
void RlqUxStillEditPanel::RebuildStillList() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr || GetUxStage() == nullptr) {
        return;
    }
    ILPhotoKeeper& keeper = facade->GetPhotoKeeper();
    ILStructStillList* folder = keeper.GetSelectedStillList();
    if (folder == nullptr) {
        return;
    }
    const unsigned count = folder->GetStillCount();
    RlqUxStillImageListView* view = GetStillListView();
    if (view != nullptr) {
        // Taken before the rows are deleted and set again once the new ones exist, so that the
        // list keeps its scroll position across a rebuild, for instance after a rotation.
        const CRect shown = view->GetViewofMap();
        view->DeleteElementAll();
        m_elements.clear();
        // Late pictures of the old list must not reach the new one.
        facade->GetAssetItemManager().CancelConversions();
        // Emptying the pending set is what makes messages already in the queue harmless:
        // OnImageExtracted looks a request up in the set and does not draw one that is no longer
        // there.
        m_pending.ReleaseAll();
        if (count > 0) {
            view->CreateElements(static_cast<int>(count), nullptr);
        }
        view->SetViewPosition(shown.TopLeft());
        CWnd* window = GetPanelWindow();
        // One pass for each still: the record gets its three texts first, then the picture is
        // requested. The record is added before any step that may skip the rest, because a still
        // without a picture must still occupy its index.
        for (unsigned i = 0; i < count; ++i) {
            ILStructStill* still = folder->GetStructStill(i);
            auto record = std::make_unique<StillElementData>();
            const CString path = still->GetPathName().GetString();
            record->fileName = FileNameOf(path);
            try {
                // The size is formatted into a local buffer and copied only on success. If the
                // file cannot be read, the exception leaves fileSize empty and the still stays in
                // the list.
                char16_t size[256] = {};
                StrFormatByteSizeW(LFile(still->GetPathName(), 0).GetFileSize(), size, 256);
                record->fileSize = size;
            } catch (const FileErrorException&) {
                // The size stays empty.
            }
            LString date;
            still->GetDateTime().ToString(date);
            record->shootingDate = date.GetString();
            m_elements.push_back(std::move(record));
            CItemListViewElement* element = view->GetElement(static_cast<int>(i));
            std::shared_ptr<ILAssetItem> item;
            try {
                // A file that cannot be registered as a picture costs that still its thumbnail and
                // nothing more. The null item leads to the skip below, and the loop goes on with
                // the next still.
                item = facade->GetAssetItemManager().RegisterPicture(LFile(still->GetPathName(), 0));
            } catch (const std::exception&) {
                item = nullptr;
            }
            if (item == nullptr || element == nullptr || window == nullptr) {
                continue;
            }
            // The row's address travels with the request as a plain number and comes back as the
            // message's lParam. OnImageExtracted compares it with the current rows and does not
            // dereference it, since the row may be gone by then.
            auto* observer = new AssetItemObserver(window->m_hWnd, reinterpret_cast<LPARAM>(element));
            observer->SetAssetItem(item, true);
            // Entered in the pending set before the extraction is requested. In the other order a
            // picture that is ready at once could arrive while its request is still unknown, and
            // would be dropped as outdated.
            m_pending.Add(observer);
            LPictureFormat format;
            format.width = kThumbWidth;
            format.height = kThumbHeight;
            // The picture is asked for in its rotated state, so the stored image needs no turning
            // when drawn. This is also why Rotate rebuilds the list: the old pictures show the old
            // rotation.
            format.rotation = RotationCode(still->GetRotation());
            observer->RequestExtract(format, LVideoTime(0));
        }
    }
    // The new rows carry no selection yet. False takes it from the stills into the rows, and the
    // buttons are brought up to date on the way.
    SyncStillSelection(false);
}

// Fills one row from its record in the form the current view mode needs. It is called when a
// picture arrives and for all rows when the mode changes, so it has to set or clear every column
// used by either mode.
void RlqUxStillEditPanel::DrawStillElement(CItemListViewElement* element) {
    RlqUxStillImageListView* view = GetStillListView();
    if (view == nullptr || element == nullptr) {
        return;
    }
    const int index = view->GetElementIndex(element);
    // Covers a row that does not belong to the list (a negative index) as well as one without a
    // record.
    if (index < 0 || static_cast<size_t>(index) >= m_elements.size()) {
        return;
    }
    StillElementData& record = *m_elements[static_cast<size_t>(index)];
    if (view->GetViewMode() == RlqUxStillImageListView::kThumbnailMode) {
        if (record.image && record.image->IsValid()) {
            element->SetDIB(u"Chapter", record.image->GetBITMAPINFOHEADER(), record.image->GetBits(),
                            CSize(0, 0), 4);
        }
        // The texts are cleared, not left alone, because the row may have been filled in detail
        // mode before and would keep showing them under the thumbnail.
        element->SetText(u"FileName", u"");
        element->SetText(u"FileSize", u"");
        element->SetText(u"PhotoDate", u"");
        return;
    }
    // The detail picture is a scaled copy made for this call. The record keeps the full thumbnail,
    // so switching back to thumbnails needs no new extraction.
    if (record.image && record.image->IsValid()) {
        int width = 0;
        int height = 0;
        TRect::GetFitRect(record.image->GetWidth(), record.image->GetHeight(), kDetailPicture, kDetailPicture,
                          &width, &height);
        TImage small;
        // A very long or very flat picture may come out with a side of 0 after fitting, and an
        // image cannot be created with that. Each side is therefore raised to at least 1.
        if (small.Create(std::max(1, width), std::max(1, height), 24)) {
            if (HDC dc = small.GetDC()) {
                record.image->Stretch(dc, 0, 0, small.GetWidth(), small.GetHeight(), SRCCOPY);
            }
            element->SetDIB(u"Chapter", small.GetBITMAPINFOHEADER(), small.GetBits(), CSize(0, 0), 4);
        }
    }
    element->SetText(u"FileName", record.fileName);
    element->SetText(u"FileSize", record.fileSize);
    element->SetText(u"PhotoDate", record.shootingDate);
}

// Receives a finished picture: wParam is the request, lParam the row it was made for. The request
// is first checked against the pending set, then the row is searched by address to get the index
// of its record.
void RlqUxStillEditPanel::OnImageExtracted(WPARAM wParam, LPARAM lParam) {
    auto* observer = reinterpret_cast<AssetItemObserver*>(wParam);
    RlqUxStillImageListView* view = GetStillListView();
    // A request of a list since rebuilt was posted before it was let go: its element may be gone, and
    // a new element may stand at its address.
    if (view != nullptr && observer != nullptr && m_pending.Contains(observer)) {
        for (int i = 0; i < view->GetElementCount(); ++i) {
            CItemListViewElement* element = view->GetElement(i);
            if (reinterpret_cast<LPARAM>(element) != lParam || static_cast<size_t>(i) >= m_elements.size()) {
                continue;
            }
            // TakeImage hands the picture over, and the record becomes its owner; an image held
            // before is freed by the reset. A null result means that the extraction gave no
            // picture, and the row stays as it is.
            if (TImage* image = observer->TakeImage()) {
                m_elements[static_cast<size_t>(i)]->image.reset(image);
                DrawStillElement(element);
            }
            break;
        }
    }
    // Outside the check above on purpose: a request that is outdated, or whose list view has gone,
    // is released here too. The pointer must not be used after this.
    if (observer != nullptr) {
        m_pending.Remove(observer);
        observer->Release();
    }
}

// Makes rows and stills agree on what is selected. With fromView the rows decide and are copied
// into the stills; otherwise the stills decide. In both cases the rows are then set from the
// stills, and the buttons follow.
void RlqUxStillEditPanel::SyncStillSelection(bool fromView) {
    if (g_syncingSelection) {
        return;
    }
    // Setting a row's selection below can raise StillChapterSelectChanged, which leads back here
    // with fromView set. Without the flag that nested call would read rows that are only half
    // updated and write them into the stills.
    g_syncingSelection = true;
    ILPhotoKeeper* keeper = Keeper();
    RlqUxStillImageListView* view = GetStillListView();
    ILStructStillList* folder = keeper ? keeper->GetSelectedStillList() : nullptr;
    if (view != nullptr && folder != nullptr) {
        // Between a change of the folder and its rebuild, rows and stills may differ in number.
        // The smaller number keeps both indexes in range.
        const int count = std::min(view->GetElementCount(), static_cast<int>(folder->GetStillCount()));
        for (int i = 0; i < count; ++i) {
            ILStructStill* still = folder->GetStructStill(static_cast<unsigned>(i));
            if (fromView) {
                if (view->GetElement(i)->IsSelected()) {
                    still->SetSelected();
                } else {
                    still->ClearSelected();
                }
            }
            view->GetElement(i)->SetSelect(still->IsSelected() ? TRUE : FALSE);
        }
        view->RefreshItems();
    }
    UpdateControls();
    g_syncingSelection = false;
}

// Sets buttons and info texts from the keeper's present state. It holds no state of its own, so it
// can be called after any change, and it works from the stills' selection, which must therefore be
// up to date first.
void RlqUxStillEditPanel::UpdateControls() {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return;
    }
    const unsigned folders = keeper->GetStillListCount();
    const unsigned maximum = keeper->GetMaxStillListCount();
    if (CItem* button = SearchChildCItem(kNewFolderButton, u"CUxItemButton"); button && folders < maximum) {
        button->SetEnable(TRUE);
    }
    if (CItem* button = SearchChildCItem(kDeleteFolderButton, u"CUxItemButton")) {
        // The last folder cannot be deleted: with 1 folder the button is off, with 2 it is on.
        // DeleteFolder checks the same limit itself.
        button->SetEnable(folders > 1 ? TRUE : FALSE);
    }
    // The selected folder is asked for only when there is one at all. Without a folder the rest is
    // skipped, and the items below keep their present state.
    ILStructStillList* folder = folders > 0 ? keeper->GetSelectedStillList() : nullptr;
    if (folder == nullptr) {
        return;
    }
    const unsigned count = folder->GetStillCount();
    if (CItem* text = SearchChildCItem(kStillCount, u"CUxItemTextBox")) {
        CString info;
        info.Format(StillPageText(IDS_STILL_COUNT).GetString(), count);
        text->SetText(info);
        text->SetVisible(count > 0 ? TRUE : FALSE);
    }
    if (CItem* text = SearchChildCItem(kMusicInfo, u"CUxItemTextBox")) {
        CString info = StillPageText(IDS_MUSIC);
        ILStructAudioList* music = keeper->GetBgmList();
        // Just the first piece of music is named. With more than one, a further text is appended,
        // so three files give the first file's name followed by IDS_MORE_MUSIC. The "no music"
        // text also appears when a list exists but its first entry has no audio.
        std::shared_ptr<ILAssetItemAudio> first;
        if (music != nullptr && music->GetAudioCount() > 0) {
            if (ILStructAudio* audio = music->GetStructAudio(0)) {
                audio->GetAudio(first);
            }
        }
        if (first) {
            info += FileNameOf(first->GetPathName().GetString());
            if (keeper->GetBgmCount() > 1) {
                info += StillPageText(IDS_MORE_MUSIC);
            }
        } else {
            info += StillPageText(IDS_NO_MUSIC);
        }
        text->SetText(info);
        text->SetVisible(count > 0 ? TRUE : FALSE);
    }
    bool anySelected = false;
    bool anyUnselected = false;
    // The conditional picks which of the two flags is set, so one pass answers both questions. If
    // all stills are selected anyUnselected stays false and Select all is off; if none is selected
    // the rotate buttons are off.
    for (unsigned i = 0; i < count; ++i) {
        (folder->GetStructStill(i)->IsSelected() ? anySelected : anyUnselected) = true;
    }
    const auto enable = [this](const char16_t* name, bool on) {
        if (CItem* button = SearchChildCItem(name, u"CUxItemButton")) {
            button->SetEnable(on ? TRUE : FALSE);
        }
    };
    const bool some = count > 0;
    for (const char16_t* name :
         {kViewImageButton, kSortButton, kDetailButton, kThumbButton, kSlideShowButton}) {
        enable(name, some);
    }
    enable(kSelectAllButton, some && anyUnselected);
    enable(kRotateLeftButton, some && anySelected);
    enable(kRotateRightButton, some && anySelected);
    if (count < keeper->GetMaxStillCount()) {
        enable(kImportButton, true);
    }
}

// ---- commands ----

void RlqUxStillEditPanel::OnCommand(const CUxCommand& command) {
    const CString& group = command.GetSender();
    const CString& name = command.GetName();
    CWnd* window = GetPanelWindow();
    ILPhotoKeeper* keeper = Keeper();
    if (IsStillName(group, u"StillEdit")) {
        if (IsStillName(name, u"ImportFromFile")) {
            StartImport();
        } else if (IsStillName(name, u"SaveOriginalDataCheck")) {
            auto* check = dynamic_cast<CItemCheckBox*>(SearchChildCItem(kSaveOriginal, u"CUxItemCheckBox"));
            if (check != nullptr && keeper != nullptr) {
                keeper->SetStillListFlag(check->GetCheck() != FALSE);
            }
        } else if (IsStillName(name, u"StillFolderSelectChanged")) {
            OnFolderSelectChanged();
        } else if (IsStillName(name, u"StillChapterSelectChanged")) {
            SyncStillSelection(true);
        } else if (IsStillName(name, u"SlideShowSettings")) {
            ShowSlideShowSettings();
        } else if (IsStillName(name, u"CreateStillFolder")) {
            NewFolder();
        } else if (IsStillName(name, u"DeleteStillFolder")) {
            DeleteFolder();
        } else if (IsStillName(name, u"ViewImage")) {
            if (window != nullptr) {
                window->PostMessage(WM_VIEW_IMAGE, 0, 0);
            }
        } else if (IsStillName(name, u"RotateLeft")) {
            Rotate(kRotateLeft);
        } else if (IsStillName(name, u"RotateRight")) {
            Rotate(kRotateRight);
        } else if (IsStillName(name, u"SelectAll")) {
            SelectAllStills();
        } else if (IsStillName(name, u"StillListViewModeChange_Detail")) {
            SetViewMode(RlqUxStillImageListView::kDetailMode);
        } else if (IsStillName(name, u"StillListViewModeChange_Thumb")) {
            SetViewMode(RlqUxStillImageListView::kThumbnailMode);
        } else if (IsStillName(name, u"Sort")) {
            ShowSortMenu();
        } else if (IsStillName(name, u"TrashCanClicked")) {
            ShowTrashDialog();
        } else if (IsStillName(name, u"TrashCanContextMenu")) {
            ShowTrashMenu();
        }
    } else if (IsStillName(group, u"RlqUxDndTargetButton") && IsStillName(name, u"OnDrop")) {
        if (window != nullptr) {
            window->PostMessage(WM_ITEMS_TO_TRASH, 0, 0);
        }
    } else if (IsStillName(group, u"RlqUxFolderListView")) {
        if (IsStillName(name, u"ElementDroped") && keeper != nullptr && window != nullptr) {
            // A drop onto the folder that is already open is no move. Where the keeper reports no
            // selection, folder 0 is taken as the open one; a negative number means that no folder
            // was hit.
            unsigned current = 0;
            try {
                current = keeper->GetSelectedStillListIndex();
            } catch (const NoSuchElementException&) {
                current = 0;
            }
            if (command.GetNumber() >= 0 && static_cast<unsigned>(command.GetNumber()) != current) {
                window->PostMessage(WM_ITEMS_TO_FOLDER, static_cast<WPARAM>(command.GetNumber()), 0);
            }
        } else if (IsStillName(name, u"OrderChanged") && window != nullptr) {
            // A negative position is raised to 0, so it ends up as the first place. The upper end
            // is limited later, in MoveFolderTo.
            window->PostMessage(WM_FOLDER_ORDER, static_cast<WPARAM>(std::max(0, command.GetNumber())), 0);
        }
    } else if (IsStillName(group, u"RlqUxDnDListView") && IsStillName(name, u"TextChanged")) {
        // This group name belongs to the list class and not to one list, so the sending item is
        // compared with the folder list. The row number is checked against the keeper's count
        // before it is used as a folder index.
        CItem* folders = SearchChildCItem(kFolderList, u"CUxItemListView");
        if (folders != nullptr && command.GetItem() == folders && keeper != nullptr &&
            command.GetNumber() >= 0 &&
            static_cast<unsigned>(command.GetNumber()) < keeper->GetStillListCount()) {
            keeper->GetStillList(static_cast<unsigned>(command.GetNumber()))
                ->SetName(LString(command.GetText2().Str()));
        }
    } else if (IsStillName(group, u"StillImageListView")) {
        if (IsStillName(name, u"OnFileDroped")) {
            if (window != nullptr) {
                window->PostMessage(WM_FILES_DROPPED, 0, 0);
            }
        } else if (IsStillName(name, u"OrderChanged") && keeper != nullptr) {
            // The list reports where the selected stills were dropped, and the keeper carries out
            // the move. A negative position counts as the front.
            keeper->ChangeSelectedStillOrder(static_cast<unsigned>(std::max(0, command.GetNumber())));
            // The records follow the model's order again.
            RebuildStillList();
        }
    } else if (IsStillName(group, u"FolderListView") && IsStillName(name, u"ShowContextMenu")) {
        ShowFolderMenu(command.GetText1());
    } else if (IsStillName(group, u"ThumbnailViewer")) {
        if (IsStillName(name, u"ContentsDoubleClicked")) {
            if (window != nullptr) {
                window->PostMessage(WM_VIEW_IMAGE, 0, 0);
            }
        } else if (IsStillName(name, u"ShowContextMenu")) {
            ShowStillMenu(command.GetText1());
        }
    } else if (IsStillName(group, u"TaskBar")) {
        if (IsStillName(name, u"MouseInToTaskBar")) {
            Explain(true);
        } else if (IsStillName(name, u"MouseOutToTaskBar")) {
            Explain(false);
        }
    }
}

LRESULT RlqUxStillEditPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Handled is assumed at first and withdrawn at the end for whatever this page does not
    // process, so each case that returns early leaves it true. A WM_COMMAND with an id unknown to
    // RunCommand takes the way to the base class as well.
    handled = true;
    switch (message) {
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageEntered();
        return 0;
    case Reelcraft::WM_THUMBNAIL_READY:
        OnImageExtracted(wParam, lParam);
        return 0;
    case WM_ITEMS_TO_TRASH:
        RemoveToTrash();
        return 0;
    case WM_ITEMS_TO_FOLDER:
        MoveSelectedStillsToFolder(static_cast<unsigned>(wParam));
        return 0;
    case WM_FILES_DROPPED:
        OnFilesDropped();
        return 0;
    case Reelcraft::WM_PROJECT_RENEWED:
        UpdateTrashIcon();
        return 0;
    case WM_CHOOSING_MEDIA:
        OnChoosingMedia();
        return 0;
    case WM_VIEW_IMAGE:
        ShowPhotoView();
        return 0;
    case WM_FOLDER_ORDER:
        MoveFolderTo(static_cast<unsigned>(wParam));
        return 0;
    case WM_COMMAND:
        if (RunCommand(static_cast<UINT>(LOWORD(wParam)))) {
            return 0;
        }
        break;
    default:
        break;
    }
    handled = false;
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

BOOL RlqUxStillEditPanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // With handler info the framework is asking who would handle the command, not asking for it to
    // be run. This page answers that it has no such entry.
    if (handlerInfo != nullptr) {
        return FALSE;
    }
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (id == ID_GO_STILL_EDITING) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            return TRUE;
        }
        // The ids for moving to a folder exist only in the menu built by ShowStillMenu, which
        // lists just the possible targets, so they have no enabled state to report here.
        if ((id >= ID_TO_FOLDER_FIRST && id <= ID_TO_FOLDER_LAST) || extra == nullptr) {
            return FALSE;
        }
        ILPhotoKeeper* keeper = Keeper();
        if (keeper == nullptr) {
            return FALSE;
        }
        // The commands whose state this page decides. Returning FALSE for others lets the caller
        // look further, whereas IsCommandEnabled would answer false for them and grey them out. A
        // new menu command needs an entry here, in IsCommandEnabled and in RunCommand.
        static const UINT known[] = {ID_IMPORT,      ID_PHOTO_VIEW,   ID_SELECT_ALL,    ID_ROTATE_RIGHT,
                                     ID_ROTATE_LEFT, ID_SORT_BY_DATE, ID_SORT_BY_NAME,  ID_REMOVE,
                                     ID_REMOVE_KEY,  ID_EMPTY_TRASH,  ID_STILL_LATER,   ID_STILL_EARLIER,
                                     ID_SLIDE_SHOW,  ID_NEW_FOLDER,   ID_RENAME_FOLDER, ID_FOLDER_UP,
                                     ID_FOLDER_DOWN, ID_DELETE_FOLDER};
        if (std::find(std::begin(known), std::end(known), id) == std::end(known)) {
            return FALSE;
        }
        static_cast<CCmdUI*>(extra)->Enable(IsCommandEnabled(id) ? TRUE : FALSE);
        return TRUE;
    }
    if (code == static_cast<int>(CN_COMMAND)) {
        return RunCommand(id) ? TRUE : FALSE;
    }
    return FALSE;
}

// Answers from the keeper alone, not from the rows on the screen. The counts and the selected
// index are gathered once up front, and the switch then applies one rule for each command.
bool RlqUxStillEditPanel::IsCommandEnabled(UINT id) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return false;
    }
    const unsigned folders = keeper->GetStillListCount();
    ILStructStillList* folder = folders > 0 ? keeper->GetSelectedStillList() : nullptr;
    const unsigned count = folder ? folder->GetStillCount() : 0;
    int selected = 0;
    // The index of the first selected still, or -1 without one. It is used by the earlier and
    // later commands, which demand exactly one selected still, so there it is the index of that
    // still.
    int first = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (folder->GetStructStill(i)->IsSelected()) {
            first = first < 0 ? static_cast<int>(i) : first;
            ++selected;
        }
    }
    int index = -1;
    try {
        index = folder ? static_cast<int>(keeper->GetSelectedStillListIndex()) : -1;
    } catch (const NoSuchElementException&) {
        index = -1;
    }
    switch (id) {
    case ID_IMPORT:
        return true;
    case ID_PHOTO_VIEW:
    case ID_SELECT_ALL:
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_NAME:
    case ID_SLIDE_SHOW:
        return count > 0;
    case ID_ROTATE_RIGHT:
    case ID_ROTATE_LEFT:
    case ID_REMOVE:
    case ID_REMOVE_KEY:
        return selected > 0;
    case ID_EMPTY_TRASH: {
        ILStructStillList* trash = keeper->GetStillTrash();
        return trash != nullptr && trash->GetStillCount() > 0;
    }
    case ID_STILL_LATER:
        // With 5 stills, a single selected one at index 3 can still move (4 < 5), while the one at
        // index 4 is already last (5 < 5 is false).
        return selected == 1 && first + 1 < static_cast<int>(count);
    case ID_STILL_EARLIER:
        return selected == 1 && first > 0;
    case ID_NEW_FOLDER:
        return folders < keeper->GetMaxStillListCount();
    case ID_RENAME_FOLDER:
        return folder != nullptr;
    case ID_FOLDER_UP:
        return index > 0;
    case ID_FOLDER_DOWN:
        return index >= 0 && index + 1 < static_cast<int>(folders);
    case ID_DELETE_FOLDER:
        return folders >= 2 && folder != nullptr;
    case ID_GO_STILL_EDITING:
    default:
        return false;
    }
}

// The one place where command ids become actions, reached from OnPanelCommand, from posted
// WM_COMMAND messages and from the sort menu. True means that the id was recognised, even if the
// action then found nothing to do. It does not ask IsCommandEnabled, so the actions check their
// own preconditions.
bool RlqUxStillEditPanel::RunCommand(UINT id) {
    if (id >= ID_TO_FOLDER_FIRST && id <= ID_TO_FOLDER_LAST) {
        // The distance from the first id is the folder's index: ID_TO_FOLDER_FIRST + 2 moves to
        // folder 2. ShowStillMenu assigns the ids in the same way.
        MoveSelectedStillsToFolder(id - ID_TO_FOLDER_FIRST);
        return true;
    }
    switch (id) {
    case ID_IMPORT:
        StartImport();
        return true;
    case ID_PHOTO_VIEW:
        ShowPhotoView();
        return true;
    case ID_SELECT_ALL:
        SelectAllStills();
        return true;
    case ID_ROTATE_RIGHT:
        Rotate(kRotateRight);
        return true;
    case ID_ROTATE_LEFT:
        Rotate(kRotateLeft);
        return true;
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_NAME:
    // Sorting by name has two ids, one for the menu bar and one for the sort button's menu. Both
    // end in the same sort.
    case ID_SORT_MENU_BY_NAME:
        if (ILPhotoKeeper* keeper = Keeper()) {
            if (id == ID_SORT_BY_DATE) {
                keeper->SortStillsByDate();
            } else {
                keeper->SortStillsByName();
            }
            RebuildStillList();
        }
        return true;
    case ID_REMOVE:
    case ID_REMOVE_KEY:
        RemoveToTrash();
        return true;
    case ID_EMPTY_TRASH:
        EmptyTrash();
        return true;
    case ID_STILL_LATER:
        MoveStill(1);
        return true;
    case ID_STILL_EARLIER:
        MoveStill(-1);
        return true;
    case ID_SLIDE_SHOW:
        ShowSlideShowSettings();
        return true;
    case ID_NEW_FOLDER:
        NewFolder();
        return true;
    case ID_RENAME_FOLDER:
        RenameFolder();
        return true;
    case ID_FOLDER_UP:
        MoveFolder(-1);
        return true;
    case ID_FOLDER_DOWN:
        MoveFolder(1);
        return true;
    case ID_DELETE_FOLDER:
        DeleteFolder();
        return true;
    case ID_TRASH_DIALOG:
        ShowTrashDialog();
        return true;
    default:
        return false;
    }
}

// ---- folders ----

void RlqUxStillEditPanel::OnFolderSelectChanged() {
    ILPhotoKeeper* keeper = Keeper();
    CUxItemListView* folders = FolderList();
    if (keeper == nullptr || folders == nullptr || folders->GetElementCount() == 0) {
        return;
    }
    const int selected = folders->GetSelectedElementIndex();
    // No row is selected any more, for instance after a click beside the rows. A folder must stay
    // open, so the keeper's selection is put back into the list, limited to the last row.
    if (selected < 0) {
        unsigned current = 0;
        try {
            current = keeper->GetSelectedStillListIndex();
        } catch (const NoSuchElementException&) {
            current = 0;
        }
        folders->SetElementSelect(std::min(static_cast<int>(current), folders->GetElementCount() - 1), TRUE);
        folders->RefreshItems();
    } else if (keeper->GetStillListCount() > 0) {
        keeper->SelectStillList(std::min(static_cast<unsigned>(selected), keeper->GetStillListCount() - 1));
    }
    RebuildStillList();
}

void RlqUxStillEditPanel::NewFolder() {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return;
    }
    const unsigned maximum = keeper->GetMaxStillListCount();
    // The limit is checked here as well as in the menus, since the command can arrive by several
    // ways. At the limit the user is told the maximum and nothing is added.
    if (keeper->GetStillListCount() < maximum) {
        keeper->AddStillList();
        RefreshFolderList();
    } else {
        CString text;
        text.Format(StillPageText(IDS_FOLDER_LIMIT).GetString(), maximum);
        Box(text, MB_OK | MB_ICONWARNING);
    }
}

void RlqUxStillEditPanel::RenameFolder() {
    CUxItemListView* folders = FolderList();
    if (folders != nullptr && folders->GetSelectedElementIndex() >= 0) {
        // This only opens the row's name for editing. The new name arrives later as the
        // TextChanged command, and OnCommand passes it on to the keeper.
        folders->DoTextEditMode(folders->GetSelectedElementIndex(), u"Name");
    }
}

// Moves the selected folder by one place, up for a negative step and down for a positive one. At
// either end nothing happens, and without a selection there is no folder to move.
void RlqUxStillEditPanel::MoveFolder(int step) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr || keeper->GetStillListCount() == 0) {
        return;
    }
    unsigned index = 0;
    try {
        index = keeper->GetSelectedStillListIndex();
    } catch (const NoSuchElementException&) {
        return;
    }
    const unsigned count = keeper->GetStillListCount();
    if (step < 0 && index > 0) {
        keeper->ChangeStillListOrder(index, index - 1);
        RefreshFolderList();
    } else if (step > 0 && index + 1 < count) {
        keeper->ChangeStillListOrder(index, index + 1);
        RefreshFolderList();
    }
}

void RlqUxStillEditPanel::MoveFolderTo(unsigned target) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr || keeper->GetStillListCount() == 0) {
        return;
    }
    // Limited to the last folder, so a drop below the rows moves the folder to the end: with 4
    // folders a target of 9 becomes 3. The subtraction is sound because a count of 0 has returned
    // above.
    target = std::min(target, keeper->GetStillListCount() - 1);
    unsigned index = 0;
    try {
        index = keeper->GetSelectedStillListIndex();
    } catch (const NoSuchElementException&) {
        index = 0;
    }
    if (index != target) {
        keeper->ChangeStillListOrder(index, target);
        RefreshFolderList();
    }
}

void RlqUxStillEditPanel::DeleteFolder() {
    ILPhotoKeeper* keeper = Keeper();
    // Keeps the last folder, on which the rest of the page relies for showing and importing
    // stills.
    if (keeper == nullptr || keeper->GetStillListCount() <= 1) {
        return;
    }
    unsigned index = 0;
    try {
        index = keeper->GetSelectedStillListIndex();
    } catch (const NoSuchElementException&) {
        return;
    }
    ILStructStillList* folder = keeper->GetStillList(index);
    // An empty folder goes without a question. One with stills is named in the prompt, and any
    // answer but Yes leaves everything as it was.
    if (folder->GetStillCount() > 0) {
        CString text;
        text.Format(StillPageText(IDS_DELETE_FOLDER).GetString(), folder->GetName().GetString());
        if (Box(text, MB_YESNO | MB_ICONWARNING) != IDYES) {
            return;
        }
    }
    keeper->DeleteStillList(index);
    RefreshFolderList();
    UpdateTrashIcon();
}

// ---- stills ----

void RlqUxStillEditPanel::SelectAllStills() {
    ILPhotoKeeper* keeper = Keeper();
    RlqUxStillImageListView* view = GetStillListView();
    ILStructStillList* folder = keeper ? keeper->GetSelectedStillList() : nullptr;
    if (folder == nullptr) {
        return;
    }
    const unsigned count = folder->GetStillCount();
    // The stills are selected first, since UpdateControls reads them and not the rows. The rows
    // follow where there is a list view.
    for (unsigned i = 0; i < count; ++i) {
        folder->GetStructStill(i)->SetSelected();
    }
    if (view != nullptr) {
        for (int i = 0; i < std::min(view->GetElementCount(), static_cast<int>(count)); ++i) {
            view->SetElementSelect(i, TRUE);
        }
        view->RefreshItems();
    }
    UpdateControls();
}

// Moves the first selected still that has room in the given direction by one place. The rebuild at
// the end also runs when nothing moved.
void RlqUxStillEditPanel::MoveStill(int step) {
    ILPhotoKeeper* keeper = Keeper();
    ILStructStillList* folder = keeper ? keeper->GetSelectedStillList() : nullptr;
    if (folder == nullptr) {
        return;
    }
    const unsigned count = folder->GetStillCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!folder->GetStructStill(i)->IsSelected()) {
            continue;
        }
        if (step > 0 && i + 1 < count) {
            keeper->ChangeStillOrder(i, i + 1);
            // Needed because the loop goes on upwards: after moving from 0 to 1 the same still
            // would be met again at 1, and would be carried on to the end of the folder.
            break;
        }
        if (step < 0 && i > 0) {
            keeper->ChangeStillOrder(i, i - 1);
            break;
        }
    }
    RebuildStillList();
}

void RlqUxStillEditPanel::Rotate(int32_t step) {
    if (ILPhotoKeeper* keeper = Keeper()) {
        // The keeper turns the selected stills; this page merely passes the step on and reloads
        // the pictures.
        keeper->RotateStills(step);
        RebuildStillList();
    }
}

void RlqUxStillEditPanel::RemoveToTrash() {
    if (ILPhotoKeeper* keeper = Keeper()) {
        // The stills are taken out first, because the disc gauge, the still list and the trash
        // icon are all read afresh from what is left.
        keeper->RemoveStills();
        UpdateDiscGauge();
        RebuildStillList();
        UpdateTrashIcon();
    }
}

// Moves the selected stills to another folder without exceeding that folder's maximum. Stills that
// do not fit stay where they are and lose their selection, and the user is told.
void RlqUxStillEditPanel::MoveSelectedStillsToFolder(unsigned target) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr || target >= keeper->GetStillListCount()) {
        return;
    }
    ILStructStillList* folder = keeper->GetSelectedStillList();
    if (folder == nullptr) {
        return;
    }
    const unsigned maximum = keeper->GetMaxStillCount();
    const unsigned held = keeper->GetStillList(target)->GetStillCount();
    // The comparison comes first because the numbers are unsigned: a folder holding more than the
    // maximum would otherwise give a huge amount of free room.
    const unsigned free = held < maximum ? maximum - held : 0;
    unsigned selected = 0;
    for (unsigned i = 0; i < folder->GetStillCount(); ++i) {
        selected += folder->GetStructStill(i)->IsSelected() ? 1 : 0;
    }
    if (selected > free) {
        CString text;
        text.Format(StillPageText(IDS_FOLDER_FULL).GetString(), maximum);
        Box(text, MB_OK | MB_ICONWARNING);
        unsigned kept = 0;
        for (unsigned i = 0; i < folder->GetStillCount(); ++i) {
            ILStructStill* still = folder->GetStructStill(i);
            // The counter goes up for selected stills alone, since the right side is not evaluated
            // for the others. With room for 2 and stills 0, 3 and 5 selected, 0 and 3 see the
            // counter at 0 and 1 and stay selected; 5 sees 2 and is deselected. With no room all
            // are deselected.
            if (still->IsSelected() && kept++ >= free) {
                still->ClearSelected();
            }
        }
    }
    keeper->ChangeStillListForStills(target);
    RebuildStillList();
}

// ---- the trash ----

void RlqUxStillEditPanel::UpdateTrashIcon() {
    ILPhotoKeeper* keeper = Keeper();
    auto* trash = dynamic_cast<CUxItem*>(SearchChildCItem(kTrashCan, u"RlqUxDndTargetButton"));
    if (keeper == nullptr || trash == nullptr) {
        return;
    }
    ILStructStillList* stills = keeper->GetStillTrash();
    // The button has one look for a trash with stills and one for an empty trash. A missing trash
    // list counts as empty.
    trash->SetItemMode(stills != nullptr && stills->GetStillCount() > 0 ? u"Full" : u"Empty");
}

void RlqUxStillEditPanel::EmptyTrash() {
    ILPhotoKeeper* keeper = Keeper();
    // Without a keeper the question is not asked at all. Any answer but Yes leaves the trash
    // untouched.
    if (keeper == nullptr || Box(StillPageText(IDS_EMPTY_TRASH), MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        return;
    }
    keeper->EmptyStillTrash();
    RebuildStillList();
    UpdateTrashIcon();
}

void RlqUxStillEditPanel::ShowTrashDialog() {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return;
    }
    // The dialog reports no changes itself, so the number of stills before and after tells whether
    // any came back. The list is rebuilt on a difference; the icon is set in either case, as the
    // trash may have been emptied without changing that number.
    const unsigned before = keeper->GetStillCount();
    RunPhotoTrash(*keeper, GetItemsWnd());
    if (keeper->GetStillCount() != before) {
        RebuildStillList();
    }
    UpdateTrashIcon();
}

// ---- dialogs ----

void RlqUxStillEditPanel::ShowPhotoView() {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr) {
        return;
    }
    DlgPhotoView dialog(keeper, GetItemsWnd());
    dialog.DoModal();
    // A rebuild drops the pictures and extracts them again, so it is done just when the dialog
    // reports a change.
    if (dialog.IsChanged()) {
        RebuildStillList();
        UpdateTrashIcon();
    }
}

void RlqUxStillEditPanel::ShowSlideShowSettings() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    CUxStageCustom* stage = GetStageCustom();
    if (facade == nullptr || stage == nullptr) {
        return;
    }
    // Set to 0 for as long as the settings dialog is open and back to 1 afterwards, whether it was
    // confirmed or cancelled.
    reportFailures = 0;
    if (RunSlideShowSettings(stage->GetSlideShowOptionFlag(), facade->GetPhotoKeeper(),
                             facade->GetAssetItemManager(), GetItemsWnd()) == IDOK) {
        UpdateControls();
    }
    reportFailures = 1;
}

// ---- menus ----

UINT RlqUxStillEditPanel::TrackMenu(FlatPopupMenu* menu, CPoint screen) {
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    UINT chosen = 0;
    if (items != nullptr) {
        chosen = menu->TrackPopupMenu(screen.x, screen.y, items->m_hWnd, TRUE, FALSE, FALSE, FALSE);
    }
    FlatMenuRegistry::GetInstance()->DestroyMenu(menu);
    return chosen;
}

void RlqUxStillEditPanel::ShowFolderMenu(const CString& elementReference) {
    ILPhotoKeeper* keeper = Keeper();
    FlatPopupMenu* menu = FlatMenuRegistry::GetInstance()->GetMenu(IDR_FOLDER_MENU, kStillMenuCell);
    if (keeper == nullptr || menu == nullptr) {
        // The menu may have been obtained although the keeper is missing. It does not reach
        // TrackMenu then, so it has to be given back here.
        if (menu != nullptr) {
            FlatMenuRegistry::GetInstance()->DestroyMenu(menu);
        }
        return;
    }
    // Opening a folder is the movie pages' own.
    menu->DeleteItem(ID_OPEN_FOLDER, FALSE);
    const unsigned folders = keeper->GetStillListCount();
    const unsigned maximum = keeper->GetMaxStillListCount();
    auto* element =
        dynamic_cast<RlqUxDnDListViewElement*>(CUxHookCommandSender::String2ItemPtr(elementReference));
    // The reference names the row that was clicked. Over a row the commands depend on its
    // position; beside the rows it does not resolve to one, and just New folder can remain
    // available.
    if (element != nullptr) {
        const int index = element->GetElementIndex();
        bool selected = true;
        try {
            // Called for its exception alone: it tells whether a folder is selected at all, and
            // the index itself is not needed.
            keeper->GetSelectedStillListIndex();
        } catch (const NoSuchElementException&) {
            selected = false;
        }
        menu->EnableItem(ID_FOLDER_UP, index > 0 && selected);
        menu->EnableItem(ID_FOLDER_DOWN, index < static_cast<int>(folders) - 1 && selected);
        menu->EnableItem(ID_DELETE_FOLDER, folders >= 2 && selected);
    } else {
        for (const UINT id : {ID_FOLDER_UP, ID_FOLDER_DOWN, ID_RENAME_FOLDER, ID_DELETE_FOLDER}) {
            menu->EnableItem(id, FALSE);
        }
    }
    menu->EnableItem(ID_NEW_FOLDER, folders < maximum);
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = TrackMenu(menu, CPoint(cursor.x, cursor.y));
    // The second part takes the ids from rename to delete as one unbroken range, so the order of
    // these ids matters. The choice is posted and runs through OnPanelMessage and RunCommand after
    // the menu has closed.
    if (chosen == ID_NEW_FOLDER || (chosen >= ID_RENAME_FOLDER && chosen <= ID_DELETE_FOLDER)) {
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(WM_COMMAND, chosen, 0);
        }
    }
}

void RlqUxStillEditPanel::ShowStillMenu(const CString& elementReference) {
    ILPhotoKeeper* keeper = Keeper();
    if (keeper == nullptr || keeper->GetStillListCount() == 0) {
        return;
    }
    ILStructStillList* folder = keeper->GetSelectedStillList();
    FlatPopupMenu* menu =
        folder ? FlatMenuRegistry::GetInstance()->GetMenu(IDR_STILL_MENU, kStillMenuCell) : nullptr;
    if (menu == nullptr) {
        return;
    }
    const unsigned count = folder->GetStillCount();
    unsigned selected = 0;
    for (unsigned i = 0; i < count; ++i) {
        selected += folder->GetStructStill(i)->IsSelected() ? 1 : 0;
    }
    // Earlier and later work on a single still. With none or several selected both are turned off,
    // whatever row was clicked.
    if (selected != 1) {
        menu->EnableItem(ID_STILL_EARLIER, FALSE);
        menu->EnableItem(ID_STILL_LATER, FALSE);
    }
    auto* element =
        dynamic_cast<CItemListViewElement*>(CUxHookCommandSender::String2ItemPtr(elementReference));
    // The clicked element must belong to this page's still list. These tests can only turn entries
    // off further; with 5 stills, a click on index 4 turns Later off (4 >= 4), one on index 0
    // turns Earlier off.
    if (element != nullptr && element->GetListView() == GetStillListView()) {
        const int index = element->GetElementIndex();
        if (index < 1) {
            menu->EnableItem(ID_STILL_EARLIER, FALSE);
        }
        if (index >= static_cast<int>(count) - 1) {
            menu->EnableItem(ID_STILL_LATER, FALSE);
        }
        const unsigned folders = keeper->GetStillListCount();
        if (folders < 2) {
            menu->EnableItem(ID_MOVE_TO_FOLDER, FALSE);
        } else {
            // The other folders by name, each under 32964 + its index, in place of "Move to folder".
            FlatPopupMenu* targets = FlatPopupMenu::CloneTemplate();
            // The open folder is left out of the targets. Without a selection the value becomes
            // the number of folders, which no index reaches, so all folders are offered.
            unsigned current = 0;
            try {
                current = keeper->GetSelectedStillListIndex();
            } catch (const NoSuchElementException&) {
                current = folders;
            }
            // Bounded twice: by the number of folders and by the range of ids set aside for them.
            // A folder beyond the range is not listed, as its id would no longer be recognised by
            // RunCommand.
            for (unsigned i = 0; i < folders && ID_TO_FOLDER_FIRST + i <= ID_TO_FOLDER_LAST; ++i) {
                if (i != current) {
                    targets->AppendItem(0, WithoutLineBreaks(keeper->GetStillList(i)->GetName().GetString()),
                                        ID_TO_FOLDER_FIRST + i);
                }
            }
            char16_t label[256] = {};
            // The label is read while the old entry still exists, and the submenu takes it over.
            // The old entry is deleted after that.
            menu->GetItemText(ID_MOVE_TO_FOLDER, label, 256, FALSE);
            const UINT position = std::min<UINT>(7, static_cast<UINT>(menu->GetItemCount()));
            // Once inserted, the submenu belongs to the menu and goes with it. If the insertion
            // fails it has no owner and is deleted here.
            if (!menu->InsertItem(position, 0, label, targets)) {
                delete targets;
            }
            menu->DeleteItem(ID_MOVE_TO_FOLDER, FALSE);
        }
    } else {
        // The click was beside the stills, so the entries that act on a still are off. Select all
        // stays available as long as the folder holds one.
        for (const UINT id : {ID_PHOTO_VIEW, ID_ROTATE_RIGHT, ID_ROTATE_LEFT, ID_MOVE_TO_FOLDER, ID_REMOVE}) {
            menu->EnableItem(id, FALSE);
        }
        if (count == 0) {
            menu->EnableItem(ID_SELECT_ALL, FALSE);
        }
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = TrackMenu(menu, CPoint(cursor.x, cursor.y));
    // The ids from later to remove and the folder targets are tested as ranges, which requires
    // them to be numbered without foreign ids in between. A dismissed menu gives 0, which fits
    // none of the tests.
    const bool posted = chosen == ID_SELECT_ALL || chosen == ID_PHOTO_VIEW || chosen == ID_ROTATE_RIGHT ||
                        chosen == ID_ROTATE_LEFT || (chosen >= ID_STILL_LATER && chosen <= ID_REMOVE) ||
                        (chosen >= ID_TO_FOLDER_FIRST && chosen <= ID_TO_FOLDER_LAST);
    if (posted) {
        if (CWnd* window = GetPanelWindow()) {
            window->PostMessage(WM_COMMAND, chosen, 0);
        }
    }
}

void RlqUxStillEditPanel::ShowTrashMenu() {
    ILPhotoKeeper* keeper = Keeper();
    FlatPopupMenu* menu = FlatMenuRegistry::GetInstance()->GetMenu(IDR_TRASH_MENU, kStillMenuCell);
    if (menu == nullptr) {
        return;
    }
    ILStructStillList* trash = keeper ? keeper->GetStillTrash() : nullptr;
    // Without a keeper the menu still opens, with this entry turned off.
    menu->EnableItem(ID_EMPTY_TRASH, trash != nullptr && trash->GetStillCount() > 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = TrackMenu(menu, CPoint(cursor.x, cursor.y));
    if (chosen == ID_EMPTY_TRASH) {
        EmptyTrash();
    } else if (chosen == ID_TRASH_DIALOG) {
        ShowTrashDialog();
    }
}

void RlqUxStillEditPanel::ShowSortMenu() {
    CItem* button = SearchChildCItem(kSortButton, u"CUxItemButton");
    FlatPopupMenu* menu = FlatMenuRegistry::GetInstance()->GetMenu(IDR_SORT_MENU, kStillMenuCell);
    if (menu == nullptr) {
        return;
    }
    CPoint corner;
    if (button != nullptr) {
        // The lower-left corner of the button on the screen.
        const CRect rect = button->GetRectScreenScale();
        corner = CPoint(rect.left, rect.bottom);
    }
    const UINT chosen = TrackMenu(menu, corner);
    if (chosen == ID_SORT_BY_DATE || chosen == ID_SORT_MENU_BY_NAME) {
        // Run directly rather than posted; by now the menu has closed and been destroyed, and
        // sorting opens no dialog.
        RunCommand(chosen);
    }
}

// ---- layout and view modes ----

void RlqUxStillEditPanel::SetViewMode(int mode) {
    RlqUxStillImageListView* view = GetStillListView();
    if (view == nullptr) {
        return;
    }
    const bool thumbnails = mode == RlqUxStillImageListView::kThumbnailMode;
    if (thumbnails != (view->GetViewMode() == RlqUxStillImageListView::kThumbnailMode)) {
        view->SetViewMode(mode);
        if (!thumbnails) {
            // Detail rows take the full width of the list, which may have changed while thumbnails
            // were shown.
            view->SetElementRectSize(RlqUxStillImageListView::kDetailMode,
                                     CSize(view->GetRect().Width(), kDetailHeight));
        }
        if (auto* button = dynamic_cast<CUxItem*>(SearchChildCItem(kModeButton, u"CUxItemButton"))) {
            // The single mode button shows the mode it would switch to, not the one in use: in
            // thumbnail mode it reads "Detail".
            button->SetItemMode(thumbnails ? u"Detail" : u"Thumbnail");
        }
        for (int i = 0; i < view->GetElementCount(); ++i) {
            // The existing rows are kept and filled again from their records, so no file is read
            // for a change of mode.
            DrawStillElement(view->GetElement(i));
        }
        view->RefreshItems();
    }
    if (auto* thumb = dynamic_cast<CUxItem*>(SearchChildCItem(kThumbButton, u"CUxItemButton"))) {
        thumb->SetItemMode(thumbnails ? u"select" : u"normal");
    }
    if (auto* detail = dynamic_cast<CUxItem*>(SearchChildCItem(kDetailButton, u"CUxItemButton"))) {
        detail->SetItemMode(thumbnails ? u"normal" : u"select");
    }
}

void RlqUxStillEditPanel::OnChangedRect() {
    RlqUxMainPanel::OnChangedRect();
    if (RlqUxStillImageListView* view = GetStillListView()) {
        // Detail rows follow the width of the list when the page is resized. This applies in
        // thumbnail mode too, so the size is right at the next switch.
        view->SetElementRectSize(RlqUxStillImageListView::kDetailMode,
                                 CSize(view->GetRect().Width(), kDetailHeight));
    }
}

// Widens the check box once the layout is loaded if its text, which depends on language and font,
// does not fit. It is never made narrower.
void RlqUxStillEditPanel::OnXMLLoadEnd() {
    RlqUxMainPanel::OnXMLLoadEnd();
    CItem* check = SearchChildCItem(kSaveOriginal, u"CUxItemCheckBox");
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    if (check == nullptr || items == nullptr) {
        return;
    }
    CClientDC dc(items);
    CFont font;
    CFont* old = nullptr;
    // The text is measured in the item's own font. If that font cannot be created, the measurement
    // goes on with the one already in the device context.
    if (font.CreateFontIndirect(&check->GetLogfont())) {
        old = dc.SelectObject(&font);
    }
    const int width = dc.GetTextExtent(check->GetText()).cx;
    if (old != nullptr) {
        // The font has to be out of the device context before it is destroyed, and as the later of
        // the two objects it is destroyed first.
        dc.SelectObject(old);
    }
    const CRect rect = check->GetRect();
    // The text needs its own width plus 35. With a text of 200, a box of 210 is too narrow (210 <
    // 235) and becomes 235 wide, growing to the right; one of 240 stays as it is.
    if (rect.Width() < width + 35) {
        // Widened by the difference, its anchoring kept.
        const unsigned anchor = CIIAutoRearrange::GetSetting(check);
        check->SetRect(CRect(rect.left, rect.top, rect.left + width + 35, rect.bottom));
        CIIAutoRearrange::SetSetting(check, anchor);
    }
}

// Tells the factory how to make the two item classes of this page by name. It has to run before a
// layout naming them is loaded, and the names must equal those used in the SearchChildCItem
// lookups and in GetClassNames.
void RegisterStillPageClasses() {
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxStillEditPanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxStillEditPanel()); });
    CUxClassFactoryCustom::RegisterItemClass(
        u"RlqUxStillImageListView", [] { return static_cast<CUxItem*>(new RlqUxStillImageListView()); });
}

} // namespace Velmora
