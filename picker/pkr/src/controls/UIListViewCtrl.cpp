#include "controls/UIListViewCtrl.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItem.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cwctype>

namespace Velmora {

IMPLEMENT_DYNAMIC(UIListViewCtrl, CWnd)

namespace {

constexpr uint32_t kFolderKind = 65537;
constexpr uint32_t kContainerBit = 0x10000;

bool ListViewIsFolder(const UIListCell* cell) {
    return cell->m_content && (cell->m_content->GetKind() & kContainerBit) != 0;
}

bool ListViewPathExists(const UIListCell* cell) {
    const std::u16string path = UIItemViewWnd::CellPath(cell);
    return !path.empty() && PKRPathExists(path.c_str());
}

void ListViewFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

} // namespace

// ---- UIListViewWnd ----

UIListViewWnd::UIListViewWnd(COLORREF background, UIColumnModel* columns, bool preselectAll, bool drag,
                             bool single)
    : UIItemViewWnd(background, SIZE{86, 86}, 8, 10, PKRColorScheme::GetInstance()->GetScrollBarThickness()),
      m_columnModel(columns), m_stepper(std::make_unique<PKRHalvingRectStepper>()), m_single(single),
      m_preselectAll(preselectAll), m_drag(drag) {
    for (int kind = 0; kind < static_cast<int>(m_renderers.size()); ++kind) {
        m_renderers[static_cast<size_t>(kind)] = PKRCreateItemRenderer(kind, columns);
    }
    m_builder = UIListGroupBuilder::Create(static_cast<uint32_t>(m_sortProperty));
    SetToolTips(true, true);
    SetNotifyOnScroll(true);
}

UIListViewWnd::~UIListViewWnd() {
    StopTicks();
    EndRubberBand();
    DeleteAllCells();
    delete m_source;
    m_source = nullptr;
}

PKRDiskCache* UIListViewWnd::GetDiskCache() {
    return m_cache ? m_cache : PKRDiskCache::GetInstance();
}

PKRItemRenderer* UIListViewWnd::GetRenderer(int mode) const {
    return m_renderers[static_cast<size_t>(PKRRendererKindForView(mode))].get();
}

void UIListViewWnd::ForgetCell(UIListCell* cell) {
    if (m_pressed == cell) {
        m_pressed = nullptr;
    }
    if (m_anchor == cell) {
        m_anchor = nullptr;
    }
}

void UIListViewWnd::DeleteAllCells() {
    for (UIListCell* cell : m_cells) {
        delete cell;
    }
    m_cells.clear();
    m_pressed = nullptr;
    m_anchor = nullptr;
}

void UIListViewWnd::SetSource(PKRViewSource* source) {
    if (m_source && m_source != source) {
        m_source->Stop();
    }
    DeleteAllCells();
    if (m_source != source) {
        delete m_source;
    }
    m_source = source;
    m_imageDirty = true;
    PKRDiskCache* cache = GetDiskCache();
    cache->CancelAll();
    if (m_source) {
        m_source->Attach(GetSafeHwnd(), cache);
    }
    Regroup();
    Layout();
}

void UIListViewWnd::GetSelectedFilePaths(std::vector<std::u16string>& paths) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected && !ListViewIsFolder(cell) && ListViewPathExists(cell)) {
            paths.push_back(cell->m_url);
        }
    }
}

void UIListViewWnd::GetAllFilePaths(std::vector<std::u16string>& paths) {
    for (UIListCell* cell : m_cells) {
        if (!ListViewIsFolder(cell) && ListViewPathExists(cell)) {
            paths.push_back(cell->m_url);
        }
    }
}

void UIListViewWnd::GetSelectedExisting(PKRViewItemArray& items) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected && cell->m_content && ListViewPathExists(cell)) {
            items.Add(cell->m_content);
        }
    }
}

void UIListViewWnd::GetSelectedFiles(PKRViewItemArray& items) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected && cell->m_content && !ListViewIsFolder(cell) && ListViewPathExists(cell)) {
            items.Add(cell->m_content);
        }
    }
}

void UIListViewWnd::GetSelected(PKRViewItemArray& items) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected && cell->m_content) {
            items.Add(cell->m_content);
        }
    }
}

void UIListViewWnd::GetAll(PKRViewItemArray& items) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_content) {
            items.Add(cell->m_content);
        }
    }
}

void UIListViewWnd::GetAllFiles(PKRViewItemArray& items) {
    for (UIListCell* cell : m_cells) {
        if (cell->m_content && !ListViewIsFolder(cell) && ListViewPathExists(cell)) {
            items.Add(cell->m_content);
        }
    }
}

void UIListViewWnd::Clear() {
    DeleteAllCells();
    Regroup();
    m_imageDirty = true;
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
}

int UIListViewWnd::GetSelectedCount() const {
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(),
                                          [](const UIListCell* cell) { return cell->m_selected; }));
}

void UIListViewWnd::NotifySelection(int selected) {
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr) {
        parent->SendMessage(kSelectionMessage, static_cast<WPARAM>(selected),
                            static_cast<LPARAM>(m_cells.size()));
    }
}

void UIListViewWnd::SelectAll() {
    for (UIListCell* cell : m_cells) {
        cell->SetSelected(true);
    }
    m_imageDirty = true;
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
    NotifySelection(static_cast<int>(m_cells.size()));
}

void UIListViewWnd::DeselectAll() {
    for (UIListCell* cell : m_cells) {
        cell->SetSelected(false);
    }
    m_imageDirty = true;
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
    NotifySelection(0);
}

bool UIListViewWnd::SelectOnlyUrl(const std::u16string& url) {
    const auto same = [&](const std::u16string& other) {
        return other.size() == url.size() &&
               std::equal(other.begin(), other.end(), url.begin(),
                          [](char16_t a, char16_t b) { return std::towupper(a) == std::towupper(b); });
    };
    const auto found = std::find_if(m_cells.begin(), m_cells.end(),
                                    [&](const UIListCell* cell) { return same(cell->m_url); });
    if (found == m_cells.end()) {
        return false;
    }
    for (UIListCell* cell : m_cells) {
        cell->SetSelected(cell == *found);
    }
    m_anchor = *found;
    m_imageDirty = true;
    if (GetSafeHwnd()) {
        ScrollToFirstSelected();
        CWnd::Invalidate(FALSE);
    }
    NotifySelection(1);
    return true;
}

void UIListViewWnd::Refresh(bool reload) {
    m_stepper = std::make_unique<PKRHalvingRectStepper>();
    UIItemViewWnd::Refresh(reload);
    if (reload) {
        for (UIListCell* cell : m_cells) {
            if (cell->m_content) {
                cell->m_content->ReleaseThumbnail();
            }
        }
    }
    Regroup();
    Layout();
}

int UIListViewWnd::SetViewMode(int mode) {
    const int old = m_viewMode;
    m_viewMode = mode;
    LoadTargetColours();
    PKRItemRenderer* renderer = GetRenderer(mode);
    for (UIListCell* cell : m_cells) {
        cell->SetRenderer(renderer);
    }
    if (mode != old) {
        if (mode == kGroups && m_source) {
            Sort();
        }
        Regroup();
        Layout();
    }
    m_imageDirty = true;
    return old;
}

UIListCellFactory* UIListViewWnd::SetItemProvider(UIListCellFactory* factory) {
    UIListCellFactory* old = m_factory.release();
    m_factory.reset(factory);
    return old;
}

void UIListViewWnd::SetOwnedHandler(UIPaneContextMenu* handler) {
    m_handler.reset(handler);
}

void UIListViewWnd::SetSortProperty(int32_t property) {
    m_sortProperty = property;
    m_builder = UIListGroupBuilder::Create(static_cast<uint32_t>(property));
}

void UIListViewWnd::SetMessageText(const char16_t* text) {
    m_messageText = text ? text : u"";
    m_imageDirty = true;
    if (GetSafeHwnd()) {
        CWnd::Invalidate(FALSE);
    }
}

void UIListViewWnd::Sort() {
    if (m_source && m_cells.size() > 1) {
        const bool grouping = m_viewMode == kGroups && m_builder;
        const int32_t property = grouping ? static_cast<int32_t>(m_builder->GetProperty()) : m_sortProperty;
        UIListCell** first = m_cells.data();
        UIListCell** last = m_cells.data() + (m_cells.size() - 1);
        if (m_descending) {
            m_source->SortDescending(last, first, m_sortMode, property, grouping);
        } else {
            m_source->SortAscending(first, last, m_sortMode, property, grouping);
        }
    }
    Regroup();
    Layout();
    m_thumbnailRequest = true;
    m_imageDirty = true;
}

void UIListViewWnd::Regroup() {
    m_groups.clear();
    m_groups.push_back(UIListGroup{0, static_cast<int>(m_cells.size()), {}, {}});
    if (m_viewMode == kGroups && m_builder) {
        m_builder->Build(m_cells, m_groups);
    }
}

int UIListViewWnd::MeasureColumn(int column) {
    if (!m_columnModel || column < 0 || static_cast<size_t>(column) >= m_columnModel->GetColumnCount()) {
        return 0;
    }
    int need = 0;
    for (UIListCell* cell : m_cells) {
        PKRItemRenderer* renderer = cell->GetRenderer() ? cell->GetRenderer() : GetRenderer(m_viewMode);
        need = std::max(need, renderer->GetColumnTextWidth(cell, column));
    }
    need = std::min(need, UIListViewCtrl::kMaximumFit);
    if (column == 0 && need > 0) {
        need += kReportRowHeight + 10;
    }
    return need;
}

SIZE UIListViewWnd::GetModeCellSize() {
    if (m_cells.empty()) {
        return m_cellSize;
    }
    const SIZE natural = m_cells.front()->GetNaturalSize();
    RECT window{};
    GetWindowRect(&window);
    const int available = (window.right - window.left) - m_leftMargin;
    switch (m_viewMode) {
    case kLargeThumbnails:
        return SIZE{natural.cx * 3 / 2, natural.cy * 3 / 2};
    case kHugeThumbnails:
        return SIZE{natural.cx * 3, natural.cy * 3};
    case kRows:
    case kTitleRows:
        return SIZE{available, natural.cy / 2};
    case kReport:
        return SIZE{available, kReportRowHeight};
    default:
        return natural;
    }
}

void UIListViewWnd::PlaceBeyondRightEdge(UIListCell* cell, size_t index) {
    RECT client{};
    GetClientRect(&client);
    const SIZE size = GetModeCellSize();
    // At least one column, however narrow the window.
    const int columns =
        size.cx > 0 ? std::max(1, (client.right - m_rightMargin) / static_cast<int>(size.cx)) : 1;
    const int row =
        static_cast<int>((index + 1 + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    const CPoint scroll = GetScrollPosition();
    const int top = (m_viewMode == kReport ? 0 : m_topMargin) + static_cast<int>(size.cy) * (row - 1);
    const int left = scroll.x + client.right;
    cell->Place(RECT{left, top, left + static_cast<int>(size.cx), top + static_cast<int>(size.cy)});
}

UIListCell* UIListViewWnd::AddItem(PKRViewItem* item) {
    if (!m_factory || !item) {
        return nullptr;
    }
    UIListCell* cell = m_factory->CreateCell(item);
    if (!cell) {
        return nullptr;
    }
    cell->Attach(GetSafeHwnd());
    cell->SetRenderer(GetRenderer(m_viewMode));
    cell->SetSelected(m_preselectAll);
    cell->MarkDirty();
    cell->SetBackColor(m_background);
    m_cells.push_back(cell);
    PlaceBeyondRightEdge(cell, m_cells.size() - 1);
    return cell;
}

bool UIListViewWnd::RemoveItem(PKRViewItem* item) {
    auto found = std::find_if(m_cells.begin(), m_cells.end(),
                              [item](const UIListCell* cell) { return cell->m_content == item; });
    if (found == m_cells.end()) {
        const char16_t* url = item->GetContentsUrl();
        found = std::find_if(m_cells.begin(), m_cells.end(), [url](const UIListCell* cell) {
            return url && PKREqualNoCase(cell->m_url, url);
        });
    }
    if (found == m_cells.end()) {
        return false;
    }
    ForgetCell(*found);
    delete *found;
    m_cells.erase(found);
    return true;
}

bool UIListViewWnd::AnimateCells() {
    bool moved = false;
    for (UIListCell* cell : m_cells) {
        moved = cell->Animate(m_stepper.get(), 0) || moved;
    }
    if (moved) {
        m_imageDirty = true;
        if (GetSafeHwnd()) {
            CWnd::Invalidate(FALSE);
        }
    }
    return moved;
}

void UIListViewWnd::OnItemAdded(PKRViewItem* item, PKRViewSource* source) {
    if (!item) {
        return;
    }
    if (source == m_source) {
        AddItem(item);
    }
    const int total = static_cast<int>(m_cells.size());
    NotifySelection(m_preselectAll ? total : 0);
    Regroup();
    Layout();
}

void UIListViewWnd::OnItemsChanged(WPARAM sort, LPARAM reload) {
    if (!m_source) {
        return;
    }
    if (reload != 1) {
        m_source->Reread();
    }
    bool folderSeen = false;
    PKRViewItemArray removed;
    m_source->TakeRemoved(removed);
    for (size_t i = 0; i < removed.GetCount(); ++i) {
        PKRViewItem* item = removed.At(i);
        folderSeen = folderSeen || item->GetKind() == kFolderKind;
        RemoveItem(item);
    }
    PKRViewItemArray added;
    m_source->TakeAdded(added);
    for (size_t i = 0; i < added.GetCount(); ++i) {
        PKRViewItem* item = added.At(i);
        folderSeen = folderSeen || item->GetKind() == kFolderKind;
        AddItem(item);
    }
    if (sort != 0) {
        Sort();
    } else {
        Regroup();
    }
    if (sort > 1) {
        for (size_t i = 0; i < m_cells.size(); ++i) {
            PlaceBeyondRightEdge(m_cells[i], i);
        }
    }
    std::vector<std::u16string>& wanted = m_source->UrlsToSelect();
    if (!wanted.empty()) {
        for (UIListCell* cell : m_cells) {
            for (const std::u16string& url : wanted) {
                if (PKREqualNoCase(cell->m_url, url)) {
                    cell->SetSelected(true);
                    break;
                }
            }
        }
        wanted.clear();
    }
    const int total = static_cast<int>(m_cells.size());
    NotifySelection(m_preselectAll ? total : GetSelectedCount());
    if (sort == 0 && folderSeen) {
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(kFoldersChangedMessage, 0, 0);
        }
    }
    Layout();
    ScrollToFirstSelected();
    m_imageDirty = true;
    CWnd::Invalidate(FALSE);
}

void UIListViewWnd::ScrollToFirstSelected() {
    const UIListCell* first = nullptr;
    for (UIListCell* cell : m_cells) {
        if (cell->m_selected && (!first || cell->GetTargetRect().top < first->GetTargetRect().top)) {
            first = cell;
        }
    }
    if (!first) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    const RECT target = first->GetTargetRect();
    if (target.top < scroll.y || target.top >= scroll.y + client.bottom) {
        ScrollToPosition(POINT{0, target.top});
    }
}

void UIListViewWnd::OnThumbnailReady(WPARAM index, LPARAM source) {
    if (reinterpret_cast<PKRViewSource*>(source) != m_source) {
        return;
    }
    PKRViewItem* item = GetDiskCache()->GetItem(static_cast<int>(index));
    if (!item) {
        return;
    }
    const char16_t* url = item->GetContentsUrl();
    for (UIListCell* cell : m_cells) {
        const bool bothMissing = cell->m_url.empty() && (!url || !*url);
        if (bothMissing || (url && PKREqualNoCase(cell->m_url, url))) {
            cell->OnPictureReady();
            m_imageDirty = true;
            CWnd::Invalidate(FALSE);
            break;
        }
    }
    item->Release();
}

void UIListViewWnd::Layout() {
    if (!GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    if (m_cells.empty()) {
        m_imageDirty = true;
        SetScrollSizes(MM_TEXT, SIZE{10, 10});
        CWnd::Invalidate(FALSE);
        return;
    }
    const SIZE cell = GetModeCellSize();
    const CPoint remembered = GetScrollPosition();
    const bool grouped = m_viewMode == kGroups;
    const int headerHeight = grouped ? kGroupHeaderHeight : 0;
    const int indent = grouped ? kGroupIndent : 0;
    const int left = m_viewMode == kReport ? 0 : m_leftMargin;
    const int top = m_viewMode == kReport ? 0 : m_topMargin;
    int columns = 1;
    if (cell.cx != 0 && width > m_leftMargin) {
        columns = (width - m_leftMargin - indent) / static_cast<int>(cell.cx);
    }
    if (columns <= 0) {
        return;
    }
    m_columns = columns;
    int covered = 0;
    for (const UIListGroup& group : m_groups) {
        covered += group.count;
    }
    if (covered != static_cast<int>(m_cells.size())) {
        Regroup();
    }
    const int w = static_cast<int>(cell.cx);
    const int h = static_cast<int>(cell.cy);
    int column = 0;
    int row = 0;
    int headers = 0;
    int groupFirstRow = 0;
    size_t group = 0;
    int remaining = m_groups.empty() ? static_cast<int>(m_cells.size()) : m_groups[0].count;
    const auto endGroup = [&](int rowsInGroup) {
        if (group < m_groups.size()) {
            const int groupTop = top + groupFirstRow * h + headers * headerHeight;
            m_groups[group].rect =
                RECT{left, groupTop, client.right, groupTop + rowsInGroup * h + headerHeight};
        }
        ++headers;
        ++group;
        remaining = group < m_groups.size() ? m_groups[group].count : static_cast<int>(m_cells.size());
    };
    for (UIListCell* each : m_cells) {
        while (remaining == 0 && group < m_groups.size()) {
            endGroup(0);
        }
        const int x = left + column * w + indent;
        const int y = row * h + headers * headerHeight + top + headerHeight;
        each->SetTargetRect(RECT{x, y, x + w, y + h});
        --remaining;
        if (remaining == 0) {
            endGroup(row - groupFirstRow + 1);
            ++row;
            column = 0;
            groupFirstRow = row;
        } else if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    const int rows = row + (column > 0 ? 1 : 0);
    SIZE total{};
    if (m_viewMode == kReport) {
        total = SIZE{m_columnModel ? m_columnModel->GetTotalWidth() : 0, rows * kReportRowHeight};
    } else {
        total =
            SIZE{width - m_rightMargin, static_cast<int>(m_groups.size()) * headerHeight + rows * h + top};
    }
    SetScrollSizes(MM_TEXT, total);
    ScrollToPosition(remembered);
    if (m_viewMode == kReport && m_columnModel) {
        const CPoint scroll = GetScrollPosition();
        m_columnModel->Broadcast(
            UIColumnHeader::kScrollMessage,
            static_cast<WPARAM>(MAKELONG(static_cast<uint16_t>(scroll.x), static_cast<uint16_t>(scroll.y))),
            0);
    }
}

void UIListViewWnd::CreateScrollBars() {
    CWnd* parent = GetParent();
    if (!parent) {
        return;
    }
    const int thickness = m_rightMargin;
    const SIZE arrow{thickness, thickness};
    auto* horizontal = new DrawnScrollBar;
    horizontal->Create(DrawnScrollBarWnd::kProportionalThumb, RECT{0, 0, 0, thickness}, parent, 0, arrow,
                       arrow);
    auto* vertical = new DrawnScrollBar;
    vertical->Create(DrawnScrollBarWnd::kVertical | DrawnScrollBarWnd::kProportionalThumb,
                     RECT{0, 0, thickness, 0}, parent, 0, arrow, arrow);
    horizontal->GetWindow()->EnableWindow(FALSE);
    vertical->GetWindow()->EnableWindow(FALSE);
    CScrollWnd::CreateScrollBars(horizontal, vertical, thickness, thickness);
}

BOOL UIListViewWnd::OnScrollNotify(int x, int y, int dx, int dy) {
    for (UIListCell* cell : m_cells) {
        cell->MarkDirty();
    }
    m_imageDirty = true;
    m_thumbnailRequest = true;
    CWnd::Invalidate(FALSE);
    if (dx != 0 && m_columnModel) {
        m_columnModel->Broadcast(
            UIColumnHeader::kScrollMessage,
            static_cast<WPARAM>(MAKELONG(static_cast<uint16_t>(x - dx), static_cast<uint16_t>(y - dy))), 0);
    }
    return TRUE;
}

void UIListViewWnd::OnTipText(POINT point, std::u16string* text, RECT* textRect) {
    text->clear();
    *textRect = RECT{};
    const CPoint scroll = GetScrollPosition();
    const POINT content{point.x + scroll.x, point.y + scroll.y};
    for (UIListCell* cell : m_cells) {
        if (cell->HitTest(content, UIListCell::kHitCell, 0)) {
            if (cell->GetTextAt(content, text, textRect)) {
                OffsetRect(textRect, -scroll.x, -scroll.y);
            }
            return;
        }
    }
}

LRESULT UIListViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = UIItemViewWnd::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        m_autoScroller.SetTarget(GetSafeHwnd());
        RECT client{};
        GetClientRect(&client);
        SharedImage(client.right, client.bottom);
        LoadTargetColours();
        StartTicks();
        if (m_drag) {
            RegisterDragCredit();
        }
        Regroup();
        NotifySelection(0);
        return result;
    }
    case WM_DESTROY:
        StopTicks();
        m_autoScroller.Stop();
        EndRubberBand();
        m_autoScroller.Stop();
        break;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        const bool right = message == WM_RBUTTONDOWN;
        UINT keys = static_cast<UINT>(wParam);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_viewMode == kTitleRows && !right) {
            // Every click of the title rows acts as a Ctrl click; the cells hear it first.
            keys = (keys & ~static_cast<UINT>(MK_SHIFT)) | MK_CONTROL;
            const POINT content = ContentPoint(point);
            for (UIListCell* cell : m_cells) {
                cell->OnMouseDown(keys, content.x, content.y);
            }
        }
        OnButtonDown(keys, point, right);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool right = message == WM_RBUTTONUP;
        UINT keys = static_cast<UINT>(wParam);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_viewMode == kTitleRows && !right) {
            keys |= MK_CONTROL;
            const POINT content = ContentPoint(point);
            for (UIListCell* cell : m_cells) {
                cell->OnMouseUp(keys, content.x, content.y);
            }
        }
        OnButtonUp(keys, point, right);
        if (right) {
            ShowContextMenu(point);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        break;
    case WM_COMMAND: {
        const UINT command = LOWORD(wParam);
        if (command == kCopyCommand || command == kCutCommand || command == kPasteCommand) {
            OnEditCommand(command);
            return 0;
        }
        break;
    }
    case kItemAddedMessage:
        OnItemAdded(reinterpret_cast<PKRViewItem*>(wParam), reinterpret_cast<PKRViewSource*>(lParam));
        return 0;
    case kItemsChangedMessage:
        OnItemsChanged(wParam, lParam);
        return 0;
    case kThumbnailReadyMessage:
        OnThumbnailReady(wParam, lParam);
        return 0;
    case kTickMessage:
        OnTick();
        return 0;
    default:
        break;
    }
    return UIItemViewWnd::WindowProc(message, wParam, lParam);
}

// ---- UIListViewCtrl ----

UIListViewCtrl::UIListViewCtrl(COLORREF background, int preselectAll, int drag, int single)
    : m_background(background), m_preselectAll(preselectAll != 0), m_drag(drag != 0), m_single(single != 0),
      m_inner(std::make_unique<UIListViewWnd>(background, &m_model, m_preselectAll, m_drag, m_single)),
      m_header(std::make_unique<UIColumnHeader>(&m_model)) {}

UIListViewCtrl::~UIListViewCtrl() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL UIListViewCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
    const char16_t* windowClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                        parent, id);
}

int UIListViewCtrl::SetSortMode(int mode, bool resort) {
    const int old = m_inner->GetSortMode();
    m_inner->SetSortMode(mode);
    if (resort) {
        m_inner->Sort();
    }
    return old;
}

int32_t UIListViewCtrl::GetSortProperty() const {
    return m_inner->GetSortProperty();
}

void UIListViewCtrl::SetSortProperty(int32_t property, bool resort) {
    m_inner->SetSortProperty(property);
    if (resort) {
        m_inner->Sort();
    }
}

bool UIListViewCtrl::GetDescending() const {
    return m_inner->GetDescending();
}

void UIListViewCtrl::SetDescending(bool descending, bool resort) {
    m_model.SetDirection(descending ? 1 : 0);
    m_inner->SetDescending(descending);
    if (resort) {
        m_inner->Sort();
        if (m_header->GetSafeHwnd()) {
            m_header->Invalidate(FALSE);
        }
    }
}

UIListCellFactory* UIListViewCtrl::SetItemProvider(UIListCellFactory* factory) {
    return m_inner->SetItemProvider(factory);
}

void UIListViewCtrl::SetOwnedHandler(UIPaneContextMenu* handler) {
    m_inner->SetOwnedHandler(handler);
}

void UIListViewCtrl::SetMessageText(const char16_t* text) {
    m_inner->SetMessageText(text);
}

void UIListViewCtrl::SetSource(PKRViewSource* source) {
    m_inner->SetSource(source);
}

PKRViewSource* UIListViewCtrl::GetSource() {
    return m_inner->GetSource();
}

void UIListViewCtrl::GetSelectedFilePaths(std::vector<std::u16string>& paths) {
    m_inner->GetSelectedFilePaths(paths);
}

void UIListViewCtrl::GetAllFilePaths(std::vector<std::u16string>& paths) {
    m_inner->GetAllFilePaths(paths);
}

void UIListViewCtrl::GetSelectedExisting(PKRViewItemArray& items) {
    m_inner->GetSelectedExisting(items);
}

void UIListViewCtrl::GetSelectedFiles(PKRViewItemArray& items) {
    m_inner->GetSelectedFiles(items);
}

void UIListViewCtrl::GetSelected(PKRViewItemArray& items) {
    m_inner->GetSelected(items);
}

void UIListViewCtrl::GetAll(PKRViewItemArray& items) {
    m_inner->GetAll(items);
}

void UIListViewCtrl::GetAllFiles(PKRViewItemArray& items) {
    m_inner->GetAllFiles(items);
}

void UIListViewCtrl::Clear() {
    m_inner->Clear();
}

int UIListViewCtrl::GetCount() {
    return m_inner->GetCount();
}

void UIListViewCtrl::SelectAll() {
    m_inner->SelectAll();
}

void UIListViewCtrl::DeselectAll() {
    m_inner->DeselectAll();
}

bool UIListViewCtrl::SelectOnlyUrl(const std::u16string& url) {
    return m_inner->SelectOnlyUrl(url);
}

void UIListViewCtrl::Refresh(bool reload) {
    m_inner->Refresh(reload);
}

void UIListViewCtrl::Invalidate() {
    static_cast<IUIListView*>(m_inner.get())->Invalidate();
}

int UIListViewCtrl::GetViewMode() {
    return m_inner->GetViewMode();
}

int UIListViewCtrl::SetViewMode(int mode) {
    const int old = m_inner->SetViewMode(mode);
    LayoutChildren();
    return old;
}

void UIListViewCtrl::LayoutChildren() {
    if (!GetSafeHwnd()) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    RECT rest = client;
    if (m_header->GetSafeHwnd()) {
        if (m_inner->GetViewMode() == UIListViewWnd::kReport) {
            m_header->MoveWindow(RECT{client.left, client.top, client.right, client.top + kHeaderHeight});
            m_header->ShowWindow(SW_SHOW);
            rest.top += kHeaderHeight;
        } else {
            m_header->ShowWindow(SW_HIDE);
        }
        m_header->Invalidate(FALSE);
    }
    if (m_inner->GetSafeHwnd()) {
        m_inner->MoveWindow(rest);
    }
}

void UIListViewCtrl::ResizeInner() {
    static_cast<IUIListView*>(m_inner.get())->Invalidate();
    RECT client{};
    m_inner->GetClientRect(&client);
    m_inner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void UIListViewCtrl::FitColumn(int column, bool adjust) {
    // The header names a column by its index: one the model does not hold is ignored.
    if (column < 0 || static_cast<size_t>(column) >= m_model.GetColumnCount()) {
        return;
    }
    const int need = m_inner->MeasureColumn(column);
    if (need <= 0) {
        return;
    }
    const int width = adjust && need < m_model.GetColumnWidth(column) ? need + kFitAdjust : need;
    m_model.SetColumnWidth(column, width);
    if (m_header->GetSafeHwnd()) {
        m_header->Invalidate(FALSE);
    }
    ResizeInner();
}

void UIListViewCtrl::SortByColumn(int32_t property, bool descending) {
    m_model.SetDirection(descending ? 1 : 0);
    m_inner->SetDescending(descending);
    m_inner->SetSortProperty(property);
    SetSortMode(UIListViewWnd::kSortByProperty, true);
    int column = -1;
    for (size_t i = 0; i < m_model.GetColumnCount(); ++i) {
        if (static_cast<int32_t>(m_model.GetColumn(i).id) == property) {
            column = static_cast<int>(i);
            break;
        }
    }
    if (column < 0) {
        return;
    }
    if (m_inner->MeasureColumn(column) < m_model.GetColumnWidth(column)) {
        return;
    }
    const UIHeaderColumn& sorted = m_model.GetColumn(static_cast<size_t>(column));
    int titleWidth = 0;
    if (HDC dc = ::Velmora::GetDC(m_header->GetSafeHwnd() ? m_header->GetSafeHwnd() : GetSafeHwnd())) {
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        RECT measured{};
        DrawTextW(dc, sorted.title.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        titleWidth = measured.right - measured.left;
        SelectObject(dc, font);
        ::Velmora::ReleaseDC(m_header->GetSafeHwnd() ? m_header->GetSafeHwnd() : GetSafeHwnd(), dc);
    }
    const int wanted = titleWidth + kTitleWidening;
    if (sorted.width < wanted) {
        m_model.SetColumnWidth(column, wanted);
        if (m_header->GetSafeHwnd()) {
            m_header->Invalidate(FALSE);
        }
        ResizeInner();
    }
}

LRESULT UIListViewCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1) {
            return result;
        }
        m_inner->Create(RECT{}, this, kInnerId);
        m_header->Create(RECT{}, this, kHeaderId);
        LayoutChildren();
        return result;
    }
    case WM_DESTROY:
        if (m_header->GetSafeHwnd()) {
            m_header->DestroyWindow();
        }
        if (m_inner->GetSafeHwnd()) {
            m_inner->DestroyWindow();
        }
        break;
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        LayoutChildren();
        return result;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) {
            RECT client{};
            GetClientRect(&client);
            ListViewFill(dc, client, PKRColorScheme::GetInstance()->GetColor(u"CR_SCROLLBACK"));
        });
        return 0;
    case UIColumnHeader::kWidthChangedMessage:
        ResizeInner();
        return 0;
    case UIColumnHeader::kDividerDoubleClickMessage:
        FitColumn(static_cast<int>(wParam), lParam != 0);
        return 0;
    case UIColumnHeader::kTitleClickedMessage:
        SortByColumn(static_cast<int32_t>(static_cast<uint32_t>(wParam)), lParam != 0);
        return 0;
    case UIListViewWnd::kSelectionMessage:
    case UIListViewWnd::kFoldersChangedMessage:
        if (CWnd* parent = GetParent()) {
            return parent->SendMessage(message, wParam, lParam);
        }
        return 0;
    case UIListViewWnd::kItemsChangedMessage:
        if (m_inner->GetSafeHwnd()) {
            m_inner->PostMessage(message, wParam, lParam);
        }
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
