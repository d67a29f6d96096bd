// MdCast: the base of everything a sprite can show (pictures, texts, shapes, movies).
#pragma once

#include "TransitionFramework/MdGeometry.h"

#include <string>
#include <utility>

namespace Velmora {

class MdSprite;
class MdStage;
class MdTween;

// A cast is registered with its stage under its name, which never changes; the stage owns it. It is
// used by the thread that renders its effect.
class MdCast {
public:
    explicit MdCast(std::string name) : m_name(std::move(name)) {}
    MdCast(const MdCast&) = delete;
    MdCast& operator=(const MdCast&) = delete;
    virtual ~MdCast();

    // The cast's type code (1 text, 2 picture, 3 picture sequence, 4 movie, 5 shape).
    virtual int GetType() const = 0;
    // Draws the cast for `sprite` into the stage's output picture at progress `progress` of `tween`,
    // from which it reads its own keys.
    virtual void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) = 0;
    // The natural size (x width, y height), which a sprite made for the cast takes as its first size.
    virtual MdPoint GetSize() const = 0;

    const std::string& GetName() const { return m_name; }

private:
    const std::string m_name;
};

} // namespace Velmora
