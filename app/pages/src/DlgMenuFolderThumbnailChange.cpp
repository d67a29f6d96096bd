// The folder picture dialogs.
#include "ReelcraftPages/DlgMenuFolderThumbnailChange.h"

#include "ReelcraftPages/DlgSuperChapterChange.h"

#include "DialogIds.h"
#include "DialogScene.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/Items.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
// Lets the user pick the entry whose picture stands for a menu folder, either a chapter of a cut
// list or a picture of a slide show. The shared base hosts a scene with an item list, asks the
// derived class for the entry count and for each entry's asset item, and starts one picture
// extraction per entry. Finished pictures come back as window messages and go to the derived
// class, which draws them into their elements. OK leaves the chosen position in selectedIndex for
// the caller.
constexpr const char16_t* kThumbViewScene = u"ThumbViewApp.xml";
constexpr const char16_t* kEntryPictureColumn = u"Chapter";
} // namespace

// ---- both dialogs ----

BEGIN_MESSAGE_MAP(DlgMenuFolderThumbnailChangeBase, TolvaneDialog2)
ON_WM_DESTROY()
ON_MESSAGE(Reelcraft::WM_THUMBNAIL_READY, &DlgMenuFolderThumbnailChangeBase::OnImageExtracted)
ON_BN_CLICKED(IDOK, &DlgMenuFolderThumbnailChangeBase::OnButtonOK)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgMenuFolderThumbnailChangeBase::OnHelp)
END_MESSAGE_MAP()

DlgMenuFolderThumbnailChangeBase::DlgMenuFolderThumbnailChangeBase(UINT templateId, int selected,
                                                                   CWnd* parent)
    : TolvaneDialog2(templateId, parent), selectedIndex(selected),
      m_stage(std::make_unique<CUxStageForDialogItems>()) {}

DlgMenuFolderThumbnailChangeBase::~DlgMenuFolderThumbnailChangeBase() = default;

// Answers null while the stage or the host window is missing, and also when the item found is of
// another type, so callers must test the result.
RlqUxItemListViewEx* DlgMenuFolderThumbnailChangeBase::FindListView() const {
    if (!m_stage || !m_host.m_hWnd) {
        return nullptr;
    }
    return dynamic_cast<RlqUxItemListViewEx*>(m_stage->SearchItem(kListName, u"RlqUxItemListViewEx"));
}

BOOL DlgMenuFolderThumbnailChangeBase::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    // The window to notify is set before the scene is hosted, and FillList comes last because
    // FindListView finds nothing until m_host has a window.
    m_stage->notifyWindow = m_hWnd;
    HostDialogStage(*this, IDC_HOST, m_host, *m_stage, kThumbViewScene);
    FillList();
    return TRUE;
}

// By default an element stays as the list created it; the slide show dialog relies on this, while
// the chapter dialog overrides it.
void DlgMenuFolderThumbnailChangeBase::PrepareElement(RlqUxItemListViewEx&, CItemListViewElement&) {}

// Rebuilds the whole list from the derived class's entries. It runs when the dialog opens and
// again after a chapter gets a new picture.
void DlgMenuFolderThumbnailChangeBase::FillList() {
    RlqUxItemListViewEx* list = FindListView();
    if (list == nullptr) {
        return;
    }
    // The pictures of an earlier fill go nowhere.
    m_pending.ReleaseAll();
    const int count = static_cast<int>(EntryCount());
    // The picture area spans 86 - 6 = 80 by 66 - 6 = 60, the same size that is requested from the
    // extraction below.
    list->SetColumnElementRect(kEntryPictureColumn, 1, CRect(6, 6, 86, 66));
    // This must follow the release of the pending observers, since each of them carries the
    // address of an element that is deleted here.
    list->DeleteElementAll();
    if (count > 0) {
        list->CreateElements(count, nullptr);
    }
    list->SetElementsPerRow(1, count);
    for (int i = 0; i < count; ++i) {
        CItemListViewElement* element = list->GetElement(i);
        if (element == nullptr) {
            continue;
        }
        if (i == selectedIndex) {
            list->SetElementSelect(i, TRUE);
        }
        PrepareElement(*list, *element);
        std::shared_ptr<ILAssetItem> item;
        LVideoTime position;
        int rotation = 0;
        // An entry that throws or has no picture keeps its empty element, so list positions go on
        // matching entry indexes.
        try {
            if (!EntryPicture(static_cast<unsigned>(i), item, position, rotation) || !item) {
                continue;
            }
        } catch (const std::exception&) {
            continue;
        }
        LPictureFormat format;
        format.width = 80;
        format.height = 60;
        format.rotation = rotation;
        auto* observer = new AssetItemObserver(m_hWnd, reinterpret_cast<LPARAM>(element));
        observer->SetAssetItem(item);
        // The observer is registered before its extraction is requested, so a quick result already
        // finds it in m_pending.
        m_pending.Add(observer);
        observer->RequestExtract(format, position);
    }
    list->RefreshItems();
}

// Both dialogs share this delivery; only the virtual ShowPicture differs, deciding the size at
// which the picture is drawn.
LRESULT DlgMenuFolderThumbnailChangeBase::OnImageExtracted(WPARAM wParam, LPARAM lParam) {
    DeliverElementPicture(
        m_pending, FindListView(), wParam, lParam,
        [&](CItemListViewElement& element, TImage& picture) { ShowPicture(element, picture); });
    return 0;
}

// A list without a selection reports a negative index, which is stored as 0, so -1 becomes the
// first entry. If the list can't be found, selectedIndex keeps its old value.
void DlgMenuFolderThumbnailChangeBase::OnButtonOK() {
    if (RlqUxItemListViewEx* list = FindListView()) {
        const int selected = list->GetSelectedElementIndex();
        selectedIndex = selected < 0 ? 0 : selected;
    }
    EndDialog(IDOK);
}

void DlgMenuFolderThumbnailChangeBase::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

// The stage and the pending pictures are ended first, while m_hWnd still names this dialog; the
// base's handling follows.
void DlgMenuFolderThumbnailChangeBase::OnDestroy() {
    EndDialogStage(m_hWnd, m_pending, m_stage);
    TolvaneDialog2::OnDestroy();
}

// ---- the chapters of a movie folder ----

BEGIN_MESSAGE_MAP(DlgMenuFolderThumbnailChange, DlgMenuFolderThumbnailChangeBase)
ON_MESSAGE(DlgMenuFolderThumbnailChange::WM_ELEMENT_DOUBLE_CLICKED,
           &DlgMenuFolderThumbnailChange::OnElementDoubleClicked)
END_MESSAGE_MAP()

DlgMenuFolderThumbnailChange::DlgMenuFolderThumbnailChange(ILStructCutList* cutList, int selected,
                                                           CWnd* parent)
    : DlgMenuFolderThumbnailChangeBase(IDD, selected, parent), m_cutList(cutList) {}

// A null cut list counts as empty. FillList then never calls EntryPicture, which is why that
// method uses m_cutList without a test.
unsigned DlgMenuFolderThumbnailChange::EntryCount() {
    return m_cutList != nullptr ? m_cutList->GetCutCount() : 0;
}

// Fills the new element from the list's own element node; without such a node it stays bare.
void DlgMenuFolderThumbnailChange::PrepareElement(RlqUxItemListViewEx& list, CItemListViewElement& element) {
    if (CNodeData* node = list.GetElementNode()) {
        element.XMLLoad(node);
    }
}

// The chapter's thumbnail time selects the asset item, and GetMediaItemByTime also receives
// position for the place within it. Chapters are not rotated.
bool DlgMenuFolderThumbnailChange::EntryPicture(unsigned index, std::shared_ptr<ILAssetItem>& item,
                                                LVideoTime& position, int& rotation) {
    ILStructCut* cut = m_cutList->GetStructCut(index);
    if (cut == nullptr) {
        return false;
    }
    item = cut->GetMediaItemByTime(cut->GetThumbnailIndexTime(), position);
    rotation = 0;
    return item != nullptr;
}

void DlgMenuFolderThumbnailChange::ShowPicture(CItemListViewElement& element, TImage& picture) {
    element.SetDIB(kEntryPictureColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(), CSize(80, 60), 0);
}

// wParam is only compared with the addresses of the list's elements and never dereferenced, so a
// value that matches none of them changes nothing.
LRESULT DlgMenuFolderThumbnailChange::OnElementDoubleClicked(WPARAM wParam, LPARAM) {
    RlqUxItemListViewEx* list = FindListView();
    if (list == nullptr || m_cutList == nullptr) {
        return 0;
    }
    const auto* clicked = reinterpret_cast<const CItem*>(wParam);
    for (int i = 0; i < list->GetElementCount(); ++i) {
        if (list->GetElement(i) != clicked) {
            continue;
        }
        // The cut list can be shorter than it was when the list was filled.
        if (static_cast<unsigned>(i) >= m_cutList->GetCutCount()) {
            return 0;
        }
        try {
            ILStructCut* cut = m_cutList->GetStructCut(static_cast<unsigned>(i));
            DlgSuperChapterChange picker(cut, cut->GetThumbnailIndexTime().GetFrameIndex(), this);
            if (picker.DoModal() == IDOK) {
                LVideoTime time;
                time.SetFrameIndex(picker.GetSelection());
                cut->SetThumbnailIndexTime(time);
                // The refill deletes every element, the clicked one included, so the search must
                // not go on afterwards; the return below sees to that.
                FillList();
            }
        } catch (const std::exception&) {
            // The chapter went while the picker was open: nothing to change.
        }
        return 0;
    }
    return 0;
}

// ---- the pictures of a slide show ----

DlgMenuFolderThumbnailChangeStill::DlgMenuFolderThumbnailChangeStill(ILStructStillList* stillList,
                                                                     int selected, CWnd* parent)
    : DlgMenuFolderThumbnailChangeBase(IDD, selected, parent), m_stillList(stillList) {}

// As with chapters, a null list gives 0 entries and keeps EntryPicture from being called.
unsigned DlgMenuFolderThumbnailChangeStill::EntryCount() {
    return m_stillList != nullptr ? m_stillList->GetStillCount() : 0;
}

bool DlgMenuFolderThumbnailChangeStill::EntryPicture(unsigned index, std::shared_ptr<ILAssetItem>& item,
                                                     LVideoTime& position, int& rotation) {
    ILStructStill* still = m_stillList->GetStructStill(index);
    if (still == nullptr) {
        return false;
    }
    item = still->GetPicture();
    // A still picture has no running time, so frame 0 is requested, and its rotation is converted
    // to the code that FillList puts into the picture format.
    position.SetFrameIndex(0);
    rotation = StillRotationCode(still->GetRotation());
    return item != nullptr;
}

// Hands over the picture's own size instead of a fixed 80 by 60, so one that arrives as 45 by 60
// is passed on as 45 by 60.
void DlgMenuFolderThumbnailChangeStill::ShowPicture(CItemListViewElement& element, TImage& picture) {
    element.SetDIB(kEntryPictureColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(),
                   CSize(picture.GetWidth(), picture.GetHeight()), 4);
}

} // namespace Velmora
