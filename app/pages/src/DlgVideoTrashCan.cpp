// The chapter trash.
#include "ReelcraftPages/DlgVideoTrashCan.h"

#include "ReelcraftShell/ExtendedItems.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Items/ItemControls.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
constexpr UINT IDS_FOLDER_FULL = 50206;
constexpr UINT IDS_ASK_RESTORE_CUTS = 50213;
} // namespace

DlgVideoTrashCan::DlgVideoTrashCan(ILClipKeeper* keeper, CWnd* parent)
    : DlgTrashCanBase(IDD, parent), m_keeper(keeper) {}

ILStructCutList* DlgVideoTrashCan::Trash() {
    return m_keeper != nullptr ? m_keeper->GetMovieTrash() : nullptr;
}

unsigned DlgVideoTrashCan::TrashCount() {
    ILStructCutList* trash = Trash();
    return trash != nullptr ? trash->GetCutCount() : 0;
}

ILStructBase* DlgVideoTrashCan::TrashItem(unsigned index) {
    ILStructCutList* trash = Trash();
    return trash != nullptr && index < trash->GetCutCount() ? trash->GetStructCut(index) : nullptr;
}

void DlgVideoTrashCan::RequestPicture(unsigned index, AssetItemObserver& observer) {
    ILStructCutList* trash = Trash();
    if (trash == nullptr || index >= trash->GetCutCount()) {
        return;
    }
    ILStructCut* cut = trash->GetStructCut(index);
    LVideoTime position(0);
    const std::shared_ptr<ILAssetItem> item = cut->GetMediaItemByTime(cut->GetThumbnailIndexTime(), position);
    if (!item) {
        return;
    }
    LPictureFormat format;
    format.width = 80;
    format.height = 60;
    observer.SetAssetItem(item);
    observer.RequestExtract(format, position);
}

void DlgVideoTrashCan::SetPicture(CItemListViewElement& element, TImage& picture) {
    element.SetDIB(kPictureColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(), CSize(80, 60), 0);
}

void DlgVideoTrashCan::SubmitEmpty() {
    if (m_keeper != nullptr) {
        m_keeper->EmptyMovieTrash();
    }
}

void DlgVideoTrashCan::SubmitDelete() {
    if (m_keeper != nullptr) {
        m_keeper->DeleteCuts();
    }
}

void DlgVideoTrashCan::OnRestore() {
    if (FindListView() == nullptr || m_keeper == nullptr) {
        return;
    }
    unsigned count = 0;
    unsigned maximum = 0;
    try {
        ILStructCutList* folder = m_keeper->GetSelectedMovieFolder();
        count = folder->GetCutCount();
        maximum = folder->GetMaxCutCount();
    } catch (const std::exception&) {
        return;
    }
    const unsigned chosen = static_cast<unsigned>(SelectedElementCount());
    if (maximum - count < chosen) {
        Ask(IDS_FOLDER_FULL, MB_OK | MB_ICONWARNING, static_cast<int>(maximum));
        return;
    }
    if (Ask(IDS_ASK_RESTORE_CUTS, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        return;
    }
    m_keeper->RestoreCuts();
    RefreshList();
    EndDialog(IDOK);
}

} // namespace Velmora
