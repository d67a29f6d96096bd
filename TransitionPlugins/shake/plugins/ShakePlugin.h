// What every shake plug-in library declares: its record (movie-shake category, name, GUID, display name
// from the text file beside it), its string table (a resource module holding the music file's name)
// and its two class-table rows, one per video system.
#pragma once

#include "Shake/TransitionShake.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

#include <memory>

namespace Velmora {

template <class Effect> struct ShakeTable {
    static constexpr TransitionClassEntry rows[] = {
        {TransitionKind::Shake, &ShakeEffect<Effect>::CreateNtsc, 1, 0},
        {TransitionKind::Shake, &ShakeEffect<Effect>::CreatePal, 0, 1}};
};

// The library's one object at namespace scope.
template <class Effect> class ShakeLibrary {
public:
    ShakeLibrary(const char* name, GUID id, const char16_t* resourceModule)
        : m_definition{TransitionCategory::MovieShake, name, id, nullptr, ShakeTable<Effect>::rows, 2,
                       resourceModule},
          m_registration(m_definition, TransitionPluginRegistration::DisplayNameBesideLibrary{}) {}

private:
    const TransitionPluginDefinition m_definition;
    const TransitionPluginRegistration m_registration;
};

// One tween of a script's table: frames NTSC and PAL (last 0: the effect's end), "alpha" from -> to,
// and where the script asks for them "angle" (degrees) and the zoom ("size" with "center_pos", half
// the size rounded down, so the picture stays on its position) from -> to.
struct ShakeTweenRow {
    int first;
    int firstPal;
    int last;
    int lastPal;
    int alphaFrom;
    int alphaTo;
    double angleFrom = 0.0;
    double angleTo = 0.0;
    MdPoint sizeFrom = {};
    MdPoint sizeTo = {};
};
enum ShakeTweenKeys { kShakeAngle = 1, kShakeZoom = 2 };

// Adds the tweens of `rows` (rows with first 0 are unused places of a table) to the sprite in order,
// with the frames of the effect's video system and the keys `keys` besides "alpha".
template <size_t N>
void AddShakeTweens(const TransitionShake& shake, MdSprite& sprite, const ShakeTweenRow (&rows)[N], int keys) {
    for (const ShakeTweenRow& row : rows) {
        if (row.first == 0) {
            continue;
        }
        const int last = row.last == 0 ? shake.GetShakeLength() : shake.IsPal() ? row.lastPal : row.last;
        auto tween = std::make_unique<MdTween>(shake.IsPal() ? row.firstPal : row.first, last);
        tween->SetValue("alpha", row.alphaFrom, row.alphaTo);
        if ((keys & kShakeAngle) != 0) {
            tween->SetValue("angle", row.angleFrom, row.angleTo);
        }
        if ((keys & kShakeZoom) != 0) {
            tween->SetValue("size", row.sizeFrom, row.sizeTo);
            tween->SetValue("center_pos", MdPoint{row.sizeFrom.x / 2, row.sizeFrom.y / 2},
                            MdPoint{row.sizeTo.x / 2, row.sizeTo.y / 2});
        }
        sprite.AddTween(std::move(tween));
    }
}

// A full-stage sprite of a shape cast.
inline std::unique_ptr<MdSprite> MakeShapeSprite(MdStage& stage, const char* cast) {
    auto sprite = std::make_unique<MdSprite>(&stage, cast);
    sprite->SetSize(640, 480);
    return sprite;
}

} // namespace Velmora
