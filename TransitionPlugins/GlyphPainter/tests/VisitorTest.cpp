// The hit-test and focus visitors over menus of the real disc structure, and the visitor factories.
#include "PainterFixtures.h"

#include "GlyphPainter/ILDrawFocusVisitor.h"
#include "GlyphPainter/ILDrawGlyphVisitor.h"
#include "GlyphPainter/ILHitTestVisitor.h"

#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoSource.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {
namespace {

// Checks which glyph a point on a menu hits, how the focus frame is drawn, and which canvases the
// visitor factories accept. The fixture keeps one hit-test visitor and reuses it for every query:
// At runs the query and returns the glyph, while the edges, the hit rectangle and the tested
// rectangles are read from the visitor afterwards and describe the latest query only. The points
// used equal the layout coordinates, because the canvas maps them one to one here. A derived
// fixture puts the menu into another group, where captions leading to menus are treated
// differently.
class VisitorTest : public PainterTest {
protected:
    VisitorTest() {
        SizeCanvas();
        hit.reset(CreateHitTestVisitor(*canvas));
    }
    // Gives buttons a chapter to lead to. It relies on the new cut list being the manager's last,
    // and adds a single cut, so index 0 is the cut just made.
    ILStructCut* Chapter() {
        manager->MakeCutList();
        ILStructCutList& title = *manager->GetCutList(manager->GetCutListCount() - 1);
        title.MakeStructCutFromMedia(std::make_shared<FakeAssetItem>(u"/movie.mpg", 0, 5000), nullptr,
                                     LVideoSource());
        return title.GetStructCut(0);
    }
    ILGlyph* At(ILStructBase& node, int x, int y, int filter) {
        return hit->HitTestWithFilter(&node, POINT{x, y}, filter);
    }

    std::unique_ptr<ILHitTestVisitor> hit;
};

TEST_F(VisitorTest, LeftAndTopEdgesAreInsideAndTheBandsReachTwiceTheTolerance) {
    ILStructMenu& menu = AddMenu();
    ILGlyphEffectText& title = *menu.GetTitle();
    title.SetCoordinate(Box(80, 90, 40, 20)); // device rectangle 80, 90, 120, 110
    struct Case {
        int x;
        int y;
        int edges; // 0: not hit
    };
    // An edge band takes in coordinates up to 4 away from the edge: 84 - 80 and 120 - 116 count,
    // while 85 and 115 are 5 away and merely inside. Right and bottom are exclusive, so the left
    // band covers five columns (80 to 84) and the right band four (116 to 119).
    for (const Case& c : {Case{80, 90, HIT_INSIDE | HIT_LEFT | HIT_TOP}, Case{84, 100, HIT_INSIDE | HIT_LEFT},
                          Case{85, 100, HIT_INSIDE}, Case{119, 109, HIT_INSIDE | HIT_RIGHT | HIT_BOTTOM},
                          Case{116, 106, HIT_INSIDE | HIT_RIGHT | HIT_BOTTOM}, Case{115, 105, HIT_INSIDE},
                          Case{120, 100, 0}, Case{100, 110, 0}, Case{79, 100, 0}}) {
        // A miss right after a hit: the flags and rectangle of the hit must not stay.
        ASSERT_EQ(At(menu, 100, 100, HIT_FILTER_TEXT), &title);
        ILGlyph* result = At(menu, c.x, c.y, HIT_FILTER_TEXT);
        EXPECT_EQ(result, c.edges != 0 ? &title : nullptr) << c.x << ", " << c.y;
        EXPECT_EQ(hit->GetHitEdges(), c.edges) << c.x << ", " << c.y;
        const RECT expected = c.edges != 0 ? RECT{80, 90, 120, 110} : RECT{0, 0, 0, 0};
        EXPECT_EQ(hit->GetHitRect()->left, expected.left);
        EXPECT_EQ(hit->GetHitRect()->bottom, expected.bottom);
        // The title's rectangle is listed on a miss too, and the count stays at 1 although the
        // same visitor has already run many queries: the list starts afresh each time.
        ASSERT_EQ(hit->GetRects().size(), 1u);
        EXPECT_EQ(hit->GetRects()[0].right, 120);
    }
}

TEST_F(VisitorTest, TheGlyphVisitedLastWinsAndFiltersChooseTheKinds) {
    ILStructMenu& menu = AddMenu(std::make_shared<PictureItem>(u"/bg.png", Solid(2, 2, 0, 0, 0)));
    // The caption covers 100, 180 to 200, 200 and so lies within the button, which covers 100, 100
    // to 200, 200. The point 125, 185 is therefore in both, and only filter and visiting order
    // decide between them.
    ILGlyphButton& button = AddButton(menu, Box(100, 100, 100, 100), Box(120, 120, 20, 20), Box(100, 180, 100, 20));
    ILGlyph* thumbnail = button.GetButtonPicture();
    EXPECT_EQ(At(menu, 125, 125, HIT_FILTER_PICTURE), thumbnail);
    EXPECT_EQ(hit->GetRects().size(), 3u) << "the background, the thumbnail and the frame";
    // Inside the button but outside its thumbnail (120 to 140), so the picture filter falls
    // through to the background.
    EXPECT_EQ(At(menu, 110, 110, HIT_FILTER_PICTURE), menu.GetBackground());
    EXPECT_EQ(At(menu, 125, 125, HIT_FILTER_BUTTON), &button);
    EXPECT_EQ(At(menu, 125, 185, HIT_FILTER_TEXT), button.GetEffectText());
    EXPECT_EQ(At(menu, 125, 185, HIT_FILTER_ALL & ~HIT_FILTER_MOVIE_BUTTON), button.GetEffectText())
        << "the caption is visited after the button";
    EXPECT_EQ(At(menu, 125, 125, HIT_FILTER_VIDEO), nullptr);

    // A group without menus has nothing to test, so the rectangles left by the query before must
    // be gone.
    ILStructMenuGroup& empty = *manager->GetStructDvd()->CreateCategory4Group();
    EXPECT_EQ(At(empty, 125, 125, HIT_FILTER_ALL), nullptr);
    EXPECT_TRUE(hit->GetRects().empty());
}

TEST_F(VisitorTest, MovieButtonsAreHitInTheirThumbnailAtTopLevelAndWholeInAGroup) {
    ILStructCut* chapter = Chapter();
    ILStructMenu& menu = AddMenu();
    ILStructMenu& other = AddMenu();
    ILGlyphButton& grouped = AddButton(menu, Box(100, 100, 100, 50), Box(110, 110, 20, 20), Box(0, 0, 0, 0), chapter);
    AddButton(menu, Box(100, 300, 100, 50), Box(110, 310, 20, 20), Box(0, 0, 0, 0), &other);
    menu.SetTopButton(Box(400, 400, 100, 50), Box(0, 0, 0, 0), nullptr, Box(0, 0, 0, 0), style, chapter, LGuid(),
                      LGuid());
    ILGlyphButton& top = *menu.GetTopButton();
    top.GetButtonPicture()->SetCoordinate(Box(410, 410, 20, 20));

    EXPECT_EQ(At(menu, 415, 415, HIT_FILTER_MOVIE_BUTTON), &top) << "inside the thumbnail: the button";
    // One rectangle is the grouped button's, the other the top button's thumbnail. The button
    // leading to a menu adds none under this filter.
    ASSERT_EQ(hit->GetRects().size(), 2u);
    EXPECT_EQ(hit->GetRects()[1].left, 410) << "the thumbnail's rectangle was tested";
    EXPECT_EQ(hit->GetRects()[1].bottom, 430);
    // The point lies within the top button itself (400, 400 to 500, 450), which shows that its own
    // rectangle does not count here.
    EXPECT_EQ(At(menu, 480, 440, HIT_FILTER_MOVIE_BUTTON), nullptr) << "outside the thumbnail";
    // The thumbnail of this button ends at 130, 130, so only the whole button can give this hit.
    EXPECT_EQ(At(menu, 180, 140, HIT_FILTER_MOVIE_BUTTON), &grouped) << "a grouped button by its own rectangle";
    EXPECT_EQ(At(menu, 150, 320, HIT_FILTER_MOVIE_BUTTON), nullptr) << "a button leading to a menu";
    EXPECT_EQ(At(menu, 150, 320, HIT_FILTER_BUTTON), menu.GetButton(1));
}

class FolderMenuTest : public VisitorTest {
protected:
    FolderMenuTest()
        : menu(AddMenu(nullptr, manager->GetStructDvd()->GetCategory3MainGroup())),
          button(AddButton(menu, Box(100, 100, 100, 50), Box(0, 0, 0, 0), Box(100, 160, 100, 20), &AddMenu(),
                           nullptr, nullptr, u"Chapters")) {
        menu.GetTitle()->SetText(u"Title");
        menu.GetTitle()->SetCoordinate(Box(100, 20, 100, 20));
    }

    // The declaration order matters: members are initialised in it, and the initialiser of the
    // button already uses the menu.
    ILStructMenu& menu;
    ILGlyphButton& button;
};

TEST_F(FolderMenuTest, CaptionsLeadingToAMenuAreNoFreeTexts) {
    EXPECT_EQ(At(menu, 150, 170, HIT_FILTER_FREE_TEXT), nullptr);
    EXPECT_EQ(At(menu, 150, 30, HIT_FILTER_FREE_TEXT), menu.GetTitle());
    EXPECT_EQ(At(menu, 150, 170, HIT_FILTER_TEXT), button.GetEffectText());

    // This button leads to a menu as well, so the group its own menu belongs to makes the
    // difference, not the target.
    ILStructMenu& top = AddMenu();
    ILGlyphButton& topButton =
        AddButton(top, Box(100, 100, 100, 50), Box(0, 0, 0, 0), Box(100, 160, 100, 20), &menu, nullptr, nullptr, u"x");
    EXPECT_EQ(At(top, 150, 170, HIT_FILTER_FREE_TEXT), topButton.GetEffectText()) << "not a folder menu";
}

// Rows of the picture as W (white), B (black) and . (untouched grey).
std::vector<std::string> Rows(const TImage& picture, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // Any colour other than pure white or black becomes a dot, so a picture's own
            // background must be neither for a missing frame to show.
            const Rgb c = PixelAt(picture, x, y);
            row += c == Rgb{255, 255, 255} ? 'W' : c == Rgb{0, 0, 0} ? 'B' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(FolderMenuTest, TheFocusFrameIsDashedClockwiseAndSkipsFolderCaptions) {
    std::unique_ptr<ILDrawFocusVisitor> focus(CreateDrawFocusVisitor(*canvas));
    ASSERT_TRUE(focus);
    // Larger than the 4 x 3 frame, so that drawing beyond the right or bottom edge would show up.
    TImage target = Solid(6, 5, 100, 100, 100);
    focus->SetTarget(&target);
    menu.GetTitle()->SetCoordinate(Box(0, 0, 4, 3));
    static_cast<ILStructBase*>(menu.GetTitle())->Accept(*focus);
    // Read clockwise from the top left corner, the ten border pixels are WW BBB WW B WW. The two
    // pixels inside stay grey.
    EXPECT_EQ(Rows(target, 6, 5), (std::vector<std::string>{"WWBB..", "W..B..", "WBWW..", "......", "......"}));

    // A null target sends the drawing back to the canvas's own picture.
    focus->SetTarget(nullptr);
    canvas->Redraw();
    // The caption must be tried before the title: both have the same box, and the title's frame
    // would remain in the picture and spoil the check for an empty row.
    button.GetEffectText()->SetCoordinate(Box(0, 0, 4, 3));
    static_cast<ILStructBase&>(button).Accept(*focus);
    EXPECT_EQ(Rows(*canvas->GetPicture(), 6, 5)[0], "......") << "a folder caption gets no frame";
    // Drawing with the same visitor also proves that the caption was skipped by choice and not for
    // want of a picture.
    static_cast<ILStructBase*>(menu.GetTitle())->Accept(*focus);
    EXPECT_EQ(Rows(*canvas->GetPicture(), 6, 5)[0], "WWBB..") << "the canvas picture by default";
}

// A canvas of another implementation.
class ForeignCanvas : public ILCanvas {
public:
    // The test keeps the canvas as a local object, so there is nothing to free.
    void Release() override {}
    bool SetSize(int, int, float, float, int, int, int) override { return false; }
    bool SetScale(int, int, float, float) override { return false; }
    CanvasObserver* GetObserver() override { return nullptr; }
    void SetMenu(ILStructMenu*) override {}
    ILStructMenu* GetMenu() override { return nullptr; }
    bool Redraw() override { return false; }
    bool RedrawAt(const LVideoTime&) override { return false; }
    void Invalidate(const RECT*) override {}
    bool GetInvalidRect(RECT&) override { return false; }
    void Paint(HDC) override {}
    TImage* GetPicture() override { return nullptr; }
    std::shared_ptr<ILAssetItemPicture> SaveAsPicture(const LString&) override { return nullptr; }
};

// Each factory answers a canvas it cannot work with by returning null, so callers have to check
// the result before using the visitor.
TEST(VisitorFactories, RefuseACanvasOfAnotherImplementation) {
    ForeignCanvas foreign;
    EXPECT_EQ(CreateDrawGlyphVisitor(foreign), nullptr);
    EXPECT_EQ(CreateHitTestVisitor(foreign), nullptr);
    EXPECT_EQ(CreateDrawFocusVisitor(foreign), nullptr);
}

} // namespace
} // namespace Velmora::Testing
