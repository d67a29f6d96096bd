/*
 * Shows the titles of one drive at a time, chosen in a combo box above the list. OnCreateVob
 * builds the controls and ends by navigating to the root URL; when a notification for the root
 * arrives, HandleNotification fills the combo and ChooseDrive navigates on to a drive, whose own
 * notifications then refresh the list. m_driveIndex (0 for A, -1 before the first choice) and
 * m_currentUrl are the shared state: the first tells which drive is meant, the second which
 * notifications concern the list. Device changes enter the same path through a forced Navigate.
 */
#include "browser/ContentsSelectionWnd.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewRow.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"
#include "controls/UICategoryList.h"
#include "controls/UIComboBox.h"
#include "controls/UIListViewCtrl.h"
#include "sources/PKRUrl.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Text.h"

#include <algorithm>

namespace Velmora {

IMPLEMENT_DYNAMIC(VOBSelectionWnd, ContentsSelectionWnd)

namespace {

// The id has its top bit set, so as an int32_t it is negative; the cast makes that conversion
// explicit.
constexpr int32_t kDiscKindProperty = static_cast<int32_t>(0x8F001770u);

// The sizes are compared first, since std::equal is given no end for `b` and would run past a
// shorter string.
bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// Index 0 is drive A, so 3 gives the root URL followed by "D:/". FillDriveList, ChooseDrive and
// OnDeviceChange count drives the same way.
std::u16string DriveUrl(int index) {
    return std::u16string(VOBSelectionWnd::kRootUrl) + static_cast<char16_t>(u'A' + index) + u":/";
}

} // namespace

VOBSelectionWnd::VOBSelectionWnd() = default;

VOBSelectionWnd::~VOBSelectionWnd() = default;

// Sets mode 6 whatever other mode is asked for; a request equal to the list's present mode does
// nothing.
void VOBSelectionWnd::SetViewMode(int mode) {
    if (m_listView && m_listView->GetViewMode() != mode) {
        m_listView->SetViewMode(6);
    }
}

// Runs on WM_SIZE and once more from PaintVob, when the caption has been measured and the combo
// box can be put beside it.
void VOBSelectionWnd::LayoutControls() {
    RECT client{};
    GetClientRect(&client);
    const int bottom = client.bottom;
    // Skips controls that do not exist and clamps sizes: a client 60 high would otherwise give the
    // pane a height of 60 - 85 = -25.
    auto move = [](CWnd* window, int x, int y, int width, int height) {
        if (window && window->GetSafeHwnd()) {
            window->SetWindowPos(nullptr, x, y, std::max(0, width), std::max(0, height),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    // The pane starts 26 pixels down and ends 59 above the bottom (26 + height - 85), which leaves
    // room for the button row and the status line.
    move(m_paneContainer.get(), 0, 26, client.right - client.left, bottom - client.top - 85);
    if (m_paneContainer) {
        m_paneContainer->Relayout();
    }
    // `right` is the edge still free, and the buttons are packed from it leftwards. With a client
    // 600 wide and buttons of 80, Cancel starts at 510, OK at 424, and the next button ends at
    // 407. A button that ApplySettings removed takes no space.
    int right = client.right - 10;
    if (m_cancelButton) {
        move(m_cancelButton.get(), right - m_cancelSize.cx, bottom - kBottomRow, m_cancelSize.cx,
             m_cancelSize.cy);
        right -= m_cancelSize.cx + 6;
    }
    if (m_okButton) {
        move(m_okButton.get(), right - m_okSize.cx, bottom - kBottomRow, m_okSize.cx, m_okSize.cy);
        right -= m_okSize.cx + 17;
    }
    if (m_clearButton) {
        move(m_clearButton.get(), right - m_clearSize.cx, bottom - kBottomRow, m_clearSize.cx,
             m_clearSize.cy);
        right -= m_clearSize.cx + 6;
    }
    if (m_selectAllButton) {
        move(m_selectAllButton.get(), right - m_selectAllSize.cx, bottom - kBottomRow, m_selectAllSize.cx,
             m_selectAllSize.cy);
    }
    if (m_driveCombo && m_driveCombo->GetSafeHwnd()) {
        RECT combo{};
        // These are screen coordinates, but only the differences are used: the combo box is moved
        // and keeps its size.
        m_driveCombo->GetWindowRect(&combo);
        move(m_driveCombo.get(), client.left + m_captionRect.right + 10, 3, combo.right - combo.left,
             combo.bottom - combo.top);
    }
    move(m_status.get(), client.left, bottom - kStatusHeight, client.right - client.left, kStatusHeight);
}

// The unnamed flag has no effect here. Without `force`, the URL already shown is ignored; the
// comparison is case-sensitive.
void VOBSelectionWnd::Navigate(const char16_t* url, bool, bool force) {
    if (url == nullptr || (!force && m_currentUrl == url)) {
        return;
    }
    m_currentUrl = url;
    // Before the first drive is chosen only the root is being read, and that shows neither a
    // status text nor the wait state.
    if (m_driveIndex != -1) {
        if (m_status) {
            m_status->SetStatusText(m_currentUrl.c_str());
        }
        StartWait();
    }
    // Stays disabled until HandleNotification sees the listing end with at least one child.
    EnableSelectAll(false);
    // m_currentUrl is already the new URL here, so notifications raised from now on are matched
    // against it. On a zero answer the list is left for those notifications to refresh.
    if (PKRContentsManager::GetInstance()->SetCurrentUrl(m_currentUrl.c_str(), force)) {
        Refresh();
    }
}

void VOBSelectionWnd::ApplySettings() {
    // Posted, not sent, so the command runs after the current message, which is WM_CREATE when
    // OnCreateVob calls this.
    PostMessage(WM_COMMAND, 32836, 0);
    SetViewMode(6);
    if (PKRContentsManager::GetInstance()->GetPluralSelection() == 1) {
        if (m_selectAllButton && m_selectAllButton->GetSafeHwnd()) {
            m_selectAllButton->DestroyWindow();
        }
        m_selectAllButton.reset();
        if (m_clearButton && m_clearButton->GetSafeHwnd()) {
            m_clearButton->DestroyWindow();
        }
        m_clearButton.reset();
    }
    if (m_driveCombo) {
        // Forced, so the root is read again even when it is already the current URL. The answer
        // arrives as a notification and leads to ChooseDrive.
        Navigate(kRootUrl, false, true);
    }
}

int VOBSelectionWnd::OnCreateVob() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Registered before Start, so that no notification of the first reads is missed.
    manager->AddObserver(this);
    m_observing = true;
    manager->Start();
    manager->BuildTree();
    CreateListView();
    m_driveCombo = std::make_unique<UIComboBox>();
    // For a drop-down list the height of 100 includes the opened list, not just the closed box.
    m_driveCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{0, 3, 300, 103}, this,
                         kDriveId);
    m_driveCombo->SendMessage(WM_SETFONT,
                              static_cast<WPARAM>(PKRUIFonts::GetInstance()->GetNormalFont().Value()), 0);
    // FillDriveList enables it once there is a drive to choose.
    m_driveCombo->EnableWindow(FALSE);
    m_status = std::make_unique<UIStatusWnd>();
    m_status->Create(RECT{0, 0, 100, kStatusHeight}, this, kStatusId);
    m_status->SetBusyLabel(Text(10511).c_str());
    m_selectAllButton = MakeTextButton(10010, m_selectAllSize);
    m_clearSize = m_selectAllSize;
    m_clearButton = MakeTextButton(10013, m_clearSize);
    m_okButton = MakeTextButton(10011, m_okSize);
    m_cancelButton = MakeTextButton(10012, m_cancelSize);
    m_selectAllButton->EnableButton(false);
    m_clearButton->EnableButton(false);
    m_okButton->EnableButton(false);
    m_paneContainer = std::make_unique<UISplitPane>();
    m_paneContainer->Create(RECT{0, 26, 400, 300}, this, kPaneId);
    const int32_t metrics[13] = {52, -1, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 1};
    m_paneContainer->SetMetrics(metrics, 0);
    m_paneContainer->SetDefaultPosition(0);
    m_paneContainer->AddPane(m_listView.get(), UISplitPane::kStretchRight | UISplitPane::kStretchDown, 0, 0,
                             0, 0, 0, false, Colour(u"CR_BASIC_WHITE"));
    m_caption = Text(10502);
    const UINT kinds[4] = {20013, 20011, 20012, 10513};
    for (int i = 0; i < 4; ++i) {
        // Filled from index 1, because PaintVob uses m_discKind directly as the index: kind 1
        // shows text 20013, kind 4 text 10513.
        m_kindTexts[i + 1] = Text(kinds[i]);
    }
    // Has to come last: it may destroy two of the buttons made above, and it navigates only when
    // the combo box exists.
    ApplySettings();
    return 0;
}

// Rebuilds the combo box from the manager's drives and selects the entry of m_driveIndex again. It
// never changes m_driveIndex and does not navigate; callers that want the drive opened follow it
// with ChooseDrive.
void VOBSelectionWnd::FillDriveList() {
    if (!m_driveCombo) {
        return;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    m_driveCombo->ResetContent();
    m_driveCombo->EnableWindow(FALSE);
    std::list<std::u16string> drives;
    manager->GetChildren(&drives, kRootUrl, false);
    for (const std::u16string& drive : drives) {
        PKRPropertySet properties;
        if (!manager->GetPropertySet(&properties, drive.c_str())) {
            continue;
        }
        const char16_t* name = properties.GetValueAsText(PKRPropertyId::Title);
        const char16_t* path = properties.GetValueAsText(PKRPropertyId::Location);
        if (path == nullptr || *path == 0) {
            continue;
        }
        const int index = m_driveCombo->AddString(name ? name : u"");
        // The entry carries its drive index, so lookups depend neither on its position nor on its
        // name: a location starting with "d" or "D" stores 3.
        m_driveCombo->SetItemData(index, static_cast<DWORD_PTR>(std::towupper(path[0]) - u'A'));
    }
    const int count = m_driveCombo->GetCount();
    if (count <= 0) {
        if (m_listView) {
            m_listView->SetMessageText(Text(10507).c_str());
        }
        return;
    }
    m_driveCombo->EnableWindow(TRUE);
    // Entry 0 is taken when the former drive is gone or none was chosen yet. SetCurSel sends no
    // selection message, so this does not reach OnCommand.
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(m_driveCombo->GetItemData(i)) == m_driveIndex) {
            chosen = i;
        }
    }
    m_driveCombo->SetCurSel(chosen);
}

// The first call picks the drive itself, later calls take the combo box's selection. `force` reads
// the drive again even if it is the same one.
void VOBSelectionWnd::ChooseDrive(bool force) {
    if (!m_driveCombo) {
        return;
    }
    bool changed = false;
    const int count = m_driveCombo->GetCount();
    if (m_driveIndex == -1) {
        std::u16string last;
        PKRContentsManager::GetInstance()->GetLastTreePath(&last);
        // The drive letter is expected at position 7 of the last path, so an "E" there gives 4. A
        // shorter path gives 0, and a drive missing from the combo box falls back to the first
        // entry.
        const int wanted = last.size() >= 8 ? std::towupper(last[7]) - u'A' : 0;
        int chosen = 0;
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(m_driveCombo->GetItemData(i)) == wanted) {
                chosen = i;
                break;
            }
        }
        if (count > 0) {
            m_driveCombo->SetCurSel(chosen);
            m_driveIndex = static_cast<int>(m_driveCombo->GetItemData(chosen));
            changed = true;
        }
    } else {
        const int selected = m_driveCombo->GetCurSel();
        if (selected >= 0) {
            const int index = static_cast<int>(m_driveCombo->GetItemData(selected));
            if (index != m_driveIndex) {
                m_driveIndex = index;
                changed = true;
            }
        }
    }
    // The index is still -1 when the combo box was empty, and then there is nothing to navigate
    // to.
    if ((changed || force) && m_driveIndex >= 0) {
        const std::u16string url = DriveUrl(m_driveIndex);
        Navigate(url.c_str(), false, true);
        ReadDiscKind(url);
        ::Velmora::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

// When the manager has no property set for the URL, m_discKind keeps its value.
void VOBSelectionWnd::ReadDiscKind(const std::u16string& driveUrl) {
    PKRPropertySet properties;
    if (PKRContentsManager::GetInstance()->GetPropertySet(&properties, driveUrl.c_str())) {
        m_discKind = properties.GetInt(kDiscKindProperty);
    }
}

void VOBSelectionWnd::OnDeviceChange(WPARAM event, LPARAM data) {

    // Only these two events are handled, and for them `data` points to a broadcast header; the
    // type test below must pass before it is read as a volume record.
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || data == 0) {
        return;
    }
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (header->dbch_devicetype != DBT_DEVTYP_VOLUME) {
        return;
    }
    const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(data);
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::list<std::u16string> children;
    // Without DBTF_MEDIA the drive itself came or went, not a disc in it, so the root is asked for
    // its children instead of one drive.
    if ((volume->dbcv_flags & DBTF_MEDIA) == 0) {
        manager->GetChildren(&children, kRootUrl, true);
        return;
    }
    if (m_driveCombo && m_driveCombo->GetCurSel() >= 0) {
        m_driveIndex = static_cast<int>(m_driveCombo->GetItemData(m_driveCombo->GetCurSel()));
    }
    // The mask has one bit per drive, bit 0 for A. The search runs downwards, so the highest drive
    // wins: 0x18 (D and E) gives 4.
    int index = 32;
    for (int bit = 31; bit >= 0; --bit) {
        if (volume->dbcv_unitmask & (1u << bit)) {
            index = bit;
            break;
        }
    }
    const std::u16string url = DriveUrl(index);
    // The shown drive has an unchanged URL and needs a forced Navigate. For another drive only the
    // manager is asked, so the list on screen stays as it is.
    if (index == m_driveIndex) {
        Navigate(url.c_str(), false, true);
    } else {
        manager->GetChildren(&children, url.c_str(), true);
    }
}

LRESULT VOBSelectionWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Goes straight to CWnd, past ContentsSelectionWnd's handling, because OnCreateVob does
        // the set-up for this class.
        if (CWnd::WindowProc(message, wParam, lParam) == -1) {
            return -1;
        }
        return OnCreateVob();
    case WM_DESTROY:
        if (m_clearButton && m_clearButton->GetSafeHwnd()) {
            m_clearButton->DestroyWindow();
        }
        m_clearButton.reset();
        if (m_driveCombo && m_driveCombo->GetSafeHwnd()) {
            m_driveCombo->DestroyWindow();
        }
        m_driveCombo.reset();
        OnDestroyWindow();
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        PaintVob(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    // Claims the background as erased; PaintVob paints the frame itself, and erasing first would
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        LayoutControls();
        return 0;
    case kSelectionMessage:
        OnSelectionChanged(static_cast<int>(wParam), static_cast<int>(lParam));
        // A non-zero wParam means there is a selection to clear.
        if (m_clearButton) {
            m_clearButton->EnableButton(wParam != 0);
        }
        return 0;
    case kNotificationMessage:
    case kReloadMessage:
        return ContentsSelectionWnd::WindowProc(message, wParam, lParam);
    // Swallowed, so opening an item or going to the parent folder does not leave the chosen drive.
    case kOpenMessage:
    case kParentFolderMessage:
        return 0;
    // These skip ContentsSelectionWnd's own handling and get the default one.
    case WM_SETCURSOR:
    case WM_TIMER:
    case kTreeUrlMessage:
    case kCategoryMessage:
    case kStartMessage:
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        break;
    }
    return ContentsSelectionWnd::WindowProc(message, wParam, lParam);
}

BOOL VOBSelectionWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND from = HWND(static_cast<uint32_t>(lParam));
    // Code 1 is CBN_SELCHANGE, sent for the user's choices. Picking the same drive again changes
    // nothing, as ChooseDrive is not forced.
    if (LOWORD(wParam) == kDriveId && HIWORD(wParam) == 1) {
        ChooseDrive(false);
        return TRUE;
    }
    // The clear button is recognised by its window handle, not by a control id.
    if (LOWORD(wParam) == 0 && from && m_clearButton && m_clearButton->GetSafeHwnd() == from) {
        if (m_listView) {
            m_listView->DeselectAll();
        }
        return TRUE;
    }
    return ContentsSelectionWnd::OnCommand(wParam, lParam);
}

// Works in two stages: the switch does what is particular to a code, and the codes that leave it
// by `break` share the drive and refresh steps below. Those that return are finished or were
// passed to the base class.
void VOBSelectionWnd::HandleNotification(const PKRNotification& record) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Taken once at the start, because ChooseDrive below can change m_currentUrl; the last Refresh
    // still needs to know whether the record was for the location shown on entry.
    const bool current = record.url == m_currentUrl;
    switch (record.code) {
    case PKRNotifyItemsRemoved:
        if (m_status) {
            m_status->RemoveStatusText(record.url.c_str());
        }
        for (const std::u16string& gone : record.urls) {
            if (gone == m_currentUrl && m_listView) {
                m_listView->Clear();
            }
        }
        break;
    case PKRNotifyReadAgain:
        if (record.param == 100) {
            ContentsSelectionWnd::HandleNotification(record);
            return;
        }
        break;
    case PKRNotifyListingStarted:
        if (current && m_listView) {
            m_listView->SetMessageText(u"");
        }
        ContentsSelectionWnd::HandleNotification(record);
        return;
    case PKRNotifyChildrenFound:
        ContentsSelectionWnd::HandleNotification(record);
        return;
    case PKRNotifyRequestEnded:
        if (current) {
            // Picks the list's message from the reason the request ended: 101 shows text 10503,
            // for example, and a value not listed here clears the message.
            const UINT text = record.param == 101   ? 10503
                              : record.param == 103 ? 10505
                              : record.param == 104 ? 10504
                              : record.param == 105 ? 10522
                                                    : 0;
            if (m_listView) {
                m_listView->SetMessageText(text ? Text(text).c_str() : u"");
            }
            m_lastStatus = 6;
            EndWait();
        }
        m_loadedUrls.remove(record.url);
        if (m_status) {
            m_status->RemoveStatusText(record.url.c_str());
        }
        break;
    case PKRNotifyListingEnded:
        if (current) {
            m_lastStatus = 7;
            EndWait();
            std::list<std::u16string> children;
            manager->GetChildren(&children, record.url.c_str(), false);
            EnableSelectAll(!children.empty());
        }
        m_loadedUrls.remove(record.url);
        FillDriveList();
        break;
    default:
        return;
    }
    if (record.url.empty()) {
        return;
    }
    // The root's children are the drives, so the combo box is refilled first and ChooseDrive then
    // works on its new entries.
    if (SameNoCase(record.url, kRootUrl)) {
        FillDriveList();
        ChooseDrive(true);
    }
    std::u16string parent;
    // A URL counts as a drive when its parent is the root.
    const bool isDrive = PKRMakeContentsUrl(record.url.c_str(), parent) && SameNoCase(parent, kRootUrl);
    if ((record.code == PKRNotifyRequestEnded || record.code == PKRNotifyListingEnded) && isDrive) {
        ReadDiscKind(record.url);
        ::Velmora::InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (record.code != PKRNotifyRequestEnded && record.code != PKRNotifyListingEnded &&
               record.url == m_currentUrl) {
        Refresh();
    }
    // For a finished root this runs after ChooseDrive has moved on, so it refreshes the list for
    // the drive's URL.
    if ((record.code == PKRNotifyRequestEnded || record.code == PKRNotifyListingEnded) && current) {
        Refresh();
    }
}

void VOBSelectionWnd::PaintVob(HDC target) {
    RECT client{};
    GetClientRect(&client);
    PKRMemDC dc(target);
    HDC draw = dc.GetSafeHdc();
    PaintFrame(draw);
    HGDIOBJ oldFont = SelectObject(draw, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    SetBkMode(draw, TRANSPARENT);
    // Measured only while the rectangle is empty, since it takes a device context with the font
    // selected. DT_CALCRECT grows it from (11, 7), and the new layout then places the combo box to
    // its right.
    if (m_captionRect.right <= m_captionRect.left) {
        RECT measured{11, 7, 11, 7};
        DrawTextW(draw, m_caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        m_captionRect = measured;
        LayoutControls();
    }
    RECT caption = m_captionRect;
    DrawTextW(draw, m_caption.c_str(), -1, &caption, DT_SINGLELINE | DT_NOPREFIX);
    // Keeps the index within the five texts 0 to 4; for any other kind nothing is drawn.
    if (m_discKind >= 0 && m_discKind <= 4) {
        RECT kind{0, 7, client.right - 20, 7};
        // The first call only measures, for the height of the text; the second draws it
        // right-aligned, ending 20 pixels from the edge.
        DrawTextW(draw, m_kindTexts[m_discKind].c_str(), -1, &kind, DT_CALCRECT | DT_SINGLELINE | DT_RIGHT);
        m_kindRect = kind;
        RECT box{client.left, 7, client.right - 20, 7 + (kind.bottom - kind.top)};
        DrawTextW(draw, m_kindTexts[m_discKind].c_str(), -1, &box, DT_SINGLELINE | DT_RIGHT);
    }
    SelectObject(draw, oldFont);
    // A line one pixel high at y = 25, directly above the pane that LayoutControls places at 26.
    const RECT line{0, 25, client.right, 26};
    HBRUSH gray = CreateSolidBrush(Colour(u"CR_BASIC_GRAY"));
    FillRect(draw, &line, gray);
    DeleteObject(HGDIOBJ(gray));
}

} // namespace Velmora
