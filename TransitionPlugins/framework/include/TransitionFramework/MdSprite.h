// MdSprite: one thing on the stage, showing the cast of its cast name as its tweens animate it.
#pragma once

#include "TransitionFramework/MdGeometry.h"
#include "TransitionFramework/MdTween.h"

#include <memory>
#include <string>

namespace Velmora {

class MdStage;

// Its rectangle on the stage: left = position.x - center.x + offset.x, top likewise, size from there.
// The animated properties stay in the sprite between frames: a frame whose tween lacks a key keeps what
// the last frame (or the script) set. Owned by its stage; one thread at a time.
class MdSprite {
public:
    // Defaults: center, position, offset and size (0, 0), alpha 255; the size is the cast's natural size
    // when a cast of `castName` is registered with `stage` already. `stage` is not owned.
    MdSprite(MdStage* stage, std::string castName);
    MdSprite(const MdSprite&) = delete;
    MdSprite& operator=(const MdSprite&) = delete;
    virtual ~MdSprite();

    void SetCenter(int x, int y) { m_center = {x, y}; }
    void SetPosition(int x, int y) { m_position = {x, y}; }
    void SetOffset(int x, int y) { m_offset = {x, y}; }
    void SetPosition(const MdPoint& position) { m_position = position; }
    void SetOffset(const MdPoint& offset) { m_offset = offset; }
    void SetSize(int width, int height) { m_size = {width, height}; }
    // Stored clamped to 0..255.
    void SetAlpha(int alpha);
    int GetWidth() const { return m_size.x; }
    int GetHeight() const { return m_size.y; }
    int GetAlpha() const { return m_alpha; }
    MdPoint GetCenter() const { return m_center; }
    MdPoint GetPosition() const { return m_position; }
    MdPoint GetOffset() const { return m_offset; }
    MdRect GetRect() const;
    const std::string& GetCastName() const { return m_castName; }
    MdStage* GetStage() const { return m_stage; }

    // Appends and takes ownership; returns the 0-based index. Where tweens overlap, the first in list
    // order that contains a frame is used for it.
    int AddTween(std::unique_ptr<MdTween> tween);
    // Moves the tween to start one frame after the last frame of the last tween (frame 1 when there is
    // none), keeping its length, then adds it.
    int AppendTween(std::unique_ptr<MdTween> tween);
    MdTweens& GetTweens() { return m_tweens; }
    const MdTweens& GetTweens() const { return m_tweens; }
    // Replaces the tweens by deep copies of `tweens`.
    void SetTweens(const MdTweens& tweens) { m_tweens.CopyFrom(tweens); }

    // Evaluates the sprite for the stage's current frame and lets its cast draw it; draws nothing when
    // the cast is not registered or no tween contains the frame.
    virtual void Update(MdStage& stage);

private:
    void Evaluate(const MdTween& tween, double progress);

    MdStage* m_stage;
    MdPoint m_center;
    MdPoint m_position;
    MdPoint m_offset;
    MdPoint m_size;
    int m_alpha = 255;
    MdTweens m_tweens;
    std::string m_castName;
};

} // namespace Velmora
