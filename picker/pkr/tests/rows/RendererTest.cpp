// The four renderers' geometry on a recording context: the report row's fills, columns and picture,
// the tile's bands, the icon's picture, the title row's label and controls; and the text cache's
// ellipsis, kept for its width.
#include "PickerTool.h"
#include "RowFixture.h"

#include <typeinfo>

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

namespace Velmora::PkrRowsTest {
namespace {

// Lays out and draws single rows through the four renderers on the fixture's 600 x 200 picture,
// then compares rectangles, texts and recorded drawing calls with worked-out numbers. MakeItem
// fills a property set, MakeRow gives a row its renderer, Layout returns the geometry and Draw
// paints with it; the recorder sees calls only after Record() has attached it. Texts are found in
// a layout by property id, with null for an id that was not placed. The last test looks for the
// same geometry in the output of the row dump tool.
const PKRTextPlacement* TextOf(const PKRRowLayout& layout, int32_t id) {
    for (const PKRTextPlacement& text : layout.texts) {
        if (text.id == id) {
            return &text;
        }
    }
    return nullptr;
}

// The columns end at x = 200 and 300 in a cell 400 wide. Each fill starts one pixel after the edge
// before it, which leaves the gap: 1..200, 201..300, and a third, 301..400, for the space no
// column covers.
TEST_F(RowsTest, ASelectedReportRowFillsEachColumnWithAGapAndPlacesItsTexts) {
    PKRViewItem* item = MakeItem(kPKRFileItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::Title, u"clip.mpg");
        p.SetInt64(PKRPropertyId::SizeBytes, 1536);
    });
    // The third number is the column's format; the 2 on SizeBytes is what the right alignment
    // checked below comes from.
    const UIColumnModel columns =
        ColumnsOf({{PKRPropertyId::Title, 200, 0}, {PKRPropertyId::SizeBytes, 100, 2}});
    PKRReportRenderer renderer(&columns);
    auto row = MakeRow(item, renderer);
    ASSERT_NE(row, nullptr);
    row->SetSelected(true);
    const RECT cell{0, 0, 400, 24};
    Record();
    ASSERT_EQ(row->GetRenderer()->Draw(*row, &target, cell, RECT{0, 0, 600, 200}, 0, 0), 1);
    const std::vector<RECT> fills = recorder.Rects(u"FillRect");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0], (RECT{1, 0, 200, 24}));
    EXPECT_EQ(fills[1], (RECT{201, 0, 300, 24}));
    EXPECT_EQ(fills[2], (RECT{301, 0, 400, 24}));

    const PKRRowLayout layout = renderer.Layout(*row, target.GetDC(), cell);
    // The cell is 24 high, so inset 1 on both sides gives 1..23, a square of side 22.
    EXPECT_EQ(layout.picture, (RECT{1, 1, 23, 23})) << "the square at inset 1";
    // Left is 23 + 4 = 27. The right edge is the column's end plus 2, 202, which is where the next
    // column's text begins, so the two boxes meet without overlapping.
    EXPECT_EQ(TextOf(layout, PKRPropertyId::Title)->box, (RECT{27, 0, 202, 24}))
        << "from the picture's right + 4";
    EXPECT_EQ(TextOf(layout, PKRPropertyId::SizeBytes)->box, (RECT{202, 0, 302, 24})) << "from X + 2";
    EXPECT_EQ(TextOf(layout, PKRPropertyId::SizeBytes)->align, PKRAlignRight);
    EXPECT_TRUE(row->TextCache().HasCell(PKRPropertyId::Title));
    EXPECT_TRUE(row->TextCache().HasCell(PKRPropertyId::SizeBytes));

    // Not selected: nothing is filled.
    row->SetSelected(false);
    // Without this the three fills of the selected draw would still be in the list and the check
    // for none would fail.
    recorder.calls.clear();
    row->GetRenderer()->Draw(*row, &target, cell, RECT{0, 0, 600, 200}, 0, 0);
    EXPECT_TRUE(recorder.Rects(u"FillRect").empty());
    // The column's text width is the one kept in the row's cache cell. For 216, which the item
    // does not have, the answer is a fixed 30 and not 0.
    EXPECT_EQ(renderer.ColumnTextWidth(*row, PKRPropertyId::Title),
              row->TextCache().FindCell(PKRPropertyId::Title)->width);
    EXPECT_EQ(renderer.ColumnTextWidth(*row, 216), 30) << "no text";
}

TEST_F(RowsTest, TileIconAndTitlePicturesAndBands) {
    PKRViewItem* movie = MakeItem(kPKRFileItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::ClassCode, u"300");
        p.SetString(PKRPropertyId::Title, u"holiday.mpg");
        p.SetInt64(PKRPropertyId::BitRate, 8000000);
    });
    PKRTileRenderer tile;
    auto row = MakeRow(movie, tile);
    const RECT cell{0, 0, 320, 80};
    const PKRRowLayout layout = tile.Layout(*row, target.GetDC(), cell);
    EXPECT_EQ(layout.picture, (RECT{9, 9, 71, 71})) << "the square at inset 9";
    EXPECT_EQ(TextOf(layout, PKRPropertyId::Title)->box.right, 130) << "W1 keeps 130 below R = 330";
    EXPECT_EQ(TextOf(layout, PKRPropertyId::Title)->box.left, 71 + 12);
    // The second column starts 5 after the title's right edge, 130 + 5. The same 5 separates the
    // second line from the first in the check below, where SizeBytes has a place although the
    // movie was given no size.
    EXPECT_EQ(TextOf(layout, PKRPropertyId::BitRate)->box.left, 135);
    EXPECT_EQ(TextOf(layout, PKRPropertyId::SizeBytes)->box.top,
              TextOf(layout, PKRPropertyId::Title)->box.bottom + 5);
    // Inset 5 on every side of the 320 x 80 cell: 320 - 5 = 315 and 80 - 5 = 75.
    EXPECT_EQ(layout.frame, (RECT{5, 5, 315, 75}));

    // Music chooses its artist text only when it has one.
    PKRViewItem* song = MakeItem(kPKRFileItemKind, [](PKRPropertySet& p) {
        // The class code selects which texts a tile places: 100 takes the music set here, where
        // 300 took the movie's above. Of the two ids checked below, 217 has a value and is placed,
        // while 214 has none and is left out.
        p.SetString(PKRPropertyId::ClassCode, u"100");
        p.SetString(217, u"Album");
    });
    auto songRow = MakeRow(song, tile);
    const PKRRowLayout songLayout = tile.Layout(*songRow, target.GetDC(), RECT{0, 0, 500, 80});
    EXPECT_NE(TextOf(songLayout, 217), nullptr);
    EXPECT_EQ(TextOf(songLayout, 214), nullptr);
    EXPECT_EQ(TextOf(songLayout, PKRPropertyId::Title)->box.right, 250) << "W2 = R - 250";

    // An icon's picture, and a substitute 18 further in.
    PKRIconRenderer icon;
    auto iconRow = MakeRow(movie, icon);
    const RECT iconCell{0, 0, 114, 114};
    const PKRRowLayout iconLayout = icon.Layout(*iconRow, target.GetDC(), iconCell);
    // A square of side 84, centred across the 114 wide cell: (114 - 84) / 2 = 15.
    EXPECT_EQ(icon.GetPictureRect(iconCell), (RECT{15, 8, 99, 92}));
    EXPECT_EQ(icon.PictureBox(*iconRow, iconLayout), (RECT{15, 8, 99, 92}));
    EXPECT_EQ(TextOf(iconLayout, PKRPropertyId::Title)->box, (RECT{9, 98, 105, 113}));
    // The layout is not made again, so the changed box shows that PictureBox looks at the item's
    // property when it is called. 18 off each side of 15, 8, 99, 92 gives 33, 26, 81, 74, a square
    // of side 48.
    movie->GetProperties()->SetBool(PKRPropertyId::HasThumbnail, true);
    EXPECT_EQ(icon.PictureBox(*iconRow, iconLayout), (RECT{33, 26, 81, 74}));

    // A wide title's picture is narrowed and fills its box.
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet& p) { p.SetString(125, u"4"); });
    PKRTitleRowRenderer titleRenderer;
    auto titleRow = MakeRow(title, titleRenderer);
    const PKRRowLayout titleLayout = titleRenderer.Layout(*titleRow, target.GetDC(), RECT{0, 0, 500, 80});
    // The layout reserves 50 x 62 for the picture; the box drawn into is 50 x 51, taking 5 off the
    // top and 6 off the bottom.
    EXPECT_EQ(titleLayout.picture, (RECT{43, 9, 93, 71}));
    EXPECT_TRUE(titleLayout.widePicture);
    EXPECT_EQ(titleRenderer.PictureBox(*titleRow, titleLayout), (RECT{43, 14, 93, 65}));
}

TEST_F(RowsTest, ATitleRowPlacesItsAudioChoiceAfterItsLabelAndItsBoxAtTheLeft) {
    PKRViewItem* title = MakeItem(kPKRTitleItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::Title, u"Title 1");
        p.SetString(PKRPropertyId::DetailText, u"0:01:00  MPEG-2");
        p.SetString(11224, u"1");
        // The lists run parallel: the entry at one index in 108, 114 and 130 describes one stream,
        // and 11224 holds the number of streams, here one.
        const std::vector<std::u16string> codec = {u"261"}, rate = {u"48000"}, channels = {u"2"};
        p.SetStringList(108, &codec);
        p.SetStringList(114, &rate);
        p.SetStringList(130, &channels);
    });
    PKRTitleRowRenderer renderer;
    auto row = MakeRow(title, renderer);
    const RECT cell{0, 0, 500, 80};
    // The test never sets the rectangles of the row's controls itself; those read further down
    // were set while the renderer worked on the row.
    ASSERT_EQ(renderer.Draw(*row, &target, cell, RECT{0, 0, 600, 200}, 0, 0), 1);
    const PKRRowLayout layout = renderer.Layout(*row, target.GetDC(), cell);
    ASSERT_TRUE(layout.hasLabel);
    EXPECT_EQ(layout.labelText, u"Audio:");
    // 93 is the picture's right edge in a title row of this size; label, title and detail text are
    // all measured from it.
    EXPECT_EQ(layout.label.left, 93 + 34);
    EXPECT_EQ(layout.label.top, 30);
    const RECT combo = row->FindChild(u"ComboBoxAudio")->GetRect();
    // The left edge is taken from the measured label, so the check holds whatever width the font
    // gives it. The right edge is 500 - 15.
    EXPECT_EQ(combo, (RECT{layout.label.right + 10, 26, 485, 46}));
    EXPECT_EQ(row->FindChild(u"CheckBoxSelection")->GetRect(), (RECT{13, 32, 33, 48}));
    const PKRTextPlacement* detail = TextOf(layout, PKRPropertyId::DetailText);
    EXPECT_EQ(detail->box.right, 480);
    // The detail's left edge depends on the width of its text, so only its bounds are checked: at
    // least 100 past the picture, and at least 10 past the end of the title.
    EXPECT_GE(detail->box.left, 93 + 100);
    EXPECT_EQ(TextOf(layout, PKRPropertyId::Title)->box.left, 93 + 14);
    EXPECT_LE(TextOf(layout, PKRPropertyId::Title)->box.right, detail->box.left - 10);
}

TEST_F(RowsTest, ANameWiderThanItsBoxIsShortenedOncePerWidth) {
    PKRViewItem* item = MakeItem(kPKRFileItemKind, [](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::Title, u"a rather long name of a holiday movie.mpg");
    });
    PKRIconRenderer icon;
    auto row = MakeRow(item, icon);
    HDC dc = target.GetDC();
    Record();
    PKRRowTextCache& cache = row->TextCache();
    const RECT box{0, 0, 80, 15};
    cache.DrawPropertyText(PKRPropertyId::Title, *item->GetProperties(), dc, box, PKRAlignLeft);
    PKRTextCell* cell = cache.FindCell(PKRPropertyId::Title);
    ASSERT_NE(cell, nullptr);
    // shortenedFor is the box width that the shortened text was made for; 0 means that the whole
    // text fitted.
    EXPECT_EQ(cell->shortenedFor, 80);
    ASSERT_FALSE(cell->shortened.empty());
    EXPECT_EQ(cell->shortened.back(), u'\u2026');
    SIZE size{};
    GetTextExtentPoint32W(dc, cell->shortened.c_str(), static_cast<int>(cell->shortened.size()), &size);
    EXPECT_LE(size.cx, 80);
    // One recorded text is the draw itself; measuring, in the cache or just above, must not show
    // up here.
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0], cell->shortened);

    // At the same width the kept text is drawn as it is (nothing is measured again).
    cell->shortened = u"kept\u2026";
    // The text planted above could not come from shortening this name, so seeing it drawn proves
    // that the cached text was used again.
    recorder.calls.clear();
    cache.DrawPropertyText(PKRPropertyId::Title, *item->GetProperties(), dc, box, PKRAlignLeft);
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0], u"kept\u2026");
    // Another width shortens again; a wide box draws the whole text.
    cache.DrawPropertyText(PKRPropertyId::Title, *item->GetProperties(), dc, RECT{0, 0, 120, 15},
                           PKRAlignLeft);
    EXPECT_EQ(cache.FindCell(PKRPropertyId::Title)->shortenedFor, 120);
    cache.DrawPropertyText(PKRPropertyId::Title, *item->GetProperties(), dc, RECT{0, 0, 590, 15},
                           PKRAlignLeft);
    // The name fits in 590, so the mark left by width 120 has to go back to 0, or a stale short
    // text could be taken for a valid one.
    EXPECT_EQ(cache.FindCell(PKRPropertyId::Title)->shortenedFor, 0);
    EXPECT_EQ(recorder.Texts().back(), u"a rather long name of a holiday movie.mpg");

    // A value that formats to nothing leaves no cell; the hit test finds the drawn text.
    cache.DrawPropertyText(PKRPropertyId::CreationTime, *item->GetProperties(), dc, box, PKRAlignLeft);
    EXPECT_FALSE(cache.HasCell(PKRPropertyId::CreationTime));
    int32_t id = 0;
    // The title was last drawn in a box from y = 0 to 15: y = 7 falls inside it, y = 40 below it.
    EXPECT_TRUE(cache.HitTestCell(POINT{5, 7}, id));
    EXPECT_EQ(id, PKRPropertyId::Title);
    EXPECT_FALSE(cache.HitTestCell(POINT{5, 40}, id));
}

TEST_F(RowsTest, TheRendererOfEachViewAndWhatItRefuses) {
    PKRTileRenderer tile;
    PKRReportRenderer report;
    PKRTitleRowRenderer title;
    PKRIconRenderer icon;
    // Views 0 and 5 share the icon renderer, so the mapping from view to kind cannot be turned
    // round.
    const struct {
        int view;
        int kind;
        const std::type_info& type;
    } views[] = {{3, PKRItemRenderer::kRow, typeid(PKRTileRenderer)},
                 {4, PKRItemRenderer::kReport, typeid(PKRReportRenderer)},
                 {6, PKRItemRenderer::kTitleRow, typeid(PKRTitleRowRenderer)},
                 {0, PKRItemRenderer::kThumbnail, typeid(PKRIconRenderer)},
                 {5, PKRItemRenderer::kThumbnail, typeid(PKRIconRenderer)}};
    for (const auto& view : views) {
        const int kind = PKRRendererKindForView(view.view);
        EXPECT_EQ(kind, view.kind) << "view " << view.view;
        // Null columns are accepted for every kind, the report included.
        const std::unique_ptr<PKRItemRenderer> made = PKRCreateItemRenderer(kind, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetKind(), kind);
        // typeid applied to a reference to a polymorphic object gives the type of the object made,
        // not the declared base.
        const PKRItemRenderer& renderer = *made;
        EXPECT_EQ(typeid(renderer), view.type) << "view " << view.view;
    }

    PKRViewItem* item = MakeItem(kPKRFileItemKind, [](PKRPropertySet&) {});
    auto row = MakeRow(item, icon);
    // The flag is set first so that the check after the draw means something: even a draw refused
    // for want of a target, returning 0, clears it.
    row->MarkForRepaint();
    EXPECT_EQ(icon.Draw(*row, nullptr, RECT{0, 0, 114, 114}, RECT{0, 0, 600, 200}, 0, 0), 0);
    EXPECT_FALSE(row->RepaintFlag()) << "every draw clears the repaint flag";
    EXPECT_EQ(icon.Draw(*row, &target, RECT{0, 0, 114, 114}, RECT{200, 0, 600, 200}, 0, 0), 0)
        << "outside the clip";
    // The clip starts at x = 100 and the cell ends at 114, so 14 pixels overlap and the row is
    // drawn; with the clip at 200 nothing did.
    EXPECT_EQ(icon.Draw(*row, &target, RECT{0, 0, 114, 114}, RECT{100, 0, 600, 200}, 0, 0), 1);
}

} // namespace
} // namespace Velmora::PkrRowsTest

namespace Velmora::PkrRowsTest {
namespace {

// PickerRowDump prints the geometry a row is drawn with.
TEST(PickerRowDumpTest, PrintsTheFillsPictureTextsLabelAndControlsOfARow) {
    // The arguments are view, width and height, then options and id=value pairs, with | between
    // the entries of a list. Each expected line is searched for as a substring, so it may be just
    // the start of a line, and order and extra output are not checked.
    struct Case {
        const char* what;
        std::vector<std::u16string> arguments;
        std::vector<std::string> lines;
    };
    // The first case repeats the numbers of the selected report row above; 1536 bytes print as
    // 1536 / 1024 = 1.50 KB.
    const Case cases[] = {
        {"a selected report row",
         {u"4", u"400", u"24", u"--selected", u"--column", u"-3,200,0", u"--column", u"0x8F0003ED,100,2",
          u"-3=clip.mpg", u"0x8F0003ED=1536"},
         {"fill 1 0 200 24", "fill 201 0 300 24", "fill 301 0 400 24", "picture 1 1 23 23",
          "text -3 27 0 202 24 clip.mpg", "text 0x8F0003ED 202 0 302 24 1.50 KB"}},
        {"a movie's tile",
         {u"3", u"320", u"80", u"-2=300", u"-3=holiday.mpg", u"0x8F0003EB=8000000"},
         {"fill 5 5 315 75", "picture 9 9 71 71", "text 0x8F0003EB 135 9 335 "}},
        {"a substitute's icon",
         {u"0", u"114", u"114", u"-3=a.mpg", u"0x8F0005DC=1"},
         {"fill 9 2 105 98", "picture 33 26 81 74", "text -3 9 98 105 113 a.mpg"}},
        {"a title row with two streams",
         {u"6", u"500", u"80", u"-3=Title 1", u"11224=2", u"108=261|256", u"114=48000|48000", u"130=6|2",
          u"11225=en|fr"},
         {"control CheckBoxSelection 13 32 33 48", "entry 1: Dolby Digital  48.0 kHz  5.1 ch  English",
          "entry 2: LPCM  48.0 kHz  2 ch  French"}},
    };
    for (const Case& c : cases) {
        std::string output;
        ASSERT_EQ(RunPickerTool(PKR_TEST_ROW_DUMP_PATH, c.arguments, output), 0) << c.what;
        for (const std::string& line : c.lines) {
            EXPECT_NE(output.find(line), std::string::npos) << c.what << ": " << line << " in\n" << output;
        }
    }
    std::string output;
    // Exit code 2 is the refusal of bad arguments: a width of 0 here, and an id that is not a
    // number in the next call.
    EXPECT_EQ(RunPickerTool(PKR_TEST_ROW_DUMP_PATH, {u"4", u"0", u"24"}, output), 2);
    EXPECT_EQ(RunPickerTool(PKR_TEST_ROW_DUMP_PATH, {u"4", u"40", u"24", u"x=1"}, output), 2);
}

} // namespace
} // namespace Velmora::PkrRowsTest
