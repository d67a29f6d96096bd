// The effect base classes: scene building, render modes, cloning, menus and the text-style copy.
#include "MenuFixtures.h"

#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/Transition.h"
#include "TransitionInterface/TransitionKind.h"

#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/StructVisitorBase.h"
#include "TBaseU/TImage.h"

#include <cstring>
#include <vector>

namespace Velmora::Testing {
namespace {

struct Calls {
    int scenes = 0;
    std::vector<bool> mode1;
    std::vector<int> frames;
};

// A page of a given kind that records its hooks in a log shared with its clones.
class RecordingPage : public TransitionMenu {
public:
    RecordingPage(const GUID& kind, Calls* calls) : m_kind(kind), m_calls(calls) {}
    ITransition* Create() override { return new RecordingPage(m_kind, m_calls); }
    void BuildScene() override {
        TransitionMenu::BuildScene();
        ++m_calls->scenes;
    }
    void UpdateFrame(int frame, int, int, bool mode1) override {
        m_calls->frames.push_back(frame);
        m_calls->mode1.push_back(mode1);
    }
    const GUID* GetKind() override { return &m_kind; }
    int GetStillFrame() override { return 1; }

private:
    GUID m_kind;
    Calls* m_calls;
};

class TransitionBaseTest : public MenuTest {
protected:
    RecordingPage* MakePage(const GUID& kind) { return new RecordingPage(kind, &calls); }
    Calls calls;
};

TEST_F(TransitionBaseTest, TheSceneIsBuiltOnceAndModeOnePassesTrue) {
    RecordingPage* page = MakePage(TransitionKind::Top);
    TImage* first = page->RenderFrameMode2(100, 72, 48);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 72);
    EXPECT_EQ(first->GetPixelFormat(), TPixelFormatRGB24);
    page->RenderFrameMode1(1, 72, 48);
    page->RenderFrameMode0(2, 0, 0);
    EXPECT_EQ(calls.scenes, 1);
    EXPECT_EQ(calls.frames, (std::vector<int>{100, 1, 2}));
    EXPECT_EQ(calls.mode1, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(page->GetStage().GetPicture()->GetWidth(), 640) << "0 x 0 is the stage's own size";
    const TImage* black = page->GetStage().GetPicture();
    EXPECT_EQ(std::memchr(black->GetBits(), 1, black->GetSize()), nullptr) << "an empty scene renders black";
    page->Release();
}

TEST_F(TransitionBaseTest, ClonesKeepTheFrameRateAndOnlyAMenuPageHandsOnItsMenus) {
    RecordingPage* page = MakePage(TransitionKind::PlayChapter);
    auto* plain = dynamic_cast<TransitionMenu*>(page->Clone());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetStage().GetFrameRateNumerator(), 30000);
    EXPECT_EQ(plain->GetStage().GetFrameRateDenominator(), 1001);
    EXPECT_FALSE(plain->GetSource().HasMenu());
    plain->Release();

    ILStructMenu& first = AddMenu();
    ILStructMenu& second = AddMenu();
    page->SetFrameRate(25000, 1000);
    page->SetOption(3);
    page->SetMenus(&second, nullptr);
    EXPECT_EQ(page->GetSource().GetOption(), 3) << "PlayChapter copies the option";
    EXPECT_EQ(page->GetSource().GetPageNumber(), 2);
    page->SetOption(5);
    EXPECT_EQ(page->GetSource().GetOption(), 3) << "until the next SetMenus";
    auto* copy = dynamic_cast<TransitionMenu*>(page->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStage().GetFrameRateNumerator(), 25000);
    EXPECT_EQ(copy->GetSource().GetMenu(), &second);
    EXPECT_EQ(copy->GetOption(), 5);
    EXPECT_EQ(copy->GetSource().GetOption(), 5);
    EXPECT_FALSE(copy->IsSceneBuilt());
    EXPECT_EQ(TransitionMenu::GetPageNumber(&first), 1);
    copy->Release();
    page->Release();
}

TEST_F(TransitionBaseTest, OnlyTransitionKindsFollowTheLinkToItsMenu) {
    ILStructMenu& top = AddMenu();
    ILStructMenu& chapter = AddMenu();
    AddButtons(top, 1, &chapter);
    // The authoring side reaches a button's link record by walking the button.
    struct LinkFinder : StructVisitorBase {
        void VisitStructLinkInfo(ILStructLinkInfo* node) override { found = node; }
        ILStructLinkInfo* found = nullptr;
    } finder;
    top.GetButton(0)->Accept(finder);
    ILStructLinkInfo* link = finder.found;
    ASSERT_NE(link, nullptr);
    RecordingPage* transition = MakePage(TransitionKind::TopToChapter);
    transition->SetMenus(&top, link);
    EXPECT_EQ(transition->GetDestination().GetMenu(), &chapter);
    EXPECT_EQ(transition->GetDestination().GetPageNumber(), 2);
    RecordingPage* page = MakePage(TransitionKind::Top);
    page->SetMenus(&top, link);
    EXPECT_EQ(page->GetLink(), link);
    EXPECT_FALSE(page->GetDestination().HasMenu());
    transition->Release();
    page->Release();
}

TEST(TransitionMenuStyle, TextStylesBecomeCastSettings) {
    LTextProperty style;
    style.SetFontSize(24);
    style.SetSingleByteFontFace(u"Liberation Sans");
    style.SetMultiByteFontFace(u"VL Gothic");
    style.SetBold(true);
    style.SetItalic(true);
    style.SetFontColor(0x123456);
    style.SetFontColorAlpha(0);
    style.SetEdgeWidth(2);
    style.SetEdgeColor(0x0000FF);
    style.SetEdgeColorAlpha(0x80);
    EXPECT_EQ(TransitionMenu::BuildFaceSpec(style, true), u"Liberation Sans:bold:italic");
    EXPECT_EQ(TransitionMenu::BuildFaceSpec(style, false), u"VL Gothic:bold:italic");

    struct Case {
        LTextProperty::HORIZONTAL_ALIGNMENT horizontal;
        LTextProperty::VERTICAL_ALIGNMENT vertical;
        int flags;
    };
    for (const Case& c : {Case{LTextProperty::HA_LEFT, LTextProperty::VA_TOP, 5},
                          Case{LTextProperty::HA_RIGHT, LTextProperty::VA_BOTTOM, 10},
                          Case{LTextProperty::HA_CENTER, LTextProperty::VA_MIDDLE, 0}}) {
        style.SetHorizontalAlignment(c.horizontal);
        style.SetVerticalAlignment(c.vertical);
        MdCastText cast("text");
        cast.SetShadow(true, 0x111111, 7, 7, 7);
        TransitionMenu::ApplyTextStyle(cast, style);
        EXPECT_EQ(cast.GetAlignment(), c.flags);
        EXPECT_EQ(cast.GetColor(), 0x01123456u) << "alpha 0 is passed as 1";
        EXPECT_EQ(cast.GetFontSize(), 24);
        EXPECT_EQ(cast.GetFirstFace().faceName, u"Liberation Sans");
        EXPECT_TRUE(cast.GetFirstFace().bold && cast.GetFirstFace().italic);
        EXPECT_EQ(cast.GetFirstFace().edge1Width, 2);
        EXPECT_EQ(cast.GetFirstFace().edge1Color, 0x800000FFu);
        EXPECT_EQ(cast.GetFirstFace().shadowX, 7) << "without a shade the shadow stays";
    }
    style.SetShade(true);
    style.SetShadeColor(0x222222);
    style.SetShadeXOffset(3);
    style.SetShadeYOffset(4);
    style.SetShadeBlur(5);
    MdCastText shaded("shaded");
    TransitionMenu::ApplyTextStyle(shaded, style);
    const MdFontSpec& face = shaded.GetSecondFace();
    EXPECT_TRUE(face.shadowOn);
    EXPECT_EQ(face.shadowColor, 0x222222u);
    EXPECT_EQ((std::vector<int>{face.shadowX, face.shadowY, face.shadowBlur}), (std::vector<int>{3, 4, 5}));
}

TEST(TransitionMenuStyle, RotateImageTurnsByOrientationCode) {
    TImage picture;
    ASSERT_TRUE(picture.Create(4, 2, TPixelFormatRGB24));
    std::memset(picture.GetBits(), 0, picture.GetSize());
    picture.GetLine(0)[0] = 200; // the top-left pixel's blue
    struct Case {
        int code;
        int width;
        int x;
        int y;
    };
    for (const Case& c : {Case{0, 4, 0, 0}, Case{4, 4, 0, 0}, Case{1, 2, 0, 3}, Case{2, 4, 3, 1}, Case{3, 2, 1, 0}}) {
        TImage turned(picture);
        TransitionMenu::RotateImage(&turned, c.code);
        ASSERT_EQ(turned.GetWidth(), c.width) << "code " << c.code;
        EXPECT_EQ(turned.GetLine(c.y)[3 * c.x], 200) << "code " << c.code;
    }
}

} // namespace
} // namespace Velmora::Testing
