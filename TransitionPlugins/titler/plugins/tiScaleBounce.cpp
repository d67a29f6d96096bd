// tiScaleBounce: TitleZoomInOut, the title growing above the middle line and the sub-title shrinking
// below it, each with a quick zoom at the start and the end.
#include "TitlerPlugin.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"

namespace Velmora {

namespace {

// One appended tween: length, the fitted boxes from and to, opacity from and to; a box of 0 x 0 means
// the tween holds no rectangle.
struct ZoomStep {
    int length;
    int fromWidth;
    int fromHeight;
    int toWidth;
    int toHeight;
    int alphaFrom;
    int alphaTo;
};

constexpr ZoomStep kSubTitleSteps[] = {{1, 0, 0, 0, 0, 0, 0},
                                       {6, 982, 491, 547, 273, 0, 147},
                                       {114, 460, 230, 366, 183, 255, 255},
                                       {4, 299, 149, 98, 49, 193, 0}};
constexpr ZoomStep kTitleSteps[] = {
    {6, 98, 49, 379, 189, 0, 147}, {114, 435, 217, 572, 286, 255, 255}, {5, 654, 327, 982, 491, 206, 0}};

} // namespace

class TitleZoomInOut : public TitlerEffect<TitleZoomInOut, 125, TransitionTitler::TextKind::Bitmap> {
public:
    void BuildScene() override {
        BuildCommonScene();
        AddText("sub_title", kSubTitleSteps, false);
        AddText("title", kTitleSteps, true);
    }

private:
    template <size_t N> void AddText(const char* name, const ZoomStep (&steps)[N], bool title) {
        MdStage& stage = GetStage();
        auto sprite = std::make_unique<MdSprite>(&stage, name);
        const int w = sprite->GetWidth();
        const int h = sprite->GetHeight();
        // Title boxes stand on y = 240, sub-title boxes hang from it.
        auto rect = [&](int boxWidth, int boxHeight) {
            const MdPoint box = Fit(w, h, boxWidth, boxHeight);
            return title ? MdRect{320 - box.x / 2, 240 - box.y, 320 + box.x / 2, 240}
                         : MdRect{320 - box.x / 2, 240, 320 + box.x / 2, 240 + box.y};
        };
        for (const ZoomStep& step : steps) {
            MdTween& tween = AppendTween(*sprite, step.length, step.alphaFrom, step.alphaTo);
            if (step.fromWidth > 0) {
                tween.SetValue("rect", rect(step.fromWidth, step.fromHeight),
                               rect(step.toWidth, step.toHeight));
            }
        }
        stage.AddSprite(std::move(sprite));
    }
};

namespace {
const TitlerLibrary<TitleZoomInOut>
    g_library("TitleZoomInOut",
              {0xCD643734, 0x47C3, 0x4AC7, {0x96, 0x04, 0x51, 0xDB, 0x40, 0xE0, 0xA6, 0xB0}});
} // namespace

} // namespace Velmora
