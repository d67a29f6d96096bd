// The material dialog of an animated theme's opening.
#include "ReelcraftPages/DlgGreatMenuOpeningSelect.h"

#include "DialogScene.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/Items.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <exception>

namespace Velmora {
namespace {
constexpr const char16_t* kOpeningSelectScene = u"GreatMenuOpeningSelectListViewApp.xml";
constexpr const char16_t* kOpeningSelectList = u"GreatMenuOpeningSelect_ListView";
constexpr const char16_t* kMaterialColumn = u"Chapter";

} // namespace

BEGIN_MESSAGE_MAP(DlgGreatMenuOpeningSelect, TolvaneDialog2)
ON_WM_DESTROY()
ON_MESSAGE(Reelcraft::WM_THUMBNAIL_READY, &DlgGreatMenuOpeningSelect::OnImageExtracted)
ON_BN_CLICKED(IDOK, &DlgGreatMenuOpeningSelect::OnButtonOK)
ON_CBN_SELCHANGE(DlgGreatMenuOpeningSelect::IDC_TITLES, &DlgGreatMenuOpeningSelect::OnTitleChanged)
END_MESSAGE_MAP()

DlgGreatMenuOpeningSelect::DlgGreatMenuOpeningSelect(ILAssetItemManager& /*items*/, ILPhotoKeeper& photos,
                                                     ILClipKeeper& clips, ILPageKeeper& pages,
                                                     bool autoRender, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_photos(photos), m_clips(clips), m_pages(pages), m_autoRender(autoRender),
      m_stage(std::make_unique<CUxStageForGreatMenuOpeningSelectListView>(0)) {}

DlgGreatMenuOpeningSelect::~DlgGreatMenuOpeningSelect() = default;

RlqUxGreatMenuOpeningSelectListView* DlgGreatMenuOpeningSelect::FindListView() const {
    if (!m_stage || !m_host.m_hWnd) {
        return nullptr;
    }
    return dynamic_cast<RlqUxGreatMenuOpeningSelectListView*>(
        m_stage->SearchItem(kOpeningSelectList, u"RlqUxGreatMenuOpeningSelectListView"));
}

BOOL DlgGreatMenuOpeningSelect::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_titles.SubclassDlgItem(IDC_TITLES, this);
    m_stage->notifyWindow = m_hWnd;
    HostDialogStage(*this, IDC_HOST, m_host, *m_stage, kOpeningSelectScene);
    FillTitles();
    unsigned storedList = 0;
    unsigned storedItem = 0;
    unsigned storedUnit = 0;
    const bool stored =
        !m_autoRender && m_pages.GetGreatMenuMaterialPosition(&storedList, &storedItem, &storedUnit);
    if (stored) {
        const DWORD wanted = storedList | (m_pages.IsGreatMenuMaterialFromMovies() ? 0 : kSlideShowKind);
        for (int i = 0; i < m_titles.GetCount(); ++i) {
            if (static_cast<DWORD>(m_titles.GetItemData(i)) == wanted) {
                m_titles.SetCurSel(i);
                break;
            }
        }
    }
    FillElements();
    RlqUxGreatMenuOpeningSelectListView* list = FindListView();
    if (stored && list != nullptr && static_cast<int>(storedItem) < list->GetElementCount()) {
        list->SetSelectAll(FALSE);
        list->SetElementSelect(static_cast<int>(storedItem), TRUE);
        list->MoveViewForElement(static_cast<int>(storedItem));
    }
    // Without a title there is nothing to choose.
    m_ok.EnableWindow(m_titles.GetCount() > 0);
    return TRUE;
}

void DlgGreatMenuOpeningSelect::FillTitles() {
    m_titles.ResetContent();
    const int32_t movies = m_clips.GetMovieFolderCount();
    for (int32_t i = 0; i < movies; ++i) {
        ILStructCutList* folder = m_clips.GetMovieFolder(i);
        if (folder != nullptr && folder->GetCutCount() > 0) {
            const int entry = m_titles.AddString(folder->GetCutListName().GetString());
            m_titles.SetItemData(entry, static_cast<DWORD_PTR>(i));
        }
    }
    const unsigned albums = m_photos.GetStillListCount();
    for (unsigned i = 0; i < albums; ++i) {
        ILStructStillList* album = m_photos.GetStillList(i);
        if (album != nullptr && album->GetStillCount() > 0) {
            const int entry = m_titles.AddString(album->GetName().GetString());
            m_titles.SetItemData(entry, static_cast<DWORD_PTR>(i | kSlideShowKind));
        }
    }
    m_titles.SetCurSel(0);
}

void DlgGreatMenuOpeningSelect::FillElements() {
    RlqUxGreatMenuOpeningSelectListView* list = FindListView();
    if (list == nullptr) {
        return;
    }
    m_pending.ReleaseAll();
    list->SetColumnElementRect(kMaterialColumn, 1, CRect(6, 6, 86, 66));
    list->DeleteElementAll();
    list->SetRemoveSelectionOnClickExceptElement(FALSE);
    const int entry = m_titles.GetCurSel();
    if (entry < 0) {
        list->RefreshItems();
        return;
    }
    const auto data = static_cast<DWORD>(m_titles.GetItemData(entry));
    const unsigned index = data & 0xFFFF;
    try {
        if ((data & kSlideShowKind) != 0) {
            ILStructStillList* album = m_photos.GetStillList(index);
            const int count = static_cast<int>(album->GetStillCount());
            list->CreateElements(count, nullptr);
            for (int i = 0; i < count; ++i) {
                ILStructStill* still = album->GetStructStill(static_cast<unsigned>(i));
                std::shared_ptr<ILAssetItem> picture = still != nullptr ? still->GetPicture() : nullptr;
                if (!picture) {
                    continue;
                }
                LPictureFormat format;
                format.width = 80;
                format.height = 60;
                format.rotation = StillRotationCode(still->GetRotation());
                auto* observer = new AssetItemObserver(m_hWnd, reinterpret_cast<LPARAM>(list->GetElement(i)));
                observer->SetAssetItem(picture);
                m_pending.Add(observer);
                observer->RequestExtract(format, LVideoTime());
            }
        } else {
            ILStructCutList* folder = m_clips.GetMovieFolder(static_cast<int32_t>(index));
            const int count = static_cast<int>(folder->GetCutCount());
            list->CreateElements(count, nullptr);
            for (int i = 0; i < count; ++i) {
                ILStructCut* cut = folder->GetStructCut(static_cast<unsigned>(i));
                auto* element =
                    dynamic_cast<RlqUxGreatMenuOpeningSelectListViewElement*>(list->GetElement(i));
                if (cut == nullptr || element == nullptr) {
                    continue;
                }
                if (cut->GetTitlerTransition() != nullptr && list->IsTitlerIconVisible()) {
                    element->CreateChildButton(list->GetTitlerIconNode());
                }
                auto* observer = new AssetItemObserverForCut(m_hWnd, reinterpret_cast<LPARAM>(element));
                m_pending.Add(observer);
                observer->RequestCutExtract(cut);
            }
        }
    } catch (const std::exception&) {
        // The title went meanwhile: what was made stays.
    }
    if (list->GetElementCount() > 0) {
        list->SetElementSelect(0, TRUE);
        list->MoveViewForElement(0);
    }
    list->RefreshItems();
}

void DlgGreatMenuOpeningSelect::OnTitleChanged() {
    FillElements();
}

LRESULT DlgGreatMenuOpeningSelect::OnImageExtracted(WPARAM wParam, LPARAM lParam) {
    DeliverElementPicture(
        m_pending, FindListView(), wParam, lParam, [&](CItemListViewElement& element, TImage& picture) {
            element.SetDIB(kMaterialColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(),
                           CSize(picture.GetWidth(), picture.GetHeight()), 4);
        });
    return 0;
}

void DlgGreatMenuOpeningSelect::OnButtonOK() {
    RlqUxGreatMenuOpeningSelectListView* list = FindListView();
    const int entry = m_titles.GetCurSel();
    if (list == nullptr || entry < 0) {
        return;
    }
    const auto data = static_cast<DWORD>(m_titles.GetItemData(entry));
    const int element = std::max(list->GetSelectedElementIndex(), 0);
    m_pages.SetGreatMenuMaterialSelection((data & kSlideShowKind) == 0, static_cast<int32_t>(data & 0xFFFF),
                                          element, 0);
    m_pages.SetUserFlag(true);
    EndDialog(IDOK);
}

void DlgGreatMenuOpeningSelect::OnDestroy() {
    EndDialogStage(m_hWnd, m_pending, m_stage);
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
