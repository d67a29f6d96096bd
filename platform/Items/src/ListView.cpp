// The list views: elements on a scrolled map, their selection, detail rows and thumbnail grids with
// columns per view mode, pictures of the elements, and renaming in place.
#include "Items/ItemControls.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TRowLoop.h"
#include "UiRuntime/Input.h"
#include "os/FileBytes.h"

#include <algorithm>

namespace Velmora {

namespace {

// The element area: the map the elements lie on; a press on it outside every element goes to the
// list view.
class CListViewArea : public CItem {
public:
    explicit CListViewArea(CItemListViewBase* list) : m_list(list) {}
    void OnLButtonDown(CPoint) override { m_list->OnAreaPressed(); }

private:
    CItemListViewBase* m_list;
};

// `source` scaled to `size` by averaging the source pixels each target pixel covers.
TBASEU_ROW_LOOP std::unique_ptr<CRDib> ScaleListPicture(const CRDib& source, CSize size) {
    auto scaled = std::make_unique<CRDib>();
    if (size.cx <= 0 || size.cy <= 0 || !scaled->Create(size.cx, size.cy)) {
        return nullptr;
    }
    const int sw = source.GetWidth();
    const int sh = source.GetHeight();
    const uint8_t* in = source.GetBits();
    uint8_t* out = scaled->GetBits();
    for (int y = 0; y < size.cy; ++y) {
        const int y0 = y * sh / size.cy;
        const int y1 = std::max(y0 + 1, (y + 1) * sh / size.cy);
        for (int x = 0; x < size.cx; ++x) {
            const int x0 = x * sw / size.cx;
            const int x1 = std::max(x0 + 1, (x + 1) * sw / size.cx);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = in + static_cast<size_t>(sy) * source.GetStride();
                for (int sx = x0; sx < x1; ++sx) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += row[sx * 4 + c];
                    }
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* pixel = out + static_cast<size_t>(y) * scaled->GetStride() + x * 4;
            for (int c = 0; c < 4; ++c) {
                pixel[c] = static_cast<uint8_t>(sum[c] / count);
            }
        }
    }
    return scaled;
}

// The rows of a DIB of `bytes` (3 or 4) a pixel, `stride` apart and bottom-up or not, into `picture`
// (of the DIB's size) as opaque BGRA.
TBASEU_ROW_LOOP void CopyOpaqueRows(const uint8_t* in, size_t stride, int bytes, bool bottomUp,
                                    CRDib& picture) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        uint8_t* out = picture.GetBits() + static_cast<size_t>(y) * picture.GetStride();
        for (int x = 0; x < width; ++x) {
            out[x * 4 + 0] = row[x * bytes + 0];
            out[x * 4 + 1] = row[x * bytes + 1];
            out[x * 4 + 2] = row[x * bytes + 2];
            out[x * 4 + 3] = 255;
        }
    }
}

} // namespace

CItemListViewElement::CItemListViewElement() = default;
CItemListViewElement::~CItemListViewElement() {
    // An element ended by itself leaves its list (not while the list itself is being ended).
    if (m_list != nullptr && CItem::IsLiveItem(m_list)) {
        m_list->ForgetElement(this);
    }
}

int CItemListViewElement::GetElementIndex() const {
    return m_list != nullptr ? m_list->GetElementIndex(this) : -1;
}

void CItemListViewElement::SetText(LPCTSTR column, LPCTSTR text) {
    m_texts[CString(column ? column : u"")] = text ? text : u"";
    UpdateItem();
}

CString CItemListViewElement::GetText(LPCTSTR column) const {
    auto found = m_texts.find(CString(column ? column : u""));
    return found != m_texts.end() ? found->second : CString();
}

BOOL CItemListViewElement::SetDIB(LPCTSTR column, const BITMAPINFOHEADER* header, const void* bits,
                                  CSize size, int placement) {
    if (header == nullptr || bits == nullptr || header->biWidth <= 0 || header->biHeight == 0 ||
        header->biWidth > 16384 || std::abs(header->biHeight) > 16384 ||
        (header->biBitCount != 24 && header->biBitCount != 32) || header->biCompression != BI_RGB) {
        return FALSE;
    }
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    const bool bottomUp = header->biHeight > 0;
    const int bytes = header->biBitCount / 8;
    const size_t stride = (static_cast<size_t>(width) * bytes + 3) & ~size_t(3);
    CRDib picture;
    if (!picture.Create(width, height)) {
        return FALSE;
    }
    CopyOpaqueRows(static_cast<const uint8_t*>(bits), stride, bytes, bottomUp, picture);
    if (size.cx <= 0 || size.cy <= 0) {
        size = CSize(width, height);
    }
    Picture kept;
    kept.dib = ScaleListPicture(picture, size);
    kept.placement = placement;
    if (!kept.dib) {
        return FALSE;
    }
    m_pictures[CString(column ? column : u"")] = std::move(kept);
    UpdateItem();
    return TRUE;
}

BOOL CItemListViewElement::SetDIB(LPCTSTR column, LPCTSTR pictureFile, CSize size, int placement) {
    const CString name(pictureFile ? pictureFile : u"");
    const CRDib* picture = nullptr;
    std::unique_ptr<CRDib> read;
    CItemsWnd* window = GetItemsWnd();
    if (window != nullptr && !name.IsEmpty() && name[0] != u'/') {
        picture = window->GetPicture(name);
    }
    if (picture == nullptr) {
        std::vector<uint8_t> bytes;
        if (name.IsEmpty() || !Os::ReadWholeFile(name.Str(), 64u << 20, bytes)) {
            return FALSE;
        }
        std::unique_ptr<TImage> image(
            TImageGenerator::CreateInstance(bytes.data(), bytes.size(), TImageTypeStillMask));
        read = std::make_unique<CRDib>();
        if (!image || image->Load(bytes.data(), 4, bytes.size()) < 0 || image->GetImage(0) < 0 ||
            !read->Create(image->GetWidth(), image->GetHeight()) ||
            !image->Blt(read->GetDC(), 0, 0, SRCCOPY)) {
            return FALSE;
        }
        picture = read.get();
    }
    if (size.cx <= 0 || size.cy <= 0) {
        size = CSize(picture->GetWidth(), picture->GetHeight());
    }
    Picture kept;
    kept.dib = ScaleListPicture(*picture, size);
    kept.placement = placement;
    if (!kept.dib) {
        return FALSE;
    }
    m_pictures[CString(column ? column : u"")] = std::move(kept);
    UpdateItem();
    return TRUE;
}

void CItemListViewElement::RemoveDIB(LPCTSTR column) {
    m_pictures.erase(CString(column ? column : u""));
    UpdateItem();
}

void CItemListViewElement::SetSelect(BOOL select) {
    select = select ? TRUE : FALSE;
    if (select != m_selected) {
        m_selected = select;
        UpdateItem();
    }
}

void CItemListViewElement::DrawColumnText(CRDib* dib, const CRect& rect, const CRect& clip,
                                          const CString& text, bool editing, bool whole) {
    const HDC dc = dib->GetDC();
    CRect inside;
    if (!inside.IntersectRect(rect, clip)) {
        return;
    }
    if (editing) {
        // The edit box: white, a line round it, the text typed so far and the caret after it.
        dib->FillRect(inside, RGB(255, 255, 255));
        DrawFillAndBorder(dib, rect, inside, ITEM_NOCOLOR, ITEMLIST_LINE);
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    CFontSelectObject font(dc, GetLogfont());
    CRect area = rect;
    area.DeflateRect(editing ? 3 : 2, 0);
    COLORREF colour = !IsEnable() ? ITEMLIST_DISABLED_TEXT : GetTextColor();
    if (whole && !text.IsEmpty()) {
        // The selected text: white on the selection's blue.
        const SIZE extent = CRSketchTools::GetTextSize(dc, GetLogfont(), text);
        const int h = std::max<int>(extent.cy, 10);
        const int top = rect.top + (rect.Height() - h) / 2;
        CRect marked(area.left, top, std::min<int>(area.left + extent.cx, area.right), top + h);
        if (marked.IntersectRect(marked, inside)) {
            dib->FillRect(marked, RGB(51, 153, 255));
        }
        colour = RGB(255, 255, 255);
    }
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (editing ? 0u : DT_END_ELLIPSIS);
    CRSketchTools::DrawTextW(dc, text, text.GetLength(), area, format, colour);
    if (editing && !whole) {
        const SIZE extent = CRSketchTools::GetTextSize(dc, GetLogfont(), text);
        const int x = std::min<int>(area.left + (text.IsEmpty() ? 0 : extent.cx) + 1, rect.right - 2);
        const int h = std::max<int>(extent.cy, 10);
        const int top = rect.top + (rect.Height() - h) / 2;
        CRect caret(x, top, x + 1, top + h);
        caret.IntersectRect(caret, inside);
        dib->FillRect(caret, RGB(0, 0, 0));
    }
    RestoreDC(dc, saved);
}

void CItemListViewElement::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    const int index = GetElementIndex();
    COLORREF back = GetFillColor();
    if (m_selected) {
        back = ITEMLIST_SELECTED;
    } else if (back == ITEM_NOCOLOR && m_list != nullptr) {
        back = (index % 2) == 0 ? RGB(255, 255, 255) : ITEMLIST_STRIPE;
    }
    DrawFillAndBorder(dib, item, clip, back, GetBorderColor());
    if (m_list == nullptr) {
        return;
    }
    for (const CString& column : m_list->GetColumns()) {
        CRect rect = m_list->GetColumnRect(column);
        if (rect.IsRectEmpty()) {
            continue;
        }
        rect.OffsetRect(item.left, item.top);
        auto picture = m_pictures.find(column);
        if (picture != m_pictures.end()) {
            const CRDib& dib2 = *picture->second.dib;
            CPoint at(rect.left, rect.top);
            if (picture->second.placement == ITEMDIB_CENTER) {
                at.x += (rect.Width() - dib2.GetWidth()) / 2;
                at.y += (rect.Height() - dib2.GetHeight()) / 2;
            }
            CRect inside;
            if (inside.IntersectRect(rect, clip)) {
                dib->DrawPicture(dib2, at.x, at.y, inside, false);
            }
        }
        const bool editing = m_list->IsEditing(this, column);
        const CString text = editing ? m_list->GetEditText() : GetText(column);
        if (editing || !text.IsEmpty()) {
            DrawColumnText(dib, rect, clip, text, editing, editing && m_list->IsEditTextWhole());
        }
    }
}

void CItemListViewElement::OnLButtonDown(CPoint) {
    if (m_list != nullptr) {
        m_list->OnElementPressed(this);
    }
}

void CItemListViewElement::OnLButtonDblClk(CPoint) {
    if (m_list != nullptr) {
        m_list->OnElementDoubleClicked(this);
    }
}

CItemListViewBase::CItemListViewBase() {
    // The area is made with the list view's first placement (OnCreateEnd), or at the first need.
    // The list hears drags: its own elements may be reordered.
    SetDropTarget(TRUE);
}

int CItemListViewBase::GetReplaceInsertIndex(CPoint mapPoint) const {
    // Before the first element whose middle lies past the point (rows, top to bottom).
    for (int i = 0; i < GetElementCount(); ++i) {
        const CRect rect = m_elements[static_cast<size_t>(i)]->GetRect();
        if (mapPoint.y < rect.top + rect.Height() / 2) {
            return i;
        }
    }
    return GetElementCount();
}

DROPEFFECT CItemListViewBase::OnDragOver(COleDataObject* data, DWORD, CPoint) {
    auto* dragged = dynamic_cast<CItemListViewElement*>(CItem::GetDraggedItem(data));
    return dragged != nullptr && dragged->GetListView() == this && OnIsOrderReplaceable() ? DROPEFFECT_MOVE
                                                                                          : DROPEFFECT_NONE;
}

int CItemListViewBase::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    auto* dragged = dynamic_cast<CItemListViewElement*>(CItem::GetDraggedItem(data));
    if (effect != DROPEFFECT_MOVE || dragged == nullptr || dragged->GetListView() != this ||
        !OnIsOrderReplaceable()) {
        return 0;
    }
    int insert = GetReplaceInsertIndex(ListViewPoint2MapScalePoint(point));
    std::vector<CItemListViewElement*> moved;
    if (dragged->IsSelected()) {
        for (CItemListViewElement* element : m_elements) {
            if (element->IsSelected()) {
                moved.push_back(element);
            }
        }
    } else {
        moved.push_back(dragged);
    }
    // The insert index among the elements that stay.
    for (int i = 0; i < insert && i < GetElementCount(); ++i) {
        if (std::find(moved.begin(), moved.end(), m_elements[static_cast<size_t>(i)]) != moved.end()) {
            --insert;
        }
    }
    std::vector<CItemListViewElement*> staying;
    for (CItemListViewElement* element : m_elements) {
        if (std::find(moved.begin(), moved.end(), element) == moved.end()) {
            staying.push_back(element);
        }
    }
    const std::vector<CItemListViewElement*> before = m_elements;
    staying.insert(staying.begin() + insert, moved.begin(), moved.end());
    m_elements = staying;
    m_anchorIndex = -1;
    Arrange();
    if (m_elements != before) {
        OnElementOrderChanged(insert);
    }
    return 1;
}

void CItemListViewBase::OnElementOrderChanged(int) {}

CItemListViewBase::~CItemListViewBase() = default;

void CItemListViewBase::OnCreateEnd() {
    CItem::OnCreateEnd();
    if (m_area == nullptr) {
        m_area = new CListViewArea(this);
        m_area->SetName(u"ListViewElementArea");
        m_area->Create(this);
        PlaceArea();
    }
}

CItemListViewElement* CItemListViewBase::NewListElement() {
    return new CItemListViewElement;
}

BOOL CItemListViewBase::CreateElements(int count, CItemListViewElement** out) {
    if (count < 0) {
        return FALSE;
    }
    if (m_area == nullptr) {
        OnCreateEnd();
    }
    for (int i = 0; i < count; ++i) {
        CItemListViewElement* element = NewListElement();
        if (element == nullptr) {
            return FALSE;
        }
        element->AttachList(this);
        element->SetLogfont(GetLogfont());
        element->SetTextColor(GetTextColor());
        if (!element->Create(m_area)) {
            delete element;
            return FALSE;
        }
        m_elements.push_back(element);
        if (out != nullptr) {
            out[i] = element;
        }
    }
    Arrange();
    return TRUE;
}

CItemListViewElement* CItemListViewBase::CreateElement() {
    CItemListViewElement* element = nullptr;
    return CreateElements(1, &element) ? element : nullptr;
}

void CItemListViewBase::DeleteElementAll() {
    EndTextEditMode(FALSE);
    std::vector<CItemListViewElement*> elements;
    elements.swap(m_elements);
    for (CItemListViewElement* element : elements) {
        if (CItem::IsLiveItem(element)) {
            element->Destroy();
        }
    }
    m_anchorIndex = -1;
    m_view = CPoint(0, 0);
    Arrange();
}

BOOL CItemListViewBase::DeleteElement(int index) {
    CItemListViewElement* element = GetElement(index);
    if (element == nullptr) {
        return FALSE;
    }
    if (m_edit.element == element) {
        EndTextEditMode(FALSE);
    }
    m_elements.erase(m_elements.begin() + index);
    element->Destroy();
    m_anchorIndex = -1;
    Arrange();
    return TRUE;
}

CItemListViewElement* CItemListViewBase::GetElement(int index) const {
    if (index < 0 || index >= GetElementCount()) {
        return nullptr;
    }
    return m_elements[static_cast<size_t>(index)];
}

void CItemListViewBase::ForgetElement(CItemListViewElement* element) {
    auto found = std::find(m_elements.begin(), m_elements.end(), element);
    if (m_edit.element == element) {
        m_edit = Edit{};
        if (HasKeyFocus()) {
            GetItemsWnd()->SetKeyFocusItem(nullptr);
        }
    }
    if (found != m_elements.end()) {
        m_elements.erase(found);
        m_anchorIndex = -1;
        Arrange();
    }
}

int CItemListViewBase::GetElementIndex(const CItemListViewElement* element) const {
    auto found = std::find(m_elements.begin(), m_elements.end(), element);
    return found != m_elements.end() ? static_cast<int>(found - m_elements.begin()) : -1;
}

BOOL CItemListViewBase::MoveElement(int from, int to) {
    if (GetElement(from) == nullptr || to < 0 || to > GetElementCount()) {
        return FALSE;
    }
    CItemListViewElement* element = m_elements[static_cast<size_t>(from)];
    m_elements.erase(m_elements.begin() + from);
    if (to > from) {
        --to;
    }
    m_elements.insert(m_elements.begin() + to, element);
    Arrange();
    return TRUE;
}

int CItemListViewBase::GetSelectedElementIndex() const {
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i]->IsSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CItemListViewBase::GetSelectedElementIndices(std::vector<int>& indices) const {
    indices.clear();
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i]->IsSelected()) {
            indices.push_back(static_cast<int>(i));
        }
    }
}

BOOL CItemListViewBase::SetElementSelect(int index, BOOL select) {
    CItemListViewElement* element = GetElement(index);
    if (element == nullptr) {
        return FALSE;
    }
    element->SetSelect(select);
    return TRUE;
}

void CItemListViewBase::SetSelectAll(BOOL select) {
    for (CItemListViewElement* element : m_elements) {
        element->SetSelect(select);
    }
}

void CItemListViewBase::RefreshItems() {
    Arrange();
    UpdateItem();
}

void CItemListViewBase::Arrange() {
    std::vector<CRect> rects(m_elements.size());
    CalcElementArrange(0, rects);
    for (size_t i = 0; i < m_elements.size(); ++i) {
        m_elements[i]->SetRect(rects[i]);
    }
    m_map = CalcNeedMapSize();
    SetViewPosition(m_view);
    PlaceArea();
    UpdateItem();
}

void CItemListViewBase::PlaceArea() {
    if (m_area == nullptr) {
        return;
    }
    const CSize view = GetSize();
    m_area->SetRect(CRect(-m_view.x, -m_view.y, -m_view.x + std::max(m_map.cx, view.cx),
                          -m_view.y + std::max(m_map.cy, view.cy)));
}

void CItemListViewBase::CalcElementArrange(int first, std::vector<CRect>& rects) {
    // One row each, 20 pixels high, the view's width.
    const int width = GetSize().cx;
    for (size_t i = 0; i < rects.size(); ++i) {
        const int top = (first + static_cast<int>(i)) * 20;
        rects[i] = CRect(0, top, width, top + 20);
    }
}

CSize CItemListViewBase::CalcNeedMapSize() {
    CSize size(0, 0);
    for (CItemListViewElement* element : m_elements) {
        size.cx = std::max<int>(size.cx, element->GetRect().right);
        size.cy = std::max<int>(size.cy, element->GetRect().bottom);
    }
    return size;
}

CRect CItemListViewBase::GetViewofMap() const {
    const CSize view = GetSize();
    return CRect(m_view.x, m_view.y, m_view.x + view.cx, m_view.y + view.cy);
}

CSize CItemListViewBase::GetMapSize() const {
    return m_map;
}

void CItemListViewBase::SetViewPosition(CPoint position) {
    const CSize view = GetSize();
    position.x = std::max(0, std::min<int>(position.x, m_map.cx - view.cx));
    position.y = std::max(0, std::min<int>(position.y, m_map.cy - view.cy));
    if (position != m_view) {
        m_view = position;
        PlaceArea();
        UpdateItem();
    }
}

void CItemListViewBase::MoveViewForElement(int index) {
    CItemListViewElement* element = GetElement(index);
    if (element == nullptr) {
        return;
    }
    const CRect rect = element->GetRect();
    const CRect view = GetViewofMap();
    CPoint position = m_view;
    if (rect.bottom > view.bottom) {
        position.y = rect.bottom - view.Height();
    }
    if (rect.top < position.y) {
        position.y = rect.top;
    }
    if (rect.right > view.right) {
        position.x = rect.right - view.Width();
    }
    if (rect.left < position.x) {
        position.x = rect.left;
    }
    SetViewPosition(position);
}

CPoint CItemListViewBase::ListViewPoint2MapScalePoint(CPoint point) const {
    return CPoint(point.x + m_view.x, point.y + m_view.y);
}

CRect CItemListViewBase::GetColumnRect(LPCTSTR) const {
    if (m_elements.empty()) {
        return CRect();
    }
    const CSize size = m_elements.front()->GetSize();
    return CRect(0, 0, size.cx, size.cy);
}

std::vector<CString> CItemListViewBase::GetColumns() const {
    return {CString()};
}

bool CItemListViewBase::OnIsOrderReplaceable() {
    return false;
}

void CItemListViewBase::OnElementPressed(CItemListViewElement* element) {
    const int index = GetElementIndex(element);
    if (index < 0) {
        return;
    }
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    std::vector<bool> before;
    for (CItemListViewElement* each : m_elements) {
        before.push_back(each->IsSelected() != FALSE);
    }
    if (shift && m_anchorIndex >= 0 && m_anchorIndex < GetElementCount()) {
        const int low = std::min(m_anchorIndex, index);
        const int high = std::max(m_anchorIndex, index);
        for (int i = 0; i < GetElementCount(); ++i) {
            m_elements[static_cast<size_t>(i)]->SetSelect((i >= low && i <= high) || (control && before[i]));
        }
    } else if (control) {
        element->SetSelect(!element->IsSelected());
        m_anchorIndex = index;
    } else {
        for (CItemListViewElement* each : m_elements) {
            each->SetSelect(each == element);
        }
        m_anchorIndex = index;
    }
    bool changed = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        changed = changed || (m_elements[i]->IsSelected() != FALSE) != before[i];
    }
    if (changed) {
        OnElementSelectChanged(index);
    }
}

void CItemListViewBase::OnElementDoubleClicked(CItemListViewElement* element) {
    const int index = GetElementIndex(element);
    if (index >= 0) {
        OnElementDoubleClick(index);
    }
}

void CItemListViewBase::OnAreaPressed() {
    if (m_removeOnClick && GetSelectedElementIndex() >= 0) {
        SetSelectAll(FALSE);
        OnElementSelectChanged(-1);
    }
}

void CItemListViewBase::OnElementSelectChanged(int) {}
void CItemListViewBase::OnElementDoubleClick(int) {}
void CItemListViewBase::OnElementTextChanged(int, LPCTSTR, LPCTSTR) {}

void CItemListViewBase::OnChangedRect() {
    CItem::OnChangedRect();
    Arrange();
}

BOOL CItemListViewBase::OnMouseWheel(int delta, CPoint) {
    if (m_map.cy <= GetSize().cy) {
        return FALSE;
    }
    const int step = std::max(20, GetSize().cy / 8);
    SetViewPosition(CPoint(m_view.x, m_view.y - delta * step / 120));
    return TRUE;
}

BOOL CItemListViewBase::DoTextEditMode(int index, LPCTSTR column) {
    CItemListViewElement* element = GetElement(index);
    if (element == nullptr) {
        return FALSE;
    }
    EndTextEditMode(TRUE);
    MoveViewForElement(index);
    m_edit.element = element;
    m_edit.column = column ? column : u"";
    m_edit.text = element->GetText(m_edit.column);
    m_edit.whole = true;
    element->UpdateItem();
    if (!TakeKeyFocus()) {
        m_edit = Edit{};
        return FALSE;
    }
    return TRUE;
}

BOOL CItemListViewBase::IsEditing(const CItemListViewElement* element, const CString& column) const {
    return m_edit.element == element && m_edit.column == column;
}

void CItemListViewBase::EndTextEditMode(BOOL keep) {
    if (m_edit.element == nullptr) {
        return;
    }
    const Edit edit = m_edit;
    m_edit = Edit{};
    if (HasKeyFocus()) {
        GetItemsWnd()->SetKeyFocusItem(nullptr);
    }
    if (!CItem::IsLiveItem(edit.element)) {
        return;
    }
    edit.element->UpdateItem();
    const int index = GetElementIndex(edit.element);
    if (keep && index >= 0 && !(edit.element->GetText(edit.column) == edit.text)) {
        edit.element->SetText(edit.column, edit.text);
        OnElementTextChanged(index, edit.column, edit.text);
    }
}

BOOL CItemListViewBase::OnKeyDown(UINT key) {
    if (m_edit.element == nullptr) {
        return FALSE;
    }
    switch (key) {
    case VK_RETURN:
        EndTextEditMode(TRUE);
        return TRUE;
    case VK_ESCAPE:
        EndTextEditMode(FALSE);
        return TRUE;
    case VK_BACK:
        if (m_edit.whole) {
            m_edit.text = CString();
            m_edit.whole = false;
            m_edit.element->UpdateItem();
        } else if (!m_edit.text.IsEmpty()) {
            // A character beyond the basic plane goes whole, both of its units.
            int length = m_edit.text.GetLength() - 1;
            if (length > 0 && m_edit.text[length] >= 0xDC00 && m_edit.text[length] <= 0xDFFF &&
                m_edit.text[length - 1] >= 0xD800 && m_edit.text[length - 1] <= 0xDBFF) {
                --length;
            }
            m_edit.text = m_edit.text.Left(length);
            m_edit.element->UpdateItem();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CItemListViewBase::OnChar(char16_t unit) {
    if (m_edit.element == nullptr) {
        return FALSE;
    }
    // Control characters (Enter, Escape, Backspace and the rest) are the keys' business.
    if (unit >= 0x20 && unit != 0x7F && (m_edit.whole || m_edit.text.GetLength() < 1024)) {
        // The text starts selected: the first character typed takes its place.
        if (m_edit.whole) {
            m_edit.text = CString();
            m_edit.whole = false;
        }
        m_edit.text += CString(std::u16string(1, unit));
        m_edit.element->UpdateItem();
    }
    return TRUE;
}

void CItemListViewBase::OnKillKeyFocus() {
    // A press elsewhere keeps what was typed.
    EndTextEditMode(TRUE);
}

CItemListView::CItemListView() {
    m_modes[0].size = CSize(0, 20);
    m_modes[1].size = CSize(96, 96);
    m_modes[1].margin = CSize(8, 8);
}

void CItemListView::SetViewMode(int mode) {
    if ((mode == 0 || mode == 1) && mode != m_mode) {
        m_mode = mode;
        RefreshItems();
    }
}

void CItemListView::SetElementRectSize(int mode, CSize size, CSize margin) {
    if (mode != 0 && mode != 1) {
        return;
    }
    m_modes[mode].size = CSize(std::max<int>(0, size.cx), std::max<int>(1, size.cy));
    m_modes[mode].margin = CSize(std::max<int>(0, margin.cx), std::max<int>(0, margin.cy));
    if (mode == m_mode) {
        RefreshItems();
    }
}

CSize CItemListView::GetElementRectSize() const {
    CSize size = m_modes[m_mode].size;
    if (size.cx == 0) {
        size.cx = std::max<int>(1, GetSize().cx - m_modes[m_mode].margin.cx);
    }
    return size;
}

CSize CItemListView::GetElementRectMargin() const {
    return m_modes[m_mode].margin;
}

CSize CItemListView::GetElementRectSizeAddMarign() const {
    const CSize size = GetElementRectSize();
    const CSize margin = GetElementRectMargin();
    return CSize(size.cx + margin.cx, size.cy + margin.cy);
}

void CItemListView::SetColumnElementRect(LPCTSTR column, int mode, const CRect& rect) {
    if (mode != 0 && mode != 1) {
        return;
    }
    const CString name(column ? column : u"");
    auto& columns = m_modes[mode].columns;
    auto found =
        std::find_if(columns.begin(), columns.end(), [&](const auto& each) { return each.first == name; });
    if (found != columns.end()) {
        found->second = rect;
    } else {
        columns.emplace_back(name, rect);
    }
    UpdateItem();
}

void CItemListView::SetElementRowX(int mode, int count) {
    if (mode == 0 || mode == 1) {
        m_modes[mode].perRow = std::max(0, count);
        if (mode == m_mode) {
            RefreshItems();
        }
    }
}

int CItemListView::PerRow() const {
    if (m_mode != 1) {
        return 1;
    }
    if (m_modes[1].perRow > 0) {
        return m_modes[1].perRow;
    }
    const CSize pitch = GetElementRectSizeAddMarign();
    return std::max(1, static_cast<int>(GetSize().cx / std::max<int>(1, pitch.cx)));
}

void CItemListView::GetElementRow(int& perRow, int& rows) const {
    perRow = PerRow();
    rows = (GetElementCount() + perRow - 1) / perRow;
}

int CItemListView::GetReplaceInsertIndex(CPoint mapPoint) const {
    const CSize pitch = GetElementRectSizeAddMarign();
    const int perRow = PerRow();
    int index = 0;
    if (perRow == 1) {
        index = (mapPoint.y + pitch.cy / 2) / std::max<int>(1, pitch.cy);
    } else {
        const int row = std::max(0, static_cast<int>(mapPoint.y / std::max<int>(1, pitch.cy)));
        const int column = std::min(
            perRow, std::max(0, static_cast<int>((mapPoint.x + pitch.cx / 2) / std::max<int>(1, pitch.cx))));
        index = row * perRow + column;
    }
    return std::max(0, std::min(index, GetElementCount()));
}

CRect CItemListView::GetColumnRect(LPCTSTR column) const {
    const CString name(column ? column : u"");
    for (const auto& [each, rect] : m_modes[m_mode].columns) {
        if (each == name) {
            return rect;
        }
    }
    // Without columns the element's one text fills it.
    if (m_modes[m_mode].columns.empty()) {
        return CItemListViewBase::GetColumnRect(column);
    }
    return CRect();
}

std::vector<CString> CItemListView::GetColumns() const {
    if (m_modes[m_mode].columns.empty()) {
        return CItemListViewBase::GetColumns();
    }
    std::vector<CString> names;
    for (const auto& column : m_modes[m_mode].columns) {
        names.push_back(column.first);
    }
    return names;
}

void CItemListView::CalcElementArrange(int first, std::vector<CRect>& rects) {
    const int perRow = PerRow();
    const CSize size = GetElementRectSize();
    const CSize margin = GetElementRectMargin();
    const CSize pitch = GetElementRectSizeAddMarign();
    for (size_t i = 0; i < rects.size(); ++i) {
        const int n = first + static_cast<int>(i);
        const int left = (n % perRow) * pitch.cx + margin.cx / 2;
        const int top = (n / perRow) * pitch.cy + margin.cy / 2;
        rects[i] = CRect(left, top, left + size.cx, top + size.cy);
    }
}

CSize CItemListView::CalcNeedMapSize() {
    int perRow = 0;
    int rows = 0;
    GetElementRow(perRow, rows);
    const CSize pitch = GetElementRectSizeAddMarign();
    return CSize(std::min(perRow, std::max(1, GetElementCount())) * pitch.cx, rows * pitch.cy);
}

} // namespace Velmora
