// tiSwoop: TitleFlyInFlyOut, both texts sliding in from the right to the middle while fading in,
// holding, and sliding out to the left while fading out; frames 121 to 124 show no text.
#include "TitlerPlugin.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"

namespace Velmora {

class TitleFlyInFlyOut : public TitlerEffect<TitleFlyInFlyOut, 124, TransitionTitler::TextKind::TextCast> {
public:
    void BuildScene() override {
        BuildCommonScene();
        MdStage& stage = GetStage();
        for (const char* name : {"title", "sub_title"}) {
            auto sprite = MakeAnchoredTextSprite(name);
            AppendTween(*sprite, 30, 0, 255).SetValue("pos", MdPoint{660, 244}, MdPoint{320, 244});
            AppendTween(*sprite, 70, 255, 255).SetValue("pos", MdPoint{320, 244});
            AppendTween(*sprite, 20, 255, 0).SetValue("pos", MdPoint{320, 244}, MdPoint{-174, 244});
            stage.AddSprite(std::move(sprite));
        }
    }
};

namespace {
const TitlerLibrary<TitleFlyInFlyOut>
    g_library("TitleFlyInFlyOut",
              {0x44A282C5, 0x0A15, 0x4351, {0x8D, 0xEC, 0x59, 0x46, 0xD9, 0x98, 0x13, 0x99}});
} // namespace

} // namespace Velmora
