// What the trash-can dialogs share.
#include "ReelcraftPages/DlgTrashCanBase.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CommonControls/MessageBox.h"
#include "DiscLayoutInterface/ILStructBase.h"
#include "Items/ItemControls.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TImage.h"

#include <filesystem>
#include <vector>

namespace Velmora {
namespace {
// The host's place: 7 from the left, 10 from the top, 90 kept below.
constexpr int kHostLeft = 7;
constexpr int kHostTop = 10;
constexpr int kHostBelow = 90;
constexpr int kButtonMargin = 10;

// The stage's scene and picture folder below the program's folder, the first that exists.
void FindScene(CString& scene, CString& pictures) {
    std::u16string drive;
    std::u16string folder;
    CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
    const std::u16string base = drive + folder;
    for (const char16_t* data : {u"../Corvanne/Data/", u"../Data/", u"./Data/"}) {
        const std::u16string file = base + data + u"ThumbViewApp.xml";
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(file), error)) {
            scene = file.c_str();
            pictures = (base + data + u"Image").c_str();
            return;
        }
    }
    scene.Empty();
    pictures.Empty();
}
} // namespace

BEGIN_MESSAGE_MAP(DlgTrashCanBase, TolvaneDialog2)
ON_BN_CLICKED(DlgTrashCanBase::IDC_EMPTY, &DlgTrashCanBase::OnEmptyTrash)
ON_BN_CLICKED(DlgTrashCanBase::IDC_RESTORE, &DlgTrashCanBase::OnRestoreCommand)
ON_BN_CLICKED(DlgTrashCanBase::IDC_DELETE, &DlgTrashCanBase::OnDeleteSelected)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(Reelcraft::WM_THUMBNAIL_READY, &DlgTrashCanBase::OnThumbnailReady)
ON_MESSAGE(DlgTrashCanBase::WM_SELECTION_CHANGED, &DlgTrashCanBase::OnSelectionChanged)
ON_MESSAGE(WM_KICKIDLE, &DlgTrashCanBase::OnKickIdle)
END_MESSAGE_MAP()

DlgTrashCanBase::DlgTrashCanBase(UINT templateId, CWnd* parent)
    : TolvaneDialog2(templateId, parent), m_stage(std::make_unique<CUxStageForDialogItems>()) {}

DlgTrashCanBase::~DlgTrashCanBase() = default;

RlqUxItemListViewEx* DlgTrashCanBase::FindListView() const {
    if (!m_stage || !m_host.m_hWnd) {
        return nullptr;
    }
    return dynamic_cast<RlqUxItemListViewEx*>(m_stage->SearchItem(kListViewName, u"RlqUxItemListViewEx"));
}

BOOL DlgTrashCanBase::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    const int ids[4] = {IDC_EMPTY, IDC_RESTORE, IDC_DELETE, IDOK};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(ids[i]), this);
    }
    CRect place(0, 0, 0, 0);
    if (CWnd* placeholder = GetDlgItem(IDC_HOST)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    if (!m_host.m_hWnd) {
        m_host.Create(u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, place, this, static_cast<UINT>(-1));
    }
    LayOut();

    if (!m_stage) {
        m_stage = std::make_unique<CUxStageForDialogItems>();
    }
    m_stage->notifyWindow = m_hWnd;
    CString pictures;
    FindScene(m_scenePath, pictures);
    m_stage->Create(&m_host, m_scenePath, pictures, FALSE);
    m_stage->SetAutoResize(TRUE, CRect(0, 0, 0, 0));
    for (int kind : {1, 0}) {
        if (CItemsWnd* items = m_stage->GetItemsWnd(kind)) {
            items->SendMessage(WM_PAINT, 0, 0);
        }
    }

    RefreshList();
    const unsigned count = TrashCount();
    for (unsigned i = 0; i < count; ++i) {
        if (ILStructBase* item = TrashItem(i)) {
            item->ClearSelected();
        }
    }
    UpdateButtons();
    if (count == 0) {
        for (int id : {IDC_EMPTY, IDC_RESTORE, IDC_DELETE}) {
            GetDlgItem(id)->EnableWindow(FALSE);
        }
    }

    if (m_tips.Create(this, TTS_ALWAYSTIP)) {
        CString tip;
        tip.LoadString(RestoreTip());
        m_tips.AddTool(GetDlgItem(IDC_RESTORE), tip);
        m_tips.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
        m_tips.Activate(TRUE);
        m_tipsReady = true;
    }
    return TRUE;
}

BOOL DlgTrashCanBase::PreTranslateMessage(MSG* message) {
    if (m_tipsReady && m_tips.m_hWnd) {
        m_tips.RelayEvent(message);
    }
    return TolvaneDialog2::PreTranslateMessage(message);
}

void DlgTrashCanBase::RefreshList() {
    RlqUxItemListViewEx* list = FindListView();
    if (list == nullptr) {
        return;
    }
    list->SetColumnElementRect(kPictureColumn, 1, CRect(6, 6, 86, 66));
    const CPoint view = list->GetViewofMap().TopLeft();
    // The elements go, and with them the cookies of requests still out.
    m_pending.ReleaseAll();
    list->DeleteElementAll();
    const unsigned count = TrashCount();
    if (count > 0) {
        list->CreateElements(static_cast<int>(count), nullptr);
    }
    list->SetViewPosition(view);
    for (unsigned i = 0; i < count; ++i) {
        auto* observer = new AssetItemObserver(m_hWnd, reinterpret_cast<LPARAM>(list->GetElement(static_cast<int>(i))));
        m_pending.Add(observer);
        RequestPicture(i, *observer);
    }
    list->RefreshItems();
}

int DlgTrashCanBase::SelectedElementCount() const {
    RlqUxItemListViewEx* list = FindListView();
    if (list == nullptr) {
        return 0;
    }
    std::vector<int> selected;
    list->GetSelectedElementIndices(selected);
    return static_cast<int>(selected.size());
}

int DlgTrashCanBase::MarkedItemCount() {
    int marked = 0;
    const unsigned count = TrashCount();
    for (unsigned i = 0; i < count; ++i) {
        ILStructBase* item = TrashItem(i);
        marked += item != nullptr && item->IsSelected() ? 1 : 0;
    }
    return marked;
}

void DlgTrashCanBase::UpdateButtons() {
    const bool chosen = SelectedElementCount() > 0;
    for (int id : {IDC_RESTORE, IDC_DELETE}) {
        if (CWnd* button = GetDlgItem(id)) {
            button->EnableWindow(chosen);
        }
    }
    if (CWnd* empty = GetDlgItem(IDC_EMPTY)) {
        empty->EnableWindow(TrashCount() > 0);
    }
}

LRESULT DlgTrashCanBase::OnSelectionChanged(WPARAM, LPARAM) {
    RlqUxItemListViewEx* list = FindListView();
    if (list == nullptr) {
        return 0;
    }
    UpdateButtons();
    const int elements = list->GetElementCount();
    const unsigned count = TrashCount();
    for (int i = 0; i < elements && static_cast<unsigned>(i) < count; ++i) {
        ILStructBase* item = TrashItem(static_cast<unsigned>(i));
        if (item == nullptr) {
            continue;
        }
        if (list->GetElement(i)->IsSelected()) {
            item->SetSelected();
        } else {
            item->ClearSelected();
        }
    }
    return 0;
}

LRESULT DlgTrashCanBase::OnThumbnailReady(WPARAM wParam, LPARAM cookie) {
    auto* observer = reinterpret_cast<AssetItemObserver*>(wParam);
    if (observer == nullptr) {
        return 0;
    }
    RlqUxItemListViewEx* list = FindListView();
    const auto* wanted = reinterpret_cast<const CItemListViewElement*>(cookie);
    if (list != nullptr && m_pending.Contains(observer)) {
        for (int i = 0; i < list->GetElementCount(); ++i) {
            CItemListViewElement* element = list->GetElement(i);
            if (element == wanted) {
                if (TImage* picture = observer->GetImage()) {
                    SetPicture(*element, *picture);
                }
                break;
            }
        }
    }
    m_pending.Remove(observer);
    observer->Release();
    return 0;
}

int DlgTrashCanBase::Ask(UINT textId, UINT type, int count) {
    CString format;
    format.LoadString(textId);
    CString text;
    if (format.Find(u'%') >= 0) {
        text.Format(format, count);
    } else {
        text = format;
    }
    CString caption;
    caption.LoadString(Reelcraft::IDS_APP_TITLE);
    return MessageBoxW(m_hWnd, text, caption, type);
}

void DlgTrashCanBase::OnEmptyTrash() {
    if (Ask(EmptyQuestion(), MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        return;
    }
    SubmitEmpty();
    RefreshList();
    UpdateButtons();
}

void DlgTrashCanBase::OnDeleteSelected() {
    if (Ask(DeleteQuestion(), MB_YESNO | MB_ICONINFORMATION, MarkedItemCount()) != IDYES) {
        return;
    }
    SubmitDelete();
    RefreshList();
    UpdateButtons();
}

void DlgTrashCanBase::LayOut() {
    CRect client;
    GetClientRect(&client);
    if (m_host.m_hWnd) {
        m_host.MoveWindow(kHostLeft, kHostTop, client.Width() - 2 * kHostLeft, client.Height() - kHostBelow);
    }
    // The buttons along the bottom: the close button at the right, delete and restore left of it,
    // empty at the left.
    int right = client.right - kButtonMargin;
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IDC_DELETE), static_cast<int>(IDC_RESTORE)}) {
        CWnd* button = GetDlgItem(id);
        if (button == nullptr) {
            continue;
        }
        CRect rect;
        button->GetWindowRect(&rect);
        button->SetWindowPos(nullptr, right - rect.Width(), client.bottom - kButtonMargin - rect.Height(), 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
        right -= rect.Width() + kButtonMargin;
    }
    if (CWnd* empty = GetDlgItem(IDC_EMPTY)) {
        CRect rect;
        empty->GetWindowRect(&rect);
        empty->SetWindowPos(nullptr, client.left + kButtonMargin, client.bottom - kButtonMargin - rect.Height(), 0,
                            0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void DlgTrashCanBase::OnSize(UINT type, int cx, int cy) {
    TolvaneDialog2::OnSize(type, cx, cy);
    LayOut();
    OnResized();
}

void DlgTrashCanBase::OnGetMinMaxInfo(MINMAXINFO* info) {
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
}

void DlgTrashCanBase::OnDestroy() {
    m_tipsReady = false;
    m_pending.ReleaseAll(m_hWnd);
    if (m_stage) {
        m_stage->Destroy();
        m_stage.reset();
    }
    if (m_host.m_hWnd) {
        m_host.DestroyWindow();
    }
    TolvaneDialog2::OnDestroy();
}

LRESULT DlgTrashCanBase::OnKickIdle(WPARAM, LPARAM) {
    UpdateDialogControls(this, FALSE);
    return 0;
}

} // namespace Velmora
