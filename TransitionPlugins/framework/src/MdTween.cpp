// MdTween and MdTweens: frame ranges, their values, copies and chaining.
#include "TransitionFramework/MdTween.h"

namespace Velmora {

// Moves frame ranges without changing their length and finds the tween that covers a frame. The
// list owns its tweens, so copying it clones each one.
MdTween::~MdTween() = default;

void MdTween::SetStart(int frame) {
    // The last frame comes first because it needs the old start: 10 to 19 moved to 31 ends on 40.
    m_lastFrame = frame + (m_lastFrame - m_firstFrame);
    m_firstFrame = frame;
}

std::unique_ptr<MdTween> MdTween::Clone() const {
    auto copy = std::make_unique<MdTween>(m_firstFrame, m_lastFrame);
    copy->m_values = m_values;
    return copy;
}

MdTweens::~MdTweens() = default;

int MdTweens::Add(std::unique_ptr<MdTween> tween) {
    m_tweens.push_back(std::move(tween));
    return static_cast<int>(m_tweens.size()) - 1;
}

MdTween* MdTweens::Find(int frame) const {
    // Where ranges overlap, the tween added first wins.
    for (const auto& tween : m_tweens) {
        if (tween->Contains(frame)) {
            return tween.get();
        }
    }
    return nullptr;
}

void MdTweens::CopyFrom(const MdTweens& other) {
    if (&other == this) {
        return;
    }
    std::vector<std::unique_ptr<MdTween>> copies;
    copies.reserve(other.m_tweens.size());
    for (const auto& tween : other.m_tweens) {
        copies.push_back(tween->Clone());
    }
    m_tweens = std::move(copies);
}

int MdTweens::Chain(int first) {
    // From frame 1, lengths 10 and 5 become 1 to 10 and 11 to 15, and 16 is returned.
    int next = first;
    for (const auto& tween : m_tweens) {
        tween->SetStart(next);
        next = tween->GetLastFrame() + 1;
    }
    return next;
}

} // namespace Velmora
