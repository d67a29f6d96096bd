// The window of an item tree: painting through one picture, the pointer, item timers and the frame
// timer that runs fades and moves on the clock, and the framework's idle update of the items.
#include "Items/Items.h"

#include "Mfc/AfxGdi.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "os/Clock.h"
#include "os/FileBytes.h"

#include <algorithm>
#include <cstdlib>

namespace Velmora {

namespace {

// The frame timer of fades and moves; item timers count up from 1 below it.
constexpr UINT kFrameTimer = 0x7FFF0000;
// At 16 ms the timer asks for about 62 ticks a second. Each tick passes the clock's time to the
// steps, so a late tick does not slow a fade down.
constexpr UINT kFramePeriod = 16;

} // namespace

// The window's drop target: hands a drag to the drop target item under the pointer, in its own
// coordinates, and tells the one it leaves.
class CItemsWnd::CItemsDropTarget : public COleDropTarget {
public:
    explicit CItemsDropTarget(CItemsWnd& window) : m_window(window) {}

    // Enter and over share one path, because Over works out the target afresh on each call and so
    // needs no separate start.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return Over(data, keyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return Over(data, keyState, point);
    }
    void OnDragLeave(CWnd*) override { Leave(); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        CItem* item = Current(point);
        // The drop ends the drag, so the target is cleared without an OnDragLeave call. The item
        // hears OnDrop instead.
        m_over = nullptr;
        if (item == nullptr) {
            return FALSE;
        }
        // Drag points arrive in window coordinates. With the item's corner at (100, 40), a point
        // of (112, 45) reaches it as (12, 5).
        const CRect rect = item->GetRectResult();
        return item->OnDrop(data, effect, CPoint(point.x - rect.left, point.y - rect.top)) != 0;
    }
    // The item being ended goes out of the drag.
    void Forget(CItem* item) {
        if (m_over == item) {
            m_over = nullptr;
        }
    }

private:
    // The target item under the point; the one left hears it first.
    CItem* Current(CPoint point) {
        CItem* item = m_window.DropTargetAt(point);
        if (item != m_over) {
            Leave();
            m_over = item;
        }
        return item;
    }
    DROPEFFECT Over(COleDataObject* data, DWORD keyState, CPoint point) {
        CItem* item = Current(point);
        if (item == nullptr) {
            return DROPEFFECT_NONE;
        }
        const CRect rect = item->GetRectResult();
        return item->OnDragOver(data, keyState, CPoint(point.x - rect.left, point.y - rect.top));
    }
    // Clears m_over before calling the item, so that a handler which ends items or comes back here
    // finds no old target. The live check covers an item that has ended since it was noted.
    void Leave() {
        CItem* old = m_over;
        m_over = nullptr;
        if (old != nullptr && CItem::IsLiveItem(old)) {
            old->OnDragLeave();
        }
    }

    CItemsWnd& m_window;
    // Item that last took a drag call, or null when the drag is over none. Not owned: ForgetItem
    // on the window clears it through Forget.
    CItem* m_over = nullptr;
};

CItemsWnd::CItemsWnd() : m_root(std::make_unique<CItem>()) {
    m_root->AttachWindow(this);
    m_root->SetName(u"");
}

// The order matters. Revoking first stops drags from reaching items. The items then go while the
// window and the drop target still exist, since ForgetItem uses both to kill timers and drop
// pointers. OLE is closed last, after the drop target is gone.
CItemsWnd::~CItemsWnd() {
    if (m_dropTarget) {
        m_dropTarget->Revoke();
    }
    m_root.reset();
    if (m_hWnd != HWND()) {
        DestroyWindow();
    }
    m_dropTarget.reset();
    // OleUninitialize has to pair with a successful OleInitialize, so it is skipped when that call
    // failed.
    if (m_oleInitialized) {
        OleUninitialize();
    }
}

// Returns FALSE only when the window itself can't be made. If OLE or the registration fails, the
// window still works but takes no drops, and m_dropTarget stays null.
BOOL CItemsWnd::Create(CWnd* parent, int kind, const CRect& rect) {
    m_kind = kind;
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    if (!CreateEx(0, windowClass, u"ItemsWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0)) {
        return FALSE;
    }
    // The root is placed at 0, 0 whatever the position of rect, because item coordinates start at
    // the window's own corner.
    m_root->SetRect(CRect(0, 0, rect.Width(), rect.Height()));
    // Items take drops through the window's drop target (OLE for the thread, counted).
    m_oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    auto target = std::make_unique<CItemsDropTarget>(*this);
    if (m_oleInitialized && target->Register(this)) {
        m_dropTarget = std::move(target);
    }
    return TRUE;
}

// Climbs from the hit item to the nearest ancestor that takes drops. A disabled target is passed
// over, so an enabled one further up can still get the drag.
CItem* CItemsWnd::DropTargetAt(CPoint point) const {
    for (CItem* item = HitTest(point); item != nullptr; item = item->GetParent()) {
        if (item->IsDropTarget() && item->IsEnable()) {
            return item;
        }
    }
    return nullptr;
}

// Unlike the search for a drop target, this does not ask whether the item is enabled: a disabled
// item still shows its cursor.
CItem* CItemsWnd::CursorItemAt(CPoint point) const {
    for (CItem* item = HitTest(point); item != nullptr; item = item->GetParent()) {
        if (item->GetCursor() != HCURSOR()) {
            return item;
        }
    }
    return nullptr;
}

void CItemsWnd::StartItemDrag(CItem* item) {
    // The press ends as a drag: the item is no longer pressed and the drag loop takes the mouse.
    m_dragCandidate = nullptr;
    if (m_pressed != nullptr) {
        CItem* pressed = m_pressed;
        // Cleared before ReleaseCapture, because losing the capture sends WM_CAPTURECHANGED, which
        // would otherwise end the same press a second time.
        m_pressed = nullptr;
        pressed->SetPressed(false);
    }
    if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    // The data source is reference counted and starts with one reference, which InternalRelease
    // gives back below. It must therefore come from the heap and not be deleted directly.
    auto* source = new COleDataSource;
    m_dragging = true;
    // The item may be ended while its drag runs, so nothing after this call touches it.
    item->OnDragDrop(source);
    m_dragging = false;
    source->InternalRelease();
}

// Position of the window in its parent's client coordinates, or on the screen when it has no
// parent.
CPoint CItemsWnd::GetBasePosition() const {
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent()) {
        parent->ScreenToClient(&rect);
    }
    return rect.TopLeft();
}

// Loads a picture on first use and keeps it under its name. The returned pointer stays owned by
// m_pictures, so callers must not delete it. It is null when the picture could not be loaded, and
// alpha is then false.
const CRDib* CItemsWnd::GetPicture(LPCTSTR name, bool* alpha) {
    const CString key(name ? name : u"");
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        Picture picture;
        std::u16string path = m_pictureFolder.Str();
        // A separator is added only where the folder lacks one, and backslashes become slashes:
        // folder "pics" with name "a\b.png" gives "pics/a/b.png". With an empty folder the name is
        // used alone.
        if (!path.empty() && path.back() != u'/' && path.back() != u'\\') {
            path += u'/';
        }
        path += key.Str();
        std::replace(path.begin(), path.end(), u'\\', u'/');
        std::vector<uint8_t> bytes;
        // Files are read with a limit of 64 MiB (64 shifted left by 20 bits). An empty name never
        // reaches the disk.
        if (!key.IsEmpty() && Os::ReadWholeFile(path, 64u << 20, bytes)) {
            std::unique_ptr<TImage> image(
                TImageGenerator::CreateInstance(bytes.data(), bytes.size(), TImageTypeStillMask));
            if (image && image->Load(bytes.data(), 4, bytes.size()) >= 0 && image->GetImage(0) >= 0) {
                auto dib = std::make_unique<CRDib>();
                if (dib->Create(image->GetWidth(), image->GetHeight()) &&
                    image->Blt(dib->GetDC(), 0, 0, SRCCOPY)) {
                    picture.alpha = image->GetPixelFormat() == TPixelFormatARGB32;
                    picture.dib = std::move(dib);
                }
            }
        }
        // A failed load is stored too, as an entry without a picture, so a missing file is not
        // read again at each paint.
        found = m_pictures.emplace(key, std::move(picture)).first;
    }
    if (alpha != nullptr) {
        *alpha = found->second.alpha;
    }
    return found->second.dib.get();
}

void CItemsWnd::InvalidateItemRect(const CRect& rect) {
    if (m_hWnd != HWND() && !rect.IsRectEmpty()) {
        InvalidateRect(&rect, FALSE);
    }
}

// Returns the new timer's id, or 0 when there is no window or the system refuses the timer. Ids
// start at 1, so 0 can't be mistaken for a timer.
UINT CItemsWnd::AddItemTimer(CItem* item, UINT milliseconds) {
    if (m_hWnd == HWND()) {
        return 0;
    }
    UINT id = m_nextTimer;
    // Looks for a free id from m_nextTimer on, wrapping to 1 before the frame timer's id: after
    // 0x7FFEFFFF comes 1. Ids still in m_timers are skipped, so a long-lived timer keeps its id
    // after a wrap.
    while (m_timers.count(id) != 0 || id == 0 || id >= kFrameTimer) {
        id = id >= kFrameTimer - 1 ? 1 : id + 1;
    }
    m_nextTimer = id + 1;
    if (SetTimer(id, std::max<UINT>(milliseconds, 10)) == 0) {
        return 0;
    }
    m_timers[id] = item;
    return id;
}

void CItemsWnd::ReleaseItemTimer(UINT id) {
    // Ids not in the map are ignored, so a second release does nothing and the frame timer can't
    // be stopped from here.
    if (m_timers.erase(id) != 0 && m_hWnd != HWND()) {
        KillTimer(id);
    }
}

void CItemsWnd::StartAnimation(CItem* item) {
    // A set, so starting an item that already runs does not step it twice in a frame.
    m_animated.insert(item);
    if (!m_frameTimer && m_hWnd != HWND()) {
        // The flag stays false if SetTimer fails, and the next StartAnimation tries again.
        m_frameTimer = SetTimer(kFrameTimer, kFramePeriod) != 0;
    }
}

// Removes each pointer to the item that the window holds, and must run before the item's memory
// goes. The frame timer may be left running with an empty set; the next Animate stops it.
void CItemsWnd::ForgetItem(CItem* item) {
    m_animated.erase(item);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second == item) {
            if (m_hWnd != HWND()) {
                KillTimer(it->first);
            }
            // An item can own several timers, so the loop goes through the whole map. Taking the
            // iterator that erase returns keeps it valid.
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_hot == item) {
        m_hot = nullptr;
    }
    if (m_pressed == item) {
        m_pressed = nullptr;
    }
    if (m_keyFocus == item) {
        m_keyFocus = nullptr;
    }
    if (m_dragCandidate == item) {
        m_dragCandidate = nullptr;
    }
    if (m_dropTarget) {
        static_cast<CItemsDropTarget*>(m_dropTarget.get())->Forget(item);
    }
}

void CItemsWnd::SetKeyFocusItem(CItem* item) {
    if (item == m_keyFocus) {
        return;
    }
    CItem* old = m_keyFocus;
    // The new item is set before the old one hears of its loss, so a handler that asks for the
    // focus or sets it again sees the current state.
    m_keyFocus = item;
    if (old != nullptr && CItem::IsLiveItem(old)) {
        old->OnKillKeyFocus();
    }
    // Reads the member again rather than the argument, because the handler above may have changed
    // the focus or ended the new item.
    if (m_keyFocus != nullptr && m_hWnd != HWND() && GetFocus() != this) {
        SetFocus();
    }
}

void CItemsWnd::Animate() {
    const uint64_t now = Os::MonotonicMilliseconds();
    // A step may end an item's animation or start another's: take the set as it is now.
    const std::vector<CItem*> items(m_animated.begin(), m_animated.end());
    for (CItem* item : items) {
        // The snapshot may hold items that an earlier step ended. ForgetItem took those out of
        // m_animated, so the count check keeps them from being called.
        if (m_animated.count(item) != 0 && !item->StepAnimation(now)) {
            m_animated.erase(item);
        }
    }
    if (m_animated.empty() && m_frameTimer) {
        KillTimer(kFrameTimer);
        m_frameTimer = false;
    }
}

// Walks down from the root, taking at each level the topmost visible child under the point, and
// returns the deepest item on that path that accepts the mouse. Null means none does. Disabled
// items are found too, so callers check IsEnable themselves.
CItem* CItemsWnd::HitTest(CPoint point) const {
    const CItem* item = m_root.get();
    if (!item->IsVisible() || !item->GetRect().PtInRect(point)) {
        return nullptr;
    }
    CItem* found = item->IsAcceptMouseEvent() ? m_root.get() : nullptr;
    CPoint local(point.x - item->GetRect().left, point.y - item->GetRect().top);
    while (item != nullptr) {
        const std::vector<CItem*> order = item->ChildrenInDrawOrder();
        const CItem* next = nullptr;
        // Children are drawn back to front, so the reverse order meets the topmost first. The walk
        // never returns to a sibling below it: if the top child refuses the mouse, as may its
        // children, the result is the nearest accepting ancestor.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            CItem* child = *it;
            if (child->IsVisible() && child->GetRect().PtInRect(local)) {
                next = child;
                if (child->IsAcceptMouseEvent()) {
                    found = child;
                }
                // GetRect is relative to the parent, so the point moves into the child's
                // coordinates before its children are tested. For a child at (10, 20), the point
                // (30, 25) becomes (20, 5).
                local.x -= child->GetRect().left;
                local.y -= child->GetRect().top;
                break;
            }
        }
        item = next;
    }
    return found;
}

// Turns window messages into calls on items. Handlers can end items, so a pointer used after a
// handler is checked with IsLiveItem in many places; keep those checks when adding calls.
void CItemsWnd::OnPointer(UINT message, CPoint point) {
    CItem* hit = HitTest(point);
    auto local = [](CItem* item, CPoint at) {
        const CRect rect = item->GetRectResult();
        return CPoint(at.x - rect.left, at.y - rect.top);
    };
    if (message == WM_MOUSEMOVE) {
        // The system reports a leave once per request, so tracking is asked for again on the first
        // move after each WM_MOUSELEAVE.
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
        // While a press is held only the pressed item is hot.
        CItem* hot = (m_pressed != nullptr && hit != m_pressed) ? nullptr : hit;
        if (hot != nullptr && !hot->IsEnable()) {
            hot = nullptr;
        }
        if (hot != m_hot) {
            CItem* old = m_hot;
            // Nothing is hot while OnMouseOut runs, so a nested pointer message does not send the
            // same item a second leave.
            m_hot = nullptr;
            if (old != nullptr) {
                old->OnMouseOut(hot);
            }
            // The leave may have ended either item.
            if (hot != nullptr && CItem::IsLiveItem(hot)) {
                m_hot = hot;
                hot->OnMouseIn(CItem::IsLiveItem(old) ? old : nullptr);
            }
        }
        // A press on a draggable item that moved far enough becomes its drag.
        if (m_dragCandidate != nullptr && !m_dragging &&
            (std::abs(point.x - m_dragFrom.x) > m_dragCandidate->GetDragSize().cx ||
             std::abs(point.y - m_dragFrom.y) > m_dragCandidate->GetDragSize().cy)) {
            StartItemDrag(m_dragCandidate);
            return;
        }
        // During a press the moves go to the pressed item even when the pointer is outside it, so
        // its local coordinates can be negative or beyond its size.
        CItem* target = m_pressed != nullptr ? m_pressed : hit;
        // The enter and leave handlers may have ended the item under the pointer.
        if (target != nullptr && CItem::IsLiveItem(target)) {
            target->OnMouseMove(local(target, point));
        }
        return;
    }
    if (message == WM_MOUSELEAVE) {
        m_tracking = false;
        if (CItem* old = m_hot) {
            m_hot = nullptr;
            old->OnMouseOut(nullptr);
        }
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // A press outside the item that has the keys ends its key focus (an edit in place ends).
        if (m_keyFocus != nullptr && !m_keyFocus->IsSelfOrAncestorOf(hit)) {
            SetKeyFocusItem(nullptr);
            // Ending the key focus runs a handler that may remove or end items, so the earlier hit
            // can no longer be relied on.
            hit = HitTest(point);
        }
        if (hit == nullptr || !hit->IsEnable()) {
            return;
        }
        // With the capture, the release arrives here even when the pointer has left the window, so
        // the press does not stay stuck.
        SetCapture();
        m_pressed = hit;
        hit->SetPressed(true);
        const CPoint at = local(hit, point);
        m_dragCandidate = nullptr;
        // The second press of a double click may start a drag as well.
        for (CItem* item = hit; item != nullptr; item = item->GetParent()) {
            if (item->IsDraggable()) {
                if (item->HitDragRect(local(item, point))) {
                    m_dragCandidate = item;
                    m_dragFrom = point;
                }
                break;
            }
        }
        if (message == WM_LBUTTONDOWN) {
            hit->OnLButtonDown(at);
            if (CItem::IsLiveItem(hit)) {
                hit->FireEvent(u"LButtonDown", at);
            }
        } else {
            hit->OnLButtonDblClk(at);
            if (CItem::IsLiveItem(hit)) {
                hit->FireEvent(u"LButtonDblClk", at);
            }
        }
        return;
    }
    if (message == WM_LBUTTONUP) {
        m_dragCandidate = nullptr;
        CItem* pressed = m_pressed;
        // Taken out before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds no press
        // to end.
        m_pressed = nullptr;
        if (GetCapture() == m_hWnd) {
            ReleaseCapture();
        }
        if (pressed == nullptr) {
            return;
        }
        pressed->SetPressed(false);
        // A click: released over the item it began on.
        if (hit == pressed && pressed->IsEnable()) {
            const CPoint at = local(pressed, point);
            pressed->OnLButtonUp(at);
            if (CItem::IsLiveItem(pressed)) {
                pressed->FireEvent(u"LButtonUp", at);
            }
        }
        return;
    }
    if ((message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) && hit != nullptr && hit->IsEnable()) {
        const CPoint at = local(hit, point);
        if (message == WM_RBUTTONDOWN) {
            hit->OnRButtonDown(at);
            if (CItem::IsLiveItem(hit)) {
                hit->FireEvent(u"RButtonDown", at);
            }
        } else {
            hit->OnRButtonUp(at);
            if (CItem::IsLiveItem(hit)) {
                hit->FireEvent(u"RButtonUp", at);
            }
        }
    }
}

// Draws an item and then its children, each within the part of its parent that is visible. With
// the item at (10, 10)-(60, 60) and a clip of (0, 0)-(40, 40), its children can paint only inside
// (10, 10)-(40, 40). A hidden item or one with no color depth hides its whole subtree.
void CItemsWnd::DrawItem(CItem* item, CRDib& dib, const CRect& clip) {
    if (!item->IsVisible() || item->GetColorDepth() <= 0) {
        return;
    }
    const CRect rect = item->GetRectResult();
    CRect inside;
    if (!inside.IntersectRect(rect, clip)) {
        return;
    }
    CRDib under;
    const bool mixed = item->GetColorDepth() < ITEM_COLORDEPTH_FULL;
    if (mixed) {
        // Keeps the pixels below before anything is drawn. Item and children are then painted at
        // full strength and mixed back once, so the subtree fades as one picture and its overlaps
        // don't show through.
        dib.CopyTo(inside, under);
    }
    item->OnDraw(&dib, rect, inside);
    item->DrawHooks(&dib, rect, inside);
    for (CItem* child : item->ChildrenInDrawOrder()) {
        DrawItem(child, dib, inside);
    }
    if (mixed) {
        dib.MixWith(inside, under, item->GetColorDepth());
    }
}

void CItemsWnd::DrawItems(CRDib& dib, const CRect& clip) {
    CRect area;
    if (!area.IntersectRect(clip, CRect(0, 0, dib.GetWidth(), dib.GetHeight()))) {
        return;
    }
    // The background is filled anew for each paint, because partly transparent items would
    // otherwise build up over their own earlier pixels.
    dib.FillRect(area, m_back);
    DrawItem(m_root.get(), dib, area);
}

void CItemsWnd::Paint() {
    // Made before the early return, since its BeginPaint marks the area as painted. Without it an
    // empty window would keep getting WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) {
        return;
    }
    // The picture is kept between paints and made again only when the client size changes.
    if (m_dib.GetWidth() != client.Width() || m_dib.GetHeight() != client.Height()) {
        m_dib.Create(client.Width(), client.Height());
    }
    CRect area = dc.m_ps.rcPaint;
    if (area.IsRectEmpty()) {
        area = client;
    }
    DrawItems(m_dib, area);
    m_dib.Blt(dc.GetSafeHdc(), area.left, area.top, area);
}

LRESULT CItemsWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased. Paint covers the area from the finished picture, so
        // erasing first would only flicker.
        return 1;
    case WM_SIZE:
        m_root->SetRect(CRect(0, 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        break;
    case WM_TIMER:
        if (wParam == kFrameTimer) {
            // The frame timer serves all animated items; other ids belong to one item each.
            Animate();
        } else if (auto found = m_timers.find(static_cast<UINT>(wParam)); found != m_timers.end()) {
            // A WM_TIMER already queued when its timer was killed finds no entry in the map and is
            // dropped, so it does not reach an ended item.
            found->second->DispatchTimer(static_cast<UINT>(wParam));
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSELEAVE:
        OnPointer(message, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel's point is on the screen: the item under it, then its parents, until one takes it.
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&point);
        for (CItem* item = HitTest(point); item != nullptr; item = item->GetParent()) {
            const CRect rect = item->GetRectResult();
            if (item->IsEnable() && item->OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam),
                                                       CPoint(point.x - rect.left, point.y - rect.top))) {
                break;
            }
            // A handler that declined the wheel may still have ended the item, and asking it for
            // its parent would then read freed memory.
            if (!CItem::IsLiveItem(item)) {
                break;
            }
        }
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT) {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(&at);
            if (CItem* item = CursorItemAt(at)) {
                ::Velmora::SetCursor(item->GetCursor());
                // TRUE stops further handling, which would put the class's arrow back over the
                // item's cursor.
                return TRUE;
            }
        }
        break;
    case WM_KEYDOWN:
        // A key the item does not take goes on to the base class, as does each key when no item
        // has the focus.
        if (m_keyFocus != nullptr && m_keyFocus->OnKeyDown(static_cast<UINT>(wParam))) {
            return 0;
        }
        break;
    case WM_CHAR:
        if (m_keyFocus != nullptr && m_keyFocus->OnChar(static_cast<char16_t>(wParam))) {
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // The capture went to another window, so the press ends without OnLButtonUp and does not
        // count as a click.
        if (m_pressed != nullptr && HWND(static_cast<uint32_t>(lParam)) != m_hWnd) {
            CItem* pressed = m_pressed;
            m_pressed = nullptr;
            pressed->SetPressed(false);
        }
        break;
    case WM_IDLEUPDATECMDUI:
        // The idle update starts at the root, and the receiver reaches the other items from there.
        // Without a receiver the message does nothing.
        if (m_update != nullptr) {
            m_update->UpdateItemsUI(m_root.get());
        }
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
