// The super-chapter selection dialog.
#include "ReelcraftPages/DlgSuperChapterSelect.h"

#include "ReelcraftPages/RlqUxSuperChapterSelectListView.h"

#include "DialogIds.h"
#include "DialogScene.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Items/Items.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
constexpr UINT IDS_NONE_CHECKED = 51001;
constexpr UINT IDS_FIRST_NOT_CHECKED = 51002;
constexpr const char16_t* kSceneFile = u"SuperChapterSelectListViewApp.xml";
constexpr const char16_t* kPictureColumn = u"Chapter";
constexpr int kPicturePlacement = 4;
constexpr UINT kHelpKey = 72; // H
} // namespace

BEGIN_MESSAGE_MAP(DlgSuperChapterSelect, TolvaneDialog2)
ON_WM_DESTROY()
ON_MESSAGE(Reelcraft::WM_THUMBNAIL_READY, &DlgSuperChapterSelect::OnImageExtracted)
ON_BN_CLICKED(IDOK, &DlgSuperChapterSelect::OnButtonOK)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgSuperChapterSelect::OnHelp)
END_MESSAGE_MAP()

DlgSuperChapterSelect::DlgSuperChapterSelect(ILStructCutList* cutList, int groupSize, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_cutList(cutList),
      m_stage(std::make_unique<CUxStageForSuperChapterSelectListView>(groupSize)) {}

DlgSuperChapterSelect::~DlgSuperChapterSelect() = default;

RlqUxSuperChapterSelectListView* DlgSuperChapterSelect::FindListView() const {
    if (!m_stage || !m_host.m_hWnd) {
        return nullptr;
    }
    return dynamic_cast<RlqUxSuperChapterSelectListView*>(
        m_stage->SearchItem(RlqUxSuperChapterSelectListView::kItemName, u"RlqUxSuperChapterSelectListView"));
}

BOOL DlgSuperChapterSelect::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_ok.SubclassDlgItem(IDOK, this);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    m_help.SubclassDlgItem(DialogIds::IDC_HELP_BUTTON, this);
    if (m_stage) {
        m_stage->notifyWindow = m_hWnd;
        HostDialogStage(*this, IDC_HOST, m_host, *m_stage, kSceneFile);
    }
    FillChapterList();
    if (RlqUxSuperChapterSelectListView* list = FindListView()) {
        list->LayoutSeparators();
    }
    return TRUE;
}

void DlgSuperChapterSelect::FillChapterList() {
    if (m_cutList == nullptr) {
        return;
    }
    RlqUxSuperChapterSelectListView* list = FindListView();
    if (list == nullptr) {
        return;
    }
    const int count = static_cast<int>(m_cutList->GetCutCount());
    list->SetColumnElementRect(kPictureColumn, 1, CRect(6, 6, 86, 66));
    m_pending.ReleaseAll();
    list->DeleteElementAll();
    if (count > 0) {
        list->CreateElements(count, nullptr);
    }
    list->SetElementsPerRow(1, count);
    for (int i = 0; i < count; ++i) {
        auto* element = dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(list->GetElement(i));
        if (element == nullptr) {
            continue;
        }
        // The element's own nodes (its check mark) come from the list's element node.
        if (CNodeData* node = list->GetElementNode()) {
            element->XMLLoad(node);
        }
        ILStructCut* cut = m_cutList->GetStructCut(static_cast<unsigned>(i));
        element->SetChecked(cut->GetDisplayOnMenu());
        LVideoTime position;
        std::shared_ptr<ILAssetItem> item;
        try {
            item = cut->GetMediaItemByTime(cut->GetThumbnailIndexTime(), position);
        } catch (const std::exception&) {
            item.reset();
        }
        if (!item) {
            continue;
        }
        LPictureFormat format;
        format.width = 80;
        format.height = 60;
        auto* observer = new AssetItemObserver(m_hWnd, reinterpret_cast<LPARAM>(element));
        observer->SetAssetItem(item);
        m_pending.Add(observer);
        observer->RequestExtract(format, position);
    }
    list->RefreshItems();
}

LRESULT DlgSuperChapterSelect::OnImageExtracted(WPARAM wParam, LPARAM lParam) {
    DeliverElementPicture(
        m_pending, FindListView(), wParam, lParam, [&](CItemListViewElement& element, TImage& picture) {
            element.SetDIB(kPictureColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(),
                           CSize(picture.GetWidth(), picture.GetHeight()), kPicturePlacement);
        });
    return 0;
}

void DlgSuperChapterSelect::OnButtonOK() {
    RlqUxSuperChapterSelectListView* list = FindListView();
    if (m_cutList == nullptr || list == nullptr) {
        return;
    }
    int first = -1;
    for (int i = 0; i < list->GetElementCount() && first < 0; ++i) {
        auto* element = dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(list->GetElement(i));
        if (element != nullptr && element->IsChecked()) {
            first = i;
        }
    }
    if (first < 0) {
        AfxMessageBox(IDS_NONE_CHECKED, MB_ICONWARNING | MB_OK);
        return;
    }
    if (first > 0 && AfxMessageBox(IDS_FIRST_NOT_CHECKED, MB_ICONWARNING | MB_YESNO) != IDYES) {
        return;
    }
    const unsigned cuts = m_cutList->GetCutCount();
    for (int j = 0; j < list->GetElementCount() && static_cast<unsigned>(j) < cuts; ++j) {
        if (auto* element = dynamic_cast<RlqUxSuperChapterSelectListViewElement*>(list->GetElement(j))) {
            m_cutList->GetStructCut(static_cast<unsigned>(j))->SetDisplayOnMenu(element->IsChecked());
        }
    }
    EndDialog(IDOK);
}

void DlgSuperChapterSelect::OnHelp() {
    ContextHelpViewer().ShowContextHelp(kHelpId);
}

BOOL DlgSuperChapterSelect::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN && message->wParam == kHelpKey) {
        OnHelp();
        return TRUE;
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

void DlgSuperChapterSelect::OnDestroy() {
    EndDialogStage(m_hWnd, m_pending, m_stage);
    TolvaneDialog2::OnDestroy();
}

} // namespace Velmora
