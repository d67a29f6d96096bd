// MdSprite: its properties, its tweens and the evaluation of one frame.
#include "TransitionFramework/MdSprite.h"

#include "TransitionFramework/MdCast.h"
#include "TransitionFramework/MdStage.h"

#include <algorithm>

namespace Velmora {

namespace {

// Gives a sprite its state for one frame and has it drawn. Update finds the cast and the tween
// covering the stage's current frame, turns that frame into a progress from 0 to 1, lets Evaluate
// write the animated properties and then passes the sprite to the cast. The values are stored in
// the sprite itself, so a property without a key in the current tween keeps its last value.
int ClampAlpha(int alpha) {
    return std::clamp(alpha, 0, 255);
}

// A path key's value made a pixel coordinate: half added, then truncated toward zero.
int PathValue(const MdTweenValue<MdArray::iterator>& value, double t) {
    // So 10.5 gives 11, while -10.6 becomes -10.1 and gives -10.
    return static_cast<int>(value.Interpolate(t).GetValue() + 0.5);
}

} // namespace

MdSprite::MdSprite(MdStage* stage, std::string castName) : m_stage(stage), m_castName(std::move(castName)) {
    // The lookup uses m_castName because castName has already been moved from here.
    const MdCast* cast = stage != nullptr ? stage->FindCast(m_castName) : nullptr;
    if (cast != nullptr) {
        m_size = cast->GetSize();
    }
}

MdSprite::~MdSprite() = default;

void MdSprite::SetAlpha(int alpha) {
    m_alpha = ClampAlpha(alpha);
}

MdRect MdSprite::GetRect() const {
    // The centre is the anchor inside the sprite: position 100, centre 20, offset 5 and width 50
    // give a span from 85 to 135.
    const int left = m_position.x - m_center.x + m_offset.x;
    const int top = m_position.y - m_center.y + m_offset.y;
    return {left, top, left + m_size.x, top + m_size.y};
}

int MdSprite::AddTween(std::unique_ptr<MdTween> tween) {
    return m_tweens.Add(std::move(tween));
}

int MdSprite::AppendTween(std::unique_ptr<MdTween> tween) {
    // Follows the tween added last: if that ends on frame 30, this one starts on 31.
    const int start = m_tweens.IsEmpty() ? 1 : m_tweens[m_tweens.GetCount() - 1].GetLastFrame() + 1;
    tween->SetStart(start);
    return m_tweens.Add(std::move(tween));
}

void MdSprite::Update(MdStage& stage) {
    MdCast* cast = stage.FindCast(m_castName);
    if (cast == nullptr) {
        return;
    }
    const int frame = stage.GetCurrentFrame();
    MdTween* tween = m_tweens.Find(frame);
    if (tween == nullptr) {
        return;
    }
    const int first = tween->GetFirstFrame();
    const int last = tween->GetLastFrame();
    // A one-frame tween would divide by zero, so it stays at 0. For frames 11 to 21, frame 16
    // gives 5 / 10 = 0.5.
    const double progress = first == last ? 0.0 : static_cast<double>(frame - first) / (last - first);
    Evaluate(*tween, progress);
    cast->Draw(stage, *this, *tween, progress);
}

// The keys in their fixed order; a later key overwrites what an earlier one set.
void MdSprite::Evaluate(const MdTween& tween, double t) {
    MdTweenValue<int> alpha;
    if (tween.GetValue("alpha", alpha)) {
        m_alpha = ClampAlpha(alpha.Interpolate(t));
    }
    MdTweenValue<MdPoint> point;
    if (tween.GetValue("pos", point)) {
        m_position = point.Interpolate(t);
    }
    MdTweenValue<MdArray::iterator> path;
    if (tween.GetValue("pos_x", path)) {
        m_position.x = PathValue(path, t);
    }
    if (tween.GetValue("pos_y", path)) {
        m_position.y = PathValue(path, t);
    }
    if (tween.GetValue("center_pos", point)) {
        m_center = point.Interpolate(t);
    }
    if (tween.GetValue("size", point)) {
        m_size = point.Interpolate(t);
    }
    if (tween.GetValue("size_w", path)) {
        m_size.x = PathValue(path, t);
    }
    if (tween.GetValue("size_h", path)) {
        m_size.y = PathValue(path, t);
    }
    MdTweenValue<MdRect> rect;
    if (tween.GetValue("rect", rect)) {
        const MdRect r = rect.Interpolate(t);
        // Adding the centre cancels its subtraction in GetRect, so m_center must already hold this
        // frame's value.
        m_position = {m_center.x + r.left, m_center.y + r.top};
        m_size = {r.GetWidth(), r.GetHeight()};
    }
}

} // namespace Velmora
