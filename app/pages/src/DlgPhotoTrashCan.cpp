// The picture trash.
#include "ReelcraftPages/DlgPhotoTrashCan.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Items/ItemControls.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
// Shows the deleted stills and lets the user restore them, delete them or empty the trash. The
// base class drives the list and asks this class for the count, the items, their thumbnails and
// the actions; each answer is fetched anew from the photo keeper's still trash, so no copy can go
// stale. Without a keeper the trash counts as empty and the actions do nothing. Thumbnails are
// requested through an observer, and the conversions are cancelled when the window is destroyed.
constexpr UINT IDS_ALBUM_FULL = 50203;
constexpr UINT IDS_ASK_RESTORE_STILLS = 50212;
// How the photo trash places its pictures in the column.
constexpr int kPicturePlacement = 4;

// A still stores its rotation as 900 per quarter turn, while the picture format wants the number
// of turns: 2700 gives 3. Zero and any value that is not one of the three cases count as unturned.
int QuarterTurns(int32_t rotation) {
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

BEGIN_MESSAGE_MAP(DlgPhotoTrashCan, DlgTrashCanBase)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

DlgPhotoTrashCan::DlgPhotoTrashCan(ILPhotoKeeper* keeper, CWnd* parent)
    : DlgTrashCanBase(IDD, parent), m_keeper(keeper) {}

ILStructStillList* DlgPhotoTrashCan::Trash() {
    return m_keeper != nullptr ? m_keeper->GetStillTrash() : nullptr;
}

unsigned DlgPhotoTrashCan::TrashCount() {
    ILStructStillList* trash = Trash();
    return trash != nullptr ? trash->GetStillCount() : 0;
}

ILStructBase* DlgPhotoTrashCan::TrashItem(unsigned index) {
    ILStructStillList* trash = Trash();
    // The bound is checked against the present count, so an index left over from a longer list
    // yields null.
    return trash != nullptr && index < trash->GetStillCount() ? trash->GetStructStill(index) : nullptr;
}

void DlgPhotoTrashCan::RequestPicture(unsigned index, AssetItemObserver& observer) {
    ILStructStillList* trash = Trash();
    if (trash == nullptr || index >= trash->GetStillCount()) {
        return;
    }
    ILStructStill* still = trash->GetStructStill(index);
    const std::shared_ptr<ILAssetItem> item = still->GetPicture();
    // A still without a picture asks for nothing, and the observer is left untouched.
    if (!item) {
        return;
    }
    LPictureFormat format;
    format.width = 80;
    format.height = 60;
    format.rotation = QuarterTurns(still->GetRotation());
    // The observer is given its item before the extract is requested, since the request itself
    // names only the format and the time.
    observer.SetAssetItem(item);
    observer.RequestExtract(format, LVideoTime(0));
}

void DlgPhotoTrashCan::SetPicture(CItemListViewElement& element, TImage& picture) {
    element.SetDIB(kPictureColumn, picture.GetBITMAPINFOHEADER(), picture.GetBits(), CSize(0, 0),
                   kPicturePlacement);
}

void DlgPhotoTrashCan::SubmitEmpty() {
    if (m_keeper != nullptr) {
        m_keeper->EmptyStillTrash();
    }
}

void DlgPhotoTrashCan::SubmitDelete() {
    if (m_keeper != nullptr) {
        // No indexes are passed here or to RestoreStills, so which stills are affected is decided
        // by the keeper.
        m_keeper->DeleteStills();
    }
}

// Takes one of two ways, by the room left in the album. With 5 stills chosen and 3 places free,
// the user gets a notice, the keeper restores, and the dialog stays open with its list and buttons
// renewed. With 10 places free, the user is asked first, and after a yes the dialog closes with
// IDOK.
void DlgPhotoTrashCan::OnRestore() {
    if (FindListView() == nullptr || m_keeper == nullptr) {
        return;
    }
    const unsigned chosen = static_cast<unsigned>(SelectedElementCount());
    if (chosen == 0) {
        return;
    }
    if (m_keeper->GetFreeStillCount() < chosen) {
        // The restore takes back what fits, from the end of the trash.
        Ask(IDS_ALBUM_FULL, MB_OK | MB_ICONWARNING, static_cast<int>(m_keeper->GetMaxStillCount()));
        m_keeper->RestoreStills();
        RefreshList();
        UpdateButtons();
        return;
    }
    if (Ask(IDS_ASK_RESTORE_STILLS, MB_YESNO) != IDYES) {
        return;
    }
    m_keeper->RestoreStills();
    RefreshList();
    EndDialog(IDOK);
}

void DlgPhotoTrashCan::OnResized() {
    if (RlqUxItemListViewEx* list = FindListView()) {
        list->RefreshItems();
    }
    if (CWnd* host = GetHostWindow()) {
        ::Velmora::RedrawWindow(host->m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void DlgPhotoTrashCan::OnDestroy() {
    try {
        // Conversions are cancelled before the base class tears the window down.
        GetAssetItemManager()->CancelConversions();
    } catch (const std::exception&) {
        // Without a catalogue there is nothing queued.
    }
    DlgTrashCanBase::OnDestroy();
}

// TRUE tells Windows that the background is already dealt with, so it is not filled before OnPaint
// draws.
BOOL DlgPhotoTrashCan::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// The background is painted with the rest, so that resizing does not flash the erased dialog.
void DlgPhotoTrashCan::OnPaint() {
    // The paint DC must be created even when there is no painter: it validates the update region,
    // and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (TolvaneDialogPainter* painter = GetPainter()) {
        painter->DrawClient(&dc, client);
    }
}

} // namespace Velmora
