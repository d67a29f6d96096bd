// The item tree: geometry, anchoring, state, looks, fades and moves on the clock, timers, hooks and
// the attributes an item reads from its scene-file node.
#include "Items/Items.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "os/Clock.h"
#include "os/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace Velmora {

namespace {

// The items that exist, for turning an item's reference text back into an item safely.
std::mutex& LiveItemsLock() {
    // A function-local static is built on first use, so an item constructed during static
    // initialisation elsewhere still finds the lock ready.
    static std::mutex lock;
    return lock;
}
// The set holds bare addresses that are compared but not dereferenced, so a pointer to an item
// that has ended can be looked up. LiveItemsLock must be held while it is used.
std::unordered_set<const void*>& LiveItems() {
    static std::unordered_set<const void*> items;
    return items;
}

LOGFONTW DefaultItemFont() {
    LOGFONTW font{};
    font.lfHeight = -12; // 9 points at 96 DPI
    font.lfWeight = FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    return font;
}

// "#RRGGBB" or "none".
bool ParseItemColour(const CString& text, COLORREF& colour) {
    if (text.CompareNoCase(u"none") == 0) {
        colour = ITEM_NOCOLOR;
        return true;
    }
    if (text.GetLength() != 7 || text[0] != u'#') {
        return false;
    }
    // Six hex digits fit in 24 bits, so the value cannot overflow. "#FF8000" gives 0xFF8000, which
    // is split into red 255, green 128 and blue 0; RGB() puts red in the lowest byte, so the
    // number cannot be used as a COLORREF directly.
    unsigned value = 0;
    for (int i = 1; i < 7; ++i) {
        const char16_t c = text[i];
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = static_cast<unsigned>(c - u'0');
        } else if (c >= u'a' && c <= u'f') {
            digit = static_cast<unsigned>(c - u'a' + 10);
        } else if (c >= u'A' && c <= u'F') {
            digit = static_cast<unsigned>(c - u'A' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    colour = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// The comma-separated words of `text`, blanks trimmed.
std::vector<CString> SplitItemWords(const CString& text) {
    std::vector<CString> words;
    int start = 0;
    // The test is <= so that the part after the last comma counts even when it is empty: "a,"
    // gives "a" and "", and an empty text gives one empty word. The parsers below rely on this to
    // refuse such texts.
    while (start <= text.GetLength()) {
        int end = text.Find(u',', start);
        if (end < 0) {
            end = text.GetLength();
        }
        CString word = text.Mid(start, end - start);
        word.Trim();
        words.push_back(word);
        start = end + 1;
    }
    return words;
}

// "left,top,right,bottom" (any of them; "none" for none).
bool ParseItemAnchor(const CString& text, unsigned& anchor) {
    // On failure the result may hold the words read so far ("left,foo" has already set the left
    // bit), so a caller parses into a local. "none" adds no bit and may stand beside other words;
    // an empty text is refused.
    anchor = 0;
    for (const CString& word : SplitItemWords(text)) {
        if (word.CompareNoCase(u"left") == 0) {
            anchor |= ITEMANCHOR_LEFT;
        } else if (word.CompareNoCase(u"top") == 0) {
            anchor |= ITEMANCHOR_TOP;
        } else if (word.CompareNoCase(u"right") == 0) {
            anchor |= ITEMANCHOR_RIGHT;
        } else if (word.CompareNoCase(u"bottom") == 0) {
            anchor |= ITEMANCHOR_BOTTOM;
        } else if (word.CompareNoCase(u"none") != 0) {
            return false;
        }
    }
    return true;
}

// "Face,points[,bold][,italic][,underline]".
bool ParseItemFont(const CString& text, LOGFONTW& font) {
    const std::vector<CString> words = SplitItemWords(text);
    // The face must leave room for the closing zero in lfFaceName, hence >= and not >.
    if (words.size() < 2 || words[0].IsEmpty() || words[0].GetLength() >= LF_FACESIZE) {
        return false;
    }
    int points = 0;
    // Testing the limit before each further digit keeps the number at 10009 or less, so it cannot
    // overflow. An empty word leaves 0, which the check after the loop refuses.
    for (int i = 0; i < words[1].GetLength(); ++i) {
        if (words[1][i] < u'0' || words[1][i] > u'9' || points > 1000) {
            return false;
        }
        points = points * 10 + (words[1][i] - u'0');
    }
    if (points <= 0) {
        return false;
    }
    LOGFONTW result{};
    // Points become pixels at 96 DPI, with half of 72 added for rounding: 9 points give (864 + 36)
    // / 72 = 12. The minus sign asks for character height rather than cell height.
    result.lfHeight = -((points * 96 + 36) / 72);
    result.lfWeight = FW_NORMAL;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i].CompareNoCase(u"bold") == 0) {
            result.lfWeight = FW_BOLD;
        } else if (words[i].CompareNoCase(u"italic") == 0) {
            result.lfItalic = 1;
        } else if (words[i].CompareNoCase(u"underline") == 0) {
            result.lfUnderline = 1;
        } else {
            return false;
        }
    }
    const std::u16string& face = words[0].Str();
    std::copy(face.begin(), face.end(), result.lfFaceName);
    result.lfFaceName[face.size()] = 0;
    font = result;
    return true;
}

bool ParseItemFlag(const CString& text, BOOL& flag) {
    if (text == u"1" || text.CompareNoCase(u"true") == 0) {
        flag = TRUE;
        return true;
    }
    if (text == u"0" || text.CompareNoCase(u"false") == 0) {
        flag = FALSE;
        return true;
    }
    return false;
}

// Progress 0..1 eased by `step`: 0 keeps an even pace, values towards 1 slow the end more.
double EaseItemProgress(double progress, double step) {
    // The cap of 0.9 keeps 1 - s away from zero and the exponent at 10 or below. With step 0.5 the
    // exponent is 2, so half the time gives 1 - 0.25 = 0.75 of the way. Progress 0 and 1 map to
    // themselves, so an animation still ends exactly on its target.
    const double s = std::clamp(step, 0.0, 0.9);
    if (s <= 0.0) {
        return progress;
    }
    return 1.0 - std::pow(1.0 - progress, 1.0 / (1.0 - s));
}

int MixItemValue(int from, int to, double progress) {
    return from + static_cast<int>(std::lround((to - from) * progress));
}

} // namespace

// An absent attribute and an unreadable one both give FALSE, but only the unreadable one is
// reported. `anchor` is written on success alone, which lets OnXMLAttributes pass the member
// itself and keep its earlier value.
BOOL ReadAnchorAttribute(const CNodeData& node, LPCTSTR name, unsigned& anchor) {
    CString text;
    if (!node.GetAttributeString(name, text)) {
        return FALSE;
    }
    unsigned value = 0;
    if (!ParseItemAnchor(text, value)) {
        node.Report(CString(name) + u" \"" + text + u"\" skipped");
        return FALSE;
    }
    anchor = value;
    return TRUE;
}

BOOL ReadColourAttribute(const CNodeData& node, LPCTSTR name, COLORREF& colour) {
    CString text;
    if (!node.GetAttributeString(name, text)) {
        return FALSE;
    }
    COLORREF value = 0;
    if (!ParseItemColour(text, value)) {
        node.Report(CString(name) + u" \"" + text + u"\" skipped");
        return FALSE;
    }
    colour = value;
    return TRUE;
}

CItemHookModule::~CItemHookModule() = default;

void CItemHookModule::OnItemEvent(CItem*, LPCTSTR, CPoint) {}
void CItemHookModule::OnItemPlaceChanged(CItem*) {}
void CItemHookModule::OnItemTimer(CItem*, UINT) {}
void CItemHookModule::OnItemDraw(CItem*, CRDib*, const CRect&, const CRect&) {}
void CItemHookModule::OnItemDestroy(CItem*) {}

// The item's own handler hears the timer before the hooks, which follow in the order they were
// added.
void CItem::DispatchTimer(UINT id) {
    OnTimer(id);
    for (size_t i = 0; i < m_hooks.size() && IsLiveItem(this); ++i) {
        m_hooks[i]->OnItemTimer(this, id);
    }
}

// The loop holds iterators into m_hooks, so a hook must not add hooks to this item while it draws.
void CItem::DrawHooks(CRDib* dib, const CRect& rect, const CRect& clip) {
    for (const auto& hook : m_hooks) {
        hook->OnItemDraw(this, dib, rect, clip);
    }
}

// The names listed here are the ones XMLLoad accepts on the item's node. An attribute newly read
// in OnXMLAttributes must be added here too, or it is reported as unknown.
CItem::CItem() : m_font(DefaultItemFont()) {
    AddAttributes({u"name", u"class", u"rect", u"anchor", u"text", u"font", u"color", u"fill", u"border",
                   u"picture", u"visible", u"enable", u"z"});
    std::lock_guard<std::mutex> guard(LiveItemsLock());
    LiveItems().insert(this);
}

CItem::~CItem() {
    // The hooks hear of the end first, while the item still counts as live and its children,
    // timers and window can be reached.
    for (const auto& hook : m_hooks) {
        hook->OnItemDestroy(this);
    }
    {
        // The inner block gives the lock back before the children are deleted: their destructors
        // take the same lock, and std::mutex cannot be taken twice by one thread.
        std::lock_guard<std::mutex> guard(LiveItemsLock());
        LiveItems().erase(this);
    }
    ReleaseAllTimers();
    // The window is found through m_parent, which Destroy leaves set, so the item can still be
    // forgotten there after it has left its parent's list.
    if (CItemsWnd* window = GetItemsWnd()) {
        window->ForgetItem(this);
    }
    // Children go first, while they can still reach their window.
    while (!m_children.empty()) {
        m_children.pop_back();
    }
}

BOOL CItem::IsLiveItem(const void* pointer) {
    std::lock_guard<std::mutex> guard(LiveItemsLock());
    return LiveItems().count(pointer) != 0;
}

// On success the parent owns the item through a unique_ptr, so the item must come from new and the
// caller must not delete it. An item that already has a parent is refused, which keeps it from
// having two owners.
BOOL CItem::Create(CItem* parent) {
    if (parent == nullptr || parent == this || m_parent != nullptr) {
        return FALSE;
    }
    m_parent = parent;
    parent->m_children.emplace_back(this);
    NotifyCreated();
    UpdateItem();
    return TRUE;
}

void CItem::NotifyCreated() {
    // A subtree may be built before it hangs below a window. Its items are then passed over here,
    // and the recursion reaches them when the top of the subtree is attached, parent before child,
    // so OnCreateEnd can count on GetItemsWnd.
    if (GetItemsWnd() == nullptr) {
        return;
    }
    OnCreateEnd();
    for (const auto& child : m_children) {
        child->NotifyCreated();
    }
}

void CItem::Destroy() {
    if (m_parent == nullptr) {
        return; // a root belongs to its window
    }
    // The area must be invalidated while the item still exists, since its place is worked out from
    // its own rectangle and its parents.
    UpdateItem();
    CItem* parent = m_parent;
    auto found = std::find_if(parent->m_children.begin(), parent->m_children.end(),
                              [this](const std::unique_ptr<CItem>& child) { return child.get() == this; });
    if (found != parent->m_children.end()) {
        // The pointer is moved out before the erase so that the destructor and the hooks it calls
        // run when the parent's list no longer holds the item. After the reset no member may be
        // touched.
        std::unique_ptr<CItem> self = std::move(*found);
        parent->m_children.erase(found);
        self.reset(); // deletes this
    }
}

CItem* CItem::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)].get();
}

// The topmost item's m_window answers for the whole tree. The result is null for a subtree not yet
// attached to a root that has a window.
CItemsWnd* CItem::GetItemsWnd() const {
    const CItem* item = this;
    while (item->m_parent != nullptr) {
        item = item->m_parent;
    }
    return item->m_window;
}

// The search goes depth first: a match inside an earlier child wins over a later direct child. A
// null name looks for an item with an empty name, while a null or empty class name accepts any
// class.
CItem* CItem::SearchChildCItem(LPCTSTR name, LPCTSTR className, BOOL deep) const {
    for (const auto& child : m_children) {
        if (child->m_name == (name ? name : u"") &&
            (className == nullptr || className[0] == 0 || child->ExistClassName(className))) {
            return child.get();
        }
        if (deep) {
            if (CItem* found = child->SearchChildCItem(name, className, TRUE)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The base adds no name, so a plain item does not match when SearchChildCItem is given a class
// name.
void CItem::GetClassNames(std::vector<CString>&) {}

BOOL CItem::ExistClassName(LPCTSTR className) {
    std::vector<CString> names;
    GetClassNames(names);
    return std::find(names.begin(), names.end(), CString(className ? className : u"")) != names.end();
}

void CItem::SetRect(const CRect& rect) {
    if (rect == m_rect) {
        return;
    }
    // Invalidated twice on purpose: here for the old place, which must be repainted by what lies
    // beneath, and again below for the new one.
    UpdateItem();
    const CSize oldSize = m_rect.Size();
    m_rect = rect;
    // Child rectangles are relative to this item, so a plain move carries the children along
    // unchanged; only a new size needs Reanchor.
    if (oldSize.cx != rect.Width() || oldSize.cy != rect.Height()) {
        Reanchor(oldSize, rect.Size());
    }
    OnChangedRect();
    UpdateItem();
    NotifyPlaceChanged();
}

void CItem::NotifyPlaceChanged() {
    // A hook may end the item it hears (walk by index, stop when the item is gone).
    for (size_t i = 0; i < m_hooks.size(); ++i) {
        m_hooks[i]->OnItemPlaceChanged(this);
        if (!IsLiveItem(this)) {
            return;
        }
    }
    // A child's place in the window depends on its ancestors, so it is told even when its own
    // rectangle stayed the same. A child that Reanchor has just changed was already told by its
    // own SetRect, so a hook must cope with hearing one change more than once.
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->NotifyPlaceChanged();
    }
}

// Each edge follows the parent edge it is anchored to. If the parent grows from 200 to 260 wide, a
// child at 10..50 goes to 70..110 with right alone, stretches to 10..110 with left and right, and
// stays put with left or with neither. Top and bottom work the same way.
void CItem::Reanchor(CSize oldSize, CSize newSize) {
    const int dx = newSize.cx - oldSize.cx;
    const int dy = newSize.cy - oldSize.cy;
    for (const auto& child : m_children) {
        CRect r = child->m_rect;
        const unsigned anchor = child->m_anchor;
        if ((anchor & ITEMANCHOR_RIGHT) != 0) {
            r.right += dx;
            if ((anchor & ITEMANCHOR_LEFT) == 0) {
                r.left += dx;
            }
        }
        if ((anchor & ITEMANCHOR_BOTTOM) != 0) {
            r.bottom += dy;
            if ((anchor & ITEMANCHOR_TOP) == 0) {
                r.top += dy;
            }
        }
        child->SetRect(r);
    }
}

// The result is in the coordinates of the window's client area, as ClientToScreen and
// ScreenToClient are applied to it elsewhere. The root's own offset is included: a child at 10,5
// in a parent at 100,50 below a root at 0,0 lands at 110,55.
CRect CItem::GetRectResult() const {
    CRect result = m_rect;
    for (const CItem* parent = m_parent; parent != nullptr; parent = parent->m_parent) {
        result.OffsetRect(parent->m_rect.left, parent->m_rect.top);
    }
    return result;
}

void CItem::SetVisible(BOOL visible) {
    // Any non-zero BOOL is brought to TRUE first, otherwise a value such as 2 would look like a
    // change from TRUE.
    visible = visible ? TRUE : FALSE;
    if (visible == m_visible) {
        return;
    }
    if (!visible) {
        UpdateItem();
    }
    m_visible = visible;
    OnChangedVisible();
    UpdateItem();
    if (IsLiveItem(this)) {
        NotifyPlaceChanged();
    }
    // Below a hidden parent nothing changes for the subtree.
    if (IsLiveItem(this) && (m_parent == nullptr || m_parent->IsVisibleResult()) &&
        GetItemsWnd() != nullptr) {
        NotifyDrawable(true);
    }
}

// `changed` is true just for the item whose flag was switched, which must be told even though it
// may now be hidden. Its descendants get false, so one that is hidden itself ends the walk for its
// whole subtree.
void CItem::NotifyDrawable(bool changed) {
    // An item hidden itself below the one that changed was not drawable and is not now.
    if (!changed && !m_visible) {
        return;
    }
    OnDrawableChanged();
    for (size_t i = 0; i < m_children.size() && IsLiveItem(this); ++i) {
        m_children[i]->NotifyDrawable(false);
    }
}

BOOL CItem::IsVisibleResult() const {
    for (const CItem* item = this; item != nullptr; item = item->m_parent) {
        if (!item->m_visible) {
            return FALSE;
        }
    }
    return TRUE;
}

void CItem::SetEnable(BOOL enable) {
    enable = enable ? TRUE : FALSE;
    if (enable == m_enabled) {
        return;
    }
    m_enabled = enable;
    // A press left set would show again as soon as the item is enabled. The hot flag is kept,
    // because the mouse may still be over the item.
    if (!enable) {
        m_pressed = false;
    }
    OnChangeState();
    UpdateItem();
}

void CItem::SetZOrderLevel(int level) {
    if (level != m_zOrder) {
        m_zOrder = level;
        UpdateItem();
    }
}

void CItem::SetZOrderLevel(int level, BOOL front) {
    SetZOrderLevel(level);
    if (front && m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<CItem>& child) { return child.get() == this; });
        // Being last among the siblings means being drawn last among those of the same level,
        // because ChildrenInDrawOrder sorts stably; a sibling of a higher level still comes later.
        // The move also changes the index GetChild takes.
        if (found != siblings.end() && found + 1 != siblings.end()) {
            // The pointer is taken out before the erase, which would otherwise delete this item.
            std::unique_ptr<CItem> self = std::move(*found);
            siblings.erase(found);
            siblings.push_back(std::move(self));
            UpdateItem();
        }
    }
}

// Until the window has a handle the rectangle stays in client coordinates.
CRect CItem::GetRectScreenScale() const {
    CRect rect = GetRectResult();
    if (CItemsWnd* window = GetItemsWnd(); window != nullptr && window->GetSafeHwnd() != HWND()) {
        window->ClientToScreen(&rect);
    }
    return rect;
}

// The order of the tests is the precedence: disabled hides pressed, and pressed hides hot.
int CItem::GetItemState() const {
    if (!m_enabled) {
        return ITEMSTATE_DISABLED;
    }
    if (m_pressed) {
        return ITEMSTATE_PRESSED;
    }
    return m_hot ? ITEMSTATE_HOT : ITEMSTATE_NORMAL;
}

void CItem::SetHot(bool hot) {
    if (hot != m_hot) {
        m_hot = hot;
        OnChangeState();
        UpdateItem();
    }
}

void CItem::SetPressed(bool pressed) {
    if (pressed != m_pressed) {
        m_pressed = pressed;
        OnChangeState();
        UpdateItem();
    }
}

// Without a window this does nothing, so the setters may be used on an item that is not attached
// yet.
void CItem::UpdateItem() {
    if (CItemsWnd* window = GetItemsWnd()) {
        window->InvalidateItemRect(GetRectResult());
    }
}

void CItem::SetColorDepth(int depth, BOOL redraw) {
    depth = std::clamp(depth, 0, ITEM_COLORDEPTH_FULL);
    if (depth != m_colorDepth) {
        m_colorDepth = depth;
        if (redraw) {
            UpdateItem();
        }
    }
}

void CItem::SetFillColor(COLORREF colour) {
    m_fill = colour;
    UpdateItem();
}

void CItem::SetBorderColor(COLORREF colour) {
    m_border = colour;
    UpdateItem();
}

void CItem::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    UpdateItem();
}

void CItem::SetText(LPCTSTR text) {
    const CString value(text ? text : u"");
    if (!(value == m_text)) {
        m_text = value;
        UpdateItem();
    }
}

// Only the name is kept; the picture itself is asked from the window at each drawing.
void CItem::SetPicture(LPCTSTR name) {
    m_picture = name ? name : u"";
    UpdateItem();
}

void CItem::SetLogfont(const LOGFONTW& font) {
    m_font = font;
    UpdateItem();
}

// `depth` is where the fade starts and `level` where it ends. Replacing m_fade first drops a fade
// still running. With no time or no window the end state is set at once, and `flag` hides the item
// after a fade out. A fade in does not make a hidden item visible.
void CItem::Fade(BOOL in, int milliseconds, int level, int depth, double step, BOOL flag) {
    level = std::clamp(level, 0, ITEM_COLORDEPTH_FULL);
    m_fade = Animation{};
    SetColorDepth(depth);
    CItemsWnd* window = GetItemsWnd();
    if (milliseconds <= 0 || window == nullptr) {
        SetColorDepth(level);
        if (!in && flag) {
            SetVisible(FALSE);
        }
        return;
    }
    m_fade.active = true;
    m_fade.in = in != FALSE;
    m_fade.flag = flag != FALSE;
    m_fade.start = Os::MonotonicMilliseconds();
    m_fade.milliseconds = milliseconds;
    m_fade.step = step;
    // Read back from the member and not from `depth`, since SetColorDepth has clamped it.
    m_fade.from = m_colorDepth;
    m_fade.to = level;
    window->StartAnimation(this);
}

// The levels decide the direction and `in` matters only when they are equal. A fade started with
// `in` that ends below its start therefore counts as fading out here, while StepAnimation goes by
// `in` alone when it decides on hiding.
BOOL CItem::IsFadingIn() const {
    return m_fade.active && (m_fade.to > m_fade.from || (m_fade.to == m_fade.from && m_fade.in));
}

BOOL CItem::IsFadingOut() const {
    return m_fade.active && (m_fade.to < m_fade.from || (m_fade.to == m_fade.from && !m_fade.in));
}

void CItem::Move(int milliseconds, const CRect& to, double step) {
    m_move = Animation{};
    CItemsWnd* window = GetItemsWnd();
    if (milliseconds <= 0 || window == nullptr) {
        SetRect(to);
        return;
    }
    m_move.active = true;
    m_move.start = Os::MonotonicMilliseconds();
    m_move.milliseconds = milliseconds;
    m_move.step = step;
    // The move starts from where the item stands now, so a new move that interrupts another goes
    // on from the point reached.
    m_move.fromRect = m_rect;
    m_move.toRect = to;
    window->StartAnimation(this);
}

// Returns true while a fade or a move still needs steps. `now` must come from the same clock as
// the start times and not lie before them: the subtraction is unsigned, so an earlier time would
// wrap to a huge span and finish the animation at once.
bool CItem::StepAnimation(uint64_t now) {
    if (m_fade.active) {
        const uint64_t elapsed = now - m_fade.start;
        const double progress = elapsed >= static_cast<uint64_t>(m_fade.milliseconds)
                                    ? 1.0
                                    : double(elapsed) / m_fade.milliseconds;
        // The value is computed from the start each time and not added up, so late or uneven steps
        // do not shift the end. After 250 of 1000 ms with step 0, a fade from 0 to 100 stands at
        // 25.
        SetColorDepth(MixItemValue(m_fade.from, m_fade.to, EaseItemProgress(progress, m_fade.step)));
        if (progress >= 1.0) {
            // The decision is taken and the fade closed before SetVisible, whose handlers may
            // start another fade in m_fade; clearing the flag afterwards would stop that new one.
            const bool hide = !m_fade.in && m_fade.flag;
            m_fade.active = false;
            if (hide) {
                SetVisible(FALSE);
            }
        }
    }
    if (m_move.active) {
        const uint64_t elapsed = now - m_move.start;
        const double progress = elapsed >= static_cast<uint64_t>(m_move.milliseconds)
                                    ? 1.0
                                    : double(elapsed) / m_move.milliseconds;
        const double eased = EaseItemProgress(progress, m_move.step);
        const CRect& a = m_move.fromRect;
        const CRect& b = m_move.toRect;
        SetRect(CRect(MixItemValue(a.left, b.left, eased), MixItemValue(a.top, b.top, eased),
                      MixItemValue(a.right, b.right, eased), MixItemValue(a.bottom, b.bottom, eased)));
        if (progress >= 1.0) {
            m_move.active = false;
        }
    }
    return m_fade.active || m_move.active;
}

// Returns 0 when there is no window, so an item asks for timers once it is attached, for example
// in OnCreateEnd.
UINT CItem::AddTimer(UINT milliseconds) {
    CItemsWnd* window = GetItemsWnd();
    if (window == nullptr) {
        return 0;
    }
    const UINT id = window->AddItemTimer(this, milliseconds);
    if (id != 0) {
        m_timers.insert(id);
    }
    return id;
}

void CItem::ReleaseTimer(UINT id) {
    // The window is asked only for an id this item holds, so releasing one twice, or one that
    // belongs to another item, does nothing.
    if (m_timers.erase(id) != 0) {
        if (CItemsWnd* window = GetItemsWnd()) {
            window->ReleaseItemTimer(id);
        }
    }
}

void CItem::ReleaseAllTimers() {
    // Walks a copy, because ReleaseTimer erases from m_timers and would invalidate the iterator of
    // a loop over the set itself.
    const std::set<UINT> timers = m_timers;
    for (const UINT id : timers) {
        ReleaseTimer(id);
    }
    m_timers.clear();
}

// The item owns the module from here on. The returned pointer stays good when more hooks are
// added, since the vector moves its unique_ptrs and not the modules.
CItemHookModule* CItem::AddHookModule(std::unique_ptr<CItemHookModule> module) {
    if (!module) {
        return nullptr;
    }
    m_hooks.push_back(std::move(module));
    return m_hooks.back().get();
}

// Names need not be unique: the first module added under a name is the one found.
CItemHookModule* CItem::GetHookModule(LPCTSTR name) const {
    for (const auto& hook : m_hooks) {
        if (hook->GetModuleName() == (name ? name : u"")) {
            return hook.get();
        }
    }
    return nullptr;
}

void CItem::FireEvent(LPCTSTR event, CPoint point) {
    // A hook may add hooks while it runs (walk by index) or end the item (stop at once).
    for (size_t i = 0; i < m_hooks.size(); ++i) {
        m_hooks[i]->OnItemEvent(this, event, point);
        if (!IsLiveItem(this)) {
            return;
        }
    }
}

void CItem::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    DrawFillAndBorder(dib, item, clip, m_fill, m_border);
}

void CItem::DrawFillAndBorder(CRDib* dib, const CRect& item, const CRect& clip, COLORREF fill,
                              COLORREF border) const {
    // The fill covers the whole of `clip`, not `item`, so the caller must pass a clip already cut
    // to the item.
    if (fill != ITEM_NOCOLOR) {
        dib->FillRect(clip, fill);
    }
    // Painted over the fill and under the border, with its corner at the item's top left. A
    // picture the window cannot supply is left out without a report.
    if (!m_picture.IsEmpty()) {
        bool alpha = false;
        CItemsWnd* window = GetItemsWnd();
        if (const CRDib* picture = window != nullptr ? window->GetPicture(m_picture, &alpha) : nullptr) {
            dib->DrawPicture(*picture, item.left, item.top, clip, alpha);
        }
    }
    if (border != ITEM_NOCOLOR && !item.IsRectEmpty()) {
        // Right and bottom edges are exclusive, so the last column starts at right - 1. Each
        // one-pixel strip is cut to `clip` so that a partial redraw does not paint outside its
        // area.
        const CRect edges[] = {CRect(item.left, item.top, item.right, item.top + 1),
                               CRect(item.left, item.bottom - 1, item.right, item.bottom),
                               CRect(item.left, item.top, item.left + 1, item.bottom),
                               CRect(item.right - 1, item.top, item.right, item.bottom)};
        for (const CRect& edge : edges) {
            CRect part;
            if (part.IntersectRect(edge, clip)) {
                dib->FillRect(part, border);
            }
        }
    }
}

void CItem::OnTimer(UINT) {}
void CItem::OnLButtonDown(CPoint) {}
void CItem::OnLButtonUp(CPoint) {}
void CItem::OnLButtonDblClk(CPoint) {}
void CItem::OnRButtonDown(CPoint) {}
void CItem::OnRButtonUp(CPoint) {}
void CItem::OnMouseMove(CPoint) {}
void CItem::OnMouseIn(CItem* /*from*/) {
    // The state changes before the event goes out, so a hook that asks for the item's state
    // already sees it as hot.
    SetHot(true);
    CPoint cursor;
    GetCursorPos(&cursor);
    const CRect screen = GetRectScreenScale();
    FireEvent(u"MouseEnter", CPoint(cursor.x - screen.left, cursor.y - screen.top));
}

void CItem::OnMouseOut(CItem* /*to*/) {
    SetHot(false);
    FireEvent(u"MouseLeave", CPoint(0, 0));
}

namespace {

// What an item's own drag carries: the process and the item.
struct ItemDragBlock {
    // Both fields are 64 bits wide whatever the pointer size, so the block has the same layout in
    // every process that reads it.
    uint64_t process;
    uint64_t item;
};

} // namespace

void CItem::AddDragProp(const CRect& rect, CSize size) {
    m_draggable = TRUE;
    m_dragRect = rect;
    m_dragSize = CSize(std::max<int>(0, size.cx), std::max<int>(0, size.cy));
}

BOOL CItem::HitDragRect(CPoint point) const {
    if (!m_draggable) {
        return FALSE;
    }
    // An empty drag rectangle stands for the whole item. Both the point and the rectangle count
    // from the item's own top left corner.
    return m_dragRect.IsRectEmpty() ? CRect(CPoint(0, 0), GetSize()).PtInRect(point)
                                    : m_dragRect.PtInRect(point);
}

// Registered once and then kept. A registered name gives the same format in other processes too,
// so the format alone does not show that a drag began here; GetDraggedItem compares the process as
// well.
CLIPFORMAT CItem::GetItemDragFormat() {
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"VelmoraItemDrag"));
    return format;
}

CItem* CItem::GetDraggedItem(COleDataObject* data) {
    if (data == nullptr || !data->IsDataAvailable(GetItemDragFormat())) {
        return nullptr;
    }
    HGLOBAL block = data->GetGlobalData(GetItemDragFormat());
    if (block == nullptr) {
        return nullptr;
    }
    ItemDragBlock drag{};
    // A block that is too short leaves the zeroed fields as they are, and process 0 does not match
    // this one, so the result is null.
    if (GlobalSize(block) >= sizeof drag) {
        std::memcpy(&drag, GlobalLock(block), sizeof drag);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    // Only an item of this process that exists now.
    const auto* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(drag.item));
    // The process comes first because an address from another process could by chance equal that
    // of an item here. The pointer is only looked up at this stage, not followed.
    if (drag.process != GetCurrentProcessId() || !IsLiveItem(pointer)) {
        return nullptr;
    }
    return reinterpret_cast<CItem*>(static_cast<uintptr_t>(drag.item));
}

BOOL CItem::IsMouseInRect() const {
    CItemsWnd* window = GetItemsWnd();
    POINT at{};
    if (window == nullptr || window->GetSafeHwnd() == HWND() || !GetCursorPos(&at)) {
        return FALSE;
    }
    // GetCursorPos answers in screen coordinates, while GetRectResult is in those of the client
    // area. Only the rectangle is tested: a hidden or covered item may also answer TRUE.
    window->ScreenToClient(&at);
    return GetRectResult().PtInRect(at);
}

void CItem::SetCursor(HCURSOR cursor) {
    m_cursor = cursor;
    // The cursor on screen changes at once only when the mouse is over the item. A null handle
    // brings back the arrow.
    if (IsMouseInRect()) {
        ::Velmora::SetCursor(cursor != HCURSOR() ? cursor : LoadCursorW(nullptr, IDC_ARROW));
    }
}

DROPEFFECT CItem::OnDragOver(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

int CItem::OnDrop(COleDataObject*, DROPEFFECT, CPoint) {
    return 0;
}

void CItem::OnDragLeave() {}

void CItem::OnDragDrop(COleDataSource* source) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(ItemDragBlock));
    // Without the block the drag still runs, but GetDraggedItem finds no item in it. Once cached,
    // the block belongs to the data source and is not freed here.
    if (block != nullptr) {
        const ItemDragBlock drag{GetCurrentProcessId(),
                                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this))};
        std::memcpy(GlobalLock(block), &drag, sizeof drag);
        GlobalUnlock(block);
        source->CacheGlobalData(GetItemDragFormat(), block);
    }
    // The press already moved far enough: the drag starts at once.
    class CStartedDropSource : public COleDropSource {
    public:
        BOOL OnBeginDrag(CWnd*) override {
            m_dwButtonDrop = MK_LBUTTON;
            m_dwButtonCancel = MK_RBUTTON;
            // Marking the drag as started skips the usual wait for a delay or further mouse
            // movement. The left button's release then drops, and a press of the right one
            // cancels.
            m_bDragStarted = TRUE;
            return TRUE;
        }
    };
    CStartedDropSource dropSource;
    const DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_MOVE | DROPEFFECT_COPY, nullptr, &dropSource);
    // DoDragDrop returns only after the drop or the cancel and handles messages meanwhile, so the
    // item may have been deleted before this line.
    if (IsLiveItem(this)) {
        OnDragDropEnd(effect);
    }
}

void CItem::OnDragDropEnd(DROPEFFECT) {}
BOOL CItem::OnMouseWheel(int, CPoint) {
    return FALSE;
}
BOOL CItem::OnKeyDown(UINT) {
    return FALSE;
}
BOOL CItem::OnChar(char16_t) {
    return FALSE;
}
void CItem::OnKillKeyFocus() {}

BOOL CItem::TakeKeyFocus() {
    CItemsWnd* window = GetItemsWnd();
    if (window == nullptr) {
        return FALSE;
    }
    window->SetKeyFocusItem(this);
    return TRUE;
}

BOOL CItem::HasKeyFocus() const {
    CItemsWnd* window = GetItemsWnd();
    return window != nullptr && window->GetKeyFocusItem() == this;
}

// The item counts as its own ancestor; a null argument gives FALSE.
BOOL CItem::IsSelfOrAncestorOf(const CItem* item) const {
    for (; item != nullptr; item = item->m_parent) {
        if (item == this) {
            return TRUE;
        }
    }
    return FALSE;
}
void CItem::OnNotifyMessage(UINT, WPARAM, LPARAM) {}
void CItem::OnChangeState() {}
void CItem::OnChangedRect() {}
void CItem::OnDrawableChanged() {}
void CItem::OnChangedVisible() {}
void CItem::OnCreateEnd() {}

// The sort is stable, so children of equal level keep their list order: levels 0, 2, 0 are drawn
// first, third, second. The pointers are borrowed and hold only as long as the children exist.
std::vector<CItem*> CItem::ChildrenInDrawOrder() const {
    std::vector<CItem*> order;
    for (const auto& child : m_children) {
        order.push_back(child.get());
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const CItem* a, const CItem* b) { return a->m_zOrder < b->m_zOrder; });
    return order;
}

void CItem::OnXMLAttributes(CNodeData& node) {
    CString text;
    if (node.GetAttributeString(u"name", text)) {
        m_name = text;
    }
    int r[4];
    if (node.HasAttribute(u"rect") && node.GetNumbers(u"rect", r, 4)) {
        // XMLLoad hands out the child elements after this call, so children built from them are
        // placed in the final size and are not shifted by Reanchor.
        SetRect(CRect(r[0], r[1], r[2], r[3]));
    }
    ReadAnchorAttribute(node, u"anchor", m_anchor);
    if (node.GetAttributeString(u"text", text)) {
        SetText(text);
    }
    if (node.GetAttributeString(u"font", text)) {
        LOGFONTW font{};
        if (ParseItemFont(text, font)) {
            SetLogfont(font);
        } else {
            node.Report(CString(u"font \"") + text + u"\" skipped");
        }
    }
    // One variable serves three attributes because it is used only after a TRUE result. "none"
    // arrives as ITEM_NOCOLOR, with which DrawFillAndBorder leaves the fill or the border out.
    COLORREF colour = 0;
    if (ReadColourAttribute(node, u"color", colour)) {
        SetTextColor(colour);
    }
    if (ReadColourAttribute(node, u"fill", colour)) {
        SetFillColor(colour);
    }
    if (ReadColourAttribute(node, u"border", colour)) {
        SetBorderColor(colour);
    }
    if (node.GetAttributeString(u"picture", text)) {
        CItemsWnd* window = GetItemsWnd();
        // A non-empty name is checked through the window, so the item must be attached before its
        // node is read, or the picture is reported and not set. An empty text clears the picture.
        if (text.IsEmpty() || (window != nullptr && window->GetPicture(text) != nullptr)) {
            SetPicture(text);
        } else {
            node.Report(CString(u"picture \"") + text + u"\" cannot be read");
        }
    }
    struct FlagAttribute {
        LPCTSTR name;
        void (CItem::*set)(BOOL);
    };
    for (const FlagAttribute& attribute :
         {FlagAttribute{u"visible", &CItem::SetVisible}, FlagAttribute{u"enable", &CItem::SetEnable}}) {
        if (node.GetAttributeString(attribute.name, text)) {
            BOOL flag = TRUE;
            if (ParseItemFlag(text, flag)) {
                (this->*attribute.set)(flag);
            } else {
                node.Report(CString(attribute.name) + u" \"" + text + u"\" skipped");
            }
        }
    }
    int level = 0;
    if (node.HasAttribute(u"z") && node.GetNumber(u"z", level)) {
        SetZOrderLevel(level);
    }
}

void CItemTextBox::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    // The base paints fill, picture and border first so that the text lies on top of them.
    CItem::OnDraw(dib, item, clip);
    const CRect& blank = GetTextDrawBlank();
    // The blank holds a distance from each edge and not a rectangle: left 4 and right 6 in an item
    // from 0 to 100 leave the text 4 to 94.
    const CRect text(item.left + blank.left, item.top + blank.top, item.right - blank.right,
                     item.bottom - blank.bottom);
    DrawItemText(*this, dib, text, clip, GetTextDrawFormat());
}

void CItemTextBox::DrawItemText(CItem& item, CRDib* dib, const CRect& rect, const CRect& clip, UINT format) {
    DrawItemText(item, dib, rect, clip, format, item.GetText());
}

void CItemTextBox::DrawItemText(CItem& item, CRDib* dib, const CRect& rect, const CRect& clip, UINT format,
                                const CString& text) {
    if (text.IsEmpty()) {
        return;
    }
    const HDC dc = dib->GetDC();
    // The clip is narrowed for this text alone; without the matching RestoreDC, later drawing on
    // the same DC would stay cut to it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    CFontSelectObject font(dc, item.GetLogfont());
    CRect area = rect;
    const COLORREF colour =
        item.GetItemState() == ITEMSTATE_DISABLED ? RGB(172, 177, 179) : item.GetTextColor();
    CRSketchTools::DrawTextW(dc, text, text.GetLength(), area, format, colour);
    RestoreDC(dc, saved);
}

CCommandUIUpdate::~CCommandUIUpdate() = default;

// Goes through the tree from the top, each item before its children. The count is read anew on
// each turn, so children that OnUpdateItemUI appends are visited too.
void CCommandUIUpdate::UpdateItemsUI(CItem* root) {
    if (root == nullptr) {
        return;
    }
    OnUpdateItemUI(root);
    for (int i = 0; i < root->GetChildCount(); ++i) {
        UpdateItemsUI(root->GetChild(i));
    }
}

void CCommandUIUpdate::OnUpdateItemUI(CItem*) {}

} // namespace Velmora
