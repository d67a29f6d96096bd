// How the rows look: tiles, report rows, DVD title rows and icons, each unselected and selected, with
// their thumbnails from the disk cache, compared exactly with tests/snapshots/pkr_rows.png
// (VELMORA_UPDATE_SNAPSHOTS=1 writes it afresh; look at it before committing).
#include "thumbnails/ThumbnailFixture.h"
#include "thumbnails/ThumbnailSink.h"
#include "rows/RowFixture.h"

#include "browser/PKRItemRenderer.h"
#include "browser/PKRViewRow.h"
#include "controls/PKRResourceScope.h"

#include "PkrSnapshot.h"

namespace Velmora {
namespace {

// Draws nine rows with the four renderers onto one canvas and compares it exactly with a committed
// picture. Two JPEG files are written first, then items over them ask for thumbnails through the
// disk cache, and the sink's window hears of each outcome. Rows are drawn only after all outcomes
// have arrived, because a row drawn earlier could lack its thumbnail and change the picture.
class RowSnapshotTest : public ThumbnailTest {};

TEST_F(RowSnapshotTest, EveryRendererSelectedAndNotLooksAsCommitted) {
    PKRResourceScope scope;
    // One picture is wider than high and the other higher than wide, so both ways of fitting into
    // a picture box are shown.
    WriteThumbnailTestJpeg(dRoot + "/pics/wide.jpg", 160, 120);
    WriteThumbnailTestJpeg(dRoot + "/pics/tall.jpg", 90, 160);
    PKRThumbnailSink sink;
    PKRDiskCache cache(CacheRoot().c_str());

    const auto properties = &ThumbnailTest::ItemProperties;
    PKRPropertySet* movie = properties(u"D:\\pics\\wide.jpg", u"300", u"Summer holiday by the lake.mpg");
    movie->SetInt64(PKRPropertyId::SizeBytes, 734003200);
    movie->SetInt64(PKRPropertyId::BitRate, 8000000);
    movie->SetString(PKRPropertyId::DetailText, u"0:12:34");
    movie->SetString(PKRPropertyId::TypeText, u"MPEG movie");
    PKRPropertySet* still = properties(u"D:\\pics\\tall.jpg", u"400", u"tall.jpg");
    still->SetInt64(PKRPropertyId::SizeBytes, 48213);
    still->SetString(PKRPropertyId::TypeText, u"JPEG picture");
    PKRPropertySet* title = properties(u"D:\\pics\\wide.jpg", u"300", u"Title 1");
    title->SetString(PKRPropertyId::DetailText, u"0:01:00  720 x 480  MPEG-2");
    title->SetString(125, u"4");
    title->SetString(11224, u"2");
    // The six lists run parallel, one place for each of the two streams counted in 11224: the
    // first is 261 with 6 channels in en, the second 256 with 2 channels in ja.
    const std::vector<std::u16string> codec = {u"261", u"256"}, quantisation = {u"", u"16"},
                                      rate = {u"48000", u"48000"}, channels = {u"6", u"2"},
                                      mode = {u"3", u"2"}, language = {u"en", u"ja"};
    title->SetStringList(108, &codec);
    title->SetStringList(113, &quantisation);
    title->SetStringList(114, &rate);
    title->SetStringList(130, &channels);
    title->SetStringList(115, &mode);
    title->SetStringList(11225, &language);

    std::vector<PKRViewItem*> items = {
        new PKRFileViewItem(u"D:\\pics\\wide.jpg", movie, sink.Window(), &cache, true),
        new PKRFileViewItem(u"D:\\pics\\tall.jpg", still, sink.Window(), &cache, true),
        new PKRTitleViewItem(u"D:\\pics\\wide.jpg", title, sink.Window(), &cache, true)};
    std::vector<int> indexes;
    for (PKRViewItem* item : items) {
        item->AddRef();
        // The index returned identifies the item when its outcome is waited for below.
        indexes.push_back(cache.RegisterItem(item));
        RECT drawn{};
        // No target is passed: the call is made for the thumbnail request that it starts, not for
        // its drawing.
        item->DrawToImage(nullptr, RECT{0, 0, 72, 72}, &drawn, 0, 0);
    }
    ASSERT_TRUE(sink.WaitForOutcomes(indexes));

    TImage canvas;
    ASSERT_TRUE(canvas.Create(660, 470, 24));
    // Every byte gets the same value, an even grey, so pixels that no row paints are defined and
    // the exact comparison can include them.
    std::fill(canvas.GetBits(), canvas.GetBits() + canvas.GetSize(), uint8_t{0xE4});
    // The widths add up to 530 in cells 650 wide, so 120 pixels to the right of the last column
    // show how the remainder is drawn.
    const UIColumnModel columns = PkrRowsTest::ColumnsOf({{PKRPropertyId::Title, 230, 0},
                                                          {PKRPropertyId::SizeBytes, 90, 2},
                                                          {PKRPropertyId::TypeText, 130, 0},
                                                          {PKRPropertyId::DetailText, 80, 3}});
    PKRTileRenderer tile;
    PKRReportRenderer report(&columns);
    PKRTitleRowRenderer titleRow;
    PKRIconRenderer icon;
    PKRRowFactory factory;
    struct Placed {
        PKRViewItem* item;
        PKRItemRenderer* renderer;
        RECT cell;
        bool selected;
    };
    // The cells lie inside the 660 x 470 canvas and do not overlap; an overlap would let a later
    // row paint over an earlier one. The last tile is 410 wide instead of 320, to show the wider
    // arrangement.
    const Placed placed[] = {{items[0], &tile, RECT{5, 5, 325, 85}, false},
                             {items[0], &tile, RECT{335, 5, 655, 85}, true},
                             {items[0], &report, RECT{5, 95, 655, 119}, false},
                             {items[1], &report, RECT{5, 121, 655, 145}, true},
                             {items[2], &titleRow, RECT{5, 155, 655, 235}, false},
                             {items[2], &titleRow, RECT{5, 240, 655, 320}, true},
                             {items[1], &icon, RECT{5, 330, 119, 444}, false},
                             {items[0], &icon, RECT{125, 330, 239, 444}, true},
                             {items[1], &tile, RECT{245, 345, 655, 425}, false}};
    for (const Placed& p : placed) {
        // Selection, renderer and rectangle belong to the row, so the same item can appear several
        // times, each time in a new row. The row is gone before the items are released.
        std::unique_ptr<PKRViewRow> row(factory.CreateRow(p.item));
        ASSERT_NE(row, nullptr);
        row->SetRenderer(p.renderer);
        row->SetRect(p.cell);
        row->SetSelected(p.selected);
        EXPECT_EQ(row->DrawInPlace(&canvas, RECT{0, 0, 660, 470}, 0, 0), 1);
        // A missing thumbnail is reported here for its row, and not just as a difference in the
        // whole picture.
        EXPECT_TRUE(row->PictureDrawn());
    }
    for (PKRViewItem* item : items) {
        item->Release();
    }

    ExpectPictureAsCommitted(canvas, cacheRoot, "pkr_rows.png");
}

} // namespace
} // namespace Velmora
