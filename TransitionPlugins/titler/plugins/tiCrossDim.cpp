// tiCrossDim: TitleFadeToFade, the title standing on y = 244 and the sub-title hanging from it, fading
// in over 40 frames, holding for 80 and fading out over 15.
#include "TitlerPlugin.h"

#include "TransitionFramework/MdSprite.h"

namespace Velmora {

class TitleFadeToFade : public TitlerEffect<TitleFadeToFade, 135, TransitionTitler::TextKind::TextCast> {
public:
    void BuildScene() override {
        BuildCommonScene();
        MdStage& stage = GetStage();
        for (const char* name : {"title", "sub_title"}) {
            auto sprite = MakeAnchoredTextSprite(name);
            sprite->SetPosition(320, 244);
            AppendTween(*sprite, 40, 0, 255);
            AppendTween(*sprite, 80, 255, 255);
            AppendTween(*sprite, 15, 255, 0);
            stage.AddSprite(std::move(sprite));
        }
    }
};

namespace {
const TitlerLibrary<TitleFadeToFade>
    g_library("TitleFadeToFade",
              {0x8E040C79, 0x54DD, 0x47F2, {0xB4, 0x3D, 0xCC, 0x00, 0x7F, 0x72, 0x85, 0x11}});
} // namespace

} // namespace Velmora
