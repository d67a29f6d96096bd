// The preview's remote-control pad and its ripple hook.
#include "ReelcraftShell/DVDPreviewNavigatorButton.h"

#include "ReelcraftShell/UxStageCustom.h"

#include "UiRuntime/Input.h"

namespace Velmora {
namespace {

// Side of the square hit map in pixels. PadDirectionAt checks both coordinates against it before
// indexing.
constexpr int kPad = RlqUxDVDPreviewNavigatorButton::kPadSize;

// The hit map of the pad, row by row (row = y).
using HitMap = std::array<std::array<uint8_t, kPad>, kPad>;

// Sorts each pixel by its distance from the centre: up to 31 is Enter, the ring from 40 to 67 is
// split into four directions, and the rest stays None. For x=10, y=66 the offsets are -56.5 and
// -0.5, so the squared distance is 3192.5, between 1600 and 4489. The point is far from both
// diagonals and mostly sideways, which gives Left.
constexpr HitMap MakeHitMap() {
    HitMap map{};
    for (int y = 0; y < kPad; ++y) {
        for (int x = 0; x < kPad; ++x) {
            // The centre lies between two pixels, so neither offset is ever zero. Distances are
            // compared squared, which needs no square root in a constant expression.
            const double dx = x - 66.5, dy = y - 66.5;
            const double square = dx * dx + dy * dy;
            PadDirection direction = PadDirection::None;
            if (square <= 31.0 * 31.0) {
                direction = PadDirection::Enter;
            } else if (square >= 40.0 * 40.0 && square <= 67.0 * 67.0) {
                // A point within 4.5 pixels of a diagonal lies in a gap between two directions.
                const bool gap =
                    (dx - dy) * (dx - dy) < 2 * 4.5 * 4.5 || (dx + dy) * (dx + dy) < 2 * 4.5 * 4.5;
                // The longer offset picks the axis. Equal offsets lie on a diagonal and so are
                // already in a gap.
                const bool across = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
                if (!gap) {
                    direction = across ? (dx < 0 ? PadDirection::Left : PadDirection::Right)
                                       : (dy < 0 ? PadDirection::Up : PadDirection::Down);
                }
            }
            map[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>(direction);
        }
    }
    return map;
}

// Built at compile time, so a mouse move costs one table lookup.
constexpr HitMap kHitMap = MakeHitMap();

// None becomes "Normal". The other five names must stay in step with the list in
// RippleAnimationOf, which reads them back from the item mode.
const char16_t* ModeOf(PadDirection direction) {
    switch (direction) {
    case PadDirection::Left:
        return u"Left";
    case PadDirection::Up:
        return u"Up";
    case PadDirection::Right:
        return u"Right";
    case PadDirection::Down:
        return u"Down";
    case PadDirection::Enter:
        return u"Enter";
    default:
        return u"Normal";
    }
}

// The ripple's animation picture for an item mode (any case); empty for another mode.
CString RippleAnimationOf(const CString& mode) {
    // "Normal" is absent, so a release in a gap or outside the ring finds no animation.
    static const char16_t* const kModes[] = {u"Left", u"Up", u"Right", u"Down", u"Enter"};
    for (const char16_t* known : kModes) {
        if (mode.CompareNoCase(known) == 0) {
            // Uses the spelling of the list, not the caller's: mode "left" gives
            // "Ripple_RemoCon_Left".
            return CString(u"Ripple_RemoCon_") + known;
        }
    }
    return CString();
}

} // namespace

// The range check must come first, because a negative coordinate cast to size_t would index far
// outside the map.
PadDirection PadDirectionAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kPad || y >= kPad) {
        return PadDirection::None;
    }
    return static_cast<PadDirection>(kHitMap[static_cast<size_t>(y)][static_cast<size_t>(x)]);
}

void RlqUxDVDPreviewNavigatorButton::GetClassNames(std::vector<CString>& names) {
    CUxItemButton::GetClassNames(names);
    names.emplace_back(u"RlqUxDVDPreviewNavigatorButton");
}

BOOL RlqUxDVDPreviewNavigatorButton::ExistClassName(LPCTSTR className) {
    if (className != nullptr && CString(className) == u"RlqUxDVDPreviewNavigatorButton") {
        return TRUE;
    }
    return CUxItemButton::ExistClassName(className);
}

// Ignores the point passed in and works from the cursor in screen coordinates. With the item's
// left edge at 200 and the cursor at 210, x is 10. The mode set here is what the ripple hook later
// reads on release.
void RlqUxDVDPreviewNavigatorButton::OnMouseMove(CPoint) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const CRect screen = GetRectScreenScale();
    SetItemMode(ModeOf(PadDirectionAt(cursor.x - screen.left, cursor.y - screen.top)));
}

RlqUxExHookEventRippleTransition::~RlqUxExHookEventRippleTransition() = default;

void RlqUxExHookEventRippleTransition::OnLButtonUp(CItem* item, CPoint) {
    // One ripple exists at a time: the former one is destroyed before m_ripple is overwritten.
    OnDestroy();
    if (item == nullptr) {
        return;
    }
    auto* ripple = new CUxItemPlain();
    if (!ripple->Create(item)) {
        // An item whose Create failed has no parent to destroy it, so it is deleted here.
        delete ripple;
        return;
    }
    m_ripple = ripple;
    ripple->SetZOrderLevel(0, TRUE);
    // The ripple is only shown: the pointer keeps reaching the pad under it.
    ripple->SetAcceptMouseEvent(FALSE);
    // An item that is not a CUxItem has no mode, which leads to an empty name and no animation.
    CUxItem* scene = dynamic_cast<CUxItem*>(item);
    const CString name = scene ? RippleAnimationOf(scene->GetItemMode()) : CString();
    CUxStage* stage = scene ? scene->GetUxStage() : nullptr;
    const CUxHookChangerDrawDIB::CAnimeDIB* anime =
        name.IsEmpty() || !stage ? nullptr : CUxHookChangerDrawDIB::GetAnimeDIB(stage, name);
    if (anime == nullptr) {
        return; // the ripple item stays, showing nothing
    }
    anime->SetToItem(ripple);
    const CRect own = item->GetRectMyScale();
    // Centres a square of about 150 pixels on the item. A width of 134 gives dx = 8, so the ripple
    // runs from -8 to 142. An item larger than 150 gets negative values and the ripple lies inside
    // it.
    const int dy = (150 - own.Height()) / 2;
    const int dx = (150 - own.Width()) / 2;
    ripple->SetRect(CRect(-dx, -dy, own.Width() + dx, own.Height() + dy));
    ripple->SetVisible(TRUE);
    ripple->Fade(FALSE, 200, 32, 128, 0.5, TRUE);
}

// The ripple is a child of the clicked item and may have gone with it, hence the live check before
// the pointer is used. Clearing the pointer makes a second call harmless.
void RlqUxExHookEventRippleTransition::OnDestroy() {
    if (m_ripple != nullptr && CItem::IsLiveItem(m_ripple)) {
        m_ripple->Destroy();
    }
    m_ripple = nullptr;
}

void RegisterPreviewNavigatorClasses() {
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxDVDPreviewNavigatorButton", [] {
        return static_cast<CUxItem*>(new RlqUxDVDPreviewNavigatorButton());
    });
}

} // namespace Velmora
