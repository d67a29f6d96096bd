/*
 * Gives a list cell its plain behaviour: it holds a counted reference to its view item, tracks its
 * rectangle, answers hit tests and draws a frame with the caption. Changes of content, selection,
 * hover or position set the dirty flag, and a completed Paint clears it. Movement works with two
 * rectangles: SetTargetRect sets the goal, and repeated Animate calls step the current rectangle
 * until both are equal.
 */
#include "controls/UIListCell.h"

#include "browser/PKRViewItem.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRUIFonts.h"
#include "controls/PKRUtilities.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

namespace Velmora {

namespace {

void ListCellFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

} // namespace

UIListCell::~UIListCell() {
    if (m_content) {
        m_content->Release();
    }
}

void UIListCell::Attach(HWND view) {
    m_view = view;
}

// Null is accepted and leaves the cell without content and with an empty URL.
void UIListCell::SetContent(PKRViewItem* item) {
    // The new item is referenced before the old one is released; in the other order, setting the
    // same item again could destroy it in between.
    if (item) {
        item->AddRef();
    }
    if (m_content) {
        m_content->Release();
    }
    m_content = item;
    const char16_t* url = item ? item->GetContentsUrl() : nullptr;
    m_url = url ? url : u"";
    m_dirty = true;
}

bool UIListCell::SetSelected(bool selected) {
    if (m_selected == selected) {
        return false;
    }
    m_selected = selected;
    m_dirty = true;
    return true;
}

void UIListCell::Hover(POINT, bool hovered, UINT) {
    if (m_hover != hovered) {
        m_hover = hovered;
        m_dirty = true;
    }
}

int UIListCell::HitTest(POINT point, int mode, UINT) {
    // A plain cell has no active part, so this mode misses wherever the point is.
    if (mode == kHitActivePart) {
        return 0;
    }
    if (!PtInRect(&m_rect, point)) {
        return 0;
    }
    if (mode != kHitDropPosition) {
        return 1;
    }
    // For a cell from (0,0) to (100,100), the point (20,70) is in the left half but not the upper
    // one, so the answer is 1 | 2 = 3.
    int answer = 1;
    if (point.y < (m_rect.top + m_rect.bottom) / 2) {
        answer |= kDropUpperHalf;
    }
    if (point.x < (m_rect.left + m_rect.right) / 2) {
        answer |= kDropLeftHalf;
    }
    return answer;
}

RECT UIListCell::GetCellRect() {
    return m_rect;
}

RECT UIListCell::GetContentRect() {
    return m_rect;
}

// Setting the target as well cancels a glide under way: Animate then finds both rectangles equal
// and does nothing.
void UIListCell::Place(const RECT& rect) {
    m_rect = rect;
    m_target = rect;
    m_dirty = true;
}

int UIListCell::PaintToImage(TImage* image, POINT offset, const RECT& clip, POINT, bool) {
    if (!image) {
        return 0;
    }
    HDC dc = image->GetDC();
    return dc ? Paint(dc, offset, clip) : 0;
}

int UIListCell::Paint(HDC dc, POINT offset, const RECT& clip) {
    RECT shown = m_rect;
    OffsetRect(&shown, offset.x, offset.y);
    RECT met{};
    // A cell outside the clip returns 0 and stays dirty, so it is still drawn once it comes into
    // sight.
    if (!IntersectRect(&met, &shown, &clip)) {
        return 0;
    }
    PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    // Rows of the report are too short for the thumbnails' margin.
    RECT frame = shown;
    // A cell 29 high gets a margin of 1, one 30 high a margin of 2.
    const int margin = shown.bottom - shown.top < 30 ? 1 : 2;
    InflateRect(&frame, -margin, -margin);
    if (m_selected) {
        ListCellFill(dc, frame, scheme->GetColor(u"CR_SELECT"));
    } else {
        // An unselected cell gets only an outline; its inside keeps whatever the device context
        // already shows, so the caller paints the background.
        HBRUSH outline = CreateSolidBrush(scheme->GetColor(u"CR_FRAME_BK"));
        FrameRect(dc, &frame, outline);
        DeleteObject(HGDIOBJ(outline));
    }
    const char16_t* name = m_content ? m_content->GetCaption() : nullptr;
    if (name && *name) {
        HGDIOBJ font = SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
        const int mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF text = SetTextColor(dc, scheme->GetColor(u"CR_BASIC_BLACK"));
        RECT box = frame;
        InflateRect(&box, -4, 0);
        // DT_NOPREFIX draws an ampersand in a name as it is instead of underlining the next
        // letter, and a name too long for the box ends in an ellipsis.
        DrawTextW(dc, name, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The context is shared with whatever is drawn next, so text colour, background mode and
        // font are put back.
        SetTextColor(dc, text);
        SetBkMode(dc, mode);
        SelectObject(dc, font);
    }
    m_dirty = false;
    return 1;
}

SIZE UIListCell::GetNaturalSize() {
    return SIZE{kNaturalSize, kNaturalSize};
}

void UIListCell::OnMouseDown(UINT, int, int) {}

void UIListCell::OnMouseUp(UINT, int, int) {}

// Does not mark the cell dirty, since nothing has moved yet; Animate does that with each step.
void UIListCell::SetTargetRect(const RECT& rect) {
    m_target = rect;
}

bool UIListCell::Animate(PKRRectStepper* stepper, int) {
    if (!stepper || EqualRect(&m_rect, &m_target)) {
        return false;
    }
    stepper->Step(m_rect, m_target);
    m_dirty = true;
    return true;
}

// Either output pointer may be null; those given are emptied even though the answer is false.
bool UIListCell::GetTextAt(POINT, std::u16string* text, RECT* textRect) {
    if (text) {
        text->clear();
    }
    if (textRect) {
        *textRect = RECT{};
    }
    return false;
}

} // namespace Velmora
