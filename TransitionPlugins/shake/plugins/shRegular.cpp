// shRegular: ShakeNormal, five pictures on white growing to 1200 x 900 about the stage centre while
// they turn to -30 and +30 degrees in turn, each fading in over the one before; from frame 355 a black
// background, the fifth picture turning on and fading out, and four tilted pictures fading in and out
// at fixed places.
#include "ShakePlugin.h"

namespace Velmora {

class ShakeNormal : public ShakeEffect<ShakeNormal> {
public:
    using ShakeEffect::ShakeEffect;

    void BuildScene() override {
        if (!BuildCommonScene()) {
            return;
        }
        MdStage& stage = GetStage();
        auto white = MakeShapeSprite(stage, "white");
        white->AddTween(std::make_unique<MdTween>(1, FrameOf(354)));
        stage.AddSprite(std::move(white));
        auto black = MakeShapeSprite(stage, "black");
        black->AddTween(std::make_unique<MdTween>(IsPal() ? 296 : 355, GetShakeLength()));
        stage.AddSprite(std::move(black));

        static constexpr MdPoint kFull{1200, 900};
        static constexpr ShakeTweenRow zooms[5][3] = {
            {{1, 1, 80, 66, 51, 255, 0.0, -19.11, {640, 480}, {997, 748}},
             {81, 67, 158, 131, 255, 255, -19.35, -30.0, {1002, 751}, kFull}},
            {{80, 66, 158, 131, 0, 255, 0.0, 18.72, {640, 480}, {989, 742}},
             {159, 132, 205, 171, 255, 255, 18.96, 30.0, {993, 745}, kFull}},
            {{158, 131, 205, 171, 0, 255, 0.0, -10.6, {640, 480}, {838, 628}},
             {206, 171, 300, 250, 255, 255, -10.82, -30.0, {842, 631}, kFull}},
            {{230, 191, 299, 249, 0, 255, 0.0, 16.48, {640, 480}, {948, 711}},
             {300, 250, 355, 296, 255, 255, 16.72, 30.0, {953, 714}, kFull}},
            {{305, 254, 355, 296, 0, 255, 0.0, -18.27, {640, 480}, {1000, 750}},
             {356, 296, 405, 337, 255, 255, -18.64, -36.55, {1004, 753}, kFull},
             {406, 338, 0, 0, 255, 0, -36.84, -50.0, kFull, kFull}},
        };
        int k = 0;
        for (const auto& rows : zooms) {
            auto picture = std::make_unique<MdSprite>(&stage, PictureCastName(k++));
            picture->SetCenter(320, 240);
            picture->SetPosition(320, 240);
            AddShakeTweens(*this, *picture, rows, kShakeAngle | kShakeZoom);
            stage.AddSprite(std::move(picture));
        }

        // The small pictures: anchor, position and size, then two tweens of alpha and angle each.
        struct Small {
            MdPoint center;
            MdPoint position;
            MdPoint size;
            ShakeTweenRow rows[2];
        };
        static constexpr Small smalls[4] = {
            {{320, 240}, {53, 132}, {640, 480},
             {{374, 311, 399, 332, 0, 204, -20.0, -32.27}, {400, 333, 428, 356, 198, 0, -32.88, -50.0}}},
            {{200, 150}, {528, 103}, {400, 300},
             {{380, 316, 405, 337, 0, 204, 10.0, 16.3}, {406, 338, 432, 360, 198, 0, 16.8, 30.0}}},
            {{160, 120}, {512, 399}, {320, 240},
             {{385, 321, 407, 339, 0, 178, 20.0, 26.6}, {408, 340, 439, 366, 175, 0, 27.33, 50.0}}},
            {{200, 150}, {203, 404}, {400, 300},
             {{390, 325, 407, 339, 0, 153, -30.0, -32.2}, {408, 340, 431, 359, 153, 0, -32.47, -40.0}}},
        };
        for (const Small& small : smalls) {
            auto picture = std::make_unique<MdSprite>(&stage, PictureCastName(k++));
            picture->SetCenter(small.center.x, small.center.y);
            picture->SetPosition(small.position.x, small.position.y);
            picture->SetSize(small.size.x, small.size.y);
            AddShakeTweens(*this, *picture, small.rows, kShakeAngle);
            stage.AddSprite(std::move(picture));
        }
    }
};

namespace {
const ShakeLibrary<ShakeNormal>
    g_library("ShakeNormal", {0x0E55036D, 0x9B1D, 0x4ED4, {0x85, 0xD8, 0x3B, 0x19, 0xFE, 0x1C, 0xB1, 0xD5}},
              u"shRegularRes");
} // namespace

} // namespace Velmora
