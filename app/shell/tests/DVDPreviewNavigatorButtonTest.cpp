// The preview's remote-control pad: its hit map, its modes under the pointer on the scripted driver,
// and the ripple its hook plays at each release.
#include "ReelcraftShell/DVDPreviewNavigatorButton.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

// Checks the pad in two ways: PadDirectionAt is called directly with pad coordinates, and the item
// itself is driven through a stage built from a scene. The fixture writes the scene and a ripple
// picture to a scratch folder, creates the stage on a host window and looks up the pad and its
// ripple hook. The stage tests queue pointer steps and calls in a script, gather values while it
// runs and check them after Run. The item starts at 30,30 in its window, so a scripted point is
// the pad point plus 30.
TEST(PadHitMap, DirectionsCentreCornersAndGaps) {
    const struct {
        int x, y;
        PadDirection direction;
    } cases[] = {
        {66, 66, PadDirection::Enter},  {10, 66, PadDirection::Left},   {66, 10, PadDirection::Up},
        {122, 66, PadDirection::Right}, {66, 122, PadDirection::Down},  {0, 0, PadDirection::None},
        {133, 0, PadDirection::None},   {0, 133, PadDirection::None},   {133, 133, PadDirection::None},
        {91, 91, PadDirection::None},   {100, 100, PadDirection::None}, {33, 33, PadDirection::None},
        {100, 33, PadDirection::None},  {33, 100, PadDirection::None},  {66, 40, PadDirection::Enter},
        {66, 103, PadDirection::None}, // between the disc and the ring
        {-1, 66, PadDirection::None},   {134, 66, PadDirection::None},
    };
    // Measured from the middle of the 134-pixel pad, 66,40 is about 27 away and still means Enter,
    // while 91,91 is about 34 away (24 each way) and means nothing. Distance alone does not
    // decide: 100,100 is farther out still, but on a diagonal between two directions. The last
    // column is 133, hence the points at -1 and 134.
    for (const auto& c : cases) {
        EXPECT_EQ(PadDirectionAt(c.x, c.y), c.direction) << c.x << "," << c.y;
    }
}

// The rect 30..164 makes the pad 134 pixels wide and high. Enter and Left, the two directions
// clicked below, are the ones given a strip here.
constexpr const char* kPadScene = R"(<Stage width="200" height="200">
  <AnimeDIB name="Ripple_RemoCon_Enter" picture="strip.png" frames="2" interval="100"/>
  <AnimeDIB name="Ripple_RemoCon_Left" picture="strip.png" frames="2" interval="100"/>
  <Window kind="0" rect="0,0,200,200" fill="#202830">
    <Item name="Pad" class="RlqUxDVDPreviewNavigatorButton" rect="30,30,164,164" fill="#506070">
      <Mode name="Normal" fill="#506070"/>
      <Mode name="Left" fill="#7080A0"/>
      <Mode name="Up" fill="#7080A0"/>
      <Mode name="Right" fill="#7080A0"/>
      <Mode name="Down" fill="#7080A0"/>
      <Mode name="Enter" fill="#90A0C0"/>
      <Hook name="RlqUxExHookEventRippleTransition"/>
    </Item>
  </Window>
</Stage>
)";

class PadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // The scene names the pad's class, so the class has to be registered before m_stage.Create
        // reads the scene. The scene and the strip are written before that call for the same
        // reason.
        RegisterPreviewNavigatorClasses();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Pad host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 200, HWND(),
                                    HMENU()));
        const std::string folder = TestSupport::MakeScratchFolder("pad");
        TestSupport::WriteFileBytes(folder + "/App.xml", kPadScene);
        // The ripple strip: two 150 x 150 frames, a ring each.
        TImage strip;
        ASSERT_TRUE(strip.Create(300, 150, 32));
        for (int y = 0; y < 150; ++y) {
            uint8_t* row = strip.GetLine(y);
            for (int x = 0; x < 300; ++x) {
                // The remainder gives both frames the same ring: x = 5 and x = 155 both yield dx =
                // -70, and at y = 75 the square 4900 lies between 4356 and 5476, so the pixel
                // belongs to the ring. The colour is the same everywhere; the fourth byte alone
                // draws the shape.
                const int dx = x % 150 - 75, dy = y - 75;
                const int square = dx * dx + dy * dy;
                const bool ring = square < 74 * 74 && square > 66 * 66;
                row[x * 4 + 0] = 255;
                row[x * 4 + 1] = 230;
                row[x * 4 + 2] = 200;
                row[x * 4 + 3] = ring ? 255 : 0;
            }
        }
        ASSERT_EQ(strip.SetImage(TImagePNG(), Os::Utf8ToUtf16(folder + "/strip.png").c_str(), 1), 0);
        ASSERT_TRUE(m_stage.Create(&m_host, Os::Utf8ToUtf16(folder + "/App.xml").c_str(),
                                   Os::Utf8ToUtf16(folder).c_str(), FALSE));
        m_pad = dynamic_cast<RlqUxDVDPreviewNavigatorButton*>(
            m_stage.SearchItem(u"Pad", u"RlqUxDVDPreviewNavigatorButton"));
        // A failed ASSERT in SetUp skips the test body, which is why the tests use m_pad and
        // m_ripple without a null check.
        ASSERT_NE(m_pad, nullptr);
        m_ripple = dynamic_cast<RlqUxExHookEventRippleTransition*>(
            m_pad->GetHookModule(CUxExHookEventRippleTransition::GetModuleName()));
        ASSERT_NE(m_ripple, nullptr);
    }
    void TearDown() override {
        // The class was registered outside the fixture's own objects, so its name is given an
        // empty maker here. The host window is destroyed while m_stage, a member, still exists.
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxDVDPreviewNavigatorButton", {});
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    HWND Items() { return m_stage.GetItemsWnd(0)->m_hWnd; }

    UiTestSession m_session;
    CWnd m_host;
    CUxStageCustom m_stage;
    RlqUxDVDPreviewNavigatorButton* m_pad = nullptr;
    RlqUxExHookEventRippleTransition* m_ripple = nullptr;
};

// Class names match with their case, and the pad's own class comes last in the list. The point 1,1
// becomes 31,31 in the window: over the item but in a gap, so the mode goes back from Down to
// Normal.
TEST_F(PadTest, ThePointerSetsTheModeOfItsDirection) {
    EXPECT_TRUE(m_pad->ExistClassName(u"RlqUxDVDPreviewNavigatorButton"));
    EXPECT_TRUE(m_pad->ExistClassName(u"CUxItemButton"));
    EXPECT_FALSE(m_pad->ExistClassName(u"rlquxdvdpreviewnavigatorbutton"));
    std::vector<CString> names;
    m_pad->GetClassNames(names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), CString(u"RlqUxDVDPreviewNavigatorButton"));
    const struct {
        int x, y;
        const char16_t* mode;
    } moves[] = {{66, 66, u"Enter"},  {10, 66, u"Left"},     {66, 10, u"Up"},
                 {122, 66, u"Right"}, {66, 122, u"Down"},    {1, 1, u"Normal"},
                 {91, 91, u"Normal"}, {100, 100, u"Normal"}, {132, 2, u"Normal"}};
    std::vector<CString> seen;
    UiScript script(m_session);
    for (const auto& move : moves) {
        script.MoveTo(Items(), 30 + move.x, 30 + move.y).Call([&] { seen.push_back(m_pad->GetItemMode()); });
    }
    script.Run();
    // The loop runs over seen but also indexes moves, so the two lengths must agree first.
    ASSERT_EQ(seen.size(), std::size(moves));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], CString(moves[i].mode)) << i;
    }
}

TEST_F(PadTest, EachReleaseReplacesTheRippleCentredOnThePad) {
    std::vector<int> children;
    std::vector<bool> animated;
    std::vector<CRect> rects;
    std::vector<CString> modes;
    // The ASSERT leaves this lambda, not the test. A missing ripple therefore shows up as shorter
    // vectors, and the size check before rects[1] catches it.
    const auto look = [&] {
        CUxItemPlain* ripple = m_ripple->GetRippleItem();
        ASSERT_NE(ripple, nullptr);
        children.push_back(m_pad->GetChildCount());
        animated.push_back(ripple->GetHookModule(CUxHookChangerDrawDIB::GetModuleName()) != nullptr);
        rects.push_back(ripple->GetRect());
        modes.push_back(m_pad->GetItemMode());
    };
    UiScript script(m_session);
    script.MoveTo(Items(), 96, 96)
        .Click(Items(), 96, 96)
        .Call(look)
        .MoveTo(Items(), 40, 96)
        .Click(Items(), 40, 96)
        .Call([&] {
            look();
            m_session.CompareSnapshot(m_host.m_hWnd, VELMORA_SHELL_SNAPSHOTS, "preview_pad_ripple");
        })
        .MoveTo(Items(), 31, 31)
        .Click(Items(), 31, 31)
        .Call(look);
    script.Run();
    EXPECT_EQ(modes, (std::vector<CString>{u"Enter", u"Left", u"Normal"}));
    EXPECT_EQ(children, (std::vector<int>{1, 1, 1})); // one ripple at a time
    // A release in the gaps makes a ripple item that shows nothing.
    EXPECT_EQ(animated, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1], CRect(-8, -8, 142, 142));
    EXPECT_EQ(rects[2], CRect());
}

// The ripple overhangs the pad evenly: (134 - 150) / 2 = -8 and -8 + 150 = 142, in the pad's own
// coordinates. This covers the ripple of Enter, whose rect the test above records but does not
// compare.
TEST_F(PadTest, TheRippleOfA134PixelItemIs150Square) {
    CRect rect;
    UiScript script(m_session);
    script.MoveTo(Items(), 96, 96).Click(Items(), 96, 96).Call([&] {
        rect = m_ripple->GetRippleItem()->GetRect();
    });
    script.Run();
    EXPECT_EQ(rect, CRect(-8, -8, 142, 142));
}

} // namespace
} // namespace Velmora
