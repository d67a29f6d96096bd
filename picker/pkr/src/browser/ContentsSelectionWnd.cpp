/*
 * Shows the picker's browsing window: source trees on the left, the list of the current folder on
 * the right, navigation, filter and choice buttons around them. Navigate sets the shared
 * m_currentUrl and hands it to the contents manager, and Refresh brings list, header and buttons
 * in line with it. User input arrives through WindowProc and OnCommand; reports of the manager are
 * queued by OnNotify under a lock and handled one per posted message. Children can be absent,
 * because a source is not offered or a setting removed the control, so pointers are tested before
 * use.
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
#include "controls/UIExplorerTreeCtrl.h"
#include "controls/UIListViewCtrl.h"
#include "controls/UIMessageDlg.h"
#include "controls/UIPathField.h"
#include "controls/UIPopupMenuFactory.h"
#include "controls/UISourceTreeCtrl.h"
#include "sources/PKRFilterSet.h"
#include "sources/PKRPath.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRUrl.h"
#include "sources/PKRUserPlaces.h"

#include "CommonControls/CommonControlsEx.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"
#include "os/Text.h"

#include <sys/stat.h>

#include <algorithm>

namespace Velmora {

IMPLEMENT_DYNAMIC(ContentsSelectionWnd, CWnd)

namespace {

constexpr const char16_t* kExplorer = u"EXPLORER";
constexpr const char16_t* kPeripheral = u"PERIPHERAL";
constexpr const char16_t* kServer = u"SERVER";
constexpr const char16_t* kVideo = u"VIDEO";
// The three tables share one index with m_viewButtons and with viewX in LayoutControls. Slot 2,
// for instance, is view mode 5 with image 152 and tip 10027. A change of order has to be made in
// all of them together.
constexpr UINT kViewModes[4] = {0, 3, 5, 4};
constexpr UINT kViewImages[4] = {150, 153, 152, 151};
constexpr UINT kViewTips[4] = {10021, 10022, 10027, 10026};

COLORREF SchemeColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

std::u16string ResourceText(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

bool Contains(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
    // With a start position of 0, rfind can match at the front only, so a long url is not searched
    // through when the prefix is missing.
    return text.rfind(prefix, 0) == 0;
}

// An empty result stands for "no parent": either the url could not be cut or what is left has no
// "://" in it. Callers therefore test for empty before they navigate.
std::u16string ParentOf(const std::u16string& url) {
    std::u16string parent;
    if (!PKRMakeContentsUrl(url.c_str(), parent) || !Contains(parent, u"://")) {
        return {};
    }
    return parent;
}

std::u16string PathPart(const std::u16string& url) {
    std::u16string rest;
    PKRGetUrlPath(url.c_str(), rest);
    return rest;
}

bool IsFolderClass(const std::u16string& code) {
    return PKRIsFolderClassCode(code.c_str()) || PKRIsClassCodeEnding4(code.c_str());
}

// Does nothing for a child that was not created or has lost its window, so LayoutControls can name
// children without testing them first. Negative sizes, which a very small window produces in the
// layout sums, become 0.
void MoveChild(CWnd* window, int x, int y, int width, int height) {
    if (window && window->GetSafeHwnd()) {
        window->SetWindowPos(nullptr, x, y, std::max(0, width), std::max(0, height),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Destroys the window while its C++ object is still whole, so messages sent during the destruction
// still reach the derived class. After the reset the pointer is null, which is what the other
// methods test; a second call does nothing.
template <class T> void DestroyChild(std::unique_ptr<T>& window) {
    if (window && window->GetSafeHwnd()) {
        window->DestroyWindow();
    }
    window.reset();
}

} // namespace

// ---- PKRItemListSource ----

PKRItemListSource::PKRItemListSource(const char16_t* url) : m_list(url) {}

// Starts the enumeration of m_list for the list view's window. This class is a thin adapter: the
// list view talks to the source, and m_list does the work. ContentsSelectionWnd reaches the same
// m_list through GetList for the url and for drops.
int PKRItemListSource::Attach(HWND window, PKRDiskCache* cache) {
    return m_list.Enumerate(window, cache);
}

int PKRItemListSource::Stop() {
    return m_list.Stop();
}

void PKRItemListSource::Reread() {
    m_list.Refresh();
}

bool PKRItemListSource::TakeRemoved(PKRViewItemArray& out) {
    return m_list.TakeRemovedItems(out);
}

bool PKRItemListSource::TakeAdded(PKRViewItemArray& out) {
    return m_list.TakeAddedItems(out);
}

DROPEFFECT PKRItemListSource::RunDrag(PKRViewItemArray* selected, PKRViewItemArray* all, COleDataSource* data,
                                      UINT credit) {
    return m_list.BeginDrag(selected, all, data, credit);
}

bool PKRItemListSource::CanPaste() {
    return m_list.CanPaste();
}

void PKRItemListSource::Paste() {
    m_list.Paste(0);
}

// ---- ContentsSelectionWnd ----

ContentsSelectionWnd::ContentsSelectionWnd() = default;

// OnDestroyWindow has normally unregistered already and cleared m_observing. The test covers an
// object that goes away while still registered; the manager would otherwise keep a pointer to a
// dead observer.
ContentsSelectionWnd::~ContentsSelectionWnd() {
    if (m_observing) {
        PKRContentsManager::GetInstance()->RemoveObserver(this);
    }
}

BOOL ContentsSelectionWnd::CreateInParent(const RECT& rect, CWnd* parent) {
    return Create(nullptr, u"KovoCSComponentWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0);
}

// Sets the list's view and the checked button together. The buttons change only for a mode found
// in kViewModes, while the list gets the mode in either case. Without a list view nothing happens,
// not even to the buttons.
void ContentsSelectionWnd::SetViewMode(int mode) {
    if (!m_listView) {
        return;
    }
    const auto known = std::find(std::begin(kViewModes), std::end(kViewModes), static_cast<UINT>(mode));
    if (known != std::end(kViewModes)) {
        for (int i = 0; i < 4; ++i) {
            if (m_viewButtons[i]) {
                m_viewButtons[i]->SetChecked(static_cast<int>(kViewModes[i]) == mode);
            }
        }
    }
    if (m_listView->GetViewMode() != mode) {
        m_listView->SetViewMode(mode);
    }
}

// Places the children from the present client size and the measured button sizes, so it can run at
// any time and in any state of the optional controls. The top row is filled from the left, the
// bottom row from the right.
void ContentsSelectionWnd::LayoutControls() {
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int bottom = client.bottom;
    // The pane starts 6 pixels below the back button's height and ends at bottom - kStatusHeight -
    // 38, since the button height cancels out (6 - 24 - 20 = -38). Those 38 pixels above the
    // status bar hold the bottom row, and PaintFrame paints its band there.
    MoveChild(m_paneContainer.get(), 0, m_backSize.cy + 6, width,
              bottom - m_backSize.cy - kStatusHeight - 24 - client.top - 20);
    if (m_paneContainer) {
        m_paneContainer->Relayout();
    }
    // Distances of the 20 pixel view buttons from the right edge, 26 apart. In a client 800 wide
    // they stand at 692, 718, 744 and 770, the last one ending 10 pixels from the edge. The path
    // field below ends 10 pixels before the first, at 682.
    const int viewX[4] = {108, 82, 56, 30};
    for (int i = 0; i < 4; ++i) {
        MoveChild(m_viewButtons[i].get(), client.right - viewX[i], 3, 20, 20);
    }
    int x = 10;
    if (m_backButton) {
        MoveChild(m_backButton.get(), x, 3, m_backSize.cx, m_backSize.cy);
        x += m_backSize.cx + 10;
    }
    if (m_forwardButton) {
        MoveChild(m_forwardButton.get(), x, 3, m_forwardSize.cx, m_forwardSize.cy);
        x += m_forwardSize.cx + 10;
    }
    MoveChild(m_upButton.get(), x, 3, m_upSize.cx, m_upSize.cy);
    x += m_upSize.cx + 10;
    MoveChild(m_pathField.get(), x, 3, client.right - viewX[0] - 10 - x, m_upSize.cy);

    // right is the edge the next button ends at and used is the width taken so far; they move by
    // the same amounts, so client.right - used equals right. An absent button takes no room and
    // the rest moves up.
    int right = client.right - 10;
    int used = 10;
    if (m_cancelButton) {
        MoveChild(m_cancelButton.get(), right - m_cancelSize.cx, bottom - kBottomRow, m_cancelSize.cx,
                  m_cancelSize.cy);
        right -= m_cancelSize.cx + 6;
        used += m_cancelSize.cx + 6;
    }
    if (m_okButton) {
        MoveChild(m_okButton.get(), right - m_okSize.cx, bottom - kBottomRow, m_okSize.cx, m_okSize.cy);
        right -= m_okSize.cx + 15;
        used += m_okSize.cx + 15;
    }
    if (m_selectAllButton) {
        MoveChild(m_selectAllButton.get(), right - m_selectAllSize.cx, bottom - kBottomRow,
                  m_selectAllSize.cx, m_selectAllSize.cy);
        right -= m_selectAllSize.cx;
        used += m_selectAllSize.cx;
    }
    if (m_filterCombo) {
        // With a width of 800 and used at 271 the combo gets 800 - 120 - 271 = 409 pixels and
        // starts at 529 - 10 - 409 = 110. That left edge stays at 110 for wider windows. When the
        // sum falls below 155 the width stays at 155 and the combo moves further left instead.
        const int comboWidth = std::max(155, width - 120 - used);
        const int leftmost = client.right - used;
        // The combo keeps its height (its field's, with the list below it when open).
        RECT combo{};
        m_filterCombo->GetWindowRect(&combo);
        MoveChild(m_filterCombo.get(), leftmost - 10 - comboWidth, bottom - kBottomRow, comboWidth,
                  combo.bottom - combo.top);
    }
    MoveChild(m_status.get(), client.left, bottom - kStatusHeight, width, kStatusHeight);
}

// The one way to a new current url. A request for the url already shown is dropped unless force is
// set; this also absorbs the report a tree sends after it was moved to that same url by code.
// addToHistory is false when the move itself comes from the history.
void ContentsSelectionWnd::Navigate(const char16_t* url, bool addToHistory, bool force) {
    if (url == nullptr || (!force && m_currentUrl == url)) {
        return;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    m_currentUrl = url;
    const std::u16string current = m_currentUrl;
    // A file typed into the path field waits here to be selected in its folder. Going to another
    // folder gives it up, so that it is not selected by surprise on a later visit.
    if (!m_pendingFileUrl.empty() && ParentOf(m_pendingFileUrl) != current) {
        m_pendingFileUrl.clear();
    }
    // The two urls named here are kept out of the history, and so is a url for which the manager
    // gives no title, because the history entry needs a text to show.
    if (addToHistory && current != u"dcf:///" && current != u"nvrc:///") {
        std::u16string name;
        if (manager->GetProperty(&name, PKRPropertyId::Title, url) && !name.empty()) {
            m_history.Add(url, name.c_str());
        }
    }
    if (m_status) {
        m_status->SetStatusText(current.c_str());
    }
    // The wait state and the disabled "select all" start before the manager is asked. They end
    // when a record for this url reports the end of the request or listing, or when IsBusy finds
    // nothing left to wait for.
    StartWait();
    EnableSelectAll(false);
    // The list is brought up to date at once only if the manager answers true; otherwise the
    // change has to come through later notifications.
    if (manager->SetCurrentUrl(current.c_str(), false)) {
        Refresh();
    }
    auto clear = [](UISourceTreeCtrl* tree) {
        if (tree) {
            tree->SelectByUrl(u"");
        }
    };
    const bool underExplorer = StartsWith(current, u"expl:///");
    const bool underVideo = StartsWith(current, u"hb:///") || StartsWith(current, u"mcertv:///") ||
                            StartsWith(current, u"nvrc:///");
    ShowPathOf(current);
    if (underExplorer) {
        clear(m_cameraTree.get());
        clear(m_serverTree.get());
        clear(m_videoTree.get());
        if (m_filterCombo) {
            m_filterCombo->ShowWindow(SW_SHOW);
        }
    } else if (StartsWith(current, u"qs://")) {
        clear(m_cameraTree.get());
        clear(m_videoTree.get());
    } else if (StartsWith(current, u"dcf:///")) {
        clear(m_serverTree.get());
        clear(m_videoTree.get());
    } else if (underVideo) {
        clear(m_cameraTree.get());
        clear(m_serverTree.get());
    }
    if ((StartsWith(current, u"qs://") || StartsWith(current, u"dcf:///") || underVideo) && m_filterCombo) {
        m_filterCombo->ShowWindow(SW_HIDE);
    }
    // Found servers arrive over time, so the first visits to the root start a 30 second limit, and
    // the recorder root below a 15 second one. OnTimerFired then looks at what the tree has
    // gathered. Once m_serverSearchDone or m_videoSeen is set, no more timers are started.
    if (current == u"qs://" && !m_serverSearchDone) {
        SetTimer(kServerTimer, 30000, nullptr);
    }
    if (current == u"hb:///" && !m_videoSeen) {
        SetTimer(kRecorderTimer, 15000, nullptr);
    }
}

// Puts the saved settings onto the controls made by OnCreateWindow, so it has to run after all of
// them exist. Stored view codes 1, 2 and 3 stand for modes 5, 3 and 0, and any other or missing
// value gives mode 4. SaveUIProperties holds the reverse mapping and has to change with this one.
void ContentsSelectionWnd::ApplySettings() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const PKRUIProperty* bag = manager->GetUIProperty();
    int mode = 4;
    if (bag && bag->IsExistsValue(100)) {
        switch (bag->GetInt(100)) {
        case 1:
            mode = 5;
            break;
        case 2:
            mode = 3;
            break;
        case 3:
            mode = 0;
            break;
        default:
            break;
        }
    }
    SetViewMode(mode);
    ApplyColumns(bag);
    if (bag && m_listView) {
        if (bag->IsExistsValue(101)) {
            SortBy(bag->GetInt(101));
        }
        // Has to follow SortBy: when the saved property is the one already in use, SortBy turns
        // the direction round, and this line then puts the saved direction in place.
        m_listView->SetDescending(bag->GetBool(102) != 0, true);
        if (m_paneContainer && bag->IsExistsValue(104)) {
            m_paneContainer->MoveSplitter(bag->GetInt(104));
        }
    }
    FillFilterCombo();
    // With single selection "select all" has no use. Its pointer is null from here on, which the
    // layout, the painting and EnableSelectAll allow for.
    if (manager->GetPluralSelection() == 1) {
        DestroyChild(m_selectAllButton);
    }
    // Posted, not called, so that OnStart runs from the message loop after the creation of the
    // window has finished. WindowProc compares the handle in wParam with its own before it starts.
    PostMessage(kStartMessage, static_cast<WPARAM>(GetSafeHwnd().Value()), 0);
}

// Rebuilds the column model from the saved columns or from four defaults. The saved ones count
// only if their title column has the caption resource 10033 gives now. Columns saved with other
// caption texts, as after a change of the user interface language, are dropped as a whole.
void ContentsSelectionWnd::ApplyColumns(const PKRUIProperty* bag) {
    if (!m_listView) {
        return;
    }
    UIColumnModel* columns = m_listView->GetViewState();
    columns->Clear();
    const std::u16string nameCaption = ResourceText(10033);
    bool fromBag = false;
    if (bag) {
        for (const PKRUIColumnItem& column : *bag->GetUIColumnList()) {
            if (column.propertyId == PKRPropertyId::Title && column.caption == nameCaption) {
                fromBag = true;
            }
        }
    }
    if (fromBag) {
        for (const PKRUIColumnItem& column : *bag->GetUIColumnList()) {
            // Saved widths are forced into 0 to 400: a stored 900 becomes 400 and a stored -5
            // becomes 0. Captions and alignment are taken as stored.
            columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(column.propertyId),
                                              std::clamp(column.width, 0, 400), column.caption,
                                              static_cast<uint32_t>(column.alignment)));
        }
    } else {
        columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::Title), 188, nameCaption, 1));
        columns->AddColumn(
            UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::SizeBytes), 70, ResourceText(10034), 2));
        columns->AddColumn(
            UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::TypeText), 100, ResourceText(10035), 1));
        columns->AddColumn(
            UIHeaderColumn(static_cast<uint32_t>(PKRPropertyId::CreationTime), 100, ResourceText(10036), 1));
    }
    if (m_listView->GetSafeHwnd()) {
        // The model was changed behind the window's back, so the list is sent a size message to
        // arrange itself with the new columns.
        m_listView->SendMessage(WM_SIZE, 0, 0);
    }
}

// Fills the file-type box from the filter set. An entry "Images" with the extensions jpg and png
// reads "Images (*.jpg,*.png)", unless it hides its extensions or has none. Without a filter set
// or entries the combo is destroyed, and later calls return at the first test.
void ContentsSelectionWnd::FillFilterCombo() {
    if (!m_filterCombo) {
        return;
    }
    PKRFilterSet* filters = PKRContentsManager::GetInstance()->GetFilterSet();
    if (filters == nullptr || filters->Extensions().empty()) {
        DestroyChild(m_filterCombo);
        return;
    }
    size_t i = 0;
    for (const PKRExtension& filter : filters->Extensions()) {
        std::u16string text = filter.GetDisplayName();
        const std::vector<std::u16string>& extensions = filter.GetExtensionList();
        if (!filter.IsHideUIExtensions() && !extensions.empty()) {
            text += u" (";
            for (size_t e = 0; e < extensions.size(); ++e) {
                text += (e ? u",*." : u"*.") + extensions[e];
            }
            text += u")";
        }
        const int index = m_filterCombo->AddString(text.c_str());
        // The item carries its position in the filter set, which OnFilterChanged passes to
        // SelectEntry. The link thus does not depend on the position the combo gave the text.
        m_filterCombo->SetItemData(index, static_cast<DWORD_PTR>(i++));
    }
    m_filterCombo->SetCurSel(0);
}

// Collects the view settings under the ids ApplySettings reads: 100 view, 101 sort property, 102
// direction, 104 splitter. It reads them from live controls, so OnDestroyWindow calls it before it
// destroys any. Without a list view an empty bag is handed over.
void ContentsSelectionWnd::SaveUIProperties() {
    PKRUIProperty bag;
    if (m_listView) {
        const int mode = m_listView->GetViewMode();
        bag.SetInt(100, mode == 0 ? 3 : mode == 3 ? 2 : mode == 5 ? 1 : 0);
        bag.SetInt(101, m_listView->GetSortProperty());
        bag.SetBool(102, m_listView->GetDescending() ? 1 : 0);
        std::list<PKRUIColumnItem> columns;
        UIColumnModel* model = m_listView->GetViewState();
        for (size_t i = 0; i < model->GetColumnCount(); ++i) {
            const UIHeaderColumn& column = model->GetColumn(i);
            columns.push_back(PKRUIColumnItem{static_cast<int>(column.id), column.width, column.title,
                                              static_cast<int>(column.format)});
        }
        bag.SetUIColumnList(&columns);
        if (m_paneContainer) {
            bag.SetInt(104, m_paneContainer->GetPosition());
        }
    }
    PKRContentsManager::GetInstance()->SetUIProperty(&bag);
}

bool ContentsSelectionWnd::IsBusy(const char16_t* url) {
    bool busy = false;
    if (url != nullptr && m_currentUrl == url && m_listView) {
        const std::u16string asked = url;
        if (asked == u"hb:///") {
            busy = m_videoSeen && m_videoTree && m_videoTree->CountNodesUnderFirstMatch() == 0;
        } else if (asked == u"qs://") {
            busy = m_serverTree && m_serverTree->CountNodes() < 2 && !m_serverSearchDone;
        } else {
            busy = m_lastStatus == 4 || m_lastStatus == 5;
        }
    }
    if (!busy) {
        EndWait();
    }
    return busy;
}

// Unlike IsBusy this changes nothing and goes by the last status for all urls, the roots of
// servers and recorders included.
bool ContentsSelectionWnd::IsLoadingUrl(const char16_t* url) {
    return url != nullptr && m_currentUrl == url && (m_lastStatus == 4 || m_lastStatus == 5);
}

// Called by the manager, possibly on another thread, so it touches no control: it stores the
// record and posts one message for it. Records with code 0 or 100 to 103 are dropped here and do
// not reach HandleNotification.
void ContentsSelectionWnd::OnNotify(PKRNotification notification) {
    if (notification.code == 0 || (notification.code >= 100 && notification.code <= 103)) {
        return;
    }
    HWND window{};
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.push_back(std::move(notification));
        // The handle is copied under the lock and used after it. PostMessageW does not wait for
        // the receiver, so the caller is not held up by the window's work.
        window = m_hWnd;
    }
    if (window) {
        PostMessageW(window, kNotificationMessage, static_cast<WPARAM>(window.Value()), 0);
    }
}

size_t ContentsSelectionWnd::QueuedNotifications() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.size();
}

// Null when there is no list view, when the list has no source (after SetSource(nullptr)) or when
// its source is of another type. The window keeps no pointer of its own to the source, so it asks
// here each time.
PKRItemListSource* ContentsSelectionWnd::ShownSource() const {
    return m_listView ? dynamic_cast<PKRItemListSource*>(m_listView->GetSource()) : nullptr;
}

DROPEFFECT ContentsSelectionWnd::OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) {
    return OnDragOver(data, keys, point);
}

// The shown list decides which effect a drop would have; with no source shown nothing can be
// dropped. OnDragEnter gives the same answer, so the cursor is right from the first moment.
DROPEFFECT ContentsSelectionWnd::OnDragOver(COleDataObject* data, DWORD keys, CPoint point) {
    PKRItemListSource* source = ShownSource();
    return source ? source->GetList().GetDropEffect(data, keys, POINT{point.x, point.y}) : DROPEFFECT_NONE;
}

BOOL ContentsSelectionWnd::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    PKRItemListSource* source = ShownSource();
    if (source == nullptr || effect == DROPEFFECT_NONE) {
        return FALSE;
    }
    int handled = 0;
    source->GetList().DropFiles(data, effect, effect, POINT{point.x, point.y}, &handled);
    return TRUE;
}

// Handles the window's own messages, most of them posted by children or by this class. Cases that
// end in return 0 are finished here; WM_TIMER and a cursor outside the client area also go on to
// the base class.
LRESULT ContentsSelectionWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (CWnd::WindowProc(message, wParam, lParam) == -1) {
            return -1;
        }
        return OnCreateWindow();
    case WM_DESTROY:
        // The own cleanup comes before the base class, while the window and its children still
        // have their handles.
        OnDestroyWindow();
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        LayoutControls();
        return 0;
    case WM_ERASEBKGND:
        // Background erasing is reported as done because Paint covers the whole client area
        // through a memory device context. Erasing first would make the window flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        Paint(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case kParentFolderMessage:
        // The button's state holds the rules Refresh works out for going up, so a request that
        // does not come from the button obeys the same limits.
        if (m_upButton && m_upButton->IsButtonEnabled()) {
            ParentFolder();
        }
        return 0;
    case kReloadMessage:
        Reload();
        return 0;
    case kOpenMessage:
        Open();
        return 0;
    case kSelectionMessage:
        OnSelectionChanged(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case kNotificationMessage: {
        PKRNotification record(0);
        {
            // Takes one record and lets go of the lock before handling it. The handling calls the
            // manager, and a report made from there would lock the same non-recursive mutex again
            // in OnNotify. Since one message is posted per record, one is taken per message; an
            // empty queue is simply ignored.
            std::lock_guard<std::mutex> guard(m_queueLock);
            if (m_queue.empty()) {
                return 0;
            }
            record = std::move(m_queue.front());
            m_queue.pop_front();
        }
        HandleNotification(record);
        return 0;
    }
    case kStartMessage:
        if (static_cast<uint32_t>(wParam) == GetSafeHwnd().Value()) {
            OnStart();
        }
        return 0;
    case kTreeUrlMessage:
        OnTreeUrlChanged(HWND(static_cast<uint32_t>(wParam)));
        return 0;
    case UIPathField::kEnteredMessage:
        if (m_pathField && static_cast<uint32_t>(wParam) == m_pathField->GetSafeHwnd().Value()) {
            CString typed;
            m_pathField->GetWindowText(typed);
            GoToTypedPath(typed.GetString());
        }
        return 0;
    case kCategoryMessage:
        ShowPane(reinterpret_cast<const char16_t*>(wParam));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            // m_busy decides the cursor over the window's own client area. Returning TRUE keeps
            // the default handling from setting another one.
            SetCursor(LoadCursorW(nullptr, m_busy ? IDC_WAIT : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_TIMER:
        OnTimerFired(static_cast<UINT_PTR>(wParam));
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Builds the controls for the sources the manager offers and returns 0 so that creation goes on.
// The order matters in several places: the tree of sources has to exist before its roots are read,
// the children before they are added to the pane container, and everything before ApplySettings.
int ContentsSelectionWnd::OnCreateWindow() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Registered before Start and BuildTree, so that records sent during these calls are queued
    // and handled later.
    manager->AddObserver(this);
    m_observing = true;
    manager->Start();
    manager->BuildTree();

    std::list<std::u16string> roots;
    // The children of the empty url are the source roots. They decide which categories, trees and
    // explorer-only controls (file-type box and path field) are created; what is not offered stays
    // null.
    manager->GetChildren(&roots, u"", false);
    bool explorer = false, server = false, video = false;
    for (const std::u16string& root : roots) {
        explorer = explorer || Contains(root, u"expl:///");
        server = server || Contains(root, u"qs://");
        video = video || Contains(root, u"hb:///") || Contains(root, u"mcertv:///") ||
                Contains(root, u"nvrc:///");
    }
    const COLORREF white = SchemeColour(u"CR_BASIC_WHITE");
    m_categoryList = std::make_unique<UICategoryList>();
    m_categoryList->Create(RECT{0, 0, kCategoryWidth, kCategoryHeight}, kCategoryHeight, this, 4);
    if (explorer) {
        m_categoryList->AddCategory(10017, kExplorer, 154);
    }
    if (server) {
        m_categoryList->AddCategory(10020, kServer, 156);
    }
    if (video) {
        m_categoryList->AddCategory(10025, kVideo, 157);
    }
    const RECT treeRect{0, 0, kCategoryWidth, 200};
    if (explorer) {
        m_explorerTree = std::make_unique<UIExplorerTreeCtrl>();
        m_explorerTree->CreateTree(0, WS_CHILD | WS_VISIBLE, treeRect, this, 1);
        m_explorerTree->SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(SchemeColour(u"CR_TREE_BACK")));
        m_explorerTree->ResetToDesktop();
    }
    if (server) {
        m_serverTree = std::make_unique<UITreeCtrlServer>();
        m_serverTree->Create(treeRect, this, 5, 129);
        m_serverTree->Populate(0);
    }
    if (video) {
        m_videoTree = std::make_unique<UITreeCtrlVideo>();
        m_videoTree->Create(treeRect, this, 6, 77);
        m_videoTree->Populate(0);
    }
    CreateListView();
    m_header = std::make_unique<UIHeaderWnd>();
    m_header->Create(RECT{0, 0, kCategoryWidth, kCategoryHeight}, this, kHeaderId);
    if (explorer) {
        m_filterCombo = std::make_unique<UIComboBox>();
        m_filterCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{0, 0, 155, 100},
                              this, kFilterId);
        m_filterCombo->SendMessage(
            WM_SETFONT, static_cast<WPARAM>(PKRUIFonts::GetInstance()->GetNormalFont().Value()), 0);
    }
    if (explorer) {
        m_pathField = std::make_unique<UIPathField>();
        m_pathField->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                            RECT{0, 3, 200, 23}, this, kPathId);
        m_pathField->SendMessage(WM_SETFONT,
                                 static_cast<WPARAM>(PKRUIFonts::GetInstance()->GetNormalFont().Value()), 0);
    }
    m_status = std::make_unique<UIStatusWnd>();
    m_status->Create(RECT{0, 0, 100, kStatusHeight}, this, kStatusId);

    HFONT font = PKRUIFonts::GetInstance()->GetNormalFont();
    const UINT navCaptions[3] = {10001, 10000, 10002};
    std::unique_ptr<PKRNavButton>* navButtons[3] = {&m_backButton, &m_forwardButton, &m_upButton};
    SIZE* navSizes[3] = {&m_backSize, &m_forwardSize, &m_upSize};
    // Index 0 is back, 1 forward and 2 up, in step with the three arrays above. The size starts
    // with the member's preset value and is replaced by the measured one if the caption could be
    // fitted, so LayoutControls has a usable size either way. The buttons stay disabled until
    // Refresh knows where the user can go.
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<PKRNavButton>(i);
        const RECT rect{0, 0, navSizes[i]->cx, navSizes[i]->cy};
        button->Create(rect, this, 0);
        button->SetCaption(font, navCaptions[i], rect);
        button->SetAllTextColors(SchemeColour(u"CR_BTN_TEXTCOLOR2_NORMAL"));
        button->SetTextColor(SchemeColour(u"CR_BTN_TEXTCOLOR2_DISABLE"), PKRFlatButton::kDisabled);
        if (i < 2) {
            button->SetHistorySource(&m_history);
        }
        SIZE size{};
        if (button->FitToCaption(&size, 5) && size.cx > 0 && size.cy > 0) {
            *navSizes[i] = size;
        }
        button->EnableButton(false);
        *navButtons[i] = std::move(button);
    }
    for (int i = 0; i < 4; ++i) {
        m_viewButtons[i] = std::make_unique<PKRFlatButton>();
        m_viewButtons[i]->Create(RECT{0, 0, 20, 20}, this, 0);
        m_viewButtons[i]->LoadStripFromResource(kViewImages[i]);
        m_viewButtons[i]->SetToolTipFromResource(kViewTips[i]);
    }
    m_selectAllButton = MakeTextButton(10010, m_selectAllSize);
    m_okButton = MakeTextButton(10011, m_okSize);
    m_cancelButton = MakeTextButton(10012, m_cancelSize);
    m_selectAllButton->EnableButton(false);
    m_okButton->EnableButton(false);

    m_paneContainer = std::make_unique<UISplitPane>();
    m_paneContainer->Create(RECT{0, m_backSize.cy + 6, 400, 300}, this, kPaneId);
    const int32_t metrics[13] = {52, 1, kCategoryWidth, 300, 0, 0, 0, 0, 6, 0, 0, 0, 1};
    m_paneContainer->SetMetrics(metrics, kCategoryWidth);
    m_paneContainer->SetDefaultPosition(kCategoryWidth);
    const UINT fill = UISplitPane::kStretchRight | UISplitPane::kStretchDown;
    // The trees are added with identical placement and thus lie on top of each other below the
    // category list. ShowPane has to keep at most one of them visible.
    for (CWnd* tree : {static_cast<CWnd*>(m_explorerTree.get()), static_cast<CWnd*>(m_serverTree.get()),
                       static_cast<CWnd*>(m_videoTree.get())}) {
        if (tree) {
            m_paneContainer->AddPane(tree, fill, 0, 0, kCategoryHeight, 0, 0, false, white);
        }
    }
    m_paneContainer->AddPane(m_header.get(), UISplitPane::kStretchRight, 1, 0, 0, 0, 0, false, white);
    m_paneContainer->AddPane(m_categoryList.get(), UISplitPane::kStretchRight, 0, 0, 0, 0, 0, false, white);
    m_paneContainer->AddPane(m_listView.get(), fill, 1, 0, kCategoryHeight, 0, 0, false, white);
    ApplySettings();
    return 0;
}

// Creates the list with the manager's rules for selection and dragging, which are read once here;
// a later change of policy does not reach an existing list.
void ContentsSelectionWnd::CreateListView() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const bool single = manager->GetPluralSelection() == 1;
    const bool drag = manager->GetDragAndDropPolicy() != 0;
    m_listView =
        std::make_unique<UIListViewCtrl>(SchemeColour(u"CR_BASIC_WHITE"), 0, drag ? 1 : 0, single ? 1 : 0);
    m_listView->Create(RECT{0, 0, 200, 200}, this, kListId);
    m_listView->SetSortMode(kPKRSortByProperty, false);
    // SetItemProvider hands back the provider it replaces, and the caller has to delete it.
    // Deleting a null pointer is allowed, so no test is needed.
    delete m_listView->SetItemProvider(new PKRRowFactory());
    m_listView->SetOwnedHandler(new UIPaneCallback());
    if (drag && m_listView->GetInnerWindow()) {
        // The handler is set before the registration, so the first drag event finds it.
        // m_dropRegistered keeps the outcome, and OnDestroyWindow revokes only what was really
        // registered.
        m_dropTarget.SetHandler(this);
        m_dropRegistered = m_dropTarget.Register(m_listView->GetInnerWindow()) != FALSE;
    }
}

// size goes in as the preset and comes out as the measured size if the caption could be fitted;
// otherwise it stays as it was. LayoutControls relies on the value for the bottom row.
std::unique_ptr<PKRFlatButton> ContentsSelectionWnd::MakeTextButton(UINT caption, SIZE& size) {
    auto button = std::make_unique<PKRFlatButton>();
    const RECT rect{0, 0, size.cx, size.cy};
    button->Create(rect, this, 0);
    button->SetCaption(PKRUIFonts::GetInstance()->GetNormalFont(), caption, rect);
    button->SetAllTextColors(SchemeColour(u"CR_BTN_TEXTCOLOR1_NORMAL"));
    button->SetTextColor(SchemeColour(u"CR_BTN_TEXTCOLOR1_DISABLE"), PKRFlatButton::kDisabled);
    SIZE fitted{};
    if (button->FitToCaption(&fitted, 5) && fitted.cx > 0 && fitted.cy > 0) {
        size = fitted;
    }
    return button;
}

// Takes the window apart in a fixed order: first no more reports, then the settings are read from
// the live controls, then the drop target is revoked while the list's window still exists, and the
// children go last.
void ContentsSelectionWnd::OnDestroyWindow() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    manager->RemoveObserver(this);
    m_observing = false;
    SaveUIProperties();
    if (m_dropRegistered) {
        m_dropTarget.Revoke();
        m_dropRegistered = false;
    }
    PKRDiskCache* cache = PKRDiskCache::GetInstance();
    // Pending cache work is cancelled and then waited for in steps of 200, for as long as it
    // takes. The children are not destroyed before the cache is idle, as work in progress was
    // started for the list's window.
    cache->CancelAll();
    while (!cache->WaitIdle(200)) {
    }
    EndWait();
    DestroyChild(m_paneContainer);
    DestroyChild(m_categoryList);
    DestroyChild(m_backButton);
    DestroyChild(m_forwardButton);
    DestroyChild(m_upButton);
    for (auto& button : m_viewButtons) {
        DestroyChild(button);
    }
    DestroyChild(m_selectAllButton);
    DestroyChild(m_okButton);
    DestroyChild(m_cancelButton);
    DestroyChild(m_explorerTree);
    DestroyChild(m_cameraTree);
    DestroyChild(m_videoTree);
    DestroyChild(m_serverTree);
    DestroyChild(m_listView);
    DestroyChild(m_header);
    DestroyChild(m_status);
    DestroyChild(m_filterCombo);
    DestroyChild(m_pathField);
}

void ContentsSelectionWnd::Paint(HDC target) {
    PKRMemDC dc(target);
    PaintFrame(dc.GetSafeHdc());
}

// Paints what the children leave free: the base colour, then the white band between pane and
// status bar with a one pixel line on top. The child rectangles come in screen coordinates and are
// converted first.
void ContentsSelectionWnd::PaintFrame(HDC draw) {
    RECT client{};
    GetClientRect(&client);
    auto fill = [&](const RECT& rect, const char16_t* colour) {
        HBRUSH brush = CreateSolidBrush(SchemeColour(colour));
        FillRect(draw, &rect, brush);
        DeleteObject(HGDIOBJ(brush));
    };
    fill(client, u"CR_DIALOG_BASE");
    if (m_paneContainer && m_paneContainer->GetSafeHwnd() && m_status && m_status->GetSafeHwnd()) {
        RECT pane{}, status{};
        m_paneContainer->GetWindowRect(&pane);
        m_status->GetWindowRect(&status);
        ScreenToClient(&pane);
        ScreenToClient(&status);
        const RECT band{client.left, pane.bottom, client.right, status.top};
        fill(band, u"CR_BASIC_WHITE");
        fill(RECT{client.left, band.top, client.right, band.top + 1}, u"CR_FRAME_EDGE");
        if (m_selectAllButton) {
            // Puts the divider into the gap between "select all" and OK, using the numbers of
            // LayoutControls. In a client 800 wide with a cancel width of 80 and an OK width of
            // 70, "select all" ends at 619, OK starts at 634 and the line stands at 625. A change
            // of the gaps there has to be repeated here.
            const int x = client.right - (m_cancelSize.cx + m_okSize.cx + 25);
            fill(RECT{x, client.bottom - 49, x + 1, client.bottom - 31}, u"CR_FRAME_BK");
        }
    }
}

COLORREF ContentsSelectionWnd::Colour(const char16_t* name) {
    return SchemeColour(name);
}

std::u16string ContentsSelectionWnd::Text(UINT id) {
    return ResourceText(id);
}

// Brings back the place of the last run. The kind of the saved path picks the category: 3 for
// servers, 4 to 6 for video, 8 for peripherals, 9 for the explorer. With no saved path, another
// kind or a category that cannot be selected, the first available category is opened instead.
void ContentsSelectionWnd::OnStart() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::u16string path;
    manager->GetLastTreePath(&path);
    const int kind = path.empty() ? 0 : PKRGetSourceKind(path.c_str());
    auto select = [&](const char16_t* name) {
        if (!m_categoryList || !m_categoryList->SelectByName(name)) {
            return false;
        }
        m_categoryList->NotifySelection();
        ShowPane(name);
        return true;
    };
    bool shown = false;
    switch (kind) {
    case 3:
        shown = select(kServer);
        break;
    case 4:
    case 5:
        shown = select(kVideo);
        if (shown) {
            Navigate(kind == 4 ? u"hb:///" : u"mcertv:///", true, false);
        }
        break;
    case 6:
        shown = select(kVideo);
        break;
    case 8:
        shown = select(kPeripheral);
        break;
    case 9:
        shown = select(kExplorer) && m_explorerTree;
        if (shown) {
            m_explorerTree->NavigateTo(path.c_str(), false);
            m_explorerTree->SetFocus();
            // The folder of the saved path at once; the tree's own report follows it.
            std::u16string folder = path;
            // A path without a slash at its end is taken for something inside a folder, so the
            // folder around it is opened. Navigating here at once means that the tree's later
            // report finds the url already current and is dropped.
            if (!folder.empty() && folder.back() != u'/') {
                folder = ParentOf(folder);
            }
            if (!folder.empty()) {
                Navigate(folder.c_str(), true, false);
            }
        }
        break;
    default:
        break;
    }
    if (shown && (kind == 3 || kind == 6 || kind == 8) && m_listView) {
        // For these kinds only the category is restored and no url is opened, so the list is left
        // without a source until the user picks something.
        m_listView->SetSource(nullptr);
    }
    if (!shown) {
        const std::u16string root = FirstCategory();
        if (!root.empty() && root != u"expl:///") {
            Navigate(root.c_str(), true, false);
        }
    }
}

// Tries the categories in the fixed order of the two parallel arrays, and the first that can be
// selected wins. An empty result means that none could be selected, or that the explorer was
// chosen without having a tree.
std::u16string ContentsSelectionWnd::FirstCategory() {
    const char16_t* names[4] = {kExplorer, kPeripheral, kServer, kVideo};
    const char16_t* roots[4] = {u"expl:///", u"dcf:///", u"qs://", u"hb:///"};
    for (int i = 0; i < 4; ++i) {
        if (m_categoryList && m_categoryList->SelectByName(names[i])) {
            m_categoryList->NotifySelection();
            ShowPane(names[i]);
            if (i == 0) {
                if (!m_explorerTree) {
                    return {};
                }
                m_explorerTree->NavigateTo(roots[0], false);
                m_explorerTree->SetFocus();
                Navigate(roots[0], true, false);
            }
            return roots[i];
        }
    }
    return {};
}

// Names are compared without regard to case. An unknown or null name leaves the trees as they are,
// while a known name whose tree does not exist hides all the others and shows none.
void ContentsSelectionWnd::ShowPane(const char16_t* name) {
    if (name == nullptr) {
        return;
    }
    const std::u16string chosen = name;
    auto same = [&](const char16_t* other) {
        const std::u16string text = other;
        return chosen.size() == text.size() &&
               std::equal(chosen.begin(), chosen.end(), text.begin(),
                          [](char16_t a, char16_t b) { return std::towupper(a) == std::towupper(b); });
    };
    CWnd* shown = nullptr;
    if (same(kExplorer)) {
        shown = m_explorerTree.get();
    } else if (same(kPeripheral)) {
        shown = m_cameraTree.get();
    } else if (same(kServer)) {
        shown = m_serverTree.get();
    } else if (same(kVideo)) {
        shown = m_videoTree.get();
    } else {
        return;
    }
    for (CWnd* tree : {static_cast<CWnd*>(m_explorerTree.get()), static_cast<CWnd*>(m_cameraTree.get()),
                       static_cast<CWnd*>(m_serverTree.get()), static_cast<CWnd*>(m_videoTree.get())}) {
        if (tree && tree->GetSafeHwnd()) {
            tree->ShowWindow(tree == shown ? SW_SHOW : SW_HIDE);
        }
    }
}

// Moves category, pane and tree selection to a url before the caller navigates there. It does not
// change m_currentUrl itself. Kinds without a branch of their own, 9 among them, go to the
// explorer.
void ContentsSelectionWnd::SelectPaneOfUrl(const std::u16string& url) {
    const int kind = PKRGetSourceKind(url.c_str());
    auto select = [&](const char16_t* name) {
        if (m_categoryList && m_categoryList->SelectByName(name)) {
            m_categoryList->NotifySelection();
        }
        ShowPane(name);
    };
    if (kind == 3) {
        select(kServer);
        if (m_serverTree) {
            m_serverTree->SelectByUrl(url.c_str());
        }
    } else if (kind == 4 || kind == 5 || kind == 6) {
        select(kVideo);
        if (m_videoTree) {
            m_videoTree->SelectByUrl(url.c_str());
        }
    } else if (kind == 8) {
        select(kPeripheral);
        if (m_cameraTree) {
            m_cameraTree->SelectByUrl(url.c_str());
        }
    } else {
        select(kExplorer);
        if (m_explorerTree) {
            m_explorerTree->NavigateTo(url.c_str(), false);
            m_explorerTree->SetFocus();
        }
    }
}

// The message carries only the handle of the tree, so the url is read from the tree that owns it.
// If the tree's selection is empty, or the handle is unknown, the current folder stays.
void ContentsSelectionWnd::OnTreeUrlChanged(HWND tree) {
    std::u16string url;
    if (m_explorerTree && m_explorerTree->GetSafeHwnd() == tree) {
        url = m_explorerTree->GetCurrentUrl();
    } else {
        for (UISourceTreeCtrl* source : {m_cameraTree.get(), m_serverTree.get(), m_videoTree.get()}) {
            if (source && source->GetSafeHwnd() == tree) {
                url = source->GetCurrentUrl();
            }
        }
    }
    if (!url.empty()) {
        Navigate(url.c_str(), true, false);
    }
}

// Brings list, header and buttons in line with m_currentUrl. A list that already shows this url is
// only told that its items changed and keeps its source; any other gets a new one.
void ContentsSelectionWnd::Refresh() {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (m_listView) {
        PKRItemListSource* shown = ShownSource();
        if (shown && shown->GetList().GetUrl() == m_currentUrl) {
            m_listView->PostMessage(kPKRItemsChanged, 1, 0);
        } else {
            m_listView->SetSource(new PKRItemListSource(m_currentUrl.c_str()));
        }
    }
    if (m_header) {
        std::u16string name;
        const std::u16string rest = PathPart(m_currentUrl);
        if (m_currentUrl == u"nvrc:///") {
            name = u" ";
        } else if (!rest.empty()) {
            manager->GetProperty(&name, PKRPropertyId::Title, m_currentUrl.c_str());
        }
        m_header->SetTitle(name.c_str());
    }
    if (m_backButton) {
        m_backButton->EnableButton(m_history.CanGoBack());
    }
    if (m_forwardButton) {
        m_forwardButton->EnableButton(m_history.CanGoForward());
    }
    if (m_upButton) {
        const std::u16string parent = ParentOf(m_currentUrl);
        // Going up needs a parent that has a path of its own, so the step to a bare source root is
        // not offered. Kind 8 has no way up at all, and for kind 4 the way ends below "/".
        bool enable = !parent.empty() && !PathPart(parent).empty();
        const int kind = PKRGetSourceKind(m_currentUrl.c_str());
        if (kind == 8 || (kind == 4 && PathPart(parent) == u"/")) {
            enable = false;
        }
        m_upButton->EnableButton(enable);
    }
}

// Drops the source first, so that Refresh finds none shown and creates a new one instead of just
// announcing changed items. The manager is asked with true here, unlike in Navigate, and its
// answer does not matter, as Refresh runs either way.
void ContentsSelectionWnd::Reload() {
    if (m_listView) {
        m_listView->SetSource(nullptr);
    }
    if (m_header) {
        m_header->SetTitle(u" ");
    }
    if (!m_currentUrl.empty()) {
        if (m_status) {
            m_status->SetStatusText(m_currentUrl.c_str());
        }
        PKRContentsManager::GetInstance()->SetCurrentUrl(m_currentUrl.c_str(), true);
    }
    Refresh();
}

void ContentsSelectionWnd::ParentFolder() {
    const std::u16string parent = ParentOf(m_currentUrl);
    if (parent.empty()) {
        return;
    }
    SelectPaneOfUrl(parent);
    Navigate(parent.c_str(), true, false);
}

// Goes back or forward through the history. An entry chosen at the button gives the number of
// steps; without one, or with entry 0, it is a single step.
void ContentsSelectionWnd::Step(bool back) {
    PKRNavButton* button = back ? m_backButton.get() : m_forwardButton.get();
    if (back ? !m_history.CanGoBack() : !m_history.CanGoForward()) {
        return;
    }
    const int chosen = button ? button->GetSelectedEntry() : -1;
    const int steps = chosen > 0 ? chosen : 1;
    const char16_t* url = back ? m_history.Back(steps) : m_history.Forward(steps);
    if (url == nullptr) {
        return;
    }
    // The text belongs to the history, so it is copied before trees and navigation are set in
    // motion.
    const std::u16string target = url;
    SelectPaneOfUrl(target);
    // Not added to the history, since the step only moves within it. Forced, because a tree may
    // have made the url current already and Navigate would then skip the refresh of the buttons.
    Navigate(target.c_str(), false, true);
}

// Rebuilds the manager's list of chosen urls from nothing on each report, so urls that are no
// longer selected cannot stay behind. The buttons and the status text follow from the same two
// numbers.
void ContentsSelectionWnd::OnSelectionChanged(int selected, int total) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    manager->ClearSelectedUrls();
    PKRSelectionSummary summary;
    if (selected != 0 && m_listView) {
        PKRViewItemArray items;
        m_listView->GetSelected(items);
        for (size_t i = 0; i < items.GetCount(); ++i) {
            PKRViewItem* item = items.At(i);
            const PKRPropertySet* properties = item->GetProperties();
            // Locked items and items without a url are not handed to the manager. The size sum
            // below still includes the locked ones, and the count in the summary is the full
            // selection.
            if (properties && !properties->GetBool(PKRPropertyId::Locked) && item->GetContentsUrl()) {
                manager->AddSelectedUrl(item->GetContentsUrl());
            }
            if (properties) {
                summary.bytes += properties->GetInt64(PKRPropertyId::SizeBytes);
            }
        }
    }
    summary.count = selected;
    if (selected == 0) {
        SelectPendingFile(); // the list changed: the typed file may be listed now
        PKRViewItemArray chosen;
        if (m_listView) {
            m_listView->GetSelected(chosen);
        }
        // Selecting the waiting file leads to a nested call of this method with the new selection.
        // Going on here with the old count of 0 would disable OK again and clear the summary that
        // call has just set.
        if (chosen.GetCount() != 0) {
            return; // reported again by that choice
        }
    }
    if (m_okButton) {
        m_okButton->EnableButton(selected != 0);
    }
    if (m_status) {
        m_status->SetSelectionSummary(summary);
    }
    PKRItemListSource* shown = ShownSource();
    const bool loading =
        shown && shown->GetList().GetUrl() == m_currentUrl && (m_lastStatus == 4 || m_lastStatus == 5);
    if (!loading) {
        // Offered when there are items and not all are selected: 5 of 20 enables it, 20 of 20 or
        // an empty list disables it. While the shown list is still loading the button is left
        // alone.
        EnableSelectAll(total != 0 && total != selected);
    }
}

// Does not close anything itself: it posts IDOK to the parent. The chosen urls already lie with
// the manager, put there by OnSelectionChanged. If all selected items are locked, or nothing is
// selected, no message is sent.
void ContentsSelectionWnd::Accept() {
    if (!m_listView) {
        return;
    }
    // Items locked by a password stay out of the choice (the picker has no password dialog).
    PKRViewItemArray items;
    m_listView->GetSelected(items);
    int plain = 0;
    for (size_t i = 0; i < items.GetCount(); ++i) {
        const PKRPropertySet* properties = items.At(i)->GetProperties();
        if (!(properties && properties->GetBool(PKRPropertyId::Locked))) {
            ++plain;
        }
    }
    if (plain > 0 && GetParent()) {
        GetParent()->PostMessage(WM_COMMAND, IDOK, 0);
    }
}

// Acts on exactly one selected item. A folder is entered; any other item is accepted as the
// choice.
void ContentsSelectionWnd::Open() {
    if (!m_listView) {
        return;
    }
    PKRViewItemArray items;
    m_listView->GetSelected(items);
    if (items.GetCount() != 1) {
        return;
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const char16_t* url = items.At(0)->GetContentsUrl();
    std::u16string classCode;
    if (url && manager->GetProperty(&classCode, PKRPropertyId::ClassCode, url) && IsFolderClass(classCode)) {
        // Copied because the text belongs to the list's item, and the navigation replaces the
        // list's source.
        const std::u16string folder = url;
        SelectPaneOfUrl(folder);
        Navigate(folder.c_str(), true, false);
        return;
    }
    // Brings the manager's chosen urls up to date before Accept, which sends the parent to read
    // them.
    OnSelectionChanged(static_cast<int>(items.GetCount()), m_listView->GetCount());
    Accept();
}

// Tells the filter set which entry counts and asks the manager for the same url again. Navigate
// would be no use here, as it drops a request for the current url.
void ContentsSelectionWnd::OnFilterChanged() {
    if (!m_filterCombo) {
        return;
    }
    const int chosen = m_filterCombo->GetCurSel();
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    if (chosen < 0 || !manager->GetFilterSet()) {
        return;
    }
    manager->GetFilterSet()->SelectEntry(static_cast<int>(m_filterCombo->GetItemData(chosen)));
    if (manager->SetCurrentUrl(m_currentUrl.c_str(), false)) {
        Refresh();
    }
}

// Choosing the property already in use turns the direction round, as a second click on a column
// does; a new property keeps the direction.
void ContentsSelectionWnd::SortBy(int32_t property) {
    if (!m_listView) {
        return;
    }
    if (m_listView->GetSortProperty() == property) {
        m_listView->SetDescending(!m_listView->GetDescending(), true);
        return;
    }
    UIColumnModel* columns = m_listView->GetViewState();
    // Stays 0 when no column shows the property, which can happen as the columns come from saved
    // settings. The list is still sorted by the property itself.
    int index = 0;
    for (size_t i = 0; i < columns->GetColumnCount(); ++i) {
        if (static_cast<int32_t>(columns->GetColumn(i).id) == property) {
            index = static_cast<int>(i);
            break;
        }
    }
    columns->SetSortColumn(index);
    m_listView->SetSortProperty(property, true);
}

// Handles the buttons, the file-type box and the menu commands, then passes the message to the
// base class in any case.
BOOL ContentsSelectionWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const HWND from = HWND(static_cast<uint32_t>(lParam));
    auto is = [&](const std::unique_ptr<PKRFlatButton>& button) {
        return button && from && button->GetSafeHwnd() == from;
    };
    auto isNav = [&](const std::unique_ptr<PKRNavButton>& button) {
        return button && from && button->GetSafeHwnd() == from;
    };
    // The buttons were all created with id 0, so they are told apart by the window handle in
    // lParam. The failure handling in HandleNotification uses this too: it posts a command with
    // the back button's handle to go back.
    if (id == 0 && from) {
        if (isNav(m_backButton)) {
            Step(true);
        } else if (isNav(m_forwardButton)) {
            Step(false);
        } else if (isNav(m_upButton)) {
            ParentFolder();
        } else if (is(m_selectAllButton)) {
            if (m_listView) {
                m_listView->SelectAll();
            }
        } else if (is(m_okButton)) {
            Accept();
        } else if (is(m_cancelButton)) {
            if (GetParent()) {
                GetParent()->PostMessage(WM_COMMAND, IDCANCEL, 0);
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                if (is(m_viewButtons[i])) {
                    SetViewMode(static_cast<int>(kViewModes[i]));
                }
            }
        }
    } else if (id == kFilterId && HIWORD(wParam) == 1) {
        OnFilterChanged();
    } else {
        switch (id) {
        case 10028:
        case 10029:
            if (m_listView) {
                m_listView->SetDescending(id == 10029, true);
            }
            break;
        case 32822:
            SetViewMode(0);
            break;
        case 32823:
            SetViewMode(3);
            break;
        case 32824:
            SetViewMode(5);
            break;
        case 32825:
            SetViewMode(4);
            break;
        case 32831:
            if (m_listView) {
                PKRViewItemArray items;
                m_listView->GetSelected(items);
                if (items.GetCount() > 0) {
                    UIPropertyDlg dialog(&items, this);
                    dialog.DoModal();
                }
            }
            break;
        case 32832:
            SortBy(PKRPropertyId::Title);
            break;
        case 32833:
            SortBy(PKRPropertyId::SizeBytes);
            break;
        case 32834:
            SortBy(PKRPropertyId::TypeText);
            break;
        case 32835:
            SortBy(PKRPropertyId::CreationTime);
            break;
        case 32836:
            SortBy(PKRPropertyId::ContentsUrl);
            break;
        case 32848:
            Reload();
            break;
        case 32851:
            Accept();
            break;
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

UISourceTreeCtrl* ContentsSelectionWnd::TreeOfUrl(const std::u16string& url) const {
    if (StartsWith(url, u"qs://")) {
        return m_serverTree.get();
    }
    if (StartsWith(url, u"dcf:///")) {
        return m_cameraTree.get();
    }
    if (StartsWith(url, u"hb:///") || StartsWith(url, u"mcertv:///") || StartsWith(url, u"nvrc:///")) {
        return m_videoTree.get();
    }
    return nullptr;
}

// Passes a record on to the tree that shows its source. For an ended request only the explorer and
// camera trees are told, with an empty list of children, and the others are left alone.
void ContentsSelectionWnd::UpdateTrees(const PKRNotification& record) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::list<std::u16string> children;
    const bool underExplorer = StartsWith(record.url, u"expl:///");
    if (record.code == PKRNotifyRequestEnded) {
        if (underExplorer && m_explorerTree) {
            m_explorerTree->OnContentsChanged(children, record.url.c_str(), record);
        } else if (StartsWith(record.url, u"dcf:///") && m_cameraTree) {
            m_cameraTree->OnContentsChanged(children, record.url.c_str(), record);
        }
        return;
    }
    // With the parameters 401 and 402 the children are not asked for, and the tree gets an empty
    // list. It has to go by the record then and must not read the list as "no children".
    if (record.param != 401 && record.param != 402) {
        manager->GetChildren(&children, record.url.c_str(), false);
    }
    if (underExplorer && m_explorerTree) {
        m_explorerTree->OnContentsChanged(children, record.url.c_str(), record);
    } else if (UISourceTreeCtrl* tree = TreeOfUrl(record.url)) {
        tree->OnContentsChanged(children, record.url.c_str(), record);
    }
}

// Runs on the window's thread, once per queued record. Cases that leave the switch with break go
// on to the trees and, for the current url, to Refresh; cases that return have done all that is
// needed. m_lastStatus is 4 or 5 while the current url is loading and 6 or 7 once it has ended.
void ContentsSelectionWnd::HandleNotification(const PKRNotification& record) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const bool current = record.url == m_currentUrl;
    auto dropLoaded = [&] { m_loadedUrls.remove(record.url); };
    switch (record.code) {
    case PKRNotifyItemsChanged:
        break;
    case PKRNotifyItemsRemoved:
        if (m_status) {
            m_status->RemoveStatusText(record.url.c_str());
        }
        for (const std::u16string& gone : record.urls) {
            // Removed places leave the history, so back and forward cannot lead to them. If the
            // current folder itself is gone, list and header are emptied.
            m_history.RemoveContaining(gone.c_str());
            if (gone == m_currentUrl) {
                if (m_listView) {
                    m_listView->SetSource(nullptr);
                }
                if (m_header) {
                    m_header->SetTitle(u" ");
                }
            }
        }
        break;
    case PKRNotifyReadAgain:
        if (record.param == 100) {
            std::list<std::u16string> children;
            manager->GetChildren(&children, record.url.c_str(), false);
            // Remembers that this url is being read again. As long as it is in m_loadedUrls, the
            // children found for it do not touch the list; the end of the request or listing takes
            // it out.
            m_loadedUrls.push_back(record.url);
            return;
        }
        break;
    case PKRNotifyListingStarted:
        if (current) {
            m_lastStatus = 4;
            StartWait();
            EnableSelectAll(false);
        }
        return;
    case PKRNotifyChildrenFound:
        if (current) {
            m_lastStatus = 5;
            if (std::find(m_loadedUrls.begin(), m_loadedUrls.end(), record.url) == m_loadedUrls.end()) {
                PKRItemListSource* shown = ShownSource();
                // The same choice as in Refresh: announce changed items if the right source is
                // shown, otherwise set a new one. This keeps a growing folder from being started
                // over with each batch of children.
                if (m_listView && shown && shown->GetList().GetUrl() == m_currentUrl) {
                    m_listView->PostMessage(kPKRItemsChanged, 1, 0);
                } else if (m_listView) {
                    m_listView->SetSource(new PKRItemListSource(m_currentUrl.c_str()));
                }
            }
            if (m_status) {
                m_status->SetStatusText(m_currentUrl.c_str());
            }
            StartWait();
        }
        return;
    case PKRNotifyRequestEnded:
        if (current) {
            m_lastStatus = 6;
            EndWait();
            EnableSelectAll(true);
        }
        // Parameter 101 leads away from the url of the record: back if the history allows it,
        // otherwise to the parent. The flag keeps a nested record of the same kind from starting a
        // second move while this one is under way.
        if (record.param == 101 && !m_handlingFailure) {
            EndWait();
            m_handlingFailure = true;
            if (m_history.CanGoBack() && m_backButton) {
                // Posted, so the step back runs as a normal press of the button after this record
                // has been handled completely.
                PostMessage(WM_COMMAND, 0, static_cast<LPARAM>(m_backButton->GetSafeHwnd().Value()));
            } else {
                const std::u16string parent = ParentOf(record.url);
                if (!parent.empty()) {
                    Navigate(parent.c_str(), true, false);
                    if (m_explorerTree) {
                        m_explorerTree->NavigateTo(parent.c_str(), false);
                    }
                }
            }
            m_handlingFailure = false;
        }
        dropLoaded();
        if (m_status) {
            m_status->RemoveStatusText(record.url.c_str());
        }
        break;
    case PKRNotifyListingEnded:
        if (current) {
            m_lastStatus = 7;
            EndWait();
            EnableSelectAll(m_listView && m_listView->GetCount() > 0);
            // The rows may be complete now, so a typed file can be selected. If its row is not
            // there yet it goes on waiting, and OnSelectionChanged tries again.
            SelectPendingFile();
        }
        dropLoaded();
        break;
    default:
        return;
    }
    if (record.url.empty()) {
        return;
    }
    UpdateTrees(record);
    // Parameter 401 takes the url out of the history. If the current url contains it, so that the
    // user is in that folder or below it, the window moves to its parent.
    if (record.param == 401) {
        m_history.RemoveContaining(record.url.c_str());
        if (Contains(m_currentUrl, record.url.c_str())) {
            const std::u16string parent = ParentOf(record.url);
            if (!parent.empty()) {
                Navigate(parent.c_str(), true, false);
            }
        }
    } else if (record.url == m_currentUrl) {
        Refresh();
    }
}

// Shows the native path for explorer and file urls and empties the field for other sources, which
// have no such path.
void ContentsSelectionWnd::ShowPathOf(const std::u16string& url) {
    if (!m_pathField || !m_pathField->GetSafeHwnd()) {
        return;
    }
    std::u16string path;
    if (StartsWith(url, u"expl:///") || StartsWith(url, u"file://")) {
        PKRContentsManager::GetInstance()->ExplorerUrlToPath(&path, url.c_str());
    }
    std::u16string shown = path.empty() ? std::u16string() : PKRShownPath(path);
    // Below the home folder as the field takes it back: "~/Videos".
    const std::u16string home = Os::Utf8ToUtf16(PKRHomeFolder());
    // The character after the home folder has to be a slash or the end. With the home folder
    // "/home/u", the path "/home/u/Music" is shortened, while "/home/u2" stays whole. A home
    // folder of "/" is left out, as it would match all paths.
    if (!home.empty() && home != u"/" && shown.compare(0, home.size(), home) == 0 &&
        (shown.size() == home.size() || shown[home.size()] == u'/')) {
        shown = u"~" + shown.substr(home.size());
    }
    m_pathField->SetWindowText(shown.c_str());
}

void ContentsSelectionWnd::ShowPathMessage(UINT textId, const std::u16string& path) {
    std::u16string text = ResourceText(textId);
    // Replaces the first "%s" by plain insertion and not by a format call, so percent signs in the
    // path do no harm. A text without the mark is shown as it is.
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) {
        text.replace(at, 2, path);
    }
    UIMessageDlg box(text.c_str(), 0, 0);
    const char16_t* caption = PKRContentsManager::GetInstance()->GetSubWindowText();
    box.SetTitle(caption ? caption : u"");
    box.DoModal();
    // After the dialog the whole text is selected in the field, so the user can correct it or type
    // over it at once.
    if (m_pathField && m_pathField->GetSafeHwnd()) {
        m_pathField->SetFocus();
        m_pathField->SetSel(0, -1);
    }
}

// Opens the folder typed into the path field, or the folder of a typed file, and then has the file
// selected. False means that a message was shown and the current folder has not changed. Message
// 10056 is for a text that cannot be resolved, 10055 for a path that cannot be opened.
bool ContentsSelectionWnd::GoToTypedPath(const std::u16string& typed) {
    std::string posix;
    if (!PKRResolveTypedPath(typed, PKRHomeFolder(), posix)) {
        ShowPathMessage(10056, typed);
        return false;
    }
    struct stat info {};
    // stat follows symbolic links, so a link counts as what it points to. Only folders and regular
    // files are accepted; a device or a socket gets the same message as a missing path.
    const bool exists = ::stat(posix.c_str(), &info) == 0;
    const bool folder = exists && S_ISDIR(info.st_mode);
    if (!exists || (!folder && !S_ISREG(info.st_mode))) {
        ShowPathMessage(10055, Os::Utf8ToUtf16(posix));
        return false;
    }
    // For "/home/u/a.txt" the last slash is at 7, which leaves "/home/u". For "/a.txt" it is at 0,
    // and the minimum of 1 keeps the root "/" instead of an empty path.
    const std::string folderPath =
        folder ? posix : posix.substr(0, std::max<size_t>(posix.find_last_of('/'), 1));
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::u16string url;
    if (!manager->PathToExplorerUrl(&url, PKRFromNativePath(Os::Utf8ToUtf16(folderPath)).c_str()) ||
        url.empty() || !manager->Exists(url.c_str())) {
        ShowPathMessage(10055, Os::Utf8ToUtf16(posix));
        return false;
    }
    // The current url of a folder ends in a slash. Without it the comparison with m_currentUrl
    // below would miss the folder already shown, and the file name could not simply be appended.
    if (url.back() != u'/') {
        url += u'/';
    }
    m_pendingFileUrl.clear();
    if (!folder) {
        m_pendingFileUrl = url + Os::Utf8ToUtf16(posix.substr(posix.find_last_of('/') + 1));
    }
    // Found out before Navigate changes m_currentUrl. If the folder is already shown, Navigate
    // returns at once and no end of a listing will follow, so the file has to be selected here
    // directly.
    const bool shown = url == m_currentUrl;
    SelectPaneOfUrl(url);
    Navigate(url.c_str(), true, false);
    // Needed when Navigate has dropped the request: the field would otherwise keep the typed text,
    // while it should show the path of the folder.
    ShowPathOf(url);
    if (shown) {
        SelectPendingFile();
    }
    if (m_pathField && m_pathField->GetSafeHwnd()) {
        m_pathField->SetFocus(); // the keys stay where the user typed (the tree took them to show the folder)
    }
    return true;
}

// Tried after a listing has ended, after a report of an empty selection and after a path was
// typed. It acts only while the file's parent is the current url, so calls at other times do no
// harm.
void ContentsSelectionWnd::SelectPendingFile() {
    if (m_pendingFileUrl.empty() || !m_listView || ParentOf(m_pendingFileUrl) != m_currentUrl) {
        return;
    }
    // Taken first: choosing the row reports the selection, which comes back here. A file not shown
    // yet (its rows come after the listing's end) is chosen when its row comes; going to another
    // folder forgets it.
    const std::u16string wanted = std::move(m_pendingFileUrl);
    m_pendingFileUrl.clear();
    if (!m_listView->SelectOnlyUrl(wanted)) {
        m_pendingFileUrl = wanted;
    }
}

// Both timers are used as one-shot limits for a search that began when their root was opened.
void ContentsSelectionWnd::OnTimerFired(UINT_PTR id) {
    if (id == kServerTimer) {
        // Stopped before the dialog opens: its message loop delivers timer messages too, and a
        // timer still running could open a second dialog on top.
        KillTimer(kServerTimer);
        if (m_serverTree && m_serverTree->CountNodes() < 2) {
            const char16_t* caption = PKRContentsManager::GetInstance()->GetSubWindowText();
            UIMessageDlg box(10043, 0, 0);
            box.SetTitle(caption ? caption : u"");
            box.DoModal();
            if (m_currentUrl == u"qs://") {
                EndWait();
            }
            if (m_status) {
                m_status->RemoveStatusText(u"qs://");
            }
        } else {
            m_serverSearchDone = true;
        }
    } else if (id == kRecorderTimer) {
        KillTimer(kRecorderTimer);
        if (m_videoTree && m_videoTree->CountNodesUnderFirstMatch() > 0) {
            m_videoSeen = true;
        }
    }
}

// m_busy makes repeated calls count once. BeginWaitCursor and EndWaitCursor nest in MFC, so two
// starts with one end would leave the wait cursor on. WM_SETCURSOR reads the same flag.
void ContentsSelectionWnd::StartWait() {
    if (!m_busy) {
        m_busy = true;
        if (CWinApp* app = AfxGetApp()) {
            app->BeginWaitCursor();
        }
    }
}

void ContentsSelectionWnd::EndWait() {
    if (m_busy) {
        m_busy = false;
        if (CWinApp* app = AfxGetApp()) {
            app->EndWaitCursor();
        }
    }
}

// The button does not exist with single selection, so callers can use this without knowing the
// selection mode.
void ContentsSelectionWnd::EnableSelectAll(bool enable) {
    if (m_selectAllButton) {
        m_selectAllButton->EnableButton(enable);
    }
}

} // namespace Velmora
