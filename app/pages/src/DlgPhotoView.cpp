// The photo view.
#include "ReelcraftPages/DlgPhotoView.h"

#include "ReelcraftPages/AssetItemObserver.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CommonControls/CommonControlsEx.h"
#include "CoreKit/LDateTime.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <vector>

namespace Velmora {
namespace {

// Shows one still of the selected album at a time and lets the user step, delete, turn, zoom and
// change the shooting date. m_current is the index of the shown still; FindNeighbour computes
// where a step leads and also sets m_first and m_last, from which UpdateButtons enables the step
// buttons. LoadPicture asks the child picture window for the still and fills the date and time
// pickers. Every edit goes straight to the still or the keeper and sets m_changed. WindowProc
// handles sizing and the teardown of the child windows, and its handlers skip their work while the
// picture window does not exist.
constexpr UINT IDS_REMOVE_STILL = 51016;
constexpr int kPictureSourceSize = 4; // the picture at its own size

// The buttons in the order of the dialog's button arrays, with their pictures and tips.
struct ButtonLook {
    int id;
    UINT picture;
    UINT tip;
};
// A row's index is also the index into m_buttons and m_buttonPainters, so those arrays need at
// least as many elements as this table has rows.
constexpr ButtonLook kButtons[] = {
    {DlgPhotoView::IDC_PREVIOUS, 156, 50503},  {DlgPhotoView::IDC_NEXT, 155, 50504},
    {DlgPhotoView::IDC_DELETE, 159, 50510},    {DlgPhotoView::IDC_TURN_FORWARD, 157, 50505},
    {DlgPhotoView::IDC_TURN_BACK, 158, 50506}, {DlgPhotoView::IDC_ZOOM_OUT, 162, 50508},
    {DlgPhotoView::IDC_ZOOM_IN, 161, 50507},   {DlgPhotoView::IDC_FIT, 160, 50509},
};

// Gives the control's place in client coordinates, the form that MoveWindow takes when OnSize puts
// the control back.
CRect ChildRect(CWnd& dialog, int id) {
    CRect rect;
    if (CWnd* control = dialog.GetDlgItem(id)) {
        control->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
    }
    return rect;
}

} // namespace

DlgPhotoView::DlgPhotoView(ILPhotoKeeper* keeper, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_keeper(keeper) {}

DlgPhotoView::~DlgPhotoView() = default;

ILStructStillList* DlgPhotoView::Album() const {
    return m_keeper ? m_keeper->GetSelectedStillList() : nullptr;
}

unsigned DlgPhotoView::StillCount() const {
    ILStructStillList* album = Album();
    return album ? album->GetStillCount() : 0;
}

// Finds the still to show after a step, and renews m_first and m_last on the way. When several but
// not all stills are selected, the step moves among those and wraps round: with 2, 5 and 7 marked,
// forward from 5 gives 7 and forward from 7 gives 2. Otherwise it moves by one through the whole
// album; forward stops at the last still, while backward from 0 gives the last one. An empty album
// gives 0.
unsigned DlgPhotoView::FindNeighbour(bool forward, unsigned fromIndex) {
    ILStructStillList* album = Album();
    const int n = static_cast<int>(StillCount());
    // `from` may stand one before the first still (after a removal of still 0).
    const int from = fromIndex == static_cast<unsigned>(-1) ? -1 : static_cast<int>(fromIndex);
    std::vector<int> marked;
    for (int i = 0; i < n; ++i) {
        if (album->GetStructStill(static_cast<unsigned>(i))->IsSelected()) {
            marked.push_back(i);
        }
    }
    // A single selected still among several only says where to start, so the range is then the
    // whole album. With several marked, the range runs from the first mark to the last.
    if (marked.empty() || (marked.size() == 1 && n > 1)) {
        m_first = 0;
        m_last = n > 0 ? static_cast<unsigned>(n - 1) : 0;
    } else {
        m_first = static_cast<unsigned>(marked.front());
        m_last = static_cast<unsigned>(marked.back());
    }
    int result = from;
    if (marked.size() > 1 && static_cast<int>(marked.size()) < n) {
        if (forward) {
            // The marks were gathered in rising order, so the first one beyond `from` is the
            // nearest. `from` itself need not be marked.
            const auto after = std::find_if(marked.begin(), marked.end(), [&](int i) { return i > from; });
            result = after != marked.end() ? *after : (marked.front() < from ? marked.front() : from);
        } else {
            const auto before = std::find_if(marked.rbegin(), marked.rend(), [&](int i) { return i < from; });
            result = before != marked.rend() ? *before : (marked.back() > from ? marked.back() : from);
        }
    } else if (forward) {
        result = from + 1;
    } else {
        result = from > 0 ? from - 1 : n - 1;
    }
    // In an empty album a step backward yields -1, which must be raised to 0 before the conversion
    // to unsigned.
    result = std::max(0, result);
    if (n > 0 && result > n - 1) {
        result = n - 1;
    }
    return static_cast<unsigned>(result);
}

BOOL DlgPhotoView::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    if (CWnd* time = GetDlgItem(IDC_TIME)) {
        time->ModifyStyle(0, DTS_TIMEFORMAT);
    }
    ILStructStillList* album = Album();
    m_current = 0;
    // Starts at the first selected still, or at still 0 when none is selected.
    for (unsigned i = 0; album != nullptr && i < album->GetStillCount(); ++i) {
        if (album->GetStructStill(i)->IsSelected()) {
            m_current = i;
            break;
        }
    }
    if (album != nullptr) {
        // Called for its effect on m_first and m_last, which UpdateButtons needs below; the index
        // it returns is not used.
        FindNeighbour(true, m_current);
    }
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(kButtons[i].id), this);
        m_buttonPainters[i].LoadPngImage(kButtons[i].picture, 0);
        m_buttons[i].SetPainter(&m_buttonPainters[i]);
    }
    m_close.SubclassDlgItem(IDCANCEL, this);
    m_date.SubclassDlgItem(IDC_DATE, this);
    m_date.Tolvane();
    m_time.SubclassDlgItem(IDC_TIME, this);
    m_time.Tolvane();
    // A picker in time format has an up-down control as its child window. It is subclassed only if
    // the picker has one.
    if (HWND spin = FindWindowExW(m_time.m_hWnd, HWND(), UPDOWN_CLASSW, nullptr)) {
        m_timeSpin.SubclassWindow(spin);
    }

    CRect window;
    GetWindowRect(&window);
    // The opening size becomes the smallest size the user can drag the window to, and the
    // rectangles measured below are the fixed base for every later layout in OnSize.
    m_minimumSize = window.Size();
    CRect client;
    GetClientRect(&client);
    m_initialClient = client.Size();
    m_cancelRect = ChildRect(*this, IDCANCEL);
    const int placed[] = {IDC_DATE, IDC_TIME, IDC_DATE_LABEL, IDC_TIME_LABEL};
    int lowest = 0;
    for (size_t i = 0; i < std::size(placed); ++i) {
        m_controlRects[i] = ChildRect(*this, placed[i]);
        lowest = std::max(lowest, static_cast<int>(m_controlRects[i].bottom));
    }
    // The top band ends 8 pixels below the lowest date or time control. The bottom band starts 17
    // pixels above the Close button: with a client height of 600 and the button at 560 it is 57
    // high.
    m_topBand = 8 + lowest;
    m_bottomBand = client.Height() - m_cancelRect.top + 17;
    // The bands are set just once, so their width of 5000 has to cover the window after it has
    // been enlarged too.
    m_painter.SetTopBand(CRect(0, 0, 5000, m_topBand));
    m_painter.SetBottomBand(CRect(0, 0, 5000, m_bottomBand));
    SetPainter(&m_painter);

    // Created after the measuring, because a non-null m_picture is what lets OnSize start moving
    // controls.
    m_picture = std::make_unique<PhotoViewWnd>();
    m_picture->Create(this, CRect(0, m_topBand, client.Width(), client.Height() - m_bottomBand));
    m_grip = std::make_unique<TolvaneResizeBox>();
    m_grip->Create(this, IDC_GRIP);

    UpdateButtons();
    LoadPicture();

    m_tooltip.Create(this, TTS_ALWAYSTIP);
    for (const ButtonLook& look : kButtons) {
        CString tip;
        tip.LoadString(look.tip);
        m_tooltip.AddTool(GetDlgItem(look.id), tip);
    }
    m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
    m_tooltip.Activate(TRUE);
    m_tooltipReady = true;
    Invalidate();
    return TRUE;
}

// Brings all buttons in line with the album, the position and the zoom. It relies on m_first and
// m_last from the latest FindNeighbour call, so that call has to come first whenever the album or
// the position changes. With marks 2, 5 and 7, Next is off at 7 although FindNeighbour itself
// would wrap.
void DlgPhotoView::UpdateButtons() {
    const unsigned n = StillCount();
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id)) {
            control->EnableWindow(on ? TRUE : FALSE);
        }
    };
    enable(IDC_PREVIOUS, n > 0 && m_first < m_current);
    enable(IDC_NEXT, n > 0 && m_current < m_last);
    for (const int id : {IDC_DELETE, IDC_TURN_FORWARD, IDC_TURN_BACK, IDC_DATE, IDC_TIME}) {
        enable(id, n > 0);
    }
    // UpdateButtons may also run while there is no picture window; it then assumes a scale of 1
    // and no fit.
    const float scale = m_picture ? m_picture->GetScale() : 1.0f;
    const bool fitted = m_picture && m_picture->IsFit();
    enable(IDC_ZOOM_IN, n > 0 && scale < kMaxScale);
    enable(IDC_ZOOM_OUT, n > 0 && scale > kMinScale);
    enable(IDC_FIT, n > 0 && !fitted);
}

void DlgPhotoView::LoadPicture() {
    ILStructStillList* album = Album();
    if (album == nullptr || album->GetStillCount() == 0 || m_picture == nullptr) {
        return;
    }
    // The index is held within the album, so a position beyond the end shows the last still.
    ILStructStill* still = album->GetStructStill(std::min(m_current, album->GetStillCount() - 1));
    std::shared_ptr<ILAssetItemPicture> item = still->GetPicture();
    if (!item) {
        return;
    }
    LPictureFormat format;
    format.width = 0;
    format.height = 0;
    // The turn is part of the request, so a turned still has to be requested again to appear
    // turned.
    format.rotation = still->GetQuarterTurns();
    format.options = kPictureSourceSize;
    m_picture->RequestPicture(std::static_pointer_cast<ILAssetItem>(item), format);
    ShowDate();
}

void DlgPhotoView::ShowDate() {
    ILStructStillList* album = Album();
    if (album == nullptr || m_current >= album->GetStillCount()) {
        return;
    }
    SYSTEMTIME time{};
    // If the still's date cannot be converted, both pickers keep what they show.
    if (album->GetStructStill(m_current)->GetDateTime().GetSystemTime(time)) {
        m_date.SetTime(&time);
        m_time.SetTime(&time);
    }
}

void DlgPhotoView::OnPrevious() {
    const unsigned next = FindNeighbour(false, m_current);
    if (next != m_current) {
        m_current = next;
        UpdateButtons();
        LoadPicture();
    }
}

void DlgPhotoView::OnNext() {
    const unsigned next = FindNeighbour(true, m_current);
    if (next != m_current) {
        m_current = next;
        UpdateButtons();
        LoadPicture();
    }
}

void DlgPhotoView::OnDelete() {
    CString text;
    text.LoadString(IDS_REMOVE_STILL);
    if (AfxMessageBox(text, MB_YESNO) == IDNO) {
        return;
    }
    if (StillCount() > 0) {
        m_keeper->RemoveStill(m_current);
    }
    // After the removal the following still has moved into the index m_current, so a forward
    // search from one place before finds it. For still 0 the subtraction wraps to the largest
    // unsigned value, which FindNeighbour takes as -1.
    unsigned next = FindNeighbour(true, m_current - 1);
    // A smaller index means that nothing follows, so the nearest still before is taken. Deleting
    // still 4 of 5 leaves 4 stills: forward from 3 is held at 3, which is below 4, and backward
    // from 4 gives 3.
    if (next < m_current) {
        next = FindNeighbour(false, m_current);
    }
    const unsigned count = StillCount();
    if (count > 0) {
        m_current = std::min(next, count - 1);
        LoadPicture();
    } else {
        m_current = 0;
        // With no still left there is nothing to request, so the old picture has to be cleared
        // explicitly.
        m_picture->ClearPicture();
    }
    UpdateButtons();
    m_changed = true;
}

void DlgPhotoView::OnTurn(bool forward) {
    ILStructStillList* album = Album();
    if (album == nullptr || m_current >= album->GetStillCount()) {
        return;
    }
    ILStructStill* still = album->GetStructStill(m_current);
    int32_t turns = still->GetQuarterTurns();
    // Turns run from 0 to 3 and wrap at both ends: forward from 3 gives 0, back from 0 gives 3,
    // which is stored as 2700.
    turns = forward ? (turns == 3 ? 0 : turns + 1) : (turns == 0 ? 3 : turns - 1);
    still->SetRotation(turns * 900);
    LoadPicture();
    m_changed = true;
}

void DlgPhotoView::OnZoomIn() {
    m_picture->SetFit(false);
    // The factor is the inverse of the one in OnZoomOut, so one step in and one step out return to
    // the same scale unless a limit cut in: 1.0, 1.5, 1.0.
    m_picture->SetScale(std::min(kMaxScale, m_picture->GetScale() * 1.5f));
    UpdateButtons();
}

void DlgPhotoView::OnZoomOut() {
    m_picture->SetFit(false);
    float scale = m_picture->GetScale() * 2.0f / 3.0f;
    if (scale < kMinScale) {
        scale = kMinScale;
    }
    m_picture->SetScale(scale);
    UpdateButtons();
}

void DlgPhotoView::OnFit() {
    m_picture->SetFit(!m_picture->IsFit());
    UpdateButtons();
}

// Each picker holds a complete SYSTEMTIME, date and time together, so the one that changed
// supplies the whole new value. Copying it to both at the end keeps the other from bringing back
// an old date or time at the next change.
void DlgPhotoView::OnDateTimeChange(int control) {
    SYSTEMTIME time{};
    (control == IDC_DATE ? m_date : m_time).GetTime(time);
    ILStructStillList* album = Album();
    if (album != nullptr && m_current < album->GetStillCount()) {
        m_keeper->ChangeShootDate(album->GetStructStill(m_current), LDateTime(time));
        // The still is marked changed: the page's list shows the date and is rebuilt after the dialog.
        m_changed = true;
    }
    m_date.SetTime(&time);
    m_time.SetTime(&time);
}

// Sends the commands of the picture buttons to their handlers by control id; all others, Close
// among them, go to the base class.
BOOL DlgPhotoView::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_PREVIOUS:
        OnPrevious();
        return TRUE;
    case IDC_NEXT:
        OnNext();
        return TRUE;
    case IDC_DELETE:
        OnDelete();
        return TRUE;
    case IDC_TURN_FORWARD:
        OnTurn(true);
        return TRUE;
    case IDC_TURN_BACK:
        OnTurn(false);
        return TRUE;
    case IDC_ZOOM_OUT:
        OnZoomOut();
        return TRUE;
    case IDC_ZOOM_IN:
        OnZoomIn();
        return TRUE;
    case IDC_FIT:
        OnFit();
        return TRUE;
    default:
        return TolvaneDialog::OnCommand(wParam, lParam);
    }
}

// Both pickers report a change with the same notification code and are told apart by the id in the
// header.
BOOL DlgPhotoView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->code == DTN_DATETIMECHANGE &&
        (header->idFrom == IDC_DATE || header->idFrom == IDC_TIME)) {
        OnDateTimeChange(static_cast<int>(header->idFrom));
        *result = 0;
        return TRUE;
    }
    return TolvaneDialog::OnNotify(wParam, lParam, result);
}

// Places each control from its opening rectangle plus the total growth of the client area, not
// from where it is now, so repeated resizing adds up no error. If the client was 600 wide and is
// now 700, the date controls move 100 to the right of their first place. Close follows the bottom
// edge as well, and the picture takes the space between the bands.
void DlgPhotoView::OnSize(int width, int height) {
    if (m_picture == nullptr) {
        return;
    }
    const int right = m_initialClient.cx;
    const int bottom = m_initialClient.cy;
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        CRect rect = m_cancelRect;
        rect.OffsetRect(width - right, height - bottom);
        cancel->MoveWindow(rect);
    }
    const int placed[] = {IDC_DATE, IDC_TIME, IDC_DATE_LABEL, IDC_TIME_LABEL};
    for (size_t i = 0; i < std::size(placed); ++i) {
        if (CWnd* control = GetDlgItem(placed[i])) {
            CRect rect = m_controlRects[i];
            rect.OffsetRect(width - right, 0);
            control->MoveWindow(rect);
            if (placed[i] == IDC_DATE_LABEL || placed[i] == IDC_TIME_LABEL) {
                control->Invalidate();
            }
        }
    }
    if (m_grip && m_grip->m_hWnd) {
        m_grip->Reposition();
    }
    // A very low or minimized window would give a negative height, so it is held at 0.
    m_picture->MoveWindow(0, m_topBand, width, std::max(0, height - m_bottomBand - m_topBand));
    Invalidate();
}

void DlgPhotoView::OnGetMinMaxInfo(MINMAXINFO* info) {
    info->ptMinTrackSize.x = m_minimumSize.cx;
    info->ptMinTrackSize.y = m_minimumSize.cy;
    if (m_grip && m_grip->m_hWnd) {
        // A maximized window cannot be dragged larger, so the grip is hidden for as long as that
        // lasts.
        m_grip->ShowWindow(IsZoomed(m_hWnd) ? SW_HIDE : SW_SHOW);
    }
}

LRESULT DlgPhotoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        // The base class handles the new size first; the controls are placed afterwards.
        const LRESULT result = TolvaneDialog::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_GETMINMAXINFO:
        // This message also arrives while the window is being created, before OnInitDialog has
        // stored the smallest size; until then the base class answers it.
        if (m_minimumSize.cx > 0) {
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        }
        break;
    case WM_KICKIDLE:
        // MFC sends this message when the modal loop is idle. Refreshing here keeps the zoom
        // buttons in step with the scale and fit state that the picture window holds.
        UpdateButtons();
        break;
    case WM_DESTROY:
        // Windows sends WM_DESTROY to the dialog before its children go, so the child windows can
        // still be destroyed in order here. Resetting the pointers makes OnSize and UpdateButtons
        // treat them as absent from then on.
        if (m_grip && m_grip->m_hWnd) {
            m_grip->DestroyWindow();
        }
        m_grip.reset();
        if (m_picture && m_picture->m_hWnd) {
            m_picture->DestroyWindow();
        }
        m_picture.reset();
        break;
    default:
        break;
    }
    return TolvaneDialog::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
