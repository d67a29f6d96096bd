// The slide-show music page.
#include "ReelcraftPages/DlgSlideShowSettingsBgm.h"

#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/IDlgProgressCallbackImportBgms.h"
#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "DialogTips.h"

#include "ReelcraftShell/ControlStateRegistry.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Text.h"
#include "Utility/LSlideShowSetting.h"
#include "Utility/LVideoTime.h"

#include <exception>

namespace Velmora {
namespace {
// Runs the dialog where the user builds, orders and previews the music of a slide show. The list
// control mirrors m_music, which the page edits directly: handlers change m_music first, then
// RefreshList rebuilds the rows, selects one and lets UpdateButtons set the button states. Preview
// goes through PlaySelected, which owns one player at a time, and follows the selection while
// m_playing is set. When a song ends, OnPlayerNotify moves on to the next row. Adding music runs
// PickFiles, then Import, then a refresh.
constexpr UINT IDB_DOWN = 206;
constexpr UINT IDB_UP = 207;
constexpr UINT IDB_PLAY = 228;
constexpr UINT IDB_PLAYING = 229;
constexpr UINT IDB_STOP = 230;
constexpr UINT IDS_UP_TIP = 50516;
constexpr UINT IDS_DOWN_TIP = 50517;
constexpr UINT IDS_PLAY_TIP = 50520;
constexpr UINT IDS_STOP_TIP = 50521;
constexpr UINT IDS_NUMBER_HEADER = 40210;
constexpr UINT IDS_NUMBER_WIDTH = 40211;
constexpr UINT IDS_LENGTH_HEADER = 40220;
constexpr UINT IDS_LENGTH_WIDTH = 40221;
constexpr UINT IDS_FILE_HEADER = 40230;
constexpr UINT IDS_PICKER_TITLE = 1313;
constexpr UINT IDS_MUSIC_FILTER = 1316;
constexpr UINT IDS_PICKER_SUBTITLE = 0xE000;
constexpr UINT IDS_COPY_FROM_MEDIUM = 1103;
constexpr UINT IDS_IMPORTING_MUSIC = 53001;
constexpr UINT IDS_NOT_MUSIC = 45018;
constexpr UINT IDS_IMPORT_FAILED = 45075;
// Key under which PickFiles both loads and saves the picker's window rectangle, so the two uses
// have to stay the same.
constexpr const char16_t* kPickerRect = u"SlideShowBgm";
// MFC's private idle message, sent to a dialog by its modal loop when the queue runs empty.
constexpr UINT WM_KICKIDLE_MESSAGE = 0x036A;
constexpr int kColumnLeft = 0;  // LVCFMT_LEFT
constexpr UINT kItemBounds = 0; // LVIR_BOUNDS

// Formats a duration as two-digit fields, so 0 hours, 1 minute and 5 seconds read 00:01:05. The
// frame part is dropped, and a conversion that throws yields 00:00:00 rather than half-filled
// fields.
CString LengthText(int64_t ms) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    try {
        LVideoTime(ms).GetTimeCode(hours, minutes, seconds, frames);
    } catch (const std::exception&) {
        hours = minutes = seconds = 0;
    }
    CString text;
    text.Format(u"%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

// Cuts after the last slash of either kind: C:\Music\a.mp3 gives a.mp3. A path with no separator
// comes back whole.
CString FileNameOf(const CString& path) {
    const std::u16string text = path.Str();
    const size_t separator = text.find_last_of(u"\\/");
    return CString(separator == std::u16string::npos ? text : text.substr(separator + 1));
}

// Keeps what stands before the last separator, without the separator itself: C:\Music\a.mp3 gives
// C:\Music. A bare file name has no folder and gives an empty string.
CString FolderOf(const CString& path) {
    const std::u16string text = path.Str();
    const size_t separator = text.find_last_of(u"\\/");
    return separator == std::u16string::npos ? CString() : CString(text.substr(0, separator));
}

// Reads a column width kept as a string resource, so that it can vary with the language. A missing
// string, text without a leading number, zero and negative values all end in the fallback; "70"
// gives 70.
int NumberString(UINT id, int fallback) {
    CString text;
    if (!text.LoadString(id)) {
        return fallback;
    }
    const int value = static_cast<int>(
        std::wcstol(std::wstring(text.Str().begin(), text.Str().end()).c_str(), nullptr, 10));
    return value > 0 ? value : fallback;
}

// The path of the working list's entry `index`; empty when it has no item.
CString EntryPath(ILStructAudioList& music, unsigned index) {
    // The entry is dereferenced without a test, so callers pass an index below GetAudioCount().
    std::shared_ptr<ILAssetItemAudio> item;
    music.GetStructAudio(index)->GetAudio(item);
    return item ? CString(item->GetPathName().GetString()) : CString();
}
} // namespace

BEGIN_MESSAGE_MAP(DlgSlideShowSettingsBgm, TolvaneDialog)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_DELETE, &DlgSlideShowSettingsBgm::OnDelete)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_PLAY, &DlgSlideShowSettingsBgm::OnPlay)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_ADD, &DlgSlideShowSettingsBgm::OnAddMusic)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_UP, &DlgSlideShowSettingsBgm::OnMoveUp)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_DOWN, &DlgSlideShowSettingsBgm::OnMoveDown)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_TOTAL, &DlgSlideShowSettingsBgm::EmptyMethod)
ON_NOTIFY(LVN_ITEMCHANGED, DlgSlideShowSettingsBgm::IDC_LIST, &DlgSlideShowSettingsBgm::OnItemChanged)
ON_NOTIFY(LVN_BEGINDRAG, DlgSlideShowSettingsBgm::IDC_LIST, &DlgSlideShowSettingsBgm::OnBeginDrag)
ON_NOTIFY(NM_DBLCLK, DlgSlideShowSettingsBgm::IDC_LIST, &DlgSlideShowSettingsBgm::OnDblClk)
ON_MESSAGE(TClipPreviewerAX::kNotifyMessage, &DlgSlideShowSettingsBgm::OnPlayerNotify)
ON_BN_CLICKED(DlgSlideShowSettingsBgm::IDC_STOP, &DlgSlideShowSettingsBgm::OnStop)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_KICKIDLE_MESSAGE, &DlgSlideShowSettingsBgm::OnKickIdle)
END_MESSAGE_MAP()

DlgSlideShowSettingsBgm::DlgSlideShowSettingsBgm(bool* firstBrowse, ILPhotoKeeper* photoKeeper,
                                                 ILStructAudioList* music, CWnd* parent)
    : TolvaneDialog(IDD, parent), m_firstBrowse(firstBrowse), m_photoKeeper(photoKeeper), m_music(music) {}

// Lets go of a player that is still running when the dialog object dies.
DlgSlideShowSettingsBgm::~DlgSlideShowSettingsBgm() {
    ReleasePlayer();
}

BOOL DlgSlideShowSettingsBgm::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_add.SubclassDlgItem(IDC_ADD, this);
    m_delete.SubclassDlgItem(IDC_DELETE, this);
    m_play.SubclassDlgItem(IDC_PLAY, this);
    m_stop.SubclassDlgItem(IDC_STOP, this);
    m_up.SubclassDlgItem(IDC_UP, this);
    m_down.SubclassDlgItem(IDC_DOWN, this);
    m_upPainter.LoadPngImage(IDB_UP, 0);
    m_downPainter.LoadPngImage(IDB_DOWN, 0);
    m_stopPainter.LoadPngImage(IDB_STOP, 0);
    m_playPainter.LoadPngImage(IDB_PLAY, 0);
    m_up.SetPainter(&m_upPainter);
    m_down.SetPainter(&m_downPainter);
    m_stop.SetPainter(&m_stopPainter);
    m_play.SetPainter(&m_playPainter);

    // Number, file name and length: the length goes in at 1, then the name before it.
    CString header;
    // The widths come from the resources, with 30 and 70 pixels standing in when a string gives no
    // usable number.
    const int numberWidth = NumberString(IDS_NUMBER_WIDTH, 30);
    const int lengthWidth = NumberString(IDS_LENGTH_WIDTH, 70);
    CRect client;
    m_list.GetClientRect(&client);
    header.LoadString(IDS_NUMBER_HEADER);
    m_list.InsertColumn(0, header, kColumnLeft, numberWidth);
    header.LoadString(IDS_LENGTH_HEADER);
    m_list.InsertColumn(1, header, kColumnLeft, lengthWidth);
    header.LoadString(IDS_FILE_HEADER);
    // The file name takes what the other two columns leave: a client width of 400 with 30 and 70
    // gives 300. The max keeps a very narrow list from producing a negative width.
    m_list.InsertColumn(1, header, kColumnLeft, std::max(0, client.Width() - numberWidth - lengthWidth));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.Tolvane();
    // The list has no rows yet, so this disables play, stop, up, down and delete.
    UpdateButtons();

    m_tipsReady = CreateButtonTips(
        m_tips, *this,
        {{&m_down, IDS_DOWN_TIP}, {&m_up, IDS_UP_TIP}, {&m_play, IDS_PLAY_TIP}, {&m_stop, IDS_STOP_TIP}});
    return TRUE;
}

// Tooltips see each message before it is dispatched, once m_tipsReady says they were created. The
// Delete key is consumed here whichever child has the focus, so no control on the page receives it
// as a key press.
BOOL DlgSlideShowSettingsBgm::PreTranslateMessage(MSG* message) {
    if (m_tipsReady && m_tips.m_hWnd) {
        m_tips.RelayEvent(message);
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_DELETE) {
        OnDelete();
        return TRUE;
    }
    return TolvaneDialog::PreTranslateMessage(message);
}

// Returns the first selected row. With no selection, or before the list window exists, it returns
// 0 as well, so the result alone does not prove that a row exists; callers compare it with the
// item or entry count.
int DlgSlideShowSettingsBgm::GetSelectedRow() const {
    if (!m_list.m_hWnd) {
        return 0;
    }
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0) {
            return row;
        }
    }
    return 0;
}

// Makes one row the sole selected and focused one. The others have to be cleared, since
// GetSelectedRow stops at the first selected row and would otherwise go on reporting an earlier
// one. The state changes raise LVN_ITEMCHANGED, so OnItemChanged runs from inside this call.
void DlgSlideShowSettingsBgm::SelectRow(int row) {
    for (int other = 0; other < m_list.GetItemCount(); ++other) {
        if (other != row && (m_list.GetItemState(other, LVIS_SELECTED | LVIS_FOCUSED) != 0)) {
            m_list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FALSE means a partly visible row does not count as visible, so the list scrolls until the
    // whole row shows.
    m_list.SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Rebuilds all rows from m_music and selects `row` afterwards: -1 stands for the last row,
// anything lower for the first, and a value past the end is pulled back to the last. A null
// m_music leaves an empty list and a total of zero.
void DlgSlideShowSettingsBgm::RefreshList(int row) {
    // Stays set until the new selection is in place, so the notifications raised by deleting,
    // inserting and selecting rows cannot make OnItemChanged switch the playback.
    m_refilling = true;
    // Painting is held back during the refill to avoid flicker. It has to be turned on again
    // below, followed by an Invalidate, or the list would keep showing its old picture.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    int64_t total = 0;
    if (m_music != nullptr) {
        for (unsigned i = 0; i < m_music->GetAudioCount(); ++i) {
            const CString path = EntryPath(*m_music, i);
            if (path.IsEmpty()) {
                continue;
            }
            const int64_t length = m_music->GetAudioTime(i);
            CString number;
            const int at = m_list.GetItemCount();
            // Numbering follows the position in the list control, so the rows read 1, 2, 3 without
            // gaps.
            number.Format(u"%d", at + 1);
            m_list.InsertItem(at, number);
            m_list.SetItemText(at, 1, FileNameOf(path));
            m_list.SetItemText(at, 2, LengthText(length));
        }
        total = m_music->GetTotalAudioTime();
    }
    SetDlgItemText(IDC_TOTAL, LengthText(total));
    const int count = m_list.GetItemCount();
    // After the last of three rows is deleted, row is 2 and count is 2, so row 1 gets selected.
    // With no rows the result is -1 or 0, which the count test below keeps away from SelectRow.
    if (row < -1) {
        row = 0;
    } else if (row == -1 || row >= count) {
        row = count - 1;
    }
    if (count > 0) {
        SelectRow(row);
    }
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    m_refilling = false;
    UpdateButtons();
}

// Derives the button states from the row count, the selection and m_playing, so it is called after
// a change to any of them. Up is off on the first row and down on the last; with a single row both
// are off.
void DlgSlideShowSettingsBgm::UpdateButtons() {
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    // Also covers the time before the list window exists, when the count is taken as 0.
    if (count == 0) {
        m_playPainter.LoadPngImage(IDB_PLAY, 0);
        for (CWnd* button :
             {static_cast<CWnd*>(&m_play), static_cast<CWnd*>(&m_stop), static_cast<CWnd*>(&m_up),
              static_cast<CWnd*>(&m_down), static_cast<CWnd*>(&m_delete)}) {
            button->EnableWindow(FALSE);
        }
        m_play.Invalidate(FALSE);
        return;
    }
    const int selected = GetSelectedRow();
    m_delete.EnableWindow(TRUE);
    m_play.EnableWindow(TRUE);
    m_up.EnableWindow(selected != 0);
    m_down.EnableWindow(selected != count - 1);
    if (m_playing) {
        m_playPainter.LoadPngImage(IDB_PLAYING, 0);
        m_stop.EnableWindow(TRUE);
        m_play.Invalidate(FALSE);
    } else {
        m_playPainter.LoadPngImage(IDB_PLAY, 0);
        Invalidate(FALSE);
        m_stop.EnableWindow(FALSE);
    }
}

// Can be called with no player held. m_playingPath keeps its old value, which does no harm because
// PlaySelected looks at it only while m_playing is set.
void DlgSlideShowSettingsBgm::ReleasePlayer() {
    if (m_player != nullptr) {
        m_player->Release();
        m_player = nullptr;
    }
    m_playing = false;
}

// Starts the selected entry, replacing whatever plays. m_playing becomes true only after both
// opening and starting have worked; on failure the new player is released and the page is back in
// the stopped state. The buttons are left to the caller.
void DlgSlideShowSettingsBgm::PlaySelected() {
    if (m_music == nullptr || m_list.GetItemCount() == 0) {
        return;
    }
    const unsigned row = static_cast<unsigned>(GetSelectedRow());
    if (row >= m_music->GetAudioCount()) {
        return;
    }
    const CString path = EntryPath(*m_music, row);
    // One selection change can raise several notifications. Leaving here when the file is already
    // playing keeps them from starting it again from the beginning.
    if (m_playing && path.CompareNoCase(m_playingPath) == 0) {
        return;
    }
    ReleasePlayer();
    m_player = TClipPreviewerAX::CreateInstance();
    // Remembers the entry's own path, not the one handed to the player, because the test above
    // compares entry paths.
    m_playingPath = path;
    const CString file = DlgMenuSettingsBgm::ListeningFile(path);
    if (m_player->Open(file.GetString(), m_hWnd, RECT{}, 1) < 0 || !m_player->Play(-1.0)) {
        ReleasePlayer();
        return;
    }
    m_playing = true;
}

// Does nothing unless something plays, so handlers can call it unconditionally before they change
// the list or open the picker.
void DlgSlideShowSettingsBgm::StopPlayback() {
    if (m_playing) {
        ReleasePlayer();
        UpdateButtons();
    }
}

void DlgSlideShowSettingsBgm::OnStop() {
    StopPlayback();
}

// Pressing play during playback does not restart the song. UpdateButtons runs either way, which
// also resets the buttons after a failed start.
void DlgSlideShowSettingsBgm::OnPlay() {
    if (!m_playing) {
        PlaySelected();
    }
    UpdateButtons();
}

void DlgSlideShowSettingsBgm::OnDblClk(NMHDR* header, LRESULT* result) {
    const auto* activation = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // A double click on the empty area below the rows reports item -1 and is ignored.
    if (activation->iItem >= 0) {
        OnPlay();
    }
    *result = 0;
}

void DlgSlideShowSettingsBgm::OnItemChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // While the list is filled again its rows come and go; playback follows the row selected after.
    if (m_playing && !m_refilling) {
        PlaySelected();
    }
    UpdateButtons();
}

// Called with the player's messages; HandleNotify turns them into a code, and only 1 and 2 move
// the playback on. After the last row the player is released instead of wrapping round to the
// first.
LRESULT DlgSlideShowSettingsBgm::OnPlayerNotify(WPARAM wParam, LPARAM lParam) {
    // A message can still arrive after the player was released, and there is then nothing to pass
    // it to.
    if (m_player == nullptr) {
        return 0;
    }
    const int ended = m_player->HandleNotify(wParam, lParam);
    if (ended != 1 && ended != 2) {
        return 0;
    }
    const int next = GetSelectedRow() + 1;
    if (next < m_list.GetItemCount()) {
        // Selecting the next row plays it (the selection change follows playback).
        SelectRow(next);
        // While m_playing is set, the selection change has normally started the row already, and
        // this call then returns early because the path matches.
        PlaySelected();
        UpdateButtons();
    } else {
        ReleasePlayer();
        UpdateButtons();
    }
    return 0;
}

// FALSE leaves controls without an update handler enabled. The result 0 tells the modal loop that
// no more idle work is wanted.
LRESULT DlgSlideShowSettingsBgm::OnKickIdle(WPARAM, LPARAM) {
    UpdateDialogControls(this, FALSE);
    return 0;
}

void DlgSlideShowSettingsBgm::OnDelete() {
    // Playback ends before the entry is removed, so the player never runs on for a row that is
    // gone.
    StopPlayback();
    const int count = m_list.GetItemCount();
    const int row = GetSelectedRow();
    if (m_music != nullptr && count > 0 && row >= 0 &&
        static_cast<unsigned>(row) < m_music->GetAudioCount()) {
        m_music->DeleteStructAduio(static_cast<unsigned>(row));
        // The same index now belongs to the entry that followed, so repeated deletes walk down the
        // list; if the last row went, RefreshList falls back to the new last one.
        RefreshList(row);
    }
    UpdateButtons();
}

// Moves the entry one place up and keeps it selected: row 2 goes to 1 and row 1 is selected after
// the refill. Playback is not stopped, since m_refilling shields it while the rows are rebuilt. On
// the first row nothing is reordered.
void DlgSlideShowSettingsBgm::OnMoveUp() {
    int row = GetSelectedRow();
    if (m_music != nullptr && row > 0) {
        m_music->ChangeStructAudioOrder(static_cast<unsigned>(row), static_cast<unsigned>(row - 1));
        --row;
    }
    RefreshList(row);
    UpdateButtons();
}

void DlgSlideShowSettingsBgm::OnMoveDown() {
    int row = GetSelectedRow();
    // With an empty list the row is 0 and the limit -1, so the test fails and nothing is moved.
    if (m_music != nullptr && row < m_list.GetItemCount() - 1) {
        m_music->ChangeStructAudioOrder(static_cast<unsigned>(row), static_cast<unsigned>(row + 1));
        ++row;
    }
    RefreshList(row);
    UpdateButtons();
}

// Draws the row into a bitmap, turns it into a drag image and starts the drag. From here on the
// dialog follows the mouse in OnMouseMove and finishes in OnLButtonUp.
void DlgSlideShowSettingsBgm::OnBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* drag = reinterpret_cast<const NMLISTVIEW*>(header);
    if (drag->iItem < 0) {
        return;
    }
    CRect row;
    if (!m_list.GetItemRect(drag->iItem, &row, kItemBounds) || row.Width() <= 0 || row.Height() <= 0) {
        return;
    }
    // The row's picture: its texts in black on the drag blue, each at its column's offset.
    const HDC screen = ::Velmora::GetDC(HWND());
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP picture = CreateBitmap(row.Width(), row.Height(), 1, 24, nullptr);
    const HGDIOBJ oldPicture = SelectObject(memory, HGDIOBJ(picture));
    const HGDIOBJ oldFont = SelectObject(memory, HGDIOBJ(m_list.GetFont()));
    const RECT whole{0, 0, row.Width(), row.Height()};
    const HBRUSH back = CreateSolidBrush(kDragBack);
    FillRect(memory, &whole, back);
    DeleteObject(HGDIOBJ(back));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(0, 0, 0));
    int x = 0;
    for (int column = 0; column < 3; ++column) {
        const int width =
            static_cast<int>(m_list.SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
        const CString text = m_list.GetItemText(drag->iItem, column);
        RECT cell{x, 0, x + width, row.Height()};
        DrawTextW(memory, text.GetString(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        x += width;
    }
    // The old font and bitmap go back in before the DC is deleted; GDI will not delete a bitmap
    // that is still selected into a DC.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldPicture);
    DeleteDC(memory);
    ::Velmora::ReleaseDC(HWND(), screen);
    m_dragImage.Create(row.Width(), row.Height(), ILC_COLOR24 | ILC_MASK, 1, 1);
    // Pixels of the colour kDragMask become transparent. The image list keeps its own copy, so the
    // bitmap can be deleted right after.
    ImageList_AddMasked(m_dragImage, picture, kDragMask);
    DeleteObject(HGDIOBJ(picture));

    // The drag begins over the list, a child window. Capture sends the following mouse messages to
    // the dialog, even when the pointer leaves it.
    SetCapture();
    m_dragging = true;
    m_dragRow = drag->iItem;
    POINT at = drag->ptAction;
    // The hot spot is the pointer's offset inside the row: a grab at (50, 45) in a row whose
    // corner is (0, 40) gives (50, 5), so the picture does not jump under the pointer.
    ImageList_BeginDrag(m_dragImage, 0, at.x - row.left, at.y - row.top);
    // The point came in list coordinates; going through screen coordinates turns it into the
    // dialog's.
    m_list.ClientToScreen(&at);
    ScreenToClient(&at);
    ImageList_DragEnter(m_hWnd, at.x, at.y);
}

void DlgSlideShowSettingsBgm::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        ImageList_DragMove(point.x, point.y);
    }
    TolvaneDialog::OnMouseMove(flags, point);
}

// Ends the drag whether or not it hits a row, and reorders only when the drop lands on a different
// one. Dropping row 0 on row 3 calls ChangeStructAudioOrder(0, 3) and selects row 3.
void DlgSlideShowSettingsBgm::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
        ImageList_DragLeave(m_hWnd);
        ImageList_EndDrag();
        m_dragImage.DeleteImageList();
        // Capture delivers the point in dialog coordinates, while HitTest expects the list's own.
        POINT inList = point;
        ClientToScreen(&inList);
        m_list.ScreenToClient(&inList);
        const int target = m_list.HitTest(inList);
        if (target >= 0 && target != m_dragRow && m_music != nullptr) {
            m_music->ChangeStructAudioOrder(static_cast<unsigned>(m_dragRow), static_cast<unsigned>(target));
            RefreshList(target);
            UpdateButtons();
        }
    }
    TolvaneDialog::OnLButtonUp(flags, point);
}

// Shows the picker and appends the chosen files to `paths`. False means the picker was not
// confirmed; true can still come with no paths, for example when no download produced a file.
bool DlgSlideShowSettingsBgm::PickFiles(std::vector<CString>& paths) {
    const QavePropRegistryUtils preferences;
    const LSlideShowSetting defaults;
    MenuMusicRequest request;
    request.title.LoadString(IDS_PICKER_TITLE);
    request.filterName.LoadString(IDS_MUSIC_FILTER);
    request.extensions = {u"mp3", u"wav"};
    request.mimeTypes = {
        {u"audio/mpeg", u"mp3"}, {u"audio/x-wav", u"wav"}, {u"audio/L16", u"wav"}, {u"audio/L24", u"wav"}};
    request.showMediaInformation = preferences.ShouldShowPimDialog();
    LString defaultFile;
    LString defaultFolder;
    CString last;
    const bool hasLast = preferences.LoadLastPath(QavePropRegistryUtils::SlideShowMusic, last);
    // On the first browse the folder of the default music file wins over the remembered path.
    // Later the remembered path comes first and the default folder is the substitute. If none is
    // available, startUrl stays as the request was created.
    if (m_firstBrowse != nullptr && *m_firstBrowse) {
        if (defaults.LoadDefaultBGMFile(defaultFile) && !defaultFile.IsEmpty()) {
            request.startUrl = MusicFileUrl(FolderOf(CString(defaultFile.GetString())));
        } else if (hasLast) {
            request.startUrl = last;
        }
    } else if (hasLast) {
        request.startUrl = last;
    } else if (defaults.LoadDefaltBGMFolder(defaultFolder) && !defaultFolder.IsEmpty()) {
        request.startUrl = MusicFileUrl(CString(defaultFolder.GetString()));
    }
    const ControlStateRegistry states(static_cast<int>(IDD));
    RECT kept{};
    if (states.LoadRect(kPickerRect, kept)) {
        request.windowRect = kept;
    }
    (void)IDS_PICKER_SUBTITLE; // the picker's sub-window text, once its dialog takes one
    const MenuMusicPick pick = PickMenuMusic(request, this);
    // Stored before the result is examined, so the choice to hide the media information lasts even
    // if the picker is cancelled.
    if (!pick.showMediaInformationNext) {
        preferences.SetShowPimDialog(false);
    }
    if (pick.result != 1) {
        return false;
    }
    // Cleared only after a confirmed pick; a cancelled picker leaves the next one starting as a
    // first browse.
    if (m_firstBrowse != nullptr) {
        *m_firstBrowse = false;
    }
    preferences.SaveLastPath(QavePropRegistryUtils::SlideShowMusic, pick.lastTreePath);
    if (!pick.lastWindowRect.IsRectEmpty()) {
        states.SaveRect(kPickerRect, pick.lastWindowRect);
    }
    // Local files are taken as they are; only the items that need it are fetched, once, together.
    std::vector<PickedMusic> remote;
    // Local files enter `paths` at once and downloads follow after the loop, so the pick order can
    // change: local A, remote B, local C ends up as A, C, B.
    for (const PickedMusic& item : pick.items) {
        if (item.path.IsEmpty()) {
            continue;
        }
        if (item.needsDownload) {
            remote.push_back(item);
        } else {
            paths.push_back(item.path);
        }
    }
    if (!remote.empty()) {
        for (const CString& fetched : DownloadMenuMusic(remote, this)) {
            if (!fetched.IsEmpty()) {
                paths.push_back(fetched);
            }
        }
    }
    return true;
}

// Adds the files to m_music through the photo keeper. If any path counts as removable, the user
// must first agree to the copying, and No cancels the whole import, including files that are not
// on the medium. Otherwise AddBgms runs directly, without a progress dialog.
void DlgSlideShowSettingsBgm::Import(const std::vector<CString>& paths) {
    if (paths.empty() || m_photoKeeper == nullptr || m_music == nullptr) {
        return;
    }
    LStringArray files;
    for (const CString& path : paths) {
        files.AddString(LString(path.GetString()));
    }
    LErrorFileList failed;
    if (m_photoKeeper->HasRemovablePath(files)) {
        if (AfxMessageBox(IDS_COPY_FROM_MEDIUM, MB_YESNO | MB_ICONWARNING) != IDYES) {
            return;
        }
        try {
            // The callback is given the addresses of the local lists, which stay alive because
            // DoModal does not return before the progress dialog closes.
            IDlgProgressCallbackImportBgms callback(m_photoKeeper, m_music, &files, &failed);
            DlgProgress progress(true, this);
            CString message;
            message.LoadString(IDS_IMPORTING_MUSIC);
            progress.SetMessage(message);
            progress.callback = &callback;
            m_photoKeeper->AddObserver(&progress);
            progress.DoModal();
            m_photoKeeper->RemoveObserver(&progress);
        } catch (const std::exception&) {
            AfxMessageBox(IDS_IMPORT_FAILED, MB_ICONWARNING);
        }
    } else {
        m_photoKeeper->AddBgms(files, m_music, failed);
    }
    // Both ways of importing report through `failed`, and a single message covers however many
    // files were refused.
    if (failed.GetCount() > 0) {
        AfxMessageBox(IDS_NOT_MUSIC, MB_ICONWARNING);
    }
}

void DlgSlideShowSettingsBgm::OnAddMusic() {
    StopPlayback();
    std::vector<CString> paths;
    if (PickFiles(paths)) {
        Import(paths);
        // Selects the last row after a confirmed pick, even if the import added nothing. A
        // cancelled picker leaves rows and selection alone.
        RefreshList(-1);
    }
    UpdateButtons();
}

} // namespace Velmora
