// shGentle: ShakeSoft, four pictures fading in one over the other on white, each slowly growing to
// 1024 x 768 about the stage centre without turning, and a fade to black from frame 329.
#include "ShakePlugin.h"

namespace Velmora {

// Builds its scene from back to front: the white shape, four pictures, then the black shape that
// covers them all. The tables give the timing for both video systems, and AddShakeTweens picks the
// column and adds the tweens. Without media items no sprite is added.
class ShakeSoft : public ShakeEffect<ShakeSoft> {
public:
    using ShakeEffect::ShakeEffect;

    void BuildScene() override {
        if (!BuildCommonScene()) {
            return;
        }
        MdStage& stage = GetStage();
        auto white = MakeShapeSprite(stage, "white");
        white->AddTween(std::make_unique<MdTween>(1, GetShakeLength()));
        stage.AddSprite(std::move(white));

        // Each pair of rows is one growth split near the end of the fade-in: the first picture
        // goes from 640 to 701 wide in frames 1 to 25, then from 704 to 1024 in 26 to 145.
        static constexpr ShakeTweenRow pictures[4][2] = {
            {{1, 1, 25, 21, 0, 255, 0, 0, {640, 480}, {701, 526}},
             {26, 21, 145, 121, 255, 255, 0, 0, {704, 528}, {1024, 768}}},
            {{80, 66, 145, 121, 0, 255, 0, 0, {640, 480}, {850, 638}},
             {146, 121, 230, 191, 255, 255, 0, 0, {853, 640}, {1024, 768}}},
            {{164, 136, 229, 191, 0, 255, 0, 0, {640, 480}, {864, 648}},
             {230, 191, 282, 235, 255, 25, 0, 0, {866, 650}, {1024, 768}}},
            {{238, 198, 405, 337, 0, 255, 0, 0, {640, 480}, {1024, 768}}, {}},
        };
        for (int k = 0; k < 4; ++k) {
            // Cast names repeat when items run short: two items give movie00, movie01, movie00,
            // movie01.
            auto picture = std::make_unique<MdSprite>(&stage, PictureCastName(k));
            picture->SetCenter(320, 240);
            picture->SetPosition(320, 240);
            AddShakeTweens(*this, *picture, pictures[k], kShakeZoom);
            stage.AddSprite(std::move(picture));
        }

        // The second row's last frame of 0 holds full black to the effect's end, 450 or 375 for
        // PAL.
        static constexpr ShakeTweenRow fade[] = {{329, 274, 405, 337, 0, 255}, {406, 338, 0, 0, 255, 255}};
        auto black = MakeShapeSprite(stage, "black");
        AddShakeTweens(*this, *black, fade, 0);
        stage.AddSprite(std::move(black));
    }
};

namespace {
const ShakeLibrary<ShakeSoft>
    g_library("ShakeSoft", {0xC6C2EBF2, 0x5E9D, 0x4D3B, {0x83, 0x91, 0x5F, 0xDF, 0x09, 0xF5, 0x0D, 0xCD}},
              u"shGentleRes");
} // namespace

} // namespace Velmora
