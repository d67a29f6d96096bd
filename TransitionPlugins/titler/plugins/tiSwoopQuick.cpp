// tiSwoopQuick: FlyInFlyOutFast, the title rushing in from the right and the sub-title from the left
// in stepped jumps, drifting towards each other's side and thrown out while fading.
#include "TitlerPlugin.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"

namespace Velmora {

namespace {

// One appended tween of a text path: length, the anchor's x from and to, opacity from and to.
struct PathStep {
    int length;
    int xFrom;
    int xTo;
    int alphaFrom;
    int alphaTo;
};

constexpr PathStep kTitlePath[] = {
    {5, 528, 364, 0, 147}, {2, 322, 305, 183, 219}, {110, 287, 251, 255, 255}, {20, 191, -112, 214, 0}};
constexpr PathStep kSubTitlePath[] = {
    {5, -134, 135, 0, 147}, {2, 202, 235, 183, 219}, {110, 267, 313, 255, 255}, {20, 382, 726, 214, 0}};

} // namespace

class FlyInFlyOutFast : public TitlerEffect<FlyInFlyOutFast, 137, TransitionTitler::TextKind::TextCast> {
public:
    void BuildScene() override {
        BuildCommonScene();
        AddText("title", 319, kTitlePath);
        AddText("sub_title", 322, kSubTitlePath);
    }

private:
    void AddText(const char* name, int y, const PathStep (&path)[4]) {
        auto sprite = MakeAnchoredTextSprite(name);
        for (const PathStep& step : path) {
            AppendTween(*sprite, step.length, step.alphaFrom, step.alphaTo)
                .SetValue("pos", MdPoint{step.xFrom, y}, MdPoint{step.xTo, y});
        }
        GetStage().AddSprite(std::move(sprite));
    }
};

namespace {
const TitlerLibrary<FlyInFlyOutFast>
    g_library("TitleFlyInFlyOutFast",
              {0x08852203, 0x3925, 0x4D09, {0x9F, 0xE7, 0xE7, 0x7A, 0xD9, 0xCC, 0x61, 0x0C}});
} // namespace

} // namespace Velmora
