// tiScrollOn: TitleRollingIn, the title rolling in from far in front of the stage (large, turned,
// nearly transparent), landing with an echo that springs outward, and the sub-title fading in below.
#include "TitlerPlugin.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"

namespace Velmora {

namespace {

// One appended tween of the rolling title: length, fitted boxes from and to, angle and opacity.
struct RollStep {
    int length;
    int fromWidth;
    int fromHeight;
    int toWidth;
    int toHeight;
    double angleFrom;
    double angleTo;
    int alphaFrom;
    int alphaTo;
};

// The first seven lengths add up to 61 (16 + 7 + 12 + 10 + 6 + 5 + 5), so the last row, the title
// at rest, begins on frame 62. Its 159 frames run past the effect's length of 120, so the title
// stays up to the end. Changing an earlier length moves the landing, and the echo's frames have to
// move with it.
constexpr RollStep kRoll[] = {
    {16, 1964, 982, 1941, 970, 30.0, 28.24, 0, 7},    {7, 1939, 969, 1906, 953, 28.13, 27.49, 7, 12},
    {12, 1901, 950, 1781, 890, 27.38, 21.65, 12, 33}, {10, 1770, 885, 1584, 792, 21.13, 16.06, 35, 66},
    {6, 1563, 781, 1379, 689, 15.5, 12.58, 68, 102},  {5, 1342, 671, 1077, 538, 12.0, 8.0, 109, 155},
    {5, 1011, 505, 570, 285, 7.0, 1.4, 165, 237},     {159, 460, 230, 460, 230, 0.0, 0.0, 255, 255}};

MdPoint Half(MdPoint size) {
    return {size.x / 2, size.y / 2};
}

} // namespace

class TitleRollingIn : public TitlerEffect<TitleRollingIn, 120, TransitionTitler::TextKind::Bitmap> {
public:
    void BuildScene() override {
        BuildCommonScene();
        MdStage& stage = GetStage();

        auto echo = std::make_unique<MdSprite>(&stage, "title");
        const int w = echo->GetWidth();
        const int h = echo->GetHeight();
        const int px = 320;
        // Here h is the height of the cast itself, not of a fitted box: a cast 100 high gives 230
        // - 90 = 140.
        const int py = 230 - (9 * h) / 10;
        echo->SetPosition(px, py);
        // This tween names its first and last frame, 62 and 68, where AppendTween puts a tween
        // after the one before it. It starts from the same 460 x 230 box as the title's last row,
        // so the echo first coincides with the landed title.
        auto spring = std::make_unique<MdTween>(62, 68);
        const MdPoint landed = Fit(w, h, 460, 230);
        const MdPoint sprung = Fit(w, h, 690, 345);
        spring->SetValue("size", landed, sprung);
        spring->SetValue("center_pos", Half(landed), Half(sprung));
        spring->SetValue("alpha", 255, 0);
        echo->AddTween(std::move(spring));
        // Added before the title so that the title is drawn over it.
        stage.AddSprite(std::move(echo));

        auto title = std::make_unique<MdSprite>(&stage, "title");
        title->SetPosition(px, py);
        for (const RollStep& step : kRoll) {
            const MdPoint from = Fit(w, h, step.fromWidth, step.fromHeight);
            const MdPoint to = Fit(w, h, step.toWidth, step.toHeight);
            MdTween& tween = AppendTween(*title, step.length, step.alphaFrom, step.alphaTo);
            tween.SetValue("size", from, to);
            // The centre moves along with the size, so the text grows, shrinks and turns about its
            // own middle while the position stays put.
            tween.SetValue("center_pos", Half(from), Half(to));
            tween.SetValue("angle", step.angleFrom, step.angleTo);
        }
        stage.AddSprite(std::move(title));

        auto subTitle = std::make_unique<MdSprite>(&stage, "sub_title");
        const MdPoint box = Fit(subTitle->GetWidth(), subTitle->GetHeight(), 491, 245);
        // The gap below y = 240 is a tenth of the fitted height: a box of 200 x 50 gives left 220,
        // top 245, right 420, bottom 295.
        const MdRect rect{320 - box.x / 2, 240 + box.y / 10, 320 + box.x / 2, 240 + (11 * box.y) / 10};
        // These 90 frames at opacity 0 only push the fade back to frame 91, so they need no
        // rectangle.
        AppendTween(*subTitle, 90, 0, 0);
        AppendTween(*subTitle, 16, 0, 255).SetValue("rect", rect);
        AppendTween(*subTitle, 95, 255, 255).SetValue("rect", rect);
        stage.AddSprite(std::move(subTitle));
    }
};

namespace {
const TitlerLibrary<TitleRollingIn>
    g_library("TitleRollingIn",
              {0x001789F0, 0x0853, 0x49D8, {0xB0, 0x2A, 0x74, 0xFA, 0xEF, 0xE6, 0x1E, 0xA8}});
} // namespace

} // namespace Velmora
