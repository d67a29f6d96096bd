#include "controls/UICategoryList.h"

#include "controls/CScrollWnd.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRControlSupport.h"
#include "controls/PKRMonitors.h"
#include "controls/PKRUIFonts.h"
#include "sources/PKRText.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

void CategoryFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

COLORREF CategoryColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

// The three sides (left, top, right) of `rect` in `colour`, one pixel wide.
void CategorySides(HDC dc, const RECT& rect, COLORREF colour) {
    CategoryFill(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    CategoryFill(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, colour);
    CategoryFill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

int CategoryStep(int current, int target) {
    const int distance = target - current;
    if (distance == 0) {
        return 0;
    }
    if (distance >= 2 || distance <= -2) {
        return distance / 2;
    }
    return distance > 0 ? 1 : -1;
}

} // namespace

// ---- PKRStateIcon ----

PKRStateIcon::PKRStateIcon(UINT id) {
    HICON icon = id ? LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)) : HICON();
    if (!icon) {
        return;
    }
    ICONINFO info{};
    int width = 16;
    int height = 16;
    if (GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        if (info.hbmColor && GetObjectW(HGDIOBJ(info.hbmColor), sizeof bitmap, &bitmap)) {
            width = bitmap.bmWidth;
            height = bitmap.bmHeight;
        }
        DeleteObject(HGDIOBJ(info.hbmColor));
        DeleteObject(HGDIOBJ(info.hbmMask));
    }
    const char16_t* grounds[2] = {u"CR_TAB_NORMAL", u"CR_TREE_BACK"};
    for (int state = 0; state < 2; ++state) {
        auto image = std::make_unique<TImage>();
        if (!image->Create(width, height, 24)) {
            continue;
        }
        if (HDC dc = image->GetDC()) {
            CategoryFill(dc, RECT{0, 0, width, height}, CategoryColour(grounds[state]));
            DrawIconEx(dc, 0, 0, icon, width, height, 0, HBRUSH(), DI_NORMAL);
        }
        m_images[state] = std::move(image);
    }
    DestroyIcon(icon);
}

PKRStateIcon::~PKRStateIcon() = default;

const TImage* PKRStateIcon::GetImage(int state) const {
    return m_images[state == kSelected ? 1 : 0].get();
}

// ---- UICategoryEntry ----

UICategoryEntry::UICategoryEntry(const char16_t* text, const char16_t* name, UINT icon)
    : m_text(text ? text : u""), m_name(name ? name : u""), m_icon(std::make_unique<PKRStateIcon>(icon)) {}

UICategoryEntry::~UICategoryEntry() = default;

bool UICategoryEntry::Animate() {
    const RECT before = m_rect;
    m_rect.left += CategoryStep(m_rect.left, m_target.left);
    m_rect.top += CategoryStep(m_rect.top, m_target.top);
    m_rect.right += CategoryStep(m_rect.right, m_target.right);
    m_rect.bottom += CategoryStep(m_rect.bottom, m_target.bottom);
    return !EqualRect(&before, &m_rect);
}

UICategoryEntry* UICategoryEntry::HitTest(POINT point) {
    return PtInRect(&m_rect, point) ? this : nullptr;
}

void UICategoryEntry::Paint(TImage* image) {
    HDC dc = image ? image->GetDC() : HDC();
    if (!dc || IsRectEmpty(&m_rect)) {
        return;
    }
    RECT face{m_rect.left + 2, m_rect.top + 2, m_rect.right - 2,
              m_selected ? m_rect.bottom : m_rect.bottom - 2};
    CategoryFill(dc, face, CategoryColour(m_selected ? u"CR_TREE_BACK" : u"CR_TAB_NORMAL"));
    int textLeft = face.left + 10;
    const TImage* icon =
        m_icon ? m_icon->GetImage(m_selected ? PKRStateIcon::kSelected : PKRStateIcon::kNormal) : nullptr;
    if (icon) {
        const int margin = ((m_rect.bottom - m_rect.top) - icon->GetHeight()) / 2;
        TImage copy(*icon);
        if (HDC source = copy.GetDC()) {
            BitBlt(dc, m_rect.left + margin, m_rect.top + margin, copy.GetWidth(), copy.GetHeight(), source,
                   0, 0, SRCCOPY);
        }
        textLeft = m_rect.left + margin + icon->GetWidth() + 10;
    }
    if (m_selected || m_rect.right - m_rect.left >= m_naturalWidth) {
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, CategoryColour(u"CR_BASIC_BLACK"));
        RECT text{textLeft, face.top, face.right, face.bottom};
        DrawTextW(dc, m_text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, font);
    }
    if (m_selected) {
        CategorySides(dc, RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom},
                      CategoryColour(u"CR_TAB_SELECT_EDGE_COLOR2"));
        CategorySides(dc, RECT{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom - 1},
                      CategoryColour(u"CR_TAB_SELECT_EDGE_COLOR"));
    } else {
        CategorySides(dc, RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1},
                      CategoryColour(u"CR_TAB_FRAME_COLOR"));
    }
}

// ---- UICategoryList ----

UICategoryList::UICategoryList() = default;

UICategoryList::~UICategoryList() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL UICategoryList::Create(const RECT& rect, int height, CWnd* parent, UINT id) {
    m_height = height;
    if (height == 0) {
        return FALSE;
    }
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int UICategoryList::AddCategory(UINT stringId, const char16_t* name, UINT icon) {
    CString text;
    text.LoadString(stringId);
    m_entries.push_back(std::make_unique<UICategoryEntry>(text.GetString(), name, icon));
    return 1;
}

int UICategoryList::RemoveCategory(const char16_t* name) {
    const std::u16string wanted = name ? name : u"";
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (PKREqualNoCase((*it)->m_name, wanted)) {
            if (m_current == it->get()) {
                m_current = nullptr;
            }
            m_entries.erase(it);
            break;
        }
    }
    return 1;
}

bool UICategoryList::SelectByName(const char16_t* name) {
    const std::u16string wanted = name ? name : u"";
    bool found = false;
    for (auto& entry : m_entries) {
        const bool match = !found && PKREqualNoCase(entry->m_name, wanted);
        entry->m_selected = match ? 1 : 0;
        if (match) {
            m_current = entry.get();
            found = true;
        }
    }
    Layout();
    CWnd::Invalidate(FALSE);
    return found;
}

void UICategoryList::NotifySelection() {
    Layout();
    CWnd::Invalidate(FALSE);
    if (m_current && GetParent()) {
        GetParent()->SendMessage(kSelectionMessage, reinterpret_cast<WPARAM>(m_current->m_name.c_str()), 0);
    }
}

bool UICategoryList::GetCurrentName(char16_t* buffer, int length) const {
    if (!m_current || !buffer || static_cast<int>(m_current->m_name.size()) >= length) {
        return false;
    }
    std::copy(m_current->m_name.begin(), m_current->m_name.end(), buffer);
    buffer[m_current->m_name.size()] = 0;
    return true;
}

void UICategoryList::Measure(UICategoryEntry& entry) {
    if (entry.m_naturalWidth != 0 || !GetSafeHwnd()) {
        return;
    }
    HDC dc = ::Velmora::GetDC(GetSafeHwnd());
    HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, entry.m_text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, font);
    ::Velmora::ReleaseDC(GetSafeHwnd(), dc);
    entry.m_naturalWidth = (measured.right - measured.left) + 50;
    entry.m_naturalHeight = measured.bottom - measured.top;
}

void UICategoryList::Layout() {
    if (!GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    const int available = client.right - 8;
    int sum = 0;
    int selectedSum = 0;
    int unselected = 0;
    for (auto& entry : m_entries) {
        Measure(*entry);
        sum += entry->m_naturalWidth;
        if (entry->m_selected) {
            selectedSum += entry->m_naturalWidth;
        } else {
            ++unselected;
        }
    }
    const int count = static_cast<int>(m_entries.size());
    int x = 4;
    for (auto& entry : m_entries) {
        int width = 0;
        if (sum - 8 < available) {
            width = entry->m_naturalWidth;
        } else if (selectedSum < available) {
            width = entry->m_selected ? entry->m_naturalWidth
                                      : (unselected > 0 ? (available - selectedSum) / unselected : 0);
        } else {
            width = count > 0 ? available / count : 0;
        }
        entry->m_target = RECT{x, 0, x + width, client.bottom};
        x += width;
    }
    m_layoutChanged = 1;
    if (m_tip.GetSafeHwnd()) {
        m_tip.DelTool(this, 1);
        m_tip.AddTool(this, LPSTR_TEXTCALLBACKW, &client, 1);
    }
}

TImage* UICategoryList::Image(int width) {
    if (!m_image || m_image->GetWidth() < width || m_image->GetHeight() < std::max(1, m_height)) {
        SIZE monitor{};
        int wanted = std::max(width, m_image ? m_image->GetWidth() : 0);
        if (!m_image && PKRGetLargestMonitorSize(&monitor)) {
            wanted = std::max(wanted, static_cast<int>(monitor.cx));
        }
        auto image = std::make_unique<TImage>();
        if (image->Create(std::max(1, wanted), std::max(1, m_height), 24)) {
            m_image = std::move(image);
        }
    }
    return m_image.get();
}

void UICategoryList::OnTick() {
    bool moved = false;
    for (auto& entry : m_entries) {
        moved = entry->Animate() || moved;
    }
    if (!moved && !m_layoutChanged) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    TImage* image = Image(client.right);
    HDC dc = image ? image->GetDC() : HDC();
    if (!dc) {
        return;
    }
    // Drawing stays inside the picture, however wide the strip.
    SelectClipRgn(dc, HRGN());
    const RECT inside{0, 0, std::min(static_cast<int>(client.right), image->GetWidth()),
                      std::min(static_cast<int>(client.bottom), image->GetHeight())};
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    CategoryFill(dc, inside, CategoryColour(u"CR_DIALOG_BASE"));
    for (auto& entry : m_entries) {
        entry->Paint(image);
    }
    CategoryFill(dc, RECT{0, inside.bottom - 2, inside.right, inside.bottom - 1},
                 CategoryColour(u"CR_TAB_SELECT_EDGE_COLOR"));
    CategoryFill(dc, RECT{0, inside.bottom - 1, inside.right, inside.bottom},
                 CategoryColour(u"CR_TAB_SELECT_EDGE_COLOR2"));
    CWnd::Invalidate(FALSE);
    m_layoutChanged = 0;
}

UICategoryEntry* UICategoryList::EntryAt(POINT point) {
    for (auto& entry : m_entries) {
        if (UICategoryEntry* hit = entry->HitTest(point)) {
            return hit;
        }
    }
    return nullptr;
}

BOOL UICategoryList::PreTranslateMessage(MSG* message) {
    PKRRelayMouseToTip(m_tip, message, GetSafeHwnd(), m_tipRect, POINT{});
    return CWnd::PreTranslateMessage(message);
}

LRESULT UICategoryList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        Image(0);
        m_timer = SetTimer(kTimer, kPeriod);
        if (m_toolTips && m_tip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
            m_tip.ModifyStyleEx(0, WS_EX_TOOLWINDOW);
            m_tip.SendMessage(
                WM_SETFONT, static_cast<WPARAM>(HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()).Value()));
            RECT client{};
            GetClientRect(&client);
            m_tip.AddTool(this, LPSTR_TEXTCALLBACKW, &client, 1);
            m_tip.SetDelayTime(TTDT_INITIAL, 100);
        }
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        Layout();
        return result;
    }
    case WM_TIMER:
        if (wParam == kTimer) {
            OnTick();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        if (m_image) {
            if (HDC source = m_image->GetDC()) {
                BitBlt(dc, 0, 0, m_image->GetWidth(), m_image->GetHeight(), source, 0, 0, SRCCOPY);
            }
        }
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (UICategoryEntry* entry = EntryAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            m_current = entry;
        }
        return 0;
    case WM_LBUTTONUP: {
        UICategoryEntry* entry = EntryAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (entry && entry == m_current) {
            for (auto& each : m_entries) {
                each->m_selected = each.get() == entry ? 1 : 0;
            }
            if (GetParent()) {
                GetParent()->SendMessage(kSelectionMessage, reinterpret_cast<WPARAM>(entry->m_name.c_str()),
                                         0);
            }
            Layout();
        }
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && m_tip.GetSafeHwnd() && header->hwndFrom == m_tip.GetSafeHwnd() &&
            header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            UICategoryEntry* entry = EntryAt(cursor);
            m_tipText = entry ? entry->m_text : std::u16string();
            m_tipRect = entry ? entry->m_target : RECT{};
            info->lpszText = m_tipText.empty() ? nullptr : m_tipText.data();
            return 0;
        }
        break;
    }
    case WM_DESTROY:
        m_entries.clear();
        m_current = nullptr;
        if (m_timer) {
            KillTimer(kTimer);
            m_timer = 0;
        }
        m_image.reset();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- UISplitPane ----

UISplitPane::UISplitPane() = default;

UISplitPane::~UISplitPane() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL UISplitPane::Create(const RECT& rect, CWnd* parent, UINT id) {
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                        parent, id);
}

bool UISplitPane::SetMetrics(const int32_t* metrics, int position) {
    if (!metrics) {
        return false;
    }
    std::memcpy(m_metrics, metrics, sizeof m_metrics);
    if (m_metrics[1] > 0) {
        m_metrics[1] = 1;
    }
    m_position = m_defaultPosition >= 0 ? m_defaultPosition : position;
    return true;
}

void UISplitPane::SetDefaultPosition(int position) {
    m_defaultPosition = position;
    m_position = position;
}

int UISplitPane::AddPane(CWnd* window, UINT anchors, int pane, int left, int top, int right, int bottom,
                         bool framed, COLORREF colour) {
    UIPaneEntry entry;
    entry.window = window;
    entry.anchors = anchors;
    entry.pane = pane > 0 ? 1 : 0;
    entry.left = left;
    entry.top = top;
    entry.right = right;
    entry.bottom = bottom;
    entry.framed = framed ? 1 : 0;
    entry.colour = colour;
    m_entries.push_back(entry);
    return static_cast<int>(m_entries.size()) - 1;
}

int UISplitPane::RemovePane(CWnd* window) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [window](const UIPaneEntry& entry) { return entry.window == window; });
    if (found != m_entries.end()) {
        m_entries.erase(found);
    }
    return static_cast<int>(m_entries.size()) - 1;
}

bool UISplitPane::GetPaneRect(int index, RECT* rect) const {
    if (!rect || (index != 0 && index != 1) || !GetSafeHwnd()) {
        return false;
    }
    RECT client{};
    GetClientRect(&client);
    const int left = client.left + m_metrics[4];
    const int top = client.top + m_metrics[5];
    const int bottom = client.bottom - m_metrics[6];
    const int right = client.right - m_metrics[7];
    const int bar = m_metrics[8];
    if (m_metrics[1] < 0 || m_maximised >= 0) {
        *rect = RECT{left, top, right, bottom};
    } else if (m_metrics[1] > 0) {
        *rect = index == 0 ? RECT{left, top, client.left + m_position, bottom}
                           : RECT{client.left + m_position + bar, top, right, bottom};
    } else {
        *rect = index == 0 ? RECT{left, top, right, client.top + m_position}
                           : RECT{left, client.top + m_position + bar, right, bottom};
    }
    return true;
}

int UISplitPane::Clamp(int position) const {
    if (m_metrics[1] < 0 || m_maximised >= 0 || !GetSafeHwnd()) {
        return position;
    }
    RECT client{};
    GetClientRect(&client);
    const bool side = m_metrics[1] > 0;
    const int lowest = m_metrics[2] + (side ? m_metrics[4] : m_metrics[5]);
    const int extent = side ? client.right : client.bottom;
    const int highest = extent - m_metrics[8] - (side ? m_metrics[7] : m_metrics[6]) - m_metrics[3];
    const bool onePane = m_entries.empty() ||
                         std::all_of(m_entries.begin(), m_entries.end(), [this](const UIPaneEntry& entry) {
                             return entry.pane == m_entries.front().pane;
                         });
    if (onePane) {
        return highest;
    }
    return std::max(lowest, std::min(position, highest));
}

bool UISplitPane::MoveSplitter(int position) {
    const int clamped = Clamp(position);
    if (clamped == m_position) {
        return false;
    }
    m_position = clamped;
    return true;
}

RECT UISplitPane::SplitterRect() const {
    RECT client{};
    GetClientRect(&client);
    const int bar = m_metrics[8];
    return m_metrics[1] > 0 ? RECT{m_position, client.top, m_position + bar, client.bottom}
                            : RECT{client.left, m_position, client.right, m_position + bar};
}

bool UISplitPane::CanDrag() const {
    return m_metrics[1] >= 0 && m_metrics[10] == 0 && m_maximised < 0;
}

void UISplitPane::Relayout() {
    if (!GetSafeHwnd()) {
        return;
    }
    RECT panes[2]{};
    GetPaneRect(0, &panes[0]);
    GetPaneRect(1, &panes[1]);
    RECT self{};
    GetWindowRect(&self);
    CWnd* parent = GetParent();
    for (UIPaneEntry& entry : m_entries) {
        const RECT& pane = panes[entry.pane];
        RECT current = entry.rect;
        auto* scroll = entry.window ? dynamic_cast<CScrollWnd*>(entry.window) : nullptr;
        if (entry.window && entry.window->GetSafeHwnd()) {
            if (scroll) {
                scroll->GetOuterRect(&current);
            } else {
                entry.window->GetWindowRect(&current);
            }
            OffsetRect(&current, -self.left, -self.top);
        }
        const int width = current.right - current.left;
        const int height = current.bottom - current.top;
        RECT placed{};
        if (entry.anchors & kStretchRight) {
            placed.left = pane.left + entry.left;
            placed.right = pane.right - entry.right;
        } else if (entry.anchors & kAlignRight) {
            placed.right = pane.right - entry.right;
            placed.left = placed.right - width;
        } else if (entry.anchors & kCentreHorizontally) {
            placed.left = std::max(static_cast<int>(pane.left),
                                   static_cast<int>(pane.left + (pane.right - pane.left - width) / 2));
            placed.right = placed.left + width;
        } else {
            placed.left = pane.left + entry.left;
            placed.right = placed.left + width;
        }
        if (entry.anchors & kStretchDown) {
            placed.top = pane.top + entry.top;
            placed.bottom = pane.bottom - entry.bottom;
        } else if (entry.anchors & kAlignBottom) {
            placed.bottom = pane.bottom - entry.bottom;
            placed.top = placed.bottom - height;
        } else if (entry.anchors & kCentreVertically) {
            placed.top = std::max(static_cast<int>(pane.top),
                                  static_cast<int>(pane.top + (pane.bottom - pane.top - height) / 2));
            placed.bottom = placed.top + height;
        } else {
            placed.top = pane.top + entry.top;
            placed.bottom = placed.top + height;
        }
        if (entry.window && entry.window->GetSafeHwnd()) {
            RECT inParent = placed;
            OffsetRect(&inParent, self.left, self.top);
            if (parent) {
                parent->ScreenToClient(&inParent);
            }
            if (scroll) {
                // The bars lie beside the view: the view gets the outer rectangle less them.
                RECT outer{};
                scroll->GetOuterRect(&outer);
                RECT view{};
                scroll->GetWindowRect(&view);
                inParent.right -= (outer.right - outer.left) - (view.right - view.left);
                inParent.bottom -= (outer.bottom - outer.top) - (view.bottom - view.top);
            }
            entry.window->SetWindowPos(nullptr, inParent.left, inParent.top, inParent.right - inParent.left,
                                       inParent.bottom - inParent.top, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            entry.rect = placed;
        }
    }
    CWnd::Invalidate(FALSE);
    UpdateWindow();
}

void UISplitPane::Paint(HDC dc) {
    RECT self{};
    GetWindowRect(&self);
    for (const UIPaneEntry& entry : m_entries) {
        if (entry.window && entry.window->GetSafeHwnd() && entry.window->IsWindowVisible()) {
            RECT rect{};
            entry.window->GetWindowRect(&rect);
            OffsetRect(&rect, -self.left, -self.top);
            ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        }
    }
    // The ground first; the frames and the bar are drawn over it.
    RECT client{};
    GetClientRect(&client);
    CategoryFill(dc, client, CategoryColour(u"CR_BASIC_WHITE"));
    for (const UIPaneEntry& entry : m_entries) {
        if (!entry.framed || entry.pane == m_maximised) {
            continue;
        }
        RECT rect = entry.rect;
        if (entry.window && entry.window->GetSafeHwnd()) {
            entry.window->GetWindowRect(&rect);
            OffsetRect(&rect, -self.left, -self.top);
        }
        InflateRect(&rect, 1, 1);
        CategoryFill(dc, RECT{rect.left + 2, rect.top, rect.right - 2, rect.top + 1}, entry.colour);
        CategoryFill(dc, RECT{rect.left + 2, rect.bottom - 1, rect.right - 2, rect.bottom}, entry.colour);
        CategoryFill(dc, RECT{rect.left, rect.top + 2, rect.left + 1, rect.bottom - 1}, entry.colour);
        CategoryFill(dc, RECT{rect.right - 1, rect.top + 2, rect.right, rect.bottom - 1}, entry.colour);
        if (!entry.window) {
            for (const POINT corner :
                 {POINT{rect.left + 1, rect.top + 1}, POINT{rect.right - 2, rect.top + 1},
                  POINT{rect.left + 1, rect.bottom - 2}, POINT{rect.right - 2, rect.bottom - 2}}) {
                SetPixel(dc, corner.x, corner.y, entry.colour);
            }
        } else if (HDC own = ::Velmora::GetDC(entry.window->GetSafeHwnd())) {
            RECT inside{};
            entry.window->GetClientRect(&inside);
            for (const POINT corner : {POINT{0, 0}, POINT{inside.right - 1, 0}, POINT{0, inside.bottom - 1},
                                       POINT{inside.right - 1, inside.bottom - 1}}) {
                SetPixel(own, corner.x, corner.y, entry.colour);
            }
            ::Velmora::ReleaseDC(entry.window->GetSafeHwnd(), own);
        }
    }
    if (m_metrics[1] > 0 && m_maximised < 0) {
        const RECT bar = SplitterRect();
        const COLORREF frame = CategoryColour(u"CR_FRAME_BK");
        const int middle = (bar.top + bar.bottom) / 2;
        const int centre = (bar.left + bar.right) / 2;
        HBRUSH outer = CreateSolidBrush(frame);
        FrameRect(dc, &bar, outer);
        DeleteObject(HGDIOBJ(outer));
        RECT inner = bar;
        InflateRect(&inner, -1, -1);
        HBRUSH base = CreateSolidBrush(CategoryColour(u"CR_DIALOG_BASE"));
        FrameRect(dc, &inner, base);
        DeleteObject(HGDIOBJ(base));
        InflateRect(&inner, -1, -1);
        CategoryFill(dc, inner, CategoryColour(u"CR_TAB_NORMAL"));
        for (int dy : {-4, 0, 4}) {
            CategoryFill(dc, RECT{centre - 1, middle + dy - 1, centre + 1, middle + dy + 1}, frame);
        }
    }
}

LRESULT UISplitPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        Paint(dc);
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        m_position = Clamp(m_position);
        Relayout();
        return result;
    }
    case WM_LBUTTONDOWN: {
        const RECT bar = SplitterRect();
        if (CanDrag() && !m_dragging && PtInRect(&bar, point)) {
            m_dragging = 1;
            SetCapture();
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            if (MoveSplitter(m_metrics[1] > 0 ? point.x : point.y)) {
                Relayout();
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = 0;
            ReleaseCapture();
        }
        return 0;
    case WM_SETCURSOR: {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const RECT bar = SplitterRect();
        if (CanDrag() && (m_dragging || PtInRect(&bar, cursor))) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        if (GetCapture() == GetSafeHwnd()) {
            ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
