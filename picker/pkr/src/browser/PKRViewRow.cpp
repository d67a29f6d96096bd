/*
 * Shows items as cells of a list view: each row holds one item, draws through a renderer and may
 * carry small controls that are painted, not real windows. The controls live in the coordinates of
 * the cell they are drawn at, so drawing records an offset that hit tests, hovering and text
 * lookup add to a view point. Changes to a row set a dirty flag; Layout moves the row, reads and
 * clears that flag and reports the rectangles to repaint. A factory picks the row class by item
 * kind, and title rows add a check box and a list of audio streams built from the item's
 * properties.
 */
#include "browser/PKRViewRow.h"

#include "browser/PKRDrawingHelpers.h"
#include "browser/PKRViewItem.h"
#include "browser/PKRViewItemKinds.h"
#include "controls/PKRCheckButton.h"
#include "controls/PKRResourceScope.h"
#include "controls/PKRUtilities.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIPopupMenu.h"
#include "controls/UIPopupMenuFactory.h"
#include "controls/UIWidgetPainter.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <cstdlib>
#include <list>

namespace Velmora {

namespace {

// Right and bottom edges are excluded, so rows that touch do not both claim a point and an empty
// rectangle holds none. With left 0 and right 10, x = 9 is inside and x = 10 is not.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int NumberOf(const std::u16string& text) {
    return PKRLeadingNumber(text.c_str());
}

// Null means the list has no entry for this index, which lets the stream lists be shorter than the
// stream count. The pointer refers into the list and is valid only while the list is unchanged.
const std::u16string* ValueAt(const std::vector<std::u16string>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// The painter of the rows' check boxes: the image check boxes' strip of kind 1 (bitmap 251 of pkrRes),
// whose first eight frames are the row's states (0 clear, 1 pressed, 2 disabled, 3 under the pointer,
// then the same checked).
PKRCheckPainter& CheckBoxPainter() {
    // Built at the first draw and shared by all check boxes. The resource scope only has to last
    // while the painter is constructed; the painter itself is not deleted, so no destructor runs
    // for it at exit.
    static PKRCheckPainter* painter = [] {
        PKRResourceScope scope;
        return new PKRCheckPainter(1);
    }();
    return *painter;
}

} // namespace

// In-row controls.

void PKRRowControl::SetRect(int x, int y, int width, int height) {
    rect_ = RECT{x, y, x + width, y + height};
}

void PKRRowControl::MarkOwner() {
    if (owner_ != nullptr) {
        owner_->MarkForRepaint();
    }
}

// Repaints are requested only for a real change, because hovering calls this again and again with
// the same state.
void PKRRowCheckBox::SetState(int state) {
    if (state != state_) {
        state_ = state;
        MarkOwner();
    }
}

// A newly checked box shows frame 7, checked and under the pointer, at once. The next UpdateHot
// drops it to 4 if the pointer is elsewhere.
void PKRRowCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    SetState(checked ? 7 : 0);
}

int PKRRowCheckBox::HitTest(POINT point, UINT /*flags*/) {
    // The last 4 pixels on the right are drawn but do not count as a hit.
    const RECT area{rect_.left, rect_.top, rect_.right - 4, rect_.bottom};
    return Contains(area, point) ? 1 : 0;
}

// Picks the frame from three facts: checked, pointer over the box, and button held (bit 1 of the
// flags). The pressed frames 1 and 5 also need pressed_, so dragging a held button in from
// elsewhere gives only the hover frames 3 or 7.
void PKRRowCheckBox::UpdateHot(POINT point, UINT flags) {
    const bool hit = HitTest(point, flags) != 0;
    const bool held = (flags & 1) != 0;
    int state = 0;
    if (!checked_) {
        state = !hit ? 0 : (held && pressed_) ? 1 : 3;
    } else if (hit && held) {
        state = pressed_ ? 5 : 7;
    } else {
        state = hit ? 7 : 4;
    }
    SetState(state);
}

void PKRRowCheckBox::Draw(HDC dc) {
    CheckBoxPainter().DrawBox(dc, rect_, state_);
}

// Splits the box into text and arrow button, and must run again whenever the box moves since both
// parts are stored. With an edge of 2, a thumb of 17 and a box from x = 0 to 100, the inner part
// is 2 to 98, the text ends at 98 - 17 + 2 = 83 and the button takes 83 to 100, exactly one thumb
// wide.
void PKRRowComboBox::SetRect(int x, int y, int width, int height) {
    PKRRowControl::SetRect(x, y, width, height);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    const int thumb = GetSystemMetrics(SM_CXHTHUMB);
    const RECT inner{rect_.left + edge, rect_.top + edge, rect_.right - edge, rect_.bottom - edge};
    textRect_ = RECT{inner.left, inner.top, inner.right - thumb + edge, inner.bottom};
    buttonRect_ = RECT{textRect_.right, inner.top, rect_.right, inner.bottom};
}

void PKRRowComboBox::UpdateHot(POINT point, UINT /*flags*/) {
    const bool outside = !Contains(rect_, point);
    const bool onButton = Contains(buttonRect_, point);
    if (outside != hotOutside_ || onButton != hotButton_) {
        hotOutside_ = outside;
        hotButton_ = onButton;
        MarkOwner();
    }
}

// Not a pure test: with bit 1 set it counts as a press and toggles the list, and a point outside
// closes it. DropDown returns only after the menu is gone and clears open_ on every path, so the
// next press opens the list again.
int PKRRowComboBox::HitTest(POINT point, UINT flags) {
    if (!Contains(rect_, point)) {
        open_ = false;
        return 0;
    }
    if (flags & 1) {
        open_ = !open_;
        if (open_) {
            DropDown();
        }
    }
    return 1;
}

int PKRRowComboBox::AddString(const std::u16string& text) {
    entries_.push_back(text);
    // Measuring needs a device context and the font, so -1 only tells the next Draw to work out
    // the widest entry again.
    widest_ = -1;
    return static_cast<int>(entries_.size()) - 1;
}

// Menu ids are the entry index plus one, because 0 is the menu's answer for no choice. Id 3
// selects entry 2; an id past the end is ignored. Without an item address the box still changes,
// but the manager is not told.
void PKRRowComboBox::Choose(UINT id) {
    if (id == 0 || id > entries_.size()) {
        return;
    }
    selected_ = static_cast<int>(id) - 1;
    MarkOwner();
    const PKRViewItem* item = owner_ ? owner_->GetItem() : nullptr;
    const char16_t* url = item ? item->GetContentsUrl() : nullptr;
    if (url != nullptr && *url != 0) {
        // The last choice holds (a first one kept for good would rip a stream the box no longer shows).
        PKRContentsManager::GetInstance()->ChooseDatabaseForUrl(selected_, url);
    }
}

void PKRRowComboBox::DropDown() {
    // With fewer than two entries there is nothing to choose, so the press only resets the open
    // flag.
    if (entries_.size() < 2) {
        open_ = false;
        return;
    }
    std::unique_ptr<UIPopupMenu> menu = UIPopupMenuFactory::GetInstance()->CreateEmpty();
    for (size_t i = 0; i < entries_.size(); ++i) {
        menu->AppendItem(0, entries_[i].c_str(), static_cast<UINT>(i + 1));
    }
    menu->SetWindowWidth(rect_.right - rect_.left);
    // The width is known only once Draw has measured the entries. The limit is never below 500: a
    // widest entry of 320 gives 500, one of 640 gives 640.
    if (widest_ > 0) {
        menu->SetMaxTextWidth(std::max(widest_, 500));
    }
    // The box's bottom-left corner on the screen: the row's children are drawn at its cell, which the
    // list view's window shows at the row's place.
    const PKRViewItem* item = owner_ ? owner_->GetItem() : nullptr;
    const POINT offset = owner_ ? owner_->GetChildOffset() : POINT{};
    // Subtracting the offset turns cell coordinates back into view coordinates, the reverse of
    // what the hit tests do.
    POINT corner{rect_.left - offset.x, rect_.bottom - offset.y};
    HWND window = item ? item->GetWindow() : nullptr;
    if (window) {
        ClientToScreen(window, &corner);
    }
    CWnd* main = AfxGetMainWnd();
    const UINT chosen = menu->TrackPopupMenu(corner.x, corner.y, main ? main->GetSafeHwnd() : window, true,
                                             false, false, false);
    if (chosen != 0) {
        Choose(chosen);
    }
    open_ = false;
}

// A single entry is drawn as plain text; border, arrow button and white field appear only from two
// entries on. An empty list draws nothing, and that early return also keeps the index arithmetic
// below valid.
void PKRRowComboBox::Draw(HDC dc) {
    if (entries_.empty()) {
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    if (widest_ < 0) {
        // Starting from 0 rather than -1 marks the measuring as done even if every entry is empty.
        widest_ = 0;
        for (const std::u16string& entry : entries_) {
            RECT measure{0, 0, 0, 0};
            // DT_CALCRECT enlarges the rectangle to fit the text and draws nothing.
            DrawTextW(dc, entry.c_str(), static_cast<int>(entry.size()), &measure,
                      DT_SINGLELINE | DT_CALCRECT);
            widest_ = std::max<int>(widest_, measure.right - measure.left);
        }
    }
    if (entries_.size() >= 2) {
        UIWidgetPainter painter(0);
        painter.DrawBorder(dc, rect_, true);
        painter.DrawArrowButton(dc, buttonRect_, UIWidgetPainter::Down, false, open_,
                                hotButton_ && !hotOutside_);
        HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
        HBRUSH brush = CreateSolidBrush(0xFFFFFF);
        HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));
        HGDIOBJ oldBrush = SelectObject(dc, HGDIOBJ(brush));
        Rectangle(dc, textRect_.left, textRect_.top, textRect_.right, textRect_.bottom);
        // The old brush and pen go back first, since GDI objects must not be deleted while
        // selected into a device context.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(HGDIOBJ(brush));
        DeleteObject(HGDIOBJ(pen));
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::u16string& text =
        entries_[static_cast<size_t>(std::clamp<int>(selected_, 0, entries_.size() - 1))];
    RECT area{textRect_.left + 2, textRect_.top, textRect_.right, textRect_.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Rows.

PKRViewRow::PKRViewRow() = default;

PKRViewRow::~PKRViewRow() {
    // The controls go first, while the row they point back to is still whole.
    children_.clear();
    // The row holds one reference per item it was given; the cell's own release is not run for them.
    m_content = nullptr;
    // Matches the AddRef calls of SetItem one for one; an item set twice is in the list twice and
    // is released twice.
    for (PKRViewItem* item : heldItems_) {
        item->Release();
    }
}

// Does nothing without an item, so Attach has to follow SetItem for the window to reach the item.
void PKRViewRow::SetNotifyWindow(HWND window) {
    if (m_content != nullptr) {
        m_content->SetWindow(window);
    }
}

// Earlier items stay referenced until the row is destroyed, so replacing one does not invalidate
// pointers to it. Null empties the row and its address but releases nothing. Cached texts belong
// to the former item and are dropped.
void PKRViewRow::SetItem(PKRViewItem* item) {
    if (item != nullptr) {
        item->AddRef();
        heldItems_.push_back(item);
    }
    m_content = item;
    const char16_t* url = item ? item->GetContentsUrl() : nullptr;
    m_url = url ? url : u"";
    m_dirty = true;
    if (textCache_) {
        textCache_->Clear();
    }
}

void PKRViewRow::SetName(const char16_t* name) {
    name_ = name ? name : u"";
    if (textCache_) {
        textCache_->Clear();
    }
}

// Created on first use. Code that only clears or searches the cache checks the pointer instead, to
// avoid making an empty one.
PKRRowTextCache& PKRViewRow::TextCache() {
    if (!textCache_) {
        textCache_ = std::make_unique<PKRRowTextCache>();
    }
    return *textCache_;
}

// The first child with this name wins; the row keeps ownership of the result.
PKRRowControl* PKRViewRow::FindChild(const char16_t* name) const {
    for (const auto& child : children_) {
        if (child->GetName() == name) {
            return child.get();
        }
    }
    return nullptr;
}

bool PKRViewRow::SetSelected(bool selected) {
    if (selected == m_selected) {
        return false;
    }
    m_selected = selected;
    m_dirty = true;
    return true;
}

void PKRViewRow::UpdateHot(int code, POINT point, UINT flags) {
    if (code != hotCode_) {
        hotCode_ = code;
        m_dirty = true;
    }
    const POINT child{point.x + childOffset_.x, point.y + childOffset_.y};
    // Children are told even if the row's code is unchanged, because the pointer may move from one
    // control to another inside the same row.
    for (const auto& control : children_) {
        control->UpdateHot(child, flags);
    }
}

// The code selects the question: -1 asks which quarter of the row holds the point, 16 offers a
// press to the controls, and other values ask whether picture or name is hit. Points are in view
// coordinates and only the controls need the offset.
int PKRViewRow::HitTest(POINT point, int code, UINT /*keys*/) {
    if (code == -1) {
        if (!Contains(m_rect, point)) {
            return 0;
        }
        const int middleX = m_rect.left + (m_rect.right - m_rect.left) / 2;
        const int middleY = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
        // Bits 1 and 2 mean right and left half, 4 and 8 upper and lower. In a row of 100 by 40 at
        // the origin, (70, 10) gives 1 | 4 = 5 and (20, 30) gives 2 | 8 = 10, so a point inside
        // never yields the 0 that means outside.
        return (point.x >= middleX ? 1 : 2) | (point.y < middleY ? 4 : 8);
    }
    if (code == 16) {
        // Every child hears the press (a list closes when it is elsewhere); only a child's own hit
        // counts, or no press on a row with children would ever select it.
        const POINT child{point.x + childOffset_.x, point.y + childOffset_.y};
        int hit = 0;
        for (const auto& control : children_) {
            hit = control->HitTest(child, 1) != 0 ? 1 : hit;
        }
        return hit;
    }
    // A press on the row's name hits it as a press on its picture does: anywhere on a report line,
    // below the picture of an icon (its caption), beside the picture of a tile.
    const RECT picture = GetContentRect();
    RECT named = picture;
    switch (m_renderer != nullptr ? m_renderer->GetKind() : -1) {
    case PKRItemRenderer::kReport:
        named = m_rect;
        break;
    case PKRItemRenderer::kThumbnail:
        named.bottom = std::max(named.bottom, m_rect.bottom);
        break;
    case PKRItemRenderer::kRow:
        named.right = std::max(named.right, m_rect.right);
        break;
    default:
        break;
    }
    return Contains(picture, point) || Contains(named, point) ? 1 : 0;
}

// With a renderer the rectangle is worked out afresh and stored; without one the value from the
// last Layout is returned.
RECT PKRViewRow::GetContentRect() {
    if (m_renderer != nullptr) {
        contentRect_ = m_renderer->GetPictureRect(m_rect);
    }
    return contentRect_;
}

// The offset is recorded before drawing so that later hit tests match the cell just drawn. A row
// at y = 300 drawn in place has offset 0; drawn into an image at y = 0 it has -300, and a view
// point at y = 310 becomes 10 for its controls.
int PKRViewRow::DrawIn(const RECT& cell, TImage* target, const RECT& clip, int cursor, int pressed) {
    childOffset_ = POINT{cell.left - m_rect.left, cell.top - m_rect.top};
    return m_renderer ? m_renderer->Draw(*this, target, cell, clip, cursor, pressed) : 0;
}

int PKRViewRow::DrawAt(POINT at, TImage* target, const RECT& clip, int cursor, int pressed) {
    const RECT cell{at.x, at.y, at.x + (m_rect.right - m_rect.left), at.y + (m_rect.bottom - m_rect.top)};
    return DrawIn(cell, target, clip, cursor, pressed);
}

int PKRViewRow::DrawInPlace(TImage* target, const RECT& clip, int cursor, int pressed) {
    return DrawIn(m_rect, target, clip, cursor, pressed);
}

void PKRViewRow::DrawChildren(HDC dc, const RECT& cell) {
    // Recorded here too, so the controls' hit tests follow the cell they were really painted for,
    // whichever way drawing was started.
    childOffset_ = POINT{cell.left - m_rect.left, cell.top - m_rect.top};
    for (const auto& control : children_) {
        control->Draw(dc);
    }
}

// Sent on mouse down, with the B counterpart sent on mouse up. Every control is notified wherever
// the point lies; title rows use their own versions to work the check box.
void PKRViewRow::ForwardToChildrenA(POINT point, UINT /*flags*/) {
    (void)point;
    for (const auto& control : children_) {
        control->OnEventA();
    }
}

void PKRViewRow::ForwardToChildrenB(POINT point, UINT /*flags*/) {
    (void)point;
    for (const auto& control : children_) {
        control->OnEventB();
    }
}

void PKRViewRow::SetDrawnRect(const RECT& rect, const RECT& picture) {
    drawnRect_ = rect;
    drawnPicture_ = picture;
}

// Advances the row by one placement step and returns whether it needs repainting. Placement comes
// first because it may change m_rect, from which everything below is derived. Level 0 means at
// rest, above 0 a repaint, and above 10 also the large picture. The dirty flag is consumed here,
// so a second call at rest normally returns false.
bool PKRViewRow::Layout(PKRRowPlacement& placement, std::vector<RECT>& dirty) {
    const int level = placement.PlaceRow(m_rect, drawnRect_);
    largePicture_ = level > 10 ? 1 : 0;
    const RECT insets = ContentInsets();
    contentRect_ = RECT{m_rect.left + insets.left, m_rect.top + insets.top, m_rect.right - insets.right,
                        m_rect.bottom - insets.bottom};
    bool result = m_dirty || level > 0;
    m_dirty = false;
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    // Only a clean row at rest asks for a larger picture, so none is requested for the sizes
    // passed through while moving. The row must be taller than both the requested and the default
    // size.
    if (!result && level == 0 && m_content != nullptr && m_content->RequestedLargeHeight() < height &&
        defaultSize_.cy < height) {
        if (width > largeWidth_ || (!needsLarge_ && m_content->RequestedLargeWidth() == 0)) {
            const bool before = needsLarge_;
            needsLarge_ = true;
            largeWidth_ = width;
            largeHeight_ = height;
            // Only the first request reports a change; a later growth in width updates the wanted
            // size silently.
            result = !before;
        }
    }
    // A row that moved also reports its former rectangle, so that what it left behind is
    // repainted.
    if (!SameRect(lastLaidOut_, m_rect)) {
        dirty.push_back(lastLaidOut_);
    }
    lastLaidOut_ = m_rect;
    if (result) {
        dirty.push_back(m_rect);
    }
    return result;
}

void PKRViewRow::Attach(HWND view) {
    UIListCell::Attach(view);
    SetNotifyWindow(view);
}

void PKRViewRow::Hover(POINT point, bool hovered, UINT keys) {
    m_hover = hovered;
    UpdateHot(hovered ? 1 : 0, point, keys);
}

int PKRViewRow::PaintToImage(TImage* image, POINT offset, const RECT& clip, POINT /*cursor*/, bool pressed) {
    return DrawAt(POINT{m_rect.left + offset.x, m_rect.top + offset.y}, image, clip, 0, pressed ? 1 : 0);
}

void PKRViewRow::OnMouseDown(UINT keys, int x, int y) {
    ForwardToChildrenA(POINT{x, y}, keys);
}

void PKRViewRow::OnMouseUp(UINT keys, int x, int y) {
    ForwardToChildrenB(POINT{x, y}, keys);
}

namespace {

// The list view's placement of a gliding row: one step of the view's stepper toward the row's target,
// level 1 while it moves, 0 once it is there.
class PKRGlidePlacement : public PKRRowPlacement {
public:
    // The stepper is borrowed and must outlive this object; the target is copied.
    PKRGlidePlacement(PKRRectStepper* stepper, const RECT& target) : stepper_(stepper), target_(target) {}
    int PlaceRow(RECT& row, const RECT& /*lastDrawn*/) override {
        if (stepper_ == nullptr || SameRect(row, target_)) {
            return 0;
        }
        // The step that reaches the target still returns 1, so the final position is painted; the
        // next call finds the rectangles equal and returns 0.
        stepper_->Step(row, target_);
        return 1;
    }

private:
    PKRRectStepper* stepper_;
    RECT target_;
};

} // namespace

// Returns true while the row is moving or has changes to paint. The rectangles Layout collects are
// discarded here, as only that answer is passed on.
bool PKRViewRow::Animate(PKRRectStepper* stepper, int /*parameter*/) {
    PKRGlidePlacement placement(stepper, m_target);
    std::vector<RECT> dirty;
    return Layout(placement, dirty);
}

// The cache holds texts at the coordinates they were drawn at, so the point is shifted by the
// offset for the search and the found rectangle is shifted back. With no cache or no text there,
// the base class answers. Either output may be null.
bool PKRViewRow::GetTextAt(POINT point, std::u16string* text, RECT* textRect) {
    int32_t id = 0;
    PKRTextCell* cell = nullptr;
    // The texts were drawn where the row's cell was shown: the children's offset from its place.
    const POINT shown{point.x + childOffset_.x, point.y + childOffset_.y};
    if (textCache_ && textCache_->HitTestCell(shown, id)) {
        cell = textCache_->FindCell(id);
    }
    if (cell == nullptr) {
        return UIListCell::GetTextAt(point, text, textRect);
    }
    if (text) {
        *text = cell->text;
    }
    if (textRect) {
        *textRect = RECT{cell->x - childOffset_.x, cell->y - childOffset_.y,
                         cell->x - childOffset_.x + cell->width, cell->y - childOffset_.y + cell->height};
    }
    return true;
}

void PKRViewRow::OnPictureReady() {
    hasPicture_ = true;
    m_dirty = true;
}

// True also while the item has no picture bits, and when the row has moved since the rectangle it
// was last drawn at.
bool PKRViewRow::NeedsRepaint() const {
    return m_dirty || m_content == nullptr || m_content->GetBits() == nullptr ||
           !SameRect(drawnRect_, m_rect);
}

// DVD title rows.

PKRTitleRow::PKRTitleRow() {
    auto combo = std::make_unique<PKRRowComboBox>(this);
    auto check = std::make_unique<PKRRowCheckBox>(this);
    combo_ = combo.get();
    check_ = check.get();
    children_.push_back(std::move(combo));
    children_.push_back(std::move(check));
}

POINT PKRTitleRow::ToChild(POINT point) const {
    return POINT{point.x + childOffset_.x, point.y + childOffset_.y};
}

void PKRTitleRow::SetItem(PKRViewItem* item) {
    // The base call has to come first, because filling the streams reads the item it stores.
    PKRViewRow::SetItem(item);
    FillAudioStreams();
}

bool PKRTitleRow::SetSelected(bool selected) {
    const bool changed = PKRViewRow::SetSelected(selected);
    // The check box mirrors the selection and is set even if the selection did not change.
    check_->SetChecked(selected);
    return changed;
}

// A press (16) counts only on the stream list, so a press on the check box is not taken by a
// control and can still hit the row through code 0. That code accepts the picture or the check
// box, but not the name as the base class does.
int PKRTitleRow::HitTest(POINT point, int code, UINT keys) {
    if (code == 16) {
        return combo_->HitTest(ToChild(point), 1) != 0 ? 1 : 0;
    }
    if (code == 0) {
        const bool content = Contains(GetContentRect(), point);
        const bool box = check_->HitTest(ToChild(point), 0) != 0;
        return content || box ? 1 : 0;
    }
    return PKRViewRow::HitTest(point, code, keys);
}

// Pointing at the picture lights the check box too: on a hit the controls are given the centre of
// the box instead of the real point. For a box from x = 10 to 30 that is x = 20. Elsewhere they
// get the true position, so the stream list can light its button.
void PKRTitleRow::UpdateHot(int code, POINT point, UINT flags) {
    const int hit = HitTest(point, 0);
    POINT child = ToChild(point);
    if (hit != 0) {
        code = hit;
        const RECT box = check_->GetRect();
        child = POINT{box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
    }
    if (code != hotCode_) {
        hotCode_ = code;
        m_dirty = true;
    }
    for (const auto& control : children_) {
        control->UpdateHot(child, flags);
    }
}

void PKRTitleRow::ForwardToChildrenA(POINT point, UINT flags) {
    if (HitTest(point, 0) != 0) {
        // Pressed must be set before UpdateHot, which reads it. The centre point and the forced
        // bit 1 then lead to a pressed frame, 1 or 5, even if the press was on the picture.
        check_->SetPressed(true);
        const RECT box = check_->GetRect();
        check_->UpdateHot(POINT{box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2},
                          flags | 1);
    }
}

// The far-off point is certain to miss the box, so it returns to its plain frame, 0 or 4, until
// the next hover update.
void PKRTitleRow::ForwardToChildrenB(POINT /*point*/, UINT flags) {
    check_->SetPressed(false);
    check_->UpdateHot(POINT{-100000, -100000}, flags);
}

// Builds the line shown for one stream. The lists run in parallel, one value per stream; a missing
// number counts as 0 and a missing name becomes empty text. The count only decides whether the
// line is numbered.
std::u16string PKRAudioStreamEntry(const PKRAudioStreamLists& lists, int index, int count) {
    const std::u16string* codecValue = ValueAt(lists.codec, index);
    const int codec = codecValue ? NumberOf(*codecValue) : 0;
    UINT codecText = 0;
    // An unlisted codec leaves the string id at 0, which gives an empty name instead of a failed
    // lookup.
    switch (codec) {
    case 256:
        codecText = 10515;
        break;
    case 261:
        codecText = 20002;
        break;
    case 262:
        codecText = 20001;
        break;
    case 275:
        codecText = 20003;
        break;
    case 276:
        codecText = 20004;
        break;
    default:
        break;
    }
    const std::u16string codecName = codecText ? PKRLoadPickerString(codecText) : std::u16string();

    std::u16string rate;
    const std::u16string* quantisation = ValueAt(lists.quantisation, index);
    if (quantisation && !quantisation->empty()) {
        // The separator is part of the optional text, so a stream without this value leaves no gap
        // before the rate.
        rate = PKRFormat(PKRLoadPickerString(10518).c_str(), NumberOf(*quantisation)) + u"  ";
    }
    const std::u16string* rateValue = ValueAt(lists.rate, index);
    // The factor turns 48000 into 48.0; the argument is a double, so the loaded format needs a
    // floating-point conversion.
    rate += PKRFormat(PKRLoadPickerString(10516).c_str(), (rateValue ? NumberOf(*rateValue) : 0) * 0.001);

    const std::u16string* channelValue = ValueAt(lists.channels, index);
    const int channels = channelValue ? NumberOf(*channelValue) : 0;
    std::u16string channelFormat = PKRLoadPickerString(10517);
    std::u16string channel;
    // This one case is shown as 5.1 rather than 6. The value is then a double, so the %d of the
    // loaded format is exchanged for %.1f; the other branch passes an int and keeps %d.
    if (codec == 261 && channels == 6) {
        const size_t at = channelFormat.find(u"%d");
        if (at != std::u16string::npos) {
            channelFormat.replace(at, 2, u"%.1f");
        }
        channel = PKRFormat(channelFormat.c_str(), 5.1);
    } else {
        channel = PKRFormat(channelFormat.c_str(), channels);
    }
    const std::u16string* modeValue = ValueAt(lists.mode, index);
    const int mode = modeValue ? NumberOf(*modeValue) : 0;
    const UINT modeText = mode == 1 ? 10509 : mode == 2 ? 10508 : mode == 3 ? 10510 : 0;
    const std::u16string modeName = modeText ? PKRLoadPickerString(modeText) : std::u16string();
    if (!modeName.empty()) {
        channel += u" " + modeName;
    }
    if (!lists.extension.empty()) {
        const std::u16string* extensionValue = ValueAt(lists.extension, index);
        const int flags = extensionValue ? NumberOf(*extensionValue) : 0;
        // Both bits together must be tested first, or 12 would be taken for 4 alone. So 12 gives
        // 10521, 4 gives 10519 and 8 gives 10520.
        const UINT extensionText = (flags & 12) == 12 ? 10521 : (flags & 4) ? 10519 : (flags & 8) ? 10520 : 0;
        const std::u16string extension =
            extensionText ? PKRLoadPickerString(extensionText) : std::u16string();
        if (!extension.empty()) {
            channel += u" " + extension;
        }
    }

    std::u16string language;
    if (const std::u16string* code = ValueAt(lists.language, index)) {
        // The position in this table is added to 11000 to get the string id, so the order must
        // match the string resources: "it" at position 2 loads 11002. The comparison ignores ASCII
        // case, so "EN" matches "en".
        static const char16_t* const codes[12] = {u"ja", u"en", u"it", u"fr", u"de", u"es",
                                                  u"ko", u"zh", u"ru", u"el", u"nl", u"po"};
        // The raw code stays as the text if it is not in the table or its name loads empty.
        language = *code;
        for (UINT i = 0; i < 12; ++i) {
            std::u16string lower = *code;
            for (char16_t& c : lower) {
                if (c >= u'A' && c <= u'Z') {
                    c = static_cast<char16_t>(c - u'A' + u'a');
                }
            }
            if (lower == codes[i]) {
                const std::u16string name = PKRLoadPickerString(11000 + i);
                if (!name.empty()) {
                    language = name;
                }
                break;
            }
        }
    }
    if (count == 1) {
        return PKRFormat(u"%s  %s  %s  %s", codecName.c_str(), rate.c_str(), channel.c_str(),
                         language.c_str());
    }
    // Numbering starts at 1: index 1 of 3 streams begins with "2: ".
    return PKRFormat(u"%d: %s  %s  %s  %s", index + 1, codecName.c_str(), rate.c_str(), channel.c_str(),
                     language.c_str());
}

// Appends one entry per stream to the list box. The count and all value lists come from the same
// source, chosen once by whether the item's own properties contain the count.
void PKRTitleRow::FillAudioStreams() {
    const PKRPropertySet* properties = m_content ? m_content->GetProperties() : nullptr;
    const char16_t* url = m_content ? m_content->GetContentsUrl() : nullptr;
    // The title's own properties hold its streams; a title listed without them asks the manager.
    const bool own = properties != nullptr && properties->Exists(11224);
    int count = 0;
    if (own) {
        count = NumberOf(properties->GetValueAsText(11224) ? properties->GetValueAsText(11224) : u"");
    } else if (url != nullptr && *url != 0) {
        std::u16string text;
        if (PKRContentsManager::GetInstance()->GetProperty(&text, 11224, url)) {
            count = NumberOf(text);
        }
    }
    // Returns an empty list if the source has no values; the entry builder copes with that.
    auto read = [&](int32_t id) {
        std::vector<std::u16string> values;
        if (own) {
            properties->GetValueAsStrings(&values, id);
        } else if (url != nullptr) {
            std::list<std::u16string> list;
            if (PKRContentsManager::GetInstance()->GetPropertyValues(&list, id, url)) {
                values.assign(list.begin(), list.end());
            }
        }
        return values;
    };
    // Without streams the list stays empty, and an empty list box draws nothing.
    if (count <= 0) {
        return;
    }
    PKRAudioStreamLists lists;
    lists.codec = read(108);
    lists.quantisation = read(113);
    lists.rate = read(114);
    lists.channels = read(130);
    lists.mode = read(115);
    lists.extension = read(144);
    lists.language = read(11225);
    // At most 64 entries are added, but the full count is passed on, as it only controls the
    // numbering.
    for (int i = 0; i < count && i < 64; ++i) {
        combo_->AddString(PKRAudioStreamEntry(lists, i, count));
    }
}

// The factory.

PKRViewRow* PKRRowFactory::CreateRow(PKRViewItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PKRViewRow> row;
    switch (item->GetKind()) {
    case kPKRFileItemKind:
        row = std::make_unique<PKRItemRow>();
        break;
    case kPKRTitleItemKind:
        row = std::make_unique<PKRTitleRow>();
        break;
    case kPKRFolderItemKind:
        row = std::make_unique<PKRFolderRow>();
        break;
    default:
        return nullptr;
    }
    const PKRPropertySet* properties = item->GetProperties();
    row->SetName(properties ? PKRDisplayPathOf(*properties) : nullptr);
    // For a title row this call also fills the audio streams.
    row->SetItem(item);
    row->SetHasPicture(item->GetImage() != nullptr);
    return row.release();
}

} // namespace Velmora
